#pragma once
// Base of datasets: rows fetched as they are needed, a current row, fields.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/DbTypes.h"
#include "data/Field.h"

namespace db {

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
    int RecNo() const { return cur_ + 1; }  // 1-based current row
    void MoveTo(int recNo);                 // fetches up to that row
    int RecordCount();                      // fetches every row
    int FetchedCount() const { return static_cast<int>(rows_.size()); }
    bool FetchedAll() const { return done_; }
    bool EnsureFetched(int rowCount);  // fetches up to rowCount rows; false when fewer exist

    // Cached updates: edits stay in the dataset's rows and never reach the database.
    bool CachedUpdates = false;
    void Edit();
    void Post();
    void Cancel();

    // Handlers (event properties).
    std::function<void(DataSet&)> AfterOpen;
    std::function<void(DataSet&)> BeforeClose;
    std::function<void(DataSet&)> AfterScroll;
    // Any listener (grids, data sources) learns of open, close, scroll and data changes,
    // and of the dataset's end (`Destroyed`, from its destructor): a listener that outlives
    // the dataset forgets it then and never unsubscribes from it.
    enum class Change { Opened, Closed, Scrolled, DataChanged, Destroyed };
    int Subscribe(std::function<void(DataSet&, Change)> fn);
    void Unsubscribe(int id);

    // Value of field `col` in fetched row `row` (0-based), for grids; null outside them.
    // Neither moves the current row.
    const Value& CellValue(int row, int col) const;
    std::string CellText(int row, int col) const;  // through the field's type and format

protected:
    virtual std::unique_ptr<Statement> DoOpen() = 0;  // prepared, bound and executed
    void Notify(Change c);
    const std::string& openedText() const { return openedText_; }

private:
    friend class Field;
    using Row = std::vector<Value>;
    bool fetchOne();
    void checkActive() const;
    void checkBrowseMode();
    const Row& currentRow() const;
    std::unique_ptr<Statement> stmt_;
    std::vector<Field> fieldStore_;
    std::vector<Field*> fields_;
    std::vector<Row> rows_;
    Row emptyRow_;  // nulls, one per field: what an empty result reads
    int cur_ = 0;
    bool active_ = false, eof_ = true, bof_ = true, done_ = true, editing_ = false;
    Row editBuffer_;
    std::vector<std::pair<int, std::function<void(DataSet&, Change)>>> listeners_;
    int nextListener_ = 1;
    std::string openedText_;
};

}  // namespace db
