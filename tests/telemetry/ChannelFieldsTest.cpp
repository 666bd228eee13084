// The channel table's encodings: frequency texts, codes, tones and records.
#include "telemetry/ChannelFields.h"

#include "TestImage.h"

#include "radio/FrequencyCode.h"

#include <QSet>
#include <array>
#include <gtest/gtest.h>
#include <random>

using namespace ChannelField;
namespace F = ChannelFrequency;

using Image = TestImage;

namespace {

// The 17-bit VHF form of a code and its extension bit.
uint32_t Vhf17(FrequencyCodeBits bits)
{
    // Bits 0 to 15 hold the code and bit 16 holds the extension, so the VHF tests can read bits 0
    // to 13 as the step count and bits 14 to 16 as the k field as one number.
    return bits.code | (bits.extension ? 0x10000u : 0u);
}

} // namespace

// ---------------------------------------------------------------- text to hertz

TEST(ChannelFrequencyText, ParsesTheDecimalDigitsExactly)
{
    // Each row pairs a text with the exact hertz it must give. The rows cover rounding past the
    // hertz to the nearest (halves up), clamping to 0..1000 MHz, trimmed blanks, an empty text
    // giving 0, and exponent forms.
    struct Case {
        const char* text;
        uint32_t hz;
    } cases[] = {
        {"66.02000", 66020000},   // never 66019999.99…
        {"66.02", 66020000},
        {"0.1", 100000},
        {"470", 470000000},
        {"470.", 470000000},
        {".5", 500000},
        {"477.11875", 477118750},
        {"174.00625", 174006250},
        {"123.456789", 123456789},
        {"123.4567894", 123456789}, // past the hertz: to the nearest
        {"123.4567895", 123456790},
        {"0.0000005", 1},
        {"0.0000004", 0},
        {"999.9999995", 1000000000},
        {"000.00000", 0},
        {"", 0},
        {"   ", 0},
        {" 470.5 ", 470500000},
        {"+470", 470000000},
        {"-5", 0},              // below 0 counts as 0
        {"-0.000001", 0},
        {"1000", 1000000000},
        {"1000.000001", 1000000000}, // above 1000 counts as 1000
        {"1500", 1000000000},
        {"99999999999999999999", 1000000000},
        {"4.7E2", 470000000},
        {"47e1", 470000000},
        {"174006.25e-3", 174006250},
        {"1e-7", 0},
    };
    // ASSERT rather than EXPECT on has_value makes the test return before the empty optional would
    // be dereferenced on the next line.
    for (const Case& c : cases) {
        const std::optional<uint32_t> hz = F::Parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(hz.has_value()) << c.text;
        EXPECT_EQ(*hz, c.hz) << c.text;
    }
}

// Every text here must give no value at all. Empty or blank text is different: it parses to 0.
TEST(ChannelFrequencyText, TextThatIsNotANumberIsInvalid)
{
    for (const char* text : {".", "abc", "1.2.3", "12a", "--5", "+", "1e", "1e+", "4 70", "470,5", "0x10", "e5",
                             "470MHz", "1..2"})
        EXPECT_FALSE(F::Parse(QString::fromLatin1(text)).has_value()) << text;
}

TEST(ChannelFrequencyText, RoundsAboveVhfOrOffTheFiveKilohertzRaster)
{
    // Rule shown by the rows: at or below 200 MHz, a multiple of 5 kHz stays as it is. Anything
    // else goes to the nearest 6.25 kHz, halves up. For example, 174003125 / 6250 = 27840.5, which
    // rounds up to 174006250. And 470005000 is a 5 kHz multiple but lies above VHF, so it becomes
    // 75201 × 6250 = 470006250.
    struct Case {
        uint32_t in;
        uint32_t out;
    } cases[] = {
        {66020000, 66020000},   // 5 kHz multiple at VHF: as entered
        {66019999, 66018750},   // off the 5 kHz raster: nearest 6.25 kHz
        {174002500, 174000000},
        {174003125, 174006250}, // halves upward
        {174003124, 174000000},
        {174010000, 174010000},
        {200000000, 200000000},
        {200000001, 200000000}, // above 200 MHz: always to 6.25 kHz
        {200003125, 200006250},
        {470005000, 470006250},
        {470003124, 470000000},
        {477118750, 477118750},
        {550000000, 550000000},
        {0, 0},
        {1, 0},
        {3125, 6250},
        {1000000000, 1000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F::Round(c.in), c.out) << c.in;
}

TEST(ChannelFrequencyText, ShowsMegahertzWithFiveDecimals)
{
    EXPECT_EQ(F::Text(0), QStringLiteral("000.00000"));
    EXPECT_EQ(F::Text(470000000), QStringLiteral("470.00000"));
    EXPECT_EQ(F::Text(66020000), QStringLiteral("066.02000"));
    EXPECT_EQ(F::Text(477118750), QStringLiteral("477.11875"));
    EXPECT_EQ(F::Text(6250), QStringLiteral("000.00625"));
    EXPECT_EQ(F::Text(1000000000), QStringLiteral("1000.00000"));
    // 123456785 Hz is 12345678.5 tens of hertz, and the half goes up to 12345679, shown as
    // 123.45679. The integer part is padded to three digits, but 1000 MHz shows four.
    EXPECT_EQ(F::Text(123456785), QStringLiteral("123.45679")); // to 10 Hz, halves up
    EXPECT_EQ(F::Text(123456784), QStringLiteral("123.45678"));
}

// ---------------------------------------------------------------- codes

TEST(ChannelFrequencyCode, UhfEdgeCases)
{
    // For UHF the code is hz / 12500, and the extension marks a leftover 6.25 kHz. For example,
    // 477118750 / 12500 = 38169.5, which gives code 38169 with the extension set. 0x9519 is the
    // same 38169 in hex.
    struct Case {
        const char* text;
        uint16_t code;
        bool extension;
    } cases[] = {
        {"477.11875", 38169, true},
        {"477.11250", 38169, false},
        {"470.00000", 37600, false},
        {"200.00625", 16000, true},
        {"550.00000", 44000, false},
    };
    for (const Case& c : cases) {
        // Dereferencing Parse relies on every row's text being valid.
        const uint32_t hz = F::Round(*F::Parse(QString::fromLatin1(c.text)));
        const FrequencyCodeBits bits = F::Encode(hz);
        EXPECT_EQ(bits.code, c.code) << c.text;
        EXPECT_EQ(bits.extension, c.extension) << c.text;
        EXPECT_EQ(F::CodeText(bits, false), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(F::Encode(477118750).code, 0x9519);
}

TEST(ChannelFrequencyCode, VhfEdgeCases)
{
    // 174.00625: steps 13920 with bit 16 set and k = 4.
    FrequencyCodeBits bits = F::Encode(F::Round(*F::Parse(QStringLiteral("174.00625"))));
    // 174000000 / 12500 = 13920 steps, in the low 14 bits. The k field is 4, meaning only bit 16
    // (the extension) is set above them.
    EXPECT_EQ(Vhf17(bits) & 0x3FFF, 13920u);
    EXPECT_EQ(Vhf17(bits) >> 14, 4u);
    EXPECT_TRUE(bits.extension);
    EXPECT_EQ(F::CodeText(bits, true), QStringLiteral("174.00625"));

    // 174.02000: the 0x1C000 form (k = 7).
    bits = F::Encode(F::Round(*F::Parse(QStringLiteral("174.02000"))));
    // 174.02 MHz keeps 13920 steps and sets all three bits 14 to 16.
    EXPECT_EQ(Vhf17(bits), 0x1C000u + 13920u);
    EXPECT_EQ(F::CodeText(bits, true), QStringLiteral("174.02000"));

    // 174.01000: r5 = 2.
    bits = F::Encode(F::Round(*F::Parse(QStringLiteral("174.01000"))));
    // The 10 kHz above 174 MHz appears as 2 in bits 14 and 15, with no extension.
    EXPECT_EQ(Vhf17(bits), 2u * 0x4000u + 13920u);
    EXPECT_FALSE(bits.extension);
    EXPECT_EQ(F::CodeText(bits, true), QStringLiteral("174.01000"));

    // Low band: the decimal text survives.
    bits = F::Encode(F::Round(*F::Parse(QStringLiteral("66.02000"))));
    EXPECT_EQ(F::CodeText(bits, true), QStringLiteral("066.02000"));

    // 200 MHz is VHF; just above it is UHF.
    bits = F::Encode(200000000);
    // 200000000 / 12500 = 16000 with nothing in the high bits. This is the top of the VHF
    // encoding.
    EXPECT_EQ(Vhf17(bits), 16000u);
    EXPECT_EQ(F::CodeText(bits, true), QStringLiteral("200.00000"));
}

// The frequency's band chooses the encoding; the chassis only the decoding.
TEST(ChannelFrequencyCode, EveryFrequencyOnTheRasterComesBackAsEntered)
{
    // VHF: every 1250 Hz up to 200 MHz, rounded as typed.
    for (uint32_t hz = 0; hz <= F::kVhfTop; hz += 1250) {
        // Every value is rounded first, as a typed value would be. The next assertion checks that
        // rounding never carries a VHF value past kVhfTop into the UHF rule.
        const uint32_t rounded = F::Round(hz);
        ASSERT_LE(rounded, F::kVhfTop);
        const FrequencyCodeBits bits = F::Encode(rounded);
        // Decode with the VHF chassis must give back the rounded value, and the displayed text
        // must parse back to it too.
        ASSERT_EQ(F::Decode(bits, true), rounded) << hz;
        ASSERT_EQ(*F::Parse(F::CodeText(bits, true)), rounded) << hz;
    }
    // UHF: every 6.25 kHz above 200 MHz up to 550 MHz.
    for (uint32_t hz = F::kVhfTop + 6250; hz <= F::kUhfTop; hz += 6250) {
        const FrequencyCodeBits bits = F::Encode(F::Round(hz));
        ASSERT_EQ(F::Decode(bits, false), hz) << hz;
        // The extension marks an odd multiple of 6250. For example, 200006250 % 12500 = 6250, so
        // the flag is set.
        ASSERT_EQ(bits.extension, hz % 12500 != 0) << hz;
        ASSERT_EQ(*F::Parse(F::CodeText(bits, false)), hz) << hz;
    }
}

// VhfEncode and UhfEncode from radio/FrequencyCode.h fill code and extension through
// out-parameters. F::Encode must give the same pair for both bands.
TEST(ChannelFrequencyCode, SharedWithThePmrProgram)
{
    for (uint32_t hz : {66020000u, 174006250u, 200000000u}) {
        FrequencyCodeBits vhf;
        VhfEncode(hz, vhf.code, vhf.extension);
        EXPECT_EQ(F::Encode(hz), vhf);
    }
    FrequencyCodeBits uhf;
    UhfEncode(477118750, uhf.code, uhf.extension);
    EXPECT_EQ(F::Encode(477118750), uhf);
    // The same code 37600 decodes by the UHF or the VHF rule depending only on the chassis flag.
    EXPECT_EQ(F::Decode({37600, false}, false), UhfDecode(37600, false));
    EXPECT_EQ(F::Decode({37600, false}, true), VhfDecode(37600, false));
}

TEST(ChannelFrequencyCode, NoFrequencyShowsZero)
{
    // The kNoFrequency code shows all zeros whatever the chassis and extension flags are.
    for (bool vhf : {false, true})
        for (bool extension : {false, true})
            EXPECT_EQ(F::CodeText({kNoFrequency, extension}, vhf), QStringLiteral("000.00000"));
}

TEST(ChannelFrequencyCode, TheChassisChoosesTheDecoding)
{
    // A UHF code read on a VHF chassis decodes by the VHF rule.
    const FrequencyCodeBits uhf = F::Encode(470000000);
    EXPECT_EQ(F::CodeText(uhf, false), QStringLiteral("470.00000"));
    // Decoding follows the chassis, not the band the code was made for. The 470 MHz code on a VHF
    // chassis therefore shows whatever VhfDecode gives for 37600, which the next line checks is
    // not 470.
    EXPECT_EQ(F::CodeText(uhf, true), F::Text(VhfDecode(37600, false)));
    EXPECT_NE(F::CodeText(uhf, true), QStringLiteral("470.00000"));
}

// ---------------------------------------------------------------- keys and arrows

TEST(ChannelFrequencyEntry, EnterLimitsRoundsAndRewrites)
{
    // Entered parses, rounds, and caps at 550 MHz. It takes no chassis argument, so 600 and 1000
    // both become 550. 200.001 MHz lies above VHF and rounds to 6.25 kHz, landing on 200.00000.
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"470", "470.00000"},
        {"477.118", "477.11875"},
        {"66.02", "066.02000"},
        {"600", "550.00000"},
        {"1000", "550.00000"},
        {"", "000.00000"},
        {"174.0025", "174.00000"},
        {"200.001", "200.00000"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> shown = F::Entered(QString::fromLatin1(c.typed));
        ASSERT_TRUE(shown.has_value()) << c.typed;
        EXPECT_EQ(*shown, QString::fromLatin1(c.shown)) << c.typed;
    }
    // Text that does not parse gives no value instead of a rewritten text.
    EXPECT_FALSE(F::Entered(QStringLiteral("47a")).has_value());
    EXPECT_FALSE(F::Entered(QStringLiteral(".")).has_value());
}

TEST(ChannelFrequencyEntry, ArrowsStepWithinTheLimit)
{
    // The rows show that Stepped adds or subtracts the step first, then rounds and clamps to
    // 0..limit. For example, 700 − 0.0125 still clamps to 550, and 174.01 + 0.0125 = 174.0225
    // rounds to 174.02500. 470.00625 − 0.0125 stays at 469.99375, because the result is not
    // snapped to the step.
    struct Case {
        const char* text;
        bool up;
        bool narrow;
        bool vhf;
        const char* shown;
    } cases[] = {
        {"549.99375", true, true, false, "550.00000"}, // stops at the limit
        {"549.99375", true, false, false, "550.00000"},
        {"550.00000", true, true, false, "550.00000"},
        {"470.00000", true, true, false, "470.01250"},
        {"470.00000", true, false, false, "470.02500"},
        {"470.00000", false, false, false, "469.97500"},
        {"470.00625", false, true, false, "469.99375"},
        {"000.00500", false, true, false, "000.00000"},   // not below 0
        {"199.99000", true, true, true, "200.00000"},     // VHF chassis: 200 MHz
        {"470.00000", true, true, true, "200.00000"},
        {"174.00000", true, true, true, "174.01250"},
        {"174.00000", false, false, true, "173.97500"},
        {"174.01000", true, true, true, "174.02500"},
        {"", true, false, false, "000.02500"},
        {"700", false, true, false, "550.00000"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> shown = F::Stepped(QString::fromLatin1(c.text), c.up, F::Step(c.narrow),
                                                        F::UpperLimit(c.vhf));
        ASSERT_TRUE(shown.has_value()) << c.text;
        EXPECT_EQ(*shown, QString::fromLatin1(c.shown)) << c.text << (c.up ? " up" : " down");
    }
    // Text that does not parse gives no value, whatever the direction.
    EXPECT_FALSE(F::Stepped(QStringLiteral("x"), true, 12500, F::kUhfTop).has_value());
    EXPECT_EQ(F::Step(true), 12500u);
    EXPECT_EQ(F::Step(false), 25000u);
    EXPECT_EQ(F::UpperLimit(true), 200000000u);
    EXPECT_EQ(F::UpperLimit(false), 550000000u);
}

// ---------------------------------------------------------------- band check

TEST(ChannelFrequencyBand, OutOfBandByChassis)
{
    // 0 is never out of band. A UHF chassis rejects 1 Hz through 200 MHz inclusive, and a VHF
    // chassis rejects anything above 200 MHz.
    struct Case {
        uint32_t hz;
        bool vhf;
        bool outOfBand;
    } cases[] = {
        {0, false, false},         {160000000, false, true},  {200000000, false, true},
        {200006250, false, false}, {470000000, false, false}, {0, true, false},
        {174000000, true, false},  {200000000, true, false},  {200006250, true, true},
        {470000000, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F::OutOfBand(c.hz, c.vhf), c.outOfBand) << c.hz << " vhf " << c.vhf;
}

TEST(ChannelFrequencyBand, TheQuestionNamesBothBands)
{
    // The flag is the chassis, so a UHF chassis (false) gets the message saying the frequency
    // belongs to VHF.
    EXPECT_EQ(F::OutOfBandText(false),
              QStringLiteral("You have entered a frequency which can only be used in a VHF radio.\nUse of this "
                             "frequency in a UHF radio may result in unexpected behaviour.\nContinue?"));
    EXPECT_EQ(F::OutOfBandText(true),
              QStringLiteral("You have entered a frequency which can only be used in a UHF radio.\nUse of this "
                             "frequency in a VHF radio may result in unexpected behaviour.\nContinue?"));
}

// ---------------------------------------------------------------- tones

TEST(ChannelTones, OffThenTheFiftyTones)
{
    // Item 0 is Off and items 1 to 50 are the tones. The stored value 50 means Off, so ItemOf
    // shifts 0..49 up by one and sends 50 or more to Off. StoredOf undoes this.
    const QStringList& items = ChannelTone::Items();
    ASSERT_EQ(items.size(), 51);
    EXPECT_EQ(items[0], QStringLiteral("Off"));
    EXPECT_EQ(items[1], QStringLiteral("67.0Hz"));
    EXPECT_EQ(items[13], QStringLiteral("100.0Hz"));
    EXPECT_EQ(items[50], QStringLiteral("254.1Hz"));
    struct Case {
        int stored;
        int item;
    } cases[] = {{0, 1}, {12, 13}, {49, 50}, {50, 0}, {51, 0}, {255, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ChannelTone::ItemOf(c.stored), c.item) << c.stored;
    EXPECT_EQ(ChannelTone::StoredOf(0), 50);
    EXPECT_EQ(ChannelTone::StoredOf(1), 0);
    EXPECT_EQ(ChannelTone::StoredOf(50), 49);
}

// ---------------------------------------------------------------- records

TEST(ChannelRecords, Addresses)
{
    // The addresses fit 1239 + 8 × channel. For example, 1239 + 8 = 1247, and 1239 + 800 = 2039.
    // Only channels 1 to 100 count as channels.
    EXPECT_EQ(RecordAddress(1), 1247);
    EXPECT_EQ(RecordAddress(99), 2031);
    EXPECT_EQ(RecordAddress(100), 2039);
    EXPECT_TRUE(IsChannel(100));
    EXPECT_FALSE(IsChannel(0));
    EXPECT_FALSE(IsChannel(101));
}

TEST(ChannelRecords, LoadReadsEveryByte)
{
    Image img;
    const uint8_t record[8] = {0x19, 0x95, 0xE0, 0x92, 12, 50, 0x47, 0x67};
    // 1247 + 8 × 4 = 1279, which is RecordAddress(5), so these eight bytes are channel 5's record.
    std::copy(std::begin(record), std::end(record), img.bytes.begin() + 1247 + 8 * 4);
    const ChannelRecord r = ChannelRecord::Load(img.eeprom, 5);
    // Codes are stored low byte first: 0x19, 0x95 gives 0x9519 = 38169, and 0xE0, 0x92 gives
    // 0x92E0 = 37600. The extensions and flags come from the later bytes.
    EXPECT_EQ(r.tx, (FrequencyCodeBits{38169, true}));
    EXPECT_EQ(r.rx, (FrequencyCodeBits{37600, true}));
    EXPECT_EQ(r.txTone, 12);
    EXPECT_EQ(r.rxTone, 50);
    EXPECT_TRUE(r.busyLockout);
    EXPECT_TRUE(r.txDisabled);
    EXPECT_TRUE(r.lowPower);
    EXPECT_TRUE(r.inUse);
    EXPECT_TRUE(r.ctcssSelcall);
    EXPECT_TRUE(r.crystalShift);
    EXPECT_TRUE(r.narrowBand);
    EXPECT_TRUE(InUse(img.eeprom, 5));
    EXPECT_FALSE(InUse(img.eeprom, 4));
}

TEST(ChannelRecords, LoadAndStoreKeepEveryByte)
{
    // Loading and storing each of the 100 records on random images must leave every byte as it
    // was, including bits no field owns.
    for (unsigned seed = 1; seed <= 10; ++seed) {
        Image img = RandomImage(seed);
        const Image before = img;
        for (int c = 1; c <= 100; ++c)
            ChannelRecord::Load(img.eeprom, c).Store(img.eeprom, c);
        EXPECT_EQ(img.bytes, before.bytes) << seed;
    }
}

TEST(ChannelRecords, StoreWritesOnlyTheBitsOfItsFieldTable)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Image img = RandomImage(seed);
        const Image before = img;
        std::mt19937 gen(seed);
        // The channel number is 1..100 and the tones 0..50, the full stored range, so Store is
        // tested with Off as well.
        const int channel = 1 + static_cast<int>(gen() % 100);
        ChannelRecord r;
        r.tx = {static_cast<uint16_t>(gen()), gen() % 2 == 0};
        r.rx = {static_cast<uint16_t>(gen()), gen() % 2 == 0};
        r.txTone = static_cast<int>(gen() % 51);
        r.rxTone = static_cast<int>(gen() % 51);
        r.busyLockout = gen() % 2;
        r.txDisabled = gen() % 2;
        r.lowPower = gen() % 2;
        r.inUse = gen() % 2;
        r.ctcssSelcall = gen() % 2;
        r.crystalShift = gen() % 2;
        r.narrowBand = gen() % 2;
        r.Store(img.eeprom, channel);
        EXPECT_EQ(ChannelRecord::Load(img.eeprom, channel), r);

        // The field table for this channel lists the only bits Store may change. Every other bit
        // of the random image must match before.
        const FieldTable table = ChannelFieldTable(channel);
        EXPECT_TRUE(OnlyOwnedBitsChanged(before, img, {&table})) << "seed " << seed;
    }
}

TEST(ChannelRecords, ClearLeavesZeros)
{
    Image img;
    img.bytes.fill(0xFF);
    // RecordAddress(7) = 1295, so exactly bytes 1295 to 1302 become zero.
    Clear(img.eeprom, 7);
    for (int a = 0; a < 2048; ++a)
        EXPECT_EQ(img.bytes[a], (a >= 1295 && a <= 1302) ? 0 : 0xFF) << a;
    // Channels 0 and 101 write nothing. Byte 1239, where channel 0 would start, stays 0xFF.
    Clear(img.eeprom, 0); // no channel: nothing
    Clear(img.eeprom, 101);
    EXPECT_EQ(img.bytes[1239], 0xFF);
}

TEST(ChannelRecords, WhichChannelsAreInUse)
{
    Image img;
    for (int c : {1, 5, 99, 100})
        img.bytes[static_cast<size_t>(RecordAddress(c) + kFlags7)] = kInUseBit;
    img.bytes[static_cast<size_t>(RecordAddress(6) + kFlags7)] = 0xFE; // every bit but in-use
    // With the flag true, Channels never lists 100 even though it is in use. Channel 6 has every
    // flag bit except the in-use bit, so it is excluded.
    EXPECT_EQ(Channels(img.eeprom, true), (QList<int>{1, 5, 99}));
    // The unused list spans 1 to 99: 99 channels less the 3 in use gives 96, with channel 6 among
    // them.
    EXPECT_EQ(Channels(img.eeprom, false).size(), 96);
    EXPECT_FALSE(Channels(img.eeprom, false).contains(100));
    // ListedChannels reaches channel 100, unlike Channels.
    EXPECT_EQ(ListedChannels(img.eeprom), (QList<int>{1, 5, 99, 100}));
    EXPECT_TRUE(InUse(img.eeprom, 100)); // byte 2046 bit 0
    EXPECT_EQ(RecordAddress(100) + kFlags7, 2046);
}

TEST(ChannelRecords, ImageKindAndCtcss)
{
    Image img;
    // Only byte 50 equal to exactly 1 marks a data image. 2 does not count.
    EXPECT_FALSE(IsDataImage(img.eeprom));
    img.bytes[50] = 1;
    EXPECT_TRUE(IsDataImage(img.eeprom));
    img.bytes[50] = 2;
    EXPECT_FALSE(IsDataImage(img.eeprom));
    EXPECT_FALSE(CtcssEnabled(img.eeprom));
    // CTCSS follows bit 0 of byte 73 only. 0xFE sets every other bit and still reads as off.
    img.bytes[73] = 0x01;
    EXPECT_TRUE(CtcssEnabled(img.eeprom));
    img.bytes[73] = 0xFE;
    EXPECT_FALSE(CtcssEnabled(img.eeprom));
}

TEST(ChannelRecords, FieldNamesAreUniqueLowerCaseAndNameTheirControl)
{
    // The fields must lie within one record, at offsets 0..kRecordSize−1. The per-channel table
    // moves them to the record's address.
    EXPECT_TRUE(WellFormedFieldTable(ChannelRecordFields()));
    for (const FieldInfo& f : ChannelRecordFields())
        for (const FieldBits& b : f.bits)
            EXPECT_TRUE(b.address >= 0 && b.address < kRecordSize) << f.name.toStdString();
    EXPECT_EQ(ChannelRecordFields().size(), 11u);
    EXPECT_EQ(FindChannelRecordField(QStringLiteral("tx_frequency"))->control, QStringLiteral("editTxFreq"));
    EXPECT_EQ(FindChannelRecordField(QStringLiteral("narrow_band"))->control, QStringLiteral("chkNarrowBand"));
    EXPECT_EQ(FindChannelRecordField(QStringLiteral("nothing")), nullptr);

    const FieldTable table = ChannelFieldTable(12);
    ASSERT_EQ(table.size(), ChannelRecordFields().size());
    EXPECT_EQ(table[0].name, QStringLiteral("channel12_tx_frequency"));
    // RecordAddress(12) = 1239 + 96 = 1335. The table prefixes "channel12_" to each name, and the
    // tx frequency field starts at record offset 0.
    EXPECT_EQ(table[0].bits[0].address, 1335);
    EXPECT_TRUE(ChannelFieldTable(0).empty());
}
