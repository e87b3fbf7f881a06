/*
 * Builds the host's main window and wires its menus to the plug-in: the report actions call
 * OpenReport, each language action stores the choice and synchronises again, and closing the
 * window unloads the plug-in and ends the event loop. Synchronise writes the session rows before
 * it calls DBSync, because the plug-in takes its parameters from those rows. The configuration is
 * held as a copy, so a language change stays inside this window. Failures go through ShowError,
 * which writes to stderr instead of showing a box when batchErrors is set.
 */
#include "HostWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include <iostream>

namespace {
const char* const kLanguageNames[] = {"Português", "Español", "English"};
}

HostWindow::HostWindow(const HostConfig& cfg, dbe::Connection& conn, Plugin& plugin)
    : cfg_(cfg), conn_(conn), plugin_(plugin) {
    setWindowTitle("ERP - Contabilidade");
    resize(900, 600);

    QMenu* relatorios = menuBar()->addMenu("&Relatórios");
    QAction* modal = relatorios->addAction("Balanço Patrimonial (Financeiro)...");
    modal->setShortcut(QKeySequence("Ctrl+B"));
    connect(modal, &QAction::triggered, this, [this] { OpenReport(true); });
    QAction* naoModal = relatorios->addAction("Balanço Patrimonial (Financeiro) — janela não modal");
    connect(naoModal, &QAction::triggered, this, [this] { OpenReport(false); });
    relatorios->addSeparator();
    QAction* sair = relatorios->addAction("&Sair");
    sair->setShortcut(QKeySequence("Ctrl+Q"));
    connect(sair, &QAction::triggered, this, &QWidget::close);

    QMenu* idioma = menuBar()->addMenu("&Idioma");
    languages_ = new QActionGroup(this);
    languages_->setExclusive(true);
    // Languages 1..3 map to indices 0..2 of kLanguageNames; the exclusive group keeps at most one
    // action checked, and a configured language outside 1..3 leaves none checked.
    for (int i = 0; i < 3; ++i) {
        QAction* a = idioma->addAction(kLanguageNames[i]);
        a->setCheckable(true);
        a->setChecked(cfg_.language == i + 1);
        languages_->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { SetLanguage(i + 1); });
    }

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    info_ = new QLabel(central);
    info_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    info_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(info_);
    setCentralWidget(central);
    updateStatus();
}

// The vector's order fixes the n_value positions: SERVER NAME gets 1, USER NAME 2, LANGUAGE 3 and
// DEFAULT COMPANY 4.
SessionParams HostWindow::sessionParams() const {
    // The plug-in's own copy of the connection parameters; no password goes here.
    return {{"SERVER NAME", cfg_.dbFolder},
            {"USER NAME", cfg_.userName},
            {"LANGUAGE", std::to_string(cfg_.language)},
            {"DEFAULT COMPANY", std::to_string(cfg_.company)}};
}

void HostWindow::updateStatus() {
    // A language outside 1..3 is shown under the first name; for example, language 0 displays
    // Português, so the index below stays inside the array.
    const int lang = cfg_.language >= 1 && cfg_.language <= 3 ? cfg_.language : 1;
    info_->setText(
        QString::fromStdString("<h2>ERP — Contabilidade</h2>"
                               "<p>Banco de dados: <b>" +
                               cfg_.dbFolder +
                               "</b><br>"
                               "Usuário: <b>" +
                               cfg_.userName +
                               "</b><br>"
                               "Empresa: <b>" +
                               std::to_string(cfg_.company) +
                               "</b><br>"
                               "Idioma do relatório: <b>" +
                               kLanguageNames[lang - 1] +
                               "</b></p>"
                               "<p>Relatórios &gt; Balanço Patrimonial (Financeiro)</p>"));
}

bool HostWindow::Synchronise() {
    try {
        WriteSessionRows(conn_, sessionParams());
    } catch (const std::exception& e) {
        ShowError("tarbo_session", e.what());
        return false;
    }
    // Reached only after the rows were written, because DBSync reads them; a failed write stops
    // here instead of syncing without parameters.
    const std::string err = plugin_.DBSync(conn_.handle());
    if (!err.empty()) {
        ShowError("DBSync", err);
        return false;
    }
    statusBar()->showMessage("Plug-in sincronizado com a conexão do ERP.", 5000);
    return true;
}

void HostWindow::OpenReport(bool modal) {
    const std::string err = plugin_.ShowReport(modal);
    if (!err.empty()) ShowError("Ex_F_RBalancoPatrimonialFinanceiro", err);
}

void HostWindow::SetLanguage(int language) {
    cfg_.language = language;
    updateStatus();
    // The new language reaches the plug-in only through a fresh set of session rows; Synchronise
    // reports its own failure, and the chosen language stays set.
    Synchronise();
}

void HostWindow::ShowError(const std::string& where, const std::string& text) {
    if (cfg_.batchErrors) {
        std::cerr << "erphost: " << where << ": " << text << "\n";
        return;
    }
    QMessageBox::critical(this, "ERP", QString::fromStdString(text));
}

void HostWindow::closeEvent(QCloseEvent* e) {
    // Unload calls LibExit only when it has not run yet, then closes the library; its error is
    // only logged because the window closes anyway.
    const std::string err = plugin_.Unload();
    if (!err.empty()) std::cerr << "erphost: LibExit: " << err << "\n";
    e->accept();
    // A report window left open counted as a window of the application; it is gone now.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
