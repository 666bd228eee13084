/*
 * Reads and writes the user-button settings in the radio's configuration image: key function codes
 * and their list texts, DTMF strings packed two tones a byte, scan speed bytes, and recall-channel
 * lists built from the channel table. UserButtonSettings::Load turns each byte into a list
 * position, or none when the byte lies beyond the list. Check reports the first value that cannot
 * be stored, and Store writes everything back, deriving the scan mode bits from the key functions.
 * UserButtonEnables::For decides which controls apply to a set of keys, and the field table names
 * the image bits each field owns, with the same names Check reports.
 */
#include "UserButtonFields.h"

#include "pmr/ChannelRules.h"

#include <algorithm>

using namespace UserButtonField;

namespace {

// True when any bit of the mask is set, not all of them: mask 0x06 on byte 0x02 gives true.
bool TestBits(const EEbuffer& image, int address, int mask)
{
    return (image.GetByte(address) & mask) != 0;
}

// Read-modify-write, so the other bits of the byte survive; bytes such as 72, 74, 77, 78 and 79
// also hold selcall bits (72 bit 7 slow beeps, 78 bit 0 mute).
void SetBits(EEbuffer& image, int address, int mask, bool on)
{
    const int byte = image.GetByte(address);
    image.SetByte(address, on ? (byte | mask) : (byte & ~mask));
}

// A byte the radio reads as a list position, or none beyond the list.
std::optional<int> Listed(int value, int count)
{
    // With count 45, a stored 44 gives 44 and a stored 45 or 255 gives none.
    if (value >= 0 && value < count)
        return value;
    return std::nullopt;
}

// None stands for a list without a selection, so the byte keeps whatever it held.
void StoreListed(EEbuffer& image, int address, const std::optional<int>& value)
{
    if (value)
        image.SetByte(address, *value);
}

// Zero-padded to three digits: 7 gives "007", 123 stays "123".
QString ThreeDigits(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

// ---------------------------------------------------------------- keys

QString KeyName(UserKey key)
{
    // Indexed by KeyIndex, so this order must follow the UserKey enum.
    static const char* const names[] = {"A", "B", "F1", "F2", "F3", "F4", "Call"};
    return QLatin1String(names[KeyIndex(key)]);
}

int KeyFunctionAddress(UserKey key)
{
    // Call lives apart at 80; the other keys sit at 141 + index, so F2 (index 3) is 144. Index 6
    // at 147 would be the first DTMF byte.
    return key == UserKey::Call ? kCallKey : kKeys + static_cast<int>(KeyIndex(key));
}

int SelcallSpeedDialAddress(UserKey key)
{
    // Contiguous for all seven keys: A is 173, Call is 179.
    return kSelcallSpeedDial + static_cast<int>(KeyIndex(key));
}

const QStringList& KeyFunction::Texts()
{
    // Built once on first use, and the list position is the function code, so the appends must
    // keep code order: 0..8 plain, 9..12 recall, 13 speed dial, 14..17, 18..21, 22..37, 38..44;
    // that is 9+4+1+4+4+16+7 = 45 = kCount.
    static const QStringList texts = [] {
        QStringList t = {
            QStringLiteral("Disabled"),
            QStringLiteral("TX High/Low power"),
            QStringLiteral("Monitor"),
            QStringLiteral("Squelch"),
            QStringLiteral("Talk around"),
            QStringLiteral("Scan"),
            QStringLiteral("OS/GS mode toggle"),
            QStringLiteral("Page"),
            QStringLiteral("Quiet"),
        };
        for (int m = 1; m <= kRecallMemories; ++m)
            t << QStringLiteral("Recall channel M%1").arg(m);
        t << QStringLiteral("Speed dial Selcall Memory");
        for (int m = 1; m <= kRecallMemories; ++m)
            t << QStringLiteral("Recall channel M%1 & speed dial Selcall Memory").arg(m);
        for (int m = 1; m <= kRecallMemories; ++m)
            t << QStringLiteral("Speed dial DTMF M%1").arg(m);
        // Recall is the outer loop and DTMF the inner one, matching RecallWithDtmf: r = 2, d = 3
        // lands at 22 + 4 + 2 = 28.
        for (int r = 1; r <= kRecallMemories; ++r)
            for (int d = 1; d <= kRecallMemories; ++d)
                t << QStringLiteral("Recall channel M%1 & speed dial DTMF M%2").arg(r).arg(d);
        t << QStringLiteral("Call") << QStringLiteral("Keylock") << QStringLiteral("Monitor (toggle)")
          << QStringLiteral("S-Meter (toggle)") << QStringLiteral("Duress alert")
          << QStringLiteral("Digital Selcall Radio Check") << QStringLiteral("Digital Selective Voice Call");
        return t;
    }();
    return texts;
}

QString KeyFunction::Text(int code)
{
    // The range test keeps at() from being reached with a code the list lacks; out-of-range codes
    // give an empty text.
    return code >= 0 && code < kCount ? Texts().at(code) : QString();
}

int KeyFunction::RecallWithDtmf(int recall, int dtmf)
{
    // No range check; recall 4 with DTMF 4 gives 37, the last combined code.
    return kRecallDtmf + 4 * (recall - 1) + (dtmf - 1);
}

// Plain recall, recall-and-dial, and the 16 combined codes each map back to 1..4; code 31 gives
// (31 - 22) / 4 + 1 = 3.
int KeyFunction::RecallMemory(int code)
{
    if (code >= kRecallM1 && code < kRecallM1 + kRecallMemories)
        return code - kRecallM1 + 1;
    if (code >= kRecallSelcallM1 && code < kRecallSelcallM1 + kRecallMemories)
        return code - kRecallSelcallM1 + 1;
    if (code >= kRecallDtmf && code < kRecallDtmf + 16)
        return (code - kRecallDtmf) / 4 + 1;
    return 0;
}

// Combined codes take the remainder: code 31 gives 9 % 4 + 1 = 2, so 31 is recall M3 with DTMF M2.
int KeyFunction::DtmfMemory(int code)
{
    if (code >= kDtmfM1 && code < kDtmfM1 + kRecallMemories)
        return code - kDtmfM1 + 1;
    if (code >= kRecallDtmf && code < kRecallDtmf + 16)
        return (code - kRecallDtmf) % 4 + 1;
    return 0;
}

bool KeyFunction::DialsSelcall(int code)
{
    // One range covers 13..17 because the speed-dial code sits directly before the four
    // recall-and-dial codes.
    return code >= kSelcallSpeedDial && code <= kRecallSelcallM1 + kRecallMemories - 1;
}

// ---------------------------------------------------------------- DTMF

QString Dtmf::Tones()
{
    // A character's index is its code: "*" 10, "#" 11, "p" 12.
    return QStringLiteral("0123456789*#p");
}

int Dtmf::ToneCode(QChar c)
{
    // The search is case-sensitive, so "P" gives -1; Accept lowers letters before asking.
    return static_cast<int>(Tones().indexOf(c));
}

QString Dtmf::Decode(const Bytes& bytes)
{
    QString tones;
    // Reads at most 12 half bytes, high half first, and stops at any code from 13 to 15, not only
    // the 0xF end mark.
    for (int i = 0; i < kMaxTones; ++i) {
        const int byte = bytes[static_cast<size_t>(i / 2)];
        const int code = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
        if (code >= static_cast<int>(Tones().size()))
            break;
        tones += Tones().at(code);
    }
    return tones;
}

void Dtmf::Encode(const QString& tones, Bytes& bytes)
{
    int n = 0;
    for (QChar c : tones) {
        // Characters that are not tones are skipped without using a half byte.
        const int code = ToneCode(c);
        if (code < 0)
            continue;
        // Tones beyond the twelfth are dropped; the check follows the skip, so trailing non-tones
        // never reach it.
        if (n == kMaxTones)
            break;
        uint8_t& byte = bytes[static_cast<size_t>(n / 2)];
        // Only the half being written changes; the other half keeps its old contents until the end
        // mark is placed.
        byte = n % 2 == 0 ? static_cast<uint8_t>((byte & 0x0F) | (code << 4))
                          : static_cast<uint8_t>((byte & 0xF0) | code);
        ++n;
    }
    if (n == kMaxTones)
        return; // a full memory has no end mark
    // "123" ends with n = 3 and the second byte becomes 0x3F; "12" ends with n = 2 and the second
    // byte becomes 0xF0.
    uint8_t& byte = bytes[static_cast<size_t>(n / 2)];
    // An end in the first half leaves nothing to keep in the second.
    byte = n % 2 == 0 ? static_cast<uint8_t>(kEnd << 4) : static_cast<uint8_t>((byte & 0xF0) | kEnd);
}

// The length test counts characters before any are checked. An empty text is accepted and later
// encodes as 0xF0 in the first byte.
std::optional<QString> Dtmf::Accept(const QString& text)
{
    if (text.size() > kMaxTones)
        return std::nullopt;
    QString tones = text;
    for (QChar& c : tones) {
        if (c.isUpper())
            c = c.toLower();
        if (ToneCode(c) < 0)
            return std::nullopt;
    }
    return tones;
}

int Dtmf::Address(int memory)
{
    // Memory 3 starts at 147 + 12 = 159. The memory number is not checked.
    return kDtmfMemories + kBytes * (memory - 1);
}

QString Dtmf::Read(const EEbuffer& image, int memory)
{
    // The zero-filled array only matters if ReadBlock leaves bytes unfilled; Decode stops at the
    // end mark anyway.
    Bytes bytes{};
    image.ReadBlock(Address(memory), bytes.data(), kBytes);
    return Decode(bytes);
}

void Dtmf::Write(EEbuffer& image, int memory, const QString& tones)
{
    Bytes bytes{};
    // The old bytes are read first because Encode keeps everything after the end mark; without
    // this they would be zeroed.
    image.ReadBlock(Address(memory), bytes.data(), kBytes);
    Encode(tones, bytes);
    image.WriteBlock(Address(memory), bytes.data(), kBytes);
}

// ---------------------------------------------------------------- small lists

const QStringList& ScanSpeed::Texts()
{
    static const QStringList texts = {QStringLiteral("200mS per channel - Slow"),
                                      QStringLiteral("100mS per channel - Medium"),
                                      QStringLiteral("50mS per channel - Fast")};
    return texts;
}

// The bytes 20, 10 and 5 that ToByte writes read back as Slow, Medium and Fast; any other byte
// falls into the band around it, so 8 reads as Medium.
ScanSpeed::Item ScanSpeed::FromByte(int value)
{
    if (value >= 11)
        return Slow;
    if (value >= 6)
        return Medium;
    return Fast;
}

int ScanSpeed::ToByte(Item item)
{
    // With no default, any value that is not Fast or Medium falls through to 20 (slow).
    switch (item) {
    case Fast:
        return 5;
    case Medium:
        return 10;
    case Slow:
        break;
    }
    return 20;
}

QString PriorityCheckRateText(int rate)
{
    return QStringLiteral("Every ") + QString::number(rate) + QStringLiteral(" channels");
}

const QStringList& SelcallSpeedDialTexts()
{
    static const QStringList texts = [] {
        QStringList t;
        for (int m = 1; m <= kSelcallMemories; ++m)
            t << QStringLiteral("M%1").arg(m);
        return t;
    }();
    return texts;
}

const QStringList& HookActionTexts()
{
    // Position n is bit n of byte 52; hookFields in the field table and the hookActions array use
    // the same order.
    static const QStringList texts = {
        QStringLiteral("Monitor"),         QStringLiteral("Hold Scan"),     QStringLiteral("Clear Quiet"),
        QStringLiteral("Enter Quiet"),     QStringLiteral("Arm Selcall ANI"), QStringLiteral("Arm DTMF Mem1"),
        QStringLiteral("Timeout"),         QStringLiteral("Beep"),
    };
    return texts;
}

// ---------------------------------------------------------------- recall channels

bool CbChannelsOn(const EEbuffer& image)
{
    return TestBits(image, kMonitorFlags, kCbChannelsBit);
}

RecallList RecallChannels(const ChData& table, bool cbOn)
{
    const ChLayout layout = table.Layout();
    RecallList list;
    // Skipped are records reserved for CB channels, unused channels and disabled channels. Channel
    // 12 named "BASE" gives "012 BASE" with value 11.
    auto channels = [&](int first, int last) {
        for (int n = first; n <= last; ++n) {
            // The records of the CB channels are no channels of their own.
            if (ChannelRules::IsReservedCbSlot(layout, cbOn, n) || !table.IsUsed(n) || table.IsDisabled(n))
                continue;
            CH_DATA_STRUCT r;
            table.GetRaw(n, r);
            list << RecallEntry{ThreeDigits(n) + QLatin1Char(' ') + r.name, n - 1};
        }
    };
    // Channels 1..99 come first in both layouts; in the extended layout, 100 up to the last normal
    // channel follow.
    const int lastNormal = ChannelRules::HighestNormalChannel(layout);
    channels(1, std::min(99, lastNormal));
    if (layout == ChLayout::Extended)
        channels(100, lastNormal);
    // CB c is stored as 99 + c, so CB 1 is 100, the value channel 101 would have. This is why
    // those channel records must be dropped while CB is on.
    if (cbOn)
        for (int c = 1; c <= 80; ++c)
            list << RecallEntry{QStringLiteral("CB %1").arg(c, 2, 10, QLatin1Char('0')), 99 + c};
    // The short layout's hidden channels are never on the knob.
    if (layout == ChLayout::Extended)
        channels(FirstHiddenChannel(layout), table.Count());
    return list;
}

RecallList RecallChannels(const EEbuffer& image, ChLayout layout)
{
    // The table is sized and filled from the image, so the list reflects the image's channels, not
    // any window's unsaved edits.
    ChData table(ChannelRules::TableSize(layout), layout);
    table.LoadFromImage(image);
    return RecallChannels(table, CbChannelsOn(image));
}

// Linear search: a stored value that matches no entry maps to entry 0, and an empty list gives
// none.
std::optional<int> RecallEntryIndex(const RecallList& list, int stored)
{
    if (list.isEmpty())
        return std::nullopt;
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).value == stored)
            return i;
    return 0;
}

// ---------------------------------------------------------------- settings

bool UserButtonSettings::HasFunction(int code) const
{
    // Comparing an optional with an int never matches an empty key.
    return std::any_of(keys.begin(), keys.end(), [code](const std::optional<int>& k) { return k == code; });
}

UserButtonSettings UserButtonSettings::Load(const EEbuffer& image, const RecallList& recallList)
{
    UserButtonSettings s;
    for (UserKey key : kUserKeys) {
        // A function byte of 45 or above, or a speed-dial byte of 40 or above, loads as none and
        // is kept as it is by Store.
        s.keys[KeyIndex(key)] = Listed(image.GetByte(KeyFunctionAddress(key)), KeyFunction::kCount);
        s.selcallSpeedDial[KeyIndex(key)] = Listed(image.GetByte(SelcallSpeedDialAddress(key)), kSelcallMemories);
    }
    s.digitalInputsAsKeys = TestBits(image, kKeyFlags, kDigitalInputsBit);
    s.fastResponse = TestBits(image, kKeyFlags, kFastResponseBit);
    for (int m = 0; m < kRecallMemories; ++m) {
        // An unmatched byte takes the first entry's value, so a later Store rewrites that byte.
        // With an empty list the value is none and the byte is kept.
        const auto entry = RecallEntryIndex(recallList, image.GetByte(kRecallChannels + m));
        s.recall[static_cast<size_t>(m)] = entry ? std::optional<int>(recallList.at(*entry).value) : std::nullopt;
        s.dtmf[static_cast<size_t>(m)] = Dtmf::Read(image, m + 1);
    }
    s.recallModify = TestBits(image, kMemoryModify, kRecallModifyBit);
    s.quietModify = TestBits(image, kMemoryModify, kQuietModifyBit);
    s.callToQuickEdit = TestBits(image, kQuickEdit, kQuickEditBit);
    s.monitorUnmutes = TestBits(image, kMonitorFlags, kMonitorUnmutesBit);
    // Only bit 2 is read; Store sets it only in the 0x06 case, so a Store without a Scan key makes
    // the next Load report open scan.
    s.groupScan = TestBits(image, kScanMode, 0x04);
    s.scanModify = TestBits(image, kMemoryModify, kScanModifyBit);
    s.scanSpeed = ScanSpeed::FromByte(image.GetByte(kScanSpeed));
    // Out-of-range rates are pulled to the nearer end: 0 loads as 1, 200 as 10.
    s.priorityCheckRate = std::clamp(image.GetByte(kPriorityCheckRate), kMinPriorityCheckRate, kMaxPriorityCheckRate);
    s.txOnHold = TestBits(image, kGroupScanFlags, kTxOnHoldBit);
    for (size_t bit = 0; bit < s.hookActions.size(); ++bit)
        s.hookActions[bit] = TestBits(image, kHookActions, 1 << bit);
    return s;
}

UserButtonSettings UserButtonSettings::Load(const EEbuffer& image, ChLayout layout)
{
    return Load(image, RecallChannels(image, layout));
}

std::optional<UserButtonSettings::Problem> UserButtonSettings::Check() const
{
    // The names here and in the other arrays must match the field table's names, since
    // Problem::field refers into it.
    static const char* const keyFields[] = {"button_a", "button_b", "button_f1", "button_f2",
                                            "button_f3", "button_f4", "button_call"};
    static const char* const recallFields[] = {"recall_channel_m1", "recall_channel_m2", "recall_channel_m3",
                                               "recall_channel_m4"};
    static const char* const dtmfFields[] = {"dtmf_memory_1", "dtmf_memory_2", "dtmf_memory_3", "dtmf_memory_4"};
    static const char* const speedDialFields[] = {"selcall_speed_dial_a",  "selcall_speed_dial_b",
                                                  "selcall_speed_dial_f1", "selcall_speed_dial_f2",
                                                  "selcall_speed_dial_f3", "selcall_speed_dial_f4",
                                                  "selcall_speed_dial_call"};
    // None counts as fine, because Store keeps that byte. Only a present value outside the list is
    // refused.
    auto outside = [](const std::optional<int>& value, int count) { return value && !Listed(*value, count); };
    for (size_t k = 0; k < keys.size(); ++k)
        if (outside(keys[k], KeyFunction::kCount))
            return Problem{keyFields[k]};
    for (size_t m = 0; m < recall.size(); ++m)
        if (outside(recall[m], 256))
            return Problem{recallFields[m]};
    for (size_t m = 0; m < dtmf.size(); ++m)
        if (Dtmf::Accept(dtmf[m]) != dtmf[m])
            return Problem{dtmfFields[m]};
    // The checks run in this order, so when several values are wrong only the first is reported.
    if (scanSpeed < ScanSpeed::Slow || scanSpeed > ScanSpeed::Fast)
        return Problem{"scan_speed"};
    if (priorityCheckRate < kMinPriorityCheckRate || priorityCheckRate > kMaxPriorityCheckRate)
        return Problem{"priority_check_rate"};
    for (size_t k = 0; k < selcallSpeedDial.size(); ++k)
        if (outside(selcallSpeedDial[k], kSelcallMemories))
            return Problem{speedDialFields[k]};
    return std::nullopt;
}

// Whole-byte writes (scan speed, priority rate, hooks) do not clamp, so Store relies on Check
// having passed.
void UserButtonSettings::Store(EEbuffer& image) const
{
    for (UserKey key : kUserKeys)
        StoreListed(image, KeyFunctionAddress(key), keys[KeyIndex(key)]);
    for (int m = 0; m < kRecallMemories; ++m)
        StoreListed(image, kRecallChannels + m, recall[static_cast<size_t>(m)]);
    for (int m = 0; m < kRecallMemories; ++m)
        Dtmf::Write(image, m + 1, dtmf[static_cast<size_t>(m)]);

    SetBits(image, kKeyFlags, kDigitalInputsBit, digitalInputsAsKeys);
    SetBits(image, kKeyFlags, kFastResponseBit, fastResponse);
    SetBits(image, kMemoryModify, kRecallModifyBit, recallModify);
    SetBits(image, kMemoryModify, kQuietModifyBit, quietModify);
    SetBits(image, kQuickEdit, kQuickEditBit, callToQuickEdit);
    SetBits(image, kMonitorFlags, kMonitorUnmutesBit, monitorUnmutes);
    SetBits(image, kMemoryModify, kScanModifyBit, scanModify);
    SetBits(image, kGroupScanFlags, kTxOnHoldBit, txOnHold);

    // Bits 0..2 of 74 tell the radio how its Scan key scans: 0x03 no Scan
    // key, 0x00 a Scan key beside a mode toggle, 0x02 open scan, 0x06
    // group scan.
    int scanMode = 0x03;
    if (HasFunction(KeyFunction::kScan))
        scanMode = HasFunction(KeyFunction::kScanToggle) ? 0x00 : groupScan ? 0x06 : 0x02;
    // Only bits 0..2 change; bits 3..7 of 74 are not the keys' (bit 3 is the selcall ring alert).
    image.SetByte(kScanMode, (image.GetByte(kScanMode) & ~kScanModeBits) | scanMode);
    image.SetByte(kScanSpeed, ScanSpeed::ToByte(scanSpeed));

    for (UserKey key : kUserKeys)
        StoreListed(image, SelcallSpeedDialAddress(key), selcallSpeedDial[KeyIndex(key)]);
    image.SetByte(kPriorityCheckRate, priorityCheckRate);
    // All eight bits of 52 are hook actions, so the byte is rebuilt whole rather than merged.
    int hooks = 0;
    for (size_t bit = 0; bit < hookActions.size(); ++bit)
        if (hookActions[bit])
            hooks |= 1 << bit;
    image.SetByte(kHookActions, hooks);
}

// ---------------------------------------------------------------- enabling rules

UserButtonEnables UserButtonEnables::For(const std::array<std::optional<int>, kUserKeys.size()>& keys,
                                         bool groupScan, bool hookMonitor)
{
    auto has = [&keys](int code) {
        return std::any_of(keys.begin(), keys.end(), [code](const std::optional<int>& k) { return k == code; });
    };
    // Empty keys are skipped before the rule sees a code.
    auto hasWhere = [&keys](auto rule) {
        return std::any_of(keys.begin(), keys.end(), [&rule](const std::optional<int>& k) { return k && rule(*k); });
    };

    UserButtonEnables e;
    e.toggleKey = has(KeyFunction::kScanToggle);
    e.scanKey = has(KeyFunction::kScan);
    e.quietModify = has(KeyFunction::kQuiet);
    // Without a Scan key nothing of scanning is offered; with one, the mode
    // toggle key takes the place of the mode choice.
    e.scanModeChoice = e.scanKey && !e.toggleKey;
    // Priority checking needs a Scan key plus either the mode toggle or group scan; open scan
    // alone gets no priority channel.
    e.priorityCheck = e.scanKey && (e.toggleKey || groupScan);
    e.scanModify = e.scanKey;
    e.scanSpeed = e.scanKey;
    for (int m = 1; m <= UserButtonField::kRecallMemories; ++m) {
        const size_t i = static_cast<size_t>(m - 1);
        // Memories 3 and 4 are also sent by * and # on a ZA540 microphone.
        e.dtmf[i] = m > 2 || hasWhere([m](int code) { return KeyFunction::DtmfMemory(code) == m; });
        e.recall[i] = hasWhere([m](int code) { return KeyFunction::RecallMemory(code) == m; });
    }
    // The priority channel is M1, which group scan and the mode toggle use.
    if (e.scanKey && (e.toggleKey || groupScan))
        e.recall[0] = true;
    // Only the plain recall codes 9..12 enable this, not the combined recall-and-dial or
    // recall-and-DTMF codes.
    e.recallModify = hasWhere(
        [](int code) { return code >= KeyFunction::kRecallM1 && code < KeyFunction::kRecallM1 + kRecallMemories; });
    for (size_t k = 0; k < keys.size(); ++k)
        e.selcallSpeedDial[k] = keys[k] && KeyFunction::DialsSelcall(*keys[k]);
    e.monitorUnmutes = has(KeyFunction::kMonitor) || hookMonitor;
    // A Monitor toggle on A or B does not enable this; only F1..F4 and Call count.
    for (UserKey key : {UserKey::F1, UserKey::F2, UserKey::F3, UserKey::F4, UserKey::Call})
        if (keys[KeyIndex(key)] == KeyFunction::kMonitorToggle)
            e.monitorUnmutes = true;
    return e;
}

// ---------------------------------------------------------------- field table

const FieldTable& UserButtonFieldTable()
{
    // Built once. Each key and recall byte is owned whole (0xFF), scan_mode owns only bits 0..2,
    // and each DTMF field owns its six bytes.
    static const FieldTable table = [] {
        static const char* const keyFields[] = {"a", "b", "f1", "f2", "f3", "f4", "call"};
        static const char* const keyControls[] = {"A", "B", "F1", "F2", "F3", "F4", "Call"};
        FieldTable t;
        for (UserKey key : kUserKeys)
            t.push_back({QStringLiteral("button_") + QLatin1String(keyFields[KeyIndex(key)]),
                         QStringLiteral("cmbButton") + QLatin1String(keyControls[KeyIndex(key)]),
                         {{KeyFunctionAddress(key), 0xFF}}});
        t.push_back({QStringLiteral("digital_inputs_as_keys"), QStringLiteral("chkEnD1D4"),
                     {{kKeyFlags, kDigitalInputsBit}}});
        t.push_back({QStringLiteral("keys_fast_response"), QStringLiteral("chkF1F4RsImm"),
                     {{kKeyFlags, kFastResponseBit}}});
        for (int m = 1; m <= kRecallMemories; ++m)
            t.push_back({QStringLiteral("recall_channel_m%1").arg(m), QStringLiteral("cmbRecallM%1").arg(m),
                         {{kRecallChannels + m - 1, 0xFF}}});
        t.push_back({QStringLiteral("recall_channel_modify"), QStringLiteral("chkRecallChMod"),
                     {{kMemoryModify, kRecallModifyBit}}});
        t.push_back({QStringLiteral("quiet_memory_modify"), QStringLiteral("chkQuietMemMod"),
                     {{kMemoryModify, kQuietModifyBit}}});
        t.push_back({QStringLiteral("call_to_quick_edit"), QStringLiteral("chkCallButtonEnabled"),
                     {{kQuickEdit, kQuickEditBit}}});
        t.push_back({QStringLiteral("monitor_unmutes"), QStringLiteral("chkMonitorOpenSql"),
                     {{kMonitorFlags, kMonitorUnmutesBit}}});
        for (int m = 1; m <= kRecallMemories; ++m) {
            std::vector<FieldBits> bits;
            for (int i = 0; i < Dtmf::kBytes; ++i)
                bits.push_back({Dtmf::Address(m) + i, 0xFF});
            t.push_back({QStringLiteral("dtmf_memory_%1").arg(m), QStringLiteral("txtDtmfMem%1").arg(m), bits});
        }
        t.push_back({QStringLiteral("scan_mode"), QStringLiteral("rbGsMode"), {{kScanMode, kScanModeBits}}});
        t.push_back({QStringLiteral("scan_memory_modify"), QStringLiteral("chkScanMemMod"),
                     {{kMemoryModify, kScanModifyBit}}});
        t.push_back({QStringLiteral("scan_speed"), QStringLiteral("cmbScanSpeed"), {{kScanSpeed, 0xFF}}});
        t.push_back({QStringLiteral("priority_check_rate"), QStringLiteral("hsbPriCheckRate"),
                     {{kPriorityCheckRate, 0xFF}}});
        t.push_back({QStringLiteral("group_scan_tx_on_hold"), QStringLiteral("chkGsTxOnHold"),
                     {{kGroupScanFlags, kTxOnHoldBit}}});
        for (UserKey key : kUserKeys)
            t.push_back({QStringLiteral("selcall_speed_dial_") + QLatin1String(keyFields[KeyIndex(key)]),
                         QStringLiteral("cmbSelcallBtn") + QLatin1String(keyControls[KeyIndex(key)]),
                         {{SelcallSpeedDialAddress(key), 0xFF}}});
        static const char* const hookFields[] = {"monitor",         "hold_scan",     "clear_quiet", "enter_quiet",
                                                 "arm_selcall_ani", "arm_dtmf_mem1", "timeout",     "beep"};
        // One field per bit of 52, with controls chkOffHook_0 to chkOffHook_7 in bit order.
        for (int bit = 0; bit < 8; ++bit)
            t.push_back({QStringLiteral("hook_") + QLatin1String(hookFields[bit]),
                         QStringLiteral("chkOffHook_%1").arg(bit),
                         {{kHookActions, 1 << bit}}});
        return t;
    }();
    return table;
}

const FieldInfo* FindUserButtonField(const QString& name)
{
    // The lookup uses the same table whose names Check returns in Problem::field.
    return FindField(UserButtonFieldTable(), name);
}
