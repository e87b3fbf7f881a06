#pragma once
// TF_Single_Form5: the base of single-record windows. Adds to the toolbar strip a close
// button (B_Sair), closing with Esc (the form's pop-up menu item Sair1, which clicks
// B_Sair, so a derived click handler of B_Sair runs too) and Enter-key navigation.
//
// Handlers are bound by name from the definitions. A derived window replaces one by
// registering its own under the same name; to run the inherited one first it calls it
// directly (TF_Single_Form5::FormCreate(Sender)).
#include "C_Global_Form5.h"
#include "ui/Menus.h"

class TF_Single_Form5 : public TF_Global_Form5 {
public:
    explicit TF_Single_Form5(QWidget* owner = nullptr);

    ui::SpeedButton* B_Sair = nullptr;
    ui::PopupMenu* PopupMenu3 = nullptr;
    ui::MenuItem* Sair1 = nullptr;

    // Lets the application process its pending messages.
    void FormCreate(QObject* Sender);
    // No effect of their own; derived windows call them first from theirs.
    void FormShow(QObject* Sender);
    void FormDestroy(QObject* Sender);
    // Enter-key navigation (EnterKeyNavigation.h).
    void FormKeyPress(QObject* Sender, char16_t& Key);
    // Closes the window.
    void B_SairClick(QObject* Sender);
    // Performs a click on B_Sair.
    void Sair1Click(QObject* Sender);

protected:
    TF_Single_Form5(QWidget* owner, DerivedForm);
};
