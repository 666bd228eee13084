#pragma once

#include "telemetry/Eeprom.h"
#include "telemetry/FieldTable.h"
#include "telemetry/RawBytesRecord.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// What the settings of a data radio (image address 50 = 1) mean: the radio
// modem, its three serial ports and their hardware, power save, time-out
// and watchdog. The data radio editor, the printout and the text export
// decode a field here and nowhere else.
namespace DataField {
constexpr int kTimeOut = 54;          // bits 1..7: seconds × 2
constexpr int kPowerSaveHoldOn = 59;  // 10 ms
constexpr int kPowerSaveOff = 61;     // 10 ms
constexpr int kFlags70 = 70;          // bit 3 power save
constexpr int kExtraDelay = 171;      // bit 7 on, bits 0..6 ms
constexpr int kExtraDelayChar = 172;
constexpr int kAlarmPulse = 214;      // word, seconds
constexpr int kHighSpeed = 416;       // word, 0 = off
constexpr int kModemFlags = 421;      // word
constexpr int kRetryDelay = 423;      // 10 ms
constexpr int kRetryNumber = 424;
constexpr int kSyncWord = 425;        // word
constexpr int kLinkEstablish = 427;   // ms
constexpr int kRadioAddress = 428;    // word
constexpr int kPersistence = 438;     // word, 10 ms
constexpr int kAckDelay = 440;        // ms
constexpr int kWatchdog = 441;        // word, seconds
constexpr int kDmute = 444;           // word

constexpr int kPortCount = 3;
constexpr int PortBase(int port) { return 300 + 40 * port; }
// Offsets in a port's block.
constexpr int kPortAddress = 0;       // word, copied to 2
constexpr int kPortAddressCopy = 2;
constexpr int kPortFlagsLow = 4;
constexpr int kPortFlagsHigh = 5;
constexpr int kPortCharCount = 6;     // word
constexpr int kPortTermChar = 8;
constexpr int kPortDefaultTo = 9;     // word, copied to 16
constexpr int kPortHardware = 15;     // ports 1 and 2
constexpr int kPortDefaultToCopy = 16;
constexpr int kPortDelay = 18;        // word, ms
constexpr int kPortXoffMargin = 20;
constexpr int kPortXonMargin = 21;
constexpr int kPortXoffTimeout = 22;  // 50 ms
} // namespace DataField

enum class ModemType { BasicByte, Async, Packet };
// The over-air formats, in the order of their buttons.
enum class OverAirFormat { Ffsk1200, V23, Bell202, Ffsk2400, Gmsk4800, Gmsk7200 };

// The modem flag word (421 low, 422 high).
namespace ModemFlags {
constexpr unsigned kBasicByte = 0x0001;
constexpr unsigned kAsync = 0x0002;
constexpr unsigned kFormat2400 = 0x0008; // with kFormat4800: 7200
constexpr unsigned kResync = 0x0010;
constexpr unsigned kFormat4800 = 0x0040;
constexpr unsigned kChecksum = 0x0080;
constexpr unsigned kFullDuplex = 0x0800;
constexpr unsigned kSuppressAudio = 0x1000;
constexpr unsigned kMultiMode = 0x2000;
constexpr unsigned kV23 = 0x4000;
constexpr unsigned kBell202 = 0x8000;

ModemType Type(unsigned word);
unsigned WithType(unsigned word, ModemType type);
OverAirFormat Format(unsigned word);
unsigned WithFormat(unsigned word, OverAirFormat format);
// "4800" or "7200": the formats that allow PN scrambling of raw bytes.
bool IsSlowFormat(OverAirFormat format);
} // namespace ModemFlags

// A serial port's type and flags (low byte at base + 4, high at base + 5).
enum class PortType { ByteTransparent, ByteTransparentAck, TextMode, ZynHead, GpsListen };
namespace PortFlags {
// Low byte.
constexpr int kTransparent = 0x01;
constexpr int kAlwaysClear = 0x02;
constexpr int kZynHead = 0x04;
constexpr int kGpsListen = 0x08;
constexpr int kDelayTx = 0x10;
constexpr int kResetDelay = 0x20;
constexpr int kAcknowledge = 0x40;
constexpr int kTermChar = 0x80;
// High byte.
constexpr int kEcho = 0x01;
constexpr int kXon = 0x02;
constexpr int kAddChannel = 0x04;
constexpr int kFromAddress = 0x40;
constexpr int kAddressFirst = 0x80;

PortType Type(int low);
// The low byte with the type's bits (bit 1 cleared); the trigger bits stay.
int WithType(int low, PortType type);
} // namespace PortFlags

// Ports 1 and 2: baud rate, data bits, stop bits and parity in one byte.
namespace PortHardware {
enum class Parity { None, Odd, Even };
struct Settings {
    int baud = 0; // item of BaudTexts()
    bool sevenBits = false;
    bool twoStopBits = false;
    Parity parity = Parity::None;
};
Settings Decode(int value);
int Encode(const Settings& settings); // bit 7 written as 0
const QStringList& BaudTexts();
const QStringList& DataBitsTexts();   // "8", "7"
const QStringList& StopBitsTexts();   // "1", "2"
const QStringList& ParityTexts();     // in Parity order
} // namespace PortHardware

// Which port types each modem type offers, and what the first two type
// buttons of each port are called under it.
namespace PortChoices {
bool Enabled(ModemType modem, int port, PortType type);
QString Caption(ModemType modem, int port, PortType type);
// The type a port takes when the modem type is switched to: port 0 is
// always a ZYN Head port; Basic Byte makes port 1 a text port; the
// asynchronous type gives port 2 to the modem. Empty: the port keeps its
// type.
std::optional<PortType> Forced(ModemType modem, int port);
} // namespace PortChoices

// Encodings of single values.
namespace TimeOut {
int ToByte(int seconds); // bit 0 written as 0
int FromByte(int value);
} // namespace TimeOut
namespace TenMilliSeconds {
int ToByte(int ms); // whole 10 ms
int FromByte(int value);
} // namespace TenMilliSeconds
namespace XoffTimeout {
int ToByte(int ms); // whole 50 ms
int FromByte(int value);
} // namespace XoffTimeout
namespace Persistence {
unsigned ToWord(int seconds); // seconds × 100
int FromWord(unsigned word);
} // namespace Persistence
namespace HighSpeed {
constexpr int kMinimum = 3600;
constexpr int kMaximum = 8000;
constexpr int kProposed = 7200;
bool IsOn(unsigned word); // a rate outside 3600..8000 is off
} // namespace HighSpeed

// The number fields of the editor that are checked when left and at OK.
struct NumberRule {
    const char* field;   // name in DataFieldTable()
    const char* control; // the field's control
    int minimum;
    int maximum;
    const char* emptyText; // what an empty field is filled with
};
const std::vector<NumberRule>& DataNumberRules();
// "Valid values are 0 to 255.\nPlease correct it."
QString RangeMessage(const NumberRule& rule);
// The hexadecimal fields: the message when one is empty.
QString HexMessage(int digits);

// A data radio's serial port as its page shows it.
struct DataPortSettings {
    PortType type = PortType::TextMode;
    int flagsLow = 0;  // as read: bits the page does not edit are kept
    int flagsHigh = 0;
    bool delayTx = false;
    bool resetDelay = false;
    bool termCharEnabled = false;
    bool echo = false;
    bool xon = false;
    bool addChannel = false;
    bool fromAddress = false;
    bool addressFirst = false;
    unsigned address = 0;
    unsigned defaultTo = 0;
    int charCount = 0;
    int termChar = 0;
    int delayMs = 0;
    int xoffMargin = 0;
    int xonMargin = 0;
    int xoffTimeoutMs = 0;
    PortHardware::Settings hardware; // ports 1 and 2
};

// The data radio editor's settings outside its Telemetry page, as its
// controls hold them.
struct DataSettings {
    int watchdog = 0;     // 0..3600 s
    int alarmPulse = 0;   // 0..30000 s
    int flags70 = 0;      // byte 70 as read
    bool extraDelay = false;
    int extraDelayMs = 0; // 0..127
    int extraDelayChar = 0;
    int ackDelay = 0;     // 0..255 ms
    int persistence = 1;  // 1..300 s
    unsigned modemFlags = 0; // as read: bits the window does not edit are kept
    ModemType modemType = ModemType::Packet;
    OverAirFormat format = OverAirFormat::Ffsk1200;
    int dmute = 0;        // 0..300, asynchronous type only
    bool highSpeed = false;
    int highSpeedRate = HighSpeed::kProposed;
    bool powerSave = false;
    bool checksum = false;
    bool multiMode = false;
    bool fullDuplex = false;
    bool suppressAudio = false;
    bool resync = false;
    int linkEstablish = 0; // ms
    int syncWord = 0;
    int retryNumber = 0;
    int retryDelayMs = 0; // 0..2550
    unsigned radioAddress = 0;
    std::array<DataPortSettings, DataField::kPortCount> ports;
    int timeOutSeconds = 0; // 0..127
    RawBytesRecord rawBytes;
    int rawBytesMode = RawBytesMode::kOff;
    int powerSaveHoldOnMs = 0; // 0..2550
    int powerSaveOffMs = 0;

    // Reads the settings as the editor shows them: a value outside a
    // control's range comes in at its nearest end; port 0 is a ZYN Head
    // port whatever is stored; a port type the modem type does not offer
    // gives way to the one the modem type gives the port.
    static DataSettings Load(const EEPROM& image);
    // Writes them in the radio's order.
    void Store(EEPROM& image) const;
};

// Every field the editor writes outside its Telemetry page.
const FieldTable& DataFieldTable();
const FieldInfo* FindDataField(const QString& name);
