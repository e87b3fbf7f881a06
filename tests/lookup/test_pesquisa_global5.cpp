// The single-row lookup against a small database: accepting and cancelling, the search
// with its row count, the condition between the markers, hostile search texts, ROWID, the
// keys and menus, the style without search panel, state kept between calls, errors.
#include <QApplication>
#include <QHeaderView>

#include "LookupFixture.h"
#include "core/Exception.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "ui/DataGrid.h"
#include "ui/Menus.h"
#include "ui/Screen.h"
#include "ui/StdCtrls.h"

namespace {

using Dialog = TF_PesquisaGlobal5;

class PesquisaGlobal5 : public LookupTest<Dialog> {
protected:
    core::Variant OpenAlmoxarifados(int resultField = 1, int defaultField = 2, int defaultOperator = 3,
                                    pgStyle style = pgWordSearch, const std::string& order = "Código") {
        return dlg->Open(kAlmoxarifados, resultField, defaultField, defaultOperator, style, order);
    }

    // The lines between the WHERE and the ORDER BY marker.
    std::vector<std::string> Condition() const {
        const auto& l = dlg->Query.SQL.lines;
        auto w = std::find(l.begin(), l.end(), "/* Clausula WHERE */");
        auto o = std::find(l.begin(), l.end(), "/* Clausula ORDER BY */");
        return w < o ? std::vector<std::string>(w + 1, o) : std::vector<std::string>{};
    }

    static void Type(Dialog& d, const std::string& text, Qt::Key key = Qt::Key_Return) {
        d.Word_Search->setFocus();
        d.Word_Search->SetText(text);
        QTest::keyClick(d.Word_Search, key);
    }
};

TEST_F(PesquisaGlobal5, OpensTheWrappedStatementAndReturnsTheAcceptedRowsValue) {
    WhenShown<Dialog>([&](Dialog& d) {
        EXPECT_EQ(d.Caption(), "Pesquisa ");
        EXPECT_EQ(d.size(), QSize(540, 438));
        const std::vector<std::string> lines = {
            "SELECT * FROM (",         kAlmoxarifados,       ")", "/* Clausula WHERE */",
            "/* Clausula ORDER BY */", "ORDER BY \"Código\""};
        EXPECT_EQ(d.Query.SQL.lines, lines);
        EXPECT_EQ(d.ComboBox1->Items(), (std::vector<std::string>{"Código", "Descrição"}));
        EXPECT_EQ(d.ComboBox1->Text(), "Descrição");
        EXPECT_EQ(d.ComboBox2->Text(), "Contendo");
        EXPECT_TRUE(d.Word_Search->hasFocus());
        EXPECT_FALSE(d.B_Localiza->isEnabled()) << "nothing typed yet";
        EXPECT_TRUE(ui::RenderToPng(&d, UI_OUTPUT "/pesquisa_global5.png"));
        d.Query.MoveTo(3);
        d.B_OK->Click();
    });
    const core::Variant v = OpenAlmoxarifados(2, 2, 3, pgWordSearch, "  Código ");
    EXPECT_EQ(v.toString(), "Depósito D'Ávila");
    EXPECT_FALSE(dlg->Query.Active()) << "closed between calls";

    // The value comes as the database delivers it: a number for the code.
    WhenShown<Dialog>([](Dialog& d) { d.DBGrid1->DblClick(); });
    const core::Variant code = OpenAlmoxarifados(1);
    EXPECT_TRUE(code.isNumeric());
    EXPECT_EQ(code.toInt(), 1);
}

TEST_F(PesquisaGlobal5, CancelAndAnEmptyResultReturnNull) {
    const std::vector<std::function<void(Dialog&)>> ways = {
        [](Dialog& d) { d.B_Cancela->Click(); },
        [](Dialog& d) { d.GetPopupMenu()->FindItem("Cancela1")->Click(); },
        [](Dialog& d) { QTest::keyClick(d.Word_Search, Qt::Key_Escape); },
        [](Dialog& d) {
            d.DBGrid1->setFocus();
            QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
        },
        [](Dialog& d) { d.Close(); },
        [](Dialog& d) {  // OK while the search left no row
            Type(d, "nenhum almoxarifado");
            EXPECT_TRUE(d.Query.IsEmpty());
            d.B_OK->Click();
        },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        WhenShown<Dialog>(ways[i]);
        EXPECT_TRUE(OpenAlmoxarifados().isNull()) << "way " << i;
    }
}

TEST_F(PesquisaGlobal5, OneRowFoundAcceptsTwoStayOnTheFirstNoneMovesToTheGrid) {
    WhenShown<Dialog>([](Dialog& d) {
        Type(d, "central");  // Central, Central Norte
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Query.RecNo(), 1);
        EXPECT_EQ(d.Query.FetchedCount(), 2) << "the count stops at the second row";
        EXPECT_TRUE(d.Word_Search->hasFocus()) << "two rows end the command before the focus moves";
        Type(d, "nenhum");
        EXPECT_TRUE(d.Query.IsEmpty());
        EXPECT_TRUE(d.DBGrid1->hasFocus());
        Type(d, "  norte ");  // blanks at the ends do not count
    });
    EXPECT_EQ(OpenAlmoxarifados().toInt(), 2);
}

TEST_F(PesquisaGlobal5, SearchesReplaceTheConditionAndTitleClicksTheOrdering) {
    WhenShown<Dialog>([&](Dialog& d) {
        for (int i = 0; i < 10; ++i) Type(d, i % 2 ? "o" : "a", Qt::Key_F3);
        EXPECT_EQ(Condition(), (std::vector<std::string>{"WHERE Upper(\"Descrição\") LIKE '%O%' "}));
        // A title click orders by that column and keeps the condition.
        emit d.DBGrid1->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(d.Query.SQL.lines.back(), "ORDER BY \"Descrição\"");
        EXPECT_EQ(Condition().size(), 1u);
        EXPECT_EQ(d.Query.Fields(1).AsString(), "AÇÃO");  // before "Central Norte", "Depósito"...
        // A search keeps the order.
        Type(d, "e", Qt::Key_F3);
        EXPECT_EQ(d.Query.SQL.lines.back(), "ORDER BY \"Descrição\"");
        EXPECT_EQ(Condition(), (std::vector<std::string>{"WHERE Upper(\"Descrição\") LIKE '%E%' "}));
        EXPECT_EQ(d.Query.SQL.count(), 7);
    });
    OpenAlmoxarifados();
    EXPECT_FALSE(ui::IsBusy());
}

TEST_F(PesquisaGlobal5, AQuoteMatchesAndHostileTextsNeitherEndTheLiteralNorChangeTheDatabase) {
    const char* const hostile[] = {
        "'",
        "''",
        "' OR '1'='1",
        "' OR 1=1 --",
        "'; DELETE FROM tarbo_mat.almoxarifado; --",
        "';\nDROP TABLE tarbo_mat.almoxarifado;\n--",
        "x' UNION SELECT codigo_empresa, nome FROM tarbo_mat.almoxarifado --",
        "'||(SELECT max(nome) FROM tarbo_mat.almoxarifado)||'",
        "\\' OR 1=1 --",
        "*/ OR 1=1 /*",
        "\" OR \"\"=\"",
        "Central' --",
        "%' OR 'a'='a",
    };
    WhenShown<Dialog>([&](Dialog& d) {
        d.Query.First();  // logged in: the files are as a search finds them
        const auto before = db_.Checksums();
        d.RadioIdentico->setChecked(true);
        d.ComboBox2->SetItemIndex(3);  // "="
        for (const char* text : hostile) {
            Type(d, text, Qt::Key_F3);
            EXPECT_TRUE(d.Query.Active()) << text;
            EXPECT_TRUE(d.Query.IsEmpty()) << text;
            EXPECT_EQ(dialogs_.Count(), 0) << text << ": " << (dialogs_.Count() ? dialogs_.Last().text : "");
            EXPECT_EQ(db_.Checksums(), before) << text;
        }
        // A quote inside the text matches the stored quote.
        d.ComboBox2->SetItemIndex(2);  // "Contendo"
        Type(d, "D'Ávila");
    });
    EXPECT_EQ(OpenAlmoxarifados().toInt(), 3);
    db::Query count;
    count.DatabaseName = "Data_Base";
    count.SQL.add("select count(*) n from tarbo_mat.almoxarifado");
    count.Open();
    EXPECT_EQ(count.Fields(0).AsInteger(), 8);
}

TEST_F(PesquisaGlobal5, CapitalsChangeOnlyAToZ) {
    // "ação" goes out as "AçãO": it finds the row stored as "ação" (its Upper is "AçãO"),
    // not the one stored as "AÇÃO".
    WhenShown<Dialog>([&](Dialog& d) {
        d.RadioMaiuscula->setChecked(true);
        Type(d, "ação");
    });
    EXPECT_EQ(OpenAlmoxarifados().toInt(), 5);
    EXPECT_EQ(Condition(), (std::vector<std::string>{"WHERE Upper(\"Descrição\") LIKE '%AçãO%' "}));
}

TEST_F(PesquisaGlobal5, RowidIsHiddenAndLeftOutOfTheListButCounted) {
    const std::string sql =
        "SELECT rowid, codigo_almoxarifado \"Código\", nome \"Descrição\" "
        "FROM tarbo_mat.almoxarifado WHERE codigo_almoxarifado IN (7, 8)";
    struct Case {
        int defaultField;
        const char* chosen;
    } cases[] = {{3, "Descrição"}, {2, "Código"}, {1, "Código"}};  // 1: the ROWID entry itself
    for (const Case& c : cases) {
        WhenShown<Dialog>([&](Dialog& d) {
            EXPECT_EQ(d.ComboBox1->Items(), (std::vector<std::string>{"Código", "Descrição"}));
            EXPECT_EQ(d.ComboBox1->Text(), c.chosen) << c.defaultField;
            ASSERT_EQ(d.DBGrid1->FieldCount(), 3);
            EXPECT_EQ(d.DBGrid1->Columns()[0].FieldName, "ROWID");
            EXPECT_TRUE(d.DBGrid1->isColumnHidden(0));
            d.ComboBox1->SetItemIndex(1);
            Type(d, "zona");  // one row: accepted
        });
        EXPECT_EQ(dlg->Open(sql, 2, c.defaultField, 3, pgWordSearch, "").toInt(), 8);
        EXPECT_TRUE(dlg->DBGrid1->HiddenFields.size() == 1);
    }
}

TEST_F(PesquisaGlobal5, KeysActByWhereTheFocusIs) {
    // Enter is OK in the grid, the lists and the case options; F3 searches everywhere.
    const char* const okWith[] = {"DBGrid1", "ComboBox1", "ComboBox2", "RadioIdentico"};
    for (const char* name : okWith) {
        WhenShown<Dialog>([&](Dialog& d) {
            auto* w = d.findChild<QWidget*>(name);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Return);
            EXPECT_EQ(d.ModalResult(), ui::mrOk) << name;
        });
        EXPECT_EQ(OpenAlmoxarifados().toInt(), 1) << name;
        WhenShown<Dialog>([&](Dialog& d) {
            d.Word_Search->SetText("leste");
            auto* w = d.findChild<QWidget*>(name);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_F3);  // one row: accepted
        });
        EXPECT_EQ(OpenAlmoxarifados().toInt(), 8) << name;
    }
    // Typing enables the search button; an empty text still searches on Enter.
    WhenShown<Dialog>([&](Dialog& d) {
        d.Word_Search->setFocus();
        QTest::keyClicks(d.Word_Search, "x");
        EXPECT_TRUE(d.B_Localiza->isEnabled());
        QTest::keyClick(d.Word_Search, Qt::Key_Backspace);
        EXPECT_FALSE(d.B_Localiza->isEnabled());
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        EXPECT_EQ(Condition(), (std::vector<std::string>{"WHERE Upper(\"Descrição\") LIKE '%%' "}));
    });
    OpenAlmoxarifados();
}

TEST_F(PesquisaGlobal5, SingleStyleShowsTheGridAloneAndIgnoresF3) {
    WhenShown<Dialog>([&](Dialog& d) {
        EXPECT_FALSE(d.Panel1->isVisible());
        EXPECT_FALSE(d.B_Localiza->isVisible());
        EXPECT_TRUE(d.DBGrid1->hasFocus());
        QTest::keyClick(d.DBGrid1, Qt::Key_F3);
        EXPECT_TRUE(Condition().empty());
        QTest::keyClick(d.DBGrid1, Qt::Key_Down);
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(OpenAlmoxarifados(1, 2, 3, pgSingle).toInt(), 2);
    // The next word-search call offers the panel again.
    WhenShown<Dialog>([&](Dialog& d) {
        EXPECT_TRUE(d.Panel1->isVisible());
        EXPECT_TRUE(d.Pesquisar1->isEnabled());
    });
    OpenAlmoxarifados();
}

TEST_F(PesquisaGlobal5, TheNextCallFindsTheSearchTextAndCaseOption) {
    WhenShown<Dialog>([&](Dialog& d) {
        d.Word_Search->setFocus();
        QTest::keyClicks(d.Word_Search, "zona");
        d.RadioMinuscula->setChecked(true);
    });
    OpenAlmoxarifados();
    WhenShown<Dialog>([&](Dialog& d) {
        EXPECT_EQ(d.Word_Search->Text(), "zona");
        EXPECT_EQ(d.Word_Search->SelLength(), 4) << "the whole text is selected";
        EXPECT_TRUE(d.RadioMinuscula->isChecked());
        EXPECT_TRUE(d.B_Localiza->isEnabled());
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
    });
    EXPECT_EQ(OpenAlmoxarifados().toInt(), 8);
    EXPECT_EQ(Condition(), (std::vector<std::string>{"WHERE Lower(\"Descrição\") LIKE '%zona%' "}));
}

TEST_F(PesquisaGlobal5, DatabaseErrorsLeaveTheDialogUsable) {
    // The caller's statement fails: Open ends with the error, the dialog is not shown.
    WhenShown<Dialog>([](Dialog&) { ADD_FAILURE() << "shown"; });
    EXPECT_THROW(dlg->Open("select nada from tarbo_mat.tabela_que_nao_existe", 1, 1, 1, pgWordSearch, ""),
                 core::EDatabaseError);
    ui::Form::ClearModalActions();
    EXPECT_FALSE(dlg->isVisible());

    // A search the database refuses (here the connection went away): the error window,
    // the cursor back, the query closed with the rejected lines; the next search rewrites
    // them and runs.
    WhenShown<Dialog>([&](Dialog& d) {
        dbe::Logout(db_.database.Handle());
        Type(d, "x", Qt::Key_F3);
        ASSERT_EQ(dialogs_.Count(), 1);
        EXPECT_EQ(dialogs_.Last().kind, ui::DialogRequest::Kind::Exception);
        EXPECT_EQ(dialogs_.Last().text, "Invalid database handle");
        EXPECT_FALSE(ui::IsBusy());
        EXPECT_FALSE(d.Query.Active());
        EXPECT_EQ(Condition(), (std::vector<std::string>{"WHERE Upper(\"Descrição\") LIKE '%X%' "}));
        EXPECT_TRUE(d.isVisible());
        Type(d, "Zona Leste", Qt::Key_F3);
    });
    EXPECT_EQ(OpenAlmoxarifados().toInt(), 8);
}

}  // namespace
