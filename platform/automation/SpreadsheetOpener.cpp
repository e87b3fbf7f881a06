/*
 * Opens an existing file through the current launcher, first with xdg-open and then with soffice,
 * reporting each failure as automation::Error.
 */
#include "SpreadsheetOpener.h"

#include <filesystem>
#include <system_error>

#include "Error.h"
#include "Launcher.h"

namespace fs = std::filesystem;

namespace automation {
namespace {

void OpenWith(const char* program, const std::string& path) {
    std::error_code ec;
    // The error_code form keeps an unreadable path from throwing filesystem_error; any such path
    // is reported as not existing.
    if (!fs::is_regular_file(path, ec)) throw Error("O arquivo \"" + path + "\" não existe.");
    const std::string absolute = fs::absolute(path, ec).lexically_normal().string();
    if (ec) throw Error("O arquivo \"" + path + "\" não pode ser localizado: " + ec.message() + ".");
    Launcher::Current().Start({program, absolute});
}

}  // namespace

void SpreadsheetOpener::OpenWithDesktop(const std::string& path) { OpenWith("xdg-open", path); }

void SpreadsheetOpener::OpenWithOffice(const std::string& path) { OpenWith("soffice", path); }

// Only automation::Error is caught, so a missing file fails the desktop try, then the office try,
// and Open returns false.
bool SpreadsheetOpener::Open(const std::string& path) {
    try {
        OpenWithDesktop(path);
        return true;
    } catch (const Error&) {
    }
    try {
        OpenWithOffice(path);
        return true;
    } catch (const Error&) {
    }
    return false;
}

}  // namespace automation
