/*
 * Checks the channel-table rules on their own, with no window open. The rules cover which record
 * is offered next, which records count as free or as reserved for CB, and the label a record
 * shows. They also cover which names and frequencies the radio takes, how typed frequencies are
 * parsed, snapped and shown, and how group member lists are filtered. Each test builds a ChData
 * table in memory with the two helpers below and checks one rule at a time.
 */
#include "pmr/ChannelRules.h"

#include <gtest/gtest.h>

namespace {

using namespace ChannelRules;

// Builds a record as erased memory leaves it: both codes 0xFFFF and every one-byte field 0xFF. The
// tests use it to prove that such a record counts as free.
CH_DATA_STRUCT Erased()
{
    CH_DATA_STRUCT r;
    r.txCode = r.rxCode = 0xFFFF;
    r.txSubtone = r.rxSubtone = r.flagsA = r.flagsB = 0xFF;
    return r;
}

// Builds a simplex record on hz with both subtones at 50, enabled by default; passing 0 for flagsA
// gives a disabled record.
CH_NORMAL_STRUCT Channel(uint32_t hz, uint8_t flagsA = ChFlagA::kEnabled)
{
    CH_NORMAL_STRUCT c;
    c.txFrequency = c.rxFrequency = hz;
    c.txSubtone = c.rxSubtone = 50;
    c.flagsA = flagsA;
    return c;
}

} // namespace

TEST(ChannelRules, ErasedRecordsAreFreeAndTheFirstIsOffered)
{
    // The short layout's 124 records, every one erased, so the first free channel is 1.
    ChData table(124, ChLayout::Short);
    for (int n = 1; n <= 124; ++n)
        table.PutRaw(n, Erased());
    EXPECT_EQ(NextFreeChannel(table, false), 1);
    table.PutNormal(1, Channel(446000000));
    EXPECT_EQ(NextFreeChannel(table, false), 2);
}

TEST(ChannelRules, FreeChannelsLeaveOutTheCbRecordsOnlyWhenCbIsOn)
{
    struct Case {
        ChLayout layout;
        bool cbOn;
        // In the extended layout with CB on, records 101..180 are skipped, so after 1..100 the
        // next free record is 181. With CB off it is 101. In the short layout 101 is a hidden
        // channel, so CB does not move it.
        int expectedNext; // with 1..100 in use
    };
    const Case cases[] = {
        {ChLayout::Extended, true, 181},
        {ChLayout::Extended, false, 101},
        {ChLayout::Short, true, 101}, // hidden channels, no CB records
    };
    for (const Case& c : cases) {
        ChData table(TableSize(c.layout), c.layout);
        for (int n = 1; n <= 100; ++n)
            table.PutNormal(n, Channel(446000000));
        EXPECT_EQ(NextFreeChannel(table, c.cbOn), c.expectedNext);
        const QList<int> free = FreeChannels(table, c.cbOn, HighestNormalChannel(c.layout));
        // FreeChannels stops at HighestNormalChannel. In the short layout every channel up to that
        // one is taken here, so the list is empty and 0 stands for it. In the extended layout its
        // first entry matches NextFreeChannel.
        EXPECT_EQ(free.isEmpty() ? 0 : free.first(), c.layout == ChLayout::Short ? 0 : c.expectedNext);
        for (int n : free)
            EXPECT_FALSE(IsReservedCbSlot(c.layout, c.cbOn, n)) << n;
    }
}

TEST(ChannelRules, NoFreeChannelWhenAllButTheLastAreUsed)
{
    ChData table(124, ChLayout::Short);
    // Channels 1..123 are taken and 124 is left, yet nothing is offered, so with CB off the short
    // layout never offers 124.
    for (int n = 1; n < 124; ++n)
        table.PutNormal(n, Channel(446000000, 0));
    EXPECT_EQ(NextFreeChannel(table, false), 0);
}

TEST(ChannelRules, Labels)
{
    struct Case {
        ChLayout layout;
        int n;
        uint8_t flagsA;
        const char* label;
    };
    // Enabled records show their name and disabled ones show it in parentheses. A disabled
    // short-layout 100 shows "Hidden" even though it has a name, while an enabled 110 shows the
    // name.
    const Case cases[] = {
        {ChLayout::Extended, 5, ChFlagA::kEnabled, "AB"},
        {ChLayout::Extended, 5, 0, "(AB)"},
        {ChLayout::Extended, 240, 0, "(AB)"},
        {ChLayout::Short, 99, 0, "(AB)"},
        {ChLayout::Short, 100, 0, "Hidden"},
        {ChLayout::Short, 110, ChFlagA::kEnabled, "AB"},
    };
    for (const Case& c : cases) {
        ChData table(TableSize(c.layout), c.layout);
        CH_NORMAL_STRUCT ch = Channel(446000000, c.flagsA);
        ch.name = QStringLiteral("AB");
        table.PutNormal(c.n, ch);
        EXPECT_EQ(Label(table, c.n), QLatin1String(c.label)) << c.n;
    }
}

TEST(ChannelRules, NamesHoldOnlyWhatTheRadioShows)
{
    struct Case {
        const char* text;
        ChLayout layout;
        const char* accepted; // nullptr: refused
    };
    // Short names hold at most 5 characters and extended ones 11. Lower case comes back
    // upper-cased, and a comma or an accented letter refuses the whole name. An empty name is
    // accepted as empty.
    const Case cases[] = {
        {"abc", ChLayout::Short, "ABC"},
        {"A+B-*", ChLayout::Short, "A+B-*"},
        {"1. 2", ChLayout::Short, "1. 2"},
        {"ABCDEF", ChLayout::Short, nullptr},
        {"ABCDEFGHIJK", ChLayout::Extended, "ABCDEFGHIJK"},
        {"ABCDEFGHIJKL", ChLayout::Extended, nullptr},
        {"A,B", ChLayout::Extended, nullptr},
        {"\xC3\x89T\xC3\x89", ChLayout::Extended, nullptr}, // ÉTÉ
        {"\xC3\xA9", ChLayout::Extended, nullptr},          // é
        {"", ChLayout::Short, ""},
    };
    for (const Case& c : cases) {
        const std::optional<QString> got = AcceptName(QString::fromUtf8(c.text), c.layout);
        if (c.accepted) {
            ASSERT_TRUE(got.has_value()) << c.text;
            EXPECT_EQ(*got, QString::fromUtf8(c.accepted));
        } else {
            EXPECT_FALSE(got.has_value()) << c.text;
        }
    }
    // A name counts only when it has a character other than a space, whatever the padding.
    EXPECT_TRUE(HasName(QStringLiteral("    A")));
    EXPECT_FALSE(HasName(QStringLiteral("     ")));
}

TEST(ChannelRules, FrequenciesTheBandsCodesHold)
{
    struct Case {
        ChBand band;
        uint32_t hz;
        bool fits;
    };
    // UHF takes 446.00625 but not 446.001, and nothing above 550 MHz; 0 fits. VHF takes 146.52,
    // 146.525 and 146.50625 but not 146.521 or 210 MHz.
    const Case cases[] = {
        {ChBand::Uhf, 446006250, true},  {ChBand::Uhf, 550000000, true},  {ChBand::Uhf, 550006250, false},
        {ChBand::Uhf, 819000000, false}, {ChBand::Uhf, 446001000, false}, {ChBand::Uhf, 0, true},
        {ChBand::Vhf, 146520000, true},  {ChBand::Vhf, 146525000, true},  {ChBand::Vhf, 146506250, true},
        {ChBand::Vhf, 146521000, false}, {ChBand::Vhf, 210000000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrequencyFits(c.band, c.hz), c.fits) << c.hz;
}

TEST(ChannelRules, TypedFrequenciesSnapAndShow)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    // 446.004 is 2.25 kHz from 446.00625 and 4 kHz from 446.000, so it goes up; 446.003 is nearer
    // 446.000. 146.521 goes to 146.51875, 2.25 kHz away, while 146.52 is kept. Empty text parses
    // to 0, and editor text always has three integer and six decimal digits.
    const Case cases[] = {
        {"446.00625", "446.006250"}, {"446.004", "446.006250"}, {"446.003", "446.000000"},
        {"146.52", "146.520000"},    {"146.521", "146.518750"}, {"", "000.000000"},
    };
    for (const Case& c : cases) {
        const std::optional<uint32_t> hz = ParseFrequency(QString::fromLatin1(c.typed));
        ASSERT_TRUE(hz.has_value()) << c.typed;
        EXPECT_EQ(EditorText(Snap(*hz)), QLatin1String(c.shown)) << c.typed;
    }
    EXPECT_FALSE(ParseFrequency(QStringLiteral("1.2.3")).has_value());
    // List text drops trailing zeros, where editor text keeps six decimals.
    EXPECT_EQ(ListText(446006250), QStringLiteral("446.00625"));
}

TEST(ChannelRules, MemberCandidatesAndCleaning)
{
    // Channels 1..99 are enabled and 100 and 124 disabled; the group at 20 and record 21 must not
    // be offered as members.
    ChData table(124, ChLayout::Short);
    for (int n : {1, 37, 38, 40, 50, 99, 100, 124})
        table.PutNormal(n, Channel(446000000, n >= 100 ? 0 : ChFlagA::kEnabled));
    CH_GROUP_STRUCT g;
    table.PutGroup(20, g);
    // A disabled record without a receive frequency is no channel.
    table.PutNormal(21, Channel(0, 0));

    // The eight-member form offers only channels up to 37 and those from 100 up, so 38, 40, 50 and
    // 99 are left out.
    EXPECT_EQ(MemberCandidates(table, true), (QList<int>{1, 37, 100, 124}));
    EXPECT_EQ(MemberCandidates(table, false), (QList<int>{1, 37, 38, 40, 50, 99, 100, 124}));

    const std::array<int32_t, kGroupPlaces> members{40, 3, 50, 100, 0, 0, 0, 0};
    // For the eight-member form, 40 and 50 are dropped and the survivors move to the front:
    // {40,3,50,100} gives {3,100}. The six-member form keeps the list as it stands.
    EXPECT_EQ(CleanMembers(members, true, ChLayout::Short), (std::array<int32_t, kGroupPlaces>{3, 100}));
    EXPECT_EQ(CleanMembers(members, false, ChLayout::Short), members);
    const std::array<int32_t, kGroupPlaces> eight{1, 2, 3, 4, 5, 6, 7, 8};
    // Switching eight members to the six-member form keeps the first six places.
    EXPECT_EQ(CleanMembers(eight, false, ChLayout::Short), (std::array<int32_t, kGroupPlaces>{1, 2, 3, 4, 5, 6}));
    // MemberCount counts the places holding a channel, here all eight.
    EXPECT_EQ(MemberCount(eight), 8);
}
