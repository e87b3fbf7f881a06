#pragma once
// Data-aware controls over db::DataSet: the data grid, the grid table view with a
// check-box column, custom cell colours and a footer summary, and the lookup combo.
//
// Grids fetch rows lazily: only the rows scrolled into view (plus one screen) are asked
// of the dataset, so a query over a million rows shows its first screen at once.
#include <functional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QComboBox>
#include <QTableView>

#include "core/Variant.h"
#include "ui/Control.h"

class QLabel;

namespace db {
class DataSet;
class DataSource;
class Field;
}  // namespace db

namespace ui {

struct GridColumn {
    std::string Name;         // component name (grid table view columns)
    std::string FieldName;    // bound field; empty: unbound (shows nothing)
    std::string Caption;      // title; empty: the field's display name
    bool Visible = true;
    int Width = -1;           // pixels; -1: automatic
    int MinWidth = 0;
    bool Editable = false;
    bool CheckBox = false;    // shows a check box bound to the field's cached value
    std::string CheckedValue = "1";
    std::string UncheckedValue = "0";
    Qt::Alignment HeaderAlignment = Qt::AlignCenter;
    int fieldIndex = -1;      // resolved when the dataset opens
};

// Table model over a dataset's fetched rows.
class DataSetModel : public QAbstractTableModel {
public:
    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;
    void SetDataSet(db::DataSet* ds);
    db::DataSet* DataSet() const { return ds_; }
    std::vector<GridColumn>* columns = nullptr;  // the owning grid's columns
    int FetchBatch = 64;
    std::function<void(int row, int col, QColor& fg, QColor& bg)> colours;
    std::function<void(db::DataSet&, int change)> onChange;  // after the model followed a change

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Re-reads the columns and rows after a change of columns.
    void Reset();
    // Follows rows that the dataset fetched on its own (Last, MoveTo).
    void SyncRowCount();

private:
    db::DataSet* ds_ = nullptr;
    int listener_ = 0;
    int known_ = 0;
};

// Data grid (VCL TDBGrid): columns from the result's fields each time the dataset
// opens; the current row follows the dataset and back.
class DBGrid : public Control<QTableView> {
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;
    void SetDataSource(db::DataSource* ds);
    db::DataSource* DataSource() const { return source_; }
    db::DataSet* DataSet() const;
    std::vector<GridColumn>& Columns() { return columns_; }
    int FieldCount() const { return static_cast<int>(columns_.size()); }
    // Index of the selected column (in Columns()).
    int SelectedIndex() const;
    void SetSelectedIndex(int i);
    // Fields hidden whenever the columns are created (names compared without case).
    std::vector<std::string> HiddenFields;
    // Runs when a column title is clicked.
    std::function<void(GridColumn& column)> OnTitleClick;
    // Applies Visible / Width / Caption changes made to Columns().
    void ApplyColumns();
    void SetReadOnly(bool ro);
    DataSetModel* Model() const { return model_; }
    bool SetProperty(const std::string& name, const QVariant& value) override;
    bool BindEvent(const std::string& event, const std::any& handler) override;

protected:
    // A double click anywhere on the rows runs OnDblClick.
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void rebuildColumns();
    void followDataSet();
    db::DataSource* source_ = nullptr;
    DataSetModel* model_ = nullptr;
    std::vector<GridColumn> columns_;
    bool syncing_ = false;
};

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
    std::function<void(GridTableView& view, int row, int column, bool selected, CellStyle& style)>
        OnCustomDrawCell;

    // Footer with a count summary under a column, formatted with a display format
    // ("Total:,0"). column -1 hides the footer.
    void SetFooterSummary(int column, const std::string& format);
    std::string FooterText() const;

    int FocusedRow() const;   // 0-based; -1 when none
    int RowCount() const;     // rows fetched so far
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

// Lookup combo (VCL TDBLookupComboBox): lists the ListField of the list dataset's rows;
// KeyValue is the KeyField of the chosen row. Choosing an entry moves the list dataset to
// that row.
class DBLookupComboBox : public Control<QComboBox> {
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    ~DBLookupComboBox() override;
    void SetListSource(db::DataSource* ds);
    db::DataSource* ListSource() const { return source_; }
    std::string KeyField;
    std::string ListField;
    core::Variant KeyValue() const { return key_; }
    // Selects the row whose key equals v (kept until the list opens when it is closed).
    void SetKeyValue(const core::Variant& v);
    std::string Text() const;
    // Re-reads the list dataset's rows.
    void Refill();
    bool SetProperty(const std::string& name, const QVariant& value) override;

private:
    void choose(int index);
    void selectKey();
    db::DataSource* source_ = nullptr;
    int listener_ = 0;
    db::DataSet* listenedTo_ = nullptr;
    core::Variant key_ = core::Variant::Null();
    std::vector<core::Variant> keys_;
    bool filling_ = false;
};

}  // namespace ui
