/*
 * Resolves text identifiers against process-wide replacements first and a fixed table of English
 * built-in texts second.
 */
#include "ui/ResourceStrings.h"

namespace ui {

namespace {
std::map<std::string, std::string>& Current() {
    // The replacements live in a function-local static, so they exist on first use and every
    // caller shares them.
    static std::map<std::string, std::string> m;
    return m;
}
}  // namespace

const std::map<std::string, std::string>& ResourceStrings::BuiltIn() {
    // The & marks the mnemonic letter of a button caption.
    static const std::map<std::string, std::string> m = {
        {rs::Warning, "Warning"},
        {rs::Error, "Error"},
        {rs::Information, "Information"},
        {rs::Confirm, "Confirm"},
        {rs::Yes, "&Yes"},
        {rs::No, "&No"},
        {rs::OK, "OK"},
        {rs::Cancel, "Cancel"},
        {rs::Abort, "&Abort"},
        {rs::Retry, "&Retry"},
        {rs::Ignore, "&Ignore"},
        {rs::All, "&All"},
        {rs::NoToAll, "N&o to All"},
        {rs::YesToAll, "Yes to &All"},
        {rs::Help, "&Help"},
        {rs::DateToday, "Today"},
        {rs::DateClear, "Clear"},
        {rs::GridNoData, "<No data to display>"},
    };
    return m;
}

std::string ResourceStrings::Get(const std::string& id) {
    auto it = Current().find(id);
    if (it != Current().end()) return it->second;
    auto b = BuiltIn().find(id);
    // Get("SMsgDlgOK") gives "OK" until Set replaces it; an unknown identifier comes back
    // unchanged.
    return b != BuiltIn().end() ? b->second : id;
}

void ResourceStrings::Set(const std::string& id, const std::string& text) { Current()[id] = text; }

void ResourceStrings::Unset(const std::string& id) { Current().erase(id); }

void ResourceStrings::Reset() { Current().clear(); }

}  // namespace ui
