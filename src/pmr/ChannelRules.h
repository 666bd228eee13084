#pragma once

#include "pmr/Chdata.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The rules the PMR channel editors apply to a channel table: which numbers
// a layout offers, which records are free, how a channel is labelled, what
// a name and a frequency may be, and which channels a group may hold. The
// channel windows, the CSV import and export and the printout share them.
namespace ChannelRules {

// The highest number a normal or group channel may have (maxch): 99 in the
// short layout, 231 in the extended one; the 25 hidden channels follow.
int HighestNormalChannel(ChLayout layout);
// Records in the table the channel list builds: 124 or 256.
int TableSize(ChLayout layout);
// Characters of a name: 5 or 11.
int NameLength(ChLayout layout);

// In the extended layout with the Australian CB channels on, records
// 101..180 carry the CB channels: they are not listed, not edited and never
// offered as free.
bool IsReservedCbSlot(ChLayout layout, bool cbOn, int n);
// A short-layout hidden channel (100..124): never selectable with the knob,
// and it keeps no name.
bool IsShortHidden(ChLayout layout, int n);

// Not in use (an erased record is free) and not a reserved CB slot.
bool IsFreeChannel(const ChData& table, bool cbOn, int n);
// The first free channel, never the table's last record; 0 when none.
int NextFreeChannel(const ChData& table, bool cbOn);
// The free channels 1..last, in order.
QList<int> FreeChannels(const ChData& table, bool cbOn, int last);

// The label of a channel in the list and the group editor: the name when
// flags A bit 0 is set, else "(" + name + ")", and "Hidden" for the short
// layout's hidden channels.
QString Label(const ChData& table, int n);

// ---- Names ------------------------------------------------------------------
// The radio shows ASCII letters A..Z, digits, space and + - * . in a name.

// Characters the name boxes take as typed: those above and the lower-case
// letters, which become capitals.
QString TypedNameCharacters();
// The name as the radio would show it: lower-case ASCII letters become
// capitals; none when a character is not one the radio shows or the name is
// longer than the layout holds.
std::optional<QString> AcceptName(const QString& text, ChLayout layout);
// True when the name has a character other than a space.
bool HasName(const QString& name);

// ---- Frequencies ------------------------------------------------------------

constexpr uint32_t kHighestFrequency = 550000000;
// The frequency a new channel starts with: 470 MHz, or 174 MHz in a VHF list.
uint32_t DefaultFrequency(ChBand band);

// MHz text to hertz from its decimal digits: empty text is 0, text that is
// not a number is none, above 1000 MHz counts as 1000.
std::optional<uint32_t> ParseFrequency(const QString& text);
// Above 200 MHz, or not on a 5 kHz step: to the nearest 6.25 kHz, halves up.
uint32_t Snap(uint32_t hz);
// Not above 550 MHz and held exactly by the band's 16-bit code and flag.
bool FrequencyFits(ChBand band, uint32_t hz);
// A non-zero frequency of 200 MHz or less in a UHF list, above 200 MHz in a
// VHF list.
bool OutOfBand(ChBand band, uint32_t hz);
// The question asked before storing such a frequency.
QString OutOfBandQuestion(ChBand band);
// "446.006250" as the channel editor shows it; "446.00625" as the lists do.
QString EditorText(uint32_t hz);
QString ListText(uint32_t hz);

// ---- Group members ----------------------------------------------------------

// A channel the group editor offers as a member: 1..m (37 in the 8-member
// form, else 99 short or 229 extended) or a hidden channel, and a normal
// channel in use.
bool IsMemberNumber(ChLayout layout, bool eightMembers, int n);
bool IsMemberCandidate(const ChData& table, bool eightMembers, int n);
QList<int> MemberCandidates(const ChData& table, bool eightMembers);
// The members among the form's first 6 or 8 places whose numbers the form
// can hold, moved to the front; the other places emptied.
std::array<int32_t, kGroupPlaces> CleanMembers(const std::array<int32_t, kGroupPlaces>& members, bool eightMembers,
                                               ChLayout layout);
int MemberCount(const std::array<int32_t, kGroupPlaces>& members);

} // namespace ChannelRules
