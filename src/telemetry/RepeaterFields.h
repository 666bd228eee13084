#pragma once

#include "telemetry/Eeprom.h"
#include "telemetry/TelemetryFields.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// What the settings of a repeater radio mean: which of the two radios of a
// repeater this one is (input or output), the CTCSS keys that open the
// repeater, heartbeat and carrier timing, squelch tail, station
// identification, the transmit time-out and the telemetry options. The
// repeater editor, the printout and the text export decode a field here
// and nowhere else.
namespace RepeaterField {

constexpr int kTimeOut = 54;          // seconds
constexpr int kOptions = 70;          // bit 0 time-out enable, bit 3 power save
constexpr int kTelemetryEnable = 71;  // bit 0
constexpr int kSquelchTailEnable = 76; // bit 0
constexpr int kMode = 78;             // bit 3 repeater radio, 5 input, 6 report channel, 7 key up on PTT
constexpr int kFlags = 79;            // bit 0 station ID, 1 remote switching, 2 voice ID, 3 short 5-tone
constexpr int kInputSettings = 80;    // 80..87: a telemetry radio's inputs, cleared on a repeater
constexpr int kInputSettingsCount = 8;
constexpr int kSquelchTail = 130;     // 100 ms
constexpr int kInterval = 131;        // minutes: heartbeat (input) or station ID (output)
constexpr int kCarrierLength = 132;   // 100 ms, input's or output's
constexpr int kKeyEnables = 140;      // bit k - 1: key k holds a tone
constexpr int kKeyTone = 140;         // + k: key k's tone index
constexpr int kCallSign = 150;        // 150..159
constexpr int kMorseLevel = 170;      // 255 = full deviation

constexpr int kTimeOutBit = 0x01;
constexpr int kPowerSaveBit = 0x08;
constexpr int kTelemetryBit = 0x01;
constexpr int kSquelchTailBit = 0x01;
constexpr int kRepeaterRadioBit = 0x08;
constexpr int kInputBit = 0x20;
constexpr int kReportChannelBit = 0x40;
constexpr int kKeyUpOnPttBit = 0x80;
constexpr int kStationIdBit = 0x01;
constexpr int kRemoteSwitchingBit = 0x02;
constexpr int kVoiceIdBit = 0x04;
constexpr int kFiveToneBit = 0x08;

constexpr int kKeys = 5;

// Control ranges.
constexpr int kMaxMinutes = 60;
constexpr int kMaxTenths = 100;
constexpr int kMinMorseLevel = 1;
constexpr int kMaxMorseLevel = 255;
constexpr int kMinTimeOut = 1;
constexpr int kMaxTimeOut = 255;

} // namespace RepeaterField

// The station call sign: one code per character, 10 codes. "0".."9" are
// 0..9, "A".."Z" 10..35, anything else (the full stop, and the spaces that
// pad the call sign) 0x24.
namespace CallSign {
constexpr int kLength = 10;
constexpr int kFullStop = 0x24;
int Code(QChar c);
// The codes read in order: 0..35 give their character, 0x24 a ".", any
// other code ends the text; at most 10 characters.
QString Text(const EEPROM& image);
// Pads the text with 10 spaces and codes its first 10 characters.
void Store(EEPROM& image, const QString& text);
} // namespace CallSign

// The repeater keys 1..5: the enable bit k - 1 of 140 and the tone index
// at 140 + k. A key's list holds a first item (key 1 "Accept all", keys
// 2..5 "Off") and the 50 tones; item i (1..50) is tone index i - 1.
namespace RepeaterKeys {
constexpr int kNoTone = 50; // the tone byte of a key without a tone
QString FirstItem(int key);
QStringList Items(int key);
// The item a key shows: a tone byte of 50 or more, or a clear enable bit,
// shows the first item.
int Item(const EEPROM& image, int key);
// A tone item sets the tone and the enable bit; the first item writes tone
// byte 50 and clears the bit.
void Store(EEPROM& image, int key, int item);
} // namespace RepeaterKeys

// The value labels of the window's scroll bars.
namespace RepeaterLabel {
QString Minutes(int minutes);             // "10 Minutes"
QString TenthsOfSeconds(int tenths);      // 5 → "0.5 Seconds"
QString MorseLevel(int level);            // level × 100 ÷ 255, "25%"
QString Seconds(int seconds);             // "60 Seconds"
} // namespace RepeaterLabel

// The window's settings as its controls hold them.
struct RepeaterSettings {
    // Options page.
    bool input = false; // repeater input radio, else output
    bool telemetryEnabled = false;
    bool allowFiveTone = false;
    bool powerSave = false;

    // Input page.
    std::array<int, RepeaterField::kKeys> keys{}; // list items, RepeaterKeys
    int heartbeatInterval = 0; // 0..60 minutes
    int inputCarrierLength = 0; // 0..100, 100 ms
    bool remoteSwitching = false;
    bool reportChannel = false;
    bool keyUpOnPtt = false;

    // Output page.
    bool squelchTail = false;
    int squelchTailLength = 0; // 0..100, 100 ms
    bool stationId = false;
    bool voiceId = false;
    int stationTimer = 0; // 0..60 minutes
    int outputCarrierLength = 0; // 0..100, 100 ms
    QString callSign;
    int morseLevel = 1; // 1..255
    bool timeOut = false;
    int timeOutSeconds = 1; // 1..255

    // Reads the settings as the window shows them: a value outside a
    // control's range comes in at its nearest end, both intervals come from
    // 131 and both carrier lengths from 132, and a voice ID is a station ID.
    static RepeaterSettings Load(const EEPROM& image);

    // Writes every setting in the radio's order, with the repeater bit set.
    void Store(EEPROM& image) const;
};

// A repeater uses none of a telemetry radio's inputs: their settings
// (80..87) are cleared.
void ClearRepeaterInputSettings(EEPROM& image);

// Every field the window writes: a stable lower-case name, the control
// that edits it, and the bits of the image it owns. 131 and 132 belong to
// two fields each, the input's and the output's.
const FieldTable& RepeaterFieldTable();
const FieldInfo* FindRepeaterField(const QString& name);
