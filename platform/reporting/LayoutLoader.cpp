/*
 * Reads an XML layout into a Report in one pass over a QXmlStreamReader. It fills the report,
 * pipelines, bands, groups and items as it meets them. Each element goes through Begin, typed
 * attribute reads and End, so an attribute nobody read is a fault. A Context passed down the tree
 * carries the inherited font, the default pipeline and whether the element sits in a page band.
 * Field and pipeline references are recorded while reading and checked in Check after the whole
 * document, because the report's children may come in any order; every fault throws LayoutError.
 */
#include "reporting/LayoutLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "core/Strings.h"
#include "reporting/CheckBox.h"
#include "reporting/DBMemo.h"
#include "reporting/DBText.h"
#include "reporting/Image.h"
#include "reporting/Label.h"
#include "reporting/LayoutError.h"
#include "reporting/Line.h"
#include "reporting/Region.h"
#include "reporting/Report.h"
#include "reporting/Shape.h"
#include "reporting/SubReport.h"
#include "reporting/SystemVariable.h"
#include "ui/Control.h"

namespace rpt {

namespace {

// A known paper: its name, its numeric paper-size code and its size in millimetres, narrow side
// first.
struct Paper {
    const char* name;
    int code;
    double width, height;
};
// Letter and Carta share code 1, so PaperByCode(1) finds Letter, the first of them.
constexpr Paper kPapers[] = {
    {"Letter", 1, 215.9, 279.4}, {"Carta", 1, 215.9, 279.4}, {"Legal", 5, 215.9, 355.6},
    {"A3", 8, 297, 420},         {"A4", 9, 210, 297},        {"A5", 11, 148, 210},
};

const Paper* PaperByName(const std::string& n) {
    for (const Paper& p : kPapers)
        if (core::SameText(p.name, n)) return &p;
    return nullptr;
}
const Paper* PaperByCode(int code) {
    for (const Paper& p : kPapers)
        if (p.code == code) return &p;
    return nullptr;
}

// What the items of a band inherit from where they stand.
struct Context {
    // The font that bands and items start from; each level may override parts of it through its
    // own font attributes.
    FontDescription font;
    std::string pipeline;   // pipeline of data-bound items that name none
    bool pageBand = false;  // page header or footer: nothing may flow there
};

// A data-bound reference, checked once every pipeline is known.
struct FieldRef {
    // Line of the referring element, kept because by check time the reader has moved past it and
    // only FailAt can report it.
    int line;
    std::string item, property, pipeline, field;
};

// Single-use: its state follows the reader's current element, and the first fault ends the parse
// with a throw.
class Parser {
public:
    // text_ is kept beside the reader so that Fail and NextChild can search the raw text for tag
    // positions and lines.
    Parser(Report& r, const std::string& xml, const std::string& path)
        : r_(r), text_(QString::fromStdString(xml)), xml_(text_), file_(path) {}

    // Order matters: first the root element, then the report's contents, then the rest of the
    // document for a second root or an XML error, and only then the reference checks.
    void Run() {
        if (!NextChild()) Fail("", "", "the layout has no <report> element");
        if (xml_.name() != QLatin1String("report"))
            Fail("", "", "the root element must be <report>, not <" + Name() + ">");
        ReadReport();
        // Reads past the report's closing tag so that a second root element or an XML error after
        // it is still reported.
        while (!xml_.atEnd()) {
            const auto t = xml_.readNext();
            if (t == QXmlStreamReader::StartElement) Fail("", "", "only one <report> element is allowed");
        }
        if (xml_.hasError()) FailXml();
        Check();
    }

private:
    // ---- errors and attributes
    // A fault of the current element: placed at the property's attribute when it has one,
    // else at the start of the element.
    [[noreturn]] void Fail(const std::string& item, const std::string& property, const std::string& reason) const {
        // The column comes from searching the raw start tag for the property followed by "=". For
        // example, in <label name="a" top="x"> with property top, the fault points at "top".
        qsizetype at = tagStart_;
        if (!property.empty()) {
            const QString tag = text_.mid(tagStart_, tagEnd_ - tagStart_);
            const auto m =
                QRegularExpression("\\s(" + QRegularExpression::escape(QString::fromStdString(property)) + ")\\s*=")
                    .match(tag);
            if (m.hasMatch()) at = tagStart_ + m.capturedStart(1);
        }
        // The line is 1 plus the count of newlines before at, and the column is at's 1-based
        // distance from the start of its line.
        const qsizetype lineStart = text_.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
        const int line = static_cast<int>(text_.left(at).count(QLatin1Char('\n'))) + 1;
        throw LayoutError(file_, line, static_cast<int>(at - lineStart) + 1, item, property, reason);
    }
    // For faults found after the reader has left the element: the line alone, with column 0.
    [[noreturn]] void FailAt(int line, const std::string& item, const std::string& property,
                             const std::string& reason) const {
        throw LayoutError(file_, line, 0, item, property, reason);
    }
    // Uses the reader's own position and message for malformed XML.
    [[noreturn]] void FailXml() const {
        throw LayoutError(file_, static_cast<int>(xml_.lineNumber()), static_cast<int>(xml_.columnNumber()), "", "",
                          xml_.errorString().toStdString());
    }
    std::string Name() const { return xml_.name().toString().toStdString(); }

    // Moves to the next child element of the current one; false at its end.
    bool NextChild() {
        while (!xml_.atEnd()) {
            const auto t = xml_.readNext();
            if (t == QXmlStreamReader::StartElement) {
                // The reader stands at the end of the start tag; its "<" is the last one before.
                tagEnd_ = static_cast<qsizetype>(xml_.characterOffset());
                tagStart_ = std::max<qsizetype>(0, text_.lastIndexOf(QLatin1Char('<'), tagEnd_ - 1));
                line_ = static_cast<int>(text_.left(tagStart_).count(QLatin1Char('\n'))) + 1;
                return true;
            }
            // An end element means the current element has no more children, and the caller's loop
            // stops there.
            if (t == QXmlStreamReader::EndElement) return false;
            // Non-blank text between elements is a fault; comments and other token kinds are
            // passed over.
            if (t == QXmlStreamReader::Characters && !xml_.isWhitespace())
                Fail(item_, "", "unexpected text '" + core::Trim(xml_.text().toString().toStdString()) + "'");
        }
        // The reader only reaches its end early on an XML error, which is reported here.
        if (xml_.hasError()) FailXml();
        return false;
    }
    // For leaf elements: any child element is a fault.
    void NoChildren() {
        if (NextChild()) Fail(item_, "", "unexpected element <" + Name() + ">");
    }
    // Starts reading the attributes of the current element.
    void Begin() {
        attrs_ = xml_.attributes();
        used_.assign(static_cast<size_t>(attrs_.size()), false);
        element_ = Name();
        item_ = element_;
        if (Has("name")) {
            const std::string n = Peek("name");
            if (!n.empty()) item_ = n;
        }
    }
    // Every attribute must have been read: an unknown one is a fault.
    void End() {
        // Runs after the element's attributes have been read, so a misspelt or misplaced attribute
        // is reported at its own position.
        for (qsizetype i = 0; i < attrs_.size(); ++i)
            if (!used_[static_cast<size_t>(i)])
                Fail(item_, attrs_[i].name().toString().toStdString(), "unknown property of <" + element_ + ">");
    }
    bool Has(const char* name) const { return attrs_.hasAttribute(QLatin1String(name)); }
    std::string Peek(const char* name) const { return attrs_.value(QLatin1String(name)).toString().toStdString(); }
    // Marks the attribute as read. The default is used only when the attribute is absent; an empty
    // value comes back empty.
    std::string Str(const char* name, const std::string& def = "") {
        for (qsizetype i = 0; i < attrs_.size(); ++i) {
            if (attrs_[i].name() == QLatin1String(name)) {
                used_[static_cast<size_t>(i)] = true;
                return attrs_[i].value().toString().toStdString();
            }
        }
        return def;
    }
    // min is inclusive: with min 0.5, "0.4" fails and "0.5" passes. Values such as "inf" that
    // parse but are not finite are refused.
    double Num(const char* name, double def, double min = 0) {
        if (!Has(name)) return def;
        const std::string s = Str(name);
        bool ok = false;
        const double v = QString::fromStdString(s).toDouble(&ok);  // always a full stop
        if (!ok || !std::isfinite(v)) Fail(item_, name, "'" + s + "' is not a number");
        if (v < min) Fail(item_, name, "'" + s + "' is below " + QString::number(min).toStdString());
        return v;
    }
    // Both bounds are inclusive; the value must also parse as a whole number through
    // core::TryStrToInt.
    int Int(const char* name, int def, int min, int max) {
        if (!Has(name)) return def;
        const std::string s = Str(name);
        int32_t v = 0;
        if (!core::TryStrToInt(s, v)) Fail(item_, name, "'" + s + "' is not a whole number");
        if (v < min || v > max)
            Fail(item_, name, "'" + s + "' is out of range " + std::to_string(min) + ".." + std::to_string(max));
        return v;
    }
    // Only these four spellings are taken, so "True" or "yes" is a fault.
    bool Bool(const char* name, bool def) {
        if (!Has(name)) return def;
        const std::string s = Str(name);
        if (s == "true" || s == "1") return true;
        if (s == "false" || s == "0") return false;
        Fail(item_, name, "'" + s + "' is not true or false");
    }
    // A colour: "#rrggbb", a named colour ("clWhite", "white"), or "none" (no colour).
    QColor Color(const char* name, const QColor& def) {
        if (!Has(name)) return def;
        const std::string s = Str(name);
        // An invalid QColor stands for no colour; callers that need one check isValid.
        if (s == "none" || s == "clNone") return QColor();
        try {
            // ui::ColorFromProperty reports an unknown colour by throwing core::Exception, which
            // becomes a fault on this attribute.
            return ui::ColorFromProperty(QVariant(QString::fromStdString(s)));
        } catch (const core::Exception&) {
            Fail(item_, name, "'" + s + "' is not a colour");
        }
    }
    // Exact, case-sensitive match against the options in order. On failure the message lists them
    // all, for example "'up' is not one of portrait, landscape".
    template <class E, size_t N>
    E Choice(const char* name, E def, const std::pair<const char*, E> (&options)[N]) {
        if (!Has(name)) return def;
        const std::string s = Str(name);
        std::string list;
        for (const auto& [text, value] : options) {
            if (s == text) return value;
            list += (list.empty() ? "" : ", ") + std::string(text);
        }
        Fail(item_, name, "'" + s + "' is not one of " + list);
    }
    // Each font attribute overrides the inherited one only when present; fontSize must be at least
    // 0.5 and the colour may not be none.
    FontDescription Font(const FontDescription& base) {
        FontDescription f = base;
        f.Name = Str("font", f.Name);
        f.Size = Num("fontSize", f.Size, 0.5);
        f.Color = Color("fontColor", f.Color);
        if (!f.Color.isValid()) Fail(item_, "fontColor", "text needs a colour");
        if (Has("fontStyle")) {
            const std::string s = Str("fontStyle");
            // A given fontStyle replaces the inherited style entirely: "italic" on a bold base
            // gives italic only, and "regular" or an empty value gives plain text.
            f.Bold = f.Italic = f.Underline = f.StrikeOut = false;
            for (const QString& part : QString::fromStdString(s).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const std::string p = core::Trim(part.toStdString());
                if (p == "bold" || p == "fsBold")
                    f.Bold = true;
                else if (p == "italic" || p == "fsItalic")
                    f.Italic = true;
                else if (p == "underline" || p == "fsUnderline")
                    f.Underline = true;
                else if (p == "strikeOut" || p == "fsStrikeOut")
                    f.StrikeOut = true;
                else if (p != "regular")
                    Fail(item_, "fontStyle", "'" + p + "' is not bold, italic, underline or strikeOut");
            }
        }
        return f;
    }

    // ---- the report
    void ReadReport() {
        Begin();
        r_.Name = Str("name");
        // From here the report's name, or "report" when it has none, labels its faults.
        item_ = r_.Name.empty() ? "report" : r_.Name;
        r_.DocumentName = Str("documentName", "Report");
        if (Str("units", "mm") != "mm") Fail(item_, "units", "only millimetres (mm) are supported");
        PageSetup& ps = r_.Page;
        const Paper* paper = nullptr;
        // A known paper name sets the size; an unknown name is allowed only when both paperWidth
        // and paperHeight are given.
        if (Has("paper")) {
            ps.PaperName = Str("paper");
            paper = PaperByName(ps.PaperName);
            if (!paper && !(Has("paperWidth") && Has("paperHeight")))
                Fail(item_, "paper", "unknown paper '" + ps.PaperName + "' (give paperWidth and paperHeight)");
        }
        // paperSize sets the code, and gives the size only if no known name did. With paperSize 9
        // and no paper, the A4 sizes are taken; with paper Letter and paperSize 9, the Letter
        // sizes stay but the code is 9.
        if (Has("paperSize")) {
            ps.PaperSize = Int("paperSize", 0, 0, 1000);
            if (!paper) paper = PaperByCode(ps.PaperSize);
        } else if (paper) {
            ps.PaperSize = paper->code;
        }
        // When neither a name nor a code is known, the A4 size is used; an unknown name and an
        // unknown code are still kept as given.
        if (!paper) paper = PaperByName("A4");
        if (!Has("paper")) ps.PaperName = paper->name;
        // paperWidth and paperHeight override the paper's size, each at least 1 mm.
        ps.PaperWidth = Num("paperWidth", paper->width, 1);
        ps.PaperHeight = Num("paperHeight", paper->height, 1);
        ps.Landscape = Choice("orientation", false, {{"portrait", false}, {"landscape", true}});
        // Margins default to the values PageSetup already holds, and must not be negative.
        ps.MarginTop = Num("marginTop", ps.MarginTop);
        ps.MarginBottom = Num("marginBottom", ps.MarginBottom);
        ps.MarginLeft = Num("marginLeft", ps.MarginLeft);
        ps.MarginRight = Num("marginRight", ps.MarginRight);
        r_.Body.Pipeline = Str("mainPipeline");
        // Remembers the report element's line for faults Check finds later.
        mainLine_ = line_;
        r_.DeviceType = Str("deviceType", dtScreen);
        if (r_.DeviceType != dtScreen && r_.DeviceType != dtPrinter && r_.DeviceType != dtPDFFile)
            Fail(item_, "deviceType", "'" + r_.DeviceType + "' is not Screen, Printer or PDFFile");
        r_.ShowPrintDialog = Bool("showPrintDialog", true);
        r_.AllowPrintToFile = Bool("allowPrintToFile", true);
        r_.TextFileName = Str("textFileName");
        r_.PrinterName = Str("printer", "Default");
        r_.PrinterBin = Str("bin", "Default");
        r_.Body.NoData = Choice("noData", NoDataBehavior::BlankPage,
                                {{"blankPage", NoDataBehavior::BlankPage}, {"printBands", NoDataBehavior::PrintBands}});
        // The report's own font attributes form the base font of every band.
        Context ctx;
        ctx.font = Font(FontDescription{});
        ctx.pipeline = r_.Body.Pipeline;
        // End must come before the children are read, once all of the report's attributes, font
        // included, have been taken.
        End();
        const std::string reportItem = item_;
        while (NextChild()) {
            const std::string el = Name();
            // Restored for each child, because reading a child changes item_.
            item_ = reportItem;
            if (el == "pipeline")
                ReadPipeline();
            else if (el == "outline")
                ReadOutline();
            else if (el == "thumbnails")
                ReadPanel(r_.Thumbnails);
            else if (el == "textSearch")
                ReadPanel(r_.TextSearch);
            else if (el == "pdf")
                ReadPdf();
            else if (el == "band")
                ReadReportBand(ctx);
            else if (el == "group")
                ReadGroup(r_.Body, ctx);
            else
                Fail(reportItem, "", "unknown element <" + el + ">");
        }
    }

    void ReadPipeline() {
        Begin();
        auto p = std::make_unique<DataPipeline>();
        p->Name = Str("name");
        // The name is required, and a second pipeline with a name FindPipeline already finds is a
        // fault.
        if (p->Name.empty()) Fail("pipeline", "name", "a pipeline needs a name");
        if (r_.FindPipeline(p->Name)) Fail(item_, "name", "duplicate pipeline name");
        p->DataSourceName = Str("dataSource");
        // openDataSource is accepted only as false or absent.
        if (Bool("openDataSource", false))
            Fail(item_, "openDataSource", "pipelines never open their datasets; the window opens them");
        // Kept on the pipeline for later reports about it.
        p->SourceLine = line_;
        End();
        const std::string owner = item_;
        while (NextChild()) {
            if (Name() != "field") Fail(owner, "", "unknown element <" + Name() + "> in a pipeline");
            Begin();
            item_ = owner;
            const std::string f = Str("name");
            if (f.empty()) Fail(owner, "field", "a field needs a name");
            if (p->DeclaresField(f) && !p->Fields.empty()) Fail(owner, "field", "field '" + f + "' declared twice");
            p->Fields.push_back(f);
            End();
            NoChildren();
        }
        r_.Pipelines.push_back(std::move(p));
    }

    // Absent attributes keep the report's current outline settings.
    void ReadOutline() {
        Begin();
        OutlineSettings& o = r_.Outline;
        o.Enabled = Bool("enabled", o.Enabled);
        o.Visible = Bool("visible", o.Visible);
        o.PageNodes = Bool("pageNodes", o.PageNodes);
        o.GroupNodes = Bool("groupNodes", o.GroupNodes);
        o.SubReportNodes = Bool("subReportNodes", o.SubReportNodes);
        End();
        NoChildren();
    }
    void ReadPanel(PanelSettings& s) {
        Begin();
        s.Enabled = Bool("enabled", s.Enabled);
        s.Visible = Bool("visible", s.Visible);
        End();
        NoChildren();
    }
    // embedFontSubsets may only be true; imageCompressionLevel is 0..100 and defaults to 25.
    void ReadPdf() {
        Begin();
        r_.Pdf.EmbedFontSubsets = Bool("embedFontSubsets", true);
        if (!r_.Pdf.EmbedFontSubsets) Fail(item_, "embedFontSubsets", "fonts are always embedded as subsets");
        r_.Pdf.ImageCompressionLevel = Int("imageCompressionLevel", 25, 0, 100);
        End();
        NoChildren();
    }

    // ---- bands and groups
    std::unique_ptr<Band> ReadBand(BandType type, Context ctx) {
        // Begin() was called by the caller to read the type.
        auto b = std::make_unique<Band>(type);
        b->SourceLine = line_;
        // Band height defaults to 0 and must not be negative.
        b->Height = Num("height", 0);
        b->Stretch = Bool("stretch", false);
        b->Visible = Bool("visible", true);
        // The Context is a copy, so a band's font changes reach its items but not its sibling
        // bands.
        ctx.font = Font(ctx.font);
        End();
        // Items are read after End, with the band's font as their base.
        ReadItems(b->Items, ctx);
        return b;
    }

    void ReadReportBand(Context ctx) {
        Begin();
        const std::string type = Str("type");
        std::unique_ptr<Band>* slot = nullptr;
        BandType t = BandType::Detail;
        item_ = type;
        if (type == "title")
            slot = &r_.Body.Title, t = BandType::Title;
        else if (type == "pageHeader")
            slot = &r_.PageHeader, t = BandType::PageHeader;
        else if (type == "detail")
            slot = &r_.Body.Detail, t = BandType::Detail;
        else if (type == "summary")
            slot = &r_.Body.Summary, t = BandType::Summary;
        else if (type == "pageFooter")
            slot = &r_.PageFooter, t = BandType::PageFooter;
        else
            Fail(item_, "type", "'" + type + "' is not title, pageHeader, detail, summary or pageFooter");
        // Fail never returns, so slot is set here; each band type may appear only once in the
        // report.
        if (*slot) Fail(item_, "type", "the report already has a " + type + " band");
        // Marks page header and footer so that sub-reports inside them, also inside their regions,
        // are refused.
        ctx.pageBand = t == BandType::PageHeader || t == BandType::PageFooter;
        *slot = ReadBand(t, ctx);
    }

    void ReadSubReportBand(SubReport& s, Context ctx) {
        Begin();
        const std::string type = Str("type");
        std::unique_ptr<Band>* slot = nullptr;
        BandType t = BandType::Detail;
        // Only body bands are allowed in a sub-report; page bands are refused.
        if (type == "title")
            slot = &s.Body.Title, t = BandType::Title;
        else if (type == "detail")
            slot = &s.Body.Detail, t = BandType::Detail;
        else if (type == "summary")
            slot = &s.Body.Summary, t = BandType::Summary;
        else
            Fail(s.Name, "type",
                 "'" + type + "' is not title, detail or summary (a sub-report prints in its parent's pages)");
        if (*slot) Fail(s.Name, "type", "the sub-report already has a " + type + " band");
        // Names the band after its sub-report and type, for example "Orders.detail", for the
        // faults in its items.
        item_ = s.Name + "." + type;
        *slot = ReadBand(t, ctx);
    }

    void ReadGroup(ReportBody& body, Context ctx) {
        Begin();
        auto g = std::make_unique<Group>();
        g->Name = Str("name");
        g->BreakField = Str("breakField");
        g->Caption = Str("caption");
        g->NewPage = Bool("newPage", false);
        g->SourceLine = line_;
        // A break field is checked against the pipeline of the body that holds the group, after
        // the whole file is read.
        if (!g->BreakField.empty()) {
            if (body.Pipeline.empty()) Fail(item_, "breakField", "the group's body has no pipeline to break on");
            fieldRefs_.push_back({line_, item_, "breakField", body.Pipeline, g->BreakField});
        }
        End();
        const std::string owner = item_;
        // Only band children are allowed, at most one header and one footer.
        while (NextChild()) {
            if (Name() != "band") Fail(owner, "", "unknown element <" + Name() + "> in a group");
            Begin();
            const std::string type = Str("type");
            std::unique_ptr<Band>* slot = nullptr;
            BandType t = BandType::GroupHeader;
            if (type == "groupHeader")
                slot = &g->Header, t = BandType::GroupHeader;
            else if (type == "groupFooter")
                slot = &g->Footer, t = BandType::GroupFooter;
            else
                Fail(owner, "type", "'" + type + "' is not groupHeader or groupFooter");
            if (*slot) Fail(owner, "type", "the group already has a " + type + " band");
            item_ = owner + "." + type;
            *slot = ReadBand(t, ctx);
        }
        // Groups are appended in document order.
        body.Groups.push_back(std::move(g));
    }

    // ---- items
    void ReadItems(ItemList& into, const Context& ctx) {
        const std::string owner = item_;
        while (NextChild()) into.push_back(ReadItem(ctx, owner));
        // Shift targets are checked within this one list, after all its items are read, so an item
        // may follow one declared after it.
        CheckShifts(into);
    }

    void Common(Item& it) {
        it.Name = Str("name");
        it.SourceLine = line_;
        if (!it.Name.empty()) {
            // Names are unique across the whole file, every band, region and sub-report alike,
            // keyed by core::UpperAscii; the map keeps the first line for the message.
            auto [pos, fresh] = names_.emplace(core::UpperAscii(it.Name), line_);
            if (!fresh)
                Fail(it.Name, "name", "duplicate name (first used on line " + std::to_string(pos->second) + ")");
        }
        // Left and top may be negative, since their minimum is the lowest double; width and height
        // must be at least 0.
        it.Left = Num("left", 0, -std::numeric_limits<double>::max());
        it.Top = Num("top", 0, -std::numeric_limits<double>::max());
        it.Width = Num("width", 0);
        it.Height = Num("height", 0);
        it.Visible = Bool("visible", true);
        it.Tag = Int("tag", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        it.ShiftRelativeTo = Str("shiftRelativeTo");
    }
    void Text(TextItem& t, const Context& ctx) {
        t.SetFont(Font(ctx.font));
        t.Alignment = Choice("alignment", TextAlign::Left,
                             {{"left", TextAlign::Left}, {"right", TextAlign::Right}, {"center", TextAlign::Center}});
        // Text is transparent unless stated, and an opaque item needs a real colour.
        t.Transparent = Bool("transparent", true);
        t.Color = Color("color", t.Color);
        if (!t.Transparent && !t.Color.isValid()) Fail(item_, "color", "an opaque item needs a colour");
    }
    // The pipeline attribute, or else the context's default: the report's main pipeline, or the
    // enclosing sub-report's.
    std::string DataPipelineOf(const Context& ctx) {
        std::string p = Str("pipeline", ctx.pipeline);
        if (p.empty()) Fail(item_, "pipeline", "no pipeline: name one (the report has no main pipeline here)");
        return p;
    }
    std::string Field(const std::string& pipeline) {
        const std::string f = Str("field");
        if (f.empty()) Fail(item_, "field", "a data-bound item needs a field");
        // Recorded for Check, because the pipeline may be declared later in the file.
        fieldRefs_.push_back({line_, item_, "field", pipeline, f});
        return f;
    }

    std::unique_ptr<Item> ReadItem(const Context& ctx, const std::string& owner) {
        Begin();
        const std::string el = element_;
        std::unique_ptr<Item> result;
        if (el == "label") {
            auto l = std::make_unique<Label>();
            Common(*l);
            Text(*l, ctx);
            l->SetCaption(Str("caption"));
            result = std::move(l);
        } else if (el == "dbText") {
            auto t = std::make_unique<DBText>();
            Common(*t);
            Text(*t, ctx);
            t->Pipeline = DataPipelineOf(ctx);
            t->DataField = Field(t->Pipeline);
            t->DisplayFormat = Str("displayFormat");
            result = std::move(t);
        } else if (el == "dbMemo") {
            auto m = std::make_unique<DBMemo>();
            Common(*m);
            Text(*m, ctx);
            m->Pipeline = DataPipelineOf(ctx);
            m->DataField = Field(m->Pipeline);
            // Memos stretch unless stated.
            m->Stretch = Bool("stretch", true);
            result = std::move(m);
        } else if (el == "systemVariable") {
            auto v = std::make_unique<SystemVariable>();
            Common(*v);
            Text(*v, ctx);
            // The value is required even though Choice has a default.
            if (!Has("value")) Fail(item_, "value", "a system variable needs a value");
            v->Value = Choice("value", SystemValue::PageNo,
                              {{"pageNo", SystemValue::PageNo},
                               {"printDateTime", SystemValue::PrintDateTime},
                               {"printDate", SystemValue::PrintDate},
                               {"printTime", SystemValue::PrintTime}});
            v->DisplayFormat = Str("displayFormat");
            result = std::move(v);
        } else if (el == "line") {
            auto l = std::make_unique<Line>();
            Common(*l);
            // Line weight defaults to 0.75 and must not be negative; a line must have a colour.
            l->Weight = Num("weight", 0.75);
            l->Position = Choice("position", LinePosition::Top,
                                 {{"top", LinePosition::Top},
                                  {"bottom", LinePosition::Bottom},
                                  {"left", LinePosition::Left},
                                  {"right", LinePosition::Right}});
            l->Color = Color("color", l->Color);
            if (!l->Color.isValid()) Fail(item_, "color", "a line needs a colour");
            result = std::move(l);
        } else if (el == "shape") {
            auto s = std::make_unique<Shape>();
            Common(*s);
            s->Type = Choice("type", ShapeType::Rectangle,
                             {{"rectangle", ShapeType::Rectangle}, {"ellipse", ShapeType::Ellipse}});
            // A shape's brush and pen may each be none.
            s->Brush = Color("brush", s->Brush);
            s->Pen = Color("pen", s->Pen);
            s->PenWidth = Num("penWidth", 0.75);
            result = std::move(s);
        } else if (el == "image") {
            auto im = std::make_unique<Image>();
            Common(*im);
            im->Stretch = Bool("stretch", true);
            im->MaintainAspectRatio = Bool("maintainAspectRatio", false);
            im->Center = Bool("center", true);
            // The picture is loaded while parsing, relative to the layout file; an unreadable one
            // is a fault.
            if (Has("picture")) im->SetPicture(Picture(Str("picture")));
            result = std::move(im);
        } else if (el == "checkBox") {
            auto c = std::make_unique<CheckBox>();
            Common(*c);
            c->Checked = Bool("checked", false);
            c->Color = Color("color", c->Color);
            result = std::move(c);
        } else if (el == "region") {
            auto rg = std::make_unique<Region>();
            Common(*rg);
            rg->Stretch = Bool("stretch", true);
            rg->Pen = Color("pen", rg->Pen);
            rg->PenWidth = Num("penWidth", 0.75);
            rg->Brush = Color("brush", rg->Brush);
            Context inner = ctx;
            inner.font = Font(ctx.font);
            // End comes before the region's children, which are read with the region's font as
            // their base.
            End();
            ReadItems(rg->Items, inner);
            // Refuses sub-reports nested at any depth under a region in a page band.
            if (ctx.pageBand) CheckNoFlow(rg->Items, "page header or footer");
            // Returns before the End and NoChildren below, because the children have already been
            // read.
            return rg;
        } else if (el == "subReport") {
            auto s = std::make_unique<SubReport>();
            Common(*s);
            // Refused right away, before any of the sub-report's children are read.
            if (ctx.pageBand) Fail(item_, "", "a sub-report cannot print in a page header or footer");
            s->Body.Pipeline = Str("pipeline");
            // Checked in Check, once every pipeline is known.
            if (!s->Body.Pipeline.empty()) pipelineRefs_.push_back({line_, item_, "pipeline", s->Body.Pipeline, ""});
            s->OutlineCaption = Str("outlineCaption");
            // A sub-report prints nothing without data by default, while the report's own default
            // is a blank page.
            s->Body.NoData = Choice("noData", NoDataBehavior::Nothing,
                                    {{"nothing", NoDataBehavior::Nothing}, {"printBands", NoDataBehavior::PrintBands}});
            Context inner = ctx;
            inner.font = Font(ctx.font);
            // Items inside default to the sub-report's pipeline; without one they keep the
            // enclosing default.
            if (!s->Body.Pipeline.empty()) inner.pipeline = s->Body.Pipeline;
            End();
            const std::string self = item_;
            while (NextChild()) {
                item_ = self;
                if (Name() == "band")
                    ReadSubReportBand(*s, inner);
                else if (Name() == "group")
                    ReadGroup(s->Body, inner);
                else
                    Fail(self, "", "unknown element <" + Name() + "> in a sub-report");
            }
            return s;
        } else {
            Fail(owner, "", "unknown element <" + el + ">");
        }
        // Leaf items: every attribute must have been read, and child elements are refused.
        End();
        NoChildren();
        return result;
    }

    QImage Picture(const std::string& file) {
        QString path = QString::fromStdString(file);
        // A relative picture path is taken from the layout file's folder, split at the last "/".
        // With no slash in the layout path, it is left relative to the working directory.
        if (QFileInfo(path).isRelative()) {
            const QString base = QString::fromStdString(file_);
            const qsizetype slash = base.lastIndexOf(QLatin1Char('/'));
            if (slash >= 0) path = base.left(slash + 1) + path;
        }
        QImage img(path);
        if (img.isNull()) Fail(item_, "picture", "cannot read picture '" + file + "'");
        return img;
    }

    // Recurses into regions and uses FailAt, because the items were read before this check runs.
    void CheckNoFlow(const ItemList& items, const char* where) {
        for (const auto& it : items) {
            if (it->Kind() == ItemKind::SubReport)
                FailAt(it->SourceLine, it->Name, "", std::string("a sub-report cannot print in a ") + where);
            if (it->Kind() == ItemKind::Region) CheckNoFlow(static_cast<const Region&>(*it).Items, where);
        }
    }

    // shiftRelativeTo names an item of the same band or region, and no chain comes back.
    void CheckShifts(const ItemList& items) {
        // Matches the name with core::SameText within this list only.
        auto find = [&](const std::string& n) -> const Item* {
            for (const auto& it : items)
                if (core::SameText(it->Name, n)) return it.get();
            return nullptr;
        };
        for (const auto& it : items) {
            if (it->ShiftRelativeTo.empty()) continue;
            const Item* target = find(it->ShiftRelativeTo);
            if (!target)
                FailAt(it->SourceLine, it->Name, "shiftRelativeTo",
                       "'" + it->ShiftRelativeTo + "' is not an item of the same band or region");
            if (target == it.get()) FailAt(it->SourceLine, it->Name, "shiftRelativeTo", "an item cannot follow itself");
            const Item* cur = target;
            // Follows the chain from the target. Coming back to this item is a cycle, and the step
            // bound also catches a loop elsewhere on the chain: for A→B, B→C, C→B, checking A
            // fails once steps passes 3.
            for (size_t steps = 0; cur && !cur->ShiftRelativeTo.empty(); ++steps) {
                cur = find(cur->ShiftRelativeTo);
                if (cur == it.get() || steps > items.size())
                    FailAt(it->SourceLine, it->Name, "shiftRelativeTo", "circular chain of shiftRelativeTo");
            }
        }
    }

    // Pipelines and fields, once every pipeline is known.
    void Check() {
        // Faults found here carry only the line recorded when the element was read.
        if (!r_.Body.Pipeline.empty() && !r_.FindPipeline(r_.Body.Pipeline))
            FailAt(mainLine_, r_.Name.empty() ? "report" : r_.Name, "mainPipeline",
                   "no pipeline '" + r_.Body.Pipeline + "'");
        for (const FieldRef& ref : pipelineRefs_)
            if (!r_.FindPipeline(ref.pipeline))
                FailAt(ref.line, ref.item, ref.property, "no pipeline '" + ref.pipeline + "'");
        for (const FieldRef& ref : fieldRefs_) {
            const DataPipeline* p = r_.FindPipeline(ref.pipeline);
            // A field whose pipeline does not exist is reported on the item's pipeline property.
            if (!p) FailAt(ref.line, ref.item, "pipeline", "no pipeline '" + ref.pipeline + "'");
            if (!p->DeclaresField(ref.field))
                FailAt(ref.line, ref.item, ref.property,
                       "'" + ref.field + "' is not a field of pipeline '" + ref.pipeline + "'");
        }
        // The body needs at least 1 mm. With a printed height of 297, margins 10 and 10, a header
        // of 270 and a footer of 20 add up to 311 and fail.
        const QSizeF size = r_.Page.PrintedSize();
        double header = r_.PageHeader ? r_.PageHeader->Height : 0;
        double footer = r_.PageFooter ? r_.PageFooter->Height : 0;
        if (r_.Page.MarginTop + r_.Page.MarginBottom + header + footer + 1 > size.height())
            FailAt(mainLine_, r_.Name.empty() ? "report" : r_.Name, "marginTop",
                   "margins, page header and page footer leave no room for the body");
        // The same rule across the page: the margins must leave at least 1 mm of width.
        if (r_.Page.MarginLeft + r_.Page.MarginRight + 1 > size.width())
            FailAt(mainLine_, r_.Name.empty() ? "report" : r_.Name, "marginLeft",
                   "the margins leave no room across the page");
    }

    Report& r_;
    QString text_;
    QXmlStreamReader xml_;
    std::string file_;
    // Offsets in text_ of the current start tag's "<" and of the end of that tag.
    qsizetype tagStart_ = 0, tagEnd_ = 0;
    // line_ is the line of the current element; mainLine_ is the line of the report element.
    int line_ = 1, mainLine_ = 1;
    std::string element_, item_;
    QXmlStreamAttributes attrs_;
    std::vector<bool> used_;
    // Upper-cased item name mapped to the line where it was first used.
    std::map<std::string, int> names_;
    // References checked by Check; pipelineRefs_ leaves field empty.
    std::vector<FieldRef> fieldRefs_, pipelineRefs_;
};

}  // namespace

void LayoutLoader::Load(Report& report, const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) throw LayoutError(path, 0, 0, "", "", "cannot open the layout file");
    const QByteArray data = f.readAll();
    // The bytes are handed on as a std::string, which the Parser turns into a QString with
    // fromStdString, reading it as UTF-8.
    LoadText(report, data.toStdString(), path);
}

void LayoutLoader::LoadText(Report& report, const std::string& xml, const std::string& path) {
    // A fresh Parser for each load. The first fault throws and leaves the report with whatever was
    // filled in before it.
    Parser(report, xml, path).Run();
}

}  // namespace rpt
