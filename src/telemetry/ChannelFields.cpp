/*
 * Gives the channel table its helpers over the EEPROM image: record access, in-use and option
 * queries, frequency text handling, band coding, tone-index mapping and named field tables.
 * ChannelRecord::Load and Store are the path the dialogs use to read and write a record. Store
 * rewrites only the flag bits the record owns and keeps the rest of both flag bytes. Frequencies
 * go from text through Parse (hertz) and Round to Encode for storage, and back through Decode by
 * the chassis band and Text for display.
 */
#include "ChannelFields.h"

#include "radio/FrequencyCode.h"
#include "radio/Radiotype.h"
#include "telemetry/ToneList.h"

#include <algorithm>

using namespace ChannelField;

namespace {

// These are the bits Store rewrites in each flag byte. Every other bit of those bytes is carried
// over from the image.
constexpr int kFlags6Owned = kBusyLockoutBit | kTxDisabledBit | kTxExtensionBit | kLowPowerBit;
constexpr int kFlags7Owned = kInUseBit | kCtcssSelcallBit | kRxExtensionBit | kCrystalShiftBit | kNarrowBandBit;

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

// ---------------------------------------------------------------- the table

bool ChannelField::InUse(const EEPROM& image, int channel)
{
    // A number outside the channel range counts as not in use, and nothing is read for it.
    return IsChannel(channel) && (image.GetByte(RecordAddress(channel) + kFlags7) & kInUseBit) != 0;
}

void ChannelField::Clear(EEPROM& image, int channel)
{
    if (!IsChannel(channel))
        return;
    // Every byte of the record becomes zero, including both frequency codes, both tones and both
    // flag bytes.
    for (int i = 0; i < kRecordSize; ++i)
        image.SetByte(RecordAddress(channel) + i, 0);
}

QList<int> ChannelField::Channels(const EEPROM& image, bool inUse)
{
    QList<int> channels;
    // Every channel from kFirstChannel to kLastChannel whose in-use bit matches the flag, in
    // ascending order.
    for (int c = kFirstChannel; c <= kLastChannel; ++c)
        if (InUse(image, c) == inUse)
            channels << c;
    return channels;
}

QList<int> ChannelField::ListedChannels(const EEPROM& image)
{
    QList<int> channels;
    for (int c = kFirstChannel; c <= kListedChannels; ++c)
        if (InUse(image, c))
            channels << c;
    return channels;
}

bool ChannelField::IsDataImage(const EEPROM& image)
{
    return image.GetByte(RadioIdent::kRadioTypeAddress) == RadioIdent::kTypeData;
}

bool ChannelField::CtcssEnabled(const EEPROM& image)
{
    return (image.GetByte(kHardwareOptions) & kCtcssEnabledBit) != 0;
}

// ---------------------------------------------------------------- frequencies

std::optional<uint32_t> ChannelFrequency::Parse(const QString& text)
{
    // Reads a decimal megahertz text, with an optional sign, point and exponent, and returns
    // hertz. Blank text gives 0 rather than failing.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0u;
    const int n = static_cast<int>(t.size());
    int i = 0;
    bool negative = false;
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    // The digits of the number, and how many of them follow the point.
    QByteArray digits;
    int fractionDigits = 0;
    bool point = false;
    // Stops at the first character that is not a digit, or at a second point. If that character is
    // not an exponent, the i != n check below fails the parse.
    for (; i < n; ++i) {
        if (IsDigit(t[i])) {
            digits.append(static_cast<char>(t[i].unicode()));
            if (point)
                ++fractionDigits;
        } else if (t[i] == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A text with no digits, such as "." or "-", fails.
    if (digits.isEmpty())
        return std::nullopt;
    long long exponent = 0;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
            exponentNegative = t[i] == QLatin1Char('-');
            ++i;
        }
        int exponentDigits = 0;
        // The exponent stops growing past a million, so a very long exponent cannot overflow. An
        // "e" with no digits after it fails.
        for (; i < n && IsDigit(t[i]); ++i, ++exponentDigits)
            if (exponent < 1000000)
                exponent = exponent * 10 + (t[i].unicode() - '0');
        if (exponentDigits == 0)
            return std::nullopt;
        if (exponentNegative)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;

    const auto first = digits.toStdString().find_first_not_of('0');
    // All-zero digits, and any negative number, give 0 Hz.
    if (first == std::string::npos || negative)
        return 0u;
    digits = digits.mid(static_cast<qsizetype>(first));
    // Hertz = digits × 10^(exponent − fractionDigits + 6): the first
    // `whole` digits are whole hertz, the next one rounds.
    const long long whole = static_cast<long long>(digits.size()) + exponent - fractionDigits + 6;
    // More than ten whole digits always exceeds kTextTop, so the value is clamped before the loop.
    // This also keeps the loop within uint64_t.
    if (whole > 10)
        return kTextTop;
    uint64_t hz = 0;
    for (long long k = 0; k < whole; ++k)
        hz = hz * 10 + (k < digits.size() ? static_cast<uint64_t>(digits[static_cast<qsizetype>(k)] - '0') : 0);
    // The first dropped digit rounds half up. Example: "146.5250005" gives whole = 9, so hz =
    // 146525000, and the tenth digit, 5, makes it 146525001. When whole is negative no digit
    // counts and hz stays 0.
    if (whole >= 0 && whole < digits.size() && digits[static_cast<qsizetype>(whole)] >= '5')
        ++hz;
    return static_cast<uint32_t>(std::min<uint64_t>(hz, kTextTop));
}

uint32_t ChannelFrequency::Round(uint32_t hz)
{
    // A VHF value already on the fine step is kept as it is. Any other value goes to the nearest
    // multiple of kHalfStep, with halves rounding up.
    if (hz <= kVhfTop && hz % FrequencyCode::kFineStep == 0)
        return hz;
    const uint64_t half = FrequencyCode::kHalfStep;
    return static_cast<uint32_t>((hz + half / 2) / half * half);
}

QString ChannelFrequency::Text(uint32_t hz)
{
    // Rounds to the nearest 10 Hz, then prints whole megahertz in at least three digits and the
    // fraction in five. Example: 146525000 Hz gives tens 14652500 and the text "146.52500".
    const uint64_t tens = (static_cast<uint64_t>(hz) + 5) / 10;
    return QStringLiteral("%1.%2")
        .arg(tens / 100000, 3, 10, QLatin1Char('0'))
        .arg(tens % 100000, 5, 10, QLatin1Char('0'));
}

FrequencyCodeBits ChannelFrequency::Encode(uint32_t hz)
{
    FrequencyCodeBits bits;
    // The band comes from the value, not from the chassis: anything above kVhfTop is encoded as
    // UHF.
    if (hz > kVhfTop)
        UhfEncode(hz, bits.code, bits.extension);
    else
        VhfEncode(hz, bits.code, bits.extension);
    return bits;
}

uint32_t ChannelFrequency::Decode(FrequencyCodeBits bits, bool vhf)
{
    // Decoding goes by the chassis band, not by the code. This is why the editor keeps the loaded
    // code for an unchanged text.
    return vhf ? VhfDecode(bits.code, bits.extension) : UhfDecode(bits.code, bits.extension);
}

QString ChannelFrequency::CodeText(FrequencyCodeBits bits, bool vhf)
{
    // The no-frequency code shows as 0 Hz, which prints as "000.00000".
    return Text(bits.code == kNoFrequency ? 0 : Decode(bits, vhf));
}

uint32_t ChannelFrequency::Step(bool narrowBand)
{
    return narrowBand ? kNarrowStep : kWideStep;
}

uint32_t ChannelFrequency::UpperLimit(bool vhf)
{
    return vhf ? kVhfTop : kUhfTop;
}

std::optional<QString> ChannelFrequency::Entered(const QString& text)
{
    const std::optional<uint32_t> hz = Parse(text);
    if (!hz)
        return std::nullopt;
    // Clamped to kUhfTop and then rounded, so Enter never shows a value above the UHF top.
    return Text(Round(std::min(*hz, kUhfTop)));
}

std::optional<QString> ChannelFrequency::Stepped(const QString& text, bool up, uint32_t step, uint32_t upperLimit)
{
    const std::optional<uint32_t> hz = Parse(text);
    if (!hz)
        return std::nullopt;
    // Signed arithmetic lets a step below zero clamp to 0 instead of wrapping. The result is then
    // held within upperLimit.
    const long long moved = static_cast<long long>(*hz) + (up ? 1 : -1) * static_cast<long long>(step);
    return Text(Round(static_cast<uint32_t>(std::clamp<long long>(moved, 0, upperLimit))));
}

bool ChannelFrequency::OutOfBand(uint32_t hz, bool vhf)
{
    // In VHF, anything above kVhfTop is out of band. In UHF, any nonzero value at or below kVhfTop
    // is, and an empty (0 Hz) field never is.
    return vhf ? hz > kVhfTop : (hz != 0 && hz <= kVhfTop);
}

QString ChannelFrequency::OutOfBandText(bool vhf)
{
    const QString other = vhf ? QStringLiteral("UHF") : QStringLiteral("VHF");
    const QString own = vhf ? QStringLiteral("VHF") : QStringLiteral("UHF");
    return QStringLiteral("You have entered a frequency which can only be used in a ") + other +
           QStringLiteral(" radio.\nUse of this frequency in a ") + own +
           QStringLiteral(" radio may result in unexpected behaviour.\nContinue?");
}

// ---------------------------------------------------------------- tones

const QStringList& ChannelTone::Items()
{
    // Built once: item 0 is "Off" and item n is tone n − 1.
    static const QStringList items = QStringList{QStringLiteral("Off")} + ToneList::Texts();
    return items;
}

int ChannelTone::ItemOf(int stored)
{
    // Stored tone n maps to item n + 1. Any stored value outside 0..kTones − 1 shows as Off.
    return stored >= 0 && stored < ToneList::kTones ? stored + 1 : 0;
}

int ChannelTone::StoredOf(int item)
{
    // Item 0, or any index beyond the tone list, stores kToneOff.
    return item >= 1 && item <= ToneList::kTones ? item - 1 : kToneOff;
}

// ---------------------------------------------------------------- the record

ChannelRecord ChannelRecord::Load(const EEPROM& image, int channel)
{
    ChannelRecord r;
    // A number outside the range returns a default record without reading the image.
    if (!IsChannel(channel))
        return r;
    const int a = RecordAddress(channel);
    const int flags6 = image.GetByte(a + kFlags6);
    const int flags7 = image.GetByte(a + kFlags7);
    // Each code is a 16-bit word, and its extension bit lives in a flag byte: transmit in byte 6,
    // receive in byte 7.
    r.tx = {static_cast<uint16_t>(image.GetWord(a + kTxCode)), (flags6 & kTxExtensionBit) != 0};
    r.rx = {static_cast<uint16_t>(image.GetWord(a + kRxCode)), (flags7 & kRxExtensionBit) != 0};
    r.txTone = image.GetByte(a + kTxTone);
    r.rxTone = image.GetByte(a + kRxTone);
    r.busyLockout = flags6 & kBusyLockoutBit;
    r.txDisabled = flags6 & kTxDisabledBit;
    r.lowPower = flags6 & kLowPowerBit;
    r.inUse = flags7 & kInUseBit;
    r.ctcssSelcall = flags7 & kCtcssSelcallBit;
    r.crystalShift = flags7 & kCrystalShiftBit;
    r.narrowBand = flags7 & kNarrowBandBit;
    return r;
}

void ChannelRecord::Store(EEPROM& image, int channel) const
{
    if (!IsChannel(channel))
        return;
    const int a = RecordAddress(channel);
    image.SetWord(a + kTxCode, tx.code);
    image.SetWord(a + kRxCode, rx.code);
    image.SetByte(a + kTxTone, txTone);
    image.SetByte(a + kRxTone, rxTone);
    // Only the owned bits are cleared, so any other bits already in the image survive the store.
    int flags6 = image.GetByte(a + kFlags6) & ~kFlags6Owned;
    if (tx.extension)
        flags6 |= kTxExtensionBit;
    if (busyLockout)
        flags6 |= kBusyLockoutBit;
    if (txDisabled)
        flags6 |= kTxDisabledBit;
    if (lowPower)
        flags6 |= kLowPowerBit;
    int flags7 = image.GetByte(a + kFlags7) & ~kFlags7Owned;
    if (rx.extension)
        flags7 |= kRxExtensionBit;
    if (inUse)
        flags7 |= kInUseBit;
    if (ctcssSelcall)
        flags7 |= kCtcssSelcallBit;
    if (crystalShift)
        flags7 |= kCrystalShiftBit;
    if (narrowBand)
        flags7 |= kNarrowBandBit;
    image.SetByte(a + kFlags6, flags6);
    image.SetByte(a + kFlags7, flags7);
}

// ---------------------------------------------------------------- field table

const FieldTable& ChannelRecordFields()
{
    // Addresses here are offsets within one record, and each entry lists the bytes and masks that
    // hold a field. An empty control name marks a field with no control of its own.
    static const FieldTable table = {
        {QStringLiteral("tx_frequency"), QStringLiteral("editTxFreq"),
         {{kTxCode, 0xFF}, {kTxCode + 1, 0xFF}, {kFlags6, kTxExtensionBit}}},
        {QStringLiteral("rx_frequency"), QStringLiteral("editRxFreq"),
         {{kRxCode, 0xFF}, {kRxCode + 1, 0xFF}, {kFlags7, kRxExtensionBit}}},
        {QStringLiteral("tx_ctcss"), QStringLiteral("cmbTxCtcss"), {{kTxTone, 0xFF}}},
        {QStringLiteral("rx_ctcss"), QStringLiteral("cmbRxCtcss"), {{kRxTone, 0xFF}}},
        {QStringLiteral("busy_lockout"), QStringLiteral("chkBusyLockout"), {{kFlags6, kBusyLockoutBit}}},
        {QStringLiteral("tx_disabled"), QStringLiteral("chkDisableTx"), {{kFlags6, kTxDisabledBit}}},
        {QStringLiteral("tx_low_power"), QStringLiteral("chkLowPower"), {{kFlags6, kLowPowerBit}}},
        // Set by the editor's OK; cleared with the whole record by Delete.
        {QStringLiteral("in_use"), QString(), {{kFlags7, kInUseBit}}},
        {QStringLiteral("ctcss_selcall"), QStringLiteral("chkCtcssSelcall"), {{kFlags7, kCtcssSelcallBit}}},
        {QStringLiteral("cpu_crystal_shift"), QStringLiteral("chkCrystalShift"), {{kFlags7, kCrystalShiftBit}}},
        {QStringLiteral("narrow_band"), QStringLiteral("chkNarrowBand"), {{kFlags7, kNarrowBandBit}}},
    };
    return table;
}

FieldTable ChannelFieldTable(int channel)
{
    FieldTable table;
    if (!IsChannel(channel))
        return table;
    // Example: channel 5 gives names such as "channel5_tx_frequency".
    const QString prefix = QStringLiteral("channel%1_").arg(channel);
    for (FieldInfo field : ChannelRecordFields()) {
        field.name.prepend(prefix);
        for (FieldBits& b : field.bits)
            b.address += RecordAddress(channel);
        table.push_back(std::move(field));
    }
    return table;
}

const FieldInfo* FindChannelRecordField(const QString& name)
{
    // Looks up the relative, unprefixed table, so the name has no channel prefix and the addresses
    // are offsets within a record.
    return FindField(ChannelRecordFields(), name);
}
