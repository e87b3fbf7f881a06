#pragma once
// The exception types shared by every layer. All errors of the system derive from
// core::Exception; EAbort is the silent abort that ends an action without a message.
#include <stdexcept>
#include <string>

namespace core {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    const std::string message() const { return what(); }
};

// A failure reported by the database engine or the data components.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A text that could not be converted to a number or a date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The silent abort: ends the current action; the dispatcher shows nothing for it.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};

// Raises the silent abort.
[[noreturn]] inline void Abort() { throw EAbort(); }

}  // namespace core
