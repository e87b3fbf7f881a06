/*
 * Reads one column of a dataset as float, integer, date-time, text, display text, bytes or
 * variant, always from the owner's current row. The private *Of readings convert any value, so
 * grids can read other rows through them. Writes go only to the owner's edit buffer and need the
 * dataset in edit mode. Text values convert by parsing: empty text reads as 0, and date text is
 * tried as ISO first, then in the local format.
 */
#include "data/Field.h"

#include "core/Strings.h"
#include "data/DataError.h"
#include "data/DataSet.h"

namespace db {

const Value& Field::value() const { return owner_->currentRow()[static_cast<size_t>(index_)]; }

bool Field::IsNull() const { return value().isNull(); }
double Field::AsFloat() const { return floatOf(value()); }
int32_t Field::AsInteger() const { return integerOf(value()); }
core::TDateTime Field::AsDateTime() const { return dateTimeOf(value()); }
std::string Field::AsString() const { return stringOf(value()); }
std::string Field::DisplayText() const { return displayTextOf(value()); }

double Field::floatOf(const Value& v) const {
    switch (v.kind) {
    case Value::Kind::Integer: return static_cast<double>(v.i);
    case Value::Kind::Float: return v.f;
    // Empty text reads as 0 rather than failing to parse.
    case Value::Kind::Text: return v.s.empty() ? 0 : core::StrToFloat(v.s);
    // A date reads as its TDateTime number.
    case Value::Kind::Date: return dateTimeOf(v);
    default: return 0;
    }
}

int32_t Field::integerOf(const Value& v) const {
    if (v.kind == Value::Kind::Integer) return static_cast<int32_t>(v.i);
    if (v.kind == Value::Kind::Text) return v.s.empty() ? 0 : core::StrToInt(v.s);
    const double f = floatOf(v);
    // Rounds half away from zero: 2.5 gives 3.0 and then 3; -2.5 gives -3.0 and then -3; 2.4 gives
    // 2.9, truncated to 2.
    return static_cast<int32_t>(f < 0 ? f - 0.5 : f + 0.5);
}

core::TDateTime Field::dateTimeOf(const Value& v) const {
    switch (v.kind) {
    case Value::Kind::Date:
    case Value::Kind::Text: {
        // An empty date text reads as 0.
        if (v.s.empty()) return 0;
        core::TDateTime d = 0;
        // ISO text, the form SetValue stores dates in, is tried first; anything else goes through
        // the local date format.
        if (core::FromIsoText(v.s, d)) return d;
        return core::StrToDateTime(v.s);
    }
    // Numbers are taken directly as date-time numbers.
    case Value::Kind::Integer: return static_cast<double>(v.i);
    case Value::Kind::Float: return v.f;
    default: return 0;
    }
}

std::string Field::stringOf(const Value& v) const {
    switch (v.kind) {
    case Value::Kind::Null: return {};
    case Value::Kind::Integer: return core::IntToStr(v.i);
    case Value::Kind::Float: return core::FloatToStr(v.f);
    case Value::Kind::Date: return core::DateTimeToStr(dateTimeOf(v));
    case Value::Kind::Text:
        // Date text in a date field is shown in the local date-time format; other text, and date
        // text that fails the ISO parse, is returned unchanged.
        if (type_ == FieldType::DateTime || type_ == FieldType::Date) {
            core::TDateTime d;
            if (core::FromIsoText(v.s, d)) return core::DateTimeToStr(d);
        }
        return v.s;
    case Value::Kind::Blob: return v.s;
    }
    return {};
}

std::string Field::displayTextOf(const Value& v) const {
    if (v.isNull()) return {};
    if (!DisplayFormat.empty()) {
        // DisplayFormat applies only to numeric and date fields; string and blob fields ignore it.
        if (type_ == FieldType::Float || type_ == FieldType::Integer)
            return core::FormatFloat(DisplayFormat, floatOf(v));
        if (type_ == FieldType::Date || type_ == FieldType::DateTime)
            return core::FormatDateTime(DisplayFormat, dateTimeOf(v));
    }
    return stringOf(v);
}

std::string Field::AsBytes() const {
    const Value& v = value();
    return v.isNull() ? std::string() : v.s;
}

core::Variant Field::AsVariant() const {
    const Value& v = value();
    if (v.isNull()) return core::Variant::Null();
    // The declared type decides first; for other types the stored kind decides, and an integer is
    // handed back as a Double.
    switch (type_) {
    case FieldType::Float: return core::Variant(floatOf(v));
    case FieldType::Integer: return core::Variant(integerOf(v));
    case FieldType::Date:
    case FieldType::DateTime: return core::Variant::OfDate(dateTimeOf(v));
    default: break;
    }
    if (v.kind == Value::Kind::Integer) return core::Variant(static_cast<double>(v.i));
    if (v.kind == Value::Kind::Float) return core::Variant(v.f);
    return core::Variant(stringOf(v));
}

void Field::SetValue(const core::Variant& x) {
    DataSet& ds = *owner_;
    if (!ds.editing_) Fail("Dataset not in edit or insert mode");
    Value v;
    // A null or empty variant stores null whatever the field's type.
    if (x.isNullOrEmpty())
        v = Value::Null();
    else if (type_ == FieldType::Float)
        v = Value::Float(x.toDouble());
    else if (type_ == FieldType::Integer)
        v = Value::Int(x.toInt64());
    else if (type_ == FieldType::Date || type_ == FieldType::DateTime)
        v = Value::DateIso(core::ToIsoText(x.toDateTime()));
    else if (x.isNumeric() && type_ == FieldType::Unknown)
        v = Value::Float(x.toDouble());
    else
        v = Value::Text(x.toString());
    // Only the edit buffer changes here; the fetched rows are not touched.
    ds.editBuffer_[static_cast<size_t>(index_)] = std::move(v);
}

}  // namespace db
