// The real libbalanco.so, loaded with dlopen by the host's plug-in loader, walked through
// the calling order: load, report before DBSync (own login), DBSync, modal and non-modal
// report, failures as std::exception, LibExit twice, unload.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "ErpSessionFixture.h"
#include "HostWindow.h"
#include "Plugin.h"
#include "SessionRows.h"

namespace {

int g_argc = 1;
char g_arg0[] = "test_plugin_abi";
char* g_argv[] = {g_arg0, nullptr};

// One Qt application for the whole program, created before the plug-in is loaded (the
// plug-in then uses it, as it uses the host's).
void EnsureApp() {
    static QApplication* app = new QApplication(g_argc, g_argv);
    (void)app;
}

// The own-login settings of the plug-in, pointing at the fixture database.
void SetOwnLogin(const ErpSessionFixture& erp) {
    setenv("BALANCO_SERVER_NAME", erp.dir.c_str(), 1);
    setenv("BALANCO_USER_NAME", erp.user.c_str(), 1);
    setenv("BALANCO_PASSWORD", erp.password.c_str(), 1);
    setenv("BALANCO_ROLE_PASSWORD", erp.rolePassword.c_str(), 1);
}

void ClearOwnLogin() {
    for (const char* n : {"BALANCO_SERVER_NAME", "BALANCO_USER_NAME", "BALANCO_PASSWORD", "BALANCO_ROLE_PASSWORD"})
        unsetenv(n);
}

int Count(dbe::DbHandle h, const std::string& sql) {
    auto st = dbe::Resolve(h).prepare(sql);
    st->execute();
    st->step();
    const dbe::Value v = st->column(0);
    return static_cast<int>(v.kind == dbe::Value::Kind::Integer ? v.i : v.f);
}

bool ReportWindowVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromUtf8("Balanço Patrimonial (Financeiro)")) return true;
    return false;
}

// Closes the modal window the next call opens, from inside its modal loop.
void CloseNextModal(bool* seen) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, seen] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            *seen = w->windowTitle() == QString::fromUtf8("Balanço Patrimonial (Financeiro)");
            w->close();
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

TEST(PluginAbi, OnlyTheThreeExportsAreVisible) {
    FILE* p = popen(("nm -D --defined-only " + std::string(BALANCO_SO) + " 2>/dev/null").c_str(), "r");
    ASSERT_TRUE(p);
    std::set<std::string> functions;
    char line[1024];
    while (fgets(line, sizeof line, p)) {
        char addr[64], type[8], name[900];
        if (std::sscanf(line, "%63s %7s %899s", addr, type, name) == 3 &&
            (type[0] == 'T' || type[0] == 'D' || type[0] == 'B' || type[0] == 'W' || type[0] == 'V' || type[0] == 'u'))
            functions.insert(name);
    }
    pclose(p);
    EXPECT_EQ(functions, (std::set<std::string>{"DBSync", "Ex_F_RBalancoPatrimonialFinanceiro", "LibExit"}));
}

TEST(PluginAbi, CallingOrder) {
    EnsureApp();
    ErpSessionFixture erp;
    erp.LogSessionPreparation();
    SetOwnLogin(erp);
    const dbe::DbHandle host = erp.Login();

    Plugin plugin;
    ASSERT_TRUE(plugin.Load(BALANCO_SO)) << plugin.error();
    // Start-up ran while loading: the error window exists, hidden, before any export is called.
    bool errorWindow = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_Erro") errorWindow = !w->isVisible();
    EXPECT_TRUE(errorWindow);

    // Before any DBSync the report's first query makes the library log in by itself and
    // prepare its session: national-language settings, then company 1.
    EXPECT_EQ(plugin.ShowReport(false), "");
    EXPECT_TRUE(ReportWindowVisible());
    EXPECT_EQ(Count(host, "select count(*) from tarbo.t_log where EVENTO = 'NLS'"), 1);
    EXPECT_EQ(Count(host, "select count(*) from tarbo.t_log where EVENTO = 'EMPRESA' and VALOR = 1"), 1);

    // DBSync reads and deletes the host's rows through the host's own connection.
    WriteSessionRows(dbe::Resolve(host),
                     {{"SERVER NAME", erp.dir}, {"USER NAME", erp.user}, {"LANGUAGE", "2"}, {"DEFAULT COMPANY", "1"}});
    EXPECT_EQ(Count(host, "select count(*) from tarbo.tarbo_session"), 4);
    EXPECT_EQ(plugin.DBSync(host), "");
    EXPECT_EQ(Count(host, "select count(*) from tarbo.tarbo_session"), 0);

    // Modal: the window is shown until closed; the call returns then.
    bool modalSeen = false;
    CloseNextModal(&modalSeen);
    EXPECT_EQ(plugin.ShowReport(true), "");
    EXPECT_TRUE(modalSeen);

    // Failures come through as std::exception; the host keeps going.
    EXPECT_NE(plugin.DBSync(0xBAD0BAD).find("Invalid database handle"), std::string::npos);
    EXPECT_EQ(plugin.DBSync(host), "");

    EXPECT_EQ(plugin.LibExit(), "");
    EXPECT_EQ(plugin.LibExit(), "") << "a second LibExit is harmless";
    EXPECT_NE(plugin.DBSync(host).find("Library not initialised"), std::string::npos);
    EXPECT_NE(plugin.ShowReport(false).find("Library not initialised"), std::string::npos);
    EXPECT_TRUE(dbe::IsValidHandle(host)) << "the host's connection stays open";

    // Unloading takes the non-modal window with it.
    EXPECT_TRUE(ReportWindowVisible());
    plugin.Unload();
    EXPECT_FALSE(ReportWindowVisible());
    dbe::Logout(host);
    ClearOwnLogin();
}

TEST(HostSide, SessionRowsReplaceTheOldOnes) {
    ErpSessionFixture erp;
    const dbe::DbHandle h = erp.Login();
    WriteSessionRows(dbe::Resolve(h), {{"A", "1"}, {"B", "2"}});
    WriteSessionRows(dbe::Resolve(h), {{"SERVER NAME", erp.dir}, {"USER NAME", erp.user}});
    auto st = dbe::Resolve(h).prepare("select name, c_value, n_value from tarbo.tarbo_session order by n_value");
    st->execute();
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->column(0).s, "*BDE*SERVER NAME");
    EXPECT_EQ(st->column(1).s, erp.dir);
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->column(0).s, "*BDE*USER NAME");
    EXPECT_FALSE(st->step());
    dbe::Logout(h);
}

// Runs last: closing the host window asks the Qt application to quit.
TEST(HostSide, HostWindowLendsItsConnectionAndUnloadsOnClose) {
    EnsureApp();
    ErpSessionFixture erp;
    SetOwnLogin(erp);
    const dbe::DbHandle h = erp.Login();
    Plugin plugin;
    ASSERT_TRUE(plugin.Load(BALANCO_SO)) << plugin.error();
    HostConfig cfg;
    cfg.dbFolder = erp.dir;
    cfg.userName = erp.user;
    cfg.batchErrors = true;
    {
        HostWindow w(cfg, dbe::Resolve(h), plugin);
        EXPECT_TRUE(w.Synchronise());
        EXPECT_EQ(Count(h, "select count(*) from tarbo.tarbo_session"), 0) << "DBSync took the rows";
        w.SetLanguage(3);  // rows written again, DBSync again
        EXPECT_EQ(Count(h, "select count(*) from tarbo.tarbo_session"), 0);
        w.OpenReport(false);
        EXPECT_TRUE(ReportWindowVisible());
        w.close();
        EXPECT_FALSE(plugin.Loaded()) << "LibExit and unload on close";
        EXPECT_FALSE(ReportWindowVisible());
    }
    dbe::Logout(h);
    ClearOwnLogin();
}

}  // namespace
