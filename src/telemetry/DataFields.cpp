/*
 * Turns the data modem part of an image into a DataSettings value and back, and names every
 * setting's control and bits. DataSettings::Load reads each address and derives the modem type,
 * over-air format and port types from flag bits through ModemFlags and PortFlags. Store writes the
 * values back in numbered steps, merging the edited choices into the flag bytes and words Load
 * kept, so bits no setting owns keep their stored value. PortChoices decides which port types each
 * modem type offers and which one it forces, and Load applies that. DataNumberRules and the two
 * messages serve the range checks, and DataFieldTable lists each setting's name, control and owned
 * bits.
 */
#include "DataFields.h"

#include <algorithm>

using namespace DataField;

namespace {

// Wraps std::clamp, so low must not be greater than high; every call here passes constant limits
// that keep this.
int Clamp(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

// Sets or clears mask in a byte; clearing also drops anything above bit 7, e.g. value 0x1FF, mask
// 0x01, off gives 0xFE.
int Bits(int value, int mask, bool on)
{
    return on ? (value | mask) : (value & ~mask & 0xFF);
}

// The 16-bit form of Bits: clearing keeps only the low 16 bits of the result.
unsigned WordBits(unsigned value, unsigned mask, bool on)
{
    return on ? (value | mask) : (value & ~mask & 0xFFFF);
}

} // namespace

// ---------------------------------------------------------------- modem flags

ModemType ModemFlags::Type(unsigned word)
{
    // The basic byte bit wins when both type bits are set; with neither set the word reads as
    // Packet.
    if (word & kBasicByte)
        return ModemType::BasicByte;
    if (word & kAsync)
        return ModemType::Async;
    return ModemType::Packet;
}

unsigned ModemFlags::WithType(unsigned word, ModemType type)
{
    // Both type bits are cleared first so at most one is set afterwards; Packet leaves both clear,
    // which Type reads back as Packet.
    word &= ~(kBasicByte | kAsync) & 0xFFFF;
    if (type == ModemType::BasicByte)
        word |= kBasicByte;
    else if (type == ModemType::Async)
        word |= kAsync;
    return word;
}

OverAirFormat ModemFlags::Format(unsigned word)
{
    // The tests give a precedence: the 4800 bit first (with the 2400 bit it means 7200), then
    // 2400, V23, Bell202. A word with both the 2400 and V23 bits reads as Ffsk2400.
    if (word & kFormat4800)
        return (word & kFormat2400) ? OverAirFormat::Gmsk7200 : OverAirFormat::Gmsk4800;
    if (word & kFormat2400)
        return OverAirFormat::Ffsk2400;
    if (word & kV23)
        return OverAirFormat::V23;
    if (word & kBell202)
        return OverAirFormat::Bell202;
    return OverAirFormat::Ffsk1200;
}

unsigned ModemFlags::WithFormat(unsigned word, OverAirFormat format)
{
    // All four format bits are cleared, so Format(WithFormat(w, f)) gives f back for every format;
    // Ffsk1200 is the all-clear pattern.
    word &= ~(kFormat2400 | kFormat4800 | kV23 | kBell202) & 0xFFFF;
    switch (format) {
    case OverAirFormat::Ffsk1200:
        break;
    case OverAirFormat::V23:
        word |= kV23;
        break;
    case OverAirFormat::Bell202:
        word |= kBell202;
        break;
    case OverAirFormat::Ffsk2400:
        word |= kFormat2400;
        break;
    case OverAirFormat::Gmsk4800:
        word |= kFormat4800;
        break;
    case OverAirFormat::Gmsk7200:
        word |= kFormat2400 | kFormat4800;
        break;
    }
    return word;
}

bool ModemFlags::IsSlowFormat(OverAirFormat format)
{
    return format == OverAirFormat::Gmsk4800 || format == OverAirFormat::Gmsk7200;
}

// ---------------------------------------------------------------- ports

PortType PortFlags::Type(int low)
{
    // The transparent bit is tested first, and the acknowledge bit only counts together with it;
    // an acknowledge bit alone reads as TextMode.
    if (low & kTransparent)
        return (low & kAcknowledge) ? PortType::ByteTransparentAck : PortType::ByteTransparent;
    if (low & kZynHead)
        return PortType::ZynHead;
    if (low & kGpsListen)
        return PortType::GpsListen;
    return PortType::TextMode;
}

int PortFlags::WithType(int low, PortType type)
{
    // kAlwaysClear is cleared here and no case sets it, so every type written through WithType
    // leaves that bit zero; the other bits of the byte stay as they were.
    low &= ~(kTransparent | kAlwaysClear | kZynHead | kGpsListen | kAcknowledge) & 0xFF;
    switch (type) {
    case PortType::ByteTransparent:
        return low | kTransparent;
    case PortType::ByteTransparentAck:
        return low | kTransparent | kAcknowledge;
    case PortType::ZynHead:
        return low | kZynHead;
    case PortType::GpsListen:
        return low | kGpsListen;
    case PortType::TextMode:
        break;
    }
    return low;
}

// Byte layout: bits 0..2 are an index into BaudTexts, bit 3 means seven data bits, bit 4 two stop
// bits, bit 5 parity on and bit 6 even parity when on. For example 0x65 gives baud index 5
// ("9600"), 8 data bits, 1 stop bit and even parity.
PortHardware::Settings PortHardware::Decode(int value)
{
    Settings s;
    s.baud = value & 0x07;
    s.sevenBits = value & 0x08;
    s.twoStopBits = value & 0x10;
    if (!(value & 0x20))
        s.parity = Parity::None;
    else
        s.parity = (value & 0x40) ? Parity::Even : Parity::Odd;
    return s;
}

int PortHardware::Encode(const Settings& s)
{
    // The baud index is clamped to 0..7 so it cannot spill into the other bits. Odd sets only bit
    // 5 and Even sets bits 5 and 6. A byte with bit 6 but not bit 5 decodes as no parity, and
    // Encode never writes one.
    int value = Clamp(s.baud, 0, 7);
    if (s.sevenBits)
        value |= 0x08;
    if (s.twoStopBits)
        value |= 0x10;
    if (s.parity == Parity::Odd)
        value |= 0x20;
    else if (s.parity == Parity::Even)
        value |= 0x60;
    return value;
}

// Indexed by the 3-bit baud field, so the order must follow the codes 0..7.
const QStringList& PortHardware::BaudTexts()
{
    static const QStringList texts = {QStringLiteral("300"),  QStringLiteral("600"),   QStringLiteral("1200"),
                                      QStringLiteral("2400"), QStringLiteral("4800"),  QStringLiteral("9600"),
                                      QStringLiteral("19200"), QStringLiteral("38400")};
    return texts;
}

// Index 0 is the cleared bit 3 (8 bits) and index 1 the set bit (7 bits).
const QStringList& PortHardware::DataBitsTexts()
{
    static const QStringList texts = {QStringLiteral("8"), QStringLiteral("7")};
    return texts;
}

const QStringList& PortHardware::StopBitsTexts()
{
    // Index 0 is the cleared bit 4 (1 stop bit) and index 1 the set bit.
    static const QStringList texts = {QStringLiteral("1"), QStringLiteral("2")};
    return texts;
}

const QStringList& PortHardware::ParityTexts()
{
    static const QStringList texts = {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even")};
    return texts;
}

// Packet offers every type on every port. The column index is the PortType value cast to int, so
// the enumeration's order must match the column order in the comment below. Ports above 2 are
// clamped to row 2. Outside Packet, Ack is never offered, e.g. Async port 2 offers only
// Transparent.
bool PortChoices::Enabled(ModemType modem, int port, PortType type)
{
    if (modem == ModemType::Packet)
        return true;
    // Transparent, Ack, Text, Head, GPS for ports 0, 1, 2.
    static const bool basic[3][5] = {
        {true, false, false, true, false}, {true, false, true, false, false}, {true, false, true, false, false}};
    static const bool async[3][5] = {
        {false, false, false, true, false}, {false, false, true, false, false}, {true, false, false, false, false}};
    const auto& table = modem == ModemType::BasicByte ? basic : async;
    return table[Clamp(port, 0, 2)][static_cast<int>(type)];
}

// The transparent type shows as "Asynchronous Port" on Async port 2, and the Packet captions add
// "Addressable". The empty string is reached only by a value outside the enumeration.
QString PortChoices::Caption(ModemType modem, int port, PortType type)
{
    switch (type) {
    case PortType::ByteTransparent:
        if (modem == ModemType::Async && port == 2)
            return QStringLiteral("Asynchronous Port");
        return modem == ModemType::Packet ? QStringLiteral("Addressable Byte Transparent")
                                          : QStringLiteral("Byte Transparent");
    case PortType::ByteTransparentAck:
        return modem == ModemType::Packet ? QStringLiteral("Addressable Byte Transparent with Acknowledge")
                                          : QStringLiteral("Byte Transparent with Acknowledge");
    case PortType::TextMode:
        return QStringLiteral("Text Mode");
    case PortType::ZynHead:
        return QStringLiteral("ZYN Head");
    case PortType::GpsListen:
        return QStringLiteral("GPS Listen");
    }
    return QString();
}

// Port 0 is forced to ZynHead under every modem type, Packet included. Each forced type is one its
// row in Enabled offers, so Load's replacement always lands on an offered type.
std::optional<PortType> PortChoices::Forced(ModemType modem, int port)
{
    if (port == 0)
        return PortType::ZynHead;
    if (modem == ModemType::BasicByte && port == 1)
        return PortType::TextMode;
    if (modem == ModemType::Async && port == 2)
        return PortType::ByteTransparent;
    return std::nullopt;
}

// ---------------------------------------------------------------- values

int TimeOut::ToByte(int seconds)
{
    // Stores seconds doubled, so 0..127 s fills 0..254 and bit 0 stays clear; FromByte halves, so
    // 45 s becomes 90, and a byte of 91 reads back as 45.
    return (Clamp(seconds, 0, 127) * 2) & 0xFE;
}

int TimeOut::FromByte(int value)
{
    return (value & 0xFF) / 2;
}

int TenMilliSeconds::ToByte(int ms)
{
    // Ten-millisecond units with truncation: 2550 ms gives 255, and 1234 ms gives 123, which reads
    // back as 1230 ms.
    return Clamp(ms, 0, 2550) / 10;
}

int TenMilliSeconds::FromByte(int value)
{
    return (value & 0xFF) * 10;
}

int XoffTimeout::ToByte(int ms)
{
    // Fifty-millisecond units: 12750 ms gives 255, and 125 ms gives 2, which reads back as 100 ms.
    return Clamp(ms, 0, 12750) / 50;
}

int XoffTimeout::FromByte(int value)
{
    return (value & 0xFF) * 50;
}

unsigned Persistence::ToWord(int seconds)
{
    // Hundredths of a second in a word: the 655 s limit gives 65500, which fits in 16 bits; 300 s
    // gives 30000.
    return static_cast<unsigned>(Clamp(seconds, 0, 655) * 100);
}

int Persistence::FromWord(unsigned word)
{
    // Truncates, so 30099 reads as 300 s.
    return static_cast<int>(word / 100);
}

bool HighSpeed::IsOn(unsigned word)
{
    // The rate counts as on only inside kMinimum..kMaximum inclusive; any other word reads as off.
    return word >= static_cast<unsigned>(kMinimum) && word <= static_cast<unsigned>(kMaximum);
}

// ---------------------------------------------------------------- checks

const std::vector<NumberRule>& DataNumberRules()
{
    // Built once on first call. Order: five general rules, then five per port for ports 0, 1 and 2
    // in that order, then extra_delay_time, 21 rules in all.
    static const std::vector<NumberRule> rules = [] {
        std::vector<NumberRule> r = {
            {"ack_delay", "txtACKdelayTime", 0, 255, "000"},
            {"persistence", "txtDTP", 1, 300, "000"},
            {"link_establish_time", "txtLetTime", 0, 255, "0"},
            {"retry_number", "txtRetryNumber", 0, 255, "0"},
            {"retry_delay", "txtRetryDelay", 0, 2550, "0"},
        };
        static const char* const fields[3][5][2] = {
            {{"port0_delay", "txtP0DelayTx"},
             {"port0_char_count", "txtP0NumCharKeyup"},
             {"port0_xon_margin", "txtP0XonMargin"},
             {"port0_xoff_margin", "txtP0XoffMargin"},
             {"port0_xoff_timeout", "txtP0XoffTimeout"}},
            {{"port1_delay", "txtP1DelayTx"},
             {"port1_char_count", "txtP1NumCharKeyup"},
             {"port1_xon_margin", "txtP1XonMargin"},
             {"port1_xoff_margin", "txtP1XoffMargin"},
             {"port1_xoff_timeout", "txtP1XoffTimeout"}},
            {{"port2_delay", "txtP2DelayTx"},
             {"port2_char_count", "txtP2NumCharKeyup"},
             {"port2_xon_margin", "txtP2XonMargin"},
             {"port2_xoff_margin", "txtP2XoffMargin"},
             {"port2_xoff_timeout", "txtP2XoffTimeout"}},
        };
        // One maximum per column of fields: delay 2000, character count 8000, the two margins 255
        // each, and the XOFF timeout 12750, the most XoffTimeout::ToByte can hold.
        const int maxima[5] = {2000, 8000, 255, 255, 12750};
        for (const auto& port : fields)
            for (int i = 0; i < 5; ++i)
                r.push_back({port[i][0], port[i][1], 0, maxima[i], "0"});
        r.push_back({"extra_delay_time", "txtExtraDelayTime", 0, 127, "000"});
        return r;
    }();
    return rules;
}

QString RangeMessage(const NumberRule& rule)
{
    // For the persistence rule this reads "Valid values are 1 to 300." followed by "Please correct
    // it." on a second line.
    return QStringLiteral("Valid values are %1 to %2.\nPlease correct it.").arg(rule.minimum).arg(rule.maximum);
}

QString HexMessage(int digits)
{
    // For digits = 4 the range reads "0000 to FFFF".
    return QStringLiteral("Valid values are %1 to %2.\nPlease correct it.")
        .arg(QString(digits, QLatin1Char('0')), QString(digits, QLatin1Char('F')));
}

// ---------------------------------------------------------------- settings

DataSettings DataSettings::Load(const EEPROM& image)
{
    // Word values are clamped to the ranges the editor takes, so an erased image does not show an
    // out-of-range value.
    DataSettings s;
    s.watchdog = Clamp(static_cast<int>(image.GetWord(kWatchdog)), 0, 3600);
    s.alarmPulse = Clamp(static_cast<int>(image.GetWord(kAlarmPulse)), 0, 30000);
    s.flags70 = image.GetByte(kFlags70);
    const int extra = image.GetByte(kExtraDelay);
    // Bit 7 of the byte is the on flag and bits 0..6 hold the milliseconds.
    s.extraDelay = extra & 0x80;
    s.extraDelayMs = extra & 0x7F;
    s.extraDelayChar = image.GetByte(kExtraDelayChar);
    s.ackDelay = image.GetByte(kAckDelay);
    s.persistence = Persistence::FromWord(image.GetWord(kPersistence));
    // The whole flag word is kept so Store can merge edits into it without touching bits no
    // setting owns.
    s.modemFlags = image.GetWord(kModemFlags);
    s.modemType = ModemFlags::Type(s.modemFlags);
    s.dmute = Clamp(static_cast<int>(image.GetWord(kDmute)), 0, 300);
    s.format = ModemFlags::Format(s.modemFlags);
    const unsigned highSpeed = image.GetWord(kHighSpeed);
    s.highSpeed = HighSpeed::IsOn(highSpeed);
    // While the stored rate is off, the editor starts from kProposed instead of the stored word.
    s.highSpeedRate = s.highSpeed ? static_cast<int>(highSpeed) : HighSpeed::kProposed;
    // Power save is bit 3 of byte 70; the whole byte is kept in flags70 so Store changes only that
    // bit.
    s.powerSave = s.flags70 & 0x08;
    s.checksum = s.modemFlags & ModemFlags::kChecksum;
    s.multiMode = s.modemFlags & ModemFlags::kMultiMode;
    s.fullDuplex = s.modemFlags & ModemFlags::kFullDuplex;
    s.suppressAudio = s.modemFlags & ModemFlags::kSuppressAudio;
    s.resync = s.modemFlags & ModemFlags::kResync;
    s.linkEstablish = image.GetByte(kLinkEstablish);
    s.syncWord = static_cast<int>(image.GetWord(kSyncWord));
    s.retryNumber = image.GetByte(kRetryNumber);
    s.retryDelayMs = TenMilliSeconds::FromByte(image.GetByte(kRetryDelay));
    s.radioAddress = image.GetWord(kRadioAddress);
    for (int n = 0; n < kPortCount; ++n) {
        const int base = PortBase(n);
        DataPortSettings& p = s.ports[static_cast<size_t>(n)];
        // Both flag bytes are kept whole for the same reason as the modem flag word.
        p.flagsLow = image.GetByte(base + kPortFlagsLow);
        p.flagsHigh = image.GetByte(base + kPortFlagsHigh);
        p.type = PortFlags::Type(p.flagsLow);
        // A type the modem type does not offer gives way to the one it
        // gives the port (port 0 is always a ZYN Head port).
        if (const std::optional<PortType> forced = PortChoices::Forced(s.modemType, n))
            if (n == 0 || !PortChoices::Enabled(s.modemType, n, p.type))
                p.type = *forced;
        p.delayTx = p.flagsLow & PortFlags::kDelayTx;
        p.resetDelay = p.flagsLow & PortFlags::kResetDelay;
        p.termCharEnabled = p.flagsLow & PortFlags::kTermChar;
        p.echo = p.flagsHigh & PortFlags::kEcho;
        p.xon = p.flagsHigh & PortFlags::kXon;
        p.addChannel = p.flagsHigh & PortFlags::kAddChannel;
        p.fromAddress = p.flagsHigh & PortFlags::kFromAddress;
        p.addressFirst = p.flagsHigh & PortFlags::kAddressFirst;
        p.address = image.GetWord(base + kPortAddress);
        p.defaultTo = image.GetWord(base + kPortDefaultTo);
        p.charCount = static_cast<int>(image.GetWord(base + kPortCharCount));
        p.termChar = image.GetByte(base + kPortTermChar);
        p.delayMs = static_cast<int>(image.GetWord(base + kPortDelay));
        p.xoffMargin = image.GetByte(base + kPortXoffMargin);
        p.xonMargin = image.GetByte(base + kPortXonMargin);
        p.xoffTimeoutMs = XoffTimeout::FromByte(image.GetByte(base + kPortXoffTimeout));
        // Only ports above 0 have a hardware byte; port 0 keeps the default Settings.
        if (n > 0)
            p.hardware = PortHardware::Decode(image.GetByte(base + kPortHardware));
    }
    s.timeOutSeconds = TimeOut::FromByte(image.GetByte(kTimeOut));
    s.rawBytes = RawBytesRecord::Read(image);
    s.rawBytesMode = RawBytesMode::Of(s.rawBytes.mode);
    s.powerSaveHoldOnMs = TenMilliSeconds::FromByte(image.GetByte(kPowerSaveHoldOn));
    s.powerSaveOffMs = TenMilliSeconds::FromByte(image.GetByte(kPowerSaveOff));
    return s;
}

void DataSettings::Store(EEPROM& image) const
{
    // 1. Watchdog, alarm pulse length.
    image.SetWord(kWatchdog, static_cast<unsigned>(watchdog));
    // Values are written as held; the clamps Load applied are the only range limits here.
    image.SetWord(kAlarmPulse, static_cast<unsigned>(alarmPulse));

    // 2. Extra receive delay of port 2; the trigger character only while on.
    if (extraDelay) {
        // Bit 7 marks the delay on; the milliseconds are masked to 7 bits, which loses nothing
        // inside the 0..127 rule for extra_delay_time.
        image.SetByte(kExtraDelay, 0x80 + (extraDelayMs & 0x7F));
        image.SetByte(kExtraDelayChar, extraDelayChar);
    } else {
        // Off clears only bit 7, so the stored milliseconds and the trigger character stay as they
        // were.
        image.SetByte(kExtraDelay, image.GetByte(kExtraDelay) & 0x7F);
    }

    // 4. Modem type, dmute, over-air format, high speed.
    unsigned flags = ModemFlags::WithType(modemFlags, modemType);
    // Dmute is written only for an Async modem; other types leave the stored value.
    if (modemType == ModemType::Async)
        image.SetWord(kDmute, static_cast<unsigned>(dmute));
    flags = ModemFlags::WithFormat(flags, format);
    // Off writes 0, which HighSpeed::IsOn reads as off unless 0 lies inside its range.
    image.SetWord(kHighSpeed, highSpeed ? static_cast<unsigned>(highSpeedRate) : 0u);

    // 5. ACK delay, persistence, the modem's option bits.
    image.SetByte(kAckDelay, ackDelay);
    image.SetWord(kPersistence, Persistence::ToWord(persistence));
    // The flag word started as the word Load read, so each option changes only its own bit.
    flags = WordBits(flags, ModemFlags::kChecksum, checksum);
    flags = WordBits(flags, ModemFlags::kMultiMode, multiMode);
    flags = WordBits(flags, ModemFlags::kFullDuplex, fullDuplex);
    flags = WordBits(flags, ModemFlags::kSuppressAudio, suppressAudio);
    flags = WordBits(flags, ModemFlags::kResync, resync);

    // 6. Link, sync word, retries, radio address.
    image.SetByte(kLinkEstablish, linkEstablish);
    image.SetWord(kSyncWord, static_cast<unsigned>(syncWord));
    image.SetByte(kRetryNumber, retryNumber);
    image.SetByte(kRetryDelay, TenMilliSeconds::ToByte(retryDelayMs));
    image.SetWord(kRadioAddress, radioAddress);

    // 7. The modem flag word.
    image.SetWord(kModemFlags, flags);

    // 8..10. The ports; port 0 is always a ZYN Head port. The radio keeps
    // a second copy of each address.
    for (int n = 0; n < kPortCount; ++n) {
        const int base = PortBase(n);
        const DataPortSettings& p = ports[static_cast<size_t>(n)];
        // Port 0 is written as ZynHead whatever p.type holds; WithType keeps the other bits of the
        // low byte read at load.
        int low = PortFlags::WithType(p.flagsLow, n == 0 ? PortType::ZynHead : p.type);
        if (n > 0)
            image.SetByte(base + kPortHardware, PortHardware::Encode(p.hardware));
        image.SetWord(base + kPortAddress, p.address);
        image.SetWord(base + kPortAddressCopy, p.address);
        image.SetWord(base + kPortDefaultTo, p.defaultTo);
        image.SetWord(base + kPortDefaultToCopy, p.defaultTo);
        low = Bits(low, PortFlags::kDelayTx, p.delayTx);
        low = Bits(low, PortFlags::kResetDelay, p.resetDelay);
        low = Bits(low, PortFlags::kTermChar, p.termCharEnabled);
        int high = p.flagsHigh;
        high = Bits(high, PortFlags::kEcho, p.echo);
        high = Bits(high, PortFlags::kXon, p.xon);
        high = Bits(high, PortFlags::kAddChannel, p.addChannel);
        high = Bits(high, PortFlags::kFromAddress, p.fromAddress);
        high = Bits(high, PortFlags::kAddressFirst, p.addressFirst);
        image.SetWord(base + kPortDelay, static_cast<unsigned>(p.delayMs));
        image.SetByte(base + kPortTermChar, p.termChar);
        image.SetWord(base + kPortCharCount, static_cast<unsigned>(p.charCount));
        image.SetByte(base + kPortXonMargin, p.xonMargin);
        image.SetByte(base + kPortXoffMargin, p.xoffMargin);
        image.SetByte(base + kPortXoffTimeout, XoffTimeout::ToByte(p.xoffTimeoutMs));
        // The time-out byte is not a port field and is written only when the loop reaches n == 2,
        // so kPortCount must be above 2 for it to be stored.
        if (n == 2)
            image.SetByte(kTimeOut, TimeOut::ToByte(timeOutSeconds));
        // The two flag bytes of each port are written last, after its values.
        image.SetByte(base + kPortFlagsLow, low);
        image.SetByte(base + kPortFlagsHigh, high);
    }

    // 11. Raw bytes record, byte 70 with power save, power save times.
    RawBytesRecord record = rawBytes;
    // Only the mode bits change; the rest of the record is the copy Load read.
    record.mode = RawBytesMode::WithMode(record.mode, rawBytesMode);
    record.Write(image);
    // Byte 70 keeps all its other bits from flags70.
    image.SetByte(kFlags70, Bits(flags70, 0x08, powerSave));
    image.SetByte(kPowerSaveHoldOn, TenMilliSeconds::ToByte(powerSaveHoldOnMs));
    image.SetByte(kPowerSaveOff, TenMilliSeconds::ToByte(powerSaveOffMs));
}

// ---------------------------------------------------------------- field table

namespace {

// A word field owns both bytes at its address, the low address first.
std::vector<FieldBits> WordBitsAt(int address)
{
    return {{address, 0xFF}, {address + 1, 0xFF}};
}

} // namespace

// Built once on first call. Each entry gives a stable name, the editor control and the bits it
// owns. On the modem flag word, low-byte bits sit at kModemFlags and high-byte bits, shifted down
// 8, at kModemFlags + 1; over_air_format owns bits in both bytes.
const FieldTable& DataFieldTable()
{
    static const FieldTable table = [] {
        using namespace ModemFlags;
        FieldTable t = {
            {QStringLiteral("watchdog"), QStringLiteral("seWDTimeout"), WordBitsAt(kWatchdog)},
            {QStringLiteral("alarm_pulse_length"), QStringLiteral("seDataTimer"), WordBitsAt(kAlarmPulse)},
            {QStringLiteral("extra_delay"), QStringLiteral("chkExtraDelay"), {{kExtraDelay, 0x80}}},
            {QStringLiteral("extra_delay_time"), QStringLiteral("txtExtraDelayTime"), {{kExtraDelay, 0x7F}}},
            {QStringLiteral("extra_delay_char"), QStringLiteral("txtDelayTriggerChar"), {{kExtraDelayChar, 0xFF}}},
            {QStringLiteral("modem_type"), QStringLiteral("rbPacket"), {{kModemFlags, kBasicByte | kAsync}}},
            {QStringLiteral("dmute"), QStringLiteral("txtDmute"), WordBitsAt(kDmute)},
            {QStringLiteral("over_air_format"), QStringLiteral("rb9600"),
             {{kModemFlags, kFormat2400 | kFormat4800}, {kModemFlags + 1, (kV23 | kBell202) >> 8}}},
            {QStringLiteral("high_speed_rate"), QStringLiteral("seHighSpeedBaud"), WordBitsAt(kHighSpeed)},
            {QStringLiteral("ack_delay"), QStringLiteral("txtACKdelayTime"), {{kAckDelay, 0xFF}}},
            {QStringLiteral("persistence"), QStringLiteral("txtDTP"), WordBitsAt(kPersistence)},
            {QStringLiteral("checksum"), QStringLiteral("chkChecksum"), {{kModemFlags, kChecksum}}},
            {QStringLiteral("resync"), QStringLiteral("chkResync"), {{kModemFlags, kResync}}},
            {QStringLiteral("full_duplex"), QStringLiteral("chkFullDuplex"), {{kModemFlags + 1, kFullDuplex >> 8}}},
            {QStringLiteral("suppress_audio"), QStringLiteral("chkSupressAudio"),
             {{kModemFlags + 1, kSuppressAudio >> 8}}},
            {QStringLiteral("multi_mode"), QStringLiteral("chkMultiMode"), {{kModemFlags + 1, kMultiMode >> 8}}},
            {QStringLiteral("link_establish_time"), QStringLiteral("txtLetTime"), {{kLinkEstablish, 0xFF}}},
            {QStringLiteral("sync_word"), QStringLiteral("txtSyncValue"), WordBitsAt(kSyncWord)},
            {QStringLiteral("retry_number"), QStringLiteral("txtRetryNumber"), {{kRetryNumber, 0xFF}}},
            {QStringLiteral("retry_delay"), QStringLiteral("txtRetryDelay"), {{kRetryDelay, 0xFF}}},
            {QStringLiteral("radio_address"), QStringLiteral("meditRadioAddress"), WordBitsAt(kRadioAddress)},
            {QStringLiteral("time_out"), QStringLiteral("edTOT"), {{kTimeOut, 0xFF}}},
            {QStringLiteral("raw_bytes_mode"), QStringLiteral("rbRawBytesOff"), {{RawBytesRecord::kAddress, 0x07}}},
            {QStringLiteral("power_save"), QStringLiteral("chkPsEnable"), {{kFlags70, 0x08}}},
            {QStringLiteral("power_save_hold_on_time"), QStringLiteral("sePSHoldOnTime"), {{kPowerSaveHoldOn, 0xFF}}},
            {QStringLiteral("power_save_off_time"), QStringLiteral("sePSOffTime"), {{kPowerSaveOff, 0xFF}}},
        };
        // The raw bytes window's own fields; the record is written whole.
        std::vector<FieldBits> raw = {{RawBytesRecord::kAddress, 0xF8}};
        // raw_bytes_mode owns bits 0..2 of the record's first byte; raw_bytes owns the other five
        // bits and the eight bytes after it, so the two entries cover the nine bytes without
        // overlap.
        for (int a = RawBytesRecord::kAddress + 1; a <= RawBytesRecord::kAddress + 8; ++a)
            raw.push_back({a, 0xFF});
        t.push_back({QStringLiteral("raw_bytes"), QStringLiteral("btnRawBytes"), raw});
        for (int n = 0; n < kPortCount; ++n) {
            const int base = PortBase(n);
            // Names get the prefix "port<n>_", and each control template has its %1 replaced by
            // the port number.
            const QString port = QStringLiteral("port%1_").arg(n);
            auto add = [&](const char* name, const char* control, std::vector<FieldBits> bits) {
                t.push_back({port + QString::fromLatin1(name), QString::fromLatin1(control).arg(n), std::move(bits)});
            };
            // Port 0's type control differs from the other ports' because that port is always a
            // ZYN Head port; the owned mask is the same one PortFlags::WithType clears.
            add("type", n == 0 ? "rbP%1ZynHead1" : "rbP%1Text",
                {{base + kPortFlagsLow,
                  PortFlags::kTransparent | PortFlags::kAlwaysClear | PortFlags::kZynHead | PortFlags::kGpsListen |
                      PortFlags::kAcknowledge}});
            add("tx_after_delay", "chkP%1DelayTx", {{base + kPortFlagsLow, PortFlags::kDelayTx}});
            add("reset_delay_on_characters", "chkP%1DlyrstTx", {{base + kPortFlagsLow, PortFlags::kResetDelay}});
            add("tx_on_term_char", "chkP%1TermChar", {{base + kPortFlagsLow, PortFlags::kTermChar}});
            add("echo", "chkP%1EchoOn", {{base + kPortFlagsHigh, PortFlags::kEcho}});
            add("xon_handshaking", "chkP%1XonHandshake", {{base + kPortFlagsHigh, PortFlags::kXon}});
            add("add_channel_to_addresses", "chkP%1AddChToAddr", {{base + kPortFlagsHigh, PortFlags::kAddChannel}});
            add("insert_from_address", "chkP%1FrmAddbefore", {{base + kPortFlagsHigh, PortFlags::kFromAddress}});
            add("address_first", "chkP%1AddressFirst", {{base + kPortFlagsHigh, PortFlags::kAddressFirst}});
            // The address owns both its word and the copy word, four bytes, since Store writes
            // both.
            std::vector<FieldBits> address = WordBitsAt(base + kPortAddress);
            for (const FieldBits& b : WordBitsAt(base + kPortAddressCopy))
                address.push_back(b);
            add("address", "meditP%1HiAddress", address);
            std::vector<FieldBits> defaultTo = WordBitsAt(base + kPortDefaultTo);
            for (const FieldBits& b : WordBitsAt(base + kPortDefaultToCopy))
                defaultTo.push_back(b);
            add("default_to_address", "meditP%1DefToAddress", defaultTo);
            add("char_count", "txtP%1NumCharKeyup", WordBitsAt(base + kPortCharCount));
            add("term_char", "txtP%1TermChar", {{base + kPortTermChar, 0xFF}});
            add("delay", "txtP%1DelayTx", WordBitsAt(base + kPortDelay));
            add("xoff_margin", "txtP%1XoffMargin", {{base + kPortXoffMargin, 0xFF}});
            add("xon_margin", "txtP%1XonMargin", {{base + kPortXonMargin, 0xFF}});
            add("xoff_timeout", "txtP%1XoffTimeout", {{base + kPortXoffTimeout, 0xFF}});
            // Only ports above 0 get a hardware entry, as in Load and Store.
            if (n > 0)
                add("hardware", "cmbP%1PortModeBaud", {{base + kPortHardware, 0xFF}});
        }
        return t;
    }();
    return table;
}

const FieldInfo* FindDataField(const QString& name)
{
    // Searches the same static table by its stable names.
    return FindField(DataFieldTable(), name);
}
