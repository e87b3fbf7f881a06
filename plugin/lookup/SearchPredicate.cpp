/*
 * Builds the WHERE line of a lookup search from a column, an operator entry, a case option and the
 * typed text. SearchCondition chooses the column expression and changes the text's case to match.
 * It then passes the text to Predicado, which trims it and either wraps it with % for the three
 * LIKE entries or pairs it with one of six comparison operators.
 */
#include "lookup/SearchPredicate.h"

#include <array>
#include <string_view>

#include "core/Exception.h"
#include "core/Strings.h"

namespace lookup {

std::string Predicado(const std::string& operador, const std::string& valor) {
    const std::string v = core::Trim(valor);
    if (operador == "Contendo") return "LIKE " + core::QuotedStr("%" + v + "%") + " ";
    if (operador == "Iniciado") return "LIKE " + core::QuotedStr(v + "%") + " ";
    if (operador == "Finalizado") return "LIKE " + core::QuotedStr("%" + v) + " ";
    static constexpr std::array<std::string_view, 6> kComparisons = {"=", "<", "<=", ">", ">=", "<>"};
    for (std::string_view op : kComparisons)
        if (operador == op) return operador + " " + core::QuotedStr(v) + " ";
    // Reached when the entry matches none of the three LIKE words or the six comparisons, all
    // compared exactly and with case.
    throw core::Exception("Operador de pesquisa inválido: \"" + operador + "\"");
}

std::string SearchCondition(const std::string& column, const std::string& operador, const std::string& text,
                            CaseOption option) {
    const std::string quoted = core::QuotedIdent(column);
    std::string expression, value;
    switch (option) {
    case CaseOption::Maiusculas:
        expression = "Upper(" + quoted + ")";
        value = core::UpperAscii(text);
        break;
    case CaseOption::Minusculas:
        expression = "Lower(" + quoted + ")";
        value = core::LowerAscii(text);
        break;
    case CaseOption::Identico:
        expression = quoted;
        value = text;
        break;
    }
    return "WHERE " + expression + " " + Predicado(operador, value);
}

}  // namespace lookup
