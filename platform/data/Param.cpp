/*
 * Each setter records the type together with the value. Null is kept beside the value, so Clear
 * keeps the type set last, and Query binds NULL whenever the parameter is null.
 */
#include "data/Param.h"

namespace db {

void Param::SetFloat(double v) {
    DataType = ParamType::Float;
    null_ = false;
    value_ = db::Value::Float(v);
}
void Param::SetInteger(int64_t v) {
    DataType = ParamType::Integer;
    null_ = false;
    value_ = db::Value::Int(v);
}
void Param::SetDateTime(core::TDateTime v) {
    DataType = ParamType::DateTime;
    null_ = false;
    value_ = db::Value::DateIso(core::ToIsoText(v));
}
void Param::SetString(const std::string& v) {
    DataType = ParamType::String;
    // An empty string binds NULL, yet DataType still becomes String.
    null_ = v.empty();
    value_ = v.empty() ? db::Value::Null() : db::Value::Text(v);
}
void Param::Clear() {
    // DataType is left as set last.
    null_ = true;
    value_ = db::Value::Null();
}

core::Variant Param::Value() const {
    if (null_) return core::Variant::Null();
    switch (value_.kind) {
    case db::Value::Kind::Integer: return core::Variant(value_.i);
    case db::Value::Kind::Float: return core::Variant(value_.f);
    case db::Value::Kind::Date: {
        core::TDateTime d = 0;
        // A failed parse leaves d at 0, so such a date reads as 0.
        core::FromIsoText(value_.s, d);
        return core::Variant::OfDate(d);
    }
    default: return core::Variant(value_.s);
    }
}

}  // namespace db
