#pragma once

#include "telemetry/TelemetryFields.h"

#include <QString>
#include <vector>

class EEPROM;

// Raw bytes on port 2: a data radio passes the bytes of its serial port 2
// over the air without its packet handling. The mode byte (image 405) holds
// the mode in bits 0..2 and the framing options in bits 3, 5 and 6; bits 4
// and 7 are kept as found.
namespace RawBytesMode {

constexpr int kOff = 0, kPacket = 3, kVerbatim = 5;

constexpr int kModeMask = 0x07;
constexpr int kPnScramblingBit = 0x08;
constexpr int kRssiEndOfPacketBit = 0x20;
constexpr int kIncludeFsyncBit = 0x40;

// Bits 0..2: 3 or 5, any other value is off (0).
int Of(int modeByte);
// The mode byte with bits 0..2 replaced, other bits kept.
int WithMode(int modeByte, int mode);
// The mode byte with bit set or cleared, other bits kept.
int WithBit(int modeByte, int bit, bool set);

// PN scrambling can be chosen only outside verbatim mode, and only with
// the over-air format 4800 or 7200 (slowFormat).
bool PnScramblingEnabled(int modeByte, bool slowFormat);
// "Use RSSI to aid End of Packet" and "Include FSYNC with serial data"
// apply to verbatim mode only.
bool VerbatimOptionsEnabled(int modeByte);

} // namespace RawBytesMode

// Hexadecimal fields: sync values, characters, sync words.
namespace HexNumber {
// value as digits upper-case hexadecimal digits, zero-padded; only the low
// 4·digits bits are shown.
QString Text(int value, int digits);
// The first maxDigits characters as a hexadecimal number; -1 when they are
// not one (empty text, or any character that is not a hexadecimal digit).
int Value(const QString& text, int maxDigits);
} // namespace HexNumber

// The raw bytes settings at image 405..413, as the data radio editor loads
// and stores them around the raw bytes window.
struct RawBytesRecord {
    int mode = 0;          // 405, whole mode byte
    int triggerCount = 1;  // 406..407 word
    int bsync1Value = 0, bsync1Length = 0, bsync2Value = 0, bsync2Length = 0; // 408..411
    int fsync1 = 0;        // 412..413 word
    // Not stored with the record: the data radio's frame sync word
    // (425..426), handed in and taken back by the data radio editor.
    int fsync2 = 0;
    // Not stored: the data radio editor's over-air format is 4800 or 7200.
    bool slowFormat = false;

    static constexpr int kAddress = 405;
    static constexpr int kTriggerCount = 406;
    static constexpr int kBsync1Value = 408;
    static constexpr int kBsync1Length = 409;
    static constexpr int kBsync2Value = 410;
    static constexpr int kBsync2Length = 411;
    static constexpr int kFsync1 = 412;
    static constexpr int kSize = 9; // 405..413

    // 405..413; fsync2 and slowFormat are left as defaults.
    static RawBytesRecord Read(const EEPROM& image);
    // 405..413; the trigger count is written as at least 1.
    void Write(EEPROM& image) const;

    bool operator==(const RawBytesRecord&) const = default;
};

// Every image field the raw bytes window edits: a stable lower-case name,
// the control and the bits it owns. Mode bits 0..2 are the data radio
// editor's.
const FieldTable& RawBytesFieldTable();
