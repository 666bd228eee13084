/*
 * Supplies the tables and arithmetic behind the alignment window's calibration map. It builds the
 * control list and converts between stored bytes, shown values and typed text. It also gives help
 * lines and band-dependent captions, and turns a status report into a DisplayMirror, looking
 * channel frequencies up in the image's channel table. CalibrationWriter stores each value in the
 * image and, while online, in the radio one byte at a time, remembering unacknowledged addresses
 * so they are sent again. LevelMeter averages a burst of level readings for the S-meter points.
 */
#include "Calibration.h"

#include "radio/FrequencyCode.h"
#include "service/HardwareFields.h"
#include "radio/Radio.h"
#include "telemetry/ChannelFields.h"

#include <algorithm>

using namespace Calibration;

namespace {

// The three mute-open thresholds share this text; only the first close threshold has a help line
// of its own.
const char* const kOpensHelp = "Noise voltage at which the mute opens, operating range 0 - 70.";
const char* const kClosesHelp = "Noise voltage at which the mute closes, operating range 0 - 70.";
const char* const kSinadHelp = "Adjust for best SINAD at each frequency.";
const char* const kNotchHelp = "Adjust notch for best rejection with Fr - 90MHz.";

// Control names always use these suffixes, whatever band Frequencies reports for the model; only
// the shown labels follow the band.
const char* const kFrequencyNames[] = {"450", "470", "500", "520"};

// Channels 1..99: 8-byte records from 1247 in both images.
constexpr int kChannelRecords = 1247;
constexpr int kChannelRecordSize = 8;
// Record c starts at 1247 + 8 * (c - 1), so channel 99 occupies bytes 2031..2038.
constexpr int kLastChannel = 99;

// Builds the list in ascending address order with every control 0..255 except the receive offset.
// Addresses 0-2, 22 and 40 and above get no control.
std::vector<Control> MakeControls(Deliverable deliverable)
{
    // Only the S-meter up-downs differ by deliverable; their edit boxes share names.
    const QString sMeter = deliverable == Deliverable::Pmr ? QStringLiteral("up") : QStringLiteral("ud");
    auto byte = [](int address, const QString& upDown, const QString& edit) {
        return Control{address, upDown, edit, 0, 255};
    };
    std::vector<Control> c = {
        byte(kSqlOpen1, QStringLiteral("upSqlOpen1"), QStringLiteral("txtSqlOpen1")),
        byte(kSqlClose1, QStringLiteral("upSqlClose1"), QStringLiteral("txtSqlClose1")),
        byte(kSqlOpen2, QStringLiteral("upSqlOpen2"), QStringLiteral("txtSqlOpen2")),
        byte(kModulation, QStringLiteral("udMod"), QStringLiteral("edtMod")),
        byte(kSqlOpen3, QStringLiteral("upSqlOpen3"), QStringLiteral("txtSqlOpen3")),
        byte(kBalance, QStringLiteral("udBal"), QStringLiteral("edtBal")),
        byte(kS0, sMeter + QStringLiteral("S0Value"), QStringLiteral("txtS0Value")),
        byte(kS10, sMeter + QStringLiteral("S10Value"), QStringLiteral("txtS10Value")),
    };
    // Frequency f maps to address 11 + f, so udTxLowPower450 is tagged 11 and udTxLowPower520 is
    // tagged 14.
    for (int f = 0; f < 4; ++f)
        c.push_back(byte(kTxLowPower + f, QStringLiteral("udTxLowPower%1").arg(QLatin1String(kFrequencyNames[f])),
                         QStringLiteral("txtTxLowPower%1").arg(QLatin1String(kFrequencyNames[f]))));
    for (int f = 0; f < 4; ++f)
        c.push_back(byte(kTxHighPower + f, QStringLiteral("udTxPower%1").arg(QLatin1String(kFrequencyNames[f])),
                         QStringLiteral("txtTxPower%1").arg(QLatin1String(kFrequencyNames[f]))));
    c.push_back(byte(kXtalRef, QStringLiteral("udXtalRef1"), QStringLiteral("txtXtalRef1")));
    c.push_back(byte(kTempCompGain, QStringLiteral("udTempCompGain"), QStringLiteral("txtTempCompGain")));
    c.push_back(byte(k625Offset, QStringLiteral("ud625Cal"), QStringLiteral("txt625Cal")));
    // The one signed control; ValueOf and Clamp treat address 23 specially to match.
    c.push_back(Control{kRxOffset, QStringLiteral("udRxRefOffset"), QStringLiteral("txtRxRefOffset"), -15, 15});
    for (int f = 0; f < 4; ++f)
        for (int column = 0; column < 4; ++column) {
            // For example, f = 1 and column 2 give suffix "470_3" at address 24 + 4 + 2 = 30.
            const QString suffix = QStringLiteral("%1_%2").arg(QLatin1String(kFrequencyNames[f])).arg(column + 1);
            c.push_back(byte(kTune + 4 * f + column, QStringLiteral("udTune") + suffix, QStringLiteral("txtTune") + suffix));
        }
    return c;
}

// A run of decimal digits, kept from growing past what any control takes.
std::optional<int> Digits(const QString& text)
{
    // TypedValue handles empty text before calling here, so reaching this means an empty
    // magnitude, such as a lone "-", which is rejected.
    if (text.isEmpty())
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = std::min(value * 10 + (c.unicode() - '0'), 100000);
    }
    return value;
}

// Control characters and DEL become spaces so each mirror field keeps its character count; bytes
// 0x80 and above pass through as Latin-1.
QChar DisplayChar(uint8_t byte)
{
    return byte < 0x20 || byte == 0x7F ? QLatin1Char(' ') : QChar(QLatin1Char(static_cast<char>(byte)));
}

} // namespace

// Each list is built once on first use and lives for the program's life, which is what lets
// FindControl return pointers into it.
const std::vector<Control>& Calibration::Controls(Deliverable deliverable)
{
    static const std::vector<Control> telemetry = MakeControls(Deliverable::Telemetry);
    static const std::vector<Control> pmr = MakeControls(Deliverable::Pmr);
    return deliverable == Deliverable::Pmr ? pmr : telemetry;
}

// A linear search; addresses without a control, such as 2, 22 or 40, give null.
const Control* Calibration::FindControl(Deliverable deliverable, int address)
{
    for (const Control& c : Controls(deliverable))
        if (c.address == address)
            return &c;
    return nullptr;
}

// Masking first lets callers pass wider ints. At 23 byte 0xF1 (241) reads as -15; at any other
// address it stays 241.
int Calibration::ValueOf(int address, int byte)
{
    byte &= 0xFF;
    return address == kRxOffset && byte >= 0x80 ? byte - 0x100 : byte;
}

// Two's complement keeps the round trip with ValueOf: -15 becomes 0xF1.
int Calibration::ByteOf(int value)
{
    return value & 0xFF;
}

int Calibration::Clamp(int address, int value)
{
    return address == kRxOffset ? std::clamp(value, -15, 15) : std::clamp(value, 0, 255);
}

// Empty text clamps 0, which is 0 at every address. In ql4100p "-20" at 23 gives -15 and "-5" at
// address 3 clamps to 0; in ql4100 a minus sign fails Digits, so the text is ignored.
std::optional<int> Calibration::TypedValue(Deliverable deliverable, int address, const QString& text)
{
    if (text.isEmpty())
        return Clamp(address, 0);
    if (deliverable == Deliverable::Pmr && text.startsWith(QLatin1Char('-'))) {
        const std::optional<int> magnitude = Digits(text.mid(1));
        if (!magnitude)
            return std::nullopt;
        return Clamp(address, -*magnitude);
    }
    const std::optional<int> value = Digits(text);
    if (!value)
        return std::nullopt;
    return Clamp(address, *value);
}

QString Calibration::TypedKeys(Deliverable deliverable)
{
    return deliverable == Deliverable::Pmr ? QStringLiteral("0123456789-") : QStringLiteral("0123456789");
}

QString Calibration::HelpLine(Deliverable deliverable, int address, const ModelRecord& model)
{
    const bool pmr = deliverable == Deliverable::Pmr;
    switch (address) {
    case kSqlOpen1:
    case kSqlOpen2:
    case kSqlOpen3:
        return QString::fromLatin1(kOpensHelp);
    case kSqlClose1:
        return QString::fromLatin1(kClosesHelp);
    case kXtalRef:
        return QStringLiteral("Adjust for correct transmit frequency.");
    case kTempCompGain:
        return QStringLiteral("Set to 100.");
    case k625Offset:
        return QStringLiteral("With a 500.00625MHz channel on transmit adjust for correct frequency.");
    case kRxOffset:
        return QStringLiteral("Adjust for best receive SINAD with full deviation after the transmit frequency has "
                              "been adjusted. (Default 0, range +/- 15).");
    default:
        break;
    }
    // Each power group spans four addresses, one per frequency.
    if (address >= kTxLowPower && address < kTxLowPower + 4)
        return pmr ? QStringLiteral("Adjust for low transmit power (5W/1W) at each frequency.")
                   : QStringLiteral("Adjust for 1W transmit power at each frequency.");
    if (address >= kTxHighPower && address < kTxHighPower + 4)
        return pmr ? QStringLiteral("Adjust for high transmit power (25W/5W) at each frequency.")
                   : QStringLiteral("Adjust for 5W transmit power at each frequency.");
    // Column 0 of each frequency row, such as 24, 28, 32 and 36, is the notch only when the first
    // caption is "Notch". For ql4100p VHF models it is T1 and gets the SINAD line.
    if (address >= kTune && address < kTune + 16) {
        const bool notch = (address - kTune) % 4 == 0 && ReceiverColumns(deliverable, model).first() ==
                                                             QLatin1String("Notch");
        return QString::fromLatin1(notch ? kNotchHelp : kSinadHelp);
    }
    // Modulation, balance, S-meter points and test flags have no help line.
    return QString();
}

// VHF is tested before low band, so a model matching both gets the VHF set.
std::array<int, 4> Calibration::Frequencies(const ModelRecord& model)
{
    if (IsVhf(model))
        return {144, 154, 164, 174};
    if (IsLowBand(model))
        return {400, 420, 450, 470};
    return {450, 470, 500, 520};
}

QString Calibration::FrequencyLabel(int mhz)
{
    return QStringLiteral("%1 MHz").arg(mhz);
}

QStringList Calibration::ReceiverColumns(Deliverable deliverable, const ModelRecord& model)
{
    if (deliverable == Deliverable::Pmr && IsVhf(model))
        return {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"), QStringLiteral("T4")};
    return {QStringLiteral("Notch"), QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")};
}

bool Calibration::ModulationAdjustable(Deliverable deliverable, const ModelRecord& model)
{
    return deliverable == Deliverable::Pmr ? IsTwentyModel(model) : IsQl4320(model);
}

// Scales balance in proportion to modulation: m = 55, m0 = 50, b0 = 100 gives 5500 / 50 = 110,
// truncated. The long long product avoids overflow, and m0 <= 0 returns b0 rather than dividing by
// zero.
int Calibration::TrackedBalance(int m, int m0, int b0)
{
    if (m0 <= 0)
        return b0;
    return std::clamp(static_cast<int>(static_cast<long long>(m) * b0 / m0), 0, 255);
}

// Channel 1 gives 476425000 Hz and 40 gives 477400000; the 41..80 set sits 12.5 kHz higher, 41 at
// 476437500 and 80 at 477412500.
uint32_t Calibration::CbFrequency(int channel)
{
    if (channel >= 1 && channel <= 40)
        return 476400000u + 25000u * static_cast<uint32_t>(channel);
    if (channel >= 41 && channel <= 80)
        return 476412500u + 25000u * static_cast<uint32_t>(channel - 40);
    return 0;
}

DisplayMirror Calibration::DecodeStatusReport(Deliverable deliverable, const uint8_t report[10],
                                              const uint8_t extension[7], const ImageBlocks& image, bool vhf)
{
    const bool pmr = deliverable == Deliverable::Pmr;
    DisplayMirror d;
    // Report bytes 0-1 are the channel characters and bytes 2-6 the lower line.
    d.channel = QString(DisplayChar(report[0])) + DisplayChar(report[1]);
    for (int k = 2; k <= 6; ++k)
        d.lower += DisplayChar(report[k]);
    // Only the first six extension bytes are shown, and a null extension leaves extAlpha empty.
    if (pmr && extension != nullptr)
        for (int k = 0; k < 6; ++k)
            d.extAlpha += DisplayChar(extension[k]);
    // Bits 0-7 of byte 7 fill Scan..Dup in enum order; bits 0-3 of byte 8 fill TalkAround, Tx,
    // Quiet and Silent.
    for (int bit = 0; bit < 8; ++bit)
        d.indicators[static_cast<size_t>(bit)] = (report[7] >> bit) & 1;
    for (int bit = 0; bit < 4; ++bit)
        d.indicators[static_cast<size_t>(DisplayMirror::TalkAround + bit)] = (report[8] >> bit) & 1;
    d.cbPlan = pmr && (report[8] & 0x10) != 0;

    auto digit = [](uint8_t b) { return b >= '0' && b <= '9'; };
    // Both characters must be ASCII digits: "07" gives 7, while " 7" or "A1" give -1.
    const int c = digit(report[0]) && digit(report[1]) ? 10 * (report[0] - '0') + (report[1] - '0') : -1;
    if (d.cbPlan) {
        // In the CB plan the frequencies come from the plan rather than the image, transmit equal
        // to receive. A number outside 1..80, including -1, gives 0 Hz and channel number 0.
        d.rxHz = d.txHz = CbFrequency(c);
        d.channelNumber = d.rxHz != 0 ? c : 0;
        return d;
    }
    if (c < 1 || c > kLastChannel)
        return d; // channel 0: no frequencies
    d.channelNumber = c;
    uint8_t record[kChannelRecordSize] = {};
    // A short read returns with channelNumber set but both frequencies still 0.
    if (image.ReadBlock(kChannelRecords + kChannelRecordSize * (c - 1), record, kChannelRecordSize) !=
        kChannelRecordSize)
        return d;
    // Codes are little-endian: bytes 0-1 transmit, 2-3 receive.
    const uint16_t txCode = static_cast<uint16_t>(record[0] | record[1] << 8);
    const uint16_t rxCode = static_cast<uint16_t>(record[2] | record[3] << 8);
    // The 6.25 kHz (extension) flags: bit 7 of flag bytes A and B in a PMR
    // record, bit 2 of bytes 6 and 7 in a telemetry one.
    const int flagBit = pmr ? 0x80 : 0x04;
    const bool txFlag = (record[6] & flagBit) != 0;
    const bool rxFlag = (record[7] & flagBit) != 0;
    auto decode = [vhf](uint16_t code, bool flag) -> uint32_t {
        // 0xFFFF decodes to 0 Hz instead of going through the band decoder.
        if (code == 0xFFFF)
            return 0;
        return vhf ? VhfDecode(code, flag) : UhfDecode(code, flag);
    };
    d.txHz = decode(txCode, txFlag);
    d.rxHz = decode(rxCode, rxFlag);
    return d;
}

QString Calibration::FrequencyText(uint32_t hz)
{
    return ChannelFrequency::Text(hz);
}

// ---- CalibrationWriter ---------------------------------------------------------------

CalibrationWriter::CalibrationWriter(Deliverable deliverable, ImageBlocks& image, TRadio& radio)
    : deliverable_(deliverable), image_(image), radio_(radio)
{
}

// Changing state clears every pending resend, so a byte that failed earlier goes again only if its
// value now differs from the image.
void CalibrationWriter::SetOnline(bool online)
{
    online_ = online;
    uncertain_.reset();
}

// ql4100 may write 3..39 and 41..47; ql4100p may write 0..39 and 43..47.
bool CalibrationWriter::Writable(int address) const
{
    // Never the hardware byte; in ql4100p never the serial port settings
    // that share the area (41, 42); ql4100 leaves 0-2 alone.
    if (address < 0 || address >= kSize || address == kHardware)
        return false;
    if (deliverable_ == Deliverable::Pmr)
        return address != 41 && address != 42;
    return address >= kSqlOpen1;
}

int CalibrationWriter::Byte(int address) const
{
    return HardwareField::Byte(image_, address);
}

CalibrationWriter::Result CalibrationWriter::Write(int address, int value)
{
    if (!Writable(address))
        return Result::Refused;
    const int byte = ByteOf(value);
    // A pending resend overrides the equality test, so an unacknowledged value is sent again even
    // when the image already matches it.
    if (byte == Byte(address) && !uncertain_.test(static_cast<size_t>(address)))
        return Result::Unchanged;
    if (!online_) {
        HardwareField::SetByte(image_, address, byte);
        return Result::Stored;
    }
    // The image changes only after acknowledgement, keeping it equal to what the radio is known to
    // hold.
    if (radio_.WriteByte(address, byte)) {
        HardwareField::SetByte(image_, address, byte);
        uncertain_.reset(static_cast<size_t>(address));
        return Result::Written;
    }
    // Unacknowledged: the image keeps what the radio is known to hold, and
    // the byte goes again next time even if the value is the same.
    uncertain_.set(static_cast<size_t>(address));
    return Result::Failed;
}

// ---- LevelMeter --------------------------------------------------------------------

std::optional<int> LevelMeter::Average()
{
    // Ten readings with a pause before all but the first, so nine 20 ms waits. The sum is
    // truncated: readings totalling 457 give 45. Any failure ends the measurement without a
    // partial average.
    int sum = 0;
    for (int i = 0; i < kPointReadings; ++i) {
        if (i > 0)
            pause_.Wait(kPointSpacingMs);
        // Left as they are by a reply that does not echo 6.
        int first = -1;
        int second = -1;
        if (!radio_.ReadLevels(first, second) || first < 0)
            return std::nullopt;
        sum += first;
    }
    return sum / kPointReadings;
}
