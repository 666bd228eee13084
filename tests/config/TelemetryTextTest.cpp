/*
 * Tests the text form of the telemetry family's radio types ("telemetry", "repeater", "data"), all
 * 2048-byte images. Table cases put bytes into a blank image and check the window's text; that
 * text, stored into another blank image, must give back the same masked bits. Refused texts must
 * give the exact reason and leave the image unchanged. Imports must report the line and dotted
 * path of a refused setting, and the factory image's export must hold known lines. Images come
 * from Blank, so the schema and codecs see the radio type that StoreKind wrote.
 */
#include "config/ConfigText.h"
#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

using namespace ConfigText;

namespace {

// The factory image for radio type "telemetry", used by the import and export tests.
Image ReadFactory()
{
    return *configtest::Factory(Kind{Deliverable::Telemetry, QStringLiteral("telemetry"), 2048});
}

// Every telemetry-family kind here is 2048 bytes; only the radio type changes.
Kind TelemetryKind(const char* radioType)
{
    return Kind{Deliverable::Telemetry, QString::fromLatin1(radioType), 2048};
}

// The setting of that key in a window, or in channel c's record (window
// "channels").
std::optional<Setting> Find(const Kind& kind, const Image& image, const QString& window, const QString& key, int channel = 0)
{
    // channel is read only for window "channels"; window settings leave it at 0.
    return configtest::FindSetting(SchemaFor(kind), image, window, key, channel);
}

Image Blank(const Kind& kind)
{
    // Starts from zeros so that a case's bytes, plus the kind, are the only nonzero bytes.
    Image image(2048, 0);
    // StoreKind writes the radio type into the image, so a repeater or data image carries its own
    // type.
    StoreKind(kind, image);
    return image;
}

// Describes one show case: the radio type, the window, the key, the bytes to set, the expected
// text and, for channel settings, the channel.
struct Shown {
    const char* radioType;
    const char* window;
    const char* key;
    std::vector<std::pair<int, int>> bytes; // address, value
    const char* text;                       // nullptr: not shown
    // 0 for window settings; the channel cases use 3.
    int channel = 0;
};

// Channel 3's record starts at 1239 + 8 * 3 = 1263.
constexpr int kChannel3 = 1239 + 8 * 3;

// Cases with nullptr expect bytes the window cannot show. For example, lead_in_delay 25 shows "250
// ms" but 251 shows nothing, and role 0x01 shows "Base unit" but 0x05 shows nothing.
const Shown kShown[] = {
    // UHF chassis (byte 40 = 0): 470 MHz = 37600 × 12.5 kHz.
    {"telemetry", "channels", "tx_frequency", {{kChannel3, 0xE0}, {kChannel3 + 1, 0x92}}, "470.00000 MHz", 3},
    // The extension bit adds 6.25 kHz.
    {"telemetry", "channels", "rx_frequency", {{kChannel3 + 2, 0xE0}, {kChannel3 + 3, 0x92}, {kChannel3 + 7, 0x04}},
     "470.00625 MHz", 3},
    // A VHF chassis (byte 40: bit 6 set, bit 5 clear): 150 MHz = 12000 steps, selector 0.
    {"telemetry", "channels", "tx_frequency", {{40, 0x40}, {kChannel3, 0xE0}, {kChannel3 + 1, 0x2E}}, "150.00000 MHz", 3},
    // No frequency (0xFFFF) and a VHF code on a UHF chassis stay raw.
    {"telemetry", "channels", "tx_frequency", {{kChannel3, 0xFF}, {kChannel3 + 1, 0xFF}}, nullptr, 3},
    {"telemetry", "channels", "tx_frequency", {{kChannel3, 0xE0}, {kChannel3 + 1, 0x2E}}, nullptr, 3},
    {"telemetry", "channels", "tx_ctcss", {{kChannel3 + 4, 0}}, "67.0Hz", 3},
    {"telemetry", "channels", "rx_ctcss", {{kChannel3 + 5, 50}}, "Off", 3},
    {"telemetry", "channels", "rx_ctcss", {{kChannel3 + 5, 51}}, nullptr, 3},
    {"telemetry", "channels", "busy_lockout", {{kChannel3 + 6, 0x01}}, "true", 3},
    {"telemetry", "telemetry", "system_id", {{117, 0x12}, {118, 0x3F}}, "123"},
    {"telemetry", "telemetry", "system_id", {{117, 0x12}, {118, 0x30}}, nullptr},
    {"telemetry", "telemetry", "radio_id", {{119, 0x07}}, "07"},
    {"telemetry", "telemetry", "role", {{78, 0x01}}, "Base unit"},
    {"telemetry", "telemetry", "role", {{78, 0x05}}, nullptr},
    {"telemetry", "telemetry", "lead_in_delay", {{112, 25}}, "250 ms"},
    {"telemetry", "telemetry", "lead_in_delay", {{112, 251}}, nullptr},
    {"telemetry", "telemetry", "alarm_on_time", {{64, 25}, {65, 0}}, "2.5 s"},
    {"telemetry", "telemetry", "alarm_on_time", {{64, 0}, {65, 0}}, nullptr},
    {"telemetry", "telemetry", "alarm_repeats", {{68, 6}}, "3"},
    {"telemetry", "telemetry", "alarm_repeats", {{68, 7}}, nullptr},
    {"telemetry", "telemetry", "alarm_resend_interval", {{107, 3}}, "every 1 minute"},
    {"telemetry", "telemetry", "group_calls", {{76, 0x04}}, "Accept Group calls up to 100"},
    {"telemetry", "telemetry", "output3_reset_time", {{178, 0x2C}, {179, 0x01}}, "150 s"},
    {"telemetry", "telemetry", "input2_trigger", {{81, 0xA8}}, "Falling edge - base reset"},
    {"telemetry", "telemetry", "input2_trigger_level", {{89, 127}}, "50 %"},
    {"telemetry", "telemetry", "input2_dest_id", {{192, 4}, {193, 2}}, "42"},
    {"telemetry", "telemetry", "input2_dest_id", {{192, 255}, {193, 255}}, "-1"},
    {"repeater", "repeater", "key2_tone", {{140, 0x02}, {142, 2}}, "71.9Hz"},
    {"repeater", "repeater", "key1_tone", {{141, 50}}, "Accept all"},
    {"repeater", "repeater", "squelch_tail_length", {{130, 5}}, "0.5 s"},
    {"repeater", "repeater", "heartbeat_interval", {{131, 10}}, "10 min"},
    {"repeater", "repeater", "repeater_input", {{78, 0x28}}, "Repeater Input"},
    {"repeater", "repeater", "call_sign",
     {{150, 31}, {151, 20}, {152, 2}, {153, 10}, {154, 11}, {155, 36}, {156, 36}, {157, 36}, {158, 36}, {159, 36}},
     "VK2AB"},
    {"data", "data", "modem_type", {{421, 0x02}}, "Asynchronous Bit-transparent"},
    {"data", "data", "over_air_format", {{421, 0x48}}, "7200"},
    {"data", "data", "time_out", {{54, 20}}, "10 s"},
    {"data", "data", "time_out", {{54, 21}}, nullptr},
    {"data", "data", "persistence", {{438, 0xF4}, {439, 0x01}}, "5 s"},
    {"data", "data", "port1_type", {{344, 0x08}}, "GPS Listen"},
    {"data", "data_telemetry", "input1_action", {{206, 0x10}}, "Copy"},
    {"telemetry", "hardware", "hardware_squelch_preset", {{70, 0x20}}, "Use SQL-2"},
    {"telemetry", "hardware", "hardware_squelch_preset", {{70, 0x30}}, nullptr},
    {"telemetry", "hardware", "hardware_mute_open_debounce", {{51, 12}}, "120 ms"},
    {"telemetry", "engineering", "switch_on_delay", {{55, 25}}, "2.5 s"},
    {"telemetry", "engineering", "if_offset", {{1245, 0xB0}, {1246, 0x06}}, "21.4000 MHz"},
};

TEST(TelemetryText, SettingsShowAsTheWindowsDo)
{
    for (const Shown& c : kShown) {
        const Kind kind = TelemetryKind(c.radioType);
        // A fresh blank image for each case keeps one case's bytes out of the next.
        Image image = Blank(kind);
        // A listed channel.
        SetByteAt(image, kChannel3 + 7, 0x01);
        // The case bytes go in after the listing byte, so a case can overwrite it: the
        // rx_frequency case puts 0x04 at kChannel3 + 7.
        for (const auto& [address, value] : c.bytes)
            SetByteAt(image, address, value);
        const std::optional<Setting> s = Find(kind, image, QString::fromLatin1(c.window), QString::fromLatin1(c.key), c.channel);
        ASSERT_TRUE(s) << c.window << "." << c.key;
        // nullopt means the bytes are not something the window shows.
        const std::optional<QString> text = s->codec.show(image);
        if (!c.text) {
            // The message is streamed only on failure, when text holds a value, so the dereference
            // is reached only then.
            EXPECT_FALSE(text) << c.key << " showed " << text->toStdString();
            continue;
        }
        ASSERT_TRUE(text) << c.key << " shows nothing";
        EXPECT_EQ(text->toStdString(), c.text) << c.key;
        // Every setting whose text is not true or false must not be marked plain.
        if (std::string(c.text) != "true" && std::string(c.text) != "false") {
            EXPECT_FALSE(s->plain) << c.key;
        }
        // Stored into an image of other bits, the text gives the bits back.
        Image other = Blank(kind);
        // Channel cases copy byte 40, the chassis selector, because the frequency codec reads it:
        // on a UHF blank, a VHF text would be refused.
        if (c.channel)
            SetByteAt(other, 40, ByteAt(image, 40));
        // store returns nullopt on success; any reason fails the case.
        EXPECT_FALSE(s->codec.store(other, *text)) << c.key;
        // Only the setting's masked bits are compared, since the listing byte and the chassis byte
        // sit outside most settings' bits.
        for (const FieldBits& b : s->bits)
            EXPECT_EQ(ByteAt(other, b.address) & b.mask, ByteAt(image, b.address) & b.mask) << c.key << " at " << b.address;
    }
}

// Describes one refusal case for a telemetry-family setting.
struct Refused {
    const char* radioType;
    const char* window;
    const char* key;
    const char* text;
    const char* reason;
    int channel = 0;
};

// Each case runs on a blank image with channel 3 listed. Byte 40 is 0 there, the UHF chassis,
// which is why "150.00000" is refused.
const Refused kRefused[] = {
    {"telemetry", "telemetry", "lead_in_delay", "2600 ms", "must be 0 ms to 2500 ms in steps of 10 ms"},
    {"telemetry", "telemetry", "lead_in_delay", "15 ms", "must be 0 ms to 2500 ms in steps of 10 ms"},
    {"telemetry", "telemetry", "resend_delay", "251 s", "must be 0 s to 250 s"},
    {"telemetry", "telemetry", "system_id", "1234", "must be 1 to 3 digits"},
    {"telemetry", "telemetry", "alarm_on_time", "0 s", "must be 0.1 s to 6553.5 s"},
    {"telemetry", "telemetry", "input1_trigger_level", "101 %", "must be 0 % to 100 %"},
    {"telemetry", "telemetry", "input1_dest_id", "101", "must be -1 to 100, or empty"},
    {"telemetry", "channels", "tx_frequency", "600.00000", "must be 0 to 550 MHz", 3},
    {"telemetry", "channels", "tx_frequency", "470.00100", "must be a multiple of 6.25 kHz, or of 5 kHz at 200 MHz and below", 3},
    {"telemetry", "channels", "tx_frequency", "150.00000", "must be above 200 MHz (or 0): the radio is UHF", 3},
    {"telemetry", "channels", "tx_ctcss", "66.0Hz", "is not one of the window's choices (\"Off\", \"67.0Hz\", \"69.4Hz\", \"71.9Hz\", ... \"254.1Hz\")", 3},
    {"repeater", "repeater", "time_out_seconds", "0 s", "must be 1 s to 255 s"},
    {"repeater", "repeater", "call_sign", "VK2-AB", "may hold only letters, digits and full stops"},
    {"data", "data", "persistence", "301 s", "must be 1 s to 300 s"},
    {"data", "data", "modem_type", "Packet", "must be one of \"Basic Byte Transparent\", \"Asynchronous Bit-transparent\", \"Addressable Byte Transparent / Packet\""},
};

TEST(TelemetryText, StoreRefusesWhatTheWindowRefuses)
{
    for (const Refused& c : kRefused) {
        const Kind kind = TelemetryKind(c.radioType);
        Image image = Blank(kind);
        SetByteAt(image, kChannel3 + 7, 0x01);
        const std::optional<Setting> s = Find(kind, image, QString::fromLatin1(c.window), QString::fromLatin1(c.key), c.channel);
        ASSERT_TRUE(s) << c.key;
        // A copy taken before the store, to prove the refusal wrote nothing.
        const Image before = image;
        const std::optional<QString> reason = s->codec.store(image, QString::fromLatin1(c.text));
        ASSERT_TRUE(reason) << c.key << " took " << c.text;
        EXPECT_EQ(reason->toStdString(), c.reason) << c.key;
        EXPECT_EQ(image, before) << c.key;
    }
}

// The refusal an import gives names the line and the setting.
TEST(TelemetryText, ImportNamesTheRefusedSetting)
{
    // Ignores the requested kind and the error string, and hands back the telemetry factory image
    // even for repeater text.
    const auto factory = [](const Kind&, QString*) { return std::optional<Image>(ReadFactory()); };
    const QByteArray text = "format: 1\nprogram: ql4100\nradio_type: repeater\nrepeater:\n  repeater_output_setup:\n    time_out_seconds: 300 s\n";
    // No base image is given, so Import starts from the factory lambda's image.
    auto result = Import(text, std::nullopt, factory);
    const Refusal* r = std::get_if<Refusal>(&result);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Text().toStdString(), "line 6: repeater.repeater_output_setup.time_out_seconds: must be 1 s to 255 s");

    // A setting of a page given directly under its window is pointed there.
    result = Import("format: 1\nprogram: ql4100\nradio_type: repeater\nrepeater:\n  time_out_seconds: 30 s\n", std::nullopt, factory);
    r = std::get_if<Refusal>(&result);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Text().toStdString(), "line 5: repeater.time_out_seconds: is a setting of the page repeater.repeater_output_setup");
}

TEST(TelemetryText, FactoryImageExportsTheWindowsTexts)
{
    // Exports the factory image with no edits; the lines below are the window's texts for its
    // bytes.
    const QByteArray text = Export(Deliverable::Telemetry, ReadFactory());
    ASSERT_FALSE(text.isEmpty());
    const QString t = QString::fromUtf8(text);
    // Window settings are indented two spaces and channel item settings four. Texts that YAML
    // would read as something else, such as "000", "01" and "Off", are quoted.
    for (const char* line : {"  role: Remote unit\n", "  system_id: \"000\"\n", "  radio_id: \"01\"\n", "  alarm_on_time: 1.0 s\n",
                             "  alarm_resend_interval: every 1 minute\n", "  lead_in_delay: 500 ms\n",
                             "  resend_delay: 5 s\n", "  group_calls: Accept no Group calls\n",
                             "  input1_trigger: Not enabled\n", "  hardware_squelch_preset: Use SQL-1\n",
                             "  switch_on_delay: 1.0 s\n", "  if_offset: 45.0000 MHz\n",
                             "    tx_frequency: 460.00000 MHz\n", "    rx_frequency: 465.02500 MHz\n",
                             "    tx_ctcss: \"Off\"\n", "    narrow_band: true\n"})
        EXPECT_TRUE(t.contains(QLatin1String(line))) << line << text.toStdString();
}

} // namespace
