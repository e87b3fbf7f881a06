#pragma once
// The tagged value of the system. The type codes are those that callers dispatch on
// (the IN-clause insert chooses its column by them), so they are part of the contract.
#include <cstdint>
#include <string>
#include <variant>

#include "DateTime.h"

namespace core {

enum class VarType : uint16_t {
    Empty = 0,
    Null = 1,
    Smallint = 2,  // 16-bit signed
    Integer = 3,   // 32-bit signed
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    OleStr = 8,
    Boolean = 11,
    ShortInt = 16,  // 8-bit signed
    Byte = 17,      // 8-bit unsigned
    Word = 18,      // 16-bit unsigned
    LongWord = 19,  // 32-bit unsigned
    Int64 = 20,
    UInt64 = 21,
    String = 256,   // 8-bit string
    UString = 258,  // UTF-16 string (held here as UTF-8)
};

class Variant {
public:
    Variant() = default;  // Empty
    static Variant Null();
    static Variant Of(VarType type, int64_t v);                         // any integer type, Boolean, Currency
    static Variant OfDouble(double v, VarType type = VarType::Double);  // Double, Single, Currency
    static Variant OfDate(TDateTime v);
    static Variant OfString(std::string v, VarType type = VarType::UString);  // String, UString, OleStr

    Variant(int32_t v) : type_(VarType::Integer), value_(int64_t{v}) {}
    Variant(int64_t v) : type_(VarType::Int64), value_(v) {}
    Variant(double v) : type_(VarType::Double), value_(v) {}
    Variant(bool v) : type_(VarType::Boolean), value_(int64_t{v}) {}
    Variant(const char* v) : type_(VarType::UString), value_(std::string(v)) {}
    Variant(std::string v) : type_(VarType::UString), value_(std::move(v)) {}

    VarType type() const { return type_; }
    uint16_t typeCode() const { return static_cast<uint16_t>(type_); }
    bool isEmpty() const { return type_ == VarType::Empty; }
    bool isNull() const { return type_ == VarType::Null; }
    bool isNullOrEmpty() const { return isEmpty() || isNull(); }
    bool isNumeric() const;
    bool isString() const;

    // Conversions. Null and Empty convert to 0 / "" where a value is asked for; a text
    // that is no number throws EConvertError.
    double toDouble() const;
    int64_t toInt64() const;
    int32_t toInt() const;
    bool toBool() const;
    TDateTime toDateTime() const;
    // Text with the library's formats: numbers as FloatToStr, dates as DateTimeToStr,
    // Booleans as "True"/"False", Null and Empty as "".
    std::string toString() const;

    bool operator==(const Variant& o) const { return type_ == o.type_ && value_ == o.value_; }

private:
    VarType type_ = VarType::Empty;
    std::variant<std::monostate, int64_t, double, std::string> value_;
};

}  // namespace core
