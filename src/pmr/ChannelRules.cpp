/*
 * Answers the channel editors' questions about a ChData table through small stateless functions:
 * which numbers are free or reserved, how a record is labelled, whether a name or frequency can be
 * stored, and which channels a group may hold. They keep no state of their own. They read the
 * table only through ChData's accessors and leave frequency and member encoding to the helpers in
 * Chdata.cpp and ChannelFrequency.
 */
#include "ChannelRules.h"

#include "telemetry/ChannelFields.h"

namespace ChannelRules {

int HighestNormalChannel(ChLayout layout)
{
    return layout == ChLayout::Extended ? 231 : 99;
}

int TableSize(ChLayout layout)
{
    return layout == ChLayout::Extended ? kExtendedChannelCount : kShortChannelCount;
}

int NameLength(ChLayout layout)
{
    return layout == ChLayout::Extended ? kExtendedNameLength : kShortNameLength;
}

bool IsReservedCbSlot(ChLayout layout, bool cbOn, int n)
{
    return layout == ChLayout::Extended && cbOn && n >= 101 && n <= 180;
}

bool IsShortHidden(ChLayout layout, int n)
{
    return layout == ChLayout::Short && n >= FirstHiddenChannel(layout);
}

bool IsFreeChannel(const ChData& table, bool cbOn, int n)
{
    return table.IsFree(n) && !IsReservedCbSlot(table.Layout(), cbOn, n);
}

int NextFreeChannel(const ChData& table, bool cbOn)
{
    // The loop stops short of Count(), so the table's last record is never returned even when it
    // is free; with Count() 124 the search covers 1..123.
    for (int n = 1; n < table.Count(); ++n)
        if (IsFreeChannel(table, cbOn, n))
            return n;
    return 0;
}

QList<int> FreeChannels(const ChData& table, bool cbOn, int last)
{
    QList<int> free;
    // last is used as given and is not clamped to the table; a number past Count() fails IsFree
    // inside IsFreeChannel and is not listed.
    for (int n = 1; n <= last; ++n)
        if (IsFreeChannel(table, cbOn, n))
            free << n;
    return free;
}

QString Label(const ChData& table, int n)
{
    CH_DATA_STRUCT r;
    // A number outside the table gives an empty label rather than one built from a default record.
    if (table.GetRaw(n, r) != 0)
        return {};
    if (r.flagsA & ChFlagA::kEnabled)
        return r.name;
    // A disabled short-layout hidden channel shows the fixed word whatever its record holds, while
    // an enabled one still shows its name.
    if (IsShortHidden(table.Layout(), n))
        return QStringLiteral("Hidden");
    return QLatin1Char('(') + r.name + QLatin1Char(')');
}

// ---- Names ------------------------------------------------------------------

namespace {
const QString& NameCharacters()
{
    // These are the characters the radio shows; AcceptName tests each character of a name against
    // this list after folding lower case.
    static const QString shown = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 +-*.");
    return shown;
}
} // namespace

QString TypedNameCharacters()
{
    return NameCharacters() + QStringLiteral("abcdefghijklmnopqrstuvwxyz");
}

std::optional<QString> AcceptName(const QString& text, ChLayout layout)
{
    // The length is checked on the text as given, since folding case never changes it; a
    // 6-character name is refused in the short layout before any character is looked at.
    if (text.size() > NameLength(layout))
        return std::nullopt;
    QString name = text;
    for (QChar& c : name) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
        if (!NameCharacters().contains(c))
            return std::nullopt;
    }
    return name;
}

bool HasName(const QString& name)
{
    for (QChar c : name)
        if (c != QLatin1Char(' '))
            return true;
    return false;
}

// ---- Frequencies ------------------------------------------------------------

uint32_t DefaultFrequency(ChBand band)
{
    return band == ChBand::Vhf ? 174000000u : 470000000u;
}

std::optional<uint32_t> ParseFrequency(const QString& text)
{
    return ChannelFrequency::Parse(text);
}

uint32_t Snap(uint32_t hz)
{
    return ChannelFrequency::Round(hz);
}

bool FrequencyFits(ChBand band, uint32_t hz)
{
    if (hz > kHighestFrequency)
        return false;
    uint16_t code = 0;
    bool flag = false;
    EncodeFrequency(band, hz, code, flag);
    // The frequency is accepted only when encoding and then decoding gives back the same hertz, so
    // a value the band's code would shift is refused rather than stored changed.
    return DecodeFrequency(band, code, flag) == hz;
}

bool OutOfBand(ChBand band, uint32_t hz)
{
    return ChannelFrequency::OutOfBand(hz, band == ChBand::Vhf);
}

QString OutOfBandQuestion(ChBand band)
{
    return ChannelFrequency::OutOfBandText(band == ChBand::Vhf);
}

QString EditorText(uint32_t hz)
{
    // Whole megahertz are padded to three digits and the remainder to six: 446006250 gives
    // "446.006250" and 87500000 gives "087.500000".
    return QStringLiteral("%1.%2").arg(hz / 1000000u, 3, 10, QLatin1Char('0')).arg(hz % 1000000u, 6, 10,
                                                                                    QLatin1Char('0'));
}

QString ListText(uint32_t hz)
{
    return ChannelFrequency::Text(hz);
}

// ---- Group members ----------------------------------------------------------

bool IsMemberNumber(ChLayout layout, bool eightMembers, int n)
{
    const int hidden = FirstHiddenChannel(layout);
    // There are two ranges: the ordinary numbers the form can encode, and the hidden block. For
    // example, the short layout in the eight-member form takes 1..37 and 100..124, so 50 is
    // refused.
    return (n >= 1 && n <= HighestMemberChannel(layout, eightMembers))
        || (n >= hidden && n < hidden + kHiddenChannelCount);
}

bool IsMemberCandidate(const ChData& table, bool eightMembers, int n)
{
    CH_DATA_STRUCT r;
    if (!IsMemberNumber(table.Layout(), eightMembers, n) || table.GetRaw(n, r) != 0 || !table.IsUsed(n))
        return false;
    const bool enabled = (r.flagsA & ChFlagA::kEnabled) != 0;
    // An enabled record qualifies unless it is a group, so a group cannot hold another group; a
    // disabled record qualifies when its receive code is non-zero.
    return enabled ? (r.flagsA & ChFlagA::kGroup) == 0 : r.rxCode != 0;
}

QList<int> MemberCandidates(const ChData& table, bool eightMembers)
{
    QList<int> candidates;
    // Unlike NextFreeChannel, this runs through Count() inclusive, so the last record can be
    // offered as a member.
    for (int n = 1; n <= table.Count(); ++n)
        if (IsMemberCandidate(table, eightMembers, n))
            candidates << n;
    return candidates;
}

std::array<int32_t, kGroupPlaces> CleanMembers(const std::array<int32_t, kGroupPlaces>& members, bool eightMembers,
                                               ChLayout layout)
{
    std::array<int32_t, kGroupPlaces> kept{};
    size_t next = 0;
    const size_t places = eightMembers ? 8 : 6;
    // Only the form's first 6 or 8 places are read. A place the form cannot encode, 0 included, is
    // skipped and the rest pack forward: {5, 0, 40, 7} in the eight-member form gives {5, 7}, with
    // every later place 0.
    for (size_t i = 0; i < places; ++i)
        if (IsMemberNumber(layout, eightMembers, members[i]))
            kept[next++] = members[i];
    return kept;
}

int MemberCount(const std::array<int32_t, kGroupPlaces>& members)
{
    int count = 0;
    // Every non-zero place of the array is counted, not only the form's first 6 or 8.
    for (int32_t m : members)
        if (m != 0)
            ++count;
    return count;
}

} // namespace ChannelRules
