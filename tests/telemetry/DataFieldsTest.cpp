// The data radio's settings: encodings and rules, on images made here.
#include "telemetry/DataFields.h"

#include "TestImage.h"

#include <QFile>
#include <QSet>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <random>

using Image = TestImage;

namespace {

// The factory image as a data radio's.
Image DataImage()
{
    // Byte 50 set to 1 is what marks the image as a data radio's.
    Image img = FactoryImage();
    img.bytes[50] = 1;
    return img;
}

} // namespace

// The modem type is the low two bits of word 421. Bit 0 set is Basic Byte whatever bit 1 holds,
// 0x02 is async, and both clear is Packet. WithType changes only those two bits.
TEST(ModemFlags, TypeAndFormatBits)
{
    EXPECT_EQ(ModemFlags::Type(0x0001), ModemType::BasicByte);
    EXPECT_EQ(ModemFlags::Type(0x0003), ModemType::BasicByte);
    EXPECT_EQ(ModemFlags::Type(0x0002), ModemType::Async);
    EXPECT_EQ(ModemFlags::Type(0xFFFC), ModemType::Packet);
    EXPECT_EQ(ModemFlags::WithType(0xFFFF, ModemType::Packet), 0xFFFCu);
    EXPECT_EQ(ModemFlags::WithType(0x0001, ModemType::Async), 0x0002u);

    struct Case {
        unsigned word;
        OverAirFormat format;
    } reads[] = {
        {0x0048, OverAirFormat::Gmsk7200}, {0xC048, OverAirFormat::Gmsk7200}, {0x0040, OverAirFormat::Gmsk4800},
        {0x0008, OverAirFormat::Ffsk2400}, {0x8008, OverAirFormat::Ffsk2400}, {0x4000, OverAirFormat::V23},
        {0xC000, OverAirFormat::V23},      {0x8000, OverAirFormat::Bell202},  {0x3FB7, OverAirFormat::Ffsk1200},
    };
    // The format comes from 421 bits 3 and 6 and from 422 bits 6 and 7, word bits 14 and 15.
    // Low-byte bits win, so 0xC048 is still 7200 and 0x8008 still 2400. With both high bits set,
    // bit 14 wins, so 0xC000 is V23. None of the four bits is 1200, as 0x3FB7 shows with every
    // other bit set.
    for (const Case& c : reads)
        EXPECT_EQ(ModemFlags::Format(c.word), c.format) << std::hex << c.word;

    // "7200" sets 421 bits 3 and 6; "V23" clears both and sets 422 bit 6.
    EXPECT_EQ(ModemFlags::WithFormat(0x0000, OverAirFormat::Gmsk7200), 0x0048u);
    EXPECT_EQ(ModemFlags::WithFormat(0x8048, OverAirFormat::V23), 0x4000u);
    // Ffsk1200 clears all four format bits: 0xFFFF with 0xC048 removed is 0x3FB7.
    EXPECT_EQ(ModemFlags::WithFormat(0xFFFF, OverAirFormat::Ffsk1200), 0x3FB7u);
    // Each of the six formats reads back from the word it writes, with unrelated bits present.
    for (int f = 0; f < 6; ++f) {
        const auto format = static_cast<OverAirFormat>(f);
        EXPECT_EQ(ModemFlags::Format(ModemFlags::WithFormat(0x1234, format)), format) << f;
    }
    // The GMSK formats count as slow; FFSK 2400 does not.
    EXPECT_TRUE(ModemFlags::IsSlowFormat(OverAirFormat::Gmsk4800));
    EXPECT_TRUE(ModemFlags::IsSlowFormat(OverAirFormat::Gmsk7200));
    EXPECT_FALSE(ModemFlags::IsSlowFormat(OverAirFormat::Ffsk2400));
}

// A port's type comes from its low byte. Bit 0 is Byte Transparent, and with bit 6 its Ack form;
// bit 2 is ZYN Head, bit 3 is GPS Listen, and none of these is Text Mode. Bit 0 outranks bit 2
// (0x05), and bit 2 outranks bit 3 (0x0C). Bit 6 alone (0x40) and bits 4, 5, 7 (0xB0) still read
// as Text Mode.
TEST(PortFlags, TypeBitsAndTheOthersKept)
{
    struct Case {
        int low;
        PortType type;
    } reads[] = {
        {0x01, PortType::ByteTransparent}, {0x05, PortType::ByteTransparent}, {0x41, PortType::ByteTransparentAck},
        {0x40, PortType::TextMode},        {0x04, PortType::ZynHead},         {0x0C, PortType::ZynHead},
        {0x08, PortType::GpsListen},       {0xB0, PortType::TextMode},
    };
    for (const Case& c : reads)
        EXPECT_EQ(PortFlags::Type(c.low), c.type) << c.low;

    struct Store {
        PortType type;
        int bits;
    } stores[] = {
        {PortType::ByteTransparent, 0x01}, {PortType::ByteTransparentAck, 0x41}, {PortType::ZynHead, 0x04},
        {PortType::GpsListen, 0x08},       {PortType::TextMode, 0x00},
    };
    // Written over 0xFF, type bits 0, 2, 3 and 6 are replaced, leaving 0xB0 plus the type's own
    // bits. Over 0x30, the type reads back unchanged.
    for (const Store& s : stores) {
        // Bit 1 always cleared; trigger bits 4, 5 and 7 kept.
        EXPECT_EQ(PortFlags::WithType(0xFF, s.type), 0xB0 | s.bits) << static_cast<int>(s.type);
        EXPECT_EQ(PortFlags::WithType(0x00, s.type), s.bits) << static_cast<int>(s.type);
        EXPECT_EQ(PortFlags::Type(PortFlags::WithType(0x30, s.type)), s.type);
    }
}

// In the hardware byte, bits 0-2 are the baud index, bit 3 seven data bits, bit 4 two stop bits,
// and bits 5-6 parity, with 0x20 odd and 0x60 even. 0x40 alone is no parity and encodes to 0. Bit
// 7 is dropped, so 0xFF encodes as 0x7F.
TEST(PortHardware, BaudBitsStopBitsAndParity)
{
    struct Case {
        int value;
        int baud;
        bool sevenBits;
        bool twoStopBits;
        PortHardware::Parity parity;
        int stored;
    } cases[] = {
        {0x05, 5, false, false, PortHardware::Parity::None, 0x05},
        {0x1F, 7, true, true, PortHardware::Parity::None, 0x1F},
        {0x60, 0, false, false, PortHardware::Parity::Even, 0x60},
        {0x22, 2, false, false, PortHardware::Parity::Odd, 0x22},
        {0x40, 0, false, false, PortHardware::Parity::None, 0x00}, // bit 6 alone is no parity
        {0xFF, 7, true, true, PortHardware::Parity::Even, 0x7F},   // bit 7 written 0
    };
    for (const Case& c : cases) {
        const PortHardware::Settings s = PortHardware::Decode(c.value);
        EXPECT_EQ(s.baud, c.baud) << c.value;
        EXPECT_EQ(s.sevenBits, c.sevenBits) << c.value;
        EXPECT_EQ(s.twoStopBits, c.twoStopBits) << c.value;
        EXPECT_EQ(s.parity, c.parity) << c.value;
        EXPECT_EQ(PortHardware::Encode(s), c.stored) << c.value;
    }
    // Eight baud texts match the three baud bits; index 5 is 9600.
    EXPECT_EQ(PortHardware::BaudTexts().size(), 8);
    EXPECT_EQ(PortHardware::BaudTexts().at(5), QStringLiteral("9600"));
    EXPECT_EQ(PortHardware::ParityTexts(), (QStringList{"None", "Odd", "Even"}));
}

TEST(PortChoices, WhatEachModemTypeOffers)
{
    using PT = PortType;
    // The order of all matches the letters in each offered string.
    const PT all[] = {PT::ByteTransparent, PT::ByteTransparentAck, PT::TextMode, PT::ZynHead, PT::GpsListen};
    struct Case {
        ModemType modem;
        const char* offered[3]; // per port: E or D for the five types
    } cases[] = {
        {ModemType::BasicByte, {"EDDED", "EDEDD", "EDEDD"}},
        {ModemType::Async, {"DDDED", "DDEDD", "EDDDD"}},
        {ModemType::Packet, {"EEEEE", "EEEEE", "EEEEE"}},
    };
    // Reading the strings: under Basic Byte, port 0 offers Byte Transparent and ZYN Head, and
    // ports 1 and 2 offer Byte Transparent and Text Mode. Under async, port 0 offers only ZYN
    // Head, port 1 only Text Mode and port 2 only Byte Transparent. Packet offers all five
    // everywhere.
    for (const Case& c : cases)
        for (int port = 0; port < 3; ++port)
            for (int t = 0; t < 5; ++t)
                EXPECT_EQ(PortChoices::Enabled(c.modem, port, all[t]), c.offered[port][t] == 'E')
                    << static_cast<int>(c.modem) << " port " << port << " type " << t;

    // Captions depend on modem type and port: Packet adds "Addressable", and async names port 2's
    // Byte Transparent "Asynchronous Port".
    EXPECT_EQ(PortChoices::Caption(ModemType::BasicByte, 1, PT::ByteTransparent), QStringLiteral("Byte Transparent"));
    EXPECT_EQ(PortChoices::Caption(ModemType::Async, 1, PT::ByteTransparentAck),
              QStringLiteral("Byte Transparent with Acknowledge"));
    EXPECT_EQ(PortChoices::Caption(ModemType::Async, 2, PT::ByteTransparent), QStringLiteral("Asynchronous Port"));
    EXPECT_EQ(PortChoices::Caption(ModemType::Packet, 2, PT::ByteTransparent),
              QStringLiteral("Addressable Byte Transparent"));
    EXPECT_EQ(PortChoices::Caption(ModemType::Packet, 0, PT::ByteTransparentAck),
              QStringLiteral("Addressable Byte Transparent with Acknowledge"));
    EXPECT_EQ(PortChoices::Caption(ModemType::Packet, 0, PT::GpsListen), QStringLiteral("GPS Listen"));

    // Forced gives the type a port must take under a modem type. nullopt means the stored type is
    // kept while it is offered.
    EXPECT_EQ(PortChoices::Forced(ModemType::Packet, 0), PT::ZynHead);
    EXPECT_EQ(PortChoices::Forced(ModemType::BasicByte, 1), PT::TextMode);
    EXPECT_EQ(PortChoices::Forced(ModemType::BasicByte, 2), std::nullopt);
    EXPECT_EQ(PortChoices::Forced(ModemType::Async, 2), PT::ByteTransparent);
    EXPECT_EQ(PortChoices::Forced(ModemType::Async, 1), std::nullopt);
    EXPECT_EQ(PortChoices::Forced(ModemType::Packet, 1), std::nullopt);
}

TEST(DataValues, TimeOutRetryDelayXoffPersistenceHighSpeed)
{
    // The timeout byte is seconds doubled and capped at 254, so 200 s gives 254 rather than a
    // wrapped value. Reading halves the byte, so 255 and 254 both give 127.
    EXPECT_EQ(TimeOut::ToByte(127), 254);
    EXPECT_EQ(TimeOut::FromByte(255), 127);
    EXPECT_EQ(TimeOut::FromByte(254), 127);
    EXPECT_EQ(TimeOut::ToByte(0), 0);
    EXPECT_EQ(TimeOut::ToByte(200), 254); // never wrapped
    // Retry delay bytes are 10 ms steps, truncated: 125 ms gives 12, which reads back as 120.
    EXPECT_EQ(TenMilliSeconds::ToByte(125), 12);
    EXPECT_EQ(TenMilliSeconds::FromByte(12), 120);
    EXPECT_EQ(TenMilliSeconds::ToByte(2550), 255);
    // Xoff timeout bytes are 50 ms steps: 12750 gives 255, 75 truncates to 1, and 20 reads as
    // 1000.
    EXPECT_EQ(XoffTimeout::ToByte(12750), 255);
    EXPECT_EQ(XoffTimeout::ToByte(75), 1);
    EXPECT_EQ(XoffTimeout::FromByte(20), 1000);
    // Persistence words are the value times 100, and reading divides by 100.
    EXPECT_EQ(Persistence::ToWord(300), 30000u);
    EXPECT_EQ(Persistence::FromWord(1000), 10);
    // High speed counts as on from 3600 up to at least 8000; 0, 3599 and 9000 are off.
    EXPECT_FALSE(HighSpeed::IsOn(9000));
    EXPECT_FALSE(HighSpeed::IsOn(3599));
    EXPECT_FALSE(HighSpeed::IsOn(0));
    EXPECT_TRUE(HighSpeed::IsOn(3600));
    EXPECT_TRUE(HighSpeed::IsOn(8000));
}

TEST(DataNumberRules, RangesAndMessages)
{
    // Expected ranges for some of the rules, keyed by control name.
    const std::map<std::string, std::pair<int, int>> ranges = {
        {"txtExtraDelayTime", {0, 127}}, {"txtACKdelayTime", {0, 255}}, {"txtLetTime", {0, 255}},
        {"txtRetryNumber", {0, 255}},    {"txtP1XonMargin", {0, 255}},  {"txtP2XoffMargin", {0, 255}},
        {"txtRetryDelay", {0, 2550}},    {"txtP0DelayTx", {0, 2000}},   {"txtP2NumCharKeyup", {0, 8000}},
        {"txtP1XoffTimeout", {0, 12750}}, {"txtDTP", {1, 300}},
    };
    int found = 0;
    // Every rule, listed here or not, must name a field in the data field table.
    for (const NumberRule& rule : DataNumberRules()) {
        const auto it = ranges.find(rule.control);
        if (it != ranges.end()) {
            EXPECT_EQ(rule.minimum, it->second.first) << rule.control;
            EXPECT_EQ(rule.maximum, it->second.second) << rule.control;
            ++found;
        }
        EXPECT_NE(FindDataField(QString::fromLatin1(rule.field)), nullptr) << rule.field;
    }
    // found must equal the number of listed controls, so none is missing from the rules.
    EXPECT_EQ(found, static_cast<int>(ranges.size()));
    EXPECT_EQ(DataNumberRules().size(), 21u);
    NumberRule persistence{"persistence", "txtDTP", 1, 300, "000"};
    // The message puts the rule's minimum and maximum into the text the editor shows.
    EXPECT_EQ(RangeMessage(persistence), QStringLiteral("Valid values are 1 to 300.\nPlease correct it."));
    // HexMessage writes its bounds with the given number of hex digits.
    EXPECT_EQ(HexMessage(2), QStringLiteral("Valid values are 00 to FF.\nPlease correct it."));
}

TEST(DataSettings, FactoryDataImageComesBackButForTheNamedNormalisations)
{
    Image img = DataImage();
    const Image before = img;
    const DataSettings s = DataSettings::Load(img.eeprom);
    EXPECT_EQ(s.modemType, ModemType::Packet);
    EXPECT_EQ(s.ports[0].type, PortType::ZynHead);
    EXPECT_EQ(s.ports[1].type, PortType::TextMode);
    EXPECT_EQ(s.ports[2].type, PortType::ByteTransparent);
    EXPECT_EQ(s.retryDelayMs, 500);
    EXPECT_EQ(s.syncWord, 0x2DD4);
    EXPECT_EQ(s.persistence, 10);
    EXPECT_FALSE(s.highSpeed);
    s.Store(img.eeprom);
    // 0xFFFF is no rate: stored as off. TOT 255 reads 127, stored 254.
    const std::map<int, int> changed = {{416, 0}, {417, 0}, {54, 254}};
    // All 2048 bytes are compared, each against its loaded value unless normalised.
    for (int a = 0; a < 2048; ++a) {
        const auto it = changed.find(a);
        EXPECT_EQ(img.bytes[a], it == changed.end() ? before.bytes[a] : it->second) << "address " << a;
    }
}

TEST(DataSettings, EveryValueGoesWhereItBelongs)
{
    Image img = DataImage();
    // Each field is set at the edge of its range or with its flag on, so its place and encoding
    // show in the bytes checked below.
    DataSettings s = DataSettings::Load(img.eeprom);
    s.watchdog = 3600;
    s.alarmPulse = 30000;
    s.extraDelay = true;
    s.extraDelayMs = 127;
    s.extraDelayChar = 0x3A;
    s.ackDelay = 255;
    s.persistence = 300;
    s.modemType = ModemType::Async;
    s.dmute = 300;
    s.format = OverAirFormat::Gmsk7200;
    s.highSpeed = true;
    s.highSpeedRate = 3600;
    s.powerSave = true;
    s.checksum = true;
    s.multiMode = true;
    s.fullDuplex = true;
    s.suppressAudio = true;
    s.resync = true;
    s.linkEstablish = 200;
    s.syncWord = 0xBEEF;
    s.retryNumber = 9;
    s.retryDelayMs = 125;
    s.radioAddress = 0xC0A8;
    s.timeOutSeconds = 127;
    s.powerSaveHoldOnMs = 2550;
    s.powerSaveOffMs = 10;
    DataPortSettings& p1 = s.ports[1];
    p1.type = PortType::ByteTransparentAck;
    p1.address = 0x0102;
    p1.defaultTo = 0x0304;
    p1.delayTx = true;
    p1.termCharEnabled = true;
    p1.xon = true;
    p1.addressFirst = true;
    p1.charCount = 8000;
    p1.termChar = 0x7E;
    p1.delayMs = 2000;
    p1.xoffMargin = 11;
    p1.xonMargin = 22;
    p1.xoffTimeoutMs = 12750;
    p1.hardware = {7, true, true, PortHardware::Parity::Odd};
    s.ports[0].type = PortType::TextMode; // port 0 stays a ZYN Head port
    s.rawBytesMode = RawBytesMode::kVerbatim;
    s.Store(img.eeprom);

    // Words are low byte first: 3600 is 0x10, 0x0E; 30000 is 0x30, 0x75; 300 is 0x2C, 0x01. 171 is
    // 0x80 for the switch plus 127. Port 1's block starts at 340, with its address at 340 and 342
    // and its default-to at 349 and 356. Its hardware, 7 with seven bits, two stop bits and odd
    // parity, is 0x3F at 355.
    const std::map<int, int> bytes = {
        {441, 0x10}, {442, 0x0E}, {214, 0x30}, {215, 0x75}, {171, 0xFF}, {172, 0x3A}, {440, 255},
        {438, 0x30}, {439, 0x75}, {444, 0x2C}, {445, 0x01}, {416, 0x10}, {417, 0x0E},
        // 421: async, 7200, resync, checksum; 422: full duplex, suppress audio, multi-mode.
        {421, 0x02 | 0x48 | 0x10 | 0x80}, {422, 0x08 | 0x10 | 0x20},
        {427, 200}, {425, 0xEF}, {426, 0xBE}, {424, 9}, {423, 12}, {428, 0xA8}, {429, 0xC0},
        {340, 0x02}, {341, 0x01}, {342, 0x02}, {343, 0x01}, {349, 0x04}, {350, 0x03}, {356, 0x04}, {357, 0x03},
        {344, 0x41 | 0x10 | 0x80}, {345, 0x01 | 0x02 | 0x80}, {346, 0x40}, {347, 0x1F}, {348, 0x7E},
        {358, 0xD0}, {359, 0x07}, {360, 11}, {361, 22}, {362, 255}, {355, 0x3F},
        {304, 0x04}, {54, 254}, {405, 0x05}, {59, 255}, {61, 1}, {70, 0x18},
    };
    for (const auto& [address, value] : bytes)
        EXPECT_EQ(img.eeprom.GetByte(address), value) << "address " << address;

    // Unchecked extra delay clears only bit 7; the character stays.
    s.extraDelay = false;
    // The new character 0x11 must not reach 172 while the delay is off.
    s.extraDelayChar = 0x11;
    s.Store(img.eeprom);
    EXPECT_EQ(img.eeprom.GetByte(171), 0x7F);
    EXPECT_EQ(img.eeprom.GetByte(172), 0x3A);
    // Dmute is written only with the asynchronous type.
    s.modemType = ModemType::Packet;
    s.dmute = 5;
    s.Store(img.eeprom);
    // The 300 written earlier under async stays.
    EXPECT_EQ(img.eeprom.GetWord(444), 300u);
}

TEST(DataSettings, StoreWritesOnlyTheBitsOfItsFieldTable)
{
    // Twenty seeded random images, each stored after random modem type, format, switches and port
    // types, must change only bits the field table claims.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Image img;
        std::mt19937 gen(seed);
        for (auto& b : img.bytes)
            b = static_cast<uint8_t>(gen());
        const Image before = img;
        DataSettings s = DataSettings::Load(img.eeprom);
        // The modulo counts match the enum sizes used above: three modem types, six formats and
        // five port types.
        s.modemType = static_cast<ModemType>(gen() % 3);
        s.format = static_cast<OverAirFormat>(gen() % 6);
        s.extraDelay = gen() % 2;
        s.highSpeed = gen() % 2;
        for (DataPortSettings& p : s.ports) {
            p.type = static_cast<PortType>(gen() % 5);
            // Flipping echo and addressFirst makes Store write those bits with values unlike the
            // loaded ones.
            p.echo = !p.echo;
            p.addressFirst = !p.addressFirst;
        }
        s.rawBytesMode = RawBytesMode::kPacket;
        s.Store(img.eeprom);

        EXPECT_TRUE(OnlyOwnedBitsChanged(before, img, {&DataFieldTable()})) << "seed " << seed;
    }
}

TEST(DataSettings, FieldNamesAreUniqueLowerCaseAndOwnBits)
{
    // The table must pass the name and bit ownership checks. Port 0 has no hardware field, so the
    // lookup finds nothing.
    EXPECT_TRUE(WellFormedFieldTable(DataFieldTable()));
    EXPECT_EQ(FindDataField(QStringLiteral("port2_hardware"))->control, QStringLiteral("cmbP2PortModeBaud"));
    EXPECT_EQ(FindDataField(QStringLiteral("port0_type"))->control, QStringLiteral("rbP0ZynHead1"));
    EXPECT_EQ(FindDataField(QStringLiteral("port0_hardware")), nullptr);
}

// A stored port type stays unless the modem type does not offer it; then
// the port takes the modem type's own (port 0 is always ZYN Head).
TEST(DataSettings, AStoredPortTypeGivesWayOnlyWhenNotOffered)
{
    // modemFlags is word 421, storedLow is the port's type byte, and shown is the type Load must
    // report.
    struct Case {
        unsigned modemFlags;
        int port;
        int storedLow;
        PortType shown;
    } cases[] = {
        {0x0001, 1, 0x01, PortType::ByteTransparent}, // Basic offers Byte Transparent on port 1
        {0x0001, 1, 0x00, PortType::TextMode},
        {0x0001, 1, 0x04, PortType::TextMode},        // ZYN Head is not offered there
        {0x0001, 1, 0x41, PortType::TextMode},
        {0x0001, 2, 0x41, PortType::ByteTransparentAck}, // no rule for port 2 under Basic
        {0x0002, 2, 0x00, PortType::ByteTransparent}, // asynchronous: port 2 is the modem's
        {0x0002, 2, 0x01, PortType::ByteTransparent},
        {0x0002, 1, 0x01, PortType::ByteTransparent}, // no rule for port 1 under async
        {0x0000, 0, 0x00, PortType::ZynHead},
        {0x0000, 1, 0x08, PortType::GpsListen},
    };
    // Each case starts from a fresh data image.
    for (const Case& c : cases) {
        Image img = DataImage();
        img.eeprom.SetWord(421, c.modemFlags);
        // PortBase(port) + 4 is the port's type byte: 304, 344 or 384.
        img.eeprom.SetByte(DataField::PortBase(c.port) + 4, c.storedLow);
        EXPECT_EQ(DataSettings::Load(img.eeprom).ports[static_cast<size_t>(c.port)].type, c.shown)
            << std::hex << c.modemFlags << " port " << c.port << " low " << c.storedLow;
    }
}
