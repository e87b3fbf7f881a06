#pragma once
// Creating an ERP database folder: the engine's catalog (sys.db) with the stored routines
// and session-private tables, one file per schema with its tables, and the rows every
// database has (tarbo.dual, the error-message texts).
#include <string>
#include <vector>

#include "Credentials.h"

namespace erpdb {

// True when `dir` holds a database (its catalog sys.db).
bool IsDatabaseFolder(const std::string& dir);
// The files erpdb makes in a database folder (existing ones only): sys.db, the schema
// files, their journals, and those of CredentialsFiles that it wrote (WrittenByErpdb).
// Nothing else of the folder is erpdb's to remove.
std::vector<std::string> DatabaseFiles(const std::string& dir);
// The credentials files erpdb writes in a folder (whether they exist or not): credentials,
// credentials.<demo user> and credentials.<schema owner>.
std::vector<std::string> CredentialsFiles(const std::string& dir);

// Creates the database in `dir` (created when missing). Refuses a folder that already holds
// one. With `withIndexes` false the secondary indexes are left for CreateIndexes, so that
// a bulk fill runs first.
void CreateDatabase(const std::string& dir, bool withIndexes = true);
// Creates the secondary indexes of every schema and gathers the planner's statistics.
void CreateIndexes(const std::string& dir);
// Stores every routine of Routines() again (replacing changed bodies).
void PutRoutines(const std::string& dir);

// A login user of the engine and of the ERP (tarbo.usuario), allowed on `companies`, with
// the application's grants (ApplicationGrants). Names are kept in capitals and must be
// letters, digits and '_'; the names of the schemas (their owners'), SYS and PUBLIC are refused.
void AddUser(const std::string& dir, const std::string& name, const std::string& password, const std::string& fullName,
             const std::vector<int>& companies, int iterations = 0);
// The password of the role TARBO_USER.
void SetRolePassword(const std::string& dir, const std::string& password, int iterations = 0);

// Gives `user` a random password and the role a random 29-character password, writes the
// folder's credentials file, and makes the schema owners' logins (CreateOwnerLogins).
// Used by `erpdb create`.
Credentials CreateLogin(const std::string& dir, const std::string& user, const std::string& fullName,
                        int iterations = 0);
// A login for the owner of each schema (the user named like it: TARBO, TARBO_FIN, ...),
// with a random password written to <dir>/credentials.<OWNER>. The owners hold every
// privilege on their schema and no other; the database's tool uses them for its data.
std::vector<Credentials> CreateOwnerLogins(const std::string& dir, int iterations = 0);

}  // namespace erpdb
