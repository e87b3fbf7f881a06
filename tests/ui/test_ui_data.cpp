// Data-aware controls over a dataset whose rows come from a scripted statement: lazy
// fetching, columns from fields, title clicks, check-box edits in the cache, colours,
// footer, lookup combo.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "UiTestSupport.h"
#include "data/Data.h"
#include "ui/DataGrid.h"
#include "ui/Form.h"
#include "ui/FormLoader.h"

using namespace ui;

// Tests data-aware widgets against an in-memory dataset whose statement produces synthetic rows
// one step at a time and counts each step, so a test can see how many rows a control made the
// dataset fetch. RowsDataSet hands out a fresh, already executed RowsStatement on each Open, all
// sharing the dataset's stepped counter. Each test points a DataSource at the dataset, attaches a
// grid, table view or lookup combo, opens the dataset and checks what the control shows and how it
// moves the current record. The global environment registered here is set up by gtest before any
// test runs.
static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new uitest::AppEnvironment);

namespace {

// Rows CODIGO (integer), NOME (text), SEL (number), ROWID (text), ATIVO (number),
// produced one at a time; counts how many were stepped.
class RowsStatement : public dbe::Statement {
public:
    // stepped points at the counter owned by the dataset, which must outlive the statement.
    RowsStatement(int rows, int* stepped) : rows_(rows), stepped_(stepped) {}
    const std::string& oracleText() const override { return text_; }
    std::vector<std::string> paramNames() const override { return {}; }
    void bind(const std::string&, const dbe::Value&) override {}
    void clearBindings() override {}
    // Rewinds to before the first row, so the first step lands on row 0.
    void execute() override { row_ = -1; }
    bool step() override {
        // With rows_ = 3, row_ goes -1, 0, 1, 2 and the fourth call returns false because 2 + 1 >=
        // 3; the counter grows only on steps that yield a row.
        if (row_ + 1 >= rows_) return false;
        ++row_;
        ++*stepped_;
        return true;
    }
    void reset() override { row_ = -1; }
    int64_t rowsAffected() const override { return 0; }
    int columnCount() const override { return 5; }
    const std::string& columnName(int i) const override { return names_[static_cast<size_t>(i)]; }
    dbe::ColumnType columnType(int i) const override {
        // Column 0 is Integer, columns 1 and 3 are String, columns 2 and 4 are Float.
        return i == 1 || i == 3 ? dbe::ColumnType::String : i == 0 ? dbe::ColumnType::Integer : dbe::ColumnType::Float;
    }
    dbe::Value column(int i) const override {
        switch (i) {
        case 0: return dbe::Value::Int(row_);
        // Row 0 reads " <Todas>" with a leading space; the lookup combo test expects that text for
        // key 0.
        case 1: return dbe::Value::Text(row_ == 0 ? " <Todas>" : "Empresa " + std::to_string(row_));
        case 2: return dbe::Value::Float(0);
        case 3: return dbe::Value::Text("AAA" + std::to_string(row_));
        // ATIVO is 1 on even rows and 0 on odd ones, which gives the colour test black text on row
        // 2 and red on row 1.
        default: return dbe::Value::Float(row_ % 2 == 0 ? 1 : 0);
        }
    }

private:
    int rows_;
    int* stepped_;
    int row_ = -1;
    std::string text_ = "select";
    std::vector<std::string> names_ = {"CODIGO", "NOME", "SEL", "ROWID", "ATIVO"};
};

class RowsDataSet : public db::DataSet {
public:
    explicit RowsDataSet(int rows) : rows_(rows) {}
    int stepped = 0;

protected:
    // Executing here means the dataset gets a statement already positioned before row 0.
    std::unique_ptr<dbe::Statement> DoOpen() override {
        auto s = std::make_unique<RowsStatement>(rows_, &stepped);
        s->execute();
        return s;
    }

private:
    int rows_;
};

}  // namespace

TEST(DataControls, DBGridFetchesOnlyWhatItShowsAndFollowsTheDataSet) {
    // A million rows, so fetching them all would show at once in the stepped count.
    RowsDataSet ds(1000000);
    db::DataSource src;
    src.DataSet_ = &ds;
    Form form;
    form.resize(400, 300);
    auto* grid = new DBGrid(&form);
    grid->setGeometry(0, 0, 400, 300);
    // Given in lower case while the field is ROWID; the assertions below expect column 3 hidden
    // anyway, so the match ignores case.
    grid->HiddenFields = {"rowid"};
    grid->SetDataSource(&src);
    std::string clicked;
    grid->OnTitleClick = [&](GridColumn& c) { clicked = c.FieldName; };
    int dbl = 0;
    grid->OnDblClick = [&](QObject*) { ++dbl; };
    uitest::ShowActive(form);
    ds.Open();
    uitest::Flush();

    ASSERT_EQ(grid->FieldCount(), 5);
    EXPECT_TRUE(grid->isColumnHidden(3));
    EXPECT_FALSE(grid->Columns()[3].Visible);
    EXPECT_LT(ds.stepped, 1000);  // the first screen, not the million rows
    EXPECT_GT(grid->Model()->rowCount(), 5);

    // Scrolling to the bottom asks for more rows.
    const int before = ds.FetchedCount();
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    uitest::Flush();
    EXPECT_GT(ds.FetchedCount(), before);
    EXPECT_LT(ds.FetchedCount(), 5000);

    // The current row follows the dataset and back.
    ds.MoveTo(4);
    // RecNo is 1-based and grid rows are 0-based: record 4 is grid row 3, and grid row 6 below is
    // record 7.
    EXPECT_EQ(grid->currentIndex().row(), 3);
    grid->setCurrentIndex(grid->Model()->index(6, 1));
    EXPECT_EQ(ds.RecNo(), 7);
    // SelectedIndex follows the current column, here column 1 from the index just set.
    EXPECT_EQ(grid->SelectedIndex(), 1);
    grid->SetSelectedIndex(2);
    EXPECT_EQ(grid->SelectedIndex(), 2);

    // Clicks 5 pixels inside the header section of column 1, which must raise OnTitleClick with
    // that column's field.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(clicked, "NOME");
    const QRect cell = grid->visualRect(grid->Model()->index(2, 0));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(dbl, 1);

    // Reopening rebuilds the columns; closing empties the grid.
    ds.Close();
    // Closing the dataset must leave the model with no rows.
    EXPECT_EQ(grid->Model()->rowCount(), 0);
    ds.Open();
    EXPECT_EQ(grid->FieldCount(), 5);
    EXPECT_TRUE(grid->isColumnHidden(3));
}

TEST(DataControls, GridTableViewEditsTheCacheColoursCellsAndSumsInTheFooter) {
    RowsDataSet ds(1500);
    // With cached updates the check-box edits below go to the dataset's cache, read back through
    // CellText.
    ds.CachedUpdates = true;
    db::DataSource src;
    src.DataSet_ = &ds;
    Form form;
    form.resize(500, 300);
    auto* view = new GridTableView(&form);
    view->setGeometry(0, 0, 500, 300);
    GridColumn& sel = view->AddColumn("grdColunSelecionado", "SEL");
    sel.CheckBox = true;
    sel.Editable = true;
    view->AddColumn("col1", "CODIGO");
    view->AddColumn("col2", "NOME");
    view->AddColumn("grdAtivo", "ATIVO").Visible = false;
    view->SetDataSource(&src);
    // Selected cells get white text on dark blue; any other cell takes its text colour from the
    // ATIVO value of the same row.
    view->OnCustomDrawCell = [](GridTableView& v, int row, int, bool selected, GridTableView::CellStyle& st) {
        if (selected) {
            st = {Qt::white, QColor(10, 36, 106)};
            return;
        }
        const int ativo = v.DataSet()->FindField("ATIVO")->Index();
        st.text = v.DataSet()->CellText(row, ativo) == "1" ? Qt::black : Qt::red;
    };
    // The expected "Total:1.500" matches the 1500 rows with a dot between thousands, not the
    // CODIGO sum of 0..1499, which is 1,124,250.
    view->SetFooterSummary(1, "Total:,0");
    ds.Open();
    uitest::ShowActive(form);

    EXPECT_TRUE(view->isColumnHidden(3));
    EXPECT_EQ(view->FooterText(), "Total:1.500");
    // Checking cell (row 2, column 0) writes "1" to the SEL field of record row 2; unchecking
    // writes "0".
    view->SetChecked(2, 0, true);
    const int selField = ds.FindField("SEL")->Index();
    EXPECT_EQ(ds.CellText(2, selField), "1");
    EXPECT_EQ(view->model()->data(view->model()->index(2, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    view->SetChecked(2, 0, false);
    EXPECT_EQ(ds.CellText(2, selField), "0");

    // Makes row 0 the selected row, so only row 0 takes the selected colours.
    view->setCurrentIndex(view->model()->index(0, 1));
    auto fg = [&](int row) {
        return view->model()->data(view->model()->index(row, 1), Qt::ForegroundRole).value<QColor>();
    };
    auto bg = [&](int row) {
        return view->model()->data(view->model()->index(row, 1), Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(fg(0), QColor(Qt::white));
    EXPECT_EQ(bg(0), QColor(10, 36, 106));
    EXPECT_EQ(fg(1), QColor(Qt::red));    // ATIVO 0
    EXPECT_EQ(fg(2), QColor(Qt::black));  // ATIVO 1
}

TEST(DataControls, GridColumnsDeclaredInADefinitionBindWhenTheirFieldChanges) {
    RowsDataSet ds(3);
    db::DataSource src;
    src.DataSet_ = &ds;
    Form form;
    // The definition gives the columns check-box, width and alignment settings but no FieldName,
    // so they stay unbound when the dataset opens.
    FormLoader::LoadText(form, R"(<ui version="4.0"><widget class="ui::Form" name="F_Grade">
      <widget class="ui::GridTableView" name="View1">
        <widget class="GridColumn" name="grdSel">
          <property name="CheckBox"><bool>true</bool></property>
          <property name="Editable"><bool>true</bool></property>
          <property name="Width"><number>41</number></property>
        </widget>
        <widget class="GridColumn" name="grdCol1">
          <property name="MinWidth"><number>50</number></property>
          <property name="HeaderAlignment"><enum>taCenter</enum></property>
        </widget>
      </widget></widget></ui>)",
                         "grade.ui");
    auto& view = form.Get<GridTableView>("View1");
    ASSERT_EQ(view.Columns().size(), 2u);
    EXPECT_TRUE(view.Columns()[0].CheckBox);
    EXPECT_EQ(view.Columns()[1].MinWidth, 50);
    view.SetDataSource(&src);
    ds.Open();
    // -1 marks a column with no field bound.
    EXPECT_EQ(view.Columns()[1].fieldIndex, -1);
    view.Columns()[1].FieldName = "NOME";  // bound after the dataset opened
    // Changing FieldName alone does not rebind; ApplyColumns resolves NOME to field index 1.
    view.ApplyColumns();
    EXPECT_EQ(view.Columns()[1].fieldIndex, 1);
    EXPECT_EQ(view.model()->data(view.model()->index(0, 1)).toString(), " <Todas>");
    // A GridColumn declared outside a GridTableView must make the loader throw core::Exception.
    EXPECT_THROW(FormLoader::LoadText(form, R"(<ui version="4.0"><widget class="ui::Form" name="F_Grade">
      <widget class="GridColumn" name="solta"/></widget></ui>)",
                                      "solta.ui"),
                 core::Exception);
}

TEST(DataControls, LookupComboSelectsByKeyAndMovesTheListDataSet) {
    RowsDataSet ds(5);
    db::DataSource src;
    src.DataSet_ = &ds;
    Form form;
    auto* combo = new DBLookupComboBox(&form);
    combo->KeyField = "CODIGO";
    combo->ListField = "NOME";
    combo->SetListSource(&src);
    // The key is set before the list dataset opens and must be applied when it does.
    combo->SetKeyValue(core::Variant(0));  // kept until the list opens
    ds.Open();
    EXPECT_EQ(combo->Text(), " <Todas>");
    // The double 3.0 has to match the integer key 3, which moves the list dataset to record 4.
    combo->SetKeyValue(core::Variant(3.0));
    EXPECT_EQ(combo->Text(), "Empresa 3");
    EXPECT_EQ(ds.RecNo(), 4);
    // Each entry carries its key, for code that sees only the Qt widget.
    EXPECT_EQ(combo->findData(QVariant(3.0)), 3);
    EXPECT_EQ(combo->itemData(0).toDouble(), 0.0);
    int changes = 0;
    combo->OnChange = [&](QObject*) { ++changes; };
    // Emitting activated(2) acts as a user pick of entry 2: the key becomes 2, the dataset moves
    // to record 3 and OnChange fires once.
    emit combo->activated(2);
    EXPECT_EQ(combo->KeyValue().toInt(), 2);
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(changes, 1);
    // A key with no matching row leaves the combo with no current entry.
    combo->SetKeyValue(core::Variant(99));
    EXPECT_EQ(combo->currentIndex(), -1);
}

// A window's datasets are members, destroyed before the child controls that show them: the
// controls forget a dataset when it goes and are destroyed later without touching it.
TEST(DataControls, ControlsOutliveTheirDataSet) {
    // The form owns both controls; they are deleted by hand only after the dataset is gone.
    Form form;
    auto* grid = new DBGrid(&form);
    auto* combo = new DBLookupComboBox(&form);
    db::DataSource src;
    {
        // Scoped to the block so the dataset is destroyed while the controls still exist.
        RowsDataSet ds(20);
        src.DataSet_ = &ds;
        grid->SetDataSource(&src);
        combo->KeyField = "CODIGO";
        combo->ListField = "NOME";
        combo->SetListSource(&src);
        ds.Open();
        ASSERT_GT(grid->Model()->rowCount(), 0);
        // The source is detached before the dataset dies, leaving the grid to forget it rather
        // than read a destroyed object.
        src.DataSet_ = nullptr;
    }
    EXPECT_EQ(grid->Model()->rowCount(), 0);
    delete grid;
    delete combo;
}
