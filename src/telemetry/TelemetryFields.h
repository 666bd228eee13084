#pragma once

#include "telemetry/Eeprom.h"
#include "telemetry/FieldTable.h"
#include "telemetry/RouteTable.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// What the telemetry settings of a ql4100 image mean: the role and idents,
// the base's alarm output, the remote's inputs and outputs, the system
// timing and the output reset times. The telemetry editor, the printout and
// the text export all decode a field here and nowhere else.
namespace TelemetryField {

// Addresses of the telemetry settings in the image.
constexpr int kFixedTimeOut = 54;
constexpr int kAlarmOnTime = 64;  // word, 100 ms units
constexpr int kAlarmOffTime = 66; // word, 100 ms units
constexpr int kAlarmRepeats = 68;
constexpr int kPowerSave = 70;    // bit 3; bit 0 always cleared
constexpr int kTelemetryEnable = 71; // bit 0 always set
constexpr int kLeadFlags = 75;    // bit 0 lead in, 1 lead-in tone, 2 beep alert, 3 lead out
constexpr int kGroupCall = 76;    // bits 1 and 2
constexpr int kBeepMode = 77;     // bit 1
constexpr int kMode = 78;         // bits 0..2 role, 3 repeater radio
constexpr int kInputSettings = 79; // + n: input n's analog, polarity and trigger bits
constexpr int kTriggerLevel = 87;  // + n
constexpr int kTriggerAverage = 95; // + n
constexpr int kBaseRespond = 104;
constexpr int kIgnoreAfterSend = 105;
constexpr int kRemoteRespond = 106;
constexpr int kResendInterval = 107;
constexpr int kResendDelay = 108;
constexpr int kRepeaterForward = 109;
constexpr int kRepeaterIgnore = 110;
constexpr int kOutputStates = 111;
constexpr int kLeadInDelay = 112;
constexpr int kSystemId = 117; // 117 and 118
constexpr int kRadioId = 119;
constexpr int kBaseId = 121;
constexpr int kOutputGrouping = 169;
constexpr int kResetTime = 172;  // + 2n: output n's word, seconds × 2
constexpr int kDestId = 188;     // + 2n: tens, + 2n + 1: units
constexpr int kDestOutput = 205; // + n

constexpr int kBaseBit = 0x01;
constexpr int kRepeaterOperationBit = 0x02;
constexpr int kRadioToRadioBit = 0x04;
constexpr int kRepeaterRadioBit = 0x08;

constexpr int kInputs = 8;
constexpr int kOutputs = 8;

// The longest time a lead-in delay plus a timing value may give: the radio
// keeps the sum in one byte of 10 ms units.
constexpr int kTimingByteMax = 255;
constexpr int kMaxResetSeconds = 30000;

} // namespace TelemetryField

// Idents are decimal digits kept one per 4-bit half, high half first; an
// odd count ends with an F half (system id 123 is 0x12 0x3F).
namespace IdentDigits {
// The digits as the editor shows them: each half as a hexadecimal digit.
QString Text(const EEPROM& image, int address, int digits);
// The digits as the printout words them: each half in decimal (10..15 give
// two characters).
QString Printed(const EEPROM& image, int address, int digits);
// Whether text can be stored: 1..digits hexadecimal digits.
bool IsValid(const QString& text, int digits);
// Stores text padded on the left with zeros to the full count ("12" is
// 012). Nothing is written for invalid text.
void Store(EEPROM& image, int address, int digits, const QString& text);
} // namespace IdentDigits

// How input n's trigger is set: bits 3, 5, 6 and 7 of its settings byte.
enum class Trigger { NotEnabled, ChangeOfState, FallingBaseReset, FallingAutoReset, RisingBaseReset, RisingAutoReset };
namespace TriggerBits {
const QStringList& Texts(); // in Trigger order
QString Text(Trigger trigger);
// The choice the bits make; none for bit 5 set with bits 6 and 7 clear.
std::optional<Trigger> Decode(int settings);
// The settings byte with the choice's bits; the other bits stay.
int Encode(int settings, Trigger trigger);
} // namespace TriggerBits

// A destination radio id in two bytes: tens and units digit; 10, 10 is
// every radio (100) and 255, 255 this radio itself (-1).
namespace DestId {
struct Bytes {
    int tens;
    int units;
};
// Empty text is 0, 0.
Bytes Encode(std::optional<int> id);
// Empty for 0, 0.
QString Text(int tens, int units);
} // namespace DestId

// Trigger level: a byte of full scale 255, edited as a percentage.
namespace TriggerLevel {
int FromPercent(int percent);
// The percentage nearest the byte, halves up, so that a typed percentage
// comes back as typed.
int ToPercent(int level);
} // namespace TriggerLevel

// Output grouping 1..8: how many of the first outputs switch as a group,
// kept as a mask of the outputs after the first.
namespace OutputGrouping {
int ToByte(int grouping);
int FromByte(int value);
} // namespace OutputGrouping

// Alarm output on and off times, in 100 ms units.
namespace AlarmTime {
QString Label(int tenthsOfSecond);
struct Steps {
    int single;
    int page;
};
Steps StepsAt(int tenthsOfSecond);
} // namespace AlarmTime

// Timing values in 10 ms units, shown as milliseconds.
QString MilliSecondsLabel(int tensOfMilliSeconds);
QString SecondsLabel(int seconds);

// Alarm resend interval (low 4 bits of 107), the list's texts.
namespace ResendInterval {
const QStringList& Texts();
} // namespace ResendInterval

enum class GroupCall { None, UpTo10, UpTo100 };
namespace GroupCallBits {
const QStringList& Texts(); // in GroupCall order
GroupCall Decode(int value);
int Encode(int value, GroupCall call);
} // namespace GroupCallBits

// Output reset time: a word of seconds × 2.
namespace ResetTime {
int ToWord(int seconds); // above the maximum gives the maximum
int FromWord(unsigned word);
} // namespace ResetTime

// One cell of the remote's input grid: columns 1 "Enable Analog",
// 2 "Trigger Options", 3 "Trigger level % of FSD", 4 "Trigger averaged over
// 'X' seconds", 5 "Invert Polarity", 6 "Dest ID", 7 "Dest Output"; inputs
// 1..8. A cell reads the image and writes it at once.
namespace InputCell {
constexpr int kColumns = 7;
const QStringList& Titles(); // column 1..7 titles
// The text the grid shows.
QString Text(const EEPROM& image, int input, int column);
// Whether the cell may be edited.
bool Editable(const EEPROM& image, int input, int column);
// The list a cell chooses from; empty for the number columns 3 and 6.
QStringList Choices(int column);
// The spin range of the number columns.
struct Range {
    int minimum;
    int maximum;
};
Range NumberRange(int column);

struct Refusal {
    QString text;
    QString caption;
};
// Writes an accepted cell into the image; a refused entry writes nothing
// and says why.
std::optional<Refusal> Accept(EEPROM& image, int input, int column, const QString& text);
} // namespace InputCell

// The editor's settings outside the input grid, as its controls hold them.
struct TelemetrySettings {
    enum class Role { Base, Remote, RadioToRadio };

    // A repeater image (78 bit 3) is edited with the remote role and only
    // the settings a repeater uses.
    bool repeaterImage = false;
    Role role = Role::Remote;
    bool repeaterOperation = false;
    bool powerSave = false;
    QString systemId;
    QString radioId;
    QString baseId;

    int alarmRepeats = 0;   // 0..127
    int alarmOnTime = 1;    // 1..65535, 100 ms
    int alarmOffTime = 1;
    bool beepAlert = false;
    bool beepTenSecondsOnly = false;

    int resendInterval = 0; // item of ResendInterval::Texts()
    std::array<bool, TelemetryField::kOutputs> outputOn{};
    int outputGrouping = 1;

    bool leadIn = false;
    int leadInDelay = 0;    // 0..250, 10 ms
    bool leadInTone = false;
    bool leadOut = false;
    // The four values the lead-in delay is added to, without it (0..200).
    int ignoreAfterSend = 0;
    int baseRespond = 0;
    int remoteRespond = 0;
    int repeaterIgnore = 0;
    int repeaterForward = 0; // 0..250
    int resendDelay = 0;     // 0..250 s
    GroupCall groupCall = GroupCall::None;

    std::array<int, TelemetryField::kOutputs> resetSeconds{};
    RouteTable route{};

    // Reads the settings as the editor shows them: values outside a
    // control's range come in at its nearest end, and a base's base radio
    // id is its own radio id.
    static TelemetrySettings Load(const EEPROM& image);

    struct Problem {
        const char* field; // name in TelemetryFieldTable()
        QString text;
        QString caption;
    };
    // The first setting that cannot be stored, in the editor's page order.
    std::optional<Problem> Check() const;

    // Writes every setting in the radio's order, with the fixed values OK
    // always writes. Call only after Check() found nothing.
    void Store(EEPROM& image) const;
};

// Every field the editor writes.
const FieldTable& TelemetryFieldTable();
const FieldInfo* FindTelemetryField(const QString& name);
