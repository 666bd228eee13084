/*
 * Tests the text form of the PMR radio's settings over the 2048-byte short layout and the
 * 8192-byte extended layout. Each setting's codec must show image bits as the window's text and
 * store that text back, and refused texts must leave the image untouched. Export followed by
 * Import must change only what the edited text names. Every test starts from the image returned by
 * configtest::Factory, patches bytes with Put, and finds settings through the schema for a kind
 * sized to the image. Channel records are 8 bytes long, at 1247 + 8 * (n - 1) for channels 1 to 99
 * and at 4096 + 8 * (n - 100) above that.
 */
#include "config/ConfigText.h"
#include "ConfigTestSupport.h"

#include "pmr/Chdata.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <initializer_list>

using namespace ConfigText;

namespace {

// The size alone picks the layout: the tests pass 2048 for the short layout and 8192 for the
// extended one.
Kind PmrKind(int size)
{
    return Kind{Deliverable::Pmr, QStringLiteral("pmr"), size};
}

using configtest::Factory;

Image FactoryImage(int size)
{
    // A null error pointer is passed, so Factory has nowhere to write a message.
    const std::optional<Image> image = Factory(PmrKind(size), nullptr);
    // EXPECT rather than ASSERT, because this helper returns a value.
    EXPECT_TRUE(image);
    // If the factory fails, a zero image of the requested size lets the test run on and fail at
    // its own assertions instead of dereferencing an empty optional.
    return image.value_or(Image(static_cast<size_t>(size), 0));
}

// Writes the bytes to consecutive addresses starting at address, keeping only the low 8 bits of
// each int. The caller keeps address plus the count of bytes inside the image.
void Put(Image& image, int address, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        image[static_cast<size_t>(address++)] = static_cast<uint8_t>(b);
}

// A window's setting ("radio_options.options_time_out_seconds") or a
// channel's ("channel 5.members").
std::optional<Setting> Find(const Image& image, const QString& where, const QString& key)
{
    // The schema comes from the image's size, so channel settings that only the extended layout
    // holds are found only in 8192-byte images.
    const Schema schema = SchemaFor(PmrKind(static_cast<int>(image.size())));
    // "channel " is 8 characters long, so "channel 5" gives mid(8) = "5", which gives 5. A window
    // name gives channel 0.
    const int channel = where.startsWith(QLatin1String("channel ")) ? where.mid(8).toInt() : 0;
    return configtest::FindSetting(schema, image, where, key, channel);
}

// Group channel 5 of channels 1, 2 and 3 (the 6-member form).
void MakeGroup(Image& image)
{
    // Writes channel 5's record at 1247 + 8 * 4 = 1279. The first five bytes 27, 28, 29, 26, 26
    // show as "1 2 3 of 6" (case group_members), and a 26 placed between members shows nothing
    // (case group_members_gap). Byte 6 carries the enabled and group flags without kEightMembers,
    // which gives the 6-member form.
    Put(image, 1247 + 8 * 4, {27, 28, 29, 26, 26, 0, ChFlagA::kEnabled | ChFlagA::kGroup, ChFlagB::kQuiet});
}

// Describes one show-and-store case: the image size, a window or "channel N", the key, a patch
// applied to the factory image, and the text the window shows.
struct Shown {
    const char* name;
    int size;
    const char* where;
    const char* key;
    // Runs on the factory image before the lookup; it may do nothing when the factory bytes
    // already hold the case.
    std::function<void(Image&)> set;
    const char* text; // nullptr: the bytes show nothing
};

// Runs one TEST_P instance for each entry of kShown.
class PmrShown : public ::testing::TestWithParam<Shown> {};

// A setting shows its bits as the window does, and the text stores the
// same bits back into the factory image.
TEST_P(PmrShown, ShowsTheWindowsTextAndStoresItBack)
{
    const Shown& c = GetParam();
    Image image = FactoryImage(c.size);
    // The patch goes in before Find, because FindSetting is given the image as well as the schema.
    c.set(image);
    const std::optional<Setting> setting = Find(image, QString::fromLatin1(c.where), QString::fromLatin1(c.key));
    ASSERT_TRUE(setting) << c.where << "." << c.key;
    // show returns nullopt when the bits are not something the window can show.
    const std::optional<QString> text = setting->codec.show(image);
    if (!c.text) {
        // gtest streams the message only when the expectation fails, that is, when text holds a
        // value, so this dereference is only reached then.
        EXPECT_FALSE(text) << text->toStdString();
        return;
    }
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toStdString(), c.text);
    // Stores into a fresh factory image rather than the patched one, so matching bits prove that
    // the text alone carries them.
    Image stored = FactoryImage(c.size);
    // store returns nullopt on success and a reason on refusal. The message on the next line
    // dereferences refused only when that assertion fails, that is, when a reason exists.
    const std::optional<QString> refused = setting->codec.store(stored, QString::fromLatin1(c.text));
    ASSERT_FALSE(refused) << refused->toStdString();
    // Only the setting's own masked bits are compared. Bytes that the patch set outside those
    // bits, such as MakeGroup's other record bytes, may differ.
    for (const FieldBits& b : setting->bits)
        EXPECT_EQ(stored[static_cast<size_t>(b.address)] & b.mask, image[static_cast<size_t>(b.address)] & b.mask)
            << "at " << b.address;
}

// Cases that expect nullptr hold bytes the window cannot show. For example, power-save byte 25
// shows "5 s" but 26 shows nothing, and selcall tone period 40 shows "40ms" but 41 shows nothing.
const Shown kShown[] = {
    {"time_out", 2048, "radio_options", "options_time_out_seconds", [](Image& i) { Put(i, 54, {30}); }, "30 s"},
    {"power_save_fifths", 2048, "radio_options", "options_power_save_delay", [](Image& i) { Put(i, 59, {25}); }, "5 s"},
    {"power_save_inexact", 2048, "radio_options", "options_power_save_delay", [](Image& i) { Put(i, 59, {26}); }, nullptr},
    {"emergency_off", 2048, "radio_options", "options_emergency_subtone", [](Image& i) { Put(i, 62, {25}); }, "OFF"},
    {"emergency_tone", 2048, "radio_options", "options_emergency_subtone", [](Image& i) { Put(i, 62, {26}); }, "CTC26 - 156.7"},
    {"ignore_quarters", 2048, "group_channel_timers", "group_ignore_timer", [](Image& i) { Put(i, 81, {12}); }, "3 s"},
    {"link_establish", 2048, "group_channel_timers", "group_link_establish_time", [](Image& i) { Put(i, 48, {7}); }, "70 ms"},
    {"alarm_ms", 2048, "page_alarm", "alarm_on_time", [](Image& i) { Put(i, 64, {3, 0}); }, "300 ms"},
    {"alarm_s", 2048, "page_alarm", "alarm_off_time", [](Image& i) { Put(i, 66, {150, 0}); }, "15 s"},
    {"alarm_min", 2048, "page_alarm", "alarm_off_time", [](Image& i) { Put(i, 66, {0x58, 0x02}); }, "1 min"},
    {"alarm_too_long", 2048, "page_alarm", "alarm_on_time", [](Image& i) { Put(i, 64, {0x19, 0x15}); }, nullptr},
    {"page_channel", 2048, "page_alarm", "page_channel", [](Image& i) { Put(i, 88, {4}); }, "channel 5"},
    {"page_transmissions", 2048, "page_alarm", "page_transmissions", [](Image& i) { Put(i, 139, {2}); }, "3"},
    {"tone_set", 2048, "selcall", "selcall_tone_set", [](Image& i) { Put(i, 172, {0x21}); }, "ZVEI"},
    {"tone_set_unknown", 2048, "selcall", "selcall_tone_set", [](Image& i) { Put(i, 172, {0x90}); }, nullptr},
    {"tone_period", 2048, "selcall", "selcall_tone_period", [](Image& i) { Put(i, 137, {40}); }, "40ms"},
    {"tone_period_between", 2048, "selcall", "selcall_tone_period", [](Image& i) { Put(i, 137, {41}); }, nullptr},
    {"rx_group", 2048, "selcall", "selcall_rx_group", [](Image& i) { Put(i, 76, {0x03}); }, "Accept Group calls up to 100"},
    {"radio_ident", 2048, "selcall_idents", "selcall_radio_ident", [](Image& i) { Put(i, 181, {0x12, 0x34, 0x5A, 0x00}); }, "12345A00"},
    {"memory_ident", 8192, "selcall_idents", "selcall_memory41_ident", [](Image& i) { Put(i, 3157, {0x98, 0x76, 0x54, 0x32}); }, "98765432"},
    {"memory_erased", 2048, "selcall_idents", "selcall_memory1_ident", [](Image& i) { Put(i, 185, {0xFF, 0xFF, 0xFF, 0xFF}); }, nullptr},
    {"memory_tag", 2048, "selcall_idents", "selcall_memory2_tag", [](Image& i) { Put(i, 198, {0x80 | 'B', 'O', 'B', ' ', ' '}); }, "BOB"},
    {"key_function", 2048, "user_buttons", "button_f1", [](Image& i) { Put(i, 143, {2}); }, "Monitor"},
    {"dtmf", 2048, "user_buttons", "dtmf_memory_2", [](Image& i) { Put(i, 153, {0x12, 0x3A, 0xBF, 0xFF, 0xFF, 0xFF}); }, "123*#"},
    {"dtmf_after_end", 2048, "user_buttons", "dtmf_memory_2", [](Image& i) { Put(i, 153, {0x12, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF}); }, nullptr},
    {"serial_rate", 2048, "hardware", "hardware_p1_baud_rate", [](Image& i) { Put(i, 41, {0xFF}); }, "38400bps"},
    {"mute_debounce", 2048, "hardware", "hardware_mute_open_debounce", [](Image& i) { Put(i, 51, {12}); }, "120 ms"},
    {"switch_on_delay", 2048, "engineering", "switch_on_delay", [](Image& i) { Put(i, 55, {25}); }, "2.5 s"},
    {"channel_name", 2048, "channel 1", "name", [](Image&) {}, "BASE"},
    {"channel_name_fill", 2048, "channel 1", "name", [](Image& i) { Put(i, 749, {0xFF}); }, nullptr},
    {"channel_name_lower", 2048, "channel 1", "name", [](Image& i) { Put(i, 745, {'b'}); }, nullptr},
    {"extended_name", 8192, "channel 150", "name",
     [](Image& i) {
         // Gives channel 150 a record at 4096 + 8 * 50 = 4496 so that its name is shown. The same
         // eight bytes put channels 6 to 8 in use in ShownTextsComeBackThroughTheText.
         Put(i, 4096 + 8 * 50, {0xa8, 0x8c, 0xa8, 0x8c, 50, 50, 0x01, 0x00});
         // At 5702 the five bytes "ER 1" plus 0 come before the six bytes "REPEAT", yet the
         // expected text is "REPEATER 1": the six-byte part leads the shown name.
         Put(i, 5702, {'E', 'R', ' ', '1', 0, 'R', 'E', 'P', 'E', 'A', 'T'});
     }, "REPEATER 1"},
    {"tx_frequency", 2048, "channel 1", "tx_frequency", [](Image&) {}, "450.100000 MHz"},
    {"rx_frequency_flag", 2048, "channel 2", "rx_frequency", [](Image&) {}, "451.306250 MHz"},
    {"tx_disabled", 2048, "channel 1", "tx_frequency", [](Image& i) { Put(i, 1247, {0, 0}); }, "disabled"},
    {"tx_flag_without_code", 2048, "channel 1", "tx_frequency", [](Image& i) { Put(i, 1247, {0, 0}); Put(i, 1253, {0x81}); }, nullptr},
    {"erased_flags", 8192, "channel 150", "rx_frequency", [](Image& i) { Put(i, 4096 + 8 * 50, {0xa8, 0x8c, 0xa8, 0x8c}); }, nullptr},
    {"subtone_ctcss", 2048, "channel 3", "tx_subtone", [](Image& i) { Put(i, 1267, {0}); }, "CTC1 - 67.0"},
    {"subtone_dcs", 8192, "channel 3", "rx_subtone", [](Image& i) { Put(i, 1268, {51}); }, "DCS 023"},
    {"subtone_invalid", 2048, "channel 3", "rx_subtone", [](Image& i) { Put(i, 1268, {155}); }, nullptr},
    {"channel_flag", 2048, "channel 1", "narrow_band", [](Image&) {}, "true"},
    {"group_kind", 2048, "channel 5", "kind", MakeGroup, "group"},
    {"group_members", 2048, "channel 5", "members", MakeGroup, "1 2 3 of 6"},
    {"group_members_gap", 2048, "channel 5", "members", [](Image& i) { MakeGroup(i); Put(i, 1247 + 32, {27, 26, 29}); }, nullptr},
    {"group_voting", 2048, "channel 5", "voting", MakeGroup, "Busy Voting"},
    {"cb_subtone", 2048, "cb_options", "cb_tx_subtone", [](Image& i) { Put(i, 94, {52}); }, "DCS 025"},
};

// gtest requires parameter names that are unique and made only of letters, digits and underscores,
// which each case's name field satisfies.
INSTANTIATE_TEST_SUITE_P(Settings, PmrShown, ::testing::ValuesIn(kShown),
                         [](const auto& info) { return std::string(info.param.name); });

// Describes one refusal case: where the setting is, the text to store, and the exact reason
// expected.
struct Refused {
    const char* name;
    int size;
    const char* where;
    const char* key;
    const char* text;
    const char* reason;
};

// Runs one TEST_P instance for each entry of kRefused.
class PmrRefused : public ::testing::TestWithParam<Refused> {};

// The window's rules refuse the text, with the reason, and nothing changes.
TEST_P(PmrRefused, RefusesWhatTheWindowRefuses)
{
    const Refused& c = GetParam();
    Image image = FactoryImage(c.size);
    // Every refusal case runs with channel 5 made a group of channels 1, 2 and 3. This is why
    // member_unused refuses to make channel 2 unused, and why the members_* cases address channel
    // 5.
    MakeGroup(image);
    const std::optional<Setting> setting = Find(image, QString::fromLatin1(c.where), QString::fromLatin1(c.key));
    ASSERT_TRUE(setting) << c.where << "." << c.key;
    // Store into a copy, so the comparison at the end catches any byte written before the refusal.
    Image stored = image;
    const std::optional<QString> refused = setting->codec.store(stored, QString::fromLatin1(c.text));
    ASSERT_TRUE(refused) << c.text;
    EXPECT_EQ(refused->toStdString(), c.reason);
    // Reasons are lowercase fragments with no final full stop, because Import appends them after
    // "path: ", as in the refusal expected at the end of this file.
    EXPECT_FALSE(refused->endsWith(QLatin1Char('.')));
    EXPECT_FALSE(refused->at(0).isUpper());
    // A refusal must leave every byte as it was.
    EXPECT_EQ(stored, image);
}

// members_number shows a reason built from the group's size: an 8-member group names its own range
// of allowed channels in the text.
const Refused kRefused[] = {
    {"time_out_low", 2048, "radio_options", "options_time_out_seconds", "0 s", "must be 1 s to 255 s"},
    {"time_out_word", 2048, "radio_options", "options_time_out_seconds", "long", "must be 1 s to 255 s"},
    {"power_save_high", 2048, "radio_options", "options_power_save_delay", "51 s", "must be 1 s to 50 s"},
    {"link_step", 2048, "group_channel_timers", "group_link_establish_time", "55 ms",
     "must be 0 ms to 2550 ms in steps of 10 ms"},
    {"alarm_step", 2048, "page_alarm", "alarm_on_time", "150 ms",
     "must be 0 ms to 9 min in steps of 100 ms (\"300 ms\", \"2 s\", \"1 min\")"},
    {"page_channel", 2048, "page_alarm", "page_channel", "channel 100",
     "must be \"channel 1\" to \"channel 99\", \"current channel\" or \"CB 01\" to \"CB 80\""},
    {"tone_set", 2048, "selcall", "selcall_tone_set", "ZVEI3",
     "must be one of \"CCIR\", \"EEA\", \"ZVEI\", \"ZVEI2\", \"DZVEI\", \"PZVEI\", \"EIA\""},
    {"ident_digit", 2048, "selcall_idents", "selcall_radio_ident", "1234G", "must be 1 to 8 tone digits (0-9, A-F)"},
    {"ident_short", 2048, "selcall_idents", "selcall_radio_ident", "123",
     "must have at least 5 digits, the selcall window's predictive tones"},
    {"dtmf", 2048, "user_buttons", "dtmf_memory_1", "12x", "must be up to 12 tones of 0-9, *, # and p"},
    {"serial_rate", 2048, "hardware", "hardware_p2_baud_rate", "2400bps",
     "must be one of \"4800bps\", \"9600bps\", \"19200bps\", \"38400bps\""},
    {"name_longer", 2048, "channel 1", "name", "GATE 2", "is longer than 5 characters"},
    {"name_character", 8192, "channel 1", "name", "GATE_2",
     "holds \"_\", which the radio cannot show (it shows A-Z, 0-9, space and + - * .)"},
    {"frequency_raster", 2048, "channel 1", "tx_frequency", "446.0061 MHz",
     "446.006100 MHz is not a frequency a UHF channel holds (nearest 446.006250 MHz)"},
    {"frequency_band", 2048, "channel 1", "rx_frequency", "150 MHz", "150.000000 MHz is a VHF frequency; this radio is UHF"},
    {"frequency_high", 2048, "channel 1", "rx_frequency", "600", "must not be above 550 MHz"},
    {"frequency_word", 2048, "channel 1", "rx_frequency", "disabled", "must be a frequency in MHz (\"446.006250 MHz\")"},
    {"subtone", 2048, "channel 1", "tx_subtone", "CTC51",
     "is not one of the window's choices (\"OFF\", \"CTC1 - 67.0\", \"CTC2 - 69.4\", \"CTC3 - 71.9\", ... \"DCS 754\")"},
    {"kind", 2048, "channel 1", "kind", "groups", "must be normal, group or unused"},
    {"member_unused", 2048, "channel 2", "kind", "unused", "channel 2 is used in group channel 5"},
    {"hidden_group", 2048, "channel 100", "kind", "group", "channel 100 cannot be a group: groups are channels 1 to 99"},
    {"members_many", 2048, "channel 5", "members", "1 2 3 4 6 7 8 of 6", "has 7 members; a group of 6 holds at most 6"},
    {"members_number", 2048, "channel 5", "members", "1 40 of 8",
     "cannot hold channel 40: a group of 8 holds channels 1 to 37 and 100 to 124"},
    {"members_twice", 2048, "channel 5", "members", "1 2 1", "holds channel 1 twice"},
    {"hidden_enabled", 2048, "channel 100", "enabled", "true", "a hidden channel is never a normal channel"},
};

// Uses each case's name as the test name, as for PmrShown.
INSTANTIATE_TEST_SUITE_P(Settings, PmrRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

class PmrLayouts : public ::testing::TestWithParam<int> {};

// Export, change one channel's frequency and one option in the text,
// import over the same image: exactly those bytes change.
TEST_P(PmrLayouts, EditedTextChangesOnlyWhatItNames)
{
    const int size = GetParam();
    const Image base = FactoryImage(size);
    // Export returns UTF-8 bytes, which are decoded here so the text can be searched and edited
    // with QString.
    QString text = QString::fromUtf8(Export(Deliverable::Pmr, base));
    // Confirms the factory value first, so the replace below is known to change something.
    ASSERT_TRUE(text.contains(QLatin1String("options_time_out_seconds: 60 s\n")));
    text.replace(QLatin1String("options_time_out_seconds: 60 s\n"), QLatin1String("options_time_out_seconds: 120 s\n"));
    // Channel 3's transmit frequency, 455.25 MHz, to 446.00625 MHz.
    const QString old = QStringLiteral("name: SITE\n    tx_frequency: 455.250000 MHz\n");
    // Matching the name line together with the frequency line pins the edit to channel 3's item,
    // in case another channel shows the same frequency.
    if (size == 2048) {
        ASSERT_TRUE(text.contains(old)) << text.toStdString();
        text.replace(old, QStringLiteral("name: SITE\n    tx_frequency: 446.006250 MHz\n"));
    } else {
        // The extended layout's factory names are 0xFF filled: no name shows.
        const QString plain = QStringLiteral("channel: 3\n    kind: normal\n    tx_frequency: 455.250000 MHz\n");
        ASSERT_TRUE(text.contains(plain)) << text.toStdString();
        text.replace(plain, QStringLiteral("channel: 3\n    kind: normal\n    tx_frequency: 446.006250 MHz\n"));
    }
    // Imports over base, so settings the text leaves as they were must come back byte for byte.
    const auto result = Import(text.toUtf8(), base, Factory);
    // Import returns either a Refusal or an Imported; a refusal fails the test with its text.
    if (const Refusal* r = std::get_if<Refusal>(&result))
        FAIL() << r->Text().toStdString();
    const Image& image = std::get<Imported>(result).image;

    Image expected = base;
    // The time-out byte at 54 holds whole seconds, as in the time_out case where 30 shows "30 s".
    expected[54] = 120;
    uint16_t code = 0;
    bool flag = false;
    // EncodeFrequency yields the 16-bit code plus an extra flag bit, so the expected bytes do not
    // depend on how 446.00625 MHz is encoded.
    EncodeFrequency(ChBand::Uhf, 446006250, code, flag);
    // Channel 3's record is at 1247 + 8 * 2 = 1263.
    const int record = 1247 + 8 * 2;
    // The transmit code is stored low byte first in the record's first two bytes.
    expected[static_cast<size_t>(record)] = static_cast<uint8_t>(code & 0xFF);
    expected[static_cast<size_t>(record + 1)] = static_cast<uint8_t>(code >> 8);
    // The transmit frequency's flag is bit 7 of record byte 6; the other bits of that byte are
    // kept from base.
    expected[static_cast<size_t>(record + 6)] = static_cast<uint8_t>(flag ? (expected[static_cast<size_t>(record + 6)] | 0x80)
                                                                          : (expected[static_cast<size_t>(record + 6)] & 0x7F));
    ASSERT_EQ(image.size(), expected.size());
    // Comparing byte by byte makes a failure name the address that differs.
    for (size_t a = 0; a < image.size(); ++a)
        EXPECT_EQ(image[a], expected[a]) << "at " << a;
    // Guards against a vacuous pass: the factory's code for channel 3 must really differ from the
    // new one.
    EXPECT_NE(image[static_cast<size_t>(record)] | (image[static_cast<size_t>(record + 1)] << 8),
              base[static_cast<size_t>(record)] | (base[static_cast<size_t>(record + 1)] << 8));
}

// A group, names YAML would read otherwise ("*A", trailing spaces, digits)
// and empty texts come back byte for byte from the factory image.
TEST_P(PmrLayouts, ShownTextsComeBackThroughTheText)
{
    const int size = GetParam();
    Image image = FactoryImage(size);
    // Makes channel 5 a group of 1, 2 and 3, so the export has to write its members and kind.
    MakeGroup(image);
    // Members need records in use. These three records give channels 6 to 8 names that the export
    // shows.
    Put(image, 1247 + 8 * 5, {0xa8, 0x8c, 0xa8, 0x8c, 50, 50, 0x01, 0x00}); // channel 6
    Put(image, 1247 + 8 * 6, {0xa8, 0x8c, 0xa8, 0x8c, 50, 50, 0x01, 0x00}); // channel 7
    Put(image, 1247 + 8 * 7, {0xa8, 0x8c, 0xa8, 0x8c, 50, 50, 0x01, 0x00}); // channel 8
    const bool extended = size == 8192;
    // Writes channel n's name padded with 0. The short layout takes 5 bytes at 745 + 5 * (n - 1).
    // The extended layout takes 11 bytes: the first six at 2048 + 6 * (n - 1) and the rest in the
    // short layout's five.
    auto name = [&](int n, const char* text) {
        const int index = n - 1;
        const QByteArray t(text);
        for (int i = 0; i < (extended ? 11 : 5); ++i) {
            const int ch = i < t.size() ? t[i] : 0;
            // For example, n = 6 in the extended layout puts character 7 at 745 + 25 + 1 = 771,
            // and character 0 at 2048 + 30 = 2078.
            const int at = !extended ? 745 + 5 * index + i : i < 6 ? 2048 + 6 * index + i : 745 + 5 * index + i - 6;
            image[static_cast<size_t>(at)] = static_cast<uint8_t>(ch);
        }
    };
    // An empty name must export as a quoted "" so that it does not read back as a missing value.
    name(5, "");
    name(6, "*A ");
    name(7, "123");
    name(8, "- .");
    // The six bytes at 147 sit just before dtmf_memory_2's bytes at 153.
    Put(image, 147, {0xA1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}); // DTMF "*1"
    const QByteArray text = Export(Deliverable::Pmr, image);
    for (const char* line : {"name: \"\"", "members: 1 2 3 of 6", "kind: group"})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
    // Imports with no base image, so the result is built from Factory and the text alone. Equality
    // therefore proves that every patched byte travels through the text.
    const auto result = Import(text, std::nullopt, Factory);
    if (const Refusal* r = std::get_if<Refusal>(&result))
        FAIL() << r->Text().toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(std::get<Imported>(result).image, image);
    // 0x04df is 1247, channel 1's record address. A raw block under that key would mean the record
    // was not shown as a channel item.
    EXPECT_FALSE(text.contains("0x04df:")) << "channel 1's record went to the raw blocks";
}

// An item for a record not in use makes a channel of it: a zero record
// (channel 10) and, in the extended layout, an erased one (channel 150).
TEST_P(PmrLayouts, ItemMakesANewChannel)
{
    const int size = GetParam();
    const Image base = FactoryImage(size);
    // Channel 150 lies in the extended layout's second block; channel 10 is a zero record in both
    // layouts.
    const int n = size == 8192 ? 150 : 10;
    // The item lists every channel setting, so nothing in the new record is left to the empty
    // record's bytes.
    const QByteArray text = QStringLiteral("format: 1\nprogram: ql4100p\nlayout: %1\nchannels:\n"
                                           "  - channel: %2\n    kind: normal\n    name: NEW\n"
                                           "    tx_frequency: disabled\n    rx_frequency: 446.00625\n"
                                           "    tx_subtone: OFF\n    rx_subtone: CTC1 - 67.0\n    enabled: true\n"
                                           "    talk_around: false\n    busy_lockout: false\n    low_power: false\n"
                                           "    subtone_voting: false\n    open_scan_memory: false\n"
                                           "    group_scan_memory: false\n    quiet_memory: false\n"
                                           "    squelch_switch: false\n    narrow_band: true\n"
                                           "    ctcss_warm_start: false\n    digital_selcall: false\n")
                                .arg(size == 8192 ? QStringLiteral("extended") : QStringLiteral("short"))
                                .arg(n)
                                .toUtf8();
    const auto result = Import(text, base, Factory);
    if (const Refusal* r = std::get_if<Refusal>(&result))
        FAIL() << r->Text().toStdString();
    const Image& image = std::get<Imported>(result).image;
    // For example, n = 150 gives 4096 + 8 * 50 = 4496, and n = 10 gives 1247 + 72 = 1319.
    const int record = n <= 99 ? 1247 + 8 * (n - 1) : 4096 + 8 * (n - 100);
    uint16_t code = 0;
    bool flag = false;
    EncodeFrequency(ChBand::Uhf, 446006250, code, flag);
    const Image bytes(image.begin() + record, image.begin() + record + 8);
    // tx_frequency "disabled" gives code 0 in bytes 0 and 1. tx_subtone OFF stores 50 at byte 4,
    // and rx_subtone "CTC1 - 67.0" stores 0 at byte 5, as in the subtone_ctcss case. Byte 6 holds
    // only kEnabled, and byte 7 holds narrow band plus any receive flag.
    const Image expected{0, 0, static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8), 50, 0,
                         ChFlagA::kEnabled, static_cast<uint8_t>(ChFlagB::kNarrow | (flag ? ChFlagB::kRxFreqFlag : 0))};
    EXPECT_EQ(bytes, expected);
    // Exporting again must list the new channel with the kind and name it was given.
    const QByteArray again = Export(Deliverable::Pmr, image);
    EXPECT_TRUE(again.contains(QStringLiteral("channel: %1\n    kind: normal\n    name: NEW\n").arg(n).toUtf8()))
        << again.toStdString();
}

// A kind that changes starts the record afresh (the name stays), and the
// item's other settings fill it, whatever order the text gives them in.
TEST(PmrText, AKindThatChangesStartsTheRecordAfresh)
{
    Image base = FactoryImage(2048);
    MakeGroup(base);                                                // channel 5: a group of 1 2 3
    Put(base, 1247, {0x60, 0x8B, 0x60, 0x8B, 3, 4, 0xCB, 0x9F});    // channel 1: normal, many flags
    // Each item names its kind after another setting, which shows that the kind is applied before
    // the item's other settings, whatever their order.
    const QByteArray text = "format: 1\nprogram: ql4100p\nchannels:\n"
                            "  - channel: 1\n    members: 2 3 of 8\n    kind: group\n"
                            "  - channel: 5\n    rx_frequency: 446.00625 MHz\n    kind: normal\n";
    const auto result = Import(text, base, Factory);
    if (const Refusal* r = std::get_if<Refusal>(&result))
        FAIL() << r->Text().toStdString();
    const Image& image = std::get<Imported>(result).image;

    // Builds the expected group record independently: a cleared record with the group flags, then
    // the members stored through their own codec.
    Image group = FactoryImage(2048);
    // kEightMembers selects the 8-member form that "of 8" names.
    Put(group, 1247, {0, 0, 0, 0, 0, 0, ChFlagA::kGroup | ChFlagA::kEnabled | ChFlagA::kEightMembers, 0});
    const std::optional<Setting> members = Find(group, QStringLiteral("channel 1"), QStringLiteral("members"));
    ASSERT_TRUE(members);
    ASSERT_FALSE(members->codec.store(group, QStringLiteral("2 3 of 8")));
    // Channel 1's old flag bytes (0xCB, 0x9F) and codes must all be gone; only the new group's
    // bytes remain.
    EXPECT_EQ(Image(image.begin() + 1247, image.begin() + 1255), Image(group.begin() + 1247, group.begin() + 1255));

    uint16_t code = 0;
    bool flag = false;
    EncodeFrequency(ChBand::Uhf, 446006250, code, flag);
    // Channel 5 turned normal keeps only its receive frequency. Its member bytes and group flags
    // are cleared to 0.
    const Image normal{0, 0, static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8), 0, 0, 0,
                       static_cast<uint8_t>(flag ? ChFlagB::kRxFreqFlag : 0)};
    EXPECT_EQ(Image(image.begin() + 1247 + 32, image.begin() + 1255 + 32), normal);
    // Every byte outside the two changed records, names included, must be as base had it.
    for (size_t a = 0; a < image.size(); ++a) {
        const bool inChangedRecord = (a >= 1247 && a < 1255) || (a >= 1247 + 32 && a < 1255 + 32);
        ASSERT_TRUE(inChangedRecord || image[a] == base[a]) << a;
    }
}

// "unused" takes a channel out of use as Delete does: its record cleared,
// so the export no longer lists it.
TEST(PmrText, UnusedDeletesAChannel)
{
    const Image base = FactoryImage(2048);
    // A minimal text with no program line; kind "unused" with an empty name is enough to remove
    // channel 1.
    const auto result = Import("format: 1\nchannels:\n  - channel: 1\n    kind: unused\n    name: \"\"\n", base, Factory);
    if (const Refusal* r = std::get_if<Refusal>(&result))
        FAIL() << r->Text().toStdString();
    const Image& image = std::get<Imported>(result).image;
    // Unused means all eight record bytes are 0.
    EXPECT_EQ(Image(image.begin() + 1247, image.begin() + 1255), Image(8, 0));
    const QString text = QString::fromUtf8(Export(Deliverable::Pmr, image));
    // The export skips channel 1 but still lists channel 2, so the listing itself is shown to
    // work.
    EXPECT_FALSE(text.contains(QStringLiteral("- channel: 1\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("- channel: 2\n")));
}

// Items the channel list would not take are refused with the line.
TEST(PmrText, RefusesItemsTheChannelListWouldNotTake)
{
    const Image base = FactoryImage(2048);
    const QByteArray text = "format: 1\nprogram: ql4100p\nchannels:\n  - channel: 2\n    tx_frequency: 446.1 MHz\n"
                            "  - channel: 125\n    name: X\n";
    const auto result = Import(text, base, Factory);
    const Refusal* r = std::get_if<Refusal>(&result);
    ASSERT_TRUE(r);
    // The refusal gives the line number and the dotted path of the setting.
    EXPECT_EQ(r->Text().toStdString(), "line 6: channels.channel: must be a channel from 1 to 124");
}

// Test names show the layout name, not the size.
INSTANTIATE_TEST_SUITE_P(Layouts, PmrLayouts, ::testing::Values(2048, 8192),
                         [](const auto& info) { return info.param == 2048 ? std::string("short") : std::string("extended"); });

} // namespace
