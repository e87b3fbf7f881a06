#pragma once
// The grid table view.

#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QTableView>

#include "ui/Control.h"
#include "ui/DataSetModel.h"
#include "ui/GridColumn.h"

class QLabel;

namespace db {
class DataSet;
class DataSource;
}  // namespace db

namespace ui {

// Grid table view (DevExpress table view): declared columns (or the fields when none is
// declared), a check-box column that edits the dataset's cached rows, per-cell colours
// and a footer summary.
class GridTableView : public Control<QTableView> {
public:
    explicit GridTableView(QWidget* parent = nullptr);
    ~GridTableView() override;
    void SetDataSource(db::DataSource* ds);
    db::DataSet* DataSet() const;
    std::vector<GridColumn>& Columns() { return columns_; }
    GridColumn& AddColumn(const std::string& name, const std::string& fieldName = "");
    GridColumn* ColumnByName(const std::string& name);
    // Stored definitions: a property of a declared column (FieldName, Caption, Visible,
    // Width, MinWidth, Editable, CheckBox, CheckedValue, UncheckedValue, HeaderAlignment
    // = taLeftJustify/taCenter/taRightJustify); false when the name is unknown.
    bool SetColumnProperty(const std::string& column, const std::string& name, const QVariant& value);
    // Re-reads the columns (bindings, visibility, captions).
    void ApplyColumns();
    // Automatic column width: columns share the grid's width; off: sized to content.
    void SetColumnAutoWidth(bool on);
    bool ColumnAutoWidth() const { return autoWidth_; }
    void ApplyBestFit();

    struct CellStyle {
        QColor text;
        QColor background;
    };
    // Runs for every cell before it is drawn; `selected` is true on the focused row.
    std::function<void(GridTableView& view, int row, int column, bool selected, CellStyle& style)> OnCustomDrawCell;

    // Footer with a count summary under a column, formatted with a display format
    // ("Total:,0"). column -1 hides the footer.
    void SetFooterSummary(int column, const std::string& format);
    std::string FooterText() const;

    int FocusedRow() const;  // 0-based; -1 when none
    int RowCount() const;    // rows fetched so far
    // Toggles (or sets) the check-box cell of a row, as a click on it does.
    void SetChecked(int row, int column, bool checked);
    bool SetProperty(const std::string& name, const QVariant& value) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void updateGeometries() override;

private:
    void resolve();
    void updateFooter();
    int footerHeight() const;
    void keepFooterMargin();
    db::DataSource* source_ = nullptr;
    DataSetModel* model_ = nullptr;
    std::vector<GridColumn> columns_;
    bool autoWidth_ = true;
    int footerColumn_ = -1;
    std::string footerFormat_;
    QLabel* footer_ = nullptr;
};

}  // namespace ui
