/*
 * Links per-window translators to named language dispatchers and applies a language's texts to a
 * form's components and to dialog strings. Two process-wide registries connect them. Dispatchers()
 * lists live dispatchers for lookup by name, and Waiting() holds translators whose named
 * dispatcher does not exist yet. A dispatcher created later adopts its waiting translators, and a
 * destroyed dispatcher returns its linked ones to Waiting(). SetDispatcherName removes a
 * translator from both its dispatcher's linked_ and Waiting() before relinking. Window definitions
 * reach this code through the <translator> element, which ReadTranslator parses into a translator
 * before linking or applying it.
 */
#include "i18n/Translator.h"

#include <algorithm>
#include <map>

#include <QXmlStreamReader>

#include "core/Exception.h"
#include "ui/Control.h"
#include "ui/Form.h"
#include "ui/FormLoader.h"
#include "ui/Menus.h"
#include "ui/ResourceStrings.h"

namespace i18n {

namespace {
// A function-local static exists whenever the first dispatcher or translator touches it, whatever
// the order of static construction.
std::vector<Dispatcher*>& Dispatchers() {
    static std::vector<Dispatcher*> v;
    return v;
}
// Translators waiting for a dispatcher that does not exist yet.
std::vector<Translator*>& Waiting() {
    static std::vector<Translator*> v;
    return v;
}
void Remove(std::vector<Translator*>& v, Translator* t) { v.erase(std::remove(v.begin(), v.end(), t), v.end()); }
}  // namespace

// ---- Dispatcher -------------------------------------------------------------------

Dispatcher::Dispatcher(std::string name, std::vector<std::string> languages)
    : name_(std::move(name)), languages_(std::move(languages)) {
    // Registering here means definitions loaded after the first dispatcher already understand
    // <translator>.
    RegisterDefinitions();
    Dispatchers().push_back(this);
    // The loop iterates over a copy because link() removes each adopted translator from Waiting().
    auto waiting = Waiting();
    for (Translator* t : waiting)
        if (t->DispatcherName() == name_) t->link(this);
}

Dispatcher::~Dispatcher() {
    // Orphaned translators keep their dispatcher name, so a dispatcher later created under the
    // same name adopts them again.
    for (Translator* t : linked_) {
        t->dispatcher_ = nullptr;
        Waiting().push_back(t);
    }
    Dispatchers().erase(std::remove(Dispatchers().begin(), Dispatchers().end(), this), Dispatchers().end());
}

void Dispatcher::SetActiveLanguage(int language) {
    active_ = language;
    // The loop works on a copy, so changes to linked_ made while translators apply their texts do
    // not disturb it.
    auto linked = linked_;
    for (Translator* t : linked) t->SetLanguage(language);
}

// The search is case-sensitive, and the first registered dispatcher with the name wins.
Dispatcher* Dispatcher::Find(const std::string& name) {
    for (Dispatcher* d : Dispatchers())
        if (d->name_ == name) return d;
    return nullptr;
}

// ---- Translator -------------------------------------------------------------------

Translator::Translator(ui::Form& form, const std::string& name) : QObject(&form), form_(form) {
    // The object name is what ReadTranslator passes to form.Find to reuse an existing translator.
    RegisterDefinitions();
    setObjectName(QString::fromStdString(name));
}

Translator::~Translator() {
    // Leaving both lists ensures that no registry keeps a pointer to a destroyed translator.
    if (dispatcher_) Remove(dispatcher_->linked_, this);
    Remove(Waiting(), this);
}

// An existing component/property pair gets its texts replaced rather than duplicated. Nothing is
// applied until the next SetLanguage.
void Translator::AddItem(const std::string& component, const std::string& property, std::vector<std::string> texts) {
    for (auto& it : items_)
        if (it.component == component && it.property == property) {
            it.texts = std::move(texts);
            return;
        }
    items_.push_back({component, property, std::move(texts)});
}

// Dialog texts reuse Item, with the identifier in component and an empty property.
void Translator::AddDialogText(const std::string& id, std::vector<std::string> texts) {
    for (auto& it : dialogs_)
        if (it.component == id) {
            it.texts = std::move(texts);
            return;
        }
    dialogs_.push_back({id, "", std::move(texts)});
}

void Translator::SetDispatcherName(const std::string& name) {
    if (dispatcher_) Remove(dispatcher_->linked_, this);
    dispatcher_ = nullptr;
    Remove(Waiting(), this);
    dispatcherName_ = name;
    // An empty name leaves the translator unlinked and not waiting, with its language unchanged.
    if (name.empty()) return;
    if (Dispatcher* d = Dispatcher::Find(name))
        link(d);
    else
        Waiting().push_back(this);
}

void Translator::link(Dispatcher* d) {
    Remove(Waiting(), this);
    dispatcher_ = d;
    d->linked_.push_back(this);
    // Linking applies the dispatcher's active language at once.
    SetLanguage(d->ActiveLanguage());
}

// language_ is stored even when out of range, so Language() reports it and ReadTranslator's
// re-apply reuses it.
void Translator::SetLanguage(int n) {
    language_ = n;
    if (n < 1 || n > static_cast<int>(Languages.size())) return;  // unknown language: texts stay
    const size_t i = static_cast<size_t>(n - 1);
    // Language 2 uses index 1. For example, texts {"&Sair","&Salir"} give "&Salir", while an item
    // with only one text is skipped. Exclusions filter items only; dialog texts are always set.
    for (const auto& it : items_)
        if (i < it.texts.size() && !Exclusions.count(it.property)) apply(it, it.texts[i]);
    for (const auto& d : dialogs_)
        if (i < d.texts.size()) ui::ResourceStrings::Set(d.component, d.texts[i]);
}

// Only the item's own text count bounds the language, not Languages.
std::string Translator::Text(const std::string& component, const std::string& property, int language) const {
    for (const auto& it : items_)
        if (it.component == component && it.property == property && language >= 1 &&
            language <= static_cast<int>(it.texts.size()))
            return it.texts[static_cast<size_t>(language - 1)];
    return {};
}

// An empty component, or the form's own name, targets the form. Menu items take only Caption and
// Hint. Other object types receive nothing.
void Translator::apply(const Item& item, const std::string& text) {
    // A component the window no longer has is skipped: translation never breaks a window.
    QObject* obj =
        item.component == form_.Name() || item.component.empty() ? &form_ : form_.Find<QObject>(item.component);
    if (!obj) return;
    const QVariant v(QString::fromStdString(text));
    try {
        if (obj == &form_) {
            form_.SetProperty(item.property, v);
        } else if (auto* c = dynamic_cast<ui::ControlBase*>(obj)) {
            c->SetProperty(item.property, v);
        } else if (auto* m = dynamic_cast<ui::MenuItem*>(obj)) {
            if (item.property == "Caption")
                m->SetCaption(text);
            else if (item.property == "Hint")
                m->setToolTip(v.toString());
        }
    } catch (const core::Exception&) {
        // A text that does not fit its property leaves that property as it was.
    }
}

// ---- window definitions -----------------------------------------------------------

namespace {

// The loop reads the children up to the parent's end element, and each child must be <text>.
std::vector<std::string> Texts(QXmlStreamReader& xml) {
    std::vector<std::string> out;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("text")) throw core::Exception("<text> expected");
        out.push_back(xml.readElementText().toStdString());
    }
    return out;
}

// <translator name="siLang_X" dispatcher="DataModule_Library.siLangDispatcher_Main">
//   <language>Portuguese</language> ...
//   <item component="B_Sair" property="Caption"><text>&amp;Sair</text>...</item>
//   <dialog id="SMsgDlgWarning"><text>Warning</text>...</dialog>
//   <exclude>SQL</exclude>
// </translator>
void ReadTranslator(ui::Form& form, QXmlStreamReader& xml, const std::string&) {
    // Attributes are read before the loop moves the reader past the start element. An existing
    // translator of the same name is extended rather than replaced.
    const std::string name = xml.attributes().value("name").toString().toStdString();
    const std::string dispatcher = xml.attributes().value("dispatcher").toString().toStdString();
    if (name.empty()) throw core::Exception("a translator needs a name");
    Translator* t = form.Find<Translator>(name);
    if (!t) t = new Translator(form, name);
    std::vector<std::string> languages;
    while (xml.readNextStartElement()) {
        const auto el = xml.name();
        if (el == QLatin1String("language"))
            languages.push_back(xml.readElementText().toStdString());
        else if (el == QLatin1String("item")) {
            const std::string comp = xml.attributes().value("component").toString().toStdString();
            const std::string prop = xml.attributes().value("property").toString().toStdString();
            t->AddItem(comp, prop, Texts(xml));
        } else if (el == QLatin1String("dialog")) {
            const std::string id = xml.attributes().value("id").toString().toStdString();
            t->AddDialogText(id, Texts(xml));
        } else if (el == QLatin1String("exclude")) {
            // Excluded property names are trimmed.
            t->Exclusions.insert(xml.readElementText().trimmed().toStdString());
        } else {
            throw core::Exception("unknown element <" + el.toString().toStdString() + "> in a translator");
        }
    }
    // The language names are replaced only when the element lists some.
    if (!languages.empty()) t->Languages = languages;
    // Without a dispatcher, the current language is applied again so the newly read items show.
    if (!dispatcher.empty())
        t->SetDispatcherName(dispatcher);
    else
        t->SetLanguage(t->Language());
}

}  // namespace

void RegisterDefinitions() {
    // The static flag makes repeated calls from every constructor register the element only once.
    static bool done = false;
    if (done) return;
    done = true;
    ui::FormLoader::RegisterElement("translator", ReadTranslator);
}

}  // namespace i18n
