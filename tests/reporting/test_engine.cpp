// The engine on small layouts: what each page's display list holds, where, and how the
// body flows over pages.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "core/DateTime.h"
#include "core/FormatSettings.h"
#include <QPainter>

#include "reporting/CheckBox.h"
#include "reporting/Image.h"
#include "reporting/Label.h"
#include "reporting/PagePainter.h"
#include "reporting/TextMeasure.h"
#include "reporting/Units.h"

using namespace rpttest;
using rpt::DisplayItem;

// Registering at static initialisation makes gtest run AppEnvironment::SetUp before the first test
// and TearDown after the last one, so every test in this file finds the application object already
// there; the pointer is kept only so that the registration runs.
static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

namespace {

// Tolerance in millimetres for positions that add up fractional sizes or line heights, where exact
// comparison of doubles could fail on rounding.
constexpr double kTol = 1e-6;

// A listing: page header, one text per row, page footer with page number and print time.
const char* kListing = R"(<report name="R" paper="A4" marginTop="10" marginBottom="20" marginLeft="15" marginRight="15"
        mainPipeline="P">
  <pipeline name="P" dataSource="DS"/>
  <band type="pageHeader" height="20">
    <label name="lbTitulo" left="5" top="2" width="50" height="6" caption="Título" fontSize="14" fontStyle="bold"
           alignment="right"/>
    <line name="lnTopo" left="0" top="18" width="180"/>
  </band>
  <band type="detail" height="5">
    <dbText name="txNome" left="0" top="0" width="60" height="5" field="NOME"/>
  </band>
  <band type="pageFooter" height="8">
    <systemVariable name="svPagina" left="170" top="1" width="10" height="4" value="pageNo" alignment="right"/>
    <systemVariable name="svEmissao" left="0" top="1" width="40" height="4" value="printDateTime"
                    displayFormat="dd/mm/yyyy hh:nn"/>
  </band>
</report>)";

// Each test gets a fresh report and the Brazilian format settings, which give '.' as the thousands
// separator and ',' as the decimal separator, as in "1.234,50".
class EngineTest : public ::testing::Test {
protected:
    // Declared before report so that it is built before the report and destroyed after it; the
    // settings are in force for the report's whole life.
    core::ScopedFormatSettings brazilian{core::FormatSettings::Brazilian()};
    rpt::Report report;

    // Loading comes first because binding works on the pipelines the layout declares; the file
    // name only labels the text, and it is what layout errors report as the file.
    void Load(const std::string& xml, Source& s) {
        report.LoadLayoutText(xml, "test.rpt.xml");
        report.BindDataSource(s.ds);
    }
    // Row i holds "Linha i", so a row's text tells its position in the dataset, and a page's first
    // row shows where the body broke.
    static void AddNames(Source& s, int n) {
        for (int i = 1; i <= n; ++i) s.data.AddRow({Txt("Linha " + std::to_string(i))});
    }
};

}  // namespace

// A4 with margins 10/20: the header ends at 10 + 20 = 30, the footer starts at 297 - 20 - 8 = 269,
// leaving 239 mm; 239 / 5 = 47.8, so 47 rows fit on page 1 and the other 13 go to page 2.
TEST_F(EngineTest, HeaderAndFooterRepeatOnEveryPageAndTheBodyFlowsBetweenThem) {
    Source s({{"NOME"}}, "DS");
    AddNames(s, 60);
    s.data.Open();
    Load(kListing, s);
    report.GenerateAll();
    // Body: 10 + 20 = 30 to 297 - 20 - 8 = 269, 47 rows of 5 mm.
    ASSERT_EQ(report.PageCount(), 2);
    for (int p = 0; p < 2; ++p) {
        const rpt::Page& page = *report.GetPage(p);
        SCOPED_TRACE(p);
        // The page size is the whole sheet in millimetres; margins are not taken off it.
        EXPECT_EQ(page.size, QSizeF(210, 297));
        const DisplayItem& title = One(page, "lbTitulo");
        EXPECT_EQ(title.text, "Título");
        // Items are placed at margin plus designed offset: left 15 + 5 = 20, top 10 + 2 = 12.
        EXPECT_EQ(title.box, QRectF(20, 12, 50, 6));
        EXPECT_EQ(title.align, rpt::TextAlign::Right);
        EXPECT_EQ(title.font->Size, 14);
        EXPECT_TRUE(title.font->Bold);
        const DisplayItem& line = One(page, "lnTopo");
        // A line is kept as a box from its start point to its end point: top 10 + 18 = 28, from x
        // 15 to 15 + 180 = 195.
        EXPECT_EQ(line.box, QRectF(QPointF(15, 28), QPointF(195, 28)));
        // With no pen width given, a line is drawn 0.75 pt wide, held in millimetres.
        EXPECT_NEAR(line.penWidth, rpt::PtToMm(0.75), kTol);
        const DisplayItem& number = One(page, "svPagina");
        EXPECT_EQ(number.text, std::to_string(p + 1));
        // The footer band starts at 269, so top 269 + 1 = 270; left 15 + 170 = 185.
        EXPECT_EQ(number.box, QRectF(185, 270, 10, 4));
        // Both pages are checked against the one time the report keeps for the generation.
        EXPECT_EQ(One(page, "svEmissao").text, core::FormatDateTime("dd/mm/yyyy hh:nn", report.PrintDateTime()));
    }
    const auto first = report.GetPage(0)->ItemsOf("txNome");
    const auto second = report.GetPage(1)->ItemsOf("txNome");
    ASSERT_EQ(first.size(), 47u);
    ASSERT_EQ(second.size(), 13u);
    // The first row starts at the body top 30 and at the left margin 15.
    EXPECT_EQ(first.front()->box, QRectF(15, 30, 60, 5));
    // The 47th row starts at 30 + 46 * 5 = 260 and ends at 265; a 48th would end at 270, past the
    // body end at 269.
    EXPECT_EQ(first.back()->box.top(), 30 + 46 * 5);
    EXPECT_EQ(second.front()->text, "Linha 48");
    // Page 2 carries on with row 48 at the top of its own body, not where page 1 stopped.
    EXPECT_EQ(second.front()->box.top(), 30);
}

TEST_F(EngineTest, DisplayFormatsUnderBrazilianSeparators) {
    Source s({{"VALOR", dbe::ColumnType::Float},
              {"CODIGO", dbe::ColumnType::Float},
              {"TEXTO"},
              {"DATA", dbe::ColumnType::DateTime}},
             "DS");
    // Row 1 has values in every column, row 2 has a null date, row 3 is all nulls; only non-null
    // values produce items.
    s.data.AddRow({Num(1234.5), Num(1), Txt("7"), dbe::Value::DateIso("2024-03-05 10:20:00")});
    s.data.AddRow({Num(-5), Num(12), Txt("abc"), Null()});
    s.data.AddRow({Null(), Null(), Null(), Null()});
    s.data.Open();
    Load(R"(<report mainPipeline="P"><pipeline name="P" dataSource="DS"/>
      <band type="detail" height="4">
        <dbText name="vl" left="0" width="30" height="4" field="VALOR" displayFormat="##,#0.00" alignment="right"/>
        <dbText name="cd" left="40" width="10" height="4" field="CODIGO" displayFormat="#000"/>
        <dbText name="tx" left="60" width="10" height="4" field="TEXTO" displayFormat="#000"/>
        <dbText name="dt" left="80" width="30" height="4" field="DATA" displayFormat="dd/mm/yyyy"/>
        <dbText name="plain" left="120" width="30" height="4" field="VALOR"/>
      </band></report>)",
         s);
    report.GenerateAll();
    const rpt::Page& page = *report.GetPage(0);
    // Gathers the texts a source produced, in display-list order, which here is row order.
    auto texts = [&](const char* src) {
        std::vector<std::string> out;
        for (const DisplayItem* d : page.ItemsOf(src)) out.push_back(d->text);
        return out;
    };
    // An empty field prints nothing: the third row adds no text.
    EXPECT_EQ(texts("vl"), (std::vector<std::string>{"1.234,50", "-5,00"}));
    // "#000" pads a number to three digits: 1 gives "001" and 12 gives "012".
    EXPECT_EQ(texts("cd"), (std::vector<std::string>{"001", "012"}));
    // A text field under "#000" is padded when it holds digits ("7" becomes "007"); "abc" prints
    // unchanged.
    EXPECT_EQ(texts("tx"), (std::vector<std::string>{"007", "abc"}));
    EXPECT_EQ(texts("dt"), (std::vector<std::string>{"05/03/2024"}));
    // With no display format, 1234.5 prints with the decimal comma and no grouping, and -5 prints
    // without decimals.
    EXPECT_EQ(texts("plain"), (std::vector<std::string>{"1234,5", "-5"}));
}

// A 10 mm box holds only part of a 26-letter text; the bounds check that text was cut without
// depending on exact glyph widths.
TEST_F(EngineTest, TextWiderThanItsBoxIsCutAtTheEdgeItIsAlignedTo) {
    Source s({{"NOME"}}, "DS");
    s.data.AddRow({Txt("ABCDEFGHIJKLMNOPQRSTUVWXYZ")});
    s.data.Open();
    Load(R"(<report mainPipeline="P"><pipeline name="P" dataSource="DS"/>
      <band type="detail" height="4">
        <dbText name="esq" width="10" height="4" field="NOME"/>
        <dbText name="dir" left="50" width="10" height="4" field="NOME" alignment="right"/>
        <label name="rotulo" left="100" width="10" height="4" caption="ABCDEFGHIJKLMNOPQRSTUVWXYZ"/>
      </band></report>)",
         s);
    report.GenerateAll();
    const rpt::Page& page = *report.GetPage(0);
    const std::string left = One(page, "esq").text, right = One(page, "dir").text;
    // Left-aligned text keeps its start and loses its end.
    EXPECT_TRUE(left.size() < 26 && left.size() > 2 && std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ").starts_with(left))
        << left;
    // Right-aligned text keeps its end and loses its start.
    EXPECT_TRUE(right.size() < 26 && right.size() > 2 && std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ").ends_with(right))
        << right;
    // Fixed captions keep their whole text (labels widen with it).
    EXPECT_EQ(One(page, "rotulo").text, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST_F(EngineTest, MemoStretchesItsBandAndTheNextRowFollowsIt) {
    const std::string longText(60, 'x');
    std::string words;
    // Thirty words, far wider than the 30 mm memo, so it has to wrap onto several lines.
    for (int i = 0; i < 30; ++i) words += "palavra ";
    Source s({{"TEXTO"}}, "DS");
    s.data.AddRow({Txt(words)});
    s.data.AddRow({Txt("curto")});
    s.data.Open();
    Load(R"(<report mainPipeline="P" marginTop="10"><pipeline name="P" dataSource="DS"/>
      <band type="detail" height="4" stretch="true">
        <dbMemo name="memo" left="10" top="0.5" width="30" height="3.5" field="TEXTO" fontSize="8"/>
        <label name="marca" left="0" top="0" width="5" height="3" caption="*"/>
      </band></report>)",
         s);
    report.GenerateAll();
    const rpt::Page& page = *report.GetPage(0);
    // Built with only the size set, like the memo, which sets only fontSize; the memo is assumed
    // to measure and wrap with this same font.
    rpt::FontDescription f;
    f.Size = 8;
    const rpt::TextMeasure& m = rpt::TextMeasure::Of(f);
    // Wrapping the same text to the memo's 30 mm width gives the lines the engine is expected to
    // print, one item per line.
    const auto lines = m.Wrap(words, 30);
    // More than 3 lines cannot fit in the memo's designed 3.5 mm, so the band has to grow.
    ASSERT_GT(lines.size(), 3u);
    const auto memo = page.ItemsOf("memo");
    // One item per wrapped line for row 1, plus the single item "curto" for row 2.
    ASSERT_EQ(memo.size(), lines.size() + 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(memo[i]->text, lines[i]);
        // Lines follow one another at the font's line height, starting at margin 10 + memo top
        // 0.5.
        EXPECT_NEAR(memo[i]->box.top(), 10.5 + static_cast<double>(i) * m.LineHeight(), kTol);
        // The extra 0.25 mm allows for rounding when the engine measures lines against the 30 mm
        // width.
        EXPECT_LE(m.Width(lines[i]), 30.25);
    }
    // The band grew by as much as the memo did; the second row starts below it.
    const double grown = 4 + (static_cast<double>(lines.size()) * m.LineHeight() - 3.5);
    const auto marks = page.ItemsOf("marca");
    ASSERT_EQ(marks.size(), 2u);
    // Row 2's band starts right where the grown row 1 band ends.
    EXPECT_NEAR(marks[1]->box.top(), 10 + grown, kTol);
    EXPECT_EQ(memo.back()->text, "curto");
}

// The summary band starts at the top margin 10, since there is no header and no detail band.
TEST_F(EngineTest, RegionGrowsWithItsMemoAndPushesTheRegionBelowIt) {
    std::string words;
    for (int i = 0; i < 40; ++i) words += "texto ";
    Source s({{"TEXTO"}}, "DS");
    s.data.AddRow({Txt(words)});
    s.data.Open();
    Load(R"(<report mainPipeline="P" marginTop="10" marginLeft="10"><pipeline name="P" dataSource="DS"/>
      <band type="summary" height="30" stretch="true">
        <region name="rgA" left="1" top="1" width="100" height="10" pen="#000000" brush="#eeeeee">
          <dbMemo name="memo" left="2" top="2" width="40" height="4" field="TEXTO"/>
        </region>
        <region name="rgB" left="1" top="13" width="100" height="5" shiftRelativeTo="rgA">
          <label name="lbB" left="2" top="14" width="20" height="4" caption="Abaixo"/>
        </region>
        <label name="lbFixo" left="150" top="13" width="20" height="4" caption="Fixo"/>
      </band></report>)",
         s);
    report.GenerateAll();
    const rpt::Page& page = *report.GetPage(0);
    rpt::FontDescription f;
    const rpt::TextMeasure& m = rpt::TextMeasure::Of(f);
    // The memo sets no font, so it is measured with the default one; its height is its wrapped
    // line count times the line height.
    const double memoHeight = static_cast<double>(m.Wrap(words, 40).size()) * m.LineHeight();
    ASSERT_GT(memoHeight, 4);
    const double growth = memoHeight - 4;
    const DisplayItem& a = One(page, "rgA");
    EXPECT_EQ(a.kind, DisplayItem::Kind::Rect);
    // Top is margin 10 + designed 1 = 11.
    EXPECT_NEAR(a.box.top(), 11, kTol);
    // The region grows by exactly as much as its memo outgrew its 4 mm.
    EXPECT_NEAR(a.box.height(), 10 + growth, kTol);
    EXPECT_EQ(a.brush, QColor("#eeeeee"));
    // rgB keeps its 2 mm below rgA; the items inside move with it; an item not tied to
    // rgA stays where it was designed.
    EXPECT_NEAR(One(page, "rgB").box.top(), a.box.bottom() + 2, kTol);
    // lbB was designed at 14, 3 mm below rgA's designed bottom; positions inside a region are in
    // band coordinates and move with the region.
    EXPECT_NEAR(One(page, "lbB").box.top(), a.box.bottom() + 3, kTol);
    // lbFixo is not tied to rgA, so it stays at margin 10 + designed 13.
    EXPECT_NEAR(One(page, "lbFixo").box.top(), 23, kTol);
    // The fill is drawn behind what the region holds.
    const auto index = [&](const DisplayItem& d) { return &d - page.items.data(); };
    EXPECT_LT(index(a), index(*page.ItemsOf("memo").front()));
}

namespace {

// The shape of the balance sheet: a main pipeline walked by an empty detail band, one
// group that never breaks, whose footer holds two regions with a sub-report each; the
// second region keeps its distance below the first, whatever the first grows to.
const char* kBlocks = R"(<report name="R" paper="Letter" marginTop="6.35" marginBottom="6.35" mainPipeline="M"
        documentName="Balanço">
  <pipeline name="M" dataSource="DS_M"/>
  <pipeline name="A" dataSource="DS_A"><field name="NOME"/><field name="VALOR"/></pipeline>
  <pipeline name="B" dataSource="DS_B"/>
  <band type="pageHeader" height="20"><label name="cab" left="0" top="5" width="50" height="5" caption="Cabeçalho"/></band>
  <band type="detail" height="0"/>
  <group name="Grupo">
    <band type="groupHeader" height="0"/>
    <band type="groupFooter" height="19.579" stretch="true">
      <region name="rgAtivos" left="1.323" top="0.839" width="201.374" height="6.545" pen="white">
        <subReport name="srAtivos" left="1.323" top="1.806" width="201.374" height="5.027" pipeline="A"
                   outlineCaption="Ativo">
          <band type="title" height="7.409"><label name="lbAtivo" left="2.117" top="1.245" width="20" height="4"
                 caption="ATIVO" fontSize="9" fontStyle="bold"/></band>
          <band type="detail" height="4"><dbText name="txNome" left="1.588" width="100" height="3.44" field="NOME"/>
            <dbText name="txValor" left="168.275" width="33.602" height="3.44" field="VALOR" alignment="right"
                    displayFormat="##,#0.00"/></band>
          <band type="summary" height="5"><label name="lbFimAtivo" left="1.588" top="1" width="30" height="4"
                 caption="FIM ATIVO"/></band>
        </subReport>
      </region>
      <region name="rgPassivo" left="1.323" top="9.525" width="201.374" height="7" pen="white"
              shiftRelativeTo="rgAtivos">
        <subReport name="srPassivo" left="1.323" top="10.944" width="201.374" height="5.027" pipeline="B">
          <band type="title" height="7.408"><label name="lbPassivo" left="2.381" top="1.245" width="20" height="4"
                 caption="PASSIVO"/></band>
          <band type="detail" height="3.704"><dbText name="txConta" left="2.315" width="100" height="3.44"
                 field="CONTA"/></band>
        </subReport>
      </region>
    </band>
  </group>
  <band type="pageFooter" height="4.498">
    <systemVariable name="svPagina" left="199.25" top="0.529" width="3.44" height="3.5" value="pageNo"/>
  </band>
</report>)";

}  // namespace

// The main pipeline has 2 rows, but the group has no break field, so its footer prints once, after
// both zero-height detail rows.
TEST_F(EngineTest, SubReportRowsFlowOntoTheNextPageWithHeaderAndFooterRepeated) {
    Source m({{"X"}}, "DS_M"), a({{"NOME"}, {"VALOR", dbe::ColumnType::Float}}, "DS_A"), b({{"CONTA"}}, "DS_B");
    m.data.AddRow({Txt("1")});
    m.data.AddRow({Txt("2")});
    for (int i = 1; i <= 80; ++i) a.data.AddRow({Txt("Conta " + std::to_string(i)), Num(i * 1000.5)});
    for (int i = 1; i <= 3; ++i) b.data.AddRow({Txt("P" + std::to_string(i))});
    for (Source* s : {&m, &a, &b}) s->data.Open();
    report.LoadLayoutText(kBlocks, "blocks.rpt.xml");
    // Each of the names DS_M, DS_A and DS_B is used by one pipeline of kBlocks, and each call is
    // expected to return 1.
    for (Source* s : {&m, &a, &b}) EXPECT_EQ(report.BindDataSource(s->ds), 1);
    report.GenerateAll();
    // Letter: body from 6.35 + 20 to 279.4 - 6.35 - 4.498; 80 rows of 4 mm need two pages.
    ASSERT_EQ(report.PageCount(), 2);
    const rpt::Page& p1 = *report.GetPage(0);
    const rpt::Page& p2 = *report.GetPage(1);
    for (const rpt::Page* p : {&p1, &p2}) {
        EXPECT_EQ(One(*p, "cab").text, "Cabeçalho");
        EXPECT_EQ(One(*p, "svPagina").text, std::to_string(p->number));
        EXPECT_EQ(p->size, QSizeF(215.9, 279.4));
    }
    // The sub-report's items stand at its left edge, inside the region, from the band's top.
    const double bodyTop = 6.35 + 20;
    // Sub-report items add up: margin 6.35 + sub-report left 1.323 + label left 2.117.
    EXPECT_NEAR(One(p1, "lbAtivo").box.left(), 6.35 + 1.323 + 2.117, kTol);
    // The sub-report's top is 1.806 in the band; its title band starts there and the label sits
    // 1.245 into it.
    EXPECT_NEAR(One(p1, "lbAtivo").box.top(), bodyTop + 1.806 + 1.245, kTol);
    const auto rows1 = p1.ItemsOf("txNome");
    const auto rows2 = p2.ItemsOf("txNome");
    ASSERT_EQ(rows1.size() + rows2.size(), 80u);
    // Rows start below the 7.409 mm title band.
    EXPECT_NEAR(rows1.front()->box.top(), bodyTop + 1.806 + 7.409, kTol);
    // Page 2 takes up the row after the last one on page 1, at the top of page 2's body.
    EXPECT_EQ(rows2.front()->text, "Conta " + std::to_string(rows1.size() + 1));
    EXPECT_NEAR(rows2.front()->box.top(), bodyTop, kTol);
    // Row 1's value is 1 * 1000.5, shown under "##,#0.00" with Brazilian separators.
    EXPECT_EQ(p1.ItemsOf("txValor").front()->text, "1.000,50");
    // The assets region's frame is split over the two pages; the liabilities block starts
    // 2.141 below its end, after the assets summary.
    const DisplayItem& assetsStart = One(p1, "rgAtivos");
    EXPECT_NEAR(assetsStart.box.top(), bodyTop + 0.839, kTol);
    EXPECT_NEAR(assetsStart.box.left(), 6.35 + 1.323, kTol);
    EXPECT_EQ(assetsStart.pen, QColor(Qt::white));
    // The liabilities region fits only after the assets sub-report ends, and that happens on page
    // 2.
    EXPECT_TRUE(p1.ItemsOf("rgPassivo").empty());
    const DisplayItem& assetsEnd = One(p2, "rgAtivos");
    // On its continuation page the assets region starts again at the body top.
    EXPECT_NEAR(assetsEnd.box.top(), bodyTop, kTol);
    const DisplayItem& fim = One(p2, "lbFimAtivo");
    // The summary band starts 1 mm above FIM ATIVO and is 5 high; below it the region keeps its
    // designed margin under the sub-report: 0.839 + 6.545 = 7.384 against 1.806 + 5.027 = 6.833,
    // which is 6.545 - 0.967 - 5.027 = 0.551.
    EXPECT_NEAR(assetsEnd.box.bottom(), fim.box.top() - 1 + 5 + (6.545 - 0.967 - 5.027), kTol);
    const DisplayItem& liabilities = One(p2, "rgPassivo");
    // 2.141 is the designed gap, 9.525 - (0.839 + 6.545) = 9.525 - 7.384.
    EXPECT_NEAR(liabilities.box.top(), assetsEnd.box.bottom() + 2.141, kTol);
    // srPassivo is 10.944 - 9.525 = 1.419 into its region, and its title label is 1.245 into the
    // title band.
    EXPECT_NEAR(One(p2, "lbPassivo").box.top(), liabilities.box.top() + (10.944 - 9.525) + 1.245, kTol);
    EXPECT_EQ(p2.ItemsOf("txConta").size(), 3u);

    // Outline: the report, its pages, the group on page 1 with the assets sub-report under
    // it, the liabilities sub-report on page 2.
    const rpt::OutlineNode& root = *report.OutlineRoot();
    EXPECT_EQ(root.title, "Balanço");
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0]->title, "Página 1");
    ASSERT_EQ(root.children[0]->children.size(), 1u);
    const rpt::OutlineNode& group = *root.children[0]->children[0];
    EXPECT_EQ(group.title, "Grupo");
    ASSERT_EQ(group.children.size(), 1u);
    EXPECT_EQ(group.children[0]->title, "Ativo");
    EXPECT_EQ(group.children[0]->kind, rpt::OutlineNode::Kind::SubReport);
    ASSERT_EQ(root.children[1]->children.size(), 1u);
    // srPassivo has no outlineCaption, so its node is titled with its name; page indexes count
    // from 0, so 1 is page 2.
    EXPECT_EQ(root.children[1]->children[0]->title, "srPassivo");
    EXPECT_EQ(root.children[1]->children[0]->page, 1);
}

TEST_F(EngineTest, MainPipelineWithoutRows) {
    Source m({{"X"}}, "DS_M"), a({{"NOME"}, {"VALOR", dbe::ColumnType::Float}}, "DS_A"), b({{"CONTA"}}, "DS_B");
    b.data.AddRow({Txt("P1")});
    for (Source* s : {&m, &a, &b}) s->data.Open();
    report.LoadLayoutText(kBlocks, "blocks.rpt.xml");
    for (Source* s : {&m, &a, &b}) report.BindDataSource(s->ds);
    // By default: one blank page, no header, no footer, nothing of the group footer.
    report.GenerateAll();
    ASSERT_EQ(report.PageCount(), 1);
    EXPECT_TRUE(report.GetPage(0)->items.empty());
    EXPECT_EQ(report.GetPage(0)->size, QSizeF(215.9, 279.4));
    // With the bands printed: the group footer runs; the assets sub-report has no row
    // either and prints nothing; the liabilities block prints.
    report.Body.NoData = rpt::NoDataBehavior::PrintBands;
    // Generate starts a new generation so the changed setting takes effect; GenerateAll then lays
    // out all its pages.
    report.Generate();
    report.GenerateAll();
    ASSERT_EQ(report.PageCount(), 1);
    const rpt::Page& p = *report.GetPage(0);
    EXPECT_EQ(One(p, "cab").text, "Cabeçalho");
    // A sub-report without rows prints none of its bands, not even the title.
    EXPECT_TRUE(p.ItemsOf("lbAtivo").empty());
    EXPECT_EQ(One(p, "lbPassivo").text, "PASSIVO");
    EXPECT_EQ(One(p, "txConta").text, "P1");
}

TEST_F(EngineTest, GroupsBreakOnTheirFieldWithHeaderAndFooterAndOutlineNodes) {
    Source s({{"GRUPO"}, {"NOME"}}, "DS");
    // Rows are already ordered by GRUPO; a break happens each time the value changes from one row
    // to the next.
    for (auto [g, n] : {std::pair{"A", "a1"}, {"A", "a2"}, {"B", "b1"}}) s.data.AddRow({Txt(g), Txt(n)});
    s.data.Open();
    Load(R"(<report mainPipeline="P"><pipeline name="P" dataSource="DS"/>
      <group name="G" breakField="GRUPO">
        <band type="groupHeader" height="5"><dbText name="cab" width="20" height="4" field="GRUPO"/></band>
        <band type="groupFooter" height="5"><label name="rod" width="20" height="4" caption="fim"/></band>
      </group>
      <band type="detail" height="5"><dbText name="nome" left="30" width="20" height="4" field="NOME"/></band>
    </report>)",
         s);
    report.GenerateAll();
    const rpt::Page& p = *report.GetPage(0);
    std::vector<std::string> order;
    for (const DisplayItem& d : p.items) order.push_back(d.source + ":" + d.text);
    // Each group prints its header before its first row and its footer after its last row.
    EXPECT_EQ(order,
              (std::vector<std::string>{"cab:A", "nome:a1", "nome:a2", "rod:fim", "cab:B", "nome:b1", "rod:fim"}));
    const auto& page1 = *report.OutlineRoot()->children.at(0);
    ASSERT_EQ(page1.children.size(), 2u);
    EXPECT_EQ(page1.children[0]->title, "A");
    EXPECT_EQ(page1.children[1]->title, "B");
    // Group B's node is at its header: default top margin 6.35 plus the four 5 mm bands before it
    // (cab A, a1, a2, rod).
    EXPECT_NEAR(page1.children[1]->top, 6.35 + 5 * 4, kTol);
}

TEST_F(EngineTest, PagesAreLaidOutOnDemandOncePerGenerationAfterBeforePrint) {
    Source s({{"NOME"}}, "DS");
    // At 47 rows per page of kListing, 500 rows need 11 pages (10 × 47 = 470, 30 on the last).
    AddNames(s, 500);
    s.data.Open();
    Load(kListing, s);
    int calls = 0;
    report.BeforePrint = [&] {
        ++calls;
        // Runs once per generation, so the caption set here is the one every page of that
        // generation shows.
        report.Get<rpt::Label>("lbTitulo").SetCaption("Execução " + std::to_string(calls));
    };
    report.Generate();
    EXPECT_EQ(calls, 1);
    // Only as many pages as asked for are laid out; the rest wait, so the report is not complete
    // yet.
    ASSERT_TRUE(report.EnsurePages(1));
    EXPECT_EQ(report.PageCount(), 1);
    EXPECT_FALSE(report.Complete());
    const auto first = report.GetPage(0);
    report.GenerateAll();
    EXPECT_EQ(report.PageCount(), 11);
    EXPECT_EQ(report.GetPage(0), first);  // the same page, not laid out again
    // Asking for more pages than the report has returns false.
    EXPECT_FALSE(report.EnsurePages(12));
    // The page laid out in the first step kept the caption BeforePrint set for this generation.
    EXPECT_EQ(One(*first, "lbTitulo").text, "Execução 1");
    // The dataset's own cursor did not move.
    EXPECT_EQ(s.data.RecNo(), 1);
    // A new generation runs BeforePrint again, and its first page shows the new caption.
    report.Generate();
    report.EnsurePages(1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(One(*report.GetPage(0), "lbTitulo").text, "Execução 2");
}

TEST_F(EngineTest, DataFaultsNameThePipelineAndStopTheGeneration) {
    Source s({{"OUTRO"}}, "DS");
    AddNames(s, 1);
    s.data.Open();
    report.LoadLayoutText(kListing, "test.rpt.xml");
    // With no data source bound to P, the error names the report and the pipeline.
    try {
        report.GenerateAll();
        FAIL() << "an unbound pipeline must fail";
    } catch (const core::Exception& e) {
        EXPECT_STREQ(e.what(), "R: pipeline 'P' is not bound to a data source");
    }
    report.BindDataSource(s.ds);
    // Starts a new generation after the failed one, now bound to a dataset that lacks the NOME
    // field the layout reads.
    report.Generate();
    try {
        report.GenerateAll();
        FAIL() << "a missing field must fail";
    } catch (const core::Exception& e) {
        EXPECT_STREQ(e.what(), "P: field 'NOME' not found in Q_Test");
    }
    // A failed generation counts as complete and keeps no pages.
    EXPECT_TRUE(report.Complete());
    EXPECT_EQ(report.PageCount(), 0);
    // A closed dataset reads as one without rows.
    s.data.Close();
    report.Generate();
    report.GenerateAll();
    EXPECT_EQ(report.PageCount(), 1);
    EXPECT_TRUE(report.GetPage(0)->items.empty());
}

TEST_F(EngineTest, HeaderItemsOfABalanceSheetKindAndTheirPainting) {
    Source s({{"X"}}, "DS");
    s.data.AddRow({Txt("1")});
    s.data.Open();
    // With both margins 0, the printed boxes match the designed ones.
    Load(R"(<report mainPipeline="P" marginTop="0" marginLeft="0"><pipeline name="P" dataSource="DS"/>
      <band type="pageHeader" height="40">
        <image name="ppImage1" left="2.646" top="0" width="51.858" height="20.373"/>
        <image name="ppProporcional" left="60" top="0" width="40" height="20" maintainAspectRatio="true"/>
        <checkBox name="myCheckBoxSaldoZero" left="141.614" top="20" width="6.35" height="4.23"/>
        <shape name="ppFundo" left="160" top="20" width="14.552" height="5.027" brush="#c9c9c9" pen="none"/>
        <label name="ppCodigo" left="161" top="20.5" width="12" height="4.233" caption="CTB004" fontSize="10"
               fontStyle="bold"/>
        <label name="ppOpaco" left="100" top="30" width="20" height="4" caption="x" transparent="false" color="#ffff00"/>
      </band>
      <band type="detail" height="0"/></report>)",
         s);
    QImage logo(100, 50, QImage::Format_RGB32);
    logo.fill(QColor(200, 0, 0));
    report.BeforePrint = [&] {
        auto& image = report.Get<rpt::Image>("ppImage1");
        // Tag marks the picture as loaded, so it is set only in the first generation.
        if (image.Visible && image.Tag == 0) {
            image.Tag = 1;
            image.SetPicture(logo);
        }
        report.Get<rpt::Image>("ppProporcional").SetPicture(logo);
        report.Get<rpt::CheckBox>("myCheckBoxSaldoZero").Checked = true;
    };
    report.GenerateAll();
    const auto first = report.GetPage(0);  // kept past the next generation
    const rpt::Page& p = *first;
    const DisplayItem& image = One(p, "ppImage1");
    EXPECT_EQ(image.kind, DisplayItem::Kind::Image);
    EXPECT_EQ(image.box, QRectF(2.646, 0, 51.858, 20.373));  // stretched, proportions not kept
    EXPECT_EQ(image.picture->size(), QSize(100, 50));
    // A 100 × 50 picture fitted into 40 × 20 keeps its ratio with no room left over, so the box
    // does not shrink.
    EXPECT_EQ(One(p, "ppProporcional").box, QRectF(60, 0, 40, 20));  // 2:1 fits 40 x 20 exactly
    EXPECT_TRUE(One(p, "myCheckBoxSaldoZero").checked);
    // A check box with no pen given is drawn in black.
    EXPECT_EQ(One(p, "myCheckBoxSaldoZero").pen, QColor(Qt::black));
    EXPECT_EQ(One(p, "ppFundo").brush, QColor(201, 201, 201));
    // pen="none" leaves the pen colour invalid, and then no outline is drawn.
    EXPECT_FALSE(One(p, "ppFundo").pen.isValid());
    // An opaque label paints its colour as the background brush.
    EXPECT_EQ(One(p, "ppOpaco").brush, QColor(255, 255, 0));
    // The logo is loaded once per report: a second generation keeps it, tag set.
    report.Get<rpt::Image>("ppImage1").SetPicture(QImage());
    report.Generate();
    report.GenerateAll();
    EXPECT_TRUE(report.GetPage(0)->ItemsOf("ppImage1").empty());
    report.Get<rpt::Image>("ppImage1").Visible = false;

    // Drawn at 96 dpi: the logo's red, the grey box behind black bold text, the black
    // check box, the yellow background.
    QImage img(800, 200, QImage::Format_RGB32);
    // 3780 dots per metre is about 96 dpi, the resolution px uses to convert millimetres to
    // pixels.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    QPainter painter(&img);
    rpt::PagePainter::Paint(p, painter);
    painter.end();
    // Millimetres to pixels at 96 dpi, for example 20 mm → 75.6, which is cut to pixel 75; the 800
    // × 200 image covers about 211.7 × 52.9 mm.
    auto px = [&](double xmm, double ymm) { return img.pixelColor(int(xmm / 25.4 * 96), int(ymm / 25.4 * 96)); };
    EXPECT_EQ(px(20, 10), QColor(200, 0, 0));
    // Inside ppFundo (160 to 174.552) but right of the label's box (161 to 173), so only the grey
    // fill is there.
    EXPECT_EQ(px(173.5, 24.5), QColor(201, 201, 201));
    EXPECT_EQ(px(101, 33.5), QColor(255, 255, 0));
    int dark = 0;
    // Scans the check box in 0.1 mm steps and counts near-black pixels (grey level below 60).
    for (double x = 141.7; x < 146; x += 0.1)
        for (double y = 20; y < 24.2; y += 0.1) dark += qGray(px(x, y).rgb()) < 60;
    EXPECT_GT(dark, 20);
    int text = 0;
    // Scans the label's box over the grey fill, looking for the black bold text.
    for (double x = 161; x < 173; x += 0.1)
        for (double y = 20.5; y < 24.5; y += 0.1) text += qGray(px(x, y).rgb()) < 60;
    EXPECT_GT(text, 50);
}

// The summary band starts at margin 10, because the one main row prints a 0 mm detail band.
TEST_F(EngineTest, SubReportInsideASubReportsSummaryFollowsItsRows) {
    Source m({{"X"}}, "DS_M"), a({{"NOME"}}, "DS_A"), b({{"CONTA"}}, "DS_B");
    m.data.AddRow({Txt("1")});
    for (const char* n : {"a1", "a2", "a3"}) a.data.AddRow({Txt(n)});
    for (const char* n : {"b1", "b2"}) b.data.AddRow({Txt(n)});
    for (Source* s : {&m, &a, &b}) s->data.Open();
    report.LoadLayoutText(R"(<report mainPipeline="M" marginTop="10" marginLeft="10">
      <pipeline name="M" dataSource="DS_M"/><pipeline name="A" dataSource="DS_A"/><pipeline name="B" dataSource="DS_B"/>
      <band type="detail" height="0"/>
      <band type="summary" height="10" stretch="true">
        <subReport name="srA" left="1" top="1" width="100" height="5" pipeline="A">
          <band type="detail" height="4"><dbText name="txA" width="20" height="4" field="NOME"/></band>
          <band type="summary" height="8" stretch="true">
            <region name="rgB" left="0.5" top="1" width="90" height="6" pen="none">
              <subReport name="srB" left="1" top="2" width="80" height="3" pipeline="B">
                <band type="detail" height="4"><dbText name="txB" width="20" height="4" field="CONTA"/></band>
                <band type="summary" height="4"><label name="lbTotal" width="20" height="4" caption="TOTAL"/></band>
              </subReport>
            </region>
          </band>
        </subReport>
        <label name="lbFim" left="0" top="7" width="20" height="3" caption="FIM"/>
      </band></report>)",
                          "nested.rpt.xml");
    for (Source* s : {&m, &a, &b}) report.BindDataSource(s->ds);
    report.GenerateAll();
    const rpt::Page& p = *report.GetPage(0);
    std::vector<std::string> order;
    std::vector<double> tops;
    for (const DisplayItem& d : p.items) {
        order.push_back(d.text);
        tops.push_back(d.box.top());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "a2", "a3", "b1", "b2", "TOTAL", "FIM"}));
    // Items are added in print order, and in this layout print order runs down the page.
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
    // srA at 1 + 10 (margin); its rows every 4; its summary band, the region at 1 into it, srB at 2.
    EXPECT_NEAR(tops[0], 11, kTol);
    // srB's top 2 is counted in srA's summary band, not in the region: 23 + 2 = 25.
    EXPECT_NEAR(tops[3], 11 + 12 + 2, kTol);
    EXPECT_NEAR(p.ItemsOf("txB")[0]->box.left(), 10 + 1 + 1, kTol);  // srB's left is in srA's band
    // FIM keeps its 1 mm below the end of srA's design (top 7 against 1 + 5).
    const double srAEnd = 11 + 12 + (2 + 8 + 4 + (6 - 1 - 3)) + (8 - 7);
    EXPECT_NEAR(tops[6], srAEnd + 1, kTol);
}
