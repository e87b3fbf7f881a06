/*
 * Reads rows and formatted cell text from the dataset behind a report pipeline. The pipeline holds
 * only a row index and an end flag, and each call fetches the dataset from its source again. A
 * missing or inactive dataset counts as having no rows. First and Next ask EnsureFetched for one
 * row beyond the current one and treat false as the end. Text reads the current row, going through
 * Formatted when a display format is given.
 */
#include "reporting/DataPipeline.h"

#include "core/DateTime.h"
#include "core/Exception.h"
#include "core/Strings.h"
#include "data/Data.h"

namespace rpt {

namespace {

bool IsDateType(db::FieldType t) { return t == db::FieldType::Date || t == db::FieldType::DateTime; }

// A value through a display format: numbers as numbers, dates as dates; a text that reads
// as a number (codes kept as text) is formatted as one, any other text is left as it is.
std::string Formatted(const db::Value& v, db::FieldType type, const std::string& format) {
    using K = db::Value::Kind;
    switch (v.kind) {
    case K::Null: return {};
    case K::Integer: return core::FormatFloat(format, static_cast<double>(v.i));
    // A float in a Date or DateTime column is a date-time value, so it is formatted as a date.
    case K::Float: return IsDateType(type) ? core::FormatDateTime(format, v.f) : core::FormatFloat(format, v.f);
    case K::Date:
    case K::Text: {
        core::TDateTime d = 0;
        // Date values, and text in date columns that parses as ISO, are formatted as dates. Text
        // that is not a date falls through to the number attempt.
        if ((v.kind == K::Date || IsDateType(type)) && core::FromIsoText(v.s, d))
            return core::FormatDateTime(format, d);
        double n = 0;
        if (v.kind == K::Text && core::TryStrToFloat(v.s, n)) return core::FormatFloat(format, n);
        return v.s;
    }
    case K::Blob: return {};
    }
    return {};
}

}  // namespace

db::DataSet* DataPipeline::OpenDataSet() const {
    db::DataSet* ds = source_ ? source_->GetDataSet() : nullptr;
    return ds && ds->Active() ? ds : nullptr;
}

// An empty Fields list declares every field. Names are compared without regard to case.
bool DataPipeline::DeclaresField(const std::string& field) const {
    if (Fields.empty()) return true;
    for (const std::string& f : Fields)
        if (core::SameText(f, field)) return true;
    return false;
}

void DataPipeline::First() {
    row_ = 0;
    db::DataSet* ds = OpenDataSet();
    // At row 0, EnsureFetched(1) must succeed, or the pipeline is empty.
    eof_ = !ds || !ds->EnsureFetched(1);
}

void DataPipeline::Next() {
    if (eof_) return;
    db::DataSet* ds = OpenDataSet();
    // At row_ 0, Next asks for 2 rows. The row advances only if that many exist; otherwise eof_
    // stays set, and later calls return at once.
    if (ds && ds->EnsureFetched(row_ + 2))
        ++row_;
    else
        eof_ = true;
}

int DataPipeline::FieldIndex(const std::string& field) const {
    db::DataSet* ds = OpenDataSet();
    if (!ds) return -1;
    const db::Field* f = ds->FindField(field);
    // An open dataset without the field throws, naming the pipeline. A closed dataset only gives
    // -1.
    if (!f)
        throw core::Exception(Name + ": field '" + field + "' not found in " +
                              (ds->Name.empty() ? "the dataset" : ds->Name));
    return f->Index();
}

std::string DataPipeline::Text(int fieldIndex, const std::string& displayFormat) const {
    db::DataSet* ds = OpenDataSet();
    // A row beyond those fetched yields empty text.
    if (!ds || fieldIndex < 0 || row_ >= ds->FetchedCount()) return {};
    if (displayFormat.empty()) return ds->CellText(row_, fieldIndex);
    return Formatted(ds->CellValue(row_, fieldIndex), ds->Fields(fieldIndex).DataType(), displayFormat);
}

std::string DataPipeline::Text(const std::string& field, const std::string& displayFormat) const {
    return Text(FieldIndex(field), displayFormat);
}

}  // namespace rpt
