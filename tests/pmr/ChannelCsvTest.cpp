// The PMR channel table as CSV: export, import, and what an import refuses.
#include "platform/Csv.h"
#include "pmr/ChannelCsv.h"
#include "pmr/ChannelRules.h"
#include "pmr/Ctcss.h"
#include "pmr/Eeprom.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using ChannelCsv::ImportCounts;

// Byte size of the whole image for a layout; the built images and the random ones are this size.
int Size(ChLayout layout)
{
    return layout == ChLayout::Extended ? PmrLayout::kExtendedSize : PmrLayout::kShortSize;
}

// Builds a table the way an image is read: sized from the layout and given the band, because the
// export decodes the stored frequency codes for that band.
ChData Load(const Bytes& image, ChLayout layout, ChBand band)
{
    ChData table(ChannelRules::TableSize(layout), layout);
    table.SetBand(band);
    table.LoadFromImage(image.data(), static_cast<int>(image.size()));
    return table;
}

// What an import's OK writes: the changed table over the image it was read from.
Bytes Saved(const Bytes& image, const ChData& table, const ChData& loaded)
{
    // Copies the image so the caller's bytes stay the baseline. SaveChangesToImage gets the table
    // as loaded next to the edited one, and the round-trip tests rely on an unedited table leaving
    // every byte as it was.
    Bytes out = image;
    EEbuffer blocks(out.data(), static_cast<int>(out.size()));
    table.SaveChangesToImage(blocks, loaded);
    return out;
}

// All records 1..Count in raw form, so a refusal test can compare whole tables before and after an
// import.
std::vector<CH_DATA_STRUCT> Records(const ChData& table)
{
    std::vector<CH_DATA_STRUCT> records;
    for (int n = 1; n <= table.Count(); ++n) {
        CH_DATA_STRUCT r;
        table.GetRaw(n, r);
        records.push_back(r);
    }
    return records;
}

// Raw record n; a nonzero result from GetRaw also fails the test.
CH_DATA_STRUCT Raw(const ChData& table, int n)
{
    CH_DATA_STRUCT r;
    EXPECT_EQ(table.GetRaw(n, r), 0);
    return r;
}

// Position of a header in the export's column order. EXPECT_GE reports any header that Headers()
// does not hold.
int Column(const char* header)
{
    const int c = static_cast<int>(ChannelCsv::Headers().indexOf(QString::fromUtf8(header)));
    EXPECT_GE(c, 0) << header;
    return c;
}

// Parses CSV text back into rows of cells so a test can edit single cells; row 0 is the header.
QList<QStringList> Rows(const QString& csv)
{
    QList<Csv::Record> records;
    QString error;
    EXPECT_TRUE(Csv::Read(csv.toUtf8(), records, &error)) << error.toStdString();
    QList<QStringList> rows;
    for (const Csv::Record& r : records)
        rows << r.fields;
    return rows;
}

// Inverse of Rows: the edited rows become UTF-8 CSV text for Import.
QByteArray Text(const QList<QStringList>& rows)
{
    return Csv::Write(rows).toUtf8();
}

// Index of the row of channel n; -1 when none.
qsizetype RowOf(const QList<QStringList>& rows, int n)
{
    // Starts at 1 to skip the header, and compares column 0 as exact text. A padded or reordered
    // channel number is therefore not found.
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (rows[i][0] == QString::number(n))
            return i;
    return -1;
}

// ---- populated images -----------------------------------------------------------

const char kNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 +-*.";

// Gives channel n a fixed name of 0..length characters, with length (n*5+3)%(length+1) and each
// character taken mod 41, the count of kNameCharacters without its terminator. For n=1 with
// 11-character names: 8 characters, the first at index 7 ('H') and the second at index 20 ('U').
QString NameFor(int n, int length)
{
    QString name;
    for (int i = 0; i < (n * 5 + 3) % (length + 1); ++i)
        name += QLatin1Char(kNameCharacters[(n * 7 + i * 13) % 41]);
    return name;
}

// A frequency the band's code holds for channel n, receive or transmit.
uint32_t FrequencyFor(ChBand band, int n, bool receive)
{
    // The steps keep every channel number in its band. At n=256 the VHF receive value is 144.8 MHz
    // and transmit 144.96 MHz; the UHF receive value is 419.6 MHz and transmit 430.2 MHz. The
    // EXPECT below confirms that each value fits the band's code.
    const uint32_t hz = band == ChBand::Vhf ? (receive ? 140000000u + n * 18750u : 136000000u + n * 35000u)
                                            : (receive ? 410000000u + n * 37500u : 403000000u + n * 106250u);
    EXPECT_TRUE(ChannelRules::FrequencyFits(band, hz)) << hz;
    return hz;
}

// Channels 9, 18, 27 and so on, up to the layout's highest normal channel, become groups; hidden
// numbers above that limit stay channels.
bool IsGroupNumber(ChLayout layout, int n)
{
    return n % 9 == 0 && n <= ChannelRules::HighestNormalChannel(layout);
}

// Every record of the layout in use: normal and hidden channels with every
// subtone code (the invalid ones too) and every combination of the flags,
// groups in both forms; names everywhere the layout keeps them. The bytes
// outside the records and names follow a pattern.
Bytes PopulatedImage(ChLayout layout, ChBand band)
{
    const int size = Size(layout);
    Bytes image(static_cast<size_t>(size));
    // Every byte first gets a pattern, so bytes the table never writes differ from what a stray
    // write would leave and show up in the byte-for-byte comparisons.
    for (int a = 0; a < size; ++a)
        image[static_cast<size_t>(a)] = static_cast<uint8_t>((a * 7 + a / 256) & 0xFF);
    image[50] = 2;

    // Normal channels are placed in a first pass and groups in a second, because MemberCandidates
    // reads the table and must see the channels already in it.
    ChData table(ChannelRules::TableSize(layout), layout);
    table.SetBand(band);
    const int length = ChannelRules::NameLength(layout);
    for (int n = 1; n <= table.Count(); ++n) {
        if (IsGroupNumber(layout, n))
            continue;
        CH_NORMAL_STRUCT c;
        // Every 13th channel has no transmit frequency, which exports as an empty TX MHz cell.
        c.txFrequency = n % 13 == 0 ? 0 : FrequencyFor(band, n, false);
        c.rxFrequency = FrequencyFor(band, n, true);
        // Channel 2 has its subtone off. The others run (n*3)%256 through every byte value, so
        // valid codes and invalid ones are both present.
        c.txSubtone = n == 2 ? kSubtoneOff : (n * 3) % 256;
        c.rxSubtone = (n * 7 + 11) % 256;
        const int a = n % 32; // the five bits of flags A a channel row shows
        // The low four bits stay where they are and bit 4 moves to bit 6. For n=21: a=0b10101,
        // giving 0x05|0x40=0x45.
        c.flagsA = static_cast<uint8_t>((a & 0x0F) | ((a & 0x10) << 2));
        // Over the channels, the seven low bits of flags B take every value from 0 to 127.
        c.flagsB = static_cast<uint8_t>((n * 5) % 128);
        // Hidden channels of the short layout stay disabled and nameless; the import refuses
        // either otherwise, as the short-layout refusals show.
        if (ChannelRules::IsShortHidden(layout, n))
            c.flagsA &= ~ChFlagA::kEnabled;
        else
            c.name = NameFor(n, length);
        table.PutNormal(n, c);
    }
    int groups = 0;
    for (int n = 1; n <= table.Count(); ++n) {
        if (!IsGroupNumber(layout, n))
            continue;
        // Groups alternate between the 6- and 8-member forms, and the low bits of the group
        // counter pick the flags, so the groups cover the combinations.
        const bool eight = groups % 2 == 1;
        CH_GROUP_STRUCT g;
        g.flagsA = static_cast<uint8_t>((eight ? ChFlagA::kEightMembers : 0) |
                                        (groups & 1 ? ChFlagA::kBusyLockout : 0) |
                                        (groups & 2 ? ChFlagA::kLowPower : 0) |
                                        (groups & 4 ? ChFlagA::kSignalVote : 0));
        g.flagsB = static_cast<uint8_t>((groups & 8 ? ChFlagB::kQuiet : 0) | (groups & 16 ? ChFlagB::kSquelchSwitch : 0));
        g.name = NameFor(n + 1, length);
        // The candidates depend on the form, so each group asks with its own form.
        const QList<int> candidates = ChannelRules::MemberCandidates(table, eight);
        // Member count is the counter mod 9, capped by the form. Group counter 7 (odd, so 8-member
        // form) gets 7 members; counter 8 (6-member form) gets 6; counter 9 (8-member form) gets
        // none.
        const int count = std::min<int>(groups % 9, eight ? 8 : 6);
        for (int i = 0; i < count; ++i)
            g.members[static_cast<size_t>(i)] =
                candidates[static_cast<qsizetype>((n * 11 + i * 17) % candidates.size())];
        table.PutGroup(n, g);
        ++groups;
    }
    // Writes the table over the pattern; bytes outside the records and names keep the pattern.
    table.SaveToImage(image.data(), size);
    return image;
}

// The oddities an image may hold that an import must keep byte for byte.
void AddOddities(Bytes& image, ChLayout layout, ChBand band)
{
    // Returns channel n's 8-byte record in the image. Hidden channels start at kHiddenRecords,
    // channels 100 and up at kExtRecords, the rest at kRecords; channel 4, for example, is at
    // kRecords+24. Of the bytes changed below, [6] takes flag A bits, [7] flag B bits, and [0] and
    // [1] the transmit code.
    const auto record = [&](int n) -> uint8_t* {
        const int hidden = FirstHiddenChannel(layout);
        int a = 0;
        if (n >= hidden)
            a = ChAddr::kHiddenRecords + 8 * (n - hidden);
        else if (n >= 100)
            a = ChAddr::kExtRecords + 8 * (n - 100);
        else
            a = ChAddr::kRecords + 8 * (n - 1);
        return &image[static_cast<size_t>(a)];
    };
    // Signal voting and a group bit's neighbours on a normal channel.
    record(4)[6] |= ChFlagA::kSignalVote;
    // A group with the flag bits its row does not show.
    record(18)[6] |= ChFlagA::kTalkAround | ChFlagA::kVoteSubtone;
    // Channel 18 is a group (18 = 2*9), so these bits sit on a group record.
    record(18)[7] |= ChFlagB::kOpenScan | ChFlagB::kRxFreqFlag;
    // Erased and unused records: not listed, kept.
    std::fill(record(6), record(6) + 8, 0xFF);
    // Arbitrary bytes, except that the enabled bit is cleared in the byte stored at offset 6 (flag
    // A). Together with the erased record 6, this is one of the two records the round-trip test
    // does not count as listed.
    const uint8_t unused[8] = {0x12, 0x34, 0, 0, 0x56, 0x78, 0x9A & ~ChFlagA::kEnabled, 0xBC};
    std::copy(unused, unused + 8, record(7));
    if (band == ChBand::Vhf) {
        // Offset selector 5 reads as no offset; the frequency written back
        // would take another code.
        const uint32_t v = (5u << 14) + 11000u;
        // Stored low byte first. The two bytes hold only v's low 16 bits.
        record(8)[0] = static_cast<uint8_t>(v & 0xFF);
        record(8)[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
        record(8)[6] |= ChFlagA::kTxFreqFlag;
    }
    if (layout == ChLayout::Short) {
        // Names as stored: lower case, a comma, a quote, a carriage return,
        // a byte above 127; channel 100's slot holds the CB map.
        const char* names[] = {"ab,c", "x\"y", "a\rb", "\xFFz", " lead"};
        // Copied without a terminator into the 5-byte slots of channels 11 to 15, as slot 99 is
        // channel 100's.
        for (int i = 0; i < 5; ++i)
            std::copy(names[i], names[i] + std::strlen(names[i]),
                      &image[static_cast<size_t>(ChAddr::kNameSlots + 5 * (10 + i))]);
        const uint8_t map[5] = {0x5A, 0xA5, 0x0F, 0xF0, 0x33};
        std::copy(map, map + 5, &image[static_cast<size_t>(ChAddr::kNameSlots + 5 * 99)]);
    } else {
        // Lower case and erased bytes in names, which read as capitals and
        // spaces.
        const char head[6] = {'a', 'b', '\xFF', 'c', '\0', 'd'};
        // Six bytes at head index 10, mixing lower case, an erased byte and a zero byte.
        std::copy(head, head + 6, &image[static_cast<size_t>(ChAddr::kNameHeads + 6 * 10)]);
        // A whole 11-byte extended name erased.
        std::fill_n(&image[static_cast<size_t>(ChAddr::kExtNames + 11 * 20)], 11, 0xFF);
        // Four lower-case bytes in a hidden channel's name.
        std::fill_n(&image[static_cast<size_t>(ChAddr::kHiddenNames + 11 * 3)], 4, 'q');
    }
}

// One configuration under test. With the CB channels on, the export drops records 101..180. The
// name labels SCOPED_TRACE output.
struct Layouts {
    ChLayout layout;
    ChBand band;
    bool cbOn;
    const char* name;
};
// Order matters: kLayouts[3] (short UHF) is used for the factory file, and seed % 5 walks all five
// entries.
const Layouts kLayouts[] = {
    {ChLayout::Extended, ChBand::Uhf, false, "extended UHF"},
    {ChLayout::Extended, ChBand::Vhf, false, "extended VHF"},
    {ChLayout::Extended, ChBand::Uhf, true, "extended UHF, CB on"},
    {ChLayout::Short, ChBand::Uhf, false, "short UHF"},
    {ChLayout::Short, ChBand::Vhf, true, "short VHF, CB bit set"},
};

// Load, export, import into a fresh table loaded from the same image, save.
Bytes RoundTrip(const Bytes& image, const Layouts& l, ImportCounts& counts, QString* csv = nullptr)
{
    // Exports from one load, imports into a second load of the same image, and saves against the
    // first. The import therefore sees its own export, and every row should count as unchanged.
    const ChData loaded = Load(image, l.layout, l.band);
    const QString text = ChannelCsv::Export(loaded, l.cbOn);
    if (csv)
        *csv = text;
    ChData fresh = Load(image, l.layout, l.band);
    QString error;
    // Import reports failure both through its return value and its error text; the test checks
    // both.
    EXPECT_TRUE(ChannelCsv::Import(fresh, l.cbOn, text.toUtf8(), &error, &counts)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    return Saved(image, fresh, loaded);
}

} // namespace

// ---- export -----------------------------------------------------------------------

TEST(ChannelCsvExport, HeaderAndRowsOfEachKind)
{
    // Records 1 and 240 are channels and 3 and 120 are groups, put out of order; the expected text
    // lists them by channel number.
    ChData table(256, ChLayout::Extended);
    CH_NORMAL_STRUCT c;
    c.txFrequency = 446006250;
    c.rxFrequency = 446006250;
    c.txSubtone = 0;
    // Subtone 0 exports as "CTC1 - 67.0" and kSubtoneFirstDcs as "DCS 023".
    c.rxSubtone = kSubtoneFirstDcs;
    c.flagsA = ChFlagA::kEnabled | ChFlagA::kLowPower;
    c.flagsB = ChFlagB::kNarrow | ChFlagB::kMdc1200;
    c.name = "PMR 1, A";
    table.PutNormal(1, c);
    c.txFrequency = 0;
    // A zero transmit frequency exports as an empty TX MHz cell.
    c.rxFrequency = 470000000;
    c.txSubtone = kSubtoneOff;
    c.rxSubtone = 200; // no subtone's code
    c.flagsA = ChFlagA::kTalkAround | ChFlagA::kBusyLockout | ChFlagA::kVoteSubtone;
    c.flagsB = ChFlagB::kOpenScan | ChFlagB::kGroupScan | ChFlagB::kQuiet | ChFlagB::kSquelchSwitch |
               ChFlagB::kWarmStart;
    // Trailing spaces are dropped on export, giving "LAST".
    c.name = "LAST       ";
    // Record 240 lies in the extended hidden range 232..256, so its row's kind is hidden even
    // though it was put as a normal channel.
    table.PutNormal(240, c);
    CH_GROUP_STRUCT g;
    // Zero entries are left out of the Members cell, which reads "1 240".
    g.members = {1, 240, 0, 0, 0, 0, 0, 0};
    // kEightMembers shows as form 8 and kSignalVote as voting Signal. Group 120, which has
    // neither, shows 6 and Busy.
    g.flagsA = ChFlagA::kEightMembers | ChFlagA::kSignalVote | ChFlagA::kBusyLockout;
    g.flagsB = ChFlagB::kSquelchSwitch | ChFlagB::kWarmStart;
    g.name = "ALL";
    table.PutGroup(3, g);
    g.members = {1, 0, 0, 0, 0, 0, 0, 0};
    g.flagsA = ChFlagA::kLowPower;
    g.flagsB = ChFlagB::kQuiet;
    g.name = "";
    table.PutGroup(120, g);

    // A channel row leaves Members, Members Form and Voting empty. A group row fills only Busy
    // Lockout, Low Power, Quiet and Squelch Switch among the flags, so group 3's kWarmStart does
    // not show. The name holding a comma is quoted.
    const QString expected =
        "Channel,Kind,Name,TX MHz,RX MHz,TX Subtone,RX Subtone,Enabled,Talk Around,Busy Lockout,Low Power,"
        "Subtone Voting,Open Scan,Group Scan,Quiet,Squelch Switch,Narrow Band,Warm Start,Digital Selcall,Members,"
        "Members Form,Voting\r\n"
        "1,channel,\"PMR 1, A\",446.00625,446.00625,CTC1 - 67.0,DCS 023,Y,N,N,Y,N,N,N,N,N,Y,N,Y,,,\r\n"
        "3,group,ALL,,,,,,,Y,N,,,,N,Y,,,,1 240,8,Signal\r\n"
        "120,group,,,,,,,,N,Y,,,,Y,N,,,,1,6,Busy\r\n"
        "240,hidden,LAST,,470.00000,OFF,,N,Y,Y,N,Y,Y,Y,Y,Y,N,Y,N,,,\r\n";
    EXPECT_EQ(ChannelCsv::Export(table, false), expected);
    // With the CB channels on, record 120 is theirs.
    QString withCb = expected;
    // Only group 120's row goes, as 120 lies in the CB records 101..180.
    withCb.remove("120,group,,,,,,,,N,Y,,,,Y,N,,,,1,6,Busy\r\n");
    EXPECT_EQ(ChannelCsv::Export(table, true), withCb);
}

TEST(ChannelCsvExport, FrequenciesDecodeForTheBandAndShortHiddenChannelsHaveNoName)
{
    // The short layout's 124 records; channel 100 is a hidden channel there.
    ChData table(124, ChLayout::Short);
    CH_DATA_STRUCT r;
    r.txCode = (1 << 14) + 11000; // UHF 342.3 MHz; VHF 137.5 MHz and 5 kHz
    r.rxCode = r.txCode;
    r.flagsA = ChFlagA::kEnabled;
    r.txSubtone = r.rxSubtone = kSubtoneOff;
    // Lower case is exported as stored, and trailing spaces are dropped: "ab".
    r.name = "ab   ";
    table.PutRaw(1, r);
    r.flagsA = 0;
    // A hidden channel of the short layout exports an empty name, so "SLOT" never appears.
    r.name = "SLOT";
    table.PutRaw(100, r);

    // The band changes after the records were put, and the export decodes the same stored codes
    // differently for each band.
    const auto rows = [&](ChBand band) {
        table.SetBand(band);
        return Rows(ChannelCsv::Export(table, false));
    };
    const QList<QStringList> uhf = rows(ChBand::Uhf);
    // Header plus channels 1 and 100.
    ASSERT_EQ(uhf.size(), 3);
    EXPECT_EQ(uhf[1].mid(0, 5), QStringList({"1", "channel", "ab", "342.30000", "342.30000"}));
    EXPECT_EQ(uhf[2].mid(0, 5), QStringList({"100", "hidden", "", "342.30000", "342.30000"}));
    const QList<QStringList> vhf = rows(ChBand::Vhf);
    ASSERT_EQ(vhf.size(), 3);
    EXPECT_EQ(vhf[1].mid(3, 2), QStringList({"137.50500", "137.50500"}));
}

// ---- round trips --------------------------------------------------------------

TEST(ChannelCsvRoundTrip, PopulatedImagesComeBackByteForByte)
{
    for (const Layouts& l : kLayouts) {
        SCOPED_TRACE(l.name);
        Bytes image = PopulatedImage(l.layout, l.band);
        AddOddities(image, l.layout, l.band);
        ImportCounts counts;
        QString csv;
        const Bytes saved = RoundTrip(image, l, counts, &csv);
        // Byte equality covers the pattern bytes, the erased and unused records, the odd flag bits
        // and the raw name bytes added above.
        EXPECT_TRUE(saved == image);

        // Every record in use has its row, but the CB channels' records.
        const ChData table = Load(image, l.layout, l.band);
        int listed = 0;
        for (int n = 1; n <= table.Count(); ++n)
            if (table.IsUsed(n) && !ChannelRules::IsReservedCbSlot(l.layout, l.cbOn, n))
                ++listed;
        // Extended: 256 records, less the 80 CB records 101..180 when they are on, less records 6
        // and 7, giving 254 or 174. Short: 124 - 2 = 122.
        const int expected = l.layout == ChLayout::Extended ? (l.cbOn ? 256 - 80 : 256) - 2 : 124 - 2;
        EXPECT_EQ(listed, expected);
        // One row per listed record, plus the header.
        EXPECT_EQ(Rows(csv).size(), listed + 1);
        EXPECT_EQ(counts.unchanged, listed);
        EXPECT_EQ(counts.changed + counts.added + counts.deleted, 0);

        // Every kind of row and subtone text is there.
        for (const char* text : {",channel,", ",group,", ",hidden,", ",OFF,", ",CTC50 - 254.1,", ",DCS 754,",
                                 ",,8,", ",6,Busy", ",8,Signal"})
            EXPECT_TRUE(csv.contains(QString::fromUtf8(text))) << text;
    }
}

TEST(ChannelCsvRoundTrip, TheFactoryFileAndRandomImagesComeBackByteForByte)
{
    // The 2048-byte factory image is read as short UHF (kLayouts[3]).
    QFile factory(QStringLiteral(QL41_SOURCE_DIR "/data/def41p.mem"));
    ASSERT_TRUE(factory.open(QIODevice::ReadOnly));
    const QByteArray bytes = factory.readAll();
    ASSERT_EQ(bytes.size(), 2048);
    const Bytes image(bytes.begin(), bytes.end());
    ImportCounts counts;
    QString csv;
    EXPECT_TRUE(RoundTrip(image, kLayouts[3], counts, &csv) == image);
    EXPECT_GT(counts.unchanged, 0);

    // A fixed seed makes a failure repeat with the same images.
    std::mt19937 random(41);
    for (int seed = 0; seed < 20; ++seed) {
        const Layouts& l = kLayouts[seed % 5];
        SCOPED_TRACE(seed);
        Bytes noise(static_cast<size_t>(Size(l.layout)));
        for (uint8_t& b : noise)
            b = static_cast<uint8_t>(random());
        // Whatever pure noise decodes to, exporting it and importing it must write back nothing
        // different.
        EXPECT_TRUE(RoundTrip(noise, l, counts) == noise);
        EXPECT_EQ(counts.changed + counts.added + counts.deleted, 0);
    }
}

TEST(ChannelCsvRoundTrip, TheFileMayComeBackFromASpreadsheetWithItsOwnWordsAndColumns)
{
    // Extended UHF with CB off and no oddities, so all 256 records get rows.
    const Layouts& l = kLayouts[0];
    const Bytes image = PopulatedImage(l.layout, l.band);
    const ChData loaded = Load(image, l.layout, l.band);
    QList<QStringList> rows = Rows(ChannelCsv::Export(loaded, false));
    // Values as a spreadsheet may save them: other flag words, no needless
    // zeros, a decimal comma.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        QStringList& row = rows[i];
        for (int c = Column("Enabled"); c <= Column("Digital Selcall"); ++c) {
            QString& cell = row[c];
            // Depending on the row, Y becomes "yes" or "TRUE" and N becomes "" or "0"; each must
            // read back as the value exported.
            if (cell == "Y")
                cell = i % 2 ? "yes" : "TRUE";
            else if (cell == "N")
                cell = i % 3 ? "" : "0";
        }
        for (const char* header : {"TX MHz", "RX MHz"}) {
            QString& mhz = row[Column(header)];
            // Trailing zeros are chopped and then the point is replaced: "446.00000" becomes
            // "446." and then "446,".
            while (mhz.endsWith('0'))
                mhz.chop(1);
            mhz.replace('.', ',');
        }
        // Subtone text in lower case, such as "ctc1 - 67.0", must still match.
        row[Column("TX Subtone")] = row[Column("TX Subtone")].toLower();
    }
    // Columns reversed, headers in other cases, a column the import does not know.
    for (QStringList& row : rows) {
        // Reversing puts Voting first and Channel last. The column inserted at index 3 holds a
        // comma in its data cells, so the writer quotes them.
        std::reverse(row.begin(), row.end());
        row.insert(3, &row == &rows.first() ? "Comment" : "anything, at all");
    }
    // After the reversal these are the Voting and Channel headers, here in other case and with
    // surrounding spaces.
    rows.first()[0] = "VOTING";
    rows.first()[rows.first().size() - 1] = " channel ";
    // A trailing row of empty cells must be skipped, not refused.
    rows << QStringList{"", "", ""}; // a blank line a spreadsheet leaves
    ChData table = Load(image, l.layout, l.band);
    QString error;
    ImportCounts counts;
    // The text starts with a UTF-8 byte order mark.
    ASSERT_TRUE(ChannelCsv::Import(table, false, "\xEF\xBB\xBF" + Text(rows), &error, &counts))
        << error.toStdString();
    // All 256 rows unchanged, and the image stays byte-identical.
    EXPECT_EQ(counts.unchanged, 256);
    EXPECT_TRUE(Saved(image, table, loaded) == image);
}

// ---- edits --------------------------------------------------------------------------

namespace {

// Channels 1..3, group 10 of 1 and 2, hidden channel 232 (extended layout, UHF).
ChData SmallTable()
{
    ChData table(256, ChLayout::Extended);
    const char* names[] = {"ALPHA", "BRAVO", "CHARLIE"};
    for (int n = 1; n <= 3; ++n) {
        CH_NORMAL_STRUCT c;
        // Channels 1 to 3 get 446.00625, 446.01875 and 446.03125 MHz, with subtone codes 0 to 2.
        c.txFrequency = 446006250 + 12500u * static_cast<uint32_t>(n - 1);
        c.rxFrequency = c.txFrequency;
        c.txSubtone = n - 1;
        c.rxSubtone = kSubtoneOff;
        c.flagsA = ChFlagA::kEnabled;
        c.flagsB = ChFlagB::kNarrow;
        // Names are padded to the 11 characters the extended layout stores.
        c.name = QString::fromLatin1(names[n - 1]).leftJustified(11);
        table.PutNormal(n, c);
    }
    CH_GROUP_STRUCT g;
    g.members = {1, 2, 0, 0, 0, 0, 0, 0};
    g.flagsB = ChFlagB::kQuiet;
    g.name = "GRP        ";
    table.PutGroup(10, g);
    CH_NORMAL_STRUCT h;
    // Hidden channel 232 has only a receive frequency, and its subtones are off.
    h.rxFrequency = 430000000;
    h.txSubtone = h.rxSubtone = kSubtoneOff;
    h.name = "           ";
    table.PutNormal(232, h);
    return table;
}

} // namespace

TEST(ChannelCsvImport, AnEditedFileChangesExactlyTheRowsThatChanged)
{
    const ChData before = SmallTable();
    // Header plus channels 1, 2, 3, group 10 and hidden 232.
    QList<QStringList> rows = Rows(ChannelCsv::Export(before, false));
    ASSERT_EQ(rows.size(), 6);
    // A decimal comma is accepted.
    rows[RowOf(rows, 1)][Column("RX MHz")] = "446,01875";
    rows[RowOf(rows, 2)][Column("Name")] = "bravo2";
    // Removing a channel's row deletes that channel.
    rows.removeAt(RowOf(rows, 3));
    // An empty row as wide as the header; cells left empty take their defaults.
    QStringList added(ChannelCsv::Headers().size());
    added[Column("Channel")] = "5";
    // Kind in other case; the name "new" is stored as "NEW".
    added[Column("Kind")] = "Channel";
    added[Column("Name")] = "new";
    // 470 MHz is code 470000000/12500 = 37600, with no 6.25 kHz flag.
    added[Column("RX MHz")] = "470";
    added[Column("TX Subtone")] = "DCS 023";
    // Lower-case "ctc3 - 71.9" reads as code 2 and "DCS 023" as kSubtoneFirstDcs.
    added[Column("RX Subtone")] = "ctc3 - 71.9";
    added[Column("Enabled")] = "yes";
    added[Column("Low Power")] = "1";
    added[Column("Narrow Band")] = "true";
    rows << added;
    const qsizetype group = RowOf(rows, 10);
    // A doubled space between numbers is accepted, and channel 5, added in the same file, may be a
    // member.
    rows[group][Column("Members")] = "1 2  5";
    rows[group][Column("Members Form")] = "8";
    rows[group][Column("Voting")] = "signal";

    ChData table = before;
    QString error;
    ImportCounts counts;
    ASSERT_TRUE(ChannelCsv::Import(table, false, Text(rows), &error, &counts)) << error.toStdString();
    // Channels 1 and 2 and group 10 changed, 5 was added, 3 was deleted, and only 232 is
    // unchanged.
    EXPECT_EQ(counts.unchanged, 1); // 232
    EXPECT_EQ(counts.changed, 3);
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.deleted, 1);

    // 446.01875 MHz: code 35681 and the 6.25 kHz flag; the rest as it was.
    CH_DATA_STRUCT one = Raw(before, 1);
    // 446018750/12500 = 35681.5, so code 35681 is stored and the remaining 6250 Hz becomes
    // kRxFreqFlag.
    one.rxCode = 35681;
    one.flagsB |= ChFlagB::kRxFreqFlag;
    EXPECT_EQ(Raw(table, 1), one);
    CH_DATA_STRUCT two = Raw(before, 2);
    two.name = "BRAVO2";
    EXPECT_EQ(Raw(table, 2), two);
    // A deleted channel reads back as a default record.
    EXPECT_EQ(Raw(table, 3), CH_DATA_STRUCT{});
    CH_DATA_STRUCT five;
    five.txCode = 0;
    five.rxCode = 37600;
    five.txSubtone = kSubtoneFirstDcs;
    five.rxSubtone = 2;
    five.flagsA = ChFlagA::kEnabled | ChFlagA::kLowPower;
    five.flagsB = ChFlagB::kNarrow;
    five.name = "NEW";
    EXPECT_EQ(Raw(table, 5), five);
    CH_GROUP_STRUCT g;
    ASSERT_EQ(table.GetGroup(10, g), 0);
    EXPECT_EQ(g.members, (std::array<int32_t, 8>{1, 2, 5, 0, 0, 0, 0, 0}));
    // Form 8 and Signal set kEightMembers and kSignalVote next to kEnabled and kGroup; Quiet is
    // kept.
    EXPECT_EQ(g.flagsA, ChFlagA::kEnabled | ChFlagA::kGroup | ChFlagA::kEightMembers | ChFlagA::kSignalVote);
    EXPECT_EQ(g.flagsB, ChFlagB::kQuiet);
    // The untouched name keeps its stored padding.
    EXPECT_EQ(g.name, "GRP        ");
    EXPECT_EQ(Raw(table, 232), Raw(before, 232));
    // Neighbours and unused records are left as they were.
    for (int n : {4, 6, 7, 8, 9, 11, 100, 231, 233, 256})
        EXPECT_EQ(Raw(table, n), Raw(before, n)) << n;

    // Written back, only the names that changed are written.
    Bytes image(8192, 0xEE);
    before.SaveToImage(image.data(), 8192);
    Bytes saved = Saved(image, table, before);
    const ChData reread = Load(saved, ChLayout::Extended, ChBand::Uhf);
    // The saved bytes hold the new name, padded to 11 characters.
    EXPECT_EQ(ReadName(EEbuffer(saved.data(), 8192), ChLayout::Extended, 1), "BRAVO2     ");
    // Reading the saved image back exports the same rows as the edited table, so every change
    // reached the bytes.
    EXPECT_EQ(Rows(ChannelCsv::Export(reread, false)), Rows(ChannelCsv::Export(table, false)));
}

TEST(ChannelCsvImport, ACellThatReadsAsTheRecordsOwnKeepsItsStoredBytes)
{
    // VHF: offset selector 5 reads as 137.5 MHz, which would be written
    // with another code; the name was stored in lower case.
    ChData before(124, ChLayout::Short);
    before.SetBand(ChBand::Vhf);
    CH_DATA_STRUCT r;
    // The record's code field holds only the low 16 bits of the value.
    r.txCode = static_cast<uint16_t>(((5u << 14) + 11000u) & 0xFFFF);
    r.rxCode = r.txCode;
    // Subtone 200 is no subtone's code and exports as an empty cell.
    r.txSubtone = 200;
    r.rxSubtone = kSubtoneOff;
    r.flagsA = ChFlagA::kEnabled | ChFlagA::kTxFreqFlag;
    r.flagsB = ChFlagB::kRxFreqFlag;
    r.name = "ab";
    before.PutRaw(1, r);
    QList<QStringList> rows = Rows(ChannelCsv::Export(before, false));
    // The name shows in lower case as stored, both frequencies show as 137.50000, and the TX
    // subtone is empty.
    ASSERT_EQ(rows[1].mid(2, 5), QStringList({"ab", "137.50000", "137.50000", "", "OFF"}));

    // Another flag, the same texts in other forms: the codes stay.
    rows[1][Column("Talk Around")] = "Y";
    rows[1][Column("Name")] = "ab ";
    // "137,5" equals the exported 137.50000, so the selector-5 code is kept rather than encoded
    // anew.
    rows[1][Column("TX MHz")] = "137,5";
    // The empty RX Subtone is taken as the stored OFF.
    rows[1][Column("RX Subtone")] = "";
    ChData table = before;
    QString error;
    ASSERT_TRUE(ChannelCsv::Import(table, false, Text(rows), &error)) << error.toStdString();
    CH_DATA_STRUCT expected = r;
    expected.flagsA |= ChFlagA::kTalkAround;
    EXPECT_EQ(Raw(table, 1), expected);

    // A new receive frequency is encoded; the transmit code stays.
    rows[1][Column("RX MHz")] = "137.505";
    ASSERT_TRUE(ChannelCsv::Import(table, false, Text(rows), &error)) << error.toStdString();
    expected.rxCode = static_cast<uint16_t>((1u << 14) + 11000u);
    expected.flagsB = 0;
    EXPECT_EQ(Raw(table, 1), expected);
}

TEST(ChannelCsvImport, ShortHiddenChannelsAndKindChanges)
{
    // Channel 100 is hidden in the short layout; it is given no flags and the stored name CBMAP.
    ChData before(124, ChLayout::Short);
    CH_NORMAL_STRUCT c;
    c.rxFrequency = 446000000;
    c.name = "CBMAP";
    before.PutNormal(100, c);
    c.flagsA = ChFlagA::kEnabled;
    c.name = "ONE";
    before.PutNormal(1, c);
    before.PutNormal(2, c);
    QList<QStringList> rows = Rows(ChannelCsv::Export(before, false));
    // Rows are the header, 1, 2 and 100; channel 100's name cell is empty although CBMAP is
    // stored.
    ASSERT_EQ(rows[3][2], "");

    // A changed hidden channel of the short layout keeps no name.
    rows[3][Column("TX MHz")] = "446.1";
    // A channel becomes a group of channel 1 and the hidden channel.
    rows[2][Column("Kind")] = "group";
    // These cells must be empty for a group row, or the import refuses it.
    for (const char* header : {"TX MHz", "RX MHz", "TX Subtone", "RX Subtone", "Enabled"})
        rows[2][Column(header)] = "";
    // A member list may name hidden channel 100 and keeps the order given.
    rows[2][Column("Members")] = "100 1";
    rows[2][Column("Members Form")] = "6";
    rows[2][Column("Voting")] = "Busy";
    ChData table = before;
    QString error;
    ASSERT_TRUE(ChannelCsv::Import(table, false, Text(rows), &error)) << error.toStdString();
    EXPECT_EQ(Raw(table, 100).name, "");
    // 446.1 MHz is code 446100000/12500 = 35688.
    EXPECT_EQ(Raw(table, 100).txCode, 446100000 / 12500);
    CH_GROUP_STRUCT g;
    table.GetGroup(2, g);
    EXPECT_EQ(g.members, (std::array<int32_t, 8>{100, 1, 0, 0, 0, 0, 0, 0}));
    // Busy and form 6 leave kSignalVote and kEightMembers clear.
    EXPECT_EQ(g.flagsA, ChFlagA::kEnabled | ChFlagA::kGroup);
    EXPECT_EQ(g.flagsB, 0);
    // The group keeps the name the channel had.
    EXPECT_EQ(g.name, "ONE");

    // Written back, the name slot 99 (channel 100's, the CB map) is not.
    Bytes image(2048, 0);
    before.SaveToImage(image.data(), 2048);
    // The slot is filled after SaveToImage, so it differs from anything the table would write.
    std::fill_n(&image[ChAddr::kNameSlots + 5 * 99], 5, 0x77);
    const Bytes saved = Saved(image, table, before);
    // The five bytes at 1240 must still hold 0x77; the check passes only if they are the slot
    // filled above.
    EXPECT_EQ(Bytes(saved.begin() + 1240, saved.begin() + 1245), Bytes(5, 0x77));
}

// ---- refusals -----------------------------------------------------------------------

TEST(ChannelCsvImport, EveryKindOfBadRowIsRefusedWithItsRowAndTheTableIsLeftAsItWas)
{
    using Edit = std::function<void(QList<QStringList>&)>;
    // set finds channel n's row by its number, so earlier removals do not shift it. add appends at
    // the end, which is row 7 when nothing was removed.
    const auto set = [](int n, const char* header, const char* value) -> Edit {
        return [=](QList<QStringList>& rows) { rows[RowOf(rows, n)][Column(header)] = QString::fromUtf8(value); };
    };
    const auto add = [](std::vector<std::pair<const char*, const char*>> cells) -> Edit {
        return [=](QList<QStringList>& rows) {
            QStringList row(ChannelCsv::Headers().size());
            for (const auto& [header, value] : cells)
                row[Column(header)] = QString::fromUtf8(value);
            rows << row;
        };
    };
    // Rows: 2 = channel 1, 3 = 2, 4 = 3, 5 = group 10, 6 = hidden 232; 7 = an added row.
    const struct {
        // Label for SCOPED_TRACE.
        const char* name;
        // Applied to the rows of a fresh export of SmallTable.
        Edit edit;
        // Used for both the export and the import.
        bool cbOn;
        // Exact expected text. Rows count from 1 with the header as row 1, so editing channel 2
        // (index 2) reports "Row 3".
        const char* error;
    } cases[] = {
        {"no number", set(2, "Channel", " "), false, "Row 3: Channel: no channel number"},
        {"not a number", set(2, "Channel", "2a"), false, "Row 3: Channel: '2a' is not a channel number"},
        {"negative", set(2, "Channel", "-2"), false, "Row 3: Channel: '-2' is not a channel number"},
        {"zero", set(2, "Channel", "0"), false, "Row 3: Channel: 0 is not a channel of this radio (1..256)"},
        {"too high", set(2, "Channel", "257"), false, "Row 3: Channel: 257 is not a channel of this radio (1..256)"},
        {"CB slot", add({{"Channel", "101"}, {"Kind", "channel"}, {"RX MHz", "446"}}), true,
         "Row 7: Channel: 101 is one of the records the CB channels take (101..180)"},
        {"twice", set(3, "Channel", "1"), false, "Row 4: Channel: channel 1 has a row already (row 2)"},
        {"unknown kind", set(1, "Kind", "repeater"), false, "Row 2: Kind: 'repeater' is not channel, group or hidden"},
        {"hidden below the hidden channels", set(1, "Kind", "hidden"), false,
         "Row 2: Kind: channel 1 is not a hidden channel (those are 232..256)"},
        {"channel on a hidden number", set(232, "Kind", "channel"), false,
         "Row 6: Kind: channel 232 is a hidden channel: its kind is hidden"},
        {"group on a hidden number", set(232, "Kind", "group"), false,
         "Row 6: Kind: a group cannot be a hidden channel (232)"},
        {"frequency text", set(1, "TX MHz", "446.0.1"), false, "Row 2: TX MHz: '446.0.1' is not a frequency in MHz"},
        {"two commas", set(1, "RX MHz", "446,006,25"), false,
         "Row 2: RX MHz: '446,006,25' is not a frequency in MHz"},
        {"above 550 MHz", set(1, "TX MHz", "550.00625"), false, "Row 2: TX MHz: 550.00625 MHz is above 550 MHz"},
        {"far above", set(1, "RX MHz", "5000"), false, "Row 2: RX MHz: 5000 MHz is above 550 MHz"},
        {"not on the code's steps", set(1, "TX MHz", "446.001"), false,
         "Row 2: TX MHz: 446.001 MHz is not a frequency a UHF channel holds (nearest 446.00000)"},
        {"VHF in a UHF radio", set(2, "RX MHz", "146.52"), false,
         "Row 3: RX MHz: 146.52 MHz is a VHF frequency; this radio is UHF"},
        {"no receive frequency", set(2, "RX MHz", ""), false, "Row 3: RX MHz: a channel needs a receive frequency"},
        {"unknown subtone", set(1, "TX Subtone", "CTC51"), false,
         "Row 2: TX Subtone: 'CTC51' is not a subtone (OFF, CTC1 - 67.0 .. CTC50 - 254.1, DCS 023 .. DCS 754)"},
        {"name too long", set(1, "Name", "ABCDEFGHIJKL"), false,
         "Row 2: Name: 'ABCDEFGHIJKL' is longer than 11 characters"},
        {"name character", set(1, "Name", "\xC3\x89T\xC3\x89"), false,
         "Row 2: Name: '\xC3\x89T\xC3\x89' has a character the radio cannot show (it shows A-Z, 0-9, space and + - * .)"},
        {"flag", set(2, "Warm Start", "maybe"), false, "Row 3: Warm Start: 'maybe' is not Y or N"},
        {"group flag", set(10, "Quiet", "x"), false, "Row 5: Quiet: 'x' is not Y or N"},
        {"a group's frequency", set(10, "TX MHz", "446"), false, "Row 5: TX MHz: '446' given, but a group has none"},
        {"a group's channel flag", set(10, "Narrow Band", "Y"), false,
         "Row 5: Narrow Band: 'Y' given, but a group has none"},
        {"a channel's members", set(1, "Members", "2"), false, "Row 2: Members: '2' given, but a channel has none"},
        {"a channel's voting", set(232, "Voting", "Busy"), false, "Row 6: Voting: 'Busy' given, but a channel has none"},
        {"members text", set(10, "Members", "1 two"), false, "Row 5: Members: '1 two' is not a list of channel numbers"},
        {"form", set(10, "Members Form", "7"), false, "Row 5: Members Form: '7' is not 6 or 8"},
        {"no form", set(10, "Members Form", ""), false, "Row 5: Members Form: '' is not 6 or 8"},
        {"voting", set(10, "Voting", "loud"), false, "Row 5: Voting: 'loud' is not Busy or Signal"},
        {"member twice", set(10, "Members", "1 2 1"), false, "Row 5: Members: channel 1 is there twice"},
        {"too many members", set(10, "Members", "1 2 3 232 233 234 235"), false,
         "Row 5: Members: 7 members; a 6-member group holds at most 6"},
        {"member the form cannot name", [&](QList<QStringList>& rows) {
             set(10, "Members", "1 40")(rows);
             set(10, "Members Form", "8")(rows);
         },
         false,
         "Row 5: Members: a 8-member group cannot hold channel 40 (it holds 1..37 and the hidden channels 232..256)"},
        {"member out of range", set(10, "Members", "300"), false,
         "Row 5: Members: a 6-member group cannot hold channel 300 (it holds 1..229 and the hidden channels 232..256)"},
        {"member not in use", set(10, "Members", "1 4"), false,
         "Row 5: Members: channel 4 is not a normal channel in use"},
        {"member a group", set(10, "Members", "1 10"), false,
         "Row 5: Members: channel 10 is not a normal channel in use"},
        {"member deleted", [](QList<QStringList>& rows) { rows.removeAt(RowOf(rows, 2)); }, false,
         "Row 4: Members: channel 2 is not a normal channel in use"},
        {"member made a group",
         [&](QList<QStringList>& rows) {
             // Channel 2's channel-only cells are cleared so that its row is a valid group. The
             // refusal lands on group 10's row 5, which still names channel 2, so members are
             // checked against the rows as imported.
             for (const char* header : {"TX MHz", "RX MHz", "TX Subtone", "RX Subtone", "Enabled", "Narrow Band"})
                 set(2, header, "")(rows);
             set(2, "Kind", "group")(rows);
             set(2, "Members", "1")(rows);
             set(2, "Members Form", "6")(rows);
             set(2, "Voting", "busy")(rows);
         },
         false, "Row 5: Members: channel 2 is not a normal channel in use"},
        {"member added later in the file is fine, one refused after it",
         [&](QList<QStringList>& rows) {
             set(10, "Members", "1 2 7")(rows);
             // Channel 7's row comes after group 10. The only error is its name, so group 10's
             // member 7 was not refused at row 5.
             add({{"Channel", "7"}, {"Kind", "channel"}, {"RX MHz", "446"}, {"Enabled", "Y"}, {"Name", "a;b"}})(rows);
         },
         false,
         "Row 7: Name: 'a;b' has a character the radio cannot show (it shows A-Z, 0-9, space and + - * .)"},
        {"missing column", [](QList<QStringList>& rows) { for (QStringList& r : rows) r.removeAt(Column("Quiet")); },
         false, "Row 1: no Quiet column (the first row names the columns)"},
        {"column twice", [](QList<QStringList>& rows) {
             // "name" in lower case matches the Name header; header case is not significant.
             rows[0] << "name";
             for (qsizetype i = 1; i < rows.size(); ++i)
                 rows[i] << "";
         },
         false, "Row 1: the Name column is there twice"},
    };
    // Each case starts from a fresh SmallTable and a fresh export.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChData before = SmallTable();
        QList<QStringList> rows = Rows(ChannelCsv::Export(before, c.cbOn));
        c.edit(rows);
        ChData table = before;
        QString error;
        ImportCounts counts;
        // A value Import never sets: a refused import must leave the counts untouched.
        counts.changed = 99;
        EXPECT_FALSE(ChannelCsv::Import(table, c.cbOn, Text(rows), &error, &counts));
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        // A refusal leaves every record as it was.
        EXPECT_EQ(Records(table), Records(before));
        EXPECT_EQ(counts.changed, 99);
    }
}

TEST(ChannelCsvImport, RefusalsOfTheShortLayoutAndOfAVhfRadio)
{
    // Rows are the header, channel 1 and hidden channel 100, so index 2 is channel 100.
    ChData shortTable(124, ChLayout::Short);
    CH_NORMAL_STRUCT c;
    c.rxFrequency = 446000000;
    c.flagsA = ChFlagA::kEnabled;
    shortTable.PutNormal(1, c);
    c.flagsA = 0;
    shortTable.PutNormal(100, c);
    // An extended VHF radio with channel 1 at 146.52 MHz.
    ChData vhf(256, ChLayout::Extended);
    vhf.SetBand(ChBand::Vhf);
    c.rxFrequency = 146520000;
    c.flagsA = ChFlagA::kEnabled;
    vhf.PutNormal(1, c);

    const struct {
        ChData* table;
        // Index into the exported rows; 1 is the first channel.
        int row;
        const char* header;
        const char* value;
        const char* error;
    } cases[] = {
        {&shortTable, 1, "Name", "ABCDEF", "Row 2: Name: 'ABCDEF' is longer than 5 characters"},
        {&shortTable, 2, "Name", "X", "Row 3: Name: a hidden channel of the short layout keeps no name"},
        {&shortTable, 2, "Enabled", "Y", "Row 3: Enabled: a hidden channel of the short layout cannot be enabled"},
        {&shortTable, 2, "Kind", "channel", "Row 3: Kind: channel 100 is a hidden channel: its kind is hidden"},
        {&vhf, 1, "TX MHz", "446.00625", "Row 2: TX MHz: 446.00625 MHz is a UHF frequency; this radio is VHF"},
        {&vhf, 1, "TX MHz", "146.521", "Row 2: TX MHz: 146.521 MHz is not a frequency a VHF channel holds (nearest 146.51875)"},
        {&vhf, 1, "TX MHz", "146.5225", "Row 2: TX MHz: 146.5225 MHz is not a frequency a VHF channel holds "
                                        "(nearest 146.52500)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.error);
        QList<QStringList> rows = Rows(ChannelCsv::Export(*k.table, false));
        rows[k.row][Column(k.header)] = QString::fromUtf8(k.value);
        // Imports into a copy so the case's table stays the baseline.
        ChData table = *k.table;
        QString error;
        EXPECT_FALSE(ChannelCsv::Import(table, false, Text(rows), &error));
        EXPECT_EQ(error, QString::fromUtf8(k.error));
        EXPECT_EQ(Records(table), Records(*k.table));
    }
}

TEST(ChannelCsvImport, MalformedOrEmptyFilesAreRefused)
{
    const ChData before = SmallTable();
    const QByteArray header = Csv::Line(ChannelCsv::Headers()).toUtf8();
    const struct {
        QByteArray text;
        const char* error;
    } cases[] = {
        {"", "Row 1: no header row; the file is empty"},
        {"\xEF\xBB\xBF", "Row 1: no header row; the file is empty"},
        {header + "1,channel,\"AB", "Line 2: a quoted field that is never closed"},
        {header + "1,chan\"nel\r\n", "Line 2: a quote inside an unquoted field"},
        {"Channel,Kind\r\n", "Row 1: no Name column (the first row names the columns)"},
    };
    // Syntax errors count text lines ("Line"); content errors count records ("Row").
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        ChData table = before;
        QString error;
        EXPECT_FALSE(ChannelCsv::Import(table, false, c.text, &error));
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_EQ(Records(table), Records(before));
    }

    // The header alone deletes every channel in use.
    ChData table = before;
    QString error;
    ImportCounts counts;
    ASSERT_TRUE(ChannelCsv::Import(table, false, header, &error, &counts));
    // Channels 1, 2 and 3, group 10 and hidden 232.
    EXPECT_EQ(counts.deleted, 5);
    for (int n = 1; n <= 256; ++n)
        EXPECT_FALSE(table.IsUsed(n)) << n;
}
