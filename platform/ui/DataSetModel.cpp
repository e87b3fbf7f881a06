/*
 * Adapts a db::DataSet to a Qt table model over a columns vector supplied by the owning view. The
 * row count, known_, counts the rows already announced to the view. It grows through SyncRowCount
 * on scroll or data changes and through fetchMore, and Reset sets it back to the fetched count.
 * Cells are read by model row and each column's fieldIndex, and check-box edits are written back
 * with Edit and Post. Dataset notifications update the model before they are passed to onChange.
 */
#include "ui/DataSetModel.h"

#include <algorithm>

#include "core/Exception.h"
#include "core/Strings.h"
#include "data/Data.h"
#include "ui/Application.h"
#include "ui/Control.h"

namespace ui {

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

// Skips the unsubscribe when the dataset was destroyed, since that notification cleared ds_.
DataSetModel::~DataSetModel() {
    if (ds_ && listener_) ds_->Unsubscribe(listener_);
}

void DataSetModel::SetDataSet(db::DataSet* ds) {
    if (ds_ && listener_) ds_->Unsubscribe(listener_);
    ds_ = ds;
    listener_ = 0;
    if (ds_) {
        listener_ = ds_->Subscribe([this](db::DataSet& d, db::DataSet::Change c) {
            switch (c) {
            // Returns before onChange, so the view is not told of a dataset that is going away.
            case db::DataSet::Change::Destroyed:
                // The window's datasets may go before its grids: forget this one now.
                ds_ = nullptr;
                listener_ = 0;
                Reset();
                return;
            case db::DataSet::Change::Opened:
            case db::DataSet::Change::Closed: Reset(); break;
            case db::DataSet::Change::Scrolled: SyncRowCount(); break;
            case db::DataSet::Change::DataChanged:
                SyncRowCount();
                if (known_ > 0) emit dataChanged(index(0, 0), index(known_ - 1, std::max(0, columnCount() - 1)));
                break;
            }
            if (onChange) onChange(d, static_cast<int>(c));
        });
    }
    Reset();
}

void DataSetModel::Reset() {
    beginResetModel();
    // 0 when there is no dataset or it is closed.
    known_ = (ds_ && ds_->Active()) ? ds_->FetchedCount() : 0;
    endResetModel();
}

void DataSetModel::SyncRowCount() {
    if (!ds_ || !ds_->Active()) return;
    // Grows only: with known_ at 100 and 150 rows fetched, rows 100..149 are announced.
    const int n = ds_->FetchedCount();
    if (n > known_) {
        beginInsertRows({}, known_, n - 1);
        known_ = n;
        endInsertRows();
    }
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : known_; }

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !columns ? 0 : static_cast<int>(columns->size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!ds_ || !ds_->Active() || !columns || !index.isValid()) return {};
    const GridColumn& col = (*columns)[static_cast<size_t>(index.column())];
    // Columns whose field did not resolve show nothing.
    if (col.fieldIndex < 0) return {};
    switch (role) {
    case Qt::DisplayRole:
        if (col.CheckBox) return {};
        return Q(ds_->CellText(index.row(), col.fieldIndex));
    case Qt::CheckStateRole:
        if (!col.CheckBox) return {};
        // Checked only when the cell text equals CheckedValue exactly; any other text shows
        // unchecked.
        return ds_->CellText(index.row(), col.fieldIndex) == col.CheckedValue ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        const auto t =
            ds_->FieldCount() > col.fieldIndex ? ds_->Fields(col.fieldIndex).DataType() : db::FieldType::Unknown;
        if (t == db::FieldType::Float || t == db::FieldType::Integer)
            return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    }
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        if (!colours) return {};
        QColor fg, bg;
        colours(index.row(), index.column(), fg, bg);
        if (role == Qt::ForegroundRole && fg.isValid()) return fg;
        if (role == Qt::BackgroundRole && bg.isValid()) return bg;
        return {};
    }
    default: return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || !columns || section < 0 || section >= static_cast<int>(columns->size())) {
        if (o == Qt::Vertical && role == Qt::DisplayRole) return QString();
        return {};
    }
    const GridColumn& col = (*columns)[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole) {
        if (!col.Caption.empty() || col.CheckBox) return Q(col.Caption);
        if (ds_ && ds_->Active() && col.fieldIndex >= 0) return Q(ds_->Fields(col.fieldIndex).DisplayName());
        return Q(col.FieldName);
    }
    if (role == Qt::TextAlignmentRole) return QVariant(int(col.HeaderAlignment | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (columns && index.isValid()) {
        const GridColumn& col = (*columns)[static_cast<size_t>(index.column())];
        if (col.CheckBox && col.Editable) f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

// Writes a check state as a full record edit: move to record row+1, Edit, set CheckedValue or
// UncheckedValue, then Post. The result is true only when every step ran.
bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !ds_ || !columns || !index.isValid()) return false;
    const GridColumn& col = (*columns)[static_cast<size_t>(index.column())];
    if (!col.CheckBox || col.fieldIndex < 0) return false;
    const bool checked = value.toInt() == Qt::Checked;
    bool ok = false;
    Dispatch(nullptr, [&] {
        ds_->MoveTo(index.row() + 1);
        ds_->Edit();
        ds_->Fields(col.fieldIndex).SetValue(core::Variant(checked ? col.CheckedValue : col.UncheckedValue));
        ds_->Post();
        ok = true;
    });
    return ok;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    // More is available while the dataset has rows left to fetch, or fetched rows not yet
    // announced.
    return !parent.isValid() && ds_ && ds_->Active() && (!ds_->FetchedAll() || ds_->FetchedCount() > known_);
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // Requests FetchBatch rows beyond those announced, then announces whatever arrived.
    Dispatch(nullptr, [&] { ds_->EnsureFetched(known_ + FetchBatch); });
    SyncRowCount();
}

}  // namespace ui
