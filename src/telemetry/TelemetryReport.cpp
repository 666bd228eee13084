/*
 * Builds the printed setup report from an image as a list of lines. Content always starts with the
 * channels in use, then picks one section by the radio type byte and, for telemetry radios, by bit
 * 3 of byte 78: data, repeater or telemetry. Each section helper appends to the same list, reading
 * bits and bytes straight from the image. Idents, tones, frequencies, trigger levels and resend
 * intervals are worded by the shared telemetry and tone helpers, so the report and the editor show
 * them alike.
 */
#include "TelemetryReport.h"

#include "radio/Radiotype.h"
#include "telemetry/ChannelFields.h"
#include "telemetry/RepeaterFields.h"
#include "telemetry/TelemetryFields.h"
#include "telemetry/ToneList.h"

namespace TelemetryReport {

namespace {

// Shifts the byte right and masks to one bit, so the result is 0 or 1 whatever the other bits
// hold.
bool Bit(const EEPROM& image, int address, int bit)
{
    return (image.GetByte(address) >> bit) & 1;
}

QString Number(int value)
{
    return QString::number(value);
}

QString ToneText(int code)
{
    // Any code outside the tone list, such as 0xFF, prints as "Off" instead of indexing past the
    // list.
    return code >= 0 && code < ToneList::kTones ? ToneList::Texts()[code] : QStringLiteral("Off");
}

// A frequency word by the chassis band; an empty word (0xFFFF) holds none.
QString FrequencyText(const EEPROM& image, int address, bool extension, bool vhf)
{
    // The extension flag comes from the channel's own flag byte and is decoded together with the
    // 16-bit word.
    const FrequencyCodeBits bits{static_cast<uint16_t>(image.GetWord(address)), extension};
    if (bits.code == ChannelField::kNoFrequency)
        return QStringLiteral("not set");
    return ChannelFrequency::Text(ChannelFrequency::Decode(bits, vhf)) + QStringLiteral("Mhz");
}

void Channels(const EEPROM& image, QStringList& out)
{
    // The band is read once from the hardware byte, and every channel's frequencies are decoded
    // with it.
    const bool vhf = IsVhf(DecodeHardware(Deliverable::Telemetry, image.GetByte(RadioIdent::kHardwareAddress)));
    for (int k = 0; k < 100; ++k) {
        // Each channel is an 8-byte record: TX word, RX word, TX tone, RX tone and two flag bytes.
        // Channel 1 starts at 1247, channel 2 at 1255.
        const int r = 1247 + 8 * k;
        // Bit 0 of the second flag byte marks a channel in use; the others print nothing.
        if (!Bit(image, r + 7, 0))
            continue;
        // Each channel block opens with an empty line.
        out << QString() << QStringLiteral("Channel ") + Number(k + 1)
            << QStringLiteral("TX Frequency: ") + FrequencyText(image, r, Bit(image, r + 6, 2), vhf)
            << QStringLiteral("RX Frequency: ") + FrequencyText(image, r + 2, Bit(image, r + 7, 2), vhf)
            << QStringLiteral("TX CTCSS: ") + ToneText(image.GetByte(r + 4))
            << QStringLiteral("RX CTCSS: ") + ToneText(image.GetByte(r + 5))
            << (Bit(image, r + 6, 0) ? QStringLiteral("Busy Lockout is enabled")
                                     : QStringLiteral("Busy Lockout is disabled"));
        if (Bit(image, r + 6, 6))
            out << QStringLiteral("Channel is low TX power only");
        out << (Bit(image, r + 7, 6) ? QStringLiteral("Channel is enabled as narrow band")
                                     : QStringLiteral("Channel is enabled as wide band"));
        if (Bit(image, r + 7, 1))
            out << QStringLiteral("CTCSS is required for a Selcall to be received");
    }
}

QString SystemId(const EEPROM& image)
{
    // The system id is three digits at 117 and 118, and the two ids below are two digits each.
    return IdentDigits::Printed(image, 117, 3);
}
QString RadioId(const EEPROM& image)
{
    return IdentDigits::Printed(image, 119, 2);
}
QString OtherId(const EEPROM& image)
{
    // This field is worded as the base radio id or as the destination radio id, depending on the
    // role.
    return IdentDigits::Printed(image, 121, 2);
}

QString ResendText(const EEPROM& image)
{
    const int v = image.GetByte(107) & 0x0F;
    // A low nibble of 0 means no resend. Any other value picks that item of the interval texts, so
    // 3 prints "resent " and item 3.
    return v == 0 ? QStringLiteral("never resent") : QStringLiteral("resent ") + ResendInterval::Texts()[v];
}

void Repeater(const EEPROM& image, QStringList& out)
{
    // Bit 5 of byte 78 tells an input unit from an output unit.
    if (Bit(image, 78, 5)) {
        out << QStringLiteral("The Radio is configured as a repeater input unit.");
        if (Bit(image, 71, 0) && Bit(image, 79, 1))
            out << QStringLiteral("The repeater operation can be switched on / off via selcall.");
        if (Bit(image, 140, 0)) {
            out << QStringLiteral("The following CTCSS code/s can operate the repeater:")
                << QStringLiteral("Key 1: ") + ToneText(image.GetByte(141));
            // Key 1 is always listed once bit 0 of byte 140 is set. Key n is listed by bit n−1 and
            // its tone sits at 140 + n, so key 3 is bit 2 with its tone at 143.
            for (int key = 2; key <= 5; ++key)
                if (Bit(image, 140, key - 1))
                    out << QStringLiteral("Key %1: ").arg(key) + ToneText(image.GetByte(140 + key));
        } else {
            out << QStringLiteral("No CTCSS is required to operate the repeater.");
        }
    } else {
        out << QStringLiteral("The Radio is configured as a repeater output unit.");
        // The tail and carrier lengths count tenths of a second.
        out << (Bit(image, 76, 0) ? QStringLiteral("The squelch tail is set for ")
                                        + RepeaterLabel::TenthsOfSeconds(image.GetByte(130))
                                  : QStringLiteral("The squelch tail is disabled"));
        // Bit 0 of byte 79 chooses between a timed station ID and a timed carrier. Both use byte
        // 131 as the interval in minutes.
        if (Bit(image, 79, 0)) {
            out << QStringLiteral("The repeater station ID will be transmitted every ") + Number(image.GetByte(131))
                       + QStringLiteral(" Minutes")
                << QStringLiteral("The station ID is ") + CallSign::Text(image);
        } else {
            out << QStringLiteral("The repeater carrier will be transmitted every ") + Number(image.GetByte(131))
                       + QStringLiteral(" Minutes")
                << QStringLiteral("The carrier will be on for ") + RepeaterLabel::TenthsOfSeconds(image.GetByte(132));
        }
        out << (Bit(image, 70, 0) ? QStringLiteral("The transmit timeout timer is set for ")
                                        + Number(image.GetByte(54)) + QStringLiteral(" Seconds")
                                  : QStringLiteral("The transmit timeout timer is disabled"));
    }
    // The selcall check lines and all three idents appear only when bit 0 of byte 71 is set, for
    // both input and output units.
    if (Bit(image, 71, 0))
        out << QStringLiteral("The repeater unit can be checked via Telemetry Selcall.")
            << QStringLiteral("The System id is ") + SystemId(image)
            << QStringLiteral("The Radio id is ") + RadioId(image)
            << QStringLiteral("The Base radio id is ") + OtherId(image);
}

void InputBlock(const EEPROM& image, int i, bool radioToRadio, QStringList& out)
{
    // i runs from 1 to 8, so input 1's settings are byte 80.
    const int s = image.GetByte(79 + i);
    // Only inputs 5 to 8 can print as analog; bit 4 is ignored for inputs 1 to 4.
    QString line = QStringLiteral("Input %1 - ").arg(i)
        + (i >= 5 && (s & 0x10) ? QStringLiteral("Analog") : QStringLiteral("Digital"));
    const bool alarm = s & 0x20;
    if (alarm) {
        const bool base = s & 0x08;
        // Both edge bits together mean change of state. Bit 3 then decides base or auto reset for
        // a single edge. With bit 5 set but neither edge bit, no trigger text is added.
        if ((s & 0xC0) == 0xC0)
            line += QStringLiteral(", enabled for Change of State alarm");
        else if (s & 0x80)
            line += base ? QStringLiteral(", enabled for Falling edge alarm - base reset")
                         : QStringLiteral(", enabled for Falling edge alarm - auto reset");
        else if (s & 0x40)
            line += base ? QStringLiteral(", enabled for Rising edge alarm - base reset")
                         : QStringLiteral(", enabled for Rising edge alarm - auto reset");
    } else if (!radioToRadio) {
        // A radio-to-radio report only lists inputs with the alarm bit, so this text appears only
        // for remotes.
        line += QStringLiteral(", no alarm enabled");
    }
    out << QString() << line;
    if (alarm)
        out << QStringLiteral("Trigger level = %1%").arg(TriggerLevel::ToPercent(image.GetByte(87 + i)))
            << QStringLiteral("Averaging rate = ") + Number(image.GetByte(95 + i));
    if (radioToRadio)
        out << (s & 0x04 ? QStringLiteral("Input is inverted") : QStringLiteral("Input is not inverted"));
}

void Telemetry(const EEPROM& image, QStringList& out)
{
    // Radio-to-radio (bit 2) is tested before base (bit 0), so an image with both bits set reports
    // as radio-to-radio.
    if (Bit(image, 78, 2)) {
        out << QStringLiteral("Radio is setup for Radio-to-Radio mode")
            << QStringLiteral("The System id is ") + SystemId(image)
            << QStringLiteral("The Radio id is ") + RadioId(image)
            << QStringLiteral("The destination radio id is ") + OtherId(image)
            << QStringLiteral("If the message is not received at the destination radio it is ") + ResendText(image)
            << QString() << QStringLiteral("Input setup:");
        for (int i = 1; i <= 8; ++i)
            if (image.GetByte(79 + i) & 0x20)
                InputBlock(image, i, true, out);
    } else if (Bit(image, 78, 0)) {
        out << QStringLiteral("Radio is setup as Base unit")
            << QStringLiteral("The System id is ") + SystemId(image)
            << QStringLiteral("The Radio id is ") + RadioId(image);
    } else {
        out << QStringLiteral("Radio is setup as Remote Site unit")
            << QStringLiteral("The System id is ") + SystemId(image)
            << QStringLiteral("The Radio id is ") + RadioId(image)
            << QStringLiteral("The base radio id is ") + OtherId(image)
            << QStringLiteral("If the alarm is not received at the base radio it is ") + ResendText(image)
            << QString() << QStringLiteral("Input setup:");
        // A remote lists all eight inputs, whether or not their alarms are enabled.
        for (int i = 1; i <= 8; ++i)
            InputBlock(image, i, false, out);
        out << QString();
        if (Bit(image, 78, 1))
            out << QStringLiteral("Store and forward repeater operation is enabled.");
    }
    out << QString()
        << (Bit(image, 70, 3) ? QStringLiteral("Power save mode is enabled")
                              : QStringLiteral("Power save mode is disabled"))
        << (Bit(image, 78, 4) ? QStringLiteral("Telemetry busy lockout is enabled")
                              : QStringLiteral("Telemetry busy lockout is disabled"));
    if (Bit(image, 75, 0))
        out << QStringLiteral("Telemetry lead in delay is set for ") + Number(image.GetByte(112) * 10)
                   + QStringLiteral("mS")
            << (Bit(image, 75, 1) ? QStringLiteral("Telemetry lead in tone is enabled")
                                  : QStringLiteral("Telemetry lead in tone is disabled"));
    else
        out << QStringLiteral("Telemetry lead in delay is disabled");
    out << (Bit(image, 75, 3) ? QStringLiteral("Telemetry lead in out delay is enabled")
                              : QStringLiteral("Telemetry lead in out delay is disabled"));
    const std::pair<const char*, int> timings[] = {
        {"Base / Remote ignore further commands is set for ", 105},
        {"Base Respond to command delay is set for ", 104},
        {"Repeater Ignore further commands is set for ", 110},
        {"Repeater forward command delay is set for ", 109},
        {"Remote Respond to command delay is set for ", 106},
    };
    // Each timing byte is also in 10 ms units and is multiplied by 10 for milliseconds.
    for (const auto& [text, address] : timings)
        out << QString::fromLatin1(text) + Number(image.GetByte(address) * 10) + QStringLiteral("mS");
    // This delay is printed as the raw byte, in seconds.
    out << QStringLiteral("Delay if selcall already in progress before resend is set for ") + Number(image.GetByte(108))
               + QStringLiteral("S");
}

} // namespace

QStringList Content(const EEPROM& image)
{
    QStringList out{QString()};
    Channels(image, out);
    out << QString();
    // A type of 1 gets a single data line. A type of 0 gets the repeater or telemetry section by
    // bit 3 of byte 78. Any other type gets only the channels.
    const int type = image.GetByte(RadioIdent::kRadioTypeAddress);
    if (type == 1)
        out << QStringLiteral("The Radio is configured for Data use.");
    else if (type == 0 && Bit(image, 78, 3))
        Repeater(image, out);
    else if (type == 0)
        Telemetry(image, out);
    return out;
}

QStringList Lines(const EEPROM& image, const CustomerDetails& customer)
{
    // The customer header comes first, with the report title, followed by the content lines.
    return ReportHeader(QString::fromLatin1(kTitle), customer) + Content(image);
}

} // namespace TelemetryReport
