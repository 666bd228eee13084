#include "config/ConfigText.h"
#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <random>

using namespace ConfigText;

namespace {

using configtest::Factory;

// A kind's image with the type bytes that make it that kind.
struct Case {
    const char* name;
    Deliverable program;
    const char* radioType;
    int size;
};
const Case kCases[] = {
    {"telemetry", Deliverable::Telemetry, "telemetry", 2048},
    {"repeater", Deliverable::Telemetry, "repeater", 2048},
    {"data", Deliverable::Telemetry, "data", 2048},
    {"pmr_short", Deliverable::Pmr, "pmr", 2048},
    {"pmr_extended", Deliverable::Pmr, "pmr", 8192},
};

Kind KindOfCase(const Case& c)
{
    return Kind{c.program, QString::fromLatin1(c.radioType), c.size};
}

Image RandomImage(const Case& c, std::mt19937& random)
{
    Image image(static_cast<size_t>(c.size));
    for (uint8_t& b : image)
        b = static_cast<uint8_t>(random());
    StoreKind(KindOfCase(c), image);
    return image;
}

Image FactoryImage(const Case& c)
{
    Image image = *Factory(KindOfCase(c), nullptr);
    StoreKind(KindOfCase(c), image);
    return image;
}

Image RoundTrip(const Case& c, const Image& image, const std::optional<Image>& base = std::nullopt)
{
    QString reason;
    const QByteArray text = Export(c.program, image, &reason);
    EXPECT_FALSE(text.isEmpty()) << reason.toStdString();
    const auto result = Import(text, base, Factory);
    if (const Refusal* r = std::get_if<Refusal>(&result)) {
        ADD_FAILURE() << c.name << ": " << r->Text().toStdString() << "\n" << text.toStdString();
        return {};
    }
    return std::get<Imported>(result).image;
}

class EachKind : public ::testing::TestWithParam<Case> {};

TEST_P(EachKind, FactoryImageComesBackByteForByte)
{
    const Image image = FactoryImage(GetParam());
    EXPECT_EQ(RoundTrip(GetParam(), image), image);
}

TEST_P(EachKind, RandomImagesComeBackByteForByte)
{
    std::mt19937 random(1234);
    for (int i = 0; i < 40; ++i) {
        const Image image = RandomImage(GetParam(), random);
        const Image back = RoundTrip(GetParam(), image);
        ASSERT_EQ(back, image) << "image " << i;
    }
}

// Whatever a setting shows, stored into another image, sets its own bits
// as they were and no other bit.
TEST_P(EachKind, EverySettingStoresWhatItShowsAndOnlyItsBits)
{
    std::mt19937 random(99);
    const Schema schema = SchemaFor(KindOfCase(GetParam()));
    for (int i = 0; i < 30; ++i) {
        const Image image = RandomImage(GetParam(), random);
        const Image other = RandomImage(GetParam(), random);
        for (const Setting& s : configtest::AllSettings(schema, image)) {
            const std::optional<QString> text = s.codec.show(image);
            if (!text)
                continue;
            Image target = other;
            const std::optional<QString> refused = s.codec.store(target, *text);
            ASSERT_FALSE(refused) << s.key.toStdString() << " = " << text->toStdString() << ": " << refused->toStdString();
            for (size_t a = 0; a < image.size(); ++a) {
                int mask = 0;
                for (const FieldBits& b : s.bits)
                    if (b.address == static_cast<int>(a))
                        mask |= b.mask;
                ASSERT_EQ(target[a] & mask, image[a] & mask) << s.key.toStdString() << " at " << a;
                ASSERT_EQ(target[a] & ~mask, other[a] & ~mask) << s.key.toStdString() << " wrote " << a;
            }
        }
    }
}

// No two settings (nor a setting and the header) own the same bit, so
// the order the text names them in does not matter.
TEST_P(EachKind, SettingsOwnDisjointBits)
{
    std::mt19937 random(7);
    const Image image = RandomImage(GetParam(), random);
    const Schema schema = SchemaFor(KindOfCase(GetParam()));
    std::vector<int> owned(image.size(), 0);
    auto own = [&](const QString& key, const std::vector<FieldBits>& bits) {
        for (const FieldBits& b : bits) {
            ASSERT_EQ(owned[static_cast<size_t>(b.address)] & b.mask, 0) << key.toStdString() << " at " << b.address;
            owned[static_cast<size_t>(b.address)] |= b.mask;
        }
    };
    own(QStringLiteral("header"), schema.headerBits);
    for (const Group& g : schema.groups)
        for (const Setting& s : g.settings)
            own(g.window + QLatin1Char('.') + s.key, s.bits);
    for (const RecordList& l : schema.lists)
        for (int n : l.listed(image))
            for (const Setting& s : l.settings(image, n))
                own(l.key + QString::number(n) + QLatin1Char('.') + s.key, s.bits);
}

// An image with every setting the windows show set to an unusual value:
// each setting takes what it shows on random images, over the factory
// image, and names and tags take a few of the characters the radio
// shows. It comes back byte for byte, and nearly every setting shows (a
// page channel set to a CB channel shows nothing once the CB channels
// are off again).
TEST_P(EachKind, UnusualValuesOfEverySettingComeBack)
{
    std::mt19937 random(2024);
    const Schema schema = SchemaFor(KindOfCase(GetParam()));
    Image image = FactoryImage(GetParam());
    const std::vector<Setting> all = configtest::AllSettings(schema, image);
    for (int trial = 0; trial < 80; ++trial) {
        const Image other = RandomImage(GetParam(), random);
        for (const Setting& s : all)
            if (const std::optional<QString> text = s.codec.show(other)) {
                Image next = image;
                if (!s.codec.store(next, *text))
                    image = next;
            }
    }
    // Texts random bytes hardly ever make (names and tags of many
    // characters).
    for (const Setting& s : all)
        for (const char* text : {"Z9 +-*.W", "Q-7", "AB"})
            if (!s.codec.show(image)) {
                Image next = image;
                if (!s.codec.store(next, QString::fromLatin1(text)) && s.codec.show(next))
                    image = next;
            }
    int shown = 0;
    QStringList unshown;
    for (const Setting& s : all) {
        shown += s.codec.show(image) ? 1 : 0;
        if (!s.codec.show(image))
            unshown << s.key;
    }
    EXPECT_GE(shown * 100, static_cast<int>(all.size()) * 99) << shown << " of " << all.size() << ": " << unshown.join(' ').toStdString();
    EXPECT_NE(image, FactoryImage(GetParam()));
    EXPECT_EQ(RoundTrip(GetParam(), image), image);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EachKind, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

Image Base()
{
    return FactoryImage(kCases[3]);
}

// Each refusal names the line and the setting, and nothing comes of it.
TEST(ConfigImport, RefusalsNameTheLineAndTheSetting)
{
    const struct {
        const char* text;
        int line;
        const char* setting;
        const char* reason; // the start of it
    } cases[] = {
        {"program: ql4100p\n", 1, "format", "is missing"},
        {"format: 2\nprogram: ql4100p\n", 1, "format", "is 2; this program reads format 1"},
        {"format: 1\n", 1, "program", "is missing"},
        {"format: 1\nprogram: ql4100x\n", 2, "program", "must be ql4100 or ql4100p"},
        {"format: 1\nprogram: ql4100p\nradio_type: data\n", 3, "radio_type", "must be pmr for ql4100p"},
        {"format: 1\nprogram: ql4100\nlayout: short\n", 3, "layout", "is a ql4100p setting"},
        {"format: 1\nprogram: ql4100p\nlayout: long\n", 3, "layout", "must be short or extended"},
        {"format: 1\nprogram: ql4100p\n\nfrob:\n  a: 1\n", 4, "frob", "is not a window of a ql4100p pmr configuration"},
        {"format: 1\nprogram: ql4100p\ngroup_channel_timers:\n  group_hold_timer: 7\n  frob: 1\n", 5,
         "group_channel_timers.frob", "is not a setting of this window"},
        {"format: 1\nprogram: ql4100p\ngroup_channel_timers:\n  group_hold_timer: 7\n  group_hold_timer: 8\n", 5,
         "group_channel_timers.group_hold_timer", "is given twice"},
        {"format: 1\nprogram: ql4100p\ngroup_channel_timers:\n  group_hold_timer:\n", 4,
         "group_channel_timers.group_hold_timer", "has no value"},
        {"format: 1\nprogram: ql4100p\ngroup_channel_timers:\n  group_hold_timer: [1, 2]\n", 4,
         "group_channel_timers.group_hold_timer", "must be a single value"},
        {"format: 1\nprogram: ql4100p\ngroup_channel_timers: 5\n", 3, "group_channel_timers", "must be a map of settings"},
        {"format: 1\nprogram: ql4100p\nraw:\n  0x0800: 00\n", 4, "raw.0x0800", "is not an address of this image"},
        {"format: 1\nprogram: ql4100p\nraw:\n  020: 00\n", 4, "raw.020", "is not an address of this image"},
        {"format: 1\nprogram: ql4100p\ngroup_channel_timers:\n  frob:\n  group_hold_timer: 5 s\n", 4,
         "group_channel_timers.frob", "is not a setting of this window"},
        {"format: 1\nprogram: ql4100p\nraw:\n  0x07ff: 00 01\n", 4, "raw.0x07ff", "runs past the end of the image"},
        {"format: 1\nprogram: ql4100p\nraw:\n  0x0010: 0g\n", 4, "raw.0x0010", "\"0g\" is not a hexadecimal byte"},
        {"format: 1\nprogram: ql4100\nchannels:\n  - channel: 101\n", 4, "channels.channel", "must be a channel from 1 to 100"},
        {"format: 1\nprogram: ql4100\nchannels:\n  - channel: 3\n  - channel: 3\n", 5, "channels.channel", "3 is listed twice"},
        {"format: 1\nprogram: ql4100\nchannels:\n  - frob: 3\n", 4, "channels", "has an item without \"channel\""},
        {"format: 1\nprogram: ql4100\nchannels: 3\n", 3, "channels", "must be a list"},
        {"format: 1\nprogram: [ql4100\n", 3, "", "not readable YAML"},
        {"- 1\n- 2\n", 1, "", "the text must be a map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = Import(QByteArray(c.text), std::nullopt, Factory);
        const Refusal* r = std::get_if<Refusal>(&result);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->line, c.line) << r->Text().toStdString();
        EXPECT_EQ(r->setting.toStdString(), c.setting);
        EXPECT_TRUE(r->reason.startsWith(QString::fromUtf8(c.reason))) << r->reason.toStdString();
    }
}

TEST(ConfigImport, RefusalTextReadsLineSettingReason)
{
    EXPECT_EQ((Refusal{12, QStringLiteral("radio_options.x"), QStringLiteral("must be 1 s to 255 s")}.Text()),
              QStringLiteral("line 12: radio_options.x: must be 1 s to 255 s"));
    EXPECT_EQ((Refusal{3, QString(), QStringLiteral("not readable YAML: x")}.Text()),
              QStringLiteral("line 3: not readable YAML: x"));
}

// With a base only what the text names changes; the header may be left
// out (and a window may be empty), and a layout or program other than the
// base's is refused.
TEST(ConfigImport, ABaseKeepsWhatTheTextLeavesOut)
{
    std::mt19937 random(5);
    const Image base = RandomImage(kCases[4], random);
    auto result = Import("format: 1\nradio_options:\ngroup_channel_timers:\n  group_hold_timer: 9\n", base, Factory);
    ASSERT_TRUE(std::holds_alternative<Imported>(result)) << std::get<Refusal>(result).Text().toStdString();
    Image expected = base;
    expected[82] = 9;
    EXPECT_EQ(std::get<Imported>(result).image, expected);

    result = Import("format: 1\nlayout: short\n", base, Factory);
    ASSERT_TRUE(std::holds_alternative<Refusal>(result));
    EXPECT_EQ(std::get<Refusal>(result).Text(), QStringLiteral("line 2: layout: is short, but the base is a 8192-byte file"));
}

// Without a base the factory image of the type is the start: a text that
// names one setting gives the factory image with that setting.
TEST(ConfigImport, WithoutABaseTheFactoryImageIsTheStart)
{
    auto result = Import("format: 1\nprogram: ql4100p\nlayout: extended\ngroup_channel_timers:\n  group_hold_timer: 9\n",
                         std::nullopt, Factory);
    ASSERT_TRUE(std::holds_alternative<Imported>(result)) << std::get<Refusal>(result).Text().toStdString();
    Image expected = FactoryImage(kCases[4]);
    expected[82] = 9;
    EXPECT_EQ(std::get<Imported>(result).image, expected);
    EXPECT_EQ(std::get<Imported>(result).kind.size, 8192);

    // The radio type sets the type byte (and the repeater bit).
    result = Import("format: 1\nprogram: ql4100\nradio_type: repeater\n", std::nullopt, Factory);
    ASSERT_TRUE(std::holds_alternative<Imported>(result));
    const Image repeater = std::get<Imported>(result).image;
    EXPECT_EQ(repeater[50], 0);
    EXPECT_NE(repeater[78] & 0x08, 0);
    EXPECT_EQ(repeater, FactoryImage(kCases[1]));

    const auto none = Import("format: 1\nprogram: ql4100\n", std::nullopt,
                             [](const Kind&, QString* why) -> std::optional<Image> {
                                 *why = QStringLiteral("def41t.mem: No such file");
                                 return std::nullopt;
                             });
    ASSERT_TRUE(std::holds_alternative<Refusal>(none));
    EXPECT_EQ(std::get<Refusal>(none).reason, QStringLiteral("no factory image to start from: def41t.mem: No such file"));
}

// The raw blocks: runs, and a block that goes on where the last ended.
TEST(ConfigImport, RawBlocksTakeRunsOfOneByte)
{
    auto result = Import("format: 1\nprogram: ql4100p\nraw:\n  0x0100: 12 ab*3 FF\n  0x0200: 00*6\n", std::nullopt, Factory);
    ASSERT_TRUE(std::holds_alternative<Imported>(result)) << std::get<Refusal>(result).Text().toStdString();
    const Image image = std::get<Imported>(result).image;
    Image expected = Base();
    const uint8_t bytes[] = {0x12, 0xAB, 0xAB, 0xAB, 0xFF};
    std::copy(std::begin(bytes), std::end(bytes), expected.begin() + 0x100);
    std::fill_n(expected.begin() + 0x200, 6, 0);
    EXPECT_EQ(image, expected);
}

// An image only one program takes is refused by the other's export.
TEST(ConfigExport, RefusesAnImageOfTheOtherProgram)
{
    QString reason;
    EXPECT_TRUE(Export(Deliverable::Telemetry, Base(), &reason).isEmpty());
    EXPECT_EQ(reason, QStringLiteral("unknown radio type 2 at address 50"));
    Image t = FactoryImage(kCases[0]);
    EXPECT_TRUE(Export(Deliverable::Pmr, t, &reason).isEmpty());
    EXPECT_EQ(reason, QStringLiteral("not a PMR configuration: radio type 0 at address 50"));
}

} // namespace

namespace {

// The alignment window's boxes: each byte as its box shows it, the
// receive offset signed, and the boxes' ranges.
TEST(ConfigAlignment, BoxesShowTheirBytesAndKeepToTheirRanges)
{
    for (const Case& c : {kCases[0], kCases[3]}) {
        SCOPED_TRACE(c.name);
        Image image = FactoryImage(c);
        image[23] = 0xF3; // -13
        image[6] = 200;
        const QString text = QString::fromUtf8(Export(c.program, image));
        // The window's pages, as its tabs are.
        EXPECT_TRUE(text.contains("\nalignment:\n  transmitter:\n    modulation: 200\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("\n  receiver:\n    rx_ref_offset: -13\n"));
        EXPECT_TRUE(text.contains("\n    cal_625: "));
        EXPECT_TRUE(text.contains("\n    tune_520_4: "));
        EXPECT_TRUE(text.contains("\n  squelch_and_s_meter:\n    sql_open_1: "));

        const QByteArray head = c.program == Deliverable::Pmr ? "format: 1\nprogram: ql4100p\n" : "format: 1\nprogram: ql4100\n";
        auto result = Import(head + "alignment:\n  receiver:\n    rx_ref_offset: -15\n  transmitter:\n    tx_power_450: 7\n", image, Factory);
        ASSERT_TRUE(std::holds_alternative<Imported>(result)) << std::get<Refusal>(result).Text().toStdString();
        EXPECT_EQ(std::get<Imported>(result).image[23], 0xF1);
        EXPECT_EQ(std::get<Imported>(result).image[15], 7);
        result = Import(head + "alignment:\n  receiver:\n    rx_ref_offset: 16\n", image, Factory);
        ASSERT_TRUE(std::holds_alternative<Refusal>(result));
        EXPECT_EQ(std::get<Refusal>(result).Text(), QStringLiteral("line 5: alignment.receiver.rx_ref_offset: must be -15 to 15"));

        // An offset the box cannot show stays a raw byte.
        image[23] = 0x40;
        const QByteArray out = Export(c.program, image);
        EXPECT_FALSE(out.contains("rx_ref_offset"));
        EXPECT_EQ(RoundTrip(c, image), image);
    }
}

} // namespace

namespace {

// docs/config-names.md lists every setting the programs write; when a name
// or a window changes, the file is made again (see its head).
TEST(ConfigNames, TheDocumentedNamesAreThePrograms)
{
    QFile file(QStringLiteral(QL41_SOURCE_DIR "/docs/config-names.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString documented = QString::fromUtf8(file.readAll());
    const QString made = NamesReference(Factory);
    EXPECT_TRUE(made.contains(QStringLiteral("\n### `alignment.transmitter`\n")));
    EXPECT_TRUE(made.contains(QStringLiteral("\n### `channels` (each item, here channel ")));
    EXPECT_EQ(documented.toStdString(), made.toStdString()) << "run build/src/config/ql41-config-names > docs/config-names.md";
}

} // namespace
