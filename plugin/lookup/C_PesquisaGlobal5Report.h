#pragma once
// TF_PesquisaGlobal5Report: the lookup for report parameters. Shows the rows of a caller's
// statement in a grid table view and returns the keys of the rows picked: the row under
// the cursor, or in multi-select mode every row marked in the selection column SEL. A
// statement with an active/inactive column gets the situation filter ("Ativos",
// "Inativos") and inactive rows painted red. Marks live only in the query's local cache.
// One instance, F_PesquisaGlobal5Report, created at load.
#include <optional>
#include <string>
#include <vector>

#include "lookup/C_PesquisaBase.h"

namespace ui {
class CheckBox;
class GridTableView;
class MenuItem;
class Panel;
}  // namespace ui

// What a caller sets before each call; every field goes back to its default after the
// call (and when the dialog is created).
struct TParametrosPesquisa {
    std::string Sql;                // the caller's SELECT statement
    core::Variant ResultField;      // column of the keys: from 0 with SEL first (multi-select), from 1 (single)
    core::Variant DefaultField;     // 1-based entry of the column list (SEL and the situation column left out)
    core::Variant DefaultOperator;  // 1-based entry of the operator list
    std::string
        nomeCampoAtivo;  // the active/inactive column, in capitals; empty: "ATIVO" when the statement mentions it
    pgStyle Style = pgWordSearch;          // kept; the search panel is always offered
    bool utilizaMultiplasSelecao = false;  // multi-select mode
};

class TF_PesquisaGlobal5Report : public TF_PesquisaBase {
public:
    explicit TF_PesquisaGlobal5Report(QWidget* owner = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    // Shows the dialog for parametrosPesquisa. Returns the text of each chosen key (in the
    // query's order; possibly empty in multi-select mode), or nothing when the user
    // cancelled or an error stopped the call (no message is shown). Null keys have no text
    // and are left out. The parameters are back at their defaults afterwards.
    std::optional<std::vector<std::string>> Open();
    // Puts every field of parametrosPesquisa back to its default.
    void ReiniciarParametros();
    // Closes the query and sets its lines to the wrapped statement; opens it when asked.
    void MontarSql(bool open = true);

    ui::GridTableView* cxGrid1DBTableView1 = nullptr;
    ui::Panel* Panel1 = nullptr;
    ui::Panel* pnlAtivo = nullptr;
    ui::CheckBox* chkAtivos = nullptr;
    ui::CheckBox* chkInativos = nullptr;
    ui::Panel* pnlMultiplasSelecao = nullptr;
    ui::SpeedButton* B_Localiza = nullptr;
    ui::MenuItem* Pesquisar1 = nullptr;
    db::UpdateSQL UPD_Query;

    // The search: panel condition plus the situation clause on a fresh statement; one row
    // found accepts it, two or more leave the cursor on the first row and end the command
    // (never when the search runs as the dialog shows).
    void B_LocalizaClick(QObject* Sender);
    void FormShow(QObject* Sender);
    void cxGrid1DBTableView1DblClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);

protected:
    void Search() override { B_LocalizaClick(this); }
    QWidget* Grid() const override;

private:
    // Grid columns: 0 the selection column, 1..9 the plain columns, 10 the situation column.
    static constexpr int kSelectionColumn = 0;
    static constexpr int kSituationColumn = 10;
    bool SituationFilterShown() const;
    // Sets SEL of every row (in the view's order) to what `mark` gives for its current value.
    void MarkRows(double (*mark)(double current));
    // Appends the chosen keys to `list` (which keeps what was added when this fails).
    void BuildResultList(std::vector<std::string>& list);
    bool showing_ = false;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
