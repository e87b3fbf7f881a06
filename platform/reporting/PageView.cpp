/*
 * Holds the shared page, zoom, dead-space margin, colours and search hits for a viewer widget.
 * Setters that change geometry resize the widget to the zoomed page plus margins, and every setter
 * schedules a repaint. Painting fills the background, draws a shadow and the paper, then draws the
 * page through PagePainter.
 */
#include "reporting/PageView.h"

#include <QPainter>

#include "reporting/Page.h"
#include "reporting/Units.h"

namespace rpt {

PageView::PageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    updateSize();
}

void PageView::SetPage(std::shared_ptr<const Page> page) {
    page_ = std::move(page);
    // Hits belong to the previous page, so they are dropped.
    highlights_.clear();
    updateSize();
    update();
}

void PageView::SetZoom(double factor) {
    zoom_ = factor > 0 ? factor : 1;
    updateSize();
    update();
}

void PageView::SetDeadSpace(int pixels) {
    dead_ = std::max(0, pixels);
    updateSize();
    update();
}

void PageView::SetColors(const QColor& background, const QColor& page) {
    background_ = background;
    paper_ = page;
    update();
}

void PageView::SetHighlights(std::vector<Highlight> h) {
    highlights_ = std::move(h);
    update();
}

QSizeF PageView::PagePixels(const QSizeF& mm) const {
    return {MmToDots(mm.width(), logicalDpiX()), MmToDots(mm.height(), logicalDpiY())};
}

QPointF PageView::ToWidget(const QPointF& mm) const {
    return {dead_ + MmToDots(mm.x(), logicalDpiX()) * zoom_, dead_ + MmToDots(mm.y(), logicalDpiY()) * zoom_};
}

void PageView::updateSize() {
    const QSizeF mm = page_ ? page_->size : QSizeF(210, 297);
    const QSizeF px = PagePixels(mm) * zoom_;
    // Rounds each side to whole pixels and adds the dead space on both sides. For example, 377.95
    // px with the default 30 gives 378 + 60 = 438.
    resize(static_cast<int>(px.width() + 0.5) + 2 * dead_, static_cast<int>(px.height() + 0.5) + 2 * dead_);
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_);
    if (page_) {
        const QSizeF px = PagePixels(page_->size) * zoom_;
        const QRectF paper(dead_, dead_, px.width(), px.height());
        p.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 90));  // shadow
        p.fillRect(paper, paper_);
        // Clipping comes before the transform, so the clip stays in widget pixels. Translating and
        // then scaling zooms the page about the paper's corner.
        p.setClipRect(paper);
        p.translate(dead_, dead_);
        p.scale(zoom_, zoom_);
        PagePainter::Paint(*page_, p, highlights_);
    }
    p.end();
    if (OnPainted) OnPainted();
}

}  // namespace rpt
