/*
 * Turns an image into a YAML text of named settings and back, both driven by the Schema that
 * SchemaFor gives for the image's Kind. Export emits the header, then each window's settings and
 * pages, then each record list, and marks in a per-byte mask the bits of every setting that
 * showed; each byte whose mask is not full goes out whole under "raw" as hex tokens. Import reads
 * the header into a Kind, starts from the base or a factory image, writes the kind, then stores
 * raw blocks, windows and record lists in that order, so settings overwrite raw bytes. Any refusal
 * deep inside is thrown as Stop and returned as a Refusal with its line. NamesReference lists
 * every setting key with its factory value as Markdown.
 */
#include "config/ConfigText.h"

#include <yaml-cpp/yaml.h>

#include <QRegularExpression>
#include <map>
#include <set>

namespace ConfigText {

namespace {

// Tokens per raw line. A run token counts once, so one line can cover many more than 16 bytes.
constexpr int kRawTokensPerLine = 16;
// With 4, a run of five equal bytes becomes "ff*5", while four or fewer are written out one token
// each.
constexpr int kShortRun = 4; // runs longer than this go out as "ff*n"

std::string Std(const QString& text)
{
    return text.toStdString();
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The header's program names. Pmr gives ql4100p and any other program gives ql4100; HeaderKind
// accepts only these two.
QString ProgramName(Deliverable program)
{
    return program == Deliverable::Pmr ? QStringLiteral("ql4100p") : QStringLiteral("ql4100");
}

// ORs each field's mask into the owned mask of its byte. Addresses outside the image are skipped.
// A byte counts as fully shown only when its owned mask reaches 0xFF.
void Own(std::vector<int>& owned, const std::vector<FieldBits>& bits)
{
    for (const FieldBits& b : bits)
        if (b.address >= 0 && b.address < static_cast<int>(owned.size()))
            owned[static_cast<size_t>(b.address)] |= b.mask;
}

// The settings that show, as pairs of key and text; their bits are owned.
std::vector<std::pair<QString, QString>> Shown(const std::vector<Setting>& settings, const Image& image,
                                               std::vector<int>& owned)
{
    // A setting whose show gives none adds no pair and leaves its bits unowned, so its bytes end
    // up in raw.
    std::vector<std::pair<QString, QString>> out;
    for (const Setting& s : settings)
        if (const std::optional<QString> text = s.codec.show(image)) {
            out.emplace_back(s.key, *text);
            Own(owned, s.bits);
        }
    return out;
}

// Texts other YAML readers would take for something else (an ident
// "007" for the number 7, a name "NO" for false) go out in quotes.
bool NeedsQuotes(const QString& value)
{
    // Matches a leading zero after an optional sign ("007", "-01"), the words y, n, yes, no, on,
    // off and null, and "~", in any case.
    static const QRegularExpression ambiguous(QStringLiteral("^([+-]?0[0-9].*|y|n|yes|no|on|off|null|~)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    return ambiguous.match(value).hasMatch();
}

// Writes each pair as key and value in the given order into a map the caller has already begun and
// will end.
void EmitPairs(YAML::Emitter& out, const std::vector<std::pair<QString, QString>>& pairs)
{
    for (const auto& [key, value] : pairs) {
        out << YAML::Key << Std(key) << YAML::Value;
        if (NeedsQuotes(value))
            out << YAML::DoubleQuoted;
        out << Std(value);
    }
}

// Bytes as "00 12 ff*40": a run of one value longer than kShortRun is
// one token.
std::vector<QString> RawTokens(const Image& image, int from, int to)
{
    // For example, bytes 00 12 followed by forty ff give "00", "12", "ff*40", while three ff give
    // "ff", "ff", "ff". Values are two lower-case hex digits.
    std::vector<QString> tokens;
    for (int a = from; a < to;) {
        int b = a;
        while (b < to && image[static_cast<size_t>(b)] == image[static_cast<size_t>(a)])
            ++b;
        const QString hex = QStringLiteral("%1").arg(image[static_cast<size_t>(a)], 2, 16, QLatin1Char('0'));
        if (b - a > kShortRun) {
            tokens.push_back(hex + QStringLiteral("*%1").arg(b - a));
        } else {
            for (int i = a; i < b; ++i)
                tokens.push_back(hex);
        }
        a = b;
    }
    return tokens;
}

// The number of bytes a token stands for: 40 for "ff*40" and 1 for a plain byte. It moves the
// start address of the next raw line.
int TokenCount(const QString& token)
{
    const int star = token.indexOf(QLatin1Char('*'));
    return star < 0 ? 1 : token.mid(star + 1).toInt();
}

} // namespace

// Gives an empty array when KindOf refuses the image, with reason filled in by KindOf. The
// header's bits are owned first, so they never count against a byte's raw output.
QByteArray Export(Deliverable program, const Image& image, QString* reason)
{
    const std::optional<Kind> kind = KindOf(program, image, reason);
    if (!kind)
        return {};
    const Schema schema = SchemaFor(*kind);
    std::vector<int> owned(image.size(), 0);
    Own(owned, schema.headerBits);

    YAML::Emitter out;
    out << YAML::Comment("QL4100 configuration: see docs/config-format.md") << YAML::Newline;
    out << YAML::BeginMap;
    // The header keys come out in a fixed order, and layout appears only for ql4100p: "extended"
    // for an 8192-byte image and "short" otherwise.
    out << YAML::Key << "format" << YAML::Value << kFormat;
    out << YAML::Key << "program" << YAML::Value << Std(ProgramName(program));
    out << YAML::Key << "radio_type" << YAML::Value << Std(kind->radioType);
    if (program == Deliverable::Pmr)
        out << YAML::Key << "layout" << YAML::Value << (kind->size == 8192 ? "extended" : "short");

    // Windows in order; a window's pages follow their window.
    std::vector<QString> windows;
    // Windows are taken in the order of their first group. A window's groups need not be adjacent
    // in the schema.
    for (const Group& g : schema.groups)
        if (std::find(windows.begin(), windows.end(), g.window) == windows.end())
            windows.push_back(g.window);
    for (const QString& window : windows) {
        out << YAML::Key << Std(window) << YAML::Value << YAML::BeginMap;
        // A window's direct settings go first and its pages follow as nested maps. A window with
        // only pages writes no direct pairs.
        for (const Group& g : schema.groups)
            if (g.window == window && g.page.isEmpty())
                EmitPairs(out, Shown(g.settings, image, owned));
        for (const Group& g : schema.groups)
            if (g.window == window && !g.page.isEmpty()) {
                out << YAML::Key << Std(g.page) << YAML::Value << YAML::BeginMap;
                EmitPairs(out, Shown(g.settings, image, owned));
                out << YAML::EndMap;
            }
        out << YAML::EndMap;
    }

    for (const RecordList& list : schema.lists) {
        out << YAML::Key << Std(list.key) << YAML::Value << YAML::BeginSeq;
        // Each listed number becomes one sequence item that opens with the number key. Its
        // settings are made for that number and image.
        for (int n : list.listed(image)) {
            out << YAML::BeginMap << YAML::Key << Std(list.numberKey) << YAML::Value << n;
            EmitPairs(out, Shown(list.settings(image, n), image, owned));
            out << YAML::EndMap;
        }
        out << YAML::EndSeq;
    }

    // Every byte with a bit no setting showed, whole, as blocks of
    // neighbouring addresses.
    out << YAML::Key << "raw" << YAML::Value << YAML::BeginMap;
    // A maximal stretch of bytes that are not fully owned is written whole. Partly owned bytes
    // therefore hold their shown bits twice, and Import stores raw before the settings so the
    // settings win.
    const int size = static_cast<int>(image.size());
    for (int a = 0; a < size;) {
        if (owned[static_cast<size_t>(a)] == 0xFF) {
            ++a;
            continue;
        }
        int end = a;
        while (end < size && owned[static_cast<size_t>(end)] != 0xFF)
            ++end;
        const std::vector<QString> tokens = RawTokens(image, a, end);
        int address = a;
        // Each chunk of 16 tokens is keyed by the address of its first byte. For example, a
        // stretch at 0x0100 whose first line is "ff*40" plus fifteen single bytes covers 55 bytes,
        // so the next key is 0x0137.
        for (size_t t = 0; t < tokens.size(); t += kRawTokensPerLine) {
            QStringList line;
            int count = 0;
            for (size_t i = t; i < std::min(tokens.size(), t + kRawTokensPerLine); ++i) {
                line << tokens[i];
                count += TokenCount(tokens[i]);
            }
            out << YAML::Key << Std(QStringLiteral("0x%1").arg(address, 4, 16, QLatin1Char('0'))) << YAML::Value
                << Std(line.join(QLatin1Char(' ')));
            address += count;
        }
        a = end;
    }
    out << YAML::EndMap;
    out << YAML::EndMap;
    // The emitter's buffer is copied out, and a final newline is added because the emitter ends
    // without one.
    QByteArray text(out.c_str(), static_cast<qsizetype>(out.size()));
    text += '\n';
    return text;
}

// One section per kind, with the PMR program shown only in its 8192-byte layout. A kind the
// factory gives no image for is skipped without a note.
QString NamesReference(const FactoryImage& factory)
{
    const Kind kinds[] = {
        {Deliverable::Telemetry, QStringLiteral("telemetry"), 2048},
        {Deliverable::Telemetry, QStringLiteral("repeater"), 2048},
        {Deliverable::Telemetry, QStringLiteral("data"), 2048},
        {Deliverable::Pmr, QStringLiteral("pmr"), 8192},
    };
    QStringList out;
    out << QStringLiteral("# Setting names of the configuration text") << QString()
        << QStringLiteral("Every window's settings for each kind of image, with the value the factory")
        << QStringLiteral("programming file shows (\"-\" where it holds nothing the window shows). The")
        << QStringLiteral("format is described in [config-format.md](config-format.md). This file is")
        << QStringLiteral("made by `build/src/config/ql41-config-names > docs/config-names.md`; a test")
        << QStringLiteral("keeps it in step with the programs.");
    // A cell is "-" when show gives none, "(empty)" for an empty text, and otherwise a code span
    // with each "|" escaped so it cannot split the table row.
    auto cell = [](const std::optional<QString>& value) {
        if (!value)
            return QStringLiteral("-");
        if (value->isEmpty())
            return QStringLiteral("(empty)");
        return QStringLiteral("`%1`").arg(QString(*value).replace(QLatin1Char('|'), QStringLiteral("\\|")));
    };
    for (const Kind& kind : kinds) {
        QString reason;
        std::optional<Image> image = factory(kind, &reason);
        if (!image)
            continue;
        // The kind is written first so the shown values are those of an image of exactly this
        // radio type.
        StoreKind(kind, *image);
        const Schema schema = SchemaFor(kind);
        const QString program = kind.program == Deliverable::Pmr ? QStringLiteral("ql4100p") : QStringLiteral("ql4100");
        out << QString() << QStringLiteral("## %1, radio_type: %2%3")
                                .arg(program, kind.radioType,
                                     kind.program == Deliverable::Pmr ? QStringLiteral(" (extended layout; the short one has fewer channels and memories)") : QString());
        for (const Group& g : schema.groups) {
            out << QString() << QStringLiteral("### `%1`").arg(g.page.isEmpty() ? g.window : g.window + QLatin1Char('.') + g.page)
                << QString() << QStringLiteral("| setting | factory value |") << QStringLiteral("|---|---|");
            for (const Setting& s : g.settings)
                out << QStringLiteral("| `%1` | %2 |").arg(s.key, cell(s.codec.show(*image)));
        }
        for (const RecordList& l : schema.lists) {
            const std::vector<int> listed = l.listed(*image);
            // A record list shows one sample item: the first listed number, or 1 when the image
            // lists none.
            const int n = listed.empty() ? 1 : listed.front();
            out << QString() << QStringLiteral("### `%1` (each item, here %2 %3)").arg(l.key, l.numberKey).arg(n)
                << QString() << QStringLiteral("| setting | factory value |") << QStringLiteral("|---|---|")
                << QStringLiteral("| `%1` | `%2` |").arg(l.numberKey).arg(n);
            for (const Setting& s : l.settings(*image, n))
                out << QStringLiteral("| `%1` | %2 |").arg(s.key, cell(s.codec.show(*image)));
        }
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString Refusal::Text() const
{
    QString text = QStringLiteral("line %1: ").arg(line);
    if (!setting.isEmpty())
        text += setting + QStringLiteral(": ");
    return text + reason;
}

// Decides by extension only, .yaml or .yml in any case, without reading the file.
bool IsTextFile(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".yaml"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".yml"), Qt::CaseInsensitive);
}

namespace {

// Carries a refusal out of the nested readers as an exception. Only Import's second try catches
// it, so every helper here that refuses must run inside that try.
struct Stop {
    Refusal refusal;
};

// yaml-cpp counts lines from zero, so one is added. A node with no mark, such as a default-made
// one, gives 0.
int LineOf(const YAML::Node& node)
{
    const YAML::Mark mark = node.Mark();
    return mark.is_null() ? 0 : mark.line + 1;
}

[[noreturn]] void Refuse(const YAML::Node& node, const QString& setting, const QString& reason)
{
    throw Stop{Refusal{LineOf(node), setting, reason}};
}

// An empty value has no place of its own: its key's line is named.
QString Scalar(const YAML::Node& node, const QString& setting, const YAML::Node& key = YAML::Node())
{
    // A null value is reported at its key's line when that key is known, because the empty node's
    // own mark may be missing.
    if (node.IsNull())
        Refuse(key.IsDefined() && !key.Mark().is_null() ? key : node, setting, QStringLiteral("has no value"));
    if (!node.IsScalar())
        Refuse(node, setting, QStringLiteral("must be a single value"));
    return Q(node.Scalar());
}

struct Entry {
    QString key;
    YAML::Node keyNode;
    YAML::Node node;
};

// A map's keys in text order, each checked to be a plain key given once.
std::vector<Entry> Entries(const YAML::Node& map, const QString& where)
{
    // A null under a named place is an empty map. At the root, where is empty, so a null document
    // is refused as not a map.
    if (map.IsNull() && !where.isEmpty())
        return {}; // a window named with nothing under it
    if (!map.IsMap())
        Refuse(map, where, QStringLiteral("must be a map of settings"));
    std::vector<Entry> out;
    std::set<QString> seen;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it->first.IsScalar())
            Refuse(it->first, where, QStringLiteral("has a key that is not a name"));
        const QString key = Q(it->first.Scalar());
        const QString name = where.isEmpty() ? key : where + QLatin1Char('.') + key;
        // Keys compare as exact text, and a duplicate is refused at its second occurrence as
        // where.key.
        if (!seen.insert(key).second)
            Refuse(it->first, name, QStringLiteral("is given twice"));
        out.push_back(Entry{key, it->first, it->second});
    }
    return out;
}

// Entries refuses duplicate keys, so there is at most one match. The pointer stays valid only
// while the vector lives.
const Entry* FindEntry(const std::vector<Entry>& entries, const QString& key)
{
    for (const Entry& entry : entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

const YAML::Node* Find(const std::vector<Entry>& entries, const QString& key)
{
    const Entry* entry = FindEntry(entries, key);
    return entry ? &entry->node : nullptr;
}

// The pages of a window, each with its settings' keys: to point a setting
// given directly under the window to its page.
using PageKeys = std::map<QString, std::set<QString>>;

// Stores each entry through its setting's codec in text order. Keys in skip are left for the
// caller, which passes the window's page names or the record's number and lead keys.
void StoreSettings(const std::vector<Entry>& entries, const std::vector<Setting>& settings,
                   const QString& where, Image& image, const std::set<QString>& skip = {},
                   const PageKeys& pages = {})
{
    for (const auto& [key, keyNode, node] : entries) {
        if (skip.count(key))
            continue;
        const QString name = where + QLatin1Char('.') + key;
        const Setting* setting = nullptr;
        for (const Setting& s : settings)
            if (s.key == key)
                setting = &s;
        // An unknown key that belongs to a page is pointed to that page. Otherwise a dotted place
        // without a bracket, such as "hardware.port_0", is a page, while a window or a record item
        // such as "channels[channel 3]" is reported as a window.
        if (!setting) {
            for (const auto& [page, keys] : pages)
                if (keys.count(key))
                    Refuse(keyNode, name, QStringLiteral("is a setting of the page %1.%2").arg(where, page));
            Refuse(keyNode, name, where.contains(QLatin1Char('.')) && !where.contains(QLatin1Char('['))
                                      ? QStringLiteral("is not a setting of this page")
                                      : QStringLiteral("is not a setting of this window"));
        }
        // When a codec refuses, settings stored earlier stay in the image, but Import then returns
        // only the refusal.
        if (const std::optional<QString> why = setting->codec.store(image, Scalar(node, name, keyNode)))
            Refuse(node, name, *why);
    }
}

// Each key is 0x and one to four hex digits inside the image. Its value is space-separated tokens
// written from that address onward, and blocks are applied in text order, so a later block
// overwrites an earlier one.
void StoreRaw(const YAML::Node& raw, Image& image)
{
    static const QRegularExpression token(QStringLiteral("^([0-9A-Fa-f]{2})(?:\\*([0-9]{1,5}))?$"));
    for (const auto& [key, keyNode, node] : Entries(raw, QStringLiteral("raw"))) {
        const QString name = QStringLiteral("raw.") + key;
        static const QRegularExpression hex(QStringLiteral("^0[xX][0-9A-Fa-f]{1,4}$"));
        bool ok = hex.match(key).hasMatch();
        // The hex text after "0x" is parsed again to get the number, and ok records whether that
        // succeeded.
        const int address = ok ? key.mid(2).toInt(&ok, 16) : -1;
        if (!ok || address < 0 || address >= static_cast<int>(image.size()))
            Refuse(node, name, QStringLiteral("is not an address of this image (0x0000 to 0x%1)").arg(image.size() - 1, 4, 16, QLatin1Char('0')));
        int a = address;
        for (const QString& t : Scalar(node, name, keyNode).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = token.match(t);
            if (!m.hasMatch())
                Refuse(node, name, QStringLiteral("\"%1\" is not a hexadecimal byte (\"ff\", or \"ff*20\" for 20 of them)").arg(t));
            const int value = m.captured(1).toInt(nullptr, 16);
            const int count = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
            // A count of zero is refused. On a 2048-byte image, "0x07f0: ff*16" fills up to the
            // last byte, while "ff*17" runs one byte past the end and is refused.
            if (count < 1 || a + count > static_cast<int>(image.size()))
                Refuse(node, name, QStringLiteral("runs past the end of the image"));
            for (int i = 0; i < count; ++i)
                image[static_cast<size_t>(a++)] = static_cast<uint8_t>(value);
        }
    }
}

// The format must be present and equal kFormat. A base fixes program, radio type and size, and the
// text may only agree with them. Without a base, program is required, and radio_type and layout
// then override its defaults.
Kind HeaderKind(const std::vector<Entry>& root, const YAML::Node& doc,
                const std::optional<Image>& base)
{
    const Entry* formatEntry = FindEntry(root, QStringLiteral("format"));
    const YAML::Node* format = formatEntry ? &formatEntry->node : nullptr;
    if (!format)
        Refuse(doc, QStringLiteral("format"), QStringLiteral("is missing: the text must start with \"format: 1\""));
    // The format is read as a plain whole number with no unit, so a text such as "one" is refused
    // with its own wording echoed.
    const std::optional<long long> version = ParseNumber(Scalar(*format, QStringLiteral("format"), formatEntry->keyNode), QString());
    if (!version || *version != kFormat)
        Refuse(*format, QStringLiteral("format"),
               QStringLiteral("is %1; this program reads format %2").arg(Q(format->Scalar())).arg(kFormat));

    Kind kind;
    std::optional<Kind> baseKind;
    if (base) {
        // The base's own program is taken from its size and type byte, as
        // the programs tell their files apart.
        const Deliverable program = (base->size() == 8192 || ByteAt(*base, 50) == 2) ? Deliverable::Pmr : Deliverable::Telemetry;
        QString why;
        // A base that KindOf refuses is reported under "--base" with KindOf's reason.
        baseKind = KindOf(program, *base, &why);
        if (!baseKind)
            Refuse(doc, QStringLiteral("--base"), why);
        kind = *baseKind;
    }

    const Entry* programEntry = FindEntry(root, QStringLiteral("program"));
    const YAML::Node* program = programEntry ? &programEntry->node : nullptr;
    if (program) {
        const QString p = Scalar(*program, QStringLiteral("program"), programEntry->keyNode);
        if (p != QLatin1String("ql4100") && p != QLatin1String("ql4100p"))
            Refuse(*program, QStringLiteral("program"), QStringLiteral("must be ql4100 or ql4100p"));
        const Deliverable d = p == QLatin1String("ql4100p") ? Deliverable::Pmr : Deliverable::Telemetry;
        if (baseKind && d != baseKind->program)
            Refuse(*program, QStringLiteral("program"), QStringLiteral("is %1, but the base is a %2 file").arg(p, ProgramName(baseKind->program)));
        // Without a base, the program alone gives its default radio type and the 2048-byte size,
        // until radio_type or layout say otherwise.
        if (!baseKind) {
            kind.program = d;
            kind.radioType = d == Deliverable::Pmr ? QStringLiteral("pmr") : QStringLiteral("telemetry");
            kind.size = 2048;
        }
    } else if (!baseKind) {
        Refuse(doc, QStringLiteral("program"), QStringLiteral("is missing (ql4100 or ql4100p)"));
    }

    if (const Entry* typeEntry = FindEntry(root, QStringLiteral("radio_type"))) {
        const YAML::Node* type = &typeEntry->node;
        const QString t = Scalar(*type, QStringLiteral("radio_type"), typeEntry->keyNode);
        const QStringList allowed = kind.program == Deliverable::Pmr
                                        ? QStringList{QStringLiteral("pmr")}
                                        : QStringList{QStringLiteral("telemetry"), QStringLiteral("repeater"), QStringLiteral("data")};
        if (!allowed.contains(t))
            Refuse(*type, QStringLiteral("radio_type"), QStringLiteral("must be %1 for %2").arg(allowed.join(QStringLiteral(", ")), ProgramName(kind.program)));
        kind.radioType = t;
    }

    if (const Entry* layoutEntry = FindEntry(root, QStringLiteral("layout"))) {
        const YAML::Node* layout = &layoutEntry->node;
        const QString l = Scalar(*layout, QStringLiteral("layout"), layoutEntry->keyNode);
        if (kind.program != Deliverable::Pmr)
            Refuse(*layout, QStringLiteral("layout"), QStringLiteral("is a ql4100p setting"));
        if (l != QLatin1String("short") && l != QLatin1String("extended"))
            Refuse(*layout, QStringLiteral("layout"), QStringLiteral("must be short or extended"));
        const int size = l == QLatin1String("extended") ? 8192 : 2048;
        // With a base, the layout must match its size, since the base is used whole without
        // resizing.
        if (baseKind && size != baseKind->size)
            Refuse(*layout, QStringLiteral("layout"),
                   QStringLiteral("is %1, but the base is a %2-byte file").arg(l).arg(baseKind->size));
        kind.size = size;
    }
    return kind;
}

} // namespace

// Runs in a fixed order: header, starting image, kind bits, unknown top keys, raw, windows, record
// lists. The first refusal ends the import and returns it in place of an image.
std::variant<Imported, Refusal> Import(const QByteArray& text, const std::optional<Image>& base,
                                       const FactoryImage& factory)
{
    YAML::Node doc;
    try {
        // A syntax error is reported at the error mark's line, with no setting named.
        doc = YAML::Load(text.toStdString());
    } catch (const YAML::Exception& e) {
        return Refusal{e.mark.is_null() ? 0 : e.mark.line + 1, QString(), QStringLiteral("not readable YAML: %1").arg(Q(e.msg))};
    }
    try {
        if (!doc.IsMap())
            Refuse(doc, QString(), QStringLiteral("the text must be a map that starts with \"format: 1\""));
        const std::vector<Entry> root = Entries(doc, QString());
        const Kind kind = HeaderKind(root, doc, base);

        Image image;
        if (base) {
            image = *base;
        } else {
            QString why;
            const std::optional<Image> made = factory(kind, &why);
            if (!made)
                Refuse(doc, QString(), QStringLiteral("no factory image to start from: %1").arg(why));
            image = *made;
            // The factory image is sized to the kind. For the extended layout a shorter factory
            // image grows to 8192 bytes, and the added bytes are 0xFF.
            image.resize(static_cast<size_t>(kind.size), 0xFF);
        }
        // The header is written before raw is stored, so a raw block covering a header byte
        // overwrites what StoreKind wrote.
        StoreKind(kind, image);

        const Schema schema = SchemaFor(kind);
        // Allowed top keys are the header keys, raw, every window and every list. Anything else is
        // refused with the kind in the message.
        std::set<QString> known{QStringLiteral("format"), QStringLiteral("program"), QStringLiteral("radio_type"),
                                QStringLiteral("layout"), QStringLiteral("raw")};
        for (const Group& g : schema.groups)
            known.insert(g.window);
        for (const RecordList& l : schema.lists)
            known.insert(l.key);
        for (const auto& [key, keyNode, node] : root)
            if (!known.count(key))
                Refuse(keyNode, key, QStringLiteral("is not a window of a %1 %2 configuration").arg(ProgramName(kind.program), kind.radioType));

        // Raw goes before windows and lists so that each setting's bits overwrite the same bits in
        // raw's whole bytes.
        if (const YAML::Node* raw = Find(root, QStringLiteral("raw")))
            StoreRaw(*raw, image);

        // Windows in the schema's order: the hardware comes before the
        // channels, whose frequencies depend on the band.
        std::set<QString> done;
        // Each window is handled once, at its first group. The done set stops its later groups
        // from starting it again.
        for (const Group& first : schema.groups) {
            if (done.count(first.window))
                continue;
            done.insert(first.window);
            const YAML::Node* node = Find(root, first.window);
            if (!node)
                continue;
            const std::vector<Entry> entries = Entries(*node, first.window);
            std::vector<Setting> direct;
            std::set<QString> pages;
            PageKeys pageKeys;
            for (const Group& g : schema.groups)
                if (g.window == first.window) {
                    if (g.page.isEmpty()) {
                        direct.insert(direct.end(), g.settings.begin(), g.settings.end());
                    } else {
                        pages.insert(g.page);
                        for (const Setting& s : g.settings)
                            pageKeys[g.page].insert(s.key);
                    }
                }
            // Page names are skipped here and stored below from their nested maps in schema order.
            // Page keys given directly under the window are refused with a pointer to their page.
            StoreSettings(entries, direct, first.window, image, pages, pageKeys);
            for (const Group& g : schema.groups)
                if (g.window == first.window && !g.page.isEmpty())
                    if (const YAML::Node* page = Find(entries, g.page)) {
                        const QString where = first.window + QLatin1Char('.') + g.page;
                        StoreSettings(Entries(*page, where), g.settings, where, image);
                    }
        }

        for (const RecordList& list : schema.lists) {
            const YAML::Node* node = Find(root, list.key);
            if (!node)
                continue;
            // A list key with nothing under it stores no records.
            if (node->IsNull())
                continue;
            if (!node->IsSequence())
                Refuse(*node, list.key, QStringLiteral("must be a list of items that start with \"- %1: n\"").arg(list.numberKey));
            std::set<int> seen;
            for (const YAML::Node& item : *node) {
                const std::vector<Entry> entries = Entries(item, list.key);
                const Entry* numberEntry = FindEntry(entries, list.numberKey);
                const YAML::Node* number = numberEntry ? &numberEntry->node : nullptr;
                if (!number)
                    Refuse(item, list.key, QStringLiteral("has an item without \"%1\"").arg(list.numberKey));
                const QString numberName = list.key + QLatin1Char('.') + list.numberKey;
                const std::optional<long long> n = ParseNumber(Scalar(*number, numberName, numberEntry->keyNode), QString());
                // The number must parse and lie in 0..100000 before list.refuse sees it. The
                // duplicate check comes after, so a refused number reports refuse's reason even
                // when it is repeated.
                if (!n || *n < 0 || *n > 100000)
                    Refuse(*number, numberName, QStringLiteral("must be a whole number"));
                const int c = static_cast<int>(*n);
                if (const std::optional<QString> why = list.refuse(image, c))
                    Refuse(*number, numberName, *why);
                if (!seen.insert(c).second)
                    Refuse(*number, numberName, QStringLiteral("%1 is listed twice").arg(c));
                const QString where = QStringLiteral("%1[%2 %3]").arg(list.key, list.numberKey).arg(c);
                std::set<QString> skip{list.numberKey};
                // The lead setting is stored with the settings made before it, and the settings
                // are then made again from the changed image. The remaining keys are therefore
                // checked against the record as its new lead makes it.
                if (const Entry* lead = list.leadKey.isEmpty() ? nullptr : FindEntry(entries, list.leadKey)) {
                    StoreSettings({*lead}, list.settings(image, c), where, image);
                    skip.insert(list.leadKey);
                }
                StoreSettings(entries, list.settings(image, c), where, image, skip);
            }
        }
        return Imported{kind, image};
    } catch (const Stop& stop) {
        return stop.refusal;
    } catch (const YAML::Exception& e) {
        return Refusal{e.mark.is_null() ? 0 : e.mark.line + 1, QString(), Q(e.msg)};
    }
}

} // namespace ConfigText
