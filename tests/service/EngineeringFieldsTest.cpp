// The engineering options of both programs' images without the window:
// where each field lives, how its scroll bar and label read it, what OK
// stores, and the IF offset of ql4100.
#include "service/EngineeringFields.h"

#include "FieldChecks.h"
#include "telemetry/Eeprom.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Engineering;

namespace {

// Trace label for a program, used in failure messages.
const char* Name(Deliverable d)
{
    return d == Deliverable::Pmr ? "ql4100p" : "ql4100";
}

// Image size of each program: 8192 bytes for ql4100p and 2048 for ql4100. The same size is passed
// to OnlyOwnedBitsChanged.
int Size(Deliverable d)
{
    return d == Deliverable::Pmr ? 8192 : 2048;
}

// Seed 0 gives an all-zero image. Any other seed fills the image with the low 8 bits of each
// mt19937 draw, so the same seed always gives the same bytes.
struct Image {
    explicit Image(Deliverable d, unsigned seed = 0) : bytes(static_cast<size_t>(Size(d))), eeprom(bytes.data(), Size(d))
    {
        std::mt19937 gen(seed);
        for (auto& b : bytes)
            b = seed == 0 ? 0 : static_cast<uint8_t>(gen());
    }
    std::vector<uint8_t> bytes;
    EEPROM eeprom;
};

// The two programs, for checks that must hold for each.
constexpr Deliverable kBoth[] = {Deliverable::Telemetry, Deliverable::Pmr};

// Both views of a program, the field table and the field list, must have the same count. The last
// eight fields all sit at kHardware, and ORing their masks to 0xFF shows that together they cover
// the whole byte.
TEST(EngineeringFields, TablesAreWellFormed)
{
    for (Deliverable d : kBoth) {
        SCOPED_TRACE(Name(d));
        EXPECT_TRUE(WellFormedFieldTable(EngineeringFieldTable(d)));
        EXPECT_EQ(EngineeringFieldTable(d).size(), Fields(d).size());
        // The hardware byte comes last, whole.
        const std::vector<Field>& fields = Fields(d);
        int hardware = 0;
        // The loop needs at least eight fields, since size() - 8 is computed in unsigned size_t.
        for (size_t i = fields.size() - 8; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].address, kHardware);
            hardware |= fields[i].mask;
        }
        EXPECT_EQ(hardware, 0xFF);
    }
}

// A mask of 0xFF means the field takes the whole byte. Smaller masks pick bits of a shared byte:
// power_save (0x08) and track_temperature (0x02) both live in byte 70 of the PMR image.
TEST(EngineeringFields, WhereEachFieldLives)
{
    struct Case {
        Deliverable d;
        const char* name;
        const char* control;
        int address;
        int mask;
    };
    const Case cases[] = {
        {Deliverable::Pmr, "switch_on_delay", "hsbPowerDownDelay", 55, 0xFF},
        {Deliverable::Pmr, "transmit_delay", "hsbTxDelay", 56, 0xFF},
        {Deliverable::Pmr, "track_temperature", "chkTempComp", 70, 0x02},
        {Deliverable::Pmr, "power_save", "chkEnablePowerSave", 70, 0x08},
        {Deliverable::Pmr, "power_save_hold_on_time", "hsbPSHoldOnTime", 59, 0xFF},
        {Deliverable::Pmr, "power_save_busy_time", "hsbPSOnTime", 60, 0xFF},
        {Deliverable::Pmr, "power_save_off_time", "hsbPSOffTime", 61, 0xFF},
        {Deliverable::Pmr, "power_save_rx_up_time", "hsbPSRxUpTime", 63, 0xFF},
        {Deliverable::Pmr, "power_save_pll_up_time", "hsbPSPllUpTime", 69, 0xFF},
        {Deliverable::Pmr, "ctcss_on_cb_5_and_35", "chkCtcssOnEmergency", 79, 0x08},
        {Deliverable::Pmr, "mk730_key_remap", "chkMK730KeyRemap", 71, 0x02},
        {Deliverable::Pmr, "aux_ptt_input", "chkAuxPttEnable", 74, 0x10},
        {Deliverable::Pmr, "aux_ptt_active_high", "chkAuxPttHigh", 74, 0x20},
        {Deliverable::Pmr, "aux_busy_output", "chkAuxBusyEnable", 74, 0x40},
        {Deliverable::Pmr, "aux_busy_active_high", "chkAuxBusyHigh", 74, 0x80},
        {Deliverable::Pmr, "radio_type_bit_0", "chkRadioType0", 40, 0x01},
        {Deliverable::Pmr, "radio_type_bit_7", "chkRadioType7", 40, 0x80},
        {Deliverable::Telemetry, "switch_on_delay", "hsbPowerDownDelay", 55, 0xFF},
        {Deliverable::Telemetry, "power_save_hold_on_time", "hsbPSHoldOnTime", 59, 0xFF},
        {Deliverable::Telemetry, "if_offset", "txtIfOffset", 1245, 0xFF},
        {Deliverable::Telemetry, "telemetry_busy_lockout", "chkTelemetryBl", 78, 0x10},
        {Deliverable::Telemetry, "selcall_decode", "chkSelcallEnable", 71, 0x01},
        {Deliverable::Telemetry, "high_speed_pcb", "chkHighSpeedPcb", 72, 0x02},
        {Deliverable::Telemetry, "no_head_updates", "chkNoHead", 70, 0x80},
        {Deliverable::Telemetry, "audio_ic_power_down", "chkAudioIcPd", 70, 0x40},
        {Deliverable::Telemetry, "audio_power_down_delay", "hsbAudioIcPd", 57, 0xFF},
        {Deliverable::Telemetry, "beep_delay", "hsbBeepDelay", 58, 0xFF},
        {Deliverable::Telemetry, "radio_type_bit_3", "chkRadioTypeBit3", 40, 0x08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.d) << ' ' << c.name);
        // Only the first bit entry of each field is compared here.
        const FieldInfo* f = FindField(EngineeringFieldTable(c.d), QString::fromLatin1(c.name));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->control, QString::fromLatin1(c.control));
        ASSERT_FALSE(f->bits.empty());
        EXPECT_EQ(f->bits[0].address, c.address);
        EXPECT_EQ(f->bits[0].mask, c.mask);
    }
    // Each program has only its own.
    EXPECT_EQ(FindField(Deliverable::Pmr, QStringLiteral("if_offset")), nullptr);
    EXPECT_EQ(FindField(Deliverable::Telemetry, QStringLiteral("aux_ptt_input")), nullptr);
    // The ql4100 IF offset is a 16-bit word, so its field has two bit entries, one for each byte.
    EXPECT_EQ(FindField(EngineeringFieldTable(Deliverable::Telemetry), QStringLiteral("if_offset"))->bits.size(), 2u);
}

// stored is the raw byte, position is the scroll bar value after Load, and storedAgain is what
// Store writes back with nothing changed. The PMR hold-on time caps at 50: 255 / 5 = 51 becomes 50
// and is stored as 250. Label texts scale the position: switch_on_delay counts tenths of a second
// (25 is "2.5 Seconds"), and several ql4100 times count tens of ms (3 is "30 mSec").
TEST(EngineeringFields, ScrollBarsLoadStoreAndRead)
{
    struct Case {
        Deliverable d;
        const char* name;
        int stored;
        int position;    // as loaded
        int storedAgain; // what OK stores untouched
        const char* text;
    };
    const Case cases[] = {
        // The PMR hold-on time counts 5 s steps: 23 is position 4, stored back as 20.
        {Deliverable::Pmr, "power_save_hold_on_time", 23, 4, 20, "4 Seconds"},
        {Deliverable::Pmr, "power_save_hold_on_time", 250, 50, 250, "50 Seconds"},
        {Deliverable::Pmr, "power_save_hold_on_time", 255, 50, 250, "50 Seconds"},
        {Deliverable::Telemetry, "power_save_hold_on_time", 23, 23, 23, "230 mSec"},
        {Deliverable::Pmr, "switch_on_delay", 25, 25, 25, "2.5 Seconds"},
        {Deliverable::Telemetry, "switch_on_delay", 0, 0, 0, "0.0 Seconds"},
        {Deliverable::Pmr, "switch_on_delay", 255, 255, 255, "25.5 Seconds"},
        {Deliverable::Pmr, "transmit_delay", 40, 40, 40, "40 mSec"},
        {Deliverable::Pmr, "power_save_busy_time", 7, 7, 7, "7 mSec"},
        {Deliverable::Telemetry, "power_save_off_time", 3, 3, 3, "30 mSec"},
        {Deliverable::Pmr, "power_save_rx_up_time", 200, 200, 200, "200 mSec"},
        {Deliverable::Telemetry, "power_save_pll_up_time", 9, 9, 9, "9 mSec"},
        {Deliverable::Telemetry, "audio_power_down_delay", 12, 12, 12, "120 mSec"},
        {Deliverable::Telemetry, "beep_delay", 255, 255, 255, "2550 mSec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.d) << ' ' << c.name << ' ' << c.stored);
        const Field* f = FindField(c.d, QString::fromLatin1(c.name));
        ASSERT_NE(f, nullptr);
        Image image(c.d);
        // Only the field's byte is set; the rest of the image stays zero from seed 0.
        image.eeprom.SetByte(f->address, c.stored);
        EngineeringSettings s = EngineeringSettings::Load(image.eeprom, c.d);
        EXPECT_EQ(s.Get(QString::fromLatin1(c.name)), c.position);
        EXPECT_EQ(ValueText(*f, c.position), QString::fromLatin1(c.text));
        s.Store(image.eeprom);
        EXPECT_EQ(image.eeprom.GetByte(f->address), c.storedAgain);
    }
}

// Each bit field is loaded from a byte of all zeros and again from all ones, flipped, and stored.
// Only its own bit may change, so the byte must become background ^ mask. An inverted field reads
// 1 when its bit is clear.
TEST(EngineeringFields, BitsAreSetAndClearedAlone)
{
    for (Deliverable d : kBoth) {
        for (const Field& f : Fields(d)) {
            if (f.kind != Kind::Bit)
                continue;
            SCOPED_TRACE(testing::Message() << Name(d) << ' ' << f.name);
            for (int background : {0x00, 0xFF}) {
                Image image(d);
                image.eeprom.SetByte(f.address, background);
                EngineeringSettings s = EngineeringSettings::Load(image.eeprom, d);
                const bool set = background != 0;
                EXPECT_EQ(s.Get(QString::fromLatin1(f.name)), set != f.inverted ? 1 : 0);
                // Flipping the loaded value makes Store write the opposite bit.
                s.Set(QString::fromLatin1(f.name), s.Get(QString::fromLatin1(f.name)) ? 0 : 1);
                s.Store(image.eeprom);
                EXPECT_EQ(image.eeprom.GetByte(f.address), background ^ f.mask);
            }
        }
    }
}

// high_speed_pcb is inverted: with 0x02 set in byte 72 it reads 0, and setting it to 1 clears the
// bit.
TEST(EngineeringFields, HighSpeedPcbIsTheBitsAbsence)
{
    Image image(Deliverable::Telemetry);
    image.eeprom.SetByte(72, 0x02);
    EngineeringSettings s = EngineeringSettings::Load(image.eeprom, Deliverable::Telemetry);
    EXPECT_EQ(s.Get(QStringLiteral("high_speed_pcb")), 0);
    s.Set(QStringLiteral("high_speed_pcb"), 1);
    s.Store(image.eeprom);
    EXPECT_EQ(image.eeprom.GetByte(72), 0x00);
}

// Loading and then storing with nothing changed must give back the image byte for byte, except the
// PMR hold-on time at byte 59. Load rounds that byte down to a 5-second step capped at 50, so 123
// is stored back as 120. Hardware() returns byte 40 as loaded.
TEST(EngineeringFields, UntouchedStoreChangesOnlyTheNormalisedHoldOnTime)
{
    for (Deliverable d : kBoth) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << Name(d) << " seed " << seed);
            Image image(d, seed);
            const std::vector<uint8_t> before = image.bytes;
            const EngineeringSettings s = EngineeringSettings::Load(image.eeprom, d);
            EXPECT_EQ(s.Hardware(), before[40]);
            s.Store(image.eeprom);
            for (size_t a = 0; a < before.size(); ++a) {
                if (d == Deliverable::Pmr && a == 59) {
                    // before[a] / 5 is integer division, so every value below 5 becomes 0 and 250
                    // to 255 all become 250.
                    EXPECT_EQ(image.bytes[a], std::min(before[a] / 5, 50) * 5);
                    continue;
                }
                ASSERT_EQ(image.bytes[a], before[a]) << a;
            }
        }
    }
}

// A settings object built without Load has its fields set to alternating 0 and 1 by index and
// stored over a random image. Store may change only bits that the table owns.
TEST(EngineeringFields, StoreWritesNothingOutsideItsFields)
{
    for (Deliverable d : kBoth) {
        SCOPED_TRACE(Name(d));
        Image image(d, 7);
        const std::vector<uint8_t> before = image.bytes;
        EngineeringSettings s(d);
        for (size_t i = 0; i < Fields(d).size(); ++i)
            s.SetAt(i, static_cast<int>(i % 2));
        s.Store(image.eeprom);
        EXPECT_TRUE(OnlyOwnedBitsChanged(before.data(), image.bytes.data(), Size(d), {&EngineeringFieldTable(d)}));
    }
}

// Each single set bit of byte 40 shows in exactly one radio_type_bit field, with no inversion for
// any of the eight. Hardware() returns the whole byte.
TEST(EngineeringFields, RadioTypeBitsMakeTheHardwareByte)
{
    for (Deliverable d : kBoth) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE(testing::Message() << Name(d) << " bit " << bit);
            Image image(d);
            image.eeprom.SetByte(40, 1 << bit);
            EngineeringSettings s = EngineeringSettings::Load(image.eeprom, d);
            EXPECT_EQ(s.Hardware(), 1 << bit);
            for (int b = 0; b < 8; ++b)
                EXPECT_EQ(s.Get(QStringLiteral("radio_type_bit_%1").arg(b)), b == bit ? 1 : 0);
        }
    }
}

// The captions of the two programs differ only in the spelling of the low band bits and in bit 7.
// The control names differ by the Bit infix.
TEST(EngineeringFields, RadioTypeCaptionsOfEachProgram)
{
    const char* const pmr[] = {"Bit 0: QL4300 (not QL4100)", "Bit 1: No fastlock", "Bit 2: Lowband",
                               "Bit 3: Lowband",             "Bit 4: QL4110/4310", "Bit 5: QL4320V",
                               "Bit 6: QL4320U",             "Bit 7: Head-type"};
    const char* const telemetry[] = {"Bit 0: QL4300 (not QL4100)", "Bit 1: No fastlock", "Bit 2: Low Band",
                                     "Bit 3: Low Band",            "Bit 4: QL4110/4310", "Bit 5: QL4320V",
                                     "Bit 6: QL4320U",             "Bit 7: Unused"};
    for (int bit = 0; bit < 8; ++bit) {
        EXPECT_EQ(RadioTypeBitCaption(Deliverable::Pmr, bit), QString::fromLatin1(pmr[bit]));
        EXPECT_EQ(RadioTypeBitCaption(Deliverable::Telemetry, bit), QString::fromLatin1(telemetry[bit]));
        EXPECT_EQ(RadioTypeBitControl(Deliverable::Pmr, bit), QStringLiteral("chkRadioType%1").arg(bit));
        EXPECT_EQ(RadioTypeBitControl(Deliverable::Telemetry, bit), QStringLiteral("chkRadioTypeBit%1").arg(bit));
    }
}

// The word counts steps of 0.0125 MHz: 1712 * 0.0125 = 21.4 and 65535 * 0.0125 = 819.1875. It is
// shown with at least two integer digits and four decimals.
TEST(EngineeringFields, IfOffsetWordAndText)
{
    EXPECT_EQ(IfOffsetText(1712), QStringLiteral("21.4000"));
    EXPECT_EQ(IfOffsetText(0), QStringLiteral("00.0000"));
    EXPECT_EQ(IfOffsetText(1), QStringLiteral("00.0125"));
    EXPECT_EQ(IfOffsetText(3600), QStringLiteral("45.0000"));
    EXPECT_EQ(IfOffsetText(65535), QStringLiteral("819.1875"));

    struct Case {
        const char* text;
        int word; // -1: refused
    };
    // Text is read as MHz and cut down to whole steps: 0.0124 gives 0, 819.19999 gives 65535, and
    // "1." gives 80. Only a plain decimal number with optional surrounding spaces is taken. 819.2
    // would need 65536 and is refused, as are negatives, commas, exponents, units and overlong
    // numbers.
    const Case cases[] = {
        {"21.4000", 1712}, {"21.4", 1712},   {" 21.4 ", 1712},     {"45", 3600},      {"0", 0},
        {"00.0000", 0},    {".0125", 1},     {"0.0124", 0},        {"819.1875", 65535}, {"819.19999", 65535},
        {"1.", 80},        {"45.00001", 3600},
        {"", -1},          {"   ", -1},      {".", -1},            {"abc", -1},       {"-1", -1},
        {"-0.01", -1},     {"819.2", -1},    {"900", -1},          {"21,4", -1},      {"1e3", -1},
        {"21.4 MHz", -1},  {"99999999999999999999", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<int> w = ParseIfOffset(QString::fromLatin1(c.text));
        if (c.word < 0)
            EXPECT_FALSE(w.has_value()) << *w;
        else {
            ASSERT_TRUE(w.has_value());
            EXPECT_EQ(*w, c.word);
        }
    }
    // The window shows the same text when it refuses an IF offset.
    EXPECT_EQ(IfOffsetRangeText(), QStringLiteral("Valid values are 00.0000 to 819.1875.\nPlease correct it."));

    // 1712 is 0x06B0, and Store writes the word low byte first: 0xB0 at 1245 and 0x06 at 1246.
    // Loading it back and formatting it gives 21.4000 again.
    Image image(Deliverable::Telemetry);
    EngineeringSettings s(Deliverable::Telemetry);
    s.Set(QStringLiteral("if_offset"), *ParseIfOffset(QStringLiteral("21.4000")));
    s.Store(image.eeprom);
    EXPECT_EQ(image.eeprom.GetByte(1245), 0xB0);
    EXPECT_EQ(image.eeprom.GetByte(1246), 0x06);
    EXPECT_EQ(IfOffsetText(EngineeringSettings::Load(image.eeprom, Deliverable::Telemetry).Get(QStringLiteral("if_offset"))),
              QStringLiteral("21.4000"));
}

} // namespace
