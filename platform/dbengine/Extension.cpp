// libdbengine_ext.so: the engine's built-in functions and stored routines in the sqlite3
// shell, so that translated statements run there unchanged. See README.md.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <cstdlib>
#include <exception>

#include "core/Strings.h"
#include "dbengine/Lexer.h"
#include "dbengine/Runtime.h"

namespace {

void DestroyState(void* p) { delete static_cast<dbe::rt::State*>(p); }

// True when the connection has a database attached under `name` (the catalog "sys").
bool HasSchema(sqlite3* db, const char* name) {
    dbe::SqliteStatement st;
    bool found = false;
    if (st.prepare(db, "PRAGMA database_list") == SQLITE_OK)
        while (sqlite3_step(st.get()) == SQLITE_ROW) {
            const unsigned char* n = sqlite3_column_text(st.get(), 1);
            if (n && sqlite3_stricmp(reinterpret_cast<const char*>(n), name) == 0) found = true;
        }
    return found;
}

// ORA_TRANSLATE('oracle text'): the SQLite text the engine would run.
void FnTranslate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* state = static_cast<dbe::rt::State*>(sqlite3_user_data(ctx));
    const unsigned char* t = sqlite3_value_text(argv[0]);
    if (!t) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        std::string out = dbe::TranslateToText(reinterpret_cast<const char*>(t), state->context());
        sqlite3_result_text(ctx, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** pzErrMsg,
                                                                             const sqlite3_api_routines* pApi) {
    SQLITE_EXTENSION_INIT2(pApi);
    auto* state = new dbe::rt::State;
    // Routine bodies are prepared on every call unless DBE_EXT_CACHE_ROUTINES is set: kept
    // prepared, they make the shell's final sqlite3_close report unfinalised statements
    // (harmless at exit; benchmarks set it so that both sides prepare once).
    state->cacheStatements = std::getenv("DBE_EXT_CACHE_ROUTINES") != nullptr;
    const char* user = std::getenv("DBE_USER");
    state->user = core::UpperAscii(user && *user ? user : "SYS");
    try {
        dbe::rt::Install(db, *state, HasSchema(db, "sys") ? dbe::rt::ReadCatalog(db, "sys") : dbe::rt::CatalogData{});
    } catch (const std::exception& e) {
        if (pzErrMsg) *pzErrMsg = sqlite3_mprintf("%s", e.what());
        delete state;
        return SQLITE_ERROR;
    }
    // The state lives as long as the connection: freed with this function.
    if (sqlite3_create_function_v2(db, "ORA_TRANSLATE", 1, SQLITE_UTF8, state, FnTranslate, nullptr, nullptr,
                                   DestroyState) != SQLITE_OK) {
        delete state;
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}
