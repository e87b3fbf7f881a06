#pragma once
// The widget that shows one page in the viewer: the page at the zoom factor, in the page
// colour, with dead space of the background colour around it, and the search hits marked.
#include <functional>
#include <memory>
#include <vector>

#include <QColor>
#include <QWidget>

#include "reporting/PagePainter.h"

namespace rpt {

class Page;

class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent = nullptr);

    void SetPage(std::shared_ptr<const Page> page);
    const std::shared_ptr<const Page>& CurrentPage() const { return page_; }
    void SetZoom(double factor);  // 1 = 100%: the page at its real size on this screen
    double Zoom() const { return zoom_; }
    void SetDeadSpace(int pixels);
    int DeadSpace() const { return dead_; }
    void SetColors(const QColor& background, const QColor& page);
    void SetHighlights(std::vector<Highlight> h);

    // Size of a page in pixels at 100% on this widget's screen.
    QSizeF PagePixels(const QSizeF& mm) const;
    // Millimetres on the page -> pixels in this widget.
    QPointF ToWidget(const QPointF& mm) const;
    // Runs after each paint (tests and benchmarks see when a page reached the screen).
    std::function<void()> OnPainted;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void updateSize();
    std::shared_ptr<const Page> page_;
    double zoom_ = 1;
    int dead_ = 30;
    QColor background_ = QColor(160, 160, 160);
    QColor paper_ = QColor(255, 255, 255);
    std::vector<Highlight> highlights_;
};

}  // namespace rpt
