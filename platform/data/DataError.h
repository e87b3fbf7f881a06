#pragma once
// The data layer's one way of failing: EDatabaseError with the message.
#include <string>

#include "core/Exception.h"

namespace db {

[[noreturn]] inline void Fail(const std::string& msg) { throw core::EDatabaseError(msg); }

}  // namespace db
