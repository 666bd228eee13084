// The simulated radio's part in alignment: level readings that move, a
// display that follows the keys, and calibration bytes kept in memory.
#include "SimLine.h"

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <set>

namespace {

const char* const kReadLevels = "00 00 06 00 F9 0A CC";

// A request frame for a one-byte payload: the byte, its checksum, the code
// and the marker.
std::string Frame1(uint8_t byte, uint8_t code, uint8_t marker)
{
    return Hex({byte, static_cast<uint8_t>(0xFF - byte), code, marker});
}

std::string WriteByteFrame(int address, uint8_t value)
{
    const uint8_t lo = static_cast<uint8_t>(address & 0xFF);
    const uint8_t hi = static_cast<uint8_t>(address >> 8);
    return Hex({value, 0, lo, hi, static_cast<uint8_t>(0xFF - ((value + lo + hi) & 0xFF)), 0x47, 0xCC});
}

// The lower display (payload bytes 2-6) and indicator bytes of a status
// report read off the line.
struct Status {
    std::string channel;
    std::string lower;
    int p7 = -1;
    int p8 = -1;
};

Status ReadStatus(SimLine& line)
{
    const Bytes b = line.Read(13);
    Status s;
    if (b.size() != 13)
        return s;
    s.channel = std::string(b.begin(), b.begin() + 2);
    s.lower = std::string(b.begin() + 2, b.begin() + 7);
    s.p7 = b[7];
    s.p8 = b[8];
    return s;
}

TEST(SimAlignment, LevelReadingsMoveAroundWhereTheyAreSet)
{
    RadioOnLine r;
    ASSERT_TRUE(r.started);
    r.radio.SetLevels(150, 60);
    std::set<int> strengths;
    std::set<int> noises;
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(r.line.Send(kReadLevels));
        const Bytes reply = r.line.Read(7);
        ASSERT_EQ(reply.size(), 7u);
        EXPECT_EQ(reply[2], 6);
        if (i == 0) {
            EXPECT_EQ(reply[1], 150); // the first reading exactly as set
            EXPECT_EQ(reply[0], 60);
        }
        EXPECT_NEAR(reply[1], 150, 2);
        EXPECT_NEAR(reply[0], 60, 2);
        strengths.insert(reply[1]);
        noises.insert(reply[0]);
    }
    EXPECT_GE(strengths.size(), 3u);
    EXPECT_GE(noises.size(), 3u);
    // Kept within 0-255 at the ends.
    r.radio.SetLevels(255, 0);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(r.line.Send(kReadLevels));
        const Bytes reply = r.line.Read(7);
        ASSERT_EQ(reply.size(), 7u);
        EXPECT_GE(reply[1], 253);
        EXPECT_LE(reply[0], 2);
    }
}

TEST(SimAlignment, ListedReadingsComeFirstAndTheEchoCanBeWrong)
{
    RadioOnLine r;
    ASSERT_TRUE(r.started);
    r.radio.SetLevels(10, 20);
    r.radio.SetLevelReadings({{100, 1}, {300, -4}});
    EXPECT_EQ(r.line.Exchange(kReadLevels, 7).substr(0, 11), "01 64 06 00");
    EXPECT_EQ(r.line.Exchange(kReadLevels, 7).substr(0, 11), "00 FF 06 00");
    EXPECT_EQ(r.line.Exchange(kReadLevels, 7).substr(0, 11), "14 0A 06 00");
    r.radio.SetLevelEcho(5);
    EXPECT_EQ(r.line.Exchange(kReadLevels, 7).substr(6, 2), "05");
}

TEST(SimAlignment, TheDisplayFollowsTheFrontPanelKeys)
{
    RadioOnLine r;
    ASSERT_TRUE(r.started);
    struct Step {
        uint8_t key;
        const char* channel;
        const char* lower;
        int p7, p8;
    };
    const Step steps[] = {
        {0x33, "01", "F1   ", 0, 0},    // F1 pressed
        {0x53, "01", "F1  H", 0, 0},    // held
        {0x13, "01", "RX   ", 0, 0},    // released
        {0x37, "01", "CALL ", 0x02, 0}, // Call pressed: CALL lit
        {0x57, "01", "CALLH", 0x02, 0},
        {0x17, "01", "RX   ", 0, 0},
        {0x31, "02", "RX   ", 0, 0},    // channel up
        {0x36, "02", "TX   ", 0, 0x02}, // transmit
        {0x38, "02", "B    ", 0, 0x02}, // B while transmitting
        {0x18, "02", "TX   ", 0, 0x02},
        {0x16, "02", "RX   ", 0, 0},
        {0x30, "01", "RX   ", 0, 0},
        {0x30, "99", "RX   ", 0, 0},    // down from channel 1 wraps
        {0x19, "99", "RX   ", 0, 0},    // a release of a key not down
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        ASSERT_TRUE(r.line.Send(Frame1(s.key, 0x04, 0xAA)));
        const Status status = ReadStatus(r.line);
        EXPECT_EQ(status.channel, s.channel);
        EXPECT_EQ(status.lower, s.lower);
        EXPECT_EQ(status.p7, s.p7);
        EXPECT_EQ(status.p8, s.p8);
        EXPECT_EQ(r.radio.LowerDisplay(), s.lower);
    }
}

TEST(SimAlignment, CalibrationWrittenByteByByteIsKeptAndSaved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SimOptions options;
    options.family = SimOptions::Family::Pmr;
    options.saveFile = dir.filePath("radio.mem").toStdString();
    RadioOnLine r(options);
    ASSERT_TRUE(r.started);
    // Outside any session, as the alignment writes.
    for (const auto& [address, value] : std::vector<std::pair<int, uint8_t>>{{3, 0x22}, {23, 0xF1}, {39, 0x7E}})
        ASSERT_EQ(r.line.Exchange(WriteByteFrame(address, value), 7).size(), std::string("00 00 03 00 FC 47 CC").size());
    const Bytes memory = r.radio.Memory();
    EXPECT_EQ(memory[3], 0x22);
    EXPECT_EQ(memory[23], 0xF1);
    EXPECT_EQ(memory[39], 0x7E);
    r.radio.Stop();
    std::ifstream in(options.saveFile, std::ios::binary);
    const Bytes saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(saved.size(), 8192u);
    EXPECT_EQ(saved[3], 0x22);
    EXPECT_EQ(saved[23], 0xF1);
    EXPECT_EQ(saved[39], 0x7E);
}

} // namespace
