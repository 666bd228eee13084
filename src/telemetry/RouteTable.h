#pragma once

#include <QString>
#include <QStringList>
#include <array>

class EEPROM;

// Input routing of a telemetry radio: one byte per logical input 1..8, at
// image addresses 232..239 (logical input n + 1 at 232 + n):
//   0        not remapped: the logical input reads its own physical input
//   1..8     fed from output 1..8
//   9..16    fed from physical input 1..8 (value - 8)
//   other    shown as not remapped
// The source lists show the eight inputs first, then the eight outputs:
// item 0..7 is input 1..8 (value item + 9), item 8..15 is output 1..8
// (value item - 7).
using RouteTable = std::array<int, 8>;

namespace InputRoute {

constexpr int kAddress = 232;
constexpr int kEntries = 8;
static_assert(std::tuple_size_v<RouteTable> == kEntries);

// The value of a logical input that reads its own physical input.
constexpr int kNotRemapped = 0;

// The value feeding logical input n + 1 (n = 0..7) from its own physical input.
constexpr int OwnInputValue(int n) { return n + 9; }

// True for 1..16 (a source is named).
bool IsRemapped(int value);

// List item of a source value: 0..15 for 1..16, -1 otherwise.
int ItemOfValue(int value);

// Source value of a list item: 1..16 for items 0..15, -1 otherwise.
int ValueOfItem(int item);

// "Input 4" for 12, "Output 3" for 3; empty text when not remapped.
QString SourceText(int value);

// The 16 list texts in item order: "Input 1" .. "Input 8", "Output 1" .. "Output 8".
QStringList SourceItems();

// Bytes 232..239 of the image.
RouteTable Read(const EEPROM& image);
void Write(EEPROM& image, const RouteTable& table);

} // namespace InputRoute
