/*
 * Implements TF_PesquisaGlobal5: Open wraps the caller's statement, appends an ordering line after
 * the ORDER BY marker when OrderField is given, opens the query, prepares the search controls and
 * returns one column of the row accepted. ROWID stays in the result but is hidden in the grid and
 * dropped from the column list. The search handler rewrites the condition, opens the query again
 * and hands the result to AcceptSingleRow; the base class reaches it through Search.
 */
#include "lookup/C_PesquisaGlobal5.h"

#include "core/Strings.h"
#include "lookup/LookupStatement.h"
#include "lookup/QueryCloser.h"
#include "ui/DataGrid.h"
#include "ui/Menus.h"
#include "ui/Screen.h"
#include "ui/StdCtrls.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* owner) : TF_PesquisaBase(owner) {
    Handler("B_LocalizaClick", ui::NotifyEvent([this](QObject* s) { B_LocalizaClick(s); }));
    Handler("FormShow", ui::NotifyEvent([this](QObject* s) { FormShow(s); }));
    Load(":/lookup/C_PesquisaGlobal5.ui");
    DBGrid1 = &Get<ui::DBGrid>("DBGrid1");
    Panel1 = &Get<ui::Panel>("Panel1");
    B_Localiza = &Get<ui::SpeedButton>("B_Localiza");
    Pesquisar1 = GetPopupMenu()->FindItem("Pesquisar1");
    // A ROWID column stays in the result (ResultField counts it) but is never shown.
    DBGrid1->HiddenFields = {"ROWID"};
    DBGrid1->SetDataSource(&DataSource1);
    DoCreate();
}

QWidget* TF_PesquisaGlobal5::Grid() const { return DBGrid1; }

core::Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                       pgStyle Style, const std::string& OrderField) {
    Query.Close();
    lookup::WrapStatement(Query.SQL, "SELECT * FROM (", SQL, ")");
    // A blank or space-only OrderField adds no line; a given one lands after the ORDER BY marker,
    // the part that condition rewrites leave untouched.
    const std::string order = core::Trim(OrderField);
    if (!order.empty()) Query.SQL.add(lookup::OrderByLine(order));
    QueryCloser closer(Query);
    Query.Open();

    if (Style == pgWordSearch) {
        B_Localiza->SetVisible(true);
        Panel1->SetVisible(true);
        Pesquisar1->setEnabled(true);
        FillColumnList();
        int rowid = -1;
        // The match ignores case; with several ROWID entries the last one counts.
        for (int i = 0; i < ComboBox1->count(); ++i)
            if (core::UpperAscii(ComboBox1->Items()[static_cast<size_t>(i)]) == "ROWID") rowid = i;
        // DefaultField is applied before the ROWID entry goes, so it counts that entry. Example:
        // with entries ROWID, NOME, CIDADE, DefaultField 2 chooses NOME at index 1; deleting index
        // 0 moves it to index 0, still NOME. With NOME, ROWID and the ROWID entry chosen, chosen
        // is 1 and min(1, 0) picks NOME.
        SelectEntry(*ComboBox1, DefaultField);
        if (rowid >= 0) {
            // The entry chosen by DefaultField stays chosen; when it was the ROWID entry
            // itself, the entry that takes its place (the last one, if it was last).
            const int chosen = ComboBox1->ItemIndex();
            ComboBox1->DeleteItem(rowid);
            if (chosen >= 0)
                ComboBox1->SetItemIndex(std::min(chosen > rowid ? chosen - 1 : chosen, ComboBox1->count() - 1));
        }
        SelectEntry(*ComboBox2, DefaultOperator);
        Tag = 1;
    } else {
        B_Localiza->SetVisible(false);
        Panel1->SetVisible(false);
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }

    if (ShowModal() != ui::mrOk) return core::Variant::Null();
    return CurrentValue(ResultField);
}

void TF_PesquisaGlobal5::FormShow(QObject*) {
    if (Tag == 1) {
        // The whole search text is selected, so typing replaces it.
        Word_Search->setFocus();
        Word_Search->SelectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*) {
    ui::BusyCursor busy;
    WriteSearchCondition();
    Query.Open();
    AcceptSingleRow();
}
