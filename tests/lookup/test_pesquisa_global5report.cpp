// The multi-select lookup: parameters and their reset, the result list in both modes,
// marking in the cache, the situation filter and its colours, the grid's columns, hostile
// search texts and the error trap of Open.
#include <QApplication>
#include <QHeaderView>

#include "LookupFixture.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "ui/Application.h"
#include "ui/DataGrid.h"
#include "ui/Menus.h"
#include "ui/Screen.h"
#include "ui/StdCtrls.h"

namespace {

using Dialog = TF_PesquisaGlobal5Report;
using List = std::optional<std::vector<std::string>>;

// Every warehouse with the selection column first and the situation column last.
const char* const kMarcaveis =
    "SELECT 0 SEL, codigo_almoxarifado \"Código\", nome \"Descrição\", ativo "
    "FROM tarbo_mat.almoxarifado ORDER BY codigo_almoxarifado";
// Company 1's warehouses, no situation column.
const char* const kEmpresa1 =
    "SELECT codigo_almoxarifado \"Código\", nome \"Descrição\" "
    "FROM tarbo_mat.almoxarifado WHERE codigo_empresa = 1 ORDER BY 1";

class PesquisaGlobal5Report : public LookupTest<Dialog> {
protected:
    List OpenMulti(const std::string& sql = kMarcaveis) {
        dlg->parametrosPesquisa.Sql = sql;
        dlg->parametrosPesquisa.utilizaMultiplasSelecao = true;
        return dlg->Open();
    }
    List OpenSingle(const std::string& sql = kEmpresa1) {
        dlg->parametrosPesquisa.Sql = sql;
        return dlg->Open();
    }

    static std::string Codes(Dialog& d) {
        std::string codes;
        for (d.Query.First(); !d.Query.Eof(); d.Query.Next()) codes += d.Query.FieldByName("Código").AsString() + " ";
        d.Query.First();
        return codes;
    }
    // The grid row of a warehouse code (every row fetched first).
    static int RowOf(Dialog& d, int code) {
        d.Query.EnsureFetched(100);
        dynamic_cast<ui::DataSetModel*>(d.cxGrid1DBTableView1->model())->SyncRowCount();
        for (int r = 0; r < d.Query.FetchedCount(); ++r)
            if (d.Query.CellText(r, d.Query.FieldByName("Código").Index()) == std::to_string(code)) return r;
        return -1;
    }
    // The search command, run as the button runs it.
    static void Search(Dialog& d, const std::string& text) {
        d.Word_Search->SetText(text);
        ui::Dispatch(&d, [&] { d.B_LocalizaClick(&d); });
    }
};

TEST_F(PesquisaGlobal5Report, CancelReturnsNothingAndEveryCallStartsFromTheDefaults) {
    const std::vector<std::function<void(Dialog&)>> ways = {
        [](Dialog& d) { d.B_Cancela->Click(); },
        [](Dialog& d) { QTest::keyClick(d.Word_Search, Qt::Key_Escape); },
        [](Dialog& d) { d.Close(); },
    };
    for (const auto& way : ways) {
        WhenShown<Dialog>(way);
        dlg->parametrosPesquisa.ResultField = core::Variant(2);
        dlg->parametrosPesquisa.nomeCampoAtivo = "ATIVO";
        EXPECT_FALSE(OpenMulti().has_value());
        const TParametrosPesquisa& p = dlg->parametrosPesquisa;
        EXPECT_EQ(p.Sql, "");
        EXPECT_EQ(p.ResultField.toInt(), 1);
        EXPECT_EQ(p.DefaultField.toInt(), 2);
        EXPECT_EQ(p.DefaultOperator.toInt(), 3);
        EXPECT_EQ(p.nomeCampoAtivo, "");
        EXPECT_EQ(p.Style, pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
    }
}

TEST_F(PesquisaGlobal5Report, ShowingSearchesTheActiveRowsWithTheListsSetByOpen) {
    WhenShown<Dialog>([&](Dialog& d) {
        EXPECT_EQ(d.size(), QSize(526, 380));
        const std::vector<std::string> lines = {"SELECT T.*  FROM (",
                                                kMarcaveis,
                                                ") T ",
                                                "/* Clausula WHERE */",
                                                "WHERE Upper(\"Descrição\") LIKE '%%' ",
                                                "/* Clausula ORDER BY */",
                                                " AND ATIVO = 1 "};
        EXPECT_EQ(d.Query.SQL.lines, lines);
        EXPECT_EQ(d.ComboBox1->Items(), (std::vector<std::string>{"Código", "Descrição"})) << "SEL and ATIVO left out";
        EXPECT_EQ(d.ComboBox2->Text(), "Contendo");
        EXPECT_EQ(Codes(d), "1 2 3 4 5 7 8 ");
        EXPECT_TRUE(d.Word_Search->hasFocus());
        EXPECT_TRUE(d.pnlMultiplasSelecao->isVisible());
        EXPECT_TRUE(d.pnlAtivo->isVisible());
        auto& cols = d.cxGrid1DBTableView1->Columns();
        EXPECT_EQ(cols[0].FieldName, "SEL");
        EXPECT_FALSE(d.cxGrid1DBTableView1->isColumnHidden(0));
        EXPECT_EQ(d.cxGrid1DBTableView1->model()->headerData(0, Qt::Horizontal).toString(), "");
        EXPECT_FALSE(d.cxGrid1DBTableView1->isColumnHidden(1));
        EXPECT_FALSE(d.cxGrid1DBTableView1->isColumnHidden(2));
        EXPECT_TRUE(d.cxGrid1DBTableView1->isColumnHidden(3)) << "the situation column";
        EXPECT_TRUE(d.cxGrid1DBTableView1->ColumnAutoWidth()) << "three entries or fewer";
        EXPECT_TRUE(ui::RenderToPng(&d, UI_OUTPUT "/pesquisa_global5report.png"));
    });
    OpenMulti();
}

TEST_F(PesquisaGlobal5Report, MarksInTheCacheMakeTheResultList) {
    // OK with nothing marked: an empty list.
    WhenShown<Dialog>([](Dialog& d) { d.B_OK->Click(); });
    EXPECT_EQ(OpenMulti(), std::vector<std::string>{});

    // Ticked rows, then a double click that marks its own row too.
    WhenShown<Dialog>([&](Dialog& d) {
        d.cxGrid1DBTableView1->SetChecked(RowOf(d, 2), 0, true);
        d.cxGrid1DBTableView1->SetChecked(RowOf(d, 7), 0, true);
        d.cxGrid1DBTableView1->SetChecked(RowOf(d, 7), 0, false);
        d.cxGrid1DBTableView1->SetChecked(RowOf(d, 4), 0, true);
        d.Query.MoveTo(RowOf(d, 8) + 1);
        d.cxGrid1DBTableView1->DblClick();
    });
    EXPECT_EQ(OpenMulti(), (std::vector<std::string>{"2", "4", "8"}));

    // The marking commands; a search drops every mark.
    WhenShown<Dialog>([&](Dialog& d) {
        d.Query.MoveTo(3);
        d.Get<ui::SpeedButton>("b_SelecionarTodos").Click();
        EXPECT_EQ(d.Query.RecNo(), 3) << "back on the row it was on";
        d.cxGrid1DBTableView1->SetChecked(0, 0, false);
        d.Get<ui::SpeedButton>("b_InverterSelecao").Click();  // only row 0 marked now
        EXPECT_EQ(d.Query.CellText(0, 0), "1");
        EXPECT_EQ(d.Query.CellText(1, 0), "0");
        d.Get<ui::SpeedButton>("b_DesmarcarTodos").Click();
        d.Get<ui::SpeedButton>("b_InverterSelecao").Click();  // every row marked
        Search(d, "");
        EXPECT_EQ(d.Query.CellText(0, 0), "0") << "the search dropped the marks";
        d.cxGrid1DBTableView1->SetChecked(RowOf(d, 5), 0, true);
        d.B_OK->Click();
    });
    EXPECT_EQ(OpenMulti(), std::vector<std::string>{"5"});
    EXPECT_FALSE(dlg->Query.Active());

    // Nothing ever reached the database.
    db::Query q;
    q.DatabaseName = "Data_Base";
    q.SQL.add("select count(*) from tarbo_mat.almoxarifado");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 8);
}

TEST_F(PesquisaGlobal5Report, OneRowIsAcceptedWhenTheUserSearchesNotWhenTheDialogShows) {
    // The user's search leaves one row: accepted unmarked, its key listed.
    WhenShown<Dialog>([](Dialog& d) { Search(d, "leste"); });
    EXPECT_EQ(OpenMulti(), std::vector<std::string>{"8"});
    // The next call's showing search uses the text left ("leste"): one row, dialog stays.
    WhenShown<Dialog>([](Dialog& d) {
        EXPECT_EQ(d.Word_Search->Text(), "leste");
        EXPECT_EQ(d.Word_Search->SelLength(), 5);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Codes(d), "8 ");
        Search(d, "central");  // two rows: the cursor on the first, the dialog stays
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Query.RecNo(), 1);
        d.Query.Next();
        d.cxGrid1DBTableView1->setFocus();
        QTest::keyClick(d.cxGrid1DBTableView1, Qt::Key_Return);  // OK
    });
    // Single-select mode: the row under the cursor, ResultField counted from 1.
    dlg->parametrosPesquisa.ResultField = core::Variant(2);
    EXPECT_EQ(OpenSingle(), std::vector<std::string>{"Central Norte"});
}

TEST_F(PesquisaGlobal5Report, SituationFilterAndItsColours) {
    WhenShown<Dialog>([&](Dialog& d) {
        auto* view = d.cxGrid1DBTableView1;
        d.chkInativos->SetChecked(true);  // both: every row
        EXPECT_EQ(d.Query.SQL.lines.back(), "");
        EXPECT_EQ(Codes(d), "1 2 3 4 5 6 7 8 ");
        view->setCurrentIndex(view->model()->index(0, 1));
        auto colour = [&](int row, int role) {
            return view->model()->data(view->model()->index(row, 1), role).value<QColor>();
        };
        EXPECT_EQ(colour(0, Qt::ForegroundRole), QColor(Qt::white));
        EXPECT_EQ(colour(0, Qt::BackgroundRole), QColor(10, 36, 106));
        EXPECT_EQ(colour(RowOf(d, 6), Qt::ForegroundRole), QColor(Qt::red));
        EXPECT_EQ(colour(RowOf(d, 7), Qt::ForegroundRole), QColor(Qt::black));

        // Clearing both: the message and no query; checking one again searches.
        d.chkAtivos->SetChecked(false);  // only "Inativos": one row, accepted by the user's search
    });
    EXPECT_EQ(OpenMulti(), std::vector<std::string>{"6"});

    WhenShown<Dialog>([&](Dialog& d) {
        d.chkAtivos->SetChecked(false);  // neither
        ASSERT_EQ(dialogs_.Count(), 1);
        EXPECT_EQ(dialogs_.Last().text, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
        EXPECT_EQ(dialogs_.Last().type, ui::MsgDlgType::Information);
        EXPECT_EQ(d.Query.SQL.lines.back(), " AND ATIVO = 1 ") << "the statement stays as it was";
        d.chkAtivos->SetChecked(true);
        EXPECT_EQ(Codes(d), "1 2 3 4 5 7 8 ");
    });
    OpenMulti();

    // Without the filter every unselected row is black.
    WhenShown<Dialog>([&](Dialog& d) {
        EXPECT_FALSE(d.pnlAtivo->isVisible());
        EXPECT_FALSE(d.pnlMultiplasSelecao->isVisible());
        EXPECT_TRUE(d.cxGrid1DBTableView1->isColumnHidden(0));
        auto* m = d.cxGrid1DBTableView1->model();
        EXPECT_EQ(m->data(m->index(RowOf(d, 7), 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    });
    OpenSingle();
}

TEST_F(PesquisaGlobal5Report, TheSituationColumnIsFoundByTheRuleOrByItsGivenName) {
    // "INATIVO" in a comment is enough to look for a column ATIVO; the statement then has
    // to return it, or every search fails.
    WhenShown<Dialog>([&](Dialog& d) {
        EXPECT_TRUE(d.pnlAtivo->isVisible());
        EXPECT_EQ(d.Query.SQL.lines.back(), " AND ATIVO = 1 ");
        EXPECT_FALSE(d.Query.Active());
        ASSERT_EQ(dialogs_.Count(), 1);
        EXPECT_NE(dialogs_.Last().text.find("ORA-00904"), std::string::npos) << dialogs_.Last().text;
    });
    OpenSingle(std::string(kEmpresa1) + " /* sem INATIVOs */");
    dialogs_.Clear();

    // Given in small letters: not recognised among the fields, so it stays listed and
    // shown, while the filter still adds its condition.
    WhenShown<Dialog>([&](Dialog& d) {
        EXPECT_EQ(d.ComboBox1->Items(), (std::vector<std::string>{"Código", "Descrição", "ATIVO"}));
        EXPECT_FALSE(d.cxGrid1DBTableView1->isColumnHidden(3));
        EXPECT_EQ(d.Query.SQL.lines.back(), " AND ativo = 1 ");
        EXPECT_EQ(Codes(d), "1 2 3 4 5 7 8 ");
    });
    dlg->parametrosPesquisa.nomeCampoAtivo = "ativo";
    OpenMulti();
    EXPECT_EQ(dialogs_.Count(), 0);
}

TEST_F(PesquisaGlobal5Report, ColumnsFollowEachCallsResult) {
    // Five entries after a call with three: all five shown, sized to their content.
    const std::string cinco =
        "SELECT codigo_almoxarifado \"Código\", nome \"Descrição\", codigo_empresa \"Empresa\", "
        "codigo_almoxarifado * 10 \"Dez\", 'x' \"Xis\" FROM tarbo_mat.almoxarifado WHERE codigo_empresa = 1";
    WhenShown<Dialog>([](Dialog& d) { EXPECT_TRUE(d.cxGrid1DBTableView1->ColumnAutoWidth()); });
    OpenSingle();
    WhenShown<Dialog>([](Dialog& d) {
        auto* view = d.cxGrid1DBTableView1;
        for (int c = 1; c <= 5; ++c) EXPECT_FALSE(view->isColumnHidden(c)) << c;
        for (int c = 6; c <= 10; ++c) EXPECT_TRUE(view->isColumnHidden(c)) << c;
        EXPECT_FALSE(view->ColumnAutoWidth());
        EXPECT_EQ(view->Columns()[5].FieldName, "Xis");
    });
    OpenSingle(cinco);

    // More fields than the grid holds: Open stops inside its trap and returns nothing.
    std::string onze = "SELECT 1 A1";
    for (int i = 2; i <= 11; ++i) onze += ", " + std::to_string(i) + " A" + std::to_string(i);
    WhenShown<Dialog>([](Dialog&) { ADD_FAILURE() << "shown"; });
    EXPECT_FALSE(OpenSingle(onze + " FROM dual").has_value());
    ui::Form::ClearModalActions();
    EXPECT_EQ(dialogs_.Count(), 0) << "no message";
}

TEST_F(PesquisaGlobal5Report, ErrorsAreTrappedAndNullKeysLeftOut) {
    // The caller's statement fails: nothing, no message, the parameters reset.
    EXPECT_FALSE(OpenMulti("select * from tarbo_mat.nao_existe").has_value());
    EXPECT_EQ(dialogs_.Count(), 0);
    EXPECT_EQ(dlg->parametrosPesquisa.Sql, "");
    EXPECT_FALSE(dlg->isVisible());

    // A marked row without a key: the other marked keys are still listed.
    WhenShown<Dialog>([](Dialog& d) {
        d.Get<ui::SpeedButton>("b_SelecionarTodos").Click();
        d.B_OK->Click();
    });
    EXPECT_EQ(OpenMulti("SELECT 0 SEL, CASE WHEN codigo_almoxarifado = 2 THEN NULL ELSE codigo_almoxarifado END K, "
                        "nome FROM tarbo_mat.almoxarifado WHERE codigo_almoxarifado <= 3 ORDER BY nome"),
              (std::vector<std::string>{"1", "3"}));
}

TEST_F(PesquisaGlobal5Report, HostileSearchTextsStayInsideTheLiteral) {
    WhenShown<Dialog>([&](Dialog& d) {
        const auto before = db_.Checksums();
        d.RadioIdentico->setChecked(true);
        d.ComboBox2->SetItemIndex(3);  // "="
        for (const char* text : {"'", "' OR '1'='1", "'; DELETE FROM tarbo_mat.almoxarifado; --", "') T WHERE 1=1 --",
                                 "' AND ATIVO = 0 OR '"}) {
            Search(d, text);
            EXPECT_TRUE(d.Query.Active()) << text;
            EXPECT_EQ(Codes(d), "") << text;
            EXPECT_EQ(d.Query.SQL.lines.back(), " AND ATIVO = 1 ");
            EXPECT_EQ(db_.Checksums(), before) << text;
        }
        EXPECT_EQ(dialogs_.Count(), 0);
        d.ComboBox2->SetItemIndex(2);  // "Contendo"
        Search(d, "D'Á");
    });
    EXPECT_EQ(OpenMulti(), std::vector<std::string>{"3"});
}

}  // namespace
