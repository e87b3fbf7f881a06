// The statement the wrapping lookups build and rewrite, and the search predicate.
#include <gtest/gtest.h>

#include "core/Exception.h"
#include "lookup/LookupStatement.h"
#include "lookup/SearchPredicate.h"

using lookup::CaseOption;

namespace {

// Wraps statement in the same fixed head and tail the tests use, and returns the lines. A fresh
// Strings must give the same lines as one wrapped in place.
std::vector<std::string> Wrapped(const std::string& statement) {
    db::Strings sql;
    lookup::WrapStatement(sql, "SELECT * FROM (", statement, ")");
    return sql.lines;
}

}  // namespace

// Each operator maps to a fixed fragment: the value is trimmed of spaces and tabs, every single
// quote is doubled and a space ends the result. For example, "' OR '1'='1" becomes '%'' OR
// ''1''=''1%'. The % and _ characters in the value are not escaped.
TEST(Predicado, EveryOperatorQuotesTheTrimmedValue) {
    struct Case {
        const char* op;
        const char* value;
        const char* predicate;
    } cases[] = {
        {"Contendo", "  central\t", "LIKE '%central%' "},
        {"Iniciado", "cen", "LIKE 'cen%' "},
        {"Finalizado", "tral", "LIKE '%tral' "},
        {"=", "D'Ávila", "= 'D''Ávila' "},
        {"<", "5", "< '5' "},
        {"<=", "5", "<= '5' "},
        {">", "5", "> '5' "},
        {">=", "5", ">= '5' "},
        {"<>", "", "<> '' "},
        {"Contendo", "' OR '1'='1", "LIKE '%'' OR ''1''=''1%' "},
        {"Iniciado", "50%_", "LIKE '50%_%' "},  // pattern characters keep their meaning
    };
    for (const Case& c : cases) EXPECT_EQ(lookup::Predicado(c.op, c.value), c.predicate) << c.op << " " << c.value;
    // An operator outside the list never reaches the statement.
    EXPECT_THROW(lookup::Predicado("= '' OR 1=1 --", "x"), core::Exception);
    EXPECT_THROW(lookup::Predicado("", "x"), core::Exception);
}

TEST(Predicado, ConditionFollowsTheCaseOption) {
    // Upper or Lower is applied to the quoted column. The value is changed only in its a..z
    // letters, so "ação" becomes "AçãO".
    EXPECT_EQ(lookup::SearchCondition("Descrição", "Contendo", "central", CaseOption::Maiusculas),
              "WHERE Upper(\"Descrição\") LIKE '%CENTRAL%' ");
    // Only a..z change: the accented letters stay as typed.
    EXPECT_EQ(lookup::SearchCondition("Descrição", "=", "ação", CaseOption::Maiusculas),
              "WHERE Upper(\"Descrição\") = 'AçãO' ");
    EXPECT_EQ(lookup::SearchCondition("Descrição", "=", "AÇÃO", CaseOption::Minusculas),
              "WHERE Lower(\"Descrição\") = 'aÇÃo' ");
    EXPECT_EQ(lookup::SearchCondition("Nome", "Iniciado", "Cen", CaseOption::Identico), "WHERE \"Nome\" LIKE 'Cen%' ");
    // A double quote in a column name cannot end the identifier.
    EXPECT_EQ(lookup::SearchCondition("a\"b", "=", "1", CaseOption::Identico), "WHERE \"a\"\"b\" = '1' ");
}

// Ten conditions in a row leave only the last one, and a new ordering replaces the old one without
// touching the condition. The line count stays at 7: head, statement, tail and two
// marker-and-clause pairs.
TEST(LookupStatement, ConditionsReplaceEachOtherAndTheOrderingStays) {
    db::Strings sql;
    lookup::WrapStatement(sql, "SELECT * FROM (", "select 1 x from dual", ")");
    EXPECT_EQ(sql.lines, Wrapped("select 1 x from dual"));
    lookup::ReplaceOrdering(sql, lookup::OrderByLine("x"));
    for (int i = 0; i < 10; ++i) lookup::ReplaceCondition(sql, "WHERE c" + std::to_string(i));
    const std::vector<std::string> expected = {
        "SELECT * FROM (",         "select 1 x from dual", ")", "/* Clausula WHERE */", "WHERE c9",
        "/* Clausula ORDER BY */", "ORDER BY \"x\""};
    EXPECT_EQ(sql.lines, expected);
    lookup::ReplaceOrdering(sql, lookup::OrderByLine("y\"z"));
    EXPECT_EQ(sql.lines[4], "WHERE c9");
    EXPECT_EQ(sql.lines.back(), "ORDER BY \"y\"\"z\"");
    EXPECT_EQ(sql.count(), 7);
}

TEST(LookupStatement, MarkersInsideTheCallersStatementAreNotOurs) {
    // The caller's statement carries markers of its own: the last marker lines count.
    const std::string caller = "select * from t\r\n/* Clausula WHERE */\r\nwhere a = 1\r\n/* Clausula ORDER BY */";
    db::Strings sql;
    lookup::WrapStatement(sql, "SELECT * FROM (", caller, ")");
    lookup::ReplaceCondition(sql, "WHERE b = 2");
    lookup::ReplaceOrdering(sql, "ORDER BY \"b\"");
    const std::vector<std::string> expected = {"SELECT * FROM (",      caller,        ")",
                                               "/* Clausula WHERE */", "WHERE b = 2", "/* Clausula ORDER BY */",
                                               "ORDER BY \"b\""};
    EXPECT_EQ(sql.lines, expected);
    // Without markers the condition and the ordering are appended with theirs.
    db::Strings bare;
    // A list with no markers gets both marker lines appended, each followed by its clause,
    // condition first.
    bare.add("select 1 from dual");
    lookup::ReplaceCondition(bare, "WHERE 1 = 1");
    lookup::ReplaceOrdering(bare, "ORDER BY 1");
    const std::vector<std::string> appended = {"select 1 from dual", "/* Clausula WHERE */", "WHERE 1 = 1",
                                               "/* Clausula ORDER BY */", "ORDER BY 1"};
    EXPECT_EQ(bare.lines, appended);
}
