/*
 * Builds Variant values through named factories and converts them back to numbers, truth values,
 * dates and text. Each factory sets the type tag and the stored alternative separately. The tag is
 * what callers dispatch on, while the alternative (integer, double or string) decides how the
 * conversions read the value. toString looks at the tag first so that Booleans and dates get their
 * own formats, and only then falls back to the alternative.
 */
#include "Variant.h"

#include "Exception.h"
#include "Strings.h"

namespace core {

Variant Variant::Null() {
    Variant v;
    v.type_ = VarType::Null;
    return v;
}

// Stores the value as int64_t whatever tag is given, so a Boolean or Currency built here carries
// an integer payload, which is what toString reads for Boolean.
Variant Variant::Of(VarType type, int64_t x) {
    Variant v;
    v.type_ = type;
    v.value_ = x;
    return v;
}

Variant Variant::OfDouble(double x, VarType type) {
    Variant v;
    v.type_ = type;
    v.value_ = x;
    return v;
}

Variant Variant::OfDate(TDateTime x) { return OfDouble(x, VarType::Date); }

Variant Variant::OfString(std::string x, VarType type) {
    Variant v;
    v.type_ = type;
    v.value_ = std::move(x);
    return v;
}

bool Variant::isNumeric() const {
    return std::holds_alternative<int64_t>(value_) || std::holds_alternative<double>(value_);
}

bool Variant::isString() const { return std::holds_alternative<std::string>(value_); }

double Variant::toDouble() const {
    if (auto p = std::get_if<int64_t>(&value_)) return static_cast<double>(*p);
    if (auto p = std::get_if<double>(&value_)) return *p;
    if (auto p = std::get_if<std::string>(&value_)) return StrToFloat(*p);
    return 0;
}

int64_t Variant::toInt64() const {
    if (auto p = std::get_if<int64_t>(&value_)) return *p;
    // Rounds halves away from zero before the truncating cast: 2.5 -> 3.0 -> 3 and -2.5 -> -3.0 ->
    // -3.
    if (auto p = std::get_if<double>(&value_)) return static_cast<int64_t>(*p < 0 ? *p - 0.5 : *p + 0.5);
    if (auto p = std::get_if<std::string>(&value_)) return StrToInt64(*p);
    return 0;
}

int32_t Variant::toInt() const { return static_cast<int32_t>(toInt64()); }

bool Variant::toBool() const {
    // Text is true when it equals "true" in any case, or when it is non-empty and neither "0" nor
    // "false": "yes" -> true, "FALSE" -> false, "" -> false. Other values are true when their
    // numeric value is non-zero, and Null and Empty convert to 0, so they are false.
    if (auto p = std::get_if<std::string>(&value_))
        return SameText(*p, "true") || (*p != "0" && !p->empty() && !SameText(*p, "false"));
    return toDouble() != 0;
}

TDateTime Variant::toDateTime() const {
    if (auto p = std::get_if<std::string>(&value_)) return StrToDateTime(*p);
    return toDouble();
}

std::string Variant::toString() const {
    switch (type_) {
    case VarType::Empty:
    case VarType::Null: return "";
    // Reads Boolean as an int64_t payload and Date as a double, as the bool constructor, Of and
    // OfDate store them.
    case VarType::Boolean: return std::get<int64_t>(value_) ? "True" : "False";
    case VarType::Date: return DateTimeToStr(std::get<double>(value_));
    default: break;
    }
    // Any other tag prints from its stored alternative, so a Currency built with Of prints as an
    // integer and one built with OfDouble prints through FloatToStr.
    if (auto p = std::get_if<int64_t>(&value_)) return IntToStr(*p);
    if (auto p = std::get_if<double>(&value_)) return FloatToStr(*p);
    if (auto p = std::get_if<std::string>(&value_)) return *p;
    return "";
}

}  // namespace core
