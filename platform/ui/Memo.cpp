/*
 * Multi-line plain text box that shows its content as a list of lines: the widget holds
 * LF-separated text, Text() gives CRLF-ended lines, and Lines, AddLine, Text and SetText all treat
 * a final break as closing the last line. Every text change, typed or set by code, runs OnChange
 * through the dispatcher.
 */
#include "ui/Memo.h"

#include <algorithm>

#include <QTextCursor>

#include "core/Exception.h"
#include "ui/Application.h"
#include "ui/FontProperty.h"

namespace ui {

Memo::Memo(QWidget* parent) : Control<QPlainTextEdit>(parent) {
    // Tab moves the focus instead of inserting a tab character.
    setTabChangesFocus(true);
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (OnChange) {
            // The copy keeps the handler callable even if it replaces or clears OnChange while it
            // runs.
            auto h = OnChange;
            Dispatch(this, [&] { h(this); });
        }
    });
}

std::vector<std::string> Memo::Lines() const {
    std::vector<std::string> out;
    const QString t = toPlainText();
    // Empty text is no lines, not one empty line.
    if (t.isEmpty()) return out;
    QStringList parts = t.split('\n');
    // A final line break ends the last line; it does not start an empty one.
    if (parts.size() > 1 && parts.back().isEmpty()) parts.removeLast();
    for (const QString& p : parts) out.push_back(S(p));
    return out;
}

void Memo::SetLines(const std::vector<std::string>& lines) {
    QStringList l;
    for (const auto& s : lines) l << Q(s);
    setPlainText(l.join('\n'));
}

void Memo::AddLine(const std::string& line) {
    // After the last of Lines(): a final line break already ends that line.
    const QString t = toPlainText();
    if (t.isEmpty())
        setPlainText(Q(line));
    else if (t.endsWith('\n')) {
        QTextCursor c(document());
        c.movePosition(QTextCursor::End);
        c.insertText(Q(line));
    } else
        appendPlainText(Q(line));
}

std::string Memo::Text() const {
    std::string out;
    // For lines a and b the result is "a\r\nb\r\n"; no lines give an empty string.
    for (const auto& l : Lines()) out += l + "\r\n";
    return out;
}

void Memo::SetText(const std::string& t) {
    QString s = Q(t);
    s.replace("\r\n", "\n");
    // One final break is dropped, so "a\r\nb\r\n" becomes the two lines a and b, the same text
    // Text() writes.
    if (s.endsWith('\n')) s.chop(1);
    setPlainText(s);
}

bool Memo::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Lines") {
        // A string list sets the lines one by one; any other value is read as CRLF text.
        if (v.typeId() == QMetaType::QStringList) {
            std::vector<std::string> lines;
            for (const QString& s : v.toStringList()) lines.push_back(S(s));
            SetLines(lines);
        } else
            SetText(S(v.toString()));
    } else if (name == "ReadOnly")
        setReadOnly(v.toBool());
    else if (name == "BorderStyle")
        setFrameShape(v.toString() == "bsNone" ? QFrame::NoFrame : QFrame::StyledPanel);
    else if (name == "ScrollBars") {
        const QString s = v.toString();
        setVerticalScrollBarPolicy(s == "ssVertical" || s == "ssBoth" ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(s == "ssHorizontal" || s == "ssBoth" ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAsNeeded);
    } else if (name == "WordWrap")
        setLineWrapMode(v.toBool() ? WidgetWidth : NoWrap);
    else if (FontProperty(this, name, v)) {
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
