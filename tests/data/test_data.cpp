/*
 * Tests the db layer over a dbengine database folder. SetUp creates schema tarbo and user
 * CONTADOR, then a table ITEM with three rows and a DUAL table, and grants the user SELECT on
 * ITEM. It then builds a db::Database called "Data_Base" whose parameters point at the folder.
 * Queries reach that database only through its name in DatabaseName, and they connect on first
 * Open. The tests cover field types and nulls, navigation, parameters, cached edits, connect
 * failures, adopting an outside handle, fetching rows on demand, and CellText.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/FormatSettings.h"
#include "core/Strings.h"
#include "data/Data.h"
#include "dbengine/Catalog.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// A database folder with one schema and one user, removed at the end of the test.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbe::catalog::CreateFolder(dir_, {"tarbo"});
        dbe::catalog::SetUser(dir_, "CONTADOR", "segredo", 1000);
        dbe::catalog::Exec(dir_, "tarbo",
                           "CREATE TABLE ITEM (ID NUMBER, NOME VARCHAR2(40), DT DATE, IMG BLOB);"
                           "INSERT INTO ITEM VALUES (1, 'Um', '2024-03-05 10:20:30', x'424D00');"
                           "INSERT INTO ITEM VALUES (2, 'Dois', '2024-03-06 00:00:00', NULL);"
                           "INSERT INTO ITEM VALUES (3, NULL, NULL, NULL);"
                           "CREATE TABLE DUAL (DUMMY VARCHAR2(1)); INSERT INTO DUAL VALUES ('X');");
        dbe::catalog::Grant(dir_, "SELECT", "TARBO.ITEM", "CONTADOR");
        database_ = std::make_unique<db::Database>("Data_Base");
        database_->Name = "Database1";
        database_->SetParamsText(LoginText("segredo"));
    }
    void TearDown() override { database_.reset(); }
    // The password is the only thing that varies, so a wrong one gives a login that fails.
    std::string LoginText(const std::string& pw) const {
        return "SERVER NAME=" + dir_ + "\nUSER NAME=CONTADOR\nPASSWORD=" + pw + "\n";
    }
    // The query is only built and never opened, and it names "Data_Base" unless told otherwise.
    std::unique_ptr<db::Query> NewQuery(const std::string& sql, const std::string& dbName = "Data_Base") {
        auto q = std::make_unique<db::Query>();
        q->DatabaseName = dbName;
        q->SQL.setText(sql);
        return q;
    }

    support::TempDir tmp_{"data_test"};
    std::string dir_ = tmp_.str();
    std::unique_ptr<db::Database> database_;
};

TEST_F(DataTest, QueryReachesDatabaseByNameAndLogsInOnce) {
    int connects = 0;
    database_->AfterConnect = [&](db::Database&) { ++connects; };
    // The name is given in lower case and still finds "Data_Base". The query's Open connects the
    // database, and opening again reuses that connection, so AfterConnect runs once.
    auto q = NewQuery("select nome from tarbo.item where id = :id", "data_base");
    q->ParamByName("id").SetFloat(1);
    q->Open();
    EXPECT_TRUE(database_->Connected());
    EXPECT_EQ(q->FieldByName("NOME").AsString(), "Um");
    q->Close();
    q->Open();
    EXPECT_EQ(connects, 1);
}

TEST_F(DataTest, FieldsAreTypedAndNullsReadAsZero) {
    core::ScopedFormatSettings br(core::FormatSettings::Brazilian());
    auto q = NewQuery("select id, nome, dt, img from tarbo.item order by id");
    q->Open();
    ASSERT_EQ(q->FieldCount(), 4);
    EXPECT_EQ(q->Fields(0).FieldName(), "ID");
    // NUMBER reads as Float, VARCHAR2 as String, DATE as DateTime and BLOB as Blob.
    EXPECT_EQ(q->Fields(0).DataType(), db::FieldType::Float);
    EXPECT_EQ(q->Fields(1).DataType(), db::FieldType::String);
    EXPECT_EQ(q->Fields(2).DataType(), db::FieldType::DateTime);
    EXPECT_EQ(q->Fields(3).DataType(), db::FieldType::Blob);
    EXPECT_EQ(q->FieldByName("dt").AsString(), "05/03/2024 10:20:30");
    EXPECT_EQ(q->FieldByName("IMG").AsBytes(), std::string("BM\0", 3));
    // Two steps reach the third row, where NOME and DT are null. A null reads as "" or 0 through
    // the typed getters and as null through AsVariant.
    q->Next();
    q->Next();
    EXPECT_TRUE(q->FieldByName("NOME").IsNull());
    EXPECT_EQ(q->FieldByName("NOME").AsString(), "");
    EXPECT_EQ(q->FieldByName("DT").AsDateTime(), 0);
    EXPECT_TRUE(q->FieldByName("DT").AsVariant().isNull());
    EXPECT_THROW(q->FieldByName("NADA"), core::EDatabaseError);
}

TEST_F(DataTest, NavigationFollowsEofAndBof) {
    auto q = NewQuery("select id from tarbo.item order by id");
    q->Open();
    EXPECT_TRUE(q->Bof());
    EXPECT_FALSE(q->Eof());
    std::vector<int> seen;
    for (q->First(); !q->Eof(); q->Next()) seen.push_back(q->Fields(0).AsInteger());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // The loop ends with Eof set while row 3 stays current, so Prior gives row 2. Two more Priors
    // pass row 1 and set Bof.
    q->Prior();
    EXPECT_EQ(q->Fields(0).AsInteger(), 2);
    EXPECT_FALSE(q->Eof());
    q->Prior();
    q->Prior();
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(q->RecordCount(), 3);

    auto empty = NewQuery("select id from tarbo.item where id < 0");
    empty->Open();
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->IsEmpty());
}

TEST_F(DataTest, RepeatedParameterTakesOneValueAndValuesSurviveTextChange) {
    // The two uses of :x form a single parameter. With 1 the query counts ids 1 and 2, giving 2.
    // The new text keeps that value, so id >= 1 counts all 3 rows.
    auto q = NewQuery("select count(*) n from tarbo.item where id = :x or id = :x + 1");
    q->ParamByName("X").SetInteger(1);
    EXPECT_EQ(q->ParamCount(), 1);
    q->Open();
    EXPECT_EQ(q->Fields(0).AsInteger(), 2);
    // A changed text closes the open result and keeps same-named values.
    q->SQL.setText("select count(*) n from tarbo.item where id >= :x");
    q->Open();
    EXPECT_EQ(q->Fields(0).AsInteger(), 3);
}

TEST_F(DataTest, AfterOpenRunsAndFailedOpenLeavesQueryClosed) {
    auto q = NewQuery("select id from tarbo.item");
    int opened = 0;
    q->AfterOpen = [&](db::DataSet& ds) {
        ++opened;
        EXPECT_TRUE(ds.Active());
    };
    q->Open();
    EXPECT_EQ(opened, 1);
    auto bad = NewQuery("select id from tarbo.nao_existe");
    EXPECT_THROW(bad->Open(), core::EDatabaseError);
    // A query on a table that does not exist throws, and the query stays inactive.
    EXPECT_FALSE(bad->Active());
}

TEST_F(DataTest, CachedEditsStayLocal) {
    auto q = NewQuery("select id, nome from tarbo.item order by id");
    q->Open();
    // Without CachedUpdates the result cannot be edited, so Edit throws.
    EXPECT_THROW(q->Edit(), core::EDatabaseError);  // read-only without cached updates
    q->Close();
    q->CachedUpdates = true;
    q->Open();
    q->Edit();
    q->FieldByName("NOME").SetValue(core::Variant("Alterado"));
    q->Post();
    EXPECT_EQ(q->FieldByName("NOME").AsString(), "Alterado");
    q->Next();
    q->Prior();
    EXPECT_EQ(q->FieldByName("NOME").AsString(), "Alterado");
    q->Close();
    // Reopening reads the database again, so the posted edit is gone.
    q->Open();
    EXPECT_EQ(q->FieldByName("NOME").AsString(), "Um");
}

TEST_F(DataTest, ParamListIsLockedWhileConnected) {
    // Once the database is open its parameters cannot change, and after Close they can.
    database_->Open();
    try {
        database_->SetParamsText("USER NAME=X");
        FAIL();
    } catch (const core::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Cannot perform this operation on an open database");
    }
    database_->Close();
    EXPECT_NO_THROW(database_->SetParamsText("USER NAME=X"));
}

TEST_F(DataTest, FailedLoginPropagatesAndStaysDisconnected) {
    database_->SetParamsText(LoginText("errada"));
    auto q = NewQuery("select id from tarbo.item");
    EXPECT_THROW(q->Open(), core::EDatabaseError);
    EXPECT_FALSE(database_->Connected());
}

TEST_F(DataTest, FailingAfterConnectDoesNotKeepTheSession) {
    // An AfterConnect that throws makes the connect fail, and the database ends up disconnected.
    database_->AfterConnect = [](db::Database&) {
        throw core::EDatabaseError("ORA-01979: missing or invalid password for role 'X'");
    };
    auto q = NewQuery("select id from tarbo.item");
    EXPECT_THROW(q->Open(), core::EDatabaseError);
    EXPECT_FALSE(database_->Connected());
}

TEST_F(DataTest, AdoptedHandleIsReleasedNotClosed) {
    // The handle comes from a login made outside the Database, as a host would make it. Adopting
    // it connects without running AfterConnect. SetHandle(0) lets it go while leaving it valid, so
    // the test must log out itself.
    dbe::ParamList pl = dbe::ParamList::FromLines(LoginText("segredo"));
    const dbe::DbHandle host = dbe::Login(pl);
    bool afterConnect = false;
    database_->AfterConnect = [&](db::Database&) { afterConnect = true; };
    database_->SetHandle(host);
    EXPECT_TRUE(database_->Connected());
    auto q = NewQuery("select id from tarbo.item");
    q->Open();
    database_->CloseDataSets();
    EXPECT_FALSE(q->Active());
    database_->SetHandle(0);
    EXPECT_FALSE(database_->Connected());
    EXPECT_FALSE(afterConnect);
    EXPECT_TRUE(dbe::IsValidHandle(host));  // the host's connection stays open
    dbe::Logout(host);
}

TEST_F(DataTest, HandleOfAnotherSessionIsRefused) {
    dbe::ParamList pl = dbe::ParamList::FromLines(LoginText("segredo"));
    // A handle logged in under another session is refused, and the database stays disconnected.
    const dbe::SessionId other = dbe::CreateSession();
    const dbe::DbHandle foreign = dbe::Login(pl, other);
    try {
        database_->SetHandle(foreign);
        FAIL();
    } catch (const core::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Database handle owned by a different session"), std::string::npos);
    }
    EXPECT_FALSE(database_->Connected());
    dbe::Logout(foreign);
}

TEST_F(DataTest, RowsAreFetchedAsNeeded) {
    // A recursive query fills MUITOS with the numbers 1 to 20000.
    dbe::catalog::Exec(dir_, "tarbo",
                       "CREATE TABLE MUITOS (N NUMBER);"
                       "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000) "
                       "INSERT INTO MUITOS SELECT x FROM c;");
    dbe::catalog::Grant(dir_, "SELECT", "TARBO.MUITOS", "CONTADOR");
    auto q = NewQuery("select n from tarbo.muitos order by n");
    q->Open();
    // Opening fetches at most one row. 49 Next calls reach the 50th row with exactly 50 fetched,
    // and RecordCount still reports all 20000.
    EXPECT_LE(q->FetchedCount(), 1);
    for (int i = 0; i < 49; ++i) q->Next();
    EXPECT_EQ(q->Fields(0).AsInteger(), 50);
    EXPECT_EQ(q->FetchedCount(), 50);
    EXPECT_FALSE(q->FetchedAll());
    EXPECT_EQ(q->RecordCount(), 20000);
}

TEST_F(DataTest, EmptyResultReadsNullsInEveryColumn) {
    // Wider than any fixed row of nulls: every column of an empty result reads as null.
    std::string sql = "select ";
    // Builds 300 constant columns c0..c299 over a where clause that matches no row.
    for (int i = 0; i < 300; ++i) sql += (i ? ", " : "") + std::to_string(i) + " as c" + std::to_string(i);
    auto q = NewQuery(sql + " from tarbo.item where id < 0");
    q->Open();
    ASSERT_EQ(q->FieldCount(), 300);
    EXPECT_TRUE(q->IsEmpty());
    for (int col : {0, 255, 256, 299}) {
        EXPECT_TRUE(q->Fields(col).IsNull()) << col;
        EXPECT_EQ(q->Fields(col).AsString(), "") << col;
        EXPECT_EQ(q->Fields(col).AsFloat(), 0) << col;
    }
}

TEST_F(DataTest, CellTextReadsOtherRowsWithoutMovingTheCurrentOne) {
    // A number column holding a text the display format cannot read: CellText throws, and
    // the current row stays where it was, also while it is being edited.
    dbe::catalog::Exec(dir_, "tarbo",
                       "CREATE TABLE VALOR (ID NUMBER, V NUMBER);"
                       "INSERT INTO VALOR VALUES (1, 1.5); INSERT INTO VALOR VALUES (2, 'abc');"
                       "INSERT INTO VALOR VALUES (3, 7);");
    dbe::catalog::Grant(dir_, "SELECT", "TARBO.VALOR", "CONTADOR");
    auto q = NewQuery("select id, v from tarbo.valor order by id");
    q->CachedUpdates = true;
    q->Open();
    q->RecordCount();
    q->Fields(1).DisplayFormat = "0.00";
    // CellText counts rows from 0 while RecNo counts from 1. Row 2 is id 3, holding 7. Row 1 holds
    // 'abc', which "0.00" cannot read, so it throws, and the current row stays at RecNo 1.
    EXPECT_EQ(q->CellText(2, 1), core::FormatFloat("0.00", 7));
    EXPECT_THROW(q->CellText(1, 1), core::EConvertError);
    EXPECT_EQ(q->RecNo(), 1);
    EXPECT_EQ(q->Fields(1).AsFloat(), 1.5);

    q->Edit();
    q->Fields(1).SetValue(core::Variant(2.0));
    EXPECT_THROW(q->CellText(1, 1), core::EConvertError);
    // Row 0 is the row being edited, so it shows the edited value 2 rather than the stored 1.5.
    EXPECT_EQ(q->CellText(0, 1), core::FormatFloat("0.00", 2));  // the edited row reads its edit
    EXPECT_EQ(q->Fields(1).AsFloat(), 2.0);
    q->Post();
    EXPECT_EQ(q->RecNo(), 1);
    // A row past the fetched rows, or a column past the last one, gives empty text.
    EXPECT_EQ(q->CellText(5, 1), "");  // outside the fetched rows
    EXPECT_EQ(q->CellText(0, 9), "");
}

}  // namespace
