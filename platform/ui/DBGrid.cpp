/*
 * Shows a dataset in a table view through a DataSetModel that reads the grid's column list. Each
 * time the dataset reports Opened, the columns are rebuilt from its fields, and every dataset
 * change moves the current cell to the dataset's record. When the user moves the current cell, the
 * dataset moves back to match. The syncing_ flag breaks that loop in both directions, and a click
 * on a title runs OnTitleClick with the clicked column.
 */
#include "ui/DBGrid.h"

#include <algorithm>

#include <QHeaderView>

#include "core/Exception.h"
#include "core/Strings.h"
#include "data/Data.h"
#include "ui/Application.h"
#include "ui/EventBinding.h"

namespace ui {

namespace {
bool SameName(const std::string& a, const std::string& b) { return core::SameText(a, b); }
}  // namespace

DBGrid::DBGrid(QWidget* parent) : Control<QTableView>(parent) {
    model_ = new DataSetModel(this);
    // The model works on the grid's own column list through this pointer, so edits to columns_
    // show on the next reset or header refresh.
    model_->columns = &columns_;
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(12);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    QFont hf = horizontalHeader()->font();
    hf.setBold(true);
    horizontalHeader()->setFont(hf);
    // On Opened the columns are rebuilt first, so the follow step sees the new column count; every
    // other change only moves the current cell.
    model_->onChange = [this](db::DataSet&, int c) {
        if (c == static_cast<int>(db::DataSet::Change::Opened)) rebuildColumns();
        followDataSet();
    };
    QObject::connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // Clicks outside the known columns, or with no handler set, are ignored; the section
        // number indexes columns_ directly because both follow the field order.
        if (section < 0 || section >= FieldCount() || !OnTitleClick) return;
        auto h = OnTitleClick;
        GridColumn& col = columns_[static_cast<size_t>(section)];
        Dispatch(this, [&] { h(col); });
    });
    QObject::connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cur) {
        db::DataSet* ds = DataSet();
        if (syncing_ || !cur.isValid() || !ds || !ds->Active()) return;
        // RecNo is 1-based while model rows are 0-based, so row 0 is record 1. Nothing moves when
        // the dataset is already on that record.
        if (ds->RecNo() == cur.row() + 1) return;
        // syncing_ keeps followDataSet, which the dataset's change notice triggers, from moving
        // the cell again during MoveTo.
        syncing_ = true;
        Dispatch(this, [&] { ds->MoveTo(cur.row() + 1); });
        syncing_ = false;
    });
}

// The model is detached from the dataset first, so it stops following the dataset before the
// grid's members go.
DBGrid::~DBGrid() { model_->SetDataSet(nullptr); }

void DBGrid::SetDataSource(db::DataSource* ds) {
    source_ = ds;
    model_->SetDataSet(ds ? ds->GetDataSet() : nullptr);
    // A dataset that is already open gets its columns at once; a closed one gets them when it
    // opens.
    if (DataSet() && DataSet()->Active()) rebuildColumns();
}

db::DataSet* DBGrid::DataSet() const { return source_ ? source_->GetDataSet() : nullptr; }

void DBGrid::rebuildColumns() {
    db::DataSet* ds = DataSet();
    columns_.clear();
    if (ds && ds->Active()) {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            GridColumn c;
            c.FieldName = ds->Fields(i).FieldName();
            c.fieldIndex = i;
            c.HeaderAlignment = Qt::AlignLeft;
            // HiddenFields only sets the starting Visible flag; later changes through Columns()
            // need ApplyColumns.
            for (const auto& h : HiddenFields)
                if (SameName(h, c.FieldName)) c.Visible = false;
            columns_.push_back(c);
        }
    }
    model_->Reset();
    ApplyColumns();
}

void DBGrid::ApplyColumns() {
    for (int i = 0; i < FieldCount(); ++i) {
        const GridColumn& c = columns_[static_cast<size_t>(i)];
        setColumnHidden(i, !c.Visible);
        if (c.Width > 0) setColumnWidth(i, c.Width);
    }
    // Tells the view that every header caption may have changed. With no columns, std::max keeps
    // the range at 0 to 0.
    emit model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, FieldCount() - 1));
}

void DBGrid::followDataSet() {
    db::DataSet* ds = DataSet();
    // The cell does not move while the grid itself is moving the dataset, or when there is no
    // open, non-empty dataset.
    if (syncing_ || !ds || !ds->Active() || ds->IsEmpty()) return;
    const int row = ds->RecNo() - 1;
    // The current column is kept, stepping right past hidden columns; if every column from there
    // on is hidden, it falls back to column 0.
    int col = currentIndex().isValid() ? currentIndex().column() : 0;
    while (col < FieldCount() && isColumnHidden(col)) ++col;
    if (col >= FieldCount()) col = 0;
    syncing_ = true;
    setCurrentIndex(model_->index(row, col));
    syncing_ = false;
}

int DBGrid::SelectedIndex() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

void DBGrid::SetSelectedIndex(int i) {
    if (i < 0 || i >= FieldCount()) return;
    // The row is kept and only the column changes. With no current cell, row 0 is used, and an
    // empty model leaves the selection alone.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (model_->rowCount() == 0) return;
    setCurrentIndex(model_->index(row, i));
}

// When the grid is not read-only, editing starts on a double click only.
void DBGrid::SetReadOnly(bool ro) { setEditTriggers(ro ? NoEditTriggers : DoubleClicked); }

bool DBGrid::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "ReadOnly")
        SetReadOnly(v.toBool());
    else if (name == "Options" || name == "TitleFont" || name == "DataSource") {
        // Options are fixed: titles, indicator, lines, resizable columns, tabs between cells.
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

bool DBGrid::BindEvent(const std::string& event, const std::any& h) {
    // OnTitleClick is tried first; any other name falls back to the common control events.
    return EventBinding(event, h).On("OnTitleClick", OnTitleClick).Bound() || ControlBase::BindEvent(event, h);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    Control<QTableView>::mouseDoubleClickEvent(e);
    DblClick();
}

}  // namespace ui
