#pragma once
// The database component. Queries reach it through its database name (case-insensitive).
#include <functional>
#include <string>
#include <vector>

#include "data/DbTypes.h"
#include "data/Strings.h"

namespace db {

class DataSet;

class Database {
public:
    explicit Database(std::string databaseName = "");
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::string Name;  // component name, e.g. "Database1"
    const std::string& DatabaseName() const { return dbName_; }
    void SetDatabaseName(const std::string& n);
    std::string DriverName = "ORACLE";
    bool LoginPrompt = false;
    bool KeepConnection = true;
    SessionId SessionName = kDefaultSession;

    // Parameter list; changing it while connected throws
    // "Cannot perform this operation on an open database".
    const Strings& Params() const { return params_; }
    void SetParams(const Strings& p);
    void SetParamsText(const std::string& text);

    bool Connected() const { return conn_ != nullptr; }
    void Open();   // own login with the parameter list, then AfterConnect
    void Close();  // closes datasets first; an adopted handle is released, not closed
    // Adopts a foreign handle: connected at once, no login, no AfterConnect. The handle
    // must belong to SessionName, else "Database handle owned by a different session".
    void SetHandle(DbHandle h);
    DbHandle Handle() const;
    void CloseDataSets();
    std::function<void(Database&)> AfterConnect;

    // The connection, logging in first when disconnected.
    db::Connection& Connection();

    // Finds a database component by its database name (case-insensitive); null if none.
    static Database* Find(const std::string& databaseName);

private:
    friend class Query;
    void attach(DataSet* ds);
    void detach(DataSet* ds);
    // Forgets a dataset that is going away in every database it was attached to.
    static void DetachEverywhere(DataSet* ds);
    std::string dbName_;
    Strings params_;
    db::Connection* conn_ = nullptr;
    DbHandle handle_ = 0;
    bool adopted_ = false;
    std::vector<DataSet*> datasets_;
};

}  // namespace db
