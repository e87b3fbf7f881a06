// The plug-in's life cycle driven in process (the static parts of libbalanco.so), with
// the local clock replaced so that the clock comparison can be walked to the boundary.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <cstdlib>

#include "ErpSessionFixture.h"
#include "core/FormatSettings.h"
#include "library/Library.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "report/U_RBalancoPatrimonialFinanceiro.h"
#include "session/U_Datamodule_Library.h"
#include "session/U_Erro.h"
#include "session/U_TARBO.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/FormLoader.h"

namespace {

// The exact warning text the modal report path shows when the clocks are too far apart; it is
// compared character for character with the recorded dialog, so accents and the final full stop
// must match.
const char* const kClockWarning = "Data/hora do servidor é muito diferente do computador local.";

// Each test starts from LibInit with the own-login variables set and a host login in erp_'s
// database. TearDown undoes these in reverse order: clock override off, queued modal actions
// dropped, library freed, host logged out, variables removed.
class LibraryTest : public ::testing::Test {
protected:
    // The variables must be set before LibInit so that start-up reads them; the third argument 1
    // overwrites values left by an earlier test in the same process.
    void SetUp() override {
        // The own-login settings the session module reads at start-up.
        setenv("BALANCO_SERVER_NAME", erp_.dir.c_str(), 1);
        setenv("BALANCO_USER_NAME", erp_.user.c_str(), 1);
        setenv("BALANCO_PASSWORD", erp_.password.c_str(), 1);
        setenv("BALANCO_ROLE_PASSWORD", erp_.rolePassword.c_str(), 1);
        LibInit();
        // Login without a session argument logs into the default session, whose handles LibDBSync
        // accepts; a login into another session is refused (see DBSyncRefusesForeignHandles).
        host_ = erp_.Login();
    }
    void TearDown() override {
        // Restores the real local clock first, so a test's override never reaches the next test or
        // the exit code.
        SetLocalClock(nullptr);
        ui::Form::ClearModalActions();
        // Runs even when the test already called LibExit_; LibExitTwiceThenEveryCallFails shows
        // that a second call does not throw.
        LibExit_();
        // Guarded because a test may log the host out itself, as
        // ServerClockFailureLeavesTheWindowAlone does.
        if (dbe::IsValidHandle(host_)) dbe::Logout(host_);
        for (const char* n : {"BALANCO_SERVER_NAME", "BALANCO_USER_NAME", "BALANCO_PASSWORD", "BALANCO_ROLE_PASSWORD"})
            unsetenv(n);
    }

    // The host's parameter rows, as the host writes them into its own session.
    void WriteRows(const std::vector<std::tuple<std::string, std::string, int>>& rows) {
        // The rows go in on the host's own connection, the handle later passed to LibDBSync; pos
        // is stored as n_value, which orders the list LibDBSync builds.
        dbe::Connection& c = dbe::Resolve(host_);
        for (const auto& [name, value, pos] : rows)
            c.execute("insert into tarbo.tarbo_session (name, c_value, n_value) values (:n, :v, :p)",
                      {{"n", dbe::Value::Text(name)}, {"v", dbe::Value::Text(value)}, {"p", dbe::Value::Int(pos)}});
    }
    // Counts the rows left in the session table; after a LibDBSync the count is expected to be 0.
    int HostRows() {
        auto st = dbe::Resolve(host_).prepare("select count(*) from tarbo.tarbo_session");
        st->execute();
        st->step();
        // count(*) can come back as an integer or a floating value, so both kinds are read; the
        // cast truncates the floating case.
        return static_cast<int>(st->column(0).kind == dbe::Value::Kind::Integer ? st->column(0).i : st->column(0).f);
    }

    ErpSessionFixture erp_;
    // 0 until SetUp's login succeeds, so TearDown checks validity before logging out.
    dbe::DbHandle host_ = 0;
};

// Before any LibDBSync, Database1 holds its built-in parameter list and is not connected; the
// server name comes from BALANCO_SERVER_NAME set in SetUp.
TEST_F(LibraryTest, StartUpLeavesTheDatabaseDisconnectedWithItsBuiltInList) {
    ASSERT_TRUE(DataModule_Library);
    EXPECT_FALSE(DataModule_Library->Database1.Connected());
    EXPECT_EQ(DataModule_Library->Database1.Params().values("SERVER NAME"), erp_.dir);
    EXPECT_EQ(DataModule_Library->Database1.Params().values("DEFAULT COMPANY"), "1");
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), 1);
    EXPECT_EQ(core::FormatSettings::Current().shortDateFormat, "dd/mm/yyyy");
    // The framework's numeric edit is known to window definitions from start-up on.
    EXPECT_TRUE(ui::FormLoader::IsRegistered("NumEdit"));
    // Both spellings are checked: with and without the leading T.
    EXPECT_TRUE(ui::FormLoader::IsRegistered("TNumEdit"));
}

TEST_F(LibraryTest, TheLookupWindowsExistHiddenFromStartUpToLibExit) {
    const std::vector<ui::Form*> lookups = {F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                            F_PesquisaGlobal5Report};
    // QPointer becomes null when its object is destroyed. This lets the test tell whether each
    // window was freed, not just whether its global was cleared.
    std::vector<QPointer<ui::Form>> alive;
    for (ui::Form* f : lookups) {
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->parentWidget(), nullptr) << "owned by the application object, not a child window";
        alive.emplace_back(f);
    }
    LibExit_();
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
    for (const auto& f : alive) EXPECT_TRUE(f.isNull()) << "destroyed";
}

TEST_F(LibraryTest, DBSyncTakesOverTheHostsParameterRows) {
    // The n_value positions 2, 1, 4, 3 reorder the rows to USER NAME, SERVER NAME, X, LANGUAGE.
    // The fourth name carries the marker both before and after X and still yields the plain key X.
    WriteRows({{"*BDE*SERVER NAME", erp_.dir, 2},
               {"*BDE*USER NAME", "CONTADOR", 1},
               {"*BDE*LANGUAGE", "3", 4},
               {"*BDE*X*BDE*", "y", 3}});
    LibDBSync(host_);
    db::Database& d = DataModule_Library->Database1;
    EXPECT_TRUE(d.Connected());
    // The library takes over the host's handle instead of opening a connection of its own.
    EXPECT_EQ(d.Handle(), host_);
    const std::vector<std::string> expected = {"USER NAME=CONTADOR", "SERVER NAME=" + erp_.dir, "X=y", "LANGUAGE=3"};
    EXPECT_EQ(d.Params().lines, expected) << "only the host's rows, in n_value order";
    EXPECT_EQ(HostRows(), 0) << "the rows are deleted once read";
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), 3);
    EXPECT_EQ(GetUsuario(), "CONTADOR") << "queries run on the host's connection";

    // Again without new rows: an empty list and language 1.
    LibDBSync(host_);
    // The rows were deleted by the first sync, so the second builds an empty list and the language
    // falls back to 1.
    EXPECT_TRUE(d.Params().lines.empty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), 1);
    EXPECT_TRUE(d.Connected());
}

TEST_F(LibraryTest, TheErrorWindowHandlesExceptionsFromDBSyncUntilLibExit) {
    ASSERT_TRUE(F_Erro);
    EXPECT_FALSE(F_Erro->isVisible());
    // Dispatch sends the exception through the application's handler. While F_Erro exists, the
    // handler shows it modally with a translated message instead of a message box.
    auto fail = [] { ui::Dispatch(nullptr, [] { throw core::Exception("ORA-01476: divisor is equal to zero"); }); };

    LibDBSync(host_);
    std::vector<std::string> shown;
    // Answers the one modal F_Erro with Ok so that fail() returns; shown collects the name of
    // every window that went modal.
    ui::Form::OnNextModal([&](ui::Form& f) {
        shown.push_back(f.Name());
        f.SetModalResult(ui::mrOk);
    });
    {
        // This recorder counts message boxes only during the first fail(); a second recorder is
        // created after LibExit_.
        ui::DialogRecorder rec;
        fail();
        EXPECT_EQ(rec.Count(), 0);
    }
    EXPECT_EQ(shown, std::vector<std::string>{"F_Erro"});
    // The ORA code becomes the Portuguese text in Memo1; the raw exception text does not appear.
    EXPECT_EQ(F_Erro->Memo1->Lines(), std::vector<std::string>{"Divisão por zero."});

    // Once LibExit has freed the window, a window still open gets the default message box.
    LibExit_();
    EXPECT_EQ(F_Erro, nullptr);
    ui::DialogRecorder rec;
    fail();
    ASSERT_EQ(rec.Count(), 1);
    EXPECT_EQ(rec.Last().kind, ui::DialogRequest::Kind::Exception);
    EXPECT_EQ(rec.Last().text, "ORA-01476: divisor is equal to zero");
}

// Each case writes at most one LANGUAGE row and sets language 5 first, so a kept value would show.
// Only an exact number is taken: "2 " with a trailing space falls back to 1, and 7 is accepted as
// it stands. The read deletes the row, so every case starts empty.
TEST_F(LibraryTest, LanguageFromTheParameterList) {
    struct Case {
        const char* value;  // null: no LANGUAGE row
        int expected;
    } cases[] = {{"1", 1}, {"2", 2}, {"3", 3}, {nullptr, 1}, {"", 1}, {"abc", 1}, {"2 ", 1}, {"7", 7}};
    for (const Case& c : cases) {
        if (c.value) WriteRows({{"*BDE*LANGUAGE", c.value, 1}});
        DataModule_Library->siLangDispatcher_Main.SetActiveLanguage(5);
        LibDBSync(host_);
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), c.expected)
            << (c.value ? c.value : "(none)");
    }
}

TEST_F(LibraryTest, DBSyncRefusesForeignHandles) {
    // A handle value that no login returned is refused with an exception instead of being adopted.
    EXPECT_THROW(LibDBSync(0xDEADBEEF), core::Exception);
    const dbe::SessionId other = dbe::CreateSession();
    const dbe::DbHandle foreign = erp_.Login(other);
    try {
        LibDBSync(foreign);
        ADD_FAILURE() << "a handle of another session was adopted";
    } catch (const core::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("Database handle owned by a different session"), std::string::npos)
            << e.what();
    }
    dbe::Logout(foreign);
    // After both refusals the host's own handle is still accepted and adopted.
    LibDBSync(host_);  // still usable afterwards
    EXPECT_EQ(DataModule_Library->Database1.Handle(), host_);
}

// The session table is redefined without N_VALUE, so reading the rows fails. The handle is adopted
// before that read, so Connected and Handle change, while the parameter list and language 2 stay
// as they were.
TEST_F(LibraryTest, DBSyncFailingToReadTheRowsKeepsTheAdoptedConnection) {
    // A session table without n_value: reading the rows fails after the adoption.
    dbe::catalog::PutSessionTable(erp_.dir, "TARBO.TARBO_SESSION",
                                  "CREATE TABLE TARBO_SESSION (NAME VARCHAR2(100), C_VALUE VARCHAR2(4000))");
    const dbe::DbHandle host = erp_.Login();
    const std::vector<std::string> before = DataModule_Library->Database1.Params().lines;
    DataModule_Library->siLangDispatcher_Main.SetActiveLanguage(2);
    EXPECT_THROW(LibDBSync(host), core::Exception);
    EXPECT_TRUE(DataModule_Library->Database1.Connected());
    EXPECT_EQ(DataModule_Library->Database1.Handle(), host);
    EXPECT_EQ(DataModule_Library->Database1.Params().lines, before);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), 2);
    // Closed and logged out here because TearDown only logs out host_.
    DataModule_Library->Database1.Close();
    dbe::Logout(host);
}

// Offsets of exactly ±0.125 day (3 hours) must not warn, while ±(0.125 + 1/1440) ≈ ±0.12569 day (3
// h 1 min) must. The comparison is therefore strictly greater than 3 hours in both directions.
TEST_F(LibraryTest, ModalClockComparisonIsStrictInBothDirections) {
    LibDBSync(host_);
    const double threeHoursOneMinute = 0.125 + 1.0 / 1440;
    struct Case {
        double localMinusServer;
        bool warns;
    } cases[] = {
        {0, false}, {0.125, false}, {-0.125, false}, {threeHoursOneMinute, true}, {-threeHoursOneMinute, true}};
    struct Outcome {
        int dialogs = 0;
        std::string text;
        ui::MsgDlgType type = ui::MsgDlgType::Information;
        unsigned buttons = 0;
        // Modal actions still queued after the call; 1 means the window never went modal, so Close
        // never ran.
        int pendingModal = 0;
        bool destroyed = false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localMinusServer);
        // The test clock reads the server clock (to the second) just after the library did.
        // Should the server clock tick between the reading before the call and the test
        // clock's, the two readings may differ by a second: the call is made again.
        Outcome o;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const core::TDateTime before = GetDataServidor();
            core::TDateTime seen = before;
            // The override reads the server clock again when the library asks for local time.
            // Local minus server then equals the case's offset exactly, as long as the server
            // second did not change in between.
            SetLocalClock([&] {
                seen = GetDataServidor();
                return seen + c.localMinusServer;
            });
            ui::DialogRecorder dialogs;
            // Closes the window if it goes modal; if the warning stops the call first, this action
            // stays queued and pendingModal records it.
            ui::Form::OnNextModal([](ui::Form& f) { f.Close(); });
            LibShowBalancoPatrimonialFinanceiro(true);
            o = Outcome{};
            o.dialogs = dialogs.Count();
            if (o.dialogs) {
                o.text = dialogs.Last().text;
                o.type = dialogs.Last().type;
                o.buttons = dialogs.Last().buttons;
            }
            o.pendingModal = ui::Form::PendingModalActions();
            // Null once the call freed the window; the test expects this on both the warning and
            // the shown path.
            o.destroyed = F_RBalancoPatrimonialFinanceiro.isNull();
            // Cleared on every attempt so that an unused action cannot close the window of the
            // next attempt.
            ui::Form::ClearModalActions();
            if (seen == before) break;  // one server second throughout: the outcome stands
        }
        if (c.warns) {
            ASSERT_EQ(o.dialogs, 1);
            EXPECT_EQ(o.text, kClockWarning);
            EXPECT_EQ(o.type, ui::MsgDlgType::Warning);
            EXPECT_EQ(o.buttons, unsigned(ui::mbOK));
            EXPECT_EQ(o.pendingModal, 1) << "the window was not shown";
        } else {
            EXPECT_EQ(o.dialogs, 0);
            EXPECT_EQ(o.pendingModal, 0) << "the window was shown modally";
        }
        EXPECT_TRUE(o.destroyed) << "destroyed in both cases";
    }
}

// One action is queued per call. Each call creates a new window, points the global at it and frees
// it afterwards, so the global is null once both calls are done.
TEST_F(LibraryTest, TwoModalCallsEachHaveTheirOwnWindow) {
    LibDBSync(host_);
    std::vector<std::string> captions;
    std::vector<ui::Form*> windows;
    for (int i = 0; i < 2; ++i)
        ui::Form::OnNextModal([&](ui::Form& f) {
            windows.push_back(&f);
            EXPECT_EQ(F_RBalancoPatrimonialFinanceiro.data(), &f) << "the global names the latest window";
            captions.push_back(f.Caption());
            f.Close();
        });
    LibShowBalancoPatrimonialFinanceiro(true);
    LibShowBalancoPatrimonialFinanceiro(true);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Balanço Patrimonial (Financeiro)", "Balanço Patrimonial (Financeiro)"}));
    EXPECT_TRUE(F_RBalancoPatrimonialFinanceiro.isNull());
}

// A day's difference would warn on the modal path. Here the window is shown non-modally with no
// dialog, although the local clock is still read once.
TEST_F(LibraryTest, NonModalSkipsTheComparisonAndKeepsTheWindow) {
    LibDBSync(host_);
    int clockReads = 0;
    SetLocalClock([&] {
        ++clockReads;
        return core::Now() + 1;  // a day off
    });
    ui::DialogRecorder dialogs;
    LibShowBalancoPatrimonialFinanceiro(false);
    ASSERT_FALSE(F_RBalancoPatrimonialFinanceiro.isNull());
    EXPECT_TRUE(F_RBalancoPatrimonialFinanceiro->isVisible());
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(clockReads, 1) << "both clocks are still read";
    F_RBalancoPatrimonialFinanceiro->Close();
    EXPECT_FALSE(F_RBalancoPatrimonialFinanceiro.isNull()) << "closing does not destroy it; unload does";
}

// Without LibDBSync the report logs in by itself from the BALANCO_* variables, so Database1 holds
// a handle other than host_. The fixture logs the session preparation into tarbo.t_log, which must
// hold exactly NLS, then EMPRESA.
TEST_F(LibraryTest, ReportBeforeDBSyncLogsInByItself) {
    erp_.LogSessionPreparation();
    ui::Form::OnNextModal([](ui::Form& f) { f.Close(); });
    LibShowBalancoPatrimonialFinanceiro(true);
    db::Database& d = DataModule_Library->Database1;
    EXPECT_TRUE(d.Connected());
    EXPECT_NE(d.Handle(), host_);
    EXPECT_EQ(GetEmpresaAtual().toInt(), 1);
    // Ordering by rowid gives the rows in the order they were inserted.
    auto st = dbe::Resolve(host_).prepare("select EVENTO, VALOR from tarbo.t_log order by rowid");
    st->execute();
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->column(0).s, "NLS");
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->column(0).s, "EMPRESA");
    EXPECT_FALSE(st->step());
}

TEST_F(LibraryTest, ServerClockFailureLeavesTheWindowAlone) {
    LibDBSync(host_);
    // The library adopted this handle, so logging it out makes the server clock read fail. The
    // call throws before the window is shown or freed.
    dbe::Logout(host_);  // the host's connection goes away under the library
    EXPECT_THROW(LibShowBalancoPatrimonialFinanceiro(true), core::Exception);
    EXPECT_FALSE(F_RBalancoPatrimonialFinanceiro.isNull()) << "neither shown nor destroyed by the call";
    EXPECT_FALSE(F_RBalancoPatrimonialFinanceiro->isVisible());
}

// After the first LibExit_, the data module is gone, the host handle is still valid and a second
// LibExit_ does nothing. Each entry point then throws "Library not initialised".
TEST_F(LibraryTest, LibExitTwiceThenEveryCallFails) {
    LibDBSync(host_);
    LibExit_();
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_TRUE(dbe::IsValidHandle(host_)) << "the host's connection stays open";
    EXPECT_NO_THROW(LibExit_());
    // The unary plus turns each captureless lambda into a function pointer, so both share one type
    // in the initializer list.
    for (auto call :
         {+[](dbe::DbHandle h) { LibDBSync(h); }, +[](dbe::DbHandle) { LibShowBalancoPatrimonialFinanceiro(false); }}) {
        try {
            call(host_);
            ADD_FAILURE() << "a call after LibExit went through";
        } catch (const core::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("Library not initialised"), std::string::npos) << e.what();
        }
    }
}

TEST(ClockComparison, BoundariesAreStrict) {
    // s is noon of a day. The second argument lies three hours (0.125 day) either side, which is
    // not too far, then one second (1/86400 day) beyond that, which is too far.
    const core::TDateTime s = core::EncodeDate(2024, 1, 1) + 0.5;
    EXPECT_FALSE(ClocksTooFarApart(s, s - 0.125));
    EXPECT_FALSE(ClocksTooFarApart(s, s + 0.125));
    EXPECT_TRUE(ClocksTooFarApart(s, s - 0.125 - 1.0 / 86400));
    EXPECT_TRUE(ClocksTooFarApart(s, s + 0.125 + 1.0 / 86400));
}

}  // namespace
