/*
 * A table control that shows a dataset through DataSetModel, which reads this view's column list
 * through a pointer. Dataset changes come back through the model's onChange: opening resolves the
 * columns, scrolling moves the table's current row to the dataset's record, and each change
 * refreshes the footer. Moving the table's current row moves the dataset the other way, with a
 * guard so the two directions do not chase each other. Column settings take effect through
 * ApplyColumns, which rebinds fields, resets the model and sets widths. An optional footer label
 * sits in a bottom viewport margin that the view keeps reserved.
 */
#include "ui/GridTableView.h"

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>

#include "core/Exception.h"
#include "core/Strings.h"
#include "data/Data.h"
#include "ui/Application.h"

namespace ui {

GridTableView::GridTableView(QWidget* parent) : Control<QTableView>(parent) {
    model_ = new DataSetModel(this);
    // The model reads this vector directly, so column changes reach it without copying;
    // ApplyColumns then resets the model.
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
    model_->onChange = [this](db::DataSet& ds, int c) {
        if (c == static_cast<int>(db::DataSet::Change::Opened)) resolve();
        if (c == static_cast<int>(db::DataSet::Change::Scrolled) && ds.Active() && !ds.IsEmpty()) {
            // Records are numbered from 1 and rows from 0: record 5 is row 4. The row is set only
            // when it differs, so the row-change handler below does not move the dataset again.
            const int row = ds.RecNo() - 1;
            if (!currentIndex().isValid() || currentIndex().row() != row) setCurrentIndex(model_->index(row, 0));
        }
        updateFooter();
    };
    model_->colours = [this](int row, int col, QColor& fg, QColor& bg) {
        if (!OnCustomDrawCell) return;
        // Cells start with the palette's text and base colours, or the highlight colours on the
        // current row; the handler may change either before they are returned.
        CellStyle st{palette().color(QPalette::Text), palette().color(QPalette::Base)};
        const bool selected = currentIndex().isValid() && currentIndex().row() == row;
        if (selected) st = {palette().color(QPalette::HighlightedText), palette().color(QPalette::Highlight)};
        // The handler is copied first, so the copy stays valid for the call even if the handler
        // reassigns OnCustomDrawCell.
        auto h = OnCustomDrawCell;
        Dispatch(this, [&] { h(*this, row, col, selected, st); });
        fg = st.text;
        bg = st.background;
    };
    QObject::connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        db::DataSet* ds = DataSet();
        // Returns when the dataset already stands on this row, e.g. after the scroll notification
        // above set the row.
        if (!cur.isValid() || !ds || !ds->Active() || ds->RecNo() == cur.row() + 1) return;
        Dispatch(this, [&] { ds->MoveTo(cur.row() + 1); });
        viewport()->update();
    });
}

// Clears the model's dataset in the destructor body, while the members the model's callbacks use
// still exist.
GridTableView::~GridTableView() { model_->SetDataSet(nullptr); }

void GridTableView::SetDataSource(db::DataSource* ds) {
    source_ = ds;
    // A null source leaves the model without a dataset; resolve then only re-applies the existing
    // columns.
    model_->SetDataSet(ds ? ds->GetDataSet() : nullptr);
    resolve();
}

db::DataSet* GridTableView::DataSet() const { return source_ ? source_->GetDataSet() : nullptr; }

// Only appends; callers re-apply the columns themselves (the definition reader and resolve do).
GridColumn& GridTableView::AddColumn(const std::string& name, const std::string& fieldName) {
    GridColumn c;
    c.Name = name;
    c.FieldName = fieldName;
    columns_.push_back(c);
    return columns_.back();
}

GridColumn* GridTableView::ColumnByName(const std::string& name) {
    for (auto& c : columns_)
        if (c.Name == name) return &c;
    return nullptr;
}

// Throws for an unknown column but returns false for an unknown property, so the caller can report
// the property; every accepted change re-applies all columns.
bool GridTableView::SetColumnProperty(const std::string& column, const std::string& name, const QVariant& v) {
    GridColumn* c = ColumnByName(column);
    if (!c) throw core::Exception("Component '" + column + "' not found");
    if (name == "FieldName")
        c->FieldName = S(v.toString());
    else if (name == "Caption")
        c->Caption = S(v.toString());
    else if (name == "Visible")
        c->Visible = v.toBool();
    else if (name == "Width")
        c->Width = v.toInt();
    else if (name == "MinWidth")
        c->MinWidth = v.toInt();
    else if (name == "Editable")
        c->Editable = v.toBool();
    else if (name == "CheckBox")
        c->CheckBox = v.toBool();
    else if (name == "CheckedValue")
        c->CheckedValue = S(v.toString());
    else if (name == "UncheckedValue")
        c->UncheckedValue = S(v.toString());
    else if (name == "HeaderAlignment") {
        const QString a = v.toString();
        if (a == QLatin1String("taLeftJustify"))
            c->HeaderAlignment = Qt::AlignLeft;
        else if (a == QLatin1String("taRightJustify"))
            c->HeaderAlignment = Qt::AlignRight;
        else if (a == QLatin1String("taCenter"))
            c->HeaderAlignment = Qt::AlignHCenter;
        else
            throw core::Exception("unknown alignment " + S(a));
    } else
        return false;
    ApplyColumns();
    return true;
}

// Columns are generated only when none were declared and the dataset is open: fields ID and NAME
// give columns named and bound ID and NAME. Declared columns are never replaced.
void GridTableView::resolve() {
    db::DataSet* ds = DataSet();
    if (columns_.empty() && ds && ds->Active()) {
        for (int i = 0; i < ds->FieldCount(); ++i) AddColumn(ds->Fields(i).FieldName(), ds->Fields(i).FieldName());
    }
    ApplyColumns();
}

// Field indexes are resolved again on each call; an unbound column or a field the dataset lacks
// keeps -1. A fixed width is at least the minimum: Width 40 with MinWidth 60 gives 60.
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
        if (!autoWidth_ && c.Width > 0) setColumnWidth(i, std::max(c.Width, c.MinWidth));
    }
    setEditTriggers(NoEditTriggers);
    SetColumnAutoWidth(autoWidth_);
    updateFooter();
}

// Stretching shares the width among all columns; with it off, the header is resized by hand.
void GridTableView::SetColumnAutoWidth(bool on) {
    autoWidth_ = on;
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

// Switches the header to interactive sizing and fits columns to their contents, raising each to
// its MinWidth; autoWidth_ is not changed, so the next ApplyColumns stretches again when it is on.
void GridTableView::ApplyBestFit() {
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    resizeColumnsToContents();
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
        const GridColumn& c = columns_[static_cast<size_t>(i)];
        if (columnWidth(i) < c.MinWidth) setColumnWidth(i, c.MinWidth);
    }
}

void GridTableView::SetFooterSummary(int column, const std::string& format) {
    footerColumn_ = column;
    footerFormat_ = format;
    updateFooter();
}

// The record count formatted with the footer format; a closed or missing dataset counts as 0, and
// no footer column gives empty text.
std::string GridTableView::FooterText() const {
    if (footerColumn_ < 0) return {};
    db::DataSet* ds = DataSet();
    const int n = ds && ds->Active() ? ds->RecordCount() : 0;
    return core::FormatFloat(footerFormat_, n);
}

void GridTableView::updateFooter() {
    if (footerColumn_ < 0) {
        footer_->hide();
        keepFooterMargin();
        return;
    }
    // Same height as footerHeight, so the label exactly fills the reserved bottom margin.
    const int h = fontMetrics().height() + 6;
    keepFooterMargin();
    std::string text;
    Dispatch(this, [&] { text = FooterText(); });
    footer_->setText(Q(text));
    // The label starts where the footer column starts: visible widths 100 and 120 before it, with
    // a hidden one between, give x = 220.
    int x = 0;
    for (int i = 0; i < footerColumn_ && i < static_cast<int>(columns_.size()); ++i)
        if (!isColumnHidden(i)) x += columnWidth(i);
    // Placed above the bottom frame and at least 80 pixels wide, even when the column is narrower.
    footer_->setGeometry(frameWidth() + x + 2, height() - frameWidth() - h, std::max(80, columnWidth(footerColumn_)),
                         h);
    footer_->show();
    model_->SyncRowCount();
}

int GridTableView::footerHeight() const { return footerColumn_ < 0 ? 0 : fontMetrics().height() + 6; }

// Sets the margin only when it differs, so the resulting layout pass does not start another.
void GridTableView::keepFooterMargin() {
    // The table sets the top margin for its column titles; only the bottom one is the footer's.
    QMargins m = viewportMargins();
    if (m.bottom() == footerHeight()) return;
    m.setBottom(footerHeight());
    setViewportMargins(m);
}

// The base class recomputes the header and viewport geometry here, so the footer margin is checked
// again after it.
void GridTableView::updateGeometries() {
    Control<QTableView>::updateGeometries();
    keepFooterMargin();
}

// The footer's y depends on the view's height, so it is re-placed after each resize.
void GridTableView::resizeEvent(QResizeEvent* e) {
    Control<QTableView>::resizeEvent(e);
    if (footerColumn_ >= 0) updateFooter();
}

void GridTableView::mouseDoubleClickEvent(QMouseEvent* e) {
    Control<QTableView>::mouseDoubleClickEvent(e);
    DblClick();
}

// -1 when the table has no current row.
int GridTableView::FocusedRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

int GridTableView::RowCount() const { return model_->rowCount(); }

void GridTableView::SetChecked(int row, int column, bool checked) {
    model_->setData(model_->index(row, column), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// GroupByBox and LookAndFeel are accepted and ignored, so definitions that set them still load;
// anything else goes to the base control.
bool GridTableView::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "ColumnAutoWidth")
        SetColumnAutoWidth(v.toBool());
    else if (name == "GroupByBox" || name == "LookAndFeel") {
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
