#pragma once
// TF_RelatorioExportar: the export dialog of a report window. The user picks the format
// (spreadsheet or PDF) and the target path, then Salvar writes the file; the dialog stays
// open for further exports until the user closes it. Opened by
// TF_Print_Form5::exportar_relatorio, which hands over the rows and the report to export.
//
// The exports run on a hidden TF_Print_Form5 of the dialog's own (F_Print_Form5), created
// and freed with the dialog, so the spreadsheet writer's workbook lives as long as the
// dialog: each further spreadsheet export appends one more (empty) worksheet to it.
#include <QPointer>

#include "C_Consult_Form5.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"

class TF_Print_Form5;
namespace db {
class DataSet;
}
namespace rpt {
class Report;
}

class TF_RelatorioExportar : public TF_Consult_Form5 {
public:
    explicit TF_RelatorioExportar(QWidget* owner = nullptr);

    ui::Label* Label1 = nullptr;
    ui::ComboBox* cxComboFormaExportar = nullptr;  // 0 "Excel", 1 "PDF"
    ui::Label* Label11 = nullptr;
    ui::Edit* caminho = nullptr;
    ui::SpeedButton* b_arquivo = nullptr;
    ui::SaveDialog SaveDialog1;

    // Set by exportar_relatorio before the dialog is shown.
    db::DataSet* Q_Registro = nullptr;   // the rows of a spreadsheet export
    rpt::Report* ppRelatorio = nullptr;  // the report of a PDF export
    int NumeroTotalColunas = 0;          // carried along; neither export uses it

    // The base's creation handler, then the hidden report window that runs the exports.
    void FormCreate(QObject* Sender);
    // The base's show handler, then the first format ("Excel") selected.
    void FormShow(QObject* Sender);
    // The base's destroy handler, then the hidden report window freed.
    void FormDestroy(QObject* Sender);
    // Runs the save dialog; a chosen file goes into the path box.
    void b_arquivoClick(QObject* Sender);
    // Salvar: the spreadsheet written to the path as typed, or the PDF to the path with
    // ".pdf" appended. An empty path is refused with a message.
    void B_LocalizaClick(QObject* Sender);

private:
    QPointer<TF_Print_Form5> impressao_;  // the report window this dialog created
};

// The current export dialog (null when none).
extern QPointer<TF_RelatorioExportar> F_RelatorioExportar;
