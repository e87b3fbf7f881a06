/*
 * Implements TF_PesquisaGlobal5Report. The caller fills parametrosPesquisa; Open wraps the
 * statement through MontarSql, binds the fixed grid columns to the result's fields, shows the
 * dialog and collects the keys with BuildResultList, and every way out of Open resets the
 * parameters. Each search, including the one FormShow runs as the dialog appears, rebuilds the
 * statement, adds the panel condition and the situation clause and opens the query again. Marks in
 * SEL are set by a double click and by the select-all, clear and invert buttons through MarkRows.
 */
#include "lookup/C_PesquisaGlobal5Report.h"

#include <algorithm>

#include "core/Strings.h"
#include "lookup/LookupStatement.h"
#include "lookup/QueryCloser.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Menus.h"
#include "ui/Screen.h"
#include "ui/StdCtrls.h"

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {
// The colour value 0x6A240A: red 10, green 36, blue 106.
QColor Selecionado() { return QColor(10, 36, 106); }
}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* owner) : TF_PesquisaBase(owner) {
    Query.CachedUpdates = true;  // marks stay in the local cache: UPD_Query has no statements
    Query.UpdateObject = &UPD_Query;
    Handler("B_LocalizaClick", ui::NotifyEvent([this](QObject* s) { B_LocalizaClick(s); }));
    Handler("FormShow", ui::NotifyEvent([this](QObject* s) { FormShow(s); }));
    Handler("cxGrid1DBTableView1DblClick", ui::NotifyEvent([this](QObject* s) { cxGrid1DBTableView1DblClick(s); }));
    Handler("b_SelecionarTodosClick", ui::NotifyEvent([this](QObject* s) { b_SelecionarTodosClick(s); }));
    Handler("b_DesmarcarTodosClick", ui::NotifyEvent([this](QObject* s) { b_DesmarcarTodosClick(s); }));
    Handler("b_InverterSelecaoClick", ui::NotifyEvent([this](QObject* s) { b_InverterSelecaoClick(s); }));
    Load(":/lookup/C_PesquisaGlobal5Report.ui");
    cxGrid1DBTableView1 = &Get<ui::GridTableView>("cxGrid1DBTableView1");
    Panel1 = &Get<ui::Panel>("Panel1");
    pnlAtivo = &Get<ui::Panel>("pnlAtivo");
    chkAtivos = &Get<ui::CheckBox>("chkAtivos");
    chkInativos = &Get<ui::CheckBox>("chkInativos");
    pnlMultiplasSelecao = &Get<ui::Panel>("pnlMultiplasSelecao");
    B_Localiza = &Get<ui::SpeedButton>("B_Localiza");
    Pesquisar1 = GetPopupMenu()->FindItem("Pesquisar1");
    cxGrid1DBTableView1->SetDataSource(&DataSource1);
    // The focused row: white on dark blue, also where the view paints its selection.
    QPalette palette = cxGrid1DBTableView1->palette();
    palette.setColor(QPalette::Highlight, Selecionado());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    cxGrid1DBTableView1->setPalette(palette);
    cxGrid1DBTableView1->OnCustomDrawCell = [this](ui::GridTableView& view, int row, int, bool selected,
                                                   ui::GridTableView::CellStyle& style) {
        // Selected cells are white on dark blue whatever their row holds; other cells are black,
        // or red when the situation filter is shown and the row's situation field does not read
        // "1" (a situation column bound to no field counts as inactive).
        if (selected) {
            style.text = Qt::white;
            style.background = Selecionado();
            return;
        }
        const ui::GridColumn& ativo = view.Columns()[kSituationColumn];
        const bool active = ativo.fieldIndex >= 0 && Query.CellText(row, ativo.fieldIndex) == "1";
        style.text = active || !SituationFilterShown() ? Qt::black : Qt::red;
    };
    ReiniciarParametros();
    DoCreate();
}

QWidget* TF_PesquisaGlobal5Report::Grid() const { return cxGrid1DBTableView1; }

bool TF_PesquisaGlobal5Report::SituationFilterShown() const { return pnlAtivo->Visible(); }

void TF_PesquisaGlobal5Report::ReiniciarParametros() {
    // A fresh value clears Sql, nomeCampoAtivo and the multi-select flag; the three numbers then
    // get 1, 2 and 3.
    parametrosPesquisa = TParametrosPesquisa{};
    parametrosPesquisa.ResultField = core::Variant(1);
    parametrosPesquisa.DefaultField = core::Variant(2);
    parametrosPesquisa.DefaultOperator = core::Variant(3);
}

void TF_PesquisaGlobal5Report::MontarSql(bool open) {
    Query.Close();
    // Built from parametrosPesquisa.Sql each time, so any condition or situation line of an
    // earlier search is dropped.
    lookup::WrapStatement(Query.SQL, "SELECT T.*  FROM (", parametrosPesquisa.Sql, ") T ");
    if (open) Query.Open();
}

std::optional<std::vector<std::string>> TF_PesquisaGlobal5Report::Open() {
    TParametrosPesquisa& p = parametrosPesquisa;
    std::vector<std::string> list;
    bool building = false;
    QueryCloser closer(Query);
    try {
        const bool multi = p.utilizaMultiplasSelecao;
        auto& columns = cxGrid1DBTableView1->Columns();
        pnlMultiplasSelecao->SetVisible(multi);
        columns[kSelectionColumn].Visible = multi;

        // Without a named situation column, any occurrence of ATIVO in the statement, in any case,
        // selects the column ATIVO.
        if (p.nomeCampoAtivo.empty() && core::UpperAscii(p.Sql).find("ATIVO") != std::string::npos)
            p.nomeCampoAtivo = "ATIVO";
        const bool situation = !p.nomeCampoAtivo.empty();
        pnlAtivo->SetVisible(situation);
        if (situation) columns[kSituationColumn].FieldName = p.nomeCampoAtivo;

        MontarSql();
        B_Localiza->SetVisible(true);
        Panel1->SetVisible(true);
        Pesquisar1->setEnabled(true);
        FillColumnList();

        // Bind the grid columns to the fields: in multi-select mode column p shows field p
        // (SEL in the selection column), otherwise column p + 1. One field more than the
        // grid holds takes over the situation column; any further one does not fit.
        for (int c = kSelectionColumn; c < kSituationColumn; ++c) columns[static_cast<size_t>(c)].FieldName.clear();
        // -1 means not found; with a repeated name the last position counts.
        int situationPos = -1, selectionPos = -1;
        for (int pos = 0; pos < ComboBox1->count(); ++pos) {
            const std::string name = ComboBox1->Items()[static_cast<size_t>(pos)];
            const std::string upper = core::UpperAscii(name);
            if (upper == p.nomeCampoAtivo) situationPos = pos;
            if (multi && upper == "SEL") selectionPos = pos;
            const int column = multi ? pos : pos + 1;
            // Example, single mode: eleven fields put the eleventh at column 11, which throws; the
            // catch below then returns nothing.
            if (column > kSituationColumn) throw core::Exception("Too many result columns for the grid");
            columns[static_cast<size_t>(column)].FieldName = name;
        }
        // The situation column gets no entry in the column list; the filter checkboxes stand for
        // it.
        if (situationPos >= 0) ComboBox1->DeleteItem(situationPos);

        const int n = ComboBox1->count();
        // Example, single mode with fields ID, NOME, ATIVO: columns 1 to 3 get them, ATIVO's entry
        // leaves the list, n is 2 and lastShown 2, so column 3 stays hidden. In multi-select mode
        // with SEL, ID, NOME, ATIVO, n is 3 and lastShown 3 - 1 = 2, the same two columns.
        const int lastShown = std::min(multi ? n - 1 : n, kSituationColumn - 1);
        for (int c = 1; c < kSituationColumn; ++c) {
            ui::GridColumn& column = columns[static_cast<size_t>(c)];
            column.Visible = c <= lastShown && !column.FieldName.empty();
        }
        if (multi) columns[kSelectionColumn].Caption.clear();
        cxGrid1DBTableView1->ApplyColumns();
        // More than three listed fields get widths fitted to their content; three or fewer are
        // left to automatic width.
        if (n > 3) {
            cxGrid1DBTableView1->SetColumnAutoWidth(false);
            cxGrid1DBTableView1->ApplyBestFit();
        } else {
            cxGrid1DBTableView1->SetColumnAutoWidth(true);
        }
        // SEL leaves the column list as well, and only then do the 1-based defaults pick their
        // entries.
        if (selectionPos >= 0 && selectionPos < ComboBox1->count()) ComboBox1->DeleteItem(selectionPos);
        SelectEntry(*ComboBox1, p.DefaultField.toInt());
        SelectEntry(*ComboBox2, p.DefaultOperator.toInt());

        Tag = 1;
        // Cancel resets and returns nothing without reading any marks.
        if (ShowModal() != ui::mrOk) {
            ReiniciarParametros();
            return std::nullopt;
        }
        // From here on, an exception returns the keys already appended instead of nothing.
        building = true;
        BuildResultList(list);
        ReiniciarParametros();
        return list;
    } catch (const std::exception&) {
        ReiniciarParametros();
        if (building) return list;
        return std::nullopt;
    }
}

void TF_PesquisaGlobal5Report::BuildResultList(std::vector<std::string>& list) {
    // A query closed when the dialog ended yields no keys.
    if (!Query.Active()) return;
    auto add = [&](db::Field& key) {
        if (!key.IsNull()) list.push_back(key.AsString());
    };
    // ResultField counts per mode: single mode reads field ResultField - 1 (ResultField 1 gives
    // field 0), multi-select reads field ResultField, so with SEL first ResultField 1 gives the
    // field after it.
    const int position = parametrosPesquisa.ResultField.toInt();
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        if (!Query.IsEmpty()) add(Query.Fields(position - 1));
        return;
    }
    if (RowsUpTo(Query, 2) == 1) {
        add(Query.Fields(position));  // the only row, marked or not
        return;
    }
    // Walks every row, leaving the cursor at the end; a row counts only when SEL reads exactly 1.
    for (Query.First(); !Query.Eof(); Query.Next())
        if (Query.FieldByName("SEL").AsInteger() == 1) add(Query.Fields(position));
}

void TF_PesquisaGlobal5Report::FormShow(QObject*) {
    Word_Search->setFocus();
    Word_Search->SelectAll();
    // Each showing starts with active rows only.
    chkInativos->SetChecked(false, false);
    chkAtivos->SetChecked(true, false);
    // While showing_ is set, the first search does not accept a single row, so the dialog always
    // appears; Reset clears the flag when FormShow ends, also when the search throws.
    showing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{showing_};
    B_LocalizaClick(this);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*) {
    const bool situation = SituationFilterShown();
    // With the filter shown and both boxes cleared no search runs; the query keeps its previous
    // rows.
    if (situation && !chkAtivos->Checked() && !chkInativos->Checked()) {
        ui::Dialogs::MessageDlg("Informe uma das situações, \"Ativo\" ou \"Inativo\" !", ui::MsgDlgType::Information,
                                ui::mbOK);
        return;
    }
    ui::BusyCursor busy;
    // The statement is rebuilt without opening, so situation clauses of earlier searches do not
    // pile up.
    MontarSql(false);
    WriteSearchCondition();
    if (situation) {
        // The line follows the ORDER BY marker: with no ordering there, it extends the condition.
        const std::string& campo = parametrosPesquisa.nomeCampoAtivo;
        // Both boxes checked add an empty line, so the rows are not filtered by situation.
        if (chkAtivos->Checked() && !chkInativos->Checked())
            Query.SQL.add(" AND " + campo + " = 1 ");
        else if (chkInativos->Checked() && !chkAtivos->Checked())
            Query.SQL.add(" AND " + campo + " = 0 ");
        else
            Query.SQL.add("");
    }
    Query.Open();
    if (!showing_) AcceptSingleRow();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject*) {
    // A closed or empty query has no row to accept.
    if (!Query.Active() || Query.IsEmpty()) return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        db::Field& sel = Query.FieldByName("SEL");
        // In multi-select mode the double-clicked row is marked before OK, so BuildResultList
        // takes it along with any other marked rows.
        Query.Edit();
        sel.SetValue(core::Variant(1));
        Query.Post();
    }
    B_OK->Click();
}

void TF_PesquisaGlobal5Report::MarkRows(double (*mark)(double current)) {
    if (!Query.Active() || Query.IsEmpty()) return;
    db::Field& sel = Query.FieldByName("SEL");
    // The cursor position is remembered and restored after the loop, which moves through every
    // row.
    const int current = Query.RecNo();
    for (Query.First(); !Query.Eof(); Query.Next()) {
        Query.Edit();
        // SEL is read as a number, so for the invert button any non-zero mark counts as set.
        sel.SetValue(core::Variant(mark(sel.AsFloat())));
        Query.Post();
    }
    Query.MoveTo(current);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*) {
    MarkRows([](double) { return 1.0; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*) {
    MarkRows([](double) { return 0.0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*) {
    MarkRows([](double current) { return current != 0 ? 0.0 : 1.0; });
}
