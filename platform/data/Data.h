#pragma once
// Data components over the engine: the database component, the query, its fields and
// parameters, the update object and the data source. Names follow the component model
// the windows are written against (Open, Close, ExecSQL, FieldByName, First/Next/Eof...).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Exception.h"
#include "core/Variant.h"
#include "dbengine/Engine.h"

namespace db {

enum class FieldType { Unknown, String, Integer, Float, Date, DateTime, Blob };

class DataSet;
class Database;

// Ordered text lines (a statement's SQL, a parameter list).
class Strings {
public:
    std::vector<std::string> lines;
    std::string text() const;               // lines joined, each ended by "\r\n"
    void setText(const std::string& t);     // split on "\n" (a "\r" before it is dropped)
    void add(const std::string& s) { lines.push_back(s); }
    void clear() { lines.clear(); }
    int count() const { return static_cast<int>(lines.size()); }
    // NAME=VALUE access (name compared without regard to case); "" when absent.
    std::string values(const std::string& name) const;
};

class Field {
public:
    const std::string& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Index() const { return index_; }
    std::string DisplayLabel;  // empty: the field name is shown
    std::string DisplayName() const { return DisplayLabel.empty() ? name_ : DisplayLabel; }
    std::string DisplayFormat;  // e.g. "##,#0.00" for floats

    bool IsNull() const;
    double AsFloat() const;          // null -> 0
    int32_t AsInteger() const;       // null -> 0; rounds floats
    core::TDateTime AsDateTime() const;  // null -> 0
    std::string AsString() const;    // null -> ""; floats with FloatToStr, dates with DateTimeToStr
    std::string DisplayText() const; // AsString, or the value through DisplayFormat
    std::string AsBytes() const;     // BLOB bytes
    core::Variant AsVariant() const; // Null for null; Double/Integer/Date/UString
    // Writes into the dataset's local cache (cached updates); never reaches the database.
    void SetValue(const core::Variant& v);

private:
    friend class DataSet;
    DataSet* owner_ = nullptr;
    std::string name_;
    FieldType type_ = FieldType::Unknown;
    int index_ = 0;
};

enum class ParamType { Unknown, Float, Integer, DateTime, String };

class Param {
public:
    const std::string& Name() const { return name_; }
    ParamType DataType = ParamType::Unknown;
    void SetFloat(double v);
    void SetInteger(int64_t v);
    void SetDateTime(core::TDateTime v);
    void SetString(const std::string& v);  // an empty text binds NULL
    void Clear();                          // NULL
    bool IsNull() const { return null_; }
    core::Variant Value() const;

private:
    friend class Query;
    std::string name_;
    bool null_ = true;
    dbe::Value value_;
};

// Base of datasets: rows fetched as they are needed, a current row, fields.
class DataSet {
public:
    virtual ~DataSet();
    std::string Name;  // component name, e.g. "Qr_Relatorio"

    void Open();
    void Close();
    bool Active() const { return active_; }
    // The text the dataset would run now (a query: its SQL joined); an open dataset whose
    // text changed is reopened by Open().
    virtual std::string CommandText() const { return {}; }

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field& Fields(int i);
    Field& FieldByName(const std::string& name);  // EDatabaseError "Field 'X' not found"
    Field* FindField(const std::string& name);

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    int RecNo() const { return cur_ + 1; }       // 1-based current row
    void MoveTo(int recNo);                       // fetches up to that row
    int RecordCount();                            // fetches every row
    int FetchedCount() const { return static_cast<int>(rows_.size()); }
    bool FetchedAll() const { return done_; }
    bool EnsureFetched(int rowCount);             // fetches up to rowCount rows; false when fewer exist

    // Cached updates: edits stay in the dataset's rows and never reach the database.
    bool CachedUpdates = false;
    void Edit();
    void Post();
    void Cancel();

    // Handlers (event properties).
    std::function<void(DataSet&)> AfterOpen;
    std::function<void(DataSet&)> BeforeClose;
    std::function<void(DataSet&)> AfterScroll;
    // Any listener (grids, data sources) learns of open, close, scroll and data changes.
    enum class Change { Opened, Closed, Scrolled, DataChanged };
    int Subscribe(std::function<void(DataSet&, Change)> fn);
    void Unsubscribe(int id);

    // Value of field `col` in fetched row `row` (0-based), for grids.
    const dbe::Value& CellValue(int row, int col) const;
    std::string CellText(int row, int col) const;

protected:
    virtual std::unique_ptr<dbe::Statement> DoOpen() = 0;  // prepared, bound and executed
    void Notify(Change c);
    const std::string& openedText() const { return openedText_; }

private:
    friend class Field;
    bool fetchOne();
    void checkActive() const;
    void checkBrowseMode();
    const std::vector<dbe::Value>& currentRow() const;
    std::unique_ptr<dbe::Statement> stmt_;
    std::vector<Field> fieldStore_;
    std::vector<Field*> fields_;
    std::vector<std::vector<dbe::Value>> rows_;
    int cur_ = 0;
    bool active_ = false, eof_ = true, bof_ = true, done_ = true, editing_ = false;
    std::vector<dbe::Value> editBuffer_;
    std::vector<std::pair<int, std::function<void(DataSet&, Change)>>> listeners_;
    int nextListener_ = 1;
    std::string openedText_;
};

// The database component. Queries reach it through its database name (case-insensitive).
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
    dbe::SessionId SessionName = dbe::kDefaultSession;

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
    void SetHandle(dbe::DbHandle h);
    dbe::DbHandle Handle() const;
    void CloseDataSets();
    std::function<void(Database&)> AfterConnect;

    // The connection, logging in first when disconnected.
    dbe::Connection& Connection();

    // Finds a database component by its database name (case-insensitive); null if none.
    static Database* Find(const std::string& databaseName);

private:
    friend class DataSet;
    friend class Query;
    void attach(DataSet* ds);
    void detach(DataSet* ds);
    std::string dbName_;
    Strings params_;
    dbe::Connection* conn_ = nullptr;
    dbe::DbHandle handle_ = 0;
    bool adopted_ = false;
    std::vector<DataSet*> datasets_;
};

class UpdateSQL {  // update object; with no statements edits stay local
public:
    Strings ModifySQL, InsertSQL, DeleteSQL;
};

class Query : public DataSet {
public:
    Query() = default;
    ~Query() override;
    std::string DatabaseName;  // e.g. "Data_Base"
    Strings SQL;               // changing it (through SetSQL/SQLChanged) closes the query
    UpdateSQL* UpdateObject = nullptr;
    void SQLChanged();         // closes and re-reads the parameters (Open also notices a changed text)
    std::string CommandText() const override;
    Param& ParamByName(const std::string& name);  // EDatabaseError "Parameter 'X' not found"
    int ParamCount();
    Param& Params(int i);
    void ExecSQL();            // runs a statement that returns no rows
    int64_t RowsAffected() const { return rowsAffected_; }
    Database& GetDatabase();   // by DatabaseName; EDatabaseError when none is registered

protected:
    std::unique_ptr<dbe::Statement> DoOpen() override;

private:
    void syncParams();
    std::unique_ptr<dbe::Statement> prepareBound();
    std::vector<Param> params_;
    std::string paramsFor_;   // the SQL text the parameter list was parsed from
    int64_t rowsAffected_ = 0;
};

class DataSource {
public:
    std::string Name;
    DataSet* DataSet_ = nullptr;
    DataSet* GetDataSet() const { return DataSet_; }
};

}  // namespace db
