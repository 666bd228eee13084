// The calibration map, its values and texts, the display mirror's
// decoding, and the one path by which alignment stores a value.
#include "ServiceBench.h"
#include "radio/FrequencyCode.h"
#include "service/Calibration.h"

#include <set>

namespace {

using namespace Calibration;

// For both programs this pins the alignment map: 36 controls, each with its own address and two
// widget names, and the range each one keeps.
TEST(Calibration, ControlsOfTheMap)
{
    for (Deliverable d : {Deliverable::Telemetry, Deliverable::Pmr}) {
        SCOPED_TRACE(ProgramName(d));
        const auto& controls = Controls(d);
        ASSERT_EQ(controls.size(), 36u);
        std::set<int> addresses;
        std::set<QString> names;
        for (const Control& c : controls) {
            addresses.insert(c.address);
            names.insert(c.upDown);
            names.insert(c.edit);
            // Address 23 is the only signed control, held to -15..15; every other address takes a
            // full byte, 0..255.
            EXPECT_EQ(c.minimum, c.address == 23 ? -15 : 0) << c.address;
            EXPECT_EQ(c.maximum, c.address == 23 ? 15 : 255) << c.address;
        }
        // 72 is two names per control, so no widget name appears twice, within a control or across
        // controls.
        EXPECT_EQ(names.size(), 72u);
        // 3..10, 11..18, 19..21, 23 and 24..39 give 8 + 8 + 3 + 1 + 16 = 36 addresses, matching
        // the control count, so no address repeats; 22 is the one gap.
        std::set<int> expected{3, 4, 5, 6, 7, 8, 9, 10, 19, 20, 21, 23};
        for (int a = 11; a <= 18; ++a)
            expected.insert(a);
        for (int a = 24; a <= 39; ++a)
            expected.insert(a);
        EXPECT_EQ(addresses, expected);
        EXPECT_EQ(FindControl(d, 11)->upDown, "udTxLowPower450");
        EXPECT_EQ(FindControl(d, 18)->edit, "txtTxPower520");
        // 0x24 is address 36, the first tune control of the 520 row, while 24..27 hold the 450 row
        // (27 is udTune450_4).
        EXPECT_EQ(FindControl(d, 0x24)->upDown, "udTune520_1");
        EXPECT_EQ(FindControl(d, 39)->edit, "txtTune520_4");
        EXPECT_EQ(FindControl(d, 27)->upDown, "udTune450_4");
        EXPECT_EQ(FindControl(d, 6)->edit, "edtMod");
        EXPECT_EQ(FindControl(d, 8)->upDown, "udBal");
        // A lookup outside the map, whether the gap at 22 or one past the last address at 40,
        // yields no control.
        EXPECT_EQ(FindControl(d, 22), nullptr);
        EXPECT_EQ(FindControl(d, 40), nullptr);
    }
    // The two programs differ only in the prefix of the S0 and S10 up-down names, "up" for PMR and
    // "ud" for telemetry.
    EXPECT_EQ(FindControl(Deliverable::Pmr, 9)->upDown, "upS0Value");
    EXPECT_EQ(FindControl(Deliverable::Pmr, 10)->upDown, "upS10Value");
    EXPECT_EQ(FindControl(Deliverable::Telemetry, 9)->upDown, "udS0Value");
    EXPECT_EQ(FindControl(Deliverable::Telemetry, 10)->upDown, "udS10Value");
}

TEST(Calibration, ValuesBytesAndRanges)
{
    // ValueOf reads address 23's byte as signed, so 0xEC = 236 gives 236 - 256 = -20, outside
    // -15..15 because no clamping happens here; address 11 keeps 0xEC unsigned.
    EXPECT_EQ(ValueOf(23, 0xEC), -20);
    EXPECT_EQ(ValueOf(23, 0x0F), 15);
    EXPECT_EQ(ValueOf(11, 0xEC), 0xEC);
    // ByteOf is the reverse: -15 gives 256 - 15 = 241 = 0xF1.
    EXPECT_EQ(ByteOf(-15), 0xF1);
    EXPECT_EQ(ByteOf(255), 0xFF);
    // Clamp applies the control's own range, so -20 at address 23 becomes -15 while -1 at address
    // 15 becomes 0.
    EXPECT_EQ(Clamp(23, -20), -15);
    EXPECT_EQ(Clamp(23, 16), 15);
    EXPECT_EQ(Clamp(11, 300), 255);
    EXPECT_EQ(Clamp(15, -1), 0);
}

// TypedValue turns a field's text into a stored value, or into nothing (shown as -99) when the
// text is rejected.
TEST(Calibration, TypedValues)
{
    struct Case {
        Deliverable d;
        int address;
        const char* text;
        int value; // -99: ignored
    };
    const Deliverable T = Deliverable::Telemetry;
    const Deliverable P = Deliverable::Pmr;
    // PMR accepts a leading minus and clamps the result: "-5" at 11 gives 0 and "300" or an
    // overflowing digit run gives 255, but a lone or misplaced minus is rejected. Empty text gives
    // 0 in both programs. Telemetry rejects any minus, even at signed address 23, along with
    // letters and spaces.
    const Case cases[] = {
        {P, 11, "", 0},      {P, 11, "120", 120},  {P, 11, "300", 255}, {P, 11, "-5", 0},   {P, 15, "-255", 0},
        {P, 11, "-", -99},   {P, 11, "5-", -99},   {P, 11, "--5", -99}, {P, 11, "007", 7},  {P, 11, "99999999999", 255},
        {P, 23, "-20", -15}, {P, 23, "-2", -2},    {P, 23, "20", 15},   {P, 23, "", 0},     {P, 23, "-0", 0},
        {T, 11, "", 0},      {T, 11, "300", 255},  {T, 11, "-5", -99},  {T, 11, "12a", -99}, {T, 23, "20", 15},
        {T, 23, "-3", -99},  {T, 11, "255", 255},  {T, 11, " 1", -99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypedValue(c.d, c.address, QString::fromLatin1(c.text)).value_or(-99), c.value)
            << ProgramName(c.d) << " " << c.address << " '" << c.text << "'";
    // TypedKeys lists the characters an edit field lets through; only PMR includes the minus sign.
    EXPECT_EQ(TypedKeys(P), "0123456789-");
    EXPECT_EQ(TypedKeys(T), "0123456789");
}

// The hardware byte is decoded into a model that fixes the four alignment frequencies, the
// receiver column names, whether modulation can be adjusted, and which help line the first tune
// column gets.
TEST(Calibration, ModelFrequenciesAndReceiverColumns)
{
    struct Case {
        Deliverable d;
        int hardware;
        std::array<int, 4> mhz;
        const char* firstColumn;
        bool modulation;
    };
    const Deliverable T = Deliverable::Telemetry;
    const Deliverable P = Deliverable::Pmr;
    // 0x4C still decodes as VHF, so its low-band bits do not move it into the 400..470 range that
    // 0x0C and 0x0D use.
    const Case cases[] = {
        {P, 0x00, {450, 470, 500, 520}, "Notch", true},  // QL4120U
        {P, 0x0C, {400, 420, 450, 470}, "Notch", true},  // UHF low band
        {P, 0x40, {144, 154, 164, 174}, "T1", true},     // QL4120V
        {P, 0x4C, {144, 154, 164, 174}, "T1", true},     // VHF, low band bits: still VHF
        {P, 0x71, {450, 470, 500, 520}, "Notch", false}, // QL4300
        {T, 0x00, {450, 470, 500, 520}, "Notch", false}, // QL4120U
        {T, 0x01, {450, 470, 500, 520}, "Notch", true},  // QL4320
        {T, 0x40, {144, 154, 164, 174}, "Notch", false}, // ql4100 names the columns alike
        {T, 0x0D, {400, 420, 450, 470}, "Notch", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ProgramName(c.d)) + " hardware " + std::to_string(c.hardware));
        const ModelRecord m = DecodeHardware(c.d, c.hardware);
        EXPECT_EQ(Frequencies(m), c.mhz);
        const QStringList columns = ReceiverColumns(c.d, m);
        EXPECT_EQ(columns.first(), QLatin1String(c.firstColumn));
        // There are always four columns: T1..T4 when the first is T1, otherwise Notch followed by
        // T1..T3.
        EXPECT_EQ(columns.mid(1), columns.first() == "T1" ? (QStringList{"T2", "T3", "T4"})
                                                          : (QStringList{"T1", "T2", "T3"}));
        EXPECT_EQ(ModulationAdjustable(c.d, m), c.modulation);
        const bool notch = columns.first() == "Notch";
        EXPECT_EQ(HelpLine(c.d, 24, m), notch ? "Adjust notch for best rejection with Fr - 90MHz."
                                              : "Adjust for best SINAD at each frequency.");
        // Address 36, the first column of the 520 row, gets the same help line as address 24;
        // second-column address 25 always gets the SINAD line.
        EXPECT_EQ(HelpLine(c.d, 0x24, m), HelpLine(c.d, 24, m));
        EXPECT_EQ(HelpLine(c.d, 25, m), "Adjust for best SINAD at each frequency.");
    }
    EXPECT_EQ(FrequencyLabel(450), "450 MHz");
}

// Help lines for the shared receive, frequency and offset controls read the same in both programs;
// the power lines differ between them.
TEST(Calibration, HelpLines)
{
    const ModelRecord m = DecodeHardware(Deliverable::Pmr, 0);
    for (Deliverable d : {Deliverable::Telemetry, Deliverable::Pmr}) {
        for (int a : {3, 5, 7})
            EXPECT_EQ(HelpLine(d, a, m), "Noise voltage at which the mute opens, operating range 0 - 70.");
        EXPECT_EQ(HelpLine(d, 4, m), "Noise voltage at which the mute closes, operating range 0 - 70.");
        EXPECT_EQ(HelpLine(d, 19, m), "Adjust for correct transmit frequency.");
        EXPECT_EQ(HelpLine(d, 20, m), "Set to 100.");
        EXPECT_EQ(HelpLine(d, 21, m), "With a 500.00625MHz channel on transmit adjust for correct frequency.");
        EXPECT_EQ(HelpLine(d, 23, m), "Adjust for best receive SINAD with full deviation after the transmit "
                                      "frequency has been adjusted. (Default 0, range +/- 15).");
        // Addresses 9 and 6 have no help text at all.
        EXPECT_TRUE(HelpLine(d, 9, m).isEmpty());
        EXPECT_TRUE(HelpLine(d, 6, m).isEmpty());
    }
    EXPECT_EQ(HelpLine(Deliverable::Pmr, 15, m), "Adjust for high transmit power (25W/5W) at each frequency.");
    EXPECT_EQ(HelpLine(Deliverable::Pmr, 14, m), "Adjust for low transmit power (5W/1W) at each frequency.");
    EXPECT_EQ(HelpLine(Deliverable::Telemetry, 18, m), "Adjust for 5W transmit power at each frequency.");
    EXPECT_EQ(HelpLine(Deliverable::Telemetry, 11, m), "Adjust for 1W transmit power at each frequency.");
}

TEST(Calibration, BalanceTracksModulation)
{
    // Results equal third × first ÷ second, truncated: 80×110÷100 = 88, 80×99÷100 = 79.2 → 79, and
    // 200×255÷10 = 5100 capped at 255. A zero second argument leaves the third as it is.
    EXPECT_EQ(TrackedBalance(110, 100, 80), 88);
    EXPECT_EQ(TrackedBalance(100, 100, 80), 80);
    EXPECT_EQ(TrackedBalance(99, 100, 80), 79); // truncated
    EXPECT_EQ(TrackedBalance(0, 100, 80), 0);
    EXPECT_EQ(TrackedBalance(255, 10, 200), 255);
    EXPECT_EQ(TrackedBalance(50, 0, 80), 80);
}

// ---- The display mirror -----------------------------------------------------

struct Report {
    // p carries ten status-report bytes and e seven extension bytes, both zero unless MakeReport
    // fills them.
    std::array<uint8_t, 10> p{};
    std::array<uint8_t, 7> e{};
};

// Fills p[0..1] with the channel characters, p[2..6] with the lower text, p[7] and p[8] with the
// indicator bytes, and e[0..5] with the alpha text; p[9] and e[6] stay zero. The caller's strings
// must be at least 2, 5 and 6 characters long.
Report MakeReport(const char* channel, const char* lower, int p7 = 0, int p8 = 0, const char* alpha = "      ")
{
    Report r;
    r.p[0] = static_cast<uint8_t>(channel[0]);
    r.p[1] = static_cast<uint8_t>(channel[1]);
    for (int k = 0; k < 5; ++k)
        r.p[static_cast<size_t>(2 + k)] = static_cast<uint8_t>(lower[k]);
    r.p[7] = static_cast<uint8_t>(p7);
    r.p[8] = static_cast<uint8_t>(p8);
    for (int k = 0; k < 6; ++k)
        r.e[static_cast<size_t>(k)] = static_cast<uint8_t>(alpha[k]);
    return r;
}

struct ChannelImage {
    // bytes is declared before eeprom, so the buffer exists before the EEPROM view over its first
    // size bytes is built; the body then sets every byte to 0xFF.
    explicit ChannelImage(int size) : eeprom(bytes.data(), size) { bytes.fill(0xFF); }
    // Channel c's record: codes and the two flag bytes.
    void Put(int c, uint16_t tx, uint16_t rx, int byte6, int byte7)
    {
        // Channel records are 8 bytes from 1247: channel 12 sits at 1247 + 88 = 1335, with the tx
        // code at +0, the rx code at +2, and flag bytes at +6 and +7. Bytes +4 and +5 are left as
        // they are.
        const int at = 1247 + 8 * (c - 1);
        eeprom.SetWord(at, tx);
        eeprom.SetWord(at + 2, rx);
        eeprom.SetByte(at + 6, byte6);
        eeprom.SetByte(at + 7, byte7);
    }
    std::array<uint8_t, 8192> bytes{};
    EEPROM eeprom;
};

// On PMR, bit 4 of p[8] (0x10) selects the citizen-band plan, so frequencies come from the channel
// number and not from the image.
TEST(DisplayMirror, CitizenBandPlan)
{
    ChannelImage img(8192);
    struct Case {
        const char* channel;
        const char* text;
        int number;
    };
    // Channels 1..40 step 25 kHz from 476.425 (7 → 476.425 + 6×0.025 = 476.575), and 41..80 repeat
    // that with a 12.5 kHz offset. Channel 81, channel 00 and non-digit channels give number 0 and
    // a zero frequency.
    const Case cases[] = {{"07", "476.57500", 7},  {"01", "476.42500", 1},  {"40", "477.40000", 40},
                          {"41", "476.43750", 41}, {"80", "477.41250", 80}, {"81", "000.00000", 0},
                          {"00", "000.00000", 0},  {"9A", "000.00000", 0},  {"  ", "000.00000", 0}};
    for (const Case& c : cases) {
        const Report r = MakeReport(c.channel, "CB   ", 0, 0x10);
        const DisplayMirror d = DecodeStatusReport(Deliverable::Pmr, r.p.data(), r.e.data(), img.eeprom, false);
        EXPECT_TRUE(d.cbPlan);
        EXPECT_EQ(FrequencyText(d.rxHz), c.text) << c.channel;
        EXPECT_EQ(FrequencyText(d.txHz), c.text) << c.channel;
        EXPECT_EQ(d.channelNumber, c.number) << c.channel;
    }
    // ql4100 has no citizen-band plan: bit 4 is nothing to it.
    img.Put(7, 37600, 37600, 0, 0);
    // Telemetry ignores bit 4 and reads channel 7's record, whose code 37600 shows as 470.00000.
    const Report r = MakeReport("07", "RX   ", 0, 0x10);
    const DisplayMirror d = DecodeStatusReport(Deliverable::Telemetry, r.p.data(), nullptr, img.eeprom, false);
    EXPECT_FALSE(d.cbPlan);
    EXPECT_EQ(FrequencyText(d.rxHz), "470.00000");
}

// The encoders fill in a code and a flag; the assertions on both flags make sure the rows below
// actually exercise the flag bits.
TEST(DisplayMirror, ChannelFrequenciesByTheModelsBand)
{
    // 446.00625 MHz on UHF; the same codes read as VHF give another value.
    uint16_t uhf = 0;
    bool uhfFlag = false;
    UhfEncode(446006250, uhf, uhfFlag);
    uint16_t vhf = 0;
    bool vhfFlag = false;
    VhfEncode(146520000, vhf, vhfFlag);
    ASSERT_TRUE(uhfFlag);
    ASSERT_TRUE(vhfFlag);
    struct Case {
        Deliverable d;
        bool vhf;
        uint16_t code;
        int flagBits6, flagBits7; // record bytes 6 and 7
        const char* tx;
        const char* rx;
    };
    const Deliverable T = Deliverable::Telemetry;
    const Deliverable P = Deliverable::Pmr;
    const Case cases[] = {
        // PMR: the flags are bit 7 of flag bytes A and B.
        {P, false, uhf, 0x81, 0x80, "446.00625", "446.00625"},
        {P, false, uhf, 0x01, 0x80, "446.00000", "446.00625"},
        {P, true, vhf, 0x81, 0x80, "146.52000", "146.52000"},
        // Telemetry: bit 2 of bytes 6 and 7.
        {T, false, uhf, 0x04, 0x05, "446.00625", "446.00625"},
        {T, false, uhf, 0x00, 0x05, "446.00000", "446.00625"},
        {T, true, vhf, 0x04, 0x04, "146.52000", "146.52000"},
        {T, false, 0xFFFF, 0x04, 0x04, "000.00000", "000.00000"},
        {P, false, 0xFFFF, 0x80, 0x80, "000.00000", "000.00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ProgramName(c.d)) + (c.vhf ? " VHF " : " UHF ") + c.tx);
        ChannelImage img(ImageSize(c.d));
        // The same code goes in both tx and rx; byte 6 carries the tx flag and byte 7 the rx flag.
        // Clearing the tx flag drops 6.25 kHz from tx only, and code 0xFFFF reads as no frequency
        // at all.
        img.Put(12, c.code, c.code, c.flagBits6, c.flagBits7);
        const Report r = MakeReport("12", "RX   ");
        const DisplayMirror d = DecodeStatusReport(c.d, r.p.data(), r.e.data(), img.eeprom, c.vhf);
        EXPECT_EQ(d.channelNumber, 12);
        EXPECT_EQ(FrequencyText(d.txHz), c.tx);
        EXPECT_EQ(FrequencyText(d.rxHz), c.rx);
    }
}

// All of channels 1..99 are programmed, so a zero frequency can only mean the channel text was not
// read as a number.
TEST(DisplayMirror, OnlyTableChannelsShowFrequencies)
{
    for (Deliverable d : {Deliverable::Telemetry, Deliverable::Pmr}) {
        ChannelImage img(ImageSize(d));
        for (int c = 1; c <= 99; ++c)
            img.Put(c, 37600, 37600, 0, 0);
        struct Case {
            const char* channel;
            int number;
        };
        // ':' and '/' are the ASCII neighbours of '9' and '0'. These, along with letters, a space,
        // 0xFF and "00", all decode to channel 0.
        const Case cases[] = {{"01", 1}, {"99", 99}, {"00", 0}, {"A1", 0}, {"1 ", 0},
                              {"\xff\xff", 0}, {":0", 0}, {"/9", 0}};
        for (const Case& c : cases) {
            const Report r = MakeReport(c.channel, "RX   ");
            const DisplayMirror m = DecodeStatusReport(d, r.p.data(), r.e.data(), img.eeprom, false);
            EXPECT_EQ(m.channelNumber, c.number) << c.channel;
            EXPECT_EQ(FrequencyText(m.rxHz), c.number ? "470.00000" : "000.00000") << c.channel;
        }
    }
}

TEST(DisplayMirror, TextsAndIndicators)
{
    ChannelImage img(8192);
    Report r = MakeReport("05", "F1 H ", 0xA5, 0x0A, "ALPHA1");
    // That byte is the fifth lower character, and the expected lower text shows it as a space.
    r.p[6] = 0x01; // not a character the display shows
    DisplayMirror d = DecodeStatusReport(Deliverable::Pmr, r.p.data(), r.e.data(), img.eeprom, false);
    EXPECT_EQ(d.channel, "05");
    EXPECT_EQ(d.lower, "F1 H ");
    EXPECT_EQ(d.extAlpha, "ALPHA1");
    // The indicators are p[7] bits 0..7 followed by p[8] bits 0..3, least significant first: 0xA5
    // = 10100101 gives 1,0,1,0,0,1,0,1 and 0x0A gives 0,1,0,1.
    const bool expected[] = {true, false, true, false, false, true, false, true, false, true, false, true};
    for (int i = 0; i < DisplayMirror::IndicatorCount; ++i)
        EXPECT_EQ(d.indicators[static_cast<size_t>(i)], expected[i]) << i;
    // Telemetry decodes no extended alpha text, even when extension bytes are passed in.
    d = DecodeStatusReport(Deliverable::Telemetry, r.p.data(), r.e.data(), img.eeprom, false);
    EXPECT_TRUE(d.extAlpha.isEmpty());
}

// ---- The calibration path, against the simulated radio ---------------------

class CalibrationWriterTest : public ::testing::TestWithParam<Deliverable> {};

// While offline, the writer changes only the image: -3 is stored as 256 - 3 = 0xFD, nothing is
// sent on the wire, and the simulator keeps its own 111 at address 11.
TEST_P(CalibrationWriterTest, OfflineChangesReachOnlyTheImage)
{
    ServiceBench b(GetParam());
    ASSERT_TRUE(b.started) << b.sim.Error();
    CalibrationWriter w(GetParam(), b.image, b.radio);
    EXPECT_EQ(w.Write(11, 50), CalibrationWriter::Result::Stored);
    EXPECT_EQ(w.Write(23, -3), CalibrationWriter::Result::Stored);
    EXPECT_EQ(b.bytes[11], 50);
    EXPECT_EQ(b.bytes[23], 0xFD);
    EXPECT_EQ(w.Value(23), -3);
    EXPECT_EQ(w.Write(11, 50), CalibrationWriter::Result::Unchanged);
    EXPECT_TRUE(b.sim.WireReceived().empty());
    EXPECT_EQ(b.Sim(11), 111);
}

TEST_P(CalibrationWriterTest, OnlineChangesAreOneWriteEach)
{
    for (const LineKind& line : kLines) {
        SCOPED_TRACE(line.name);
        ServiceBench b(GetParam(), line);
        ASSERT_TRUE(b.started) << b.sim.Error();
        CalibrationWriter w(GetParam(), b.image, b.radio);
        w.SetOnline(true);
        EXPECT_EQ(w.Write(11, 50), CalibrationWriter::Result::Written);
        EXPECT_EQ(w.Write(23, -15), CalibrationWriter::Result::Written);
        // 0x7E is one of the frame bytes the noise cases use, yet it reaches the radio's memory
        // exactly as written.
        EXPECT_EQ(w.Write(39, 0x7E), CalibrationWriter::Result::Written);
        EXPECT_EQ(w.Write(11, 50), CalibrationWriter::Result::Unchanged);
        // The repeated 11 = 50 sends nothing, so there are exactly three writes, in call order,
        // with -15 sent as 0xF1.
        EXPECT_EQ(b.Requests(), (std::vector<std::string>{WriteByte(11, 50), WriteByte(23, 0xF1), WriteByte(39, 0x7E)}));
        EXPECT_EQ(b.Sim(11), 50);
        EXPECT_EQ(b.Sim(23), 0xF1);
        EXPECT_EQ(b.Sim(39), 0x7E);
        EXPECT_EQ(b.bytes[11], 50);
        EXPECT_EQ(b.bytes[23], 0xF1);
    }
}

TEST_P(CalibrationWriterTest, AddressesTheAlignmentNeverWrites)
{
    ServiceBench b(GetParam());
    ASSERT_TRUE(b.started) << b.sim.Error();
    CalibrationWriter w(GetParam(), b.image, b.radio);
    w.SetOnline(true);
    const bool pmr = GetParam() == Deliverable::Pmr;
    // These addresses are refused in both programs; PMR also refuses 41 and 42, and telemetry
    // 0..2. A refused write sends nothing, so the single request counted below is the one accepted
    // write.
    std::vector<int> refused = {40, 48, 50, -1, 1000};
    if (pmr) {
        refused.push_back(41);
        refused.push_back(42);
    } else {
        refused.insert(refused.end(), {0, 1, 2});
    }
    for (int a : refused)
        EXPECT_EQ(w.Write(a, 7), CalibrationWriter::Result::Refused) << a;
    if (pmr)
        EXPECT_EQ(w.Write(2, 1), CalibrationWriter::Result::Written);
    else
        EXPECT_EQ(w.Write(47, 1), CalibrationWriter::Result::Written);
    EXPECT_EQ(b.Requests().size(), 1u);
}

// With the radio silent, a write fails and the image keeps its old 115.
TEST_P(CalibrationWriterTest, AnUnacknowledgedWriteKeepsTheOldValueAndGoesAgain)
{
    ServiceBench b(GetParam());
    ASSERT_TRUE(b.started) << b.sim.Error();
    CalibrationWriter w(GetParam(), b.image, b.radio);
    w.SetOnline(true);
    b.sim.SetSilent(true);
    EXPECT_EQ(w.Write(15, 200), CalibrationWriter::Result::Failed);
    EXPECT_EQ(b.bytes[15], 115);
    // Writing 115 again still goes out, because the failed write may have reached the radio. Only
    // after an acknowledged write does a repeat count as Unchanged.
    EXPECT_EQ(w.Write(15, 115), CalibrationWriter::Result::Failed); // sent: the radio may hold 200
    b.sim.SetSilent(false);
    EXPECT_EQ(w.Write(15, 115), CalibrationWriter::Result::Written);
    EXPECT_EQ(w.Write(15, 115), CalibrationWriter::Result::Unchanged);
    EXPECT_EQ(b.Requests(), (std::vector<std::string>{WriteByte(15, 200), WriteByte(15, 115), WriteByte(15, 115)}));
}

// Each instance is named after its program.
INSTANTIATE_TEST_SUITE_P(BothPrograms, CalibrationWriterTest,
                         ::testing::Values(Deliverable::Telemetry, Deliverable::Pmr),
                         [](const auto& info) { return std::string(ProgramName(info.param)); });

TEST(LevelMeter, AveragesTenReadings)
{
    for (const LineKind& line : kLines) {
        SCOPED_TRACE(line.name);
        ServiceBench b(Deliverable::Pmr, line);
        ASSERT_TRUE(b.started) << b.sim.Error();
        b.sim.SetLevelReadings({{100, 1}, {102, 1}, {101, 1}, {99, 1}, {100, 1},
                                {100, 1}, {101, 1}, {99, 1}, {100, 1}, {100, 1}});
        LevelMeter meter(b.radio);
        // The ten readings sum to 1002, and 1002 ÷ 10 = 100.2 is reported as 100, after exactly
        // ten "0A" requests.
        EXPECT_EQ(meter.Average().value_or(-1), 100);
        EXPECT_EQ(b.Requests(), std::vector<std::string>(10, "0A"));
    }
}

TEST(LevelMeter, AReplyThatDoesNotEchoSixFailsTheMeasurement)
{
    ServiceBench b(Deliverable::Telemetry);
    ASSERT_TRUE(b.started) << b.sim.Error();
    // An echo of 5 instead of 6 stops the measurement after its first request; a silent radio also
    // yields no value.
    b.sim.SetLevelEcho(5);
    LevelMeter meter(b.radio);
    EXPECT_FALSE(meter.Average().has_value());
    EXPECT_EQ(b.Requests().size(), 1u); // abandoned at the first
    b.sim.SetLevelEcho(6);
    b.sim.SetSilent(true);
    EXPECT_FALSE(meter.Average().has_value());
}

} // namespace
