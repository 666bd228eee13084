#pragma once

#include "platform/Deliverable.h"
#include "platform/Event.h"
#include "radio/ImageBlocks.h"
#include "radio/Radiotype.h"

#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

class TRadio;

// The radio's factory calibration: the first 48 bytes of its configuration
// memory, which are also bytes 0-47 of the configuration image. An image
// transfer never carries them, so a change reaches the radio only when the
// alignment window writes it there itself, one byte at a time.
namespace Calibration {
constexpr int kSize = 48;
constexpr int kTestFlags = 2; // ql4100p: bit 0 transmit low power, bit 1 mute open
constexpr int kSqlOpen1 = 3;
constexpr int kSqlClose1 = 4;
constexpr int kSqlOpen2 = 5;
constexpr int kModulation = 6;
constexpr int kSqlOpen3 = 7;
constexpr int kBalance = 8;
constexpr int kS0 = 9;   // S-meter S1 point
constexpr int kS10 = 10; // S-meter S9+ point
constexpr int kTxLowPower = 11;  // 11..14, frequencies 1-4
constexpr int kTxHighPower = 15; // 15..18
constexpr int kXtalRef = 19;
constexpr int kTempCompGain = 20;
constexpr int k625Offset = 21;
constexpr int kRxOffset = 23; // a signed byte, -15..15
constexpr int kTune = 24;     // 24..39: frequency f (0-3), column c (0-3) at 24 + 4f + c
constexpr int kHardware = 40;

constexpr int kTestLowPowerBit = 0x01;
constexpr int kTestMuteOpenBit = 0x02;

// One up-down with its edit box; both carry the address as their tag.
struct Control {
    int address;
    QString upDown;
    QString edit;
    int minimum;
    int maximum;
};
// Every control of the calibration map, in address order. The S-meter
// points' up-downs are named upS0Value/upS10Value in ql4100p and
// udS0Value/udS10Value in ql4100.
const std::vector<Control>& Controls(Deliverable deliverable);
const Control* FindControl(Deliverable deliverable, int address);

// The value a control shows for a stored byte (signed at 23), the byte a
// value is stored as, and a value kept to the control's range.
int ValueOf(int address, int byte);
int ByteOf(int value);
int Clamp(int address, int value);

// A box's text as typed: empty counts as 0, a whole decimal number (with a
// minus sign in front in ql4100p) is clamped to the control's range;
// anything else is none and is ignored.
std::optional<int> TypedValue(Deliverable deliverable, int address, const QString& text);
// The characters typing may put in a box.
QString TypedKeys(Deliverable deliverable);

// Help lines.
QString HelpLine(Deliverable deliverable, int address, const ModelRecord& model);

// Frequencies 1-4 in MHz: VHF 144..174, UHF 450..520, UHF low band
// 400..470.
std::array<int, 4> Frequencies(const ModelRecord& model);
// "450 MHz".
QString FrequencyLabel(int mhz);
// Receiver tuning column captions: "Notch", "T1", "T2", "T3"; ql4100p's VHF
// models "T1" .. "T4".
QStringList ReceiverColumns(Deliverable deliverable, const ModelRecord& model);
// ql4100p: the "20" models; ql4100: the QL4320.
bool ModulationAdjustable(Deliverable deliverable, const ModelRecord& model);

// "BAL tracks MOD": the balance that goes with modulation m when tracking
// started at m0 and b0.
int TrackedBalance(int m, int m0, int b0);

// Front-panel keys and their events (the radio's key numbers).
namespace Key {
constexpr int ChannelDown = 0;
constexpr int ChannelUp = 1;
constexpr int A = 2;
constexpr int F1 = 3;
constexpr int F3 = 4;
constexpr int F4 = 5;
constexpr int Transmit = 6;
constexpr int Call = 7;
constexpr int B = 8;
constexpr int F2 = 9;
} // namespace Key
namespace KeyAction {
constexpr int Pressed = 0x30;
constexpr int Released = 0x10;
constexpr int Held = 0x50;
} // namespace KeyAction
constexpr int kHoldMs = 1500;

// Level polling and the S-meter points.
constexpr int kPollMs = 500;
constexpr int kPointReadings = 10;
constexpr int kPointSpacingMs = 20;

// The radio's display as its status report shows it.
struct DisplayMirror {
    enum Indicator { Scan, Call, To, From, Q, M, Busy, Dup, TalkAround, Tx, Quiet, Silent, IndicatorCount };

    QString channel;  // two characters
    QString lower;    // five characters
    QString extAlpha; // ql4100p: six characters
    std::array<bool, IndicatorCount> indicators{};
    bool cbPlan = false; // ql4100p: the citizen-band channel plan
    int channelNumber = 0; // the channel the frequencies are of (0: none)
    uint32_t rxHz = 0;
    uint32_t txHz = 0;
};
// Frequencies of a citizen-band plan channel number; 0 outside 1..80.
uint32_t CbFrequency(int channel);
// Decodes a status report (and ql4100p's extension) against the image's
// channel table; the frequencies are decoded in the model's band. A channel
// number that is not one of the table's (1..99) shows no frequencies.
DisplayMirror DecodeStatusReport(Deliverable deliverable, const uint8_t report[10], const uint8_t extension[7],
                                 const ImageBlocks& image, bool vhf);
// "000.00000" MHz.
QString FrequencyText(uint32_t hz);

} // namespace Calibration

// The single path by which the alignment stores a calibration value: into
// the image, and while online into the radio at once with one single-byte
// write. A value equal to what image and radio already hold goes nowhere.
// A write the radio does not acknowledge leaves the image with the value
// the radio was known to hold, and the byte is sent again next time whatever
// the value. (No read-back: a late acknowledgement would answer it.)
class CalibrationWriter {
public:
    enum class Result {
        Refused,   // not an address the alignment writes
        Unchanged, // nothing to do
        Stored,    // offline: the image only
        Written,   // online: the radio acknowledged it
        Failed,    // online: the radio did not acknowledge it
    };

    CalibrationWriter(Deliverable deliverable, ImageBlocks& image, TRadio& radio);

    void SetOnline(bool online);
    bool Online() const { return online_; }

    // Stores the low 8 bits of value at address.
    Result Write(int address, int value);
    int Byte(int address) const;
    // The control's value: the byte, signed at 23.
    int Value(int address) const { return Calibration::ValueOf(address, Byte(address)); }
    bool Writable(int address) const;

private:
    const Deliverable deliverable_;
    ImageBlocks& image_;
    TRadio& radio_;
    bool online_ = false;
    std::bitset<Calibration::kSize> uncertain_;
};

// Reads the radio's signal strength the way the S-meter points are set: ten
// readings 20 ms apart, their first values averaged (sum / 10). A reading
// that fails, or whose reply does not echo 6, fails the whole measurement.
class LevelMeter {
public:
    explicit LevelMeter(TRadio& radio) : radio_(radio) {}
    std::optional<int> Average();

private:
    TRadio& radio_;
    Event pause_; // never set: the spacing between readings
};
