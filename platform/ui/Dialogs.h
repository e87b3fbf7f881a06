#pragma once
// Message dialogs, message boxes, save and print dialogs, and the seams through which
// tests answer them and read what they said.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPrinter;

namespace ui {

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

// Buttons of a message dialog (bit set).
enum MsgDlgButton : unsigned {
    mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64,
    mbAll = 128, mbNoToAll = 256, mbYesToAll = 512, mbHelp = 1024
};
constexpr unsigned mbYesNo = mbYes | mbNo;
constexpr unsigned mbOKCancel = mbOK | mbCancel;

// Flags of a message box (icon and buttons, as the Windows call takes them).
enum MessageBoxFlag : unsigned {
    MB_OK = 0, MB_OKCANCEL = 1, MB_YESNOCANCEL = 3, MB_YESNO = 4,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40
};
// Results of a message box.
enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// What a dialog said, as the seam records it.
struct DialogRequest {
    enum class Kind { MessageDlg, MessageBox, Exception } kind = Kind::MessageDlg;
    std::string text;
    std::string caption;   // window caption as shown ("Warning", ".:: Advertência ::.")
    MsgDlgType type = MsgDlgType::Information;
    unsigned buttons = mbOK;    // MsgDlgButton set (message boxes are mapped to it)
    unsigned flags = 0;         // MessageBox flags, as given
};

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

// The default answer for a request: the result of its first button (OK, Yes...).
int DefaultAnswer(const DialogRequest& r);

// Records every dialog and answers from a script (first in, first out); when the script
// runs dry each dialog gets its default answer. Installs itself for its lifetime.
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;
    void Answer(int result) { script_.push_back(result); }
    const std::vector<DialogRequest>& Requests() const { return requests_; }
    int Count() const { return static_cast<int>(requests_.size()); }
    const DialogRequest& Last() const { return requests_.back(); }
    void Clear() { requests_.clear(); }

private:
    std::vector<DialogRequest> requests_;
    std::vector<int> script_;
    Dialogs::Answerer previous_;
};

// Save dialog: Execute() returns true when a file was chosen (FileName holds it).
class SaveDialog {
public:
    std::string Name;
    std::string Title;
    std::string FileName;
    std::string Filter;      // "Excel (*.xlsx)|*.xlsx|PDF (*.pdf)|*.pdf"
    int FilterIndex = 1;     // 1-based
    std::string DefaultExt;  // without the dot
    std::string InitialDir;
    bool Execute();
    // Test seam: the answerer returns the chosen file name, or nothing for cancel.
    using Answerer = std::function<std::optional<std::string>(const SaveDialog&)>;
    static Answerer SetAnswerer(Answerer a);
};

// Printer setup dialog over a printer the dialog owns (created on first use). It cannot
// be copied: the printer belongs to one dialog.
class PrintDialog {
public:
    PrintDialog();
    ~PrintDialog();
    PrintDialog(const PrintDialog&) = delete;
    PrintDialog& operator=(const PrintDialog&) = delete;
    std::string Name;
    bool PageNumbers = false;   // offer the page range
    bool PrintToFile = false;   // offer printing to a file
    // The pages chosen (0 and 0: all of them) and the range offered.
    int FromPage = 0, ToPage = 0, MinPage = 1, MaxPage = 9999;
    QPrinter& Printer();
    bool HasPrinter() const { return printer_ != nullptr; }
    // Shows Qt's print dialog (printing to a PDF file offered when PrintToFile is on);
    // true when the user confirmed.
    bool Execute();
    // Test seam: the answerer stands in for the user (it may set FromPage, ToPage and the
    // printer's output file) and returns whether the dialog was confirmed.
    using Answerer = std::function<bool(PrintDialog&)>;
    static Answerer SetAnswerer(Answerer a);

private:
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace ui
