#pragma once

#include "telemetry/Eeprom.h"
#include "telemetry/TelemetryFields.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// What the channel table of a telemetry, data or repeater image means. The
// channel list, the channel editor, the printout and the text export all
// decode a channel here and nowhere else.
//
// Channel c (1..99) has an 8-byte record at 1239 + 8c:
//   0..1  transmit frequency code, low byte first (0xFFFF = no frequency)
//   2..3  receive frequency code
//   4     transmit CTCSS tone index 0..49; 50 or above = off
//   5     receive CTCSS tone index
//   6     bit 0 busy lockout, 1 transmit disabled, 2 transmit extension bit,
//         6 transmit low power
//   7     bit 0 in use, 1 CTCSS must match for selcall, 2 receive extension
//         bit, 5 CPU crystal shift, 6 narrow band
// A record 100 (2039..2046) is listed when in use, but nothing creates it.
namespace ChannelField {

constexpr int kRecordBase = 1239; // + 8c
constexpr int kRecordSize = 8;
constexpr int kFirstChannel = 1;
constexpr int kLastChannel = 99;    // the channels a user can add
constexpr int kListedChannels = 100; // the list also shows record 100

// Record byte offsets.
constexpr int kTxCode = 0;
constexpr int kRxCode = 2;
constexpr int kTxTone = 4;
constexpr int kRxTone = 5;
constexpr int kFlags6 = 6;
constexpr int kFlags7 = 7;

// Byte 6.
constexpr int kBusyLockoutBit = 0x01;
constexpr int kTxDisabledBit = 0x02;
constexpr int kTxExtensionBit = 0x04;
constexpr int kLowPowerBit = 0x40;
// Byte 7.
constexpr int kInUseBit = 0x01;
constexpr int kCtcssSelcallBit = 0x02;
constexpr int kRxExtensionBit = 0x04;
constexpr int kCrystalShiftBit = 0x20;
constexpr int kNarrowBandBit = 0x40;

constexpr int kToneOff = 50;
constexpr uint16_t kNoFrequency = 0xFFFF;

// Hardware options: 73 bit 0 enables CTCSS operation.
constexpr int kHardwareOptions = 73;
constexpr int kCtcssEnabledBit = 0x01;

// First address of channel c's record (c = 1..100).
constexpr int RecordAddress(int channel)
{
    return kRecordBase + kRecordSize * channel;
}
constexpr bool IsChannel(int channel)
{
    return channel >= kFirstChannel && channel <= kListedChannels;
}

bool InUse(const EEPROM& image, int channel);
// Sets all 8 bytes of the record to 0.
void Clear(EEPROM& image, int channel);
// Channels 1..99 whose in-use bit is set (in use) or clear (not in use).
QList<int> Channels(const EEPROM& image, bool inUse);
// The channels the list shows: 1..100 with the in-use bit set.
QList<int> ListedChannels(const EEPROM& image);

// Data image (address 50 = 1): transmit disable and the CTCSS match do not
// apply.
bool IsDataImage(const EEPROM& image);
bool CtcssEnabled(const EEPROM& image);

} // namespace ChannelField

// A frequency's 16-bit code with its extension bit.
struct FrequencyCodeBits {
    uint16_t code = ChannelField::kNoFrequency;
    bool extension = false;

    bool operator==(const FrequencyCodeBits&) const = default;
};

// Frequencies in hertz, and their texts in MHz ("470.00000").
namespace ChannelFrequency {

constexpr uint32_t kVhfTop = 200000000;   // VHF at or below, UHF above
constexpr uint32_t kUhfTop = 550000000;   // highest frequency stored
constexpr uint32_t kTextTop = 1000000000; // a text above counts as this
constexpr uint32_t kNarrowStep = 12500;
constexpr uint32_t kWideStep = 25000;

// Text to hertz, from the decimal digits as typed (never through a
// floating point number): empty text is 0; text that is not a number is
// none; a number above 1000 MHz counts as 1000, below 0 as 0; digits past
// the hertz round to the nearest hertz, halves up.
std::optional<uint32_t> Parse(const QString& text);

// Above 200 MHz, or not a multiple of 5 kHz: to the nearest multiple of
// 6.25 kHz, halves up. Others stay.
uint32_t Round(uint32_t hz);

// "000.00000": MHz with at least three digits before the point and five
// after (to the nearest 10 Hz, halves up).
QString Text(uint32_t hz);

// By value: UHF rule above 200 MHz, VHF rule at and below.
FrequencyCodeBits Encode(uint32_t hz);
// By the chassis: VHF decoding for a VHF chassis, whatever the value.
uint32_t Decode(FrequencyCodeBits bits, bool vhf);
// The text a code shows: 0xFFFF shows 000.00000.
QString CodeText(FrequencyCodeBits bits, bool vhf);

// The arrows' step: 12.5 kHz for a narrow band channel, else 25 kHz.
uint32_t Step(bool narrowBand);
// The arrows' upper limit: 200 MHz on a VHF chassis, else 550 MHz.
uint32_t UpperLimit(bool vhf);

// What Enter makes of a text: limited to 550 MHz, rounded, rewritten;
// none for text that is not a number.
std::optional<QString> Entered(const QString& text);
// What an arrow makes of a text: the step added (up) or taken off, kept
// between 0 and the upper limit, rounded, rewritten; none for text that is
// not a number.
std::optional<QString> Stepped(const QString& text, bool up, uint32_t step, uint32_t upperLimit);

// A frequency the chassis cannot use: on a UHF chassis a non-zero one of
// 200 MHz or less, on a VHF chassis one above 200 MHz.
bool OutOfBand(uint32_t hz, bool vhf);
// The question asked before storing such a frequency.
QString OutOfBandText(bool vhf);

} // namespace ChannelFrequency

// CTCSS list items: 0 "Off", then the 50 tones; item i (1..50) stores tone
// index i - 1, "Off" stores 50; a stored index of 50 or above shows "Off".
namespace ChannelTone {
const QStringList& Items();
int ItemOf(int stored);
int StoredOf(int item);
} // namespace ChannelTone

// One channel record as the editor holds it.
struct ChannelRecord {
    FrequencyCodeBits tx;
    FrequencyCodeBits rx;
    int txTone = ChannelField::kToneOff; // stored index
    int rxTone = ChannelField::kToneOff;
    bool busyLockout = false;
    bool txDisabled = false;
    bool lowPower = false;
    bool inUse = false;
    bool ctcssSelcall = false;
    bool crystalShift = false;
    bool narrowBand = false;

    static ChannelRecord Load(const EEPROM& image, int channel);
    // Writes the codes, tones and the bits of ChannelRecordFields(); the
    // other bits of bytes 6 and 7 stay.
    void Store(EEPROM& image, int channel) const;

    bool operator==(const ChannelRecord&) const = default;
};

// Every field of a channel record: a stable lower-case name, the editor's
// control, and the bits it owns, with the byte offset in the record as
// address.
const FieldTable& ChannelRecordFields();
// The same for channel c: names "channel<c>_<field>" and image addresses.
FieldTable ChannelFieldTable(int channel);
const FieldInfo* FindChannelRecordField(const QString& name);
