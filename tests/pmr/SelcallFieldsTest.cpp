/*
 * Checks how the Selcall settings and idents structs map to the bytes of an EEbuffer image. Each
 * test sets bytes in a zeroed or seeded random Image, loads a SelcallSettings or SelcallIdents
 * from it, and then changes fields, stores them back and compares bytes. Most tests run Load and
 * Store on the same buffer, so one test shows both how a stored value reads and how a shown value
 * is written back. The field tables are checked against Store: every bit Store changes must be
 * listed there, and the tables must be well formed alone and merged.
 */
#include "pmr/SelcallFields.h"

#include "FieldChecks.h"

#include <array>
#include <functional>
#include <random>

namespace {

// Owns an image-sized byte array and an EEbuffer that views it; bytes is declared first, so the
// array exists before buffer is built over it.
struct Image {
    std::array<uint8_t, EEbuffer::kImageSize> bytes{};
    EEbuffer buffer{bytes.data(), EEbuffer::kImageSize};

    Image() = default;
    // Copies only the bytes and not buffer, so the copy's buffer keeps the view over its own array
    // that the member initialiser built.
    Image(const Image& other) : bytes(other.bytes) {}
    Image& operator=(const Image& other)
    {
        bytes = other.bytes;
        return *this;
    }
};

// Fills each byte with the low eight bits of a Mersenne Twister seeded with seed, so a given seed
// always gives the same image and a failing case can be rerun.
Image Random(unsigned seed)
{
    Image img;
    std::mt19937 gen(seed);
    for (auto& b : img.bytes)
        b = static_cast<uint8_t>(gen());
    return img;
}

} // namespace

TEST(SelcallFields, GroupListsUseTheirOwnBitOrder)
{
    // Item order and stored bits differ in the last two items: item 2 is stored as 0x3 and item 3
    // as 0x2, and GroupItem has to undo GroupBits for all four.
    const int bits[] = {0x0, 0x1, 0x3, 0x2};
    for (int item = 0; item < 4; ++item) {
        EXPECT_EQ(GroupBits(item), bits[item]);
        EXPECT_EQ(GroupItem(bits[item]), item);
    }
    Image img;
    // Bits 0x2 in the low pair read back as item 3 by the table above.
    img.bytes[SelcallField::kGroups] = 0x02;
    SelcallSettings s = SelcallSettings::Load(img.buffer);
    EXPECT_EQ(RxGroupItems()[s.rxGroup], QStringLiteral("Accept Group calls up to 1000"));
    s.rxGroup = 2; // "Accept Group calls up to 100"
    s.txGroup = 3;
    s.Store(img.buffer);
    // rxGroup 2 gives bits 0x3 in the low pair, and txGroup 3 gives bits 0x2, which become 0x08
    // when shifted two places; only the low half-byte is compared.
    EXPECT_EQ(img.bytes[SelcallField::kGroups] & 0x0F, 0x03 | 0x08);
}

TEST(SelcallFields, TonePeriodsShowTheItemAtOrBelow)
{
    // Each stored value reads as the largest listed period not above it: 45 shows 40, 99 shows 70,
    // anything from 100 up shows 100, and anything below 30 falls to 20.
    const std::pair<int, int> cases[] = {{0, 20},  {29, 20}, {30, 33}, {39, 33}, {45, 40},
                                         {50, 50}, {69, 50}, {99, 70}, {100, 100}, {255, 100}};
    for (const auto& [stored, ms] : cases)
        EXPECT_EQ(TonePeriods()[static_cast<size_t>(TonePeriodItem(stored))], ms) << stored;
    Image img;
    img.bytes[SelcallField::kTonePeriod] = 45;
    // Loading and storing with nothing changed rewrites 45 as the 40 that is shown, so an
    // untouched round trip can still change the byte.
    SelcallSettings::Load(img.buffer).Store(img.buffer);
    EXPECT_EQ(img.bytes[SelcallField::kTonePeriod], 40);
}

TEST(SelcallFields, PttAniWritesExactlyOneEdgeOrNeither)
{
    // Bit 0x20 alone reads as item 1 and 0x40 alone as item 2; with both set (0x60), item 1 wins.
    const std::pair<int, int> cases[] = {{0x00, 0}, {0x20, 1}, {0x40, 2}, {0x60, 1}};
    for (const auto& [bits, item] : cases) {
        Image img;
        // 0x91 sets other bits of the same byte, and Store must leave those as it found them.
        img.bytes[SelcallField::kGroups] = static_cast<uint8_t>(bits | 0x91);
        SelcallSettings s = SelcallSettings::Load(img.buffer);
        EXPECT_EQ(s.pttAni, item);
        s.Store(img.buffer);
        // Store writes at most one of the two bits, so 0x60 comes back as 0x20.
        EXPECT_EQ(img.bytes[SelcallField::kGroups], (item == 1 ? 0x20 : item == 2 ? 0x40 : 0) | 0x91);
    }
}

TEST(SelcallFields, ToneCountsStayInRange)
{
    struct Case {
        int counts, display;
        int predictive, nonPredictive, shown;
    };
    // Predictive is the high half-byte, held in 2..8; non-predictive is the low half-byte, held
    // between 2 and predictive; display is held between 1 and the smaller of 5 and predictive. So
    // 0x68 gives 6 and 8, cut to 6 and 6; 0xF1 gives 15 and 1, moved to 8 and 2; display 0xFF then
    // shows 5; and display 4 with three predictive tones shows 3.
    const Case cases[] = {
        {0x64, 0x05, 6, 4, 5}, {0x68, 0x07, 6, 6, 5}, {0x00, 0x00, 2, 2, 1},
        {0xF1, 0xFF, 8, 2, 5}, {0x33, 0x04, 3, 3, 3},
    };
    for (const Case& c : cases) {
        Image img;
        img.bytes[SelcallField::kToneCounts] = static_cast<uint8_t>(c.counts);
        img.bytes[SelcallField::kTonesDisplay] = static_cast<uint8_t>(c.display);
        const SelcallSettings s = SelcallSettings::Load(img.buffer);
        EXPECT_EQ(s.predictive, c.predictive) << c.counts;
        EXPECT_EQ(s.nonPredictive, c.nonPredictive) << c.counts;
        EXPECT_EQ(s.display, c.shown) << c.counts;
    }
}

TEST(SelcallFields, AToneSetWithoutAnItemKeepsItsHalfByte)
{
    // Tone sets 0 to 6 are items, and 7 to 15 load as -1; for those, Store must write the stored
    // half-byte back unchanged. The low half-byte 0x0A stays as found in every case.
    for (int set = 0; set < 16; ++set) {
        Image img;
        img.bytes[SelcallField::kToneSet] = static_cast<uint8_t>(set << 4 | 0x0A);
        SelcallSettings s = SelcallSettings::Load(img.buffer);
        EXPECT_EQ(s.toneSet, set <= 6 ? set : -1);
        s.Store(img.buffer);
        EXPECT_EQ(img.bytes[SelcallField::kToneSet], set << 4 | 0x0A);
        if (set <= 6) {
            // Storing item 6 - set checks that a real item does replace the high half-byte.
            s.toneSet = 6 - set;
            s.Store(img.buffer);
            EXPECT_EQ(img.bytes[SelcallField::kToneSet], (6 - set) << 4 | 0x0A);
        }
    }
}

TEST(SelcallFields, AnUntickedPauseStoresZero)
{
    Image img;
    // A non-zero pause loads as ticked and keeps its value.
    img.bytes[SelcallField::kPause] = 120;
    SelcallSettings s = SelcallSettings::Load(img.buffer);
    EXPECT_TRUE(s.pauseOn);
    EXPECT_EQ(s.pause, 120);
    s.pauseOn = false;
    s.Store(img.buffer);
    // An unticked pause is stored as zero, and zero is also what loads as unticked.
    EXPECT_EQ(img.bytes[SelcallField::kPause], 0);
    EXPECT_FALSE(SelcallSettings::Load(img.buffer).pauseOn);
}

TEST(SelcallFields, InvertedBoxes)
{
    Image img;
    // Both flags are stored inverted, so a clear bit reads as ticked: 0xFE clears bit 0 and 0xF7
    // clears bit 3. Unticking sets that bit back, which gives 0xFF.
    img.bytes[SelcallField::kMuteFlags] = 0xFE;
    img.bytes[SelcallField::kVehicleTracking] = 0xF7;
    SelcallSettings s = SelcallSettings::Load(img.buffer);
    EXPECT_TRUE(s.muteAudio);
    EXPECT_TRUE(s.vehicleTracking);
    s.muteAudio = false;
    s.vehicleTracking = false;
    s.Store(img.buffer);
    EXPECT_EQ(img.bytes[SelcallField::kMuteFlags], 0xFF);
    EXPECT_EQ(img.bytes[SelcallField::kVehicleTracking], 0xFF);
}

TEST(SelcallFields, StoresOnlyTheirOwnBits)
{
    // Twenty seeded random images: receiver and pauseOn are flipped so Store has real changes to
    // write, and every changed bit must be one listed in the settings field table.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Image img = Random(seed);
        const Image before = img;
        SelcallSettings s = SelcallSettings::Load(img.buffer);
        s.receiver = !s.receiver;
        s.pauseOn = !s.pauseOn;
        s.Store(img.buffer);
        EXPECT_TRUE(OnlyOwnedBitsChanged(before.bytes.data(), img.bytes.data(), EEbuffer::kImageSize,
                                         {&SelcallFieldTable()}));
        for (bool extended : {false, true}) {
            Image idents = Random(seed);
            const Image start = idents;
            // A five-tone idents round trip, in both the short and the extended layout, must also
            // change only bits that its own table lists.
            SelcallIdents::Load(idents.buffer, extended, 5).Store(idents.buffer, extended);
            EXPECT_TRUE(OnlyOwnedBitsChanged(start.bytes.data(), idents.bytes.data(), EEbuffer::kImageSize,
                                             {&SelcallIdentsFieldTable(extended)}));
        }
    }
    EXPECT_TRUE(WellFormedFieldTable(SelcallFieldTable()));
    for (bool extended : {false, true}) {
        EXPECT_TRUE(WellFormedFieldTable(SelcallIdentsFieldTable(extended)));
        // Merging both tables and checking the result tests the settings and idents tables against
        // each other, not just each one alone.
        FieldTable both = SelcallFieldTable();
        for (const FieldInfo& f : SelcallIdentsFieldTable(extended))
            both.push_back(f);
        EXPECT_TRUE(WellFormedFieldTable(both));
    }
}

// ---- Tone digits and memories ------------------------------------------------

TEST(SelcallDigits, ParseAndRead)
{
    struct Case {
        const char* text;
        int bytes;
        std::vector<uint8_t> stored; // empty: refused
    };
    // Digits are packed two per byte, high half first, and zero padded to the byte count; lower
    // case hex is accepted and stored as upper case. More than two digits per byte, a non-hex
    // character or a space refuses the whole text, and empty text gives all zero bytes.
    const Case cases[] = {
        {"1234", 4, {0x12, 0x34, 0x00, 0x00}},
        {"7", 1, {0x70}},
        {"", 1, {0x00}},
        {"12345678", 4, {0x12, 0x34, 0x56, 0x78}},
        {"abcF", 4, {0xAB, 0xCF, 0x00, 0x00}},
        {"123456789", 4, {}},
        {"12G4", 4, {}},
        {"12 4", 4, {}},
    };
    for (const Case& c : cases) {
        const auto got = ToneDigits::Parse(QString::fromLatin1(c.text), c.bytes);
        if (c.stored.empty()) {
            EXPECT_FALSE(got.has_value()) << c.text;
        } else {
            ASSERT_TRUE(got.has_value()) << c.text;
            EXPECT_EQ(*got, c.stored) << c.text;
        }
    }
    Image img;
    img.bytes[181] = 0x12;
    img.bytes[182] = 0xAF;
    // Read shows every half-byte of the four bytes as upper case digits, zero padding included.
    EXPECT_EQ(ToneDigits::Read(img.buffer, 181, 4), QStringLiteral("12AF0000"));
}

TEST(SelcallMemories, AnErasedMemoryReadsEmpty)
{
    for (bool extended : {false, true}) {
        Image img;
        // Erased memories are all 0xFF; the short layout has 40 of them and the extended layout
        // 100.
        img.bytes.fill(0xFF);
        const SelcallIdents s = SelcallIdents::Load(img.buffer, extended, 5);
        ASSERT_EQ(static_cast<int>(s.memories.size()), extended ? 100 : 40);
        for (const SelcallMemoryRecord& m : s.memories) {
            // With five tones an erased ident reads as five zeros, and its tag as spaces: five in
            // the short layout, eleven in the extended.
            EXPECT_EQ(m.ident, QStringLiteral("00000"));
            EXPECT_FALSE(m.command);
            EXPECT_EQ(m.tag, QString(extended ? 11 : 5, QLatin1Char(' ')));
        }
    }
}

TEST(SelcallMemories, TagsLiveWhereTheLayoutPutsThem)
{
    Image img;
    SelcallMemoryRecord m;
    m.tag = QStringLiteral("ABCDEFGHIJK");
    m.command = true;
    // In the extended layout memory 2 (index 1) splits its tag: the first six characters go at
    // 2648, which is 2642 + 6, and the last five at 198, which is 189 + 9.
    m.StoreTag(img.buffer, true, 1); // memory 2
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&img.bytes[2648]), 6), QByteArray("ABCDEF"));
    // The command flag is the top bit of the first byte of the five-character part, so G (0x47) is
    // stored as 0xC7.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&img.bytes[198]), 5), QByteArray("\xC7HIJK"));
    const SelcallMemoryRecord back = SelcallMemoryRecord::Load(img.buffer, true, 1);
    EXPECT_EQ(back.tag, QStringLiteral("ABCDEFGHIJK"));
    EXPECT_TRUE(back.command);

    // Memory 45: an 11-byte record, characters 7..11 first.
    m.command = false;
    m.StoreTag(img.buffer, true, 44);
    // 3397 + 11 * 4 is the same address as 3397 + 44, which the clearing test below uses.
    const int record = 3397 + 11 * 4;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&img.bytes[record]), 11), QByteArray("GHIJKABCDEF"));
    EXPECT_EQ(SelcallMemory::IdentAddress(44), 3157 + 16);

    // Short layout: five characters, the command flag on the first.
    Image small;
    m.tag = QStringLiteral("AB");
    m.command = true;
    // Short tags are padded with spaces to five characters, and the command flag sets the top bit
    // of A (0x41), giving 0xC1.
    m.StoreTag(small.buffer, false, 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&small.bytes[189]), 5), QByteArray("\xC1" "B   "));
}

TEST(SelcallMemories, ClearingATagClearsOnlyThatMemorysTag)
{
    struct Case {
        bool extended;
        int k;
        std::vector<std::pair<int, int>> cleared; // address, count
    };
    // A tag of 0 sets the whole tag area of memory k to zero bytes. For index 2 that is five bytes
    // at 189 + 9k, plus six at 2642 + 6k in the extended layout; for index 44 it is only the
    // eleven-byte record.
    const Case cases[] = {
        {false, 2, {{189 + 18, 5}}},
        {true, 2, {{189 + 18, 5}, {2642 + 12, 6}}},
        {true, 44, {{3397 + 44, 11}}},
    };
    for (const Case& c : cases) {
        Image img = Random(static_cast<unsigned>(c.k));
        const Image before = img;
        SelcallMemoryRecord m;
        m.tag = QStringLiteral("0");
        m.command = true;
        m.StoreTag(img.buffer, c.extended, c.k);
        std::vector<bool> inTag(EEbuffer::kImageSize, false);
        for (const auto& [address, count] : c.cleared)
            for (int a = address; a < address + count; ++a) {
                inTag[static_cast<size_t>(a)] = true;
                EXPECT_EQ(img.bytes[a], 0) << a;
            }
        // Every byte outside those ranges, the ident bytes included, must keep its random value.
        for (int a = 0; a < EEbuffer::kImageSize; ++a) {
            if (!inTag[static_cast<size_t>(a)]) {
                ASSERT_EQ(img.bytes[a], before.bytes[a]) << "address " << a;
            }
        }
        // Zeroing the tag bytes also clears the command flag, even though the record asked for it.
        EXPECT_FALSE(SelcallMemoryRecord::Load(img.buffer, c.extended, c.k).command);
    }
}

TEST(SelcallMemories, Labels)
{
    // In a 40-memory list, 37 gets the pager suffix only when paging is on, 38 and 39 get the
    // alarm suffixes with paging off, and the last memory gets none; in a 100-memory list the same
    // suffixes move to 97 to 99.
    EXPECT_EQ(SelcallMemory::Label(37, 40, true), QStringLiteral("37/PAGER"));
    EXPECT_EQ(SelcallMemory::Label(37, 40, false), QStringLiteral("37"));
    EXPECT_EQ(SelcallMemory::Label(38, 40, false), QStringLiteral("38/ALARM-MON"));
    EXPECT_EQ(SelcallMemory::Label(39, 40, false), QStringLiteral("39/ALARM-SEND"));
    EXPECT_EQ(SelcallMemory::Label(40, 40, true), QStringLiteral("40"));
    EXPECT_EQ(SelcallMemory::Label(97, 100, true), QStringLiteral("97/PAGER"));
    EXPECT_EQ(SelcallMemory::Label(99, 100, true), QStringLiteral("99/ALARM-SEND"));
}

TEST(SelcallMemories, CheckRefusesBeforeAnythingIsStored)
{
    Image img;
    // An all-zero image with four tones passes Check, so each case below starts valid and changes
    // one thing.
    SelcallIdents s = SelcallIdents::Load(img.buffer, false, 4);
    EXPECT_FALSE(s.Check(false, 4).has_value());
    using Field = SelcallIdents::Refusal::Field;
    struct Case {
        const char* what;
        std::function<void(SelcallIdents&)> change;
        Field field;
        int memory;
    };
    const Case cases[] = {
        {"short radio ident", [](SelcallIdents& x) { x.radioIdent = QStringLiteral("123"); }, Field::RadioIdent, -1},
        {"memory ident short", [](SelcallIdents& x) { x.memories[7].ident = QStringLiteral("12"); },
         Field::MemoryIdent, 7},
        {"memory ident empty", [](SelcallIdents& x) { x.memories[8].ident.clear(); }, Field::MemoryIdent, 8},
        {"memory ident not digits", [](SelcallIdents& x) { x.memories[9].ident = QStringLiteral("12 4"); },
         Field::MemoryIdent, 9},
        {"tag not ASCII", [](SelcallIdents& x) { x.memories[3].tag = QString::fromUtf8("\xC3\x89T\xC3\x89"); },
         Field::MemoryTag, 3},
        {"prefix", [](SelcallIdents& x) { x.prefix = QStringLiteral("XY"); }, Field::Prefix, -1},
    };
    for (const Case& c : cases) {
        // Each case works on its own copy, so one case's change cannot hide another case's
        // refusal.
        SelcallIdents t = s;
        c.change(t);
        const auto refusal = t.Check(false, 4);
        ASSERT_TRUE(refusal.has_value()) << c.what;
        EXPECT_EQ(refusal->field, c.field) << c.what;
        // For memory fields the refusal also names the zero-based index of the memory at fault.
        if (c.memory >= 0) {
            EXPECT_EQ(refusal->memory, c.memory) << c.what;
        }
    }
}
