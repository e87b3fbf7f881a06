#pragma once
// Message dialogs and message boxes, shown or handed to the test seam. Also gathers the
// other dialogs (recorder, save, print) for the units that use several.
#include <functional>
#include <string>

#include "ui/DialogRequest.h"

namespace ui {

class Dialogs {
public:
    // Modal message dialog; returns the modal result of the button pressed (mrOk, mrYes...).
    // Its caption is the standard caption of its type ("Warning", "Error", "Information",
    // "Confirm"), its buttons carry the standard captions; both follow the translations.
    static int MessageDlg(const std::string& text, MsgDlgType type, unsigned buttons);
    // Modal message box with a caption; returns IDOK, IDYES, IDNO or IDCANCEL.
    static int MessageBox(const std::string& text, const std::string& caption, unsigned flags = MB_OK);
    // Shorthand for an information dialog with OK.
    static void ShowMessage(const std::string& text);

    // Test seam: while an answerer is installed no dialog is shown; it receives each
    // request and returns the result. Returns the previous answerer.
    using Answerer = std::function<int(const DialogRequest&)>;
    static Answerer SetAnswerer(Answerer a);
    // Shows (or hands to the answerer) a request; the way every dialog above ends.
    static int Run(const DialogRequest& r);
};

}  // namespace ui

// After the class: these headers include this one.
#include "ui/DialogRecorder.h"  // IWYU pragma: export
#include "ui/PrintDialog.h"     // IWYU pragma: export
#include "ui/SaveDialog.h"      // IWYU pragma: export
