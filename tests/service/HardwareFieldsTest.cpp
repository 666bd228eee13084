// The hardware options' fields in both images: encodings, store rules and
// the bits each field owns.
#include "FieldChecks.h"
#include "pmr/OptionsFields.h"
#include "service/HardwareFields.h"
#include "telemetry/Eeprom.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

// Holds an 8192-byte buffer with an EEPROM view over its first `size` bytes. `bytes` is declared
// before `eeprom`, so it exists when the view is built. A zero seed leaves every byte 0 and never
// calls the generator. Any other seed fills all 8192 bytes with the low 8 bits of mt19937 output,
// so the same seed always gives the same image.
struct Image {
    explicit Image(int size, unsigned seed = 0) : eeprom(bytes.data(), size)
    {
        std::mt19937 gen(seed);
        for (auto& b : bytes)
            b = seed == 0 ? 0 : static_cast<uint8_t>(gen());
    }
    // All 8192 bytes are kept even for a 2048-byte image. The tests compare whole arrays, so a
    // store must also leave the bytes past the view's size alone.
    std::array<uint8_t, 8192> bytes{};
    EEPROM eeprom;
};

// The preset lives in bits 4 and 5. Bit 4 alone, or both bits, shows 0 (SQL-1); bit 5 alone shows
// 1; neither shows 2. Storing 0 sets bit 4 and clears bit 5, 1 does the reverse, and 2 clears
// both, with the other six bits kept.
TEST(HardwareFields, SquelchPresetRule)
{
    struct Case {
        int byte;
        int shown;
        int stored; // what an untouched store leaves
    };
    const Case cases[] = {
        {0x00, 2, 0x00}, {0x10, 0, 0x10}, {0x20, 1, 0x20},
        {0x30, 0, 0x10}, // both set: SQL-1, and bit 5 goes
        {0xCF, 2, 0xCF}, {0xFF, 0, 0xDF}, {0xEF, 1, 0xEF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SquelchPresetOf(c.byte), c.shown) << c.byte;
        // Only a byte with both bits set changes on an untouched round trip. For example, 0x30
        // shows 0 and is written back as 0x10.
        EXPECT_EQ(WithSquelchPreset(c.byte, SquelchPresetOf(c.byte)), c.stored) << c.byte;
    }
    EXPECT_EQ(WithSquelchPreset(0xFF, 0), 0xDF);
    EXPECT_EQ(WithSquelchPreset(0xFF, 1), 0xEF);
    EXPECT_EQ(WithSquelchPreset(0xFF, 2), 0xCF);
}

// The millisecond text is the bar value times ten, so 255 gives 2550. On the CTCSS bar, 127 is
// 100%, 64 shows 50% and 255 shows 200%.
TEST(HardwareFields, BarTexts)
{
    EXPECT_EQ(MilliSecondsText(0), "0 mSec");
    EXPECT_EQ(MilliSecondsText(5), "50 mSec");
    EXPECT_EQ(MilliSecondsText(255), "2550 mSec");
    EXPECT_EQ(CtcssLevelText(64), "50%");
    EXPECT_EQ(CtcssLevelText(127), "100%");
    EXPECT_EQ(CtcssLevelText(255), "200%");
    EXPECT_EQ(SerialRateItems(), (QStringList{"4800bps", "9600bps", "19200bps", "38400bps"}));
}

// Forty seeded images, with byte 50 cycling through types 0, 1 and 2. A load followed by an
// untouched store may change only two things: the squelch byte's normalisation, and bit 3 of byte
// 72 on any type but 1.
TEST(HardwareFields, TelemetryUntouchedStoreKeepsEveryByteButTheNormalisations)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Image img(2048, seed);
        img.bytes[50] = seed % 3; // telemetry, data and PMR types
        const std::array<uint8_t, 8192> before = img.bytes;
        TelemetryHardware::Load(img.eeprom).Store(img.eeprom);
        std::array<uint8_t, 8192> expected = before;
        // This changes byte 70 only when bits 4 and 5 are both set.
        expected[70] = static_cast<uint8_t>(WithSquelchPreset(before[70], SquelchPresetOf(before[70])));
        if (before[50] != 1)
            expected[72] |= 0x08; // "Aux Busy Out on Audio Traffic" only a data radio chooses
        ASSERT_EQ(img.bytes, expected) << "seed " << seed;
    }
}

TEST(HardwareFields, TelemetryFields)
{
    Image img(2048);
    img.bytes[50] = 1;
    img.bytes[51] = 5;
    img.bytes[52] = 10;
    img.bytes[53] = 255;
    img.bytes[70] = 0x20;
    img.bytes[72] = 0b1010'0101;
    img.bytes[73] = 0b0001'1010;
    img.bytes[77] = 0x80;
    img.bytes[114] = 64;
    // Bytes 51, 52 and 53 load as the open debounce, close debounce and minimum unmute times, and
    // byte 114 as the CTCSS level. Byte 70 = 0x20 has only bit 5 set, so it shows preset 1.
    TelemetryHardware s = TelemetryHardware::Load(img.eeprom);
    EXPECT_EQ(s.muteOpenDebounce, 5);
    EXPECT_EQ(s.muteCloseDebounce, 10);
    EXPECT_EQ(s.minUnmute, 255);
    EXPECT_EQ(s.squelchPreset, 1);
    EXPECT_TRUE(s.invertCom2);
    EXPECT_FALSE(s.fanOn);
    EXPECT_FALSE(s.auxBusyOnAudio);
    EXPECT_FALSE(s.auxPtt);
    EXPECT_TRUE(s.auxPttHigh);
    EXPECT_FALSE(s.auxBusy);
    EXPECT_TRUE(s.auxBusyHigh);
    EXPECT_FALSE(s.ctcss);
    EXPECT_TRUE(s.rpk);
    EXPECT_FALSE(s.busyOverride);
    EXPECT_TRUE(s.busyLockout);
    EXPECT_TRUE(s.ctcssNarrow);
    EXPECT_TRUE(s.audioOff);
    EXPECT_EQ(s.ctcssLevel, 64);

    // On a data radio the audio traffic box decides bit 3.
    s.auxBusyOnAudio = true;
    // Here type 1 is a data radio, so bit 3 of byte 72 follows auxBusyOnAudio: 0b1010'0101 becomes
    // 0b1010'1101 and nothing else moves.
    s.Store(img.eeprom);
    EXPECT_EQ(img.bytes[72], 0b1010'1101);
    s.auxBusyOnAudio = false;
    s.Store(img.eeprom);
    EXPECT_EQ(img.bytes[72], 0b1010'0101);
    // On any other radio it is set whatever the box says.
    s.radioType = 0;
    s.Store(img.eeprom);
    EXPECT_EQ(img.bytes[72], 0b1010'1101);
}

// Store builds bits it does not own from the byte copied at Load, not from the image as it now
// stands. Byte 72 is zeroed after Load, yet 0x04 comes back. The 0x08 is added because the zeroed
// image has type 0.
TEST(HardwareFields, TelemetryBytesAreWrittenBackFromTheCopiesTakenAtLoad)
{
    Image img(2048);
    img.bytes[72] = 0x04; // a bit that is not the window's
    TelemetryHardware s = TelemetryHardware::Load(img.eeprom);
    img.bytes[72] = 0x00;
    s.Store(img.eeprom);
    EXPECT_EQ(img.bytes[72], 0x04 | 0x08);
}

TEST(HardwareFields, TelemetryShowRules)
{
    struct Case {
        int type, flags78, word421;
        bool fan, busyOnAudio, warns;
    };
    // The fan box and the audio-traffic box show only on type 1. The audio-traffic box also hides
    // when bit 1 of word 421 is set: 0x0002 hides it, while 0xFFFD has bit 1 clear and shows it.
    // The CTCSS warning comes only on type 0 with bit 3 of byte 78 clear, so 0xF7 warns and 0x08
    // does not.
    const Case cases[] = {
        {0, 0x00, 0x0000, false, false, true},  {0, 0x08, 0x0000, false, false, false},
        {0, 0xF7, 0xFFFF, false, false, true},  {1, 0x00, 0x0000, true, true, false},
        {1, 0x00, 0x0002, true, false, false},  {1, 0x00, 0xFFFD, true, true, false},
        {2, 0x00, 0x0000, false, false, false},
    };
    for (const Case& c : cases) {
        Image img(2048);
        img.bytes[50] = static_cast<uint8_t>(c.type);
        img.bytes[78] = static_cast<uint8_t>(c.flags78);
        img.eeprom.SetWord(421, c.word421);
        const TelemetryHardware s = TelemetryHardware::Load(img.eeprom);
        EXPECT_EQ(s.FanShown(), c.fan) << c.type;
        EXPECT_EQ(s.BusyOnAudioShown(), c.busyOnAudio) << c.type << " " << c.word421;
        EXPECT_EQ(s.CtcssWarns(), c.warns) << c.type << " " << c.flags78;
    }
}

// The PMR image is 8192 bytes and has no radio-type rule. The squelch normalisation of byte 70 is
// the only change an untouched store may make.
TEST(HardwareFields, PmrUntouchedStoreKeepsEveryByteButTheSquelchNormalisation)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Image img(8192, seed);
        const std::array<uint8_t, 8192> before = img.bytes;
        PmrHardware::Load(img.eeprom).Store(img.eeprom);
        std::array<uint8_t, 8192> expected = before;
        expected[70] = static_cast<uint8_t>(WithSquelchPreset(before[70], SquelchPresetOf(before[70])));
        ASSERT_EQ(img.bytes, expected) << "seed " << seed;
    }
}

TEST(HardwareFields, PmrDtmfTonePeriodAndBaudRates)
{
    Image img(8192);
    // The period is 12 bits: byte 171 is the low byte and the low nibble of byte 172 the high
    // nibble, so 0x21 and 0xA3 give 0x321. Each baud index is the low two bits of its byte: 0xF1
    // gives 1 and 0x06 gives 2.
    img.bytes[172] = 0xA3; // selcall's bits 4-7 are A
    img.bytes[171] = 0x21;
    img.bytes[41] = 0xF1;
    img.bytes[42] = 0x06;
    PmrHardware s = PmrHardware::Load(img.eeprom);
    EXPECT_EQ(s.dtmfTonePeriod, 0x321);
    EXPECT_EQ(s.p1Baud, 1);
    EXPECT_EQ(s.p2Baud, 2);

    s.dtmfTonePeriod = 4095;
    s.p1Baud = 3; // "38400bps"
    // Storing 4095 fills byte 171 and the low nibble of byte 172 while selcall's A stays. A p1Baud
    // of 3 replaces only the low two bits of byte 41, so 0xF1 becomes 0xF3.
    s.Store(img.eeprom);
    EXPECT_EQ(img.bytes[171], 0xFF);
    EXPECT_EQ(img.bytes[172], 0xAF);
    EXPECT_EQ(img.bytes[41], 0xF3);
    EXPECT_EQ(img.bytes[42], 0x06);
    s.dtmfTonePeriod = 0;
    s.Store(img.eeprom);
    EXPECT_EQ(img.bytes[171], 0x00);
    EXPECT_EQ(img.bytes[172], 0xA0);
}

TEST(HardwareFields, DtmfTonePeriodText)
{
    struct Case {
        const char* text;
        int value; // -1: refused
    };
    // Only plain digits in 0..4095 are accepted, and leading zeros are allowed ("0100" is 100).
    // Empty text, a fifth digit, letters, spaces, signs and decimals are all refused.
    const Case cases[] = {{"", -1},      {"0", 0},      {"7", 7},        {"0100", 100}, {"4095", 4095},
                          {"4096", -1},  {"9999", -1},  {"40950", -1},   {"12a", -1},   {" 12", -1},
                          {"-1", -1},    {"+1", -1},    {"1.5", -1}};
    for (const Case& c : cases) {
        const std::optional<int> v = ParseDtmfTonePeriod(QString::fromLatin1(c.text));
        EXPECT_EQ(v.value_or(-1), c.value) << c.text;
    }
}

TEST(HardwareFields, FieldTablesAreWellFormed)
{
    EXPECT_TRUE(WellFormedFieldTable(TelemetryHardwareFieldTable()));
    EXPECT_TRUE(WellFormedFieldTable(PmrHardwareFieldTable()));
}

// Every field changed at once writes nothing outside the table's bits.
TEST(HardwareFields, StoresWriteOnlyOwnedBits)
{
    // Every field of both types is changed at once. The image is then compared with the original
    // bit by bit against that type's field table.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Image img(2048, seed);
        img.bytes[50] = 1;
        const std::array<uint8_t, 8192> before = img.bytes;
        TelemetryHardware t = TelemetryHardware::Load(img.eeprom);
        t.muteOpenDebounce ^= 0xFF;
        t.muteCloseDebounce ^= 0xFF;
        t.minUnmute ^= 0xFF;
        // Adding one modulo 3 always moves to a different preset in 0..2.
        t.squelchPreset = (t.squelchPreset + 1) % 3;
        for (bool* b : {&t.invertCom2, &t.fanOn, &t.auxBusyOnAudio, &t.auxPtt, &t.auxPttHigh, &t.auxBusy,
                        &t.auxBusyHigh, &t.ctcss, &t.rpk, &t.busyOverride, &t.busyLockout, &t.ctcssNarrow,
                        &t.audioOff})
            *b = !*b;
        t.ctcssLevel ^= 0xFF;
        t.Store(img.eeprom);
        EXPECT_TRUE(OnlyOwnedBitsChanged(before.data(), img.bytes.data(), 2048, {&TelemetryHardwareFieldTable()}));

        Image pmr(8192, seed);
        const std::array<uint8_t, 8192> pmrBefore = pmr.bytes;
        PmrHardware p = PmrHardware::Load(pmr.eeprom);
        p.muteOpenDebounce ^= 0xFF;
        p.minUnmute ^= 0xFF;
        p.audioPowerDownDelay ^= 0xFF;
        p.beepDelay ^= 0xFF;
        p.squelchPreset = (p.squelchPreset + 1) % 3;
        for (bool* b : {&p.audioPowerDown, &p.max202, &p.macDisplay, &p.powerDownMuted})
            *b = !*b;
        // XOR with 0xFFF flips all 12 bits, so byte 171 and the low nibble of byte 172 must both
        // change. The high nibble, which belongs to selcall, must not.
        p.dtmfTonePeriod ^= 0xFFF;
        // XOR with 3 flips both index bits, so the result is a different index within the four
        // rates.
        p.p1Baud ^= 3;
        p.p2Baud ^= 3;
        p.Store(pmr.eeprom);
        EXPECT_TRUE(OnlyOwnedBitsChanged(pmrBefore.data(), pmr.bytes.data(), 8192, {&PmrHardwareFieldTable()}));
        // And each field did move.
        EXPECT_NE(pmr.bytes[171], pmrBefore[171]);
        EXPECT_NE(pmr.bytes[172] & 0x0F, pmrBefore[172] & 0x0F);
        EXPECT_EQ(pmr.bytes[172] & 0xF0, pmrBefore[172] & 0xF0);
    }
}

} // namespace
