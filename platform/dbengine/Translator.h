#pragma once
// Oracle-dialect statement -> SQLite statement(s), at token level (Lexer.h): literals and
// comments are never rewritten. What it does:
//  - bind names become ":NAME" in capitals (one value per name however often it occurs);
//  - stored routines (schema.func, schema.pkg.func, with or without parentheses) become
//    calls of the SQL functions registered per connection (SqlFunctionName);
//  - [schema.]dual becomes the connection's one-row table DUAL; registered session-private
//    tables (e.g. TARBO.CLAUSULA_IN) become temp.<table>;
//  - SYSDATE and USER become ORA_SYSDATE() and ORA_USER(); MINUS becomes EXCEPT; '' is NULL;
//  - every operand of || is wrapped in ifnull(x, '') (Oracle concatenates NULL as empty text);
//  - DELETE without FROM gets one; SET ROLE r IDENTIFIED BY p becomes SELECT ORA_SET_ROLE(..);
//  - a bind or literal given to a NUMBER or DATE column (INSERT ... VALUES, UPDATE ... SET)
//    is wrapped in ORA_TXT2NUM / ORA_TXT2DATE, which convert text with the session's NLS;
//  - BEGIN ... END; blocks become their statements in order, procedure calls as
//    SELECT proc(args);
//  - the right operand of every division is wrapped in ORA_DIVISOR, which fails for zero
//    (SQLite would give NULL), and the left one is made exact (SQLite divides integers as
//    integers).
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace dbe {

struct RoutineInfo {
    bool procedure = false;
};

// The SQL the translation is written in: SQLite (the embedded default) or PostgreSQL
// (README.md, "PostgreSQL").
enum class Dialect { Sqlite, Postgres };

// What the translator needs to know of the database. Names passed in are in capitals.
struct TranslateContext {
    // Stored routine by dotted name ("TARBO.PKG_TARBO.GET_EMPRESA"); null when none.
    std::function<const RoutineInfo*(const std::string&)> routine;
    // True for a registered session-private table ("TARBO.CLAUSULA_IN").
    std::function<bool(const std::string&)> isSessionTable;
    // Declared type (capitals) of a column; schema "" for an unqualified table. "" when unknown.
    std::function<std::string(const std::string& schema, const std::string& table, const std::string& column)>
        columnType;
    Dialect dialect = Dialect::Sqlite;
    // PostgreSQL only: the text a bind stands for. Unset: "$n", n counting the names in
    // order of first occurrence (Translation::params); a routine body gives its parameters.
    std::function<std::string(const std::string& name)> bindText;
};

struct Translation {
    // SetRole: SET ROLE; Transaction: COMMIT or ROLLBACK (of the whole transaction); Other:
    // anything else (definitions, ATTACH, PRAGMA, ...: the engine runs none of them).
    enum class Kind { Query, Dml, Block, SetRole, Transaction, Other };
    Kind kind = Kind::Other;
    std::string firstWord;                // the statement's first word in capitals
    std::vector<std::string> statements;  // SQLite text, run in order (one unless a block)
    std::vector<std::string> params;      // bind names in capitals, order of first occurrence
    std::vector<std::string> paramsAsWritten;
    std::set<std::string> quotedNames;  // quoted identifiers as written (result names)
    bool isCommitOrRollback = false;    // kind == Transaction
    // SET ROLE: the role (capitals) and its password as written, or the bind that gives it.
    std::string roleName, rolePassword, rolePasswordBind;
};

// The statement kinds the engine runs for a user; anything else is refused before the
// database sees it. Oracle's own statements that need a privilege no user has:
// "ORA-01031: insufficient privileges"; any other text: "ORA-00900: invalid SQL statement".
void RefuseKind(const Translation& tr);

// Blocks nested deeper than this are refused (PLS-00123).
constexpr int kMaxBlockNesting = 255;

// Throws dbe::Error for text it cannot read (unterminated literal, block without END,
// a call in a block of something that is no procedure, blocks nested too deep).
Translation Translate(const std::string& oracle, const TranslateContext& ctx);

// Name of the SQL function of a routine: "TARBO.PKG_TARBO.GET_EMPRESA" -> "TARBO__PKG_TARBO__GET_EMPRESA".
std::string SqlFunctionName(const std::string& routineName);
// Its PostgreSQL function, in the routine's schema: "tarbo.pkg_tarbo__get_empresa".
std::string PgFunctionName(const std::string& routineName);
// And back, for messages: "TARBO__PKG_TARBO__GET_EMPRESA" -> "TARBO.PKG_TARBO.GET_EMPRESA".
std::string RoutineNameOf(const std::string& sqlFunctionName);

// An Oracle identifier in messages: "TARBO__X" or "tarbo.pkg__x" -> "TARBO"."X" / "TARBO"."PKG"."X".
std::string OraQuotedName(const std::string& sqlFunctionName);

// One text for display (the `erpdb translate` command): statements joined by ";\n".
std::string TranslateToText(const std::string& oracle, const TranslateContext& ctx);

}  // namespace dbe
