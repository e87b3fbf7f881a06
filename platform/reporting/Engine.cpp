/*
 * Turns a report's layout and the rows of its pipelines into pages of display items, adding one
 * page per NextPage call. BodyFlow, BandFlow, ContainerFlow, RegionFlow and SubReportFlow are
 * nested generators that walk the bands row by row and yield one stream of Flow records. Those
 * records are static blocks, built by StaticBlock, Arrange, Resolve and Emit, plus marks that open
 * and close region frames, open and close outline nodes, and force page breaks. LayOutPage pulls
 * that stream and keeps one pending record across calls. It places blocks from y_ down the current
 * page, and moves or splits a block that does not fit. Page numbers, frame rectangles and outline
 * nodes are settled only when a block lands on its page, because only then are the page and the
 * position known.
 */
#include "reporting/Engine.h"

#include <algorithm>
#include <cmath>

#include "core/Exception.h"
#include "core/Strings.h"
#include "reporting/CheckBox.h"
#include "reporting/DBMemo.h"
#include "reporting/DBText.h"
#include "reporting/Image.h"
#include "reporting/Label.h"
#include "reporting/Line.h"
#include "reporting/Region.h"
#include "reporting/Report.h"
#include "reporting/Shape.h"
#include "reporting/SubReport.h"
#include "reporting/SystemVariable.h"
#include "reporting/TextMeasure.h"
#include "reporting/Units.h"

namespace rpt {

// Where a static item ends up: its top (band coordinates, after shifting) and height.
struct Engine::Placement {
    const Item* item = nullptr;
    double top = 0;
    double height = 0;
    // The state keeps Resolve from placing an item twice and from recursing without end through
    // ShiftRelativeTo chains.
    int state = 0;                    // 0 not yet placed, 1 being placed, 2 placed
    std::vector<std::string> lines;   // a memo's lines
    // Children are arranged with the region's own shift, so their tops are already in the
    // coordinates of the enclosing band.
    std::vector<Placement> children;  // a region's items
};

namespace {

// Tolerance in millimetres for every comparison of position and height, so that rounding does not
// send a block that fits exactly to the next page.
constexpr double kEps = 1e-6;

// Keeps the layout's order; hidden items take no part in layout, shifting or growth.
std::vector<const Item*> VisibleItems(const ItemList& items) {
    std::vector<const Item*> out;
    out.reserve(items.size());
    for (const auto& it : items)
        if (it->Visible) out.push_back(it.get());
    return out;
}

// A block with height but no items still counts, so an empty band keeps its vertical space; a
// zero-height block with items counts too.
bool HasContent(const Engine::Block& b) { return b.height > kEps || !b.items.empty(); }

// Natural size of a picture in millimetres (96 dpi when the picture says nothing).
QSizeF NaturalSize(const QImage& img) {
    // 96 / 0.0254 dots per metre is 96 dpi; dots divided by dots per metre gives metres, and times
    // 1000 gives millimetres.
    const double dpmX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() : 96 / 0.0254;
    return {img.width() / dpmX * 1000, img.height() / dpmY * 1000};
}

}  // namespace

// printTime_ is taken once, so every date and time item of the whole report shows the same moment.
Engine::Engine(Report& report, bool keepPages) : report_(report), printTime_(core::Now()), keepPages_(keepPages) {
    outline_.kind = OutlineNode::Kind::Report;
    outline_.title = report.DocumentName;
    const PageSetup& ps = report.Page;
    const QSizeF size = ps.PrintedSize();
    left_ = ps.MarginLeft;
    const Band* header = report.PageHeader.get();
    const Band* footer = report.PageFooter.get();
    // The body is the part of the page between header and footer; a hidden or absent band takes no
    // room.
    bodyTop_ = ps.MarginTop + (header && header->Visible ? header->Height : 0);
    footerTop_ = size.height() - ps.MarginBottom - (footer && footer->Visible ? footer->Height : 0);
    bodyBottom_ = footerTop_;
    // With less than 1 mm of body there is nowhere to place a block, so the report is refused
    // before any page is laid out.
    if (bodyBottom_ - bodyTop_ < 1)
        throw core::Exception(report.Name + ": the page header, the footer and the margins leave no room for the body");

    DataPipeline* main = PipelineOf(report.Body.Pipeline);
    // Only BlankPage turns an empty main pipeline into a page. The pipeline is rewound here just
    // to test for rows; BodyFlow rewinds it again when it starts.
    if (main && report.Body.NoData == NoDataBehavior::BlankPage) {
        main->First();
        blank_ = main->Eof();
    }
    // Nothing runs yet: the generator body starts at the first NextPage call.
    if (!blank_) flow_ = BodyFlow(report.Body, 0);
}

Engine::~Engine() = default;

// An empty name means the item or body has no pipeline and prints without data. A name that is
// unknown, or not bound to a data source, ends the generation with an exception.
DataPipeline* Engine::PipelineOf(const std::string& name) const {
    if (name.empty()) return nullptr;
    DataPipeline* p = report_.FindPipeline(name);
    if (!p) throw core::Exception(report_.Name + ": pipeline '" + name + "' not found");
    if (!p->DataSource())
        throw core::Exception(report_.Name + ": pipeline '" + name + "' is not bound to a data source");
    return p;
}

// A region flows when any visible item inside it, at any depth, is a sub-report, since its height
// then depends on the sub-report's rows.
bool Engine::Flows(const Item& it) const {
    if (it.Kind() == ItemKind::SubReport) return true;
    if (it.Kind() != ItemKind::Region) return false;
    for (const auto& c : static_cast<const Region&>(it).Items)
        if (c->Visible && Flows(*c)) return true;
    return false;
}

// ---------------------------------------------------------------------------- the flow

Generator<Engine::Flow> Engine::BodyFlow(const ReportBody& body, double x0) {
    // First() rewinds the pipeline each time a body starts, so a sub-report's body walks its rows
    // again for every row of the body that contains it.
    DataPipeline* p = PipelineOf(body.Pipeline);
    if (p) p->First();
    const bool empty = p && p->Eof();
    // An empty pipeline prints nothing unless NoData is PrintBands. In that case the title, the
    // group headers and footers and the summary print once, and the detail does not print.
    if (empty && body.NoData != NoDataBehavior::PrintBands) co_return;

    for (auto g = BandFlow(body.Title.get(), x0); g.Next();) co_yield g.Value();

    const size_t n = body.Groups.size();
    std::vector<std::string> keys(n);
    // A group's key is its break field's text on the current row. A group without a break field,
    // or any group when there are no rows, gets an empty key and never breaks on its own.
    auto keyOf = [&](const Group& g) {
        return g.BreakField.empty() || !p || empty ? std::string() : p->Text(g.BreakField, "");
    };
    Flow mark;
    for (size_t k = 0; k < n; ++k) {
        const Group& g = *body.Groups[k];
        keys[k] = keyOf(g);
        mark = Flow{};
        mark.kind = Flow::Kind::NodeOpen;
        // Outline title: the caption, else the key, else the group's name.
        mark.title = !g.Caption.empty() ? g.Caption : !keys[k].empty() ? keys[k] : g.Name;
        co_yield mark;
        for (auto h = BandFlow(g.Header.get(), x0); h.Next();) co_yield h.Value();
    }
    if (!empty) {
        for (;;) {
            // The detail prints once per row; without a pipeline it prints just once.
            for (auto d = BandFlow(body.Detail.get(), x0); d.Next();) co_yield d.Value();
            if (!p) break;
            p->Next();
            if (p->Eof()) break;
            // brk is the outermost group whose key changed, and every group inside it is closed
            // and reopened too. Example with groups Country and City: going from (ES, Madrid) to
            // (FR, Madrid) gives brk 0, and City is reopened as well though its key is equal.
            size_t brk = n;
            for (size_t k = 0; k < n && brk == n; ++k)
                if (!body.Groups[k]->BreakField.empty() && keyOf(*body.Groups[k]) != keys[k]) brk = k;
            // No group changed, so this row only prints another detail.
            if (brk == n) continue;
            // Groups close innermost first, so each footer comes before the footers of the groups
            // around it and the node marks stay nested.
            for (size_t k = n; k-- > brk;) {
                for (auto f = BandFlow(body.Groups[k]->Footer.get(), x0); f.Next();) co_yield f.Value();
                mark = Flow{};
                mark.kind = Flow::Kind::NodeClose;
                co_yield mark;
            }
            for (size_t k = brk; k < n; ++k) {
                const Group& g = *body.Groups[k];
                keys[k] = keyOf(g);
                // The break comes before the node opens, so the group's outline node is created on
                // the page where its header starts.
                if (g.NewPage) {
                    mark = Flow{};
                    mark.kind = Flow::Kind::NewPage;
                    co_yield mark;
                }
                mark = Flow{};
                mark.kind = Flow::Kind::NodeOpen;
                mark.title = !g.Caption.empty() ? g.Caption : !keys[k].empty() ? keys[k] : g.Name;
                co_yield mark;
                for (auto h = BandFlow(g.Header.get(), x0); h.Next();) co_yield h.Value();
            }
        }
    }
    // After the last row every group is closed, innermost first; a pipeline at its end keeps the
    // last row, so the footers read that row.
    for (size_t k = n; k-- > 0;) {
        for (auto f = BandFlow(body.Groups[k]->Footer.get(), x0); f.Next();) co_yield f.Value();
        mark = Flow{};
        mark.kind = Flow::Kind::NodeClose;
        co_yield mark;
    }
    for (auto s = BandFlow(body.Summary.get(), x0); s.Next();) co_yield s.Value();
}

Generator<Engine::Flow> Engine::BandFlow(const Band* band, double x0) {
    // A null or hidden band yields nothing. A band whose items are all hidden but which has a
    // height still yields an empty block of that height.
    if (!band || !band->Visible) co_return;
    std::vector<const Item*> items = VisibleItems(band->Items);
    if (items.empty() && band->Height <= kEps) co_return;
    for (auto g = ContainerFlow(std::move(items), 0, band->Height, x0, band->Stretch); g.Next();) co_yield g.Value();
}

// Items that flow (sub-reports, regions holding one) split their container into
// segments: the static items before the first, the first, the static items between the
// first and the second, and so on. Whatever follows a flowing item moves down with its end.
Generator<Engine::Flow> Engine::ContainerFlow(std::vector<const Item*> items, double from, double to, double x0,
                                              bool stretch) {
    // Flowing items are sub-reports and regions holding one; only they yield marks and more than
    // one block.
    std::vector<const Item*> flowing;
    for (const Item* it : items)
        if (Flows(*it)) flowing.push_back(it);
    Flow f;
    // With no flowing item the whole container is one static block, which can still grow through
    // stretching memos and regions.
    if (flowing.empty()) {
        f.block = StaticBlock(items, from, to - from, x0, stretch);
        if (HasContent(f.block)) co_yield f;
        co_return;
    }
    // A stable sort by top keeps the layout's order for flowing items that start at the same
    // height.
    std::stable_sort(flowing.begin(), flowing.end(), [](const Item* a, const Item* b) { return a->Top < b->Top; });
    // A static item belongs to the segment before the first flowing item it starts above
    // the end of (items beside a flowing item print beside its start).
    std::vector<std::vector<const Item*>> segments(flowing.size() + 1);
    for (const Item* it : items) {
        if (Flows(*it)) continue;
        size_t k = 0;
        while (k < flowing.size() && it->Top >= flowing[k]->Top + flowing[k]->Height - kEps) ++k;
        segments[k].push_back(it);
    }
    double cursor = from;
    for (size_t k = 0; k < flowing.size(); ++k) {
        const Item& fl = *flowing[k];
        f = Flow{};
        // The segment's block covers only the space from the cursor to the flowing item's top.
        // Items beside the flowing item reach below that height, so they print beside its first
        // rows.
        f.block = StaticBlock(segments[k], cursor, std::max(0.0, fl.Top - cursor), x0, stretch);
        if (HasContent(f.block)) co_yield f;
        if (fl.Kind() == ItemKind::Region) {
            for (auto g = RegionFlow(static_cast<const Region&>(fl), x0, stretch); g.Next();) co_yield g.Value();
        } else {
            for (auto g = SubReportFlow(static_cast<const SubReport&>(fl), x0); g.Next();) co_yield g.Value();
        }
        // The cursor never moves back, and the next segment starts at the flowing item's design
        // bottom, whatever the flowing content has printed.
        cursor = std::max(cursor, fl.Top + fl.Height);
    }
    f = Flow{};
    f.block = StaticBlock(segments.back(), cursor, std::max(0.0, to - cursor), x0, stretch);
    if (HasContent(f.block)) co_yield f;
}

Generator<Engine::Flow> Engine::RegionFlow(const Region& r, double x0, bool stretch) {
    // The frame records only its horizontal extent. Its top and bottom come from the page
    // positions where it opens and closes, which lets LayOutPage draw it in pieces across pages.
    Flow mark;
    mark.kind = Flow::Kind::FrameOpen;
    mark.frame.source = r.Name;
    mark.frame.x = x0 + r.Left;
    mark.frame.width = r.Width;
    mark.frame.pen = r.Pen;
    // Region pen widths are in points; display items take millimetres.
    mark.frame.penWidth = PtToMm(r.PenWidth);
    mark.frame.brush = r.Brush;
    co_yield mark;
    // The contents keep band coordinates (they start at r.Top), and they stretch only when both
    // the container and the region allow it.
    for (auto g = ContainerFlow(VisibleItems(r.Items), r.Top, r.Top + r.Height, x0, stretch && r.Stretch); g.Next();)
        co_yield g.Value();
    mark = Flow{};
    mark.kind = Flow::Kind::FrameClose;
    co_yield mark;
}

Generator<Engine::Flow> Engine::SubReportFlow(const SubReport& s, double x0) {
    Flow mark;
    mark.kind = Flow::Kind::NodeOpen;
    mark.node = OutlineNode::Kind::SubReport;
    // Outline title: the outline caption, else the sub-report's name.
    mark.title = s.OutlineCaption.empty() ? s.Name : s.OutlineCaption;
    co_yield mark;
    // The sub-report's bands shift right by its left edge; its vertical position is wherever the
    // flow has reached.
    for (auto g = BodyFlow(s.Body, x0 + s.Left); g.Next();) co_yield g.Value();
    mark = Flow{};
    mark.kind = Flow::Kind::NodeClose;
    mark.node = OutlineNode::Kind::SubReport;
    co_yield mark;
}

// ---------------------------------------------------------------------- static layout

Engine::Block Engine::StaticBlock(const std::vector<const Item*>& items, double segTop, double segHeight, double x0,
                                  bool stretch) {
    Block b;
    std::vector<Placement> ps;
    // Arrange starts with no shift; its result is how far the lowest shifted or stretched item
    // passes its design bottom.
    const double growth = Arrange(items, 0, stretch, ps);
    size_t count = 0;
    // A first estimate of display items: one per item, plus one per memo line, plus one per region
    // child.
    for (const Placement& p : ps) count += 1 + p.lines.size() + p.children.size();
    b.items.reserve(count);
    // Growth adds height only when the container stretches; otherwise grown items overflow the
    // block.
    b.height = segHeight + (stretch ? growth : 0);
    // Emit subtracts segTop, so the block's items are placed relative to the block's own top.
    for (const Placement& p : ps) Emit(p, x0, segTop, b);
    if (b.breaks.size() > 1) std::sort(b.breaks.begin(), b.breaks.end());
    return b;
}

double Engine::Arrange(const std::vector<const Item*>& items, double delta, bool stretch, std::vector<Placement>& out) {
    out.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) out[i].item = items[i];
    for (size_t i = 0; i < out.size(); ++i) Resolve(out, i, delta, stretch);
    double growth = 0;
    // Growth starts at 0, so items that move up never shrink the block. Example: an item designed
    // at top 5 with height 10 and placed at top 5 with height 18 gives growth 8.
    for (const Placement& p : out) growth = std::max(growth, p.top + p.height - (p.item->Top + delta + p.item->Height));
    return growth;
}

void Engine::Resolve(std::vector<Placement>& ps, size_t i, double delta, bool stretch) {
    if (ps[i].state != 0) return;  // placed, or part of a cycle the loader refuses anyway
    ps[i].state = 1;
    const Item& it = *ps[i].item;
    double top = it.Top + delta;
    // An item that shifts relative to another is placed after that one. The first item whose name
    // matches, ignoring case, is resolved first, recursively.
    if (!it.ShiftRelativeTo.empty()) {
        for (size_t j = 0; j < ps.size(); ++j) {
            if (j == i || !core::SameText(ps[j].item->Name, it.ShiftRelativeTo)) continue;
            Resolve(ps, j, delta, stretch);
            // When the other item is still being placed (a cycle), this item keeps its design top.
            if (ps[j].state == 2) {
                const Item& rel = *ps[j].item;
                // The design gap below the other item is kept. Example: the other item is designed
                // at top 10 with height 5 and this one at top 20, a gap of 5; if the other is
                // placed at 10 with height 25, this item goes to 40.
                top = ps[j].top + ps[j].height + (it.Top - (rel.Top + rel.Height));
            }
            break;
        }
    }
    // The reference is taken only now; the recursion above writes other entries of ps but never
    // resizes it.
    Placement& p = ps[i];
    p.top = top;
    p.height = it.Height;
    if (it.Kind() == ItemKind::DBMemo) {
        const auto& memo = static_cast<const DBMemo&>(it);
        const DataPipeline* pl = PipelineOf(memo.Pipeline);
        const std::string text = pl ? pl->Text(memo.DataField, "") : std::string();
        const TextMeasure& m = TextMeasure::Of(memo.Font());
        // An empty or null field gives no lines.
        if (!text.empty()) p.lines = m.Wrap(text, memo.Width);
        const double lh = m.LineHeight();
        if (stretch && memo.Stretch) {
            // A stretching memo grows to fit its lines but never shrinks below its design height.
            p.height = std::max(it.Height, static_cast<double>(p.lines.size()) * lh);
        } else {
            // Otherwise only the lines that fit are kept, and at least one. Height 10 with line
            // height 4 keeps 2 lines. kEps keeps a line from being lost to rounding when the
            // height is an exact multiple.
            const size_t fit = std::max<size_t>(1, static_cast<size_t>(std::floor((it.Height + kEps) / lh)));
            if (p.lines.size() > fit) p.lines.resize(fit);
        }
    } else if (it.Kind() == ItemKind::Region) {
        const auto& r = static_cast<const Region&>(it);
        const bool grows = stretch && r.Stretch;
        // Children get the region's own shift (top - it.Top) as delta, so they move with the
        // region, and their growth is measured past their shifted design bottoms.
        const double g = Arrange(VisibleItems(r.Items), top - it.Top, grows, p.children);
        // A region that cannot grow keeps its height and lets its children overflow it.
        if (grows) p.height = it.Height + std::max(0.0, g);
    }
    p.state = 2;
}

void Engine::Emit(const Placement& p, double x0, double segTop, Block& out) {
    const Item& it = *p.item;
    // The box is in block coordinates: x is offset by x0, the sub-reports' left edges, and y is
    // relative to the segment's top.
    const QRectF box(x0 + it.Left, p.top - segTop, it.Width, p.height);
    auto text = [&](const TextItem& t, const QRectF& r, std::string s) {
        // Empty transparent text draws nothing; empty opaque text is still emitted so that it
        // paints its background.
        if (s.empty() && t.Transparent) return;
        DisplayItem d;
        d.kind = DisplayItem::Kind::Text;
        d.box = r;
        d.text = std::move(s);
        d.font = t.SharedFont();
        d.align = t.Alignment;
        if (!t.Transparent) d.brush = t.Color;
        d.source = it.Name;
        out.items.push_back(std::move(d));
    };
    switch (it.Kind()) {
    case ItemKind::Label: text(static_cast<const Label&>(it), box, static_cast<const Label&>(it).Caption()); break;
    case ItemKind::DBText: {
        const auto& t = static_cast<const DBText&>(it);
        const DataPipeline* pl = PipelineOf(t.Pipeline);
        std::string s = pl ? pl->Text(t.DataField, t.DisplayFormat) : std::string();
        if (!s.empty()) {
            const TextMeasure& m = TextMeasure::Of(t.Font());
            s = t.Alignment == TextAlign::Right ? m.FitRight(s, t.Width) : m.FitLeft(s, t.Width);
        }
        text(t, box, std::move(s));
        break;
    }
    case ItemKind::DBMemo: {
        const auto& t = static_cast<const DBMemo&>(it);
        const double lh = TextMeasure::Of(t.Font()).LineHeight();
        // A memo's background is one rectangle over the whole box, which may have grown, and it
        // goes in before the lines so they draw on top.
        if (!t.Transparent) {
            DisplayItem bg;
            bg.kind = DisplayItem::Kind::Rect;
            bg.box = box;
            bg.brush = t.Color;
            bg.source = it.Name;
            out.items.push_back(std::move(bg));
        }
        for (size_t i = 0; i < p.lines.size(); ++i) {
            const double y = box.top() + static_cast<double>(i) * lh;
            // Each line start after the first is a point where LayOutPage may split the block, so
            // a long memo can continue on the next page between two lines.
            if (i > 0) out.breaks.push_back(y);
            DisplayItem d;
            d.kind = DisplayItem::Kind::Text;
            d.box = QRectF(box.left(), y, box.width(), lh);
            d.text = p.lines[i];
            d.font = t.SharedFont();
            d.align = t.Alignment;
            d.source = it.Name;
            // An empty line leaves a gap and a break but adds no item.
            if (!d.text.empty()) out.items.push_back(std::move(d));
        }
        break;
    }
    case ItemKind::SystemVariable: {
        const auto& v = static_cast<const SystemVariable&>(it);
        const std::string& fmt = v.DisplayFormat;
        switch (v.Value) {
        case SystemValue::PageNo:
            // The index is recorded before text() pushes the item, so it points at that item. The
            // " " placeholder is not empty, so the item is pushed even when transparent.
            out.pageNumbers.emplace_back(out.items.size(), &v);
            text(v, box, " ");  // replaced when the block is placed on its page
            break;
        case SystemValue::PrintDateTime:
            text(v, box, fmt.empty() ? core::DateTimeToStr(printTime_) : core::FormatDateTime(fmt, printTime_));
            break;
        case SystemValue::PrintDate:
            text(v, box, fmt.empty() ? core::DateToStr(printTime_) : core::FormatDateTime(fmt, printTime_));
            break;
        case SystemValue::PrintTime:
            text(v, box, core::FormatDateTime(fmt.empty() ? "hh:nn:ss" : fmt, printTime_));
            break;
        }
        break;
    }
    case ItemKind::Line: {
        const auto& l = static_cast<const Line&>(it);
        DisplayItem d;
        d.kind = DisplayItem::Kind::Line;
        switch (l.Position) {
        // Each position reduces the box to one edge: a zero-height or zero-width box drawn from
        // its top-left to its bottom-right.
        case LinePosition::Top: d.box = QRectF(box.topLeft(), box.topRight()); break;
        case LinePosition::Bottom: d.box = QRectF(box.bottomLeft(), box.bottomRight()); break;
        case LinePosition::Left: d.box = QRectF(box.topLeft(), box.bottomLeft()); break;
        case LinePosition::Right: d.box = QRectF(box.topRight(), box.bottomRight()); break;
        }
        d.pen = l.Color;
        d.penWidth = PtToMm(l.Weight);
        d.source = it.Name;
        out.items.push_back(std::move(d));
        break;
    }
    case ItemKind::Shape: {
        const auto& s = static_cast<const Shape&>(it);
        DisplayItem d;
        d.kind = s.Type == ShapeType::Ellipse ? DisplayItem::Kind::Ellipse : DisplayItem::Kind::Rect;
        d.box = box;
        d.brush = s.Brush;
        d.pen = s.Pen;
        d.penWidth = PtToMm(s.PenWidth);
        d.source = it.Name;
        out.items.push_back(std::move(d));
        break;
    }
    case ItemKind::Image: {
        const auto& im = static_cast<const Image&>(it);
        if (!im.HasPicture()) break;
        QSizeF size = NaturalSize(im.Picture());
        // Without stretch the picture keeps its natural size and may be larger than the box.
        if (im.Stretch) {
            if (im.MaintainAspectRatio && size.width() > 0 && size.height() > 0) {
                // Example: a box of 40 × 20 and a picture of 80 × 20 give a scale of min(0.5, 1) =
                // 0.5, so the picture prints at 40 × 10.
                const double s = std::min(box.width() / size.width(), box.height() / size.height());
                size *= s;
            } else {
                size = box.size();
            }
        }
        QRectF target(box.topLeft(), size);
        // Centring keeps the size and moves the picture's centre to the box's centre.
        if (im.Center) target.moveCenter(box.center());
        DisplayItem d;
        d.kind = DisplayItem::Kind::Image;
        d.box = target;
        d.picture = im.SharedPicture();
        d.source = it.Name;
        out.items.push_back(std::move(d));
        break;
    }
    case ItemKind::CheckBox: {
        const auto& c = static_cast<const CheckBox&>(it);
        DisplayItem d;
        d.kind = DisplayItem::Kind::CheckBox;
        d.box = box;
        d.checked = c.Checked;
        d.pen = c.Color;
        d.penWidth = PtToMm(0.75);
        d.source = it.Name;
        out.items.push_back(std::move(d));
        break;
    }
    case ItemKind::Region: {
        const auto& r = static_cast<const Region&>(it);
        // The rectangle is emitted only with a visible pen or a fill, and before the children, so
        // they draw on top of it.
        if ((r.Pen.isValid() && r.PenWidth > 0) || r.Brush.isValid()) {
            DisplayItem d;
            d.kind = DisplayItem::Kind::Rect;
            d.box = box;
            d.pen = r.Pen;
            d.penWidth = PtToMm(r.PenWidth);
            d.brush = r.Brush;
            d.source = it.Name;
            out.items.push_back(std::move(d));
        }
        // Children share x0 and segTop; their tops already include the region's shift.
        for (const Placement& c : p.children) Emit(c, x0, segTop, out);
        break;
    }
    case ItemKind::SubReport: break;  // flows; never static
    }
}

// ------------------------------------------------------------------------------ pages

bool Engine::NextPage() {
    // Returns false after the last page or after a failure.
    if (done_) return false;
    try {
        return LayOutPage();
    } catch (...) {
        // The generation cannot go on: the pages laid out so far stay.
        done_ = failed_ = true;
        // The page in progress is dropped, and done_ stops any further call.
        page_.reset();
        throw;
    }
}

bool Engine::LayOutPage() {
    if (blank_) {
        // No row in the main pipeline: one blank page.
        page_ = std::make_unique<Page>();
        page_->number = 1;
        page_->size = report_.Page.PrintedSize();
        if (report_.Outline.Enabled && report_.Outline.PageNodes)
            outline_.Add(OutlineNode::Kind::Page, "Página 1", 0, 0);
        pages_.push_back(std::move(page_));
        done_ = true;
        return true;
    }
    // Pages start lazily: once FinishPage has moved the last page into pages_, the next call
    // begins a new one.
    if (!page_) StartPage();
    for (;;) {
        // A record that did not fit on the previous page is still pending and is tried first on
        // the new page.
        if (!havePending_) {
            if (!flow_.Next()) {
                FinishPage();
                done_ = true;
                return true;
            }
            pending_ = std::move(flow_.Value());
            havePending_ = true;
        }
        switch (pending_.kind) {
        case Flow::Kind::Block: {
            Block& b = pending_.block;
            const double room = bodyBottom_ - y_;
            if (b.height <= room + kEps) {
                Place(b);
                havePending_ = false;
                break;
            }
            // A block that fits on a page of its own is kept together on the next one.
            if (placedOnPage_ && b.height <= bodyBottom_ - bodyTop_ + kEps) {
                FinishPage();
                return true;
            }
            // The split point is the lowest break that still fits. Example: room 30 with breaks at
            // 12, 24 and 36 splits at 24; 24 mm print here and the rest stays pending.
            double at = 0;
            for (double br : b.breaks)
                if (br > kEps && br <= room + kEps) at = std::max(at, br);
            if (at > kEps) {
                Block rest = Split(b, at);
                Place(b);
                pending_.block = std::move(rest);
                FinishPage();
                return true;
            }
            // With no usable break a new page is started, unless this page is empty, where moving
            // would not help.
            if (placedOnPage_) {
                FinishPage();
                return true;
            }
            Place(b);  // taller than a page and cannot be split: printed as it is
            havePending_ = false;
            break;
        }
        case Flow::Kind::FrameOpen:
            // The frame opens at the current y and remembers its slot in the page's item list, so
            // its rectangle is drawn beneath everything placed inside it.
            frames_.push_back({pending_.frame, y_, page_->items.size()});
            havePending_ = false;
            break;
        case Flow::Kind::FrameClose:
            if (!frames_.empty()) {
                CloseFrame(frames_.back(), y_);
                frames_.pop_back();
            }
            havePending_ = false;
            break;
        case Flow::Kind::NodeOpen: {
            const OutlineSettings& o = report_.Outline;
            const bool wanted =
                o.Enabled && (pending_.node == OutlineNode::Kind::Group ? o.GroupNodes : o.SubReportNodes);
            // The node is not created here: CreatePendingNodes adds it when the next block is
            // placed, so it points to the page and position of real content. Unwanted nodes stay
            // on the stack so that the closes still pair up.
            nodes_.push_back({pending_.node, std::move(pending_.title), nullptr, wanted});
            havePending_ = false;
            break;
        }
        case Flow::Kind::NodeClose:
            if (!nodes_.empty()) nodes_.pop_back();
            havePending_ = false;
            break;
        case Flow::Kind::NewPage:
            havePending_ = false;
            // A forced break on a page where nothing is placed yet is dropped, so no empty page is
            // produced.
            if (placedOnPage_) {
                FinishPage();
                return true;
            }
            break;
        }
    }
}

// Items that start at or below at move to the new block, shifted up by at; the others stay, even
// if they reach below at.
Engine::Block Engine::Split(Block& b, double at) {
    Block rest;
    rest.height = b.height - at;
    std::vector<DisplayItem> keep;
    // Page-number indices are rebuilt for both lists, because moving items changes their
    // positions.
    std::vector<std::pair<size_t, const SystemVariable*>> keepNumbers;
    for (size_t i = 0; i < b.items.size(); ++i) {
        DisplayItem& d = b.items[i];
        const SystemVariable* number = nullptr;
        for (const auto& [index, var] : b.pageNumbers)
            if (index == i) number = var;
        if (d.box.top() >= at - kEps) {
            d.box.translate(0, -at);
            if (number) rest.pageNumbers.emplace_back(rest.items.size(), number);
            rest.items.push_back(std::move(d));
        } else {
            if (number) keepNumbers.emplace_back(keep.size(), number);
            keep.push_back(std::move(d));
        }
    }
    for (double br : b.breaks)
        if (br > at + kEps) rest.breaks.push_back(br - at);
    b.items = std::move(keep);
    b.pageNumbers = std::move(keepNumbers);
    b.breaks.clear();
    b.height = at;
    return rest;
}

std::string Engine::PageNumberText(const SystemVariable& v) const {
    // pages_ holds every finished page, released ones included, so its size plus one is the number
    // of the page being laid out.
    const double n = static_cast<double>(pages_.size() + 1);
    return v.DisplayFormat.empty() ? core::IntToStr(static_cast<int64_t>(n)) : core::FormatFloat(v.DisplayFormat, n);
}

void Engine::Place(Block& block) {
    // An empty block changes nothing: it creates no outline node, and the page still counts as
    // empty.
    if (!HasContent(block)) return;
    // Outline nodes are created before y_ moves, so they point at this block's top.
    CreatePendingNodes();
    for (const auto& [index, var] : block.pageNumbers) block.items[index].text = PageNumberText(*var);
    for (DisplayItem& d : block.items) {
        d.box.translate(left_, y_);
        page_->items.push_back(std::move(d));
    }
    y_ += block.height;
    placedOnPage_ = true;
}

void Engine::PlaceFixed(const Band* band, double top) {
    if (!band || !band->Visible) return;
    // Header and footer never stretch, and their page numbers are filled in at once, since they go
    // straight onto the page.
    Block b = StaticBlock(VisibleItems(band->Items), 0, band->Height, 0, false);
    for (const auto& [index, var] : b.pageNumbers) b.items[index].text = PageNumberText(*var);
    for (DisplayItem& d : b.items) {
        d.box.translate(left_, top);
        page_->items.push_back(std::move(d));
    }
}

void Engine::StartPage() {
    // The capacity is guessed from the previous page's item count plus a quarter, with a fixed
    // start when there is no previous page or it was released.
    const size_t previous = pages_.empty() || !pages_.back() ? 64 : pages_.back()->items.size();
    page_ = std::make_unique<Page>();
    page_->items.reserve(previous + previous / 4);
    page_->number = static_cast<int>(pages_.size()) + 1;
    page_->size = report_.Page.PrintedSize();
    placedOnPage_ = false;
    y_ = bodyTop_;
    PlaceFixed(report_.PageHeader.get(), report_.Page.MarginTop);
    pageNode_ = nullptr;
    if (report_.Outline.Enabled && report_.Outline.PageNodes)
        pageNode_ =
            outline_.Add(OutlineNode::Kind::Page, "Página " + std::to_string(page_->number), page_->number - 1, 0);
    // Frames still open from the previous page restart at the body top, and their rectangles go
    // after the header's items.
    for (OpenFrame& f : frames_) {
        f.startY = bodyTop_;
        f.insertAt = page_->items.size();
    }
}

void Engine::FinishPage() {
    if (!page_) return;
    // Open frames are drawn down to the current y, innermost first. Outer frames insert at the
    // same or an earlier slot, so they end up beneath the inner ones. The frames stay open and
    // continue on the next page.
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) CloseFrame(*it, y_);
    PlaceFixed(report_.PageFooter.get(), footerTop_);
    // Without keepPages_ only the latest finished page is kept. The one before it is released, and
    // its null entry stays so that pages_ still counts the pages.
    if (!keepPages_ && !pages_.empty()) pages_.back().reset();
    pages_.push_back(std::move(page_));
}

void Engine::CloseFrame(const OpenFrame& f, double endY) {
    const bool outlined = f.frame.pen.isValid() && f.frame.penWidth > 0;
    // Nothing is drawn for a frame with no height on this page, or with neither a pen nor a fill.
    if (endY - f.startY <= kEps || (!outlined && !f.frame.brush.isValid())) return;
    DisplayItem d;
    d.kind = DisplayItem::Kind::Rect;
    // The frame's x is relative to the left margin; startY is already a page position.
    d.box = QRectF(left_ + f.frame.x, f.startY, f.frame.width, endY - f.startY);
    d.pen = f.frame.pen;
    d.penWidth = f.frame.penWidth;
    d.brush = f.frame.brush;
    d.source = f.frame.source;
    page_->items.insert(page_->items.begin() + static_cast<std::ptrdiff_t>(f.insertAt), std::move(d));
}

void Engine::CreatePendingNodes() {
    const int pageIndex = static_cast<int>(pages_.size());
    for (size_t i = 0; i < nodes_.size(); ++i) {
        OpenNode& n = nodes_[i];
        if (n.node || !n.wanted) continue;
        // The parent is the nearest enclosing node created on this same page. Without one, it is
        // the page node when page nodes are on, else the report's root. Nodes created on earlier
        // pages are never parents here.
        OutlineNode* parent = pageNode_ ? pageNode_ : &outline_;
        for (size_t j = i; j-- > 0;) {
            if (nodes_[j].node && nodes_[j].node->page == pageIndex) {
                parent = nodes_[j].node;
                break;
            }
        }
        n.node = parent->Add(n.kind, n.title, pageIndex, y_);
    }
}

}  // namespace rpt
