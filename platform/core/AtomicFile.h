#pragma once
// Writing a file so that an existing one is either replaced whole or left as it was.
//
// The content goes to a temporary file created beside the target (same folder, so the
// final rename never crosses file systems); Commit() flushes it to disk and renames it over
// the target. An AtomicFile that is destroyed without Commit() removes its temporary file.
// Libraries that write by file name (the spreadsheet writer, the PDF writer) are given
// TempPath().
#include <string>

namespace core {

class AtomicFile {
public:
    // Creates the temporary file. Throws EFileError naming `target` when it cannot be
    // written: a missing folder, no permission on the folder or on an existing read-only
    // target, a target that is a folder. A symbolic link is followed: the file it points
    // to is replaced and the link kept.
    explicit AtomicFile(const std::string& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::string& Target() const { return target_; }
    const std::string& TempPath() const { return temp_; }

    // Flushes the temporary file and renames it over the target, with the permissions of
    // the file it replaces (a new file gets 0666 less the umask). Throws EFileError.
    void Commit();

    // The message for a failure to write `fileName` with errno `error`:
    // Não foi possível gravar o arquivo "<fileName>": <reason>.
    static std::string ErrorText(const std::string& fileName, int error);
    // Throws EFileError(ErrorText(fileName, error), fileName, error).
    [[noreturn]] static void Fail(const std::string& fileName, int error);

private:
    std::string target_;  // as the caller named it (messages)
    std::string dest_;    // the file actually replaced (a link's destination)
    std::string temp_;
    bool committed_ = false;
};

}  // namespace core
