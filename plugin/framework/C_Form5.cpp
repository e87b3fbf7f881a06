/*
 * Adds a close button, an Esc menu item and Enter-key navigation to the toolbar window. Each
 * handler is registered by name before the definition is loaded, so the loaded components bind to
 * it. The protected constructor leaves DoCreate to the most derived class.
 */
#include "C_Form5.h"

#include "EnterKeyNavigation.h"
#include "ui/Application.h"

TF_Single_Form5::TF_Single_Form5(QWidget* owner) : TF_Single_Form5(owner, kDerivedForm) { DoCreate(); }

TF_Single_Form5::TF_Single_Form5(QWidget* owner, DerivedForm) : TF_Global_Form5(owner, kDerivedForm) {
    // Registration has to come before LoadDefinition, which binds events to these names.
    Handler("FormCreate", ui::NotifyEvent([this](QObject* s) { FormCreate(s); }));
    Handler("FormShow", ui::NotifyEvent([this](QObject* s) { FormShow(s); }));
    Handler("FormDestroy", ui::NotifyEvent([this](QObject* s) { FormDestroy(s); }));
    Handler("FormKeyPress", ui::KeyPressEvent([this](QObject* s, char16_t& k) { FormKeyPress(s, k); }));
    Handler("B_SairClick", ui::NotifyEvent([this](QObject* s) { B_SairClick(s); }));
    Handler("Sair1Click", ui::NotifyEvent([this](QObject* s) { Sair1Click(s); }));
    LoadDefinition(":/framework/C_Form5.ui");
    B_Sair = &Get<ui::SpeedButton>("B_Sair");
    PopupMenu3 = &Get<ui::PopupMenu>("PopupMenu3");
    Sair1 = &Get<ui::MenuItem>("Sair1");
}

// Pending messages are processed at creation, so the window is drawn before the derived window
// goes on with its own creation work.
void TF_Single_Form5::FormCreate(QObject*) { ui::Application::Instance().ProcessMessages(); }

void TF_Single_Form5::FormShow(QObject*) {}

void TF_Single_Form5::FormDestroy(QObject*) {}

void TF_Single_Form5::FormKeyPress(QObject*, char16_t& Key) { EnterKeyNavigation(*this, Key); }

void TF_Single_Form5::B_SairClick(QObject*) { Close(); }

// Goes through B_Sair's click, not Close(), so a handler a derived window put on B_Sair runs as
// well.
void TF_Single_Form5::Sair1Click(QObject*) { B_Sair->Click(); }
