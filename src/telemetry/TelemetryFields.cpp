/*
 * Converts between the bytes of a telemetry radio's EEPROM image and the values the setup dialog
 * shows and edits: half-byte ident digits, trigger bit combinations, destination id byte pairs,
 * percent-to-level scaling, output grouping masks, alarm and reset times. TelemetrySettings::Load
 * reads every control's value from the image, Check rejects bad idents and over-long lead-in sums,
 * and Store writes the values back, adding the lead-in delay into four timing bytes that Load
 * subtracts again. InputCell reads, offers, checks and writes the input grid one cell at a time,
 * adding the input number directly to each per-input base address. TelemetryFieldTable, built once
 * on its first call, names each field with its widget and the image bytes and bit masks it
 * occupies.
 */
#include "TelemetryFields.h"

#include <algorithm>
#include <cctype>

using namespace TelemetryField;

namespace {

int Clamp(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

// The half-byte digits of an ident, high half of the first byte first.
std::vector<int> Halves(const EEPROM& image, int address, int digits)
{
    std::vector<int> halves;
    // Each byte holds two digits. For 3 digits at a byte pair 0x12, 0x3F: i=0 takes 0x12 >> 4 = 1,
    // i=1 takes 0x12 & 0x0F = 2, i=2 takes 0x3F >> 4 = 3, giving {1, 2, 3}; the trailing F is
    // never read.
    for (int i = 0; i < digits; ++i) {
        const int byte = image.GetByte(address + i / 2);
        halves.push_back(i % 2 == 0 ? byte >> 4 : byte & 0x0F);
    }
    return halves;
}

bool ParseInt(const QString& text, int& value)
{
    // The text is trimmed first, so " 42 " parses; on failure QString::toInt leaves value at 0 and
    // the caller must check the result.
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

const QStringList& NoYes()
{
    static const QStringList items = {QStringLiteral("No"), QStringLiteral("Yes")};
    return items;
}

QStringList NumberItems(int last)
{
    // The list includes last itself, so NumberItems(8) gives nine items, "0" to "8".
    QStringList items;
    for (int i = 0; i <= last; ++i)
        items << QString::number(i);
    return items;
}

// These masks live in different bytes, so equal values do not collide: the analog, invert,
// trigger-enable, base-reset, rising and falling bits are in an input's settings byte; beep alert,
// lead in, lead-in tone and lead out are in kLeadFlags; the ten-seconds bit is in kBeepMode, power
// save in kPowerSave and the group-call bits in kGroupCall.
constexpr int kAnalogBit = 0x10;
constexpr int kInvertBit = 0x04;
constexpr int kTriggerEnableBit = 0x20;
constexpr int kBaseResetBit = 0x08;
constexpr int kRisingBit = 0x40;
constexpr int kFallingBit = 0x80;
constexpr int kBeepAlertBit = 0x04;
constexpr int kBeepTenSecondsBit = 0x02;
constexpr int kLeadInBit = 0x01;
constexpr int kLeadInToneBit = 0x02;
constexpr int kLeadOutBit = 0x08;
constexpr int kPowerSaveBit = 0x08;
constexpr int kGroupCall10Bit = 0x02;
constexpr int kGroupCall100Bit = 0x04;

} // namespace

// ---------------------------------------------------------------- idents

QString IdentDigits::Text(const EEPROM& image, int address, int digits)
{
    // Each half is written as one uppercase hex character, so a half of 10 to 15 shows as A to F
    // and the text always has exactly digits characters.
    QString text;
    for (int half : Halves(image, address, digits))
        text += QString::number(half, 16).toUpper();
    return text;
}

QString IdentDigits::Printed(const EEPROM& image, int address, int digits)
{
    // Each half is written in decimal, so a half of 12 prints as "12" and the result can be longer
    // than digits.
    QString text;
    for (int half : Halves(image, address, digits))
        text += QString::number(half);
    return text;
}

bool IdentDigits::IsValid(const QString& text, int digits)
{
    // Only hexadecimal characters pass; toLatin1 turns a character outside Latin-1 into 0, which
    // isxdigit refuses.
    if (text.isEmpty() || text.size() > digits)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return std::isxdigit(c.toLatin1()) != 0; });
}

void IdentDigits::Store(EEPROM& image, int address, int digits, const QString& text)
{
    // Invalid text leaves the image untouched without any report; Check is where bad idents are
    // refused.
    if (!IsValid(text, digits))
        return;
    // An odd count leaves the last byte's low half, which the radio
    // expects to be F.
    const QString padded = text.rightJustified(digits, QLatin1Char('0')) + (digits % 2 ? QStringLiteral("F") : QString());
    // Short text gets leading zeros. With digits 3 and text "42", padded is "042F", so the bytes
    // become 0x04 and 0x2F; with digits 2 and "7" the byte becomes 0x07.
    for (int i = 0; i < padded.size() / 2; ++i)
        image.SetByte(address + i, padded.mid(2 * i, 2).toInt(nullptr, 16));
}

// ---------------------------------------------------------------- triggers

const QStringList& TriggerBits::Texts()
{
    // The list order must follow the Trigger enum values, since Text indexes it with the enum
    // value and InputCell::Accept casts a list index back to a Trigger.
    static const QStringList texts = {
        QStringLiteral("Not enabled"),
        QStringLiteral("Change of state"),
        QStringLiteral("Falling edge - base reset"),
        QStringLiteral("Falling edge - auto reset"),
        QStringLiteral("Rising edge - base reset"),
        QStringLiteral("Rising edge - auto reset"),
    };
    return texts;
}

QString TriggerBits::Text(Trigger trigger)
{
    return Texts().value(static_cast<int>(trigger));
}

std::optional<Trigger> TriggerBits::Decode(int settings)
{
    // Without the enable bit the rising, falling and base-reset bits are ignored.
    if (!(settings & kTriggerEnableBit))
        return Trigger::NotEnabled;
    const bool rising = settings & kRisingBit;
    const bool falling = settings & kFallingBit;
    const bool baseReset = settings & kBaseResetBit;
    // Both edges mean change of state whatever the base-reset bit holds. Example: 0xA8 (enable,
    // falling, base reset) decodes to FallingBaseReset.
    if (rising && falling)
        return Trigger::ChangeOfState;
    if (falling)
        return baseReset ? Trigger::FallingBaseReset : Trigger::FallingAutoReset;
    if (rising)
        return baseReset ? Trigger::RisingBaseReset : Trigger::RisingAutoReset;
    // Enabled with no edge bit matches no entry; InputCell::Text shows such an input's trigger
    // cell blank.
    return std::nullopt;
}

int TriggerBits::Encode(int settings, Trigger trigger)
{
    int bits = 0;
    switch (trigger) {
    case Trigger::NotEnabled:
        break;
    case Trigger::ChangeOfState:
        bits = kTriggerEnableBit | kRisingBit | kFallingBit;
        break;
    case Trigger::FallingBaseReset:
        bits = kTriggerEnableBit | kFallingBit | kBaseResetBit;
        break;
    case Trigger::FallingAutoReset:
        bits = kTriggerEnableBit | kFallingBit;
        break;
    case Trigger::RisingBaseReset:
        bits = kTriggerEnableBit | kRisingBit | kBaseResetBit;
        break;
    case Trigger::RisingAutoReset:
        bits = kTriggerEnableBit | kRisingBit;
        break;
    }
    // Only the four trigger bits are replaced; the analog, invert and other bits are kept, and the
    // & 0xFF keeps the result in one byte, since ~mask is a negative int. Example: 0x14 (analog
    // and invert) with RisingAutoReset gives 0x14 | 0x60 = 0x74; NotEnabled clears all four bits.
    const int mask = kTriggerEnableBit | kRisingBit | kFallingBit | kBaseResetBit;
    return (settings & ~mask & 0xFF) | bits;
}

// ---------------------------------------------------------------- destination ids

DestId::Bytes DestId::Encode(std::optional<int> id)
{
    // No id and id 0 both give {0, 0}, which Text shows as blank. Any negative id becomes {255,
    // 255} and any id of 100 or more becomes {10, 10}; 47 gives {4, 7}.
    if (!id)
        return {0, 0};
    if (*id < 0)
        return {255, 255};
    if (*id >= 100)
        return {10, 10};
    return {*id / 10, *id % 10};
}

QString DestId::Text(int tens, int units)
{
    // Reads Encode's special pairs back: a tens byte of 11 or more (such as 255) reads as "-1",
    // and 10 reads as "100" whatever the units byte holds.
    if (tens >= 11)
        return QStringLiteral("-1");
    if (tens == 10)
        return QStringLiteral("100");
    if (tens == 0 && units == 0)
        return QString();
    return QString::number(tens * 10 + units);
}

// ---------------------------------------------------------------- numbers

int TriggerLevel::FromPercent(int percent)
{
    // Integer division truncates: 50% gives 127, 100% gives 255.
    return percent * 255 / 100;
}

int TriggerLevel::ToPercent(int level)
{
    // Rounds level * 100 / 255 to the nearest percent, so FromPercent values come back unchanged:
    // 127 gives 25655 / 510 = 50, and 255 gives 100.
    return (level * 200 + 255) / 510;
}

int OutputGrouping::ToByte(int grouping)
{
    // Out-of-range groupings are clamped first. A grouping of n is stored as n low bits set: 1
    // gives 0, 3 gives 7, 8 gives 255.
    grouping = Clamp(grouping, 1, 8);
    return grouping == 1 ? 0 : (1 << grouping) - 1;
}

int OutputGrouping::FromByte(int value)
{
    // Counts how many powers of two from 2 up fit within the byte, so 0 and 1 give 1, 7 gives 3
    // and 15 gives 4; every ToByte value reads back as the grouping it came from.
    if (value >= 128)
        return 8;
    int grouping = 1;
    for (int bound = 2; bound <= value; bound *= 2)
        ++grouping;
    return grouping;
}

QString AlarmTime::Label(int tenthsOfSecond)
{
    // The value is in tenths of a second and whole units are truncated: 5 shows "500 mSec", 125
    // shows "12 Seconds", 6000 shows "10 Minutes".
    if (tenthsOfSecond < 100)
        return QString::number(tenthsOfSecond * 100) + QStringLiteral(" mSec");
    if (tenthsOfSecond < 6000)
        return QString::number(tenthsOfSecond / 10) + QStringLiteral(" Seconds");
    return QString::number(tenthsOfSecond / 600) + QStringLiteral(" Minutes");
}

AlarmTime::Steps AlarmTime::StepsAt(int tenthsOfSecond)
{
    // The step pair grows with the range the value lies in, matching Label's units: a tenth and
    // half a second below 10 seconds, one and five seconds below 10 minutes, then one and five
    // minutes.
    if (tenthsOfSecond < 100)
        return {1, 5};
    if (tenthsOfSecond < 6000)
        return {10, 50};
    return {600, 3000};
}

QString MilliSecondsLabel(int tensOfMilliSeconds)
{
    // The argument counts tens of milliseconds, so 25 shows "250 mSec".
    return QString::number(tensOfMilliSeconds * 10) + QStringLiteral(" mSec");
}

QString SecondsLabel(int seconds)
{
    return QString::number(seconds) + QStringLiteral(" Sec");
}

const QStringList& ResendInterval::Texts()
{
    // The index is what goes in the low half of kResendInterval (Load masks it with 0x0F), so the
    // sixteen entries cover every value that half can hold.
    static const QStringList texts = {
        QStringLiteral("never"),           QStringLiteral("every 10 seconds"), QStringLiteral("every 30 seconds"),
        QStringLiteral("every 1 minute"),  QStringLiteral("every 2 minutes"),  QStringLiteral("every 5 minutes"),
        QStringLiteral("every 10 minutes"), QStringLiteral("every 30 minutes"), QStringLiteral("every hour"),
        QStringLiteral("every 2 hours"),   QStringLiteral("every 3 hours"),    QStringLiteral("every 4 hours"),
        QStringLiteral("every 6 hours"),   QStringLiteral("every 12 hours"),   QStringLiteral("every 18 hours"),
        QStringLiteral("every 24 hours"),
    };
    return texts;
}

const QStringList& GroupCallBits::Texts()
{
    static const QStringList texts = {
        QStringLiteral("Accept no Group calls"),
        QStringLiteral("Accept Group calls up to 10"),
        QStringLiteral("Accept Group calls up to 100"),
    };
    return texts;
}

GroupCall GroupCallBits::Decode(int value)
{
    // When both bits are set, the up-to-10 choice wins.
    if (value & kGroupCall10Bit)
        return GroupCall::UpTo10;
    if (value & kGroupCall100Bit)
        return GroupCall::UpTo100;
    return GroupCall::None;
}

int GroupCallBits::Encode(int value, GroupCall call)
{
    // Both group-call bits are cleared before at most one is set again; the other bits of the byte
    // are kept, and & 0xFF keeps the mask within one byte.
    value &= ~(kGroupCall10Bit | kGroupCall100Bit) & 0xFF;
    if (call == GroupCall::UpTo10)
        value |= kGroupCall10Bit;
    else if (call == GroupCall::UpTo100)
        value |= kGroupCall100Bit;
    return value;
}

int ResetTime::ToWord(int seconds)
{
    // The word counts half-seconds: 30 seconds is stored as 60, after clamping to
    // 0..kMaxResetSeconds.
    return Clamp(seconds, 0, kMaxResetSeconds) * 2;
}

int ResetTime::FromWord(unsigned word)
{
    // Odd words lose their half second: 61 reads as 30.
    return static_cast<int>(word / 2);
}

// ---------------------------------------------------------------- input grid

const QStringList& InputCell::Titles()
{
    // The titles are in grid column order, entry 0 describing column 1; Text, Choices, Accept and
    // the field table all use this numbering.
    static const QStringList titles = {
        QStringLiteral("Enable Analog"),
        QStringLiteral("Trigger Options"),
        QStringLiteral("Trigger level % of FSD"),
        QStringLiteral("Trigger averaged over 'X' seconds"),
        QStringLiteral("Invert Polarity"),
        QStringLiteral("Dest ID"),
        QStringLiteral("Dest Output"),
    };
    return titles;
}

namespace {

// Inputs 1..4 are digital only.
bool HasAnalog(int input)
{
    return input >= 5;
}

bool TriggerNotEnabled(const EEPROM& image, int input)
{
    // An enabled byte with no edge bits decodes to nullopt rather than NotEnabled, so that input
    // still counts as enabled here.
    return TriggerBits::Decode(image.GetByte(kInputSettings + input)) == Trigger::NotEnabled;
}

} // namespace

QString InputCell::Text(const EEPROM& image, int input, int column)
{
    // Columns 1 and 2 always show; columns 3 to 7 show blank while the input's trigger is off.
    // Example: a level byte of 127 shows "50" in column 3.
    const int settings = image.GetByte(kInputSettings + input);
    if (column == 1)
        return HasAnalog(input) ? NoYes().value((settings & kAnalogBit) ? 1 : 0) : QStringLiteral("n/a");
    if (column == 2) {
        const std::optional<Trigger> trigger = TriggerBits::Decode(settings);
        return trigger ? TriggerBits::Text(*trigger) : QString();
    }
    if (TriggerNotEnabled(image, input))
        return QString();
    switch (column) {
    case 3:
        return QString::number(TriggerLevel::ToPercent(image.GetByte(kTriggerLevel + input)));
    case 4:
        return QString::number(image.GetByte(kTriggerAverage + input));
    case 5:
        return NoYes().value((settings & kInvertBit) ? 1 : 0);
    case 6:
        return DestId::Text(image.GetByte(kDestId + 2 * input), image.GetByte(kDestId + 2 * input + 1));
    case 7: {
        const int output = image.GetByte(kDestOutput + input);
        // A stored output of 0, or anything above 8, shows as a blank cell.
        return output == 0 || output > 8 ? QString() : QString::number(output);
    }
    default:
        return QString();
    }
}

bool InputCell::Editable(const EEPROM& image, int input, int column)
{
    // Column 0 and columns past kColumns are never editable, and columns 3 onward only while the
    // trigger is on.
    if (column == 1)
        return HasAnalog(input);
    if (column == 2)
        return true;
    return column >= 3 && column <= kColumns && !TriggerNotEnabled(image, input);
}

QStringList InputCell::Choices(int column)
{
    // Columns 3 and 6 return no list; they take typed numbers bounded by NumberRange.
    switch (column) {
    case 1:
    case 5:
        return NoYes();
    case 2:
        return TriggerBits::Texts();
    case 4:
        return NumberItems(255);
    case 7:
        return NumberItems(8);
    default:
        return {};
    }
}

InputCell::Range InputCell::NumberRange(int column)
{
    // Only the Dest ID column allows -1, which DestId stores as {255, 255}.
    return column == 6 ? Range{-1, 100} : Range{0, 100};
}

std::optional<InputCell::Refusal> InputCell::Accept(EEPROM& image, int input, int column, const QString& text)
{
    // Only columns 3 and 4 return a refusal. Text that matches no choice, or a non-number in
    // columns 6 and 7, is dropped and the old bytes stay; an empty cell in columns 3 and 4 is also
    // left unchanged.
    const QString caption = QStringLiteral("Invalid Entry.");
    const int settingsAddress = kInputSettings + input;
    int value = 0;
    switch (column) {
    case 1:
    case 5: {
        const int choice = NoYes().indexOf(text);
        if (choice >= 0)
            image.SetBits(settingsAddress, column == 1 ? kAnalogBit : kInvertBit, choice == 1);
        break;
    }
    case 2: {
        // The list index becomes a Trigger value, which relies on TriggerBits::Texts following the
        // enum order.
        const int choice = TriggerBits::Texts().indexOf(text);
        if (choice >= 0)
            image.SetByte(settingsAddress,
                          TriggerBits::Encode(image.GetByte(settingsAddress), static_cast<Trigger>(choice)));
        break;
    }
    case 3:
        if (text.trimmed().isEmpty())
            break;
        if (!ParseInt(text, value) || value < 0 || value > 100)
            return Refusal{QStringLiteral("Please enter a number from\n0 to 100 (%)."), caption};
        // The percent is scaled to a 0..255 level, so 50 is stored as 127.
        image.SetByte(kTriggerLevel + input, TriggerLevel::FromPercent(value));
        break;
    case 4:
        if (text.trimmed().isEmpty())
            break;
        if (!ParseInt(text, value) || value < 0 || value > 250)
            return Refusal{QStringLiteral("Please enter a number from\n0 to 250."), caption};
        image.SetByte(kTriggerAverage + input, value);
        break;
    // "42" stores {4, 2}; "150" stores {10, 10}, shown as "100"; "-3" stores {255, 255}, shown as
    // "-1"; an empty cell stores {0, 0}, shown blank.
    case 6: {
        std::optional<int> id;
        if (!text.trimmed().isEmpty()) {
            if (!ParseInt(text, value))
                break;
            id = value;
        }
        const DestId::Bytes bytes = DestId::Encode(id);
        image.SetByte(kDestId + 2 * input, bytes.tens);
        image.SetByte(kDestId + 2 * input + 1, bytes.units);
        break;
    }
    case 7:
        // Clearing the cell stores 0, which Text shows as blank.
        if (text.trimmed().isEmpty())
            value = 0;
        else if (!ParseInt(text, value) || value < 0 || value > 8)
            break;
        image.SetByte(kDestOutput + input, value);
        break;
    default:
        break;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- settings

TelemetrySettings TelemetrySettings::Load(const EEPROM& image)
{
    // The repeater-image bit overrides the other mode bits: the role is always Remote and repeater
    // operation off. Otherwise the radio-to-radio bit wins over the base bit.
    TelemetrySettings s;
    const int mode = image.GetByte(kMode);
    s.repeaterImage = mode & kRepeaterRadioBit;
    if (s.repeaterImage) {
        s.role = Role::Remote;
        s.repeaterOperation = false;
    } else {
        s.role = (mode & kRadioToRadioBit) ? Role::RadioToRadio : (mode & kBaseBit) ? Role::Base : Role::Remote;
        s.repeaterOperation = mode & kRepeaterOperationBit;
    }

    s.leadOut = image.TestBits(kLeadFlags, kLeadOutBit);
    s.beepAlert = image.TestBits(kLeadFlags, kBeepAlertBit);
    s.beepTenSecondsOnly = image.TestBits(kBeepMode, kBeepTenSecondsBit);
    s.systemId = IdentDigits::Text(image, kSystemId, 3);
    s.radioId = IdentDigits::Text(image, kRadioId, 2);
    s.baseId = IdentDigits::Text(image, kBaseId, 2);
    // A base is its own base radio: the field follows the radio id.
    if (s.role == Role::Base)
        s.baseId = s.radioId;

    // The byte holds twice the repeat count; Store doubles it again.
    s.alarmRepeats = image.GetByte(kAlarmRepeats) / 2;
    // A stored time of 0 is shown as 1.
    s.alarmOnTime = std::max(1, static_cast<int>(image.GetWord(kAlarmOnTime)));
    s.alarmOffTime = std::max(1, static_cast<int>(image.GetWord(kAlarmOffTime)));
    s.resendInterval = image.GetByte(kResendInterval) & 0x0F;
    // Bit n of the byte is the power-up state of output n + 1.
    for (int n = 0; n < kOutputs; ++n)
        s.outputOn[n] = image.TestBits(kOutputStates, 1 << n);

    s.powerSave = image.TestBits(kPowerSave, kPowerSaveBit);
    s.leadInTone = image.TestBits(kLeadFlags, kLeadInToneBit);
    const int storedLeadIn = image.GetByte(kLeadInDelay);
    s.leadInDelay = Clamp(storedLeadIn, 0, 250);
    s.repeaterForward = Clamp(image.GetByte(kRepeaterForward), 0, 250);
    s.leadIn = image.TestBits(kLeadFlags, kLeadInBit);
    // With lead in on, the four timing bytes hold their value plus the lead-in delay, as Store
    // wrote them, so it is taken off here. Example: lead-in 20 and an ignore byte of 50 show 30;
    // results below 0 or above 200 are clamped.
    const int added = s.leadIn ? storedLeadIn : 0;
    s.ignoreAfterSend = Clamp(image.GetByte(kIgnoreAfterSend) - added, 0, 200);
    s.baseRespond = Clamp(image.GetByte(kBaseRespond) - added, 0, 200);
    s.remoteRespond = Clamp(image.GetByte(kRemoteRespond) - added, 0, 200);
    s.repeaterIgnore = Clamp(image.GetByte(kRepeaterIgnore) - added, 0, 200);
    s.resendDelay = Clamp(image.GetByte(kResendDelay), 0, 250);
    s.groupCall = GroupCallBits::Decode(image.GetByte(kGroupCall));
    s.outputGrouping = OutputGrouping::FromByte(image.GetByte(kOutputGrouping));
    // The reset words for outputs 1..kOutputs start at kResetTime + 2, not at kResetTime.
    for (int n = 1; n <= kOutputs; ++n)
        s.resetSeconds[n - 1] = std::min(ResetTime::FromWord(image.GetWord(kResetTime + 2 * n)), kMaxResetSeconds);
    s.route = InputRoute::Read(image);
    return s;
}

std::optional<TelemetrySettings::Problem> TelemetrySettings::Check() const
{
    const QString caption = QStringLiteral("Invalid Entry.");
    // Tests run in order and only the first problem is returned; its field name is one of the
    // names used in TelemetryFieldTable.
    if (!IdentDigits::IsValid(systemId, 3))
        return Problem{"system_id", QStringLiteral("Please enter the System ID: up to 3 digits, 000 to 999."), caption};
    if (!IdentDigits::IsValid(radioId, 2))
        return Problem{"radio_id", QStringLiteral("Please enter the Radio ID: up to 2 digits, 00 to 99."), caption};
    if (!IdentDigits::IsValid(baseId, 2))
        return Problem{"base_id", QStringLiteral("Please enter the Base radio ID: up to 2 digits, 00 to 99."),
                       caption};
    if (leadIn) {
        const struct {
            const char* field;
            const char* caption;
            int value;
        } timings[] = {
            {"ignore_after_send", "Base / Remote ignore further commands", ignoreAfterSend},
            {"base_respond_delay", "Base Respond to command delay", baseRespond},
            {"remote_respond_delay", "Remote Respond to command delay", remoteRespond},
            {"repeater_ignore_after_send", "Repeater Ignore further commands", repeaterIgnore},
        };
        for (const auto& t : timings) {
            // Store adds the lead-in delay into each of these bytes, so each sum must fit within
            // kTimingByteMax. The message gives milliseconds, the values being tens of
            // milliseconds: lead-in 60 plus a base respond delay of 200 reports 2600 mSec.
            if (leadInDelay + t.value > kTimingByteMax)
                return Problem{t.field,
                               QStringLiteral("Lead in delay length plus %1 is %2 mSec.\n"
                                              "Together they can be at most %3 mSec: shorten one of them.")
                                   .arg(QString::fromUtf8(t.caption))
                                   .arg((leadInDelay + t.value) * 10)
                                   .arg(kTimingByteMax * 10),
                               caption};
        }
    }
    return std::nullopt;
}

void TelemetrySettings::Store(EEPROM& image) const
{
    // 1. Role, beep alert, alarm output, resend interval.
    int mode = image.GetByte(kMode) & ~(kBaseBit | kRepeaterOperationBit | kRadioToRadioBit);
    if (role == Role::Base)
        mode |= kBaseBit;
    else if (role == Role::RadioToRadio)
        mode |= kRadioToRadioBit;
    if (repeaterOperation)
        mode |= kRepeaterOperationBit;
    image.SetByte(kMode, mode);
    image.SetBits(kLeadFlags, kBeepAlertBit, beepAlert);
    image.SetBits(kBeepMode, kBeepTenSecondsBit, beepTenSecondsOnly);
    // Doubled to match Load's halving.
    image.SetByte(kAlarmRepeats, alarmRepeats * 2);
    image.SetWord(kAlarmOnTime, alarmOnTime);
    image.SetWord(kAlarmOffTime, alarmOffTime);
    image.SetByte(kResendInterval, resendInterval);

    // 2. Lead-in delay and the timing values; the radio waits the lead-in
    // as part of the four values it is added to.
    image.SetByte(kLeadInDelay, leadInDelay);
    image.SetByte(kIgnoreAfterSend, ignoreAfterSend);
    image.SetByte(kRepeaterIgnore, repeaterIgnore);
    image.SetByte(kBaseRespond, baseRespond);
    image.SetByte(kRemoteRespond, remoteRespond);
    image.SetByte(kRepeaterForward, repeaterForward);
    image.SetBits(kLeadFlags, kLeadInBit, leadIn);
    if (leadIn) {
        // The plain values are written first and then raised by the lead-in delay, matching Load's
        // subtraction; Check has already made sure each sum fits.
        for (int address : {kIgnoreAfterSend, kRepeaterIgnore, kBaseRespond, kRemoteRespond})
            image.SetByte(address, image.GetByte(address) + leadInDelay);
    }

    // 3. Resend delay, lead-in tone, lead out.
    image.SetByte(kResendDelay, resendDelay);
    image.SetBits(kLeadFlags, kLeadInToneBit, leadInTone);
    image.SetBits(kLeadFlags, kLeadOutBit, leadOut);

    // 5. Power save and the values a telemetry radio always has: no
    // transmit time-out (54 = 255), telemetry enabled.
    image.SetBits(kPowerSave, kPowerSaveBit, powerSave);
    image.SetBits(kPowerSave, 0x01, false);
    image.SetByte(kFixedTimeOut, 255);
    image.SetBits(kTelemetryEnable, 0x01, true);

    // 6. Group calls, output grouping.
    image.SetByte(kGroupCall, GroupCallBits::Encode(image.GetByte(kGroupCall), groupCall));
    image.SetByte(kOutputGrouping, OutputGrouping::ToByte(outputGrouping));

    // 7. Reset times.
    for (int n = 1; n <= kOutputs; ++n)
        image.SetWord(kResetTime + 2 * n, ResetTime::ToWord(resetSeconds[n - 1]));

    // 8. Input routing.
    InputRoute::Write(image, route);

    // 9. Idents.
    IdentDigits::Store(image, kRadioId, 2, radioId);
    IdentDigits::Store(image, kBaseId, 2, baseId);
    IdentDigits::Store(image, kSystemId, 3, systemId);

    // 10. Output states at first power-up.
    int states = 0;
    // The whole byte is rebuilt, so bits at kOutputs and above are cleared.
    for (int n = 0; n < kOutputs; ++n)
        states |= outputOn[n] ? 1 << n : 0;
    image.SetByte(kOutputStates, states);
}

// ---------------------------------------------------------------- field table

namespace {

std::vector<FieldBits> RouteBits()
{
    // One full-byte entry for each route table entry, starting at InputRoute::kAddress.
    std::vector<FieldBits> bits;
    for (int n = 0; n < InputRoute::kEntries; ++n)
        bits.push_back({InputRoute::kAddress + n, 0xFF});
    return bits;
}

} // namespace

const FieldTable& TelemetryFieldTable()
{
    // Built on the first call and kept for the program's life. Each entry gives a field name, a
    // widget's object name (empty for the fixed values, which no control sets), and the image
    // bytes with the bits of each that the field owns; the role entry leaves out the
    // repeater-image bit, which Store keeps as it is. A three-digit system id spans two bytes.
    static const FieldTable table = [] {
        FieldTable t = {
            {QStringLiteral("role"), QStringLiteral("rbBaseRadio"), {{kMode, kBaseBit | kRadioToRadioBit}}},
            {QStringLiteral("repeater_operation"), QStringLiteral("chkRepeaterRadio"), {{kMode, kRepeaterOperationBit}}},
            {QStringLiteral("power_save"), QStringLiteral("chkEnablePowerSave"), {{kPowerSave, kPowerSaveBit}}},
            {QStringLiteral("system_id"), QStringLiteral("txtSystemId"), {{kSystemId, 0xFF}, {kSystemId + 1, 0xFF}}},
            {QStringLiteral("radio_id"), QStringLiteral("txtRemoteId"), {{kRadioId, 0xFF}}},
            {QStringLiteral("base_id"), QStringLiteral("txtBaseId"), {{kBaseId, 0xFF}}},
            {QStringLiteral("alarm_repeats"), QStringLiteral("hsbAlarmRepeats"), {{kAlarmRepeats, 0xFF}}},
            {QStringLiteral("alarm_on_time"), QStringLiteral("hsbAlarmOnTime"),
             {{kAlarmOnTime, 0xFF}, {kAlarmOnTime + 1, 0xFF}}},
            {QStringLiteral("alarm_off_time"), QStringLiteral("hsbAlarmOffTime"),
             {{kAlarmOffTime, 0xFF}, {kAlarmOffTime + 1, 0xFF}}},
            {QStringLiteral("beep_alert"), QStringLiteral("chkBeepAlert"), {{kLeadFlags, kBeepAlertBit}}},
            {QStringLiteral("beep_ten_seconds_only"), QStringLiteral("rb10secBeep"), {{kBeepMode, kBeepTenSecondsBit}}},
            {QStringLiteral("alarm_resend_interval"), QStringLiteral("cmbAlarmResendValue"), {{kResendInterval, 0xFF}}},
            {QStringLiteral("output_power_up_states"), QStringLiteral("chkOutputState1"), {{kOutputStates, 0xFF}}},
            {QStringLiteral("output_grouping"), QStringLiteral("edOutputGrp"), {{kOutputGrouping, 0xFF}}},
            {QStringLiteral("lead_in"), QStringLiteral("chkLeadInDelay"), {{kLeadFlags, kLeadInBit}}},
            {QStringLiteral("lead_in_delay"), QStringLiteral("hsbLeadInDelay"), {{kLeadInDelay, 0xFF}}},
            {QStringLiteral("lead_in_tone"), QStringLiteral("chkLidTone"), {{kLeadFlags, kLeadInToneBit}}},
            {QStringLiteral("lead_out"), QStringLiteral("chkLeadOutEnabled"), {{kLeadFlags, kLeadOutBit}}},
            {QStringLiteral("ignore_after_send"), QStringLiteral("hsbIgnoreAfterSend"), {{kIgnoreAfterSend, 0xFF}}},
            {QStringLiteral("base_respond_delay"), QStringLiteral("hsbBaseRespond"), {{kBaseRespond, 0xFF}}},
            {QStringLiteral("remote_respond_delay"), QStringLiteral("hsbRespondDelay"), {{kRemoteRespond, 0xFF}}},
            {QStringLiteral("repeater_ignore_after_send"), QStringLiteral("hsbRepeaterIgnoreAfterSend"),
             {{kRepeaterIgnore, 0xFF}}},
            {QStringLiteral("repeater_forward_delay"), QStringLiteral("hsbRepeaterForwardDelay"),
             {{kRepeaterForward, 0xFF}}},
            {QStringLiteral("resend_delay"), QStringLiteral("hsbResendDelayValue"), {{kResendDelay, 0xFF}}},
            {QStringLiteral("group_calls"), QStringLiteral("cmbGroupCall"),
             {{kGroupCall, kGroupCall10Bit | kGroupCall100Bit}}},
            {QStringLiteral("input_route"), QStringLiteral("btnInputRoute"), RouteBits()},
            {QStringLiteral("fixed_values"), QString(),
             {{kPowerSave, 0x01}, {kFixedTimeOut, 0xFF}, {kTelemetryEnable, 0x01}}},
        };
        // The reset-time words start at kResetTime + 2, as in Load and Store.
        for (int n = 1; n <= kOutputs; ++n)
            t.push_back({QStringLiteral("output%1_reset_time").arg(n), QStringLiteral("edRst%1").arg(n),
                         {{kResetTime + 2 * n, 0xFF}, {kResetTime + 2 * n + 1, 0xFF}}});
        // The input grid writes its cells itself.
        for (int n = 1; n <= kInputs; ++n) {
            const QString grid = QStringLiteral("InputList");
            const QString input = QStringLiteral("input%1_").arg(n);
            // Seven entries per input, one per grid column; within the settings byte the analog,
            // trigger and invert masks do not overlap.
            t.push_back({input + QStringLiteral("analog"), grid, {{kInputSettings + n, kAnalogBit}}});
            t.push_back({input + QStringLiteral("trigger"), grid,
                         {{kInputSettings + n, kTriggerEnableBit | kRisingBit | kFallingBit | kBaseResetBit}}});
            t.push_back({input + QStringLiteral("trigger_level"), grid, {{kTriggerLevel + n, 0xFF}}});
            t.push_back({input + QStringLiteral("trigger_average"), grid, {{kTriggerAverage + n, 0xFF}}});
            t.push_back({input + QStringLiteral("inverted"), grid, {{kInputSettings + n, kInvertBit}}});
            t.push_back({input + QStringLiteral("dest_id"), grid, {{kDestId + 2 * n, 0xFF}, {kDestId + 2 * n + 1, 0xFF}}});
            t.push_back({input + QStringLiteral("dest_output"), grid, {{kDestOutput + n, 0xFF}}});
        }
        return t;
    }();
    return table;
}

const FieldInfo* FindTelemetryField(const QString& name)
{
    // Looks the field up by its snake_case name, such as "lead_in_delay" or "input3_dest_id".
    return FindField(TelemetryFieldTable(), name);
}
