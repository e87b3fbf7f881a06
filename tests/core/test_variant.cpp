/*
 * Checks the type code of each kind of core::Variant value, and its text under Brazilian settings.
 * Numbers use a decimal comma, a date shows its time only when the day has a fraction, and null
 * reads as empty text.
 */
#include <gtest/gtest.h>

#include "core/FormatSettings.h"
#include "core/Variant.h"

using namespace core;

TEST(Variant, TypeCodesAreThePlatformCodes) {
    EXPECT_EQ(Variant().typeCode(), 0);
    EXPECT_EQ(Variant::Null().typeCode(), 1);
    EXPECT_EQ(Variant(int32_t{5}).typeCode(), 3);
    EXPECT_EQ(Variant(2.5).typeCode(), 5);
    EXPECT_EQ(Variant::OfDate(45356).typeCode(), 7);
    EXPECT_EQ(Variant(true).typeCode(), 11);
    // A std::string value and one made with VarType::String report different codes.
    EXPECT_EQ(Variant(std::string("x")).typeCode(), 258);
    EXPECT_EQ(Variant::OfString("x", VarType::String).typeCode(), 256);
    EXPECT_EQ(Variant::Of(VarType::Byte, 200).typeCode(), 17);
}

TEST(Variant, TextUsesLibraryFormats) {
    ScopedFormatSettings br(FormatSettings::Brazilian());
    EXPECT_EQ(Variant(int32_t{42}).toString(), "42");
    EXPECT_EQ(Variant(1.5).toString(), "1,5");
    EXPECT_EQ(Variant::OfDate(45356).toString(), "05/03/2024");
    EXPECT_EQ(Variant::OfDate(45356.5).toString(), "05/03/2024 12:00:00");
    EXPECT_EQ(Variant::Null().toString(), "");
    EXPECT_EQ(Variant("7").toInt(), 7);
}
