/*
 * Rebuilds a query's parameter list lazily from its SQL text whenever the text differs from the
 * one last scanned, keeping values by name. Opening and ExecSQL both find the database by name,
 * prepare on its connection (logging in if needed) and bind every parameter. They then attach the
 * query, so closing the database closes it; the destructor detaches it from every database.
 */
#include "data/Query.h"

#include <algorithm>

#include "core/Strings.h"
#include "data/DataError.h"
#include "data/Database.h"
#include "dbengine/Lexer.h"

namespace db {

namespace {

// Bind names of a statement in order of first occurrence, as the engine's lexer finds
// them (never inside literals, quoted identifiers or comments). A text the lexer rejects
// has no parameters here; opening it reports the error.
std::vector<std::string> ScanParamNames(const std::string& s) {
    std::vector<std::string> names;
    std::vector<dbe::Token> tokens;
    try {
        tokens = dbe::Lex(s);
    } catch (const core::Exception&) {
        return names;
    }
    for (const dbe::Token& tk : tokens) {
        if (!tk.is(dbe::Token::Kind::Bind)) continue;
        // Drops the bind marker, so ":ID" gives "ID".
        std::string name = tk.text.substr(1);
        // Names are compared without regard to case, so :Id and :ID are one parameter, kept in the
        // spelling seen first.
        const bool seen =
            std::any_of(names.begin(), names.end(), [&](const std::string& x) { return core::SameText(x, name); });
        if (!seen) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

Query::~Query() {
    try {
        Close();
    } catch (...) {
    }
    // Runs even when Close threw, so no database is left holding the destroyed query.
    Database::DetachEverywhere(this);
}

std::string Query::CommandText() const { return SQL.text(); }

void Query::SQLChanged() {
    Close();
    syncParams();
}

void Query::syncParams() {
    const std::string t = SQL.text();
    // Unchanged text keeps the list and its values as they are.
    if (t == paramsFor_) return;
    std::vector<Param> fresh;
    for (const std::string& n : ScanParamNames(t)) {
        Param p;
        p.name_ = n;
        // Values of parameters that keep their name survive a change of text.
        for (const Param& old : params_)
            if (core::SameText(old.name_, n)) {
                // Copies the old value, type and null state; the next line restores the new text's
                // spelling, so an old "id" becomes "ID" with its value.
                p = old;
                p.name_ = n;
            }
        fresh.push_back(std::move(p));
    }
    params_ = std::move(fresh);
    paramsFor_ = t;
}

Param& Query::ParamByName(const std::string& name) {
    syncParams();
    for (Param& p : params_)
        if (core::SameText(p.name_, name)) return p;
    // The component name, when set, prefixes the message, as in "Qr_Relatorio: Parameter 'X' not
    // found".
    Fail((Name.empty() ? std::string() : Name + ": ") + "Parameter '" + name + "' not found");
}

int Query::ParamCount() {
    syncParams();
    return static_cast<int>(params_.size());
}

Param& Query::Params(int i) {
    syncParams();
    if (i < 0 || i >= static_cast<int>(params_.size())) Fail("Parameter index out of range");
    return params_[static_cast<size_t>(i)];
}

Database& Query::GetDatabase() {
    Database* d = Database::Find(DatabaseName);
    if (!d) Fail("Database '" + DatabaseName + "' not found");
    return *d;
}

std::unique_ptr<Statement> Query::prepareBound() {
    syncParams();
    Database& d = GetDatabase();
    auto st = d.Connection().prepare(SQL.text());
    // A null parameter binds NULL whatever value_ holds.
    for (const Param& p : params_) st->bind(p.name_, p.null_ ? Value::Null() : p.value_);
    // Attached only after a successful prepare, so a query whose prepare fails stays unattached.
    d.attach(this);
    return st;
}

std::unique_ptr<Statement> Query::DoOpen() {
    auto st = prepareBound();
    st->execute();
    return st;
}

void Query::ExecSQL() {
    auto st = prepareBound();
    st->execute();
    // Updated only after execute succeeds; if it throws, the previous count remains.
    rowsAffected_ = st->rowsAffected();
}

}  // namespace db
