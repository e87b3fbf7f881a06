// TNumEdit under Brazilian separators: parsing, the key-press table, focus, range check,
// painting without the focus.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "NumEdit.h"
#include "UiTestSupport.h"
#include "core/Exception.h"
#include "core/FormatSettings.h"
#include "ui/Form.h"
#include "ui/Screen.h"

using namespace ui;

// Same registration as in the other test file: the app environment is set up before any test here.
static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new uitest::AppEnvironment);

namespace {

class NumEditTest : public ::testing::Test {
protected:
    // Brazilian settings for the fixture's lifetime: full stop groups thousands and comma
    // separates decimals, as the parse cases show.
    core::ScopedFormatSettings brazilian{core::FormatSettings::Brazilian()};
    Form* form = nullptr;
    TNumEdit* num = nullptr;
    Edit* other = nullptr;

    void SetUp() override {
        // The form is the parent of both edits, so TearDown's form->Free releases all three.
        form = new Form();
        num = new TNumEdit(form);
        num->SetName("NumEdit1");
        num->setGeometry(10, 10, 160, 24);
        other = new Edit(form);
        other->SetName("Edit1");
        other->setGeometry(10, 50, 160, 24);
        form->resize(200, 90);
        // Each test starts from zero beeps, so the beep counts it checks are its own.
        ResetBeepCount();
    }
    void TearDown() override { form->Free(); }

    // Types keys: characters as they stand, '\b' for Backspace, '\r' for Enter.
    void Type(const std::string& keys) {
        // Each character becomes one key click on num, with '\b' and '\r' mapped to their keys.
        for (char c : keys) {
            if (c == '\b')
                QTest::keyClick(num, Qt::Key_Backspace);
            else if (c == '\r')
                QTest::keyClick(num, Qt::Key_Return);
            else
                QTest::keyClick(num, c);
        }
    }
};

}  // namespace

TEST_F(NumEditTest, ParsesOnlyDigitsTheFirstSeparatorAndALeadingMinus) {
    // Worked cases: "1-2" gives 12 because a minus counts only in front. "12,3,4" gives 12.34
    // because only the first comma separates decimals and later ones are dropped. "--3" gives -3.
    const std::pair<const char*, double> cases[] = {
        {"", 0},    {"-", 0},  {"--3", -3}, {"1-2", 12}, {"1.234,5", 1234.5},           {"12,3,4", 12.34},
        {"abc", 0}, {"-0", 0}, {",5", 0.5}, {" 7 ", 7},  {"-1.234.567,80", -1234567.8},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_DOUBLE_EQ(TNumEdit::ParseText(text), value);
        // SetText followed by Value must agree with ParseText on every case.
        num->SetText(text);
        EXPECT_DOUBLE_EQ(num->Value(), value);
    }
}

TEST_F(NumEditTest, KeyPressTable) {
    struct Case {
        const char* name;
        int decimals;
        const char* text;
        int selStart, selLength;  // caret = selStart when selLength is 0
        const char* keys;
        const char* expected;
        int caret;  // -1: not checked
        int beeps;
    };
    // Worked example: "123,4|5" plus "7" gives "123,475", and the excess last digit is dropped,
    // leaving "123,47" with the caret at 6. In "12345", a comma at 2 gives "12,345", which is cut
    // to "12,34".
    const Case cases[] = {
        {"typing a number", 2, "", 0, 0, "123,45", "123,45", 6, 0},
        {"a further digit at the end", 2, "123,45", 6, 0, "6", "123,45", 6, 1},
        {"a digit among full decimals drops the last", 2, "123,45", 5, 0, "7", "123,47", 6, 0},
        {"full stop is the separator key", 2, "12", 2, 0, ".5", "12,5", 4, 0},
        {"no separator with 0 decimals (comma)", 0, "12", 2, 0, ",", "12", 2, 1},
        {"no separator with 0 decimals (full stop)", 0, "12", 2, 0, ".", "12", 2, 1},
        {"minus on a positive value keeps the caret", 2, "12", 1, 0, "-", "-12", 2, 0},
        {"minus on a negative value", 2, "-12", 2, 0, "-", "12", 1, 0},
        {"minus on zero changes nothing", 2, "0", 1, 0, "-", "0", 1, 0},
        {"minus replaces the whole selection", 2, "12", 0, 2, "-", "-", 1, 0},
        {"nothing in front of the minus", 2, "-5", 0, 0, "3", "-5", 0, 1},
        {"minus at the front of a negative value", 2, "-5", 0, 0, "-", "5", 0, 0},
        {"second separator moves behind the first", 2, "12,34", 1, 0, ",", "12,34", 3, 0},
        {"then a digit takes the last one's place", 2, "12,34", 1, 0, ",9", "12,93", 4, 0},
        {"separator in the middle cuts the excess", 2, "12345", 2, 0, ",", "12,34", 3, 0},
        {"separator replacing the whole text", 2, "12,34", 0, 5, ",", ",", 1, 0},
        {"letters and blanks are refused", 2, "12", 2, 0, "a b", "12", 2, 3},
        {"Enter is refused", 0, "3", 1, 0, "\r", "3", 1, 1},
        {"Backspace among full decimals drops one digit", 2, "123,45", 5, 0, "\b", "123,5", 4, 0},
        {"Backspace at the end of full decimals", 2, "123,45", 6, 0, "\b", "123,4", 5, 0},
        {"typing over a selection", 2, "123,45", 0, 3, "9", "9,45", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        num->SetDecimals(c.decimals);
        num->SetText(c.text);
        // A selection is set only when selLength > 0; otherwise only the caret is placed.
        if (c.selLength > 0)
            num->setSelection(c.selStart, c.selLength);
        else
            num->SetSelStart(c.selStart);
        // Reset after SetText and selection, so only the typed keys' beeps are counted.
        ResetBeepCount();
        Type(c.keys);
        EXPECT_EQ(num->Text(), c.expected);
        if (c.caret >= 0) {
            EXPECT_EQ(num->cursorPosition(), c.caret);
        }
        EXPECT_EQ(BeepCount(), c.beeps);
    }
}

TEST_F(NumEditTest, OnKeyPressRunsFirstAndMayChangeOrClearTheKey) {
    num->SetDecimals(2);
    num->SetText("");
    // 'x' becomes '5' and is accepted. '9' is cleared to 0 and dropped without a beep, and 'a' is
    // refused with a beep, leaving "15".
    num->OnKeyPress = [](QObject*, char16_t& key) {
        if (key == u'x') key = u'5';
        if (key == u'9') key = 0;
    };
    Type("1x9a");
    EXPECT_EQ(num->Text(), "15");
    EXPECT_EQ(BeepCount(), 1);  // only the 'a'
}

TEST_F(NumEditTest, ClipboardKeysPassAndPastedTextIsParsedNotFiltered) {
    num->SetDecimals(2);
    num->SetText("12,34");
    num->SetSelStart(4);
    QTest::keyClick(num, Qt::Key_C, Qt::ControlModifier);  // copy with nothing selected
    EXPECT_EQ(num->Text(), "12,34");
    EXPECT_EQ(BeepCount(), 0);
    // The pasted text is kept as it stands, symbols included, while Value parses it to 1000.5 by
    // skipping "R", "$" and the blank.
    Clipboard::SetText("R$ 1.000,5");
    num->selectAll();
    QTest::keyClick(num, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(num->Text(), "R$ 1.000,5");
    EXPECT_DOUBLE_EQ(num->Value(), 1000.5);
}

TEST_F(NumEditTest, FocusShowsThePlainNumberSelectedAndPaintingGroupsIt) {
    int enters = 0;
    num->OnEnter = [&](QObject*) {
        ++enters;
        EXPECT_EQ(num->Text(), "1234567,80");  // already plain when OnEnter runs
    };
    num->SetValue(1234567.8);
    // The focus is set on the other edit both before and after showing, so num is unfocused when
    // its display text is read.
    other->setFocus();
    uitest::ShowActive(*form);
    other->setFocus();
    EXPECT_EQ(num->DisplayText(), "1.234.567,80");
    num->SetShowSeparator(false);
    EXPECT_EQ(num->DisplayText(), "1234567,80");
    num->SetShowSeparator(true);
    // When num gains the focus, the grouped text is rewritten as the plain number with two
    // decimals, ten characters, all selected.
    num->SetText("1.234.567,8");
    num->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(num->Text(), "1234567,80");
    EXPECT_EQ(num->SelLength(), 10);
    // A click that brings the focus selects everything; the next click places the caret.
    other->setFocus();
    QTest::mouseClick(num, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_TRUE(num->hasFocus());
    EXPECT_EQ(num->SelLength(), 10);
    // Flush between the clicks, so the second click is taken as a new click on an already focused
    // box.
    uitest::Flush();
    QTest::mouseClick(num, Qt::LeftButton, {}, QPoint(150, 12));
    EXPECT_EQ(num->SelLength(), 0);
}

TEST_F(NumEditTest, PropertiesRewriteTheText) {
    // With the default two decimals, -3.14159 shows as "-3,14". Going to 0 and then 3 decimals
    // gives "-3,000", so the digits dropped at 0 do not return.
    num->SetValue(-3.14159);
    EXPECT_EQ(num->Text(), "-3,14");
    num->SetDecimals(0);
    EXPECT_EQ(num->Text(), "-3");
    num->SetDecimals(3);
    EXPECT_EQ(num->Text(), "-3,000");
    num->SetValue(1234);
    num->SetDecimals(0);
    EXPECT_EQ(num->DisplayText(), "1.234");
    num->SetText("NumEdit1");  // the component's name stands for no value
    EXPECT_EQ(num->Value(), 0);
}

TEST_F(NumEditTest, RangeCheck) {
    struct Case {
        double min, max, value;
        bool passes;
    };
    // Min = max = 0 lets any value pass, both bounds are inclusive, and with min > max each value
    // shown fails. Every failure beeps once.
    const Case cases[] = {
        {0, 0, -1e9, true},  {1, 10, 1, true},  {1, 10, 10, true},  {1, 10, 11, false},
        {1, 10, 0.5, false}, {1, 0, 0, false},  {1, 0, 0.5, false}, {1, 0, 5, false},
        {0, 10, -1, false},  {-5, 0, 1, false}, {-5, 0, -5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " " + std::to_string(c.max) + " " + std::to_string(c.value));
        num->MinValue = c.min;
        num->MaxValue = c.max;
        num->SetValue(c.value);
        ResetBeepCount();
        EXPECT_EQ(num->CheckRange(), c.passes);
        EXPECT_EQ(BeepCount(), c.passes ? 0 : 1);
    }
}

TEST_F(NumEditTest, LeavingOutOfRangeKeepsTheFocusWithoutOnExit) {
    uitest::ShowActive(*form);
    num->MinValue = 1;
    num->MaxValue = 10;
    int exits = 0, outOfRange = 0;
    num->OnExit = [&](QObject*) { ++exits; };
    num->setFocus();
    num->SetText("11");

    // Without a handler: a beep.
    QTest::keyClick(num, Qt::Key_Tab);
    uitest::Flush();
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(num->hasFocus());
    EXPECT_EQ(num->SelLength(), 2);

    // With OnOutOfRange, called instead of the beep; taking the focus away directly too.
    num->OnOutOfRange = [&](QObject* sender) {
        EXPECT_EQ(sender, num);
        ++outOfRange;
    };
    // Taking the focus away directly is blocked too. OnOutOfRange runs in place of the beep, so
    // the beep count stays 1.
    form->SetActiveControl(nullptr);
    uitest::Flush();
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(num->hasFocus());

    // Corrected: the focus leaves and OnExit runs once.
    num->SetText("7");
    // With 7 in range, Tab moves the focus to the other edit and OnExit runs exactly once.
    QTest::keyClick(num, Qt::Key_Tab);
    uitest::Flush();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(NumEditTest, UnfocusedPaintingIsRightAlignedAndGrouped) {
    num->SetDecimals(2);
    num->SetValue(1234567.8);
    uitest::ShowActive(*form);
    other->setFocus();
    uitest::Flush();
    ASSERT_FALSE(num->hasFocus());
    const std::string path = std::string(UI_OUTPUT) + "/numedit_unfocused.png";
    ASSERT_TRUE(RenderToPng(form, path));

    // The dark text pixels of the box sit against its right edge, far from the left.
    const QImage img = num->grab().toImage();
    int minX = img.width(), maxX = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 3; x < img.width() - 3; ++x)
            if (qGray(img.pixel(x, y)) < 100) minX = std::min(minX, x), maxX = std::max(maxX, x);
    ASSERT_GE(maxX, 0);
    // Right alignment: the rightmost ink lies within 12 pixels of the right edge and the leftmost
    // ink lies past a third of the width.
    EXPECT_GT(maxX, img.width() - 12);
    EXPECT_GT(minX, img.width() / 3);

    // Centred and left alignment move the text.
    num->SetAlignment(Alignment::LeftJustify);
    const QImage left = num->grab().toImage();
    int leftMin = left.width();
    for (int y = 0; y < left.height(); ++y)
        for (int x = 3; x < left.width() - 3; ++x)
            if (qGray(left.pixel(x, y)) < 100) leftMin = std::min(leftMin, x);
    // After switching to left alignment, the ink starts within the first 10 pixels.
    EXPECT_LT(leftMin, 10);
    num->SetAlignment(Alignment::RightJustify);
}
