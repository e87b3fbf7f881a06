#pragma once
// TF_Preview: the modal window in which a report is looked at on the screen before (or
// instead of) printing. A page viewer fills it, between a tool bar (close, print, paging
// with a go-to-page box, zoom) and a status line; a pop-up menu gives the shortcuts.
//
//   F_Preview = new TF_Preview();
//   F_Preview->Execute(report);   // report.DeviceType already "Screen"
//   F_Preview->Free();
//
// Execute does not generate the pages: the page box gets the focus when the window opens,
// and its first enter generates the report into the viewer.
#include <QPointer>

#include "ui/Form.h"

class TNumEdit;
namespace ui {
class ComboBox;
class Label;
class SpeedButton;
}  // namespace ui
namespace rpt {
class Report;
class Viewer;
}  // namespace rpt

class TF_Preview : public ui::Form {
public:
    explicit TF_Preview(QWidget* owner = nullptr);

    // Attaches the report to the viewer and shows the window modally; returns when it closes.
    void Execute(rpt::Report& report);

    // Components of the window's definition.
    rpt::Viewer* ppViewer1 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    ui::ComboBox* AdrockComboBox1 = nullptr;
    ui::Label* L_Status = nullptr;
    ui::SpeedButton* B_Sair = nullptr;
    ui::SpeedButton* B_Imprime = nullptr;

    // Handlers, bound by name from the definition.
    void FormShow(QObject* Sender);
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, int& Key, unsigned Shift);
    void ppViewer1PageChange(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void AdrockComboBox1Change(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Irparapgina1Click(QObject* Sender);
    void Zoom1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);

    // True once the report has been generated into the viewer during this showing.
    bool Executed() const { return executed_; }

private:
    bool executed_ = false;
};

// The current preview window (null when none).
extern QPointer<TF_Preview> F_Preview;
