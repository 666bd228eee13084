#pragma once

#include "pmr/Chdata.h"
#include "pmr/Eeprom.h"
#include "telemetry/FieldTable.h"

#include <QString>
#include <QStringList>
#include <vector>

// What the PMR radio's general options mean in the configuration image:
// switch-on behaviour, the transmit time-out, power save, the general and
// subtone options ("Radio Options"), the group channel timers, the page and
// alarm settings and the code word. The windows, the printout and the text
// export decode a field here and nowhere else.
namespace OptionsField {
constexpr int kRssiLet = 48;          // 10 ms
constexpr int kTimeOut = 54;          // seconds
constexpr int kPowerSaveDelay = 59;   // fifths of a second
constexpr int kEmergencyTone = 62;
constexpr int kAlarmOn = 64;          // 64..65, 100 ms, low byte first
constexpr int kAlarmOff = 66;         // 66..67
constexpr int kAlarmPulses = 68;      // pulses * 2
constexpr int kMacIgnore = 81;        // quarter seconds
constexpr int kMacHold = 82;          // seconds
constexpr int kMacResetRssi = 83;     // seconds
constexpr int kAlarmInLeadDelay = 87; // 10 ms
constexpr int kPageChannel = 88;
constexpr int kCtcssLevel = 132;      // 127 = nominal
constexpr int kPageRepeats = 139;
constexpr int kAlarmInRepeats = 140;
constexpr int kCodeWord = 116;        // 116..126
constexpr int kCodeWordLength = 11;
constexpr int kCbSwitch = 71;         // bit 3: Australian CB channels on
constexpr int kSelcallOptions = 75;   // bit 1 transmit, bit 2 lead in delay

constexpr int kCurrentChannel = 255;
constexpr int kMaxAlarmTime = 5400;   // 9 minutes
} // namespace OptionsField

// The emergency tone list: 0 "OFF", then the 50 CTCSS tones. Its code at
// 62 puts "no tone" at 25, between tones 25 and 26.
QStringList EmergencyToneItems();
int EmergencyPosition(int code);
int EmergencyCode(int position);

// "Radio Options".
struct RadioOptions {
    bool clearScan = false;        // 72 bit 3
    bool clearQuiet = false;       // 72 bit 4
    bool recallMemory1 = false;    // 72 bit 5
    bool squelchClosed = false;    // 72 bit 6
    bool timeOut = false;          // 70 bit 0
    int timeOutSeconds = 1;        // 1..255
    bool powerSave = false;        // 70 bit 3
    int powerSaveSeconds = 1;      // 1..50
    bool sMeter = false;           // 70 bit 2
    bool sMeterDb = false;         // 70 bit 7
    bool keyBeeps = false;         // 71 bit 2
    bool externalControl = false;  // 71 bit 7
    bool auxPtt = false;           // 74 bit 4
    bool auxPttHigh = false;       // 74 bit 5
    bool auxBusy = false;          // 74 bit 6
    bool auxBusyHigh = false;      // 74 bit 7
    bool ctcss = false;            // 73 bit 0
    bool rpk = false;              // 73 bit 1
    bool silentTail = false;       // 73 bit 2
    bool ctcssNarrow = false;      // 73 bit 4
    bool busyOverride = false;     // 73 bit 5
    bool ctcssHangIn = false;      // 73 bit 7
    int ctcssLevel = 127;          // 0..255
    int emergencyPosition = 0;     // list position

    static RadioOptions Load(const EEbuffer& image);
    void Store(EEbuffer& image) const;
};
const FieldTable& RadioOptionsFieldTable();
// "50%" for 64: the level as a share of nominal (127).
QString CtcssLevelText(int level);

// "Group Channel Timers".
struct MacTimers {
    int ignoreSeconds = 0; // 0..63
    int holdSeconds = 0;
    int resetRssiSeconds = 0;
    int linkEstablishTens = 0; // 10 ms

    static MacTimers Load(const EEbuffer& image);
    void Store(EEbuffer& image) const;
};
const FieldTable& MacTimersFieldTable();

// One entry of the page channel list and the value stored for it.
struct PageChannelEntry {
    QString text;
    int value;
};

// "Page/Alarm settings".
struct PageAlarm {
    int pageChannel = OptionsField::kCurrentChannel; // the stored value
    bool appendAni = false;     // 77 bit 0
    bool busyLockoutPage = false;  // 78 bit 2
    bool busyLockoutAlarm = false; // 78 bit 3
    int pageRepeats = 0;        // 0..9
    int alarmInRepeats = 0;     // 0..9
    int alarmInLeadDelay = 0;   // 10 ms
    bool standard = true;       // the standard alarm-out timing
    int alarmOn = 3;            // 100 ms
    int alarmOff = 17;
    int alarmPulses = 5;        // 0..100
    bool alarmOutIndividual = false; // 79 bit 1 clear
    bool alarmOutGroup = false;      // 78 bit 7

    static PageAlarm Load(const EEbuffer& image);
    void Store(EEbuffer& image) const;

    // Standard: on 300 ms, off 1700 ms, 5 pulses: every byte of 64..68.
    static bool IsStandard(const EEbuffer& image);
};
const FieldTable& PageAlarmFieldTable();

// "300ms", "15s", "1minutes" for an alarm time in 100 ms.
QString AlarmTimeText(int tenths);
// The bar's arrow and page steps at that time.
int AlarmTimeStep(int tenths);
int AlarmTimePage(int tenths);

// The page channel list: the channels in use (1..99, and 100..231 in the
// extended layout, without the CB channels' records), "CB 01".."CB 80" with
// the CB channels on, then "current channel".
std::vector<PageChannelEntry> PageChannelList(const ChData& table, bool cbOn);
// The entry a stored value shows: a channel's own entry even when the list
// leaves it out; the first list entry for a value nothing shows.
PageChannelEntry PageChannelShown(const ChData& table, bool cbOn, int value);

// The code word: bytes 32..126 of 116..126 in order (others skipped), and
// stored padded with spaces.
QString LoadCodeWord(const EEbuffer& image);
void StoreCodeWord(EEbuffer& image, const QString& word);
bool IsCodeWordCharacter(QChar c);
const FieldTable& CodeWordFieldTable();
