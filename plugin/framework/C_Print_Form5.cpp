#include "C_Print_Form5.h"

#include <QPointer>

#include "EnterKeyNavigation.h"
#include "FrameworkResources.h"
#include "core/Exception.h"
#include "i18n/Translator.h"
#include "ui/Application.h"

TF_Print_Form5::TF_Print_Form5(QWidget* owner) : TF_Print_Form5(owner, kDerivedForm) { DoCreate(); }

TF_Print_Form5::TF_Print_Form5(QWidget* owner, DerivedForm) : ui::Form(owner) {
    Handler("FormCreate", ui::NotifyEvent([this](QObject* s) { FormCreate(s); }));
    Handler("FormShow", ui::NotifyEvent([this](QObject* s) { FormShow(s); }));
    Handler("FormKeyPress", ui::KeyPressEvent([this](QObject* s, char16_t& k) { FormKeyPress(s, k); }));
    Handler("B_VisualizaClick", ui::NotifyEvent([this](QObject* s) { B_VisualizaClick(s); }));
    Handler("B_ImprimeClick", ui::NotifyEvent([this](QObject* s) { B_ImprimeClick(s); }));
    Handler("B_SairClick", ui::NotifyEvent([this](QObject* s) { B_SairClick(s); }));
    Handler("B_ConfiguraClick", ui::NotifyEvent([this](QObject* s) { B_ConfiguraClick(s); }));
    Handler("ToolButton6Click", ui::NotifyEvent([this](QObject* s) { ToolButton6Click(s); }));
    i18n::RegisterDefinitions();
    InitFrameworkResources();
    LoadDefinition(":/framework/C_Print_Form5.ui");
    PrintDialog1.Name = "PrintDialog1";
    PrintDialog1.PageNumbers = true;
    Panel_ToolBar = &Get<ui::Panel>("Panel_ToolBar");
    Panel_TopToolBar = &Get<ui::Panel>("Panel_TopToolBar");
    ToolBar1 = &Get<ui::ToolBar>("ToolBar1");
    B_Sair = &Get<ui::SpeedButton>("B_Sair");
    B_Imprime = &Get<ui::SpeedButton>("B_Imprime");
    B_Visualiza = &Get<ui::SpeedButton>("B_Visualiza");
    Bevel_Panel = &Get<ui::Bevel>("Bevel_Panel");
    B_Envia = &Get<ui::SpeedButton>("B_Envia");
    siLang_F_Print_Form5 = &Get<i18n::Translator>("siLang_F_Print_Form5");
    B_Exportar = &Get<ui::SpeedButton>("B_Exportar");
    ToolButton1 = &Get<ui::ToolButton>("ToolButton1");
}

void TF_Print_Form5::FormCreate(QObject*) {
    ui::Application::Instance().ProcessMessages();
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](QObject* s) { ExecutaVisualiza(s); };
    B_Imprime->OnClick = [this](QObject* s) { ExecutaImprime(s); };
    BotaoClicado = false;
}

void TF_Print_Form5::ExecutaVisualiza(QObject* Sender) { Executa(EventoVisualizaFilho, Sender); }

void TF_Print_Form5::ExecutaImprime(QObject* Sender) { Executa(EventoImprimeFilho, Sender); }

void TF_Print_Form5::Executa(const ui::NotifyEvent& handler, QObject* Sender) {
    // The focused control's exit handling runs before the report starts.
    SetActiveControl(nullptr);
    // A click that reaches the window while a run is going on (through a nested message
    // loop: the preview, a dialog) is dropped without a message.
    if (BotaoClicado) core::Abort();
    BotaoClicado = true;
    // Released when the run returns, aborts or fails; the window may be gone by then.
    struct Release {
        QPointer<TF_Print_Form5> form;
        ~Release() {
            if (form) form->BotaoClicado = false;
        }
    } release{this};
    if (handler) handler(Sender);
}

void TF_Print_Form5::FormShow(QObject*) {}

void TF_Print_Form5::FormKeyPress(QObject*, char16_t& Key) { EnterKeyNavigation(*this, Key); }

void TF_Print_Form5::B_VisualizaClick(QObject*) {}

void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::B_SairClick(QObject*) { Close(); }

void TF_Print_Form5::ToolButton6Click(QObject*) { Close(); }

void TF_Print_Form5::B_ConfiguraClick(QObject*) { PrintDialog1.Execute(); }
