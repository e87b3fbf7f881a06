#pragma once
// The search condition of the lookups: a column, an operator entry, a case option and the
// typed text. The text reaches the statement only as an SQL string literal with its single
// quotes doubled, so nothing typed can end the literal or add a clause; "%" and "_" keep
// their pattern meaning inside LIKE.
#include <string>

namespace lookup {

// The case options of the search panel: "&Maiúsculas", "Mi&núsculas", "&Idêntico".
enum class CaseOption { Maiusculas, Minusculas, Identico };

// The predicate for an operator entry ("Iniciado", "Finalizado", "Contendo", "=", "<",
// "<=", ">", ">=", "<>") and a value (blanks and control characters at its ends removed):
// "LIKE '%v%' ", "LIKE 'v%' ", "LIKE '%v' ", or the operator, a blank, the literal, a blank.
// Any other operator text is refused (core::Exception), so it cannot reach the statement.
std::string Predicado(const std::string& operador, const std::string& valor);

// The condition line: "WHERE ", the column expression for the case option (Upper("col"),
// Lower("col") or "col"; the column a quoted identifier), a blank and the predicate of the
// text changed for the option (only a..z, resp. A..Z, change case).
std::string SearchCondition(const std::string& column, const std::string& operador, const std::string& text,
                            CaseOption option);

}  // namespace lookup
