/*
 * Runs the plain lookup window and provides a column-title sort for any grid on a query. Open
 * shows the window modally and, on OK, copies every field of the current row into Results. The
 * search text becomes the WordSearch parameter. OrdenarPorColuna rewrites the grid query's
 * statement around a new order by clause, and restores the previous statement when the new one
 * fails to open.
 */
#include "lookup/C_PesquisaGlobal.h"

#include "core/Exception.h"
#include "core/Strings.h"
#include "lookup/LookupResources.h"
#include "lookup/QueryCloser.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Menus.h"
#include "ui/Screen.h"
#include "ui/StdCtrls.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* owner) : ui::Form(owner) {
    InitLookupResources();
    Query.Name = "Query";
    Query.DatabaseName = "Data_Base";
    DataSource1.Name = "DataSource1";
    DataSource1.DataSet_ = &Query;
    Handler("FormShow", ui::NotifyEvent([this](QObject* s) { FormShow(s); }));
    Handler("B_OKClick", ui::NotifyEvent([this](QObject*) { SetModalResult(ui::mrOk); }));
    Handler("B_CancelaClick", ui::NotifyEvent([this](QObject*) { SetModalResult(ui::mrCancel); }));
    Handler("B_PesquisaClick", ui::NotifyEvent([this](QObject* s) { B_PesquisaClick(s); }));
    Handler("Pesquisar2Click", ui::NotifyEvent([this](QObject* s) {
                B_PesquisaClick(s);
                DBGrid1->setFocus();
            }));
    RegisterHandler("DBGrid1TitleClick",
                    std::function<void(ui::GridColumn&)>([this](ui::GridColumn& c) { OrdenarPorColuna(*DBGrid1, c); }));
    LoadDefinition(":/lookup/C_PesquisaGlobal.ui");
    DBGrid1 = &Get<ui::DBGrid>("DBGrid1");
    Panel1 = &Get<ui::Panel>("Panel1");
    Word_Search = &Get<ui::Edit>("Word_Search");
    RadioButton1 = &Get<ui::RadioButton>("RadioButton1");
    RadioButton2 = &Get<ui::RadioButton>("RadioButton2");
    RadioButton3 = &Get<ui::RadioButton>("RadioButton3");
    B_OK = &Get<ui::SpeedButton>("B_OK");
    B_Cancela = &Get<ui::SpeedButton>("B_Cancela");
    // The search menu item is looked up in the grid's pop-up menu.
    Pesquisar1 = DBGrid1->GetPopupMenu()->FindItem("Pesquisar1");
    DBGrid1->SetDataSource(&DataSource1);
    DoCreate();
}

core::Variant TF_PesquisaGlobal::Open() {
    QueryCloser closer(Query);
    if (ShowModal() != ui::mrOk) return core::Variant::Null();
    // A cancelled lookup returns before this point, so Results keeps the row of the last accepted
    // lookup.
    Results.clear();
    if (!Query.Active()) return core::Variant::Null();
    for (int i = 0; i < Query.FieldCount(); ++i) Results.push_back(Query.Fields(i).AsVariant());
    // ResultField is 1-based: with ResultField 2, the second field of the row is returned.
    return Query.Fields(ResultField - 1).AsVariant();
}

core::Variant TF_PesquisaGlobal::GetResults(int index) const {
    // The index is 1-based as well: with three stored fields, index 3 gives the third, and 0 or 4
    // gives Null.
    if (index < 1 || index > static_cast<int>(Results.size())) return core::Variant::Null();
    return Results[static_cast<size_t>(index - 1)];
}

void TF_PesquisaGlobal::SetWordSearch() {
    // The text is upper-cased and then trimmed. For example, " ab " becomes "AB", which gives
    // %AB%, or AB% with RadioButton2, or %AB with RadioButton3.
    const std::string t = core::Trim(core::UpperAscii(Word_Search->Text()));
    std::string pattern = "%" + t + "%";
    if (RadioButton2->Checked())
        pattern = t + "%";
    else if (RadioButton3->Checked())
        pattern = "%" + t;
    Query.ParamByName("WordSearch").SetString(pattern);
}

void TF_PesquisaGlobal::FormShow(QObject*) {
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->SetText("");
    // The text is cleared first, so each showing builds its pattern from an empty text: %% when
    // neither RadioButton2 nor RadioButton3 is checked. The query reopens either way.
    if (WordSearch) {
        Panel1->SetVisible(true);
        Word_Search->setFocus();
        SetWordSearch();
    } else {
        Panel1->SetVisible(false);
    }
    Query.Close();
    Query.Open();
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*) {
    SetWordSearch();
    Query.Close();
    Query.Open();
}

namespace {

// Characters `first` to `last` of s, counted from 1, both included (clipped to the text).
std::string Span(const std::string& s, long first, long last) {
    first = std::max(first, 1L);
    last = std::min(last, static_cast<long>(s.size()));
    if (last < first) return {};
    return s.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

// 1-based position of the first occurrence of `word`, 0 when absent.
long Position(const std::string& s, const std::string& word) {
    const size_t p = s.find(word);
    return p == std::string::npos ? 0 : static_cast<long>(p) + 1;
}

}  // namespace

void OrdenarPorColuna(ui::DBGrid& grid, const ui::GridColumn& column) {
    ui::BusyCursor busy;
    auto* query = dynamic_cast<db::Query*>(grid.DataSet());
    if (!query) return;
    const std::string field = column.FieldName;  // the column goes when the query reopens

    // The statement as one text, each line ended by CR LF; positions count from 1.
    const std::string s = query->SQL.text();
    const long l = static_cast<long>(s.size());
    std::vector<db::Param> saved;
    // The parameter values are kept so they can be written back onto the rewritten statement's
    // parameters of the same name, compared without regard to case.
    for (int i = 0; i < query->ParamCount(); ++i) saved.push_back(query->Params(i));

    const std::string lower = core::LowerAscii(s);
    const long w = Position(lower, "where");
    const long o = Position(lower, "order by");
    std::string head = s, condition, ordering;
    if (w && !o) {
        // Position + 6 skips "where" and its following space, and l - 2 drops the final CR LF. For
        // "select * from t where a=1" plus CR LF, l is 27 and w is 17, so the condition is
        // characters 23 to 25 ("a=1") and the head is "select * from t ". Likewise, o + 9 skips
        // "order by ".
        condition = Span(s, w + 6, l - 2);
        head = Span(s, 1, w - 1);
    } else if (o && !w) {
        ordering = Span(s, o + 9, l - 2);
        head = Span(s, 1, o - 1);
    } else if (w && o) {
        // With both clauses present, the condition ends just before "order by".
        condition = Span(s, w + 6, o - 1);
        ordering = Span(s, o + 9, l - 2);
        head = Span(s, 1, w - 1);
    }

    std::string text = head;
    condition = core::Trim(condition);
    if (!condition.empty()) text += " where " + condition;
    const std::string quoted = core::QuotedIdent(field);
    const std::string previous = query->SQL.text();
    // Only an ascending ordering on this same field, with its marker comment, switches to
    // descending, so repeated clicks alternate; any other statement starts ascending.
    const bool ascending = previous.find(" order by " + quoted + " ASC /* ORDER ASC */") != std::string::npos;
    // When the old ordering was exactly the bare quoted field name, the statement is left without
    // an order by.
    if (ordering != quoted)
        text += " order by " + quoted + (ascending ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */");

    query->Close();
    query->SQL.lines = {text};
    for (const db::Param& p : saved)
        for (int i = 0; i < query->ParamCount(); ++i)
            if (core::SameText(query->Params(i).Name(), p.Name())) query->Params(i) = p;

    try {
        query->Close();
        query->Open();
    } catch (const core::Exception&) {
        ui::Dialogs::MessageDlg("Erro no filtro!", ui::MsgDlgType::Error, ui::mbOK);
        query->Close();
        query->SQL.setText(previous);
        query->Open();
        core::Abort();
    }
}
