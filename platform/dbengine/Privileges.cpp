/*
 * Records grants per grantee and answers whether a user may use an object. The owner of a schema
 * passes every check for its objects, and anyone else needs a matching grant. grant() upper-cases
 * both the grantee and the object, while allows() compares its arguments as given, so callers pass
 * upper-case names. sees() and mayExecute() are both built on allows().
 */
#include "dbengine/Privileges.h"

#include "core/Strings.h"

namespace dbe {

namespace {
// This one table maps each privilege to its keyword in both directions and gives sees() the list
// of privileges to try.
const std::pair<Privilege, const char*> kNames[] = {{Privilege::Select, "SELECT"},
                                                    {Privilege::Insert, "INSERT"},
                                                    {Privilege::Update, "UPDATE"},
                                                    {Privilege::Delete, "DELETE"},
                                                    {Privilege::Execute, "EXECUTE"}};
}  // namespace

bool ParsePrivilege(const std::string& word, Privilege& out) {
    for (const auto& [p, name] : kNames)
        if (core::SameText(word, name)) {
            out = p;
            return true;
        }
    return false;
}

const char* PrivilegeName(Privilege p) {
    for (const auto& [q, name] : kNames)
        if (q == p) return name;
    return "";
}

void Privileges::grant(const std::string& grantee, Privilege p, const std::string& object) {
    grants_[core::UpperAscii(grantee)].insert({p, core::UpperAscii(object)});
}

bool Privileges::allows(const std::string& user, Privilege p, const std::string& object) const {
    // An empty user never owns anything. Without this check, "" would match the empty schema that
    // SchemaOf returns for a name without a dot.
    if (!user.empty() && SchemaOf(object) == user) return true;
    auto it = grants_.find(user);
    return it != grants_.end() && it->second.count({p, object}) > 0;
}

bool Privileges::sees(const std::string& user, const std::string& object) const {
    for (const auto& [p, name] : kNames)
        if (allows(user, p, object)) return true;
    return false;
}

bool Privileges::mayExecute(const std::string& user, const std::string& routine) const {
    if (allows(user, Privilege::Execute, routine)) return true;
    // SCHEMA.PACKAGE.ROUTINE: a grant on the package covers it.
    const size_t first = routine.find('.');
    // For example, "TARBO.PKG.RUN" has its second dot at index 9, so the grant searched is on
    // "TARBO.PKG". A two-part name has no second dot, so only a direct grant counts.
    const size_t second = first == std::string::npos ? first : routine.find('.', first + 1);
    return second != std::string::npos && allows(user, Privilege::Execute, routine.substr(0, second));
}

std::string Privileges::SchemaOf(const std::string& object) {
    const size_t dot = object.find('.');
    return dot == std::string::npos ? std::string() : object.substr(0, dot);
}

}  // namespace dbe
