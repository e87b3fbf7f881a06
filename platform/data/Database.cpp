/*
 * Keeps every live database component in a process-wide registry so that queries can find theirs
 * by database name, and manages its connection. The connection is either an own login from the
 * parameter list or an adopted handle that is released without a logout. Closing always closes the
 * attached datasets first, and a handle found invalid on use is dropped and reported, not reused.
 * A dataset attaches when it prepares a statement and is detached from every database when it is
 * destroyed.
 */
#include "data/Database.h"

#include <algorithm>

#include "core/Strings.h"
#include "data/DataError.h"
#include "data/DataSet.h"

namespace db {

namespace {

// A function-local static, so the registry is built on first use, even when a database is
// constructed during static initialization.
std::vector<Database*>& Registry() {
    static std::vector<Database*> r;
    return r;
}

}  // namespace

Database::Database(std::string databaseName) : dbName_(std::move(databaseName)) { Registry().push_back(this); }

Database::~Database() {
    // A destructor must not let Close's exception escape; the removal from the registry below
    // happens either way.
    try {
        Close();
    } catch (...) {
    }
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Database::SetDatabaseName(const std::string& n) {
    if (Connected()) Fail("Cannot perform this operation on an open database");
    dbName_ = n;
}

void Database::SetParams(const Strings& p) {
    if (Connected()) Fail("Cannot perform this operation on an open database");
    params_ = p;
}

void Database::SetParamsText(const std::string& text) {
    Strings s;
    s.setText(text);
    SetParams(s);
}

Database* Database::Find(const std::string& databaseName) {
    for (Database* d : Registry())
        if (core::SameText(d->dbName_, databaseName)) return d;
    return nullptr;
}

void Database::Open() {
    // Open on a connected component does nothing, so a second call never logs in twice.
    if (Connected()) return;
    dbe::ParamList pl;
    std::string name, value;
    // Only lines that split as NAME=VALUE reach the login; any other line is skipped.
    for (const auto& l : params_.lines)
        if (core::SplitNameValue(l, name, value)) pl.items.emplace_back(name, value);
    const DbHandle h = dbe::Login(pl, SessionName);
    handle_ = h;
    conn_ = &dbe::Resolve(h, SessionName);
    adopted_ = false;
    if (AfterConnect) {
        try {
            AfterConnect(*this);
        } catch (...) {
            // A session whose preparation failed is not kept: the next use logs in again.
            Close();
            throw;
        }
    }
}

void Database::Close() {
    if (!conn_) return;
    CloseDataSets();
    // The state is copied and cleared before Logout, so the component already reads as
    // disconnected if Logout throws.
    const DbHandle h = handle_;
    const bool adopted = adopted_;
    conn_ = nullptr;
    handle_ = 0;
    adopted_ = false;
    // Only an own login is logged out; an adopted handle, or one the engine no longer knows, is
    // just forgotten.
    if (!adopted && dbe::IsValidHandle(h)) dbe::Logout(h);
}

void Database::SetHandle(DbHandle h) {
    if (Connected()) Close();
    // Handle 0 leaves the component disconnected, after any former connection was closed.
    if (h == 0) return;
    db::Connection& c = dbe::Resolve(h, SessionName);
    conn_ = &c;
    handle_ = h;
    adopted_ = true;
}

DbHandle Database::Handle() const { return handle_; }

void Database::CloseDataSets() {
    // The loop runs over a copy, so it does not depend on datasets_ staying unchanged while each
    // dataset closes.
    auto copy = datasets_;
    for (DataSet* ds : copy) ds->Close();
}

db::Connection& Database::Connection() {
    if (conn_ && !dbe::IsValidHandle(handle_)) {
        // The connection behind the handle was closed elsewhere (e.g. by the host).
        conn_ = nullptr;
        handle_ = 0;
        adopted_ = false;
        Fail("Invalid database handle");
    }
    // A disconnected component logs in here on first use, with its parameter list and
    // AfterConnect.
    if (!conn_) Open();
    return *conn_;
}

void Database::attach(DataSet* ds) {
    // Duplicates are ignored, so a query opened many times is listed, and closed, once.
    if (std::find(datasets_.begin(), datasets_.end(), ds) == datasets_.end()) datasets_.push_back(ds);
}

void Database::DetachEverywhere(DataSet* ds) {
    for (Database* d : Registry()) d->detach(ds);
}

void Database::detach(DataSet* ds) {
    datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), ds), datasets_.end());
}

}  // namespace db
