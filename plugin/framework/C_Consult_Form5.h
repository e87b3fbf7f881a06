#pragma once
// TF_Consult_Form5: the base of consultation windows. Adds the consultation toolbar (search,
// details, print and a hidden chart button), a printer dialog and CliqueTitulo, which a
// derived window binds to its data grid's title click to sort the grid's query by the
// clicked column.
#include "C_Form5.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"

class TF_Consult_Form5 : public TF_Single_Form5 {
public:
    explicit TF_Consult_Form5(QWidget* owner = nullptr);

    ui::ToolButton* ToolButton1 = nullptr;
    ui::SpeedButton* B_Localiza = nullptr;
    ui::SpeedButton* b_detalhe = nullptr;
    ui::SpeedButton* b_imprime = nullptr;
    ui::SpeedButton* b_grafico = nullptr;
    ui::PrintDialog PrintDialog1;

    // Takes the focus from the focused control, so that its exit handling runs before a
    // search; derived windows call it first from their own search handler.
    void B_LocalizaClick(QObject* Sender);

    // Re-sorts the query behind the column's data grid by the column's field, ascending:
    // the ordering block after the last "/* Clausula ORDER BY */" line of the statement
    // is replaced (a statement without one gets the WHERE and ORDER BY marker lines
    // appended first), and the query opens again on its first row. The hourglass shows
    // meanwhile. A failure to open propagates; the query then stays closed with the new
    // text. The column must belong to a data grid of this window whose dataset is a query.
    void CliqueTitulo(ui::GridColumn& Column);

    // The statement lines CliqueTitulo makes of `lines` to order by `fieldName`.
    static void OrdenarPor(std::vector<std::string>& lines, const std::string& fieldName);

protected:
    TF_Consult_Form5(QWidget* owner, DerivedForm);
};
