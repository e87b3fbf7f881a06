#pragma once
// Texts the layer's own controls and dialogs show (dialog captions, button captions,
// date edit and grid texts). Translators and the localizer replace them by identifier.
#include <map>
#include <string>

namespace ui {

class ResourceStrings {
public:
    // The current text of an identifier; the built-in text when it was never replaced;
    // the identifier itself when it is unknown.
    static std::string Get(const std::string& id);
    static void Set(const std::string& id, const std::string& text);
    // Back to the built-in text of one identifier.
    static void Unset(const std::string& id);
    // Back to the built-in texts.
    static void Reset();
    static const std::map<std::string, std::string>& BuiltIn();
};

// Identifiers of the standard dialog texts (their built-in texts are the English ones).
namespace rs {
inline constexpr const char* Warning = "SMsgDlgWarning";          // "Warning"
inline constexpr const char* Error = "SMsgDlgError";              // "Error"
inline constexpr const char* Information = "SMsgDlgInformation";  // "Information"
inline constexpr const char* Confirm = "SMsgDlgConfirm";          // "Confirm"
inline constexpr const char* Yes = "SMsgDlgYes";                  // "&Yes"
inline constexpr const char* No = "SMsgDlgNo";                    // "&No"
inline constexpr const char* OK = "SMsgDlgOK";                    // "OK"
inline constexpr const char* Cancel = "SMsgDlgCancel";            // "Cancel"
inline constexpr const char* Abort = "SMsgDlgAbort";              // "&Abort"
inline constexpr const char* Retry = "SMsgDlgRetry";              // "&Retry"
inline constexpr const char* Ignore = "SMsgDlgIgnore";            // "&Ignore"
inline constexpr const char* All = "SMsgDlgAll";                  // "&All"
inline constexpr const char* NoToAll = "SMsgDlgNoToAll";          // "N&o to All"
inline constexpr const char* YesToAll = "SMsgDlgYesToAll";        // "Yes to &All"
inline constexpr const char* Help = "SMsgDlgHelp";                // "&Help"
// Texts of the date edit and grids (the localizer's identifiers).
inline constexpr const char* DateToday = "cxSDatePopupToday";       // "Today"
inline constexpr const char* DateClear = "cxSDatePopupClear";       // "Clear"
inline constexpr const char* GridNoData = "scxGridNoDataInfoText";  // "<No data to display>"
}  // namespace rs

}  // namespace ui
