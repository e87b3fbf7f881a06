/*
 * Preview window: a report viewer with a page-number edit, a zoom list, paging buttons and a
 * status label. The constructor registers the custom control classes and the handler names, loads
 * the definition, looks up its controls and gives the paging and close buttons standard glyphs.
 * Execute hands the viewer a report and shows the window modally. The executed_ flag, cleared on
 * each show, lets the first focus on the page edit generate the report once. Page changes in the
 * viewer are written back into the edit, and Enter or leaving the edit goes to the typed page.
 */
#include "U_Preview.h"

#include <QStyle>

#include "FrameworkResources.h"
#include "NumEdit.h"
#include "core/Strings.h"
#include "reporting/Report.h"
#include "reporting/ScrollBox.h"
#include "reporting/Viewer.h"
#include "ui/StdCtrls.h"

// As a QPointer it reads null once the window it points to is destroyed.
QPointer<TF_Preview> F_Preview;

TF_Preview::TF_Preview(QWidget* owner) : ui::Form(owner) {
    // The definition names these control classes, so they must be registered before LoadDefinition
    // creates them.
    TNumEdit::Register();
    rpt::Viewer::Register();
    using ui::KeyEvent;
    using ui::NotifyEvent;
    // The names are registered before loading so that the events the definition binds by name find
    // their handlers.
    Handler("FormShow", NotifyEvent([this](QObject* s) { FormShow(s); }));
    Handler("NumEdit1Enter", NotifyEvent([this](QObject* s) { NumEdit1Enter(s); }));
    Handler("NumEdit1Exit", NotifyEvent([this](QObject* s) { NumEdit1Exit(s); }));
    Handler("NumEdit1KeyDown", KeyEvent([this](QObject* s, int& k, unsigned sh) { NumEdit1KeyDown(s, k, sh); }));
    Handler("ppViewer1PageChange", NotifyEvent([this](QObject* s) { ppViewer1PageChange(s); }));
    Handler("ppViewer1StatusChange", NotifyEvent([this](QObject* s) { ppViewer1StatusChange(s); }));
    Handler("SpeedButton1Click", NotifyEvent([this](QObject* s) { SpeedButton1Click(s); }));
    Handler("SpeedButton2Click", NotifyEvent([this](QObject* s) { SpeedButton2Click(s); }));
    Handler("SpeedButton3Click", NotifyEvent([this](QObject* s) { SpeedButton3Click(s); }));
    Handler("SpeedButton4Click", NotifyEvent([this](QObject* s) { SpeedButton4Click(s); }));
    Handler("SpeedButton5Click", NotifyEvent([this](QObject* s) { SpeedButton5Click(s); }));
    Handler("SpeedButton6Click", NotifyEvent([this](QObject* s) { SpeedButton6Click(s); }));
    Handler("AdrockComboBox1Change", NotifyEvent([this](QObject* s) { AdrockComboBox1Change(s); }));
    Handler("B_ImprimeClick", NotifyEvent([this](QObject* s) { B_ImprimeClick(s); }));
    Handler("B_SairClick", NotifyEvent([this](QObject* s) { B_SairClick(s); }));
    Handler("Imprime1Click", NotifyEvent([this](QObject* s) { Imprime1Click(s); }));
    Handler("Irparapgina1Click", NotifyEvent([this](QObject* s) { Irparapgina1Click(s); }));
    Handler("Zoom1Click", NotifyEvent([this](QObject* s) { Zoom1Click(s); }));
    Handler("Sair1Click", NotifyEvent([this](QObject* s) { Sair1Click(s); }));
    InitFrameworkResources();
    LoadDefinition(":/framework/U_Preview.ui");

    // The controls exist only once the definition is loaded; Get is called after it.
    ppViewer1 = &Get<rpt::Viewer>("ppViewer1");
    NumEdit1 = &Get<TNumEdit>("NumEdit1");
    AdrockComboBox1 = &Get<ui::ComboBox>("AdrockComboBox1");
    L_Status = &Get<ui::Label>("L_Status");
    B_Sair = &Get<ui::SpeedButton>("B_Sair");
    B_Imprime = &Get<ui::SpeedButton>("B_Imprime");
    // Glyphs of the paging buttons.
    const std::pair<const char*, QStyle::StandardPixmap> glyphs[] = {{"SpeedButton3", QStyle::SP_MediaSkipBackward},
                                                                     {"SpeedButton4", QStyle::SP_MediaSeekBackward},
                                                                     {"SpeedButton5", QStyle::SP_MediaSeekForward},
                                                                     {"SpeedButton6", QStyle::SP_MediaSkipForward}};
    for (const auto& [name, pixmap] : glyphs) {
        auto& b = Get<ui::SpeedButton>(name);
        b.setIcon(style()->standardIcon(pixmap));
        b.setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The creation handler runs last, with every control and glyph in place.
    DoCreate();
}

// The viewer keeps the report's address, so the report must outlive the modal run, which returns
// only when the window closes.
void TF_Preview::Execute(rpt::Report& report) {
    ppViewer1->SetReport(&report);
    ShowModal();
}

void TF_Preview::FormShow(QObject*) {
    executed_ = false;
    // The viewer already stands at page width: no zoom change runs.
    AdrockComboBox1->SetItemIndex(0);
}

// Runs once per showing; the flag is set even when the viewer has no report, so a later focus does
// not retry.
void TF_Preview::NumEdit1Enter(QObject*) {
    if (executed_) return;
    if (rpt::Report* r = ppViewer1->GetReport()) r->PrintToDevices();
    executed_ = true;
}

// For example, a value of 3 gives the text "3" and page 3, while 5000000000 gives a ten-digit text
// that does not fit in 32 bits.
void TF_Preview::NumEdit1Exit(QObject*) {
    // Through its shortest text, so that a number beyond 32 bits fails the conversion.
    const int32_t page = core::StrToInt(core::FloatToStr(NumEdit1->Value()));
    ppViewer1->GotoPage(page);
}

void TF_Preview::NumEdit1KeyDown(QObject* Sender, int& Key, unsigned Shift) {
    rpt::ScrollBox& box = ppViewer1->GetScrollBox();
    rpt::ScrollBar& vert = box.VertScrollBar();
    rpt::ScrollBar& horz = box.HorzScrollBar();
    const int pageHeight = box.ClientHeight();
    // PageUp and PageDown step ten scroll increments (with an Increment of 5, Position moves by
    // 50) and cross to the neighbouring page only at the top or bottom edge; PageUp lands at the
    // bottom of the previous page.
    switch (Key) {
    // Enter goes to the typed page through the same path as leaving the edit.
    case ui::VK_RETURN: NumEdit1Exit(Sender); break;
    case ui::VK_PRIOR:
        if (vert.Position() == 0) {
            ppViewer1->PriorPage();
            vert.SetPosition(vert.Range() - pageHeight);
        } else {
            vert.SetPosition(vert.Position() - 10 * vert.Increment());
        }
        break;
    case ui::VK_NEXT:
        // At the bottom of the page (or with the whole page in view): the next page.
        if (vert.Position() >= vert.Range() - pageHeight) {
            ppViewer1->NextPage();
            vert.SetPosition(0);
        } else {
            vert.SetPosition(vert.Position() + 10 * vert.Increment());
        }
        break;
    case ui::VK_END:
        // Shift must equal Ctrl alone: Ctrl+Shift+End scrolls to the bottom instead of going to
        // the last page.
        if (Shift == ui::ssCtrl)
            ppViewer1->LastPage();
        else
            vert.SetPosition(vert.Range() - pageHeight);
        break;
    case ui::VK_HOME:
        if (Shift == ui::ssCtrl)
            ppViewer1->FirstPage();
        else
            vert.SetPosition(0);
        break;
    case ui::VK_LEFT: horz.SetPosition(horz.Position() - horz.Increment()); break;
    case ui::VK_UP: vert.SetPosition(vert.Position() - vert.Increment()); break;
    case ui::VK_RIGHT: horz.SetPosition(horz.Position() + horz.Increment()); break;
    case ui::VK_DOWN: vert.SetPosition(vert.Position() + vert.Increment()); break;
    default: break;
    }
    // The key is left as it is: the page box receives it too.
}

// Keeps the edit in step with the viewer; the page number is written with the edit's decimals.
void TF_Preview::ppViewer1PageChange(QObject*) { NumEdit1->SetValue(ppViewer1->AbsolutePageNo()); }

void TF_Preview::ppViewer1StatusChange(QObject*) { L_Status->SetCaption(ppViewer1->Status()); }

// The toolbar print button and B_Imprime both print from the viewer directly.
void TF_Preview::SpeedButton1Click(QObject*) { ppViewer1->Print(); }
void TF_Preview::SpeedButton2Click(QObject*) { Close(); }
void TF_Preview::SpeedButton3Click(QObject*) { ppViewer1->FirstPage(); }
void TF_Preview::SpeedButton4Click(QObject*) { ppViewer1->PriorPage(); }
void TF_Preview::SpeedButton5Click(QObject*) { ppViewer1->NextPage(); }
void TF_Preview::SpeedButton6Click(QObject*) { ppViewer1->LastPage(); }

void TF_Preview::AdrockComboBox1Change(QObject*) {
    // Entries 0 and 1 are unused: those indices choose a zoom setting instead. Index 5, for
    // example, zooms to 50%.
    static constexpr int kPercent[] = {0, 0, 100, 10, 25, 50, 75, 100, 150};
    const int i = AdrockComboBox1->ItemIndex();
    // With no item selected (-1) or an index past 8, the zoom is left as it is.
    if (i == 0)
        ppViewer1->SetZoomSetting(rpt::ZoomSetting::PageWidth);
    else if (i == 1)
        ppViewer1->SetZoomSetting(rpt::ZoomSetting::WholePage);
    else if (i >= 2 && i <= 8)
        ppViewer1->SetZoomPercentage(kPercent[i]);
    // The focus goes back to the page edit so the paging keys work at once; on the first focus of
    // a showing this also generates the report.
    NumEdit1->SetFocus();
}

void TF_Preview::B_ImprimeClick(QObject*) { ppViewer1->Print(); }
void TF_Preview::B_SairClick(QObject*) { Close(); }
// The menu items click the toolbar buttons, so they run whatever handler the definition bound to
// those buttons.
void TF_Preview::Imprime1Click(QObject*) { B_Imprime->Click(); }
void TF_Preview::Irparapgina1Click(QObject*) { NumEdit1->SetFocus(); }
void TF_Preview::Zoom1Click(QObject*) { AdrockComboBox1->SetFocus(); }
void TF_Preview::Sair1Click(QObject*) { B_Sair->Click(); }
