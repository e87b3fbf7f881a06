#pragma once
// The layout engine of one generation. It walks the report's bands over the pipelines'
// rows and produces a flow of blocks (one per band printed, sub-reports and regions
// adding theirs), which it places on pages one page at a time: page header and footer on
// every page, the body flowing over as many pages as it needs. Pages are display lists in
// millimetres; the outline is built as the pages are.
//
// Internal to the report: Report::Generate creates one, Report::GenerateNextPage drives it.
#include <memory>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "reporting/Generator.h"
#include "reporting/OutlineNode.h"
#include "reporting/Page.h"

namespace rpt {

class Band;
class DataPipeline;
class Item;
class Region;
class Report;
class ReportBody;
class SubReport;
class SystemVariable;

class Engine {
public:
    explicit Engine(Report& report);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Lays out the next page; false when every page has been laid out.
    bool NextPage();
    bool Complete() const { return done_; }
    // True when laying out failed: the generation ended with the pages laid out before.
    bool Failed() const { return failed_; }
    const std::vector<std::shared_ptr<const Page>>& Pages() const { return pages_; }
    const OutlineNode& Outline() const { return outline_; }
    core::TDateTime PrintDateTime() const { return printTime_; }

    // A band's worth of display items, placed one below the other in the body.
    struct Block {
        double height = 0;
        std::vector<DisplayItem> items;  // y from the block's top, x from the body's left
        std::vector<double> breaks;      // where the block may be split across pages
        std::vector<std::pair<size_t, const SystemVariable*>> pageNumbers;  // filled when placed
    };
    // A region's outline and fill, drawn behind what the region holds on each page.
    struct Frame {
        std::string source;  // the region's name
        double x = 0, width = 0;
        QColor pen;
        double penWidth = 0;  // millimetres
        QColor brush;
    };
    struct Flow {
        enum class Kind { Block, FrameOpen, FrameClose, NodeOpen, NodeClose, NewPage };
        Kind kind = Kind::Block;
        Block block;
        Frame frame;
        OutlineNode::Kind node = OutlineNode::Kind::Group;
        std::string title;
    };

private:
    struct Placement;
    struct OpenFrame {
        Frame frame;
        double startY;
        size_t insertAt;
    };
    struct OpenNode {
        OutlineNode::Kind kind;
        std::string title;
        OutlineNode* node = nullptr;
        bool wanted = true;
    };

    // Producers of the flow.
    Generator<Flow> BodyFlow(const ReportBody& body, double x0);
    Generator<Flow> BandFlow(const Band* band, double x0);
    // Coroutine parameters are copied into the frame: the item list is taken by value.
    Generator<Flow> ContainerFlow(std::vector<const Item*> items, double from, double to, double x0, bool stretch);
    Generator<Flow> RegionFlow(const Region& r, double x0, bool stretch);
    Generator<Flow> SubReportFlow(const SubReport& s, double x0);

    // Static layout: items that do not flow, in one block.
    Block StaticBlock(const std::vector<const Item*>& items, double segTop, double segHeight, double x0, bool stretch);
    double Arrange(const std::vector<const Item*>& items, double delta, bool stretch, std::vector<Placement>& out);
    void Resolve(std::vector<Placement>& ps, size_t i, double delta, bool stretch);
    void Emit(const Placement& p, double x0, double segTop, Block& out);
    bool Flows(const Item& it) const;
    DataPipeline* PipelineOf(const std::string& name) const;

    // Pages.
    bool LayOutPage();
    void StartPage();
    void FinishPage();
    void Place(Block& block);
    void PlaceFixed(const Band* band, double top);
    static Block Split(Block& b, double at);
    void CloseFrame(const OpenFrame& f, double endY);
    void CreatePendingNodes();
    std::string PageNumberText(const SystemVariable& v) const;

    Report& report_;
    core::TDateTime printTime_ = 0;
    std::vector<std::shared_ptr<const Page>> pages_;
    OutlineNode outline_;
    Generator<Flow> flow_;
    Flow pending_;
    bool havePending_ = false;
    bool done_ = false;
    bool blank_ = false;
    bool failed_ = false;

    std::unique_ptr<Page> page_;
    OutlineNode* pageNode_ = nullptr;
    double y_ = 0;
    bool placedOnPage_ = false;
    double bodyTop_ = 0, bodyBottom_ = 0, footerTop_ = 0, left_ = 0;
    std::vector<OpenFrame> frames_;
    std::vector<OpenNode> nodes_;
};

}  // namespace rpt
