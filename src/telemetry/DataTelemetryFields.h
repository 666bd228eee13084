#pragma once

#include "telemetry/RouteTable.h"
#include "telemetry/TelemetryFields.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class EEPROM;

// What the input and output settings of a data radio mean: eight local
// inputs that send trigger events over the air to an output of a remote
// radio, and eight local outputs with automatic reset timers. The telemetry
// radio editor gives some of the same bytes another meaning; this is the
// data radio's reading of them.
namespace DataTelemetryField {

constexpr int kInputSettings = 79; // + n: bit 6 rising edge, bit 7 falling edge; bits 0..5 kept
constexpr int kLevel = 87;         // + n: trigger threshold, 255 = full scale
constexpr int kAverage = 95;       // + n: averaging time, seconds
constexpr int kResetTime = 172;    // + 2n: output n's reset timer word, seconds × 2
constexpr int kAddress = 188;      // + 2n: destination radio address word
constexpr int kRemoteAction = 205; // + n: remote output and action
constexpr int kResendTime = 214;   // + 2n: resend time word, seconds × 100

constexpr int kRisingBit = 0x40;
constexpr int kFallingBit = 0x80;
constexpr int kKeptSettingsBits = 0x3F;

constexpr int kInputs = 8;
constexpr int kOutputs = 8;

constexpr int kMaxLevel = 255;
constexpr int kMaxAverage = 255;
constexpr int kMaxResendSeconds = 600;

} // namespace DataTelemetryField

// Byte 205 + n: (action × 8) + (remote output − 1); bits 5..7 are written 0.
namespace RemoteAction {
enum Action { Set = 0, Clear = 1, Copy = 2, Invert = 3 };
constexpr int kActions = 4;
// output 1..8, action 0..3.
int Encode(int output, int action);
int Output(int value); // 1..8
int Action(int value); // 0..3
const QStringList& Texts(); // "Set", "Clear", "Copy", "Invert", in Action order
} // namespace RemoteAction

// Resend time: a word of seconds × 100; 0 is no resend.
namespace ResendTime {
int ToWord(int seconds); // limited to 0..600 first
int FromWord(unsigned word);
} // namespace ResendTime

// The page's settings as its controls hold them. Loading brings a value
// outside a control's range in at its nearest end. The load and store
// steps are separate because the data radio editor interleaves them with
// its other settings, in its own order.
struct DataTelemetrySettings {
    struct Input {
        int settings = 0; // byte 79 + n as read; only bits 6 and 7 are written from here
        bool rising = false;
        bool falling = false;
        int level = 0;
        int average = 0;
        unsigned address = 0; // dotted address word
        int output = 1;       // remote output 1..8
        int action = RemoteAction::Set;
        int resendSeconds = 0;
    };
    std::array<Input, DataTelemetryField::kInputs> inputs{};
    std::array<int, DataTelemetryField::kOutputs> resetSeconds{};
    RouteTable route{};

    // Every load step, in the editor's order.
    static DataTelemetrySettings Load(const EEPROM& image);
    // Every store step, in the editor's order.
    void Store(EEPROM& image) const;

    void LoadEdges(const EEPROM& image);             // 80..87
    void LoadLevelsAndAverages(const EEPROM& image); // 88..103
    void LoadAddresses(const EEPROM& image);         // 190..205
    void LoadOutputsAndActions(const EEPROM& image); // 206..213
    void LoadResetTimers(const EEPROM& image);       // 174..189
    void LoadResendTimes(const EEPROM& image);       // 216..231
    void LoadRouteTable(const EEPROM& image);        // 232..239

    void StoreEdgesAndLevels(EEPROM& image) const;      // 80..103
    void StoreAddressesAndOutputs(EEPROM& image) const; // 190..213
    void StoreResetTimers(EEPROM& image) const;         // 174..189
    void StoreResendTimesAndRoute(EEPROM& image) const; // 216..239
};

// Every field the page stores: a stable lower-case name, the control that
// edits it, and the bits of the image it owns.
const FieldTable& DataTelemetryFieldTable();
const FieldInfo* FindDataTelemetryField(const QString& name);
