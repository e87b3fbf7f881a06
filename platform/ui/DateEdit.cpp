/*
 * A masked line edit that keeps a day/month/year date as text and converts it to and from
 * core::TDateTime, where 0 means empty. ParseDate is the one check behind both Date() and the
 * "Date" property, and SetDate writes the same layout back. DropDown builds its calendar pop-up
 * lazily on the first call and reuses it after that. Picking a day, Today or Clear all go through
 * one lambda that sets the date, hides the pop-up and runs OnChange through Dispatch. Typing also
 * runs OnChange, but only for user edits (textEdited), so SetDate by itself never fires it.
 */
#include "ui/DateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/Exception.h"
#include "ui/Application.h"
#include "ui/ResourceStrings.h"

namespace ui {

namespace {
constexpr const char* kMask = "99/99/9999;_";
constexpr const char* kBlank = "__/__/____";

// Spaces around each part are allowed, but the year must be exactly four characters once trimmed.
// For example, "31/02/2024" splits and converts to numbers, then fails IsValidDate, so the result
// is false and out is left untouched. The mask's blank "__" parts fail toInt.
bool ParseDate(const QString& text, core::TDateTime& out) {
    const QStringList p = text.split('/');
    if (p.size() != 3) return false;
    bool okD = false, okM = false, okY = false;
    const int d = p[0].trimmed().toInt(&okD), m = p[1].trimmed().toInt(&okM), y = p[2].trimmed().toInt(&okY);
    if (!okD || !okM || !okY || p[2].trimmed().size() != 4) return false;
    if (!core::IsValidDate(y, m, d)) return false;
    out = core::EncodeDate(y, m, d);
    return true;
}
}  // namespace

DateEdit::DateEdit(QWidget* parent) : Control<QLineEdit>(parent) {
    setInputMask(kMask);
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    QObject::connect(drop, &QAction::triggered, this, [this] { DropDown(); });
    QObject::connect(this, &QLineEdit::textEdited, this, [this] {
        if (OnChange) {
            auto h = OnChange;
            Dispatch(this, [&] { h(this); });
        }
    });
}

// Any text that does not parse, including a blank or half-filled mask, gives 0.
core::TDateTime DateEdit::Date() const {
    core::TDateTime d = 0;
    return ParseDate(text(), d) ? d : 0;
}

void DateEdit::SetDate(core::TDateTime d) {
    if (d == 0) {
        setText(QString());
        return;
    }
    const auto parts = core::DecodeDateTime(d);
    // Zero padding fills every mask slot, so 5 March 2024 becomes "05/03/2024".
    setText(QString::asprintf("%02d/%02d/%04d", parts.day, parts.month, parts.year));
}

std::string DateEdit::Text() const {
    const QString t = text();
    // The blank mask and its bare separators both read as empty. Any other text, even a partial
    // date, is returned as it stands.
    return t == kBlank || t == "//" ? std::string() : S(t);
}

void DateEdit::DropDown() {
    if (!popup_) {
        popup_ = new QWidget(this, Qt::Popup);
        auto* lay = new QVBoxLayout(popup_);
        lay->setContentsMargins(2, 2, 2, 2);
        calendar_ = new QCalendarWidget(popup_);
        calendar_->setGridVisible(true);
        lay->addWidget(calendar_);
        auto* row = new QHBoxLayout();
        auto* today = new QPushButton(Q(ResourceStrings::Get(rs::DateToday)), popup_);
        auto* clear = new QPushButton(Q(ResourceStrings::Get(rs::DateClear)), popup_);
        row->addWidget(today);
        row->addWidget(clear);
        lay->addLayout(row);
        // Called by all three pop-up controls. OnChange is copied into h, so the call runs on its
        // own copy even if the handler reassigns OnChange.
        auto choose = [this](core::TDateTime d) {
            SetDate(d);
            popup_->hide();
            if (OnChange) {
                auto h = OnChange;
                Dispatch(this, [&] { h(this); });
            }
        };
        QObject::connect(calendar_, &QCalendarWidget::clicked, this,
                         [choose](QDate qd) { choose(core::EncodeDate(qd.year(), qd.month(), qd.day())); });
        QObject::connect(today, &QPushButton::clicked, this, [choose] { choose(core::Date()); });
        // Clear passes 0, and SetDate turns that into an empty box.
        QObject::connect(clear, &QPushButton::clicked, this, [choose] { choose(0); });
    }
    // An empty or invalid box opens the calendar on today's date.
    const core::TDateTime d = Date() != 0 ? Date() : core::Date();
    const auto parts = core::DecodeDateTime(d);
    calendar_->setSelectedDate(QDate(parts.year, parts.month, parts.day));
    // Places the pop-up just below the edit, converted to global coordinates.
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
}

bool DateEdit::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Date") {
        const QString s = v.toString();
        core::TDateTime d = 0;
        // An empty value clears the date. Non-empty text must parse, so "31/02/2024" throws
        // "Invalid date '31/02/2024'".
        if (!s.isEmpty() && !ParseDate(s, d)) throw core::Exception("Invalid date '" + S(s) + "'");
        SetDate(d);
    } else if (name == "ReadOnly")
        setReadOnly(v.toBool());
    else if (name == "Properties.SaveTime" || name == "Properties.ShowTime") {
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
