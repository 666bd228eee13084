// The telemetry settings' encodings, on images made here.
#include "telemetry/TelemetryFields.h"

#include "TestImage.h"

#include <QFile>
#include <QSet>
#include <array>
#include <gtest/gtest.h>
#include <random>

using Image = TestImage;

// ---------------------------------------------------------------- idents

TEST(IdentDigits, StoredAndShownAsTyped)
{
    // Each case gives the typed text, the ident's digit count, the bytes expected from 117 on, and
    // the text read back. The bytes hold two decimal digits each, high half first: "123" becomes
    // 0x12, 0x3F. Short text is padded with leading zeros to the digit count, so "12" with 3
    // digits is stored as "012", giving 0x01, 0x2F. An odd digit count leaves the last low half as
    // 0xF.
    struct Case {
        const char* typed;
        int digits;
        std::vector<int> bytes;
        const char* shown;
    } cases[] = {
        {"123", 3, {0x12, 0x3F}, "123"},
        {"12", 3, {0x01, 0x2F}, "012"},
        {"7", 3, {0x00, 0x7F}, "007"},
        {"000", 3, {0x00, 0x0F}, "000"},
        {"999", 3, {0x99, 0x9F}, "999"},
        {"42", 2, {0x42}, "42"},
        {"5", 2, {0x05}, "05"},
        {"00", 2, {0x00}, "00"},
        // An erased ident is shown and kept as it is.
        {"FFF", 3, {0xFF, 0xFF}, "FFF"},
        {"FF", 2, {0xFF}, "FF"},
    };
    for (const Case& c : cases) {
        Image img;
        // Marker bytes just before 117 and just past the case's last byte must survive Store. This
        // proves Store writes exactly bytes.size() bytes from 117 and nothing around them.
        img.eeprom.SetByte(116, 0xAA);
        img.eeprom.SetByte(117 + static_cast<int>(c.bytes.size()), 0xBB);
        IdentDigits::Store(img.eeprom, 117, c.digits, QString::fromLatin1(c.typed));
        for (size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ(img.eeprom.GetByte(117 + static_cast<int>(i)), c.bytes[i]) << c.typed << " byte " << i;
        EXPECT_EQ(img.eeprom.GetByte(116), 0xAA) << c.typed;
        EXPECT_EQ(img.eeprom.GetByte(117 + static_cast<int>(c.bytes.size())), 0xBB) << c.typed;
        // Text reads back the padded digits. An erased ident (all 0xFF) is shown as its hex
        // letters, "FFF", rather than being refused or reset.
        EXPECT_EQ(IdentDigits::Text(img.eeprom, 117, c.digits), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST(IdentDigits, TextThatIsNotAnIdentIsRefusedAndNotWritten)
{
    // The refused cases are empty text, more digits than allowed, a non-digit, a leading space and
    // a sign.
    for (const char* typed : {"", "1234", "12x", " 12", "-1"}) {
        EXPECT_FALSE(IdentDigits::IsValid(QString::fromLatin1(typed), 3)) << typed;
        Image img;
        // "123" is stored first, so a refused Store shows up as these two bytes left unchanged.
        img.eeprom.SetByte(117, 0x12);
        img.eeprom.SetByte(118, 0x3F);
        IdentDigits::Store(img.eeprom, 117, 3, QString::fromLatin1(typed));
        EXPECT_EQ(img.eeprom.GetByte(117), 0x12) << typed;
        EXPECT_EQ(img.eeprom.GetByte(118), 0x3F) << typed;
    }
    // The limit is the digit count passed in: three digits are too many for a two-digit ident,
    // while one digit is allowed and later padded.
    EXPECT_FALSE(IdentDigits::IsValid(QStringLiteral("123"), 2));
    EXPECT_TRUE(IdentDigits::IsValid(QStringLiteral("1"), 2));
}

TEST(IdentDigits, PrintedHalfByHalfInDecimal)
{
    Image img;
    // A two-digit ident at 119 holding 0x12 prints as "12", so Printed and Text agree when every
    // half is a decimal digit.
    img.eeprom.SetByte(119, 0x12);
    EXPECT_EQ(IdentDigits::Printed(img.eeprom, 119, 2), QStringLiteral("12"));
    // With halves 9, A, B and the 0xF filler, Printed writes each half as a decimal number (9, 10,
    // 11) and drops the filler, giving "91011". Text gives the hex letters "9AB".
    img.eeprom.SetByte(117, 0x9A);
    img.eeprom.SetByte(118, 0xBF);
    EXPECT_EQ(IdentDigits::Printed(img.eeprom, 117, 3), QStringLiteral("91011"));
    EXPECT_EQ(IdentDigits::Text(img.eeprom, 117, 3), QStringLiteral("9AB"));
}

// ---------------------------------------------------------------- triggers

TEST(TriggerBits, EachChoiceSetsItsBitsAndKeepsTheOthers)
{
    // bits is the expected value of the mask 0xE8 after encoding. Going by the table, bit 5 (0x20)
    // is set for every enabled choice, bit 7 (0x80) for falling, bit 6 (0x40) for rising, both
    // edges for change of state, and bit 3 (0x08) only for base reset.
    struct Case {
        Trigger trigger;
        int bits; // of 0x08, 0x20, 0x40, 0x80
    } cases[] = {
        {Trigger::NotEnabled, 0x00},       {Trigger::ChangeOfState, 0xE0},   {Trigger::FallingBaseReset, 0xA8},
        {Trigger::FallingAutoReset, 0xA0}, {Trigger::RisingBaseReset, 0x68}, {Trigger::RisingAutoReset, 0x60},
    };
    for (const Case& c : cases) {
        // The starting bytes cover all clear, all set, only the non-trigger bits (0x17) and only
        // the trigger bits (0xE8). Encode must therefore both set and clear each of its four bits
        // while passing bits 0, 1, 2 and 4 through.
        for (int before : {0x00, 0xFF, 0x17, 0xE8}) {
            const int after = TriggerBits::Encode(before, c.trigger);
            EXPECT_EQ(after & 0xE8, c.bits) << TriggerBits::Text(c.trigger).toStdString() << " from " << before;
            EXPECT_EQ(after & 0x17, before & 0x17) << "other bits from " << before;
            // Every choice must decode back to itself from whatever byte it was written into.
            EXPECT_EQ(TriggerBits::Decode(after), c.trigger);
        }
    }
}

TEST(TriggerBits, DecodingFollowsBit5ThenBothEdgesThenOneEdge)
{
    // 0xC8 has both edges and base reset but bit 5 clear, so the enable bit is tested before any
    // edge bit.
    EXPECT_EQ(TriggerBits::Decode(0xC8), Trigger::NotEnabled); // bit 5 clear
    // 0xE8 also has bit 3 set, yet both edges decode as change of state: the reset bit only
    // matters for a single edge.
    EXPECT_EQ(TriggerBits::Decode(0xE8), Trigger::ChangeOfState);
    // 0xB7 has bits 7 and 5 with bit 3 clear. Its low bits 0, 1, 2 and 4 are ignored, so it
    // decodes as falling with auto reset.
    EXPECT_EQ(TriggerBits::Decode(0xB7), Trigger::FallingAutoReset);
    // Enabled with no edge matches no choice.
    EXPECT_EQ(TriggerBits::Decode(0x20), std::nullopt);
    // 0x3F is enabled with bit 3 set but has neither edge bit, so no choice matches despite the
    // reset bit.
    EXPECT_EQ(TriggerBits::Decode(0x3F), std::nullopt);
    // Texts lists one label per Trigger value used in the table above.
    EXPECT_EQ(TriggerBits::Texts().size(), 6);
    EXPECT_EQ(TriggerBits::Text(Trigger::FallingBaseReset), QStringLiteral("Falling edge - base reset"));
}

// ---------------------------------------------------------------- numbers

TEST(DestId, EncodedAsTensAndUnits)
{
    // Each case gives an optional destination id, the tens and units bytes expected from Encode,
    // and the text Text builds from those bytes.
    struct Case {
        std::optional<int> id;
        int tens;
        int units;
        const char* shown;
    } cases[] = {
        {5, 0, 5, "5"},          {42, 4, 2, "42"},       {99, 9, 9, "99"},  {100, 10, 10, "100"},
        {150, 10, 10, "100"},    {-1, 255, 255, "-1"},   {-7, 255, 255, "-1"},
        {0, 0, 0, ""},           {std::nullopt, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const DestId::Bytes b = DestId::Encode(c.id);
        EXPECT_EQ(b.tens, c.tens) << c.id.value_or(-999);
        EXPECT_EQ(b.units, c.units) << c.id.value_or(-999);
        EXPECT_EQ(DestId::Text(b.tens, b.units), QString::fromLatin1(c.shown)) << c.id.value_or(-999);
    }
    // A tens byte above 10 is shown as "-1" whatever the units byte holds, not only the 255/255
    // pair.
    EXPECT_EQ(DestId::Text(11, 0), QStringLiteral("-1"));
    // No leading zero is shown: tens 0 with units 7 gives "7".
    EXPECT_EQ(DestId::Text(0, 7), QStringLiteral("7"));
}

TEST(TriggerLevel, EveryPercentageComesBackAsTyped)
{
    // FromPercent scales 0..100 onto 0..255 and drops fractions. 20 % is 51 exactly, while 50 % is
    // 127.5, which becomes 127.
    EXPECT_EQ(TriggerLevel::FromPercent(20), 51);
    EXPECT_EQ(TriggerLevel::FromPercent(50), 127);
    EXPECT_EQ(TriggerLevel::FromPercent(100), 255);
    EXPECT_EQ(TriggerLevel::ToPercent(51), 20);
    EXPECT_EQ(TriggerLevel::ToPercent(255), 100);
    EXPECT_EQ(TriggerLevel::ToPercent(0), 0);
    // ToPercent rounds to the nearest percent: level 1 is 0.39 % and gives 0, while level 2 is
    // 0.78 % and gives 1.
    EXPECT_EQ(TriggerLevel::ToPercent(1), 0);  // 0.39 %
    EXPECT_EQ(TriggerLevel::ToPercent(2), 1);  // 0.78 %
    EXPECT_EQ(TriggerLevel::ToPercent(128), 50); // 50.196 %
    // Every whole percentage from 0 to 100 must survive FromPercent then ToPercent. This is why
    // the two conversions round differently.
    for (int percent = 0; percent <= 100; ++percent)
        EXPECT_EQ(TriggerLevel::ToPercent(TriggerLevel::FromPercent(percent)), percent);
}

TEST(OutputGrouping, StoredAsAMaskAndReadByRange)
{
    // A grouping g of 2 to 8 is stored as the mask 2^g − 1, for example 3 gives 7. Grouping 1 is
    // stored as 0, not 1.
    const int stored[] = {0, 3, 7, 15, 31, 63, 127, 255};
    for (int g = 1; g <= 8; ++g) {
        EXPECT_EQ(OutputGrouping::ToByte(g), stored[g - 1]) << g;
        EXPECT_EQ(OutputGrouping::FromByte(stored[g - 1]), g) << g;
    }
    struct Case {
        int value;
        int grouping;
    } reads[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4}, {15, 4}, {16, 5},
                 {31, 5}, {32, 6}, {63, 6}, {64, 7}, {127, 7}, {128, 8}, {200, 8}, {255, 8}};
    for (const Case& c : reads)
        EXPECT_EQ(OutputGrouping::FromByte(c.value), c.grouping) << c.value;
    // ToByte clamps: 0 stores like grouping 1 and 200 stores like grouping 8.
    EXPECT_EQ(OutputGrouping::ToByte(0), 0);
    EXPECT_EQ(OutputGrouping::ToByte(200), 255);
}

TEST(AlarmTime, LabelAndStepsByRange)
{
    struct Case {
        int position;
        const char* label;
        int single;
        int page;
    } cases[] = {
        {1, "100 mSec", 1, 5},         {99, "9900 mSec", 1, 5},       {100, "10 Seconds", 10, 50},
        {5999, "599 Seconds", 10, 50}, {6000, "10 Minutes", 600, 3000}, {65535, "109 Minutes", 600, 3000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlarmTime::Label(c.position), QString::fromLatin1(c.label)) << c.position;
        EXPECT_EQ(AlarmTime::StepsAt(c.position).single, c.single) << c.position;
        EXPECT_EQ(AlarmTime::StepsAt(c.position).page, c.page) << c.position;
    }
    // MilliSecondsLabel also counts 100 ms steps (30 gives 300 mSec). SecondsLabel uses the short
    // unit "Sec", not Label's "Seconds".
    EXPECT_EQ(MilliSecondsLabel(30), QStringLiteral("300 mSec"));
    EXPECT_EQ(SecondsLabel(5), QStringLiteral("5 Sec"));
}

TEST(ResetTime, SecondsTimesTwoUpToThirtyThousand)
{
    // The word holds twice the seconds, and seconds above 30000 are stored as 30000. FromWord
    // halves and drops the remainder, so the odd word 7 reads as 3 s.
    EXPECT_EQ(ResetTime::ToWord(0), 0);
    EXPECT_EQ(ResetTime::ToWord(1), 2);
    EXPECT_EQ(ResetTime::ToWord(30000), 60000);
    EXPECT_EQ(ResetTime::ToWord(40000), 60000);
    EXPECT_EQ(ResetTime::FromWord(60000), 30000);
    EXPECT_EQ(ResetTime::FromWord(7), 3);
}

TEST(GroupCallBits, Bit1WinsOverBit2AndOtherBitsStay)
{
    // Bit 1 (0x02) is up to 10 and bit 2 (0x04) is up to 100. When both are set, bit 1 decides.
    EXPECT_EQ(GroupCallBits::Decode(0x00), GroupCall::None);
    EXPECT_EQ(GroupCallBits::Decode(0x02), GroupCall::UpTo10);
    EXPECT_EQ(GroupCallBits::Decode(0x04), GroupCall::UpTo100);
    EXPECT_EQ(GroupCallBits::Decode(0x06), GroupCall::UpTo10);
    // Encode clears both bits before setting the chosen one and keeps every other bit: 0xFF with
    // None becomes 0xF9, and 0x06 with up to 100 becomes 0x04.
    EXPECT_EQ(GroupCallBits::Encode(0xFF, GroupCall::None), 0xF9);
    EXPECT_EQ(GroupCallBits::Encode(0xF9, GroupCall::UpTo10), 0xFB);
    EXPECT_EQ(GroupCallBits::Encode(0x06, GroupCall::UpTo100), 0x04);
}

// ---------------------------------------------------------------- input grid

TEST(InputCell, AcceptedCellsWriteTheirBytes)
{
    // Each case gives an input number, a grid column, the typed text, the one address it should
    // touch, and that byte before and after. In these cases column 1 is bit 4 and column 5 is bit
    // 2 of byte 79 + input, and column 2 is the trigger in that same byte. Column 3 is the level
    // at 87 + input, column 4 the byte at 95 + input, column 6 the tens/units pair at 188 + 2 ×
    // input, and column 7 the byte at 205 + input.
    struct Case {
        int input;
        int column;
        const char* text;
        int address;
        int before;
        int after;
    } cases[] = {
        {5, 1, "Yes", 84, 0x00, 0x10},
        {5, 1, "No", 84, 0xFF, 0xEF},
        {3, 2, "Falling edge - base reset", 82, 0x17, 0xBF},
        {3, 2, "Not enabled", 82, 0xFF, 0x17},
        {2, 3, "20", 89, 0, 51},
        {2, 3, "50", 89, 0, 127},
        {2, 3, "100", 89, 0, 255},
        {2, 3, "", 89, 77, 77},         // empty stores nothing
        {4, 4, "250", 99, 0, 250},
        {4, 4, "", 99, 9, 9},
        {6, 5, "Yes", 85, 0x20, 0x24},
        {6, 5, "No", 85, 0xFF, 0xFB},
        {1, 6, "5", 190, 9, 0},         // tens
        {1, 6, "5", 191, 9, 5},         // units
        {8, 6, "-1", 204, 0, 255},
        {8, 6, "-1", 205, 0, 255},
        {2, 6, "100", 192, 0, 10},
        {2, 6, "", 193, 7, 0},
        {1, 7, "8", 206, 0, 8},
        {8, 7, "", 213, 5, 0},
    };
    for (const Case& c : cases) {
        Image img;
        img.eeprom.SetByte(c.address, c.before);
        // Accept returns no refusal when it takes the entry, hence EXPECT_FALSE.
        EXPECT_FALSE(InputCell::Accept(img.eeprom, c.input, c.column, QString::fromLatin1(c.text)))
            << c.input << "/" << c.column << " " << c.text;
        EXPECT_EQ(img.eeprom.GetByte(c.address), c.after) << c.input << "/" << c.column << " " << c.text;
    }
}

TEST(InputCell, OutOfRangeEntriesAreRefusedWithTheirMessage)
{
    // The refusal text depends only on the column: 0 to 100 percent for column 3 and 0 to 250 for
    // column 4. Text that is not a number gets the same message.
    struct Case {
        int column;
        const char* text;
        const char* message;
    } cases[] = {
        {3, "101", "Please enter a number from\n0 to 100 (%)."},
        {3, "-1", "Please enter a number from\n0 to 100 (%)."},
        {3, "abc", "Please enter a number from\n0 to 100 (%)."},
        {4, "251", "Please enter a number from\n0 to 250."},
        {4, "255", "Please enter a number from\n0 to 250."},
    };
    for (const Case& c : cases) {
        // A random image makes a stray write by a refused entry visible in the whole-image
        // comparison below.
        Image img = RandomImage(7);
        const Image before = img;
        const auto refusal = InputCell::Accept(img.eeprom, 6, c.column, QString::fromLatin1(c.text));
        ASSERT_TRUE(refusal) << c.text;
        EXPECT_EQ(refusal->text, QString::fromLatin1(c.message));
        EXPECT_EQ(refusal->caption, QStringLiteral("Invalid Entry."));
        EXPECT_EQ(img.bytes, before.bytes) << c.text;
    }
}

TEST(InputCell, ShownTextsAndWhichCellsCanBeEdited)
{
    Image img;
    // Input 2: digital, rising edge with base reset, inverted, level 51,
    // average 9, destination 100 output 3.
    img.eeprom.SetByte(81, 0x6C);
    img.eeprom.SetByte(89, 51);
    img.eeprom.SetByte(97, 9);
    img.eeprom.SetByte(192, 10);
    img.eeprom.SetByte(193, 10);
    img.eeprom.SetByte(207, 3);
    const char* input2[] = {"n/a", "Rising edge - base reset", "20", "9", "Yes", "100", "3"};
    for (int column = 1; column <= 7; ++column)
        EXPECT_EQ(InputCell::Text(img.eeprom, 2, column), QString::fromLatin1(input2[column - 1])) << column;
    // For input 2, column 1 shows "n/a" and is locked. For input 6 below, the same column shows
    // "Yes" and can be edited.
    EXPECT_FALSE(InputCell::Editable(img.eeprom, 2, 1));
    for (int column = 2; column <= 7; ++column)
        EXPECT_TRUE(InputCell::Editable(img.eeprom, 2, column)) << column;

    // Input 6: analog, not enabled: the later columns are empty and locked.
    img.eeprom.SetByte(85, 0x10);
    img.eeprom.SetByte(93, 255);
    EXPECT_EQ(InputCell::Text(img.eeprom, 6, 1), QStringLiteral("Yes"));
    EXPECT_EQ(InputCell::Text(img.eeprom, 6, 2), QStringLiteral("Not enabled"));
    EXPECT_TRUE(InputCell::Editable(img.eeprom, 6, 1));
    for (int column = 3; column <= 7; ++column) {
        EXPECT_EQ(InputCell::Text(img.eeprom, 6, column), QString()) << column;
        EXPECT_FALSE(InputCell::Editable(img.eeprom, 6, column)) << column;
    }

    // Input 7: enabled with no edge matches no choice: an empty cell, the
    // others shown.
    img.eeprom.SetByte(86, 0x20);
    img.eeprom.SetByte(212, 9); // output above 8
    EXPECT_EQ(InputCell::Text(img.eeprom, 7, 2), QString());
    EXPECT_EQ(InputCell::Text(img.eeprom, 7, 3), QStringLiteral("0"));
    // An output byte above 8 is shown as an empty cell.
    EXPECT_EQ(InputCell::Text(img.eeprom, 7, 7), QString());
    EXPECT_TRUE(InputCell::Editable(img.eeprom, 7, 3));
}

// ---------------------------------------------------------------- settings

TEST(TelemetrySettings, FactoryImageComesBackByteForByte)
{
    // Check finds no problem in the factory image, and storing the loaded settings unchanged must
    // reproduce every byte.
    Image img = FactoryImage();
    const Image before = img;
    const TelemetrySettings s = TelemetrySettings::Load(img.eeprom);
    EXPECT_FALSE(s.Check());
    s.Store(img.eeprom);
    EXPECT_EQ(img.bytes, before.bytes);
}

TEST(TelemetrySettings, LeadInIsAddedToTheFourTimingValues)
{
    Image img = FactoryImage();
    TelemetrySettings s = TelemetrySettings::Load(img.eeprom);
    // With lead in on, the lead-in delay is added to four stored timings: base respond at 104 (20
    // + 10 = 30), ignore after send at 105, remote respond at 106 and repeater ignore at 110. The
    // delay itself goes to 112 and the flag to bit 0 of 75.
    s.leadIn = true;
    s.leadInDelay = 10;
    s.baseRespond = 20;
    s.ignoreAfterSend = 1;
    s.remoteRespond = 2;
    s.repeaterIgnore = 3;
    s.repeaterForward = 40;
    s.Store(img.eeprom);
    EXPECT_EQ(img.eeprom.GetByte(112), 10);
    EXPECT_EQ(img.eeprom.GetByte(104), 30);
    EXPECT_EQ(img.eeprom.GetByte(105), 11);
    EXPECT_EQ(img.eeprom.GetByte(106), 12);
    EXPECT_EQ(img.eeprom.GetByte(110), 13);
    EXPECT_EQ(img.eeprom.GetByte(109), 40); // not a lead-in value
    EXPECT_EQ(img.eeprom.GetByte(75) & 0x01, 0x01);

    // Load subtracts the lead-in delay again, so the values come back as set, not as stored.
    const TelemetrySettings back = TelemetrySettings::Load(img.eeprom);
    EXPECT_EQ(back.baseRespond, 20);
    EXPECT_EQ(back.ignoreAfterSend, 1);
    EXPECT_EQ(back.leadInDelay, 10);

    s.leadIn = false;
    s.Store(img.eeprom);
    EXPECT_EQ(img.eeprom.GetByte(104), 20);
    EXPECT_EQ(img.eeprom.GetByte(75) & 0x01, 0);
}

TEST(TelemetrySettings, ALeadInSumAboveTheByteIsRefusedNamingBothControls)
{
    Image img = FactoryImage();
    TelemetrySettings s = TelemetrySettings::Load(img.eeprom);
    // 250 + 6 = 256 does not fit a byte. Repeater ignore overflows too (250 + 200), but base
    // respond is the one reported, so it is checked first.
    s.leadIn = true;
    s.leadInDelay = 250;
    s.ignoreAfterSend = 0;
    s.baseRespond = 6; // 256: one too many
    s.remoteRespond = 5;
    s.repeaterIgnore = 200;
    const auto problem = s.Check();
    ASSERT_TRUE(problem);
    EXPECT_STREQ(problem->field, "base_respond_delay");
    EXPECT_TRUE(problem->text.contains(QStringLiteral("Lead in delay length")));
    EXPECT_TRUE(problem->text.contains(QStringLiteral("Base Respond to command delay")));
    // The text gives the limit as 2550 mSec, ten times the byte's 255.
    EXPECT_TRUE(problem->text.contains(QStringLiteral("2550 mSec")));

    // Now base respond and remote respond sum to 61 and ignore after send to 56, so only repeater
    // ignore's 200 + 56 = 256 remains too large. 199 gives exactly 255 and passes.
    s.baseRespond = 5;
    s.leadInDelay = 56;
    ASSERT_TRUE(s.Check());
    EXPECT_STREQ(s.Check()->field, "repeater_ignore_after_send");
    s.repeaterIgnore = 199; // 255 exactly
    EXPECT_FALSE(s.Check());
    // Without lead in the values are stored as they are.
    s.repeaterIgnore = 200;
    s.leadInDelay = 250;
    s.leadIn = false;
    EXPECT_FALSE(s.Check());
}

TEST(TelemetrySettings, AnEmptyIdentIsRefusedBeforeAnythingIsStored)
{
    // A pointer to member lets one loop blank each ident in turn. The refusal's field name must
    // also be found in the field table.
    struct Case {
        const char* field;
        QString TelemetrySettings::*member;
    } cases[] = {
        {"system_id", &TelemetrySettings::systemId},
        {"radio_id", &TelemetrySettings::radioId},
        {"base_id", &TelemetrySettings::baseId},
    };
    for (const Case& c : cases) {
        Image img = FactoryImage();
        TelemetrySettings s = TelemetrySettings::Load(img.eeprom);
        s.*c.member = QString();
        const auto problem = s.Check();
        ASSERT_TRUE(problem) << c.field;
        EXPECT_STREQ(problem->field, c.field);
        EXPECT_EQ(problem->caption, QStringLiteral("Invalid Entry."));
        EXPECT_NE(FindTelemetryField(QString::fromLatin1(c.field)), nullptr);
    }
}

TEST(TelemetrySettings, RoleBitsAndTheRepeaterImage)
{
    // Each case gives the byte at 78, the role, repeater operation and repeater image read from
    // it, and the byte stored back without changes.
    struct Case {
        int mode;
        TelemetrySettings::Role role;
        bool repeaterOperation;
        bool repeaterImage;
        int stored; // after Store without changes
    } cases[] = {
        {0x00, TelemetrySettings::Role::Remote, false, false, 0x00},
        {0x01, TelemetrySettings::Role::Base, false, false, 0x01},
        {0x05, TelemetrySettings::Role::RadioToRadio, false, false, 0x04}, // bit 2 wins
        {0xF2, TelemetrySettings::Role::Remote, true, false, 0xF2},
        // A repeater keeps bit 3 and its other bits; bits 0..2 are cleared.
        {0x2F, TelemetrySettings::Role::Remote, false, true, 0x28},
        {0x08, TelemetrySettings::Role::Remote, false, true, 0x08},
    };
    for (const Case& c : cases) {
        Image img = FactoryImage();
        img.eeprom.SetByte(78, c.mode);
        const TelemetrySettings s = TelemetrySettings::Load(img.eeprom);
        EXPECT_EQ(s.role, c.role) << c.mode;
        EXPECT_EQ(s.repeaterOperation, c.repeaterOperation) << c.mode;
        EXPECT_EQ(s.repeaterImage, c.repeaterImage) << c.mode;
        s.Store(img.eeprom);
        EXPECT_EQ(img.eeprom.GetByte(78), c.stored) << c.mode;
    }
}

TEST(TelemetrySettings, StoreWritesOnlyTheBitsOfItsFieldTable)
{
    // Twenty seeds each give a random image, and the same seed drives the new settings.
    // ASSERT_FALSE(Check) makes sure Store actually runs. OnlyOwnedBitsChanged then requires every
    // changed bit to belong to a field in the table.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Image img = RandomImage(seed);
        const Image before = img;
        TelemetrySettings s = TelemetrySettings::Load(img.eeprom);
        // Settings unlike the image's, so every field writes something.
        std::mt19937 gen(seed);
        s.role = static_cast<TelemetrySettings::Role>(gen() % 3);
        s.systemId = QStringLiteral("%1").arg(gen() % 1000);
        s.radioId = QStringLiteral("%1").arg(gen() % 100);
        s.baseId = QStringLiteral("%1").arg(gen() % 100);
        s.leadInDelay = static_cast<int>(gen() % 50);
        s.leadIn = gen() % 2;
        // Up to 39999 seconds, so the 30000-second cap is also exercised.
        s.resetSeconds[3] = static_cast<int>(gen() % 40000);
        ASSERT_FALSE(s.Check());
        s.Store(img.eeprom);

        EXPECT_TRUE(OnlyOwnedBitsChanged(before, img, {&TelemetryFieldTable()})) << "seed " << seed;
    }
}

TEST(TelemetrySettings, FieldNamesAreUniqueLowerCaseAndNameTheirControl)
{
    // WellFormedFieldTable checks the naming rules in this test's title. FindTelemetryField
    // returns nullptr for an unknown name.
    EXPECT_TRUE(WellFormedFieldTable(TelemetryFieldTable()));
    EXPECT_NE(FindTelemetryField(QStringLiteral("input8_dest_output")), nullptr);
    EXPECT_NE(FindTelemetryField(QStringLiteral("output1_reset_time")), nullptr);
    EXPECT_EQ(FindTelemetryField(QStringLiteral("system_id"))->control, QStringLiteral("txtSystemId"));
    EXPECT_EQ(FindTelemetryField(QStringLiteral("nothing")), nullptr);
}

// An untouched load and store normalises only what the controls cannot
// hold: an odd repeat count, a zero alarm time, the resend byte's high
// bits, a grouping between masks, odd or too long reset words, values above
// a slider's end, a base's base radio id, and the fixed values.
TEST(TelemetrySettings, UntouchedStoreNormalisesOnlyWhatTheControlsCannotHold)
{
    Image img = FactoryImage();
    // The nine repeats become 8. A zero on-time word becomes 1. Only the low four bits of 0xF3
    // stay, giving 3. Grouping 200 becomes 255.
    img.eeprom.SetByte(68, 9);       // repeats: 4 × 2
    img.eeprom.SetWord(64, 0);       // on time 0 → 1
    img.eeprom.SetByte(107, 0xF3);   // resend: low 4 bits
    img.eeprom.SetByte(169, 200);    // grouping 8 → 255
    // 7 reads as 3 s and is stored as 6. 65000 reads as 32500 s, which is capped to 30000 and
    // stored as 60000 across 178 and 179.
    img.eeprom.SetWord(176, 7);      // output 2 reset: 3 s → 6
    img.eeprom.SetWord(178, 65000);  // output 3 reset: 30000 s
    img.eeprom.SetByte(109, 252);    // forward delay: slider ends at 250
    img.eeprom.SetByte(54, 12);      // fixed 255
    img.eeprom.SetByte(70, 0x11);    // bit 0 cleared
    img.eeprom.SetByte(71, 0x00);    // bit 0 set
    // Role base makes Store copy the radio id at 119 (0x42) over the base radio id at 121.
    img.eeprom.SetByte(78, 0x01);    // a base: its base radio id is its radio id
    img.eeprom.SetByte(119, 0x42);
    img.eeprom.SetByte(121, 0x17);
    const Image before = img;
    TelemetrySettings::Load(img.eeprom).Store(img.eeprom);

    const std::map<int, int> changed = {
        {68, 8}, {64, 1}, {107, 3}, {169, 255}, {176, 6}, {178, 60000 & 0xFF}, {179, 60000 >> 8},
        {109, 250}, {54, 255}, {70, 0x10}, {71, 0x01}, {121, 0x42},
    };
    // All 2048 bytes are compared, so every byte outside the changed map must be untouched.
    for (int a = 0; a < 2048; ++a) {
        const auto it = changed.find(a);
        EXPECT_EQ(img.bytes[a], it == changed.end() ? before.bytes[a] : it->second) << "address " << a;
    }
}
