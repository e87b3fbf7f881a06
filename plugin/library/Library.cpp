#include "library/Library.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/Exception.h"
#include "core/FormatSettings.h"
#include "core/Strings.h"
#include "data/Data.h"
#include "framework/NumEdit.h"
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

namespace {

enum class State { NotLoaded, Loaded, Closed };
State g_state = State::NotLoaded;

// Function-local, so that it exists whenever it is first used.
std::function<core::TDateTime()>& LocalClock() {
    static std::function<core::TDateTime()> clock;
    return clock;
}

core::TDateTime LocalNow() { return LocalClock() ? LocalClock()() : core::Now(); }

void RequireInitialised() {
    if (g_state == State::Loaded) return;
    if (g_state == State::Closed) throw core::Exception("Library not initialised: LibExit was already called");
    throw core::Exception("Library not initialised");
}

// Takes the object out of its global first, then destroys it: nothing can reach a
// half-destroyed object through the global.
template <class T>
void FreeGlobal(T*& global) {
    T* obj = global;
    global = nullptr;
    delete obj;
}

}  // namespace

bool ClocksTooFarApart(core::TDateTime server, core::TDateTime local) {
    return server - 0.125 > local || server + 0.125 < local;
}

void SetLocalClock(std::function<core::TDateTime()> clock) { LocalClock() = std::move(clock); }

bool LibInitialised() { return g_state == State::Loaded; }

void LibStartOnce() {
    if (g_state == State::NotLoaded) LibInit();
}

void LibInit() {
    if (g_state == State::Loaded) return;
    try {
        ui::Application& app = ui::Application::Instance();
        // The framework's own control, by the names stored definitions give it.
        TNumEdit::Register();
        // The library-wide windows come first (the lookup windows, then the error window),
        // then the session data module; each is owned by the application object (a form
        // made without owner is) and not shown.
        F_PesquisaGlobal = new TF_PesquisaGlobal(nullptr);
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2(nullptr);
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5(nullptr);
        F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report(nullptr);
        F_Erro = new TF_Erro(nullptr);
        DataModule_Library = new TDataModule_Library(nullptr);
        app.Own(DataModule_Library);
        core::FormatSettings::Current().shortDateFormat = "dd/mm/yyyy";
        core::FormatSettings::Current().dateSeparator = '/';
        g_state = State::Loaded;
    } catch (...) {
        FreeGlobal(F_PesquisaGlobal);
        FreeGlobal(F_PesquisaGlobal2);
        FreeGlobal(F_PesquisaGlobal5);
        FreeGlobal(F_PesquisaGlobal5Report);
        FreeGlobal(F_Erro);
        FreeGlobal(DataModule_Library);
        throw;
    }
}

void LibDBSync(db::DbHandle hostHandle) {
    RequireInitialised();
    ui::Application& app = ui::Application::Instance();
    // 1. The hidden top-level window that owns the library's windows.
    app.MainWindow();
    // 2. The error window that exists now becomes the handler of exceptions escaping the
    //    windows. Should it be gone when an exception comes (after LibExit, from a window
    //    still open), the application's default message box shows it.
    app.SetOnException([erro = QPointer<TF_Erro>(F_Erro)](QObject* sender, const std::exception& e) {
        if (erro)
            erro->Translate(sender, e);
        else
            ui::Application::Instance().ShowException(e);
    });
    // 3.-4. Close every dataset and the database, then adopt the host's connection; the
    //    engine refuses an unknown handle or one of another session.
    db::Database& database = DataModule_Library->Database1;
    database.CloseDataSets();
    database.Close();
    database.SetHandle(hostHandle);
    // 5. The host's parameter rows, read and deleted through its own connection.
    std::string parametros;
    ReadParametrosBDE(parametros);
    // 6.-8. The list can change only while disconnected: release, replace, adopt again.
    database.Close();
    database.SetParamsText(parametros);
    database.SetHandle(hostHandle);
    // 9. The active language: LANGUAGE as an integer, 1 when missing or not an integer.
    int32_t language = 1;
    if (!core::TryStrToInt(database.Params().values("LANGUAGE"), language)) language = 1;
    DataModule_Library->siLangDispatcher_Main.SetActiveLanguage(language);
}

void ShowReportForm(ui::Form* form, bool modal) {
    const core::TDateTime server = GetDataServidor();
    const core::TDateTime local = LocalNow();
    if (!modal) {
        form->Show();
        return;
    }
    // The window goes in both cases, also when showing it fails.
    struct Destroy {
        ui::Form* f;
        ~Destroy() { f->Free(); }
    } destroy{form};
    if (ClocksTooFarApart(server, local)) {
        ui::Dialogs::MessageDlg("Data/hora do servidor é muito diferente do computador local.", ui::MsgDlgType::Warning,
                                ui::mbOK);
        return;
    }
    form->ShowModal();
}

void LibShowBalancoPatrimonialFinanceiro(bool modal) {
    RequireInitialised();
    auto* form = new TF_RBalancoPatrimonialFinanceiro(nullptr);
    F_RBalancoPatrimonialFinanceiro = form;
    ShowReportForm(form, modal);
}

void LibExit_() {
    if (g_state == State::Loaded) {
        // The lookup windows and the error window go first; then the session data
        // module, which lets go of an adopted handle without closing it.
        FreeGlobal(F_PesquisaGlobal);
        FreeGlobal(F_PesquisaGlobal2);
        FreeGlobal(F_PesquisaGlobal5);
        FreeGlobal(F_PesquisaGlobal5Report);
        FreeGlobal(F_Erro);
        FreeGlobal(DataModule_Library);
    }
    g_state = State::Closed;
    // Finalisation of the GUI layer's components runs on every call.
}

void LibUnload() noexcept {
    try {
        LibExit_();
        // Without a Qt application (the host already tore its own down at exit) widgets can
        // no longer be destroyed safely; the process is ending anyway.
        if (ui::Application::Exists() && QCoreApplication::instance()) ui::Application::Shutdown();
    } catch (...) {
    }
}
