// The CB options' encodings: where each CB channel's bit lives, the subtone
// codes, the flags of 79, and what a store may write.
#include "pmr/CbOptionsFields.h"

#include "FieldChecks.h"

#include <array>
#include <bit>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sstream>

namespace {

// Wraps a whole EEPROM image in an EEbuffer that points at this object's own array.
struct Image {
    std::array<uint8_t, EEbuffer::kImageSize> bytes{};
    EEbuffer buffer{bytes.data(), EEbuffer::kImageSize};

    Image() = default;
    // Copying takes only the bytes. The new buffer was built on the new object's array, so a copy
    // never writes through to the image it was copied from.
    Image(const Image& other) : bytes(other.bytes) {}
    Image& operator=(const Image& other)
    {
        bytes = other.bytes;
        return *this;
    }
};

// Random bytes; the two subtone codes ones the lists can show.
Image RandomCbImage(unsigned seed)
{
    Image img;
    std::mt19937 gen(seed);
    for (auto& b : img.bytes)
        b = static_cast<uint8_t>(gen());
    // Reducing both bytes modulo 155 keeps the subtone codes in 0..154. Every other byte stays
    // random, so a load and store that keep the image unchanged prove the other fields were kept.
    img.bytes[93] %= 155;
    img.bytes[94] %= 155;
    return img;
}

::testing::AssertionResult OnlyOwnedBitsChanged(const Image& before, const Image& after)
{
    // Delegates to the shared check with this table as the only owner, so a change outside the CB
    // fields fails.
    return ::OnlyOwnedBitsChanged(before.bytes.data(), after.bytes.data(), EEbuffer::kImageSize,
                                {&CbOptionsFieldTable()});
}

const char* MemoryName(CbMemory memory)
{
    // Indexed by the enum's value, so it relies on the five memories being declared in this order.
    static const char* names[] = {"open scan", "group scan", "quiet", "subtone", "duplex"};
    return names[static_cast<int>(memory)];
}

// ---------------------------------------------------------------- bit maps

TEST(CbMemories, EachChannelHasItsByteAndBit)
{
    struct Case {
        CbMemory memory;
        int channel;
        int address;
        int mask;
    } cases[] = {
        {CbMemory::OpenScan, 1, 96, 0x01},     {CbMemory::OpenScan, 8, 96, 0x80},
        {CbMemory::OpenScan, 9, 97, 0x01},     {CbMemory::OpenScan, 12, 97, 0x08},
        {CbMemory::OpenScan, 40, 100, 0x80},   {CbMemory::OpenScan, 41, 2039, 0x01},
        {CbMemory::OpenScan, 80, 2043, 0x80},  {CbMemory::GroupScan, 1, 101, 0x01},
        {CbMemory::GroupScan, 40, 105, 0x80},  {CbMemory::GroupScan, 41, 2044, 0x01},
        {CbMemory::GroupScan, 72, 2047, 0x80}, {CbMemory::GroupScan, 73, 1246, 0x01},
        {CbMemory::GroupScan, 76, 1246, 0x08}, {CbMemory::GroupScan, 80, 1246, 0x80},
        {CbMemory::Quiet, 1, 106, 0x01},       {CbMemory::Quiet, 40, 110, 0x80},
        {CbMemory::Quiet, 41, 1240, 0x01},     {CbMemory::Quiet, 80, 1244, 0x80},
        {CbMemory::Subtone, 1, 111, 0x01},     {CbMemory::Subtone, 40, 115, 0x80},
        {CbMemory::Subtone, 41, 127, 0x01},    {CbMemory::Subtone, 50, 128, 0x02},
        {CbMemory::Subtone, 80, 131, 0x80},    {CbMemory::Duplex, 1, 95, 0x01},
        {CbMemory::Duplex, 8, 95, 0x80},       {CbMemory::Duplex, 41, 1245, 0x01},
        {CbMemory::Duplex, 44, 1245, 0x08},    {CbMemory::Duplex, 48, 1245, 0x80},
    };
    // The cases trace the layout. Channel n of a 40-channel run lives at the run's address plus
    // (n-1)/8 with mask 1 << ((n-1) % 8). For example, open scan 12 gives 96 + 11/8 = 97 and mask
    // 1 << 3 = 0x08. Group scan splits into three runs: 1..40, 41..72 and 73..80 at 1246.
    for (const Case& c : cases) {
        const auto bit = CbChannelBit(c.memory, c.channel);
        ASSERT_TRUE(bit.has_value()) << MemoryName(c.memory) << " " << c.channel;
        EXPECT_EQ(bit->address, c.address) << MemoryName(c.memory) << " " << c.channel;
        EXPECT_EQ(bit->mask, c.mask) << MemoryName(c.memory) << " " << c.channel;
        EXPECT_TRUE(HasCbChannel(c.memory, c.channel));
    }
}

TEST(CbMemories, ChannelLists)
{
    std::vector<int> all;
    for (int c = 1; c <= 80; ++c)
        all.push_back(c);
    for (CbMemory memory : {CbMemory::OpenScan, CbMemory::GroupScan, CbMemory::Quiet, CbMemory::Subtone})
        EXPECT_EQ(CbChannels(memory), all) << MemoryName(memory);
    // Duplex has only channels 1..8 and 41..48. The other four memories cover all 80.
    EXPECT_EQ(CbChannels(CbMemory::Duplex), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 41, 42, 43, 44, 45, 46, 47, 48}));

    // Zero, 81, a negative channel and the duplex gaps 9..40 and 49..80 have no bit, and
    // HasCbChannel agrees.
    const std::pair<CbMemory, int> none[] = {
        {CbMemory::OpenScan, 0}, {CbMemory::OpenScan, 81}, {CbMemory::GroupScan, -1}, {CbMemory::Duplex, 0},
        {CbMemory::Duplex, 9},   {CbMemory::Duplex, 40},   {CbMemory::Duplex, 49},    {CbMemory::Duplex, 80},
    };
    for (const auto& [memory, channel] : none) {
        EXPECT_FALSE(CbChannelBit(memory, channel).has_value()) << MemoryName(memory) << " " << channel;
        EXPECT_FALSE(HasCbChannel(memory, channel)) << MemoryName(memory) << " " << channel;
    }
}

TEST(CbMemories, NamesOfFieldsAndControls)
{
    struct Case {
        CbMemory memory;
        int channel;
        const char* field;
        const char* control;
    } cases[] = {
        {CbMemory::OpenScan, 1, "cb_open_scan_1", "chkOs1"},
        {CbMemory::GroupScan, 80, "cb_group_scan_80", "chkGs80"},
        {CbMemory::Quiet, 41, "cb_quiet_41", "chkQ41"},
        {CbMemory::Subtone, 17, "cb_subtone_17", "chkCtcss17"},
        {CbMemory::Duplex, 48, "cb_duplex_48", "chkDup48"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CbChannelFieldName(c.memory, c.channel), QString::fromLatin1(c.field));
        EXPECT_EQ(CbChannelControlName(c.memory, c.channel), QString::fromLatin1(c.control));
    }
}

// Every bit of every run is a channel, and no two channels share a bit.
TEST(CbMemories, RunsAreFilledByTheirChannels)
{
    for (CbMemory memory : kCbMemories)
        for (const CbRun& run : CbRuns(memory)) {
            // Each run must be a whole number of bytes, so no run leaves part of a byte unused.
            const int channels = run.lastChannel - run.firstChannel + 1;
            EXPECT_EQ(channels % 8, 0) << MemoryName(memory) << " run at " << run.address;
        }
    const std::vector<int> owned = OwnedBits({&CbOptionsFieldTable()}, EEbuffer::kImageSize);
    int bits = 0;
    for (int mask : owned)
        bits += std::popcount(static_cast<unsigned>(mask));
    // 4 memories of 80 channels, 16 duplex channels, two full subtone bytes and four flags of 79
    // give 320 + 16 + 16 + 4 = 356 owned bits. Any overlap between fields would make the count
    // smaller.
    EXPECT_EQ(bits, 4 * 80 + 16 + 2 * 8 + 4);
}

// ---------------------------------------------------------------- settings

TEST(CbOptions, SubtoneCodesLoadAndStore)
{
    struct Case {
        int stored;
        int loaded;
    } cases[] = {
        {0, 0}, {49, 49}, {50, 50}, {51, 51}, {100, 100}, {154, 154},
        {155, 50}, {200, 50}, {255, 50}, // not a subtone: no subtone
    };
    for (const Case& c : cases) {
        for (bool tx : {true, false}) {
            Image img = RandomCbImage(7);
            const int address = tx ? 94 : 93;
            // Only the subtone byte under test is set. The rest of the image stays random from the
            // same seed.
            img.buffer.SetByte(address, c.stored);
            const Image before = img;
            const CbOptions s = CbOptions::Load(img.buffer);
            EXPECT_EQ(tx ? s.txSubtone : s.rxSubtone, c.loaded) << c.stored << (tx ? " TX" : " RX");
            s.Store(img.buffer);
            // Store may change only that one address, to the loaded value. For example, code 200
            // loads as 50 and is written back as 50, while code 154 is written back unchanged.
            for (size_t a = 0; a < img.bytes.size(); ++a)
                EXPECT_EQ(img.bytes[a], static_cast<int>(a) == address ? c.loaded : before.bytes[a])
                    << "address " << a << ", code " << c.stored << (tx ? " TX" : " RX");
        }
    }
}

TEST(CbOptions, ACodeTheListsCannotShowIsStoredAsNoSubtone)
{
    Image img = RandomCbImage(3);
    CbOptions s = CbOptions::Load(img.buffer);
    // Codes outside 0..154, on either side, are written as 50. Codes inside the range are written
    // as they are.
    s.txSubtone = 160;
    s.rxSubtone = -1;
    s.Store(img.buffer);
    EXPECT_EQ(img.buffer.GetByte(94), 50);
    EXPECT_EQ(img.buffer.GetByte(93), 50);
    s.txSubtone = 12;
    s.rxSubtone = 140;
    s.Store(img.buffer);
    EXPECT_EQ(img.buffer.GetByte(94), 12);
    EXPECT_EQ(img.buffer.GetByte(93), 140);
}

TEST(CbOptions, FlagsOf79)
{
    struct Case {
        bool CbOptions::*flag;
        int bit;
    } cases[] = {
        {&CbOptions::clearSilentOnPriority, 0x01},
        {&CbOptions::subtoneOnRepeater, 0x04},
        {&CbOptions::digitalSelcall, 0x08},
        {&CbOptions::busyLockout, 0x10},
    };
    for (const Case& c : cases) {
        for (int before : {0x00, 0xFF, 0xE2, 0x1D}) {
            Image img;
            // The image starts from zeros apart from byte 79.
            img.buffer.SetByte(79, before);
            CbOptions s = CbOptions::Load(img.buffer);
            EXPECT_EQ(s.*c.flag, (before & c.bit) != 0) << c.bit << " in " << before;
            s.*c.flag = !(s.*c.flag);
            s.Store(img.buffer);
            // Flipping one flag must change only its own bit and keep the others of 79. For
            // example, 0xE2 with busy lockout flipped gives 0xE2 ^ 0x10 = 0xF2.
            EXPECT_EQ(img.buffer.GetByte(79), before ^ c.bit) << c.bit << " in " << before;
        }
    }
    Image img;
    img.buffer.SetByte(79, 0xE2);
    CbOptions s;
    s.clearSilentOnPriority = s.subtoneOnRepeater = s.digitalSelcall = s.busyLockout = true;
    s.Store(img.buffer);
    // A default CbOptions with all four flags set ORs in 0x01 | 0x04 | 0x08 | 0x10 = 0x1D, so 0xE2
    // becomes 0xFF and the bits 0x02, 0x20, 0x40 and 0x80 survive.
    EXPECT_EQ(img.buffer.GetByte(79), 0xFF);
}

// A store rewrites every byte of every run: channels not selected are
// cleared, those selected set.
TEST(CbOptions, StoreRewritesTheRunsWhole)
{
    Image img = RandomCbImage(11);
    CbOptions s;
    s.SetInMemory(CbMemory::OpenScan, 1, true);
    s.SetInMemory(CbMemory::OpenScan, 80, true);
    s.SetInMemory(CbMemory::GroupScan, 73, true);
    s.SetInMemory(CbMemory::GroupScan, 80, true);
    s.SetInMemory(CbMemory::Subtone, 41, true);
    s.SetInMemory(CbMemory::Duplex, 48, true);
    // Store writes only the bits that CbChannelBit defines, so duplex 20 leaves no trace, and
    // loading back shows it unset.
    s.SetInMemory(CbMemory::Duplex, 20, true); // not a duplex channel: not stored
    s.Store(img.buffer);
    // Group scan 73 and 80 share byte 1246 as bits 0 and 7, giving 0x81. Every other byte of every
    // run, including the whole quiet map, is cleared from its random value.
    std::map<int, int> expected = {{96, 0x01}, {2043, 0x80}, {1246, 0x81}, {127, 0x01}, {1245, 0x80}};
    for (int a : {95, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115,
                  128, 129, 130, 131, 1240, 1241, 1242, 1243, 1244, 2039, 2040, 2041, 2042, 2044, 2045, 2046, 2047})
        expected.emplace(a, 0);
    for (const auto& [address, value] : expected)
        EXPECT_EQ(img.buffer.GetByte(address), value) << "address " << address;
    const CbOptions back = CbOptions::Load(img.buffer);
    EXPECT_FALSE(back.InMemory(CbMemory::Duplex, 20));
    EXPECT_TRUE(back.InMemory(CbMemory::GroupScan, 80));
    // Two open-scan channels were selected (1 and 80), so exactly two bits are set after loading
    // back.
    EXPECT_EQ(back.memories[static_cast<size_t>(CbMemory::OpenScan)].count(), 2u);
}

TEST(CbOptions, InMemoryIgnoresChannelsOutsideTheBand)
{
    CbOptions s;
    s.SetInMemory(CbMemory::Quiet, 0, true);
    s.SetInMemory(CbMemory::Quiet, 81, true);
    EXPECT_FALSE(s.InMemory(CbMemory::Quiet, 0));
    EXPECT_FALSE(s.InMemory(CbMemory::Quiet, 81));
    // SetInMemory ignores channels outside the band, so the bitset holds nothing.
    EXPECT_EQ(s.memories[static_cast<size_t>(CbMemory::Quiet)].count(), 0u);
}

TEST(CbOptions, UntouchedStoreKeepsEveryByte)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Image img = RandomCbImage(seed);
        const Image before = img;
        // A load followed by a store without changes must reproduce every byte over twenty random
        // images.
        CbOptions::Load(img.buffer).Store(img.buffer);
        EXPECT_EQ(img.bytes, before.bytes) << "seed " << seed;
    }
}

TEST(CbOptions, StoreWritesOnlyTheBitsOfItsFieldTable)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Image img = RandomCbImage(seed);
        // Codes 156..175 cannot be shown in the lists, so the store has to write 50 there.
        img.bytes[94] = static_cast<uint8_t>(155 + seed); // normalised to 50
        const Image before = img;
        CbOptions s = CbOptions::Load(img.buffer);
        // Settings unlike the image's, so every field writes something.
        std::mt19937 gen(seed + 100);
        s.rxSubtone = static_cast<int>(gen() % 155);
        s.clearSilentOnPriority = !s.clearSilentOnPriority;
        s.busyLockout = !s.busyLockout;
        // Every bit of every memory bitset is randomised, including positions that match no
        // channel, and the store must still touch only the table's bits.
        for (auto& memory : s.memories)
            for (size_t c = 0; c < memory.size(); ++c)
                memory.set(c, gen() % 2);
        s.Store(img.buffer);
        EXPECT_TRUE(OnlyOwnedBitsChanged(before, img)) << "seed " << seed;
        EXPECT_EQ(img.buffer.GetByte(94), 50) << "seed " << seed;
    }
}

// ---------------------------------------------------------------- field table

TEST(CbOptionsFieldTable, NamesAreUniqueLowerCaseAndNoBitIsShared)
{
    EXPECT_TRUE(WellFormedFieldTable(CbOptionsFieldTable()));
    // 6 setting fields (two subtones and four flags), 4 × 80 channel fields and 16 duplex fields
    // give 342 entries.
    EXPECT_EQ(CbOptionsFieldTable().size(), 6u + 4 * 80 + 16);
    struct Case {
        const char* name;
        const char* control;
        int address;
        int mask;
    } cases[] = {
        {"cb_tx_subtone", "cmbTxCtcss", 94, 0xFF},
        {"cb_rx_subtone", "cmbRxCtcss", 93, 0xFF},
        {"cb_clear_silent_on_priority", "chkClearPrivOnPri", 79, 0x01},
        {"cb_subtone_on_repeater", "chkCtcssOnDup", 79, 0x04},
        {"cb_digital_selcall", "chkDigitalSelcallCBEnable", 79, 0x08},
        {"cb_busy_lockout", "chkCbBusyLockout", 79, 0x10},
        {"cb_open_scan_1", "chkOs1", 96, 0x01},
        {"cb_open_scan_40", "chkOs40", 100, 0x80},
        {"cb_open_scan_41", "chkOs41", 2039, 0x01},
        {"cb_group_scan_73", "chkGs73", 1246, 0x01},
        {"cb_group_scan_80", "chkGs80", 1246, 0x80},
        {"cb_quiet_80", "chkQ80", 1244, 0x80},
        {"cb_subtone_41", "chkCtcss41", 127, 0x01},
        {"cb_duplex_1", "chkDup1", 95, 0x01},
        {"cb_duplex_48", "chkDup48", 1245, 0x80},
    };
    // Each named field owns exactly one address. The subtone fields own the whole byte (0xFF), and
    // each flag or channel field owns a single bit.
    for (const Case& c : cases) {
        const FieldInfo* f = FindCbOptionsField(QString::fromLatin1(c.name));
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->control, QString::fromLatin1(c.control)) << c.name;
        ASSERT_EQ(f->bits.size(), 1u) << c.name;
        EXPECT_EQ(f->bits[0].address, c.address) << c.name;
        EXPECT_EQ(f->bits[0].mask, c.mask) << c.name;
    }
    // Channels without a bit and unknown names give nullptr.
    for (const char* missing : {"cb_duplex_9", "cb_duplex_49", "cb_open_scan_0", "cb_open_scan_81", "nothing"})
        EXPECT_EQ(FindCbOptionsField(QString::fromLatin1(missing)), nullptr) << missing;
}

} // namespace
