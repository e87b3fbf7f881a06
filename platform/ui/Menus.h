#pragma once
// Pop-up menus. A menu item's shortcut acts while the focus is inside the control (or
// form) that owns the menu; choosing the item or pressing its shortcut runs OnClick.
#include <string>
#include <vector>

#include <QAction>
#include <QMenu>

#include "ui/Events.h"

namespace ui {

class MenuItem : public QAction {
public:
    explicit MenuItem(QObject* parent = nullptr);
    NotifyEvent OnClick;
    std::string Name() const;
    void SetName(const std::string& n);
    std::string Caption() const;
    void SetCaption(const std::string& c);  // "-" makes a separator
    // "Esc", "Enter", "F3", "Ctrl+P": the key that runs the item.
    void SetShortCut(const std::string& keys);
    std::string ShortCutText() const;
    // Runs OnClick through the dispatcher (what choosing the item does).
    void Click();

protected:
    // A key that several owners' items share (the window's and a control's) goes to the
    // enabled item of the owner nearest the focused control, as the focused control's own
    // menu comes first.
    bool event(QEvent* e) override;
};

class PopupMenu : public QMenu {
public:
    explicit PopupMenu(QWidget* parent = nullptr);
    std::string Name() const;
    void SetName(const std::string& n);
    MenuItem* AddItem(const std::string& name, const std::string& caption, const std::string& shortCut = "",
                      NotifyEvent onClick = {});
    void AddExisting(MenuItem* item);
    std::vector<MenuItem*> Items() const;
    MenuItem* FindItem(const std::string& name) const;
    // Makes w an owner: its context menu shows this menu and the items' shortcuts act
    // while the focus is inside w.
    void AttachTo(QWidget* w);
    void DetachFrom(QWidget* w);

protected:
    // The items' shortcuts win over the focused control's own use of the same keys (Ctrl+Z
    // in an edit is the menu's, not the edit's undo), as menu shortcuts do on the platform
    // the windows are written for.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool filtering_ = false;
    std::vector<MenuItem*> items_;
    std::vector<QWidget*> owners_;
};

}  // namespace ui
