// The second query-wrapping lookup: what it does differently from the first (no initial
// ordering, ROWID like any column, no row count, Enter on the whole search panel, focus
// without selection, the always-enabled search button).
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include "LookupFixture.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "ui/DataGrid.h"
#include "ui/Menus.h"
#include "ui/Screen.h"
#include "ui/StdCtrls.h"

namespace {

using Dialog = TF_PesquisaGlobal2;

using PesquisaGlobal2 = LookupTest<Dialog>;

// The statement's first column is rowid, so the dialog has to treat ROWID as an ordinary column:
// listed in ComboBox1, shown in the grid, and counted by DefaultField.
const char* const kComRowid =
    "SELECT rowid, codigo_almoxarifado \"Código\", nome \"Descrição\" "
    "FROM tarbo_mat.almoxarifado WHERE ativo = 1";

TEST_F(PesquisaGlobal2, ListsRowidLikeAnyColumnAndHasNoInitialOrdering) {
    WhenShown<Dialog>([&](Dialog& d) {
        EXPECT_EQ(d.size(), QSize(705, 440));
        const QRect screen = d.screen()->availableGeometry();
        EXPECT_LE(std::abs(d.geometry().center().x() - screen.center().x()), 2) << "centred";
        // With no order argument, no ORDER BY line follows its marker, so the marker is the last
        // of the five lines.
        const std::vector<std::string> lines = {"SELECT * FROM (", kComRowid, ")", "/* Clausula WHERE */",
                                                "/* Clausula ORDER BY */"};
        EXPECT_EQ(d.Query.SQL.lines, lines);
        EXPECT_EQ(d.ComboBox1->Items(), (std::vector<std::string>{"ROWID", "Código", "Descrição"}));
        // DefaultField 3 picks the third entry, "Descrição", because ROWID takes the first place.
        EXPECT_EQ(d.ComboBox1->Text(), "Descrição") << "DefaultField counts the plain list";
        EXPECT_EQ(d.ComboBox2->Items()[0], "Contendo");
        EXPECT_EQ(d.ComboBox2->Text(), "Contendo");
        EXPECT_FALSE(d.DBGrid1->isColumnHidden(0));
        EXPECT_TRUE(d.B_Pesquisa->isEnabled());
        EXPECT_TRUE(ui::RenderToPng(&d, UI_OUTPUT "/pesquisa_global2.png"));
        d.Query.MoveTo(2);
        d.B_OK->Click();
    });
    // ResultField 2 is counted from 1, so it reads the Código field of the row chosen at
    // MoveTo(2).
    EXPECT_EQ(dlg->Open(kComRowid, 2, 3, 1, pgWordSearch).toInt(), 2);
}

TEST_F(PesquisaGlobal2, EnterOnThePanelSearchesAndOneRowIsNotAccepted) {
    WhenShown<Dialog>([&](Dialog& d) {
        EXPECT_TRUE(d.Word_Search->hasFocus());
        EXPECT_EQ(d.Word_Search->SelLength(), 0) << "the text is not selected";
        d.Word_Search->SetText("leste");
        d.RadioMinuscula->setChecked(true);
        // Enter searches from each of the three widgets; "leste" finds a single row, but the
        // dialog is not closed and the focus goes to the grid instead.
        for (QWidget* w : std::vector<QWidget*>{d.Word_Search, d.ComboBox2, d.RadioMinuscula}) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Return);
            EXPECT_TRUE(d.isVisible()) << "one row found: the dialog stays";
            EXPECT_TRUE(d.DBGrid1->hasFocus());
        }
        // Index 4 is the line right after the WHERE marker. RadioMinuscula makes the condition use
        // Lower, and the text goes in exactly as typed.
        EXPECT_EQ(d.Query.SQL.lines[4], "WHERE Lower(\"Descrição\") LIKE '%leste%' ");
        // Titles order, searches keep the order; F3 in the grid searches.
        emit d.DBGrid1->horizontalHeader()->sectionClicked(1);
        d.Word_Search->SetText("");
        d.DBGrid1->setFocus();
        // With the text empty, F3 runs a search that keeps the ordering, so AÇÃO comes first.
        QTest::keyClick(d.DBGrid1, Qt::Key_F3);
        EXPECT_EQ(d.Query.SQL.lines.back(), "ORDER BY \"Descrição\"");
        EXPECT_EQ(d.Query.Fields(1).AsString(), "AÇÃO");
        // Enter in the grid accepts the row under the cursor; its Código is the 4 checked below.
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(dlg->Open(kAlmoxarifados, 1, 2, 1, pgWordSearch).toInt(), 4);
    // The next call finds the text, unselected again.
    WhenShown<Dialog>([&](Dialog& d) {
        EXPECT_EQ(d.Word_Search->Text(), "");
        EXPECT_TRUE(d.RadioMinuscula->isChecked());
    });
    dlg->Open(kAlmoxarifados, 1, 2, 1, pgWordSearch);
}

TEST_F(PesquisaGlobal2, SingleStyleHidesTheSearchAndF3) {
    WhenShown<Dialog>([&](Dialog& d) {
        EXPECT_FALSE(d.Panel1->isVisible());
        EXPECT_FALSE(d.B_Pesquisa->isVisible());
        EXPECT_TRUE(d.DBGrid1->hasFocus());
        QTest::keyClick(d.DBGrid1, Qt::Key_F3);
        // Five lines means the wrapper and the two markers only: F3 added no condition.
        EXPECT_EQ(d.Query.SQL.count(), 5) << "no search ran";
        QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(dlg->Open(kAlmoxarifados, 1, 2, 1, pgSingle).isNull());
}

}  // namespace
