// The shell extension gives a plain SQLite connection the engine's functions and routines.
#include <sqlite3.h>

#include "EngineFixture.h"

class Extension : public EngineFixture {};

TEST_F(Extension, LoadsBuiltinsAndRoutinesOfTheAttachedCatalog) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    std::string attach = "ATTACH '" + dir_ + "/sys.db' AS sys; ATTACH '" + dir_ + "/tarbo_fis.db' AS tarbo_fis;";
    ASSERT_EQ(sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // The C API refuses sqlite3_load_extension until loading is enabled on this connection, so
    // this call must come before it.
    sqlite3_enable_load_extension(db, 1);
    char* err = nullptr;
    ASSERT_EQ(sqlite3_load_extension(db, DBE_EXTENSION_PATH, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // Returns the first column of the first row as text, "<null>" for SQL NULL, empty when no row
    // comes back, or "error: " plus SQLite's message when prepare or step fails.
    auto text = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            return std::string("error: ") + sqlite3_errmsg(db);
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            out = sqlite3_column_text(st, 0) ? (const char*)sqlite3_column_text(st, 0) : "<null>";
        else if (rc != SQLITE_DONE)
            out = std::string("error: ") + sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return out;
    };
    EXPECT_EQ(text("select to_char(1, '00') from DUAL"), " 01");
    EXPECT_EQ(text("select TARBO__QUADRUPLO(2)"), "8");
    EXPECT_EQ(text("select TARBO__FALHA('z')"), "error: ORA-20001: Falhou CTB_ONLINE z");
    // the translated text of an Oracle statement runs unchanged
    std::string translated = text(
        "select ORA_TRANSLATE('select upper(razao_social) from tarbo_fis.empresa "
        "where tarbo.permissao_empresa(codigo_empresa) = 1 and codigo_empresa = 1')");
    // The dotted routine call becomes the flat name TARBO__PERMISSAO_EMPRESA, while the table
    // reference tarbo_fis.empresa stays as written and matches the attached schema name.
    EXPECT_EQ(translated,
              "select upper(razao_social) from tarbo_fis.empresa where TARBO__PERMISSAO_EMPRESA(codigo_empresa) = 1 "
              "and codigo_empresa = 1");
    EXPECT_EQ(text(translated.c_str()), "COMéRCIO LTDA");
    sqlite3_close(db);
}
