// The raw bytes record: the mode byte's bits, the hexadecimal texts and the
// record's place in the configuration image (405..413).
#include "telemetry/Eeprom.h"

#include "TestImage.h"
#include "telemetry/RawBytesRecord.h"

#include <QSet>
#include <array>
#include <gtest/gtest.h>

using Image = TestImage;

namespace {

// Of keeps only bits 0..2 and names a mode only when they read 3 or 5; any other value, 7
// included, gives 0. For example 0x4D has low bits 101, so 5, while 0xFF has 111, so 0.
TEST(RawBytesMode, OnlyThreeAndFiveAreModes)
{
    struct Case {
        int modeByte, mode;
    };
    const Case cases[] = {
        {0x00, 0}, {0x01, 0}, {0x02, 0}, {0x03, 3}, {0x04, 0}, {0x05, 5}, {0x06, 0}, {0x07, 0},
        {0x4D, 5}, {0xFB, 3}, {0xF8, 0}, {0xFF, 0}, {0x85, 5}, {0x13, 3}, {0x68, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RawBytesMode::Of(c.modeByte), c.mode) << c.modeByte;
    EXPECT_EQ(RawBytesMode::kOff, 0);
    EXPECT_EQ(RawBytesMode::kPacket, 3);
    EXPECT_EQ(RawBytesMode::kVerbatim, 5);
}

// WithMode clears bits 0..2 and puts the new mode there, leaving bits 3..7 as they were: 0x4D with
// 3 is 0x48 | 3 = 0x4B, and 0x07 with 5 is 0x05.
TEST(RawBytesMode, WithModeReplacesBitsZeroToTwoOnly)
{
    struct Case {
        int modeByte, mode, result;
    };
    const Case cases[] = {
        {0x00, 5, 0x05}, {0x00, 3, 0x03}, {0x4D, 3, 0x4B}, {0x4D, 0, 0x48}, {0xFF, 0, 0xF8},
        {0xF8, 5, 0xFD}, {0x90, 3, 0x93}, {0x07, 5, 0x05}, {0x6B, 5, 0x6D}, {0x05, 0, 0x00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RawBytesMode::WithMode(c.modeByte, c.mode), c.result) << c.modeByte << ' ' << c.mode;
}

TEST(RawBytesMode, WithBitChangesOneBit)
{
    struct Case {
        int modeByte, bit;
        bool set;
        int result;
    };
    // The last two cases set a bit that is already set and clear one that is already clear, and
    // both leave the byte unchanged.
    const Case cases[] = {
        {0x05, 0x08, true, 0x0D},  {0x0D, 0x08, false, 0x05}, {0x05, 0x20, true, 0x25},
        {0xFF, 0x20, false, 0xDF}, {0x00, 0x40, true, 0x40},  {0xD5, 0x40, false, 0x95},
        {0x40, 0x40, true, 0x40},  {0x00, 0x08, false, 0x00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RawBytesMode::WithBit(c.modeByte, c.bit, c.set), c.result) << c.modeByte << ' ' << c.bit;
    EXPECT_EQ(RawBytesMode::kPnScramblingBit, 0x08);
    EXPECT_EQ(RawBytesMode::kRssiEndOfPacketBit, 0x20);
    EXPECT_EQ(RawBytesMode::kIncludeFsyncBit, 0x40);
}

// PN scrambling is offered only with the slow format and a mode other than verbatim, so 0x03, 0x00
// and 0x07 with the slow format all enable it. The verbatim options depend on the mode byte alone
// and are on only when its low bits read 5.
TEST(RawBytesMode, EnableRule)
{
    struct Case {
        int modeByte;
        bool slowFormat;
        bool pnScrambling, verbatimOptions;
    };
    const Case cases[] = {
        {0x05, false, false, true}, {0x05, true, false, true},   {0x4D, true, false, true},
        {0xFD, false, false, true}, {0x03, false, false, false}, {0x03, true, true, false},
        {0x6B, true, true, false},  {0x00, false, false, false}, {0x00, true, true, false},
        {0x07, true, true, false},  {0x01, false, false, false}, {0x48, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RawBytesMode::PnScramblingEnabled(c.modeByte, c.slowFormat), c.pnScrambling)
            << c.modeByte << ' ' << c.slowFormat;
        EXPECT_EQ(RawBytesMode::VerbatimOptionsEnabled(c.modeByte), c.verbatimOptions) << c.modeByte;
    }
}

// Text keeps the low digits × 4 bits and pads with zeros in upper case. So 0x12345 with 4 digits
// gives "2345", and -1 gives F in every digit.
TEST(HexNumber, Text)
{
    struct Case {
        int value, digits;
        const char* text;
    };
    const Case cases[] = {
        {0x00, 2, "00"},     {0x0A, 2, "0A"},     {0xAB, 2, "AB"},     {0xFF, 2, "FF"},
        {0x1FF, 2, "FF"},    {-1, 2, "FF"},       {0x0000, 4, "0000"}, {0x0123, 4, "0123"},
        {0xBEEF, 4, "BEEF"}, {0xFFFF, 4, "FFFF"}, {0x12345, 4, "2345"}, {-1, 4, "FFFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexNumber::Text(c.value, c.digits), QString::fromLatin1(c.text)) << c.value;
}

// Value reads at most maxDigits leading characters, so "1234G" with 4 gives 0x1234 because the G
// lies past the limit. Within those characters any sign, space, prefix or non-hexadecimal
// character gives -1, and so does a result above the largest int, as "80000000" shows.
TEST(HexNumber, ValueIsMinusOneForNoNumber)
{
    struct Case {
        const char* text;
        int maxDigits, value;
    };
    const Case cases[] = {
        {"", 4, -1},        {"0", 4, 0},          {"00", 4, 0},         {"7", 4, 7},
        {"AB", 4, 0xAB},    {"ab", 4, 0xAB},      {"fF", 4, 0xFF},      {"G", 4, -1},
        {"1G", 4, -1},      {" 1", 4, -1},        {"1 ", 4, -1},        {"-1", 4, -1},
        {"0x1", 4, -1},     {"FFFF", 8, 0xFFFF},  {"0000", 8, 0},       {"BEEF", 8, 0xBEEF},
        {"12345", 4, 0x1234}, {"1234G", 4, 0x1234}, {"7FFFFFFF", 8, 0x7FFFFFFF}, {"80000000", 8, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexNumber::Value(QString::fromLatin1(c.text), c.maxDigits), c.value) << c.text;
}

TEST(RawBytesRecord, DefaultsAndAddresses)
{
    const RawBytesRecord r;
    EXPECT_EQ(r.mode, 0);
    // A default count of one matches the lowest count Write will store.
    EXPECT_EQ(r.triggerCount, 1);
    EXPECT_EQ(r.bsync1Value, 0);
    EXPECT_EQ(r.bsync1Length, 0);
    EXPECT_EQ(r.bsync2Value, 0);
    EXPECT_EQ(r.bsync2Length, 0);
    EXPECT_EQ(r.fsync1, 0);
    EXPECT_EQ(r.fsync2, 0);
    EXPECT_FALSE(r.slowFormat);
    EXPECT_EQ(RawBytesRecord::kAddress, 405);
}

// The 0xEE filler shows that Read takes nothing outside the record. The layout is: 405 mode;
// 406/407 trigger count, low byte then high; 408/409 BSYNC1 value and length; 410/411 BSYNC2 value
// and length; 412/413 FSYNC1, low byte then high. fsync2 and slowFormat are not read and keep
// their defaults.
TEST(RawBytesRecord, ReadTakes405To413)
{
    Image img;
    img.bytes.fill(0xEE);
    const uint8_t bytes[] = {0x4D, 0x34, 0x12, 0xAA, 0x10, 0x55, 0x02, 0xEF, 0xBE};
    std::copy(std::begin(bytes), std::end(bytes), img.bytes.begin() + 405);
    // The data radio's frame sync word is not part of the record.
    img.bytes[425] = 0x99;
    img.bytes[426] = 0x88;

    const RawBytesRecord r = RawBytesRecord::Read(img.eeprom);
    EXPECT_EQ(r.mode, 0x4D);
    EXPECT_EQ(r.triggerCount, 0x1234);
    EXPECT_EQ(r.bsync1Value, 0xAA);
    EXPECT_EQ(r.bsync1Length, 0x10);
    EXPECT_EQ(r.bsync2Value, 0x55);
    EXPECT_EQ(r.bsync2Length, 0x02);
    EXPECT_EQ(r.fsync1, 0xBEEF);
    EXPECT_EQ(r.fsync2, 0);
    EXPECT_FALSE(r.slowFormat);
}

// Read passes a stored count of zero through as it is; only Write raises it to one.
TEST(RawBytesRecord, ReadKeepsATriggerCountOfZero)
{
    Image img;
    const RawBytesRecord r = RawBytesRecord::Read(img.eeprom);
    EXPECT_EQ(r.triggerCount, 0);
    EXPECT_EQ(r.mode, 0);
}

TEST(RawBytesRecord, WriteFills405To413LowByteFirst)
{
    // Three different fillers make sure that an unwritten byte can't match an expected value by
    // chance. fsync2 and slowFormat are set here but leave no trace in the image.
    for (uint8_t around : {uint8_t{0x00}, uint8_t{0xA5}, uint8_t{0xFF}}) {
        Image img;
        img.bytes.fill(around);
        RawBytesRecord r;
        r.mode = 0x4D;
        r.triggerCount = 0x1234;
        r.bsync1Value = 0xAA;
        r.bsync1Length = 0x10;
        r.bsync2Value = 0x55;
        r.bsync2Length = 0x02;
        r.fsync1 = 0xBEEF;
        r.fsync2 = 0x1357;
        r.slowFormat = true;
        r.Write(img.eeprom);

        const uint8_t expected[] = {0x4D, 0x34, 0x12, 0xAA, 0x10, 0x55, 0x02, 0xEF, 0xBE};
        for (int n = 0; n < 9; ++n)
            EXPECT_EQ(img.bytes[405 + n], expected[n]) << 405 + n;
        EXPECT_EQ(img.bytes[404], around);
        EXPECT_EQ(img.bytes[414], around);
        // Nothing else: the frame sync word stays the data radio editor's.
        for (int address = 0; address < 2048; ++address) {
            if (address < 405 || address > 413) {
                ASSERT_EQ(img.bytes[address], around) << address;
            }
        }
    }
}

// The count is clamped into 1..0xFFFF rather than cut to 16 bits: 0 and -5 store 1, and 0x10000
// stores FF FF instead of 00 00.
TEST(RawBytesRecord, WriteStoresATriggerCountOfAtLeastOne)
{
    struct Case {
        int count;
        uint8_t low, high;
    };
    const Case cases[] = {
        {0, 0x01, 0x00},   {-5, 0x01, 0x00},   {1, 0x01, 0x00},      {2, 0x02, 0x00},
        {255, 0xFF, 0x00}, {256, 0x00, 0x01},  {0xFFFF, 0xFF, 0xFF}, {0x10000, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        Image img;
        RawBytesRecord r;
        r.triggerCount = c.count;
        r.Write(img.eeprom);
        EXPECT_EQ(img.bytes[406], c.low) << c.count;
        EXPECT_EQ(img.bytes[407], c.high) << c.count;
    }
}

// Unlike the count, the byte and word fields are cut to their low bits: -1 stores 0xFF, 256 stores
// 0x00 and 0x1FD stores 0xFD. The count keeps its default of 1, which stores 01 00.
TEST(RawBytesRecord, WriteStoresTheLowBitsOfEachValue)
{
    // The raw bytes window stores a field without a number as -1.
    Image img;
    RawBytesRecord r;
    r.mode = 0x1FD;
    r.bsync1Value = -1;
    r.bsync2Value = 0x1AB;
    r.bsync1Length = 256;
    r.bsync2Length = -1;
    r.fsync1 = -1;
    r.Write(img.eeprom);
    const uint8_t expected[] = {0xFD, 0x01, 0x00, 0xFF, 0x00, 0xAB, 0xFF, 0xFF, 0xFF};
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(img.bytes[405 + n], expected[n]) << 405 + n;
}

TEST(RawBytesRecord, WrittenRecordReadsBack)
{
    // Each record keeps fsync2 at 0 and slowFormat false, the only values that come back because
    // neither is stored, and a count of at least one.
    const RawBytesRecord records[] = {
        {0x00, 1, 0, 0, 0, 0, 0, 0, false},
        {0x05, 255, 0xFF, 255, 0xAA, 2, 0xFFFF, 0, false},
        {0xFB, 0x0100, 0x7E, 8, 0x81, 200, 0x1234, 0, false},
        {0x4D, 0xFFFF, 0x00, 0, 0x00, 255, 0x00FF, 0, false},
    };
    for (const RawBytesRecord& r : records) {
        Image img;
        img.bytes.fill(0x5A);
        r.Write(img.eeprom);
        EXPECT_EQ(RawBytesRecord::Read(img.eeprom), r) << r.mode;
    }
}

// Each field's bit masks must lie in 405..413, must not overlap another field's masks, and
// together must fill every byte. In the mode byte this leaves the table exactly 0x08, 0x20 and
// 0x40 to cover.
TEST(RawBytesRecord, FieldTableNamesEveryBitTheWindowEdits)
{
    QSet<QString> names;
    // Mode bits 0..2 (the data radio editor's) and the kept bits 4 and 7.
    std::array<int, 9> covered{0x97, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const FieldInfo& f : RawBytesFieldTable()) {
        EXPECT_FALSE(names.contains(f.name)) << f.name.toStdString();
        names.insert(f.name);
        EXPECT_EQ(f.name, f.name.toLower());
        EXPECT_FALSE(f.control.isEmpty()) << f.name.toStdString();
        for (const FieldBits& b : f.bits) {
            ASSERT_GE(b.address, 405) << f.name.toStdString();
            ASSERT_LE(b.address, 413) << f.name.toStdString();
            EXPECT_EQ(covered[b.address - 405] & b.mask, 0) << f.name.toStdString();
            covered[b.address - 405] |= b.mask;
        }
    }
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(covered[n], 0xFF) << 405 + n;
    EXPECT_EQ(names.size(), 9);
}

} // namespace
