/*
 * Menu items are QActions whose triggering, by choice or by shortcut, runs OnClick through the
 * dispatcher. A PopupMenu keeps its items and owner widgets and adds each item to each owner, so
 * shortcuts act only while the focus is inside an owner, and a right-click on an owner pops the
 * menu up. An application-wide event filter claims matching keys before the focused widget, and
 * MenuItem::event settles keys shared by several owners.
 */
#include "ui/Menus.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>
#include <QWidget>

#include "ui/Application.h"
#include "ui/Control.h"

namespace ui {

MenuItem::MenuItem(QObject* parent) : QAction(parent) {
    // The shortcut is live only while the focus is in a widget that holds this action, such as an
    // owner of the menu.
    setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(this, &QAction::triggered, this, [this] { Click(); });
}

std::string MenuItem::Name() const { return S(objectName()); }
void MenuItem::SetName(const std::string& n) { setObjectName(Q(n)); }
std::string MenuItem::Caption() const { return isSeparator() ? "-" : S(text()); }

void MenuItem::SetCaption(const std::string& c) {
    if (c == "-")
        setSeparator(true);
    else
        setText(Q(c));
}

void MenuItem::SetShortCut(const std::string& keys) {
    QString k = Q(keys);
    // In Qt's key names "Enter" is the keypad key; the main Enter key is Return.
    if (k.compare("Enter", Qt::CaseInsensitive) == 0) k = "Return";
    setShortcut(QKeySequence(k, QKeySequence::PortableText));
}

std::string MenuItem::ShortCutText() const { return S(shortcut().toString(QKeySequence::PortableText)); }

void MenuItem::Click() {
    if (OnClick) {
        // The copy keeps the handler alive if it replaces OnClick while running.
        auto h = OnClick;
        Dispatch(this, [&] { h(this); });
    }
}

bool MenuItem::event(QEvent* e) {
    if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(e)->isAmbiguous()) {
        const QKeySequence key = static_cast<QShortcutEvent*>(e)->key();
        // Walks from the focused widget up to its window, so the enabled item of the nearest owner
        // with exactly this key wins, a control's menu before the form's.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            for (QAction* a : w->actions()) {
                auto* item = dynamic_cast<MenuItem*>(a);
                if (item && item->isEnabled() && item->shortcut() == key) {
                    item->Click();
                    return true;
                }
            }
            if (w->isWindow()) break;
        }
        // The event is consumed even when no item matches.
        return true;
    }
    return QAction::event(e);
}

PopupMenu::PopupMenu(QWidget* parent) : QMenu(parent) {}

std::string PopupMenu::Name() const { return S(objectName()); }
void PopupMenu::SetName(const std::string& n) { setObjectName(Q(n)); }

MenuItem* PopupMenu::AddItem(const std::string& name, const std::string& caption, const std::string& shortCut,
                             NotifyEvent onClick) {
    // The item is parented to the menu, which therefore deletes it.
    auto* item = new MenuItem(this);
    item->SetName(name);
    item->SetCaption(caption);
    if (!shortCut.empty()) item->SetShortCut(shortCut);
    item->OnClick = std::move(onClick);
    AddExisting(item);
    return item;
}

void PopupMenu::AddExisting(MenuItem* item) {
    items_.push_back(item);
    addAction(item);
    // Items added after AttachTo reach the existing owners too.
    for (QWidget* w : owners_) w->addAction(item);
}

std::vector<MenuItem*> PopupMenu::Items() const { return items_; }

MenuItem* PopupMenu::FindItem(const std::string& name) const {
    for (MenuItem* i : items_)
        if (i->Name() == name) return i;
    return nullptr;
}

void PopupMenu::AttachTo(QWidget* w) {
    // Attaching twice does nothing, so owners and connections are never duplicated.
    if (std::find(owners_.begin(), owners_.end(), w) != owners_.end()) return;
    owners_.push_back(w);
    // One filter per menu, installed on the first attach and only once an application object
    // exists.
    if (!filtering_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        filtering_ = true;
    }
    // Each item's shortcut acts while the focus is inside an owner.
    for (MenuItem* i : items_) w->addAction(i);
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(w, &QWidget::customContextMenuRequested, this,
                     [this, w](const QPoint& pos) { popup(w->mapToGlobal(pos)); });
    // A destroyed owner leaves owners_, so the filter never tests a dangling pointer.
    QObject::connect(w, &QObject::destroyed, this,
                     [this, w] { owners_.erase(std::remove(owners_.begin(), owners_.end(), w), owners_.end()); });
}

void PopupMenu::DetachFrom(QWidget* w) {
    auto it = std::find(owners_.begin(), owners_.end(), w);
    if (it == owners_.end()) return;
    owners_.erase(it);
    for (MenuItem* i : items_) w->removeAction(i);
    QObject::disconnect(w, &QWidget::customContextMenuRequested, this, nullptr);
}

bool PopupMenu::eventFilter(QObject* watched, QEvent* e) {
    // ShortcutOverride lets a widget claim a key before shortcuts see it; other events and
    // non-widget objects pass through.
    if (e->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    const bool inside =
        std::any_of(owners_.begin(), owners_.end(), [w](QWidget* o) { return o == w || o->isAncestorOf(w); });
    if (!inside) return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(e)->keyCombination());
    for (MenuItem* i : items_) {
        // Only an enabled item with a non-empty, exactly matching key claims it; partial matches
        // of multi-key sequences stay with the widget.
        if (i->isEnabled() && !i->shortcut().isEmpty() && i->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
            e->ignore();  // not overridden: the shortcut runs
            return true;
        }
    }
    return false;
}

}  // namespace ui
