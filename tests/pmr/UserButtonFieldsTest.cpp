// The user buttons' encodings: key functions, DTMF strings, the recall
// channel lists, the scan bits and what a store may write.
#include "pmr/UserButtonFields.h"

#include "FieldChecks.h"
#include "UserButtonImages.h"

#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

// Pairs an image's bytes with an EEbuffer over them. The copy constructor and the assignment copy
// only the bytes, so buffer is still built from or left over this object's own array. The default
// member initializer runs again in a copy, so a test can copy an image and write through each
// copy's buffer without touching the other copy.
struct Image {
    // Value-initialised, so a default Image is all zero bytes; tests that need a clean image rely
    // on this.
    ImageBytes bytes{};
    // Declared after bytes, so bytes is constructed before the buffer takes its data pointer.
    EEbuffer buffer{bytes.data(), EEbuffer::kImageSize};

    Image() = default;
    // buffer is left out of the init list on purpose: its default initializer then points it at
    // this object's bytes, not at other's.
    Image(const Image& other) : bytes(other.bytes) {}
    Image& operator=(const Image& other)
    {
        // Only the bytes move; buffer keeps addressing this object's array.
        bytes = other.bytes;
        return *this;
    }
};

// Fills every byte from a Mersenne Twister with the given seed, so one seed always gives the same
// image and a failing case can be rerun.
Image RandomButtonImage(unsigned seed)
{
    Image img;
    std::mt19937 gen(seed);
    // Each draw is 32 bits wide; the cast keeps its low eight.
    for (auto& b : img.bytes)
        b = static_cast<uint8_t>(gen());
    return img;
}

::testing::AssertionResult OnlyOwnedBitsChanged(const Image& before, const Image& after)
{
    // Passes the user button field table as the one owner, so any changed bit that no field of
    // that table claims makes the assertion fail.
    return ::OnlyOwnedBitsChanged(before.bytes.data(), after.bytes.data(), EEbuffer::kImageSize,
                                  {&UserButtonFieldTable()});
}

// A channel record in a table: enabled normal channel in use, or as given.
void PutChannel(ChData& table, int n, const QString& name, uint8_t flagsA = ChFlagA::kEnabled, uint16_t rx = 1000)
{
    // Only rxCode, flagsA and name are set; the other members keep the defaults of CH_DATA_STRUCT.
    CH_DATA_STRUCT r;
    r.rxCode = rx;
    r.flagsA = flagsA;
    r.name = name;
    // A fatal assertion in a void helper returns from the helper only; the calling test goes on.
    ASSERT_TRUE(table.PutRaw(n, r)) << n;
}

// Keeps the list's order, so a comparison with an expected vector also checks the order.
std::vector<int> Values(const RecallList& list)
{
    std::vector<int> values;
    for (const RecallEntry& e : list)
        values.push_back(e.value);
    return values;
}

// ---------------------------------------------------------------- key functions

TEST(KeyFunctions, TextsInCodeOrder)
{
    // The index into this array is the key function code, 0 to 44.
    const char* const texts[] = {
        "Disabled",
        "TX High/Low power",
        "Monitor",
        "Squelch",
        "Talk around",
        "Scan",
        "OS/GS mode toggle",
        "Page",
        "Quiet",
        "Recall channel M1",
        "Recall channel M2",
        "Recall channel M3",
        "Recall channel M4",
        "Speed dial Selcall Memory",
        "Recall channel M1 & speed dial Selcall Memory",
        "Recall channel M2 & speed dial Selcall Memory",
        "Recall channel M3 & speed dial Selcall Memory",
        "Recall channel M4 & speed dial Selcall Memory",
        "Speed dial DTMF M1",
        "Speed dial DTMF M2",
        "Speed dial DTMF M3",
        "Speed dial DTMF M4",
        "Recall channel M1 & speed dial DTMF M1",
        "Recall channel M1 & speed dial DTMF M2",
        "Recall channel M1 & speed dial DTMF M3",
        "Recall channel M1 & speed dial DTMF M4",
        "Recall channel M2 & speed dial DTMF M1",
        "Recall channel M2 & speed dial DTMF M2",
        "Recall channel M2 & speed dial DTMF M3",
        "Recall channel M2 & speed dial DTMF M4",
        "Recall channel M3 & speed dial DTMF M1",
        "Recall channel M3 & speed dial DTMF M2",
        "Recall channel M3 & speed dial DTMF M3",
        "Recall channel M3 & speed dial DTMF M4",
        "Recall channel M4 & speed dial DTMF M1",
        "Recall channel M4 & speed dial DTMF M2",
        "Recall channel M4 & speed dial DTMF M3",
        "Recall channel M4 & speed dial DTMF M4",
        "Call",
        "Keylock",
        "Monitor (toggle)",
        "S-Meter (toggle)",
        "Duress alert",
        "Digital Selcall Radio Check",
        "Digital Selective Voice Call",
    };
    // 45 texts, one for each code 0..44.
    ASSERT_EQ(KeyFunction::Texts().size(), 45);
    for (int code = 0; code < 45; ++code) {
        EXPECT_EQ(KeyFunction::Texts().at(code), QString::fromLatin1(texts[code])) << code;
        EXPECT_EQ(KeyFunction::Text(code), QString::fromLatin1(texts[code])) << code;
    }
    // Codes below 0 or above 44 give an empty text, not an error.
    for (int code : {-1, 45, 46, 255})
        EXPECT_TRUE(KeyFunction::Text(code).isEmpty()) << code;
}

// Each case gives the recall memory (1..4, 0 for none), the DTMF memory (1..4, 0 for none) and
// whether the code dials a Selcall memory.
TEST(KeyFunctions, WhatEachFunctionUses)
{
    // The codes cover each group at its edges: plain recall 9..12, Selcall 13..17, DTMF 18..21 and
    // recall with DTMF 22..37, plus codes outside the list.
    struct Case {
        int code;
        int recall;
        int dtmf;
        bool selcall;
    } cases[] = {
        {0, 0, 0, false},  {2, 0, 0, false},  {5, 0, 0, false},  {8, 0, 0, false},  {9, 1, 0, false},
        {12, 4, 0, false}, {13, 0, 0, true},  {14, 1, 0, true},   {17, 4, 0, true},   {18, 0, 1, false},
        {21, 0, 4, false}, {22, 1, 1, false}, {23, 1, 2, false},  {25, 1, 4, false},  {26, 2, 1, false},
        {31, 3, 2, false}, {34, 4, 1, false}, {37, 4, 4, false},  {38, 0, 0, false},  {40, 0, 0, false},
        {44, 0, 0, false}, {45, 0, 0, false}, {255, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyFunction::RecallMemory(c.code), c.recall) << c.code;
        EXPECT_EQ(KeyFunction::DtmfMemory(c.code), c.dtmf) << c.code;
        EXPECT_EQ(KeyFunction::DialsSelcall(c.code), c.selcall) << c.code;
    }
    // Every recall and DTMF pair, 16 in all, maps to one code of 22..37.
    for (int r = 1; r <= 4; ++r)
        for (int d = 1; d <= 4; ++d) {
            const int code = KeyFunction::RecallWithDtmf(r, d);
            // Recall memory picks a block of four and the DTMF memory a place in it; r = 3, d = 2
            // gives 22 + 8 + 1 = 31.
            EXPECT_EQ(code, 22 + 4 * (r - 1) + (d - 1));
            EXPECT_EQ(KeyFunction::Text(code),
                      QStringLiteral("Recall channel M%1 & speed dial DTMF M%2").arg(r).arg(d));
        }
}

// The function bytes of A..F4 follow each other at 141..146, Call's is apart at 80; the Selcall
// speed dial bytes run 173..179 in key order.
TEST(KeyFunctions, KeyBytes)
{
    const int functions[] = {141, 142, 143, 144, 145, 146, 80};
    const int speedDials[] = {173, 174, 175, 176, 177, 178, 179};
    // These arrays are indexed by KeyIndex, so the order A, B, F1, F2, F3, F4, Call is also the
    // order of the seven keys in the settings arrays.
    const char* const names[] = {"A", "B", "F1", "F2", "F3", "F4", "Call"};
    for (UserKey key : kUserKeys) {
        EXPECT_EQ(KeyFunctionAddress(key), functions[KeyIndex(key)]);
        EXPECT_EQ(SelcallSpeedDialAddress(key), speedDials[KeyIndex(key)]);
        EXPECT_EQ(KeyName(key), QString::fromLatin1(names[KeyIndex(key)]));
    }
}

// ---------------------------------------------------------------- DTMF

TEST(DtmfStrings, EncodedAsTheRadioReadsThem)
{
    // Tones are half bytes, first tone in the high half: digits as themselves, * as 0xA, # as 0xB,
    // p as 0xC, and 0xF marks the end.
    struct Case {
        const char* tones;
        // "12*p" gives 0x12, 0xAC, then a whole 0xF0 end byte; "123" ends in the low half of the
        // second byte, 0x3F.
        Dtmf::Bytes expected; // from bytes of 0x55 each
    } cases[] = {
        {"12*p", {0x12, 0xAC, 0xF0, 0x55, 0x55, 0x55}},
        {"123", {0x12, 0x3F, 0x55, 0x55, 0x55, 0x55}},
        {"", {0xF0, 0x55, 0x55, 0x55, 0x55, 0x55}},
        {"#", {0xBF, 0x55, 0x55, 0x55, 0x55, 0x55}},
        {"0123456789*", {0x01, 0x23, 0x45, 0x67, 0x89, 0xAF}},
        {"0123456789*#", {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}}, // twelve tones: no end mark
        {"p0p0p0p0p0", {0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xF0}},
    };
    // Each case also decodes back to the typed string, so encoding and decoding agree.
    for (const Case& c : cases) {
        Dtmf::Bytes bytes;
        // A fill of 0x55 shows which bytes Encode writes; those after the end mark must stay 0x55.
        bytes.fill(0x55);
        Dtmf::Encode(QString::fromLatin1(c.tones), bytes);
        EXPECT_EQ(bytes, c.expected) << c.tones;
        EXPECT_EQ(Dtmf::Decode(bytes), QString::fromLatin1(c.tones)) << c.tones;
    }
}

// Half bytes 0xD, 0xE and 0xF all end the string, in either half of a byte.
TEST(DtmfStrings, ReadingStopsAtTheFirstHalfByteAbove12)
{
    // 0x1E stops after "1"; 0xC0 0xAB 0xCD reads p, 0, *, # and p, then stops at 0xD; six bytes
    // with no end mark give twelve tones.
    struct Case {
        Dtmf::Bytes bytes;
        const char* tones;
    } cases[] = {
        {{0xF0, 0x12, 0x34, 0x56, 0x78, 0x9A}, ""},
        {{0xD1, 0x12, 0x34, 0x56, 0x78, 0x9A}, ""},
        {{0x1E, 0x12, 0x34, 0x56, 0x78, 0x9A}, "1"},
        {{0x1D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "1"},
        {{0xC0, 0xAB, 0xCD, 0x00, 0x00, 0x00}, "p0*#p"},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x0C}, "00000000000p"},
        {{0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}, "pppppppppppp"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dtmf::Decode(c.bytes), QString::fromLatin1(c.tones)) << c.tones;
}

// Strings of every length 0..12 that start at each tone in turn, so every
// tone sits in every place, in first and second halves, and ends odd and
// even strings alike.
TEST(DtmfStrings, EveryToneRoundTripsInStringsOfEveryLength)
{
    // The position of each tone in this string is its code, so Tones() and ToneCode agree.
    const QString tones = Dtmf::Tones();
    ASSERT_EQ(tones, QStringLiteral("0123456789*#p"));
    // A fixed seed keeps the random bytes under each string the same from run to run.
    std::mt19937 gen(5);
    int strings = 0;
    for (int length = 0; length <= 12; ++length) {
        // Starting each string at a different tone puts every tone at every position across the
        // thirteen strings of one length.
        for (int start = 0; start < tones.size(); ++start) {
            QString s;
            for (int i = 0; i < length; ++i)
                s += tones.at((start + i) % tones.size());
            // Random bytes under the string let the check after the end mark tell written bytes
            // from kept ones.
            Dtmf::Bytes before;
            for (auto& b : before)
                b = static_cast<uint8_t>(gen());
            Dtmf::Bytes bytes = before;
            Dtmf::Encode(s, bytes);
            ++strings;
            ASSERT_EQ(Dtmf::Decode(bytes), s) << s.toStdString();
            // Each tone in its half byte, first tone high.
            for (int i = 0; i < length; ++i) {
                // Tone i sits in byte i / 2, in the high half when i is even; i = 3 is the low
                // half of byte 1.
                const int byte = bytes[static_cast<size_t>(i / 2)];
                EXPECT_EQ(i % 2 == 0 ? byte >> 4 : byte & 0x0F, Dtmf::ToneCode(s.at(i))) << s.toStdString() << " " << i;
            }
            // Twelve tones fill all six bytes, so only shorter strings have an end mark.
            if (length < 12) {
                const size_t end = static_cast<size_t>(length / 2);
                // An even length ends on a whole byte, written 0xF0; an odd one puts 0xF in the
                // low half of the byte that holds its last tone, e.g. length 5 in byte 2.
                if (length % 2 == 0)
                    EXPECT_EQ(bytes[end], 0xF0) << s.toStdString();
                else
                    EXPECT_EQ(bytes[end] & 0x0F, 0x0F) << s.toStdString();
                // Encode writes nothing after the end mark.
                for (size_t b = end + 1; b < bytes.size(); ++b)
                    EXPECT_EQ(bytes[b], before[b]) << s.toStdString() << " byte " << b;
            }
        }
    }
    // 13 lengths, 0 to 12, times 13 starting tones.
    EXPECT_EQ(strings, 13 * 13);
}

TEST(DtmfStrings, ToneCodes)
{
    const QString tones = QStringLiteral("0123456789*#p");
    for (int code = 0; code < tones.size(); ++code)
        EXPECT_EQ(Dtmf::ToneCode(tones.at(code)), code);
    // Upper case P is no tone code, though Accept takes it; letters, space and punctuation all
    // give -1.
    for (QChar c : QStringLiteral("P aA+-.,/"))
        EXPECT_EQ(Dtmf::ToneCode(c), -1) << QString(c).toStdString();
}

// Accept gives the string to store, or nullopt when the whole input cannot be taken.
TEST(DtmfStrings, WhatTheBoxesTake)
{
    struct Case {
        const char* typed;
        // nullopt means the typed text is refused as a whole.
        std::optional<const char*> taken;
    } cases[] = {
        {"", ""},
        {"0123456789*#", "0123456789*#"},
        {"p", "p"},
        {"P", "p"},
        {"12P*Pp", "12p*pp"},
        {"pppppppppppp", "pppppppppppp"},
        {"0123456789*#p", std::nullopt}, // 13 tones
        {"1a", std::nullopt},
        {"A", std::nullopt},
        {"1 2", std::nullopt},
        {"+", std::nullopt},
        {"D", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto taken = Dtmf::Accept(QString::fromLatin1(c.typed));
        ASSERT_EQ(taken.has_value(), c.taken.has_value()) << c.typed;
        if (taken) {
            EXPECT_EQ(*taken, QString::fromLatin1(*c.taken)) << c.typed;
        }
    }
}

// Unlike Accept, Encode drops characters that are no tone and cuts the string at twelve tones.
TEST(DtmfStrings, EncodeLeavesOutWhatIsNoToneAndStopsAtTwelve)
{
    Dtmf::Bytes bytes{};
    Dtmf::Encode(QStringLiteral("1x2"), bytes);
    EXPECT_EQ(Dtmf::Decode(bytes), QStringLiteral("12"));
    // Thirteen characters over the earlier bytes: the thirteenth is dropped and the first twelve
    // fill all six bytes.
    Dtmf::Encode(QStringLiteral("1234567890123"), bytes);
    EXPECT_EQ(Dtmf::Decode(bytes), QStringLiteral("123456789012"));
}

TEST(DtmfStrings, TheFourMemoriesInTheImage)
{
    // A random image gives each memory write random neighbours that must stay as they were.
    Image img = RandomButtonImage(1);
    const Image before = img;
    // The memories lie six bytes apart, the size of Dtmf::Bytes.
    const int addresses[] = {147, 153, 159, 165};
    for (int m = 1; m <= 4; ++m) {
        EXPECT_EQ(Dtmf::Address(m), addresses[m - 1]);
        Dtmf::Write(img.buffer, m, QStringLiteral("%1").arg(m));
        EXPECT_EQ(Dtmf::Read(img.buffer, m), QString::number(m));
        // One tone m fills the memory's first byte as m and an end mark, e.g. m = 3 gives 0x3F.
        EXPECT_EQ(img.bytes[static_cast<size_t>(addresses[m - 1])], (m << 4) | 0x0F);
    }
    // Every other byte, also the rest of each memory, is kept, because a one-tone string writes
    // only its first byte.
    for (size_t a = 0; a < img.bytes.size(); ++a)
        if (a != 147 && a != 153 && a != 159 && a != 165) {
            EXPECT_EQ(img.bytes[a], before.bytes[a]) << a;
        }
}

// ---------------------------------------------------------------- small lists

TEST(ScanSpeeds, ItemsAndBytes)
{
    // The texts are listed slow first, the order of ScanSpeed::Item.
    EXPECT_EQ(ScanSpeed::Texts(), (QStringList{QStringLiteral("200mS per channel - Slow"),
                                               QStringLiteral("100mS per channel - Medium"),
                                               QStringLiteral("50mS per channel - Fast")}));
    // FromByte takes every byte: up to 5 is Fast, 6..10 Medium, 11 and above Slow.
    struct Case {
        int byte;
        ScanSpeed::Item item;
    } cases[] = {
        {0, ScanSpeed::Fast},    {5, ScanSpeed::Fast},  {6, ScanSpeed::Medium}, {10, ScanSpeed::Medium},
        {11, ScanSpeed::Slow},   {20, ScanSpeed::Slow}, {255, ScanSpeed::Slow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanSpeed::FromByte(c.byte), c.item) << c.byte;
    // ToByte writes one value per item, so a stored byte such as 0, 6 or 255 comes back as 5, 10
    // or 20.
    EXPECT_EQ(ScanSpeed::ToByte(ScanSpeed::Slow), 20);
    EXPECT_EQ(ScanSpeed::ToByte(ScanSpeed::Medium), 10);
    EXPECT_EQ(ScanSpeed::ToByte(ScanSpeed::Fast), 5);
}

TEST(UserButtonTexts, SpeedDialsHooksAndRate)
{
    const QStringList& memories = SelcallSpeedDialTexts();
    // Forty memories, M1 to M40; index 9 is M10.
    ASSERT_EQ(memories.size(), 40);
    EXPECT_EQ(memories.front(), QStringLiteral("M1"));
    EXPECT_EQ(memories.at(9), QStringLiteral("M10"));
    EXPECT_EQ(memories.back(), QStringLiteral("M40"));
    // The hook texts are in the bit order of byte 52: Monitor is bit 0, Arm Selcall ANI bit 4,
    // Beep bit 7.
    EXPECT_EQ(HookActionTexts(),
              (QStringList{QStringLiteral("Monitor"), QStringLiteral("Hold Scan"), QStringLiteral("Clear Quiet"),
                           QStringLiteral("Enter Quiet"), QStringLiteral("Arm Selcall ANI"),
                           QStringLiteral("Arm DTMF Mem1"), QStringLiteral("Timeout"), QStringLiteral("Beep")}));
    EXPECT_EQ(PriorityCheckRateText(1), QStringLiteral("Every 1 channels"));
    EXPECT_EQ(PriorityCheckRateText(10), QStringLiteral("Every 10 channels"));
}

// ---------------------------------------------------------------- recall lists

TEST(RecallLists, ChannelsCbAndHiddenInOrder)
{
    // An extended table of 256 records; channel n is record n and its list value is n − 1.
    ChData table(256, ChLayout::Extended);
    PutChannel(table, 1, QStringLiteral("FIRST      "));
    PutChannel(table, 12, QStringLiteral("TWELVE     "));
    // Flags of 0 leave the channel off the list.
    PutChannel(table, 13, QStringLiteral("OFF        "), 0x00);            // receiving, not on the knob
    // A group channel that is enabled is listed like any other.
    PutChannel(table, 14, QStringLiteral("GROUP      "), ChFlagA::kEnabled | ChFlagA::kGroup);
    PutChannel(table, 99, QStringLiteral("LAST       "));
    PutChannel(table, 100, QStringLiteral("HUNDRED    "));
    PutChannel(table, 101, QStringLiteral("CB SLOT    "));
    PutChannel(table, 180, QStringLiteral("CB END     "));
    PutChannel(table, 181, QStringLiteral("AFTER CB   "));
    PutChannel(table, 231, QStringLiteral("TOP        "));
    PutChannel(table, 232, QStringLiteral("HIDDEN 1   "));
    PutChannel(table, 256, QStringLiteral("HIDDEN 25  "));
    CH_DATA_STRUCT erased{0xFFFF, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, QString()};
    table.PutRaw(50, erased);                                               // erased: not in use

    // Each entry shows the three-digit channel number and the name; channels come in number order.
    const RecallList off = RecallChannels(table, false);
    const RecallList expectedOff = {
        {QStringLiteral("001 FIRST      "), 0},      {QStringLiteral("012 TWELVE     "), 11},
        {QStringLiteral("014 GROUP      "), 13},     {QStringLiteral("099 LAST       "), 98},
        {QStringLiteral("100 HUNDRED    "), 99},     {QStringLiteral("101 CB SLOT    "), 100},
        {QStringLiteral("180 CB END     "), 179},    {QStringLiteral("181 AFTER CB   "), 180},
        {QStringLiteral("231 TOP        "), 230},    {QStringLiteral("232 HIDDEN 1   "), 231},
        {QStringLiteral("256 HIDDEN 25  "), 255},
    };
    EXPECT_EQ(off, expectedOff);

    // CB on: the records 101..180 are the CB channels', listed as CB 01..80.
    const RecallList on = RecallChannels(table, true);
    // CB on drops channels 101 and 180 from the eleven and adds 80 CB entries: 9 + 80.
    ASSERT_EQ(on.size(), 9 + 80);
    // Channel 100 stays as itself; it is not a CB channel.
    EXPECT_EQ(on.at(4), (RecallEntry{QStringLiteral("100 HUNDRED    "), 99}));
    EXPECT_EQ(on.at(5), (RecallEntry{QStringLiteral("181 AFTER CB   "), 180}));
    EXPECT_EQ(on.at(6), (RecallEntry{QStringLiteral("231 TOP        "), 230}));
    // The CB entries come after channel 231 and before the hidden channels 232 and up; CB nn has
    // the value 99 + nn, so CB 07 is 106.
    EXPECT_EQ(on.at(7), (RecallEntry{QStringLiteral("CB 01"), 100}));
    EXPECT_EQ(on.at(13), (RecallEntry{QStringLiteral("CB 07"), 106}));
    EXPECT_EQ(on.at(86), (RecallEntry{QStringLiteral("CB 80"), 179}));
    EXPECT_EQ(on.at(87), (RecallEntry{QStringLiteral("232 HIDDEN 1   "), 231}));
    EXPECT_EQ(on.at(88), (RecallEntry{QStringLiteral("256 HIDDEN 25  "), 255}));
}

TEST(RecallLists, ShortLayoutHasNoChannelsAbove99)
{
    // In the short layout of 124 records, channels 100 and up are not listed even when in use.
    ChData table(124, ChLayout::Short);
    PutChannel(table, 12, QStringLiteral("CH12"));
    PutChannel(table, 99, QStringLiteral("CH99"));
    PutChannel(table, 100, QStringLiteral("HID"));
    PutChannel(table, 124, QStringLiteral("HID"));
    EXPECT_EQ(RecallChannels(table, false),
              (RecallList{{QStringLiteral("012 CH12"), 11}, {QStringLiteral("099 CH99"), 98}}));
    const RecallList on = RecallChannels(table, true);
    // Channels 12 and 99, then the 80 CB entries after them.
    ASSERT_EQ(on.size(), 82);
    EXPECT_EQ(on.at(2), (RecallEntry{QStringLiteral("CB 01"), 100}));
    EXPECT_EQ(on.back(), (RecallEntry{QStringLiteral("CB 80"), 179}));
}

TEST(RecallLists, EmptyWithoutChannelsAndCb)
{
    // A new table has no channel in use, so only the CB switch can give entries.
    EXPECT_TRUE(RecallChannels(ChData(256, ChLayout::Extended), false).isEmpty());
    EXPECT_TRUE(RecallChannels(ChData(124, ChLayout::Short), false).isEmpty());
    EXPECT_EQ(RecallChannels(ChData(124, ChLayout::Short), true).size(), 80);
}

// The image form reads the table of the layout and the CB switch (71
// bit 3), and lists what the test's own reading of the rules expects.
TEST(RecallLists, FromTheImageNoValueTwice)
{
    // Six seeds, both layouts and the CB switch both ways give 24 random images.
    for (unsigned seed = 1; seed <= 6; ++seed)
        for (bool extended : {false, true})
            for (bool cb : {false, true}) {
                Image img = RandomButtonImage(seed);
                // Bit 3 of byte 71 is the CB switch; the other bits keep their random values.
                img.bytes[71] = static_cast<uint8_t>(cb ? img.bytes[71] | 0x08 : img.bytes[71] & ~0x08);
                EXPECT_EQ(CbChannelsOn(img.buffer), cb);
                const RecallList list =
                    RecallChannels(img.buffer, extended ? ChLayout::Extended : ChLayout::Short);
                std::vector<int> values = Values(list);
                // RecallValues in UserButtonImages.h is the test's own reading of the rules; the
                // list must match it in order.
                EXPECT_EQ(values, RecallValues(img.bytes, extended)) << seed << extended << cb;
                // After sorting, equal values would be next to each other; adjacent_find returning
                // end means each value is listed once.
                std::sort(values.begin(), values.end());
                EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end()) << seed << extended << cb;
            }
}

TEST(RecallLists, TheEntryAStoredValueShows)
{
    const RecallList list = {{QStringLiteral("012 A"), 11}, {QStringLiteral("CB 07"), 106},
                             {QStringLiteral("232 H"), 231}};
    // The index is the entry's position in the list, not its value.
    EXPECT_EQ(RecallEntryIndex(list, 11), 0);
    EXPECT_EQ(RecallEntryIndex(list, 106), 1);
    EXPECT_EQ(RecallEntryIndex(list, 231), 2);
    // A value that no entry has shows the first entry.
    EXPECT_EQ(RecallEntryIndex(list, 12), 0); // not listed: the first entry
    EXPECT_EQ(RecallEntryIndex(list, 255), 0);
    // With an empty list there is no entry to show, so the index is nullopt.
    EXPECT_EQ(RecallEntryIndex(RecallList{}, 11), std::nullopt);
}

// ---------------------------------------------------------------- settings

TEST(UserButtonSettings, KeyCodesOutsideTheListSelectNothingAndAreKept)
{
    // Codes 0..44 load as themselves; 45 and above load as nullopt.
    struct Case {
        int stored;
        std::optional<int> loaded;
    } cases[] = {{0, 0}, {13, 13}, {41, 41}, {42, 42}, {43, 43}, {44, 44}, {45, std::nullopt}, {255, std::nullopt}};
    for (UserKey key : kUserKeys)
        for (const Case& c : cases) {
            Image img = RandomButtonImage(3);
            // Only the key's function byte is set; the rest of the image stays random.
            img.buffer.SetByte(KeyFunctionAddress(key), c.stored);
            UserButtonSettings s = UserButtonSettings::Load(img.buffer, ChLayout::Extended);
            EXPECT_EQ(s.keys[KeyIndex(key)], c.loaded) << KeyName(key).toStdString() << " " << c.stored;
            // A key with no selection is not a problem for Check.
            ASSERT_EQ(s.Check(), std::nullopt);
            s.Store(img.buffer);
            // Store writes back a code that loaded as nullopt unchanged.
            EXPECT_EQ(img.buffer.GetByte(KeyFunctionAddress(key)), c.stored) << KeyName(key).toStdString();
        }
}

// Memories 0..39 stand for M1..M40; a byte of 40 or more loads as nullopt and Store keeps it.
TEST(UserButtonSettings, SpeedDialMemoriesBeyondM40SelectNothingAndAreKept)
{
    struct Case {
        int stored;
        std::optional<int> loaded;
    } cases[] = {{0, 0}, {39, 39}, {40, std::nullopt}, {99, std::nullopt}, {255, std::nullopt}};
    for (bool extended : {false, true})
        for (UserKey key : kUserKeys)
            for (const Case& c : cases) {
                Image img = RandomButtonImage(4);
                img.buffer.SetByte(SelcallSpeedDialAddress(key), c.stored);
                UserButtonSettings s =
                    UserButtonSettings::Load(img.buffer, extended ? ChLayout::Extended : ChLayout::Short);
                EXPECT_EQ(s.selcallSpeedDial[KeyIndex(key)], c.loaded) << c.stored;
                s.Store(img.buffer);
                EXPECT_EQ(img.buffer.GetByte(SelcallSpeedDialAddress(key)), c.stored);
            }
}

// A stored value shows its entry, else the first; none at all when the
// list is empty, and then the byte is kept.
TEST(UserButtonSettings, RecallValues)
{
    // loaded is the list value shown for the stored byte under the case's layout and CB switch.
    struct Case {
        bool extended;
        bool cb;
        int stored;
        std::optional<int> loaded;
    } cases[] = {
        {true, false, 11, 11},    // channel 12
        {true, false, 99, 99},    // channel 100
        {true, true, 99, 99},     // channel 100, not "CB 00"
        {true, true, 106, 106},   // CB 07
        {true, false, 106, 0},    // channel 107 is not in use: the first entry
        {true, false, 231, 231},  // hidden channel 232
        {true, true, 255, 255},   // hidden channel 256
        {true, false, 240, 0},    // hidden channel 241 is not in use
        {true, true, 180, 0},     // channel 181 is not in use
        {false, true, 106, 106},  // CB in the short layout too
        {false, true, 99, 0},     // short layout: no channel 100
        {false, false, 106, 0},
        {false, false, 231, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.extended ? " extended" : " short") + (c.cb ? " CB" : ""));
        const ChLayout layout = c.extended ? ChLayout::Extended : ChLayout::Short;
        // The table has channels 1 and 12 in both layouts, plus 100, 232 and 256 in the extended
        // one.
        ChData table(c.extended ? 256 : 124, layout);
        PutChannel(table, 1, QStringLiteral("ONE"));
        PutChannel(table, 12, QStringLiteral("TWELVE"));
        if (c.extended) {
            PutChannel(table, 100, QStringLiteral("HUNDRED"));
            PutChannel(table, 232, QStringLiteral("H1"));
            PutChannel(table, 256, QStringLiteral("H25"));
        }
        Image img;
        // Saved into a zero image, so every other record is one the table left unset.
        table.SaveToImage(img.buffer);
        // The whole byte is set, so only the CB bit can be on.
        img.bytes[71] = c.cb ? 0x08 : 0x00;
        // Bytes 89..92 hold recall channels M1..M4; all four get the same stored value.
        for (int a = 89; a <= 92; ++a)
            img.buffer.SetByte(a, c.stored);
        UserButtonSettings s = UserButtonSettings::Load(img.buffer, layout);
        for (const auto& recall : s.recall)
            EXPECT_EQ(recall, c.loaded);
        s.Store(img.buffer);
        for (int a = 89; a <= 92; ++a)
            EXPECT_EQ(img.buffer.GetByte(a), c.loaded.value_or(c.stored)) << a;
    }

    // No channel in use and no CB channels: nothing to show, nothing stored.
    Image img;
    // The zero image has no channel in use and the CB bit clear; the values 106..109 would be CB
    // channels if CB were on.
    for (int a = 89; a <= 92; ++a)
        img.buffer.SetByte(a, 17 + a);
    UserButtonSettings s = UserButtonSettings::Load(img.buffer, ChLayout::Extended);
    for (const auto& recall : s.recall)
        EXPECT_EQ(recall, std::nullopt);
    EXPECT_EQ(s.Check(), std::nullopt);
    s.Store(img.buffer);
    for (int a = 89; a <= 92; ++a)
        EXPECT_EQ(img.buffer.GetByte(a), 17 + a);
}

// The low three bits of byte 74 follow the keys and the group scan flag; bits 3..7 keep what was
// there.
TEST(UserButtonSettings, ScanModeBitsFollowTheKeys)
{
    struct Case {
        std::vector<std::pair<UserKey, int>> keys;
        bool groupScan;
        int bits;
    } cases[] = {
        {{}, false, 0x03},
        {{}, true, 0x03},                                               // no Scan key, whatever the mode
        {{{UserKey::A, 6}}, true, 0x03},                                // a toggle alone is no Scan key
        {{{UserKey::A, 5}, {UserKey::Call, 6}}, false, 0x00},
        {{{UserKey::F4, 6}, {UserKey::F1, 5}}, true, 0x00},
        {{{UserKey::B, 5}}, false, 0x02},
        {{{UserKey::Call, 5}}, true, 0x06},
    };
    for (const Case& c : cases) {
        // Three starting bytes check that the upper five bits are kept whatever they hold.
        for (int before : {0x00, 0xFF, 0xA9}) {
            Image img;
            img.bytes[74] = static_cast<uint8_t>(before);
            UserButtonSettings s = UserButtonSettings::Load(img.buffer, ChLayout::Short);
            // Keys are cleared first, so only the case's keys hold a function.
            for (auto& k : s.keys)
                k = 0;
            for (const auto& [key, code] : c.keys)
                s.keys[KeyIndex(key)] = code;
            s.groupScan = c.groupScan;
            s.Store(img.buffer);
            // With only a Scan key, OS mode writes 0x02 and GS mode 0x06; a Scan key with a toggle
            // key writes 0x00 in either mode.
            EXPECT_EQ(img.bytes[74], (before & 0xF8) | c.bits) << c.bits << " over " << before;
        }
    }
}

TEST(UserButtonSettings, ScanModeShownFromBit2)
{
    // Only bit 2 sets groupScan; bits 0 and 1 and the upper bits do not.
    for (int byte : {0x00, 0x03, 0x04, 0x07, 0xFB, 0xFF}) {
        Image img;
        img.bytes[74] = static_cast<uint8_t>(byte);
        EXPECT_EQ(UserButtonSettings::Load(img.buffer, ChLayout::Short).groupScan, (byte & 0x04) != 0) << byte;
    }
}

TEST(UserButtonSettings, FlagsHaveTheirBits)
{
    struct Case {
        // A pointer to member lets one loop load, flip and store each flag.
        bool UserButtonSettings::*flag;
        int address;
        int bit;
    } cases[] = {
        {&UserButtonSettings::digitalInputsAsKeys, 79, 0x40}, {&UserButtonSettings::fastResponse, 79, 0x20},
        {&UserButtonSettings::recallModify, 72, 0x04},        {&UserButtonSettings::quietModify, 72, 0x01},
        {&UserButtonSettings::callToQuickEdit, 77, 0x20},     {&UserButtonSettings::monitorUnmutes, 71, 0x40},
        {&UserButtonSettings::scanModify, 72, 0x02},          {&UserButtonSettings::txOnHold, 78, 0x40},
    };
    for (const Case& c : cases) {
        // Each starting byte is tried with the flag's bit both set and clear.
        for (int before : {0x00, 0xFF, 0x5A, 0xA5}) {
            Image img = RandomButtonImage(8);
            img.bytes[static_cast<size_t>(c.address)] = static_cast<uint8_t>(before);
            UserButtonSettings s = UserButtonSettings::Load(img.buffer, ChLayout::Short);
            EXPECT_EQ(s.*c.flag, (before & c.bit) != 0) << c.address << "/" << c.bit;
            s.*c.flag = !(s.*c.flag);
            s.Store(img.buffer);
            // Flipping one flag flips only its bit; the other bits of the byte are kept.
            EXPECT_EQ(img.bytes[static_cast<size_t>(c.address)], before ^ c.bit) << c.address << "/" << c.bit;
        }
    }
}

TEST(UserButtonSettings, HookActionsAreTheBitsOf52)
{
    // Bit n of byte 52 is hook action n.
    for (int byte : {0x00, 0x01, 0x80, 0x5A, 0xFF}) {
        Image img = RandomButtonImage(9);
        img.bytes[52] = static_cast<uint8_t>(byte);
        UserButtonSettings s = UserButtonSettings::Load(img.buffer, ChLayout::Short);
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ(s.hookActions[static_cast<size_t>(bit)], (byte & (1 << bit)) != 0) << byte << " bit " << bit;
        s.hookActions[7] = !s.hookActions[7];
        s.hookActions[0] = !s.hookActions[0];
        s.Store(img.buffer);
        // Flipping actions 0 and 7 flips bits 0x01 and 0x80, so the byte becomes byte ^ 0x81.
        EXPECT_EQ(img.bytes[52], byte ^ 0x81);
    }
}

TEST(UserButtonSettings, ScanSpeedAndPriorityRateComeInToTheirControls)
{
    // speedStored is the byte Store writes for the loaded speed; rateShown is the rate the control
    // gets and Store writes.
    struct Case {
        int speed;
        int speedStored;
        int rate;
        int rateShown;
    } cases[] = {
        {0, 5, 0, 1},    {5, 5, 1, 1},      {6, 10, 5, 5},   {10, 10, 10, 10},
        {11, 20, 11, 10}, {20, 20, 255, 10}, {255, 20, 3, 3},
    };
    for (const Case& c : cases) {
        Image img = RandomButtonImage(10);
        img.bytes[84] = static_cast<uint8_t>(c.speed);
        img.bytes[85] = static_cast<uint8_t>(c.rate);
        // Store is called on a const object here.
        const UserButtonSettings s = UserButtonSettings::Load(img.buffer, ChLayout::Short);
        EXPECT_EQ(s.priorityCheckRate, c.rateShown) << c.rate;
        s.Store(img.buffer);
        // The speed byte comes back as ToByte(FromByte(byte)): 0 becomes 5, 6 becomes 10, 255
        // becomes 20.
        EXPECT_EQ(img.bytes[84], c.speedStored) << c.speed;
        EXPECT_EQ(img.bytes[85], c.rateShown) << c.rate;
    }
}

TEST(UserButtonSettings, CheckNamesTheFirstSettingThatCannotBeStored)
{
    Image img = RandomButtonImage(11);
    // Loaded from a random image, every value is one Check takes, so each case spoils one setting
    // only.
    const UserButtonSettings good = UserButtonSettings::Load(img.buffer, ChLayout::Extended);
    EXPECT_EQ(good.Check(), std::nullopt);
    struct Case {
        void (*spoil)(UserButtonSettings&);
        const char* field;
    } cases[] = {
        {[](UserButtonSettings& s) { s.keys[0] = 45; }, "button_a"},
        {[](UserButtonSettings& s) { s.keys[6] = -1; }, "button_call"},
        {[](UserButtonSettings& s) { s.recall[2] = 256; }, "recall_channel_m3"},
        {[](UserButtonSettings& s) { s.dtmf[3] = QStringLiteral("12a"); }, "dtmf_memory_4"},
        {[](UserButtonSettings& s) { s.dtmf[0] = QStringLiteral("0123456789*#p"); }, "dtmf_memory_1"},
        {[](UserButtonSettings& s) { s.dtmf[1] = QStringLiteral("P"); }, "dtmf_memory_2"},
        {[](UserButtonSettings& s) { s.priorityCheckRate = 0; }, "priority_check_rate"},
        {[](UserButtonSettings& s) { s.priorityCheckRate = 11; }, "priority_check_rate"},
        {[](UserButtonSettings& s) { s.scanSpeed = static_cast<ScanSpeed::Item>(3); }, "scan_speed"},
        {[](UserButtonSettings& s) { s.selcallSpeedDial[4] = 40; }, "selcall_speed_dial_f3"},
    };
    for (const Case& c : cases) {
        UserButtonSettings s = good;
        c.spoil(s);
        const auto problem = s.Check();
        ASSERT_TRUE(problem.has_value()) << c.field;
        EXPECT_STREQ(problem->field, c.field);
        // The name Check gives must be one of the field table's names.
        EXPECT_NE(FindUserButtonField(QLatin1String(problem->field)), nullptr) << c.field;
    }
}

// An untouched load and store changes only what the window cannot show as
// it is stored (UserButtonImages.h), in both layouts, CB on and off.
TEST(UserButtonSettings, UntouchedStoreKeepsAllButTheNormalisedBytes)
{
    // Counts images for which the expected store differs from the loaded bytes.
    int normalised = 0;
    for (unsigned seed = 1; seed <= 12; ++seed)
        for (bool extended : {false, true})
            for (bool cb : {false, true}) {
                Image img = RandomButtonImage(seed);
                // Bit 3 of byte 71 is set or cleared so each image is tried with CB on and off.
                img.bytes[71] = static_cast<uint8_t>(cb ? img.bytes[71] | 0x08 : img.bytes[71] & ~0x08);
                // UntouchedStore is the test's own model of what a load and store with no change
                // writes.
                const ImageBytes expected = UntouchedStore(img.bytes, extended);
                // The comparison adds 1 when the store must change something.
                normalised += expected != img.bytes;
                UserButtonSettings::Load(img.buffer, extended ? ChLayout::Extended : ChLayout::Short)
                    .Store(img.buffer);
                EXPECT_EQ(img.bytes, expected) << "seed " << seed << (extended ? " extended" : " short")
                                               << (cb ? " CB" : "") << Differences(expected, img.bytes).toStdString();
            }
    // Random bytes hold much the window normalises.
    EXPECT_EQ(normalised, 12 * 2 * 2);
}

TEST(UserButtonSettings, StoreWritesOnlyTheBitsOfItsFieldTable)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Image img = RandomButtonImage(seed);
        const Image before = img;
        // A second generator, seeded apart from the image's, picks the new settings.
        std::mt19937 gen(seed + 50);
        UserButtonSettings s = UserButtonSettings::Load(img.buffer, ChLayout::Extended);
        // Every value drawn is one Check takes: codes 0..44, recall 0..255, up to 12 tones,
        // memories 0..39, rate 1..10.
        for (auto& k : s.keys)
            k = static_cast<int>(gen() % 45);
        for (auto& r : s.recall)
            r = static_cast<int>(gen() % 256);
        for (auto& d : s.dtmf) {
            d.clear();
            const int length = static_cast<int>(gen() % 13);
            for (int i = 0; i < length; ++i)
                d += Dtmf::Tones().at(static_cast<int>(gen() % 13));
        }
        for (auto& m : s.selcallSpeedDial)
            m = static_cast<int>(gen() % 40);
        for (auto& h : s.hookActions)
            h = gen() % 2;
        s.digitalInputsAsKeys = !s.digitalInputsAsKeys;
        s.txOnHold = !s.txOnHold;
        s.monitorUnmutes = !s.monitorUnmutes;
        s.groupScan = !s.groupScan;
        s.scanSpeed = static_cast<ScanSpeed::Item>(gen() % 3);
        s.priorityCheckRate = static_cast<int>(1 + gen() % 10);
        ASSERT_EQ(s.Check(), std::nullopt);
        s.Store(img.buffer);
        // Bits that no field of the user button table owns must be unchanged.
        EXPECT_TRUE(OnlyOwnedBitsChanged(before, img)) << "seed " << seed;
        // Recall channels are not compared: a random value that has no entry reloads as the first
        // entry, as the RecallValues test shows.
        const UserButtonSettings back = UserButtonSettings::Load(img.buffer, ChLayout::Extended);
        EXPECT_EQ(back.keys, s.keys);
        EXPECT_EQ(back.dtmf, s.dtmf);
        EXPECT_EQ(back.selcallSpeedDial, s.selcallSpeedDial);
        EXPECT_EQ(back.hookActions, s.hookActions);
    }
}

// ---------------------------------------------------------------- enabling rules

TEST(UserButtonEnabling, EachRule)
{
    using Keys = std::array<std::optional<int>, 7>;
    // Keys not named by a case stay at 0, Disabled.
    auto keys = [](std::initializer_list<std::pair<UserKey, int>> set) {
        Keys k{0, 0, 0, 0, 0, 0, 0};
        for (const auto& [key, code] : set)
            k[KeyIndex(key)] = code;
        return k;
    };
    using E = UserButtonEnables;

    // All keys disabled: only the two always-on DTMF memories.
    E none = E::For(keys({}), false, false);
    E expectedNone;
    // DTMF memories 3 and 4 are always enabled; memories 1 and 2 only when a key uses them.
    expectedNone.dtmf = {false, false, true, true};
    EXPECT_EQ(none, expectedNone);
    // Keys without a selection have no function.
    EXPECT_EQ(E::For(Keys{}, false, false), expectedNone);

    // F2 "Recall channel M3 & speed dial DTMF M2".
    E f2 = E::For(keys({{UserKey::F2, 31}}), false, false);
    EXPECT_EQ(f2.recall, (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(f2.dtmf, (std::array<bool, 4>{false, true, true, true}));
    // Recall modify is not enabled by a recall that also speed dials.
    EXPECT_FALSE(f2.recallModify);

    // Code 8, Quiet, enables quiet modify.
    EXPECT_TRUE(E::For(keys({{UserKey::Call, 8}}), false, false).quietModify);

    struct MemoryCase {
        int code;
        std::array<bool, 4> recall;
        std::array<bool, 4> dtmf;
        bool recallModify;
    } memories[] = {
        {9, {true, false, false, false}, {false, false, true, true}, true},
        {12, {false, false, false, true}, {false, false, true, true}, true},
        {14, {true, false, false, false}, {false, false, true, true}, false},
        {17, {false, false, false, true}, {false, false, true, true}, false},
        {18, {false, false, false, false}, {true, false, true, true}, false},
        {19, {false, false, false, false}, {false, true, true, true}, false},
        {20, {false, false, false, false}, {false, false, true, true}, false},
        {22, {true, false, false, false}, {true, false, true, true}, false},
        {25, {true, false, false, false}, {false, false, true, true}, false},
        {27, {false, true, false, false}, {false, true, true, true}, false},
        {34, {false, false, false, true}, {true, false, true, true}, false},
        {37, {false, false, false, true}, {false, false, true, true}, false},
    };
    for (const MemoryCase& c : memories) {
        const E e = E::For(keys({{UserKey::B, c.code}}), false, false);
        EXPECT_EQ(e.recall, c.recall) << c.code;
        EXPECT_EQ(e.dtmf, c.dtmf) << c.code;
        EXPECT_EQ(e.recallModify, c.recallModify) << c.code;
    }

    // Selcall speed dial: each list for its own key with 13..17.
    const E selcall = E::For(keys({{UserKey::A, 13}, {UserKey::F3, 17}, {UserKey::Call, 18}}), false, false);
    // Indices follow key order: A is 0, F3 is 4.
    EXPECT_EQ(selcall.selcallSpeedDial, (std::array<bool, 7>{true, false, false, false, true, false, false}));
    EXPECT_TRUE(E::For(keys({{UserKey::Call, 15}}), false, false).selcallSpeedDial[6]);

    // Monitor unmutes: Monitor on any key, Monitor (toggle) on F1..Call,
    // the hook action Monitor.
    struct MonitorCase {
        UserKey key;
        int code;
        bool hook;
        bool on;
    } monitors[] = {
        {UserKey::A, 2, false, true},   {UserKey::Call, 2, false, true}, {UserKey::A, 40, false, false},
        {UserKey::B, 40, false, false}, {UserKey::F1, 40, false, true},  {UserKey::Call, 40, false, true},
        {UserKey::A, 0, true, true},    {UserKey::A, 0, false, false},
    };
    for (const MonitorCase& c : monitors)
        EXPECT_EQ(E::For(keys({{c.key, c.code}}), false, c.hook).monitorUnmutes, c.on)
            << KeyName(c.key).toStdString() << " " << c.code << (c.hook ? " hook" : "");
}

TEST(UserButtonEnabling, Scanning)
{
    using Keys = std::array<std::optional<int>, 7>;
    // The expected flags follow the field order: scanKey, toggleKey, scanModeChoice,
    // priorityCheck, scanModify, scanSpeed, recallM1.
    struct Case {
        Keys keys;
        bool groupScan;
        bool scanKey, toggleKey, scanModeChoice, priorityCheck, scanModify, scanSpeed, recallM1;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0}, false, false, false, false, false, false, false, false},
        {{0, 0, 0, 0, 0, 0, 0}, true, false, false, false, false, false, false, false},
        {{6, 0, 0, 0, 0, 0, 0}, true, false, true, false, false, false, false, false},
        {{5, 0, 0, 0, 0, 0, 0}, false, true, false, true, false, true, true, false},
        {{5, 0, 0, 0, 0, 0, 0}, true, true, false, true, true, true, true, true},
        {{5, 6, 0, 0, 0, 0, 0}, false, true, true, false, true, true, true, true},
        {{0, 0, 0, 0, 0, 6, 5}, true, true, true, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        const UserButtonEnables e = UserButtonEnables::For(c.keys, c.groupScan, false);
        // Every case sets all seven keys, so dereferencing them is valid.
        const std::string trace = std::to_string(*c.keys[0]) + std::to_string(*c.keys[1]) +
                                  std::to_string(*c.keys[6]) + (c.groupScan ? " GS" : " OS");
        EXPECT_EQ(e.scanKey, c.scanKey) << trace;
        EXPECT_EQ(e.toggleKey, c.toggleKey) << trace;
        EXPECT_EQ(e.scanModeChoice, c.scanModeChoice) << trace;
        EXPECT_EQ(e.priorityCheck, c.priorityCheck) << trace;
        EXPECT_EQ(e.scanModify, c.scanModify) << trace;
        EXPECT_EQ(e.scanSpeed, c.scanSpeed) << trace;
        EXPECT_EQ(e.recall[0], c.recallM1) << trace;
        // No scan setting enables recall M2.
        EXPECT_FALSE(e.recall[1]) << trace;
    }
}

// ---------------------------------------------------------------- field table

TEST(UserButtonFieldTable, NamesAreUniqueLowerCaseAndNoBitIsShared)
{
    EXPECT_TRUE(WellFormedFieldTable(UserButtonFieldTable()));
    // 7 keys, 2 flags of byte 79, 4 recall channels, 4 flags of bytes 71, 72 and 77, 4 DTMF
    // memories, 5 scan fields, 7 speed dials and 8 hook actions: 41 fields.
    EXPECT_EQ(UserButtonFieldTable().size(), 7u + 2 + 4 + 4 + 4 + 5 + 7 + 8);
    struct Case {
        const char* name;
        const char* control;
        int address;
        int mask;
        size_t bytes;
    } cases[] = {
        {"button_a", "cmbButtonA", 141, 0xFF, 1},
        {"button_f4", "cmbButtonF4", 146, 0xFF, 1},
        {"button_call", "cmbButtonCall", 80, 0xFF, 1},
        {"digital_inputs_as_keys", "chkEnD1D4", 79, 0x40, 1},
        {"keys_fast_response", "chkF1F4RsImm", 79, 0x20, 1},
        {"recall_channel_m1", "cmbRecallM1", 89, 0xFF, 1},
        {"recall_channel_m4", "cmbRecallM4", 92, 0xFF, 1},
        {"recall_channel_modify", "chkRecallChMod", 72, 0x04, 1},
        {"quiet_memory_modify", "chkQuietMemMod", 72, 0x01, 1},
        {"call_to_quick_edit", "chkCallButtonEnabled", 77, 0x20, 1},
        {"monitor_unmutes", "chkMonitorOpenSql", 71, 0x40, 1},
        {"dtmf_memory_1", "txtDtmfMem1", 147, 0xFF, 6},
        {"dtmf_memory_4", "txtDtmfMem4", 165, 0xFF, 6},
        {"scan_mode", "rbGsMode", 74, 0x07, 1},
        {"scan_memory_modify", "chkScanMemMod", 72, 0x02, 1},
        {"scan_speed", "cmbScanSpeed", 84, 0xFF, 1},
        {"priority_check_rate", "hsbPriCheckRate", 85, 0xFF, 1},
        {"group_scan_tx_on_hold", "chkGsTxOnHold", 78, 0x40, 1},
        {"selcall_speed_dial_a", "cmbSelcallBtnA", 173, 0xFF, 1},
        {"selcall_speed_dial_call", "cmbSelcallBtnCall", 179, 0xFF, 1},
        {"hook_monitor", "chkOffHook_0", 52, 0x01, 1},
        {"hook_arm_selcall_ani", "chkOffHook_4", 52, 0x10, 1},
        {"hook_beep", "chkOffHook_7", 52, 0x80, 1},
    };
    for (const Case& c : cases) {
        const FieldInfo* f = FindUserButtonField(QString::fromLatin1(c.name));
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->control, QString::fromLatin1(c.control)) << c.name;
        // A DTMF field owns six consecutive bytes, each with mask 0xFF; the other fields own one
        // byte.
        ASSERT_EQ(f->bits.size(), c.bytes) << c.name;
        for (size_t i = 0; i < c.bytes; ++i) {
            // Byte i of a field lies at its first address plus i.
            EXPECT_EQ(f->bits[i].address, c.address + static_cast<int>(i)) << c.name;
            EXPECT_EQ(f->bits[i].mask, c.mask) << c.name;
        }
    }
    // An unknown name gives nullptr.
    EXPECT_EQ(FindUserButtonField(QStringLiteral("button_g")), nullptr);
}

} // namespace
