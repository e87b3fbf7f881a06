#pragma once
// TF_PesquisaGlobal: the filter lookup. The caller writes the dialog's statement itself,
// with a parameter :WordSearch that the dialog fills from the search text (a pattern in
// capitals with "%" wildcards, always bound, never pasted into the statement), and reads
// the accepted row back as one value (Open) or every value (GetResults). A title click
// sorts by that column, alternating ascending and descending (OrdenarPorColuna). One
// instance, F_PesquisaGlobal, created at load.
#include <vector>

#include "core/Variant.h"
#include "data/Data.h"
#include "ui/Form.h"

namespace ui {
class DBGrid;
class Edit;
class MenuItem;
class Panel;
class RadioButton;
class SpeedButton;
struct GridColumn;
}  // namespace ui

class TF_PesquisaGlobal : public ui::Form {
public:
    explicit TF_PesquisaGlobal(QWidget* owner = nullptr);

    // Set by the caller before Open: the 1-based column whose value Open returns, and
    // whether the search panel is offered (the statement then has :WordSearch).
    int ResultField = 1;
    bool WordSearch = false;

    // The caller sets its lines and any parameter besides WordSearch.
    db::Query Query;
    db::DataSource DataSource1;

    // Shows the dialog; returns the value of column ResultField of the accepted row, or
    // Null when the user cancelled (GetResults then keeps the row accepted before).
    core::Variant Open();
    // Value of column `index` (1-based) of the row accepted last; Null outside the columns
    // of that row or before any row was accepted.
    core::Variant GetResults(int index) const;

    ui::DBGrid* DBGrid1 = nullptr;
    ui::Panel* Panel1 = nullptr;
    ui::Edit* Word_Search = nullptr;
    ui::RadioButton* RadioButton1 = nullptr;  // "Conteúdo"
    ui::RadioButton* RadioButton2 = nullptr;  // "Iniciado por"
    ui::RadioButton* RadioButton3 = nullptr;  // "Finalizado por"
    ui::SpeedButton* B_OK = nullptr;
    ui::SpeedButton* B_Cancela = nullptr;
    ui::MenuItem* Pesquisar1 = nullptr;

    void FormShow(QObject* Sender);
    // Sets :WordSearch from the search text and runs the query again.
    void B_PesquisaClick(QObject* Sender);

private:
    void SetWordSearch();
    std::vector<core::Variant> Results;
};

// The title click of a lookup grid over a query: rewrites the statement's "where" and
// "order by" parts (the first occurrence of each word counts) to order by the column,
// ascending, or descending when the statement is already ordered ascending by it; the
// condition and the parameter values stay. A statement the database then refuses gets
// the message "Erro no filtro!" and is put back. A grid over anything but a query is left
// alone.
void OrdenarPorColuna(ui::DBGrid& grid, const ui::GridColumn& column);

extern TF_PesquisaGlobal* F_PesquisaGlobal;
