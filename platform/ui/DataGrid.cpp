/*
 * Implements three data-aware Qt widgets over db::DataSet. DataSetModel presents the dataset's
 * already-fetched rows as a table and grows its row count on Scrolled or DataChanged
 * notifications, or when the view asks for more rows. Its columns point at a vector owned by the
 * view. DBGrid builds one column per field when the dataset opens, and keeps the current cell and
 * the dataset's record number in step in both directions, using syncing_ to stop the two updates
 * feeding each other. GridTableView resolves declared columns to field indexes and adds cell
 * colours and a record-count footer. DBLookupComboBox lists every row of its list dataset.
 */
#include "ui/DataGrid.h"

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>

#include "core/Exception.h"
#include "core/Strings.h"
#include "data/Data.h"
#include "ui/Application.h"

namespace ui {

// ---- DataSetModel -----------------------------------------------------------------

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

// Drops the dataset subscription so the dataset no longer calls back into a deleted model.
DataSetModel::~DataSetModel() {
    if (ds_ && listener_) ds_->Unsubscribe(listener_);
}

// Drops the old subscription before subscribing to the new dataset, then resets, so rows of the
// old dataset never stay visible; nullptr just detaches.
void DataSetModel::SetDataSet(db::DataSet* ds) {
    if (ds_ && listener_) ds_->Unsubscribe(listener_);
    ds_ = ds;
    listener_ = 0;
    if (ds_) {
        // Opening or closing rebuilds everything, scrolling may only have fetched more rows, and a
        // data change repaints every known row; the view's onChange hook then runs with the change
        // as an int.
        listener_ = ds_->Subscribe([this](db::DataSet& d, db::DataSet::Change c) {
            switch (c) {
            case db::DataSet::Change::Opened:
            case db::DataSet::Change::Closed:
                Reset();
                break;
            case db::DataSet::Change::Scrolled:
                SyncRowCount();
                break;
            case db::DataSet::Change::DataChanged:
                SyncRowCount();
                // Repaints rows 0..known_-1 across all columns; with no columns the right edge is
                // clamped to column 0.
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
    // known_ is the row count the view sees: the dataset's fetched count, or 0 when there is no
    // dataset or it is closed.
    known_ = (ds_ && ds_->Active()) ? ds_->FetchedCount() : 0;
    endResetModel();
}

// Only grows the count: with 150 rows fetched and known_ at 100, rows 100..149 are announced as
// inserted. Shrinking is left to Reset.
void DataSetModel::SyncRowCount() {
    if (!ds_ || !ds_->Active()) return;
    const int n = ds_->FetchedCount();
    if (n > known_) {
        beginInsertRows({}, known_, n - 1);
        known_ = n;
        endInsertRows();
    }
}

// A flat table: only the invisible root has rows.
int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : known_; }

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !columns ? 0 : static_cast<int>(columns->size());
}

// The model row is the dataset row, and the column's resolved fieldIndex picks the field;
// unresolved columns (fieldIndex < 0) show nothing.
QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!ds_ || !ds_->Active() || !columns || !index.isValid()) return {};
    const GridColumn& col = (*columns)[static_cast<size_t>(index.column())];
    if (col.fieldIndex < 0) return {};
    switch (role) {
    case Qt::DisplayRole:
        // Check-box columns show no text, only a check state: checked when the cell text equals
        // CheckedValue.
        if (col.CheckBox) return {};
        return Q(ds_->CellText(index.row(), col.fieldIndex));
    case Qt::CheckStateRole:
        if (!col.CheckBox) return {};
        return ds_->CellText(index.row(), col.fieldIndex) == col.CheckedValue ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        // Numeric fields align right, all others left; a fieldIndex past the dataset's field count
        // counts as Unknown.
        const auto t = ds_->FieldCount() > col.fieldIndex ? ds_->Fields(col.fieldIndex).DataType() : db::FieldType::Unknown;
        if (t == db::FieldType::Float || t == db::FieldType::Integer)
            return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    }
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        // colours fills fg and bg for the cell; an invalid colour leaves the view's default.
        if (!colours) return {};
        QColor fg, bg;
        colours(index.row(), index.column(), fg, bg);
        if (role == Qt::ForegroundRole && fg.isValid()) return fg;
        if (role == Qt::BackgroundRole && bg.isValid()) return bg;
        return {};
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
    // Vertical headers get an empty string, so rows show no numbers; any other out-of-range
    // request gets nothing.
    if (o != Qt::Horizontal || !columns || section < 0 || section >= static_cast<int>(columns->size())) {
        if (o == Qt::Vertical && role == Qt::DisplayRole) return QString();
        return {};
    }
    const GridColumn& col = (*columns)[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole) {
        // An explicit caption wins, and a check-box column shows its caption even when it is
        // empty. Otherwise the field's display name is used while the dataset is open, else the
        // stored field name.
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
        // Only editable check-box columns let the user toggle the box; no cell is text-editable.
        if (col.CheckBox && col.Editable) f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

// Only check states are writable, and each write is a full record edit. RecNo is 1-based, so model
// row 0 is record 1.
bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !ds_ || !columns || !index.isValid()) return false;
    const GridColumn& col = (*columns)[static_cast<size_t>(index.column())];
    if (!col.CheckBox || col.fieldIndex < 0) return false;
    const bool checked = value.toInt() == Qt::Checked;
    bool ok = false;
    // ok is set only after Post returns, so setData reports true only when every step ran.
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
    // More is available while the dataset has rows left to fetch, or holds fetched rows not yet
    // announced.
    return !parent.isValid() && ds_ && ds_->Active() && (!ds_->FetchedAll() || ds_->FetchedCount() > known_);
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // Asks for FetchBatch rows past the announced ones, e.g. known_ 100 gives EnsureFetched(100 +
    // FetchBatch), then announces whatever arrived.
    Dispatch(nullptr, [&] { ds_->EnsureFetched(known_ + FetchBatch); });
    SyncRowCount();
}

// ---- DBGrid -----------------------------------------------------------------------

namespace {
// Field names compare with core::SameText.
bool SameName(const std::string& a, const std::string& b) { return core::SameText(a, b); }
}  // namespace

// Selection is a single cell, with no in-place editing; the model reads columns through a pointer
// to this grid's columns_.
DBGrid::DBGrid(QWidget* parent) : Control<QTableView>(parent) {
    model_ = new DataSetModel(this);
    model_->columns = &columns_;
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are one text line plus 4 pixels high; the vertical header stays narrow and shows no
    // numbers.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(12);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    QFont hf = horizontalHeader()->font();
    hf.setBold(true);
    horizontalHeader()->setFont(hf);
    // On open, the columns are rebuilt from the dataset's fields; after every change the current
    // cell follows the dataset's record.
    model_->onChange = [this](db::DataSet&, int c) {
        if (c == static_cast<int>(db::DataSet::Change::Opened)) rebuildColumns();
        followDataSet();
    };
    // Title clicks pass the clicked column to OnTitleClick. The handler is copied first, so the
    // call runs on the copy even if the handler replaces OnTitleClick.
    QObject::connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section < 0 || section >= FieldCount() || !OnTitleClick) return;
        auto h = OnTitleClick;
        GridColumn& col = columns_[static_cast<size_t>(section)];
        Dispatch(this, [&] { h(col); });
    });
    // Moving the current cell to row r moves the dataset to record r+1. syncing_ skips moves made
    // by followDataSet, and it marks this move so the resulting Scrolled notification does not
    // move the cell back.
    QObject::connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex& cur) {
                         db::DataSet* ds = DataSet();
                         if (syncing_ || !cur.isValid() || !ds || !ds->Active()) return;
                         if (ds->RecNo() == cur.row() + 1) return;
                         syncing_ = true;
                         Dispatch(this, [&] { ds->MoveTo(cur.row() + 1); });
                         syncing_ = false;
                     });
}

// Detaches the model first, so the dataset stops calling onChange on this grid.
DBGrid::~DBGrid() { model_->SetDataSet(nullptr); }

void DBGrid::SetDataSource(db::DataSource* ds) {
    source_ = ds;
    model_->SetDataSet(ds ? ds->GetDataSet() : nullptr);
    // An already-open dataset sends no Opened notification, so the columns are built now.
    if (DataSet() && DataSet()->Active()) rebuildColumns();
}

db::DataSet* DBGrid::DataSet() const { return source_ ? source_->GetDataSet() : nullptr; }

// Makes one column per field, in field order, with fieldIndex equal to i. Fields named in
// HiddenFields (case-insensitive) are still created but hidden, so column i always maps to field
// i.
void DBGrid::rebuildColumns() {
    db::DataSet* ds = DataSet();
    columns_.clear();
    if (ds && ds->Active()) {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            GridColumn c;
            c.FieldName = ds->Fields(i).FieldName();
            c.fieldIndex = i;
            c.HeaderAlignment = Qt::AlignLeft;
            for (const auto& h : HiddenFields)
                if (SameName(h, c.FieldName)) c.Visible = false;
            columns_.push_back(c);
        }
    }
    model_->Reset();
    ApplyColumns();
}

// Pushes visibility and widths to the view; a Width of 0 or less keeps the current width. All
// titles are then marked changed so captions refresh.
void DBGrid::ApplyColumns() {
    for (int i = 0; i < FieldCount(); ++i) {
        const GridColumn& c = columns_[static_cast<size_t>(i)];
        setColumnHidden(i, !c.Visible);
        if (c.Width > 0) setColumnWidth(i, c.Width);
    }
    emit model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, FieldCount() - 1));
}

// Moves the current cell to the dataset's record. The column stays put or moves to the next
// visible column, and falls back to column 0 if none follows. E.g. record 5 with column 2 current
// gives cell (4, 2).
void DBGrid::followDataSet() {
    db::DataSet* ds = DataSet();
    if (syncing_ || !ds || !ds->Active() || ds->IsEmpty()) return;
    const int row = ds->RecNo() - 1;
    int col = currentIndex().isValid() ? currentIndex().column() : 0;
    while (col < FieldCount() && isColumnHidden(col)) ++col;
    if (col >= FieldCount()) col = 0;
    // syncing_ stops the currentChanged handler from moving the dataset back.
    syncing_ = true;
    setCurrentIndex(model_->index(row, col));
    syncing_ = false;
}

int DBGrid::SelectedIndex() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

// Moves to column i on the current row, or row 0 if none is current; an out-of-range column or an
// empty model changes nothing.
void DBGrid::SetSelectedIndex(int i) {
    if (i < 0 || i >= FieldCount()) return;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (model_->rowCount() == 0) return;
    setCurrentIndex(model_->index(row, i));
}

// Turning ReadOnly off allows editing on double-click.
void DBGrid::SetReadOnly(bool ro) { setEditTriggers(ro ? NoEditTriggers : DoubleClicked); }

// ReadOnly is applied; Options, TitleFont and DataSource are accepted and ignored; any other name
// goes to the base class.
bool DBGrid::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "ReadOnly") SetReadOnly(v.toBool());
    else if (name == "Options" || name == "TitleFont" || name == "DataSource") {
        // Options are fixed: titles, indicator, lines, resizable columns, tabs between cells.
    } else return ControlBase::SetProperty(name, v);
    return true;
}

// The handler must be exactly a std::function<void(GridColumn&)>; any other type throws.
bool DBGrid::BindEvent(const std::string& event, const std::any& h) {
    if (event == "OnTitleClick") {
        using F = std::function<void(GridColumn&)>;
        if (const F* f = std::any_cast<F>(&h)) OnTitleClick = *f;
        else throw core::Exception("Handler does not fit event " + event);
        return true;
    }
    return ControlBase::BindEvent(event, h);
}

// The table handles the click first, then the grid raises its own double-click event.
void DBGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    Control<QTableView>::mouseDoubleClickEvent(e);
    DblClick();
}

// ---- GridTableView ----------------------------------------------------------------

GridTableView::GridTableView(QWidget* parent) : Control<QTableView>(parent) {
    // Selection is a single whole row, with no editing and no row headers. The last section does
    // not stretch, so widths follow the columns unless auto width is on.
    model_ = new DataSetModel(this);
    model_->columns = &columns_;
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setStretchLastSection(false);
    footer_ = new QLabel(this);
    footer_->hide();
    // On open, the columns are resolved to fields. On scroll, the current row follows the
    // dataset's record, taking column 0 when the row changes. The footer refreshes after every
    // change.
    model_->onChange = [this](db::DataSet& ds, int c) {
        if (c == static_cast<int>(db::DataSet::Change::Opened)) resolve();
        if (c == static_cast<int>(db::DataSet::Change::Scrolled) && ds.Active() && !ds.IsEmpty()) {
            const int row = ds.RecNo() - 1;
            if (!currentIndex().isValid() || currentIndex().row() != row) setCurrentIndex(model_->index(row, 0));
        }
        updateFooter();
    };
    // Colours start from the palette's text and base colours, or the highlight pair on the current
    // row, and OnCustomDrawCell may change them. Without a handler both colours stay invalid and
    // the defaults apply.
    model_->colours = [this](int row, int col, QColor& fg, QColor& bg) {
        if (!OnCustomDrawCell) return;
        CellStyle st{palette().color(QPalette::Text), palette().color(QPalette::Base)};
        const bool selected = currentIndex().isValid() && currentIndex().row() == row;
        if (selected) st = {palette().color(QPalette::HighlightedText), palette().color(QPalette::Highlight)};
        auto h = OnCustomDrawCell;
        Dispatch(this, [&] { h(*this, row, col, selected, st); });
        fg = st.text;
        bg = st.background;
    };
    // A new current row moves the dataset to record row+1. The viewport is then repainted because
    // cell colours depend on which row is current.
    QObject::connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                     [this](const QModelIndex& cur) {
                         db::DataSet* ds = DataSet();
                         if (!cur.isValid() || !ds || !ds->Active() || ds->RecNo() == cur.row() + 1) return;
                         Dispatch(this, [&] { ds->MoveTo(cur.row() + 1); });
                         viewport()->update();
                     });
}

GridTableView::~GridTableView() { model_->SetDataSet(nullptr); }

void GridTableView::SetDataSource(db::DataSource* ds) {
    source_ = ds;
    model_->SetDataSet(ds ? ds->GetDataSet() : nullptr);
    // Resolves even when the dataset is closed, so declared columns lose their field indexes.
    resolve();
}

db::DataSet* GridTableView::DataSet() const { return source_ ? source_->GetDataSet() : nullptr; }

// Returns a reference into columns_; a later AddColumn may reallocate the vector and invalidate
// it.
GridColumn& GridTableView::AddColumn(const std::string& name, const std::string& fieldName) {
    GridColumn c;
    c.Name = name;
    c.FieldName = fieldName;
    columns_.push_back(c);
    return columns_.back();
}

// Matches Name exactly and case-sensitively; the first match wins, and nullptr means none.
GridColumn* GridTableView::ColumnByName(const std::string& name) {
    for (auto& c : columns_)
        if (c.Name == name) return &c;
    return nullptr;
}

// An unknown column throws; an unknown property returns false and changes nothing. Any recognised
// change reapplies all columns, which also resets the model.
bool GridTableView::SetColumnProperty(const std::string& column, const std::string& name, const QVariant& v) {
    GridColumn* c = ColumnByName(column);
    if (!c) throw core::Exception("Component '" + column + "' not found");
    if (name == "FieldName") c->FieldName = S(v.toString());
    else if (name == "Caption") c->Caption = S(v.toString());
    else if (name == "Visible") c->Visible = v.toBool();
    else if (name == "Width") c->Width = v.toInt();
    else if (name == "MinWidth") c->MinWidth = v.toInt();
    else if (name == "Editable") c->Editable = v.toBool();
    else if (name == "CheckBox") c->CheckBox = v.toBool();
    else if (name == "CheckedValue") c->CheckedValue = S(v.toString());
    else if (name == "UncheckedValue") c->UncheckedValue = S(v.toString());
    else if (name == "HeaderAlignment") {
        const QString a = v.toString();
        // Only the three VCL alignment names are accepted; any other text throws.
        if (a == QLatin1String("taLeftJustify")) c->HeaderAlignment = Qt::AlignLeft;
        else if (a == QLatin1String("taRightJustify")) c->HeaderAlignment = Qt::AlignRight;
        else if (a == QLatin1String("taCenter")) c->HeaderAlignment = Qt::AlignHCenter;
        else throw core::Exception("unknown alignment " + S(a));
    } else return false;
    ApplyColumns();
    return true;
}

// Declared columns are kept. Only when there are none and the dataset is open does it add one
// column per field, named after the field.
void GridTableView::resolve() {
    db::DataSet* ds = DataSet();
    if (columns_.empty() && ds && ds->Active()) {
        for (int i = 0; i < ds->FieldCount(); ++i) AddColumn(ds->Fields(i).FieldName(), ds->Fields(i).FieldName());
    }
    ApplyColumns();
}

// Re-resolves every column by field name on each call, so a column with no FieldName or a missing
// field shows nothing (fieldIndex -1). The model is reset because the column contents may have
// changed.
void GridTableView::ApplyColumns() {
    db::DataSet* ds = DataSet();
    const bool open = ds && ds->Active();
    for (auto& c : columns_) {
        c.fieldIndex = -1;
        if (open && !c.FieldName.empty())
            if (db::Field* f = ds->FindField(c.FieldName)) c.fieldIndex = f->Index();
    }
    model_->Reset();
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
        const GridColumn& c = columns_[static_cast<size_t>(i)];
        setColumnHidden(i, !c.Visible);
        // With auto width the header stretches the columns instead. Otherwise a set width is
        // raised to MinWidth, e.g. Width 40 with MinWidth 60 gives 60.
        if (!autoWidth_ && c.Width > 0) setColumnWidth(i, std::max(c.Width, c.MinWidth));
    }
    setEditTriggers(NoEditTriggers);
    SetColumnAutoWidth(autoWidth_);
    updateFooter();
}

void GridTableView::SetColumnAutoWidth(bool on) {
    autoWidth_ = on;
    // Stretch shares the width among the columns; off returns to user-resizable columns.
    horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (!on) return;
    // A check-box column keeps its width; the other columns share the rest.
    for (int i = 0; i < static_cast<int>(columns_.size()) && i < horizontalHeader()->count(); ++i) {
        const GridColumn& c = columns_[static_cast<size_t>(i)];
        if (!c.CheckBox || c.Width <= 0) continue;
        horizontalHeader()->setSectionResizeMode(i, QHeaderView::Fixed);
        horizontalHeader()->resizeSection(i, c.Width);
    }
}

// Switches the header to Interactive so the columns can take their content widths, then raises any
// column below MinWidth.
void GridTableView::ApplyBestFit() {
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    resizeColumnsToContents();
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
        const GridColumn& c = columns_[static_cast<size_t>(i)];
        if (columnWidth(i) < c.MinWidth) setColumnWidth(i, c.MinWidth);
    }
}

// A negative column removes the footer.
void GridTableView::SetFooterSummary(int column, const std::string& format) {
    footerColumn_ = column;
    footerFormat_ = format;
    updateFooter();
}

// The footer shows the dataset's record count formatted through FormatFloat with footerFormat_, or
// 0 when the dataset is closed.
std::string GridTableView::FooterText() const {
    if (footerColumn_ < 0) return {};
    db::DataSet* ds = DataSet();
    const int n = ds && ds->Active() ? ds->RecordCount() : 0;
    return core::FormatFloat(footerFormat_, n);
}

// With no footer column, the label is hidden. Otherwise it sits at the bottom over the footer
// column: x sums the widths of visible columns before that column, and the label is at least 80
// pixels wide. E.g. visible widths 100 and 120 put it at frameWidth()+222.
void GridTableView::updateFooter() {
    if (footerColumn_ < 0) {
        footer_->hide();
        keepFooterMargin();
        return;
    }
    // Same height as footerHeight(), so the label fits the reserved bottom margin.
    const int h = fontMetrics().height() + 6;
    keepFooterMargin();
    std::string text;
    Dispatch(this, [&] { text = FooterText(); });
    footer_->setText(Q(text));
    int x = 0;
    for (int i = 0; i < footerColumn_ && i < static_cast<int>(columns_.size()); ++i)
        if (!isColumnHidden(i)) x += columnWidth(i);
    footer_->setGeometry(frameWidth() + x + 2, height() - frameWidth() - h, std::max(80, columnWidth(footerColumn_)), h);
    footer_->show();
    // Also announces any rows the dataset has fetched since the last sync.
    model_->SyncRowCount();
}

// 0 when there is no footer, so the bottom margin goes away.
int GridTableView::footerHeight() const { return footerColumn_ < 0 ? 0 : fontMetrics().height() + 6; }

void GridTableView::keepFooterMargin() {
    // The table sets the top margin for its column titles; only the bottom one is the footer's.
    QMargins m = viewportMargins();
    if (m.bottom() == footerHeight()) return;
    m.setBottom(footerHeight());
    setViewportMargins(m);
}

// The base pass sets the viewport margins for the headers, so the footer's bottom margin is put
// back after it.
void GridTableView::updateGeometries() {
    Control<QTableView>::updateGeometries();
    keepFooterMargin();
}

// The footer is placed from height(), so it is laid out again after each resize.
void GridTableView::resizeEvent(QResizeEvent* e) {
    Control<QTableView>::resizeEvent(e);
    if (footerColumn_ >= 0) updateFooter();
}

void GridTableView::mouseDoubleClickEvent(QMouseEvent* e) {
    Control<QTableView>::mouseDoubleClickEvent(e);
    DblClick();
}

// -1 when no row is current.
int GridTableView::FocusedRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
int GridTableView::RowCount() const { return model_->rowCount(); }

// Goes through setData, so the dataset is edited and posted as for a user click; columns that are
// not check boxes ignore it.
void GridTableView::SetChecked(int row, int column, bool checked) {
    model_->setData(model_->index(row, column), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// ColumnAutoWidth is applied; GroupByBox and LookAndFeel are accepted and ignored.
bool GridTableView::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "ColumnAutoWidth") SetColumnAutoWidth(v.toBool());
    else if (name == "GroupByBox" || name == "LookAndFeel") {
    } else return ControlBase::SetProperty(name, v);
    return true;
}

// ---- DBLookupComboBox -------------------------------------------------------------

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : Control<QComboBox>(parent) {
    // activated fires only on a user's choice, not on setCurrentIndex, so selectKey never raises
    // OnChange. The key and the dataset position are updated before the handler runs.
    QObject::connect(this, &QComboBox::activated, this, [this](int index) {
        choose(index);
        if (OnChange) {
            auto h = OnChange;
            Dispatch(this, [&] { h(this); });
        }
    });
}

// listenedTo_ is the dataset actually subscribed to, even if the data source later returns another
// one.
DBLookupComboBox::~DBLookupComboBox() {
    if (listenedTo_ && listener_) listenedTo_->Unsubscribe(listener_);
}

// Re-targets the list: drops the old subscription, and subscribes to the source's current dataset
// so that opening or closing it refills the list. It then fills the list at once.
void DBLookupComboBox::SetListSource(db::DataSource* ds) {
    if (listenedTo_ && listener_) listenedTo_->Unsubscribe(listener_);
    source_ = ds;
    listenedTo_ = ds ? ds->GetDataSet() : nullptr;
    listener_ = 0;
    if (listenedTo_) {
        listener_ = listenedTo_->Subscribe([this](db::DataSet&, db::DataSet::Change c) {
            if (c == db::DataSet::Change::Opened || c == db::DataSet::Change::Closed) Refill();
        });
    }
    Refill();
}

namespace {
// Integer cells become Int64 and floats double; null stays null, and any other kind is kept as its
// text.
core::Variant KeyOf(const dbe::Value& v) {
    if (v.kind == dbe::Value::Kind::Null) return core::Variant::Null();
    if (v.kind == dbe::Value::Kind::Integer) return core::Variant::Of(core::VarType::Int64, v.i);
    if (v.kind == dbe::Value::Kind::Float) return core::Variant::OfDouble(v.f);
    return core::Variant::OfString(v.s);
}
}  // namespace

// Rebuilds the entries and keys_ together, so entry i has key keys_[i] and is dataset row i.
// Nothing is listed unless the dataset is open, both field names are set and both fields exist.
// The stored key is then reselected.
void DBLookupComboBox::Refill() {
    filling_ = true;
    clear();
    keys_.clear();
    db::DataSet* ds = source_ ? source_->GetDataSet() : nullptr;
    if (ds && ds->Active() && !KeyField.empty() && !ListField.empty()) {
        // The list holds every row: lookup lists are short (companies, warehouses).
        const int n = ds->RecordCount();
        db::Field* key = ds->FindField(KeyField);
        db::Field* list = ds->FindField(ListField);
        if (key && list) {
            for (int r = 0; r < n; ++r) {
                addItem(Q(ds->CellText(r, list->Index())));
                keys_.push_back(KeyOf(ds->CellValue(r, key->Index())));
            }
        }
    }
    filling_ = false;
    selectKey();
}

namespace {
// Null or empty never matches, so a null key selects nothing. Two numbers compare as doubles, so
// Int64 5 matches 5.0; any other pair compares as strings.
bool SameKey(const core::Variant& a, const core::Variant& b) {
    if (a.isNullOrEmpty() || b.isNullOrEmpty()) return false;
    if (a.isNumeric() && b.isNumeric()) return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}
}  // namespace

// Selects the first entry whose key matches key_, or clears the selection with -1. When found, it
// also moves the open list dataset to record found+1. If the list is empty, key_ is kept and the
// next Refill applies it.
void DBLookupComboBox::selectKey() {
    int found = -1;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (SameKey(keys_[i], key_)) {
            found = static_cast<int>(i);
            break;
        }
    setCurrentIndex(found);
    if (found >= 0) {
        if (db::DataSet* ds = source_ ? source_->GetDataSet() : nullptr; ds && ds->Active()) ds->MoveTo(found + 1);
    }
}

void DBLookupComboBox::SetKeyValue(const core::Variant& v) {
    key_ = v;
    selectKey();
}

// Out-of-range indexes such as -1 change nothing. Otherwise the key is taken from keys_ and the
// dataset moves to record index+1.
void DBLookupComboBox::choose(int index) {
    if (index < 0 || index >= static_cast<int>(keys_.size())) return;
    key_ = keys_[static_cast<size_t>(index)];
    db::DataSet* ds = source_ ? source_->GetDataSet() : nullptr;
    if (ds && ds->Active()) Dispatch(this, [&] { ds->MoveTo(index + 1); });
}

std::string DBLookupComboBox::Text() const { return S(currentText()); }

// KeyField and ListField only store the names; the list changes at the next Refill. ListSource and
// DropDownRows are accepted and ignored.
bool DBLookupComboBox::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "KeyField") KeyField = S(v.toString());
    else if (name == "ListField") ListField = S(v.toString());
    else if (name == "ListSource" || name == "DropDownRows") {
        // Bound in code: the data source belongs to the unit.
    } else return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
