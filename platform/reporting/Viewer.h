#pragma once
// The page viewer: the screen device of a report. One page at a time in a scroll box
// (dead space and page colour around it), zoomed to the page width, the whole page or a
// percentage; navigation by page; page-change and status-change events; printing of the
// report shown; and, as the report enables them, an outline tree and a thumbnail strip
// beside the page and a text search above it.
//
//   viewer->SetReport(&report);
//   report.DeviceType = rpt::dtScreen;
//   report.PrintToDevices();   // page 1 at once, the rest while events are processed
//
// The generation runs on the GUI thread in slices from a zero timer, so the first page is
// on screen long before the last one is laid out; going to a page (or to the last one)
// lays out what is missing first. A failure while generating goes to the application's
// exception handler and stops the generation; the pages laid out stay.
#include <string>
#include <vector>

#include <QTimer>

#include "reporting/PagePainter.h"
#include "reporting/TextSearch.h"
#include "ui/Control.h"
#include "ui/Events.h"

class QLabel;
class QLineEdit;
class QListView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace rpt {

class PageView;
class Report;
class ScrollBox;
class ThumbnailModel;
struct OutlineNode;

enum class ZoomSetting { PageWidth, WholePage, Percentage };

class Viewer : public ui::Control<QWidget> {
public:
    explicit Viewer(QWidget* parent = nullptr);
    ~Viewer() override;
    // Makes "Viewer" (also "rpt::Viewer", "TppViewer") usable in window definitions.
    static void Register();

    void SetReport(Report* report);
    Report* GetReport() const { return report_; }

    // ---- zoom
    ZoomSetting GetZoomSetting() const { return zoom_; }
    void SetZoomSetting(ZoomSetting z);
    // The zoom in force, in percent (also under page width and whole page).
    int ZoomPercentage() const { return percent_; }
    // Switches to a percentage zoom.
    void SetZoomPercentage(int percent);

    // ---- pages
    int AbsolutePageNo() const { return page_ + 1; }  // 0 while no page is shown
    int PageCount() const;                            // pages laid out so far
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void GotoPage(int pageNo);  // beyond the last page: the last page
    // Prints the report shown (the pages already generated) through the printer device.
    bool Print();
    std::string Status() const { return status_; }
    ScrollBox& GetScrollBox() { return *scroll_; }

    // ---- appearance
    void SetBackgroundColor(const QColor& c);
    void SetPageColor(const QColor& c);
    void SetDeadSpace(int pixels);

    // ---- text search (lays out every page first)
    int Find(const std::string& text);  // number of hits; turns to the first at or after this page
    bool FindNext();
    bool FindPrevious();
    const std::vector<SearchHit>& Hits() const { return hits_; }
    int CurrentHit() const { return hit_; }

    ui::NotifyEvent OnPageChange;
    ui::NotifyEvent OnStatusChange;

    // Parts, for the window and for tests.
    PageView& View() { return *view_; }
    QTreeWidget& OutlineTree() { return *outline_; }
    QListView& ThumbnailStrip() { return *thumbs_; }
    QLineEdit& SearchBox() { return *searchBox_; }

    bool SetProperty(const std::string& name, const QVariant& value) override;
    bool BindEvent(const std::string& event, const std::any& handler) override;

    // The report started a generation into this viewer (Report::PrintToDevices).
    void GenerationStarted();

private:
    void showPage(int index);
    void applyZoom();
    void generateSlice();
    void syncPanels();
    void updatePanelsVisibility();
    void updateStatus();
    void showHit();
    std::vector<Highlight> highlightsFor(int page) const;
    void addOutline(const OutlineNode& n, QTreeWidgetItem* parent);
    void scrollToMm(double topMm);

    Report* report_ = nullptr;
    PageView* view_ = nullptr;
    ScrollBox* scroll_ = nullptr;
    QTreeWidget* outline_ = nullptr;
    QTreeWidgetItem* outlineRoot_ = nullptr;
    int outlineSynced_ = 0;  // top-level outline nodes already in the tree
    QListView* thumbs_ = nullptr;
    ThumbnailModel* thumbModel_ = nullptr;
    QWidget* side_ = nullptr;
    QWidget* searchBar_ = nullptr;
    QLineEdit* searchBox_ = nullptr;
    QLabel* searchInfo_ = nullptr;
    QTimer timer_;
    QColor background_ = QColor(160, 160, 160);
    QColor paper_ = QColor(255, 255, 255);
    ZoomSetting zoom_ = ZoomSetting::PageWidth;
    int percent_ = 100;
    int page_ = -1;
    std::string status_;
    bool failed_ = false;
    bool syncing_ = false;
    std::vector<SearchHit> hits_;
    int hit_ = -1;
};

}  // namespace rpt
