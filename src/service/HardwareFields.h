#pragma once

#include "radio/ImageBlocks.h"
#include "telemetry/FieldTable.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the radio's hardware options mean in the configuration image: mute
// timing, the squelch preset and, per program, CTCSS, the auxiliary PTT and
// busy lines, the audio amplifier and audio IC, the DTMF tone period and the
// serial ports. The hardware options window, the printout and the text
// export decode a field here and nowhere else. Both images are reached as
// ImageBlocks, one byte at a time.
namespace HardwareField {
constexpr int kMuteOpenDebounce = 51;  // 10 ms
constexpr int kMuteCloseDebounce = 52; // 10 ms, ql4100
constexpr int kMinUnmute = 53;         // 10 ms
constexpr int kAudioPowerDownDelay = 57; // 10 ms, ql4100p
constexpr int kBeepDelay = 58;         // 10 ms, ql4100p
constexpr int kOptions = 70;           // bits 4-5 squelch preset; ql4100p bit 6 audio IC power down
constexpr int kPmrOptions = 71;        // ql4100p: bit 0 MAX202 fitted, bit 5 multi access display
constexpr int kLines = 72;             // ql4100: MAX202, fan, auxiliary lines
constexpr int kCtcss = 73;             // ql4100: CTCSS and busy lockout
constexpr int kAudio = 77;             // ql4100 bit 7 amplifier off; ql4100p bit 3 audio IC off when muted
constexpr int kCtcssLevel = 114;       // ql4100, 127 = nominal
constexpr int kDtmfLow = 171;          // ql4100p: bits 0-7 of the tone period
constexpr int kDtmfHigh = 172;         // ql4100p: bits 0-3 = bits 8-11; bits 4-7 are selcall's
constexpr int kP1Baud = 41;            // ql4100p: bits 0-1
constexpr int kP2Baud = 42;            // ql4100p: bits 0-1

constexpr int kSquelchBits = 0x30;
constexpr int kDtmfMaximum = 4095;

// One byte of an image: 0 outside it; a write outside it is dropped.
int Byte(const ImageBlocks& image, int address);
void SetByte(ImageBlocks& image, int address, int value);
} // namespace HardwareField

// Squelch preset: 0 "Use SQL-1", 1 "Use SQL-2", 2 "Use SQL-3". Bit 4 of
// address 70 shows SQL-1 whatever bit 5 holds, so a byte with both set is
// stored back with bit 5 clear.
int SquelchPresetOf(int options);
int WithSquelchPreset(int options, int preset);

// A bar in 10 ms units: "0 mSec" ... "2550 mSec".
QString MilliSecondsText(int tens);

// ql4100's hardware options. The bytes 70, 72, 73 and 77 are kept whole as
// loaded and written back whole with the window's changes applied.
struct TelemetryHardware {
    int muteOpenDebounce = 0;  // 51
    int muteCloseDebounce = 0; // 52
    int minUnmute = 0;         // 53
    int squelchPreset = 2;     // 70 bits 4-5
    bool invertCom2 = false;   // 72 bit 0 "MAX202 not fitted"
    bool fanOn = false;        // 72 bit 1
    bool auxBusyOnAudio = false; // 72 bit 3
    bool auxPtt = false;       // 72 bit 4
    bool auxPttHigh = false;   // 72 bit 5
    bool auxBusy = false;      // 72 bit 6
    bool auxBusyHigh = false;  // 72 bit 7
    bool ctcss = false;        // 73 bit 0
    bool rpk = false;          // 73 bit 1
    bool busyOverride = false; // 73 bit 2
    bool busyLockout = false;  // 73 bit 3
    bool ctcssNarrow = false;  // 73 bit 4
    bool audioOff = false;     // 77 bit 7
    int ctcssLevel = 127;      // 114

    // Copies taken at load: the radio type, the repeater flags and the data
    // radio's modem word decide what is shown; the option bytes keep their
    // other bits.
    int radioType = 0;     // 50
    int repeaterFlags = 0; // 78
    int modemWord = 0;     // 421..422
    int options = 0;       // 70
    int lines = 0;         // 72
    int ctcssByte = 0;     // 73
    int audio = 0;         // 77

    static TelemetryHardware Load(const ImageBlocks& image);
    // "Aux Busy Out on Audio Traffic" is taken from its box only on a data
    // radio; on any other radio its bit is set.
    void Store(ImageBlocks& image) const;

    // "Run Fan in KW4300": data radios only.
    bool FanShown() const { return radioType == 1; }
    // "Aux Busy Out on Audio Traffic": data radios in synchronous mode.
    bool BusyOnAudioShown() const { return radioType == 1 && (modemWord & 0x02) == 0; }
    // CTCSS times would upset a plain telemetry radio's telemetry.
    bool CtcssWarns() const { return radioType == 0 && (repeaterFlags & 0x08) == 0; }
};
const FieldTable& TelemetryHardwareFieldTable();

// ql4100p's hardware options.
struct PmrHardware {
    int muteOpenDebounce = 0;  // 51
    int minUnmute = 0;         // 53
    int audioPowerDownDelay = 0; // 57
    int beepDelay = 0;         // 58
    int squelchPreset = 2;     // 70 bits 4-5
    bool audioPowerDown = false; // 70 bit 6
    bool max202 = false;       // 71 bit 0
    bool macDisplay = false;   // 71 bit 5
    bool powerDownMuted = false; // 77 bit 3
    int dtmfTonePeriod = 0;    // 171, 172 bits 0-3; 0..4095 ms
    int p1Baud = 0;            // 41 bits 0-1: 0 4800 .. 3 38400
    int p2Baud = 0;            // 42 bits 0-1

    static PmrHardware Load(const ImageBlocks& image);
    // Bits that are not the window's stay as they are.
    void Store(ImageBlocks& image) const;
};
const FieldTable& PmrHardwareFieldTable();

// "4800bps", "9600bps", "19200bps", "38400bps".
const QStringList& SerialRateItems();

// The DTMF tone period as typed: decimal digits only, at most 4095. Empty
// text, anything else, or a larger number is none.
std::optional<int> ParseDtmfTonePeriod(const QString& text);
// The message that refuses it.
inline constexpr const char* kDtmfTonePeriodRefused = "DTMF tone period must be a number from 0 to 4095 ms.";
