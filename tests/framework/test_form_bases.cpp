// The window bases: Esc and Enter-key navigation, the report base's run guard, its
// translations and printer setup, and the consultation base's sorting by a column title
// (against a fixture database).
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

#include <memory>

#include "C_Consult_Form5.h"
#include "C_Form5.h"
#include "C_Print_Form5.h"
#include "ErpSessionFixture.h"
#include "UiTestSupport.h"
#include "core/Exception.h"
#include "data/Data.h"
#include "i18n/Translator.h"
#include "ui/Application.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/FormLoader.h"
#include "ui/ResourceStrings.h"
#include "ui/Screen.h"

using namespace ui;

// Registering uitest::AppEnvironment as a global gtest environment makes its set-up run before any
// test in this binary. The registration is triggered by the initialisation of this static
// variable.
static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new uitest::AppEnvironment);

namespace {

// Controls a derived window adds for the keyboard tests, in this tab order.
const char* const kControls = R"(
 <widget class="ui::Edit" name="Edit1">
  <property name="geometry"><rect><x>10</x><y>50</y><width>120</width><height>21</height></rect></property>
 </widget>
 <widget class="ui::Memo" name="Memo1">
  <property name="geometry"><rect><x>10</x><y>80</y><width>120</width><height>60</height></rect></property>
 </widget>
 <widget class="ui::DBGrid" name="DBGrid1">
  <property name="geometry"><rect><x>140</x><y>50</y><width>240</width><height>90</height></rect></property>
  <property name="OnTitleClick"><cstring>%TITLE%</cstring></property>
 </widget>
 <widget class="ui::Edit" name="Edit2">
  <property name="geometry"><rect><x>10</x><y>150</y><width>120</width><height>21</height></rect></property>
 </widget>
)";

// This fixes the tab order Edit1, Memo1, DBGrid1, Edit2 that the Enter-key checks walk. It
// includes the wrap from Edit2 back to Edit1.
const char* const kTabStops =
    "<tabstops><tabstop>Edit1</tabstop><tabstop>Memo1</tabstop>"
    "<tabstop>DBGrid1</tabstop><tabstop>Edit2</tabstop></tabstops>";

// Builds a ui definition: a form named `name` holding the `extra` widgets, then the four shared
// controls, then the tab stops. An empty titleClick leaves the grid's OnTitleClick empty.
std::string Definition(const std::string& name, const std::string& titleClick, const std::string& extra = "") {
    std::string controls = kControls;
    // 7 is the length of "%TITLE%", which occurs exactly once in kControls, so find always
    // succeeds here.
    controls.replace(controls.find("%TITLE%"), 7, titleClick);
    return "<ui version=\"4.0\"><widget class=\"ui::Form\" name=\"" + name + "\">" + extra + controls + "</widget>" +
           kTabStops + "</ui>";
}

// A window derived from each base the way a product window is: the base's definition,
// then its own, then the creation handler.
class SingleWindow : public TF_Single_Form5 {
public:
    // The derived definition is loaded over the base's before DoCreate, in the order the comment
    // above the class gives.
    SingleWindow() : TF_Single_Form5(nullptr, kDerivedForm) {
        FormLoader::LoadText(*this, Definition("F_Teste", ""), "single.ui");
        DoCreate();
    }
};

class ConsultWindow : public TF_Consult_Form5 {
public:
    ConsultWindow() : TF_Consult_Form5(nullptr, kDerivedForm) {
        // Binding "CliqueTitulo" to the grid's OnTitleClick is what lets a header click in the
        // sort tests reach the consultation base's sorting.
        FormLoader::LoadText(*this, Definition("F_Consulta", "CliqueTitulo"), "consult.ui");
        DoCreate();
    }
};

// B_Imprime is bound to B_VisualizaClick, as a report window that runs both through one handler.
const char* const kReportButtons = R"(
 <widget class="ui::Panel" name="Panel_ToolBar"><widget class="ui::ToolBar" name="ToolBar1">
  <widget class="ui::SpeedButton" name="B_Imprime"><property name="OnClick"><cstring>B_VisualizaClick</cstring></property></widget>
 </widget></widget>)";

class ReportWindow : public TF_Print_Form5 {
public:
    ReportWindow() : TF_Print_Form5(nullptr, kDerivedForm) {
        // Registered before the definition is loaded, since that definition names B_VisualizaClick
        // for B_Imprime. The lambda forwards to `run` and does nothing while `run` is empty.
        Handler("B_VisualizaClick", NotifyEvent([this](QObject* s) {
                    if (run) run(s);
                }));
        FormLoader::LoadText(*this, Definition("F_Relatorio", "", kReportButtons), "report.ui");
        DoCreate();
    }
    // Set by each test to the body of a report run; it receives the clicked button as sender.
    std::function<void(QObject*)> run;
};

// One small database for the grids, logged in under the database name Data_Base.
class FormBasesTest : public ::testing::Test {
protected:
    // Shared by the whole suite: one session fixture and one database named Data_Base, configured
    // from the fixture's login text. TearDownTestSuite deletes them in reverse order.
    static void SetUpTestSuite() {
        erp_ = new ErpSessionFixture;
        database_ = new db::Database("Data_Base");
        database_->SetParamsText(erp_->LoginText());
    }
    static void TearDownTestSuite() {
        delete database_;
        delete erp_;
    }
    void SetUp() override {
        query_.DatabaseName = "Data_Base";
        // The rows come back with a = 3, 1, 2, so any ordering by a changes which row is first.
        query_.SQL.setText(
            "select 3 a, 'c' b, 30 c from dual union all select 1, 'a', 10 from dual "
            "union all select 2, 'b', 20 from dual");
        source_.DataSet_ = &query_;
    }
    void TearDown() override {
        // Frees the window recorded by Make or set by the test. ClearModalActions drops any
        // OnNextModal callback that a test left unused.
        if (form_) form_->Free();
        Form::ClearModalActions();
    }
    // Creates the window and records it in form_ so TearDown frees it. It then binds DBGrid1 to
    // source_ and only after that opens the query; the caller gets a reference but never owns the
    // window.
    template <class W>
    W& Make() {
        auto* w = new W;
        form_ = w;
        w->resize(400, 200);
        w->template Get<DBGrid>("DBGrid1").SetDataSource(&source_);
        query_.Open();
        return *w;
    }
    static ErpSessionFixture* erp_;
    static db::Database* database_;
    db::Query query_;
    db::DataSource source_;
    Form* form_ = nullptr;
};
ErpSessionFixture* FormBasesTest::erp_ = nullptr;
db::Database* FormBasesTest::database_ = nullptr;

QWidget* Focused() { return QApplication::focusWidget(); }

// Enter in each kind of control, the same in the single-record base and the report base.
void CheckEnterKey(Form& f) {
    // The window must be shown and active, or the key clicks below would not move the
    // application's focus.
    uitest::ShowActive(f);
    auto& edit1 = f.Get<Edit>("Edit1");
    auto& memo = f.Get<Memo>("Memo1");
    auto& grid = f.Get<DBGrid>("DBGrid1");
    auto& edit2 = f.Get<Edit>("Edit2");

    edit1.SetFocus();
    QTest::keyClicks(&edit1, "ab");
    // In an Edit, Enter acts like Tab: the focus moves to the next tab stop and no character is
    // inserted.
    QTest::keyClick(&edit1, Qt::Key_Return);
    EXPECT_EQ(Focused(), &memo) << "Enter moves on like Tab";
    EXPECT_EQ(edit1.Text(), "ab") << "and types nothing";

    QTest::keyClicks(&memo, "x");
    // In a Memo, Enter stays a line break, so "x", Enter, "y" gives two lines.
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, "y");
    EXPECT_EQ(Focused(), &memo) << "a memo keeps the focus";
    EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"x", "y"}));

    grid.SetFocus();
    // The query has three fields (a, b, c), so Enter in the grid steps the selected column 0 → 1 →
    // 2 and then back to 0, keeping the focus.
    grid.SetSelectedIndex(0);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.SelectedIndex(), 1);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.SelectedIndex(), 2);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.SelectedIndex(), 0) << "after the last column, the first";
    EXPECT_EQ(Focused(), &grid);

    edit2.SetFocus();
    // Edit2 is the last tab stop, so Enter wraps to Edit1 and leaves Edit2 empty.
    QTest::keyClick(&edit2, Qt::Key_Return);
    EXPECT_EQ(Focused(), &edit1) << "the last control wraps to the first";
    EXPECT_EQ(edit2.Text(), "");
}

// The same checks run against the single-record base and the report base.
TEST_F(FormBasesTest, EnterKeyNavigationInTheSingleRecordBase) { CheckEnterKey(Make<SingleWindow>()); }

TEST_F(FormBasesTest, EnterKeyNavigationInTheReportBase) { CheckEnterKey(Make<ReportWindow>()); }

TEST_F(FormBasesTest, EscClicksTheCloseButtonOfSingleWindowsOnly) {
    auto& single = Make<SingleWindow>();
    // A derived click handler of B_Sair runs on Esc too; the base's closes the window.
    int clicks = 0;
    // Keeps the base's handler before replacing it, so the replacement can count the click and
    // still close the window.
    const NotifyEvent inherited = std::any_cast<NotifyEvent>(single.FindHandler("B_SairClick"));
    single.Handler("B_SairClick", NotifyEvent([&](QObject* s) {
                       ++clicks;
                       inherited(s);
                   }));
    // The callback runs inside ShowModal. If Esc fails to close the window, mrAbort ends the modal
    // loop, so the test fails instead of hanging.
    Form::OnNextModal([](Form& f) {
        auto& edit = f.Get<Edit>("Edit1");
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_Escape);
        if (f.isVisible()) f.SetModalResult(mrAbort);  // Esc did not close it
    });
    // mrCancel is the result the base's close handler leaves when Esc clicks B_Sair.
    EXPECT_EQ(single.ShowModal(), mrCancel);
    EXPECT_EQ(clicks, 1);

    // Created outside Make, so it is not in form_ and is freed explicitly at the end of the test.
    auto* report = new ReportWindow;
    uitest::ShowActive(*report);
    report->Get<Edit>("Edit1").SetFocus();
    QTest::keyClick(&report->Get<Edit>("Edit1"), Qt::Key_Escape);
    EXPECT_TRUE(report->isVisible()) << "the report base binds no key to closing";
    report->B_Sair->Click();
    EXPECT_FALSE(report->isVisible());
    report->Free();
}

TEST_F(FormBasesTest, RunGuardDropsASecondClickAndIsReleasedAfterAbortAndError) {
    auto& w = Make<ReportWindow>();
    uitest::ShowActive(w);
    std::vector<QObject*> senders;
    std::vector<std::string> errors;
    // The application's exception handler is saved and replaced with a recorder, and restored at
    // the end of the test.
    const ExceptionHandler previous = Application::Instance().OnException();
    Application::Instance().SetOnException([&](QObject*, const std::exception& e) { errors.push_back(e.what()); });

    // While a run is going on, clicks on either button are dropped without a message.
    bool exitRan = false;
    // exitRan becomes true only if OnExit fires while no run has started yet, that is, before the
    // first sender is recorded.
    w.Get<Edit>("Edit1").OnExit = [&](QObject*) { exitRan = senders.empty(); };
    w.Get<Edit>("Edit1").SetFocus();
    // During the first run, both buttons are clicked again. The guard must drop these clicks, so
    // this click adds only one sender.
    w.run = [&](QObject* s) {
        senders.push_back(s);
        if (senders.size() == 1) {
            w.B_Visualiza->Click();
            w.B_Imprime->Click();
        }
    };
    w.B_Visualiza->Click();
    EXPECT_TRUE(exitRan) << "the focused control's exit handling runs before the run";
    // The print button runs the same handler, with itself as Sender.
    w.B_Imprime->Click();
    // ASSERT rather than EXPECT, so senders[1] below is only read when it exists.
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders[0], w.B_Visualiza);
    EXPECT_EQ(senders[1], w.B_Imprime);
    EXPECT_TRUE(errors.empty());

    // A run that aborts, then one that fails: each leaves the next click free.
    w.run = [&](QObject*) { core::Abort(); };
    w.B_Visualiza->Click();
    w.run = [&](QObject*) { throw core::Exception("falhou"); };
    w.B_Imprime->Click();
    EXPECT_EQ(errors, (std::vector<std::string>{"falhou"})) << "an error goes on to the handler, an abort does not";
    int runs = 0;
    w.run = [&](QObject*) { ++runs; };
    // Both clicks running shows that the guard was released after the abort path and after the
    // error path.
    w.B_Visualiza->Click();
    w.B_Imprime->Click();
    EXPECT_EQ(runs, 2);
    Application::Instance().SetOnException(previous);
}

TEST_F(FormBasesTest, LanguageSwitchesEveryCaptionHintAndDialogText) {
    // The dispatcher under this name is the one whose active language the report base's texts
    // follow.
    i18n::Dispatcher dispatcher("DataModule_Library.siLangDispatcher_Main");
    // Built straight from the base with no derived definition; form_ frees it.
    auto& w = *new TF_Print_Form5;
    form_ = &w;
    struct Row {
        std::string component, property;
        std::vector<std::string> texts;  // Portuguese, Spanish, English
    };
    const std::vector<Row> table = {
        {"F_Print_Form5", "Caption", {"Relatorio", "Reporte", "Report"}},
        {"B_Visualiza", "Caption", {"&Visualiza", "&Ver", "&View"}},
        {"B_Imprime", "Caption", {"&Imprime", "&Imprime", "&Print"}},
        {"B_Envia", "Caption", {"&Envia", "&Envia", "&Send"}},
        {"B_Sair", "Caption", {"&Sair", "&Salir", "E&xit"}},
        {"B_Visualiza", "Hint", {"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"}},
        {"B_Imprime", "Hint", {"Imprimir o relatório", "Imprimir el informe", "Print the report"}},
        {"B_Envia", "Hint", {"Enviar E-mail", "Enviar correo", "Send E-mail"}},
        {"B_Sair", "Hint", {"Fechar a janela", "Cierre la ventana", "Close the window"}},
        {"SMsgDlgWarning", "", {"Warning", "Advertencia", "Warning"}},
        {"SMsgDlgInformation", "", {"Information", "Información", "Information"}},
        {"SMsgDlgConfirm", "", {"Confirm", "Confirmar", "Confirm"}},
        {"SMsgDlgYes", "", {"&Yes", "&Sí", "&Yes"}},
        {"SMsgDlgCancel", "", {"Cancel", "Cancelar", "Cancel"}},
        {"SMsgDlgAbort", "", {"&Abort", "&Abortar", "&Abort"}},
        {"SMsgDlgRetry", "", {"&Retry", "&Reintente", "&Retry"}},
        {"SMsgDlgIgnore", "", {"&Ignore", "&Pasar por alto", "&Ignore"}},
        {"SMsgDlgAll", "", {"&All", "&Todo", "&All"}},
        {"SMsgDlgNoToAll", "", {"N&o to All", "N&o a todo", "N&o to All"}},
        {"SMsgDlgYesToAll", "", {"Yes to &All", "Sí &a todo", "Yes to &All"}},
        {"SMsgDlgHelp", "", {"&Help", "&Ayudar", "&Help"}},
    };
    // Reads the text a row names. An empty property means a resource string keyed by the
    // component; the form's own name means its caption; otherwise it reads a SpeedButton's Caption
    // or Hint.
    auto current = [&](const Row& r) -> std::string {
        if (r.property.empty()) return ResourceStrings::Get(r.component);
        if (r.component == w.Name()) return w.Caption();
        auto& b = w.Get<SpeedButton>(r.component);
        return r.property == "Caption" ? b.Caption() : b.Hint();
    };
    // Languages 1 to 3 select texts[language - 1]. The order 2, 3, 1, 3 checks switching in both
    // directions, not only away from the start.
    for (int language : {2, 3, 1, 3}) {
        dispatcher.SetActiveLanguage(language);
        for (const Row& r : table)
            EXPECT_EQ(current(r), r.texts[static_cast<size_t>(language - 1)])
                << r.component << "." << r.property << " in language " << language;
    }
    // A dialog shows the switched texts.
    dispatcher.SetActiveLanguage(2);
    {
        // The recorder captures the dialog instead of showing it, so the caption can be compared
        // with the Spanish text.
        DialogRecorder rec;
        Dialogs::MessageDlg("?", MsgDlgType::Warning, mbOK);
        EXPECT_EQ(rec.Last().caption, "Advertencia");
    }
    // There is no column for language 4, and the Spanish text set just before is expected to
    // remain.
    dispatcher.SetActiveLanguage(4);
    EXPECT_EQ(w.B_Sair->Caption(), "&Salir") << "an unknown language leaves the texts";
    // Restores the resource strings so that later tests see the defaults again.
    ResourceStrings::Reset();
}

TEST_F(FormBasesTest, PrinterSetupAndTheUnboundCloseHandler) {
    auto& w = *new TF_Print_Form5;
    form_ = &w;
    bool pageNumbers = false;
    // SetAnswerer returns the previous answerer, which is put back right after the call. This
    // answerer records the dialog's PageNumbers and accepts.
    auto previous = PrintDialog::SetAnswerer([&](PrintDialog& d) {
        pageNumbers = d.PageNumbers;
        return true;
    });
    w.B_ConfiguraClick(nullptr);
    PrintDialog::SetAnswerer(previous);
    EXPECT_TRUE(pageNumbers);

    // The base's own buttons: preview and print do nothing; the hidden ones have no handler.
    EXPECT_FALSE(w.B_Exportar->isVisibleTo(&w));
    EXPECT_FALSE(w.B_Envia->isVisibleTo(&w));
    EXPECT_FALSE(w.B_Exportar->OnClick);
    EXPECT_FALSE(w.B_Envia->OnClick);
    w.Show();
    // In the base, preview and print do nothing, so the window stays visible.
    w.B_Visualiza->Click();
    w.B_Imprime->Click();
    EXPECT_TRUE(w.isVisible());
    // ToolButton6Click is called directly, with no button bound to it, and closes the window.
    w.ToolButton6Click(nullptr);
    EXPECT_FALSE(w.isVisible());
}

// The statement after clicking the titles given, starting from `lines`.
struct SortCase {
    std::string name;
    std::vector<std::string> lines;
    std::vector<int> clicks;  // grid columns clicked, in order
    std::vector<std::string> expected;
    std::string firstRow;  // column A of the first row after the last click
};

TEST_F(FormBasesTest, TitleClickRewritesTheOrderingAndReopens) {
    // The third column's alias "C""X" is a quoted name containing a quote. The inner rows are (a,
    // b, c) = (3, c, 10), (1, b, 30), (2, a, 20).
    const std::string sel =
        "select a, b, c \"C\"\"X\" from (select 3 a, 'c' b, 10 c from dual union all "
        "select 1, 'b', 30 from dual union all select 2, 'a', 20 from dual) t";
    // Worked example: ordering by B puts (2, 'a') first, so firstRow is "2". Ordering by "C""X"
    // puts c = 10 first, which is a = 3.
    const std::vector<SortCase> cases = {
        {"no markers: three lines appended, then only the last two replaced",
         {sel},
         {1, 0},
         {sel, "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"A\""},
         "1"},
        {"marker inside: everything from it to the end is replaced",
         {sel, "/* Clausula WHERE */", "where a > 0", "/* Clausula ORDER BY */", "order by c", "-- old"},
         {1},
         {sel, "/* Clausula WHERE */", "where a > 0", "/* Clausula ORDER BY */", "ORDER BY \"B\""},
         "2"},
        {"two markers: the block of the later one goes",
         {sel, "/* Clausula ORDER BY */", "where 1 = 1", "  /* Clausula ORDER BY */ order by a"},
         {0},
         {sel, "/* Clausula ORDER BY */", "where 1 = 1", "/* Clausula ORDER BY */", "ORDER BY \"A\""},
         "1"},
        {"a quote in the field name is doubled",
         {sel},
         {2},
         {sel, "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"C\"\"X\""},
         "3"},
    };
    // Each case starts from a closed query carrying its own text and a fresh window. That window
    // is freed and form_ is cleared at the end, so TearDown does not free it again.
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        query_.Close();
        query_.SQL.lines = c.lines;
        auto& w = Make<ConsultWindow>();
        auto& grid = w.Get<DBGrid>("DBGrid1");
        // Emitting sectionClicked stands for a click on the grid's column title.
        for (int col : c.clicks) emit grid.horizontalHeader()->sectionClicked(col);
        EXPECT_EQ(query_.SQL.lines, c.expected);
        ASSERT_TRUE(query_.Active());
        EXPECT_EQ(query_.RecNo(), 1);
        EXPECT_EQ(query_.Fields(0).AsString(), c.firstRow);
        // IsBusy must be false again once the click's handling returns.
        EXPECT_FALSE(IsBusy()) << "the hourglass goes with the click";
        form_->Free();
        form_ = nullptr;
    }
}

TEST_F(FormBasesTest, MarkerOnTheFirstLineCountsAsNone) {
    std::vector<std::string> lines = {"/* Clausula ORDER BY */ select a from t"};
    TF_Consult_Form5::OrdenarPor(lines, "A");
    EXPECT_EQ(lines, (std::vector<std::string>{"/* Clausula ORDER BY */ select a from t", "/* Clausula WHERE */",
                                               "/* Clausula ORDER BY */", "ORDER BY \"A\""}));
}

TEST_F(FormBasesTest, ATitleTheServerCannotOrderByLeavesTheQueryClosedWithTheNewText) {
    query_.SQL.lines = {"select 1 a, 2 b from dual union all select 3, 4 from dual"};
    auto& w = Make<ConsultWindow>();
    std::vector<std::string> errors;
    const ExceptionHandler previous = Application::Instance().OnException();
    Application::Instance().SetOnException([&](QObject*, const std::exception& e) { errors.push_back(e.what()); });
    // The grid's column names a field the statement no longer gives.
    auto& grid = w.Get<DBGrid>("DBGrid1");
    // Renaming the column's field makes the new ORDER BY name a field the statement lacks. The
    // reopen fails, the error reaches the handler once, and the query stays closed with the
    // rewritten text.
    grid.Columns()[0].FieldName = "SEM_COLUNA";
    emit grid.horizontalHeader()->sectionClicked(0);
    Application::Instance().SetOnException(previous);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(query_.Active());
    EXPECT_EQ(query_.SQL.lines.back(), "ORDER BY \"SEM_COLUNA\"");
    EXPECT_FALSE(IsBusy());
}

TEST(FormBasesLook, WindowsRenderAsTheyShow) {
    // Windows owned by the application: freed with it at the end of the program.
    auto& single = *new TF_Single_Form5;
    auto& consult = *new TF_Consult_Form5;
    auto& print = *new TF_Print_Form5;
    // These are the bases' sizes and texts with no derived definition loaded.
    EXPECT_EQ(single.size(), QSize(398, 210));
    EXPECT_EQ(single.Name(), "F_Single_Form5");
    EXPECT_EQ(consult.Caption(), "F_Consult_Form5");
    EXPECT_EQ(consult.B_Sair->Hint(), "Fechar a janela");
    // The single-record base's close hint differs from the consultation base's.
    EXPECT_EQ(single.B_Sair->Hint(), "Fechar a tela");
    EXPECT_FALSE(consult.b_grafico->isVisibleTo(&consult));
    EXPECT_EQ(print.size(), QSize(481, 199));
    EXPECT_EQ(print.Panel_ToolBar->geometry(), QRect(0, 0, 481, 37));
    // Images go under UI_OUTPUT; only the success of the render is checked.
    EXPECT_TRUE(RenderToPng(&single, std::string(UI_OUTPUT) + "/framework_single.png"));
    EXPECT_TRUE(RenderToPng(&consult, std::string(UI_OUTPUT) + "/framework_consult.png"));
    EXPECT_TRUE(RenderToPng(&print, std::string(UI_OUTPUT) + "/framework_print.png"));
    EXPECT_EQ(print.B_Visualiza->size(), QSize(65, 26));
    // Preview, print and exit sit left to right in this order.
    EXPECT_LT(print.B_Visualiza->x(), print.B_Imprime->x());
    EXPECT_LT(print.B_Imprime->x(), print.B_Sair->x());
    // Dividers and separators take the bar's button height.
    EXPECT_EQ(consult.ToolButton1->size(), QSize(8, 26));
    EXPECT_EQ(consult.Panel_Separator_1->size(), QSize(1, 26));
}

}  // namespace
