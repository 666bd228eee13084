#pragma once

#include "pmr/Chdata.h"
#include "pmr/Eeprom.h"
#include "telemetry/FieldTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

// The PMR radio's programmable keys A, B, F1..F4 and Call: the function of
// each key, the four recall channels and four DTMF strings those functions
// use, a selcall speed-dial memory per key, the scan options, the
// microphone hook actions and the user-permission flags. The user buttons
// window, the printout and the text export decode them here and nowhere
// else.
namespace UserButtonField {

constexpr int kHookActions = 52;     // bits 0..7, one per action
constexpr int kMonitorFlags = 71;    // bit 6 monitor unmutes; bit 3 CB channels on (the channel list's)
constexpr int kMemoryModify = 72;    // bit 0 quiet, bit 1 scan, bit 2 recall channels
constexpr int kScanMode = 74;        // bits 0..2; bits 3..7 are not the keys'
constexpr int kQuickEdit = 77;       // bit 5
constexpr int kGroupScanFlags = 78;  // bit 6 transmit on the hold channel
constexpr int kKeyFlags = 79;        // bit 5 fast response, bit 6 digital inputs as keys
constexpr int kCallKey = 80;         // function of the Call key
constexpr int kScanSpeed = 84;       // tens of milliseconds per channel
constexpr int kPriorityCheckRate = 85; // channels between looks at the priority channel
constexpr int kRecallChannels = 89;  // 89..92: M1..M4
constexpr int kKeys = 141;           // 141..146: A, B, F1..F4
constexpr int kDtmfMemories = 147;   // 147..170: four memories of 6 bytes
constexpr int kSelcallSpeedDial = 173; // 173..179: A, B, F1..F4, Call

constexpr int kMonitorUnmutesBit = 0x40;
constexpr int kCbChannelsBit = 0x08;
constexpr int kQuietModifyBit = 0x01;
constexpr int kScanModifyBit = 0x02;
constexpr int kRecallModifyBit = 0x04;
constexpr int kScanModeBits = 0x07;
constexpr int kQuickEditBit = 0x20;
constexpr int kTxOnHoldBit = 0x40;
constexpr int kFastResponseBit = 0x20;
constexpr int kDigitalInputsBit = 0x40;

constexpr int kRecallMemories = 4;
constexpr int kSelcallMemories = 40; // the lists offer M1..M40 in both layouts
constexpr int kMinPriorityCheckRate = 1;
constexpr int kMaxPriorityCheckRate = 10;

} // namespace UserButtonField

// The seven programmable keys, in the order of their bytes.
enum class UserKey { A, B, F1, F2, F3, F4, Call };
inline constexpr std::array<UserKey, 7> kUserKeys = {UserKey::A,  UserKey::B,  UserKey::F1,  UserKey::F2,
                                                     UserKey::F3, UserKey::F4, UserKey::Call};
constexpr size_t KeyIndex(UserKey key)
{
    return static_cast<size_t>(key);
}
// "A", "B", "F1".."F4", "Call".
QString KeyName(UserKey key);
// The key's function byte: 141..146, and 80 for Call.
int KeyFunctionAddress(UserKey key);
// The key's selcall speed-dial byte: 173..179.
int SelcallSpeedDialAddress(UserKey key);

// The 45 functions a key can have. Codes 22..37 recall channel Mr and send
// DTMF memory Md: 22 + 4 * (r - 1) + (d - 1).
namespace KeyFunction {
constexpr int kCount = 45;
constexpr int kDisabled = 0;
constexpr int kMonitor = 2;
constexpr int kScan = 5;
constexpr int kScanToggle = 6; // open scan / group scan toggle
constexpr int kQuiet = 8;
constexpr int kRecallM1 = 9;   // 9..12: recall M1..M4
constexpr int kSelcallSpeedDial = 13;
constexpr int kRecallSelcallM1 = 14; // 14..17: recall M1..M4 and dial the selcall memory
constexpr int kDtmfM1 = 18;    // 18..21: DTMF M1..M4
constexpr int kRecallDtmf = 22; // 22..37
constexpr int kMonitorToggle = 40;

// The list texts in code order.
const QStringList& Texts();
// The text of a code; empty for a code outside 0..44.
QString Text(int code);
int RecallWithDtmf(int recall, int dtmf);
// The recall channel (1..4) a function uses, 0 for none.
int RecallMemory(int code);
// The DTMF memory (1..4) a function sends, 0 for none.
int DtmfMemory(int code);
// Functions that dial the key's selcall speed-dial memory: 13..17.
bool DialsSelcall(int code);
} // namespace KeyFunction

// A DTMF memory: 6 bytes, two tones a byte, the first in the high half.
// "0".."9" are 0..9, "*" 10, "#" 11 and "p" (a pause of one tone period)
// 12. The string ends at the first half byte above 12; twelve tones need
// no end mark.
namespace Dtmf {
constexpr int kBytes = 6;
constexpr int kMaxTones = 12;
constexpr int kEnd = 0x0F;
using Bytes = std::array<uint8_t, kBytes>;

// "0123456789*#p", in code order.
QString Tones();
// The code of a tone character, -1 for anything else.
int ToneCode(QChar c);
// The tones up to the end mark.
QString Decode(const Bytes& bytes);
// The tones of a string of at most 12 tones, then the end mark 0xF in the
// next half byte (a byte whose first half is the end becomes 0xF0); the
// bytes after the end keep what they held. Characters that are not tones
// are left out.
void Encode(const QString& tones, Bytes& bytes);
// What the boxes take as typed or pasted: an upper-case letter becomes
// lower case first; none when a character is not a tone or there are more
// than 12.
std::optional<QString> Accept(const QString& text);

// Memory 1..4 at 147 + 6 * (memory - 1).
int Address(int memory);
QString Read(const EEbuffer& image, int memory);
void Write(EEbuffer& image, int memory, const QString& tones);
} // namespace Dtmf

// The scan speed list, slowest first, and the byte of each item.
namespace ScanSpeed {
enum Item { Slow = 0, Medium = 1, Fast = 2 };
const QStringList& Texts();
// 11 and above is slow, 6..10 medium, 0..5 fast.
Item FromByte(int value);
int ToByte(Item item); // 20, 10, 5
} // namespace ScanSpeed

// "Every 3 channels".
QString PriorityCheckRateText(int rate);

// The selcall speed-dial lists: "M1".."M40", list position = memory - 1.
const QStringList& SelcallSpeedDialTexts();

// The microphone hook actions, bit 0 of 52 first.
const QStringList& HookActionTexts();

// The recall channel lists. Each entry is a channel that is in use and
// selectable with the knob ("012 " + name), stored as its number - 1, or a
// CB channel ("CB 07"), stored as 99 + its number. In order: channels
// 1..99; in the extended layout channels 100..231, without the records
// 101..180 that carry the CB channels while those are on; CB channels
// 1..80 while they are on; in the extended layout the hidden channels
// 232..256. No two entries have the same value.
struct RecallEntry {
    QString text;
    int value;

    bool operator==(const RecallEntry&) const = default;
};
using RecallList = QList<RecallEntry>;

// The Australian CB channels are on (71 bit 3).
bool CbChannelsOn(const EEbuffer& image);
RecallList RecallChannels(const ChData& table, bool cbOn);
RecallList RecallChannels(const EEbuffer& image, ChLayout layout);
// The entry a stored value shows: its own, else the first entry; none for
// an empty list.
std::optional<int> RecallEntryIndex(const RecallList& list, int stored);

// The window's settings as its controls hold them. A value that is none is
// a list without a selection: its byte is kept as it was.
struct UserButtonSettings {
    std::array<std::optional<int>, kUserKeys.size()> keys{}; // function codes 0..44
    bool digitalInputsAsKeys = false;
    bool fastResponse = false;
    std::array<std::optional<int>, UserButtonField::kRecallMemories> recall{}; // stored values
    bool recallModify = false;
    bool quietModify = false;
    bool callToQuickEdit = false;
    bool monitorUnmutes = false;
    std::array<QString, UserButtonField::kRecallMemories> dtmf{};
    bool groupScan = false; // else open scan
    bool scanModify = false;
    ScanSpeed::Item scanSpeed = ScanSpeed::Slow;
    int priorityCheckRate = UserButtonField::kMinPriorityCheckRate; // 1..10
    bool txOnHold = false;
    std::array<std::optional<int>, kUserKeys.size()> selcallSpeedDial{}; // list positions 0..39
    std::array<bool, 8> hookActions{};

    // True when any key has that function.
    bool HasFunction(int code) const;

    // The settings as the window shows them: a key code above 44 and a
    // speed-dial memory above M40 select nothing; a recall value shows its
    // entry, else the list's first; the priority check rate comes in at
    // the nearer end of 1..10.
    static UserButtonSettings Load(const EEbuffer& image, const RecallList& recallList);
    static UserButtonSettings Load(const EEbuffer& image, ChLayout layout);

    struct Problem {
        const char* field; // name in UserButtonFieldTable()
    };
    // The first setting that cannot be stored.
    std::optional<Problem> Check() const;

    // Writes the keys, the recall channels, the DTMF strings, the flags,
    // the scan mode bits (from the keys: no Scan key sets bits 0 and 1; a
    // Scan key and a toggle key clears all three; a Scan key alone sets bit
    // 1, and bit 2 for group scan), the scan speed, the speed-dial
    // memories, the priority check rate and the hook actions. Call only
    // after Check() found nothing.
    void Store(EEbuffer& image) const;
};

// Which controls the window enables for a set of keys, the scan mode shown
// and the hook action "Monitor".
struct UserButtonEnables {
    bool scanKey = false;   // a key has Scan
    bool toggleKey = false; // a key has the OS/GS mode toggle
    bool quietModify = false;
    bool scanModeChoice = false; // its label and both buttons
    bool priorityCheck = false;  // the bar, its labels and transmit on hold
    bool scanModify = false;
    bool scanSpeed = false;      // the list and its label
    std::array<bool, UserButtonField::kRecallMemories> dtmf{}; // boxes and labels
    bool recallModify = false;
    std::array<bool, UserButtonField::kRecallMemories> recall{}; // lists and labels
    std::array<bool, kUserKeys.size()> selcallSpeedDial{};       // lists and labels
    bool monitorUnmutes = false;

    bool operator==(const UserButtonEnables&) const = default;

    static UserButtonEnables For(const std::array<std::optional<int>, kUserKeys.size()>& keys, bool groupScan,
                                 bool hookMonitor);
};

// Every field the window writes: a stable lower-case name, its control and
// the bits of the image it owns.
const FieldTable& UserButtonFieldTable();
const FieldInfo* FindUserButtonField(const QString& name);
