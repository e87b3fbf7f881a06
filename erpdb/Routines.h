#pragma once
// The ERP database's stored functions and procedures. Their bodies are Oracle-dialect SQL
// that the engine translates like any statement; parameters are bind names (:P_SEQ).
// Each is one indexed lookup or aggregate, since the reports call them once per row.
#include <string>
#include <vector>

namespace erpdb {

struct Routine {
    std::string name;    // "TARBO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO"
    std::string kind;    // "FUNCTION" (one SELECT) or "PROCEDURE" (statements separated by ';')
    std::string params;  // "P_SEQ,P_DATA"
    std::string body;
};

const std::vector<Routine>& Routines();

// The role enabled after an own login.
inline constexpr const char* kRoleName = "TARBO_USER";

}  // namespace erpdb
