// Both programs' configuration reports on images made here, compared line
// for line with texts written out by hand from the report rules.
#include "platform/LineDiff.h"
#include "pmr/ChannelRules.h"
#include "pmr/Chdata.h"
#include "pmr/PmrReport.h"
#include "radio/Radiotype.h"
#include "telemetry/TelemetryReport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Customer details shared by every report test; the header lines expected below come from these
// four fields, with one line per comment.
const CustomerDetails kCustomer{QStringLiteral("Joe Bloggs"), QStringLiteral("12/12/26"), QStringLiteral("SN42"),
                                {QStringLiteral("first comment"), QStringLiteral("second")}};

// A 2048-byte telemetry image of zeros.
struct TelemetryImage {
    // bytes is declared before eeprom, so it is constructed first and eeprom wraps zero-filled
    // storage.
    std::array<uint8_t, EEPROM::kImageSize> bytes{};
    EEPROM eeprom{bytes.data(), EEPROM::kImageSize};
    // Indexes the raw bytes by address so that a test can set single bytes before a report is
    // made.
    uint8_t& operator[](int a) { return bytes[static_cast<size_t>(a)]; }
};

// The PMR image in the same form as TelemetryImage: zeroed bytes first, then an EEbuffer view over
// them.
struct PmrImageBytes {
    std::array<uint8_t, EEbuffer::kImageSize> bytes{};
    EEbuffer buffer{bytes.data(), EEbuffer::kImageSize};
    uint8_t& operator[](int a) { return bytes[static_cast<size_t>(a)]; }
};

::testing::AssertionResult SameLines(const QStringList& got, const QStringList& expected)
{
    // Expected is the A side and got is the B side, so a failure shows report lines that are
    // missing as "-" and extra ones as "+".
    const QStringList diff = LineDiff::Unified(expected, got, QStringLiteral("expected"), QStringLiteral("got"));
    if (diff.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff.join(QLatin1Char('\n')).toStdString();
}

// The header that TelemetryReport::Lines puts before the content; Content leaves it out.
const QStringList kTelemetryHeader = {
    "QL4100 T - Setup", "Customers name: Joe Bloggs", "Date: 12/12/26", "Serial number: SN42", "first comment",
    "second",
};

// Closing lines for an image set up by Timings; only the lead-in line depends on byte 75, so the
// caller passes it in.
QStringList TimingLines(const QString& leadIn)
{
    return {"",
            "Power save mode is enabled",
            "Telemetry busy lockout is disabled",
            leadIn,
            "Telemetry lead in tone is enabled",
            "Telemetry lead in out delay is disabled",
            "Base / Remote ignore further commands is set for 50mS",
            "Base Respond to command delay is set for 40mS",
            "Repeater Ignore further commands is set for 100mS",
            "Repeater forward command delay is set for 90mS",
            "Remote Respond to command delay is set for 60mS",
            "Delay if selcall already in progress before resend is set for 8S"};
}

// Sets power save, the lead-in bits and the timing bytes whose values the lines from TimingLines
// expect.
void Timings(TelemetryImage& img)
{
    img[70] = 0x08; // power save
    img[75] = 0x03; // lead in delay and tone
    img[112] = 7;
    img[104] = 4;
    img[105] = 5;
    img[106] = 6;
    img[108] = 8;
    img[109] = 9;
    img[110] = 10;
}

} // namespace

// ---- ql4100 ---------------------------------------------------------------------

TEST(TelemetryReport, RemoteSiteWithAChannel)
{
    TelemetryImage img;
    // Channel 3: TX code 37924 with the half step, RX 0xFFFF (none), tones 0 and 50.
    const int r = 1247 + 8 * 2;
    // The TX code is stored low byte first: 0x24 and 0x94 make 0x9424 = 37924.
    img[r] = 0x24;
    img[r + 1] = 0x94;
    img[r + 2] = 0xFF;
    img[r + 3] = 0xFF;
    img[r + 4] = 0;
    img[r + 5] = 50;
    img[r + 6] = 0x04 | 0x01 | 0x40;
    img[r + 7] = 0x01 | 0x40 | 0x02;
    img[117] = 0x12;
    img[118] = 0x3F;
    img[119] = 0x45;
    img[121] = 0x09;
    img[107] = 0x03;
    // Input n keeps its mode byte at 79 + n, its trigger byte at 87 + n and its averaging byte at
    // 95 + n; for example input 5 uses 84, 92 and 100.
    img[80] = 0x20 | 0xC0;        // input 1: change of state
    img[84] = 0x10 | 0x20 | 0x80 | 0x08; // input 5: analog, falling, base reset
    // Trigger byte 255 is shown as 100% and 128 as 50%, as the expected lines below state.
    img[88] = 255;
    img[92] = 128;
    img[96] = 3;
    img[100] = 7;
    // Byte 78 selects the mode: 0x02 is a remote site here, while later tests use 0x04 for
    // radio-to-radio, 0x01 for base and 0x08 for repeater.
    img[78] = 0x02; // remote site, store and forward
    Timings(img);

    QStringList expected = kTelemetryHeader;
    expected << ""
             << ""
             << "Channel 3"
             << "TX Frequency: 474.05625Mhz"
             << "RX Frequency: not set"
             << "TX CTCSS: 67.0Hz"
             << "RX CTCSS: Off"
             << "Busy Lockout is enabled"
             << "Channel is low TX power only"
             << "Channel is enabled as narrow band"
             << "CTCSS is required for a Selcall to be received"
             << ""
             << "Radio is setup as Remote Site unit"
             << "The System id is 123"
             << "The Radio id is 45"
             << "The base radio id is 09"
             << "If the alarm is not received at the base radio it is resent every 1 minute"
             << ""
             << "Input setup:"
             << ""
             << "Input 1 - Digital, enabled for Change of State alarm"
             << "Trigger level = 100%"
             << "Averaging rate = 3";
    // Inputs 2 to 8 follow input 1; only input 5 has an alarm set, so each of the others is a
    // digital input with none.
    for (int i = 2; i <= 8; ++i) {
        expected << "";
        if (i == 5)
            expected << "Input 5 - Analog, enabled for Falling edge alarm - base reset"
                     << "Trigger level = 50%"
                     << "Averaging rate = 7";
        else
            expected << QStringLiteral("Input %1 - Digital, no alarm enabled").arg(i);
    }
    expected << ""
             << "Store and forward repeater operation is enabled.";
    expected += TimingLines("Telemetry lead in delay is set for 70mS");
    // Lines adds kTelemetryHeader before the content; the later tests call Content, which returns
    // the content alone.
    EXPECT_TRUE(SameLines(TelemetryReport::Lines(img.eeprom, kCustomer), expected));
}

TEST(TelemetryReport, ChannelFrequenciesFollowTheHardwareBand)
{
    TelemetryImage img;
    // A hardware byte of 0x40 makes the report decode the channel codes as VHF.
    img[RadioIdent::kHardwareAddress] = 0x40; // a VHF chassis
    const int r = 1247;
    // 146.52 MHz as the VHF code holds it: n = 11720, selector 7.
    img[r] = (0xC000 | 11720) & 0xFF;
    img[r + 1] = (0xC000 | 11720) >> 8;
    img[r + 6] = 0x04;
    img[r + 2] = 0x00;
    img[r + 3] = 0x00;
    img[r + 7] = 0x01;
    // Byte 50 = 1 produces the Data use line at the end; types 2, 3 and 255 stop after the
    // channels in a later test.
    img[50] = 1;
    const QStringList lines = TelemetryReport::Content(img.eeprom);
    EXPECT_EQ(lines[3], QStringLiteral("TX Frequency: 146.52000Mhz"));
    // RX bytes of zero print as 000.00000Mhz, whereas 0xFFFF in the first test prints as not set.
    EXPECT_EQ(lines[4], QStringLiteral("RX Frequency: 000.00000Mhz"));
    EXPECT_EQ(lines.last(), QStringLiteral("The Radio is configured for Data use."));
}

TEST(TelemetryReport, RadioToRadioAndBase)
{
    TelemetryImage img;
    img[78] = 0x04;
    img[117] = 0x99;
    img[118] = 0x9F;
    img[119] = 0x12;
    img[121] = 0x34;
    img[83] = 0x20 | 0x40 | 0x04; // input 4: rising, auto reset, inverted
    img[91] = 0;
    img[99] = 1;
    Timings(img);
    img[75] = 0x08; // lead in off, lead out on
    // Content begins with two empty lines; no channel is enabled here, so none is listed before
    // the mode lines.
    QStringList expected = {"",
                            "",
                            "Radio is setup for Radio-to-Radio mode",
                            "The System id is 999",
                            "The Radio id is 12",
                            "The destination radio id is 34",
                            "If the message is not received at the destination radio it is never resent",
                            "",
                            "Input setup:",
                            "",
                            "Input 4 - Digital, enabled for Rising edge alarm - auto reset",
                            "Trigger level = 0%",
                            "Averaging rate = 1",
                            "Input is inverted",
                            "",
                            "Power save mode is enabled",
                            "Telemetry busy lockout is disabled",
                            "Telemetry lead in delay is disabled",
                            "Telemetry lead in out delay is enabled",
                            "Base / Remote ignore further commands is set for 50mS",
                            "Base Respond to command delay is set for 40mS",
                            "Repeater Ignore further commands is set for 100mS",
                            "Repeater forward command delay is set for 90mS",
                            "Remote Respond to command delay is set for 60mS",
                            "Delay if selcall already in progress before resend is set for 8S"};
    EXPECT_TRUE(SameLines(TelemetryReport::Content(img.eeprom), expected));

    // Switching byte 78 to 0x01 gives Base, which has no destination or resend line, so the line
    // at index 5 is empty.
    img[78] = 0x01;
    const QStringList base = TelemetryReport::Content(img.eeprom);
    EXPECT_EQ(base.mid(2, 3), (QStringList{"Radio is setup as Base unit", "The System id is 999",
                                           "The Radio id is 12"}));
    EXPECT_EQ(base[5], QString());
}

TEST(TelemetryReport, RepeaterInputAndOutput)
{
    TelemetryImage img;
    // Byte 78 = 0x08 | 0x20 gives a repeater input unit; the output case below uses 0x08 alone.
    img[78] = 0x08 | 0x20;
    img[71] = 0x01;
    img[79] = 0x02;
    // Byte 140 chooses the CTCSS keys; with byte 141 = 12, key 1 prints as 100.0Hz and key 3 as
    // Off.
    img[140] = 0x01 | 0x04;
    img[141] = 12;
    img[143] = 60;
    img[117] = 0x00;
    img[118] = 0x1F;
    img[119] = 0x02;
    img[121] = 0x03;
    QStringList expected = {"",
                            "",
                            "The Radio is configured as a repeater input unit.",
                            "The repeater operation can be switched on / off via selcall.",
                            "The following CTCSS code/s can operate the repeater:",
                            "Key 1: 100.0Hz",
                            "Key 3: Off",
                            "The repeater unit can be checked via Telemetry Selcall.",
                            "The System id is 001",
                            "The Radio id is 02",
                            "The Base radio id is 03"};
    EXPECT_TRUE(SameLines(TelemetryReport::Content(img.eeprom), expected));

    // Without bit 0 in byte 140, neither key is listed, and the line at index 4 states that no
    // CTCSS is needed.
    img[140] = 0x02; // key 1 off: no key looked at
    EXPECT_EQ(TelemetryReport::Content(img.eeprom)[4], QStringLiteral("No CTCSS is required to operate the repeater."));

    // Output: squelch tail and carrier in tenths of a second.
    img[78] = 0x08;
    img[71] = 0x00;
    img[76] = 0x01;
    // Bytes 130 and 132 are tenths of a second (5 prints as 0.5, 15 as 1.5), byte 131 is minutes
    // and byte 54 the timeout in seconds.
    img[130] = 5;
    img[79] = 0x00;
    img[131] = 10;
    img[132] = 15;
    img[70] = 0x01;
    img[54] = 120;
    expected = {"",
                "",
                "The Radio is configured as a repeater output unit.",
                "The squelch tail is set for 0.5 Seconds",
                "The repeater carrier will be transmitted every 10 Minutes",
                "The carrier will be on for 1.5 Seconds",
                "The transmit timeout timer is set for 120 Seconds"};
    EXPECT_TRUE(SameLines(TelemetryReport::Content(img.eeprom), expected));

    // Byte 79 = 0x01 turns the carrier line into a station ID line; the call sign is read from the
    // bytes at 150.
    img[79] = 0x01;
    const uint8_t callSign[] = {10, 11, 1, 0x24, 2, 0xFF, 3};
    std::copy(std::begin(callSign), std::end(callSign), img.bytes.begin() + 150);
    const QStringList id = TelemetryReport::Content(img.eeprom);
    EXPECT_EQ(id[4], QStringLiteral("The repeater station ID will be transmitted every 10 Minutes"));
    EXPECT_EQ(id[5], QStringLiteral("The station ID is AB1.2"));
}

TEST(TelemetryReport, OtherRadioTypesStopAfterTheChannels)
{
    // For radio types 2, 3 and 255 in byte 50, the content is only the two leading empty lines.
    for (int type : {2, 3, 255}) {
        TelemetryImage img;
        img[50] = static_cast<uint8_t>(type);
        EXPECT_EQ(TelemetryReport::Content(img.eeprom), (QStringList{"", ""})) << type;
    }
}

// ---- ql4100p ---------------------------------------------------------------------

namespace {

// Loads the whole channel table from the image, lets fill change records, then saves it back, so
// records that fill leaves alone keep the bytes the image held.
void PutChannels(PmrImageBytes& img, ChLayout layout, std::function<void(ChData&)> fill)
{
    ChData t(ChannelRules::TableSize(layout), layout);
    t.LoadFromImage(img.buffer);
    fill(t);
    t.SaveToImage(img.buffer);
}

} // namespace

TEST(PmrReport, ChannelsOptionsSelcallAndButtons)
{
    PmrImageBytes img;
    img[50] = 2;
    const char word[] = {'A', 'B', 0, char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF),
                         char(0xFF), char(0xFF)};
    std::copy(std::begin(word), std::end(word), img.bytes.begin() + 116);
    PutChannels(img, ChLayout::Short, [](ChData& t) {
        CH_NORMAL_STRUCT c;
        c.txFrequency = 474056250;
        c.rxFrequency = 474050000;
        c.txSubtone = 0;
        c.rxSubtone = 154;
        c.flagsA = ChFlagA::kEnabled | ChFlagA::kTalkAround | ChFlagA::kLowPower;
        c.flagsB = ChFlagB::kOpenScan | ChFlagB::kQuiet | ChFlagB::kNarrow | ChFlagB::kMdc1200;
        c.name = QStringLiteral("ONE");
        t.PutNormal(1, c);
        CH_GROUP_STRUCT g;
        g.members = {1};
        g.flagsB = ChFlagB::kSquelchSwitch;
        g.name = QStringLiteral("GRP");
        t.PutGroup(2, g);
        // c is reused with flagsA cleared, which writes a disabled channel 3 that the report
        // leaves out.
        c.flagsA = 0; // disabled: not printed
        t.PutNormal(3, c);
    });
    // Byte 75 holds both Selcall bits 0x03, so the Selcall section is printed.
    img[75] = 0x03 | 0x04 | 0x40 | 0x80;
    img[86] = 7;
    img[76] = 0x0C | 0x01 | 0x20; // transmit item 2 (up to 100), receive item 1 (up to 10)
    img[136] = 0x54;
    img[135] = 4;
    img[137] = 45;
    img[78] = 0x01;
    img[70] = 0x01 | 0x04;
    img[54] = 60;
    img[72] = 0x10;
    img[73] = 0x01 | 0x02;
    img[71] = 0x04;
    img[141] = 2;
    img[142] = 99;

    // All four sections are asked for; false goes with the Short layout written by PutChannels,
    // while the extended tests pass true.
    const QStringList got = PmrReport::Lines(img.buffer, false, kCustomer, {true, true, true, true});
    QStringList expected = {"QL4100/4300 PMR - Setup",
                            "Customers name: Joe Bloggs",
                            "Date: 12/12/26",
                            "Serial number: SN42",
                            "first comment",
                            "second",
                            "Radio Type: QL4120U (450-520MHz) (new hd)",
                            "Codeword: AB",
                            "",
                            "Channel 1 - ONE",
                            "TX Frequency: 474.056250MHz",
                            "RX Frequency: 474.050000MHz",
                            "TX CTCSS Tone: CTC1 - 67.0",
                            "RX CTCSS Tone: DCS 754",
                            "TalkAround is enabled",
                            "Busy Lockout is disabled",
                            "Channel is low TX power only",
                            "Channel is in Open Scan memory",
                            "Channel is in Quiet memory",
                            "Squelch switch is disabled",
                            "Channel is enabled as narrow band",
                            "Digital selcall is enabled",
                            "Channel 2 -  GRP",
                            "Group channel",
                            "Channel is not in Quiet memory",
                            "Squelch Switch is enabled",
                            "",
                            "Selcall Setup",
                            "Selcall Transmit is enabled",
                            "ANI is appended to selcalls",
                            "Lead out delay is disabled on selcall transmit",
                            "Lead in delay is enabled on selcall transmit",
                            "Lead in delay: 70mS",
                            "Lead in tone is disabled on selcall transmit",
                            "Transmit of up to 100 group call enabled",
                            "ANI attached to PTT leading edge",
                            "Selcall Receive is enabled",
                            "Beep acknowledge is enabled",
                            "Beep alert tones is disabled",
                            "Mute audio while receiving a selcall disabled",
                            "Unmute on receipt of selcall disabled",
                            "Re-enter quiet if no answer disabled",
                            "Leading edge / trailing edeg ANI decode is disabled",
                            "Recipt of up to 10 group call enabled",
                            "Number of Predictive tones: 5",
                            "Number of Non-Predictive tones: 4",
                            "Number of tones to display: 4",
                            "Tone period: 40mS",
                            "",
                            "Options",
                            "Queit mode cleared on power switch on",
                            "S-meter is enabled",
                            "Time out timer is enabled",
                            "Time out timer: 60 Seconds",
                            "Power save is disabled",
                            "CTCSS is enabled",
                            "CTCSS RPK is enabled",
                            "Buttons beeps are enabled",
                            "",
                            "User Defined Buttons",
                            "Button A: Monitor",
                            "Button B: Disabled",
                            "Button F1: Disabled",
                            "Button F2: Disabled",
                            "Button F3: Disabled",
                            "Button F4: Disabled"};
    EXPECT_TRUE(SameLines(got, expected));
}

TEST(PmrReport, SelcallOnlyWhenReceiveAndTransmitAreOn)
{
    PmrImageBytes img;
    // Byte 75 with no bit, only bit 0 or only bit 1 set: Selcall is not offered, and a report
    // asking only for Selcall holds just three lines.
    for (int bits : {0x00, 0x01, 0x02}) {
        img[75] = static_cast<uint8_t>(bits);
        EXPECT_FALSE(PmrReport::SelcallOffered(img.buffer));
        const QStringList lines = PmrReport::Content(img.buffer, false, {false, true, false, false});
        EXPECT_EQ(lines.size(), 3) << bits;
    }
}

TEST(PmrReport, TonePeriodsAndGroupCallsAsTheSelcallWindowShowsThem)
{
    PmrImageBytes img;
    img[75] = 0x03;
    // Byte 137 is the tone period and byte 76 the group bits; periods 0 and 200 show as 20 and 100
    // mS and 41 as 40, while groups 0x04, 0x0C and 0x08 give 10, 100 and 1000.
    const std::tuple<int, int, const char*, const char*> cases[] = {
        {0, 0x00, "Tone period: 20mS", "Transmit group calls disabled"},
        {40, 0x04, "Tone period: 40mS", "Transmit of up to 10 group call enabled"},
        {41, 0x0C, "Tone period: 40mS", "Transmit of up to 100 group call enabled"},
        {33, 0x08, "Tone period: 33mS", "Transmit of up to 1000 group call enabled"},
        {200, 0x00, "Tone period: 100mS", "Transmit group calls disabled"},
    };
    for (const auto& [period, groups, periodLine, groupLine] : cases) {
        img[137] = static_cast<uint8_t>(period);
        img[76] = static_cast<uint8_t>(groups);
        const QStringList lines = PmrReport::Content(img.buffer, false, {false, true, false, false});
        EXPECT_EQ(lines.last(), QLatin1String(periodLine)) << period;
        EXPECT_TRUE(lines.contains(QLatin1String(groupLine))) << groups;
    }
}

TEST(PmrReport, ErasedRecordsAreNoChannels)
{
    // A short file switched to the extended layout: 2048.. erased.
    PmrImageBytes img;
    // Every byte is erased to 0xFF, then the 99 short-layout records from 1247 (792 bytes, up to
    // 2038) are zeroed.
    img.bytes.fill(0xFF);
    std::fill_n(img.bytes.begin() + 1247, 8 * 99, 0x00);
    PutChannels(img, ChLayout::Short, [](ChData& t) {
        CH_NORMAL_STRUCT c;
        c.txFrequency = c.rxFrequency = 446000000;
        c.flagsA = ChFlagA::kEnabled;
        c.name = QStringLiteral("ONLY");
        t.PutNormal(7, c);
    });
    img[59] = 12;
    img[70] = 0x08;
    // With the extended flag the report also reads past the short area, where the erased records
    // must not be counted; only channel 7 may be printed.
    const QStringList lines = PmrReport::Content(img.buffer, true, {true, false, true, false});
    int channels = 0;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("Channel ")) && line.contains(QLatin1String(" - ")))
            ++channels;
    EXPECT_EQ(channels, 1);
    EXPECT_FALSE(lines.contains(QStringLiteral("Group channel")));
    // Bytes 59 = 12 and 70 = 0x08 set earlier give this power-save line.
    EXPECT_TRUE(lines.contains(QStringLiteral("Power save active after:2 Seconds")));
}

TEST(PmrReport, ExtendedChannel100AndVhfFrequencies)
{
    PmrImageBytes img;
    img[RadioIdent::kHardwareAddress] = 0x40; // VHF
    PutChannels(img, ChLayout::Extended, [](ChData& t) {
        t.SetBand(ChBand::Vhf);
        CH_NORMAL_STRUCT c;
        c.txFrequency = c.rxFrequency = 146520000;
        c.flagsA = ChFlagA::kEnabled;
        c.name = QStringLiteral("HUNDRED");
        t.PutNormal(100, c);
    });
    // Only the channel section is asked for, so lines[0] is the radio type and channel 100 appears
    // at index 3.
    const QStringList lines = PmrReport::Content(img.buffer, true, {true, false, false, false});
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Radio Type: QL4120V (136-174MHz) (new hd)"));
    EXPECT_EQ(lines[3].trimmed(), QStringLiteral("Channel 100 - HUNDRED"));
    EXPECT_EQ(lines[4], QStringLiteral("TX Frequency: 146.520000MHz"));
    // Read from 4096.
    EXPECT_NE(img[4096 + 6] & 0x01, 0);
}

// ---- The difference of two reports -------------------------------------------------

TEST(LineDiff, UnifiedWithoutContext)
{
    // Each case holds the two inputs and the expected unified diff, which has no context lines
    // around the changes.
    struct Case {
        QStringList a, b;
        QStringList diff;
    };
    // Hunk headers give a start and a count, leaving the count out when it is 1; an insertion
    // shows count 0 at the line before it, as in "@@ -1,0 +2 @@", and an empty A side starts at 0.
    const Case cases[] = {
        {{"x", "y"}, {"x", "y"}, {}},
        {{"a", "b", "c"}, {"a", "B", "c"}, {"--- A", "+++ B", "@@ -2 +2 @@", "-b", "+B"}},
        {{"a", "c"}, {"a", "b", "c"}, {"--- A", "+++ B", "@@ -1,0 +2 @@", "+b"}},
        {{"a", "b", "c"}, {"a", "c"}, {"--- A", "+++ B", "@@ -2 +1,0 @@", "-b"}},
        {{"1", "2", "3", "4"}, {"0", "2", "3", "5", "6"},
         {"--- A", "+++ B", "@@ -1 +1 @@", "-1", "+0", "@@ -4 +4,2 @@", "-4", "+5", "+6"}},
        {{}, {"new"}, {"--- A", "+++ B", "@@ -0,0 +1 @@", "+new"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineDiff::Unified(c.a, c.b, QStringLiteral("A"), QStringLiteral("B")), c.diff) << c.a.join(',').toStdString();
}
