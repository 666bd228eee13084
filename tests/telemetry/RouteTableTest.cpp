// The input routing table: source values, list items and texts, and its
// place in the configuration image.
#include "telemetry/Eeprom.h"
#include "telemetry/RouteTable.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// Every byte value 0..255 is tried.
TEST(RouteTable, OnlyOneToSixteenIsRemapped)
{
    // Only values 1..16 stand for a source. Every other value has no list item and no text.
    for (int value = 0; value <= 255; ++value) {
        const bool remapped = value >= 1 && value <= 16;
        EXPECT_EQ(InputRoute::IsRemapped(value), remapped) << value;
        if (!remapped) {
            EXPECT_EQ(InputRoute::ItemOfValue(value), -1) << value;
            EXPECT_EQ(InputRoute::SourceText(value), QString()) << value;
        }
    }
    // A negative value is handled too, not only values that fit in a byte.
    EXPECT_FALSE(InputRoute::IsRemapped(-1));
    EXPECT_EQ(InputRoute::ItemOfValue(-1), -1);
}

TEST(RouteTable, ValuesAndListItems)
{
    struct Case {
        int value, item;
        const char* text;
    };
    // Values 9..16 are the inputs and map to items 0..7; values 1..8 are the outputs and map to
    // items 8..15. For example, 12 gives item 3, "Input 4", and 3 gives item 10, "Output 3".
    const Case cases[] = {
        {9, 0, "Input 1"},   {10, 1, "Input 2"},  {12, 3, "Input 4"},   {16, 7, "Input 8"},
        {1, 8, "Output 1"},  {3, 10, "Output 3"}, {7, 14, "Output 7"},  {8, 15, "Output 8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputRoute::ItemOfValue(c.value), c.item) << c.value;
        EXPECT_EQ(InputRoute::ValueOfItem(c.item), c.value) << c.item;
        EXPECT_EQ(InputRoute::SourceText(c.value), QString::fromLatin1(c.text)) << c.value;
    }
}

TEST(RouteTable, EveryValueAndItemRoundTrips)
{
    // Every remapped value gives an item from 0 to 15, and that item gives the same value back.
    for (int value = 1; value <= 16; ++value) {
        const int item = InputRoute::ItemOfValue(value);
        ASSERT_GE(item, 0) << value;
        ASSERT_LE(item, 15) << value;
        EXPECT_EQ(InputRoute::ValueOfItem(item), value) << value;
    }
    for (int item = 0; item <= 15; ++item)
        EXPECT_EQ(InputRoute::ItemOfValue(InputRoute::ValueOfItem(item)), item) << item;
    // Items outside 0..15, negative or too large, give −1.
    for (int item : {-100, -1, 16, 17, 255})
        EXPECT_EQ(InputRoute::ValueOfItem(item), -1) << item;
}

TEST(RouteTable, SourceItemsAreTheInputsThenTheOutputs)
{
    const QStringList expected = {
        "Input 1",  "Input 2",  "Input 3",  "Input 4",  "Input 5",  "Input 6",  "Input 7",  "Input 8",
        "Output 1", "Output 2", "Output 3", "Output 4", "Output 5", "Output 6", "Output 7", "Output 8",
    };
    const QStringList items = InputRoute::SourceItems();
    EXPECT_EQ(items, expected);
    // Each list entry must match the text of the value its index stands for, so the list and the
    // value mapping can't drift apart.
    for (int item = 0; item < items.size(); ++item)
        EXPECT_EQ(items[item], InputRoute::SourceText(InputRoute::ValueOfItem(item))) << item;
}

TEST(RouteTable, ReadAndWriteUseAddresses232To239Only)
{
    // A zeroed buffer that the EEPROM object works on directly, so the test can inspect raw bytes
    // around the table.
    std::array<uint8_t, EEPROM::kImageSize> bytes{};
    EEPROM image(bytes.data(), EEPROM::kImageSize);
    // After Erase the bytes read 0xFF, as the neighbour checks below show.
    image.Erase();

    // The table includes 0, 200 and 255, values outside 1..16, to show that Write stores each
    // entry as a raw byte without remapping it.
    const RouteTable table = {0, 1, 8, 9, 16, 200, 255, 3};
    InputRoute::Write(image, table);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(bytes[232 + n], table[n]) << n;
    // The bytes on either side of 232..239 stay erased.
    EXPECT_EQ(bytes[231], 0xFF);
    EXPECT_EQ(bytes[240], 0xFF);
    EXPECT_EQ(InputRoute::Read(image), table);

    // Read takes exactly its eight bytes, whatever the neighbours hold.
    bytes[231] = 0x11;
    // Marker bytes on both sides, plus values 9..16 in the table.
    bytes[240] = 0x22;
    for (int n = 0; n < 8; ++n)
        bytes[232 + n] = static_cast<uint8_t>(n + 9);
    EXPECT_EQ(InputRoute::Read(image), (RouteTable{9, 10, 11, 12, 13, 14, 15, 16}));
    // A value-initialised RouteTable is all zeros. Writing it changes 232..239 and leaves both
    // markers alone.
    InputRoute::Write(image, RouteTable{});
    EXPECT_EQ(bytes[231], 0x11);
    EXPECT_EQ(bytes[240], 0x22);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(bytes[232 + n], 0) << n;
}

} // namespace
