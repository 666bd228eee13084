#include "config/ConfigText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <random>

using namespace ConfigText;

namespace {

Image ReadFile(const QString& name)
{
    QFile file(QStringLiteral(QL41_SOURCE_DIR "/data/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray bytes = file.readAll();
    return Image(bytes.begin(), bytes.end());
}

// The factory images the import starts from.
std::optional<Image> Factory(const Kind& kind, QString*)
{
    Image image = ReadFile(kind.program == Deliverable::Pmr ? QStringLiteral("def41p.mem") : QStringLiteral("def41t.mem"));
    image.resize(static_cast<size_t>(kind.size), 0xFF);
    return image;
}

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
        std::vector<Setting> all;
        for (const Group& g : schema.groups)
            all.insert(all.end(), g.settings.begin(), g.settings.end());
        for (const RecordList& l : schema.lists)
            for (int n : l.listed(image)) {
                const std::vector<Setting> s = l.settings(image, n);
                all.insert(all.end(), s.begin(), s.end());
            }
        for (const Setting& s : all) {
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

INSTANTIATE_TEST_SUITE_P(Kinds, EachKind, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
