#pragma once
// The host's main window: a menu that opens the balance sheet (modal or not), picks the
// language handed to the plug-in, and quits (LibExit, then unload).
#include <functional>
#include <string>

#include <QMainWindow>

#include "Plugin.h"
#include "SessionRows.h"

class QActionGroup;
class QLabel;

struct HostConfig {
    std::string dbFolder;
    std::string userName;
    int company = 1;
    int language = 1;
    bool batchErrors = false;  // errors to stderr instead of a message box (screenshots)
};

class HostWindow : public QMainWindow {
public:
    HostWindow(const HostConfig& cfg, dbe::Connection& conn, Plugin& plugin);

    // Writes the session rows and calls DBSync; shows a failure and returns false.
    bool Synchronise();
    void OpenReport(bool modal);
    void SetLanguage(int language);
    // Shows a failure the plug-in let through; the host keeps running.
    void ShowError(const std::string& where, const std::string& text);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    SessionParams sessionParams() const;
    void updateStatus();

    HostConfig cfg_;
    dbe::Connection& conn_;
    Plugin& plugin_;
    QLabel* info_ = nullptr;
    QActionGroup* languages_ = nullptr;
};
