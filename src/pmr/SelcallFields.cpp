/*
 * Converts the selcall bytes of the radio image to and from editable settings, ident and memory
 * records, and builds field tables that name the address and mask each setting occupies. The check
 * boxes all come from kBoolFields, which drives Load, Store and SelcallFieldTable, so a bit's
 * place is written once. Tone digits are stored as two hex digits per byte. Memories below 40 sit
 * at a 9-byte stride, and the extended memories sit in separate ident and tag areas.
 * SelcallIdents::Store expects Check to have accepted the same values first, because it
 * dereferences the parse results directly.
 */
#include "SelcallFields.h"

#include "pmr/ChannelRules.h"

#include <algorithm>

using namespace SelcallField;

namespace {

bool Bit(const EEbuffer& image, int address, int mask)
{
    return (image.GetByte(address) & mask) != 0;
}

// Read-modify-write, so the other bits sharing the byte keep their values.
void SetBit(EEbuffer& image, int address, int mask, bool on)
{
    const int value = image.GetByte(address);
    image.SetByte(address, on ? (value | mask) : (value & ~mask));
}

// One check box's bit: where it lives and whether a set bit means ticked.
struct BoolField {
    const char* name;
    const char* control;
    // A member pointer lets one loop load and store every check box through the same table.
    bool SelcallSettings::*member;
    int address;
    int mask;
    // When true, a set bit means unticked. For example, a set 0x01 at kMuteFlags loads as
    // muteAudio false. Load and Store both compare with != inverted.
    bool inverted;
};

const BoolField kBoolFields[] = {
    {"selcall_receiver", "chkSelcallDecEnabled", &SelcallSettings::receiver, kOptions, 0x01, false},
    {"selcall_transmitter", "chkSelcallEncEnabled", &SelcallSettings::transmitter, kOptions, 0x02, false},
    {"selcall_lead_in_delay", "chkLeadInDelayEnabled", &SelcallSettings::leadInDelay, kOptions, 0x04, false},
    {"selcall_lead_in_tone", "chkLeadInToneEnabled", &SelcallSettings::leadInTone, kOptions, 0x08, false},
    {"selcall_individual_alert", "chkBeepAlarms", &SelcallSettings::beepAlarms, kOptions, 0x10, false},
    {"selcall_lead_out", "chkLeadOutEnabled", &SelcallSettings::leadOut, kOptions, 0x20, false},
    {"selcall_append_ani", "chkAppendAni", &SelcallSettings::appendAni, kOptions, 0x40, false},
    {"selcall_beep_acknowledge", "chkBeepAckEnabled", &SelcallSettings::beepAck, kOptions, 0x80, false},
    {"selcall_edge_ani_decode", "chkEdgeAniDecode", &SelcallSettings::edgeAniDecode, kGroups, 0x10, false},
    {"selcall_page", "chkPageEnabled", &SelcallSettings::page, kGroups, 0x80, false},
    {"selcall_use_subtone", "chkCtcssSelcall", &SelcallSettings::ctcssSelcall, kCtcssSelcall, 0x40, false},
    {"selcall_ring_tone", "chkRingAlert", &SelcallSettings::ringAlert, kRingAlert, 0x08, false},
    {"selcall_slow_beeps", "chkSlowBeeps", &SelcallSettings::slowBeeps, kSlowBeeps, 0x80, false},
    {"selcall_unmute", "chkUnmuteOnSelcall", &SelcallSettings::unmuteOnSelcall, kQuietFlags, 0x04, false},
    {"selcall_reenter_quiet", "chkReenterQuiet", &SelcallSettings::reenterQuiet, kQuietFlags, 0x02, false},
    {"selcall_mute_audio", "chkMuteAudioRxSelcall", &SelcallSettings::muteAudio, kMuteFlags, 0x01, true},
    {"selcall_third_tone_reset", "chk3rdToneReset", &SelcallSettings::thirdToneReset, kMuteFlags, 0x02, false},
    {"selcall_alarm_in", "chkAlarmInEnable", &SelcallSettings::alarmIn, kMuteFlags, 0x20, false},
    {"selcall_group_alert", "chkGrpBeepAlarms", &SelcallSettings::groupBeepAlarms, kGroupBeeps, 0x80, false},
    {"selcall_call_logging", "chkEnaCallLogging", &SelcallSettings::callLogging, kCallLogging, 0x40, false},
    {"selcall_vehicle_tracking", "chkEnaVehicleTracking", &SelcallSettings::vehicleTracking, kVehicleTracking, 0x08,
     true},
};

// Indexed by combo item and giving the two-bit code. Items 2 and 3 are not in order: "up to 100"
// is stored as 0x3 and "up to 1000" as 0x2.
constexpr int kGroupItemBits[] = {0x0, 0x1, 0x3, 0x2};

} // namespace

// ---- Tone digits ------------------------------------------------------------

QString ToneDigits::Read(const EEbuffer& image, int address, int bytes)
{
    // Each byte becomes two upper-case hex digits, so bytes 0x12 and 0xAB read as "12AB".
    QString digits;
    for (int i = 0; i < bytes; ++i)
        digits += QStringLiteral("%1").arg(image.GetByte(address + i), 2, 16, QLatin1Char('0')).toUpper();
    return digits;
}

bool ToneDigits::IsDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

std::optional<std::vector<uint8_t>> ToneDigits::Parse(const QString& text, int bytes)
{
    // Text longer than two digits per byte, or holding any non-hex character, is refused. Empty
    // text passes and becomes all zero bytes.
    if (text.size() > 2 * bytes || !std::all_of(text.begin(), text.end(), IsDigit))
        return std::nullopt;
    // Short text is padded on the right, so "123" for 2 bytes becomes "1230", giving {0x12, 0x30}.
    const QString padded = text.leftJustified(2 * bytes, QLatin1Char('0'));
    std::vector<uint8_t> out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(padded.mid(2 * i, 2).toInt(nullptr, 16)));
    return out;
}

bool IsIdentCharacter(QChar c)
{
    // Accepts digits and A, B, C and F in either case, but refuses D and E, unlike
    // ToneDigits::IsDigit.
    const QChar u = c.toUpper();
    return (u >= QLatin1Char('0') && u <= QLatin1Char('9')) || u == QLatin1Char('A') || u == QLatin1Char('B')
        || u == QLatin1Char('C') || u == QLatin1Char('F');
}

// ---- Lists --------------------------------------------------------------------

int GroupItem(int bits)
{
    // Reverse lookup over the low two bits only. For example, 0x6 masks to 0x2, which is item 3.
    for (int item = 0; item < 4; ++item)
        if (kGroupItemBits[item] == (bits & 0x3))
            return item;
    return 0;
}

int GroupBits(int item)
{
    // An out-of-range item is stored as 0, the "no group calls" code.
    return item >= 0 && item < 4 ? kGroupItemBits[item] : 0;
}

const std::vector<int>& TonePeriods()
{
    // The order is the item order used by TonePeriodItems, TonePeriodItem and Store.
    static const std::vector<int> periods = {20, 33, 40, 50, 70, 100};
    return periods;
}

int TonePeriodItem(int stored)
{
    // 20ms up to 29, 33ms from 30, 40ms from 40, 50ms from 50, 70ms from
    // 70, 100ms from 100.
    const int from[] = {0, 30, 40, 50, 70, 100};
    // Keeps the last threshold not above stored. For example, 45 gives item 2 (40ms), and any
    // value below 30, zero included, gives item 0.
    int item = 0;
    for (int i = 0; i < 6; ++i)
        if (stored >= from[i])
            item = i;
    return item;
}

QStringList ToneSetItems()
{
    // The index is the high nibble of the kToneSet byte.
    return {QStringLiteral("CCIR"), QStringLiteral("EEA"),   QStringLiteral("ZVEI"), QStringLiteral("ZVEI2"),
            QStringLiteral("DZVEI"), QStringLiteral("PZVEI"), QStringLiteral("EIA")};
}

QStringList RxGroupItems()
{
    return {QStringLiteral("Accept no Group calls"), QStringLiteral("Accept Group calls up to 10"),
            QStringLiteral("Accept Group calls up to 100"), QStringLiteral("Accept Group calls up to 1000")};
}

QStringList TxGroupItems()
{
    return {QStringLiteral("Send no Group calls"), QStringLiteral("Send Group calls up to 10"),
            QStringLiteral("Send Group calls up to 100"), QStringLiteral("Send Group calls up to 1000")};
}

QStringList PttAniItems()
{
    // The index is pttAni: 1 stands for bit 0x20 and 2 for bit 0x40.
    return {QStringLiteral("disabled"), QStringLiteral("on leading edge"), QStringLiteral("on trailing edge")};
}

QStringList TonePeriodItems()
{
    QStringList items;
    for (int ms : TonePeriods())
        items << QStringLiteral("%1ms").arg(ms);
    return items;
}

// ---- Selcall options ----------------------------------------------------------

SelcallSettings SelcallSettings::Load(const EEbuffer& image)
{
    SelcallSettings s;
    for (const BoolField& f : kBoolFields)
        s.*f.member = Bit(image, f.address, f.mask) != f.inverted;
    const int groups = image.GetByte(kGroups);
    s.rxGroup = GroupItem(groups);
    s.txGroup = GroupItem(groups >> 2);
    // If both bits are set, "on leading edge" wins.
    s.pttAni = (groups & 0x20) ? 1 : (groups & 0x40) ? 2 : 0;
    const int toneSet = image.GetByte(kToneSet) >> 4;
    // A nibble past the list gives -1, which makes Store leave the byte untouched.
    s.toneSet = toneSet < ToneSetItems().size() ? toneSet : -1;
    const int counts = image.GetByte(kToneCounts);
    // The clamps keep display no greater than predictive and non-predictive no greater than
    // predictive, so the sliders start in a consistent order.
    s.predictive = std::clamp(counts >> 4, kMinTones, kMaxTones);
    s.nonPredictive = std::clamp(counts & 0x0F, kMinTones, s.predictive);
    s.display = std::clamp(image.GetByte(kTonesDisplay) & 0x07, kMinDisplay, std::min(kMaxDisplay, s.predictive));
    s.tonePeriodItem = TonePeriodItem(image.GetByte(kTonePeriod));
    s.leadInDelayTens = std::min(image.GetByte(kLeadInDelay), kMaxLeadInDelay);
    s.pttLeadInTens = std::min(image.GetByte(kPttLeadIn), kMaxPttLeadIn);
    s.pause = std::min(image.GetByte(kPause), kMaxPause);
    // No separate flag is stored; a zero pause means pause is off.
    s.pauseOn = s.pause != 0;
    s.beepDuration = std::min(image.GetByte(kBeepDuration), kMaxBeepDuration);
    return s;
}

void SelcallSettings::Store(EEbuffer& image) const
{
    for (const BoolField& f : kBoolFields)
        SetBit(image, f.address, f.mask, this->*f.member != f.inverted);
    // The mask 0x6F clears only the group codes (0x0F) and the PTT ANI bits (0x60). It keeps 0x10
    // and 0x80, which the loop above has just written for edge ANI decode and page, so the loop
    // must run first.
    int groups = image.GetByte(kGroups) & ~0x6F;
    groups |= GroupBits(rxGroup) | (GroupBits(txGroup) << 2);
    groups |= pttAni == 1 ? 0x20 : pttAni == 2 ? 0x40 : 0;
    image.SetByte(kGroups, groups);
    // The low nibble of the byte is preserved.
    if (toneSet >= 0)
        image.SetByte(kToneSet, (image.GetByte(kToneSet) & 0x0F) | (toneSet << 4));
    // The predictive count goes in the high nibble and the non-predictive count in the low nibble,
    // mirroring Load.
    image.SetByte(kToneCounts, (predictive << 4) | nonPredictive);
    image.SetByte(kTonesDisplay, display);
    // The period is stored in milliseconds, not as an item. Item 1 writes 33, which TonePeriodItem
    // reads back as item 1.
    image.SetByte(kTonePeriod, TonePeriods()[static_cast<size_t>(std::clamp(tonePeriodItem, 0, 5))]);
    image.SetByte(kLeadInDelay, leadInDelayTens);
    image.SetByte(kPttLeadIn, pttLeadInTens);
    // With pause off the stored value is 0, so a reload also shows it off.
    image.SetByte(kPause, pauseOn ? pause : 0);
    image.SetByte(kBeepDuration, beepDuration);
}

const FieldTable& SelcallFieldTable()
{
    // Built once on first use and shared by every caller afterwards.
    static const FieldTable table = [] {
        FieldTable t;
        // Uses the same kBoolFields entries as Load and Store, so table masks match the bits
        // actually touched.
        for (const BoolField& f : kBoolFields)
            t.push_back({QString::fromLatin1(f.name), QString::fromLatin1(f.control), {{f.address, f.mask}}});
        // The masks follow Load and Store: rx group 0x03, tx group 0x0C (shifted by 2) and PTT ANI
        // 0x60.
        const std::pair<const char*, std::pair<const char*, std::vector<FieldBits>>> others[] = {
            {"selcall_rx_group", {"cmbRxGroup", {{kGroups, 0x03}}}},
            {"selcall_tx_group", {"cmbTxGroup", {{kGroups, 0x0C}}}},
            {"selcall_ptt_ani", {"cmbPttAni", {{kGroups, 0x60}}}},
            {"selcall_tone_set", {"cmbSelcallToneset", {{kToneSet, 0xF0}}}},
            {"selcall_predictive_tones", {"hsbTonesPred", {{kToneCounts, 0xF0}}}},
            {"selcall_non_predictive_tones", {"hsbToneNonPred", {{kToneCounts, 0x0F}}}},
            {"selcall_display_tones", {"hsbTonesDisplay", {{kTonesDisplay, 0xFF}}}},
            {"selcall_tone_period", {"cmbSelcallTonePeriod", {{kTonePeriod, 0xFF}}}},
            {"selcall_lead_in_delay_time", {"hsbLeadInDelay", {{kLeadInDelay, 0xFF}}}},
            {"selcall_ani_lead_in_delay", {"hsbPttLeadin", {{kPttLeadIn, 0xFF}}}},
            {"selcall_pause", {"hsbPausePredNonPred", {{kPause, 0xFF}}}},
            {"selcall_alert_duration", {"hsbBeepDuration", {{kBeepDuration, 0xFF}}}},
        };
        for (const auto& [name, rest] : others)
            t.push_back({QString::fromLatin1(name), QString::fromLatin1(rest.first), rest.second});
        return t;
    }();
    return table;
}

// ---- Memories -------------------------------------------------------------------

namespace {

constexpr int kIdents = 185;        // memories 1..40: + 9k
constexpr int kTags = 189;          // memories 1..40: + 9k
constexpr int kTagHeads = 2642;     // extended, memories 1..40: characters 1..6, + 6k
constexpr int kExtIdents = 3157;    // memories 41..100: + 4(k - 40)
constexpr int kExtTags = 3397;      // memories 41..100: + 11(k - 40)
constexpr int kShortMemories = 40;
// Set on the command byte of a memory's tag and masked off when its character is read.
constexpr int kCommandBit = 0x80;

// Where the tag's characters live, in the order characters 1..n, and the
// byte holding the command flag.
struct TagPlaces {
    std::vector<int> characters;
    int commandByte;
};

TagPlaces Places(bool extended, int k)
{
    TagPlaces p;
    if (k < kShortMemories) {
        if (extended)
            for (int i = 0; i < 6; ++i)
                p.characters.push_back(kTagHeads + 6 * k + i);
        for (int i = 0; i < 5; ++i)
            p.characters.push_back(kTags + 9 * k + i);
        p.commandByte = kTags + 9 * k;
    } else {
        const int record = kExtTags + 11 * (k - kShortMemories);
        for (int i = 5; i < 11; ++i)
            p.characters.push_back(record + i);
        for (int i = 0; i < 5; ++i)
            p.characters.push_back(record + i);
        p.commandByte = record;
    }
    return p;
}

} // namespace

int SelcallMemory::Count(bool extended)
{
    // Memory indices run from 0 to Count - 1; indices 40 and above exist only in the extended
    // layout.
    return extended ? 100 : kShortMemories;
}

int SelcallMemory::TagLength(bool extended)
{
    // Matches the number of character places Places returns in each layout.
    return extended ? 11 : 5;
}

int SelcallMemory::IdentAddress(int k)
{
    // For example, k = 0 gives 185, k = 40 gives 3157 and k = 41 gives 3161.
    return k < kShortMemories ? kIdents + 9 * k : kExtIdents + 4 * (k - kShortMemories);
}

QString SelcallMemory::Label(int number, int count, bool page)
{
    QString label = QString::number(number);
    // Suffixes go on the last three numbers below count. For example, count 40 labels 39
    // "39/ALARM-SEND", 38 "39/ALARM-MON" style as "38/ALARM-MON", and 37 "37/PAGER" only when page
    // is set.
    if (number == count - 1)
        label += QStringLiteral("/ALARM-SEND");
    else if (number == count - 2)
        label += QStringLiteral("/ALARM-MON");
    else if (number == count - 3 && page)
        label += QStringLiteral("/PAGER");
    return label;
}

SelcallMemoryRecord SelcallMemoryRecord::Load(const EEbuffer& image, bool extended, int k)
{
    SelcallMemoryRecord m;
    m.ident = ToneDigits::Read(image, SelcallMemory::IdentAddress(k), 4);
    if (m.ident == QLatin1String("FFFFFFFF"))
        m.ident = QString(8, QLatin1Char('0')); // an erased memory
    const TagPlaces p = Places(extended, k);
    for (int address : p.characters) {
        int b = image.GetByte(address);
        // The command flag shares a byte with a tag character, so it is stripped before the
        // character is filtered.
        if (address == p.commandByte)
            b &= ~kCommandBit;
        m.tag += QLatin1Char(NameFilter(static_cast<uint8_t>(b)));
    }
    const int flagByte = image.GetByte(p.commandByte);
    // A 0xFF byte counts as erased, so it does not set the command flag.
    m.command = flagByte != 0xFF && (flagByte & kCommandBit) != 0;
    return m;
}

void SelcallMemoryRecord::StoreIdent(EEbuffer& image, int k, const std::vector<uint8_t>& bytes) const
{
    // Writes as many bytes as given; SelcallIdents::Store always passes the 4 parsed bytes.
    image.WriteBlock(SelcallMemory::IdentAddress(k), bytes.data(), static_cast<int>(bytes.size()));
}

void SelcallMemoryRecord::StoreTag(EEbuffer& image, bool extended, int k) const
{
    const TagPlaces p = Places(extended, k);
    // A tag of "0" zeroes every character place, which also clears the command bit.
    if (tag == QLatin1String("0")) {
        for (int address : p.characters)
            image.SetByte(address, 0);
        return;
    }
    // Pads with spaces to the place count. The loop covers only that many places, so any extra
    // characters are not written.
    const QString padded = tag.leftJustified(static_cast<int>(p.characters.size()), QLatin1Char(' '));
    for (size_t i = 0; i < p.characters.size(); ++i)
        image.SetByte(p.characters[i], padded.at(static_cast<qsizetype>(i)).toLatin1());
    // The bit is only ever set here. For characters below 0x80, the plain write just above has
    // already cleared it.
    if (command)
        image.SetByte(p.commandByte, image.GetByte(p.commandByte) | kCommandBit);
}

SelcallIdents SelcallIdents::Load(const EEbuffer& image, bool extended, int tones)
{
    SelcallIdents s;
    // Shows only as many digits as the tone count.
    s.radioIdent = ToneDigits::Read(image, kRadioIdent, 4).left(tones);
    s.prefix = ToneDigits::Read(image, kPrefix, 1);
    s.ownIdModify = Bit(image, kQuietFlags, 0x40);
    s.callMemEdit = Bit(image, kQuietFlags, 0x80);
    s.rightAlignIds = Bit(image, kQuietFlags, 0x10);
    for (int k = 0; k < SelcallMemory::Count(extended); ++k) {
        SelcallMemoryRecord m = SelcallMemoryRecord::Load(image, extended, k);
        // Command memories keep all eight digits; the others are cut to the tone count.
        if (!m.command)
            m.ident = m.ident.left(tones);
        s.memories.push_back(m);
    }
    return s;
}

std::optional<SelcallIdents::Refusal> SelcallIdents::Check(bool extended, int tones) const
{
    using Field = Refusal::Field;
    // An ident needs at least `tones` digits and at most eight hex digits.
    if (radioIdent.size() < tones || !ToneDigits::Parse(radioIdent, 4))
        return Refusal{Field::RadioIdent};
    // Up to two hex digits are accepted, and an empty prefix passes.
    if (!ToneDigits::Parse(prefix, 1))
        return Refusal{Field::Prefix};
    for (int k = 0; k < static_cast<int>(memories.size()); ++k) {
        const SelcallMemoryRecord& m = memories[static_cast<size_t>(k)];
        if (m.ident.size() < tones || !ToneDigits::Parse(m.ident, 4))
            return Refusal{Field::MemoryIdent, k};
        // "0" marks a cleared tag and skips the name check. The refusal carries the memory index
        // k.
        if (m.tag != QLatin1String("0")
            && !ChannelRules::AcceptName(m.tag, extended ? ChLayout::Extended : ChLayout::Short))
            return Refusal{Field::MemoryTag, k};
    }
    return std::nullopt;
}

void SelcallIdents::Store(EEbuffer& image, bool extended) const
{
    // A short ident is padded on the right with zeros, so "123" is written as 0x12 0x30 0x00 0x00.
    const auto ident = ToneDigits::Parse(radioIdent, 4);
    image.WriteBlock(kRadioIdent, ident->data(), 4);
    // A single digit is padded on the right, so "5" is stored as 0x50.
    image.SetByte(kPrefix, ToneDigits::Parse(prefix.leftJustified(2, QLatin1Char('0')), 1)->front());
    for (int k = 0; k < static_cast<int>(memories.size()); ++k) {
        const SelcallMemoryRecord& m = memories[static_cast<size_t>(k)];
        m.StoreIdent(image, k, *ToneDigits::Parse(m.ident, 4));
        m.StoreTag(image, extended, k);
    }
    SetBit(image, kQuietFlags, 0x40, ownIdModify);
    SetBit(image, kQuietFlags, 0x80, callMemEdit);
    SetBit(image, kQuietFlags, 0x10, rightAlignIds);
}

const FieldTable& SelcallIdentsFieldTable(bool extended)
{
    // One builder serves both layouts. Each static table is filled on the first call that reaches
    // it.
    static const auto build = [](bool ext) {
        FieldTable t;
        t.push_back({QStringLiteral("selcall_radio_ident"), QStringLiteral("txtRadioIdent"),
                     {{kRadioIdent, 0xFF}, {kRadioIdent + 1, 0xFF}, {kRadioIdent + 2, 0xFF}, {kRadioIdent + 3, 0xFF}}});
        t.push_back({QStringLiteral("selcall_command_prefix"), QStringLiteral("txtTlmPrefix"), {{kPrefix, 0xFF}}});
        t.push_back({QStringLiteral("selcall_own_ident_modify"), QStringLiteral("chkOwnIdMod"), {{kQuietFlags, 0x40}}});
        t.push_back({QStringLiteral("selcall_memory_modify"), QStringLiteral("chkCallMemEdit"), {{kQuietFlags, 0x80}}});
        t.push_back({QStringLiteral("selcall_right_align_digital_ids"), QStringLiteral("chkRightAlignDigitalSelcallIDs"),
                     {{kQuietFlags, 0x10}}});
        for (int k = 0; k < SelcallMemory::Count(ext); ++k) {
            const QString memory = QStringLiteral("selcall_memory%1_").arg(k + 1);
            std::vector<FieldBits> ident;
            for (int i = 0; i < 4; ++i)
                ident.push_back({SelcallMemory::IdentAddress(k) + i, 0xFF});
            // All memory fields share the list control, so the name string is what separates them.
            t.push_back({memory + QStringLiteral("ident"), QStringLiteral("listSelcallMemories"), ident});
            const TagPlaces p = Places(ext, k);
            std::vector<FieldBits> tag;
            for (int address : p.characters)
                tag.push_back({address, address == p.commandByte ? 0x7F : 0xFF});
            t.push_back({memory + QStringLiteral("tag"), QStringLiteral("listSelcallMemories"), tag});
            t.push_back({memory + QStringLiteral("command"), QStringLiteral("listSelcallMemories"),
                         {{p.commandByte, kCommandBit}}});
        }
        return t;
    };
    static const FieldTable shortTable = build(false);
    static const FieldTable extendedTable = build(true);
    return extended ? extendedTable : shortTable;
}
