/*
 * Translates between the source values stored in the route bytes and positions in the source
 * lists, names each source, and copies the eight route bytes between the image and a RouteTable.
 * Values 1..8 are outputs and 9..16 are inputs, but the lists put the inputs first. So ItemOfValue
 * and ValueOfItem swap the two halves, and SourceItems builds its texts through ValueOfItem so the
 * list order matches.
 */
#include "RouteTable.h"

#include "Eeprom.h"

namespace InputRoute {

namespace {
constexpr int kFirstOutput = 1;  // output 1 .. 8: 1 .. 8
constexpr int kFirstInput = 9;   // input 1 .. 8: 9 .. 16
constexpr int kLastValue = 16;
constexpr int kSourcesOfAKind = 8;
} // namespace

// Zero, negative values and anything above 16 all count as not remapped.
bool IsRemapped(int value)
{
    return value >= kFirstOutput && value <= kLastValue;
}

// Inputs fill items 0..7 and outputs fill 8..15. For example, 12 gives 12 - 9 = 3 ("Input 4"), and
// 3 gives 3 - 1 + 8 = 10 ("Output 3").
int ItemOfValue(int value)
{
    if (!IsRemapped(value))
        return -1;
    if (value >= kFirstInput)
        return value - kFirstInput;
    return value - kFirstOutput + kSourcesOfAKind;
}

// The exact inverse of ItemOfValue: item 3 gives 3 + 9 = 12, and item 10 gives 10 - 8 + 1 = 3.
int ValueOfItem(int item)
{
    if (item < 0 || item >= 2 * kSourcesOfAKind)
        return -1;
    if (item < kSourcesOfAKind)
        return item + kFirstInput;
    return item - kSourcesOfAKind + kFirstOutput;
}

QString SourceText(int value)
{
    if (!IsRemapped(value))
        return QString();
    if (value >= kFirstInput)
        return QStringLiteral("Input %1").arg(value - kFirstInput + 1);
    return QStringLiteral("Output %1").arg(value - kFirstOutput + 1);
}

QStringList SourceItems()
{
    QStringList items;
    // Every item 0..15 maps to a value in 1..16, so none of the 16 texts is empty.
    for (int item = 0; item < 2 * kSourcesOfAKind; ++item)
        items << SourceText(ValueOfItem(item));
    return items;
}

RouteTable Read(const EEPROM& image)
{
    RouteTable table{};
    // No range check is made here, so a byte outside 0..16 reaches the table as it is, and the
    // other functions treat it as not remapped.
    for (int n = 0; n < kEntries; ++n)
        table[n] = image.GetByte(kAddress + n);
    return table;
}

void Write(EEPROM& image, const RouteTable& table)
{
    for (int n = 0; n < kEntries; ++n)
        image.SetByte(kAddress + n, table[n]);
}

} // namespace InputRoute
