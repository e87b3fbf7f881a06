#pragma once
// Who may do what to which object, as on the database the engine stands in for: each schema
// belongs to the user of the same name, who may read, write and execute everything in it;
// every other user needs a grant of the privilege on the object (see README.md).
// Objects are named "SCHEMA.NAME" in capitals; a grant of EXECUTE on a package
// ("TARBO.PKG_TARBO") covers every routine of it.
#include <map>
#include <set>
#include <string>
#include <utility>

namespace dbe {

enum class Privilege { Select, Insert, Update, Delete, Execute };

// "SELECT", "INSERT", "UPDATE", "DELETE", "EXECUTE" (any case); false for anything else.
bool ParsePrivilege(const std::string& word, Privilege& out);
const char* PrivilegeName(Privilege p);

class Privileges {
public:
    void grant(const std::string& grantee, Privilege p, const std::string& object);

    // The owner of the object's schema, or a holder of the grant.
    bool allows(const std::string& user, Privilege p, const std::string& object) const;
    // Any privilege at all: the object exists for the user (else "table or view does not exist").
    bool sees(const std::string& user, const std::string& object) const;
    // EXECUTE on the routine or on its package.
    bool mayExecute(const std::string& user, const std::string& routine) const;

    // "TARBO_FIN.SALDO_ANTERIOR" -> "TARBO_FIN"; "" for a name without a schema.
    static std::string SchemaOf(const std::string& object);

private:
    std::map<std::string, std::set<std::pair<Privilege, std::string>>> grants_;  // by grantee
};

}  // namespace dbe
