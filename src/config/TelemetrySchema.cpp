/*
 * Builds the text schema for a telemetry-family image, choosing the window groups by the kind's
 * radio type and then adding the hardware and engineering groups and a channel list. Each setting
 * is a Presented pair of a name and a Codec. The Codec's show lambda turns image bytes into text,
 * or yields nullopt so the value stays raw. Its store lambda parses text, writes the bytes and
 * returns an error message or nullopt. The codecs capture only addresses, masks and choice tables,
 * so they act on the Image passed to each call and keep no state between calls.
 */
#include "config/ConfigSchema.h"

#include "radio/Radiotype.h"
#include "service/EngineeringFields.h"
#include "service/HardwareFields.h"
#include "telemetry/ChannelFields.h"
#include "telemetry/DataFields.h"
#include "telemetry/DataTelemetryFields.h"
#include "telemetry/RawBytesRecord.h"
#include "telemetry/RepeaterFields.h"
#include "telemetry/TelemetryFields.h"
#include "telemetry/ToneList.h"

#include <QRegularExpression>
#include <bit>
#include <numeric>

// The settings of a ql4100 image: the window of its radio type, the
// service windows and the channel list.
namespace ConfigText {

namespace {

// ---- codecs of this program's windows ----------------------------------------

// A byte in 10 ms units, shown in milliseconds.
Codec TensOfMs(int address, int maximum = 255)
{
    // The maximum is given in stored units and scaled by 10 here, so the default 255 allows 2550
    // ms and TensOfMs(a, 250) allows 2500 ms; the long literal keeps the product in a long.
    return NumberCodec({.address = address, .mul = 10, .unit = QStringLiteral("ms"), .maximum = maximum * 10L});
}

// A plain number with a range and an optional unit. Callers pass bytes = 2 for word-sized
// settings, such as the data window's watchdog (0 to 3600).
Codec Whole(int address, int minimum, int maximum, const QString& unit = QString(), int bytes = 1)
{
    return NumberCodec({.address = address, .bytes = bytes, .unit = unit, .minimum = minimum, .maximum = maximum});
}

// Choices over a word (low byte first) under a 16-bit mask.
Codec WordChoiceCodec(int address, int mask, std::vector<std::pair<int, QString>> choices)
{
    Codec c;
    // Shows the caption whose code equals the masked word. With no match the word stays raw, and
    // with duplicate codes the first listed caption wins.
    c.show = [=](const Image& image) -> std::optional<QString> {
        const int value = WordAt(image, address) & mask;
        for (const auto& [code, caption] : choices)
            if (code == value)
                return caption;
        return std::nullopt;
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        QStringList names;
        for (const auto& [code, caption] : choices) {
            if (caption.compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
                // Only the masked bits change: mask 0x00F0, word 0x1234 and code 0x0050 give
                // 0x1254. The code is ORed in unmasked, so every choice code must lie inside the
                // mask.
                SetWordAt(image, address, (WordAt(image, address) & ~mask) | code);
                return std::nullopt;
            }
            // Captions are gathered during the search so that a miss can list every accepted
            // caption, quoted, in table order. Matching is case-insensitive on the trimmed text.
            names << QLatin1Char('"') + caption + QLatin1Char('"');
        }
        return QStringLiteral("must be one of %1").arg(names.join(QStringLiteral(", ")));
    };
    return c;
}

// A channel frequency: the code word and its extension bit, decoded by the
// chassis band as the channel editor does. Only a frequency the editor
// would store with this very code shows; 0xFFFF (no frequency) stays raw.
Codec FrequencyCodec(int codeAddress, int extensionAddress, int extensionBit, bool vhf)
{
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        // The code word and one flag bit together form the FrequencyCodeBits that Decode reads
        // with the chassis band.
        const FrequencyCodeBits bits{static_cast<uint16_t>(WordAt(image, codeAddress)),
                                     (ByteAt(image, extensionAddress) & extensionBit) != 0};
        if (bits.code == ChannelField::kNoFrequency)
            return std::nullopt;
        const uint32_t hz = ChannelFrequency::Decode(bits, vhf);
        // The value shows only if four checks all pass: at most kUhfTop, on the channel raster,
        // inside the chassis band, and encoding back to the same bits. Failing any of them, it
        // stays raw, so a show-then-store round trip never rewrites the bytes.
        if (hz > ChannelFrequency::kUhfTop || ChannelFrequency::Round(hz) != hz ||
            ChannelFrequency::OutOfBand(hz, vhf) || !(ChannelFrequency::Encode(hz) == bits))
            return std::nullopt;
        return ChannelFrequency::Text(hz) + QStringLiteral(" MHz");
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        QString t = text.trimmed();
        // The MHz unit is optional and case-insensitive. An empty remainder is refused before
        // Parse sees it.
        if (t.endsWith(QLatin1String("MHz"), Qt::CaseInsensitive))
            t = t.left(t.size() - 3).trimmed();
        const std::optional<uint32_t> hz = t.isEmpty() ? std::nullopt : ChannelFrequency::Parse(t);
        if (!hz)
            return QStringLiteral("must be a frequency in MHz (\"470.00000 MHz\")");
        // The checks run in this order, so text above the top is reported as such even when it is
        // also off the raster or out of band.
        if (*hz > ChannelFrequency::kUhfTop)
            return QStringLiteral("must be 0 to 550 MHz");
        if (ChannelFrequency::Round(*hz) != *hz)
            return QStringLiteral("must be a multiple of 6.25 kHz, or of 5 kHz at 200 MHz and below");
        if (ChannelFrequency::OutOfBand(*hz, vhf))
            return vhf ? QStringLiteral("must be 200 MHz or below: the radio is VHF")
                       : QStringLiteral("must be above 200 MHz (or 0): the radio is UHF");
        const FrequencyCodeBits bits = ChannelFrequency::Encode(*hz);
        SetWordAt(image, codeAddress, bits.code);
        // Only the extension bit of the flag byte changes. The byte's other flags are kept, such
        // as the in-use bit that the channel list tests in flags7, which the receive frequency
        // shares.
        const int flags = ByteAt(image, extensionAddress);
        SetByteAt(image, extensionAddress, bits.extension ? (flags | extensionBit) : (flags & ~extensionBit));
        return std::nullopt;
    };
    return c;
}

// A CTCSS tone byte: "Off" (50) or one of the 50 tones.
Codec ToneCodec(int address)
{
    // The off code comes first, with the first caption of ChannelTone::Items(). Tone indices 0 to
    // kTones-1 follow, each captioned by ToneList::Text. The whole byte is compared, so any other
    // byte stays raw.
    std::vector<std::pair<int, QString>> choices{{ChannelField::kToneOff, ChannelTone::Items().first()}};
    for (int i = 0; i < ToneList::kTones; ++i)
        choices.emplace_back(i, ToneList::Text(i));
    return ChoiceCodec(address, 0xFF, choices);
}

// An ident of 2 or 3 digits, a 4-bit half each, high half first; an odd
// count ends with an F half. The editor takes hexadecimal digits.
Codec IdentCodec(int address, int digits)
{
    // Two digits per byte, rounded up: 2 digits take 1 byte, 3 digits take 2.
    const int bytes = (digits + 1) / 2;
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        // With an odd count, the last byte's low half must be the F filler or the value stays raw.
        // For 3 digits, the bytes 0x12 0x3F show as "123".
        if (digits % 2 && (ByteAt(image, address + bytes - 1) & 0x0F) != 0x0F)
            return std::nullopt;
        QString text;
        for (int i = 0; i < digits; ++i) {
            const int byte = ByteAt(image, address + i / 2);
            // Even positions read the high half and odd positions the low half of byte i/2.
            // Uppercase hexadecimal keeps the text in the editor's form.
            text += QString::number(i % 2 ? byte & 0x0F : byte >> 4, 16).toUpper();
        }
        return text;
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
        const QString t = text.trimmed();
        if (t.isEmpty() || t.size() > digits || !hex.match(t).hasMatch())
            return QStringLiteral("must be 1 to %1 digits").arg(digits);
        // Short input is left-padded with zeros, and an odd count gets the F filler. For 3 digits,
        // "7" becomes "007F", stored as 0x00 and 0x7F; for 2 digits, "A" becomes "0A".
        const QString padded = t.toUpper().rightJustified(digits, QLatin1Char('0')) + (digits % 2 ? QStringLiteral("F") : QString());
        for (int i = 0; i < bytes; ++i)
            SetByteAt(image, address + i, padded.mid(2 * i, 2).toInt(nullptr, 16));
        return std::nullopt;
    };
    return c;
}

// A repeater key: its enable bit at 140 and its tone byte. A key without a
// tone shows its first item ("Accept all", "Off") with the tone byte 50.
Codec KeyToneCodec(int key)
{
    // Key n's enable is bit n-1 of the enables byte: key 1 is 0x01, key 3 is 0x04. Its tone byte
    // sits key bytes after kKeyTone.
    const int enable = 1 << (key - 1);
    const int toneAddress = RepeaterField::kKeyTone + key;
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        const bool on = ByteAt(image, RepeaterField::kKeyEnables) & enable;
        const int tone = ByteAt(image, toneAddress);
        // Only two states show as text: disabled with the no-tone byte, or enabled with a valid
        // tone index. Any other pairing stays raw.
        if (!on && tone == RepeaterKeys::kNoTone)
            return RepeaterKeys::FirstItem(key);
        if (on && tone < ToneList::kTones)
            return ToneList::Text(tone);
        return std::nullopt;
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        const QStringList items = RepeaterKeys::Items(key);
        // Item 0, the key's first item, clears the enable bit and writes kNoTone. Item k sets the
        // bit and writes tone k-1, so picking item 3 stores tone 2.
        for (int item = 0; item < items.size(); ++item)
            if (items[item].compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
                const int enables = ByteAt(image, RepeaterField::kKeyEnables);
                SetByteAt(image, RepeaterField::kKeyEnables, item ? (enables | enable) : (enables & ~enable));
                SetByteAt(image, toneAddress, item ? item - 1 : RepeaterKeys::kNoTone);
                return std::nullopt;
            }
        // QStringList::value(1) yields an empty string rather than failing if a key had only one
        // item.
        return QStringLiteral("must be \"%1\" or a tone from \"%2\" to \"%3\"")
            .arg(items.first(), items.value(1), items.last());
    };
    return c;
}

// The call sign: ten codes, 0..35 for "0".."9" and "A".."Z", 0x24 for the
// full stop and the padding. The padding dots are left off the text.
Codec CallSignCodec()
{
    const int address = RepeaterField::kCallSign;
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        QString text;
        for (int i = 0; i < CallSign::kLength; ++i) {
            const int code = ByteAt(image, address + i);
            // A code above kFullStop makes the whole sign stay raw. Codes from 36 up to kFullStop
            // all show as a full stop.
            if (code > CallSign::kFullStop)
                return std::nullopt;
            text += code < 10 ? QChar(u'0' + code) : code < 36 ? QChar(u'A' + code - 10) : QChar(u'.');
        }
        // Trailing dots are dropped as padding, so a sign that truly ends in full stops shows
        // without them.
        while (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return text;
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        static const QRegularExpression allowed(QStringLiteral("^[0-9A-Z. ]*$"));
        // Input is uppercased before the check, so lower-case letters are accepted. Spaces inside
        // the text also pass the check and are written through CallSign::Code like the padding.
        const QString t = text.trimmed().toUpper();
        if (t.size() > CallSign::kLength)
            return QStringLiteral("is longer than %1 characters").arg(CallSign::kLength);
        if (!allowed.match(t).hasMatch())
            return QStringLiteral("may hold only letters, digits and full stops");
        // Appending kLength spaces guarantees kLength characters to index whatever the trimmed
        // length; only the first kLength are written.
        const QString padded = t + QString(CallSign::kLength, QLatin1Char(' '));
        for (int i = 0; i < CallSign::kLength; ++i)
            SetByteAt(image, address + i, CallSign::Code(padded.at(i)));
        return std::nullopt;
    };
    return c;
}

// A trigger level byte as the grid's percentage; a byte no percentage
// gives stays raw.
Codec TriggerLevelCodec(int address)
{
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        const int level = ByteAt(image, address);
        // A percentage shows only if converting it back gives the same byte. Bytes between two
        // percentage steps stay raw rather than being rewritten by a store.
        const int percent = TriggerLevel::ToPercent(level);
        if (TriggerLevel::FromPercent(percent) != level)
            return std::nullopt;
        return QStringLiteral("%1 %").arg(percent);
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        // ParseNumber accepts an optional % unit, and the 0 to 100 range is checked here before
        // FromPercent is called.
        const std::optional<long long> percent = ParseNumber(text, QStringLiteral("%"));
        if (!percent || *percent < 0 || *percent > 100)
            return QStringLiteral("must be 0 % to 100 %");
        SetByteAt(image, address, TriggerLevel::FromPercent(static_cast<int>(*percent)));
        return std::nullopt;
    };
    return c;
}

// A destination radio id: empty (0, 0), 0..99, 100 (every radio) or -1
// (this radio).
Codec DestIdCodec(int address)
{
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        const int tens = ByteAt(image, address);
        const int units = ByteAt(image, address + 1);
        // Three kinds of byte pair show: both 255, both 10, or two decimal digits. DestId::Text
        // renders each, and every other pair stays raw.
        if ((tens == 255 && units == 255) || (tens == 10 && units == 10) || (tens < 10 && units < 10))
            return DestId::Text(tens, units);
        return std::nullopt;
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        std::optional<int> id;
        // Blank text stores the empty id through Encode(nullopt). Otherwise the number must lie in
        // -1..100 before Encode splits it into the tens and units bytes.
        if (!text.trimmed().isEmpty()) {
            const std::optional<long long> n = ParseNumber(text, QString());
            if (!n || *n < -1 || *n > 100)
                return QStringLiteral("must be -1 to 100, or empty");
            id = static_cast<int>(*n);
        }
        const DestId::Bytes bytes = DestId::Encode(id);
        SetByteAt(image, address, bytes.tens);
        SetByteAt(image, address + 1, bytes.units);
        return std::nullopt;
    };
    return c;
}

// Builds choices captioned first..last with codes counted from firstCode. Numbers(1, 8, 0) gives
// codes 0..7 captioned "1".."8", while Numbers(1, kOutputs, 1) makes each code equal its caption.
std::vector<std::pair<int, QString>> Numbers(int first, int last, int firstCode)
{
    std::vector<std::pair<int, QString>> out;
    for (int n = first; n <= last; ++n)
        out.emplace_back(firstCode + n - first, QString::number(n));
    return out;
}

// ---- the windows -----------------------------------------------------------

std::vector<Presented> TelemetryPresented()
{
    using namespace TelemetryField;
    // The role reads only kBaseBit and kRadioToRadioBit of the mode byte; the three codes are the
    // masked values the captions map to.
    std::vector<Presented> p = {
        {QStringLiteral("role"), ChoiceCodec(kMode, kBaseBit | kRadioToRadioBit,
                                             {{1, QStringLiteral("Base unit")}, {0, QStringLiteral("Remote unit")},
                                              {2, QStringLiteral("Radio to Radio")}})},
        {QStringLiteral("system_id"), IdentCodec(kSystemId, 3)},
        {QStringLiteral("radio_id"), IdentCodec(kRadioId, 2)},
        {QStringLiteral("base_id"), IdentCodec(kBaseId, 2)},
        {QStringLiteral("alarm_repeats"), NumberCodec({.address = kAlarmRepeats, .div = 2, .unit = QString(), .maximum = 127})},
        {QStringLiteral("alarm_resend_interval"), ChoiceCodec(kResendInterval, 0xFF, Listed(ResendInterval::Texts()))},
        // Grouping 1 is byte 0; more is a mask of the outputs after the first.
        {QStringLiteral("output_grouping"), [] {
             // Each group count from 1 to kOutputs is paired with the byte OutputGrouping::ToByte
             // gives it, and the choice compares the whole byte.
             std::vector<std::pair<int, QString>> choices;
             for (int g = 1; g <= kOutputs; ++g)
                 choices.emplace_back(OutputGrouping::ToByte(g), QString::number(g));
             return ChoiceCodec(kOutputGrouping, 0xFF, choices);
         }()},
        {QStringLiteral("lead_in_delay"), TensOfMs(kLeadInDelay, 250)},
        // The label and the byte give the time with the lead-in delay added
        // when lead in is on; the radio keeps the sum in one byte.
        {QStringLiteral("ignore_after_send"), TensOfMs(kIgnoreAfterSend)},
        {QStringLiteral("base_respond_delay"), TensOfMs(kBaseRespond)},
        {QStringLiteral("remote_respond_delay"), TensOfMs(kRemoteRespond)},
        {QStringLiteral("repeater_ignore_after_send"), TensOfMs(kRepeaterIgnore)},
        {QStringLiteral("repeater_forward_delay"), TensOfMs(kRepeaterForward, 250)},
        {QStringLiteral("resend_delay"), Whole(kResendDelay, 0, 250, QStringLiteral("s"))},
        {QStringLiteral("group_calls"), ChoiceCodec(kGroupCall, 0x06, Listed(GroupCallBits::Texts()))},
    };
    // The two alarm times differ only in address, which is chosen by comparing the name. Each is a
    // 2-byte value with one decimal, in seconds, with minimum 1 and maximum 65535 as given to
    // NumberCodec.
    for (const char* name : {"alarm_on_time", "alarm_off_time"})
        p.push_back({QLatin1String(name), NumberCodec({.address = QLatin1String(name) == QLatin1String("alarm_on_time") ? kAlarmOnTime : kAlarmOffTime,
                                                      .bytes = 2, .decimals = 1, .unit = QStringLiteral("s"),
                                                      .minimum = 1, .maximum = 65535})});
    // Output n's reset time is the word at kResetTime + 2n, so output 1 uses bytes kResetTime + 2
    // and kResetTime + 3.
    for (int n = 1; n <= kOutputs; ++n)
        p.push_back({QStringLiteral("output%1_reset_time").arg(n),
                     NumberCodec({.address = kResetTime + 2 * n, .bytes = 2, .div = 2, .unit = QStringLiteral("s"),
                                 .maximum = kMaxResetSeconds})});
    std::vector<std::pair<int, QString>> triggers;
    // The trigger mask is the union of three encoded triggers' bits, so a store changes only those
    // bits of the input's settings byte. Each trigger's code is its encoding passed through
    // MaskedValue with that mask.
    const int triggerMask = TriggerBits::Encode(0, Trigger::ChangeOfState) | TriggerBits::Encode(0, Trigger::FallingBaseReset) |
                            TriggerBits::Encode(0, Trigger::RisingBaseReset);
    // Each index into TriggerBits::Texts() is cast to Trigger, so the text list and the enum must
    // keep the same order.
    for (int t = 0; t < TriggerBits::Texts().size(); ++t)
        triggers.emplace_back(MaskedValue(TriggerBits::Encode(0, static_cast<Trigger>(t)), triggerMask), TriggerBits::Texts()[t]);
    for (int n = 1; n <= kInputs; ++n) {
        const QString input = QStringLiteral("input%1_").arg(n);
        p.push_back({input + QStringLiteral("trigger"), ChoiceCodec(kInputSettings + n, triggerMask, triggers)});
        p.push_back({input + QStringLiteral("trigger_level"), TriggerLevelCodec(kTriggerLevel + n)});
        p.push_back({input + QStringLiteral("trigger_average"), Whole(kTriggerAverage + n, 0, 250, QStringLiteral("s"))});
        // Each input's destination id takes two bytes: input n is at kDestId + 2n.
        p.push_back({input + QStringLiteral("dest_id"), DestIdCodec(kDestId + 2 * n)});
        // Code 0 has an empty caption, followed by outputs 1..kOutputs whose codes equal their
        // numbers.
        std::vector<std::pair<int, QString>> outputs = {{0, QString()}};
        const auto numbered = Numbers(1, kOutputs, 1);
        outputs.insert(outputs.end(), numbered.begin(), numbered.end());
        p.push_back({input + QStringLiteral("dest_output"), ChoiceCodec(kDestOutput + n, 0xFF, outputs)});
    }
    return p;
}

std::vector<Presented> RepeaterPresented()
{
    using namespace RepeaterField;
    // The input's and the output's interval and carrier length share their
    // bytes: the output's names are dropped as already owned.
    const NumberRule tenths{.address = 0, .decimals = 1, .unit = QStringLiteral("s"), .maximum = kMaxTenths};
    // Copies the shared tenths rule and swaps only the address, so every tenths setting has one
    // decimal, unit s and maximum kMaxTenths.
    auto tenthsAt = [tenths](int address) {
        NumberRule s = tenths;
        s.address = address;
        return NumberCodec(s);
    };
    std::vector<Presented> p = {
        {QStringLiteral("repeater_input"), ChoiceCodec(kMode, kInputBit, {{1, QStringLiteral("Repeater Input")},
                                                                          {0, QStringLiteral("Repeater Output")}})},
        {QStringLiteral("heartbeat_interval"), Whole(kInterval, 0, kMaxMinutes, QStringLiteral("min"))},
        {QStringLiteral("station_id_interval"), Whole(kInterval, 0, kMaxMinutes, QStringLiteral("min"))},
        {QStringLiteral("input_carrier_length"), tenthsAt(kCarrierLength)},
        {QStringLiteral("output_carrier_length"), tenthsAt(kCarrierLength)},
        {QStringLiteral("squelch_tail_length"), tenthsAt(kSquelchTail)},
        {QStringLiteral("call_sign"), CallSignCodec()},
        {QStringLiteral("morse_level"), Whole(kMorseLevel, kMinMorseLevel, kMaxMorseLevel)},
        {QStringLiteral("time_out_seconds"), Whole(kTimeOut, kMinTimeOut, kMaxTimeOut, QStringLiteral("s"))},
    };
    // Keys 1..kKeys share the enables byte. Each store rewrites only its own enable bit, so keys
    // can be stored in any order.
    for (int key = 1; key <= kKeys; ++key)
        p.push_back({QStringLiteral("key%1_tone").arg(key), KeyToneCodec(key)});
    return p;
}

std::vector<Presented> DataPresented()
{
    using namespace DataField;
    std::vector<Presented> p = {
        {QStringLiteral("watchdog"), Whole(kWatchdog, 0, 3600, QStringLiteral("s"), 2)},
        {QStringLiteral("alarm_pulse_length"), Whole(kAlarmPulse, 0, 30000, QStringLiteral("s"), 2)},
        {QStringLiteral("extra_delay_time"),
         NumberCodec({.address = kExtraDelay, .mask = 0x7F, .unit = QStringLiteral("ms"), .maximum = 127})},
        {QStringLiteral("modem_type"),
         ChoiceCodec(kModemFlags, ModemFlags::kBasicByte | ModemFlags::kAsync,
                     {{1, QStringLiteral("Basic Byte Transparent")}, {2, QStringLiteral("Asynchronous Bit-transparent")},
                      {0, QStringLiteral("Addressable Byte Transparent / Packet")}})},
        {QStringLiteral("dmute"), Whole(kDmute, 0, 300, QString(), 2)},
        {QStringLiteral("ack_delay"), Whole(kAckDelay, 0, 255, QStringLiteral("ms"))},
        {QStringLiteral("persistence"),
         NumberCodec({.address = kPersistence, .bytes = 2, .div = 100, .unit = QStringLiteral("s"), .minimum = 1, .maximum = 300})},
        {QStringLiteral("link_establish_time"), Whole(kLinkEstablish, 0, 255, QStringLiteral("ms"))},
        {QStringLiteral("retry_number"), Whole(kRetryNumber, 0, 255)},
        {QStringLiteral("retry_delay"), TensOfMs(kRetryDelay)},
        {QStringLiteral("time_out"),
         NumberCodec({.address = kTimeOut, .mask = 0xFE, .zero = 0x01, .unit = QStringLiteral("s"), .maximum = 127})},
        {QStringLiteral("raw_bytes_mode"),
         ChoiceCodec(RawBytesRecord::kAddress, RawBytesMode::kModeMask,
                     {{RawBytesMode::kOff, QStringLiteral("Off")},
                      {RawBytesMode::kPacket, QStringLiteral("Use ZYN Packet Structure")},
                      {RawBytesMode::kVerbatim, QStringLiteral("Verbatim data, No Structure")}})},
        {QStringLiteral("power_save_hold_on_time"), TensOfMs(kPowerSaveHoldOn)},
        {QStringLiteral("power_save_off_time"), TensOfMs(kPowerSaveOff)},
    };
    // The over-air format's bits: 421 bits 3 and 6, 422 bits 6 and 7.
    const int formatMask = ModemFlags::kFormat2400 | ModemFlags::kFormat4800 | ModemFlags::kV23 | ModemFlags::kBell202;
    // The caption order must follow OverAirFormat, since index f is cast to that enum to build
    // each code.
    const QStringList formats = {QStringLiteral("1200"), QStringLiteral("V23"),  QStringLiteral("Bell202"),
                                 QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("7200")};
    std::vector<std::pair<int, QString>> formatChoices;
    for (int f = 0; f < formats.size(); ++f)
        formatChoices.emplace_back(static_cast<int>(ModemFlags::WithFormat(0, static_cast<OverAirFormat>(f))), formats[f]);
    // A word codec is used because the format mask's bits span two bytes of the modem flags; the
    // word is read low byte first.
    p.push_back({QStringLiteral("over_air_format"), WordChoiceCodec(kModemFlags, formatMask, formatChoices)});

    const int typeMask = PortFlags::kTransparent | PortFlags::kAlwaysClear | PortFlags::kZynHead | PortFlags::kGpsListen |
                         PortFlags::kAcknowledge;
    const QStringList types = {QStringLiteral("Byte Transparent"), QStringLiteral("Byte Transparent with Delivery Acknowledge"),
                               QStringLiteral("Text Mode"), QStringLiteral("ZYN Head"), QStringLiteral("GPS Listen")};
    std::vector<std::pair<int, QString>> typeChoices;
    for (int t = 0; t < types.size(); ++t)
        typeChoices.emplace_back(MaskedValue(PortFlags::WithType(0, static_cast<PortType>(t)), typeMask), types[t]);
    for (int n = 0; n < kPortCount; ++n) {
        // Every port's fields sit at the same offsets from PortBase(n), for ports 0 to
        // kPortCount-1.
        const int base = PortBase(n);
        const QString port = QStringLiteral("port%1_").arg(n);
        p.push_back({port + QStringLiteral("type"), ChoiceCodec(base + kPortFlagsLow, typeMask, typeChoices)});
        p.push_back({port + QStringLiteral("char_count"), Whole(base + kPortCharCount, 0, 8000, QString(), 2)});
        p.push_back({port + QStringLiteral("delay"), Whole(base + kPortDelay, 0, 2000, QStringLiteral("ms"), 2)});
        p.push_back({port + QStringLiteral("xoff_margin"), Whole(base + kPortXoffMargin, 0, 255)});
        p.push_back({port + QStringLiteral("xon_margin"), Whole(base + kPortXonMargin, 0, 255)});
        // Units of 50 ms: the maximum 12750 is 255 × 50, the byte's whole range.
        p.push_back({port + QStringLiteral("xoff_timeout"),
                     NumberCodec({.address = base + kPortXoffTimeout, .mul = 50, .unit = QStringLiteral("ms"), .maximum = 12750})});
    }
    return p;
}

std::vector<Presented> DataTelemetryPresented()
{
    using namespace DataTelemetryField;
    std::vector<Presented> p;
    for (int n = 1; n <= kInputs; ++n) {
        const QString input = QStringLiteral("input%1_").arg(n);
        p.push_back({input + QStringLiteral("average"), Whole(kAverage + n, 0, kMaxAverage, QStringLiteral("s"))});
        // Remote output and action share one byte under the disjoint masks 0x07 and 0x18. Output
        // codes 0..7 show as 1..8.
        p.push_back({input + QStringLiteral("remote_output"), ChoiceCodec(kRemoteAction + n, 0x07, Numbers(1, 8, 0))});
        p.push_back({input + QStringLiteral("action"), ChoiceCodec(kRemoteAction + n, 0x18, Listed(RemoteAction::Texts()))});
        // Input n's resend time is the word at kResendTime + 2n, with a divisor of 100 and unit s.
        p.push_back({input + QStringLiteral("resend_time"),
                     NumberCodec({.address = kResendTime + 2 * n, .bytes = 2, .div = 100, .unit = QStringLiteral("s"),
                                 .maximum = kMaxResendSeconds})});
    }
    // Same reset-time layout as the telemetry window, capped by TelemetryField::kMaxResetSeconds.
    for (int n = 1; n <= kOutputs; ++n)
        p.push_back({QStringLiteral("output%1_reset_time").arg(n),
                     NumberCodec({.address = kResetTime + 2 * n, .bytes = 2, .div = 2, .unit = QStringLiteral("s"),
                                 .maximum = TelemetryField::kMaxResetSeconds})});
    return p;
}

RecordList TelemetryChannels()
{
    RecordList list;
    list.key = QStringLiteral("channels");
    list.numberKey = QStringLiteral("channel");
    // A channel is listed when the in-use bit in its flags7 byte is set. Only numbers from
    // kFirstChannel to kListedChannels are scanned.
    list.listed = [](const Image& image) {
        std::vector<int> numbers;
        for (int c = ChannelField::kFirstChannel; c <= ChannelField::kListedChannels; ++c)
            if (ByteAt(image, ChannelField::RecordAddress(c) + ChannelField::kFlags7) & ChannelField::kInUseBit)
                numbers.push_back(c);
        return numbers;
    };
    // Any number IsChannel rejects gets a message naming the listed range; the image is not
    // consulted.
    list.refuse = [](const Image&, int c) -> std::optional<QString> {
        if (!ChannelField::IsChannel(c))
            return QStringLiteral("must be a channel from %1 to %2").arg(ChannelField::kFirstChannel).arg(ChannelField::kListedChannels);
        return std::nullopt;
    };
    // The frequencies read by the chassis band of the image's hardware
    // byte, as the channel editor reads them.
    list.settings = [](const Image& image, int c) {
        using namespace ChannelField;
        const QString prefix = QStringLiteral("channel%1_").arg(c);
        // The band is read from the hardware byte on every call, so channel settings follow a
        // changed hardware byte. The frequency codecs built below keep the band they were built
        // with.
        const bool vhf = IsVhf(DecodeHardware(Deliverable::Telemetry, ByteAt(image, RadioIdent::kHardwareAddress)));
        const int a = RecordAddress(c);
        const std::vector<Presented> presented = {
            {prefix + QStringLiteral("tx_frequency"), FrequencyCodec(a + kTxCode, a + kFlags6, kTxExtensionBit, vhf)},
            {prefix + QStringLiteral("rx_frequency"), FrequencyCodec(a + kRxCode, a + kFlags7, kRxExtensionBit, vhf)},
            {prefix + QStringLiteral("tx_ctcss"), ToneCodec(a + kTxTone)},
            {prefix + QStringLiteral("rx_ctcss"), ToneCodec(a + kRxTone)},
        };
        // GroupFromTable is given the channel's field table with these four codecs under the
        // channel prefix, and only its settings are kept.
        return GroupFromTable(QString(), QString(), ChannelFieldTable(c), presented, prefix).settings;
    };
    return list;
}

} // namespace

Schema TelemetrySchemaFor(const Kind& kind)
{
    // Every schema gets the header entry {50, 0xFF}; kinds other than data add {78, 0x08} below.
    Schema schema;
    schema.headerBits.push_back({50, 0xFF});
    if (kind.radioType == QLatin1String("data")) {
        schema.groups.push_back(GroupFromTable(QStringLiteral("data"), QString(), DataFieldTable(), DataPresented()));
        schema.groups.push_back(GroupFromTable(QStringLiteral("data_telemetry"), QString(), DataTelemetryFieldTable(),
                                               DataTelemetryPresented()));
        schema.groups.push_back(GroupFromTable(QStringLiteral("raw_bytes"), QString(), RawBytesFieldTable()));
    } else {
        schema.headerBits.push_back({78, 0x08});
        // Any radio type other than data and repeater falls through to the telemetry window.
        if (kind.radioType == QLatin1String("repeater"))
            schema.groups.push_back(GroupFromTable(QStringLiteral("repeater"), QString(), RepeaterFieldTable(), RepeaterPresented()));
        else
            schema.groups.push_back(GroupFromTable(QStringLiteral("telemetry"), QString(), TelemetryFieldTable(), TelemetryPresented()));
    }
    // Hardware, engineering and the channel list are added for every radio type, after the
    // radio-type groups.
    schema.groups.push_back(GroupFromTable(QStringLiteral("hardware"), QString(), TelemetryHardwareFieldTable(), HardwarePresented()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("engineering"), QString(),
                                           Engineering::EngineeringFieldTable(Deliverable::Telemetry), EngineeringPresented(Deliverable::Telemetry)));
    schema.lists.push_back(TelemetryChannels());
    return schema;
}

} // namespace ConfigText
