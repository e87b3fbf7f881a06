// The error window and the inconsistency listing against a fixture database: the text the
// database gives for a message, the technical copy, the CTB_ONLINE path (record, list,
// clear) and what the user sees when something fails on the way.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

#include <regex>

#include "ErpSessionFixture.h"
#include "LoginSettingsFor.h"
#include "UiTestSupport.h"
#include "core/Exception.h"
#include "core/FormatSettings.h"
#include "session/U_Datamodule_Library.h"
#include "session/U_Erro.h"
#include "session/U_ProcessarContabilizacaoInconsistencia.h"
#include "session/U_TARBO.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/Screen.h"

// Registering through a static initializer adds the environment before main runs, so gtest sets it
// up before the first test and tears it down after the last.
static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new uitest::AppEnvironment);

namespace {

// Joins UI_OUTPUT and the name with a slash. The rendered pictures of these tests are written
// there.
std::string Output(const std::string& name) { return std::string(UI_OUTPUT) + "/" + name; }

// The error window over a session data module that logs in by itself on the fixture
// database; ZERA_INCONSISTENCIA writes a line to a log table so that a test sees it ran.
class ErroTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table has to exist before the replacement routine below runs, because that routine
        // writes to it. A count of 'ZERA' rows then tells how many times the clearing ran.
        dbe::catalog::Exec(erp_.dir, "tarbo", "CREATE TABLE T_LOG (EVENTO VARCHAR2(20));");
        // Replaces the package's clearing routine. Each call now leaves one 'ZERA' row in T_LOG
        // and empties the pending table, so tests can tell whether and how often it was called.
        dbe::catalog::PutRoutine(erp_.dir, "TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", "PROCEDURE", "",
                                 "INSERT INTO tarbo.t_log (EVENTO) VALUES ('ZERA');"
                                 "DELETE FROM tarbo_fis.inconsistencia_pendente");
        // The module owns the connection named "Data_Base" that the Sql helper's queries use.
        module_ = std::make_unique<TDataModule_Library>(nullptr, SettingsFor(erp_));
        // F_Erro is the global that the exception handler below reaches, so it must exist before
        // the handler is installed.
        F_Erro = new TF_Erro(nullptr);
        // Kept so TearDown can put it back. Otherwise exceptions in later tests would still be
        // sent to a freed window.
        previous_ = ui::Application::Instance().OnException();
        // From here on, every exception escaping a dispatched handler goes to Translate. Translate
        // chooses between the error window and the inconsistency listing.
        ui::Application::Instance().SetOnException(
            [](QObject* sender, const std::exception& e) { F_Erro->Translate(sender, e); });
    }
    void TearDown() override {
        // Restored before F_Erro is freed, so no exception raised during teardown reaches a dead
        // window.
        ui::Application::Instance().SetOnException(previous_);
        // Drops the modal actions Modais queued but no window used, so they cannot answer a window
        // of another test.
        ui::Form::ClearModalActions();
        F_Erro->Free();
        F_Erro = nullptr;
        // Runs the pending deferred deletions now, so the freed windows are gone before the module
        // and its database go away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Reset last, after every window that may still query its database is deleted.
        module_.reset();
    }

    // The query is bound to the module's connection by the database name "Data_Base"; the caller
    // owns it.
    std::unique_ptr<db::Query> Sql(const std::string& text) {
        auto q = std::make_unique<db::Query>();
        q->DatabaseName = "Data_Base";
        q->SQL.setText(text);
        return q;
    }
    // Reads the first column of the first row as an integer; meant for "select count(*)".
    int Count(const std::string& sql) {
        auto q = Sql(sql);
        q->Open();
        return q->Fields(0).AsInteger();
    }
    // An inconsistency found by this session's accounting, pending until recorded.
    void Registra(int chave, const std::string& especie, const std::string& descricao) {
        // Records for company 1 on the server's date. The document text is 'NF ' followed by the
        // key, so key 20 gives 'NF 20'. The rows stay in the pending table until the listing path
        // records them.
        auto q =
            Sql("BEGIN TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, :chave, :especie, "
                "'NF ' || :chave, :descricao); END;");
        q->ParamByName("chave").SetInteger(chave);
        q->ParamByName("especie").SetString(especie);
        q->ParamByName("descricao").SetString(descricao);
        q->ExecSQL();
    }
    // Runs a handler that fails with `message`, as any window's handler would.
    static void Falha(const std::string& message) {
        // Dispatch runs the lambda as a window handler would, so the exception reaches the
        // installed handler and F_Erro->Translate instead of leaving the test.
        ui::Dispatch(nullptr, [&] { throw core::Exception(message); });
    }
    // The names of the windows shown modally while `fn` runs; each is closed with OK
    // after `inspect` looked at it.
    std::vector<std::string> Modais(const std::function<void()>& fn, std::function<void(ui::Form&)> inspect = {}) {
        std::vector<std::string> names;
        // Three queued answers are more than any test here needs, since each sees at most one
        // window; leftovers are cleared below.
        for (int i = 0; i < 3; ++i)
            ui::Form::OnNextModal([&names, inspect](ui::Form& f) {
                names.push_back(f.Name());
                if (inspect) inspect(f);
                // The OK result ends the modal loop, so fn can return.
                f.SetModalResult(ui::mrOk);
            });
        fn();
        ui::Form::ClearModalActions();
        return names;
    }

    // Brazilian formats for the test's lifetime, hence decimal commas and day/month/year dates in
    // the expected texts. Declared first, so it outlives the other members.
    core::ScopedFormatSettings br_{core::FormatSettings::Brazilian()};
    // Declared before module_, so the module is destroyed before the fixture database it logs
    // into.
    ErpSessionFixture erp_;
    std::unique_ptr<TDataModule_Library> module_;
    ui::ExceptionHandler previous_;
};

TEST_F(ErroTest, ShowsTheDatabasesTextAndCopiesBothTextsLineByLine) {
    // A unique-constraint error which the database's message lookup turns into the two user lines
    // checked below.
    const std::string raw = "ORA-00001: unique constraint (TARBO.PK_X) violated";
    std::vector<std::string> memo;
    int result = ui::mrNone;
    const auto shown = Modais([&] { Falha(raw); },
                              [&](ui::Form& f) {
                                  auto& erro = dynamic_cast<TF_Erro&>(f);
                                  // Copied inside inspect because the window is closed as soon as
                                  // inspect returns.
                                  memo = erro.Memo1->Lines();
                                  EXPECT_TRUE(ui::RenderToPng(&f, Output("session_erro.png")));
                                  // This menu item puts both texts on the clipboard, in the layout
                                  // checked after the window closes.
                                  erro.Copiarinformaestcnicas1->Click();
                                  // The memo has the focus when the window comes up, and Enter closes it.
                                  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
                                  // Confirms the memo holds the focus before Enter is sent to it,
                                  // so the key press tests the memo's handling.
                                  ASSERT_EQ(QApplication::focusWidget(), erro.Memo1);
                                  QTest::keyClick(erro.Memo1, Qt::Key_Return);
                                  // Read right after the key press: Enter alone must have set OK
                                  // before Modais sets it anyway.
                                  result = f.ModalResult();
                              });
    // A plain database error opens only the error window, never the listing.
    EXPECT_EQ(shown, std::vector<std::string>{"F_Erro"});
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(memo,
              (std::vector<std::string>{"Já existe um registro com esta chave.", "Verifique os dados informados."}));
    // The technical copy keeps the raw text as it came, not the translated one.
    EXPECT_EQ(F_Erro->sMensagemTecnica, raw);
    // Each line ends in CRLF: the shown-message header, the shown lines, a blank line, the
    // technical header and the raw text.
    EXPECT_EQ(ui::Clipboard::GetText(),
              "****** Mensagem Exibida ******\r\n"
              "Já existe um registro com esta chave.\r\n"
              "Verifique os dados informados.\r\n"
              "\r\n"
              "****** Mensagem Técnica ******\r\n" +
                  raw + "\r\n");

    // A message the database does not know comes back as it is.
    Modais([&] { Falha("Campo 'X' não encontrado"); }, [&](ui::Form&) { memo = F_Erro->Memo1->Lines(); });
    EXPECT_EQ(memo, std::vector<std::string>{"Campo 'X' não encontrado"});
}

// Only "CTB_ONLINE" in capitals is the marker. The second case has it in lower case inside an ORA
// text and goes to the error window.
TEST_F(ErroTest, TheMarkerInCapitalsTakesTheListingPath) {
    struct Case {
        std::string message;
        std::vector<std::string> windows;
    } cases[] = {
        {"ORA-20100: CTB_ONLINE: contabilização on-line não realizada: 2 inconsistência(s) encontrada(s).",
         {"F_ProcessarContabilizacaoInconsistencia"}},
        {"ORA-20100: falha ctb_online na contabilização", {"F_Erro"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Two pending rows per case. The previous case's rows are gone, cleared either by the
        // listing path or by the explicit clearing at the end of the other branch.
        Registra(20, "TITULO RECEBER", "Conta contábil do empenho não informada");
        Registra(10, "TITULO PAGAR", "Histórico padrão inexistente");
        // Saved to prove the listing path leaves the error window's text untouched.
        const std::string memoBefore = F_Erro->Memo1->Text();
        std::string footer;
        int rows = 0;
        const auto shown = Modais([&] { Falha(c.message); },
                                  [&](ui::Form& f) {
                                      // The cast gives null for F_Erro, so only the listing window
                                      // is read.
                                      if (auto* lista = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia*>(&f)) {
                                          footer = lista->cxGrid1DBTableView1->FooterText();
                                          rows = lista->Q_Inconsistencia.RecordCount();
                                      }
                                  });
        EXPECT_EQ(shown, c.windows);
        if (c.windows[0] == "F_Erro") {
            // Not the marker: the pending rows stay for a later accounting.
            EXPECT_EQ(Count("select count(*) from tarbo_fis.inconsistencia_pendente"), 2);
            // Cleared by hand, so the next case starts with no pending rows.
            Sql("BEGIN TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; END;")->ExecSQL();
            continue;
        }
        // Both pending rows were recorded and listed. The footer is "Total:" followed by the row
        // count.
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(footer, "Total:2");
        EXPECT_EQ(F_Erro->Memo1->Text(), memoBefore) << "the error window keeps its last message";
        EXPECT_EQ(Count("select count(*) from tarbo_fis.inconsistencia_contabilizacao"), 0) << "cleared after listing";
        EXPECT_EQ(Count("select count(*) from tarbo_fis.inconsistencia_pendente"), 0);
        // The listing window is deleted through the event loop. Flushing deferred deletions lets
        // the guarded global become null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(F_ProcessarContabilizacaoInconsistencia.isNull()) << "the listing window is released";
    }
}

TEST_F(ErroTest, NoRecordedRowShowsNothingAndStillClears) {
    ui::DialogRecorder rec;
    // The marker with nothing pending shows no window and no dialog, yet the clearing routine
    // still runs once.
    EXPECT_TRUE(Modais([] { Falha("ORA-20100: CTB_ONLINE: nada"); }).empty());
    EXPECT_EQ(rec.Count(), 0);
    EXPECT_EQ(Count("select count(*) from tarbo.t_log where evento = 'ZERA'"), 1);
}

TEST_F(ErroTest, AFailureWhileListingStillClearsAndARecordingFailureClearsNothing) {
    // The listing cannot read the table (its description column is gone); recording is
    // made to succeed without writing to it.
    dbe::catalog::PutRoutine(erp_.dir, "TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", "PROCEDURE", "",
                             "DELETE FROM tarbo_fis.inconsistencia_pendente");
    // Renaming the description column makes the listing's query fail after recording succeeded.
    dbe::catalog::Exec(erp_.dir, "tarbo_fis",
                       "ALTER TABLE INCONSISTENCIA_CONTABILIZACAO RENAME COLUMN DESCRICAO_ERRO TO OBSERVACAO;");
    try {
        // Called directly rather than through Dispatch, so the listing's failure comes out to the
        // test instead of to a handler.
        F_Erro->Translate(nullptr, core::Exception("CTB_ONLINE"));
        ADD_FAILURE() << "the listing's failure was swallowed";
    } catch (const core::Exception& e) {
        // The propagated error names the column the listing could not read.
        EXPECT_NE(std::string(e.what()).find("DESCRICAO_ERRO"), std::string::npos) << e.what();
    }
    // Clearing ran even though listing failed.
    EXPECT_EQ(Count("select count(*) from tarbo.t_log where evento = 'ZERA'"), 1);

    // Recording now raises, which stops the path before the listing and the clearing.
    dbe::catalog::PutRoutine(erp_.dir, "TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", "PROCEDURE", "",
                             "SELECT RAISE_APPLICATION_ERROR(-20001, 'gravação recusada') FROM tarbo.dual");
    module_->Database1.Close();  // routines are read by new connections
    EXPECT_THROW(F_Erro->Translate(nullptr, core::Exception("CTB_ONLINE")), core::Exception);
    // Still the single 'ZERA' row from the first half: a failed recording clears nothing.
    EXPECT_EQ(Count("select count(*) from tarbo.t_log where evento = 'ZERA'"), 1) << "nothing cleared";
    // Either no listing window was made or it never stayed visible.
    EXPECT_TRUE(F_ProcessarContabilizacaoInconsistencia.isNull() ||
                F_ProcessarContabilizacaoInconsistencia->isHidden());
}

TEST_F(ErroTest, AFailingLookupShowsTheRawMessageAndASilentAbortNothing) {
    // The message lookup is made to raise. Translate then cannot translate and hands the raw text
    // on instead of showing its own window.
    dbe::catalog::PutRoutine(erp_.dir, "TARBO.PKG_ERRO.MENSAGEM_ERRO", "FUNCTION", "P_MSG",
                             "SELECT RAISE_APPLICATION_ERROR(-20001, 'pacote de mensagens inválido') FROM tarbo.dual");
    {
        ui::DialogRecorder rec;
        // No modal window opens; exactly one exception dialog shows the untranslated text.
        EXPECT_TRUE(Modais([] { Falha("ORA-00942: table or view does not exist"); }).empty());
        ASSERT_EQ(rec.Count(), 1);
        EXPECT_EQ(rec.Last().kind, ui::DialogRequest::Kind::Exception);
        EXPECT_EQ(rec.Last().text, "ORA-00942: table or view does not exist");
    }
    ui::DialogRecorder rec;
    // An abort is silent: no window and no dialog.
    EXPECT_TRUE(Modais([] { ui::Dispatch(nullptr, [] { core::Abort(); }); }).empty());
    EXPECT_EQ(rec.Count(), 0);
}

// The listing on its own: rows recorded straight into the table.
TEST_F(ErroTest, ListingShowsTheRecordedRowsInOrderWithTheirCount) {
    // 300 characters, longer than the 250 the grid keeps, so the cut and the whole text can both
    // be checked.
    const std::string longo(300, 'x');
    // Written straight to the recorded table, bypassing the pending rows and recording. Key 20 has
    // the earlier date; keys 10 and 30 share a date and differ in kind.
    dbe::catalog::Exec(erp_.dir, "tarbo_fis",
                       "INSERT INTO INCONSISTENCIA_CONTABILIZACAO VALUES "
                       "(1, '2024-03-05 00:00:00', 30, 'TITULO RECEBER', 'NF 30', '" +
                           longo +
                           "'),"
                           "(2, '2024-03-04 00:00:00', 20, 'TITULO PAGAR', 'NF 20', 'Conta contábil inexistente'),"
                           "(1, '2024-03-05 00:00:00', 10, 'CONTA CORRENTE', '12345-6', 'Sem conta contábil');");
    auto* w = new TF_ProcessarContabilizacaoInconsistencia(nullptr);
    // The window's constructor opens the query, so its data is ready before Show.
    ASSERT_TRUE(w->Q_Inconsistencia.Active()) << "opened with the window";
    EXPECT_EQ(w->Caption(), "Inconsistências Contábeis");
    EXPECT_EQ(w->size(), QSize(885, 560));
    EXPECT_EQ(w->sEmpresaContabil, "COMéRCIO LTDA");
    EXPECT_TRUE(std::regex_match(w->sPeriodoContabil, std::regex(R"(\d\d/\d\d/\d{4} a \d\d/\d\d/\d{4})")))
        << w->sPeriodoContabil;
    // The period starts at the server's date, formatted as DateToStr gives it.
    EXPECT_EQ(w->sPeriodoContabil.substr(0, 10), core::DateToStr(GetDataServidor()));

    auto& grid = *w->cxGrid1DBTableView1;
    // A width of -1 marks the description column, whose width is not checked.
    const std::vector<std::pair<std::string, int>> columns = {{"Empresa", 76},  {"Data", 74},       {"Chave", 69},
                                                              {"Espécie", 126}, {"Documento", 146}, {"Descrição", -1}};
    ASSERT_EQ(grid.Columns().size(), columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(grid.Columns()[i].Caption, columns[i].first);
        // HeaderAlignment is a flag set, so the horizontal-centre bit is tested alone.
        EXPECT_TRUE(grid.Columns()[i].HeaderAlignment & Qt::AlignHCenter) << "centred title";
        if (columns[i].second > 0) {
            EXPECT_EQ(grid.columnWidth(static_cast<int>(i)), columns[i].second);
        }
    }
    EXPECT_EQ(grid.FooterText(), "Total:3");
    // By date, then kind; the grid's description is cut to 250 characters, the printed one is whole.
    auto& q = w->Q_Inconsistencia;
    // Order by date, then kind: key 20 first; then CONTA CORRENTE (10) before TITULO RECEBER (30).
    std::vector<std::string> chaves;
    for (q.First(); !q.Eof(); q.Next()) chaves.push_back(q.FieldByName("CHAVE").AsString());
    EXPECT_EQ(chaves, (std::vector<std::string>{"20", "10", "30"}));
    q.Last();
    // The last row is key 30 with the 300-character text. DESCRICAO, the grid's column, stops at
    // 250 characters; DESCRICAO_ERRO keeps all of it.
    EXPECT_EQ(q.FieldByName("DESCRICAO").AsString().size(), 250u);
    EXPECT_EQ(q.FieldByName("DESCRICAO_ERRO").AsString(), longo);

    // Toolbar: Sair from the base, a divider, Imprime.
    q.First();
    w->Show();
    uitest::Flush();
    // Left-to-right order of the toolbar: Sair, the divider ToolButton1, then Imprime.
    EXPECT_LT(w->B_Sair->x(), w->ToolButton1->x());
    EXPECT_LT(w->ToolButton1->x(), w->B_Imprime->x());
    EXPECT_EQ(w->B_Imprime->Hint(), "Imprimir o relatório");
    // The rows area starts below the titles, so the footer does not push the header out of sight.
    EXPECT_GE(grid.viewport()->y(), grid.horizontalHeader()->height()) << "the footer leaves the titles visible";
    EXPECT_GT(grid.horizontalHeader()->height(), 0);
    EXPECT_TRUE(ui::RenderToPng(w, Output("session_inconsistencias.png")));
    w->Free();

    // The current company 0 is every company.
    module_->SetEmpresa(0);
    // The company name is read when the window is built, so a new window picks up company 0.
    w = new TF_ProcessarContabilizacaoInconsistencia(nullptr);
    EXPECT_EQ(w->sEmpresaContabil, "<Todas>");
    w->Free();
}

}  // namespace
