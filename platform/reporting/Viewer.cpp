/*
 * Builds the report viewer widget: an outline tree and a thumbnail list stacked in a side
 * splitter, and beside them a search bar above a scroll box holding the page view. A zero-interval
 * timer drives generateSlice, which lays out pages in 30 ms slices through ui::Dispatch, so an
 * exception ends the slice, sets failed_ and stops the timer. Whenever the page count may have
 * grown, syncPanels extends the thumbnails and appends outline nodes of finished pages, and
 * updateStatus rebuilds the status text. Navigation, outline clicks and search all end in
 * showPage, the one place the shown page changes; hits_ and hit_ hold the search results and the
 * current one.
 */
#include "reporting/Viewer.h"

#include <algorithm>
#include <cmath>

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/Exception.h"
#include "reporting/OutlineNode.h"
#include "reporting/Page.h"
#include "reporting/PageView.h"
#include "reporting/PrinterDevice.h"
#include "reporting/Report.h"
#include "reporting/ScrollBox.h"
#include "reporting/ThumbnailModel.h"
#include "ui/Application.h"
#include "ui/EventBinding.h"
#include "ui/FormLoader.h"
#include "ui/Screen.h"

namespace rpt {

namespace {
// A page already started is finished before the elapsed time is checked again, so a slice can run
// past 30 ms by up to one page's layout time.
constexpr int kSliceMs = 30;                // one slice of background generation
constexpr int kPageRole = Qt::UserRole;     // outline items: page index
constexpr int kTopRole = Qt::UserRole + 1;  // outline items: millimetres from the top
}  // namespace

// The same factory is registered under all three names, so a window definition using any of them
// gets a Viewer.
void Viewer::Register() {
    for (const char* name : {"Viewer", "rpt::Viewer", "TppViewer"})
        ui::FormLoader::RegisterClass(name, [](QWidget* p) { return new Viewer(p); });
}

Viewer::Viewer(QWidget* parent) : ui::Control<QWidget>(parent) {
    setFocusPolicy(Qt::NoFocus);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);

    side_ = new QSplitter(Qt::Vertical, split);
    outline_ = new QTreeWidget(side_);
    outline_->setHeaderHidden(true);
    outline_->setFocusPolicy(Qt::ClickFocus);
    thumbs_ = new QListView(side_);
    thumbModel_ = new ThumbnailModel(thumbs_);
    thumbs_->setModel(thumbModel_);
    thumbs_->setViewMode(QListView::IconMode);
    thumbs_->setFlow(QListView::TopToBottom);
    thumbs_->setWrapping(false);
    thumbs_->setMovement(QListView::Static);
    thumbs_->setUniformItemSizes(true);
    // Icons are one and a half times as tall as they are wide: a width of 100 gives 100×150.
    thumbs_->setIconSize(QSize(ThumbnailModel::kWidth, ThumbnailModel::kWidth * 3 / 2));
    thumbs_->setSpacing(4);
    thumbs_->setFocusPolicy(Qt::ClickFocus);
    side_->setMinimumWidth(ThumbnailModel::kWidth + 40);

    auto* main = new QWidget(split);
    auto* col = new QVBoxLayout(main);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    searchBar_ = new QWidget(main);
    auto* row = new QHBoxLayout(searchBar_);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("Localizar:"), searchBar_));
    searchBox_ = new QLineEdit(searchBar_);
    searchBox_->setObjectName(QStringLiteral("SearchBox"));
    searchBox_->setClearButtonEnabled(true);
    row->addWidget(searchBox_, 1);
    auto* prev = new QToolButton(searchBar_);
    prev->setText(QStringLiteral("Anterior"));
    prev->setFocusPolicy(Qt::NoFocus);
    auto* next = new QToolButton(searchBar_);
    next->setText(QStringLiteral("Próxima"));
    next->setFocusPolicy(Qt::NoFocus);
    row->addWidget(prev);
    row->addWidget(next);
    searchInfo_ = new QLabel(searchBar_);
    row->addWidget(searchInfo_);
    col->addWidget(searchBar_);
    scroll_ = new ScrollBox(main);
    // Page-width and whole-page zoom depend on the viewport size, so they are recomputed on each
    // resize; a fixed percentage does not change.
    scroll_->OnResize = [this] {
        if (zoom_ != ZoomSetting::Percentage) applyZoom();
    };
    view_ = new PageView();
    scroll_->setWidget(view_);
    col->addWidget(scroll_, 1);
    // Only the main column takes extra width when the window grows; the side panel keeps its size.
    split->setStretchFactor(1, 1);
    split->setSizes({ThumbnailModel::kWidth + 60, 800});

    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(split);

    // With a zero interval the timer fires on each pass of the event loop, so slices alternate
    // with painting and input.
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { generateSlice(); });
    // Items without page data are ignored. The page role holds a 0-based index while GotoPage
    // takes a 1-based number, hence the +1. The scroll comes after GotoPage because showPage
    // resets the vertical position to 0.
    QObject::connect(outline_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        const QVariant page = item->data(0, kPageRole);
        if (!page.isValid()) return;
        ui::Dispatch(this, [&] {
            GotoPage(page.toInt() + 1);
            scrollToMm(item->data(0, kTopRole).toDouble());
        });
    });
    // Row i is page i, so GotoPage gets i + 1; a click is ignored while showPage itself is setting
    // the current thumbnail.
    QObject::connect(thumbs_, &QListView::clicked, this, [this](const QModelIndex& i) {
        if (!syncing_) ui::Dispatch(this, [&] { GotoPage(i.row() + 1); });
    });
    // Enter in the box and the next button share this handler: with hits already present it may
    // step to the next hit rather than search again.
    auto find = [this] {
        ui::Dispatch(this, [&] {
            const std::string text = searchBox_->text().toStdString();
            if (!hits_.empty() && searchInfo_->property("text").toString() == searchBox_->text())
                FindNext();
            else
                Find(text);
        });
    };
    QObject::connect(searchBox_, &QLineEdit::returnPressed, this, find);
    QObject::connect(next, &QToolButton::clicked, this, find);
    // With no hits yet, the previous button runs a search, which lands on the first hit at or
    // after the shown page, instead of stepping back.
    QObject::connect(prev, &QToolButton::clicked, this, [this] {
        ui::Dispatch(this, [&] {
            if (hits_.empty())
                Find(searchBox_->text().toStdString());
            else
                FindPrevious();
        });
    });
    // Applies the default colours. With no report, every panel and the search bar start hidden.
    SetBackgroundColor(background_);
    updatePanelsVisibility();
}

// Detaches only when the report still points at this viewer, so a report already handed to another
// viewer keeps that attachment.
Viewer::~Viewer() {
    if (report_ && report_->AttachedViewer() == this) report_->attach(nullptr);
}

// Passing the same report only re-attaches it and keeps the shown page, hits and panels.
void Viewer::SetReport(Report* report) {
    if (report == report_) {
        if (report_) report_->attach(this);
        return;
    }
    // The timer is stopped before switching, so no slice runs against the new report with the old
    // state.
    timer_.stop();
    if (report_ && report_->AttachedViewer() == this) report_->attach(nullptr);
    report_ = report;
    if (report_) report_->attach(this);
    page_ = -1;
    hits_.clear();
    hit_ = -1;
    view_->SetPage(nullptr);
    outline_->clear();
    outlineRoot_ = nullptr;
    outlineSynced_ = 0;
    thumbModel_->SetReport(report_);
    updatePanelsVisibility();
    // A report generated earlier is shown at once from page 1, and background generation resumes
    // if it is incomplete.
    if (report_ && report_->Generated()) {
        syncPanels();
        if (PageCount() > 0) showPage(0);
        if (!report_->Complete()) timer_.start();
    }
    updateStatus();
}

// A panel shows only when the report both enables it and makes it visible; the side splitter hides
// when neither panel shows, and the search bar is independent of both.
void Viewer::updatePanelsVisibility() {
    const bool outline = report_ && report_->Outline.Enabled && report_->Outline.Visible;
    const bool thumbs = report_ && report_->Thumbnails.Enabled && report_->Thumbnails.Visible;
    outline_->setVisible(outline);
    thumbs_->setVisible(thumbs);
    side_->setVisible(outline || thumbs);
    searchBar_->setVisible(report_ && report_->TextSearch.Enabled && report_->TextSearch.Visible);
}

// Resets all per-generation state, including failed_, so a new generation after a failure runs
// again. Page 1 is laid out synchronously so it is on screen before the timer lays out the rest.
void Viewer::GenerationStarted() {
    timer_.stop();
    failed_ = false;
    page_ = -1;
    hits_.clear();
    hit_ = -1;
    searchInfo_->clear();
    outline_->clear();
    outlineRoot_ = nullptr;
    outlineSynced_ = 0;
    thumbModel_->SetReport(report_);
    updatePanelsVisibility();
    if (!report_) return;
    report_->EnsurePages(1);
    syncPanels();
    if (PageCount() > 0) showPage(0);
    updateStatus();
    if (!report_->Complete()) timer_.start();
}

// Also returns early when the timer fires after completion or after a failure.
void Viewer::generateSlice() {
    if (!report_ || report_->Complete() || failed_) {
        timer_.stop();
        return;
    }
    // ok stays false when Dispatch caught an exception, because the handler never reached its last
    // line. Dispatch has already reported the exception, so here it only marks the generation as
    // failed; the pages laid out stay.
    bool ok = false;
    ui::Dispatch(this, [&] {
        QElapsedTimer t;
        t.start();
        // The loop body is empty: each GenerateNextPage call does the work, and the loop ends
        // after 30 ms or when that call returns false.
        while (t.elapsed() < kSliceMs && report_->GenerateNextPage()) {
        }
        ok = true;
    });
    if (!ok) failed_ = true;
    syncPanels();
    updateStatus();
    if (failed_ || report_->Complete()) timer_.stop();
}

int Viewer::PageCount() const { return report_ ? report_->PageCount() : 0; }

// ---------------------------------------------------------------------------- pages

void Viewer::showPage(int index) {
    // Takes a 0-based index and ignores out-of-range values. The view, highlights, zoom and scroll
    // position are refreshed even for the same page, but OnPageChange fires only when the index
    // differs. Zoom is recomputed because pages can differ in size.
    if (!report_ || index < 0 || index >= PageCount()) return;
    const bool changed = index != page_;
    page_ = index;
    view_->SetPage(report_->GetPage(index));
    view_->SetHighlights(highlightsFor(index));
    applyZoom();
    scroll_->VertScrollBar().SetPosition(0);
    syncing_ = true;
    thumbs_->setCurrentIndex(thumbModel_->index(index));
    syncing_ = false;
    updateStatus();
    if (changed && OnPageChange) ui::Dispatch(this, [&] { OnPageChange(this); });
}

void Viewer::FirstPage() { GotoPage(1); }
// PriorPage never goes below page 1. With no page shown, AbsolutePageNo is 0, so NextPage goes to
// page 1.
void Viewer::PriorPage() { GotoPage(std::max(1, AbsolutePageNo() - 1)); }
void Viewer::NextPage() { GotoPage(AbsolutePageNo() + 1); }

// Does nothing before generation has started. The inner block ends the busy cursor once all pages
// are laid out, before the panels are updated.
void Viewer::LastPage() {
    if (!report_ || !report_->Generated()) return;
    {
        ui::BusyCursor busy;
        report_->GenerateAll();
    }
    syncPanels();
    showPage(PageCount() - 1);
    updateStatus();
}

// Numbers below 1 become 1. When the requested page is not laid out yet, pages are generated up to
// it, and the result is clamped to the last page. For example, with a 10-page report, GotoPage(15)
// generates all 10 pages and shows index 9. With no pages, showPage(-1) is ignored.
void Viewer::GotoPage(int pageNo) {
    if (!report_ || !report_->Generated()) return;
    pageNo = std::max(1, pageNo);
    if (pageNo > PageCount()) {
        ui::BusyCursor busy;
        report_->EnsurePages(pageNo);
        syncPanels();
    }
    showPage(std::min(pageNo, PageCount()) - 1);
}

bool Viewer::Print() {
    if (!report_) return false;
    const bool done = PrinterDevice().Print(*report_, false);
    // The panels and status are refreshed whether or not printing completed.
    syncPanels();
    updateStatus();
    return done;
}

// Empty until generation starts. For example, showing page 2 with 5 pages laid out and more to
// come gives "Página 2 - gerando a página 6...". OnStatusChange fires only when the text actually
// changes, so repeated calls from each slice raise it no more than needed.
void Viewer::updateStatus() {
    std::string s;
    if (report_ && report_->Generated()) {
        const int n = PageCount();
        if (failed_)
            s = "Página " + std::to_string(AbsolutePageNo()) + " de " + std::to_string(n) + " (geração interrompida)";
        else if (report_->Complete())
            s = "Página " + std::to_string(AbsolutePageNo()) + " de " + std::to_string(n);
        else
            s = "Página " + std::to_string(AbsolutePageNo()) + " - gerando a página " + std::to_string(n + 1) + "...";
    }
    if (s == status_) return;
    status_ = s;
    if (OnStatusChange) ui::Dispatch(this, [&] { OnStatusChange(this); });
}

// ----------------------------------------------------------------------------- zoom

void Viewer::SetZoomSetting(ZoomSetting z) {
    // Switching to Percentage keeps percent_, so the zoom stays at the last fitted value.
    zoom_ = z;
    applyZoom();
}

void Viewer::SetZoomPercentage(int percent) {
    zoom_ = ZoomSetting::Percentage;
    // Out-of-range values are clamped: 0 becomes 1 and 5000 becomes 1000.
    percent_ = std::clamp(percent, 1, 1000);
    applyZoom();
}

void Viewer::applyZoom() {
    // Without a shown page, an A4 size of 210×297 mm is used.
    const QSizeF mm = view_->CurrentPage() ? view_->CurrentPage()->size : QSizeF(210, 297);
    const QSizeF px = view_->PagePixels(mm);
    const QSize avail = scroll_->maximumViewportSize();
    const int dead = 2 * view_->DeadSpace();
    const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    double z = percent_ / 100.0;
    if (zoom_ == ZoomSetting::PageWidth) {
        // Fits the width inside the dead space on both sides. If the page would then be taller
        // than the viewport, a vertical bar will appear, so its width is also subtracted. For
        // example, a viewport 800 px wide with 10 px dead space and a 600 px page gives 780/600 =
        // 1.3.
        z = (avail.width() - dead) / px.width();
        if (px.height() * z + dead > avail.height()) z = (avail.width() - bar - dead) / px.width();
    } else if (zoom_ == ZoomSetting::WholePage) {
        // Takes the smaller of the width and height ratios, so the whole page fits.
        z = std::min((avail.width() - dead) / px.width(), (avail.height() - dead) / px.height());
    }
    // The zoom never drops below 5%. In the fit modes percent_ is rewritten to the computed zoom,
    // so ZoomPercentage reports it.
    z = std::max(z, 0.05);
    if (zoom_ != ZoomSetting::Percentage) percent_ = static_cast<int>(std::lround(z * 100));
    view_->SetZoom(z);
}

void Viewer::SetBackgroundColor(const QColor& c) {
    background_ = c;
    view_->SetColors(background_, paper_);
    // The viewport is filled with the background colour so the area around the page view matches
    // it.
    QPalette p = scroll_->viewport()->palette();
    p.setColor(QPalette::Window, c);
    scroll_->viewport()->setPalette(p);
    scroll_->viewport()->setAutoFillBackground(true);
}

void Viewer::SetPageColor(const QColor& c) {
    paper_ = c;
    view_->SetColors(background_, paper_);
}

// The dead space changes the fitted zoom, so the zoom is recomputed.
void Viewer::SetDeadSpace(int pixels) {
    view_->SetDeadSpace(pixels);
    applyZoom();
}

// --------------------------------------------------------------------------- panels

void Viewer::syncPanels() {
    // The thumbnail count is updated even when the outline is disabled or absent.
    if (!report_) return;
    const int n = PageCount();
    thumbModel_->SetPageCount(n);
    const OutlineNode* root = report_->OutlineRoot();
    if (!root || !report_->Outline.Enabled) return;
    // The root item is created once per report or generation; it points at the top of the first
    // page.
    if (!outlineRoot_) {
        outlineRoot_ = new QTreeWidgetItem(outline_, QStringList(QString::fromStdString(root->title)));
        outlineRoot_->setData(0, kPageRole, 0);
        outlineRoot_->setData(0, kTopRole, 0.0);
        outlineRoot_->setExpanded(true);
    }
    // Nodes of finished pages are final; the page being laid out may still get nodes.
    const int total = static_cast<int>(root->children.size());
    // Only top-level nodes are counted, and each is added with its whole subtree. The loop stops
    // at the first node on a page not yet laid out: with n = 3, a node on page 3 waits for the
    // next call.
    while (outlineSynced_ < total) {
        const OutlineNode& node = *root->children[static_cast<size_t>(outlineSynced_)];
        if (node.page >= n) break;
        addOutline(node, outlineRoot_);
        ++outlineSynced_;
    }
}

// Adds the subtree depth-first, keeping the children in their order.
void Viewer::addOutline(const OutlineNode& n, QTreeWidgetItem* parent) {
    auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(n.title)));
    item->setData(0, kPageRole, n.page);
    item->setData(0, kTopRole, n.top);
    for (const auto& c : n.children) addOutline(*c, item);
}

void Viewer::scrollToMm(double topMm) {
    const QPointF at = view_->ToWidget(QPointF(0, topMm));
    // Scrolls so the target point sits DeadSpace pixels below the top of the viewport.
    scroll_->VertScrollBar().SetPosition(static_cast<int>(at.y()) - view_->DeadSpace());
}

// --------------------------------------------------------------------------- search

int Viewer::Find(const std::string& text) {
    hits_.clear();
    hit_ = -1;
    if (report_ && report_->Generated() && !text.empty()) {
        {
            ui::BusyCursor busy;
            report_->GenerateAll();
        }
        syncPanels();
        std::vector<std::shared_ptr<const Page>> pages;
        for (int i = 0; i < PageCount(); ++i) pages.push_back(report_->GetPage(i));
        hits_ = TextSearch::Find(pages, text);
        // The current hit is the first in the list on or after the shown page: with hits on pages
        // 1, 4 and 7 while showing page 5, the hit on page 7 is chosen. When none qualifies, the
        // first hit is used.
        for (size_t i = 0; i < hits_.size() && hit_ < 0; ++i)
            if (hits_[i].page >= page_) hit_ = static_cast<int>(i);
        if (hit_ < 0 && !hits_.empty()) hit_ = 0;
    }
    searchInfo_->setProperty("text", QString::fromStdString(text));
    showHit();
    updateStatus();
    return static_cast<int>(hits_.size());
}

bool Viewer::FindNext() {
    if (hits_.empty()) return false;
    // Wraps around: with 3 hits, the next after index 2 is 0.
    hit_ = (hit_ + 1) % static_cast<int>(hits_.size());
    showHit();
    return true;
}

bool Viewer::FindPrevious() {
    if (hits_.empty()) return false;
    // The size is added before subtracting so the modulo never sees a negative value: from index 0
    // with 3 hits, (0 + 3 - 1) % 3 = 2.
    hit_ = (hit_ + static_cast<int>(hits_.size()) - 1) % static_cast<int>(hits_.size());
    showHit();
    return true;
}

// The last field is true only for the current hit.
std::vector<Highlight> Viewer::highlightsFor(int page) const {
    std::vector<Highlight> out;
    for (size_t i = 0; i < hits_.size(); ++i)
        if (hits_[i].page == page)
            out.push_back({hits_[i].item, hits_[i].start, hits_[i].length, static_cast<int>(i) == hit_});
    return out;
}

void Viewer::showHit() {
    // With no hits the label stays blank for an empty box, and the shown page's highlights are
    // reset so old ones disappear.
    if (hits_.empty() || hit_ < 0) {
        searchInfo_->setText(searchBox_->text().isEmpty() ? QString() : QStringLiteral("Nenhuma ocorrência"));
        view_->SetHighlights(highlightsFor(page_));
        return;
    }
    const SearchHit& h = hits_[static_cast<size_t>(hit_)];
    GotoPage(h.page + 1);
    view_->SetHighlights(highlightsFor(h.page));
    const auto page = report_->GetPage(h.page);
    const QRectF box = page->items[h.item].box;
    const QPointF at = view_->ToWidget(box.topLeft());
    // Scrolls so the hit item's top-left corner is visible, with a 50-pixel margin. The label then
    // reads, for example, "2 de 5".
    scroll_->ensureVisible(static_cast<int>(at.x()), static_cast<int>(at.y()), 50, 50);
    searchInfo_->setText(QStringLiteral("%1 de %2").arg(hit_ + 1).arg(hits_.size()));
}

// ---------------------------------------------------------------- stored definitions

bool Viewer::SetProperty(const std::string& name, const QVariant& value) {
    // Maps stored property names onto setters and returns false only when the base class does not
    // know the name either.
    if (name == "BackgroundColor" || name == "Color")
        SetBackgroundColor(ui::ColorFromProperty(value));
    else if (name == "PageColor")
        SetPageColor(ui::ColorFromProperty(value));
    else if (name == "DeadSpace")
        SetDeadSpace(value.toInt());
    else if (name == "ZoomPercentage")
        percent_ = std::clamp(value.toInt(), 1, 1000), applyZoom();
    else if (name == "ZoomSetting") {
        const QString s = value.toString();
        if (s == "zsPageWidth")
            SetZoomSetting(ZoomSetting::PageWidth);
        else if (s == "zsWholePage")
            SetZoomSetting(ZoomSetting::WholePage);
        else if (s == "zsPercentage")
            SetZoomSetting(ZoomSetting::Percentage);
        else
            throw core::Exception("Unknown zoom setting '" + s.toStdString() + "'");
    } else if (name == "BevelOuter" || name == "BevelInner" || name == "BorderStyle") {
        // The viewer draws no bevel.
    } else {
        return ui::Control<QWidget>::SetProperty(name, value);
    }
    return true;
}

// Binds OnPageChange or OnStatusChange when the name matches; any other event goes to the base
// class.
bool Viewer::BindEvent(const std::string& event, const std::any& h) {
    return ui::EventBinding(event, h).On("OnPageChange", OnPageChange).On("OnStatusChange", OnStatusChange).Bound() ||
           ui::Control<QWidget>::BindEvent(event, h);
}

}  // namespace rpt
