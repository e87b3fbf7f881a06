#pragma once
// Date edit: masked "dd/mm/yyyy" input with a calendar pop-up. It can be empty; its date
// is then 0.
#include <QLineEdit>

#include "core/DateTime.h"
#include "ui/Control.h"

class QCalendarWidget;

namespace ui {

class DateEdit : public Control<QLineEdit> {
public:
    explicit DateEdit(QWidget* parent = nullptr);
    // The date shown (time 0); 0 when the box is empty or holds no valid date.
    core::TDateTime Date() const;
    // 0 empties the box.
    void SetDate(core::TDateTime d);
    std::string Text() const;
    // Opens the calendar pop-up; choosing a day sets the date and runs OnChange.
    void DropDown();
    QCalendarWidget* Calendar() const { return calendar_; }
    bool SetProperty(const std::string& name, const QVariant& value) override;

private:
    QWidget* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
};

}  // namespace ui
