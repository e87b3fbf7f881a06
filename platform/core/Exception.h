#pragma once
// The exception types shared by every layer. All errors of the system derive from
// core::Exception; EAbort is the silent abort that ends an action without a message.
#include <stdexcept>
#include <string>
#include <utility>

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

// A file that could not be created or written. The message names the file and says why
// ("Não foi possível gravar o arquivo \"/x/rel.xlsx\": a pasta não existe."); ErrorCode is
// the errno of the failure (0 when it came from a library without one).
class EFileError : public Exception {
public:
    EFileError(const std::string& message, std::string fileName, int errorCode)
        : Exception(message), FileName(std::move(fileName)), ErrorCode(errorCode) {}
    std::string FileName;
    int ErrorCode = 0;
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
