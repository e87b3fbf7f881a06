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
// The files a database folder is made of (existing ones only): sys.db, the schema files,
// their journals and the credentials files.
std::vector<std::string> DatabaseFiles(const std::string& dir);

// Creates the database in `dir` (created when missing). Refuses a folder that already holds
// one. With `withIndexes` false the secondary indexes are left for CreateIndexes, so that
// a bulk fill runs first.
void CreateDatabase(const std::string& dir, bool withIndexes = true);
// Creates the secondary indexes of every schema and gathers the planner's statistics.
void CreateIndexes(const std::string& dir);
// Stores every routine of Routines() again (replacing changed bodies).
void PutRoutines(const std::string& dir);

// A login user of the engine and of the ERP (tarbo.usuario), allowed on `companies`.
// Names are kept in capitals and must be letters, digits and '_'.
void AddUser(const std::string& dir, const std::string& name, const std::string& password,
             const std::string& fullName, const std::vector<int>& companies, int iterations = 0);
// The password of the role TARBO_USER.
void SetRolePassword(const std::string& dir, const std::string& password, int iterations = 0);

// Gives `user` a random password and the role a random 29-character password, and writes
// the folder's credentials file. Used by `erpdb create`.
Credentials CreateLogin(const std::string& dir, const std::string& user, const std::string& fullName,
                        int iterations = 0);

}  // namespace erpdb
