/*
 * Exercises the channel-table code: the UHF and VHF frequency codecs, the per-place encoding of
 * group members and their packing into six record bytes, name storage at fixed image addresses in
 * the short and extended layouts, and the ChData table that loads, edits, queries and saves
 * records. The helpers at the top build configuration images and raw records, so each check can
 * compare decoded fields with the exact bytes at a known address. Name and table checks write
 * through an EEPROM accessor over the same buffer and then read the buffer directly, so the
 * addresses in the cases are the stored layout itself.
 */
#include "pmr/Chdata.h"

#include "telemetry/Eeprom.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A configuration image of the given size, erased (0xFF) unless told.
struct Image {
    // The 0xFF default makes a new image read as erased storage; pass 0x00 where zeroed bytes are
    // needed around an erased record.
    explicit Image(int size, uint8_t fill = 0xFF) : bytes(static_cast<size_t>(size), fill) {}
    uint8_t* data() { return bytes.data(); }
    int size() const { return static_cast<int>(bytes.size()); }
    uint8_t& operator[](int address) { return bytes[static_cast<size_t>(address)]; }
    // Returns a copy of count bytes from address, for comparing a stored field with an expected
    // byte list; the range must lie inside the image.
    std::vector<uint8_t> Range(int address, int count) const
    {
        return {bytes.begin() + address, bytes.begin() + address + count};
    }
    // Public so whole images can be compared with ==, as the no-write checks do against a saved
    // copy.
    std::vector<uint8_t> bytes;
};

// Distinct bytes at every address, so records and names are told apart.
void Pattern(Image& image)
{
    // Address a gets (7a + a/256) & 0xFF; for example 1247 gives (8729 + 4) & 0xFF = 29. The a/256
    // term shifts the sequence in each 256-byte block, so addresses 256 apart also differ.
    for (int a = 0; a < image.size(); ++a)
        image[a] = static_cast<uint8_t>((a * 7 + a / 256) & 0xFF);
}

// Writes straight into the buffer, bypassing EEPROM, to plant raw bytes that the code under test
// then reads.
void PutBytes(Image& image, int address, std::vector<uint8_t> bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        image[address + static_cast<int>(i)] = bytes[i];
}

// Only the six stored fields are set; name and any other member keep their defaults, so
// comparisons with never-named records hold.
CH_DATA_STRUCT Raw(uint16_t tx, uint16_t rx, uint8_t txSub, uint8_t rxSub, uint8_t a, uint8_t b)
{
    CH_DATA_STRUCT r;
    r.txCode = tx;
    r.rxCode = rx;
    r.txSubtone = txSub;
    r.rxSubtone = rxSub;
    r.flagsA = a;
    r.flagsB = b;
    return r;
}

// A failed read is reported with n, and the record is returned anyway, still default-constructed
// because GetRaw leaves it untouched on failure.
CH_DATA_STRUCT Get(const ChData& table, int n)
{
    CH_DATA_STRUCT r;
    EXPECT_EQ(table.GetRaw(n, r), 0) << n;
    return r;
}

} // namespace

// ---- Frequency codes -------------------------------------------------------

TEST(ChdataFrequency, Uhf446MHzAndSixPoint25Above)
{
    // UHF codes count 12.5 kHz steps: 446 006 250 Hz is 35 680 × 12 500 plus 6 250, so the flag
    // records the half step and decoding adds it back.
    uint16_t code = 0;
    bool flag = false;
    UhfEncode(446006250, code, flag);
    EXPECT_EQ(code, 35680);
    EXPECT_TRUE(flag);
    EXPECT_EQ(UhfDecode(35680, true), 446006250u);

    UhfEncode(446000000, code, flag);
    EXPECT_EQ(code, 35680);
    EXPECT_FALSE(flag);
    EXPECT_EQ(UhfDecode(35680, false), 446000000u);
}

TEST(ChdataFrequency, UhfOffRasterFrequencySetsTheFlag)
{
    uint16_t code = 0;
    bool flag = false;
    // 3 000 Hz past step 35 680 is neither on the raster nor a half step, yet it sets the flag, so
    // decoding this code gives 446 006 250 Hz, not the input.
    UhfEncode(446003000, code, flag);
    EXPECT_EQ(code, 35680);
    EXPECT_TRUE(flag);
}

TEST(ChdataFrequency, UhfCodeAbove16BitsKeepsItsLow16)
{
    uint16_t code = 0;
    bool flag = true;
    UhfEncode(1000000000, code, flag); // 80 000 steps
    // Only the low 16 bits of the step count survive (80 000 − 65 536 = 14 464), and the remainder
    // is zero, so the flag is cleared though it was true on entry.
    EXPECT_EQ(code, 80000 - 65536);
    EXPECT_FALSE(flag);
    // The largest UHF value, 65 535 × 12 500 + 6 250, is the bound of the round-trip loop below.
    EXPECT_EQ(UhfDecode(65535, true), 819193750u);
}

TEST(ChdataFrequency, EveryUhf6250HzStepComesBack)
{
    // Odd multiples of 6 250 are the ones leaving a remainder after 12 500, hence the flag
    // expectation.
    for (uint32_t hz = 0; hz <= 819193750u; hz += 6250) {
        uint16_t code = 0;
        bool flag = false;
        UhfEncode(hz, code, flag);
        ASSERT_EQ(UhfDecode(code, flag), hz);
        ASSERT_EQ(flag, hz % 12500 != 0) << hz;
    }
}

TEST(ChdataFrequency, Vhf146520kHzUsesTheTwentyKilohertzOffset)
{
    uint16_t code = 0;
    bool flag = false;
    // VHF codes hold a 12.5 kHz step count n in bits 0..13 and a selector s whose low two bits are
    // code bits 14 and 15 and whose third bit is the flag. 146 520 000 = 11 720 × 12 500 + 20 000,
    // and 20 000 Hz is the offset of s = 7.
    VhfEncode(146520000, code, flag);
    EXPECT_EQ(code & 0x3FFF, 11720);
    EXPECT_EQ(code & 0xC000, 0xC000); // bits 14 and 15
    EXPECT_TRUE(flag);
    EXPECT_EQ(VhfDecode(code, flag), 146520000u);
}

TEST(ChdataFrequency, Vhf146525kHzNeedsNoOffset)
{
    uint16_t code = 0;
    bool flag = true;
    // 146 525 000 is exactly 11 722 steps, so s = 0 and the flag is cleared from its true starting
    // value.
    VhfEncode(146525000, code, flag);
    EXPECT_EQ(code, 11722);
    EXPECT_FALSE(flag);
    EXPECT_EQ(VhfDecode(11722, false), 146525000u);
}

TEST(ChdataFrequency, VhfOffsetSelectors)
{
    struct Case {
        uint16_t code;
        bool flag;
        uint32_t hz;
    };
    // One 12.5 kHz step plus the offset of each selector s = bits 14..16.
    const Case cases[] = {
        {0x0001, false, 12500}, {0x4001, false, 17500}, {0x8001, false, 22500}, {0xC001, false, 27500},
        {0x0001, true, 18750},  {0x4001, true, 12500},  {0x8001, true, 12500},  {0xC001, true, 32500},
        {0x4000, false, 5000},  {0x4000, true, 0},
    };
    // Read together, the offsets are 0, 5 000, 10 000 and 15 000 Hz for s = 0..3 and 6 250, 0, 0
    // and 20 000 Hz for s = 4..7, so selectors 5 and 6 add nothing.
    for (const auto& c : cases)
        EXPECT_EQ(VhfDecode(c.code, c.flag), c.hz) << std::hex << c.code << " " << c.flag;
}

TEST(ChdataFrequency, VhfOddTwelvePointFiveStepAndSixPoint25Above)
{
    // The encoder chooses n so the remainder is a selector offset: 15 000 Hz becomes n = 0 with
    // the 15 000 Hz offset rather than one step plus 2 500 Hz, which no selector gives.
    uint16_t code = 0;
    bool flag = true;
    VhfEncode(12500, code, flag); // not a 5 kHz multiple: s = 0
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(flag);
    VhfEncode(18750, code, flag); // 6.25 kHz above a 12.5 kHz step: s = 4
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(flag);
    VhfEncode(15000, code, flag); // 5 kHz multiple: n = 0, r = 3
    EXPECT_EQ(code, 0xC000);
    EXPECT_FALSE(flag);
}

TEST(ChdataFrequency, EveryVhf5kHzAnd6250HzStepUpToFourteenBitsComesBack)
{
    // n fits in 14 bits below 16 384 steps of 12.5 kHz (204.8 MHz).
    for (uint32_t hz = 0; hz < 204800000u; hz += 5000) {
        // In the 5 kHz sweep, remainders of 2 500 and 7 500 Hz are reached by borrowing one step
        // and using the 15 000 or 20 000 Hz offsets.
        uint16_t code = 0;
        bool flag = false;
        VhfEncode(hz, code, flag);
        ASSERT_EQ(VhfDecode(code, flag), hz);
    }
    // Multiples of 6 250 leave a remainder of 0 or 6 250 after 12 500, so this sweep uses only s =
    // 0 and s = 4.
    for (uint32_t hz = 0; hz < 204800000u; hz += 6250) {
        uint16_t code = 0;
        bool flag = false;
        VhfEncode(hz, code, flag);
        ASSERT_EQ(VhfDecode(code, flag), hz);
    }
}

TEST(ChdataFrequency, VhfStepCountAboveFourteenBitsRunsIntoTheSelector)
{
    uint16_t code = 0;
    bool flag = true;
    VhfEncode(204800000, code, flag); // n = 16 384, s = 0
    // 16 384 = 0x4000 no longer fits in 14 bits; it lands in bit 14 and matches n = 0, s = 1,
    // which decodes to 5 000 Hz.
    EXPECT_EQ(code, 0x4000);
    EXPECT_FALSE(flag);
    VhfEncode(1000000000, code, flag); // n = 80 000, s = 0: v = 80 000
    // The packed value n | s << 14 = 80 000 = 0x13880 is wider than 16 bits: the code keeps the
    // low 16 bits and bit 16, which is set, becomes the flag.
    EXPECT_EQ(code, 80000 - 65536);
    EXPECT_TRUE(flag);
}

TEST(ChdataFrequency, BandFlagChoosesTheEncoding)
{
    uint16_t code = 0;
    bool flag = false;
    // The band alone chooses the codec: 146.52 MHz becomes the VHF form with selector 7, or under
    // UHF 11 721 steps with a nonzero remainder, which sets the flag.
    EncodeFrequency(ChBand::Vhf, 146520000, code, flag);
    EXPECT_EQ(code, 0xC000 | 11720);
    EXPECT_TRUE(flag);
    EncodeFrequency(ChBand::Uhf, 146520000, code, flag);
    EXPECT_EQ(code, 11721);
    EXPECT_TRUE(flag);
    // Code 0x4000 shows the split: 16 384 × 12 500 Hz under UHF, but n = 0 with the 5 kHz selector
    // under VHF.
    EXPECT_EQ(DecodeFrequency(ChBand::Uhf, 0x4000, false), 204800000u);
    EXPECT_EQ(DecodeFrequency(ChBand::Vhf, 0x4000, false), 5000u);
    EXPECT_EQ(static_cast<int>(ChBand::Uhf), 0);
    EXPECT_EQ(static_cast<int>(ChBand::Vhf), 1);
}

// ---- Group members -----------------------------------------------------------

TEST(ChdataMembers, HiddenChannelsAndHighestMember)
{
    // Hidden channels run for 25 numbers from the first hidden channel. The 8-member form reaches
    // ordinary channel 37 in either layout; the 6-member form reaches 99 or 229.
    EXPECT_EQ(FirstHiddenChannel(ChLayout::Short), 100);
    EXPECT_EQ(FirstHiddenChannel(ChLayout::Extended), 232);
    EXPECT_EQ(HighestMemberChannel(ChLayout::Short, true), 37);
    EXPECT_EQ(HighestMemberChannel(ChLayout::Extended, true), 37);
    EXPECT_EQ(HighestMemberChannel(ChLayout::Short, false), 99);
    EXPECT_EQ(HighestMemberChannel(ChLayout::Extended, false), 229);
}

// One row of the member tables, a channel at a 1-based place in an 8- or 6-member group and its
// encoded value, used for both directions.
struct MemberCase {
    int channel;
    int place;
    bool eight;
    ChLayout layout;
    int value;
};

TEST(ChdataMembers, EncodeMember)
{
    const auto S = ChLayout::Short;
    const auto E = ChLayout::Extended;
    // As a rule: ordinary channels encode as channel + 26 at every place; hidden channels as their
    // offset from the first hidden channel at places 1..5 and one more from place 6; an empty or
    // unrepresentable member as 26 at places 1..5 and 0 from place 6. So channel 37 at place 2 is
    // 63, hidden 124 at place 8 is 25, channel 40 at place 1 is 26.
    const MemberCase cases[] = {
        // 8-member group, short layout: 1, 37, 100, 124 at places 1..4.
        {1, 1, true, S, 27},
        {37, 2, true, S, 63},
        {100, 3, true, S, 0},
        {124, 4, true, S, 24},
        {40, 1, true, S, 26}, // not representable: empty
        {40, 7, true, S, 0},
        {0, 5, true, S, 26},
        {0, 6, true, S, 0},
        {0, 8, true, S, 0},
        {100, 6, true, S, 1},
        {124, 8, true, S, 25},
        {38, 3, true, E, 26},
        {232, 1, true, E, 0},
        {256, 7, true, E, 25},
        {100, 1, true, E, 26}, // not hidden in the extended layout
        // 6-member group.
        {99, 1, false, S, 125},
        {229, 1, false, E, 255},
        {230, 1, false, E, 26},
        {231, 6, false, E, 0},
        {100, 6, false, S, 1},
        {124, 1, false, S, 24},
        {125, 1, false, S, 26},
        {-1, 2, false, S, 26},
        {5, 7, false, S, 0}, // places 7 and 8 are not stored
        {5, 8, false, E, 0},
        {5, 0, true, S, 0},
        {5, 9, true, S, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeMember(c.channel, c.place, c.eight, c.layout), c.value)
            << c.channel << " at " << c.place << (c.eight ? " of 8" : " of 6");
}

TEST(ChdataMembers, DecodeMember)
{
    const auto S = ChLayout::Short;
    const auto E = ChLayout::Extended;
    // Every value outside the ranges decodes to 0: 25 at places 1..5, 26 at places 6..8, 126 and
    // 255 in the 6-member short layout (channels beyond 99), negative values, places 0 and 9, and
    // places 7 and 8 of a 6-member group.
    const MemberCase cases[] = {
        {0, 1, true, S, 26},    {0, 1, true, S, 25},   {100, 1, true, S, 0},   {124, 5, true, S, 24},
        {0, 6, true, S, 0},     {100, 6, true, S, 1},  {124, 8, true, S, 25},  {0, 7, true, S, 26},
        {1, 7, true, S, 27},    {37, 8, true, S, 63},  {232, 2, true, E, 0},   {256, 8, true, E, 25},
        {99, 1, false, S, 125}, {0, 1, false, S, 126}, {0, 1, false, S, 255},  {229, 4, false, E, 255},
        {0, 6, false, S, 26},   {124, 6, false, S, 25}, {0, 7, false, S, 27},  {0, 8, false, E, 1},
        {0, 1, false, S, -1},   {0, 0, true, S, 27},   {0, 9, true, S, 27},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeMember(c.value, c.place, c.eight, c.layout), c.channel)
            << c.value << " at " << c.place << (c.eight ? " of 8" : " of 6");
}

TEST(ChdataMembers, EveryRepresentableMemberComesBackAtEveryPlace)
{
    // Values must fit 6 bits for the 8-member form and 8 bits for the 6-member form, and decoding
    // returns the channel only when it is an ordinary member up to the highest or one of the 25
    // hidden channels.
    for (ChLayout layout : {ChLayout::Short, ChLayout::Extended})
        for (bool eight : {false, true}) {
            const int places = eight ? 8 : 6;
            const int highest = HighestMemberChannel(layout, eight);
            const int hidden = FirstHiddenChannel(layout);
            for (int place = 1; place <= places; ++place)
                for (int channel = -2; channel <= 300; ++channel) {
                    const bool representable =
                        (channel >= 1 && channel <= highest) || (channel >= hidden && channel <= hidden + 24);
                    const int value = EncodeMember(channel, place, eight, layout);
                    ASSERT_GE(value, 0);
                    ASSERT_LE(value, eight ? 63 : 255);
                    ASSERT_EQ(DecodeMember(value, place, eight, layout), representable ? channel : 0)
                        << channel << " at " << place;
                }
        }
}

TEST(ChdataMembers, EightMemberFormSpreadsPlacesSevenAndEight)
{
    // Places 1..5 empty (26), place 6 empty (0), place 7 channel 1 (27 =
    // 01 10 11 in pairs), place 8 hidden channel 101 (2 = 00 00 10).
    const std::array<int32_t, 8> members = {0, 0, 0, 0, 0, 0, 1, 101};
    // Bytes 0..5 hold places 1..6 in their low six bits; place 7 is split into three two-bit
    // pairs, most significant first, across bits 6..7 of bytes 0, 1 and 2, and place 8 likewise
    // across bytes 3, 4 and 5.
    uint8_t bytes[6] = {};
    PackMembers(members, true, ChLayout::Short, bytes);
    // The pairs of 27 set 0x40, 0x80 and 0xC0 over the empty 0x1A of bytes 0..2; hidden 101 leaves
    // bytes 3 and 4 at 0x1A and puts 0x80 on byte 5, whose low bits are the empty place 6.
    const uint8_t expected[6] = {0x1A | 0x40, 0x1A | 0x80, 0x1A | 0xC0, 0x1A, 0x1A, 0x00 | 0x80};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << i;
    EXPECT_EQ(UnpackMembers(bytes, true, ChLayout::Short), members);
}

TEST(ChdataMembers, EightMemberGoldenRecordWithEveryPlaceInUse)
{
    // Short layout. Places 1..6: channel 3 (29), channel 37 (63), hidden
    // channel 100 (0), hidden 124 (24), channel 12 (38), hidden 105 at place
    // 6 (5 + 1 = 6). Place 7: channel 20 (46 = 10 11 10 in pairs) over bits
    // 6..7 of bytes 0..2; place 8: hidden 110 (10 + 1 = 11 = 00 10 11) over
    // bytes 3..5.
    const uint8_t stored[6] = {0x9D, 0xFF, 0x80, 0x18, 0xA6, 0xC6};
    const std::array<int32_t, 8> members = {3, 37, 100, 124, 12, 105, 20, 110};
    // Decoding fixed bytes and then encoding the members checks both directions against one image;
    // for example 0x9D is 10 011101, low bits 29 for channel 3 and the first pair of place 7.
    EXPECT_EQ(UnpackMembers(stored, true, ChLayout::Short), members);
    uint8_t bytes[6] = {};
    PackMembers(members, true, ChLayout::Short, bytes);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bytes[i], stored[i]) << i;

    // The same record read through the table.
    ChData table(125, ChLayout::Short);
    // The member bytes map onto the record in order: txCode low and high byte, rxCode low and high
    // byte, then the two subtone bytes.
    CH_DATA_STRUCT record;
    record.txCode = static_cast<uint16_t>(stored[0] | (stored[1] << 8));
    record.rxCode = static_cast<uint16_t>(stored[2] | (stored[3] << 8));
    record.txSubtone = stored[4];
    record.rxSubtone = stored[5];
    record.flagsA = 0x80 | 0x10 | 0x01; // 8-member group in use
    ASSERT_TRUE(table.PutRaw(7, record));
    CH_GROUP_STRUCT group;
    ASSERT_EQ(table.GetGroup(7, group), 0);
    EXPECT_EQ(group.members, members);
    // Members at places 7 and 8 are found too, so GroupOf looks at all eight unpacked places.
    EXPECT_EQ(table.GroupOf(110), 7);
    EXPECT_EQ(table.GroupOf(20), 7);
}

TEST(ChdataMembers, SixMemberFormStoresWholeBytesAndNoPlaceSevenOrEight)
{
    // Each place of the 6-member form owns a whole byte up to 255; places 7 and 8 are dropped on
    // packing and come back 0, and hidden 233 at place 6 stores 2 because of the one-step shift
    // there.
    const std::array<int32_t, 8> members = {229, 232, 256, 0, 1, 233, 5, 6};
    uint8_t bytes[6] = {};
    PackMembers(members, false, ChLayout::Extended, bytes);
    const uint8_t expected[6] = {255, 0, 24, 26, 27, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << i;
    const std::array<int32_t, 8> back = {229, 232, 256, 0, 1, 233, 0, 0};
    EXPECT_EQ(UnpackMembers(bytes, false, ChLayout::Extended), back);
}

TEST(ChdataMembers, PackingRoundTripsForAllPlacesAndForms)
{
    for (ChLayout layout : {ChLayout::Short, ChLayout::Extended})
        for (bool eight : {false, true}) {
            const int places = eight ? 8 : 6;
            const int highest = HighestMemberChannel(layout, eight);
            const int hidden = FirstHiddenChannel(layout);
            // Every value a member may hold: empty, each ordinary member channel and each hidden
            // channel.
            std::vector<int> representable = {0};
            for (int c = 1; c <= highest; ++c)
                representable.push_back(c);
            for (int k = 0; k < 25; ++k)
                representable.push_back(hidden + k);
            // Each place takes every value while the others hold a neighbour.
            for (int place = 0; place < places; ++place)
                for (size_t i = 0; i < representable.size(); ++i) {
                    std::array<int32_t, 8> members{};
                    // Other places take the entry 7p + 3 further along, so neighbours differ and
                    // any bit leaking between places breaks the round trip.
                    for (int p = 0; p < places; ++p)
                        members[static_cast<size_t>(p)] =
                            representable[(i + static_cast<size_t>(p == place ? 0 : 7 * p + 3)) % representable.size()];
                    uint8_t bytes[6] = {};
                    PackMembers(members, eight, layout, bytes);
                    ASSERT_EQ(UnpackMembers(bytes, eight, layout), members) << place << " " << i;
                }
        }
}

// ---- Names ------------------------------------------------------------------

TEST(ChdataNames, FilterKeepsUpperCaseLettersDigitsAndFivePunctuationMarks)
{
    struct Case {
        uint8_t byte;
        char shown;
    };
    const Case cases[] = {
        {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'Z', 'Z'}, {'0', '0'}, {'9', '9'}, {' ', ' '},
        {'*', '*'}, {'+', '+'}, {'-', '-'}, {'.', '.'}, {0x00, ' '}, {0xFF, ' '}, {'/', ' '},
        {'@', ' '}, {'[', ' '}, {'`', ' '}, {'{', ' '}, {',', ' '}, {'_', ' '}, {0xE9, ' '},
    };
    // Lower case is folded to upper case; every byte outside the kept set, 0x00 and 0xFF included,
    // shows as a space.
    for (const auto& c : cases)
        EXPECT_EQ(FilterNameChar(c.byte), c.shown) << int(c.byte);
}

TEST(ChdataNames, ShortLayoutNamesAreFiveBytesEndedByZero)
{
    // Writes through the accessor land in the image buffer, which the checks then read directly.
    Image image(2048);
    EEPROM blocks(image.data(), image.size());
    // Short-layout slot i holds five bytes at 745 + 5i.
    PutBytes(image, 745, {'a', 'b', 0x00, 'x', 'y'});
    PutBytes(image, 745 + 5, {'a', 'b', '/', 'd', 'e'});
    // A zero byte ends the name. Short-layout reads are not filtered, so lower case and '/' come
    // back as stored.
    EXPECT_EQ(ReadName(blocks, ChLayout::Short, 0), QStringLiteral("ab"));
    EXPECT_EQ(ReadName(blocks, ChLayout::Short, 1), QStringLiteral("ab/de")); // taken as they are
    // Only slots 0..99 exist; indexes outside read as an empty string.
    EXPECT_EQ(ReadName(blocks, ChLayout::Short, 100), QString());
    EXPECT_EQ(ReadName(blocks, ChLayout::Short, -1), QString());

    // Writes are cut to five bytes and shorter names zero-padded, so "XY" clears the rest of
    // "ABCDE"; byte 760, past the slot, stays erased.
    WriteName(blocks, ChLayout::Short, 2, QStringLiteral("ABCDEFG"));
    EXPECT_EQ(image.Range(755, 5), (std::vector<uint8_t>{'A', 'B', 'C', 'D', 'E'}));
    WriteName(blocks, ChLayout::Short, 2, QStringLiteral("XY"));
    EXPECT_EQ(image.Range(755, 5), (std::vector<uint8_t>{'X', 'Y', 0, 0, 0}));
    EXPECT_EQ(image[760], 0xFF);
}

TEST(ChdataNames, ShortLayoutChannel100NameSitsInSlot99AndHigherAreDropped)
{
    Image image(2048);
    EEPROM blocks(image.data(), image.size());
    const Image before = image;
    // Writes to index 100 and above change no byte of the image.
    WriteName(blocks, ChLayout::Short, 100, QStringLiteral("LOST")); // channel 101
    WriteName(blocks, ChLayout::Short, 123, QStringLiteral("LOST"));
    EXPECT_EQ(image.bytes, before.bytes);

    // The last slot lies at 745 + 5 × 99 = 1240.
    WriteName(blocks, ChLayout::Short, 99, QStringLiteral("HID")); // channel 100
    EXPECT_EQ(image.Range(1240, 5), (std::vector<uint8_t>{'H', 'I', 'D', 0, 0}));
    EXPECT_EQ(ReadName(blocks, ChLayout::Short, 99), QStringLiteral("HID"));
}

TEST(ChdataNames, ExtendedLayoutChannel5NameAB)
{
    Image image(8192);
    EEPROM blocks(image.data(), image.size());
    // Extended names have eleven characters; for indexes 0..98 the first six go to six-byte slots
    // at 2048 + 6i and the last five to the short slot at 745 + 5i, so index 4 uses 2072 and 765,
    // both zero-padded.
    WriteName(blocks, ChLayout::Extended, 4, QStringLiteral("AB"));
    EXPECT_EQ(image.Range(2048 + 24, 6), (std::vector<uint8_t>{'A', 'B', 0, 0, 0, 0}));
    EXPECT_EQ(image.Range(745 + 20, 5), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
    // Reads are filtered and padded with spaces to eleven characters.
    EXPECT_EQ(ReadName(blocks, ChLayout::Extended, 4), QStringLiteral("AB         "));
}

TEST(ChdataNames, ExtendedLayoutNamePlaces)
{
    struct Case {
        int index;
        int head;     // characters 1..6
        int tail;     // characters 7..11
    };
    // From index 99 each name sits in an eleven-byte record, characters 7..11 first, then 1..6:
    // indexes 99..230 from 5152 + 11(i − 99) and 231..255 from 2882 + 11(i − 231).
    const Case cases[] = {
        {0, 2048, 745},
        {98, 2048 + 6 * 98, 745 + 5 * 98},
        {99, 5152 + 5, 5152},
        {230, 5152 + 11 * 131 + 5, 5152 + 11 * 131},
        {231, 2882 + 5, 2882},
        {255, 2882 + 11 * 24 + 5, 2882 + 11 * 24},
    };
    for (const auto& c : cases) {
        Image image(8192);
        EEPROM blocks(image.data(), image.size());
        // Written bytes keep their case, since only reading folds it, and characters past the
        // eleventh are dropped.
        WriteName(blocks, ChLayout::Extended, c.index, QStringLiteral("abcDEF123*+xyz"));
        EXPECT_EQ(image.Range(c.head, 6), (std::vector<uint8_t>{'a', 'b', 'c', 'D', 'E', 'F'})) << c.index;
        EXPECT_EQ(image.Range(c.tail, 5), (std::vector<uint8_t>{'1', '2', '3', '*', '+'})) << c.index;
        EXPECT_EQ(ReadName(blocks, ChLayout::Extended, c.index), QStringLiteral("ABCDEF123*+")) << c.index;
        // Exactly the eleven bytes of the one name leave the erased state.
        int changed = 0;
        for (uint8_t b : image.bytes)
            changed += b != 0xFF;
        EXPECT_EQ(changed, 11) << c.index;
    }
}

TEST(ChdataNames, ExtendedLayoutRecordsAreZeroFilledPastTheName)
{
    Image image(8192);
    EEPROM blocks(image.data(), image.size());
    WriteName(blocks, ChLayout::Extended, 99, QStringLiteral("ABCDEFGH"));
    // With the tail first, "ABCDEFGH" stores "GH" and three zeros before "ABCDEF"; "AB" leaves the
    // whole tail zero and four zeros after it.
    EXPECT_EQ(image.Range(5152, 11),
              (std::vector<uint8_t>{'G', 'H', 0, 0, 0, 'A', 'B', 'C', 'D', 'E', 'F'}));
    WriteName(blocks, ChLayout::Extended, 231, QStringLiteral("AB"));
    EXPECT_EQ(image.Range(2882, 11), (std::vector<uint8_t>{0, 0, 0, 0, 0, 'A', 'B', 0, 0, 0, 0}));
    EXPECT_EQ(ReadName(blocks, ChLayout::Extended, 231), QStringLiteral("AB         "));
}

TEST(ChdataNames, ExtendedLayoutReadFiltersEveryCharacter)
{
    Image image(8192);
    EEPROM blocks(image.data(), image.size());
    // Index 3 takes its head from 2066 and its tail from 760; extended reads filter each byte and
    // do not stop at zero, so 0xFF and 0x00 become spaces.
    PutBytes(image, 2048 + 6 * 3, {'a', 'b', '-', 'c', '.', '*'});
    PutBytes(image, 745 + 5 * 3, {'+', '9', 'x', 0xFF, 0x00});
    EXPECT_EQ(ReadName(blocks, ChLayout::Extended, 3), QStringLiteral("AB-C.*+9X  "));
    // Erased storage reads as 11 spaces.
    EXPECT_EQ(ReadName(blocks, ChLayout::Extended, 200), QStringLiteral("           "));
}

TEST(ChdataNames, ExtendedLayoutIndexesOutsideTheTable)
{
    Image image(8192);
    EEPROM blocks(image.data(), image.size());
    const Image before = image;
    // Only indexes 0..255 are valid: outside them writes change nothing and reads give an empty
    // string, whereas an erased in-range name gives eleven spaces.
    WriteName(blocks, ChLayout::Extended, 256, QStringLiteral("X"));
    WriteName(blocks, ChLayout::Extended, -1, QStringLiteral("X"));
    EXPECT_EQ(image.bytes, before.bytes);
    EXPECT_EQ(ReadName(blocks, ChLayout::Extended, 256), QString());
    EXPECT_EQ(ReadName(blocks, ChLayout::Extended, -1), QString());
}

// ---- The table --------------------------------------------------------------

TEST(ChdataTable, NewTableHoldsZeroRecords)
{
    // Counts 124 and 125 give the short layout and 256 the extended one; a negative count becomes
    // 0. Records start value-initialized and the band starts as UHF.
    ChData shortTable(124);
    EXPECT_EQ(shortTable.Count(), 124);
    EXPECT_EQ(shortTable.Layout(), ChLayout::Short);
    EXPECT_EQ(shortTable.Band(), ChBand::Uhf);
    EXPECT_EQ(ChData(125).Layout(), ChLayout::Short);
    ChData extended(256);
    EXPECT_EQ(extended.Count(), 256);
    EXPECT_EQ(extended.Layout(), ChLayout::Extended);
    EXPECT_EQ(ChData(-3).Count(), 0);
    for (int n = 1; n <= 256; ++n)
        EXPECT_EQ(Get(extended, n), CH_DATA_STRUCT{}) << n;
}

TEST(ChdataTable, ChannelsOutsideTheTableFailQuietly)
{
    // Channels run from 1 to Count(). Outside that range getters return −1 and leave their output
    // alone, setters return false, predicates are false and GroupOf gives 0; record 1 survives
    // unchanged.
    ChData table(124);
    table.PutRaw(1, Raw(1, 2, 3, 4, 0x11, 6));
    const CH_DATA_STRUCT sentinel = Raw(9, 9, 9, 9, 9, 9);
    for (int n : {0, -1, 125, 256}) {
        CH_DATA_STRUCT raw = sentinel;
        EXPECT_EQ(table.GetRaw(n, raw), -1) << n;
        EXPECT_EQ(raw, sentinel);
        EXPECT_FALSE(table.PutRaw(n, sentinel));
        CH_NORMAL_STRUCT normal;
        normal.name = QStringLiteral("keep");
        EXPECT_EQ(table.GetNormal(n, normal), -1);
        EXPECT_EQ(normal.name, QStringLiteral("keep"));
        EXPECT_FALSE(table.PutNormal(n, normal));
        CH_GROUP_STRUCT group;
        group.members[0] = 5;
        EXPECT_EQ(table.GetGroup(n, group), -1);
        EXPECT_EQ(group.members[0], 5);
        EXPECT_FALSE(table.PutGroup(n, group));
        EXPECT_FALSE(table.ClearRecord(n));
        EXPECT_FALSE(table.IsUsed(n));
        EXPECT_FALSE(table.IsFree(n));
        EXPECT_FALSE(table.IsGroup(n));
        EXPECT_FALSE(table.IsDisabled(n));
        EXPECT_FALSE(table.IsCbSlot(n));
        EXPECT_EQ(table.GroupOf(n), 0);
    }
    EXPECT_EQ(Get(table, 1), Raw(1, 2, 3, 4, 0x11, 6));
}

TEST(ChdataTable, ShortLayoutLoadReadsRecordsAndHiddenRecords)
{
    Image image(2048);
    Pattern(image);
    PutBytes(image, 745, {'O', 'N', 'E', 0, 'x'});
    PutBytes(image, 1240, {'H', 'I', 'D', 'E', 'N'});
    ChData table(124);
    table.LoadFromImage(image.data(), image.size());

    struct Case {
        int n;
        int address;
    };
    // Channels 1..99 sit at 1247 + 8(n − 1) and 100..124 at 545 + 8(n − 100). Each record is
    // txCode and rxCode little-endian, then txSubtone, rxSubtone, flagsA and flagsB.
    for (const Case& c : {Case{1, 1247}, Case{2, 1255}, Case{99, 2031}, Case{100, 545}, Case{124, 737}}) {
        const CH_DATA_STRUCT r = Get(table, c.n);
        const std::vector<uint8_t> b = image.Range(c.address, 8);
        EXPECT_EQ(r.txCode, b[0] | b[1] << 8) << c.n;
        EXPECT_EQ(r.rxCode, b[2] | b[3] << 8) << c.n;
        EXPECT_EQ(r.txSubtone, b[4]) << c.n;
        EXPECT_EQ(r.rxSubtone, b[5]) << c.n;
        EXPECT_EQ(r.flagsA, b[6]) << c.n;
        EXPECT_EQ(r.flagsB, b[7]) << c.n;
    }
    // Channel n reads slot n − 1: channel 100 uses slot 99 at 1240, and channels 101..124 have no
    // slot and get an empty name.
    EXPECT_EQ(Get(table, 1).name, QStringLiteral("ONE"));
    EXPECT_EQ(Get(table, 100).name, QStringLiteral("HIDEN"));
    EXPECT_EQ(Get(table, 101).name, QString());
    EXPECT_EQ(Get(table, 124).name, QString());
}

TEST(ChdataTable, ExtendedLayoutLoadReadsAllThreeRecordAreas)
{
    Image image(8192);
    Pattern(image);
    ChData table(256);
    table.LoadFromImage(image.data(), image.size());
    struct Case {
        int n;
        int address;
    };
    // The extended layout keeps 1..99 as the short one does, puts 100..231 at 4096 + 8(n − 100)
    // (231 at 5144) and 232..256 at 545 + 8(n − 232); every loaded name has eleven characters.
    for (const Case& c : {Case{1, 1247}, Case{99, 2031}, Case{100, 4096}, Case{231, 5144}, Case{232, 545},
                          Case{256, 737}}) {
        const CH_DATA_STRUCT r = Get(table, c.n);
        const std::vector<uint8_t> b = image.Range(c.address, 8);
        EXPECT_EQ(r.txCode, b[0] | b[1] << 8) << c.n;
        EXPECT_EQ(r.rxCode, b[2] | b[3] << 8) << c.n;
        EXPECT_EQ(r.flagsA, b[6]) << c.n;
        EXPECT_EQ(r.flagsB, b[7]) << c.n;
        EXPECT_EQ(r.name.size(), 11) << c.n;
    }
}

TEST(ChdataTable, ExtendedLayoutLoadReadsNamesByChannel)
{
    Image image(8192);
    EEPROM blocks(image.data(), image.size());
    // Name index is channel number minus one; the unwritten channel 1 shows eleven spaces.
    WriteName(blocks, ChLayout::Extended, 4, QStringLiteral("AB"));
    WriteName(blocks, ChLayout::Extended, 99, QStringLiteral("C100"));
    WriteName(blocks, ChLayout::Extended, 231, QStringLiteral("C232"));
    WriteName(blocks, ChLayout::Extended, 255, QStringLiteral("C256 LONGER"));
    ChData table(256);
    table.LoadFromImage(blocks);
    EXPECT_EQ(Get(table, 5).name, QStringLiteral("AB         "));
    EXPECT_EQ(Get(table, 100).name, QStringLiteral("C100       "));
    EXPECT_EQ(Get(table, 232).name, QStringLiteral("C232       "));
    EXPECT_EQ(Get(table, 256).name, QStringLiteral("C256 LONGER"));
    EXPECT_EQ(Get(table, 1).name, QStringLiteral("           "));
}

TEST(ChdataTable, SaveWritesBackExactlyWhatLoadRead)
{
    struct Case {
        int count;
        int imageSize;
    };
    // Each table loads a patterned image and saves into a fresh erased 8192-byte image.
    for (const Case& c : {Case{124, 2048}, Case{125, 2048}, Case{256, 8192}}) {
        Image source(c.imageSize);
        Pattern(source);
        // Names the short layout keeps as they are: no zero byte inside.
        for (int i = 0; i < 100; ++i)
            PutBytes(source, 745 + 5 * i, {'A', 'B', 'C', 'D', 'E'});
        ChData table(c.count);
        table.LoadFromImage(source.data(), source.size());
        Image target(8192);
        table.SaveToImage(target.data(), target.size());
        // Extended names are filtered on load, so their bytes differ from the pattern; reloading
        // the saved image must give the same records.
        if (c.count == 256) {
            // Names come back filtered; load what was written and compare.
            ChData again(256);
            again.LoadFromImage(target.data(), target.size());
            for (int n = 1; n <= 256; ++n)
                ASSERT_EQ(Get(again, n), Get(table, n)) << n;
        }
        // Areas a save writes: 545..744 (25 hidden records), 745..1244 (100 name slots),
        // 1247..2038 (99 records); extended also 2048..2641 (99 heads), 2882..3156 (25 names) and
        // 4096..6603 (132 records then 132 names). Records and short names return byte for byte,
        // and every other byte, 1245 and 1246 included, stays 0xFF.
        for (int a = 0; a < 8192; ++a) {
            const bool hidden = a >= 545 && a < 745;
            const bool names = a >= 745 && a < 1245;
            const bool records = a >= 1247 && a < 2039;
            const bool extended = c.count == 256
                && ((a >= 2048 && a < 2642) || (a >= 2882 && a < 3157) || (a >= 4096 && a < 6604));
            if (hidden || records || (names && c.count != 256)) {
                ASSERT_EQ(target[a], source[a]) << c.count << " at " << a;
            } else if (!names && !extended) {
                ASSERT_EQ(target[a], 0xFF) << c.count << " at " << a;
            }
        }
    }
}

TEST(ChdataTable, ShortLayoutSaveDropsHiddenNamesAfterChannel100)
{
    ChData table(124);
    for (int n = 1; n <= 124; ++n) {
        CH_DATA_STRUCT r;
        r.name = QStringLiteral("N%1").arg(n);
        table.PutRaw(n, r);
    }
    Image image(2048);
    table.SaveToImage(image.data(), image.size());
    // Names are zero-padded; channel 100's goes to slot 99, and those of 101..124 are written
    // nowhere, so channel 101 reloads with an empty name.
    EXPECT_EQ(image.Range(745, 5), (std::vector<uint8_t>{'N', '1', 0, 0, 0}));
    EXPECT_EQ(image.Range(1240, 5), (std::vector<uint8_t>{'N', '1', '0', '0', 0}));
    EXPECT_EQ(image[1245], 0xFF);
    EXPECT_EQ(image[1246], 0xFF);
    ChData back(124);
    back.LoadFromImage(image.data(), image.size());
    EXPECT_EQ(Get(back, 100).name, QStringLiteral("N100"));
    EXPECT_EQ(Get(back, 101).name, QString());
}

TEST(ChdataTable, ImageAccessorAndBytesGiveTheSameTable)
{
    Image image(8192);
    Pattern(image);
    EEPROM blocks(image.data(), image.size());
    ChData viaBytes(256);
    ChData viaAccessor(256);
    viaBytes.LoadFromImage(image.data(), image.size());
    // Loading through an accessor and from raw bytes must give identical records.
    viaAccessor.LoadFromImage(blocks);
    for (int n = 1; n <= 256; ++n)
        ASSERT_EQ(Get(viaAccessor, n), Get(viaBytes, n)) << n;
}

TEST(ChdataTable, ExtendedTableOnAShortImageReadsZerosAndWritesNothingOutside)
{
    Image image(2048);
    Pattern(image);
    ChData table(256);
    // The extended areas from 2048 lie past this image, so channel 100 reads as zero fields and
    // eleven spaces.
    table.LoadFromImage(image.data(), image.size());
    CH_DATA_STRUCT r = Get(table, 100);
    EXPECT_EQ(r.txCode, 0);
    EXPECT_EQ(r.flagsA, 0);
    EXPECT_EQ(r.name, QStringLiteral("           "));
    const Image before = image;
    table.SaveToImage(image.data(), image.size()); // stops at the end of the buffer
    // Records inside the buffer are written back unchanged.
    EXPECT_EQ(image.Range(1247, 792), before.Range(1247, 792));
    EXPECT_EQ(image.Range(545, 200), before.Range(545, 200));
}

TEST(ChdataTable, PutNormalEncodesUhfAndSetsTheFrequencyFlags)
{
    ChData table(124);
    CH_NORMAL_STRUCT ch;
    // The half-step flag of transmit 446 006 250 Hz is stored in flagsA bit 7 (0x05 becomes 0x85);
    // receive 446 000 000 Hz has none, so flagsB bit 7 is cleared (0x90 becomes 0x10). Other flag
    // bits are kept.
    ch.txFrequency = 446006250;
    ch.rxFrequency = 446000000;
    ch.txSubtone = 0;
    ch.rxSubtone = 154;
    ch.flagsA = 0x05;
    ch.flagsB = 0x90; // stale receive flag
    ch.name = QStringLiteral("PMR1");
    ASSERT_TRUE(table.PutNormal(3, ch));
    CH_DATA_STRUCT stored = Raw(35680, 35680, 0, 154, 0x85, 0x10);
    stored.name = QStringLiteral("PMR1");
    EXPECT_EQ(Get(table, 3), stored);
    CH_NORMAL_STRUCT back;
    ASSERT_EQ(table.GetNormal(3, back), 0);
    // GetNormal returns the flags as stored, so the expectation takes the adjusted bytes.
    ch.flagsA = 0x85;
    ch.flagsB = 0x10;
    EXPECT_EQ(back, ch);
}

TEST(ChdataTable, PutNormalEncodesVhfWithTheBandFlag)
{
    ChData table(256);
    // Transmit 146 520 000 Hz takes selector 7 and sets flagsA bit 7; receive 146 525 000 Hz is a
    // whole step, so the stale flagsB bit 7 is cleared.
    table.SetBand(ChBand::Vhf);
    CH_NORMAL_STRUCT ch;
    ch.txFrequency = 146520000;
    ch.rxFrequency = 146525000;
    ch.rxSubtone = 50;
    ch.flagsB = 0x80;
    ASSERT_TRUE(table.PutNormal(200, ch));
    const CH_DATA_STRUCT r = Get(table, 200);
    EXPECT_EQ(r.txCode, 0xC000 | 11720);
    EXPECT_EQ(r.flagsA, 0x80);
    EXPECT_EQ(r.rxCode, 11722);
    EXPECT_EQ(r.flagsB, 0x00);
    EXPECT_EQ(r.rxSubtone, 50);
    CH_NORMAL_STRUCT back;
    ASSERT_EQ(table.GetNormal(200, back), 0);
    EXPECT_EQ(back.txFrequency, 146520000u);
    EXPECT_EQ(back.rxFrequency, 146525000u);
}

TEST(ChdataTable, BandFlagChangesHowStoredCodesAreShown)
{
    ChData table(124);
    // Under UHF, 0x4000 is 204 800 000 Hz and flagsB bit 7 adds 6 250 Hz to receive; under VHF
    // transmit is selector 1 (5 000 Hz) and receive selector 5 (no offset), giving 0.
    table.PutRaw(1, Raw(0x4000, 0x4000, 50, 50, 0x01, 0x80));
    CH_NORMAL_STRUCT ch;
    table.GetNormal(1, ch);
    EXPECT_EQ(ch.txFrequency, 204800000u);
    EXPECT_EQ(ch.rxFrequency, 204806250u);
    table.SetBand(ChBand::Vhf);
    table.GetNormal(1, ch);
    EXPECT_EQ(ch.txFrequency, 5000u);
    EXPECT_EQ(ch.rxFrequency, 0u);
}

TEST(ChdataTable, PutGroupPacksMembersAndMarksTheRecord)
{
    ChData table(124);
    // flagsA bit 7 picks the 8-member form; PutGroup adds bit 4, read by IsGroup, and bit 0, so
    // 0x84 is stored as 0x95.
    CH_GROUP_STRUCT g;
    g.members = {1, 37, 100, 124, 40, 0, 0, 0};
    g.flagsA = 0x80 | 0x04;
    g.flagsB = 0x0C;
    g.name = QStringLiteral("VOTE");
    ASSERT_TRUE(table.PutGroup(10, g));
    const CH_DATA_STRUCT r = Get(table, 10);
    // Places 1..4 are the low six bits of txCode's two bytes and rxCode's two bytes.
    EXPECT_EQ(r.txCode & 0x3F, 27);
    EXPECT_EQ((r.txCode >> 8) & 0x3F, 63);
    EXPECT_EQ(r.rxCode & 0x3F, 0);
    EXPECT_EQ((r.rxCode >> 8) & 0x3F, 24);
    EXPECT_EQ(r.txSubtone & 0x3F, 26); // 40 cannot be named: empty
    EXPECT_EQ(r.flagsA, 0x95);
    EXPECT_EQ(r.flagsB, 0x0C);
    EXPECT_EQ(r.name, QStringLiteral("VOTE"));
    EXPECT_TRUE(table.IsGroup(10));
    EXPECT_FALSE(table.IsDisabled(10));

    CH_GROUP_STRUCT back;
    ASSERT_EQ(table.GetGroup(10, back), 0);
    // Channel 40 exceeds the 8-member limit of 37, so it was stored empty and reads back 0.
    EXPECT_EQ(back.members, (std::array<int32_t, 8>{1, 37, 100, 124, 0, 0, 0, 0}));
    EXPECT_EQ(back.flagsA, 0x95);
    EXPECT_EQ(back.name, QStringLiteral("VOTE"));
}

TEST(ChdataTable, SixMemberGroupInTheExtendedLayout)
{
    ChData table(256);
    CH_GROUP_STRUCT g;
    // Without bit 7 each member is a whole byte: 229 as 255, 230 as empty 26, hidden 232 and 256
    // as 0 and 24, empty place 5 as 26 and channel 100 at place 6 as 126; places 7 and 8 are not
    // stored.
    g.members = {229, 230, 232, 256, 0, 100, 3, 4};
    ASSERT_TRUE(table.PutGroup(150, g));
    const CH_DATA_STRUCT r = Get(table, 150);
    EXPECT_EQ(r.txCode, 255 | 26 << 8); // 230 cannot be a member
    EXPECT_EQ(r.rxCode, 0 | 24 << 8);
    EXPECT_EQ(r.txSubtone, 26);
    EXPECT_EQ(r.rxSubtone, 100 + 26);
    // Only bits 4 and 0 are added to the default flags.
    EXPECT_EQ(r.flagsA, 0x11);
    CH_GROUP_STRUCT back;
    table.GetGroup(150, back);
    EXPECT_EQ(back.members, (std::array<int32_t, 8>{229, 0, 232, 256, 0, 100, 0, 0}));
}

TEST(ChdataTable, IsUsedAndIsFree)
{
    struct Case {
        CH_DATA_STRUCT record;
        bool used;
    };
    // An all-zero record is unused; flagsA bit 0 or a nonzero rxCode makes it used, and with bit 0
    // clear and rxCode 0 other bytes do not matter. With every other byte 0xFF, rxCode 0xFFFF or 0
    // is unused, while lowering txCode, txSubtone or flagsB, or rxCode 5, makes it used.
    const Case cases[] = {
        {Raw(0, 0, 0, 0, 0x00, 0x00), false},
        {Raw(0, 0, 0, 0, 0x01, 0x00), true},
        {Raw(0, 1, 0, 0, 0x00, 0x00), true},
        {Raw(5, 0, 7, 7, 0xFE, 0x00), false},
        {Raw(0xFFFF, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF), false}, // erased
        {Raw(0xFFFF, 0, 0xFF, 0xFF, 0xFF, 0xFF), false},
        {Raw(0xFFFF, 5, 0xFF, 0xFF, 0xFF, 0xFF), true},
        {Raw(0xFFFE, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF), true},
        {Raw(0xFFFF, 0xFFFF, 0xFE, 0xFF, 0xFF, 0xFF), true},
        {Raw(0xFFFF, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFE), true},
    };
    ChData table(124);
    for (size_t i = 0; i < std::size(cases); ++i) {
        table.PutRaw(7, cases[i].record);
        EXPECT_EQ(table.IsUsed(7), cases[i].used) << i;
        EXPECT_EQ(table.IsFree(7), !cases[i].used) << i;
    }
}

TEST(ChdataTable, GroupAndDisabledFlags)
{
    ChData table(124);
    // Bit 4 of flagsA marks a group and bit 0 clear marks disabled, independently; untouched
    // all-zero record 4 is disabled.
    table.PutRaw(1, Raw(0, 0, 0, 0, 0x10, 0));
    table.PutRaw(2, Raw(0, 0, 0, 0, 0x01, 0));
    table.PutRaw(3, Raw(0, 0, 0, 0, 0xEF, 0xFF));
    EXPECT_TRUE(table.IsGroup(1));
    EXPECT_TRUE(table.IsDisabled(1));
    EXPECT_FALSE(table.IsGroup(2));
    EXPECT_FALSE(table.IsDisabled(2));
    EXPECT_FALSE(table.IsGroup(3));
    EXPECT_FALSE(table.IsDisabled(3));
    EXPECT_TRUE(table.IsDisabled(4));
}

TEST(ChdataTable, CbSlotsAreChannels101To180)
{
    ChData extended(256);
    // Only channels 101..180 qualify, and only if they exist in the table: 124 qualifies in a
    // 124-record table, 125 does not.
    for (int n : {1, 100, 181, 231, 256})
        EXPECT_FALSE(extended.IsCbSlot(n)) << n;
    for (int n : {101, 140, 180})
        EXPECT_TRUE(extended.IsCbSlot(n)) << n;
    ChData shortTable(124);
    EXPECT_TRUE(shortTable.IsCbSlot(124));
    EXPECT_FALSE(shortTable.IsCbSlot(125));
}

TEST(ChdataTable, FirstUsedCountsErasedRecords)
{
    ChData table(124);
    // FirstUsed is 0 while every record is zero, and otherwise the lowest channel that is used or
    // fully erased; erased record 2 wins though IsUsed(2) is false.
    EXPECT_EQ(table.FirstUsed(), 0);
    table.PutRaw(9, Raw(0, 1, 0, 0, 0, 0));
    EXPECT_EQ(table.FirstUsed(), 9);
    table.PutRaw(5, Raw(0, 0, 0, 0, 0x01, 0));
    EXPECT_EQ(table.FirstUsed(), 5);
    table.PutRaw(2, Raw(0xFFFF, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF));
    EXPECT_FALSE(table.IsUsed(2));
    EXPECT_EQ(table.FirstUsed(), 2);
}

TEST(ChdataTable, ErasedImageHasNoChannelInUseButNoneFreeEither)
{
    Image image(2048);
    ChData table(124);
    table.LoadFromImage(image.data(), image.size());
    // Every record is erased: none is used, erased records make FirstUsed 1, and NextFree gives 0.
    for (int n = 1; n <= 124; ++n)
        ASSERT_FALSE(table.IsUsed(n)) << n;
    EXPECT_EQ(table.FirstUsed(), 1);
    EXPECT_EQ(table.NextFree(), 0);
}

TEST(ChdataTable, NextFreeNeverOffersTheLastRecord)
{
    ChData table(5);
    // NextFree searches after the given channel (default 0) for the first free record, or 0; it
    // never offers Count(), even when free, so five records offer only 1..4.
    EXPECT_EQ(table.NextFree(), 1);
    EXPECT_EQ(table.NextFree(0), 1);
    EXPECT_EQ(table.NextFree(1), 2);
    table.PutRaw(1, Raw(0, 0, 0, 0, 0x01, 0));
    table.PutRaw(2, Raw(0, 3, 0, 0, 0x00, 0)); // receives: not free
    table.PutRaw(3, Raw(7, 0, 9, 9, 0xFE, 0xFF)); // other bytes do not matter
    EXPECT_EQ(table.NextFree(), 3);
    table.PutRaw(3, Raw(0, 0, 0, 0, 0x01, 0));
    EXPECT_EQ(table.NextFree(), 4);
    table.PutRaw(4, Raw(0, 0, 0, 0, 0x01, 0));
    EXPECT_TRUE(table.IsFree(5));
    EXPECT_EQ(table.NextFree(), 0);
    EXPECT_EQ(table.NextFree(4), 0);
    EXPECT_EQ(table.NextFree(-1), 0);
}

TEST(ChdataTable, GroupOfFindsTheFirstEnabledGroupHoldingTheChannel)
{
    ChData table(124);
    CH_GROUP_STRUCT g;
    // The same members go into groups 20 and 10; GroupOf answers with the lower number, 10, hidden
    // channel 100 included.
    g.members = {3, 100, 0, 0, 0, 0, 0, 0};
    table.PutGroup(20, g);
    table.PutGroup(10, g);
    g.members = {4, 0, 0, 0, 0, 0, 0, 0};
    table.PutGroup(30, g);
    // A group record with bit 0 clear is passed over.
    CH_DATA_STRUCT r = Get(table, 30);
    // Group 30's record copied to 5 without bit 0 is a lower disabled group holding 4, so
    // GroupOf(4) stays 30.
    r.flagsA &= ~0x01;
    table.PutRaw(5, r);

    EXPECT_EQ(table.GroupOf(3), 10);
    EXPECT_EQ(table.GroupOf(100), 10);
    EXPECT_EQ(table.GroupOf(4), 30);
    EXPECT_EQ(table.GroupOf(6), 0);
    // Group 20 becomes the first enabled group holding channel 3.
    table.ClearRecord(10);
    EXPECT_EQ(table.GroupOf(3), 20);
}

TEST(ChdataTable, ClearRecordZeroesRecordAndName)
{
    ChData table(124);
    CH_DATA_STRUCT r = Raw(1, 2, 3, 4, 5, 6);
    r.name = QStringLiteral("X");
    // The last record can be cleared too, name included.
    table.PutRaw(124, r);
    ASSERT_TRUE(table.ClearRecord(124));
    EXPECT_EQ(Get(table, 124), CH_DATA_STRUCT{});
}

TEST(ChdataTable, HundredTwentyFiveRecordTableLeavesTheLastOneAlone)
{
    Image image(2048);
    Pattern(image);
    ChData table(125);
    // Record 125 has no place in the short image and loads as zero.
    table.LoadFromImage(image.data(), image.size());
    EXPECT_EQ(Get(table, 125), CH_DATA_STRUCT{});
    // Hidden records lose their knob flag and go back.
    for (int n = 100; n <= 124; ++n) {
        // After saving, byte 6 of each hidden record at 545 + 8k is the loaded value with bit 0
        // cleared and byte 7 unchanged, so they are written where they were read.
        CH_DATA_STRUCT r = Get(table, n);
        r.flagsA &= ~0x01;
        table.PutRaw(n, r);
    }
    Image before = image;
    table.SaveToImage(image.data(), image.size());
    for (int k = 0; k < 25; ++k) {
        EXPECT_EQ(image[545 + 8 * k + 6], before[545 + 8 * k + 6] & 0xFE) << k;
        EXPECT_EQ(image[545 + 8 * k + 7], before[545 + 8 * k + 7]) << k;
    }
}

TEST(ChdataTable, ErasedRecordIsNoGroupForGroupOf)
{
    // All 0xFF reads as an 8-member group whose places name channel 37.
    Image image(2048, 0x00);
    // In the short layout this is channel 100's record; its 63s decode as channel 37 at every
    // place, yet GroupOf ignores it.
    PutBytes(image, 545, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    ChData table(124);
    table.LoadFromImage(image.data(), image.size());
    CH_GROUP_STRUCT g;
    table.GetGroup(100, g);
    ASSERT_EQ(g.members[0], 37);
    EXPECT_EQ(table.GroupOf(37), 0);

    // The same members in a group record in use still count.
    g.flagsA = 0x80;
    // PutGroup stores flagsA 0x91, an enabled 8-member group that GroupOf then finds.
    table.PutGroup(100, g);
    EXPECT_EQ(table.GroupOf(37), 100);
}

TEST(ChdataTable, SaveChangesWritesOnlyChangedNames)
{
    struct Case {
        const char* what;
        int size;
        int channel;
        int nameAddress; // first byte of the stored name
        int nameLength;
        int tailAddress; // characters 7..11 stored apart, or -1
    };
    // Channel 5 uses index 4's slots; channel 150 is index 149, the 51st record from 5152, its
    // head five bytes in; channel 240 is index 239, the ninth from 2882.
    const Case cases[] = {
        {"short, channel 5", 2048, 5, 745 + 20, 5, -1},
        {"extended, channel 5 head", 8192, 5, 2048 + 24, 6, 745 + 20},
        {"extended, channel 150", 8192, 150, 5152 + 11 * 50 + 5, 6, 5152 + 11 * 50},
        {"extended, hidden channel 240", 8192, 240, 2882 + 11 * 8 + 5, 6, 2882 + 11 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image(c.size);
        Pattern(image);
        // Lower-case letters and 0xFF fill, which a rewrite would change.
        PutBytes(image, c.nameAddress, {'a', 0xFF, 'b'});
        ChData loaded(c.size == 2048 ? 124 : 256);
        loaded.LoadFromImage(image.data(), image.size());
        // table is edited while loaded stays the baseline SaveChangesToImage compares against;
        // with no difference nothing may be written.
        ChData table = loaded;
        Image out = image;
        EEPROM blocks(out.data(), out.size());
        table.SaveChangesToImage(blocks, loaded);
        EXPECT_EQ(out.bytes, image.bytes);

        CH_DATA_STRUCT r = Get(table, c.channel);
        r.name = QStringLiteral("NEW");
        table.PutRaw(c.channel, r);
        // After one name changes, only its head and tail bytes may differ; records and other names
        // stay as they were.
        table.SaveChangesToImage(blocks, loaded);
        const std::vector<uint8_t> stored = out.Range(c.nameAddress, 3);
        EXPECT_EQ(stored, (std::vector<uint8_t>{'N', 'E', 'W'}));
        auto inName = [&](int a) {
            return (a >= c.nameAddress && a < c.nameAddress + c.nameLength)
                || (c.tailAddress >= 0 && a >= c.tailAddress && a < c.tailAddress + 5);
        };
        for (int a = 0; a < out.size(); ++a) {
            if (!inName(a)) {
                EXPECT_EQ(out[a], image[a]) << "address " << a;
            }
        }
    }
}

TEST(ChdataTable, SaveChangesNeverWritesShortNameSlot99)
{
    Image image(2048);
    Pattern(image);
    // Slot 99 holds bytes a rewrite would not reproduce, so any write to it would show.
    PutBytes(image, 1240, {0x00, 0x41, 0x00, 0x7F, 0x80});
    ChData loaded(124);
    loaded.LoadFromImage(image.data(), image.size());
    ChData table = loaded;
    // Clearing record 100 empties both its record and its name.
    table.ClearRecord(100); // its name becomes empty
    Image out = image;
    EEPROM blocks(out.data(), out.size());
    table.SaveChangesToImage(blocks, loaded);
    // The zeroed record reaches 545, but slot 99 keeps its planted bytes.
    EXPECT_EQ(out.Range(1240, 5), image.Range(1240, 5));
    EXPECT_EQ(out.Range(545, 8), std::vector<uint8_t>(8, 0x00));
}
