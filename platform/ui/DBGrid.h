#pragma once
// The data grid.

#include <functional>
#include <string>
#include <vector>

#include <QTableView>

#include "ui/Control.h"
#include "ui/DataSetModel.h"
#include "ui/GridColumn.h"

namespace db {
class DataSet;
class DataSource;
}  // namespace db

namespace ui {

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

}  // namespace ui
