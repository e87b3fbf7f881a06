#pragma once
#include <string>
#include <vector>

#include <QPlainTextEdit>

#include "ui/Control.h"

namespace ui {

// Multi-line text box; Enter starts a new line.
class Memo : public Control<QPlainTextEdit> {
public:
    explicit Memo(QWidget* parent = nullptr);
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    // Appends a line after the last of Lines() (as a list of lines would).
    void AddLine(const std::string& line);
    std::string Text() const;  // lines joined with "\r\n", each line ended by it
    void SetText(const std::string& t);
    void Clear() { clear(); }
    bool SetProperty(const std::string& name, const QVariant& value) override;
};

}  // namespace ui
