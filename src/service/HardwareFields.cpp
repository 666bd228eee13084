/*
 * Decodes and encodes the hardware options of both programs' images into TelemetryHardware and
 * PmrHardware. Bool options are listed once in BoolField tables, whose pointers-to-member drive
 * both Load and Store, and the same tables feed the field tables naming the bits each option owns.
 * The Telemetry side loads whole bytes, keeps them, and writes them back with its bits reapplied.
 * The Pmr side rereads each byte at Store and changes only its own bits. The squelch preset is
 * packed into two bits of the options byte.
 */
#include "HardwareFields.h"

using namespace HardwareField;

// Returns 0 when the read does not yield exactly one byte.
int HardwareField::Byte(const ImageBlocks& image, int address)
{
    uint8_t b = 0;
    return image.ReadBlock(address, &b, 1) == 1 ? b : 0;
}

// A negative address writes nothing; otherwise the low 8 bits of value are stored.
void HardwareField::SetByte(ImageBlocks& image, int address, int value)
{
    const uint8_t b = static_cast<uint8_t>(value);
    if (address >= 0)
        image.WriteBlock(address, &b, 1);
}

namespace {

bool Bit(int value, int mask)
{
    return (value & mask) != 0;
}

int WithBit(int value, int mask, bool on)
{
    return on ? (value | mask) : (value & ~mask);
}

// A check box's bit in one of the bytes a settings struct keeps whole.
template <class Settings>
struct BoolField {
    const char* name;
    const char* control;
    bool Settings::*member;
    int address;
    int mask;
};

// Load and Store choose the byte by address and treat any address other than kLines and kCtcss as
// kAudio, so entries here must stay within those three bytes.
const BoolField<TelemetryHardware> kTelemetryBits[] = {
    {"hardware_max202_not_fitted", "chkInvertCom2", &TelemetryHardware::invertCom2, kLines, 0x01},
    {"hardware_fan_on", "chkRepeaterFanOn", &TelemetryHardware::fanOn, kLines, 0x02},
    {"hardware_aux_busy_on_audio", "chkAuxBusyOutAudio", &TelemetryHardware::auxBusyOnAudio, kLines, 0x08},
    {"hardware_aux_ptt", "chkAuxPttEnable", &TelemetryHardware::auxPtt, kLines, 0x10},
    {"hardware_aux_ptt_high", "chkAuxPttHigh", &TelemetryHardware::auxPttHigh, kLines, 0x20},
    {"hardware_aux_busy", "chkEnableAuxBusyOutput", &TelemetryHardware::auxBusy, kLines, 0x40},
    {"hardware_aux_busy_high", "chkAuxBusyActiveHigh", &TelemetryHardware::auxBusyHigh, kLines, 0x80},
    {"hardware_ctcss", "chkCtcssEnabled", &TelemetryHardware::ctcss, kCtcss, 0x01},
    {"hardware_ctcss_rpk", "chkCtcssRpkEnabled", &TelemetryHardware::rpk, kCtcss, 0x02},
    {"hardware_busy_lockout_override", "chkBlOverideEnable", &TelemetryHardware::busyOverride, kCtcss, 0x04},
    {"hardware_busy_lockout", "chkBusyLockout", &TelemetryHardware::busyLockout, kCtcss, 0x08},
    {"hardware_ctcss_narrow", "chkCtcssNb", &TelemetryHardware::ctcssNarrow, kCtcss, 0x10},
    {"hardware_audio_amplifier_off", "chkDisableAudio", &TelemetryHardware::audioOff, kAudio, 0x80},
};

// These bits are read from and written to the image directly, so any address works here.
const BoolField<PmrHardware> kPmrBits[] = {
    {"hardware_audio_ic_power_down", "chkAudioIcPd", &PmrHardware::audioPowerDown, kOptions, 0x40},
    {"hardware_max202_fitted", "chkMax202", &PmrHardware::max202, kPmrOptions, 0x01},
    {"hardware_mac_display", "chkMacDisplay", &PmrHardware::macDisplay, kPmrOptions, 0x20},
    {"hardware_audio_ic_off_when_muted", "chkDisableMutedAudioIC", &PmrHardware::powerDownMuted, kAudio, 0x08},
};

// The default mask 0xFF claims the whole byte.
FieldInfo ByteField(const char* name, const char* control, int address, int mask = 0xFF)
{
    return {QString::fromLatin1(name), QString::fromLatin1(control), {{address, mask}}};
}

template <class Settings, size_t N>
void AddBits(FieldTable& table, const BoolField<Settings> (&fields)[N])
{
    for (const auto& f : fields)
        table.push_back(ByteField(f.name, f.control, f.address, f.mask));
}

} // namespace

// Bit 0x10 wins over 0x20: 0x30 gives preset 0, 0x20 gives 1, and neither bit gives 2.
int SquelchPresetOf(int options)
{
    if (options & 0x10)
        return 0;
    if (options & 0x20)
        return 1;
    return 2;
}

// Clears kSquelchBits, then sets 0x10 for preset 0 or 0x20 for preset 1. Any other preset leaves
// both bits clear, which SquelchPresetOf reads back as 2.
int WithSquelchPreset(int options, int preset)
{
    options &= ~kSquelchBits;
    if (preset == 0)
        options |= 0x10;
    else if (preset == 1)
        options |= 0x20;
    return options;
}

// The argument counts tens of milliseconds, so 25 gives "250 mSec".
QString MilliSecondsText(int tens)
{
    return QStringLiteral("%1 mSec").arg(tens * 10);
}

// ---- ql4100 ------------------------------------------------------------------

TelemetryHardware TelemetryHardware::Load(const ImageBlocks& image)
{
    TelemetryHardware s;
    s.radioType = Byte(image, 50);
    s.repeaterFlags = Byte(image, 78);
    // radioType, repeaterFlags and modemWord are loaded, but Store writes none of them back.
    // radioType only decides the forced 0x08 bit in Store. The word is little-endian.
    s.modemWord = Byte(image, 421) | Byte(image, 422) << 8;
    s.options = Byte(image, kOptions);
    s.lines = Byte(image, kLines);
    s.ctcssByte = Byte(image, kCtcss);
    s.audio = Byte(image, kAudio);
    s.muteOpenDebounce = Byte(image, kMuteOpenDebounce);
    s.muteCloseDebounce = Byte(image, kMuteCloseDebounce);
    s.minUnmute = Byte(image, kMinUnmute);
    // The preset is decoded from the loaded options byte, and Store re-encodes it into that same
    // copy.
    s.squelchPreset = SquelchPresetOf(s.options);
    s.ctcssLevel = Byte(image, kCtcssLevel);
    for (const auto& f : kTelemetryBits) {
        const int value = f.address == kLines ? s.lines : f.address == kCtcss ? s.ctcssByte : s.audio;
        s.*f.member = Bit(value, f.mask);
    }
    return s;
}

void TelemetryHardware::Store(ImageBlocks& image) const
{
    // Store starts from the bytes as Load found them, not from the current image, so any change
    // made to these bytes elsewhere since Load is overwritten.
    int lines = this->lines;
    int ctcss = ctcssByte;
    int audioByte = audio;
    for (const auto& f : kTelemetryBits) {
        int& value = f.address == kLines ? lines : f.address == kCtcss ? ctcss : audioByte;
        value = WithBit(value, f.mask, this->*f.member);
    }
    // Unless radioType is 1, bit 0x08 of the lines byte is set regardless of auxBusyOnAudio.
    if (radioType != 1)
        lines |= 0x08;
    SetByte(image, kMuteOpenDebounce, muteOpenDebounce);
    SetByte(image, kMuteCloseDebounce, muteCloseDebounce);
    SetByte(image, kMinUnmute, minUnmute);
    SetByte(image, kOptions, WithSquelchPreset(options, squelchPreset));
    SetByte(image, kLines, lines);
    SetByte(image, kCtcss, ctcss);
    SetByte(image, kAudio, audioByte);
    SetByte(image, kCtcssLevel, ctcssLevel);
}

const FieldTable& TelemetryHardwareFieldTable()
{
    static const FieldTable table = [] {
        FieldTable t;
        t.push_back(ByteField("hardware_mute_open_debounce", "hsbMuteOffDebounce", kMuteOpenDebounce));
        t.push_back(ByteField("hardware_mute_close_debounce", "hsbMuteOnDebounce", kMuteCloseDebounce));
        t.push_back(ByteField("hardware_min_unmute", "hsbMuteIgnore", kMinUnmute));
        t.push_back(ByteField("hardware_squelch_preset", "gbSquelchSetting", kOptions, kSquelchBits));
        AddBits(t, kTelemetryBits);
        t.push_back(ByteField("hardware_ctcss_level", "hsbCtcssLevel", kCtcssLevel));
        return t;
    }();
    return table;
}

// ---- ql4100p -----------------------------------------------------------------

PmrHardware PmrHardware::Load(const ImageBlocks& image)
{
    PmrHardware s;
    s.muteOpenDebounce = Byte(image, kMuteOpenDebounce);
    s.minUnmute = Byte(image, kMinUnmute);
    s.audioPowerDownDelay = Byte(image, kAudioPowerDownDelay);
    s.beepDelay = Byte(image, kBeepDelay);
    s.squelchPreset = SquelchPresetOf(Byte(image, kOptions));
    for (const auto& f : kPmrBits)
        s.*f.member = Bit(Byte(image, f.address), f.mask);
    // The period is a 12-bit value whose bits 8 to 11 come from the low nibble of kDtmfHigh; a
    // high byte of 0x03 and a low byte of 0xE8 give 1000.
    s.dtmfTonePeriod = (Byte(image, kDtmfHigh) & 0x0F) << 8 | Byte(image, kDtmfLow);
    s.p1Baud = Byte(image, kP1Baud) & 0x03;
    s.p2Baud = Byte(image, kP2Baud) & 0x03;
    return s;
}

void PmrHardware::Store(ImageBlocks& image) const
{
    SetByte(image, kMuteOpenDebounce, muteOpenDebounce);
    SetByte(image, kMinUnmute, minUnmute);
    SetByte(image, kAudioPowerDownDelay, audioPowerDownDelay);
    SetByte(image, kBeepDelay, beepDelay);
    // Each byte is reread at Store, so bits outside this struct's masks keep whatever the image
    // holds.
    SetByte(image, kOptions, WithSquelchPreset(Byte(image, kOptions), squelchPreset));
    for (const auto& f : kPmrBits)
        SetByte(image, f.address, WithBit(Byte(image, f.address), f.mask, this->*f.member));
    SetByte(image, kDtmfLow, dtmfTonePeriod & 0xFF);
    // The upper nibble of kDtmfHigh is preserved; only the low nibble carries the period.
    SetByte(image, kDtmfHigh, (Byte(image, kDtmfHigh) & 0xF0) | ((dtmfTonePeriod >> 8) & 0x0F));
    // Only the low two bits hold the rate, and values above 3 are cut to those two bits.
    SetByte(image, kP1Baud, (Byte(image, kP1Baud) & ~0x03) | (p1Baud & 0x03));
    SetByte(image, kP2Baud, (Byte(image, kP2Baud) & ~0x03) | (p2Baud & 0x03));
}

const FieldTable& PmrHardwareFieldTable()
{
    static const FieldTable table = [] {
        FieldTable t;
        t.push_back(ByteField("hardware_mute_open_debounce", "hsbMuteOffDebounce", kMuteOpenDebounce));
        t.push_back(ByteField("hardware_min_unmute", "hsbMuteIgnore", kMinUnmute));
        t.push_back(ByteField("hardware_audio_power_down_delay", "hsbAudioIcPd", kAudioPowerDownDelay));
        t.push_back(ByteField("hardware_beep_delay", "hsbBeepDelay", kBeepDelay));
        t.push_back(ByteField("hardware_squelch_preset", "gbSquelchSetting", kOptions, kSquelchBits));
        AddBits(t, kPmrBits);
        // The DTMF field owns the whole low byte plus the low nibble of the high byte.
        FieldInfo dtmf = ByteField("hardware_dtmf_tone_period", "txtDtmfTonePeriod", kDtmfLow);
        dtmf.bits.push_back({kDtmfHigh, 0x0F});
        t.push_back(dtmf);
        t.push_back(ByteField("hardware_p1_baud_rate", "cbP1BaudRate", kP1Baud, 0x03));
        t.push_back(ByteField("hardware_p2_baud_rate", "cbP2BaudRate", kP2Baud, 0x03));
        return t;
    }();
    return table;
}

const QStringList& SerialRateItems()
{
    static const QStringList items = {QStringLiteral("4800bps"), QStringLiteral("9600bps"),
                                      QStringLiteral("19200bps"), QStringLiteral("38400bps")};
    return items;
}

std::optional<int> ParseDtmfTonePeriod(const QString& text)
{
    // Accepts one to four ASCII digits and nothing else (no sign or spaces), up to kDtmfMaximum.
    // "0" is accepted.
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value > kDtmfMaximum)
        return std::nullopt;
    return value;
}
