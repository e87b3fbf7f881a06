/*
 * Implements TF_PesquisaGlobal2: Open wraps the caller's statement with lookup::WrapStatement,
 * opens it, shows or hides the search button, panel and menu item by style, and returns one column
 * of the row accepted in the modal dialog. The search handler writes the panel's condition between
 * the statement's markers and opens the query again; the base class reaches it through Search.
 */
#include "lookup/C_PesquisaGlobal2.h"

#include "lookup/LookupStatement.h"
#include "lookup/QueryCloser.h"
#include "ui/DataGrid.h"
#include "ui/Menus.h"
#include "ui/Screen.h"
#include "ui/StdCtrls.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* owner) : TF_PesquisaBase(owner) {
    Handler("B_PesquisaClick", ui::NotifyEvent([this](QObject* s) { B_PesquisaClick(s); }));
    Handler("FormShow", ui::NotifyEvent([this](QObject* s) { FormShow(s); }));
    Load(":/lookup/C_PesquisaGlobal2.ui");
    DBGrid1 = &Get<ui::DBGrid>("DBGrid1");
    Panel1 = &Get<ui::Panel>("Panel1");
    B_Pesquisa = &Get<ui::SpeedButton>("B_Pesquisa");
    Pesquisar1 = GetPopupMenu()->FindItem("Pesquisar1");
    DBGrid1->SetDataSource(&DataSource1);
    DoCreate();
}

QWidget* TF_PesquisaGlobal2::Grid() const { return DBGrid1; }

core::Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                       pgStyle Style) {
    Query.Close();
    lookup::WrapStatement(Query.SQL, "SELECT * FROM (", SQL, ")");
    QueryCloser closer(Query);
    Query.Open();

    const bool search = Style == pgWordSearch;
    B_Pesquisa->SetVisible(search);
    Panel1->SetVisible(search);
    Pesquisar1->setEnabled(search);
    if (search) {
        FillColumnList();
        // The entries are picked only after FillColumnList has filled the column list, so the
        // 1-based DefaultField indexes the filled list.
        SelectEntry(*ComboBox1, DefaultField);
        SelectEntry(*ComboBox2, DefaultOperator);
    }
    Tag = search ? 1 : 0;

    // Any result other than mrOk, whatever closed the dialog, gives Null.
    if (ShowModal() != ui::mrOk) return core::Variant::Null();
    return CurrentValue(ResultField);
}

void TF_PesquisaGlobal2::FormShow(QObject*) {
    // The search text takes the focus when the panel is offered; its text is not selected.
    if (Panel1->Visible()) {
        Word_Search->setFocus();
        Word_Search->deselect();
    }
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*) {
    // The busy cursor lasts until the handler returns, so it covers the query's reopening.
    ui::BusyCursor busy;
    WriteSearchCondition();
    Query.Open();
}
