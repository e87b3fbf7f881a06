/*
 * Gives consultation windows their toolbar buttons and a click-to-sort on grid titles.
 * CliqueTitulo finds the data grid that owns the clicked column and rewrites the SQL lines of the
 * grid's query through OrdenarPor. It then signals the change and opens the query again.
 */
#include "C_Consult_Form5.h"

#include "SqlMarkers.h"
#include "core/Exception.h"
#include "core/Strings.h"
#include "data/Data.h"
#include "ui/Screen.h"

// Delegates to the protected constructor, then calls DoCreate. A derived window uses the protected
// constructor, so DoCreate runs once, from the most derived class.
TF_Consult_Form5::TF_Consult_Form5(QWidget* owner) : TF_Consult_Form5(owner, kDerivedForm) { DoCreate(); }

TF_Consult_Form5::TF_Consult_Form5(QWidget* owner, DerivedForm) : TF_Single_Form5(owner, kDerivedForm) {
    // Handlers are registered before LoadDefinition, because the definition binds them by name.
    Handler("B_LocalizaClick", ui::NotifyEvent([this](QObject* s) { B_LocalizaClick(s); }));
    RegisterHandler("CliqueTitulo",
                    std::function<void(ui::GridColumn&)>([this](ui::GridColumn& c) { CliqueTitulo(c); }));
    LoadDefinition(":/framework/C_Consult_Form5.ui");
    ToolButton1 = &Get<ui::ToolButton>("ToolButton1");
    B_Localiza = &Get<ui::SpeedButton>("B_Localiza");
    b_detalhe = &Get<ui::SpeedButton>("b_detalhe");
    b_imprime = &Get<ui::SpeedButton>("b_imprime");
    b_grafico = &Get<ui::SpeedButton>("b_grafico");
    PrintDialog1.Name = "PrintDialog1";
}

void TF_Consult_Form5::B_LocalizaClick(QObject*) { SetActiveControl(nullptr); }

void TF_Consult_Form5::OrdenarPor(std::vector<std::string>& lines, const std::string& fieldName) {
    // A marker on the first line counts as none: the old ordering block is only replaced
    // when its marker follows some statement text.
    const int marker = LastLineContaining(lines, kClausulaOrderBy);
    if (marker > 0)
        lines.erase(lines.begin() + marker, lines.end());
    else
        lines.emplace_back(kClausulaWhere);
    lines.emplace_back(kClausulaOrderBy);
    lines.push_back("ORDER BY " + core::QuotedIdent(fieldName));
}

void TF_Consult_Form5::CliqueTitulo(ui::GridColumn& Column) {
    ui::BusyCursor busy;
    ui::DBGrid* grid = nullptr;
    // The owning grid is found by the column's address, searching every child of the window. If
    // several grids matched, the last one found would be used.
    for (QObject* o : findChildren<QObject*>())
        if (auto* g = dynamic_cast<ui::DBGrid*>(o))
            for (const ui::GridColumn& c : g->Columns())
                if (&c == &Column) grid = g;
    if (!grid) throw core::Exception("Column '" + Column.FieldName + "' belongs to no grid of " + Name());
    auto* query = dynamic_cast<db::Query*>(grid->DataSet());
    if (!query) throw core::Exception("Invalid class typecast");
    // The grid rebuilds its columns when the query opens again: Column is not used after this.
    const std::string fieldName = Column.FieldName;
    OrdenarPor(query->SQL.lines, fieldName);
    // SQLChanged is called after the lines are edited in place and before Open, so the query takes
    // the new text.
    query->SQLChanged();
    query->Open();
}
