#pragma once
// Window base of the lookups that wrap their caller's statement (TF_PesquisaGlobal5,
// TF_PesquisaGlobal2, TF_PesquisaGlobal5Report): the query on Data_Base with its data
// source, the search panel's controls, the search condition written between the
// statement's markers, the row count that stops at the second row, and the ordering by a
// column title. A derived window registers its own handlers, then calls Load with its
// stored definition; a handler it registers under a shared name replaces the base's.
#include <string>

#include "core/Variant.h"
#include "data/Data.h"
#include "lookup/SearchPredicate.h"
#include "ui/Form.h"

namespace ui {
class ComboBox;
class Edit;
class RadioButton;
class SpeedButton;
struct GridColumn;
}  // namespace ui

// Whether a lookup offers its search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

class TF_PesquisaBase : public ui::Form {
public:
    ~TF_PesquisaBase() override;

    // The predicate for an operator entry and a search value (see lookup::Predicado).
    std::string Predicado(const std::string& operador, const std::string& valor) const;

    db::Query Query;
    db::DataSource DataSource1;
    // Word-search mode: 1 on (the search text gets the focus when shown), 0 off.
    int Tag = 0;

    // The search panel: column list, operator list, search text, case options; the
    // toolbar's OK and Cancel buttons.
    ui::ComboBox* ComboBox1 = nullptr;
    ui::ComboBox* ComboBox2 = nullptr;
    ui::Edit* Word_Search = nullptr;
    ui::RadioButton* RadioMaiuscula = nullptr;
    ui::RadioButton* RadioMinuscula = nullptr;
    ui::RadioButton* RadioIdentico = nullptr;
    ui::SpeedButton* B_OK = nullptr;
    ui::SpeedButton* B_Cancela = nullptr;

protected:
    explicit TF_PesquisaBase(QWidget* owner);
    // Loads the window's stored definition and finds the shared controls in it.
    void Load(const std::string& definition);

    // The dialog's search command, and the grid that gets the focus after a search run
    // from the search text.
    virtual void Search() = 0;
    virtual QWidget* Grid() const = 0;

    // The case option checked on the panel.
    lookup::CaseOption CaseOptionChosen() const;
    // Closes the query and writes the condition of the panel's column, operator, case
    // option and text between the markers, replacing any earlier condition.
    void WriteSearchCondition();
    // After a search: exactly one row accepts it (B_OK); two or more put the cursor back
    // on the first row and end the command silently; none does nothing. Reads at most two
    // rows.
    void AcceptSingleRow();
    // Closes the query, replaces the ordering by one on the field, opens the query.
    void OrderByField(const std::string& fieldName);
    // Fills the column list with the names of the result's fields, in result order.
    void FillColumnList();
    // Selects entry number `position` (1-based) of a list; none when out of range.
    static void SelectEntry(ui::ComboBox& list, int position);
    // The value of field number `position` (1-based) in the current row; Null when the
    // query is closed or empty.
    core::Variant CurrentValue(int position);
    // The number of rows of an open dataset, counted no further than `limit`; the cursor
    // is left on the first row. Only the rows counted are fetched.
    static int RowsUpTo(db::DataSet& ds, int limit);

    // Handlers shared by name: OK and Cancel (buttons and menu items), the search text's
    // change and its "Localizar" menu item, the double click and the title click of DBGrid1.
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void Word_SearchChange(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void DBGrid1TitleClick(ui::GridColumn& Column);
};
