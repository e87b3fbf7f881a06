// Layout files: a valid one, and one small file per fault, each reported with its file,
// line, item and property.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "reporting/CheckBox.h"
#include "reporting/DBText.h"
#include "reporting/Image.h"
#include "reporting/Label.h"
#include "reporting/LayoutError.h"
#include "reporting/Shape.h"

using namespace rpttest;

// The same application environment as the engine tests, so fonts can be set up while layouts load.
static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

namespace {
// FIXTURES has to be defined at compile time as the directory of the fixture files.
std::string Fixture(const std::string& name) { return std::string(FIXTURES) + "/" + name; }
}  // namespace

TEST(LayoutTest, ValidLayoutSetsTheReportUp) {
    rpt::Report r;
    r.LoadLayout(Fixture("valid.rpt.xml"));
    EXPECT_EQ(r.Name, "Valido");
    EXPECT_EQ(r.DocumentName, "Teste");
    // Paper size 1 prints at 215.9 × 279.4 mm.
    EXPECT_EQ(r.Page.PaperSize, 1);
    EXPECT_EQ(r.Page.PrintedSize(), QSizeF(215.9, 279.4));
    EXPECT_EQ(r.Page.MarginLeft, 6.35);
    EXPECT_EQ(r.DeviceType, rpt::dtPDFFile);
    EXPECT_FALSE(r.ShowPrintDialog);
    EXPECT_TRUE(r.AllowPrintToFile);
    EXPECT_EQ(r.TextFileName, "($MyDocuments)\\Report.pdf");
    EXPECT_TRUE(r.Outline.Enabled);
    EXPECT_FALSE(r.Outline.Visible);
    EXPECT_FALSE(r.Outline.GroupNodes);
    EXPECT_FALSE(r.Thumbnails.Enabled);
    EXPECT_EQ(r.Body.Pipeline, "P");
    // Pipeline names are looked up regardless of case.
    EXPECT_EQ(r.Pipeline("p").DataSourceName, "DS_P");
    // Items by name (any case), of their kind.
    EXPECT_TRUE(r.Get<rpt::CheckBox>("myCheckBoxSaldoZero").Checked);
    EXPECT_EQ(r.Get<rpt::Shape>("ppFundo").Brush, QColor(201, 201, 201));
    EXPECT_FALSE(r.Get<rpt::Shape>("ppFundo").Pen.isValid());
    const auto& code = r.Get<rpt::Label>("PPCODIGO");
    EXPECT_EQ(code.Caption(), "CTB004");
    EXPECT_EQ(code.Font().Name, "Arial");
    EXPECT_EQ(code.Font().Size, 10);
    EXPECT_TRUE(code.Font().Bold);
    const auto& value = r.Get<rpt::DBText>("ppValor");
    // The item sets no size, so it takes it from the report's default font.
    EXPECT_EQ(value.Font().Size, 8);  // from the report's default font
    EXPECT_EQ(value.Pipeline, "P");   // the main pipeline when none is named
    EXPECT_EQ(value.DisplayFormat, "##,#0.00");
    auto& image = r.Get<rpt::Image>("ppImage1");
    EXPECT_TRUE(image.Visible);
    EXPECT_EQ(image.Tag, 0);
    EXPECT_FALSE(image.HasPicture());
    // Get throws when the name belongs to another kind of item or to no item; Find returns null
    // when no item of that kind has the name.
    EXPECT_THROW(r.Get<rpt::Label>("ppImage1"), core::Exception);
    EXPECT_THROW(r.Get<rpt::Label>("ppNada"), core::Exception);
    EXPECT_EQ(r.Find<rpt::Label>("ppNada"), nullptr);
}

TEST(LayoutTest, LayoutEmbeddedAsAResourceLoads) {
    rpt::Report r;
    // A path starting with ":/" is read from the Qt resources compiled into the test.
    r.LoadLayout(":/tests/fixtures/valid.rpt.xml");
    EXPECT_EQ(r.Name, "Valido");
}

TEST(LayoutTest, EachFaultNamesFileLineItemAndProperty) {
    struct Case {
        const char* file;
        int line;
        const char* item;
        const char* property;
        const char* reason;
    };
    // Item and property are empty when the fault is not tied to one, for example a malformed file,
    // whose reason is the XML parser's message.
    const Case cases[] = {
        {"bad_number.rpt.xml", 4, "ppEmpresa", "fontSize", "'8x' is not a number"},
        {"unknown_property.rpt.xml", 3, "ppTitulo", "colour", "unknown property of <label>"},
        {"unknown_element.rpt.xml", 4, "pageHeader", "", "unknown element <textBox>"},
        {"duplicate_name.rpt.xml", 6, "PPEMPRESA", "name", "duplicate name (first used on line 3)"},
        {"shift_unknown.rpt.xml", 4, "rgPassivo", "shiftRelativeTo",
         "'rgAtivo' is not an item of the same band or region"},
        {"shift_cycle.rpt.xml", 3, "rgA", "shiftRelativeTo", "circular chain of shiftRelativeTo"},
        {"missing_pipeline.rpt.xml", 4, "ppValor", "pipeline", "no pipeline 'Nada'"},
        {"undeclared_field.rpt.xml", 8, "ppConta", "field", "'CONTA' is not a field of pipeline 'P'"},
        {"subreport_in_header.rpt.xml", 4, "srCabecalho", "", "a sub-report cannot print in a page header or footer"},
        {"malformed.rpt.xml", 4, "", "", "Opening and ending tag mismatch."},
        {"bad_colour.rpt.xml", 3, "ppFundo", "brush", "'cinza' is not a colour"},
        {"no_room.rpt.xml", 1, "R", "marginTop", "margins, page header and page footer leave no room for the body"},
        {"duplicate_band.rpt.xml", 4, "detail", "type", "the report already has a detail band"},
        {"opens_dataset.rpt.xml", 2, "P", "openDataSource",
         "pipelines never open their datasets; the window opens them"},
        {"bad_choice.rpt.xml", 3, "ppValor", "alignment", "'justify' is not one of left, right, center"},
        {"no_main_pipeline.rpt.xml", 1, "R", "mainPipeline", "no pipeline 'Q_Relatorio'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        rpt::Report r;
        try {
            r.LoadLayout(Fixture(c.file));
            ADD_FAILURE() << "no error";
        } catch (const rpt::LayoutError& e) {
            EXPECT_EQ(e.File, Fixture(c.file));
            EXPECT_EQ(e.Line, c.line);
            EXPECT_EQ(e.Item, c.item);
            EXPECT_EQ(e.Property, c.property);
            EXPECT_EQ(e.Reason, c.reason);
            // The message starts with the file and the line, in the same order as the fields.
            EXPECT_TRUE(std::string(e.what()).starts_with(Fixture(c.file) + ":" + std::to_string(c.line))) << e.what();
        }
    }
}

TEST(LayoutTest, MessageReadsFileLineColumnItemPropertyReason) {
    rpt::Report r;
    try {
        r.LoadLayoutText(
            "<report>\n  <band type=\"detail\">\n    <label name=\"x\" width=\"-1\"/>\n  </band>\n</report>",
            "mem.rpt.xml");
        FAIL();
    } catch (const rpt::LayoutError& e) {
        EXPECT_STREQ(e.what(), "mem.rpt.xml:3:21: x.width: '-1' is below 0");
    }
    // A file that does not exist is reported as a layout error too.
    EXPECT_THROW(r.LoadLayout(Fixture("does_not_exist.rpt.xml")), rpt::LayoutError);
}

// A failed load keeps the layout that was there before, including changes made to it since it
// loaded.
TEST(LayoutTest, FaultyLayoutLeavesTheLoadedOneAsItWas) {
    rpt::Report r;
    r.LoadLayout(Fixture("valid.rpt.xml"));
    r.Get<rpt::Label>("ppCodigo").SetCaption("mudado");
    EXPECT_THROW(r.LoadLayout(Fixture("bad_number.rpt.xml")), rpt::LayoutError);
    EXPECT_EQ(r.Name, "Valido");
    EXPECT_EQ(r.Get<rpt::Label>("ppCodigo").Caption(), "mudado");
    r.Clear();
    // Clear removes both the items and the pipelines.
    EXPECT_EQ(r.FindItem("ppCodigo"), nullptr);
    EXPECT_TRUE(r.Pipelines.empty());
}
