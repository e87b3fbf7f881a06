#pragma once
// TNumEdit: single-line edit for a decimal number. With the focus it shows the plain
// number (fixed-point, no grouping) and lets only number keys through, keeping at most
// Decimals digits after the decimal separator; without the focus it paints the number
// itself, with thousands separators, aligned left, right or centred. It can check the
// value against a range when the focus leaves.
//
// The value is not stored: it is always parsed from the text. Separators are those of
// the process's current format settings.
#include <string>

#include "ui/Events.h"
#include "ui/StdCtrls.h"

class TNumEdit : public ui::Edit {
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    ui::Alignment Alignment() const { return alignment_; }
    void SetAlignment(ui::Alignment a);
    int Decimals() const { return decimals_; }
    void SetDecimals(int d);  // 0..255
    double MaxValue = 0;
    double MinValue = 0;
    bool ShowSeparator() const { return showSeparator_; }
    void SetShowSeparator(bool on);
    double Value() const;
    void SetValue(double v);
    // Called (Sender = the control) when the range check fails; without it, a beep.
    ui::NotifyEvent OnOutOfRange;

    // The range check run when the focus leaves: passes when both bounds are 0, else
    // when MinValue <= value <= MaxValue. On failure: OnOutOfRange or a beep, the text
    // selected, the focus kept (put back) on the control; returns false.
    bool CheckRange();

    // The number in a text: digits and the first decimal separator count, every other
    // character is skipped; a leading "-" makes it negative (a text without digits is 0).
    static double ParseText(const std::string& s);
    // The text the control shows while unfocused ("1.234.567,80").
    std::string DisplayText() const;
    // Fixed-point text of a value with the control's decimals ("1234567,80").
    std::string TextOf(double v) const;

    // Makes "NumEdit" (and "TNumEdit") usable in window definitions.
    static void Register();

    bool SetProperty(const std::string& name, const QVariant& value) override;
    bool BindEvent(const std::string& event, const std::any& handler) override;
    void DoEnter() override;
    void DoExit() override;
    void KeyPress(char16_t& key) override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool allSelected() const;
    void filterKey(char16_t& key);
    void toggleSign(char16_t& key);
    void handleDecimalSeparator(char16_t& key);
    void limitDecimals(char16_t& key);
    void reject(char16_t& key);

    ui::Alignment alignment_ = ui::Alignment::RightJustify;
    int decimals_ = 2;
    bool showSeparator_ = true;
    bool justEntered_ = false;
};
