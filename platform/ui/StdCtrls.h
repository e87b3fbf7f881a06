#pragma once
// The standard controls: speed button, tool bar with dividers, panel, bevel, label,
// image, single-line edit, memo, check box, radio button, drop-down list.
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

#include "ui/Control.h"

namespace ui {

// Flat button with a caption ("&Sair": the letter after & is the accelerator) and an
// optional glyph above it, shrunk (down to 8 pixels) so that glyph and caption fit the
// button's height. A click runs OnClick. In a tool bar it keeps the size it was given.
class SpeedButton : public Control<QToolButton> {
public:
    explicit SpeedButton(QWidget* parent = nullptr);
    std::string Caption() const override;
    void SetCaption(const std::string& c) override;
    void SetGlyph(const std::string& imageFile);
    bool Flat() const;
    void SetFlat(bool f);
    bool SetProperty(const std::string& name, const QVariant& value) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int glyphSide() const;
};

// A row of buttons, laid out left to right in the order they were added.
class ToolBar : public Control<QFrame> {
public:
    explicit ToolBar(QWidget* parent = nullptr);
    int ButtonHeight = 26;
    int ButtonWidth = 70;
    // Adds a widget at the end of the row (the loader does so for every child).
    void AddItem(QWidget* w);
    bool SetProperty(const std::string& name, const QVariant& value) override;
protected:
    void childEvent(QChildEvent* e) override;
};

// Tool bar divider (style divider; width 8 by default).
class ToolButton : public Control<QFrame> {
public:
    explicit ToolButton(QWidget* parent = nullptr);
    bool SetProperty(const std::string& name, const QVariant& value) override;
};

// Container with an optional caption; children may be aligned (Align).
class Panel : public Control<QFrame> {
public:
    explicit Panel(QWidget* parent = nullptr);
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& c) override;
    // BevelOuter / BevelInner: "bvNone", "bvLowered", "bvRaised".
    bool SetProperty(const std::string& name, const QVariant& value) override;
protected:
    void paintEvent(QPaintEvent* e) override;
private:
    std::string caption_;
};

// A line or a box drawn as a bevel; the edge lines (Shape bsTopLine, bsBottomLine,
// bsLeftLine, bsRightLine) run along that edge of the control.
class Bevel : public Control<QFrame> {
public:
    explicit Bevel(QWidget* parent = nullptr);
    bool SetProperty(const std::string& name, const QVariant& value) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Qt::Alignment edge_ = Qt::AlignCenter;  // AlignCenter: QFrame's own drawing
};

class Label : public Control<QLabel> {
public:
    explicit Label(QWidget* parent = nullptr);
    std::string Caption() const override;
    void SetCaption(const std::string& c) override;
    bool SetProperty(const std::string& name, const QVariant& value) override;
};

// A picture from a file (PNG, BMP, ...); Stretch scales it to the control.
class Image : public Control<QLabel> {
public:
    explicit Image(QWidget* parent = nullptr);
    bool LoadPicture(const std::string& file);
    bool SetProperty(const std::string& name, const QVariant& value) override;
};

// Single-line edit. OnChange runs whenever the text changes.
class Edit : public Control<QLineEdit> {
public:
    explicit Edit(QWidget* parent = nullptr);
    std::string Text() const;
    void SetText(const std::string& t);
    // Caret and selection in characters: SelStart is the caret (or the selection's start).
    int SelStart() const;
    void SetSelStart(int pos);  // collapses the selection
    int SelLength() const;
    void SetSelLength(int len);  // selects from SelStart
    void SelectAll() { selectAll(); }
    bool SetProperty(const std::string& name, const QVariant& value) override;
};

// Multi-line text box; Enter starts a new line.
class Memo : public Control<QPlainTextEdit> {
public:
    explicit Memo(QWidget* parent = nullptr);
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    void AddLine(const std::string& line);
    std::string Text() const;  // lines joined with "\r\n", each line ended by it
    void SetText(const std::string& t);
    void Clear() { clear(); }
    bool SetProperty(const std::string& name, const QVariant& value) override;
};

// Check box: a click (or a change of Checked) runs OnClick.
class CheckBox : public Control<QCheckBox> {
public:
    explicit CheckBox(QWidget* parent = nullptr);
    std::string Caption() const override;
    void SetCaption(const std::string& c) override;
    bool Checked() const { return isChecked(); }
    // fireClick false: changes the state without running OnClick.
    void SetChecked(bool v, bool fireClick = true);
    bool SetProperty(const std::string& name, const QVariant& value) override;
private:
    bool silent_ = false;
};

class RadioButton : public Control<QRadioButton> {
public:
    explicit RadioButton(QWidget* parent = nullptr);
    std::string Caption() const override;
    void SetCaption(const std::string& c) override;
    bool Checked() const { return isChecked(); }
    void SetChecked(bool v);
    bool SetProperty(const std::string& name, const QVariant& value) override;
};

// Drop-down list (Style "csDropDownList", not editable) or editable combo ("csDropDown").
// OnChange runs when the user picks an entry.
class ComboBox : public Control<QComboBox> {
public:
    explicit ComboBox(QWidget* parent = nullptr);
    std::vector<std::string> Items() const;
    void SetItems(const std::vector<std::string>& items);
    void AddItem(const std::string& item);
    void DeleteItem(int index);
    void ClearItems() { clear(); }
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int i) { setCurrentIndex(i); }
    std::string Text() const;
    bool SetProperty(const std::string& name, const QVariant& value) override;
};

}  // namespace ui
