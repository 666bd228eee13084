/*
 * Builds the PMR setup report as a list of text lines read directly from the radio image. Content
 * starts with the radio type and code word, then appends the channel, selcall, options and button
 * sections the caller picked, in that order; each helper appends to the same list. Lines puts the
 * shared report header in front. Most values come from fixed byte addresses and bit numbers read
 * through Bit. The selcall section is added only when SelcallOffered finds both of its enable bits
 * set, which is why its transmit and receive lines are printed without a test.
 */
#include "PmrReport.h"

#include "pmr/ChannelRules.h"
#include "pmr/Chdata.h"
#include "pmr/Ctcss.h"
#include "pmr/OptionsFields.h"
#include "pmr/SelcallFields.h"
#include "pmr/UserButtonFields.h"
#include "radio/Radiotype.h"

namespace PmrReport {

namespace {

// Reads one flag by shifting the byte right by bit and keeping the lowest bit, so byte 0x24 gives
// 1 for bit 5 and 0 for bit 4.
bool Bit(const EEbuffer& image, int address, int bit)
{
    return (image.GetByte(address) >> bit) & 1;
}

QString Number(int value)
{
    return QString::number(value);
}

// No space goes before the unit, and the digits are whatever the channel editor shows for that
// frequency.
QString FrequencyText(uint32_t hz)
{
    return ChannelRules::EditorText(hz) + QStringLiteral("MHz");
}

// Builds a channel table of the layout's size and sets its band (VHF or UHF) from the hardware
// byte before loading the image into it. It then walks channels from 1 up to and including the
// layout's highest normal channel.
void Channels(const EEbuffer& image, bool extended, QStringList& out)
{
    const ChLayout layout = extended ? ChLayout::Extended : ChLayout::Short;
    ChData table(ChannelRules::TableSize(layout), layout);
    table.SetBand(IsVhf(DecodeHardware(Deliverable::Pmr, image.GetByte(RadioIdent::kHardwareAddress))) ? ChBand::Vhf
                                                                                                       : ChBand::Uhf);
    table.LoadFromImage(image);
    for (int n = 1; n <= ChannelRules::HighestNormalChannel(layout); ++n) {
        CH_DATA_STRUCT r;
        table.GetRaw(n, r);
        // Only records in use: erased storage (an extended area never
        // written) would read as enabled group channels.
        if (!(r.flagsA & ChFlagA::kEnabled) || !table.IsUsed(n))
            continue;
        // A group channel prints only its name, the group label and its quiet and squelch flags.
        // It has no frequencies or tones, so the loop moves on before GetNormal.
        if (r.flagsA & ChFlagA::kGroup) {
            out << QStringLiteral("Channel %1 -  ").arg(n) + r.name << QStringLiteral("Group channel")
                << (r.flagsB & ChFlagB::kQuiet ? QStringLiteral("Channel is in Quiet memory")
                                               : QStringLiteral("Channel is not in Quiet memory"))
                << (r.flagsB & ChFlagB::kSquelchSwitch ? QStringLiteral("Squelch Switch is enabled")
                                                       : QStringLiteral("Squelch Switch is disabled"));
            continue;
        }
        CH_NORMAL_STRUCT c;
        table.GetNormal(n, c);
        // A normal channel always prints its frequencies, both tones, talk-around and busy
        // lockout. The power, scan and quiet lines appear only when their flags are set; squelch
        // and bandwidth always follow, and digital selcall appears only when on.
        out << QStringLiteral("Channel %1 - ").arg(n) + r.name
            << QStringLiteral("TX Frequency: ") + FrequencyText(c.txFrequency)
            << QStringLiteral("RX Frequency: ") + FrequencyText(c.rxFrequency)
            << QStringLiteral("TX CTCSS Tone: ") + SubtoneText(r.txSubtone)
            << QStringLiteral("RX CTCSS Tone: ") + SubtoneText(r.rxSubtone)
            << (r.flagsA & ChFlagA::kTalkAround ? QStringLiteral("TalkAround is enabled")
                                                : QStringLiteral("TalkAround is disabled"))
            << (r.flagsA & ChFlagA::kBusyLockout ? QStringLiteral("Busy Lockout is enabled")
                                                 : QStringLiteral("Busy Lockout is disabled"));
        if (r.flagsA & ChFlagA::kLowPower)
            out << QStringLiteral("Channel is low TX power only");
        if (r.flagsB & ChFlagB::kOpenScan)
            out << QStringLiteral("Channel is in Open Scan memory");
        if (r.flagsB & ChFlagB::kGroupScan)
            out << QStringLiteral("Channel is in Group Scan memory");
        if (r.flagsB & ChFlagB::kQuiet)
            out << QStringLiteral("Channel is in Quiet memory");
        out << (r.flagsB & ChFlagB::kSquelchSwitch ? QStringLiteral("Squelch switch is enabled")
                                                   : QStringLiteral("Squelch switch is disabled"))
            << (r.flagsB & ChFlagB::kNarrow ? QStringLiteral("Channel is enabled as narrow band")
                                            : QStringLiteral("Channel is enabled as wide band"));
        if (r.flagsB & ChFlagB::kMdc1200)
            out << QStringLiteral("Digital selcall is enabled");
    }
}

// "up to 10", "up to 100", "up to 1000": the group lists' items 1..3.
QString GroupLimit(int bits)
{
    // The callers treat item 0 as disabled. Here item 1 gives 10, item 2 gives 100 and any other
    // item gives 1000.
    const int item = GroupItem(bits);
    return item == 1 ? QStringLiteral("10") : item == 2 ? QStringLiteral("100") : QStringLiteral("1000");
}

void Selcall(const EEbuffer& image, QStringList& out)
{
    // Content calls this only when SelcallOffered is true, so transmit and receive are known to be
    // on and their lines carry no test.
    out << QString() << QStringLiteral("Selcall Setup") << QStringLiteral("Selcall Transmit is enabled");
    if (Bit(image, 78, 5))
        out << QStringLiteral("Alarm in is enabled");
    out << (Bit(image, 75, 6) ? QStringLiteral("ANI is appended to selcalls")
                              : QStringLiteral("ANI is not appended to selcalls"))
        << (Bit(image, 75, 5) ? QStringLiteral("Lead out delay is enabled on selcall transmit")
                              : QStringLiteral("Lead out delay is disabled on selcall transmit"));
    // The delay and lead-in tone lines appear only when the lead-in bit is set; byte 86 holding 25
    // prints 250mS.
    if (Bit(image, 75, 2))
        // The delay counts 10 ms steps.
        out << QStringLiteral("Lead in delay is enabled on selcall transmit")
            << QStringLiteral("Lead in delay: ") + Number(image.GetByte(86) * 10) + QStringLiteral("mS")
            << (Bit(image, 75, 3) ? QStringLiteral("Lead in tone is enabled on selcall transmit")
                                  : QStringLiteral("Lead in tone is disabled on selcall transmit"));
    else
        out << QStringLiteral("Lead in delay is disabled on selcall transmit");
    // Byte 76 packs both group settings. The transmit group item is read from the value shifted
    // right two bits and the receive item from the unshifted value; bits 0x20, 0x40 and 0x80 carry
    // the PTT ANI edges and page mode.
    const int groups = image.GetByte(76);
    out << (GroupItem(groups >> 2) == 0
                ? QStringLiteral("Transmit group calls disabled")
                : QStringLiteral("Transmit of up to ") + GroupLimit(groups >> 2) + QStringLiteral(" group call enabled"));
    // The leading edge wins when both ANI bits are set, and with neither set no ANI line is
    // printed.
    if (groups & 0x20)
        out << QStringLiteral("ANI attached to PTT leading edge");
    else if (groups & 0x40)
        out << QStringLiteral("ANI attached to PTT trialing edge");
    out << QStringLiteral("Selcall Receive is enabled");
    if (groups & 0x80)
        out << QStringLiteral("Page mode is enabled");
    if (Bit(image, 73, 6))
        out << QStringLiteral("CTCSS must match for Selcall decode");
    // Bit 0 of byte 78 reads inverted: when set, muting is reported as disabled.
    out << (Bit(image, 75, 7) ? QStringLiteral("Beep acknowledge is enabled")
                              : QStringLiteral("Beep acknowledge is disabled"))
        << (Bit(image, 75, 4) ? QStringLiteral("Beep alert tones is enabled")
                              : QStringLiteral("Beep alert tones is disabled"))
        << (Bit(image, 78, 0) ? QStringLiteral("Mute audio while receiving a selcall disabled")
                              : QStringLiteral("Mute audio while receiving a selcall enabled"))
        << (Bit(image, 77, 2) ? QStringLiteral("Unmute on receipt of selcall enabled")
                              : QStringLiteral("Unmute on receipt of selcall disabled"))
        << (Bit(image, 77, 1) ? QStringLiteral("Re-enter quiet if no answer enabled")
                              : QStringLiteral("Re-enter quiet if no answer disabled"))
        << (Bit(image, 76, 4) ? QStringLiteral("Leading edge / trailing edeg ANI decode is enabled")
                              : QStringLiteral("Leading edge / trailing edeg ANI decode is disabled"))
        << (GroupItem(groups) == 0
                ? QStringLiteral("Group call receive disabled")
                : QStringLiteral("Recipt of up to ") + GroupLimit(groups) + QStringLiteral(" group call enabled"));
    // Byte 136 holds the predictive count in its high nibble and the non-predictive count in its
    // low nibble, so 0x53 prints 5 and 3.
    const int counts = image.GetByte(136);
    out << QStringLiteral("Number of Predictive tones: ") + Number(counts >> 4)
        << QStringLiteral("Number of Non-Predictive tones: ") + Number(counts & 0x0F)
        << QStringLiteral("Number of tones to display: ") + Number(image.GetByte(135))
        << QStringLiteral("Tone period: ")
               + Number(TonePeriods()[static_cast<size_t>(TonePeriodItem(image.GetByte(137)))]) + QStringLiteral("mS");
}

void Options(const EEbuffer& image, QStringList& out)
{
    // Each optional section begins with an empty line as a separator. Channels adds none because
    // Content already ends its first lines with one.
    out << QString() << QStringLiteral("Options");
    // Each entry gives an address, a bit and a text. The text is printed only when that bit is
    // set, and a cleared flag prints nothing.
    const std::tuple<int, int, const char*> flags[] = {
        {72, 3, "Scan mode cleared on power switch on"},
        {72, 4, "Queit mode cleared on power switch on"},
        {72, 5, "Start radio on Priority channel"},
        {72, 6, "Squelch muted (closed) at power switch on"},
        {70, 2, "S-meter is enabled"},
    };
    for (const auto& [address, bit, text] : flags)
        if (Bit(image, address, bit))
            out << QString::fromLatin1(text);
    if (Bit(image, 70, 0))
        out << QStringLiteral("Time out timer is enabled")
            << QStringLiteral("Time out timer: ") + Number(image.GetByte(54)) + QStringLiteral(" Seconds");
    else
        out << QStringLiteral("Time out timer is disabled");
    // Byte 59 is divided by 5 with integer division, so 37 prints 7 Seconds.
    if (Bit(image, 70, 3))
        out << QStringLiteral("Power save is enabled")
            << QStringLiteral("Power save active after:") + Number(image.GetByte(59) / 5) + QStringLiteral(" Seconds");
    else
        out << QStringLiteral("Power save is disabled");
    // The RPK, carrier-only and busy-override bits are looked at only when CTCSS itself is on.
    if (Bit(image, 73, 0)) {
        out << QStringLiteral("CTCSS is enabled");
        if (Bit(image, 73, 1))
            out << QStringLiteral("CTCSS RPK is enabled");
        if (Bit(image, 73, 2))
            out << QStringLiteral("Brief period of carrier-only at end of TX when CTCSS is active is enabled.");
        if (Bit(image, 73, 5))
            out << QStringLiteral("Busy lockout override if subtone matches");
    } else {
        out << QStringLiteral("CTCSS is diabled");
    }
    out << (Bit(image, 71, 2) ? QStringLiteral("Buttons beeps are enabled")
                              : QStringLiteral("Buttons beeps are disabled"));
}

void Buttons(const EEbuffer& image, QStringList& out)
{
    out << QString() << QStringLiteral("User Defined Buttons");
    const char* labels[] = {"Button A: ", "Button B: ", "Button F1: ", "Button F2: ", "Button F3: ", "Button F4: "};
    for (int i = 0; i < 6; ++i) {
        // The six button codes sit at bytes 141 to 146 in label order. A code at or past
        // KeyFunction::kCount prints as function 0.
        const int code = image.GetByte(141 + i);
        out << QString::fromLatin1(labels[i]) + KeyFunction::Text(code < KeyFunction::kCount ? code : 0);
    }
}

} // namespace

bool SelcallOffered(const EEbuffer& image)
{
    // Both bits must be set; either one alone hides the selcall section.
    return Bit(image, 75, 0) && Bit(image, 75, 1);
}

QStringList Content(const EEbuffer& image, bool extended, const Sections& sections)
{
    // The empty QString ends these lines with a blank line before the first section.
    QStringList out{
        QStringLiteral("Radio Type: ") + DecodeHardware(Deliverable::Pmr, image.GetByte(RadioIdent::kHardwareAddress)).text,
        QStringLiteral("Codeword: ") + LoadCodeWord(image), QString()};
    if (sections.channels)
        Channels(image, extended, out);
    if (sections.selcall && SelcallOffered(image))
        Selcall(image, out);
    if (sections.options)
        Options(image, out);
    if (sections.buttons)
        Buttons(image, out);
    return out;
}

QStringList Lines(const EEbuffer& image, bool extended, const CustomerDetails& customer, const Sections& sections)
{
    // The customer header comes first, followed by everything Content builds.
    return ReportHeader(QString::fromLatin1(kTitle), customer) + Content(image, extended, sections);
}

} // namespace PmrReport
