#pragma once
// TF_Erro: the plug-in's error window and the handler of every exception that escapes an
// event handler of its windows (DBSync installs Translate). One hidden instance, F_Erro,
// created at load and reused for every error.
//
// Translate shows the text the database's message function gives for the exception's
// message. A message carrying "CTB_ONLINE" (case-sensitive, anywhere) stands for
// accounting inconsistencies instead: they are recorded, listed and cleared, and the
// error window is not shown.
#include <exception>
#include <string>

#include "ui/Form.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"

class TF_Erro : public ui::Form {
public:
    explicit TF_Erro(QWidget* owner = nullptr);

    ui::Image* Image1 = nullptr;
    ui::SpeedButton* SpeedButton1 = nullptr;
    ui::Image* Image2 = nullptr;
    ui::Memo* Memo1 = nullptr;
    ui::PopupMenu* PopupMenu1 = nullptr;
    ui::MenuItem* Copiarinformaestcnicas1 = nullptr;
    ui::MenuItem* Fechar1 = nullptr;
    // The raw text of the last exception shown, for the technical copy.
    std::string sMensagemTecnica;

    // The exception handler (Sender is not used; of E only the message text). When the
    // message lookup itself fails, the raw message goes to the default message box.
    void Translate(QObject* Sender, const std::exception& E);
    // Closes the window with the result OK.
    void SpeedButton1Click(QObject* Sender);
    // Puts the shown text and the technical text on the clipboard, line by line.
    void Copiarinformaestcnicas1Click(QObject* Sender);

    static const char* const SQL_MENSAGEM_ERRO;
    static const char* const SQL_GRAVA_INCONSISTENCIA;
    static const char* const SQL_ZERA_INCONSISTENCIA;

private:
    // Records the inconsistencies, lists them when there are any, then clears them (also
    // when listing fails).
    void ProcessarInconsistencias();
    void Executar(const char* sql);
};

extern TF_Erro* F_Erro;
