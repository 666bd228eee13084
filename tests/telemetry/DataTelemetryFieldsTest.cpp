// The data radio's input and output settings, on images made here.
#include "telemetry/DataTelemetryFields.h"

#include "TestImage.h"

#include "telemetry/DottedAddress.h"
#include "telemetry/Eeprom.h"

#include <QFile>
#include <QSet>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>

using Image = TestImage;

namespace {

// The factory image made a data radio, with settings on its telemetry page.
Image DataImage()
{
    Image img = FactoryImage();
    EEPROM& e = img.eeprom;
    // The helper's own comment says byte 50 set to 1 makes the factory image a data radio; all
    // other writes here land on the telemetry page, so every test starts from the same known
    // values.
    e.SetByte(50, 1);
    // Worked for n = 3: byte 82 = 111 (0x6F), so rising is set and falling is clear. Byte 90 = 90,
    // byte 98 = 3, the word at 194 = 0x0103, byte 208 = 0x1D (output 6, Invert), the word at 178 =
    // 360 and the word at 220 = 18000.
    for (int n = 1; n <= 8; ++n) {
        e.SetByte(79 + n, (n * 37) & 0xFF);  // edges and the bits kept
        e.SetByte(87 + n, n * 30);           // levels
        e.SetByte(95 + n, n);                // averages
        e.SetWord(188 + 2 * n, 0x0100 + n);  // 001.00n
        // The low three bits hold 8 − n, which is the output number minus one, so input n points
        // at output 9 − n. Bits 3 and 4 hold the action n % 4. For n = 8 the byte is 0: output 1,
        // Set.
        e.SetByte(205 + n, ((n % 4) << 3) | (8 - n));
        // Reset words count two per second (see TimersAreStoredAsWords), so 120 per minute. Resend
        // words on the next line count a hundred per second.
        e.SetWord(172 + 2 * n, n * 120);     // n × 60 s
        e.SetWord(214 + 2 * n, n * 6000);    // n × 60 s
    }
    // Sets route entries 1 and 5; LoadReadsEveryField expects the other six entries of 232..239 to
    // read 0.
    e.SetByte(232, 12);
    e.SetByte(236, 3);
    return img;
}

// Addresses whose bytes differ between two images.
std::vector<int> Changed(const Image& a, const Image& b)
{
    // Scans the whole 2048-byte image, so a stray write anywhere on it is reported by its address.
    std::vector<int> changed;
    for (int i = 0; i < 2048; ++i)
        if (a.bytes[i] != b.bytes[i])
            changed.push_back(i);
    return changed;
}

} // namespace

// ---------------------------------------------------------------- encodings

TEST(RemoteAction, ActionTimesEightPlusOutputMinusOne)
{
    // One encoding per row. Each row is checked both ways: encoded from output and action, and
    // decoded back to them.
    struct Case {
        int output;
        int action;
        int value;
    } cases[] = {
        {1, RemoteAction::Set, 0x00},   {2, RemoteAction::Set, 0x01},    {8, RemoteAction::Set, 0x07},
        {1, RemoteAction::Clear, 0x08}, {3, RemoteAction::Clear, 0x0A},  {1, RemoteAction::Copy, 0x10},
        {5, RemoteAction::Invert, 28},  {8, RemoteAction::Invert, 0x1F},
    };
    // Encode gives action × 8 + output − 1. For example, {5, Invert, 28} is 3 × 8 + 4, and {3,
    // Clear, 0x0A} is 1 × 8 + 2.
    for (const Case& c : cases) {
        EXPECT_EQ(RemoteAction::Encode(c.output, c.action), c.value) << c.output << " " << c.action;
        EXPECT_EQ(RemoteAction::Output(c.value), c.output) << c.value;
        EXPECT_EQ(RemoteAction::Action(c.value), c.action) << c.value;
    }
}

// Only bits 0..4 carry meaning: bits 0..2 hold the output minus one and bits 3..4 hold the action.
// Bits 5..7 are dropped on reading, so re-encoding writes them as 0.
TEST(RemoteAction, TheSpareBitsAreIgnoredWhenRead)
{
    struct Case {
        int value;
        int output;
        int action;
        int written;
    } cases[] = {
        {0xFF, 8, 3, 0x1F},
        {0xE0, 1, 0, 0x00},
        {0xA5, 6, 0, 0x05},
        {0x3C, 5, 3, 0x1C},
    };
    // Worked: 0xA5 = 1010 0101 has low bits 101 (output 6) and action bits 00 (Set), so it is
    // rewritten as 0x05. Likewise, 0x3C = 0011 1100 gives output 5 and action 3, so it is
    // rewritten as 0x1C.
    for (const Case& c : cases) {
        EXPECT_EQ(RemoteAction::Output(c.value), c.output) << c.value;
        EXPECT_EQ(RemoteAction::Action(c.value), c.action) << c.value;
        EXPECT_EQ(RemoteAction::Encode(c.output, c.action), c.written) << c.value;
    }
}

// The list order matches the action values 0..3 that Encode and Action use.
TEST(RemoteAction, Texts)
{
    EXPECT_EQ(RemoteAction::Texts(), (QStringList{"Set", "Clear", "Copy", "Invert"}));
}

// ToWord clamps seconds to 0..600 before multiplying by 100, so 601 gives 60000 and −1 gives 0.
TEST(ResendTime, SecondsTimesAHundredUpToSixHundred)
{
    struct Case {
        int seconds;
        int word;
    } toWord[] = {{0, 0}, {1, 100}, {60, 6000}, {600, 60000}, {601, 60000}, {-1, 0}};
    for (const Case& c : toWord)
        EXPECT_EQ(ResendTime::ToWord(c.seconds), c.word) << c.seconds;
    // 60000 written as hex, 0xEA60; its low byte 0x60 and high byte 0xEA are what
    // TimersAreStoredAsWords finds at 216 and 217.
    EXPECT_EQ(ResendTime::ToWord(600), 0xEA60);

    struct Read {
        unsigned word;
        int seconds;
    } fromWord[] = {{0, 0}, {99, 0}, {100, 1}, {199, 1}, {60000, 600}, {65535, 655}};
    // FromWord divides by 100 and drops the remainder (199 gives 1). It does not clamp, so 65535
    // gives 655; the 600-second limit is applied by Load (see
    // TimersBeyondTheirRangeAreReadAtTheirEnd).
    for (const Read& c : fromWord)
        EXPECT_EQ(ResendTime::FromWord(c.word), c.seconds) << c.word;
}

// ---------------------------------------------------------------- settings

TEST(DataTelemetrySettings, LoadReadsEveryField)
{
    const Image img = DataImage();
    const DataTelemetrySettings s = DataTelemetrySettings::Load(img.eeprom);
    for (int n = 1; n <= 8; ++n) {
        const auto& in = s.inputs[n - 1];
        // The same byte DataImage wrote. The whole byte is kept in settings, and bits 6 and 7 are
        // also split out as rising and falling.
        const int settings = (n * 37) & 0xFF;
        EXPECT_EQ(in.settings, settings) << n;
        EXPECT_EQ(in.rising, (settings & 0x40) != 0) << n;
        EXPECT_EQ(in.falling, (settings & 0x80) != 0) << n;
        EXPECT_EQ(in.level, n * 30) << n;
        EXPECT_EQ(in.average, n) << n;
        EXPECT_EQ(in.address, 0x0100u + n) << n;
        // The high byte is shown before the dot and the low byte after it, each padded to three
        // digits, so 0x0103 reads "001.003".
        EXPECT_EQ(DottedAddress::Text(in.address), QStringLiteral("001.00%1").arg(n));
        // The stored low bits are 8 − n, and decoding adds one back.
        EXPECT_EQ(in.output, 9 - n) << n;
        EXPECT_EQ(in.action, n % 4) << n;
        // The resend word n × 6000 divided by 100, and the reset word n × 120 divided by 2, both
        // come to n × 60 seconds.
        EXPECT_EQ(in.resendSeconds, n * 60) << n;
        EXPECT_EQ(s.resetSeconds[n - 1], n * 60) << n;
    }
    EXPECT_EQ(s.route, (RouteTable{12, 0, 0, 0, 3, 0, 0, 0}));
}

// Input 3 rising, to output 5, inverting: bit 6 of 82 and 28 in 208.
TEST(DataTelemetrySettings, InputThreeRisingToOutputFiveInverting)
{
    // Starting bytes with and without bit 7 and with various low bits show that only bit 6 is
    // added: 0x15 becomes 0x55 and 0x80 becomes 0xC0.
    for (int before : {0x00, 0x15, 0x3F, 0x80, 0xBF}) {
        Image img = DataImage();
        img.eeprom.SetByte(82, before);
        img.eeprom.SetByte(208, 0x00); // output 1, Set
        // Copied after the two presets, so Changed reports only what Store itself wrote.
        const Image original = img;
        DataTelemetrySettings s = DataTelemetrySettings::Load(img.eeprom);
        s.inputs[2].rising = true;
        s.inputs[2].output = 5;
        s.inputs[2].action = RemoteAction::Invert;
        // A full Store writes every step. Finding changes only at 82 and 208 shows that every
        // other field writes back exactly the bytes it loaded from this image.
        s.Store(img.eeprom);
        EXPECT_EQ(img.eeprom.GetByte(82), before | 0x40) << before;
        EXPECT_EQ(img.eeprom.GetByte(208), 28) << before;
        // Input 3's output byte goes from 0 to Encode(5, Invert) = 3 × 8 + 4 = 28.
        const std::vector<int> changed = Changed(original, img);
        for (int a : changed)
            EXPECT_TRUE(a == 82 || a == 208) << "address " << a;
    }
}

TEST(DataTelemetrySettings, EdgesReplaceOnlyBitsSixAndSeven)
{
    struct Case {
        int read;
        bool rising;
        bool falling;
        int written;
    } cases[] = {
        {0x00, false, false, 0x00}, {0x00, true, false, 0x40}, {0x00, false, true, 0x80},
        {0x00, true, true, 0xC0},   {0xFF, false, false, 0x3F}, {0xC5, true, false, 0x45},
        {0x2A, false, true, 0xAA},
    };
    // Index 6 is input 7, whose settings byte is 79 + 7 = 86.
    for (const Case& c : cases) {
        Image img = DataImage();
        DataTelemetrySettings s = DataTelemetrySettings::Load(img.eeprom);
        // The byte as if loaded. Store keeps its bits 0..5 and replaces bits 6 and 7 from the two
        // flags, so 0xC5 with rising alone gives 0x05 | 0x40 = 0x45, and 0xFF with neither gives
        // 0x3F.
        s.inputs[6].settings = c.read;
        s.inputs[6].rising = c.rising;
        s.inputs[6].falling = c.falling;
        s.StoreEdgesAndLevels(img.eeprom);
        EXPECT_EQ(img.eeprom.GetByte(86), c.written) << c.read;
    }
}

// The copy of 79 + n is the byte read at show, not what the image holds at
// the store.
TEST(DataTelemetrySettings, EdgesAreWrittenOverTheByteReadAtLoad)
{
    // The store takes bits 0..5 from the copy held in the settings, not from the image, so the
    // later 0x3A in the image is overwritten.
    Image img = DataImage();
    img.eeprom.SetByte(81, 0x05);
    // Only the edges are loaded into this object; the test checks byte 81 alone.
    DataTelemetrySettings s;
    s.LoadEdges(img.eeprom);
    img.eeprom.SetByte(81, 0x3A);
    s.StoreEdgesAndLevels(img.eeprom);
    // 0x05 has bits 6 and 7 clear, so the stored byte is the loaded copy unchanged.
    EXPECT_EQ(img.eeprom.GetByte(81), 0x05);
}

TEST(DataTelemetrySettings, AddressesAreStoredLowByteFirst)
{
    struct Case {
        const char* text;
        int low;
        int high;
    } cases[] = {
        {"255.255", 0xFF, 0xFF}, {"000.000", 0x00, 0x00}, {"192.168", 168, 192},
        {"3.5", 5, 3},           {"999.001", 1, 255},
    };
    // Inputs 1 and 8 hit the first and last address words, 190 and 204.
    for (int n : {1, 8}) {
        for (const Case& c : cases) {
            Image img = DataImage();
            DataTelemetrySettings s = DataTelemetrySettings::Load(img.eeprom);
            // Parse puts the part before the dot in the high byte. Each part is clamped to 255, so
            // "999.001" stores high 255, low 1, and "3.5" stores high 3, low 5.
            s.inputs[n - 1].address = DottedAddress::Parse(QString::fromLatin1(c.text));
            s.StoreAddressesAndOutputs(img.eeprom);
            EXPECT_EQ(img.eeprom.GetByte(188 + 2 * n), c.low) << c.text << " input " << n;
            EXPECT_EQ(img.eeprom.GetByte(189 + 2 * n), c.high) << c.text << " input " << n;
        }
    }
}

// Resend words are seconds × 100 and reset words are seconds × 2. 600 s and 30000 s both give
// 60000, which still fits in a 16-bit word.
TEST(DataTelemetrySettings, TimersAreStoredAsWords)
{
    struct Case {
        int resend;
        int reset;
        unsigned resendWord;
        unsigned resetWord;
    } cases[] = {
        {600, 30000, 60000, 60000},
        {0, 0, 0, 0},
        {1, 1, 100, 2},
        {60, 3600, 6000, 7200},
    };
    for (const Case& c : cases) {
        Image img = DataImage();
        DataTelemetrySettings s = DataTelemetrySettings::Load(img.eeprom);
        // Index 3 is input 4, whose resend word is at 214 + 8 = 222. Reset index 5 is output 6,
        // whose word is at 172 + 12 = 184.
        s.inputs[3].resendSeconds = c.resend;
        s.resetSeconds[5] = c.reset;
        s.Store(img.eeprom);
        EXPECT_EQ(img.eeprom.GetWord(222), c.resendWord) << c.resend;
        EXPECT_EQ(img.eeprom.GetWord(184), c.resetWord) << c.reset;
        // Loading the stored image must give back the same seconds, so these values survive a
        // round trip unchanged.
        const DataTelemetrySettings back = DataTelemetrySettings::Load(img.eeprom);
        EXPECT_EQ(back.inputs[3].resendSeconds, c.resend);
        EXPECT_EQ(back.resetSeconds[5], c.reset);
    }
    // The resend step alone writes input 1's word at 216, low byte first.
    Image img = DataImage();
    DataTelemetrySettings s = DataTelemetrySettings::Load(img.eeprom);
    s.inputs[0].resendSeconds = 600;
    s.StoreResendTimesAndRoute(img.eeprom);
    EXPECT_EQ(img.eeprom.GetByte(216), 0x60);
    EXPECT_EQ(img.eeprom.GetByte(217), 0xEA);
}

// Input 8's output byte is at 205 + 8 = 213.
TEST(DataTelemetrySettings, AStoredOutputByteOfAllOnesIsOutputEightInvertingWrittenBackAs0x1F)
{
    Image img = DataImage();
    // All ones decode as output 7 + 1 = 8 and action 3 (Invert). Rewriting gives Encode(8, 3) =
    // 0x1F, so the three top bits are cleared.
    img.eeprom.SetByte(213, 0xFF);
    DataTelemetrySettings s = DataTelemetrySettings::Load(img.eeprom);
    EXPECT_EQ(s.inputs[7].output, 8);
    EXPECT_EQ(s.inputs[7].action, 3);
    s.Store(img.eeprom);
    EXPECT_EQ(img.eeprom.GetByte(213), 0x1F);
}

// Values beyond a control's range are read in at its nearest end.
TEST(DataTelemetrySettings, TimersBeyondTheirRangeAreReadAtTheirEnd)
{
    // Load divides, drops the remainder, then clamps to the control's range. 60099 / 100 = 600 and
    // 60001 / 2 = 30000 are already at the limit. 65535 gives 655 and 32767, which clamp to 600
    // and 30000. 59999 stays just inside, at 599 and 29999.
    struct Case {
        unsigned resendWord;
        unsigned resetWord;
        int resend;
        int reset;
    } cases[] = {
        {60099, 60001, 600, 30000},
        {65535, 65535, 600, 30000},
        {60100, 60002, 600, 30000},
        {59999, 59999, 599, 29999},
    };
    for (const Case& c : cases) {
        Image img = DataImage();
        // Input 8's resend word (214 + 16) and output 1's reset word (172 + 2).
        img.eeprom.SetWord(230, c.resendWord);
        img.eeprom.SetWord(174, c.resetWord);
        const DataTelemetrySettings s = DataTelemetrySettings::Load(img.eeprom);
        EXPECT_EQ(s.inputs[7].resendSeconds, c.resend) << c.resendWord;
        EXPECT_EQ(s.resetSeconds[0], c.reset) << c.resetWord;
    }
}

// Each step reads and writes only its own bytes, so the editor may place
// them among its other settings.
TEST(DataTelemetrySettings, EachStepTouchesOnlyItsOwnBytes)
{
    using Load = std::function<void(DataTelemetrySettings&, const EEPROM&)>;
    using Store = std::function<void(const DataTelemetrySettings&, EEPROM&)>;
    // Ranges are inclusive. Each one covers every byte its load and store steps use, for example
    // edges 80..87, levels 88..95 and averages 96..103.
    struct Step {
        const char* name;
        Load load;
        Store store;
        std::vector<std::pair<int, int>> ranges; // first, last
    } steps[] = {
        {"edges and levels",
         [](auto& s, const auto& e) {
             s.LoadEdges(e);
             s.LoadLevelsAndAverages(e);
         },
         [](const auto& s, auto& e) { s.StoreEdgesAndLevels(e); },
         {{80, 103}}},
        {"addresses and outputs",
         [](auto& s, const auto& e) {
             s.LoadAddresses(e);
             s.LoadOutputsAndActions(e);
         },
         [](const auto& s, auto& e) { s.StoreAddressesAndOutputs(e); },
         {{190, 213}}},
        {"reset timers", [](auto& s, const auto& e) { s.LoadResetTimers(e); },
         [](const auto& s, auto& e) { s.StoreResetTimers(e); }, {{174, 189}}},
        {"resend times and route",
         [](auto& s, const auto& e) {
             s.LoadResendTimes(e);
             s.LoadRouteTable(e);
         },
         [](const auto& s, auto& e) { s.StoreResendTimesAndRoute(e); },
         {{216, 239}}},
    };
    for (const Step& step : steps) {
        for (unsigned seed = 1; seed <= 10; ++seed) {
            // Loading the step from a random image and storing it into
            // another writes the step's bytes as the first image's settings
            // and no others.
            const Image from = RandomImage(seed);
            // A different seed, so the target image differs from the source and a missed write
            // would show.
            Image into = RandomImage(seed + 100);
            const Image before = into;
            DataTelemetrySettings s;
            step.load(s, from.eeprom);
            step.store(s, into.eeprom);
            DataTelemetrySettings expected;
            // Fields this step does not load stay default-built in both expected and back, so
            // comparing all fields checks only what the step owns.
            step.load(expected, from.eeprom);
            DataTelemetrySettings back;
            step.load(back, into.eeprom);
            // Every byte outside the step's ranges must still hold the target's old value.
            for (int a = 0; a < 2048; ++a) {
                bool inside = false;
                for (auto [first, last] : step.ranges)
                    inside = inside || (a >= first && a <= last);
                if (!inside) {
                    EXPECT_EQ(into.bytes[a], before.bytes[a]) << step.name << " address " << a;
                }
            }
            for (int n = 0; n < 8; ++n) {
                EXPECT_EQ(back.inputs[n].rising, expected.inputs[n].rising) << step.name;
                EXPECT_EQ(back.inputs[n].falling, expected.inputs[n].falling) << step.name;
                EXPECT_EQ(back.inputs[n].level, expected.inputs[n].level) << step.name;
                EXPECT_EQ(back.inputs[n].average, expected.inputs[n].average) << step.name;
                EXPECT_EQ(back.inputs[n].address, expected.inputs[n].address) << step.name;
                EXPECT_EQ(back.inputs[n].output, expected.inputs[n].output) << step.name;
                EXPECT_EQ(back.inputs[n].action, expected.inputs[n].action) << step.name;
                EXPECT_EQ(back.inputs[n].resendSeconds, expected.inputs[n].resendSeconds) << step.name;
                EXPECT_EQ(back.resetSeconds[n], expected.resetSeconds[n]) << step.name;
            }
            EXPECT_EQ(back.route, expected.route) << step.name;
        }
    }
}

// ---------------------------------------------------------------- field table

TEST(DataTelemetrySettings, StoreWritesOnlyTheBitsOfItsFieldTable)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Image img = RandomImage(seed);
        const Image before = img;
        // Loading first fills the kept copy of each settings byte from the image; the loop then
        // overwrites every control-backed field with values inside the controls' ranges.
        DataTelemetrySettings s = DataTelemetrySettings::Load(img.eeprom);
        // Settings unlike the image's, so every field writes something.
        std::mt19937 gen(seed);
        for (auto& in : s.inputs) {
            in.rising = gen() % 2;
            in.falling = gen() % 2;
            in.level = static_cast<int>(gen() % 256);
            in.average = static_cast<int>(gen() % 256);
            in.address = gen() % 65536;
            in.output = static_cast<int>(gen() % 8) + 1;
            in.action = static_cast<int>(gen() % 4);
            // The ranges match the spinners: output 1..8, action 0..3, resend 0..600 s, reset
            // 0..30000 s and route entries 0..16.
            in.resendSeconds = static_cast<int>(gen() % 601);
        }
        for (int& seconds : s.resetSeconds)
            seconds = static_cast<int>(gen() % 30001);
        for (int& source : s.route)
            source = static_cast<int>(gen() % 17);
        s.Store(img.eeprom);

        EXPECT_TRUE(OnlyOwnedBitsChanged(before, img, {&DataTelemetryFieldTable()})) << "seed " << seed;
    }
}

TEST(DataTelemetrySettings, FieldNamesAreUniqueLowerCaseAndNameTheirControl)
{
    EXPECT_TRUE(WellFormedFieldTable(DataTelemetryFieldTable()));
    // Eight fields per input (two edges, level, average, address, remote output, action, resend)
    // for eight inputs, plus eight output reset times, the route table and fixed_values: 64 + 8 +
    // 2 = 74.
    EXPECT_EQ(DataTelemetryFieldTable().size(), 8u * 8 + 8 + 2);
    // One mask per image address, the OR of all bits owned there.
    const std::vector<int> owned = OwnedBits({&DataTelemetryFieldTable()}, EEPROM::kImageSize);
    struct Case {
        const char* name;
        const char* control;
        int address;
        int mask;
    } cases[] = {
        {"input1_rising_edge", "chkEdgePos1", 80, 0x40},
        {"input3_falling_edge", "chkEdgeNeg3", 82, 0x80},
        {"input4_level", "seLevel4", 91, 0xFF},
        {"input5_average", "seAverage5", 100, 0xFF},
        {"input1_address", "meditAddr1", 190, 0xFF},
        {"input8_address", "meditAddr8", 204, 0xFF},
        {"input3_remote_output", "seOut3", 208, 0x07},
        {"input3_action", "rdgAction3", 208, 0x18},
        {"input1_resend_time", "seRfrsh1", 216, 0xFF},
        {"output3_reset_time", "seOut3RstTimer", 178, 0xFF},
        {"input_route", "btnInputRoute", 232, 0xFF},
        {"fixed_values", "", 206, 0xE0},
    };
    for (const Case& c : cases) {
        const FieldInfo* f = FindDataTelemetryField(QString::fromLatin1(c.name));
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->control, QString::fromLatin1(c.control)) << c.name;
        // For multi-byte fields the first bit entry is the low byte: input 1's address starts at
        // 190 and input 8's at 204.
        EXPECT_EQ(f->bits.front().address, c.address) << c.name;
        EXPECT_EQ(f->bits.front().mask, c.mask) << c.name;
    }
    // Bits 0..5 of the input settings bytes belong to no field.
    for (int a = 80; a <= 87; ++a)
        EXPECT_EQ(owned[static_cast<size_t>(a)], 0xC0) << a;
    // Output 0x07, action 0x18 and fixed_values 0xE0 together cover the whole byte, 0xFF.
    for (int a = 206; a <= 213; ++a)
        EXPECT_EQ(owned[static_cast<size_t>(a)], 0xFF) << a;
    // Unknown names give null rather than a default field.
    EXPECT_EQ(FindDataTelemetryField(QStringLiteral("nothing")), nullptr);
}

// An untouched load and store of a data image normalises only what the
// controls cannot hold: the spare bits of the remote action bytes, resend
// and reset words that are not whole seconds or are beyond the range.
TEST(DataTelemetrySettings, UntouchedStoreNormalisesOnlyWhatTheControlsCannotHold)
{
    // Each preset is a value the controls cannot hold. The trailing notes give the value read and
    // the word or byte written back.
    Image img = DataImage();
    img.eeprom.SetByte(206, 0xFF);      // input 1: output 8, Invert → 0x1F
    img.eeprom.SetByte(210, 0xA9);      // input 5: output 2, Clear → 0x09
    img.eeprom.SetWord(218, 150);       // input 2 resend: 1 s → 100
    img.eeprom.SetWord(230, 65000);     // input 8 resend: 600 s → 60000
    img.eeprom.SetWord(176, 7);         // output 2 reset: 3 s → 6
    img.eeprom.SetWord(188, 65000);     // output 8 reset: 30000 s → 60000
    // Bits 0..5 of a settings byte are carried through the kept copy, so even 0xFF survives
    // unchanged.
    img.eeprom.SetByte(83, 0xFF);       // all bits kept
    img.eeprom.SetWord(200, 0xFFFF);    // input 6 address 255.255 kept
    const Image before = img;
    // Load and Store act on the same image, so the only changes are what Load normalised.
    DataTelemetrySettings::Load(img.eeprom).Store(img.eeprom);

    // For example, 150 / 100 = 1 s becomes word 100 (bytes 100, 0), and 7 / 2 = 3 s becomes word 6
    // (bytes 6, 0).
    const std::map<int, int> changed = {
        {206, 0x1F}, {210, 0x09}, {218, 100}, {219, 0},       {230, 60000 & 0xFF}, {231, 60000 >> 8},
        {176, 6},    {177, 0},    {188, 60000 & 0xFF},      {189, 60000 >> 8},
    };
    for (int a = 0; a < 2048; ++a) {
        const auto it = changed.find(a);
        // Any byte not listed must be exactly as before.
        EXPECT_EQ(img.bytes[a], it == changed.end() ? before.bytes[a] : it->second) << "address " << a;
    }
}
