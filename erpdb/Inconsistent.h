#pragma once
// Inconsistent accounting for a demo database (erpdb demo --inconsistent): in every company
// the active collection account ("... Cobrança") of the cash flow loses its accounting
// account. The bank balance function then refuses such an account with the ERP's
// "CTB_ONLINE" error, so the balance sheet of any company fails, and recording the
// inconsistencies (GRAVA_INCONSISTENCIA) writes one row per such account besides the
// session's pending ones. Every other routine is unchanged.
#include <string>

namespace erpdb {

// Applies the above to a database created and filled by the demo. Returns the number of
// bank accounts left without an accounting account.
int MakeInconsistent(const std::string& dir);

}  // namespace erpdb
