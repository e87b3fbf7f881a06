#pragma once
// A query: its statement as lines, typed named parameters, open/close/exec.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "data/Param.h"
#include "data/Strings.h"
#include "data/UpdateSQL.h"

namespace db {

class Database;

class Query : public DataSet {
public:
    Query() = default;
    ~Query() override;
    std::string DatabaseName;  // e.g. "Data_Base"
    Strings SQL;               // changing it (through SetSQL/SQLChanged) closes the query
    UpdateSQL* UpdateObject = nullptr;
    void SQLChanged();  // closes and re-reads the parameters (Open also notices a changed text)
    std::string CommandText() const override;
    Param& ParamByName(const std::string& name);  // EDatabaseError "Parameter 'X' not found"
    int ParamCount();
    Param& Params(int i);
    void ExecSQL();  // runs a statement that returns no rows
    int64_t RowsAffected() const { return rowsAffected_; }
    Database& GetDatabase();  // by DatabaseName; EDatabaseError when none is registered

protected:
    std::unique_ptr<Statement> DoOpen() override;

private:
    void syncParams();
    std::unique_ptr<Statement> prepareBound();
    std::vector<Param> params_;
    std::string paramsFor_;  // the SQL text the parameter list was parsed from
    int64_t rowsAffected_ = 0;
};

}  // namespace db
