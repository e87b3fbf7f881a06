/*
 * Serves fixed rows from memory as a db::DataSet: the caller declares typed columns and adds rows
 * of dbe::Value, and opening the dataset builds a Statement from copies of the columns and rows
 * held at that moment. The Statement ignores parameters and bindings. execute and reset move its
 * cursor to before the first row, and step advances it one row at a time, so rows added after
 * opening are seen only after the dataset is opened again. The free helpers build numeric, text
 * and null cells for AddRow.
 */
#pragma once
// A dataset over rows held in memory, for report tests: typed columns, rows of engine
// values, opened like any dataset.
#include <memory>
#include <string>
#include <vector>

#include "data/Data.h"

namespace rpttest {

class MemoryDataSet : public db::DataSet {
public:
    struct Column {
        std::string name;
        dbe::ColumnType type = dbe::ColumnType::String;
    };
    // Columns default to String, and the dataset name defaults to Q_Test.
    explicit MemoryDataSet(std::vector<Column> columns, std::string name = "Q_Test") : columns_(std::move(columns)) {
        Name = std::move(name);
    }
    void AddRow(std::vector<dbe::Value> row) { rows_.push_back(std::move(row)); }
    void ClearRows() { rows_.clear(); }

protected:
    std::unique_ptr<dbe::Statement> DoOpen() override { return std::make_unique<Statement>(columns_, rows_); }

private:
    class Statement : public dbe::Statement {
    public:
        Statement(std::vector<Column> c, std::vector<std::vector<dbe::Value>> r)
            : cols_(std::move(c)), rows_(std::move(r)) {}
        const std::string& oracleText() const override { return text_; }
        std::vector<std::string> paramNames() const override { return {}; }
        void bind(const std::string&, const dbe::Value&) override {}
        void clearBindings() override {}
        void execute() override { cur_ = -1; }
        // The first call moves cur_ from -1 to 0, so a statement with no rows returns false at
        // once.
        bool step() override { return ++cur_ < static_cast<int>(rows_.size()); }
        void reset() override { cur_ = -1; }
        int64_t rowsAffected() const override { return 0; }
        int columnCount() const override { return static_cast<int>(cols_.size()); }
        const std::string& columnName(int i) const override { return cols_[static_cast<size_t>(i)].name; }
        dbe::ColumnType columnType(int i) const override { return cols_[static_cast<size_t>(i)].type; }
        // Reads the current row by position, so each row must hold at least as many values as
        // there are columns.
        dbe::Value column(int i) const override { return rows_[static_cast<size_t>(cur_)][static_cast<size_t>(i)]; }

    private:
        std::vector<Column> cols_;
        std::vector<std::vector<dbe::Value>> rows_;
        int cur_ = -1;
        std::string text_ = "memory";
    };

    std::vector<Column> columns_;
    std::vector<std::vector<dbe::Value>> rows_;
};

inline dbe::Value Num(double v) { return dbe::Value::Float(v); }
inline dbe::Value Txt(std::string v) { return dbe::Value::Text(std::move(v)); }
inline dbe::Value Null() { return dbe::Value::Null(); }

}  // namespace rpttest
