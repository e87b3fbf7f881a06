#pragma once
// Opens a written spreadsheet for the user to see: first with the desktop's opener
// (xdg-open, which starts whatever program the desktop associates with the file), then with
// LibreOffice (soffice). Each try reports its own failure, so that the caller can try the
// next one and, when both fail, tell the user.
//
// The programs get the file's absolute path as their one argument (never through a shell,
// and never read as an option, since it starts with '/').
#include <string>

namespace automation {

class SpreadsheetOpener {
public:
    // Each throws automation::Error: the file does not exist, the program is not installed
    // or reports a failure.
    static void OpenWithDesktop(const std::string& path);
    static void OpenWithOffice(const std::string& path);

    // OpenWithDesktop, then OpenWithOffice; false when neither could open the file.
    static bool Open(const std::string& path);
};

}  // namespace automation
