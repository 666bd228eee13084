/*
 * Reads and edits the raw-bytes mode byte, converts numbers to and from fixed-width hex text, and
 * moves the raw-bytes record between the EEPROM image and its fields. The field table ties each
 * raw-bytes setting name to its widget name and to the image bytes and bit masks it occupies.
 */
#include "RawBytesRecord.h"

#include "telemetry/Eeprom.h"

#include <algorithm>

namespace RawBytesMode {

int Of(int modeByte)
{
    const int mode = modeByte & kModeMask;
    // Any masked value other than packet or verbatim reads as off, so unknown modes never reach
    // callers.
    return mode == kPacket || mode == kVerbatim ? mode : kOff;
}

int WithMode(int modeByte, int mode)
{
    // Bits outside the mode mask are kept and the result stays within 8 bits; bits of mode outside
    // the mask are dropped.
    return (modeByte & ~kModeMask & 0xFF) | (mode & kModeMask);
}

int WithBit(int modeByte, int bit, bool set)
{
    return set ? (modeByte | bit) & 0xFF : modeByte & ~bit & 0xFF;
}

bool PnScramblingEnabled(int modeByte, bool slowFormat)
{
    // Scrambling applies only with the slow format and in off or packet mode, never in verbatim.
    return Of(modeByte) != kVerbatim && slowFormat;
}

bool VerbatimOptionsEnabled(int modeByte)
{
    return Of(modeByte) == kVerbatim;
}

} // namespace RawBytesMode

namespace HexNumber {

namespace {

int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString Text(int value, int digits)
{
    // The value is cut to the given width, so Text(-1, 2) gives "FF" and Text(0x1A, 4) gives
    // "001A"; eight or more digits keep all 32 bits.
    const unsigned mask = digits >= 8 ? 0xFFFFFFFFu : (1u << (4 * digits)) - 1;
    return QStringLiteral("%1").arg(static_cast<unsigned>(value) & mask, digits, 16, QLatin1Char('0')).toUpper();
}

int Value(const QString& text, int maxDigits)
{
    // Only the first maxDigits characters count: Value("7F3", 2) gives 127, while an empty text or
    // any non-hex digit, as in "1G", gives -1.
    const QString digits = text.left(maxDigits);
    if (digits.isEmpty())
        return -1;
    long long value = 0;
    for (QChar c : digits) {
        const int digit = DigitValue(c);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    // Eight digits above 7FFFFFFF do not fit an int: not a number here.
    return value > 0x7FFFFFFF ? -1 : static_cast<int>(value);
}

} // namespace HexNumber

RawBytesRecord RawBytesRecord::Read(const EEPROM& image)
{
    RawBytesRecord r;
    r.mode = image.GetByte(kAddress);
    r.triggerCount = static_cast<int>(image.GetWord(kTriggerCount));
    r.bsync1Value = image.GetByte(kBsync1Value);
    r.bsync1Length = image.GetByte(kBsync1Length);
    r.bsync2Value = image.GetByte(kBsync2Value);
    r.bsync2Length = image.GetByte(kBsync2Length);
    r.fsync1 = static_cast<int>(image.GetWord(kFsync1));
    return r;
}

void RawBytesRecord::Write(EEPROM& image) const
{
    image.SetByte(kAddress, mode & 0xFF);
    // A count of 0 or less is stored as 1 and 70000 as 65535, whereas fsync1 below is only masked
    // to its low 16 bits.
    image.SetWord(kTriggerCount, static_cast<unsigned>(std::clamp(triggerCount, 1, 0xFFFF)));
    image.SetByte(kBsync1Value, bsync1Value & 0xFF);
    image.SetByte(kBsync1Length, bsync1Length & 0xFF);
    image.SetByte(kBsync2Value, bsync2Value & 0xFF);
    image.SetByte(kBsync2Length, bsync2Length & 0xFF);
    image.SetWord(kFsync1, static_cast<unsigned>(fsync1) & 0xFFFF);
}

const FieldTable& RawBytesFieldTable()
{
    using R = RawBytesRecord;
    using namespace RawBytesMode;
    // Built once on first use. The two-byte fields list both of their bytes with mask 0xFF, while
    // each option flag names one bit of the mode byte.
    static const FieldTable table = {
        {QStringLiteral("raw_pn_scrambling"), QStringLiteral("chkUsePrsScrambling"), {{R::kAddress, kPnScramblingBit}}},
        {QStringLiteral("raw_rssi_end_of_packet"), QStringLiteral("chkRssiTxStop"), {{R::kAddress, kRssiEndOfPacketBit}}},
        {QStringLiteral("raw_include_fsync"), QStringLiteral("chkDumpFsyncBytes"), {{R::kAddress, kIncludeFsyncBit}}},
        {QStringLiteral("raw_tx_trigger_count"), QStringLiteral("editRawTxTrigCount"),
         {{R::kTriggerCount, 0xFF}, {R::kTriggerCount + 1, 0xFF}}},
        {QStringLiteral("raw_bsync1_value"), QStringLiteral("editBsync1Char"), {{R::kBsync1Value, 0xFF}}},
        {QStringLiteral("raw_bsync1_length"), QStringLiteral("editBsync1Len"), {{R::kBsync1Length, 0xFF}}},
        {QStringLiteral("raw_bsync2_value"), QStringLiteral("editBsync2Char"), {{R::kBsync2Value, 0xFF}}},
        {QStringLiteral("raw_bsync2_length"), QStringLiteral("editBsync2Len"), {{R::kBsync2Length, 0xFF}}},
        {QStringLiteral("raw_fsync1"), QStringLiteral("editFsync1"), {{R::kFsync1, 0xFF}, {R::kFsync1 + 1, 0xFF}}},
    };
    return table;
}
