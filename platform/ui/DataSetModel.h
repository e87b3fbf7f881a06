#pragma once
// The table model the data grids show: a dataset's rows, fetched as they scroll into view.

#include <functional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>

#include "ui/GridColumn.h"

namespace db {
class DataSet;
}  // namespace db

namespace ui {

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

}  // namespace ui
