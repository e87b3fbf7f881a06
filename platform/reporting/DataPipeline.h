#pragma once
// A data pipeline: the report's access to the rows of a dataset, through the data source a
// window owns. A pipeline never opens or closes the dataset, and it does not move the
// dataset's own cursor either: it walks the dataset's rows with a row number of its own,
// so a grid on the same dataset stays where it is while the report is generated. A
// closed dataset reads as one without rows.
#include <string>
#include <vector>

namespace db {
class DataSet;
class DataSource;
}  // namespace db

namespace rpt {

class DataPipeline {
public:
    std::string Name;
    // The data source the layout names; Report::BindDataSource binds a data source of
    // that name.
    std::string DataSourceName;
    // Fields declared by the layout, in order; empty: every field of the dataset.
    std::vector<std::string> Fields;
    int SourceLine = 0;

    void SetDataSource(db::DataSource* ds) { source_ = ds; }
    db::DataSource* DataSource() const { return source_; }
    // The dataset when the data source is bound and its dataset open, else null.
    db::DataSet* OpenDataSet() const;
    bool DeclaresField(const std::string& field) const;

    // Traversal, for the engine.
    void First();
    // Past the last row the pipeline is at its end and the fields keep reading the last row
    // (summary and footer bands print the last row's values).
    void Next();
    bool Eof() const { return eof_; }
    int RecNo() const { return row_ + 1; }

    // Column of a field in the dataset; throws core::Exception naming the pipeline and
    // the field when the dataset has no such field. -1 when the dataset is closed.
    int FieldIndex(const std::string& field) const;
    // Text of a field of the current row: nothing for a null; through the display format
    // when one is given (numbers with core::FormatFloat, dates with core::FormatDateTime);
    // otherwise as the field displays itself.
    std::string Text(int fieldIndex, const std::string& displayFormat) const;
    std::string Text(const std::string& field, const std::string& displayFormat = "") const;

private:
    db::DataSource* source_ = nullptr;
    int row_ = 0;
    bool eof_ = true;
};

}  // namespace rpt
