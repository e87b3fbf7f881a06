// The filter lookup: the bound search parameter in its three modes, the accepted row
// through Open and GetResults, the dialog without search panel, and the title click that
// rewrites the statement (alternating order, condition and parameters kept, the rewrite
// the database refuses put back).
#include <QHeaderView>

#include "LookupFixture.h"
#include "lookup/C_PesquisaGlobal.h"
#include "ui/Application.h"
#include "ui/DataGrid.h"
#include "ui/Menus.h"
#include "ui/Screen.h"
#include "ui/StdCtrls.h"

namespace {

using Dialog = TF_PesquisaGlobal;

// WordSearch is bound by the dialog from the search text and mode; ativo is set in Prepare.
const char* const kComPesquisa =
    "select codigo_almoxarifado \"Código\", nome \"Descrição\", codigo_empresa \"Empresa\" "
    "from tarbo_mat.almoxarifado where upper(nome) like :WordSearch and ativo = :ativo";

class PesquisaGlobal : public LookupTest<Dialog> {
protected:
    // Binds ativo to 1 only when the statement names it. ResultField is the number of the field
    // whose value Open returns.
    void Prepare(const std::string& sql, bool wordSearch, int resultField = 1) {
        dlg->Query.SQL.setText(sql);
        if (sql.find(":ativo") != std::string::npos) dlg->Query.ParamByName("ativo").SetFloat(1);
        dlg->WordSearch = wordSearch;
        dlg->ResultField = resultField;
    }
    static std::string Param(Dialog& d) { return d.Query.ParamByName("WordSearch").Value().toString(); }
    // Walks every row, joining one field with "|". It then rewinds, since the walk moves the
    // cursor the grid shows and the next Return or double click accepts the current row.
    static std::string Column(Dialog& d, int field) {
        std::string values;
        for (d.Query.First(); !d.Query.Eof(); d.Query.Next()) values += d.Query.Fields(field).AsString() + "|";
        d.Query.First();
        return values;
    }
    // Emits the header's click signal directly, as a click on that title would.
    static void ClickTitle(Dialog& d, int section) { emit d.DBGrid1->horizontalHeader()->sectionClicked(section); }
};

TEST_F(PesquisaGlobal, TheSearchModesBindAPatternInCapitals) {
    WhenShown<Dialog>([&](Dialog& d) {
        EXPECT_EQ(d.size(), QSize(426, 336));
        EXPECT_TRUE(d.Panel1->isVisible());
        EXPECT_TRUE(d.Word_Search->hasFocus());
        // On the first showing the text is empty and Contendo is selected, so the pattern is "%" +
        // "" + "%".
        EXPECT_EQ(Param(d), "%%");
        EXPECT_EQ(Column(d, 0), "1|2|3|4|5|7|8|");
        EXPECT_TRUE(ui::RenderToPng(&d, UI_OUTPUT "/pesquisa_global.png"));
        struct Case {
            ui::RadioButton* mode;
            const char* text;
            const char* pattern;
            const char* codes;
        } cases[] = {
            {d.RadioButton1, " central ", "%CENTRAL%", "1|2|"}, {d.RadioButton2, "cen", "CEN%", "1|2|"},
            {d.RadioButton3, "norte", "%NORTE", "2|"},          {d.RadioButton1, "50%", "%50%%", "7|"},
            {d.RadioButton1, "ação", "%AçãO%", "5|"},  // only a..z change, as upper() does: not "AÇÃO"
        };
        for (const Case& c : cases) {
            c.mode->setChecked(true);
            d.Word_Search->SetText(c.text);
            d.Word_Search->setFocus();
            QTest::keyClick(d.Word_Search, Qt::Key_Return);  // "&Localizar": search, then the grid
            EXPECT_EQ(Param(d), c.pattern);
            EXPECT_EQ(Column(d, 0), c.codes) << c.text;
            EXPECT_TRUE(d.DBGrid1->hasFocus());
        }
        d.RadioButton2->setChecked(true);
        d.Word_Search->SetText("zona");
        d.DBGrid1->setFocus();
        // F3 searches again with the current text and mode: "zona" in Iniciado gives "ZONA%",
        // which matches code 8 only.
        QTest::keyClick(d.DBGrid1, Qt::Key_F3);
        EXPECT_EQ(Column(d, 0), "8|");
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    Prepare(kComPesquisa, true, 2);
    // ResultField 2 makes Open return Descrição. GetResults counts fields from 1, so 0 and 4 give
    // Null. Open leaves the query closed.
    EXPECT_EQ(dlg->Open().toString(), "Zona Leste");
    EXPECT_EQ(dlg->GetResults(1).toInt(), 8);
    EXPECT_EQ(dlg->GetResults(3).toInt(), 1);
    EXPECT_TRUE(dlg->GetResults(0).isNull());
    EXPECT_TRUE(dlg->GetResults(4).isNull());
    EXPECT_FALSE(dlg->Query.Active());

    // Cancel: Null, and the row accepted before still answers; the text is emptied at
    // every showing while the mode stays.
    WhenShown<Dialog>([](Dialog& d) {
        EXPECT_EQ(d.Word_Search->Text(), "");
        EXPECT_TRUE(d.RadioButton2->isChecked());
        // The text was emptied, and Iniciado with an empty text gives "%".
        EXPECT_EQ(Param(d), "%");
        d.DBGrid1->setFocus();
        QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(dlg->Open().isNull());
    // A cancelled Open returns Null but keeps the row accepted before.
    EXPECT_EQ(dlg->GetResults(2).toString(), "Zona Leste");
}

TEST_F(PesquisaGlobal, WithoutWordSearchTheGridIsAlone) {
    WhenShown<Dialog>([&](Dialog& d) {
        // Without WordSearch the search panel is hidden and the Pesquisar menu entry is disabled.
        EXPECT_FALSE(d.Panel1->isVisible());
        EXPECT_FALSE(d.Pesquisar1->isEnabled());
        d.DBGrid1->setFocus();
        QTest::keyClick(d.DBGrid1, Qt::Key_F3);  // nothing: the statement has no :WordSearch to set
        EXPECT_EQ(dialogs_.Count(), 0);
        d.DBGrid1->DblClick();
    });
    Prepare("select nome, codigo_almoxarifado from tarbo_mat.almoxarifado where codigo_empresa = 2 order by 2", false,
            2);
    // The statement selects codes 3 and 6, ordered by code, and ResultField 2 returns the code.
    // The double click accepts the first row, so the result is 3.
    EXPECT_EQ(dlg->Open().toInt(), 3);
}

TEST_F(PesquisaGlobal, HostileSearchTextsAreBoundValues) {
    WhenShown<Dialog>([&](Dialog& d) {
        // The checksums show that no search text changed the database files. No dialog shows that
        // no search failed.
        const auto before = db_.Checksums();
        d.RadioButton2->setChecked(true);  // "Iniciado por": no warehouse name starts with these
        for (const char* text : {"'", "' OR '1'='1", "%' OR 1=1 --", "'; DELETE FROM tarbo_mat.almoxarifado; --",
                                 ":ativo", "\" OR \"\"=\""}) {
            d.Word_Search->SetText(text);
            // Runs through Dispatch so that an exception would reach the application's handler and
            // be recorded as a dialog.
            ui::Dispatch(&d, [&] { d.B_PesquisaClick(&d); });
            EXPECT_EQ(Column(d, 0), "") << text;
            EXPECT_EQ(db_.Checksums(), before) << text;
        }
        EXPECT_EQ(dialogs_.Count(), 0);
        d.RadioButton1->setChecked(true);
        // "d'Á" becomes "%D'Á%" with the quote matched as a literal character, so only Depósito
        // D'Ávila is found.
        d.Word_Search->SetText("d'Á");
        ui::Dispatch(&d, [&] { d.B_PesquisaClick(&d); });
        EXPECT_EQ(Column(d, 1), "Depósito D'Ávila|");
    });
    Prepare(kComPesquisa, true);
    dlg->Open();
}

TEST_F(PesquisaGlobal, TitleClicksAlternateTheOrderAndKeepConditionAndParameters) {
    WhenShown<Dialog>([&](Dialog& d) {
        d.Word_Search->SetText("e");  // "%E%"
        ui::Dispatch(&d, [&] { d.B_PesquisaClick(&d); });
        // The rewrite splits the statement before its where word and joins head, a space and the
        // rest. This gives two spaces before "where", followed by the quoted title and the
        // direction with a comment saying which.
        const std::string head =
            "select codigo_almoxarifado \"Código\", nome \"Descrição\", codigo_empresa \"Empresa\" "
            "from tarbo_mat.almoxarifado";
        const std::string condition = " where upper(nome) like :WordSearch and ativo = :ativo";
        ClickTitle(d, 1);
        EXPECT_EQ(d.Query.SQL.lines,
                  std::vector<std::string>{head + " " + condition + " order by \"Descrição\" ASC /* ORDER ASC */"});
        EXPECT_EQ(Column(d, 1), "Central|Central Norte|Depósito D'Ávila|Zona Leste|");
        ClickTitle(d, 1);
        EXPECT_NE(d.Query.SQL.text().find("order by \"Descrição\" DESC /* ORDER DESC */"), std::string::npos);
        EXPECT_EQ(Column(d, 1), "Zona Leste|Depósito D'Ávila|Central Norte|Central|");
        ClickTitle(d, 1);
        EXPECT_NE(d.Query.SQL.text().find("order by \"Descrição\" ASC /* ORDER ASC */"), std::string::npos);
        // A different title starts ascending again, whatever the previous direction was.
        ClickTitle(d, 2);  // another title: ascending by it
        EXPECT_NE(d.Query.SQL.text().find("order by \"Empresa\" ASC /* ORDER ASC */"), std::string::npos);
        // Each rewrite replaces the whole text, so the statement stays one line.
        EXPECT_EQ(d.Query.SQL.count(), 1);
        // The condition and the parameter values survived every click.
        EXPECT_NE(d.Query.SQL.text().find(condition), std::string::npos);
        EXPECT_EQ(Param(d), "%E%");
        EXPECT_EQ(d.Query.ParamByName("ativo").Value().toInt(), 1);
        EXPECT_EQ(dialogs_.Count(), 0);
    });
    Prepare(kComPesquisa, true);
    dlg->Open();
}

TEST_F(PesquisaGlobal, TheRewriteTakesTheFirstWordsAsTheyStand) {
    // Ending in an ordering by exactly the clicked quoted column: no ordering after it.
    WhenShown<Dialog>([&](Dialog& d) {
        // The statement ends in an ordering by exactly the clicked quoted column. The first click
        // removes that ordering, keeping the CRLF, and the second adds ASC.
        ClickTitle(d, 0);
        EXPECT_EQ(d.Query.SQL.lines,
                  std::vector<std::string>{"select codigo_almoxarifado \"Código\" from tarbo_mat.almoxarifado\r\n"});
        ClickTitle(d, 0);
        EXPECT_NE(d.Query.SQL.text().find("order by \"Código\" ASC"), std::string::npos);
    });
    Prepare("select codigo_almoxarifado \"Código\" from tarbo_mat.almoxarifado\r\norder by \"Código\"", false);
    dlg->Open();

    // A column called "somewhere": the split happens inside it, the database refuses the
    // result, the message shows and the statement is put back and reopened.
    const std::string sql = "select codigo_almoxarifado somewhere from tarbo_mat.almoxarifado";
    WhenShown<Dialog>([&](Dialog& d) {
        ClickTitle(d, 0);
        ASSERT_EQ(dialogs_.Count(), 1);
        EXPECT_EQ(dialogs_.Last().text, "Erro no filtro!");
        EXPECT_EQ(dialogs_.Last().type, ui::MsgDlgType::Error);
        EXPECT_EQ(d.Query.SQL.lines, std::vector<std::string>{sql});
        EXPECT_TRUE(d.Query.Active());
        EXPECT_FALSE(ui::IsBusy());
    });
    Prepare(sql, false);
    dlg->Open();
}

}  // namespace
