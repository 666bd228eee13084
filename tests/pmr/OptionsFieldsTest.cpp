/*
 * Checks the helpers that turn option, timer, page/alarm and code word bytes into shown values and
 * back, working on byte images with no window open. Each test builds an Image, writes chosen bytes
 * at fixed addresses and reads them through Load, the text and position helpers or the page
 * channel builders. It then stores again and compares the bytes or the values kept. The last test
 * joins every field table and checks, on random images, that storing moves only bits owned by the
 * tables that were stored.
 */
#include "pmr/CbOptionsFields.h"
#include "pmr/ChannelRules.h"
#include "pmr/OptionsFields.h"
#include "pmr/SelcallFields.h"

#include "FieldChecks.h"

#include <array>
#include <functional>
#include <random>

namespace {

// Byte image plus an EEbuffer that views it; buffer is built from bytes.data() of the same object,
// so it has to be declared after bytes.
struct Image {
    std::array<uint8_t, EEbuffer::kImageSize> bytes{};
    EEbuffer buffer{bytes.data(), EEbuffer::kImageSize};

    Image() = default;
    // Copies only the bytes; buffer then takes its default initializer and views this object's own
    // array, where a member-wise copy would leave it pointing at the source's array, which the
    // before/after comparisons below depend on.
    Image(const Image& other) : bytes(other.bytes) {}
};

// Fills every byte from a Mersenne twister seeded with seed, keeping the low eight bits of each
// draw, so one seed always gives the same image.
Image Random(unsigned seed)
{
    Image img;
    std::mt19937 gen(seed);
    for (auto& b : img.bytes)
        b = static_cast<uint8_t>(gen());
    return img;
}

} // namespace

TEST(OptionsFields, EmergencyToneCodes)
{
    struct Case {
        int code;
        int position;
        const char* text;
        int storedBack;
    };
    // position is the list index shown and storedBack the code written when that index is stored.
    // Code 25 is OFF at index 0, codes 0 to 24 sit one place later (0 at 1, 24 at 25), codes 26 to
    // 50 keep their own index, and codes past 50 such as 60 or 255 show as OFF and store 25.
    const Case cases[] = {
        {25, 0, "OFF", 25},           {24, 25, "CTC25 - 151.4", 24}, {26, 26, "CTC26 - 156.7", 26},
        {0, 1, "CTC1 - 67.0", 0},     {50, 50, "CTC50 - 254.1", 50}, {60, 0, "OFF", 25},
        {255, 0, "OFF", 25},
    };
    const QStringList items = EmergencyToneItems();
    ASSERT_EQ(items.size(), 51);
    for (const Case& c : cases) {
        EXPECT_EQ(EmergencyPosition(c.code), c.position) << c.code;
        EXPECT_EQ(items[EmergencyPosition(c.code)], QLatin1String(c.text)) << c.code;
        EXPECT_EQ(EmergencyCode(EmergencyPosition(c.code)), c.storedBack) << c.code;
    }
    // An index outside the list also stores the OFF code 25.
    EXPECT_EQ(EmergencyCode(-1), 25);
}

TEST(OptionsFields, BarsKeepTheirRangesAndUnits)
{
    struct Case {
        int address, stored;
        std::function<int(const Image&)> shown;
        int expectedShown, storedBack;
    };
    auto options = [](const Image& i) { return RadioOptions::Load(i.buffer); };
    // Each case writes one byte, then checks the shown value and the byte after a load/store round
    // trip. Worked: address 59 holding 37 shows 7 power-save seconds and stores 35, five per unit;
    // 3 rises to the lower end 1 (stored 5), and 255 stops at 50 (stored 250). Address 81 works in
    // steps of four up to 63, 68 in steps of two, and 139 stops at 9.
    const Case cases[] = {
        {54, 0, [&](const Image& i) { return options(i).timeOutSeconds; }, 1, 1},
        {59, 37, [&](const Image& i) { return options(i).powerSaveSeconds; }, 7, 35},
        {59, 3, [&](const Image& i) { return options(i).powerSaveSeconds; }, 1, 5},
        {59, 255, [&](const Image& i) { return options(i).powerSaveSeconds; }, 50, 250},
        {81, 43, [](const Image& i) { return MacTimers::Load(i.buffer).ignoreSeconds; }, 10, 40},
        {81, 255, [](const Image& i) { return MacTimers::Load(i.buffer).ignoreSeconds; }, 63, 252},
        {68, 21, [](const Image& i) { return PageAlarm::Load(i.buffer).alarmPulses; }, 10, 20},
        {139, 12, [](const Image& i) { return PageAlarm::Load(i.buffer).pageRepeats; }, 9, 9},
    };
    for (const Case& c : cases) {
        Image img;
        img.bytes[c.address] = static_cast<uint8_t>(c.stored);
        EXPECT_EQ(c.shown(img), c.expectedShown) << c.address << " = " << c.stored;
        // All three groups store on every case, so a store that touches another group's address
        // shows up in the byte check.
        RadioOptions::Load(img.buffer).Store(img.buffer);
        MacTimers::Load(img.buffer).Store(img.buffer);
        PageAlarm::Load(img.buffer).Store(img.buffer);
        EXPECT_EQ(img.bytes[c.address], c.storedBack) << c.address << " = " << c.stored;
    }
    // CTCSS level text: 64 shows 50%, 127 shows 100% and 255 shows 200%.
    EXPECT_EQ(CtcssLevelText(64), QStringLiteral("50%"));
    EXPECT_EQ(CtcssLevelText(127), QStringLiteral("100%"));
    EXPECT_EQ(CtcssLevelText(255), QStringLiteral("200%"));
}

TEST(OptionsFields, AlarmTimes)
{
    // Tuples hold tenths of a second, the shown text, the bar step and the page step. Below 100
    // tenths the text is in ms (3 gives 300ms) with step 1. From 150 it is whole seconds, with 599
    // giving 59s. At 1199 and 5400 it is whole minutes with step 60, and 1199 tenths (119.9 s)
    // shows as 1minutes.
    const std::tuple<int, const char*, int, int> cases[] = {
        {3, "300ms", 1, 10},       {99, "9900ms", 1, 10},   {150, "15s", 10, 100},
        {599, "59s", 10, 100},     {1199, "1minutes", 60, 600}, {5400, "9minutes", 60, 600},
    };
    for (const auto& [tenths, text, step, page] : cases) {
        EXPECT_EQ(AlarmTimeText(tenths), QLatin1String(text));
        EXPECT_EQ(AlarmTimeStep(tenths), step);
        EXPECT_EQ(AlarmTimePage(tenths), page);
    }
}

TEST(OptionsFields, StandardAlarmTimingOnlyWhenEveryByteIsStandard)
{
    struct Case {
        std::array<int, 5> bytes; // 64..68
        bool standard;
    };
    // Only the exact bytes 3, 0, 17, 0, 10 at 64..68 load as standard; each later row changes one
    // byte and must load as customised.
    const Case cases[] = {
        {{3, 0, 17, 0, 10}, true},
        {{3, 0, 20, 0, 10}, false},
        {{3, 1, 17, 0, 10}, false},
        {{3, 0, 17, 2, 10}, false},
        {{4, 0, 17, 0, 10}, false},
    };
    for (const Case& c : cases) {
        Image img;
        for (int i = 0; i < 5; ++i)
            img.bytes[64 + i] = static_cast<uint8_t>(c.bytes[i]);
        const Image before = img;
        const PageAlarm s = PageAlarm::Load(img.buffer);
        EXPECT_EQ(s.standard, c.standard);
        // Storing what was loaded, standard or not, must leave the five bytes untouched.
        s.Store(img.buffer);
        EXPECT_EQ(img.bytes, before.bytes); // kept as it is
    }
}

TEST(OptionsFields, PageChannelListOffersTheChannelsInUse)
{
    // Short-layout table of 124 records. Channel 3 stays, while channel 4 is written and then
    // cleared, so it must not be listed.
    ChData table(124, ChLayout::Short);
    CH_NORMAL_STRUCT c;
    c.txFrequency = c.rxFrequency = 447987500; // code 0x8BFF: a 0xFF byte, still a channel
    c.flagsA = ChFlagA::kEnabled;
    c.name = QStringLiteral("HIGH");
    table.PutNormal(3, c);
    CH_DATA_STRUCT raw;
    table.GetRaw(3, raw);
    ASSERT_EQ(raw.rxCode, 0x8BFF);
    c.name = QStringLiteral("GONE");
    table.PutNormal(4, c);
    table.ClearRecord(4);

    // Without CB the list holds the one channel in use, shown as its three-digit number and name
    // with a value one less (003 gives 2), then the current channel entry with value 255.
    std::vector<PageChannelEntry> list = PageChannelList(table, false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, QStringLiteral("003 HIGH"));
    EXPECT_EQ(list[0].value, 2);
    EXPECT_EQ(list[1].text, QStringLiteral("current channel"));
    EXPECT_EQ(list[1].value, 255);

    // With CB on the list grows to 82 entries, and index 7 is CB 07, stored as 106.
    list = PageChannelList(table, true);
    ASSERT_EQ(list.size(), 82u);
    EXPECT_EQ(list[7].text, QStringLiteral("CB 07"));
    EXPECT_EQ(list[7].value, 106);
}

TEST(OptionsFields, StoredPageChannelsShowAsTheirEntries)
{
    struct Case {
        const char* what;
        ChLayout layout;
        bool cbOn;
        int value;
        const char* text; // shown
        int kept;         // value stored back
    };
    // Each case decodes a stored value into the entry shown and the value kept on storing. A value
    // naming a channel, even one not in use (40 shows "041 "), or a CB value while CB is on, keeps
    // its value. CB values with CB off, values past the short table and hidden extended values not
    // in use fall back to channel 12, the only named channel, with value 11. In the extended
    // layout 105 reads as CB 06 only with CB on, and as channel 106 otherwise.
    const Case cases[] = {
        {"channel 12", ChLayout::Short, false, 11, "012 TWELVE", 11},
        {"current", ChLayout::Short, false, 255, "current channel", 255},
        {"short CB 07", ChLayout::Short, true, 106, "CB 07", 106},
        {"short CB off", ChLayout::Short, false, 120, "012 TWELVE", 11},
        {"short beyond", ChLayout::Short, true, 200, "012 TWELVE", 11},
        {"extended CB 06", ChLayout::Extended, true, 105, "CB 06", 105},
        {"extended channel 106", ChLayout::Extended, false, 105, "106 ", 105},
        {"extended channel 150 named", ChLayout::Extended, false, 149, "150 ONE50", 149},
        {"extended hidden in use", ChLayout::Extended, false, 240, "241 ", 240},
        {"extended hidden not in use", ChLayout::Extended, false, 245, "012 TWELVE", 11},
        {"channel not in use", ChLayout::Short, false, 40, "041 ", 40},
    };
    for (const Case& c : cases) {
        // Channel 12 exists in both layouts; the extended table also gets a named channel 150 and
        // a channel 241 with an empty name.
        ChData table(ChannelRules::TableSize(c.layout), c.layout);
        CH_NORMAL_STRUCT ch;
        ch.txFrequency = ch.rxFrequency = 446000000;
        ch.flagsA = ChFlagA::kEnabled;
        ch.name = QStringLiteral("TWELVE");
        table.PutNormal(12, ch);
        if (c.layout == ChLayout::Extended) {
            ch.name = QStringLiteral("ONE50");
            table.PutNormal(150, ch);
            ch.name.clear();
            table.PutNormal(241, ch);
        }
        const PageChannelEntry shown = PageChannelShown(table, c.cbOn, c.value);
        // Both sides are trimmed, so an entry with no name, such as "106 ", matches whatever
        // trailing spaces it carries.
        EXPECT_EQ(shown.text.trimmed(), QString::fromLatin1(c.text).trimmed()) << c.what;
        EXPECT_EQ(shown.value, c.kept) << c.what;
    }
}

TEST(OptionsFields, CodeWord)
{
    Image img;
    // Storing pads the word with spaces to the full 11 bytes at address 116.
    StoreCodeWord(img.buffer, QStringLiteral("AB"));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&img.bytes[116]), 11), QByteArray("AB         "));
    // A zero byte inside the word is not kept between the letters on loading.
    img.bytes[116] = 'A';
    img.bytes[117] = 0;
    img.bytes[118] = 'B';
    EXPECT_EQ(LoadCodeWord(img.buffer).trimmed(), QStringLiteral("AB"));
    // Eleven 0xFF bytes load as an empty word.
    std::fill_n(img.bytes.begin() + 116, 11, 0xFF);
    EXPECT_EQ(LoadCodeWord(img.buffer), QString());
    // Characters above 127, such as é, and DEL are refused; printable ASCII such as ~ is taken.
    EXPECT_FALSE(IsCodeWordCharacter(QChar(0xE9)));
    EXPECT_FALSE(IsCodeWordCharacter(QChar(127)));
    EXPECT_TRUE(IsCodeWordCharacter(QLatin1Char('~')));
}

TEST(OptionsFields, TablesOwnTheirBitsAndNoOneElses)
{
    // SelcallFieldTable and CbOptionsFieldTable join the well-formedness checks but are not stored
    // below, so they are left out of the bit check at the end.
    const std::vector<const FieldTable*> tables = {&RadioOptionsFieldTable(), &MacTimersFieldTable(),
                                                   &PageAlarmFieldTable(), &CodeWordFieldTable(),
                                                   &SelcallFieldTable(), &CbOptionsFieldTable()};
    FieldTable all;
    for (const FieldTable* t : tables) {
        EXPECT_TRUE(WellFormedFieldTable(*t));
        all.insert(all.end(), t->begin(), t->end());
    }
    // Checking the six tables joined as one tests them against each other, not only each one
    // alone.
    EXPECT_TRUE(WellFormedFieldTable(all));
    // Ten seeded random images; ctcss and standard are inverted so the stores write changed
    // values, not just what was read.
    for (unsigned seed = 1; seed <= 10; ++seed) {
        Image img = Random(seed);
        const Image before = img;
        RadioOptions o = RadioOptions::Load(img.buffer);
        o.ctcss = !o.ctcss;
        o.Store(img.buffer);
        MacTimers::Load(img.buffer).Store(img.buffer);
        PageAlarm p = PageAlarm::Load(img.buffer);
        p.standard = !p.standard;
        p.Store(img.buffer);
        StoreCodeWord(img.buffer, QStringLiteral("X"));
        // Every byte difference must fall within bits owned by the four tables that were stored.
        EXPECT_TRUE(OnlyOwnedBitsChanged(before.bytes.data(), img.bytes.data(), EEbuffer::kImageSize,
                                         {&RadioOptionsFieldTable(), &MacTimersFieldTable(), &PageAlarmFieldTable(),
                                          &CodeWordFieldTable()}));
    }
}
