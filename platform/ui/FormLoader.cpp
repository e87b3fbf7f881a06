/*
 * Reads a stored window definition (an XML document in Qt Designer's .ui form) and builds it onto
 * an existing form. Load reads the file and LoadText hands the text to a fresh Reader, which walks
 * the top-level elements: widgets become components created through a class registry or reused by
 * name, properties are converted to QVariant and applied, and events are bound to the form's
 * handlers through late-bound calls by name. Pop-up menu references are collected while reading
 * and resolved only after the whole document, so a menu may be declared after the controls that
 * use it. Every fault is reported as a core::Exception prefixed with "file:line: ".
 */
#include "ui/FormLoader.h"

#include <map>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QRect>
#include <QXmlStreamReader>

#include "core/Exception.h"
#include "ui/Control.h"
#include "ui/DateEdit.h"
#include "ui/Form.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"
#include "ui/DataGrid.h"

namespace ui {

namespace {

// Stands for a declared column of a grid table view while its definition is read: the
// column lives in the view, this object only carries its name among the window's
// components, so that a later definition can change it by name.
class GridColumnRef : public QObject {
public:
    // Parented to the view, so it is deleted with it; the column's name is also the object name
    // that Form::Find looks up.
    GridColumnRef(GridTableView* view, const std::string& name) : QObject(view), view_(view) { setObjectName(Q(name)); }
    // Forwards by the object name; returns false for a property the column does not know, and
    // throws when the view has no column of that name.
    bool Set(const std::string& prop, const QVariant& v) { return view_->SetColumnProperty(S(objectName()), prop, v); }

private:
    GridTableView* view_;
};

// Class registry, filled with the built-in classes on first use; RegisterClass goes through this
// function too, so the built-ins are always in place first and a registration under the same bare
// name replaces one of them.
std::map<std::string, FormLoader::Factory>& Classes() {
    static std::map<std::string, FormLoader::Factory> m;
    if (m.empty()) {
        auto reg = [&](const char* n, FormLoader::Factory f) { m[n] = std::move(f); };
        reg("SpeedButton", [](QWidget* p) { return new SpeedButton(p); });
        reg("ToolBar", [](QWidget* p) { return new ToolBar(p); });
        reg("ToolButton", [](QWidget* p) { return new ToolButton(p); });
        reg("Panel", [](QWidget* p) { return new Panel(p); });
        reg("Bevel", [](QWidget* p) { return new Bevel(p); });
        reg("Label", [](QWidget* p) { return new Label(p); });
        reg("Image", [](QWidget* p) { return new Image(p); });
        reg("Edit", [](QWidget* p) { return new Edit(p); });
        reg("Memo", [](QWidget* p) { return new Memo(p); });
        reg("CheckBox", [](QWidget* p) { return new CheckBox(p); });
        reg("RadioButton", [](QWidget* p) { return new RadioButton(p); });
        reg("ComboBox", [](QWidget* p) { return new ComboBox(p); });
        reg("DateEdit", [](QWidget* p) { return new DateEdit(p); });
        reg("PopupMenu", [](QWidget* p) { return new PopupMenu(p); });
        reg("DBGrid", [](QWidget* p) { return new DBGrid(p); });
        reg("GridTableView", [](QWidget* p) { return new GridTableView(p); });
        reg("DBLookupComboBox", [](QWidget* p) { return new DBLookupComboBox(p); });
    }
    return m;
}

// Handlers for extra top-level elements, keyed by element name; empty until RegisterElement adds
// some.
std::map<std::string, FormLoader::ElementHandler>& Elements() {
    static std::map<std::string, FormLoader::ElementHandler> m;
    return m;
}

// Strips a leading "ui::" so "ui::Panel" and "Panel" name the same registry entry; any other
// prefix is kept as it stands.
std::string Bare(const std::string& cls) { return cls.rfind("ui::", 0) == 0 ? cls.substr(4) : cls; }

class Reader {
public:
    Reader(Form& form, QXmlStreamReader& xml, std::string file) : form_(form), xml_(xml), file_(std::move(file)) {}

    // Every reader fault goes through here, with the line the XML reader has reached, e.g.
    // "main.ui:42: unknown element <foo>".
    [[noreturn]] void Fail(const std::string& what) {
        throw core::Exception(file_ + ":" + std::to_string(xml_.lineNumber()) + ": " + what);
    }

    // The root must be <ui>; its children are read in document order, and Designer bookkeeping
    // elements are skipped whole.
    void Run() {
        if (!xml_.readNextStartElement() || xml_.name() != QLatin1String("ui"))
            Fail("not a window definition (<ui> expected)");
        while (xml_.readNextStartElement()) {
            const std::string el = S(xml_.name().toString());
            if (el == "widget")
                Widget(nullptr, true);
            else if (el == "tabstops")
                TabStops();
            else if (el == "class" || el == "customwidgets" || el == "resources" || el == "connections" ||
                     el == "layoutdefault" || el == "designerdata" || el == "slots" || el == "author" ||
                     el == "comment" || el == "exportmacro" || el == "pixmapfunction")
                xml_.skipCurrentElement();
            else if (auto it = Elements().find(el); it != Elements().end()) {
                // An extra element's handler may throw without a position; such messages get this
                // file and the current line, while messages already starting with "file:" are
                // rethrown unchanged so they are not prefixed twice.
                try {
                    it->second(form_, xml_, file_);
                } catch (const core::Exception& e) {
                    const std::string m = e.what();
                    if (m.rfind(file_ + ":", 0) == 0) throw;
                    Fail(m);
                }
            } else
                Fail("unknown element <" + el + ">");
        }
        // A malformed XML document ends the loop early; this turns the reader's error into a
        // positioned fault.
        if (xml_.hasError()) Fail(S(xml_.errorString()));
        // Resolved only now, once all components exist; each fault uses the line recorded when the
        // PopupMenu property was read, not the end of the document.
        for (auto& [obj, menuName, line] : popupRefs_) {
            auto* menu = form_.Find<PopupMenu>(menuName);
            if (!menu)
                throw core::Exception(file_ + ":" + std::to_string(line) + ": component '" + menuName + "' not found");
            if (obj == &form_)
                form_.SetPopupMenu(menu);
            else if (auto* c = dynamic_cast<ControlBase*>(obj))
                c->SetPopupMenu(menu);
        }
    }

private:
    // Chains the tab order pairwise in the listed order: a, b, c gives a before b, then b before
    // c; the first name only starts the chain.
    void TabStops() {
        QWidget* prev = nullptr;
        while (xml_.readNextStartElement()) {
            if (xml_.name() != QLatin1String("tabstop")) Fail("<tabstop> expected");
            const std::string n = S(xml_.readElementText());
            auto* w = form_.Find<QWidget>(n);
            if (!w) Fail("tab stop '" + n + "' is no control of the window");
            if (prev) QWidget::setTabOrder(prev, w);
            prev = w;
        }
    }

    // Reads the value element to its end and converts it by its tag; compound values read their
    // sub-elements, and a missing part counts as 0.
    QVariant Value() {
        // Positioned on the value element inside <property>.
        const std::string t = S(xml_.name().toString());
        if (t == "string" || t == "cstring" || t == "enum" || t == "set") return xml_.readElementText();
        if (t == "number") return xml_.readElementText().toInt();
        if (t == "double") return xml_.readElementText().toDouble();
        if (t == "bool") return xml_.readElementText() == QLatin1String("true");
        // Relative picture paths are taken from the definition's own directory: for
        // "/app/forms/main.ui" and "img/ok.png" the value is "/app/forms/img/ok.png"; absolute and
        // ":" resource paths stay as written.
        if (t == "pixmap" || t == "iconset") {
            const QString p = xml_.readElementText().trimmed();
            const QFileInfo base(Q(file_));
            return QFileInfo(p).isAbsolute() || p.startsWith(':') ? p : base.absolutePath() + "/" + p;
        }
        if (t == "stringlist") {
            QStringList l;
            while (xml_.readNextStartElement()) l << xml_.readElementText();
            return l;
        }
        if (t == "rect" || t == "size" || t == "point" || t == "color" || t == "font") {
            std::map<std::string, QString> parts;
            while (xml_.readNextStartElement()) parts[S(xml_.name().toString())] = xml_.readElementText();
            auto n = [&](const char* k) { return parts.count(k) ? parts[k].toInt() : 0; };
            if (t == "rect") return QRect(n("x"), n("y"), n("width"), n("height"));
            if (t == "size") return QSize(n("width"), n("height"));
            if (t == "point") return QPoint(n("x"), n("y"));
            if (t == "color") return QColor(n("red"), n("green"), n("blue"));
            QFont f;
            if (parts.count("family")) f.setFamily(parts["family"]);
            if (parts.count("pointsize")) f.setPointSize(n("pointsize"));
            if (parts.count("bold")) f.setBold(parts["bold"] == "true");
            if (parts.count("italic")) f.setItalic(parts["italic"] == "true");
            return f;
        }
        Fail("unsupported property value <" + t + ">");
    }

    // The line is taken on the value element so a fault points at the property being applied;
    // after Value the reader stands at the value's end, and skipCurrentElement moves it past
    // </property>.
    void Property(QObject* obj) {
        const std::string name = S(xml_.attributes().value("name").toString());
        if (!xml_.readNextStartElement()) Fail("property '" + name + "' has no value");
        const int line = static_cast<int>(xml_.lineNumber());
        const QVariant v = Value();
        xml_.skipCurrentElement();  // </property>
        Apply(obj, name, v, line);
    }

    // Every failure in here, including FindHandler's, is rethrown as "file:line:
    // component.property: reason".
    void Apply(QObject* obj, const std::string& name, const QVariant& v, int line) {
        const std::string who = S(obj->objectName());
        try {
            // Only recorded here; Run resolves it after the whole definition has been read.
            if (name == "PopupMenu") {
                popupRefs_.emplace_back(obj, S(v.toString()), line);
                return;
            }
            // Names of the form "On" plus an upper-case letter are events: "OnClick" is one,
            // "Once" is not.
            const bool isEvent = name.size() > 2 && name[0] == 'O' && name[1] == 'n' &&
                                 std::isupper(static_cast<unsigned char>(name[2]));
            if (isEvent) {
                const std::string handler = S(v.toString());
                // An empty handler name leaves the event unbound rather than failing.
                if (handler.empty()) return;
                const std::any& found = form_.FindHandler(handler);
                const std::any h = Late(found, handler);
                bool bound = false;
                if (obj == &form_)
                    bound = form_.BindEvent(name, h);
                else if (auto* c = dynamic_cast<ControlBase*>(obj))
                    bound = c->BindEvent(name, h);
                else if (auto* m = dynamic_cast<MenuItem*>(obj)) {
                    // Menu items bind only OnClick, and only a NotifyEvent handler; any other
                    // event on a menu item falls through to "no event".
                    if (name == "OnClick") {
                        if (const NotifyEvent* f = std::any_cast<NotifyEvent>(&h))
                            m->OnClick = *f, bound = true;
                        else
                            throw core::Exception("Handler does not fit event " + name);
                    }
                }
                if (!bound) throw core::Exception("no event " + name);
                return;
            }
            bool ok = false;
            if (obj == &form_) {
                // Only the size of the form's geometry is used; its x and y are ignored.
                if (name == "geometry") {
                    const QRect r = v.toRect();
                    form_.resize(r.width(), r.height());
                    ok = true;
                } else
                    ok = form_.SetProperty(name, v);
            } else if (auto* c = dynamic_cast<ControlBase*>(obj)) {
                ok = c->SetProperty(name, v);
            } else if (auto* col = dynamic_cast<GridColumnRef*>(obj)) {
                ok = col->Set(name, v);
            } else if (auto* m = dynamic_cast<MenuItem*>(obj)) {
                // Menu items accept both this layer's property names and Designer's lower-case
                // ones.
                ok = true;
                if (name == "Caption" || name == "text")
                    m->SetCaption(S(v.toString()));
                else if (name == "ShortCut" || name == "shortcut")
                    m->SetShortCut(S(v.toString()));
                else if (name == "Enabled" || name == "enabled")
                    m->setEnabled(v.toBool());
                else if (name == "Visible" || name == "visible")
                    m->setVisible(v.toBool());
                else if (name == "Hint")
                    m->setToolTip(v.toString());
                else
                    ok = false;
            } else if (obj->metaObject()->indexOfProperty(name.c_str()) >= 0) {
                // Other objects fall back to Qt's property system, but only for properties their
                // meta-object declares.
                ok = obj->setProperty(name.c_str(), v);
            }
            if (!ok) throw core::Exception("unknown property");
        } catch (const core::Exception& e) {
            throw core::Exception(file_ + ":" + std::to_string(line) + ": " + who + "." + name + ": " + e.what());
        }
    }

    // The handler as a late-bound call by name (see Form::NamedHandler), for the kinds the
    // layer's events use; any other kind is bound as it stands.
    std::any Late(const std::any& h, const std::string& name) {
        // The handler's stored type picks the thunk, so the bound function has the same type as
        // the registered one while it looks the name up on each call.
        if (h.type() == typeid(NotifyEvent)) return form_.NamedHandler<NotifyEvent>(name);
        if (h.type() == typeid(KeyPressEvent)) return form_.NamedHandler<KeyPressEvent>(name);
        if (h.type() == typeid(KeyEvent)) return form_.NamedHandler<KeyEvent>(name);
        using TitleClick = std::function<void(GridColumn&)>;
        if (h.type() == typeid(TitleClick)) return form_.NamedHandler<TitleClick>(name);
        return h;
    }

    // The top-level widget is the form itself. A nested component already on the form is reused by
    // name, so a later definition changes it; its class and parent are then not looked at, and it
    // stays where it was created.
    void Widget(QObject* parent, bool top) {
        const std::string cls = Bare(S(xml_.attributes().value("class").toString()));
        const std::string name = S(xml_.attributes().value("name").toString());
        QObject* obj = nullptr;
        if (top) {
            obj = &form_;
            if (!name.empty()) form_.SetName(name);
        } else {
            if (name.empty()) Fail("a component of class " + cls + " needs a name");
            obj = form_.Find<QObject>(name);
            if (!obj) obj = Create(cls, name, parent);
        }
        while (xml_.readNextStartElement()) {
            const auto el = xml_.name();
            if (el == QLatin1String("property"))
                Property(obj);
            else if (el == QLatin1String("widget"))
                Widget(obj, false);
            else if (el == QLatin1String("attribute") || el == QLatin1String("zorder") ||
                     el == QLatin1String("addaction"))
                xml_.skipCurrentElement();
            else if (el == QLatin1String("layout"))
                Fail("layouts are not supported: place controls and use Align");
            else
                Fail("unknown element <" + S(el.toString()) + ">");
        }
    }

    // Menu items and grid columns are built by their containers instead of the registry;
    // everything else comes from a factory.
    QObject* Create(const std::string& cls, const std::string& name, QObject* parent) {
        if (cls == "MenuItem") {
            auto* menu = dynamic_cast<PopupMenu*>(parent);
            if (!menu) Fail("menu item " + name + " outside a pop-up menu");
            auto* item = new MenuItem(menu);
            item->SetName(name);
            menu->AddExisting(item);
            return item;
        }
        if (cls == "GridColumn") {
            auto* view = dynamic_cast<GridTableView*>(parent);
            if (!view) Fail("grid column " + name + " outside a grid table view");
            // The column is added to the view and the columns are re-applied; the returned object
            // only carries the name.
            view->AddColumn(name);
            view->ApplyColumns();
            return new GridColumnRef(view, name);
        }
        auto it = Classes().find(cls);
        if (it == Classes().end()) Fail("unknown class '" + cls + "' of " + name);
        // A component's parent widget is the enclosing component, or the form at the top level.
        auto* pw = qobject_cast<QWidget*>(parent ? parent : &form_);
        if (dynamic_cast<PopupMenu*>(pw)) Fail("only menu items go inside a pop-up menu");
        // A pop-up menu is always parented to the form, wherever it was nested in the definition.
        if (cls == "PopupMenu") pw = &form_;  // menus belong to the window
        QObject* obj = it->second(pw);
        obj->setObjectName(Q(name));
        // Shown explicitly because a child added to an already visible parent stays hidden until
        // shown; menus stay hidden until popped up.
        if (auto* w = qobject_cast<QWidget*>(obj); w && cls != "PopupMenu") w->show();
        return obj;
    }

    Form& form_;
    QXmlStreamReader& xml_;
    std::string file_;
    // Pop-up menu references awaiting resolution: the object, the menu's name and the line of the
    // property.
    std::vector<std::tuple<QObject*, std::string, int>> popupRefs_;
};

}  // namespace

// Keys are stored bare, so registering "ui::Foo" and looking up "Foo" find the same entry.
void FormLoader::RegisterClass(const std::string& className, Factory f) { Classes()[Bare(className)] = std::move(f); }
bool FormLoader::IsRegistered(const std::string& className) { return Classes().count(Bare(className)) != 0; }
void FormLoader::RegisterElement(const std::string& element, ElementHandler h) { Elements()[element] = std::move(h); }

void FormLoader::Load(Form& form, const std::string& path) {
    QFile f(Q(path));
    // QFile also opens ":/..." resource paths, so both kinds load the same way; the content is
    // read as UTF-8.
    if (!f.open(QIODevice::ReadOnly)) throw core::Exception("Cannot open window definition '" + path + "'");
    LoadText(form, S(QString::fromUtf8(f.readAll())), path);
}

void FormLoader::LoadText(Form& form, const std::string& text, const std::string& path) {
    QXmlStreamReader xml(Q(text));
    // A new Reader per load, so pending pop-up references never carry over from one definition to
    // the next.
    Reader(form, xml, path).Run();
}

}  // namespace ui
