#pragma once

#include "pmr/Eeprom.h"
#include "telemetry/FieldTable.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What the PMR radio's 5-tone selcall settings mean in the configuration
// image: the options of the receiver and the transmitter, the tone set,
// period and counts, timings, the radio's own ident, the command-call
// prefix and the selcall memories. The selcall windows, the printout and
// the text export decode a field here and nowhere else.
namespace SelcallField {

constexpr int kCallLogging = 41;     // bit 6
constexpr int kVehicleTracking = 42; // bit 3, clear = tracking on
constexpr int kBeepDuration = 49;    // seconds
constexpr int kPowerSave = 70;       // bit 3 (radio options)
constexpr int kSlowBeeps = 72;       // bit 7
constexpr int kCtcssSelcall = 73;    // bit 6
constexpr int kRingAlert = 74;       // bit 3
constexpr int kOptions = 75;         // bits 0..7, one option each
constexpr int kGroups = 76;          // bits 0..1 receive, 2..3 transmit, 4 edge ANI, 5..6 PTT ANI, 7 page
constexpr int kQuietFlags = 77;      // bit 1 re-enter quiet, 2 unmute; idents: 4, 6, 7
constexpr int kMuteFlags = 78;       // bit 0 clear = mute while receiving, 1 third tone, 5 alarm in
constexpr int kGroupBeeps = 79;      // bit 7
constexpr int kLeadInDelay = 86;     // 10 ms
constexpr int kPttLeadIn = 133;      // 10 ms
constexpr int kPause = 134;          // ms
constexpr int kTonesDisplay = 135;   // bits 0..2
constexpr int kToneCounts = 136;     // bits 4..7 predictive, 0..3 non-predictive
constexpr int kTonePeriod = 137;     // ms
constexpr int kToneSet = 172;        // bits 4..7; bits 0..3 belong to the hardware options
constexpr int kPrefix = 180;         // two tone digits
constexpr int kRadioIdent = 181;     // 181..184, eight tone digits

constexpr int kPowerSaveBit = 0x08;

constexpr int kMinTones = 2;
constexpr int kMaxTones = 8;
constexpr int kMinDisplay = 1;
constexpr int kMaxDisplay = 5;
constexpr int kMaxLeadInDelay = 20; // 200 ms
constexpr int kMaxPttLeadIn = 10;   // 100 ms
constexpr int kMaxPause = 250;
constexpr int kMaxBeepDuration = 60;

} // namespace SelcallField

// Tone digits: one per half byte, 0x0..0xF, the first in the high half;
// shown and typed as hexadecimal characters.
namespace ToneDigits {
// The bytes' digits, upper case.
QString Read(const EEbuffer& image, int address, int bytes);
// The text padded on the right with "0" to two digits a byte; none when a
// character is not a hexadecimal digit or the text is too long.
std::optional<std::vector<uint8_t>> Parse(const QString& text, int bytes);
bool IsDigit(QChar c);
} // namespace ToneDigits

// The group call lists: item 0..3 <-> the two bits (00, 01, 11, 10).
int GroupItem(int bits);
int GroupBits(int item);
// The tone period list: 20, 33, 40, 50, 70, 100 ms; a stored value shows
// the item at or below it.
const std::vector<int>& TonePeriods();
int TonePeriodItem(int stored);

QStringList ToneSetItems();
QStringList RxGroupItems();
QStringList TxGroupItems();
QStringList PttAniItems();
QStringList TonePeriodItems();

// Everything "Selcall Options" shows, as it shows it.
struct SelcallSettings {
    bool receiver = false;        // 75 bit 0
    bool transmitter = false;     // 75 bit 1
    bool leadInDelay = false;     // 75 bit 2
    bool leadInTone = false;      // 75 bit 3
    bool beepAlarms = false;      // 75 bit 4
    bool leadOut = false;         // 75 bit 5
    bool appendAni = false;       // 75 bit 6
    bool beepAck = false;         // 75 bit 7
    int rxGroup = 0;              // item
    int txGroup = 0;              // item
    bool edgeAniDecode = false;   // 76 bit 4
    int pttAni = 0;               // 0 disabled, 1 leading edge, 2 trailing edge
    bool page = false;            // 76 bit 7
    bool ctcssSelcall = false;    // 73 bit 6
    bool ringAlert = false;       // 74 bit 3
    bool slowBeeps = false;       // 72 bit 7
    bool unmuteOnSelcall = false; // 77 bit 2
    bool reenterQuiet = false;    // 77 bit 1
    bool muteAudio = false;       // 78 bit 0 clear
    bool thirdToneReset = false;  // 78 bit 1
    bool alarmIn = false;         // 78 bit 5
    bool groupBeepAlarms = false; // 79 bit 7
    bool callLogging = false;     // 41 bit 6
    bool vehicleTracking = false; // 42 bit 3 clear
    int toneSet = 0;              // item 0..6, -1 for a stored set no item names
    int predictive = 2;
    int nonPredictive = 2;
    int display = 1;
    int tonePeriodItem = 0;
    int leadInDelayTens = 0; // 10 ms
    int pttLeadInTens = 0;   // 10 ms
    bool pauseOn = false;
    int pause = 0;           // ms
    int beepDuration = 0;    // s

    // Counts outside their ranges are brought into them (the non-predictive
    // and display counts never above the predictive one).
    static SelcallSettings Load(const EEbuffer& image);
    // An unticked pause stores 0; a tone set with no item leaves its half
    // of 172 as it is.
    void Store(EEbuffer& image) const;

    bool operator==(const SelcallSettings&) const = default;
};
const FieldTable& SelcallFieldTable();

// ---- The selcall memories ----------------------------------------------------
// Memories 1..40 (short layout) or 1..100 (extended), k = number - 1:
//   1..40    ident 185 + 9k (4 bytes); tag 189 + 9k (5 bytes, bit 7 of the
//            first the command flag); extended: characters 1..6 of the tag
//            at 2642 + 6k before those 5
//   41..100  ident 3157 + 4(k - 40); an 11-byte tag record at
//            3397 + 11(k - 40): byte 0 character 7 and the command flag,
//            1..4 characters 8..11, 5..10 characters 1..6
namespace SelcallMemory {
int Count(bool extended);
int TagLength(bool extended);
int IdentAddress(int k);
// "37/PAGER", "38/ALARM-MON", "39/ALARM-SEND" for the last three but one of
// 40 (or 97..99 of 100) when page is on; the number alone otherwise.
QString Label(int number, int count, bool page);
} // namespace SelcallMemory

struct SelcallMemoryRecord {
    QString ident; // the 8 stored digits; "00000000" for an erased memory
    QString tag;   // 5 or 11 characters, each as the radio shows it
    bool command = false;

    static SelcallMemoryRecord Load(const EEbuffer& image, bool extended, int k);
    void StoreIdent(EEbuffer& image, int k, const std::vector<uint8_t>& bytes) const;
    // A tag of "0" clears every byte of the memory's own tag, extension
    // included (and with it the command flag).
    void StoreTag(EEbuffer& image, bool extended, int k) const;
};

// Everything "Selcall Idents" shows, as texts: the radio ident and the
// memories' idents as shown (n digits, 8 for a command memory).
struct SelcallIdents {
    QString radioIdent;
    QString prefix;
    bool ownIdModify = false;   // 77 bit 6
    bool callMemEdit = false;   // 77 bit 7
    bool rightAlignIds = false; // 77 bit 4
    std::vector<SelcallMemoryRecord> memories;

    static SelcallIdents Load(const EEbuffer& image, bool extended, int tones);

    // What OK refuses, checked before anything is stored.
    struct Refusal {
        enum class Field { RadioIdent, Prefix, MemoryIdent, MemoryTag } field;
        int memory = -1; // index for the memory fields
    };
    std::optional<Refusal> Check(bool extended, int tones) const;
    // Only after Check found nothing.
    void Store(EEbuffer& image, bool extended) const;
};
const FieldTable& SelcallIdentsFieldTable(bool extended);

// The idents a key can type into an ident: 0..9, A, B, C and F.
bool IsIdentCharacter(QChar c);
