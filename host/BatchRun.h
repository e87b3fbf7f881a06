#pragma once
// A batch run of the balance sheet: the report window opened through the plug-in's export
// and driven through Qt's widget tree of the shared process, as a user would drive it. The
// host knows the window and its controls by their object names only.
//
// 1. The export shows the window (modally, as the host's menu does).
// 2. The companies are chosen in the two lists by their keys, the dates typed, each warehouse
//    picked in the warehouse search ("Código" "=" code, Localizar), the check box set.
// 3. Imprime; the print dialog is answered "print to file" with a temporary file beside
//    OUT.pdf, which becomes OUT.pdf only when the run succeeded.
// 4. With a preview picture: Visualiza, whole-page zoom, the first page saved, Sair.
// 5. Sair.
//
// Every message the window shows (a refused parameter, a database error in the error
// window) is written to stderr and ends the run with exit code 1; so does a company, local
// company or warehouse that the window does not offer to the user.
#include <string>
#include <vector>

#include <QPointer>
#include <QTimer>

#include "BatchOptions.h"

class Plugin;
class QWidget;

class BatchRun {
public:
    BatchRun(const BatchOptions& options, Plugin& plugin);
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // Runs the report; 0 when the PDF (and the preview picture) were written, else 1.
    int Run();

    // Without a display (no DISPLAY or WAYLAND_DISPLAY and no QT_QPA_PLATFORM chosen), the
    // windows are made offscreen. Call before the QApplication is created.
    static void UseOffscreenWithoutDisplay();

private:
    void Drive();
    bool Fill(QWidget* form);
    bool ChooseKey(QWidget* form, const char* name, int code, const std::string& what);
    bool TypeDate(QWidget* form, const char* name, const std::string& date);
    bool PickWarehouse(QWidget* form, int code);
    bool Press(QWidget* form, const char* name);

    void WatchModal();
    void AnswerPrintDialog(QWidget* dialog);
    void AnswerWarehouseSearch(QWidget* dialog);
    bool SavePreview(QWidget* preview);
    void Refuse(const std::string& message);

    const BatchOptions& options_;
    Plugin& plugin_;
    std::string pdf_, partial_, png_;
    QTimer driver_;
    QTimer watcher_;
    QPointer<QWidget> form_;
    QPointer<QWidget> answered_;  // the modal window an answer was given to
    int pendingWarehouse_ = -1;   // the code being searched
    bool previewWanted_ = false;
    bool previewSaved_ = false;
    bool previewZoomed_ = false;
    bool failed_ = false;
    bool driving_ = false;
    std::vector<std::string> messages_;
};
