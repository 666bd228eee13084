/*
 * Turns a radio's configuration image into named text settings and back. Each Codec pairs a show
 * function, which reads bytes and gives text or none when the bytes hold nothing it can express,
 * with a store function, which parses text, writes bytes and gives a one-line reason on refusal or
 * none on success. Every byte access goes through ByteAt/SetByteAt, so out-of-range addresses read
 * as 0 and writes to them are dropped. KindOf decides from the image which schema applies and
 * StoreKind writes that choice back. SchemaFor builds the schema, gives each bit to the first
 * window that uses it, and splits windows into the tab pages read from their .ui forms.
 */
#include "config/ConfigSchema.h"

#include "radio/Radiotype.h"
#include "service/Calibration.h"
#include "service/EngineeringFields.h"
#include "service/HardwareFields.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <numeric>
#include <bit>

namespace ConfigText {

// An address outside the image, such as -1 or image.size(), reads as 0 rather than failing, so a
// codec can be applied to an image of any size.
int ByteAt(const Image& image, int address)
{
    return address >= 0 && address < static_cast<int>(image.size()) ? image[static_cast<size_t>(address)] : 0;
}

// The cast keeps only the low 8 bits of value, and a write outside the image is dropped without
// notice.
void SetByteAt(Image& image, int address, int value)
{
    if (address >= 0 && address < static_cast<int>(image.size()))
        image[static_cast<size_t>(address)] = static_cast<uint8_t>(value);
}

// Packs the bits that mask selects into consecutive low bits, lowest mask bit first. Example: byte
// 0xA0 with mask 0x30 gives bit 4 (0) at place 0 and bit 5 (1) at place 1, so the value is 2.
int MaskedValue(int byte, int mask)
{
    int value = 0;
    int place = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (mask & (1 << bit)) {
            if (byte & (1 << bit))
                value |= 1 << place;
            ++place;
        }
    return value;
}

// The inverse of MaskedValue: spreads the low bits of value over the mask's positions and leaves
// the other bits of byte as they were. Example: byte 0xFF, mask 0x30, value 1 sets bit 4 and
// clears bit 5, giving 0xDF. Bits of value above the mask's bit count are ignored.
int WithMasked(int byte, int mask, int value)
{
    int place = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (mask & (1 << bit)) {
            if (value & (1 << place))
                byte |= 1 << bit;
            else
                byte &= ~(1 << bit);
            ++place;
        }
    return byte;
}

// A whole number, optionally followed by unit. A fraction is accepted only when it is all zeros:
// "12.0" gives 12, while "12.5" gives none.
std::optional<long long> ParseNumber(const QString& text, const QString& unit)
{
    return ParseScaled(text, 0, unit);
}

// Ignores case and surrounding spaces; *value is left untouched when the text is none of the six
// words.
bool ParseFlag(const QString& text, bool* value)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on")) {
        *value = true;
        return true;
    }
    if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("off")) {
        *value = false;
        return true;
    }
    return false;
}

// The default codec for a field's raw bits. The width is the total count of mask bits, and only
// the low 8 bits of each mask count. A single one-bit part becomes a true/false flag. A width
// above 16 is shown as masked hex bytes, one per part. Anything else is one number built
// little-endian across the parts, the first part lowest.
Codec BitsCodec(const std::vector<FieldBits>& bits)
{
    int width = 0;
    for (const FieldBits& b : bits)
        width += std::popcount(static_cast<unsigned>(b.mask & 0xFF));
    if (bits.size() == 1 && width == 1)
        return FlagCodec(bits[0].address, bits[0].mask);
    Codec c;
    // Example: three parts with mask FF holding 0x12, 0x34 and 0x05 show as "12 34 05".
    if (width > 16) {
        c.show = [bits](const Image& image) -> std::optional<QString> {
            QStringList bytes;
            for (const FieldBits& b : bits)
                bytes << QStringLiteral("%1").arg(ByteAt(image, b.address) & b.mask, 2, 16, QLatin1Char('0'));
            return bytes.join(QLatin1Char(' '));
        };
        c.store = [bits](Image& image, const QString& text) -> std::optional<QString> {
            const QStringList bytes = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString reason = QStringLiteral("must be %1 hexadecimal bytes (\"00 ff ...\")").arg(bits.size());
            if (bytes.size() != static_cast<int>(bits.size()))
                return reason;
            std::vector<int> values;
            for (int i = 0; i < bytes.size(); ++i) {
                bool ok = false;
                const int v = bytes[i].toInt(&ok, 16);
                // Each token must be exactly two hex digits, so "f" and "0ff" are refused.
                if (!ok || bytes[i].size() != 2)
                    return reason;
                // A bit outside the part's mask refuses the whole text rather than being dropped.
                // Bytes are counted from 1 in the reason.
                if (v & ~bits[static_cast<size_t>(i)].mask)
                    return QStringLiteral("byte %1 may only use the bits %2").arg(i + 1).arg(bits[static_cast<size_t>(i)].mask, 2, 16, QLatin1Char('0'));
                values.push_back(v);
            }
            // Nothing is written until every byte has passed, so a refused text leaves the image
            // unchanged.
            for (size_t i = 0; i < bits.size(); ++i) {
                const FieldBits& b = bits[i];
                SetByteAt(image, b.address, (ByteAt(image, b.address) & ~b.mask) | values[i]);
            }
            return std::nullopt;
        };
        return c;
    }
    // Example: parts {A, mask 0x0F} and {B, mask 0x03} give the low nibble of A, plus the two low
    // bits of B shifted up by 4.
    c.show = [bits](const Image& image) -> std::optional<QString> {
        long long value = 0;
        int place = 0;
        for (const FieldBits& b : bits) {
            value |= static_cast<long long>(MaskedValue(ByteAt(image, b.address), b.mask)) << place;
            place += std::popcount(static_cast<unsigned>(b.mask & 0xFF));
        }
        return QString::number(value);
    };
    // Here width is at most 16, so top stays small. Example: for the two parts above, width 6
    // gives top 63. Storing 37 (0b100101) writes 37 & 0xF = 5 into A and (37 >> 4) & 3 = 2 into B.
    c.store = [bits, width](Image& image, const QString& text) -> std::optional<QString> {
        const std::optional<long long> value = ParseNumber(text, QString());
        const long long top = (1LL << width) - 1;
        if (!value || *value < 0 || *value > top)
            return QStringLiteral("must be a whole number from 0 to %1").arg(top);
        int place = 0;
        for (const FieldBits& b : bits) {
            const int n = std::popcount(static_cast<unsigned>(b.mask & 0xFF));
            SetByteAt(image, b.address, WithMasked(ByteAt(image, b.address), b.mask, static_cast<int>((*value >> place) & ((1 << n) - 1))));
            place += n;
        }
        return std::nullopt;
    };
    return c;
}

// With inverted set, the flag shows "true" when the masked bits are clear. For a mask with several
// bits, any one set bit counts as set, and storing sets or clears every bit of the mask.
Codec FlagCodec(int address, int mask, bool inverted)
{
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        const bool set = (ByteAt(image, address) & mask) != 0;
        return set != inverted ? QStringLiteral("true") : QStringLiteral("false");
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        bool on = false;
        if (!ParseFlag(text, &on))
            return QStringLiteral("must be true or false");
        const int byte = ByteAt(image, address);
        SetByteAt(image, address, (on != inverted) ? (byte | mask) : (byte & ~mask));
        return std::nullopt;
    };
    return c;
}

// A little-endian 16-bit word: the low byte at address and the high byte at address+1. Either half
// outside the image reads as 0.
int WordAt(const Image& image, int address)
{
    return ByteAt(image, address) | (ByteAt(image, address + 1) << 8);
}

void SetWordAt(Image& image, int address, int value)
{
    SetByteAt(image, address, value & 0xFF);
    SetByteAt(image, address + 1, (value >> 8) & 0xFF);
}

namespace {
// Gives 1 for n of 0 or less.
long long PowerOfTen(int n)
{
    long long p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}
} // namespace

// units counts steps of 10^-decimals. The sign is written separately because the integer and
// fraction parts use abs. Examples: units -1234 with 2 decimals and unit "V" gives "-12.34 V";
// units -5 with 2 decimals gives "-0.05"; units 5 with 3 decimals gives "0.005".
QString ScaledText(long long units, int decimals, const QString& unit)
{
    QString text;
    if (decimals == 0) {
        text = QString::number(units);
    } else {
        const long long p = PowerOfTen(decimals);
        text = QStringLiteral("%1%2.%3")
                   .arg(units < 0 ? QStringLiteral("-") : QString())
                   .arg(std::abs(units) / p)
                   .arg(std::abs(units) % p, decimals, 10, QLatin1Char('0'));
    }
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

// A decimal number with an optional unit after it, in units of
// 10^-decimals; none when it is not one or has finer digits than that.
std::optional<long long> ParseScaled(const QString& text, int decimals, const QString& unit)
{
    // The unit is optional and matched without regard to case.
    QString t = text.trimmed();
    if (!unit.isEmpty() && t.endsWith(unit, Qt::CaseInsensitive))
        t = t.left(t.size() - unit.size()).trimmed();
    // The number takes an optional sign and one to ten whole digits. The fraction may be empty, so
    // "5." is accepted, but ".5" is not.
    static const QRegularExpression number(QStringLiteral("^([+-]?)([0-9]{1,10})(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = number.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString fraction = m.captured(3);
    // Trailing zeros past the allowed precision are dropped. With 1 decimal, "2.50" becomes "2.5"
    // and is accepted, but "2.55" is refused.
    while (fraction.size() > decimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() > decimals)
        return std::nullopt;
    // Example: "12.5" with 4 decimals gives 12 × 10000 + 5 × 10^3 = 125000.
    long long units = m.captured(2).toLongLong() * PowerOfTen(decimals) +
                      (fraction.isEmpty() ? 0 : fraction.toLongLong() * PowerOfTen(decimals - static_cast<int>(fraction.size())));
    return m.captured(1) == QLatin1String("-") ? -units : units;
}

// Maps a stored raw value to units = offset + raw × mul / div and back. step is mul reduced by
// gcd(mul, div): the smallest change in units one raw step can make, and it is used only in the
// reason text. Example: mul 125 over div 1 gives a step of 125, which with 4 decimals reads
// "0.0125 MHz".
Codec NumberCodec(const NumberRule& s)
{
    const long long step = s.mul / std::gcd(s.mul, s.div);
    Codec c;
    c.show = [s](const Image& image) -> std::optional<QString> {
        // Any stored bit that s.zero selects makes the field show nothing. A one-byte store clears
        // those bits, and the two-byte form ignores both mask and zero when storing.
        const int stored = s.bytes == 2 ? WordAt(image, s.address) : ByteAt(image, s.address);
        if (stored & s.zero)
            return std::nullopt;
        const long long raw = s.bytes == 2 ? stored : MaskedValue(stored, s.mask);
        // A raw value that does not divide out exactly has no decimal text, so none is shown.
        if ((raw * s.mul) % s.div != 0)
            return std::nullopt;
        const long long units = s.offset + raw * s.mul / s.div;
        // An out-of-range stored value shows as none instead of being clamped.
        if (units < s.minimum || units > s.maximum)
            return std::nullopt;
        return ScaledText(units, s.decimals, s.unit);
    };
    c.store = [s, step](Image& image, const QString& text) -> std::optional<QString> {
        QString reason = QStringLiteral("must be %1 to %2").arg(ScaledText(s.minimum, s.decimals, s.unit),
                                                                ScaledText(s.maximum, s.decimals, s.unit));
        if (step != 1)
            reason += QStringLiteral(" in steps of %1").arg(ScaledText(step, s.decimals, s.unit));
        const std::optional<long long> units = ParseScaled(text, s.decimals, s.unit);
        // The value must round-trip exactly. Example: with mul 10, div 1 and offset 0, 2550 gives
        // raw 255, but 2555 leaves 2555 % 10 = 5 and is refused.
        if (!units || *units < s.minimum || *units > s.maximum || ((*units - s.offset) * s.div) % s.mul != 0)
            return reason;
        const long long raw = (*units - s.offset) * s.div / s.mul;
        if (s.bytes == 2) {
            SetWordAt(image, s.address, static_cast<int>(raw));
        } else {
            const int byte = WithMasked(ByteAt(image, s.address), s.mask, static_cast<int>(raw));
            SetByteAt(image, s.address, byte & ~s.zero);
        }
        return std::nullopt;
    };
    return c;
}

// Numbers items with consecutive codes from first. Example: {"a", "b"} with first 1 gives (1, "a")
// and (2, "b").
std::vector<std::pair<int, QString>> Listed(const QStringList& items, int first)
{
    std::vector<std::pair<int, QString>> out;
    for (int i = 0; i < items.size(); ++i)
        out.emplace_back(first + i, items[i]);
    return out;
}

// A code held in the mask bits maps to a caption. A code with no caption shows as none. A store
// matches the trimmed text against the captions without regard to case, and the first matching
// caption wins. A refusal lists every caption, or only the first four and the last when there are
// more than eight.
Codec ChoiceCodec(int address, int mask, std::vector<std::pair<int, QString>> choices)
{
    Codec c;
    c.show = [=](const Image& image) -> std::optional<QString> {
        const int value = MaskedValue(ByteAt(image, address), mask);
        for (const auto& [code, caption] : choices)
            if (code == value)
                return caption;
        return std::nullopt;
    };
    c.store = [=](Image& image, const QString& text) -> std::optional<QString> {
        const QString t = text.trimmed();
        for (const auto& [code, caption] : choices)
            if (caption.compare(t, Qt::CaseInsensitive) == 0) {
                SetByteAt(image, address, WithMasked(ByteAt(image, address), mask, code));
                return std::nullopt;
            }
        QStringList names;
        for (const auto& choice : choices)
            names << QLatin1Char('"') + choice.second + QLatin1Char('"');
        if (names.size() > 8)
            return QStringLiteral("is not one of the window's choices (%1, ... %2)").arg(names.mid(0, 4).join(QStringLiteral(", ")), names.last());
        return QStringLiteral("must be one of %1").arg(names.join(QStringLiteral(", ")));
    };
    return c;
}

// A fixed field of rule.length bytes, filled out with rule.pad. Show trims trailing pad bytes,
// then yields none if any byte left is not accepted or, when rule.upper, is not already upper
// case. Store upper-cases when rule.upper, refuses text that is too long or holds a character
// above 0x7E or not accepted, then writes the text and pads the rest. Example: length 8, upper,
// "ab" stores "AB" followed by six pad bytes.
Codec TextCodec(const TextRule& rule)
{
    Codec c;
    c.show = [rule](const Image& image) -> std::optional<QString> {
        QString text;
        int end = rule.length;
        // Only trailing pad bytes are trimmed; pad bytes inside the text stay. A field that is all
        // pad shows as empty text.
        while (end > 0 && ByteAt(image, rule.address + end - 1) == static_cast<uint8_t>(rule.pad))
            --end;
        for (int i = 0; i < end; ++i) {
            const char ch = static_cast<char>(ByteAt(image, rule.address + i));
            if (!rule.accept(ch) || (rule.upper && QChar::fromLatin1(ch).toUpper() != QChar::fromLatin1(ch)))
                return std::nullopt;
            text += QChar::fromLatin1(ch);
        }
        return text;
    };
    c.store = [rule](Image& image, const QString& text) -> std::optional<QString> {
        const QString t = rule.upper ? text.toUpper() : text;
        if (t.size() > rule.length)
            return QStringLiteral("is longer than %1 characters").arg(rule.length);
        for (QChar ch : t)
            if (ch.unicode() > 0x7E || !rule.accept(static_cast<char>(ch.unicode())))
                return QStringLiteral("holds \"%1\", which the radio cannot show").arg(ch);
        for (int i = 0; i < rule.length; ++i)
            SetByteAt(image, rule.address + i, i < t.size() ? t[i].unicode() : static_cast<uint8_t>(rule.pad));
        return std::nullopt;
    };
    return c;
}

// Makes one setting per table field, in table order. Each setting starts with the raw-bits codec
// and plain set. A Presented entry naming the same field replaces the codec and clears plain, and
// the last such entry wins. plain matters in WithoutOwned: only plain settings get their codec
// rebuilt when some of their bits are taken.
Group GroupFromTable(const QString& window, const QString& page, const FieldTable& table,
                     const std::vector<Presented>& presented, const QString& prefix)
{
    Group group{window, page, {}};
    for (const FieldInfo& field : table) {
        Setting s;
        // The prefix is stripped only when it is given and matches. Example: with prefix
        // "hardware_", "hardware_beep_delay" becomes "beep_delay".
        s.key = !prefix.isEmpty() && field.name.startsWith(prefix) ? field.name.mid(prefix.size()) : field.name;
        s.bits = field.bits;
        s.codec = BitsCodec(field.bits);
        s.plain = true;
        s.control = field.control;
        for (const Presented& p : presented)
            if (p.field == field.name) {
                s.codec = p.codec;
                s.plain = false;
            }
        group.settings.push_back(std::move(s));
    }
    return group;
}

// ---- kinds -------------------------------------------------------------------

std::optional<Kind> KindOf(Deliverable program, const Image& image, QString* reason)
{
    // A PMR program needs the PMR type byte and a size of 2048 or 8192. Any other program needs
    // 2048 bytes and the data or telemetry type, and the telemetry type is split into repeater or
    // telemetry by the repeater bit of the mode byte. reason is written only when it is given.
    Kind kind;
    kind.program = program;
    kind.size = static_cast<int>(image.size());
    const int type = ByteAt(image, RadioIdent::kRadioTypeAddress);
    auto refuse = [&](const QString& why) -> std::optional<Kind> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (program == Deliverable::Pmr) {
        if (type != RadioIdent::kTypePmr)
            return refuse(QStringLiteral("not a PMR configuration: radio type %1 at address 50").arg(type));
        if (kind.size != 2048 && kind.size != 8192)
            return refuse(QStringLiteral("%1 bytes; a ql4100p image holds 2048 or 8192").arg(kind.size));
        kind.radioType = QStringLiteral("pmr");
        return kind;
    }
    if (kind.size != 2048)
        return refuse(QStringLiteral("%1 bytes; a ql4100 image holds 2048").arg(kind.size));
    if (type == RadioIdent::kTypeData)
        kind.radioType = QStringLiteral("data");
    else if (type == RadioIdent::kTypeTelemetry)
        kind.radioType = (ByteAt(image, RadioIdent::kModeAddress) & RadioIdent::kRepeaterBit) ? QStringLiteral("repeater")
                                                                                              : QStringLiteral("telemetry");
    else
        return refuse(QStringLiteral("unknown radio type %1 at address 50").arg(type));
    return kind;
}

// The inverse of KindOf for the type and mode bytes; the size is not checked. Any radio type other
// than "data" writes the telemetry type, and the repeater bit is set only for "repeater". The
// other mode bits are kept, and for data the mode byte is not touched.
void StoreKind(const Kind& kind, Image& image)
{
    if (kind.program == Deliverable::Pmr) {
        SetByteAt(image, RadioIdent::kRadioTypeAddress, RadioIdent::kTypePmr);
        return;
    }
    const bool data = kind.radioType == QLatin1String("data");
    SetByteAt(image, RadioIdent::kRadioTypeAddress, data ? RadioIdent::kTypeData : RadioIdent::kTypeTelemetry);
    if (!data) {
        const int mode = ByteAt(image, RadioIdent::kModeAddress);
        const bool repeater = kind.radioType == QLatin1String("repeater");
        SetByteAt(image, RadioIdent::kModeAddress, repeater ? (mode | RadioIdent::kRepeaterBit) : (mode & ~RadioIdent::kRepeaterBit));
    }
}

} // namespace ConfigText

namespace ConfigText {
Schema TelemetrySchemaFor(const Kind& kind);
Schema PmrSchemaFor(const Kind& kind);

// The settings with the bits owned already taken off; claim, when given,
// takes the bits of those kept.
std::vector<Setting> WithoutOwned(const std::vector<Setting>& settings, const std::vector<int>& owned,
                                  std::vector<int>* claim)
{
    // owned holds, for each address, the mask of bits already taken. Each setting keeps only its
    // free bits, and a setting with none left is dropped. A part whose address lies beyond owned
    // counts as overlap and is dropped. When claim points to owned itself, as in SchemaFor, a
    // later setting in the same call also loses the bits an earlier one kept. Example: with
    // owned[10] = 0x0F, a plain setting {10, 0xFF} keeps {10, 0xF0} and becomes a 4-bit number.
    std::vector<Setting> kept;
    for (const Setting& s : settings) {
        std::vector<FieldBits> left;
        bool overlap = false;
        for (const FieldBits& b : s.bits) {
            if (b.address < 0 || b.address >= static_cast<int>(owned.size())) {
                overlap = true; // beyond this layout's image
                continue;
            }
            const int free = b.mask & ~owned[static_cast<size_t>(b.address)];
            overlap = overlap || free != b.mask;
            if (free)
                left.push_back({b.address, free});
        }
        if (left.empty())
            continue;
        Setting k = s;
        // A presented (non-plain) setting keeps its own codec and all of its original bits, even
        // those already owned, and claims all of them.
        if (overlap && s.plain) {
            k.bits = left;
            k.codec = BitsCodec(left);
        }
        if (claim)
            for (const FieldBits& b : k.bits)
                if (b.address >= 0 && b.address < static_cast<int>(claim->size()))
                    (*claim)[static_cast<size_t>(b.address)] |= b.mask;
        kept.push_back(std::move(k));
    }
    return kept;
}

namespace {
// An engineering scroll bar: the byte is position x store factor, and the
// label reads position x shown factor in its unit ("2.5 s", "40 ms").
Codec EngineeringScrollCodec(const Engineering::Field& f)
{
    using Engineering::Shown;
    // Shown values are in ms, in whole seconds, or in tenths of a second written as seconds.
    // Example: Tenths with store factor 2 and shown factor 5 turns byte 10 into position 5, which
    // is 25 tenths and reads "2.5 s". Storing "2.5 s" gives 25, which divides by 5 into position 5
    // and writes byte 10. A byte not divisible by the store factor, or a position above the
    // maximum, shows as none.
    const QString unit = f.shown == Shown::MilliSeconds ? QStringLiteral("ms") : QStringLiteral("s");
    auto text = [f, unit](int value) {
        if (f.shown == Shown::Tenths)
            return QStringLiteral("%1.%2 s").arg(value / 10).arg(value % 10);
        return ScaledText(value, 0, unit);
    };
    Codec c;
    c.show = [f, text](const Image& image) -> std::optional<QString> {
        const int stored = ByteAt(image, f.address);
        if (stored % f.storeFactor != 0 || stored / f.storeFactor > f.maximum)
            return std::nullopt;
        return text(stored / f.storeFactor * f.shownFactor);
    };
    c.store = [f, text, unit](Image& image, const QString& input) -> std::optional<QString> {
        // Accepts up to six digits, at most one decimal digit, an optional unit that must match
        // the field's own, and spaces around them. A decimal digit is allowed only for Tenths.
        static const QRegularExpression pattern(QStringLiteral("^\\s*([0-9]{1,6})(?:\\.([0-9]))?\\s*(ms|s)?\\s*$"));
        const QString reason = QStringLiteral("must be %1 to %2%3")
                                   .arg(text(0), text(f.maximum * f.shownFactor))
                                   .arg(f.shownFactor > 1 ? QStringLiteral(" in steps of ") + text(f.shownFactor) : QString());
        const QRegularExpressionMatch m = pattern.match(input);
        if (!m.hasMatch() || (!m.captured(3).isEmpty() && m.captured(3) != unit))
            return reason;
        int value = m.captured(1).toInt();
        if (f.shown == Shown::Tenths)
            value = value * 10 + (m.captured(2).isEmpty() ? 0 : m.captured(2).toInt());
        else if (!m.captured(2).isEmpty())
            return reason;
        if (value % f.shownFactor != 0 || value / f.shownFactor > f.maximum)
            return reason;
        SetByteAt(image, f.address, value / f.shownFactor * f.storeFactor);
        return std::nullopt;
    };
    return c;
}

} // namespace

namespace {
// The DTMF tone period: 12 bits over 171 and the low half of 172, in ms.
Codec DtmfTonePeriodCodec()
{
    using namespace HardwareField;
    // The 12-bit ms value keeps its low 8 bits in kDtmfLow and its top 4 bits in the low nibble of
    // kDtmfHigh. Storing keeps the high nibble of kDtmfHigh. Example: 1000 ms = 0x3E8 writes 0xE8
    // and a nibble of 3.
    Codec c;
    c.show = [](const Image& image) -> std::optional<QString> {
        return ScaledText(ByteAt(image, kDtmfLow) | ((ByteAt(image, kDtmfHigh) & 0x0F) << 8), 0, QStringLiteral("ms"));
    };
    c.store = [](Image& image, const QString& text) -> std::optional<QString> {
        const std::optional<long long> ms = ParseNumber(text, QStringLiteral("ms"));
        if (!ms || *ms < 0 || *ms > kDtmfMaximum)
            return QStringLiteral("must be 0 ms to %1 ms").arg(kDtmfMaximum);
        SetByteAt(image, kDtmfLow, static_cast<int>(*ms & 0xFF));
        SetByteAt(image, kDtmfHigh, (ByteAt(image, kDtmfHigh) & 0xF0) | static_cast<int>(*ms >> 8));
        return std::nullopt;
    };
    return c;
}

} // namespace

// These codecs replace the raw-bits codec of the hardware fields they name. The two baud fields
// index SerialRateItems by the two low bits of their byte, with codes numbered by Listed.
std::vector<Presented> HardwarePresented()
{
    using namespace HardwareField;
    // The byte times 10 is the value in ms, in steps of 10. The maximum of 2550 lets the whole
    // byte range be shown.
    auto tens = [](int address) { return NumberCodec({.address = address, .mul = 10, .unit = QStringLiteral("ms"), .maximum = 2550}); };
    // Bit 4 is SQL-1, bit 5 SQL-2, neither SQL-3; both set is not stored,
    // and stays raw.
    return {
        {QStringLiteral("hardware_mute_open_debounce"), tens(kMuteOpenDebounce)},
        {QStringLiteral("hardware_mute_close_debounce"), tens(kMuteCloseDebounce)},
        {QStringLiteral("hardware_min_unmute"), tens(kMinUnmute)},
        {QStringLiteral("hardware_audio_power_down_delay"), tens(kAudioPowerDownDelay)},
        {QStringLiteral("hardware_beep_delay"), tens(kBeepDelay)},
        {QStringLiteral("hardware_squelch_preset"),
         ChoiceCodec(kOptions, kSquelchBits,
                     {{1, QStringLiteral("Use SQL-1")}, {2, QStringLiteral("Use SQL-2")}, {0, QStringLiteral("Use SQL-3")}})},
        {QStringLiteral("hardware_dtmf_tone_period"), DtmfTonePeriodCodec()},
        {QStringLiteral("hardware_p1_baud_rate"), ChoiceCodec(kP1Baud, 0x03, Listed(SerialRateItems()))},
        {QStringLiteral("hardware_p2_baud_rate"), ChoiceCodec(kP2Baud, 0x03, Listed(SerialRateItems()))},
    };
}

// Only inverted Bit fields get an entry here; other Bit fields get none. A Word field's maximum of
// 65535 × 125 covers every 16-bit word. Example, per the comment below: word 36800 shows as
// "460.0000 MHz".
std::vector<Presented> EngineeringPresented(Deliverable program)
{
    using namespace Engineering;
    std::vector<Presented> p;
    for (const Field& f : Fields(program)) {
        const QString name = QLatin1String(f.name);
        switch (f.kind) {
        case Engineering::Kind::Scroll:
            p.push_back({name, EngineeringScrollCodec(f)});
            break;
        case Engineering::Kind::Bit:
            // As the box shows it: checked when the bit is clear for an
            // inverted box.
            if (f.inverted)
                p.push_back({name, FlagCodec(f.address, f.mask, true)});
            break;
        case Engineering::Kind::Word:
            // w x 0.0125 MHz, in ten-thousandths of a MHz.
            p.push_back({name, NumberCodec({.address = f.address, .bytes = 2, .mul = 125, .decimals = 4,
                                           .unit = QStringLiteral("MHz"), .maximum = 65535LL * 125})});
            break;
        }
    }
    return p;
}

// "txtTxLowPower450" is tx_low_power_450, "txt625Cal" cal_625, "edtMod"
// modulation.
QString AlignmentKey(const QString& edit)
{
    // Both prefixes are tried in turn. A capital after a non-capital, or a digit after a letter,
    // starts a new underscore-separated part, so runs of capitals stay together: "txtTXPower"
    // gives "txpower". Leading digits move to the end. For "625Cal", the key is "625_cal" and the
    // first letter is at 4, so mid(4) "cal" plus "_" plus left(3) "625" gives "cal_625".
    QString name = edit;
    for (const char* prefix : {"txt", "edt"})
        if (name.startsWith(QLatin1String(prefix)))
            name = name.mid(3);
    QString key;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const QChar before = i > 0 ? name[i - 1] : QChar();
        if (i > 0 && ((c.isUpper() && !before.isUpper()) || (c.isDigit() && before.isLetter())))
            key += QLatin1Char('_');
        key += c.toLower();
    }
    const int firstLetter = static_cast<int>(std::find_if(key.begin(), key.end(), [](QChar c) { return c.isLetter(); }) - key.begin());
    if (firstLetter > 0)
        key = key.mid(firstLetter) + QLatin1Char('_') + key.left(firstLetter - 1);
    if (key == QLatin1String("mod"))
        return QStringLiteral("modulation");
    if (key == QLatin1String("bal"))
        return QStringLiteral("balance");
    return key;
}

// The factory calibration of the alignment window: bytes 3..39, each as
// its box shows it (the receive offset signed).
Group AlignmentGroup(Deliverable program)
{
    // One setting per calibration control, each owning its whole byte. The value goes through
    // Calibration::ValueOf and ByteOf, and values outside the control's range show as none. The
    // empty page lets OnPages split the group by the alignment form.
    Group group{QStringLiteral("alignment"), QString(), {}};
    for (const Calibration::Control& control : Calibration::Controls(program)) {
        Setting s;
        s.key = AlignmentKey(control.edit);
        s.bits = {{control.address, 0xFF}};
        s.control = control.edit;
        s.codec.show = [control](const Image& image) -> std::optional<QString> {
            const int value = Calibration::ValueOf(control.address, ByteAt(image, control.address));
            if (value < control.minimum || value > control.maximum)
                return std::nullopt;
            return QString::number(value);
        };
        s.codec.store = [control](Image& image, const QString& text) -> std::optional<QString> {
            const std::optional<long long> value = ParseNumber(text, QString());
            if (!value || *value < control.minimum || *value > control.maximum)
                return QStringLiteral("must be %1 to %2").arg(control.minimum).arg(control.maximum);
            SetByteAt(image, control.address, Calibration::ByteOf(static_cast<int>(*value)));
            return std::nullopt;
        };
        group.settings.push_back(std::move(s));
    }
    return group;
}

// Letters and digits are kept in lower case, and each run of other characters becomes one
// underscore, never at the start or end. Example: "Rx / Tx Options" gives "rx_tx_options", and a
// title with no letters or digits gives "".
QString PageKey(const QString& title)
{
    QString key;
    for (QChar c : title.toLower()) {
        if (c.isLetterOrNumber())
            key += c;
        else if (!key.isEmpty() && !key.endsWith(QLatin1Char('_')))
            key += QLatin1Char('_');
    }
    while (key.endsWith(QLatin1Char('_')))
        key.chop(1);
    return key;
}

// Reads a Designer .ui file. Each direct child of a QTabWidget or QStackedWidget starts a page,
// and every widget nested inside it, the page widget included, is placed on that page. A nested
// tab widget's pages become pages of their own. order holds the page keys in document order, and
// pageOf maps widget names to keys. A file that cannot be opened gives empty pages.
FormPages PagesOfForm(const QString& form)
{
    QFile file(form);
    FormPages pages;
    if (!file.open(QIODevice::ReadOnly))
        return pages;
    // Each widget's tab page (an index into titles), and the titles as they
    // are read: a page's title comes after its own start.
    struct Open {
        QString widgetClass;
        int page;    // the tab page this widget lies on, -1 for none
        bool isPage; // the widget is itself a tab page
    };
    std::vector<Open> widgets;
    std::vector<QString> titles;
    std::vector<std::pair<QString, int>> placed;
    QXmlStreamReader xml(&file);
    bool inTitle = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget")) {
            const QString widgetClass = xml.attributes().value(QLatin1String("class")).toString();
            const bool parentIsTabs = !widgets.empty() && (widgets.back().widgetClass == QLatin1String("QTabWidget") ||
                                                           widgets.back().widgetClass == QLatin1String("QStackedWidget"));
            int page = widgets.empty() ? -1 : widgets.back().page;
            if (parentIsTabs) {
                // The page's widget name is its title until a title attribute is read, so a page
                // without one keeps its widget name.
                titles.push_back(xml.attributes().value(QLatin1String("name")).toString());
                page = static_cast<int>(titles.size()) - 1;
            }
            widgets.push_back({widgetClass, page, parentIsTabs});
            if (page >= 0)
                placed.emplace_back(xml.attributes().value(QLatin1String("name")).toString(), page);
        } else if (xml.isEndElement() && xml.name() == QLatin1String("widget")) {
            if (!widgets.empty())
                widgets.pop_back();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("attribute")) {
            inTitle = !widgets.empty() && widgets.back().isPage && xml.attributes().value(QLatin1String("name")) == QLatin1String("title");
        } else if (xml.isEndElement() && xml.name() == QLatin1String("attribute")) {
            inTitle = false;
        } else if (inTitle && xml.isStartElement() && xml.name() == QLatin1String("string")) {
            // widgets.back() is the page itself here, since inTitle is set only while the
            // innermost open widget is a page.
            titles[static_cast<size_t>(widgets.back().page)] = xml.readElementText();
        }
    }
    for (const QString& title : titles)
        pages.order << PageKey(title);
    for (const auto& [name, page] : placed)
        pages.pageOf[name] = pages.order[page];
    return pages;
}

namespace {
// The forms of the windows with pages.
QString FormOf(const QString& window)
{
    // A window not listed gives an empty path, and OnPages then leaves its group whole.
    static const std::map<QString, QString> forms = {
        {QStringLiteral("telemetry"), QStringLiteral(":/windows/telemetry/Tele_edit.ui")},
        {QStringLiteral("repeater"), QStringLiteral(":/windows/telemetry/Repeater.ui")},
        {QStringLiteral("data"), QStringLiteral(":/windows/telemetry/Data_edit.ui")},
        {QStringLiteral("cb_options"), QStringLiteral(":/windows/pmr/Cb_opts.ui")},
        {QStringLiteral("hardware"), QStringLiteral(":/windows/service/Adv_edit.ui")},
        {QStringLiteral("engineering"), QStringLiteral(":/windows/service/Eng_edit.ui")},
        {QStringLiteral("alignment"), QStringLiteral(":/windows/service/Tune_radio.ui")},
    };
    const auto it = forms.find(window);
    return it == forms.end() ? QString() : it->second;
}

// A window's settings under the pages their controls lie on, in tab
// order; the others stay directly under the window.
std::vector<Group> OnPages(const Group& group)
{
    // A group already on a page, or one without a form, is returned unchanged. Each form is parsed
    // once and kept in the static cache. The output starts with the window-level group, followed
    // by one group per page in tab order. Groups left empty are removed.
    const QString form = FormOf(group.window);
    if (form.isEmpty() || !group.page.isEmpty())
        return {group};
    static std::map<QString, FormPages> cache;
    auto cached = cache.find(form);
    if (cached == cache.end())
        cached = cache.emplace(form, PagesOfForm(form)).first;
    const FormPages& pages = cached->second;
    std::vector<Group> out{Group{group.window, QString(), {}}};
    for (const QString& page : pages.order)
        out.push_back(Group{group.window, page, {}});
    for (const Setting& s : group.settings) {
        auto page = pages.pageOf.find(s.control);
        if (page == pages.pageOf.end()) {
            // ql4100 names its radio type boxes chkRadioTypeBitN when it
            // makes the window; the form has chkRadioTypeN.
            static const QRegularExpression bit(QStringLiteral("Bit([0-9])$"));
            // Example: "chkRadioTypeBit3" is looked up as "chkRadioType3". The replacement works
            // on a copy, so s.control is unchanged.
            page = pages.pageOf.find(QString(s.control).replace(bit, QStringLiteral("\\1")));
        }
        const QString key = page == pages.pageOf.end() ? QString() : page->second;
        // find_if always finds a group: every pageOf value comes from order, and an empty key
        // matches the first, window-level group.
        std::find_if(out.begin(), out.end(), [&](const Group& g) { return g.page == key; })->settings.push_back(s);
    }
    std::erase_if(out, [](const Group& g) { return g.settings.empty(); });
    return out;
}
} // namespace

// Windows share bits (the engineering window sets some the editors set
// too): the first window in the schema's order keeps them, and a later
// setting left with none of its own is not listed again.
Schema SchemaFor(const Kind& kind)
{
    // Order matters. Header bits are owned first, then each group in schema order claims its bits,
    // so the earliest window keeps shared bits. The alignment group is appended last, so it loses
    // any bits a window took before it. Paging runs after ownership, so splitting into pages
    // changes no claims.
    Schema schema = kind.program == Deliverable::Pmr ? PmrSchemaFor(kind) : TelemetrySchemaFor(kind);
    schema.groups.push_back(AlignmentGroup(kind.program));
    std::vector<int> owned(static_cast<size_t>(kind.size), 0);
    for (const FieldBits& b : schema.headerBits)
        owned[static_cast<size_t>(b.address)] |= b.mask;
    for (Group& g : schema.groups)
        g.settings = WithoutOwned(g.settings, owned, &owned);
    std::vector<Group> paged;
    for (const Group& g : schema.groups)
        for (Group& page : OnPages(g))
            paged.push_back(std::move(page));
    schema.groups = std::move(paged);
    // Records own their own bits, apart from the windows' bits.
    for (RecordList& l : schema.lists) {
        auto settings = l.settings;
        // owned is copied in its final state, so each record drops the header and window bits.
        // Records pass no claim, so they do not take bits from one another.
        l.settings = [settings, owned](const Image& image, int n) { return WithoutOwned(settings(image, n), owned, nullptr); };
    }
    return schema;
}
} // namespace ConfigText
