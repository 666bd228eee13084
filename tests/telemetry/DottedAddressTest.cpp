/*
 * Runs each typed string through Parse, Normalise and Text and checks that all three agree. The
 * first group becomes the high byte and the second the low byte, so "192.168" gives 192 × 256 +
 * 168 = 0xC0A8. Each shown group is padded to three digits.
 */
#include "telemetry/DottedAddress.h"

#include <gtest/gtest.h>

TEST(DottedAddress, TextAndWord)
{
    struct Case {
        const char* typed;
        unsigned word;
        const char* shown;
    } cases[] = {
        {"192.168", 0xC0A8, "192.168"},
        {"3.5", 0x0305, "003.005"},
        {"3__.5__", 0x0305, "003.005"},
        {"  3.  5", 0x0305, "003.005"},
        {"000.000", 0x0000, "000.000"},
        {"255.255", 0xFFFF, "255.255"},
        {"999.300", 0xFFFF, "255.255"}, // a group above 255 is 255
        {"1x2.a", 0x6600, "102.000"},   // a character that is not a digit counts as 0
        {"12", 0x0C00, "012.000"},
        {"", 0x0000, "000.000"},
        {".", 0x0000, "000.000"},
    };
    // Text is given the case's word, so its output must match what Normalise makes of the typed
    // text.
    for (const Case& c : cases) {
        EXPECT_EQ(DottedAddress::Parse(QString::fromLatin1(c.typed)), c.word) << c.typed;
        EXPECT_EQ(DottedAddress::Normalise(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(DottedAddress::Text(c.word), QString::fromLatin1(c.shown)) << c.typed;
    }
}
