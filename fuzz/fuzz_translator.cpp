// The lexer and the translator on any text: a statement either translates or fails with
// dbe::Error; nothing else may happen (no crash, no other exception, no endless work).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "dbengine/Engine.h"
#include "dbengine/Lexer.h"
#include "dbengine/Translator.h"

namespace {

// A catalog shaped like the ERP's: a few routines, session tables and typed columns.
const dbe::TranslateContext& Context() {
    static const std::map<std::string, dbe::RoutineInfo> routines = {
        {"TARBO.PKG_TARBO.SET_EMPRESA", {true}},
        {"TARBO.PKG_TARBO.GET_EMPRESA", {false}},
        {"TARBO.SET_NLS_PARAMETERS", {true}},
        {"TARBO_FIN.SALDO_ANTERIOR", {false}},
    };
    static const dbe::TranslateContext ctx = [] {
        dbe::TranslateContext c;
        c.routine = [](const std::string& name) -> const dbe::RoutineInfo* {
            auto it = routines.find(name);
            return it == routines.end() ? nullptr : &it->second;
        };
        c.isSessionTable = [](const std::string& name) { return name == "TARBO.CLAUSULA_IN"; };
        c.columnType = [](const std::string&, const std::string&, const std::string& column) -> std::string {
            if (column == "DATA") return "DATE";
            if (column == "NUMERO" || column == "VALOR") return "NUMBER";
            return "";
        };
        return c;
    }();
    return ctx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        for (const dbe::Token& t : dbe::Lex(text)) (void)t.name();
        const dbe::Translation tr = dbe::Translate(text, Context());
        (void)dbe::TranslateToText(text, Context());
        for (const std::string& s : tr.statements) (void)s.size();
    } catch (const dbe::Error&) {
    }
    return 0;
}
