#pragma once
// One named parameter of a query, typed by the value set last.
#include <cstdint>
#include <string>

#include "core/DateTime.h"
#include "core/Variant.h"
#include "data/DbTypes.h"

namespace db {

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
    db::Value value_;
};

}  // namespace db
