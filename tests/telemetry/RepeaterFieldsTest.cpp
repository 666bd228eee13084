// The repeater settings' encodings, on images made here.
#include "telemetry/RepeaterFields.h"

#include "TestImage.h"

#include "telemetry/ToneList.h"

#include <QFile>
#include <QSet>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <random>

using Image = TestImage;

// ---------------------------------------------------------------- call sign

TEST(CallSign, StoredAsCodesPaddedWithFullStops)
{
    // Each case gives the text to store, the ten codes expected at 150..159, and the text Text
    // reads back. The cases bear out the coding: a digit stores its own value, a capital stores 10
    // for A up to 35 for Z, and anything else stores 0x24, which reads as a full stop. For example
    // "Z9 0." stores 35, 9, 0x24, 0, 0x24, then five more 0x24 of padding.
    struct Case {
        const char* text;
        // Always exactly ten codes, because the field is ten bytes whatever the length of the
        // text.
        std::array<int, 10> codes;
        const char* read;
    } cases[] = {
        {"AB12", {10, 11, 1, 2, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24}, "AB12......"},
        {"", {0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24}, ".........."},
        {"Z9 0.", {35, 9, 0x24, 0, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24}, "Z9.0......"},
        {"ZYN0123456789", {35, 34, 23, 0, 1, 2, 3, 4, 5, 6}, "ZYN0123456"},
        // Only capitals have codes of their own.
        {"ab-", {0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24}, ".........."},
    };
    // Each case gets a fresh image, so no case sees the bytes an earlier one stored.
    for (const Case& c : cases) {
        Image img;
        // Marker bytes just before and just after the ten-byte field show that Store writes
        // nothing outside 150..159.
        img.eeprom.SetByte(149, 0x77);
        img.eeprom.SetByte(160, 0x88);
        // Text longer than ten characters is cut to ten, as "ZYN0123456789" shows: only
        // "ZYN0123456" is stored.
        CallSign::Store(img.eeprom, QString::fromLatin1(c.text));
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(img.eeprom.GetByte(150 + i), c.codes[static_cast<size_t>(i)]) << c.text << " byte " << i;
        EXPECT_EQ(img.eeprom.GetByte(149), 0x77) << c.text;
        EXPECT_EQ(img.eeprom.GetByte(160), 0x88) << c.text;
        // The text read back is the padded, coded form rather than what was typed: "AB12" reads as
        // "AB12......" and "ab-" as ten full stops.
        EXPECT_EQ(CallSign::Text(img.eeprom), QString::fromLatin1(c.read)) << c.text;
    }
}

TEST(CallSign, ReadingStopsAtTheFirstCodeWithoutACharacter)
{
    // Raw codes written straight to 150..159, and the text Text is expected to make of them.
    struct Case {
        std::array<int, 10> codes;
        const char* read;
    } cases[] = {
        {{10, 11, 37, 12, 13, 14, 15, 16, 17, 18}, "AB"},
        {{0xFF, 11, 12, 13, 14, 15, 16, 17, 18, 19}, ""},
        {{10, 0x24, 0x25, 0, 0, 0, 0, 0, 0, 0}, "A."},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "0123456789"},
        // Never more than the 10 codes, whatever follows them.
        {{35, 35, 35, 35, 35, 35, 35, 35, 35, 35}, "ZZZZZZZZZZ"},
    };
    // The cases show where reading stops. It stops at 37 (giving "AB"), at 0xFF in the first place
    // (giving ""), and at 0x25 just after a 0x24, which itself reads as a full stop (giving "A.").
    for (const Case& c : cases) {
        Image img;
        for (int i = 0; i < 10; ++i)
            img.eeprom.SetByte(150 + i, c.codes[static_cast<size_t>(i)]);
        // Byte 160 holds 10, a code that would read as "A". The all-Z case would therefore show
        // eleven characters if Text read past its ten bytes.
        img.eeprom.SetByte(160, 10);
        EXPECT_EQ(CallSign::Text(img.eeprom), QString::fromLatin1(c.read)) << c.read;
    }
}

// ---------------------------------------------------------------- keys

TEST(RepeaterKeys, ListsHoldTheFirstItemThenTheFiftyTones)
{
    // Keys are numbered from 1 to 5, matching the enable bits and tone bytes used below.
    for (int key = 1; key <= 5; ++key) {
        const QStringList items = RepeaterKeys::Items(key);
        // 51 items: one first item at index 0, then the fifty entries of ToneList::Texts().
        ASSERT_EQ(items.size(), 51) << key;
        // Only key 1 names its first item "Accept all"; keys 2..5 call it "Off".
        EXPECT_EQ(items[0], key == 1 ? QStringLiteral("Accept all") : QStringLiteral("Off")) << key;
        EXPECT_EQ(items.mid(1), ToneList::Texts()) << key;
    }
    // Item 50 is the last tone of the list.
    EXPECT_EQ(RepeaterKeys::Items(3)[50], QStringLiteral("254.1Hz"));
}

TEST(RepeaterKeys, ItemsReadAndWrittenAsToneAndEnableBit)
{
    // Byte 140 holds one enable bit per key: key 1 is bit 0 and key 5 is 0x10, as the cases show.
    // Byte 140 + key holds a tone index. A set bit with a tone of 0..49 reads as item tone + 1,
    // and anything else reads as item 0. Storing item 0 clears the bit and writes tone 50; storing
    // item n > 0 sets the bit and writes n − 1. For example, key 2 with 0x1F and tone 200 reads as
    // item 0, which stores 0x1D and 50.
    struct Case {
        int key;
        int enables; // byte 140
        int tone;    // byte 140 + key
        int item;
        int storedEnables; // after storing the item back
        int storedTone;
    } cases[] = {
        {1, 0x01, 0, 1, 0x01, 0},
        {1, 0x01, 49, 50, 0x01, 49},
        {1, 0x01, 50, 0, 0x00, 50},      // 50 with the bit set: the first item
        {2, 0x1F, 200, 0, 0x1D, 50},
        {3, 0x00, 7, 0, 0x00, 50},       // bit clear: the first item
        {5, 0x10, 12, 13, 0x10, 12},
        {4, 0xE8, 0, 1, 0xE8, 0},        // bits 5..7 kept
    };
    // A fresh image per case, so each case's enable byte starts from exactly the value given.
    for (const Case& c : cases) {
        Image img;
        img.eeprom.SetByte(140, c.enables);
        img.eeprom.SetByte(140 + c.key, c.tone);
        EXPECT_EQ(RepeaterKeys::Item(img.eeprom, c.key), c.item) << c.key << "/" << c.tone;
        // The item read is stored straight back, so the stored columns show what a plain
        // read-and-write does to each raw state.
        RepeaterKeys::Store(img.eeprom, c.key, c.item);
        EXPECT_EQ(img.eeprom.GetByte(140), c.storedEnables) << c.key << "/" << c.tone;
        EXPECT_EQ(img.eeprom.GetByte(140 + c.key), c.storedTone) << c.key << "/" << c.tone;
    }
    // A tone item sets the key's bit only.
    Image img;
    // Item 21 is tone 20. Key 3's enable bit is 0x04, so that bit alone appears in byte 140.
    RepeaterKeys::Store(img.eeprom, 3, 21);
    EXPECT_EQ(img.eeprom.GetByte(140), 0x04);
    EXPECT_EQ(img.eeprom.GetByte(143), 20);
}

// ---------------------------------------------------------------- labels

TEST(RepeaterLabel, ValueLabels)
{
    // Minutes are shown as the bare number, with no scaling.
    EXPECT_EQ(RepeaterLabel::Minutes(0), QStringLiteral("0 Minutes"));
    EXPECT_EQ(RepeaterLabel::Minutes(60), QStringLiteral("60 Minutes"));
    // The value counts tenths of a second and is shown with one decimal: 5 gives 0.5 and 100 gives
    // 10.0.
    EXPECT_EQ(RepeaterLabel::TenthsOfSeconds(0), QStringLiteral("0.0 Seconds"));
    EXPECT_EQ(RepeaterLabel::TenthsOfSeconds(5), QStringLiteral("0.5 Seconds"));
    EXPECT_EQ(RepeaterLabel::TenthsOfSeconds(20), QStringLiteral("2.0 Seconds"));
    EXPECT_EQ(RepeaterLabel::TenthsOfSeconds(100), QStringLiteral("10.0 Seconds"));
    // These pairs fit value × 100 / 255 with the fraction dropped. For example, 3 gives 1.18,
    // shown as 1%, and 254 gives 99.6, shown as 99%. Only 255 reaches 100%.
    EXPECT_EQ(RepeaterLabel::MorseLevel(1), QStringLiteral("0%"));
    EXPECT_EQ(RepeaterLabel::MorseLevel(3), QStringLiteral("1%"));
    EXPECT_EQ(RepeaterLabel::MorseLevel(64), QStringLiteral("25%"));
    EXPECT_EQ(RepeaterLabel::MorseLevel(128), QStringLiteral("50%"));
    EXPECT_EQ(RepeaterLabel::MorseLevel(254), QStringLiteral("99%"));
    EXPECT_EQ(RepeaterLabel::MorseLevel(255), QStringLiteral("100%"));
    // The unit stays plural even for 1.
    EXPECT_EQ(RepeaterLabel::Seconds(1), QStringLiteral("1 Seconds"));
    EXPECT_EQ(RepeaterLabel::Seconds(255), QStringLiteral("255 Seconds"));
}

// ---------------------------------------------------------------- settings

TEST(RepeaterSettings, LoadBringsValuesInToTheControlsRanges)
{
    // Each case names an address, the raw byte put there, the settings member it loads into, and
    // the value Load must give after bringing it into the control's range.
    struct Case {
        int address;
        int stored;
        // A pointer to member lets one table of cases check fields of different names with the
        // same code.
        int RepeaterSettings::*member;
        int loaded;
    } cases[] = {
        {130, 101, &RepeaterSettings::squelchTailLength, 100},
        {130, 100, &RepeaterSettings::squelchTailLength, 100},
        {131, 61, &RepeaterSettings::stationTimer, 60},
        {131, 61, &RepeaterSettings::heartbeatInterval, 60},
        {131, 0, &RepeaterSettings::heartbeatInterval, 0},
        {132, 255, &RepeaterSettings::outputCarrierLength, 100},
        {132, 255, &RepeaterSettings::inputCarrierLength, 100},
        {132, 37, &RepeaterSettings::inputCarrierLength, 37},
        {170, 0, &RepeaterSettings::morseLevel, 1},
        {170, 255, &RepeaterSettings::morseLevel, 255},
        {54, 0, &RepeaterSettings::timeOutSeconds, 1},
        {54, 200, &RepeaterSettings::timeOutSeconds, 200},
    };
    for (const Case& c : cases) {
        // The factory image keeps every other byte sensible, so only the one address under test
        // differs from case to case.
        Image img = FactoryImage();
        img.eeprom.SetByte(c.address, c.stored);
        // ".*" selects the member this case names from the freshly loaded settings.
        EXPECT_EQ(RepeaterSettings::Load(img.eeprom).*c.member, c.loaded) << c.address << " = " << c.stored;
    }
}

// The flags come from bytes 70, 71, 76, 78 and 79. The first load sets bits in all five, and the
// second clears them all except the voice ID bit.
TEST(RepeaterSettings, FlagsLoadFromTheirBits)
{
    Image img;
    // 0x09 sets bit 0 (time-out) and bit 3 (power save).
    img.eeprom.SetByte(70, 0x09);
    img.eeprom.SetByte(71, 0x01);
    img.eeprom.SetByte(76, 0x01);
    // 0xE8 includes 0x20, the input bit, and 0x08, the repeater radio bit, as the field table test
    // names them.
    img.eeprom.SetByte(78, 0xE8);
    img.eeprom.SetByte(79, 0x0B);
    RepeaterSettings s = RepeaterSettings::Load(img.eeprom);
    EXPECT_TRUE(s.timeOut);
    EXPECT_TRUE(s.powerSave);
    EXPECT_TRUE(s.telemetryEnabled);
    EXPECT_TRUE(s.squelchTail);
    EXPECT_TRUE(s.input);
    EXPECT_TRUE(s.reportChannel);
    EXPECT_TRUE(s.keyUpOnPtt);
    EXPECT_TRUE(s.stationId);
    EXPECT_TRUE(s.remoteSwitching);
    EXPECT_FALSE(s.voiceId);
    EXPECT_TRUE(s.allowFiveTone);

    img.eeprom.SetByte(70, 0x00);
    // 0xFE in bytes 71 and 76 sets every bit except bit 0, which proves that only bit 0 of each
    // byte is read.
    img.eeprom.SetByte(71, 0xFE);
    img.eeprom.SetByte(76, 0xFE);
    // 0x08 keeps the repeater bit but clears the input bit, so s.input loads false.
    img.eeprom.SetByte(78, 0x08);
    img.eeprom.SetByte(79, 0x04); // a voice ID without the station ID bit
    s = RepeaterSettings::Load(img.eeprom);
    EXPECT_FALSE(s.timeOut || s.powerSave || s.telemetryEnabled || s.squelchTail || s.input || s.reportChannel ||
                 s.keyUpOnPtt || s.remoteSwitching || s.allowFiveTone);
    EXPECT_TRUE(s.voiceId);
    EXPECT_TRUE(s.stationId); // Voice ID checks Send Station ID
}

// Bytes 131 and 132 are shared: an input radio keeps its heartbeat interval and input carrier
// length there, and an output radio keeps its station ID interval and output carrier length.
TEST(RepeaterSettings, TheIntervalAndCarrierLengthOfTheRadiosType)
{
    // Both radio types are stored from the same four values, so the bytes written show which pair
    // Store picked.
    for (bool input : {true, false}) {
        Image img = FactoryImage();
        RepeaterSettings s = RepeaterSettings::Load(img.eeprom);
        s.input = input;
        s.heartbeatInterval = 11;
        s.inputCarrierLength = 22;
        s.stationTimer = 33;
        s.outputCarrierLength = 44;
        // For an input radio, Store writes 11 and 22 and sets 0x20 as well as 0x08 in byte 78. For
        // an output radio it writes 33 and 44 and sets only 0x08.
        s.Store(img.eeprom);
        EXPECT_EQ(img.eeprom.GetByte(131), input ? 11 : 33) << input;
        EXPECT_EQ(img.eeprom.GetByte(132), input ? 22 : 44) << input;
        EXPECT_EQ(img.eeprom.GetByte(78) & 0x28, input ? 0x28 : 0x08) << input;
    }
}

TEST(RepeaterSettings, StationAndVoiceIdBits)
{
    // Byte 79's bit 0 is the station ID and bit 2 the voice ID. The remaining bits pass through
    // unchanged, so 0xFF with both flags off becomes 0xFA.
    struct Case {
        bool stationId;
        bool voiceId;
        int before;
        int after;
    } cases[] = {
        {false, false, 0xFF, 0xFA}, // unchecked clears bits 0 and 2
        {true, false, 0x04, 0x01},
        {true, true, 0x00, 0x05},
        // Not a state of the window's boxes: Voice ID is written after the
        // station ID.
        {false, true, 0x01, 0x04},
    };
    for (const Case& c : cases) {
        Image img = FactoryImage();
        img.eeprom.SetByte(79, c.before);
        // Loading first means every other bit of the image is written back as it was, and only the
        // two flags differ.
        RepeaterSettings s = RepeaterSettings::Load(img.eeprom);
        s.stationId = c.stationId;
        s.voiceId = c.voiceId;
        s.Store(img.eeprom);
        EXPECT_EQ(img.eeprom.GetByte(79), c.after) << c.stationId << c.voiceId << " " << c.before;
    }
}

TEST(RepeaterSettings, EverySettingReachesItsBytes)
{
    Image img = FactoryImage();
    // A default-constructed settings object; every field used below is set by hand, so the
    // expected bytes follow from this list alone.
    RepeaterSettings s;
    s.input = false;
    s.telemetryEnabled = true;
    s.allowFiveTone = true;
    s.powerSave = true;
    // Keys 2, 3 and 5 have tone items, which sets their bits (0x02 + 0x04 + 0x10 = 0x16). The
    // tones written are item − 1 (0, 49, 12), and keys 1 and 4 get tone 50.
    s.keys = {0, 1, 50, 0, 13};
    s.remoteSwitching = true;
    s.reportChannel = true;
    s.keyUpOnPtt = true;
    s.squelchTail = true;
    s.squelchTailLength = 7;
    s.stationId = true;
    s.voiceId = false;
    s.stationTimer = 45;
    s.outputCarrierLength = 100;
    // V and K code as 31 and 20, the space becomes 0x24, and three more 0x24 pad the code to ten.
    s.callSign = QStringLiteral("VK2 ZYN");
    s.morseLevel = 200;
    s.timeOut = true;
    s.timeOutSeconds = 180;
    img.eeprom.SetByte(78, 0x27); // bits 0..2 are the telemetry editor's
    // Bit 4 of byte 70 belongs to no setting here and survives: 0x10 plus time-out 0x01 plus power
    // save 0x08 gives 0x19.
    img.eeprom.SetByte(70, 0x10);
    s.Store(img.eeprom);

    // Byte 78 goes from 0x27 to 0xCF. Bits 0..2 are kept, bit 5 is cleared for an output radio,
    // the repeater bit 0x08 is set, and 0xC0 comes from the flags set above.
    const std::map<int, int> expected = {
        {54, 180}, {70, 0x19}, {71, 0x01}, {76, 0x01}, {78, 0xCF}, {79, 0x0B}, {130, 7}, {131, 45}, {132, 100},
        {140, 0x16}, {141, 50}, {142, 0}, {143, 49}, {144, 50}, {145, 12}, {150, 31}, {151, 20}, {152, 2},
        {153, 0x24}, {154, 35}, {155, 34}, {156, 23}, {157, 0x24}, {158, 0x24}, {159, 0x24}, {170, 200},
    };
    for (const auto& [address, value] : expected)
        EXPECT_EQ(img.eeprom.GetByte(address), value) << "address " << address;
    // Loading again shows the stored forms: the call sign comes back coded and padded, while keys,
    // timer and time-out come back as they were set.
    const RepeaterSettings back = RepeaterSettings::Load(img.eeprom);
    EXPECT_EQ(back.callSign, QStringLiteral("VK2.ZYN..."));
    EXPECT_EQ(back.keys, s.keys);
    EXPECT_EQ(back.stationTimer, 45);
    EXPECT_EQ(back.timeOutSeconds, 180);
}

// A repeater's telemetry inputs are cleared, and only they.
TEST(RepeaterSettings, ClearingTheInputSettings)
{
    // Random bytes everywhere, so any byte the clear touches outside 80..87 would show as a
    // change.
    Image img = RandomImage(3);
    const Image before = img;
    ClearRepeaterInputSettings(img.eeprom);
    // Every address of the 2048-byte image is checked: 80..87 must read 0, and all others must
    // keep their random values.
    for (int a = 0; a < 2048; ++a)
        EXPECT_EQ(img.bytes[a], a >= 80 && a <= 87 ? 0 : before.bytes[a]) << "address " << a;
}

TEST(RepeaterSettings, StoreWritesOnlyTheBitsOfItsFieldTable)
{
    // The input settings are cleared at show, not by the store.
    FieldTable stored;
    // The copied table leaves out the field covering 80..87, so OnlyOwnedBitsChanged allows
    // changes only to bits that Store itself writes.
    for (const FieldInfo& f : RepeaterFieldTable())
        if (f.name != QStringLiteral("input_settings_cleared"))
            stored.push_back(f);
    // Twenty random images, each with its own seed, so a failure can be reproduced from the seed
    // in its message.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Image img = RandomImage(seed);
        const Image before = img;
        RepeaterSettings s = RepeaterSettings::Load(img.eeprom);
        // Settings unlike the image's, so every field writes something.
        std::mt19937 gen(seed);
        s.input = gen() % 2;
        for (int& key : s.keys)
            key = static_cast<int>(gen() % 51);
        s.stationId = gen() % 2;
        // Voice ID is set only together with the station ID, as the window's boxes allow.
        s.voiceId = s.stationId && gen() % 2;
        s.callSign = QStringLiteral("Q%1").arg(gen() % 1000);
        // Morse levels 1..255, the range Load gives this setting.
        s.morseLevel = static_cast<int>(1 + gen() % 255);
        s.Store(img.eeprom);
        // OnlyOwnedBitsChanged compares the two images and passes only if every differing bit lies
        // in a mask of the given table.
        EXPECT_TRUE(OnlyOwnedBitsChanged(before, img, {&stored})) << "seed " << seed;
    }
}

TEST(RepeaterSettings, FieldNamesAreUniqueLowerCaseAndNameTheirControl)
{
    // An input radio keeps its heartbeat and carrier there, an output radio
    // its station ID interval and carrier.
    EXPECT_TRUE(WellFormedFieldTable(RepeaterFieldTable(), {131, 132}));
    // Each case gives a field name, the object name of its control, and its (address, mask) pairs
    // in the order the table lists them.
    struct Case {
        const char* name;
        const char* control;
        std::vector<FieldBits> bits;
    } cases[] = {
        {"repeater_input", "rbRptInput", {{78, 0x20}}},
        {"call_sign", "txtMorseCode",
         {{150, 0xFF}, {151, 0xFF}, {152, 0xFF}, {153, 0xFF}, {154, 0xFF}, {155, 0xFF}, {156, 0xFF}, {157, 0xFF},
          {158, 0xFF}, {159, 0xFF}}},
        {"key1_tone", "cmbRxCtcss1", {{140, 0x01}, {141, 0xFF}}},
        {"key5_tone", "cmbRxCtcss5", {{140, 0x10}, {145, 0xFF}}},
        {"squelch_tail", "chkEnableSquelch", {{76, 0x01}}},
        {"squelch_tail_length", "hsbSqlTail", {{130, 0xFF}}},
        {"heartbeat_interval", "hsbHeartbeatTransmitInterval", {{131, 0xFF}}},
        {"station_id_interval", "hsbStationTimer", {{131, 0xFF}}},
        {"input_carrier_length", "hsbRICarrierLength", {{132, 0xFF}}},
        {"output_carrier_length", "hsbROCarrierLength", {{132, 0xFF}}},
        {"morse_level", "hsbMorseLevel", {{170, 0xFF}}},
        {"time_out", "chkTot", {{70, 0x01}}},
        {"time_out_seconds", "hsbTot", {{54, 0xFF}}},
        {"power_save", "cbEnablePowerSave", {{70, 0x08}}},
        {"repeater_radio", "", {{78, 0x08}}},
        {"input_settings_cleared", "chkTeleEnabled",
         {{80, 0xFF}, {81, 0xFF}, {82, 0xFF}, {83, 0xFF}, {84, 0xFF}, {85, 0xFF}, {86, 0xFF}, {87, 0xFF}}},
    };
    for (const Case& c : cases) {
        // FindRepeaterField looks a field up by name and returns nullptr when no field has that
        // name.
        const FieldInfo* f = FindRepeaterField(QString::fromLatin1(c.name));
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->control, QString::fromLatin1(c.control)) << c.name;
        // The sizes are asserted first, so the loop below never indexes past either list.
        ASSERT_EQ(f->bits.size(), c.bits.size()) << c.name;
        for (size_t i = 0; i < c.bits.size(); ++i) {
            EXPECT_EQ(f->bits[i].address, c.bits[i].address) << c.name;
            EXPECT_EQ(f->bits[i].mask, c.bits[i].mask) << c.name;
        }
    }
    // The table has 26 fields; only some of them are checked by name here.
    EXPECT_EQ(RepeaterFieldTable().size(), 26u);
    EXPECT_EQ(FindRepeaterField(QStringLiteral("nothing")), nullptr);
}

// An untouched load and store changes only what the controls cannot hold:
// values beyond a bar's end, a key tone without its enable bit or beyond
// the list, a call sign cut short by a code without a character, a voice
// ID without the station ID bit; and it sets the repeater bit.
TEST(RepeaterSettings, UntouchedStoreNormalisesOnlyWhatTheControlsCannotHold)
{
    // Byte 78 must start at 0, so the repeater bit that Store sets shows up as a change.
    Image img = FactoryImage();
    ASSERT_TRUE(img.eeprom.GetByte(78) == 0);
    img.eeprom.SetByte(78, 0x20);   // input, repeater bit to be set
    img.eeprom.SetByte(130, 250);   // squelch tail: 100
    img.eeprom.SetByte(131, 90);    // heartbeat: 60
    img.eeprom.SetByte(132, 101);   // carrier: 100
    img.eeprom.SetByte(170, 0);     // Morse level: 1
    img.eeprom.SetByte(54, 0);      // time-out: 1
    img.eeprom.SetByte(79, 0x04);   // voice ID sets the station ID bit
    img.eeprom.SetByte(140, 0x03);  // key 1 beyond the list, key 2 a tone
    img.eeprom.SetByte(141, 60);
    img.eeprom.SetByte(142, 49);
    img.eeprom.SetByte(143, 7);     // key 3 without its bit
    img.eeprom.SetByte(150, 10);
    img.eeprom.SetByte(151, 0x40);  // ends the call sign "A"
    const Image before = img;
    // One load followed by one store, with no setting changed in between.
    RepeaterSettings::Load(img.eeprom).Store(img.eeprom);

    // Key 1's tone 60 lies beyond the list, so its bit is cleared (0x03 becomes 0x02) and both key
    // 1 and key 3 get tone 50. Key 2's tone 49 is valid and stays. Code 0x40 ends the call sign,
    // and padding rewrites byte 151 as 0x24.
    std::map<int, int> changed = {
        {78, 0x28}, {130, 100}, {131, 60}, {132, 100}, {170, 1}, {54, 1}, {79, 0x05},
        {140, 0x02}, {141, 50}, {143, 50}, {151, 0x24},
    };
    // Every address not in the map must keep its value from before.
    for (int a = 0; a < 2048; ++a) {
        const auto it = changed.find(a);
        EXPECT_EQ(img.bytes[a], it == changed.end() ? before.bytes[a] : it->second) << "address " << a;
    }
}

TEST(RepeaterSettings, TheFactoryImageAsARepeaterIsKeptByAnUntouchedStore)
{
    // 0x28 makes the image an input repeater and 0x08 an output repeater.
    for (int mode : {0x28, 0x08}) {
        Image img = FactoryImage();
        // The mode bits are ORed into whatever the factory byte holds.
        img.eeprom.SetByte(78, img.eeprom.GetByte(78) | mode);
        const Image before = img;
        RepeaterSettings::Load(img.eeprom).Store(img.eeprom);
        // The whole image must be equal byte for byte, so every factory value already lies within
        // the controls' ranges for both radio types.
        EXPECT_EQ(img.bytes, before.bytes) << mode;
    }
}
