/*
 * Translates the PMR radio's general options between the configuration image and plain settings
 * structs, and builds the list texts the option windows show. The bool tables drive three things
 * at once: LoadBits reads them into a struct, StoreBits writes them back, and AddBits lists them
 * in a field table, so one row keeps all three in step. Each Load reads raw bytes and clamps or
 * scales them into the range its controls accept, and the matching Store undoes the scaling.
 * Stores change only the named bits and bytes. The page channel helpers and the code word helpers
 * only read or write the image.
 */
#include "OptionsFields.h"

#include "pmr/ChannelRules.h"
#include "pmr/Ctcss.h"

#include <algorithm>

using namespace OptionsField;

namespace {

// True when any bit of mask is set in the byte at address.
bool Bit(const EEbuffer& image, int address, int mask)
{
    return (image.GetByte(address) & mask) != 0;
}

// Read-modify-write of one byte, so the other bits that share the byte keep their values.
void SetBit(EEbuffer& image, int address, int mask, bool on)
{
    const int value = image.GetByte(address);
    image.SetByte(address, on ? (value | mask) : (value & ~mask));
}

// A check box's bit.
template <class Settings>
struct BoolField {
    const char* name;
    const char* control;
    bool Settings::*member;
    int address;
    int mask;
    bool inverted = false;
};

// Several rows share a byte (70 to 74), which works because StoreBits goes through SetBit and
// keeps each byte's other bits.
const BoolField<RadioOptions> kOptionBits[] = {
    {"options_clear_scan", "chkScanPdMem", &RadioOptions::clearScan, 72, 0x08},
    {"options_clear_quiet", "chkQuietPdMem", &RadioOptions::clearQuiet, 72, 0x10},
    {"options_recall_memory1", "chkChannelPdMem", &RadioOptions::recallMemory1, 72, 0x20},
    {"options_squelch_closed", "chkSqlPdMem", &RadioOptions::squelchClosed, 72, 0x40},
    {"options_time_out", "chkTotEnabled", &RadioOptions::timeOut, 70, 0x01},
    {"options_power_save", "chkPowerSave", &RadioOptions::powerSave, 70, 0x08},
    {"options_s_meter", "chkSMeterEnabled", &RadioOptions::sMeter, 70, 0x04},
    {"options_s_meter_db", "chkSExtend", &RadioOptions::sMeterDb, 70, 0x80},
    {"options_key_beeps", "chkButtonBeeps", &RadioOptions::keyBeeps, 71, 0x04},
    {"options_external_control", "chkExtControlEnabled", &RadioOptions::externalControl, 71, 0x80},
    {"options_aux_ptt", "chkAuxPttEnable", &RadioOptions::auxPtt, 74, 0x10},
    {"options_aux_ptt_high", "chkAuxPttHigh", &RadioOptions::auxPttHigh, 74, 0x20},
    {"options_aux_busy", "chkAuxBusyEnable", &RadioOptions::auxBusy, 74, 0x40},
    {"options_aux_busy_high", "chkAuxBusyHigh", &RadioOptions::auxBusyHigh, 74, 0x80},
    {"options_subtone", "chkCtcssEnabled", &RadioOptions::ctcss, 73, 0x01},
    {"options_rpk", "chkCtcssRpkEnabled", &RadioOptions::rpk, 73, 0x02},
    {"options_subtone_silent_tail", "chkBlSubtoneSilentTail", &RadioOptions::silentTail, 73, 0x04},
    {"options_subtone_narrow", "chkCtcssNb", &RadioOptions::ctcssNarrow, 73, 0x10},
    {"options_busy_lockout_override", "chkBLOverrideWithSubtone", &RadioOptions::busyOverride, 73, 0x20},
    {"options_subtone_hang_in", "chkCtcssHangIn", &RadioOptions::ctcssHangIn, 73, 0x80},
};

// The alarm_out_individual row is inverted, so its box is checked when bit 1 of 79 is clear.
const BoolField<PageAlarm> kPageAlarmBits[] = {
    {"page_append_ani", "chkPageAppendAni", &PageAlarm::appendAni, 77, 0x01},
    {"page_busy_lockout", "chkBlPage", &PageAlarm::busyLockoutPage, 78, 0x04},
    {"alarm_busy_lockout", "chkBlAlarm", &PageAlarm::busyLockoutAlarm, 78, 0x08},
    {"alarm_out_individual", "chkAlarmOutIndividual", &PageAlarm::alarmOutIndividual, 79, 0x02, true},
    {"alarm_out_group", "chkAlarmOutGroup", &PageAlarm::alarmOutGroup, 78, 0x80},
};

// The comparison with f.inverted works as exclusive or. For example, with inverted true and the
// bit set, the member loads as false.
template <class Settings, size_t N>
void LoadBits(const EEbuffer& image, Settings& s, const BoolField<Settings> (&fields)[N])
{
    for (const auto& f : fields)
        s.*f.member = Bit(image, f.address, f.mask) != f.inverted;
}

template <class Settings, size_t N>
void StoreBits(EEbuffer& image, const Settings& s, const BoolField<Settings> (&fields)[N])
{
    for (const auto& f : fields)
        SetBit(image, f.address, f.mask, s.*f.member != f.inverted);
}

// Each bool field is listed with one bit entry, its own address and mask.
template <class Settings, size_t N>
void AddBits(FieldTable& t, const BoolField<Settings> (&fields)[N])
{
    for (const auto& f : fields)
        t.push_back({QString::fromLatin1(f.name), QString::fromLatin1(f.control), {{f.address, f.mask}}});
}

// Each address is listed with mask 0xFF, so a field spanning two bytes, such as an alarm time,
// names both.
FieldInfo Byte(const char* name, const char* control, std::initializer_list<int> addresses)
{
    FieldInfo f{QString::fromLatin1(name), QString::fromLatin1(control), {}};
    for (int a : addresses)
        f.bits.push_back({a, 0xFF});
    return f;
}

// Standard alarm out: 300 ms on, 1700 ms off, 5 pulses.
constexpr uint8_t kStandardAlarm[] = {3, 0, 17, 0, 10};

} // namespace

// ---- Emergency tone ------------------------------------------------------------

QStringList EmergencyToneItems()
{
    // Position 0 is "OFF" and tone i sits at position i + 1, which is the numbering
    // EmergencyPosition and EmergencyCode use.
    QStringList items{QStringLiteral("OFF")};
    for (int i = 0; i < kCtcssToneCount; ++i)
        items << CtcssText(i);
    return items;
}

// Codes 0..24 move up one place past "OFF". Codes 26..50 keep their number, because the skipped
// code 25 makes up the shift. For example, code 24 gives position 25 and code 26 gives 26. Code 25
// and any code outside these ranges give 0 ("OFF").
int EmergencyPosition(int code)
{
    if (code >= 0 && code <= 24)
        return code + 1;
    if (code >= 26 && code <= 50)
        return code;
    return 0;
}

// The inverse of EmergencyPosition. Position 0, or any position out of range, is stored as code
// 25.
int EmergencyCode(int position)
{
    if (position >= 1 && position <= 25)
        return position - 1;
    if (position >= 26 && position <= 50)
        return position;
    return 25;
}

// ---- Radio options ---------------------------------------------------------------

RadioOptions RadioOptions::Load(const EEbuffer& image)
{
    RadioOptions s;
    LoadBits(image, s, kOptionBits);
    // A stored 0 shows as 1 second. The power save byte counts fifths, so 37 loads as 7 s and is
    // stored back as 35.
    s.timeOutSeconds = std::clamp(image.GetByte(kTimeOut), 1, 255);
    s.powerSaveSeconds = std::clamp(image.GetByte(kPowerSaveDelay) / 5, 1, 50);
    s.ctcssLevel = image.GetByte(kCtcssLevel);
    s.emergencyPosition = EmergencyPosition(image.GetByte(kEmergencyTone));
    return s;
}

void RadioOptions::Store(EEbuffer& image) const
{
    // Only bits named in kOptionBits change. The level and the emergency tone are written
    // unclamped, as loaded or set.
    StoreBits(image, *this, kOptionBits);
    image.SetByte(kTimeOut, timeOutSeconds);
    image.SetByte(kPowerSaveDelay, powerSaveSeconds * 5);
    image.SetByte(kCtcssLevel, ctcssLevel);
    image.SetByte(kEmergencyTone, EmergencyCode(emergencyPosition));
}

const FieldTable& RadioOptionsFieldTable()
{
    // Built once, on first call. Bit fields come first, then the whole-byte fields.
    static const FieldTable table = [] {
        FieldTable t;
        AddBits(t, kOptionBits);
        t.push_back(Byte("options_time_out_seconds", "hsbTot", {kTimeOut}));
        t.push_back(Byte("options_power_save_delay", "hsbPowerSaveDelay", {kPowerSaveDelay}));
        t.push_back(Byte("options_subtone_level", "hsbCtcssLevel", {kCtcssLevel}));
        t.push_back(Byte("options_emergency_subtone", "cbEmergencyCTCSS", {kEmergencyTone}));
        return t;
    }();
    return table;
}

QString CtcssLevelText(int level)
{
    // Integer share of 127. For example, 64 gives 6400 / 127 = 50, so "50%", and 255 gives "200%".
    return QStringLiteral("%1%").arg(level * 100 / 127);
}

// ---- Group channel timers ------------------------------------------------------------

MacTimers MacTimers::Load(const EEbuffer& image)
{
    MacTimers s;
    // The byte counts quarter seconds, so 255 loads as 63 and is stored back as 252.
    s.ignoreSeconds = std::min(image.GetByte(kMacIgnore) / 4, 63);
    s.holdSeconds = image.GetByte(kMacHold);
    s.resetRssiSeconds = image.GetByte(kMacResetRssi);
    s.linkEstablishTens = image.GetByte(kRssiLet);
    return s;
}

void MacTimers::Store(EEbuffer& image) const
{
    image.SetByte(kMacIgnore, ignoreSeconds * 4);
    image.SetByte(kMacHold, holdSeconds);
    image.SetByte(kMacResetRssi, resetRssiSeconds);
    image.SetByte(kRssiLet, linkEstablishTens);
}

const FieldTable& MacTimersFieldTable()
{
    static const FieldTable table = {
        Byte("group_ignore_timer", "hsbMacIgnoreTime", {kMacIgnore}),
        Byte("group_hold_timer", "hsbMacHoldTime", {kMacHold}),
        Byte("group_revote_timer", "hsbMacResetRssi", {kMacResetRssi}),
        Byte("group_link_establish_time", "hsbRssiLet", {kRssiLet}),
    };
    return table;
}

// ---- Page and alarm -----------------------------------------------------------------

bool PageAlarm::IsStandard(const EEbuffer& image)
{
    // All five bytes 64..68 must match, including the high bytes of both words and the doubled
    // pulse count.
    for (int i = 0; i < 5; ++i)
        if (image.GetByte(kAlarmOn + i) != kStandardAlarm[i])
            return false;
    return true;
}

PageAlarm PageAlarm::Load(const EEbuffer& image)
{
    PageAlarm s;
    LoadBits(image, s, kPageAlarmBits);
    s.pageChannel = image.GetByte(kPageChannel);
    s.pageRepeats = std::min(image.GetByte(kPageRepeats), 9);
    s.alarmInRepeats = std::min(image.GetByte(kAlarmInRepeats), 9);
    s.alarmInLeadDelay = image.GetByte(kAlarmInLeadDelay);
    // Read before the timing fields. Those are loaded whether or not the timing is standard, so
    // the bars still hold the stored values.
    s.standard = IsStandard(image);
    s.alarmOn = std::min(static_cast<int>(image.GetWord(kAlarmOn)), kMaxAlarmTime);
    s.alarmOff = std::min(static_cast<int>(image.GetWord(kAlarmOff)), kMaxAlarmTime);
    // The byte holds twice the pulse count, so 10 loads as 5.
    s.alarmPulses = std::min(image.GetByte(kAlarmPulses) / 2, 100);
    return s;
}

void PageAlarm::Store(EEbuffer& image) const
{
    image.SetByte(kPageChannel, pageChannel);
    StoreBits(image, *this, kPageAlarmBits);
    // With standard set, the fixed bytes are written and alarmOn, alarmOff and alarmPulses are not
    // used.
    if (standard) {
        for (int i = 0; i < 5; ++i)
            image.SetByte(kAlarmOn + i, kStandardAlarm[i]);
    } else {
        image.SetWord(kAlarmOn, static_cast<unsigned>(alarmOn));
        image.SetWord(kAlarmOff, static_cast<unsigned>(alarmOff));
        image.SetByte(kAlarmPulses, alarmPulses * 2);
    }
    image.SetByte(kPageRepeats, pageRepeats);
    image.SetByte(kAlarmInRepeats, alarmInRepeats);
    image.SetByte(kAlarmInLeadDelay, alarmInLeadDelay);
}

const FieldTable& PageAlarmFieldTable()
{
    static const FieldTable table = [] {
        FieldTable t;
        t.push_back(Byte("page_channel", "cmbPageChannel", {kPageChannel}));
        AddBits(t, kPageAlarmBits);
        t.push_back(Byte("page_transmissions", "hsbPageRepeats", {kPageRepeats}));
        t.push_back(Byte("alarm_in_transmissions", "hsbAlarmInRepeats", {kAlarmInRepeats}));
        t.push_back(Byte("alarm_in_lead_delay", "hsbAlarmInLeadDelay", {kAlarmInLeadDelay}));
        // Each alarm time is a 16-bit word, so both of its bytes are listed.
        t.push_back(Byte("alarm_on_time", "hsbAlarmOn", {kAlarmOn, kAlarmOn + 1}));
        t.push_back(Byte("alarm_off_time", "hsbAlarmOff", {kAlarmOff, kAlarmOff + 1}));
        t.push_back(Byte("alarm_pulses", "hsbAlarmRepeats", {kAlarmPulses}));
        return t;
    }();
    return table;
}

QString AlarmTimeText(int tenths)
{
    // The unit follows the size. For example, 17 gives "1700ms", 150 gives "15s" and 5400 gives
    // "9minutes". Whole-minute division truncates, so 650 shows "1minutes".
    if (tenths < 100)
        return QStringLiteral("%1ms").arg(tenths * 100);
    if (tenths < 600)
        return QStringLiteral("%1s").arg(tenths / 10);
    return QStringLiteral("%1minutes").arg(tenths / 600);
}

int AlarmTimeStep(int tenths)
{
    // Steps of 100 ms below 10 s, 1 s below 60 s, then 6 s. For example, 99 steps by 1 and 100
    // steps by 10.
    return tenths < 100 ? 1 : tenths < 600 ? 10 : 60;
}

int AlarmTimePage(int tenths)
{
    return AlarmTimeStep(tenths) * 10;
}

namespace {

QString ChannelEntry(const ChData& table, int n)
{
    CH_DATA_STRUCT r;
    table.GetRaw(n, r);
    // Channel number padded to three digits, then the record's name. For example, "007 " followed
    // by the name.
    return QStringLiteral("%1 ").arg(n, 3, 10, QLatin1Char('0')) + r.name;
}

QString CbEntry(int n)
{
    return QStringLiteral("CB %1").arg(n, 2, 10, QLatin1Char('0'));
}

bool HasErasedByte(const CH_DATA_STRUCT& r)
{
    // True when any single byte of the record reads 0xFF, checking both bytes of each code word.
    return (r.txCode & 0xFF) == 0xFF || (r.txCode >> 8) == 0xFF || (r.rxCode & 0xFF) == 0xFF
        || (r.rxCode >> 8) == 0xFF || r.txSubtone == 0xFF || r.rxSubtone == 0xFF || r.flagsA == 0xFF
        || r.flagsB == 0xFF;
}

} // namespace

std::vector<PageChannelEntry> PageChannelList(const ChData& table, bool cbOn)
{
    std::vector<PageChannelEntry> list;
    // Channels are numbered from 1, and the value stored for channel n is n - 1. Slots that
    // ChannelRules::IsReservedCbSlot reports are left out.
    const int last = table.Layout() == ChLayout::Extended ? 231 : 99;
    for (int n = 1; n <= last; ++n)
        if (table.IsUsed(n) && !ChannelRules::IsReservedCbSlot(table.Layout(), cbOn, n))
            list.push_back({ChannelEntry(table, n), n - 1});
    // CB n is stored as n + 99, so CB 01 is 100 and CB 80 is 179. "current channel" always comes
    // last, so the list is never empty and front() and back() are valid.
    if (cbOn)
        for (int n = 1; n <= 80; ++n)
            list.push_back({CbEntry(n), n + 99});
    list.push_back({QStringLiteral("current channel"), kCurrentChannel});
    return list;
}

PageChannelEntry PageChannelShown(const ChData& table, bool cbOn, int value)
{
    const std::vector<PageChannelEntry> list = PageChannelList(table, cbOn);
    const bool extended = table.Layout() == ChLayout::Extended;
    // The record read is the one at value + 1, the channel a value stands for. It decides the
    // group and erased tests below.
    const int n = value + 1;
    CH_DATA_STRUCT r;
    table.GetRaw(n, r);
    const bool group = (r.flagsA & ChFlagA::kGroup) != 0;
    if (value == kCurrentChannel)
        return list.back();
    // A CB choice shows as such in both layouts; in the extended layout it
    // shares its value with the channel whose record the CB channel takes.
    if (cbOn && value >= 100 && value <= 179)
        return {CbEntry(value - 99), value};
    // In the short layout, value 99 with CB on shows as "CB 00".
    if (!extended && value == 99 && cbOn)
        return {CbEntry(0), value};
    if (value <= 98) {
        // Erased storage that is no channel shows the first entry.
        const bool rxErasedOrZero = (r.rxCode & 0xFF) == 0 || (r.rxCode & 0xFF) == 0xFF || (r.rxCode >> 8) == 0
            || (r.rxCode >> 8) == 0xFF;
        // A low value counts as no channel only when some byte is erased and either the group flag
        // is set, or the channel is disabled and a byte of its receive code is 0 or 0xFF.
        const bool noChannel = HasErasedByte(r) && (group || ((r.flagsA & ChFlagA::kEnabled) == 0 && rxErasedOrZero));
        return noChannel ? list.front() : PageChannelEntry{ChannelEntry(table, n), value};
    }
    // In the extended layout, values 99..230 (and 100..179 with CB off) fall back only for an
    // erased group record.
    if (extended && value <= 230)
        return group && HasErasedByte(r) ? list.front() : PageChannelEntry{ChannelEntry(table, n), value};
    if (extended && value <= 254 && table.IsUsed(n))
        return {ChannelEntry(table, n), value}; // a hidden channel: no store rule makes these
    return list.front();
}

// ---- Code word ------------------------------------------------------------------------

bool IsCodeWordCharacter(QChar c)
{
    // Printable ASCII only, 32 (space) to 126.
    return c.unicode() >= 32 && c.unicode() <= 126;
}

QString LoadCodeWord(const EEbuffer& image)
{
    QString word;
    // Bytes outside 32..126 are dropped rather than replaced, so the word can come back shorter
    // than 11. Stored trailing spaces are kept.
    for (int a = kCodeWord; a < kCodeWord + kCodeWordLength; ++a) {
        const int b = image.GetByte(a);
        if (b >= 32 && b <= 126)
            word += QChar(b);
    }
    return word;
}

void StoreCodeWord(EEbuffer& image, const QString& word)
{
    // Longer words are cut to 11 characters and shorter ones padded with spaces. Characters above
    // 126 are written as spaces.
    const QString padded = word.left(kCodeWordLength).leftJustified(kCodeWordLength, QLatin1Char(' '));
    for (int i = 0; i < kCodeWordLength; ++i)
        image.SetByte(kCodeWord + i, padded.at(i).unicode() <= 126 ? padded.at(i).unicode() : ' ');
}

const FieldTable& CodeWordFieldTable()
{
    // The addresses are kCodeWord to kCodeWord + kCodeWordLength - 1, written out one by one.
    static const FieldTable table = {Byte("code_word", "txtCodeWord",
                                          {116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126})};
    return table;
}
