/*
 * Converts between the radio's configuration image and ChData, a table of 8-byte channel records
 * with names, numbered from 1. Loading and saving walk one fixed map of record addresses
 * (ForEachRecord) and move each record and its name through the ImageBlocks interface, which
 * ByteImage adapts to a plain byte buffer. Frequencies are stored as band-specific 16-bit codes
 * with a flag bit. A group reuses the record's six code and subtone bytes for packed member
 * values. The raw, normal and group accessors read or rewrite whole records in memory, and none of
 * them touches the image until a Save call.
 */
#include "Chdata.h"

#include <cstring>

namespace {

// Places 1..5 hold the empty value 26, places 6..8 hold 0; channels are
// offset by 26 everywhere.
constexpr int kMemberOffset = 26;
// Places 1..5 are the low places; EncodeMember and DecodeMember shift hidden-channel values by one
// only past them.
constexpr int kLowPlaces = 5;

// An empty place 1 holds 26, the offset with no channel, and an empty place 6 holds 0;
// DecodeMember reads both as no member.
int EmptyValue(int place) { return place <= kLowPlaces ? kMemberOffset : 0; }

// A configuration image given as bytes and a size, in the form ImageBlocks
// callers use. Reads outside give nothing, writes outside are dropped; an
// image given read-only takes no writes.
class ByteImage : public ImageBlocks {
public:
    // A null buffer gives size 0, so no read or write on it reaches any byte.
    ByteImage(const uint8_t* data, int size) : read_(data), size_(data ? size : 0) {}
    ByteImage(uint8_t* data, int size) : read_(data), write_(data), size_(data ? size : 0) {}

    int ReadBlock(int address, uint8_t* destination, int count) const override
    {
        const int copied = Span(address, count);
        if (copied > 0)
            std::memcpy(destination, read_ + address, static_cast<size_t>(copied));
        return copied;
    }
    int WriteBlock(int address, const uint8_t* source, int count) override
    {
        // The const-pointer constructor leaves write_ null, so a write to a read-only image copies
        // nothing and reports 0.
        if (write_ == nullptr)
            return 0;
        const int copied = Span(address, count);
        if (copied > 0)
            std::memcpy(write_ + address, source, static_cast<size_t>(copied));
        return copied;
    }

private:
    int Span(int address, int count) const
    {
        if (address < 0 || count <= 0 || address >= size_)
            return 0;
        // The count is clipped to the image's end: with size 100, address 96 and count 8, 4 bytes
        // are copied and 4 is returned.
        return count < size_ - address ? count : size_ - address;
    }

    const uint8_t* read_ = nullptr;
    uint8_t* write_ = nullptr;
    int size_ = 0;
};

// Reads count bytes; bytes outside the image read as 0.
void ReadBytes(const ImageBlocks& image, int address, uint8_t* bytes, int count)
{
    // Zeroing first makes any byte that ReadBlock does not reach, such as one past the image, read
    // as 0 instead of leftover stack contents.
    std::memset(bytes, 0, static_cast<size_t>(count));
    image.ReadBlock(address, bytes, count);
}

void RecordToBytes(const CH_DATA_STRUCT& r, uint8_t bytes[kChRecordSize])
{
    // The codes are written little-endian, then the subtones and the two flag bytes; BytesToRecord
    // is the exact inverse and leaves name untouched.
    bytes[0] = static_cast<uint8_t>(r.txCode & 0xFF);
    bytes[1] = static_cast<uint8_t>(r.txCode >> 8);
    bytes[2] = static_cast<uint8_t>(r.rxCode & 0xFF);
    bytes[3] = static_cast<uint8_t>(r.rxCode >> 8);
    bytes[4] = r.txSubtone;
    bytes[5] = r.rxSubtone;
    bytes[6] = r.flagsA;
    bytes[7] = r.flagsB;
}

void BytesToRecord(const uint8_t bytes[kChRecordSize], CH_DATA_STRUCT& r)
{
    r.txCode = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    r.rxCode = static_cast<uint16_t>(bytes[2] | (bytes[3] << 8));
    r.txSubtone = bytes[4];
    r.rxSubtone = bytes[5];
    r.flagsA = bytes[6];
    r.flagsB = bytes[7];
}

// Copies the characters of text into a zeroed area of count bytes.
void FillArea(uint8_t* area, int count, const QByteArray& text, int from)
{
    std::memset(area, 0, static_cast<size_t>(count));
    // When the text is short, the remaining bytes stay 0; from chooses the first character, so the
    // extended tail takes characters 7..11.
    for (int i = 0; i < count && from + i < text.size(); ++i)
        area[i] = static_cast<uint8_t>(text[from + i]);
}

// Address of the 11-byte name record of an extended-layout name index, or -1
// for an index kept in the split form (0..98) or outside the table.
int ExtendedNameRecord(int index)
{
    // The name index is the channel number minus 1. Channels 100..231 use the main name block and
    // 232..256 the hidden name block, 11 bytes per name in both.
    if (index >= 99 && index <= 230)
        return ChAddr::kExtNames + kExtendedNameLength * (index - 99);
    if (index >= 231 && index <= 255)
        return ChAddr::kHiddenNames + kExtendedNameLength * (index - 231);
    return -1;
}

} // namespace

// ---- Frequency codes -------------------------------------------------------

uint32_t DecodeFrequency(ChBand band, uint16_t code, bool flag)
{
    return band == ChBand::Vhf ? VhfDecode(code, flag) : UhfDecode(code, flag);
}

void EncodeFrequency(ChBand band, uint32_t hz, uint16_t& code, bool& flag)
{
    if (band == ChBand::Vhf)
        VhfEncode(hz, code, flag);
    else
        UhfEncode(hz, code, flag);
}

// ---- Group members -----------------------------------------------------------

int FirstHiddenChannel(ChLayout layout)
{
    return layout == ChLayout::Extended ? 232 : 100;
}

int HighestMemberChannel(ChLayout layout, bool eightMembers)
{
    // The eight-member form packs each value into 6 bits, so its highest channel is 37 (37 + 26 =
    // 63); the six-member form keeps a full byte per place.
    if (eightMembers)
        return 37;
    return layout == ChLayout::Extended ? 229 : 99;
}

int EncodeMember(int channel, int place, bool eightMembers, ChLayout layout)
{
    const int places = eightMembers ? 8 : 6;
    if (place < 1 || place > places)
        return 0;
    const int hidden = FirstHiddenChannel(layout);
    // An ordinary channel is stored plus 26, so channel 5 becomes 31.
    if (channel >= 1 && channel <= HighestMemberChannel(layout, eightMembers))
        return channel + kMemberOffset;
    if (channel >= hidden && channel < hidden + kHiddenChannelCount) {
        const int k = channel - hidden;
        // Hidden channel k (counted from 0) stores k at places 1..5 and k+1 at places 6..8, where
        // 0 is the empty value; short-layout channel 102 at place 7 stores 3.
        return place <= kLowPlaces ? k : k + 1;
    }
    // Any other number, 0 included, gives the place's empty value.
    return EmptyValue(place);
}

int DecodeMember(int value, int place, bool eightMembers, ChLayout layout)
{
    const int places = eightMembers ? 8 : 6;
    if (place < 1 || place > places)
        return 0;
    // A value of exactly 26 is not a channel: at places 1..5 it falls through to k = 26, past the
    // hidden range, and so gives 0.
    if (value > kMemberOffset && value <= HighestMemberChannel(layout, eightMembers) + kMemberOffset)
        return value - kMemberOffset;
    // Hidden channels: 0..24 at places 1..5, 1..25 at places 6..8.
    const int k = place <= kLowPlaces ? value : value - 1;
    // At places 6..8, a value of 0 gives k = -1 and therefore no member.
    if (k >= 0 && k < kHiddenChannelCount)
        return FirstHiddenChannel(layout) + k;
    return 0;
}

void PackMembers(const std::array<int32_t, kGroupPlaces>& members, bool eightMembers, ChLayout layout,
                 uint8_t bytes[6])
{
    int values[kGroupPlaces];
    for (int place = 1; place <= kGroupPlaces; ++place)
        values[place - 1] = EncodeMember(members[static_cast<size_t>(place - 1)], place, eightMembers, layout);
    // In the six-member form each place takes a whole byte and places 7 and 8 are left out;
    // EncodeMember already gives them 0.
    if (!eightMembers) {
        for (int i = 0; i < 6; ++i)
            bytes[i] = static_cast<uint8_t>(values[i]);
        return;
    }
    for (int i = 0; i < 6; ++i) {
        // Place 7 over bytes 0..2, place 8 over bytes 3..5, two bits each,
        // highest pair first.
        const int spread = values[i < 3 ? 6 : 7];
        const int shift = 4 - 2 * (i % 3);
        // As an example, place 7 holding value 36 (channel 10) is binary 10 01 00, so bytes 0, 1
        // and 2 get 2, 1 and 0 in their top two bits, above the 6-bit values of places 1..3.
        bytes[i] = static_cast<uint8_t>((values[i] & 0x3F) | (((spread >> shift) & 0x03) << 6));
    }
}

std::array<int32_t, kGroupPlaces> UnpackMembers(const uint8_t bytes[6], bool eightMembers, ChLayout layout)
{
    // These start at zero because places 7 and 8 are built by OR-ing in two bits from each of
    // three bytes.
    int values[kGroupPlaces] = {};
    if (!eightMembers) {
        for (int i = 0; i < 6; ++i)
            values[i] = bytes[i];
    } else {
        for (int i = 0; i < 6; ++i) {
            values[i] = bytes[i] & 0x3F;
            const int shift = 4 - 2 * (i % 3);
            // This is the inverse of PackMembers: the top two bits of byte i go to the same shift
            // in place 7 (bytes 0..2) or place 8 (bytes 3..5).
            values[i < 3 ? 6 : 7] |= (bytes[i] >> 6) << shift;
        }
    }
    std::array<int32_t, kGroupPlaces> members{};
    for (int place = 1; place <= kGroupPlaces; ++place)
        members[static_cast<size_t>(place - 1)] = DecodeMember(values[place - 1], place, eightMembers, layout);
    return members;
}

// ---- Names ------------------------------------------------------------------

char FilterNameChar(uint8_t byte)
{
    // Used for extended-layout names: lower case becomes capitals, and any byte the radio does not
    // show, 0 included, becomes a space, so such a name always has 11 characters.
    if (byte >= 'a' && byte <= 'z')
        return static_cast<char>(byte - 'a' + 'A');
    if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
        return static_cast<char>(byte);
    switch (byte) {
    case ' ':
    case '*':
    case '+':
    case '-':
    case '.':
        return static_cast<char>(byte);
    default:
        return ' ';
    }
}

QString ReadName(const ImageBlocks& image, ChLayout layout, int index)
{
    if (layout == ChLayout::Short) {
        if (index < 0 || index > 99)
            return {};
        uint8_t slot[kShortNameLength];
        // A short-layout name takes 5 bytes per slot and is read up to the first zero byte without
        // filtering, so it can be shorter than 5 characters.
        ReadBytes(image, ChAddr::kNameSlots + kShortNameLength * index, slot, kShortNameLength);
        QString name;
        for (uint8_t c : slot) {
            if (c == 0)
                break;
            name += QChar(c);
        }
        return name;
    }

    if (index < 0 || index > 255)
        return {};
    // Characters 1..6 then 7..11.
    uint8_t chars[kExtendedNameLength];
    const int record = ExtendedNameRecord(index);
    if (record < 0) {
        // Indexes 0..98 split a name: the first 6 characters are in the head block and the last 5
        // in the same 5-byte slots the short layout uses.
        ReadBytes(image, ChAddr::kNameHeads + 6 * index, chars, 6);
        ReadBytes(image, ChAddr::kNameSlots + kShortNameLength * index, chars + 6, kShortNameLength);
    } else {
        uint8_t stored[kExtendedNameLength];
        ReadBytes(image, record, stored, kExtendedNameLength);
        // The 11-byte record stores characters 7..11 first and 1..6 after them, so the two halves
        // swap on reading.
        std::memcpy(chars, stored + 5, 6);
        std::memcpy(chars + 6, stored, 5);
    }
    QString name;
    for (uint8_t c : chars)
        name += QLatin1Char(FilterNameChar(c));
    return name;
}

void WriteName(ImageBlocks& image, ChLayout layout, int index, const QString& name)
{
    if (layout == ChLayout::Short) {
        if (index < 0 || index > 99)
            return;
        uint8_t slot[kShortNameLength];
        // The name is cut to 5 characters and zero-padded to fill the slot.
        FillArea(slot, kShortNameLength, name.left(kShortNameLength).toLatin1(), 0);
        image.WriteBlock(ChAddr::kNameSlots + kShortNameLength * index, slot, kShortNameLength);
        return;
    }

    if (index < 0 || index > 255)
        return;
    const QByteArray text = name.left(kExtendedNameLength).toLatin1();
    uint8_t head[6];
    uint8_t tail[kShortNameLength];
    FillArea(head, 6, text, 0);
    FillArea(tail, kShortNameLength, text, 6);
    const int record = ExtendedNameRecord(index);
    if (record < 0) {
        image.WriteBlock(ChAddr::kNameHeads + 6 * index, head, 6);
        image.WriteBlock(ChAddr::kNameSlots + kShortNameLength * index, tail, kShortNameLength);
    } else {
        uint8_t stored[kExtendedNameLength];
        std::memcpy(stored, tail, kShortNameLength);
        // The halves go back in stored order, tail first, mirroring ReadName.
        std::memcpy(stored + 5, head, 6);
        image.WriteBlock(record, stored, kExtendedNameLength);
    }
}

// ---- The table --------------------------------------------------------------

ChData::ChData(int count)
    : ChData(count, count > kShortChannelCount + 1 ? ChLayout::Extended : ChLayout::Short)
{
}

// A negative count gives an empty table. The one-argument constructor picks the Extended layout
// only when count exceeds kShortChannelCount + 1.
ChData::ChData(int count, ChLayout layout)
    : records_(static_cast<size_t>(count > 0 ? count : 0))
    , layout_(layout)
{
}

void ChData::LoadRecord(const ImageBlocks& image, int n, int address)
{
    if (!InTable(n))
        return;
    uint8_t bytes[kChRecordSize];
    ReadBytes(image, address, bytes, kChRecordSize);
    CH_DATA_STRUCT& r = At(n);
    BytesToRecord(bytes, r);
    // Record n's name is at index n-1; in the short layout ReadName gives an empty name for index
    // 100 and above, that is, channels 101 onward.
    r.name = ReadName(image, layout_, n - 1);
}

void ChData::SaveRecord(ImageBlocks& image, int n, int address, bool withName) const
{
    if (!InTable(n))
        return;
    uint8_t bytes[kChRecordSize];
    RecordToBytes(At(n), bytes);
    image.WriteBlock(address, bytes, kChRecordSize);
    if (withName)
        WriteName(image, layout_, n - 1, At(n).name);
}

template <typename Each>
void ChData::ForEachRecord(ChLayout layout, Each each)
{
    // Records 1..99 are at the same addresses in both layouts. The hidden block is numbered from
    // 100 or from 232 depending on the layout, and the extended layout adds 100..231 after it.
    for (int n = 1; n <= 99; ++n)
        each(n, ChAddr::kRecords + kChRecordSize * (n - 1));
    const int hidden = FirstHiddenChannel(layout);
    for (int k = 0; k < kHiddenChannelCount; ++k)
        each(hidden + k, ChAddr::kHiddenRecords + kChRecordSize * k);
    if (layout == ChLayout::Extended)
        for (int n = 100; n <= 231; ++n)
            each(n, ChAddr::kExtRecords + kChRecordSize * (n - 100));
}

void ChData::LoadFromImage(const ImageBlocks& image)
{
    // Numbers the map yields beyond Count() are skipped by the InTable check in LoadRecord.
    ForEachRecord(layout_, [&](int n, int address) { LoadRecord(image, n, address); });
}

void ChData::LoadFromImage(const uint8_t* image, int size)
{
    // The bytes are wrapped read-only; a null pointer loads every record byte as 0.
    LoadFromImage(ByteImage(image, size));
}

void ChData::SaveToImage(ImageBlocks& image) const
{
    ForEachRecord(layout_, [&](int n, int address) { SaveRecord(image, n, address); });
}

void ChData::SaveRecordsToImage(ImageBlocks& image) const
{
    // This is the same walk as SaveToImage, but it leaves every name area in the image as it was.
    ForEachRecord(layout_, [&](int n, int address) { SaveRecord(image, n, address, false); });
}

void ChData::SaveChangesToImage(ImageBlocks& image, const ChData& loaded) const
{
    ForEachRecord(layout_, [&](int n, int address) {
        // Each record's 8 bytes are always written; only the name is written conditionally.
        SaveRecord(image, n, address, false);
        // The short layout's channel 100 (name index 99) never has its name written here, so that
        // slot keeps its bytes in the image.
        if (!InTable(n) || (layout_ == ChLayout::Short && n - 1 == 99))
            return;
        CH_DATA_STRUCT before;
        // A name is written when it differs from the loaded table's name or when the loaded table
        // has no such record, so an unchanged name keeps its stored bytes exactly.
        if (loaded.GetRaw(n, before) != 0 || before.name != At(n).name)
            WriteName(image, layout_, n - 1, At(n).name);
    });
}

void ChData::SaveToImage(uint8_t* image, int size) const
{
    ByteImage blocks(image, size);
    SaveToImage(blocks);
}

int ChData::GetRaw(int n, CH_DATA_STRUCT& record) const
{
    // Returns -1 for a number outside the table and leaves record as it was; otherwise it copies
    // the record and returns 0.
    if (!InTable(n))
        return -1;
    record = At(n);
    return 0;
}

bool ChData::PutRaw(int n, const CH_DATA_STRUCT& record)
{
    if (!InTable(n))
        return false;
    At(n) = record;
    return true;
}

int ChData::GetNormal(int n, CH_NORMAL_STRUCT& channel) const
{
    if (!InTable(n))
        return -1;
    const CH_DATA_STRUCT& r = At(n);
    // Each frequency's extra code bit is kept in a flag byte: the transmit bit in flags A, the
    // receive bit in flags B.
    channel.txFrequency = DecodeFrequency(band_, r.txCode, (r.flagsA & ChFlagA::kTxFreqFlag) != 0);
    channel.rxFrequency = DecodeFrequency(band_, r.rxCode, (r.flagsB & ChFlagB::kRxFreqFlag) != 0);
    channel.txSubtone = r.txSubtone;
    channel.rxSubtone = r.rxSubtone;
    channel.flagsA = r.flagsA;
    channel.flagsB = r.flagsB;
    channel.name = r.name;
    return 0;
}

bool ChData::PutNormal(int n, const CH_NORMAL_STRUCT& channel)
{
    if (!InTable(n))
        return false;
    CH_DATA_STRUCT r;
    bool txFlag = false;
    bool rxFlag = false;
    EncodeFrequency(band_, channel.txFrequency, r.txCode, txFlag);
    EncodeFrequency(band_, channel.rxFrequency, r.rxCode, rxFlag);
    r.txSubtone = static_cast<uint8_t>(channel.txSubtone);
    r.rxSubtone = static_cast<uint8_t>(channel.rxSubtone);
    // The caller's frequency flag bits are replaced by what the encoder produced, so only the
    // frequencies decide them.
    r.flagsA = static_cast<uint8_t>((channel.flagsA & ~ChFlagA::kTxFreqFlag) | (txFlag ? ChFlagA::kTxFreqFlag : 0));
    r.flagsB = static_cast<uint8_t>((channel.flagsB & ~ChFlagB::kRxFreqFlag) | (rxFlag ? ChFlagB::kRxFreqFlag : 0));
    r.name = channel.name;
    At(n) = r;
    return true;
}

int ChData::GetGroup(int n, CH_GROUP_STRUCT& group) const
{
    if (!InTable(n))
        return -1;
    const CH_DATA_STRUCT& r = At(n);
    uint8_t bytes[kChRecordSize];
    RecordToBytes(r, bytes);
    // The members are unpacked from bytes 0..5, which a normal channel uses for its codes and
    // subtones.
    group.members = UnpackMembers(bytes, (r.flagsA & ChFlagA::kEightMembers) != 0, layout_);
    group.flagsA = r.flagsA;
    group.flagsB = r.flagsB;
    group.name = r.name;
    return 0;
}

bool ChData::PutGroup(int n, const CH_GROUP_STRUCT& group)
{
    if (!InTable(n))
        return false;
    uint8_t bytes[kChRecordSize];
    PackMembers(group.members, (group.flagsA & ChFlagA::kEightMembers) != 0, layout_, bytes);
    // The stored record is always enabled and marked as a group, whatever flags the caller passes.
    bytes[6] = static_cast<uint8_t>(group.flagsA | ChFlagA::kEnabled | ChFlagA::kGroup);
    bytes[7] = group.flagsB;
    CH_DATA_STRUCT r;
    BytesToRecord(bytes, r);
    r.name = group.name;
    At(n) = r;
    return true;
}

bool ChData::ClearRecord(int n)
{
    if (!InTable(n))
        return false;
    // A cleared record is all zero, not the 0xFF erased pattern: it is neither used nor erased,
    // and it is disabled.
    At(n) = CH_DATA_STRUCT{};
    return true;
}

bool ChData::IsUsed(int n) const
{
    if (!InTable(n))
        return false;
    const CH_DATA_STRUCT& r = At(n);
    // In use means not erased and either enabled or holding a receive code, so a disabled channel
    // that has a frequency still counts.
    return !IsErased(n) && ((r.flagsA & ChFlagA::kEnabled) != 0 || r.rxCode != 0);
}

bool ChData::IsErased(int n) const
{
    if (!InTable(n))
        return false;
    const CH_DATA_STRUCT& r = At(n);
    // Erased means 0xFF in every byte, except that the receive code may also be 0.
    return r.txCode == 0xFFFF && r.txSubtone == 0xFF && r.rxSubtone == 0xFF && r.flagsA == 0xFF && r.flagsB == 0xFF
        && (r.rxCode == 0 || r.rxCode == 0xFFFF);
}

bool ChData::IsFree(int n) const
{
    return InTable(n) && !IsUsed(n);
}

bool ChData::IsGroup(int n) const
{
    return InTable(n) && (At(n).flagsA & ChFlagA::kGroup) != 0;
}

bool ChData::IsDisabled(int n) const
{
    return InTable(n) && (At(n).flagsA & ChFlagA::kEnabled) == 0;
}

bool ChData::IsCbSlot(int n) const
{
    // This depends only on the number; ChannelRules::IsReservedCbSlot also takes the layout and
    // the CB setting into account.
    return InTable(n) && n >= 101 && n <= 180;
}

int ChData::FirstUsed() const
{
    // The enabled-or-receive-code test is applied directly, without the erased check that IsUsed
    // makes.
    for (int n = 1; n <= Count(); ++n)
        if ((At(n).flagsA & ChFlagA::kEnabled) != 0 || At(n).rxCode != 0)
            return n;
    return 0;
}

int ChData::NextFree(int start) const
{
    if (start < 0)
        return 0;
    // The search starts after start and stops before Count(), so the last record is never
    // returned; a start of 0 begins at 1.
    for (int n = start + 1; n <= Count() - 1; ++n)
        if ((At(n).flagsA & ChFlagA::kEnabled) == 0 && At(n).rxCode == 0)
            return n;
    return 0;
}

int ChData::GroupOf(int n) const
{
    if (!InTable(n))
        return 0;
    constexpr uint8_t kEnabledGroup = ChFlagA::kEnabled | ChFlagA::kGroup;
    for (int g = 1; g <= Count(); ++g) {
        // Only groups that are enabled and in use are searched, lowest number first, so the first
        // group listing n wins: if groups 3 and 7 both hold channel 12, GroupOf(12) is 3.
        if ((At(g).flagsA & kEnabledGroup) != kEnabledGroup || !IsUsed(g))
            continue;
        CH_GROUP_STRUCT group;
        GetGroup(g, group);
        // Empty places decode to 0, and n is inside the table at this point, so an empty place
        // never matches.
        for (int32_t member : group.members)
            if (member == n)
                return g;
    }
    return 0;
}
