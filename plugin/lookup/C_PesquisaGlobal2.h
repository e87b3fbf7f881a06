#pragma once
// TF_PesquisaGlobal2: the second query-wrapping lookup, with a smaller feature set than
// TF_PesquisaGlobal5: no initial ordering, ROWID listed and shown like any column, a
// "&Pesquisar" button that is always enabled, and a search that only shows its result (one
// row found is not accepted by itself). One instance, F_PesquisaGlobal2, created at load.
#include "lookup/C_PesquisaBase.h"

namespace ui {
class DBGrid;
class MenuItem;
class Panel;
}  // namespace ui

class TF_PesquisaGlobal2 : public TF_PesquisaBase {
public:
    explicit TF_PesquisaGlobal2(QWidget* owner = nullptr);

    // Shows the rows of `SQL` and returns the value of result column `ResultField`
    // (1-based) of the row accepted; Null on cancel or when the result has no row.
    // `DefaultField` and `DefaultOperator` select the list entries (1-based); `Style`
    // pgWordSearch offers the search panel. A database error of the statement propagates
    // without showing the dialog.
    core::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    ui::DBGrid* DBGrid1 = nullptr;
    ui::Panel* Panel1 = nullptr;
    ui::SpeedButton* B_Pesquisa = nullptr;
    ui::MenuItem* Pesquisar1 = nullptr;

    // Runs the search: the condition of the panel replaces the previous one, the ordering
    // stays, the grid shows the result.
    void B_PesquisaClick(QObject* Sender);
    void FormShow(QObject* Sender);

protected:
    void Search() override { B_PesquisaClick(this); }
    QWidget* Grid() const override;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
