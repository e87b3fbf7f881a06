#pragma once
// TF_PesquisaGlobal5: the single-row lookup. Shows the rows of any SELECT statement, lets
// the user narrow them (column, operator, case option, text) and order them by a column
// title, and returns one column's value of the row accepted. One instance,
// F_PesquisaGlobal5, created at load and reused by every call.
#include "lookup/C_PesquisaBase.h"

namespace ui {
class DBGrid;
class MenuItem;
class Panel;
}  // namespace ui

class TF_PesquisaGlobal5 : public TF_PesquisaBase {
public:
    explicit TF_PesquisaGlobal5(QWidget* owner = nullptr);

    // Shows the rows of `SQL` and returns the value of result column `ResultField`
    // (1-based, a ROWID column counted) of the row accepted; Null on cancel or when the
    // result has no row. `DefaultField` selects the column list's entry (counted with the
    // ROWID entry, which the list then drops), `DefaultOperator` the operator entry (both
    // 1-based); `Style` pgWordSearch offers the search panel; `OrderField`, when not empty,
    // orders the rows by that result column. A database error of the statement propagates
    // without showing the dialog.
    core::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                       const std::string& OrderField);

    ui::DBGrid* DBGrid1 = nullptr;
    ui::Panel* Panel1 = nullptr;
    ui::SpeedButton* B_Localiza = nullptr;
    ui::MenuItem* Pesquisar1 = nullptr;

    // Runs the search: the condition of the panel replaces the previous one, the ordering
    // stays; one row found accepts it, two or more leave the cursor on the first row and
    // end the command.
    void B_LocalizaClick(QObject* Sender);
    void FormShow(QObject* Sender);

protected:
    void Search() override { B_LocalizaClick(this); }
    QWidget* Grid() const override;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
