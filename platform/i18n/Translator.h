#pragma once
// Translations of windows: the language dispatcher and the per-window translators.
//
// Languages are numbered from 1 in the order a translator lists them (the product's
// windows: 1 "Portuguese", 2 "Spanish", 3 "English"). Setting the dispatcher's active
// language switches every linked translator at once; a number no translator knows is
// handed on unchanged and leaves the texts as they are.
#include <set>
#include <string>
#include <vector>

#include <QObject>

namespace ui {
class Form;
}

namespace i18n {

class Translator;

class Dispatcher {
public:
    // name: the name translators link by ("DataModule_Library.siLangDispatcher_Main").
    explicit Dispatcher(std::string name, std::vector<std::string> languages = {"Portuguese", "Spanish", "English"});
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    const std::string& Name() const { return name_; }
    const std::vector<std::string>& Languages() const { return languages_; }
    int ActiveLanguage() const { return active_; }
    // Any number is accepted and handed to every linked translator.
    void SetActiveLanguage(int language);
    int LinkedCount() const { return static_cast<int>(linked_.size()); }

    static Dispatcher* Find(const std::string& name);

private:
    friend class Translator;
    std::string name_;
    std::vector<std::string> languages_;
    int active_ = 1;
    std::vector<Translator*> linked_;
};

// One window's translations: the texts of its components' properties per language and
// the standard dialog texts. Lives as a child of the form (destroyed with it).
class Translator : public QObject {
public:
    Translator(ui::Form& form, const std::string& name);
    ~Translator() override;

    std::vector<std::string> Languages = {"Portuguese", "Spanish", "English"};
    // Properties never translated.
    std::set<std::string> Exclusions;

    // A component's property ("Caption", "Hint") in each language, in language order.
    // component: the component name, or the form's own name.
    void AddItem(const std::string& component, const std::string& property, std::vector<std::string> texts);
    // A standard dialog text (a ui::rs identifier such as "SMsgDlgWarning") per language.
    void AddDialogText(const std::string& id, std::vector<std::string> texts);

    // Links to the dispatcher of that name now or, when it does not exist yet, as soon
    // as it is created; takes its active language.
    void SetDispatcherName(const std::string& name);
    const std::string& DispatcherName() const { return dispatcherName_; }
    Dispatcher* LinkedDispatcher() const { return dispatcher_; }

    int Language() const { return language_; }
    // Applies language n (1-based); a number outside the languages changes nothing.
    void SetLanguage(int n);

    // Text of an item in a language ("" when unknown).
    std::string Text(const std::string& component, const std::string& property, int language) const;

private:
    friend class Dispatcher;
    struct Item {
        std::string component, property;
        std::vector<std::string> texts;
    };
    void link(Dispatcher* d);
    void apply(const Item& item, const std::string& text);
    ui::Form& form_;
    std::vector<Item> items_;
    std::vector<Item> dialogs_;
    std::string dispatcherName_;
    Dispatcher* dispatcher_ = nullptr;
    int language_ = 1;
};

// Makes window definitions understand the <translator> element (done by the first
// dispatcher or translator created; call it before loading definitions otherwise).
void RegisterDefinitions();

}  // namespace i18n
