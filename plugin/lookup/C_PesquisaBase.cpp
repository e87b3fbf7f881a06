/*
 * Holds the machinery shared by the wrapping lookups. The constructor ties the query to its data
 * source and binds the common handlers; a derived window then calls Load to read its definition
 * and find the panel controls. A search runs WriteSearchCondition to rewrite the statement, then
 * the derived Search to run it, then AcceptSingleRow to close the dialog on a unique hit. A title
 * click reorders the result through OrderByField.
 */
#include "lookup/C_PesquisaBase.h"

#include "lookup/LookupResources.h"
#include "lookup/LookupStatement.h"
#include "ui/DataGrid.h"
#include "ui/Screen.h"
#include "ui/StdCtrls.h"

TF_PesquisaBase::TF_PesquisaBase(QWidget* owner) : ui::Form(owner) {
    InitLookupResources();
    Query.Name = "Query";
    Query.DatabaseName = "Data_Base";
    DataSource1.Name = "DataSource1";
    DataSource1.DataSet_ = &Query;
    Handler("B_OKClick", ui::NotifyEvent([this](QObject* s) { B_OKClick(s); }));
    Handler("B_CancelaClick", ui::NotifyEvent([this](QObject* s) { B_CancelaClick(s); }));
    Handler("Word_SearchChange", ui::NotifyEvent([this](QObject* s) { Word_SearchChange(s); }));
    Handler("Localizar1Click", ui::NotifyEvent([this](QObject* s) { Localizar1Click(s); }));
    // A double click on the grid accepts the current row the same way OK does.
    Handler("DBGrid1DblClick", ui::NotifyEvent([this](QObject* s) { B_OKClick(s); }));
    RegisterHandler("DBGrid1TitleClick",
                    std::function<void(ui::GridColumn&)>([this](ui::GridColumn& c) { DBGrid1TitleClick(c); }));
}

TF_PesquisaBase::~TF_PesquisaBase() = default;

void TF_PesquisaBase::Load(const std::string& definition) {
    LoadDefinition(definition);
    ComboBox1 = &Get<ui::ComboBox>("ComboBox1");
    ComboBox2 = &Get<ui::ComboBox>("ComboBox2");
    Word_Search = &Get<ui::Edit>("Word_Search");
    RadioMaiuscula = &Get<ui::RadioButton>("RadioMaiuscula");
    RadioMinuscula = &Get<ui::RadioButton>("RadioMinuscula");
    RadioIdentico = &Get<ui::RadioButton>("RadioIdentico");
    B_OK = &Get<ui::SpeedButton>("B_OK");
    B_Cancela = &Get<ui::SpeedButton>("B_Cancela");
}

std::string TF_PesquisaBase::Predicado(const std::string& operador, const std::string& valor) const {
    return lookup::Predicado(operador, valor);
}

lookup::CaseOption TF_PesquisaBase::CaseOptionChosen() const {
    // The buttons are checked in this order: lower case, then identical. Anything else, including
    // no button checked, counts as upper case.
    if (RadioMinuscula->Checked()) return lookup::CaseOption::Minusculas;
    if (RadioIdentico->Checked()) return lookup::CaseOption::Identico;
    return lookup::CaseOption::Maiusculas;
}

void TF_PesquisaBase::WriteSearchCondition() {
    // The query is closed first, so the statement is never rewritten under an open result.
    Query.Close();
    lookup::ReplaceCondition(Query.SQL, lookup::SearchCondition(ComboBox1->Text(), ComboBox2->Text(),
                                                                Word_Search->Text(), CaseOptionChosen()));
}

int TF_PesquisaBase::RowsUpTo(db::DataSet& ds, int limit) {
    if (ds.IsEmpty()) return 0;
    ds.First();
    // For example, with limit 2 over three rows, the first Next finds a row, rows becomes 2 and
    // the loop stops without fetching the third. A single row breaks on Eof and gives 1. A limit
    // of 1 or less gives 1 for any non-empty set.
    int rows = 1;
    while (rows < limit) {
        ds.Next();
        if (ds.Eof()) break;
        ++rows;
    }
    ds.First();
    return rows;
}

void TF_PesquisaBase::AcceptSingleRow() {
    const int rows = RowsUpTo(Query, 2);
    // Two or more rows end the command through the silent abort. One row clicks B_OK, which runs
    // whatever handler is bound to it.
    if (rows >= 2) core::Abort();
    if (rows == 1) B_OK->Click();
}

void TF_PesquisaBase::OrderByField(const std::string& fieldName) {
    ui::BusyCursor busy;
    Query.Close();
    lookup::ReplaceOrdering(Query.SQL, lookup::OrderByLine(fieldName));
    Query.Open();
}

void TF_PesquisaBase::FillColumnList() {
    std::vector<std::string> names;
    for (int i = 0; i < Query.FieldCount(); ++i) names.push_back(Query.Fields(i).FieldName());
    ComboBox1->SetItems(names);
}

void TF_PesquisaBase::SelectEntry(ui::ComboBox& list, int position) {
    // Converts to the list's 0-based index: with three entries, position 3 selects index 2, while
    // 0 or 4 clears the selection with -1.
    list.SetItemIndex(position >= 1 && position <= list.count() ? position - 1 : -1);
}

core::Variant TF_PesquisaBase::CurrentValue(int position) {
    if (!Query.Active() || Query.IsEmpty()) return core::Variant::Null();
    return Query.Fields(position - 1).AsVariant();
}

void TF_PesquisaBase::B_OKClick(QObject*) { SetModalResult(ui::mrOk); }

void TF_PesquisaBase::B_CancelaClick(QObject*) { SetModalResult(ui::mrCancel); }

void TF_PesquisaBase::Word_SearchChange(QObject*) {
    // Not every definition has a B_Localiza button; without one, the change does nothing.
    if (auto* b = Find<ui::SpeedButton>("B_Localiza")) b->SetEnabled(!Word_Search->Text().empty());
}

void TF_PesquisaBase::Localizar1Click(QObject*) {
    Search();
    Grid()->setFocus();
}

void TF_PesquisaBase::DBGrid1TitleClick(ui::GridColumn& Column) { OrderByField(Column.FieldName); }
