#pragma once
// One column of a dataset, read at the dataset's current row.
#include <cstdint>
#include <string>

#include "core/DateTime.h"
#include "core/Variant.h"
#include "data/DbTypes.h"

namespace db {

enum class FieldType { Unknown, String, Integer, Float, Date, DateTime, Blob };

class DataSet;

class Field {
public:
    const std::string& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Index() const { return index_; }
    std::string DisplayLabel;  // empty: the field name is shown
    std::string DisplayName() const { return DisplayLabel.empty() ? name_ : DisplayLabel; }
    std::string DisplayFormat;  // e.g. "##,#0.00" for floats

    bool IsNull() const;
    double AsFloat() const;              // null -> 0
    int32_t AsInteger() const;           // null -> 0; rounds floats
    core::TDateTime AsDateTime() const;  // null -> 0
    std::string AsString() const;        // null -> ""; floats with FloatToStr, dates with DateTimeToStr
    std::string DisplayText() const;     // AsString, or the value through DisplayFormat
    std::string AsBytes() const;         // BLOB bytes
    core::Variant AsVariant() const;     // Null for null; Double/Integer/Date/UString
    // Writes into the dataset's local cache (cached updates); never reaches the database.
    void SetValue(const core::Variant& v);

private:
    friend class DataSet;
    // The value at the dataset's current row.
    const Value& value() const;
    // The readings above, of any value of this field (the dataset's grids read other rows
    // than the current one through these, without moving it).
    double floatOf(const Value& v) const;
    int32_t integerOf(const Value& v) const;
    core::TDateTime dateTimeOf(const Value& v) const;
    std::string stringOf(const Value& v) const;
    std::string displayTextOf(const Value& v) const;
    DataSet* owner_ = nullptr;
    std::string name_;
    FieldType type_ = FieldType::Unknown;
    int index_ = 0;
};

}  // namespace db
