/*
 * Describes every setting of a ql4100p image for the YAML text: each window becomes a group built
 * from its field table and one codec per shown setting, and the channel records become a list
 * keyed by channel number. A codec's show turns image bytes into text, or gives none when the
 * bytes are not what the editor would store; its store checks a text and writes the bytes, or
 * returns the reason for a refusal. An image of 8192 bytes selects the extended layout, which
 * moves channel records and names and widens channel ranges. Channel settings are built from the
 * image's current flag byte, so which settings a record has depends on its kind.
 */
#include "config/ConfigSchema.h"

#include "pmr/CbOptionsFields.h"
#include "pmr/ChannelRules.h"
#include "pmr/Chdata.h"
#include "pmr/Ctcss.h"
#include "pmr/OptionsFields.h"
#include "pmr/SelcallFields.h"
#include "pmr/UserButtonFields.h"
#include "radio/Radiotype.h"
#include "service/EngineeringFields.h"
#include "service/HardwareFields.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>

// The settings of a ql4100p image: the editors' windows, the service
// windows and the channel list.
namespace ConfigText {

namespace {

// ---- numbers, times and texts ----------------------------------------------

// A flag the window only ever clears: it shows when clear, and true is
// refused with the reason.
Codec ClearFlagCodec(int address, int mask, const QString& reason)
{
    Codec c;
    // Shows "false" only while the masked bit is clear. A set bit shows nothing, so that bit
    // travels with the raw blocks.
    c.show = [=](const Image& image) -> std::optional<QString> {
        if (ByteAt(image, address) & mask)
            return std::nullopt;
        return QStringLiteral("false");
    };
    // Text that is not a flag at all gets the generic reason. "true" gets the caller's reason, so
    // the bit can only ever be cleared.
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        bool on = false;
        if (!ParseFlag(text, &on))
            return QStringLiteral("must be false");
        if (on)
            return reason;
        // Only the masked bit changes; the other bits of the byte stay as they were.
        SetByteAt(image, address, ByteAt(image, address) & ~mask);
        return std::nullopt;
    };
    return c;
}

// The codec with nothing shown: its bits go with the raw blocks.
Codec Unshown(Codec codec)
{
    // The store is kept, so a text that names the setting still writes it, although export never
    // shows it.
    codec.show = [](const Image&) -> std::optional<QString> { return std::nullopt; };
    return codec;
}

Setting Owned(const QString& key, std::vector<FieldBits> bits, Codec codec)
{
    // The two trailing members are left false and empty; only the key, the owned bits and the
    // codec come from the caller.
    return Setting{key, std::move(bits), std::move(codec), false, {}};
}

// ---- channels ----------------------------------------------------------------

ChLayout LayoutOf(const Image& image)
{
    // Any size other than 8192 counts as the short layout. PmrSchemaFor tests the same size, so
    // its layout and this one agree.
    return image.size() == 8192 ? ChLayout::Extended : ChLayout::Short;
}

bool VhfRadio(const Image& image)
{
    // The band comes from the hardware byte, decoded as a PMR image. It decides which frequency
    // codes and ranges the channel codecs accept.
    return IsVhf(DecodeHardware(Deliverable::Pmr, ByteAt(image, RadioIdent::kHardwareAddress)));
}

// As the channel list reads its switch: never on a VHF radio.
bool CbOn(const Image& image)
{
    // Bit 0x08 of the CB switch byte turns the CB channels on, but a VHF radio overrides it.
    // ChannelChoiceCodec and the channel list depend on this to show or hide the CB records.
    return !VhfRadio(image) && (ByteAt(image, OptionsField::kCbSwitch) & 0x08) != 0;
}

QString BandName(ChBand band)
{
    // Every band other than Vhf is named UHF.
    return band == ChBand::Vhf ? QStringLiteral("VHF") : QStringLiteral("UHF");
}

int RecordAddress(ChLayout layout, int n)
{
    // Hidden numbers are tested first, so they never fall into the two normal regions. For
    // example, channel 5 is at kRecords + 4 * kChRecordSize, channel 100 at kExtRecords, and the
    // first hidden channel at kHiddenRecords.
    const int hidden = FirstHiddenChannel(layout);
    if (n >= hidden)
        return ChAddr::kHiddenRecords + kChRecordSize * (n - hidden);
    if (n <= 99)
        return ChAddr::kRecords + kChRecordSize * (n - 1);
    return ChAddr::kExtRecords + kChRecordSize * (n - 100);
}

// The bytes of a channel's name, first character first (Chdata.h); none
// for a hidden channel of the short layout, whose slot (99) the CB maps
// share.
std::vector<int> NameAddresses(ChLayout layout, int n)
{
    // Returns the addresses in reading order; the codecs walk this order to build and write the
    // name.
    std::vector<int> at;
    const int index = n - 1;
    // In the short layout only channels 1 to 99 have a name slot. Any other number gets an empty
    // list, and ChannelSettings then adds no name setting.
    if (layout == ChLayout::Short) {
        if (n <= 99)
            for (int i = 0; i < kShortNameLength; ++i)
                at.push_back(ChAddr::kNameSlots + kShortNameLength * index + i);
        return at;
    }
    // In the extended layout channels 1 to 99 have a 6-byte head read first, followed by the same
    // short slot the short layout uses.
    if (index <= 98) {
        for (int i = 0; i < 6; ++i)
            at.push_back(ChAddr::kNameHeads + 6 * index + i);
        for (int i = 0; i < kShortNameLength; ++i)
            at.push_back(ChAddr::kNameSlots + kShortNameLength * index + i);
        return at;
    }
    // Channels 100 to 231 (index 99 to 230) use the extended name table, and higher numbers use
    // the hidden name table. For example, channel 232 starts at kHiddenNames + 0.
    const int record = index <= 230 ? ChAddr::kExtNames + kExtendedNameLength * (index - 99)
                                    : ChAddr::kHiddenNames + kExtendedNameLength * (index - 231);
    // Inside an extended record the name starts at byte 5 and wraps round to bytes 0 to 4, so
    // these bytes are listed in that order.
    for (int i = 5; i < kExtendedNameLength; ++i)
        at.push_back(record + i);
    for (int i = 0; i < 5; ++i)
        at.push_back(record + i);
    return at;
}

const QString& NameCharacters()
{
    // Only upper case, digits, space and + - * . are in this set. A byte outside it, such as 0xFF
    // or a lower-case letter, makes a name or tag show nothing.
    static const QString shown = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 +-*.");
    return shown;
}

// A name as the editor writes it: characters the radio shows, then 0x00
// to the end. Other bytes (0xFF fill, lower case) do not show.
Codec NameCodec(const std::vector<int>& at, ChLayout layout)
{
    Codec c;
    // Characters are taken until the first 0. Any non-zero byte after that, or any character
    // outside the shown set, hides the name. For example, "AB" then zeros shows "AB", "A", 0, "B"
    // shows nothing, and all zeros shows an empty name.
    c.show = [at](const Image& image) -> std::optional<QString> {
        QString name;
        bool ended = false;
        for (int a : at) {
            const int b = ByteAt(image, a);
            if (ended || b == 0) {
                if (b != 0)
                    return std::nullopt;
                ended = true;
                continue;
            }
            if (!NameCharacters().contains(QChar(b)))
                return std::nullopt;
            name += QChar(b);
        }
        return name;
    };
    c.store = [at, layout](Image& image, const QString& text) -> std::optional<QString> {
        // AcceptName decides. The checks below only choose the reason: length is reported first,
        // then the first character that cannot be typed.
        const std::optional<QString> name = ChannelRules::AcceptName(text, layout);
        if (!name) {
            if (text.size() > static_cast<int>(at.size()))
                return QStringLiteral("is longer than %1 characters").arg(at.size());
            for (QChar ch : text)
                if (!ChannelRules::TypedNameCharacters().contains(ch))
                    return QStringLiteral("holds \"%1\", which the radio cannot show (it shows A-Z, 0-9, space and + - * .)").arg(ch);
            return QStringLiteral("is not a name the radio shows");
        }
        // Writes the accepted characters and then 0 up to the last address, the same form show
        // reads back. For example, "AB" in ten bytes becomes 'A', 'B' and eight zeros.
        for (size_t i = 0; i < at.size(); ++i)
            SetByteAt(image, at[i], static_cast<int>(i) < name->size() ? name->at(static_cast<qsizetype>(i)).unicode() : 0);
        return std::nullopt;
    };
    return c;
}

QString FrequencyText(uint32_t hz)
{
    return ChannelRules::EditorText(hz) + QStringLiteral(" MHz");
}

// Why the band cannot hold a frequency as the editor would store it; none
// when it can.
std::optional<QString> FrequencyRefusal(ChBand band, uint32_t hz)
{
    // The checks run in a fixed order: above the ceiling, then in the other band (the reason names
    // that band), then off the channel step or outside what this band holds.
    if (hz > ChannelRules::kHighestFrequency)
        return QStringLiteral("must not be above 550 MHz");
    if (ChannelRules::OutOfBand(band, hz))
        return QStringLiteral("%1 is a %2 frequency; this radio is %3")
            .arg(FrequencyText(hz), BandName(band == ChBand::Vhf ? ChBand::Uhf : ChBand::Vhf), BandName(band));
    if (ChannelRules::Snap(hz) != hz || !ChannelRules::FrequencyFits(band, hz)) {
        QString reason = QStringLiteral("%1 is not a frequency a %2 channel holds").arg(FrequencyText(hz), BandName(band));
        const uint32_t nearest = ChannelRules::Snap(hz);
        // A "nearest" value is offered only when the snapped frequency passes these same checks
        // itself.
        if (nearest != hz && !FrequencyRefusal(band, nearest))
            reason += QStringLiteral(" (nearest %1)").arg(FrequencyText(nearest));
        return reason;
    }
    return std::nullopt;
}

// A frequency code (two bytes at address) with its flag bit. The transmit
// frequency 0 is "disabled", as the editor's Disable Transmit.
Codec FrequencyCodec(int address, int flagAddress, int flagMask, ChBand band, bool transmit)
{
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        // The code is stored low byte first. The extra flag bit is part of the frequency and sits
        // in a separate flag byte.
        const auto code = static_cast<uint16_t>(ByteAt(image, address) | (ByteAt(image, address + 1) << 8));
        const bool flag = (ByteAt(image, flagAddress) & flagMask) != 0;
        const uint32_t hz = DecodeFrequency(band, code, flag);
        uint16_t again = 0;
        bool againFlag = false;
        // The decoded frequency is encoded again. It is shown only if that gives back the same
        // code and flag and the frequency passes every check, so any other code is left to the raw
        // blocks.
        EncodeFrequency(band, hz, again, againFlag);
        if (again != code || againFlag != flag || FrequencyRefusal(band, hz))
            return std::nullopt;
        if (transmit && hz == 0)
            return QStringLiteral("disabled");
        return FrequencyText(hz);
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        // "disabled" matches in any case but only for transmit; it leaves hz at 0, which encodes
        // as the disabled code. A trailing "MHz" in any case is optional.
        QString t = text.trimmed();
        uint32_t hz = 0;
        if (!transmit || t.compare(QLatin1String("disabled"), Qt::CaseInsensitive) != 0) {
            if (t.endsWith(QLatin1String("MHz"), Qt::CaseInsensitive))
                t = t.left(t.size() - 3).trimmed();
            // Empty text and a leading minus are refused before parsing, with the same reason as
            // text that does not parse.
            const std::optional<uint32_t> parsed = t.isEmpty() || t.startsWith(QLatin1Char('-'))
                                                       ? std::nullopt
                                                       : ChannelRules::ParseFrequency(t);
            if (!parsed)
                return transmit ? QStringLiteral("must be a frequency in MHz (\"446.006250 MHz\") or disabled")
                                : QStringLiteral("must be a frequency in MHz (\"446.006250 MHz\")");
            hz = *parsed;
            if (const std::optional<QString> why = FrequencyRefusal(band, hz))
                return why;
        }
        uint16_t code = 0;
        bool flag = false;
        EncodeFrequency(band, hz, code, flag);
        // The low byte goes first, as show reads it, and only flagMask changes in the shared flag
        // byte.
        SetByteAt(image, address, code & 0xFF);
        SetByteAt(image, address + 1, code >> 8);
        const int byte = ByteAt(image, flagAddress);
        SetByteAt(image, flagAddress, flag ? (byte | flagMask) : (byte & ~flagMask));
        return std::nullopt;
    };
    return c;
}

// The subtone lists in their order: OFF, the CTCSS tones, the DCS codes.
Codec SubtoneCodec(int address)
{
    std::vector<std::pair<int, QString>> choices;
    // Positions run from 0 to the last DCS code, each mapped to its stored code and text. The
    // choices therefore follow position order rather than code order.
    for (int position = 0; position <= kSubtoneLastDcs; ++position) {
        const int code = PositionToSubtone(position);
        choices.emplace_back(code, SubtoneText(code));
    }
    // The mask 0xFF means the whole byte is the subtone.
    return ChoiceCodec(address, 0xFF, choices);
}

// A group's members, in place order, and the form: "1 5 7 of 6" (places 1..6)
// or "of 8". Members show only as the group editor stores them: at the
// first places, each once, every other place empty.
Codec MembersCodec(int address, int flagsA, ChLayout layout)
{
    // Every group keeps its members in the first six bytes of the record, packed according to the
    // layout and the eight-member form.
    auto bytesOf = [address](const Image& image, uint8_t bytes[6]) {
        for (int i = 0; i < 6; ++i)
            bytes[i] = static_cast<uint8_t>(ByteAt(image, address + i));
    };
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        uint8_t bytes[6];
        bytesOf(image, bytes);
        // The kEightMembers bit in flag byte A selects the form, and the form changes how the six
        // bytes unpack.
        const bool eight = (ByteAt(image, flagsA) & ChFlagA::kEightMembers) != 0;
        const std::array<int32_t, kGroupPlaces> members = UnpackMembers(bytes, eight, layout);
        uint8_t again[6];
        PackMembers(members, eight, layout, again);
        QStringList numbers;
        bool gap = false;
        // Members must fill the first places without gaps or repeats. For example, members 1, 5,
        // 7, 0, 0, 0 in the six form show "1 5 7 of 6", and {1, 0, 5, ...} shows nothing.
        for (int32_t m : members) {
            if (m == 0) {
                gap = true;
                continue;
            }
            if (gap || numbers.contains(QString::number(m)))
                return std::nullopt;
            numbers << QString::number(m);
        }
        // The members are packed again, and the group shows only if that reproduces the same six
        // bytes, so unused bits that are set also hide it.
        if (std::memcmp(bytes, again, 6) != 0)
            return std::nullopt;
        const QString form = eight ? QStringLiteral("of 8") : QStringLiteral("of 6");
        return numbers.isEmpty() ? QStringLiteral("none ") + form : numbers.join(QLatin1Char(' ')) + QLatin1Char(' ') + form;
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        // The list and the form are both optional. An empty text matches and gives no members,
        // which clears the group while keeping its form.
        static const QRegularExpression pattern(QStringLiteral("^\\s*(none|[0-9]+(?:\\s+[0-9]+)*)?\\s*(?:of\\s+([68]))?\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = pattern.match(text);
        if (!m.hasMatch())
            return QStringLiteral("must be channel numbers and the form, such as \"1 5 7 of 6\" or \"none of 8\"");
        // With no "of 6" or "of 8" the form already in the image is kept. For example, "3 4" with
        // the bit clear gives six places.
        const bool eight = m.captured(2).isEmpty() ? (ByteAt(image, flagsA) & ChFlagA::kEightMembers) != 0
                                                   : m.captured(2) == QLatin1String("8");
        const int places = eight ? 8 : 6;
        std::array<int32_t, kGroupPlaces> members{};
        const QString list = m.captured(1);
        const QStringList numbers = list.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0
                                        ? QStringList()
                                        : list.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Too many numbers are refused before any single number is checked. For example, seven
        // numbers "of 6" gives "has 7 members; a group of 6 holds at most 6".
        if (numbers.size() > places)
            return QStringLiteral("has %1 members; a group of %2 holds at most %2").arg(numbers.size()).arg(places);
        const int hidden = FirstHiddenChannel(layout);
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            const int n = numbers[i].toInt();
            // A repeat is found by comparing the typed text, and the place is its position in the
            // list.
            if (numbers.indexOf(numbers[i]) != i)
                return QStringLiteral("holds channel %1 twice").arg(n);
            if (!ChannelRules::IsMemberNumber(layout, eight, n))
                return QStringLiteral("cannot hold channel %1: a group of %2 holds channels 1 to %3 and %4 to %5")
                    .arg(n).arg(places).arg(HighestMemberChannel(layout, eight)).arg(hidden).arg(hidden + kHiddenChannelCount - 1);
            // Members fill the places in typed order; every place after the last typed member
            // stays 0.
            members[static_cast<size_t>(i)] = n;
        }
        uint8_t bytes[6];
        // The bytes are written before the eight bit is set or cleared, and both come from the
        // same form.
        PackMembers(members, eight, layout, bytes);
        for (int i = 0; i < 6; ++i)
            SetByteAt(image, address + i, bytes[i]);
        const int a = ByteAt(image, flagsA);
        SetByteAt(image, flagsA, eight ? (a | ChFlagA::kEightMembers) : (a & ~ChFlagA::kEightMembers));
        return std::nullopt;
    };
    return c;
}

// A record's settings follow its group bit, so an import stores the kind
// first. A group owns its group and enabled bits (both set), a normal
// channel its group and voting bits (both clear), so that a zero record
// takes a new channel. A kind that changes starts the record afresh, as
// deleting and adding in the channel list does: the frequencies or
// members, subtones and flags all cleared (the name stays); the item's
// other settings then fill it. "unused" clears the record, as Delete does.
Codec KindCodec(int record, int n, bool group, int highestGroup)
{
    // Flag byte A is at record + 6. A group's mask includes kEnabled and a normal channel's
    // includes kSignalVote, the same bits ChannelSettings gives this setting.
    const int flagsA = record + 6;
    const int mask = ChFlagA::kGroup | (group ? ChFlagA::kEnabled : ChFlagA::kSignalVote);
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        // A group shows only when both of its bits are set, and a normal channel only when both
        // are clear. Any mixed state hides the kind.
        const int bits = ByteAt(image, flagsA) & mask;
        if (group ? bits != mask : bits != 0)
            return std::nullopt;
        return group ? QStringLiteral("group") : QStringLiteral("normal");
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("unused")) {
            // Delete in the channel list: refused for a group's member.
            const ChLayout layout = LayoutOf(image);
            ChData table(ChannelRules::TableSize(layout), layout);
            table.LoadFromImage(image.data(), static_cast<int>(image.size()));
            if (const int g = table.GroupOf(n))
                return QStringLiteral("channel %1 is used in group channel %2").arg(n).arg(g);
            // All kChRecordSize bytes, the flag bytes included, are zeroed.
            for (int i = 0; i < kChRecordSize; ++i)
                SetByteAt(image, record + i, 0);
            return std::nullopt;
        }
        if (t != QLatin1String("normal") && t != QLatin1String("group"))
            return QStringLiteral("must be normal, group or unused");
        const bool wanted = t == QLatin1String("group");
        // Only channels up to highestGroup may become groups. The check applies only when a normal
        // record turns into a group.
        if (wanted && !group && n > highestGroup)
            return QStringLiteral("channel %1 cannot be a group: groups are channels 1 to %2").arg(n).arg(highestGroup);
        // When the kind changes, the whole record is zeroed. A new group then gets kGroup and
        // kEnabled, while a new normal channel keeps all zeros, which shows as "normal".
        if (wanted != group) {
            for (int i = 0; i < kChRecordSize; ++i)
                SetByteAt(image, record + i, 0);
            if (wanted)
                SetByteAt(image, flagsA, ChFlagA::kGroup | ChFlagA::kEnabled);
            return std::nullopt;
        }
        // When the kind stays the same, only the kind's bits are forced: set for a group, cleared
        // for a normal channel. For example, erased flags 0xFF with "normal" clear kGroup and
        // kSignalVote and keep the other bits.
        const int a = ByteAt(image, flagsA);
        SetByteAt(image, flagsA, group ? (a | mask) : (a & ~mask));
        return std::nullopt;
    };
    return c;
}

std::vector<Setting> ChannelSettings(const Image& image, int n)
{
    const ChLayout layout = LayoutOf(image);
    // The band and layout are read from the image these settings will describe, so a VHF image
    // gets VHF frequency rules.
    const ChBand band = VhfRadio(image) ? ChBand::Vhf : ChBand::Uhf;
    const int r = RecordAddress(layout, n);
    // Flag byte A is at r + 6 and flag byte B at r + 7. Both are shared by several flag settings,
    // each owning only its own bit.
    const int a = r + 6;
    const int b = r + 7;
    const int flags = ByteAt(image, a);
    // Erased flags (0xFF) read as a free normal record, so that an item
    // can make a channel of it; nothing of such a record shows.
    const bool group = (flags & ChFlagA::kGroup) && flags != 0xFF;
    // This is true only for flags of 0xFF, the one value that has kGroup set and yet is not a
    // group.
    const bool erasedFlags = !group && (flags & ChFlagA::kGroup);

    std::vector<Setting> s;
    // Each plain flag owns one bit and uses FlagCodec.
    auto flag = [&](const char* key, int address, int mask) {
        s.push_back(Owned(QString::fromLatin1(key), {{address, mask}}, FlagCodec(address, mask)));
    };
    s.push_back(Owned(QStringLiteral("kind"), {{a, ChFlagA::kGroup | (group ? ChFlagA::kEnabled : ChFlagA::kSignalVote)}},
                      KindCodec(r, n, group, ChannelRules::HighestNormalChannel(layout))));
    // A hidden channel of the short layout has no name bytes, so it gets no name setting.
    const std::vector<int> name = NameAddresses(layout, n);
    if (!name.empty()) {
        std::vector<FieldBits> bits;
        for (int at : name)
            bits.push_back({at, 0xFF});
        s.push_back(Owned(QStringLiteral("name"), bits, NameCodec(name, layout)));
    }
    if (group) {
        // A group owns all six member bytes and the eight-member bit. It returns before any
        // frequency or subtone settings, since it has none.
        s.push_back(Owned(QStringLiteral("members"),
                              {{r, 0xFF}, {r + 1, 0xFF}, {r + 2, 0xFF}, {r + 3, 0xFF}, {r + 4, 0xFF}, {r + 5, 0xFF},
                               {a, ChFlagA::kEightMembers}},
                              MembersCodec(r, a, layout)));
        // The voting choice is read through the kSignalVote mask: value 0 is busy voting and value
        // 1 is signal strength voting.
        s.push_back(Owned(QStringLiteral("voting"), {{a, ChFlagA::kSignalVote}},
                              ChoiceCodec(a, ChFlagA::kSignalVote,
                                          {{0, QStringLiteral("Busy Voting")}, {1, QStringLiteral("Signal Strength Voting")}})));
        flag("busy_lockout", a, ChFlagA::kBusyLockout);
        flag("low_power", a, ChFlagA::kLowPower);
        flag("quiet_memory", b, ChFlagB::kQuiet);
        flag("squelch_switch", b, ChFlagB::kSquelchSwitch);
        return s;
    }
    // Transmit uses bytes r and r + 1 with the transmit flag bit of byte A. Receive uses bytes r +
    // 2 and r + 3 with the receive flag bit of byte B.
    s.push_back(Owned(QStringLiteral("tx_frequency"), {{r, 0xFF}, {r + 1, 0xFF}, {a, ChFlagA::kTxFreqFlag}},
                          FrequencyCodec(r, a, ChFlagA::kTxFreqFlag, band, true)));
    s.push_back(Owned(QStringLiteral("rx_frequency"), {{r + 2, 0xFF}, {r + 3, 0xFF}, {b, ChFlagB::kRxFreqFlag}},
                          FrequencyCodec(r + 2, b, ChFlagB::kRxFreqFlag, band, false)));
    s.push_back(Owned(QStringLiteral("tx_subtone"), {{r + 4, 0xFF}}, SubtoneCodec(r + 4)));
    s.push_back(Owned(QStringLiteral("rx_subtone"), {{r + 5, 0xFF}}, SubtoneCodec(r + 5)));
    // A hidden channel of the short layout may only have enabled cleared; any other channel has a
    // normal enabled flag.
    if (ChannelRules::IsShortHidden(layout, n))
        s.push_back(Owned(QStringLiteral("enabled"), {{a, ChFlagA::kEnabled}},
                              ClearFlagCodec(a, ChFlagA::kEnabled, QStringLiteral("a hidden channel is never a normal channel"))));
    else
        flag("enabled", a, ChFlagA::kEnabled);
    flag("talk_around", a, ChFlagA::kTalkAround);
    flag("busy_lockout", a, ChFlagA::kBusyLockout);
    flag("low_power", a, ChFlagA::kLowPower);
    flag("subtone_voting", a, ChFlagA::kVoteSubtone);
    flag("open_scan_memory", b, ChFlagB::kOpenScan);
    flag("group_scan_memory", b, ChFlagB::kGroupScan);
    flag("quiet_memory", b, ChFlagB::kQuiet);
    flag("squelch_switch", b, ChFlagB::kSquelchSwitch);
    flag("narrow_band", b, ChFlagB::kNarrow);
    flag("ctcss_warm_start", b, ChFlagB::kWarmStart);
    flag("digital_selcall", b, ChFlagB::kMdc1200);
    // Every setting of an erased record is hidden from export, but its store still works, so an
    // imported item can turn the record into a channel.
    if (erasedFlags)
        for (Setting& setting : s)
            setting.codec = Unshown(setting.codec);
    return s;
}

// ---- windows -----------------------------------------------------------------

// Alarm times in 100 ms, shown as the page window's label does: ms below
// 10 s, s below a minute, then min, each only when whole.
Codec AlarmTimeCodec(int address)
{
    Codec c;
    c.show = [address](const Image& image) -> std::optional<QString> {
        // The word counts 100 ms steps, and values above kMaxAlarmTime hide the setting. For
        // example, 1200 shows "2 min", 150 shows "15 s", 95 shows "9500 ms", and 105 shows "10500
        // ms".
        const int tenths = WordAt(image, address);
        if (tenths > OptionsField::kMaxAlarmTime)
            return std::nullopt;
        if (tenths >= 600 && tenths % 600 == 0)
            return ScaledText(tenths / 600, 0, QStringLiteral("min"));
        if (tenths >= 100 && tenths % 10 == 0)
            return ScaledText(tenths / 10, 0, QStringLiteral("s"));
        return ScaledText(tenths * 100LL, 0, QStringLiteral("ms"));
    };
    c.store = [address](Image& image, const QString& text) -> std::optional<QString> {
        // The units must be in lower case. The value may have up to seven digits, so its product
        // in milliseconds always fits in a long long.
        static const QRegularExpression pattern(QStringLiteral("^\\s*([0-9]{1,7})\\s*(ms|s|min)\\s*$"));
        const QRegularExpressionMatch m = pattern.match(text);
        const QString reason = QStringLiteral("must be 0 ms to 9 min in steps of 100 ms (\"300 ms\", \"2 s\", \"1 min\")");
        if (!m.hasMatch())
            return reason;
        const long long value = m.captured(1).toLongLong();
        const QString unit = m.captured(2);
        const long long ms = unit == QLatin1String("min") ? value * 60000 : unit == QLatin1String("s") ? value * 1000 : value;
        // Values must be whole 100 ms steps within the maximum. For example, "2 s" is 2000 ms and
        // stores 20, while "150 ms" is refused.
        if (ms % 100 != 0 || ms / 100 > OptionsField::kMaxAlarmTime)
            return reason;
        SetWordAt(image, address, static_cast<int>(ms / 100));
        return std::nullopt;
    };
    return c;
}

// A channel choice of the page and recall lists: a channel (stored as its
// number - 1, up to last), a CB channel (100..179, shown as such while the
// CB channels are on) and, for the page, the current channel (255).
Codec ChannelChoiceCodec(int address, int last, bool current)
{
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        const int value = ByteAt(image, address);
        // 255 means the current channel only where the choice allows it.
        if (current && value == OptionsField::kCurrentChannel)
            return QStringLiteral("current channel");
        // While the CB channels are on, 100 to 179 show as "CB 01" to "CB 80". For example, 104
        // shows "CB 05", and with CB off that same value shows "channel 105" if last allows it.
        if (CbOn(image) && value >= 100 && value <= 179)
            return QStringLiteral("CB %1").arg(value - 99, 2, 10, QLatin1Char('0'));
        if (value + 1 <= last)
            return QStringLiteral("channel %1").arg(value + 1);
        return std::nullopt;
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        // The prefix matches in any case and the space before the number is optional, so "CB 80"
        // and "channel5" both match.
        static const QRegularExpression pattern(QStringLiteral("^(channel|cb)\\s*([0-9]{1,3})$"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QString t = text.trimmed();
        int value = -1;
        if (current && t.compare(QLatin1String("current channel"), Qt::CaseInsensitive) == 0) {
            value = OptionsField::kCurrentChannel;
        } else if (const QRegularExpressionMatch m = pattern.match(t); m.hasMatch()) {
            const int n = m.captured(2).toInt();
            if (m.captured(1).compare(QLatin1String("cb"), Qt::CaseInsensitive) == 0)
                value = n >= 1 && n <= 80 ? n + 99 : -1;
            else
                value = n >= 1 && n <= last ? n - 1 : -1;
        }
        if (value < 0)
            return QStringLiteral("must be \"channel 1\" to \"channel %1\"%2 or \"CB 01\" to \"CB 80\"")
                .arg(last)
                .arg(current ? QStringLiteral(", \"current channel\"") : QString());
        SetByteAt(image, address, value);
        return std::nullopt;
    };
    return c;
}

// A DTMF memory: its tones, then the end mark and 0xF in every half byte
// after it (as an erased memory reads). Memories with other bytes after
// the end do not show.
Codec DtmfCodec(int memory)
{
    const int address = Dtmf::Address(memory);
    // Tones are packed two to a byte, with the even-numbered tone in the high half.
    auto half = [address](const Image& image, int i) {
        const int byte = ByteAt(image, address + i / 2);
        return i % 2 == 0 ? byte >> 4 : byte & 0x0F;
    };
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        QString tones;
        int i = 0;
        // Tones are read until the first nibble that is not a tone code. Every nibble after that
        // must be the end mark, or the memory shows nothing.
        for (; i < Dtmf::kMaxTones && half(image, i) < Dtmf::Tones().size(); ++i)
            tones += Dtmf::Tones().at(half(image, i));
        for (; i < Dtmf::kMaxTones; ++i)
            if (half(image, i) != Dtmf::kEnd)
                return std::nullopt;
        return tones;
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        const std::optional<QString> tones = Dtmf::Accept(text.trimmed());
        if (!tones)
            return QStringLiteral("must be up to %1 tones of 0-9, *, # and p").arg(Dtmf::kMaxTones);
        // Each of the kBytes bytes is rebuilt from scratch. Places after the last tone get the end
        // mark, which also overwrites any tones from a longer earlier memory.
        for (int b = 0; b < Dtmf::kBytes; ++b) {
            int value = 0;
            for (int i = 2 * b; i < 2 * b + 2; ++i) {
                const int code = i < tones->size() ? Dtmf::ToneCode(tones->at(i)) : Dtmf::kEnd;
                value = (value << 4) | code;
            }
            SetByteAt(image, address + b, value);
        }
        return std::nullopt;
    };
    return c;
}

// Tone digits, two a byte, all of them shown ("12345000"). An ident
// shorter than the tone count the selcall window sets is refused.
Codec ToneDigitsCodec(int address, int bytes, bool erasedHidden, bool counted)
{
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        QString digits;
        bool erased = true;
        for (int i = 0; i < bytes; ++i) {
            const int b = ByteAt(image, address + i);
            erased = erased && b == 0xFF;
            // Each byte is printed as two upper-case hex digits. For example, bytes 0x12 and 0x34
            // show "1234".
            digits += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        }
        // The window shows an erased memory as zeros.
        if (erasedHidden && erased)
            return std::nullopt;
        return digits;
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        const QString t = text.trimmed().toUpper();
        const std::optional<std::vector<uint8_t>> parsed = ToneDigits::Parse(t, bytes);
        // An empty text is refused even when Parse accepts it.
        if (!parsed || t.isEmpty())
            return QStringLiteral("must be 1 to %1 tone digits (0-9, A-F)").arg(2 * bytes);
        if (counted) {
            // The predictive tone count is the high nibble of kToneCounts, clamped to the window's
            // range. For example, with a count of 5, "1234" is refused.
            const int tones = std::clamp(ByteAt(image, SelcallField::kToneCounts) >> 4, SelcallField::kMinTones, SelcallField::kMaxTones);
            if (t.size() < tones)
                return QStringLiteral("must have at least %1 digits, the selcall window's predictive tones").arg(tones);
        }
        for (int i = 0; i < bytes; ++i)
            SetByteAt(image, address + i, (*parsed)[static_cast<size_t>(i)]);
        return std::nullopt;
    };
    return c;
}

// A selcall memory's tag: its characters padded with spaces, as the idents
// window stores them; "0" for a cleared tag (every byte 0).
Codec TagCodec(const std::vector<FieldBits>& at, ChLayout layout)
{
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        QString tag;
        bool zero = true;
        for (const FieldBits& b : at) {
            // Each character is the masked part of its byte, so bits outside the mask do not
            // change the tag.
            const int ch = ByteAt(image, b.address) & b.mask;
            zero = zero && ch == 0;
            tag += QChar(ch);
        }
        if (zero)
            return QStringLiteral("0");
        // Trailing spaces are padding and are removed before the characters are checked.
        while (tag.endsWith(QLatin1Char(' ')))
            tag.chop(1);
        for (QChar ch : tag)
            if (!NameCharacters().contains(ch))
                return std::nullopt;
        if (tag == QLatin1String("0"))
            return std::nullopt; // typed, "0" clears the tag
        return tag;
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        QString tag;
        // A typed "0" clears every character to 0, and that is how show tells a cleared tag apart.
        if (text.trimmed() == QLatin1String("0")) {
            tag = QString(static_cast<qsizetype>(at.size()), QChar(0));
        } else {
            const std::optional<QString> accepted = ChannelRules::AcceptName(text, layout);
            if (!accepted) {
                if (text.size() > static_cast<int>(at.size()))
                    return QStringLiteral("is longer than %1 characters").arg(at.size());
                return QStringLiteral("holds a character the radio cannot show (it shows A-Z, 0-9, space and + - * .)");
            }
            // The accepted tag is padded with spaces to the field length. For example, "AB" in six
            // places becomes "AB" followed by four spaces.
            tag = accepted->leftJustified(static_cast<qsizetype>(at.size()), QLatin1Char(' '));
        }
        for (size_t i = 0; i < at.size(); ++i) {
            const FieldBits& b = at[i];
            // Only the masked bits are written; the other bits of each byte keep their value.
            SetByteAt(image, b.address, (ByteAt(image, b.address) & ~b.mask) | (tag.at(static_cast<qsizetype>(i)).unicode() & b.mask));
        }
        return std::nullopt;
    };
    return c;
}

std::vector<Presented> RadioOptionsShown()
{
    using namespace OptionsField;
    std::vector<std::pair<int, QString>> emergency;
    const QStringList items = EmergencyToneItems();
    // Each emergency choice pairs the code for list position p with the item at p, so the choices
    // stay in the window's order.
    for (int p = 0; p < items.size(); ++p)
        emergency.emplace_back(EmergencyCode(p), items[p]);
    return {
        {QStringLiteral("options_time_out_seconds"), NumberCodec({.address = kTimeOut, .unit = QStringLiteral("s"), .minimum = 1})},
        {QStringLiteral("options_power_save_delay"), NumberCodec({.address = kPowerSaveDelay, .div = 5, .unit = QStringLiteral("s"), .minimum = 1, .maximum = 50})},
        {QStringLiteral("options_emergency_subtone"), ChoiceCodec(kEmergencyTone, 0xFF, emergency)},
    };
}

std::vector<Presented> MacTimersShown()
{
    using namespace OptionsField;
    return {
        {QStringLiteral("group_ignore_timer"), NumberCodec({.address = kMacIgnore, .div = 4, .unit = QStringLiteral("s"), .maximum = 63})},
        {QStringLiteral("group_hold_timer"), NumberCodec({.address = kMacHold, .unit = QStringLiteral("s")})},
        {QStringLiteral("group_revote_timer"), NumberCodec({.address = kMacResetRssi, .unit = QStringLiteral("s")})},
        {QStringLiteral("group_link_establish_time"), NumberCodec({.address = kRssiLet, .mul = 10, .unit = QStringLiteral("ms"), .maximum = 2550})},
    };
}

std::vector<Presented> PageAlarmShown(bool extended)
{
    using namespace OptionsField;
    return {
        {QStringLiteral("page_channel"), ChannelChoiceCodec(kPageChannel, extended ? 231 : 99, true)},
        {QStringLiteral("page_transmissions"), NumberCodec({.address = kPageRepeats, .offset = 1, .minimum = 1, .maximum = 10})},
        {QStringLiteral("alarm_in_transmissions"), NumberCodec({.address = kAlarmInRepeats, .offset = 1, .minimum = 1, .maximum = 10})},
        {QStringLiteral("alarm_in_lead_delay"), NumberCodec({.address = kAlarmInLeadDelay, .mul = 10, .unit = QStringLiteral("ms"), .maximum = 2550})},
        {QStringLiteral("alarm_on_time"), AlarmTimeCodec(kAlarmOn)},
        {QStringLiteral("alarm_off_time"), AlarmTimeCodec(kAlarmOff)},
        {QStringLiteral("alarm_pulses"), NumberCodec({.address = kAlarmPulses, .div = 2, .maximum = 100})},
    };
}

std::vector<Presented> CodeWordShown()
{
    TextRule rule;
    rule.address = OptionsField::kCodeWord;
    rule.length = OptionsField::kCodeWordLength;
    rule.pad = ' ';
    rule.upper = false;
    rule.accept = [](char ch) { return IsCodeWordCharacter(QChar::fromLatin1(ch)); };
    return {{QStringLiteral("code_word"), TextCodec(rule)}};
}

std::vector<Presented> SelcallShown()
{
    using namespace SelcallField;
    // Each group choice pairs the bits of item i with its text, and the receive and transmit
    // groups share the kGroups byte under different masks.
    auto groups = [](const QStringList& items) {
        std::vector<std::pair<int, QString>> out;
        for (int i = 0; i < items.size(); ++i)
            out.emplace_back(GroupBits(i), items[i]);
        return out;
    };
    std::vector<std::pair<int, QString>> periods;
    // Stored periods and their texts are paired by index.
    for (size_t i = 0; i < TonePeriods().size(); ++i)
        periods.emplace_back(TonePeriods()[i], TonePeriodItems()[static_cast<qsizetype>(i)]);
    return {
        {QStringLiteral("selcall_rx_group"), ChoiceCodec(kGroups, 0x03, groups(RxGroupItems()))},
        {QStringLiteral("selcall_tx_group"), ChoiceCodec(kGroups, 0x0C, groups(TxGroupItems()))},
        // Leading edge is bit 5, trailing edge bit 6 (mask value 1 and 2).
        {QStringLiteral("selcall_ptt_ani"), ChoiceCodec(kGroups, 0x60, Listed(PttAniItems()))},
        {QStringLiteral("selcall_tone_set"), ChoiceCodec(kToneSet, 0xF0, Listed(ToneSetItems()))},
        {QStringLiteral("selcall_predictive_tones"), NumberCodec({.address = kToneCounts, .mask = 0xF0, .minimum = kMinTones, .maximum = kMaxTones})},
        {QStringLiteral("selcall_non_predictive_tones"), NumberCodec({.address = kToneCounts, .mask = 0x0F, .minimum = kMinTones, .maximum = kMaxTones})},
        {QStringLiteral("selcall_display_tones"), NumberCodec({.address = kTonesDisplay, .minimum = kMinDisplay, .maximum = kMaxDisplay})},
        {QStringLiteral("selcall_tone_period"), ChoiceCodec(kTonePeriod, 0xFF, periods)},
        {QStringLiteral("selcall_lead_in_delay_time"), NumberCodec({.address = kLeadInDelay, .mul = 10, .unit = QStringLiteral("ms"), .maximum = kMaxLeadInDelay * 10})},
        {QStringLiteral("selcall_ani_lead_in_delay"), NumberCodec({.address = kPttLeadIn, .mul = 10, .unit = QStringLiteral("ms"), .maximum = kMaxPttLeadIn * 10})},
        {QStringLiteral("selcall_pause"), NumberCodec({.address = kPause, .unit = QStringLiteral("ms"), .maximum = kMaxPause})},
        {QStringLiteral("selcall_alert_duration"), NumberCodec({.address = kBeepDuration, .unit = QStringLiteral("s"), .maximum = kMaxBeepDuration})},
    };
}

std::vector<Presented> UserButtonsShown(bool extended)
{
    using namespace UserButtonField;
    std::vector<Presented> shown;
    const std::vector<std::pair<int, QString>> functions = Listed(KeyFunction::Texts());
    const std::vector<std::pair<int, QString>> speedDials = Listed(SelcallSpeedDialTexts());
    // Each user key gets a function choice and a selcall speed dial choice. The key's name, in
    // lower case, ends the setting's name.
    for (UserKey key : kUserKeys) {
        const QString name = KeyName(key).toLower();
        shown.push_back({QStringLiteral("button_") + name, ChoiceCodec(KeyFunctionAddress(key), 0xFF, functions)});
        shown.push_back({QStringLiteral("selcall_speed_dial_") + name, ChoiceCodec(SelcallSpeedDialAddress(key), 0xFF, speedDials)});
    }
    for (int m = 1; m <= kRecallMemories; ++m) {
        // The recall list reaches channel 256 in the extended layout and channel 99 in the short
        // one, and it has no current-channel choice.
        shown.push_back({QStringLiteral("recall_channel_m%1").arg(m), ChannelChoiceCodec(kRecallChannels + m - 1, extended ? 256 : 99, false)});
        shown.push_back({QStringLiteral("dtmf_memory_%1").arg(m), DtmfCodec(m)});
    }
    // The scan mode values are read under kScanModeBits. Bytes that match none of the four choices
    // are not shown as a scan mode.
    shown.push_back({QStringLiteral("scan_mode"),
                     ChoiceCodec(kScanMode, kScanModeBits,
                                 {{0x03, QStringLiteral("no Scan key")},
                                  {0x00, QStringLiteral("Scan key with mode toggle")},
                                  {0x02, QStringLiteral("Open Scan mode")},
                                  {0x06, QStringLiteral("Group Scan mode")}})});
    std::vector<std::pair<int, QString>> speeds;
    // Only the three speeds listed here become choices, each stored as the byte ToByte gives it.
    for (int item : {ScanSpeed::Slow, ScanSpeed::Medium, ScanSpeed::Fast})
        speeds.emplace_back(ScanSpeed::ToByte(static_cast<ScanSpeed::Item>(item)), ScanSpeed::Texts().at(item));
    shown.push_back({QStringLiteral("scan_speed"), ChoiceCodec(kScanSpeed, 0xFF, speeds)});
    std::vector<std::pair<int, QString>> rates;
    // Every rate from the minimum to the maximum, both included, becomes a choice that stores the
    // rate itself.
    for (int rate = kMinPriorityCheckRate; rate <= kMaxPriorityCheckRate; ++rate)
        rates.emplace_back(rate, PriorityCheckRateText(rate));
    shown.push_back({QStringLiteral("priority_check_rate"), ChoiceCodec(kPriorityCheckRate, 0xFF, rates)});
    return shown;
}


std::vector<Presented> CbOptionsShown()
{
    return {
        {QStringLiteral("cb_tx_subtone"), SubtoneCodec(CbField::kTxSubtone)},
        {QStringLiteral("cb_rx_subtone"), SubtoneCodec(CbField::kRxSubtone)},
    };
}

std::vector<Presented> SelcallIdentsShown(bool extended)
{
    // The radio ident is four bytes and is checked against the predictive tone count. The command
    // prefix is a single byte and is not checked.
    std::vector<Presented> shown{
        {QStringLiteral("selcall_radio_ident"), ToneDigitsCodec(SelcallField::kRadioIdent, 4, false, true)},
        {QStringLiteral("selcall_command_prefix"), ToneDigitsCodec(SelcallField::kPrefix, 1, false, false)},
    };
    const FieldTable& table = SelcallIdentsFieldTable(extended);
    const ChLayout layout = extended ? ChLayout::Extended : ChLayout::Short;
    for (int k = 0; k < SelcallMemory::Count(extended); ++k) {
        const QString memory = QStringLiteral("selcall_memory%1_").arg(k + 1);
        // A memory ident that reads as all 0xFF is hidden, because the window shows an erased
        // memory as zeros.
        shown.push_back({memory + QStringLiteral("ident"), ToneDigitsCodec(SelcallMemory::IdentAddress(k), 4, true, false)});
        // The tag is added only when the field table has "selcall_memoryN_tag", and it takes its
        // name and bits from that entry.
        if (const FieldInfo* tag = FindField(table, memory + QStringLiteral("tag")))
            shown.push_back({tag->name, TagCodec(tag->bits, layout)});
    }
    return shown;
}

RecordList PmrChannels()
{
    RecordList list;
    list.key = QStringLiteral("channels");
    list.numberKey = QStringLiteral("channel");
    // Lists each used record in table order, skipping the records the CB channels take while CB is
    // on.
    list.listed = [](const Image& image) {
        const ChLayout layout = LayoutOf(image);
        ChData table(ChannelRules::TableSize(layout), layout);
        table.LoadFromImage(image.data(), static_cast<int>(image.size()));
        const bool cbOn = CbOn(image);
        std::vector<int> numbers;
        for (int n = 1; n <= table.Count(); ++n)
            if (table.IsUsed(n) && !ChannelRules::IsReservedCbSlot(layout, cbOn, n))
                numbers.push_back(n);
        return numbers;
    };
    // The range comes from the image's layout. A number in a reserved CB record is refused only
    // while CB is on.
    list.refuse = [](const Image& image, int n) -> std::optional<QString> {
        const ChLayout layout = LayoutOf(image);
        const int count = ChannelRules::TableSize(layout);
        if (n < 1 || n > count)
            return QStringLiteral("must be a channel from 1 to %1").arg(count);
        if (ChannelRules::IsReservedCbSlot(layout, CbOn(image), n))
            return QStringLiteral("%1 is one of the records the CB channels take (101 to 180)").arg(n);
        return std::nullopt;
    };
    list.settings = ChannelSettings;
    // The kind is the lead key, so a record's kind is handled before its other settings.
    list.leadKey = QStringLiteral("kind");
    return list;
}

} // namespace

Schema PmrSchemaFor(const Kind& kind)
{
    // The same size test as LayoutOf, so the windows and the channel list agree on the layout.
    const bool extended = kind.size == 8192;
    Schema schema;
    // Byte 50 is listed whole as header bits.
    schema.headerBits.push_back({50, 0xFF});
    schema.groups.push_back(GroupFromTable(QStringLiteral("hardware"), QString(), PmrHardwareFieldTable(), HardwarePresented()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("radio_options"), QString(), RadioOptionsFieldTable(), RadioOptionsShown()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("group_channel_timers"), QString(), MacTimersFieldTable(), MacTimersShown()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("page_alarm"), QString(), PageAlarmFieldTable(), PageAlarmShown(extended)));
    schema.groups.push_back(GroupFromTable(QStringLiteral("code_word"), QString(), CodeWordFieldTable(), CodeWordShown()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("selcall"), QString(), SelcallFieldTable(), SelcallShown()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("selcall_idents"), QString(), SelcallIdentsFieldTable(extended), SelcallIdentsShown(extended)));
    schema.groups.push_back(GroupFromTable(QStringLiteral("user_buttons"), QString(), UserButtonFieldTable(), UserButtonsShown(extended)));
    schema.groups.push_back(GroupFromTable(QStringLiteral("cb_options"), QString(), CbOptionsFieldTable(), CbOptionsShown()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("engineering"), QString(), Engineering::EngineeringFieldTable(Deliverable::Pmr), EngineeringPresented(Deliverable::Pmr)));
    schema.lists.push_back(PmrChannels());
    return schema;
}

} // namespace ConfigText
