#pragma once
// The controls' localizer: reads a translation file in the INI format of the product's
// localizer (each section named by a locale identifier, e.g. [1046], is one language,
// in file order; "Custom Resource Strings" is not one), selects a language by index and,
// when activated, gives the layer's controls that language's texts (by identifier, see
// ui::ResourceStrings).
#include <map>
#include <string>
#include <vector>

#include "core/Exception.h"

namespace i18n {

// A translation file that cannot be read or is malformed.
class ELocalizerError : public core::Exception {
public:
    using core::Exception::Exception;
};

class Localizer {
public:
    struct Language {
        std::string localeId;                      // "1046"
        std::map<std::string, std::string> texts;  // identifier -> text
    };

    // Reads the file, opened read-only. On a fault it throws ELocalizerError and keeps
    // what it held before (the built-in texts stay).
    void LoadFromFile(const std::string& path);
    // Same from text already read (bytes as in the file: UTF-8, UTF-16 with BOM or ANSI).
    void LoadFromBytes(const std::string& bytes, const std::string& source);

    const std::vector<Language>& Languages() const { return languages_; }
    int LanguageCount() const { return static_cast<int>(languages_.size()); }
    // Selects a language by 0-based index; past the last selects the last; -1 when the
    // file has no language.
    void SetLanguageIndex(int index);
    int LanguageIndex() const { return index_; }

    // Gives the controls the selected language's texts (or takes them back).
    void Activate();
    void Deactivate();
    bool Active() const { return active_; }

private:
    std::vector<Language> languages_;
    int index_ = -1;
    bool active_ = false;
    std::vector<std::string> applied_;
};

}  // namespace i18n
