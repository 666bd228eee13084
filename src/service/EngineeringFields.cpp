/*
 * Describes each engineering option of the two programs as a Field: its image address, how it is
 * held (scroll position, one bit or a little-endian word), and how a scroll value is scaled for
 * storage and display. MakeFields builds one ordered list per program, which Fields() caches.
 * EngineeringSettings keeps one int per field at the same index; Load decodes image bytes into
 * those values and Store encodes them back. EngineeringFieldTable derives from the same list which
 * bits of which bytes each field owns, and the IF offset helpers convert between the stored word
 * and its MHz text.
 */
#include "EngineeringFields.h"

#include "radio/ImageBlocks.h"

#include <QRegularExpression>
#include <algorithm>

namespace Engineering {

namespace {

// Byte addresses in the configuration image. An address marked with a program appears only in that
// program's list.
constexpr int kSwitchOnDelay = 55;
constexpr int kTxDelay = 56;
constexpr int kAudioPowerDownDelay = 57; // ql4100
constexpr int kBeepDelay = 58;           // ql4100
constexpr int kPsHoldOn = 59;
constexpr int kPsOn = 60;
constexpr int kPsOff = 61;
constexpr int kPsRxUp = 63;
constexpr int kPsPllUp = 69;
constexpr int kOptions = 70;
constexpr int kKeyOptions = 71;
constexpr int kPcbOptions = 72;   // ql4100
constexpr int kAuxLines = 74;     // ql4100p
constexpr int kRepeaterFlags = 78; // ql4100
constexpr int kCbFlags = 79;      // ql4100p

// Builds a scroll field. maximum defaults to a full byte (255) and storeFactor to 1, so by default
// the stored byte equals the position.
Field Scroll(const char* name, const char* control, const char* label, int address, Shown shown, int shownFactor,
             int maximum = 255, int storeFactor = 1)
{
    Field f{.name = name, .control = control, .kind = Kind::Scroll, .address = address};
    f.maximum = maximum;
    f.storeFactor = storeFactor;
    f.shown = shown;
    f.shownFactor = shownFactor;
    f.valueLabel = label;
    return f;
}

// Builds a one-bit field; inverted makes the box show that the bit is absent.
Field Bit(const char* name, const char* control, int address, int mask, bool inverted = false)
{
    return Field{.name = name, .control = control, .kind = Kind::Bit, .address = address, .mask = mask,
                 .inverted = inverted};
}

// Order matters: the shared timing and power-save fields come first, then the program's own
// fields, then the eight Radio Type bits. The Pmr hold-on bar runs 0..50 with storeFactor 5, so
// position 12 is stored as 60 and labelled "12 Seconds". The other program's bar stores the
// position itself and labels position 25 as "250 mSec".
std::vector<Field> MakeFields(Deliverable d)
{
    const bool pmr = d == Deliverable::Pmr;
    std::vector<Field> f = {
        Scroll("switch_on_delay", "hsbPowerDownDelay", "lblPowerDownDelayValue", kSwitchOnDelay, Shown::Tenths, 1),
        Scroll("transmit_delay", "hsbTxDelay", "lblTxDelayValue", kTxDelay, Shown::MilliSeconds, 1),
        Bit("track_temperature", "chkTempComp", kOptions, 0x02),
        Bit("power_save", "chkEnablePowerSave", kOptions, 0x08),
        // The PMR radio counts the hold-on time in 5 s steps of a byte.
        pmr ? Scroll("power_save_hold_on_time", "hsbPSHoldOnTime", "lblPSHoldOnTimeValue", kPsHoldOn, Shown::Seconds,
                     1, 50, 5)
            : Scroll("power_save_hold_on_time", "hsbPSHoldOnTime", "lblPSHoldOnTimeValue", kPsHoldOn,
                     Shown::MilliSeconds, 10),
        Scroll("power_save_busy_time", "hsbPSOnTime", "lblPSOnTimeValue", kPsOn, Shown::MilliSeconds, 1),
        Scroll("power_save_off_time", "hsbPSOffTime", "lblPSOffTimeValue", kPsOff, Shown::MilliSeconds, 10),
        Scroll("power_save_rx_up_time", "hsbPSRxUpTime", "lblPSRxUpTimeValue", kPsRxUp, Shown::MilliSeconds, 1),
        Scroll("power_save_pll_up_time", "hsbPSPllUpTime", "lblPSPllUpTimeValue", kPsPllUp, Shown::MilliSeconds, 1),
    };
    if (pmr) {
        f.push_back(Bit("ctcss_on_cb_5_and_35", "chkCtcssOnEmergency", kCbFlags, 0x08));
        f.push_back(Bit("mk730_key_remap", "chkMK730KeyRemap", kKeyOptions, 0x02));
        f.push_back(Bit("aux_ptt_input", "chkAuxPttEnable", kAuxLines, 0x10));
        f.push_back(Bit("aux_ptt_active_high", "chkAuxPttHigh", kAuxLines, 0x20));
        f.push_back(Bit("aux_busy_output", "chkAuxBusyEnable", kAuxLines, 0x40));
        f.push_back(Bit("aux_busy_active_high", "chkAuxBusyHigh", kAuxLines, 0x80));
    } else {
        // Load and Store do not read this mask; they take the two bytes at address and address+1
        // whole.
        f.push_back(Field{.name = "if_offset", .control = "txtIfOffset", .kind = Kind::Word, .address = kIfOffset,
                          .mask = 0xFFFF});
        f.push_back(Bit("telemetry_busy_lockout", "chkTelemetryBl", kRepeaterFlags, 0x10));
        f.push_back(Bit("selcall_decode", "chkSelcallEnable", kKeyOptions, 0x01));
        // The bit marks the slow board: the box shows its absence.
        f.push_back(Bit("high_speed_pcb", "chkHighSpeedPcb", kPcbOptions, 0x02, true));
        f.push_back(Bit("no_head_updates", "chkNoHead", kOptions, 0x80));
        f.push_back(Bit("audio_ic_power_down", "chkAudioIcPd", kOptions, 0x40));
        f.push_back(Scroll("audio_power_down_delay", "hsbAudioIcPd", "lblAudioIcPdValue", kAudioPowerDownDelay,
                           Shown::MilliSeconds, 10));
        f.push_back(Scroll("beep_delay", "hsbBeepDelay", "lblBeepDelayValue", kBeepDelay, Shown::MilliSeconds, 10));
    }
    static const char* const pmrBits[] = {"chkRadioType0", "chkRadioType1", "chkRadioType2", "chkRadioType3",
                                          "chkRadioType4", "chkRadioType5", "chkRadioType6", "chkRadioType7"};
    static const char* const telemetryBits[] = {"chkRadioTypeBit0", "chkRadioTypeBit1", "chkRadioTypeBit2",
                                                "chkRadioTypeBit3", "chkRadioTypeBit4", "chkRadioTypeBit5",
                                                "chkRadioTypeBit6", "chkRadioTypeBit7"};
    static const char* const names[] = {"radio_type_bit_0", "radio_type_bit_1", "radio_type_bit_2",
                                        "radio_type_bit_3", "radio_type_bit_4", "radio_type_bit_5",
                                        "radio_type_bit_6", "radio_type_bit_7"};
    // Bit n of the hardware byte gets mask 1 << n, so bit 5 owns 0x20. No other field uses byte
    // 40, so Hardware() can rebuild the whole byte from these eight.
    for (int bit = 0; bit < 8; ++bit)
        f.push_back(Bit(names[bit], pmr ? pmrBits[bit] : telemetryBits[bit], kHardware, 1 << bit));
    return f;
}

// A read that does not return exactly one byte makes the field read as 0.
int ImageByte(const ImageBlocks& image, int address)
{
    uint8_t b = 0;
    return image.ReadBlock(address, &b, 1) == 1 ? b : 0;
}

// Only the low 8 bits are written, so 300 would store 44. WriteBlock's result is not checked.
void SetImageByte(ImageBlocks& image, int address, int value)
{
    const uint8_t b = static_cast<uint8_t>(value);
    image.WriteBlock(address, &b, 1);
}

} // namespace

// Each list is built once, on the first call, as a function-local static and lives for the whole
// program, so the returned references and FindField's pointers stay valid. Any deliverable other
// than Pmr gets the Telemetry list.
const std::vector<Field>& Fields(Deliverable deliverable)
{
    static const std::vector<Field> telemetry = MakeFields(Deliverable::Telemetry);
    static const std::vector<Field> pmr = MakeFields(Deliverable::Pmr);
    return deliverable == Deliverable::Pmr ? pmr : telemetry;
}

// Searches linearly by stable name and returns nullptr when the program has no such field.
const Field* FindField(Deliverable deliverable, const QString& name)
{
    for (const Field& f : Fields(deliverable))
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

// A Bit field owns only its mask, a Scroll field its whole byte, and a Word both whole bytes; for
// example, the IF offset owns 0xFF at 1245 and at 1246. The tables are cached the same way as
// Fields().
const FieldTable& EngineeringFieldTable(Deliverable deliverable)
{
    auto make = [](Deliverable d) {
        FieldTable table;
        for (const Field& f : Fields(d)) {
            std::vector<FieldBits> bits = {{f.address, f.kind == Kind::Bit ? f.mask : 0xFF}};
            if (f.kind == Kind::Word)
                bits.push_back({f.address + 1, 0xFF});
            table.push_back({QLatin1String(f.name), QLatin1String(f.control), bits});
        }
        return table;
    };
    static const FieldTable telemetry = make(Deliverable::Telemetry);
    static const FieldTable pmr = make(Deliverable::Pmr);
    return deliverable == Deliverable::Pmr ? pmr : telemetry;
}

QString ValueText(const Field& field, int position)
{
    // The label scales the position, not the stored byte, so a Tenths bar at 25 reads "2.5
    // Seconds". Milliseconds is also the fall-through for any other value.
    const int value = position * field.shownFactor;
    switch (field.shown) {
    case Shown::Tenths:
        return QStringLiteral("%1.%2 Seconds").arg(value / 10).arg(value % 10);
    case Shown::Seconds:
        return QStringLiteral("%1 Seconds").arg(value);
    case Shown::MilliSeconds:
        break;
    }
    return QStringLiteral("%1 mSec").arg(value);
}

// Bits outside 0..7 get an empty caption. The two programs differ only in the wording of bits 2, 3
// and 7.
QString RadioTypeBitCaption(Deliverable deliverable, int bit)
{
    const bool pmr = deliverable == Deliverable::Pmr;
    switch (bit) {
    case 0:
        return QStringLiteral("Bit 0: QL4300 (not QL4100)");
    case 1:
        return QStringLiteral("Bit 1: No fastlock");
    case 2:
        return pmr ? QStringLiteral("Bit 2: Lowband") : QStringLiteral("Bit 2: Low Band");
    case 3:
        return pmr ? QStringLiteral("Bit 3: Lowband") : QStringLiteral("Bit 3: Low Band");
    case 4:
        return QStringLiteral("Bit 4: QL4110/4310");
    case 5:
        return QStringLiteral("Bit 5: QL4320V");
    case 6:
        return QStringLiteral("Bit 6: QL4320U");
    case 7:
        return pmr ? QStringLiteral("Bit 7: Head-type") : QStringLiteral("Bit 7: Unused");
    default:
        return QString();
    }
}

// FormCreate gives the box this name, and the Radio Type fields look it up by it. For example, bit
// 3 is chkRadioType3 for Pmr and chkRadioTypeBit3 otherwise.
QString RadioTypeBitControl(Deliverable deliverable, int bit)
{
    return (deliverable == Deliverable::Pmr ? QStringLiteral("chkRadioType%1") : QStringLiteral("chkRadioTypeBit%1"))
        .arg(bit);
}

QString IfOffsetText(int word)
{
    // w x 0.0125 MHz in ten-thousandths of a MHz: w x 125.
    const qint64 units = static_cast<qint64>(word) * 125;
    // The whole part is padded to at least two digits and the fraction to four. So 0 gives
    // "00.0000", 1712 gives 214000 units and "21.4000", and 65535 gives "819.1875".
    return QStringLiteral("%1.%2").arg(units / 10000, 2, 10, QLatin1Char('0')).arg(units % 10000, 4, 10,
                                                                                      QLatin1Char('0'));
}

std::optional<int> ParseIfOffset(const QString& text)
{
    // The pattern accepts optional surrounding spaces, digits, and an optional dot followed by
    // digits. Signs, exponents and commas fail, while ".5" and "21." match.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d*)(?:\\.(\\d*))?\\s*$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString whole = m.captured(1);
    QString fraction = m.captured(2);
    // Blank text or a lone dot matches the pattern but has no digits, so it is refused.
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // Stripping leading zeros keeps "0021.4" within the four-digit test that follows.
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole.remove(0, 1);
    // Beyond 819 MHz no word holds it; longer fractions change nothing a
    // word can show.
    if (whole.size() > 4)
        return std::nullopt;
    // Keeping at most 12 fraction digits bounds scale at 10^12 and keeps fractionUnits x 80 below
    // 8 x 10^13, well inside qint64.
    fraction.truncate(12);
    qint64 scale = 1;
    for (int i = 0; i < fraction.size(); ++i)
        scale *= 10;
    const qint64 wholeMhz = whole.isEmpty() ? 0 : whole.toLongLong();
    const qint64 fractionUnits = fraction.isEmpty() ? 0 : fraction.toLongLong();
    // trunc(MHz x 10000 x 0.008) = trunc(MHz x 80), worked in integers so a
    // typed 21.4 gives 1712 and not a hair less.
    const qint64 word = wholeMhz * 80 + fractionUnits * 80 / scale;
    // For "10.0125": 800 + 125 x 80 / 10000 = 801. "819.2" gives 65536 and is refused here, while
    // "819.19" gives 65535.
    if (word > 0xFFFF)
        return std::nullopt;
    return static_cast<int>(word);
}

QString IfOffsetRangeText()
{
    // The text is built from IfOffsetText, so the stated range "00.0000" to "819.1875" matches the
    // words 0 and 65535 exactly.
    return QStringLiteral("Valid values are %1 to %2.\nPlease correct it.").arg(IfOffsetText(0), IfOffsetText(0xFFFF));
}

} // namespace Engineering

using namespace Engineering;

// Every value starts at 0, one for each field of the program's list.
EngineeringSettings::EngineeringSettings(Deliverable deliverable)
    : deliverable_(deliverable), values_(Fields(deliverable).size(), 0)
{
}

EngineeringSettings EngineeringSettings::Load(const ImageBlocks& image, Deliverable deliverable)
{
    EngineeringSettings s(deliverable);
    const std::vector<Field>& fields = Fields(deliverable);
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        switch (f.kind) {
        case Kind::Scroll:
            // A Pmr hold-on byte of 63 loads as position 12, while a byte of 255 gives 51 and is
            // capped at the bar's 50.
            s.values_[i] = std::min(ImageByte(image, f.address) / f.storeFactor, f.maximum);
            break;
        case Kind::Bit:
            // The bit's presence is XORed with inverted, so the value matches what the check box
            // shows.
            s.values_[i] = ((ImageByte(image, f.address) & f.mask) != 0) != f.inverted ? 1 : 0;
            break;
        case Kind::Word:
            // The word is little-endian: bytes 0xB0 then 0x06 give 1712.
            s.values_[i] = ImageByte(image, f.address) + 256 * ImageByte(image, f.address + 1);
            break;
        }
    }
    return s;
}

void EngineeringSettings::Store(ImageBlocks& image) const
{
    const std::vector<Field>& fields = Fields(deliverable_);
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        const int v = values_[i];
        switch (f.kind) {
        case Kind::Scroll:
            // Out-of-range positions are clamped first. Position 12 of the Pmr hold-on stores 60,
            // and a position of 60 would store 250 after being clamped to 50.
            SetImageByte(image, f.address, std::clamp(v, 0, f.maximum) * f.storeFactor);
            break;
        case Kind::Bit: {
            const bool set = (v != 0) != f.inverted;
            const int byte = ImageByte(image, f.address);
            // Read-modify-write keeps the other bits of shared bytes such as the options byte.
            // Fields in the same byte are written in turn, so each one sees the previous write.
            SetImageByte(image, f.address, set ? (byte | f.mask) : (byte & ~f.mask));
            break;
        }
        case Kind::Word:
            // The low byte is written first, the same order Load reads it in.
            SetImageByte(image, f.address, v & 0xFF);
            SetImageByte(image, f.address + 1, (v >> 8) & 0xFF);
            break;
        }
    }
}

// Searches linearly by stable name and returns the first match.
int EngineeringSettings::Get(const QString& name) const
{
    const std::vector<Field>& fields = Fields(deliverable_);
    for (size_t i = 0; i < fields.size(); ++i)
        if (name == QLatin1String(fields[i].name))
            return values_[i];
    return -1;
}

// Every field with this name is set, and an unknown name changes nothing. No range is checked
// here; Store clamps scroll values and cuts bytes to 8 bits.
void EngineeringSettings::Set(const QString& name, int value)
{
    const std::vector<Field>& fields = Fields(deliverable_);
    for (size_t i = 0; i < fields.size(); ++i)
        if (name == QLatin1String(fields[i].name))
            values_[i] = value;
}

// The byte is built from the values rather than the image, so checking bits 0 and 4 gives 0x11
// whatever byte 40 held. The Radio Type fields are never inverted, so each value equals its bit.
int EngineeringSettings::Hardware() const
{
    const std::vector<Field>& fields = Fields(deliverable_);
    int byte = 0;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].kind == Kind::Bit && fields[i].address == kHardware && values_[i] != 0)
            byte |= fields[i].mask;
    return byte;
}

