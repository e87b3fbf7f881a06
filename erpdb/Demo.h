#pragma once
// Demo data for an ERP database: several companies with their logos, users and
// permissions, warehouses, materials and stock movements, receivable and payable titles,
// commitments, accounting accounts, banks and bank accounts with daily movements.
// Deterministic for a seed and a reference date; volume grows linearly with the scale
// (scale 1: a small company, about 10,000 receivable titles; scale 100: about a million).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Credentials.h"

namespace erpdb {

struct DemoOptions {
    int scale = 1;
    uint64_t seed = 1;
    // The "today" of the data, "YYYY-MM-DD": titles are issued from 1 January of the
    // previous year up to it, and due up to half a year after it. Empty: the local date.
    std::string today;
    // Called now and then during long fills: table, rows written, rows planned.
    std::function<void(const std::string& table, int64_t done, int64_t total)> progress;
};

struct DemoResult {
    std::vector<std::pair<std::string, int64_t>> rows;  // "tarbo_fin.titulo_receber", count
};

// Fills a database created by CreateDatabase(dir, false) and then creates its indexes.
DemoResult FillDemo(const std::string& dir, const DemoOptions& options);

// The demo's users: CONTADOR (every company but the last) and ASSISTENTE (two companies).
struct DemoUser {
    const char* name;
    const char* fullName;
    std::vector<int> companies;
};
const std::vector<DemoUser>& DemoUsers();

// Gives every demo user a random password and the role a random 29-character password,
// and writes <dir>/credentials (CONTADOR) and <dir>/credentials.<USER> for the others;
// then the schema owners' logins (CreateOwnerLogins). Returns the demo users' credentials,
// the main user first.
std::vector<Credentials> CreateDemoLogins(const std::string& dir, int iterations = 0);

}  // namespace erpdb
