#pragma once

// What the user buttons leave of an image when they store it untouched:
// the image as it was, apart from what a show cannot hold as it is stored.
#include "pmr/ChannelRules.h"
#include "pmr/Chdata.h"
#include "pmr/Eeprom.h"

#include <QString>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using ImageBytes = std::array<uint8_t, EEbuffer::kImageSize>;

// The values of the recall lists, in list order: enabled channels in use
// 1..99, then 100..231 (extended; not the CB records while CB is on), CB
// 1..80 as 100..179 (CB on), then the hidden channels 232..256 (extended).
inline std::vector<int> RecallValues(const ImageBytes& bytes, bool extended)
{
    ImageBytes copy = bytes;
    EEbuffer image(copy.data());
    const ChLayout layout = extended ? ChLayout::Extended : ChLayout::Short;
    ChData table(extended ? 256 : 124, layout);
    table.LoadFromImage(image);
    const bool cbOn = (bytes[71] & 0x08) != 0;
    auto selectable = [&table](int n) { return table.IsUsed(n) && (table.IsDisabled(n) == false); };
    std::vector<int> values;
    for (int n = 1; n <= 99; ++n)
        if (selectable(n))
            values.push_back(n - 1);
    if (extended)
        for (int n = 100; n <= 231; ++n)
            if (!(cbOn && n >= 101 && n <= 180) && selectable(n))
                values.push_back(n - 1);
    if (cbOn)
        for (int c = 1; c <= 80; ++c)
            values.push_back(99 + c);
    if (extended)
        for (int n = 232; n <= 256; ++n)
            if (selectable(n))
                values.push_back(n - 1);
    return values;
}

// The image after an untouched show and OK (or load and store):
// - a DTMF memory's end mark becomes 0xF, a byte whose first half ends it
//   0xF0;
// - scan speed 84 becomes 20, 10 or 5; priority check rate 85 comes into
//   1..10;
// - bits 0..2 of 74 follow the keys: 0b011 without a Scan key (5), 0b000
//   with a Scan and a toggle key (6), else 0b010 or, with bit 2 set,
//   0b110;
// - a recall channel 89..92 not in its list becomes the list's first
//   value; with an empty list it stays.
inline ImageBytes UntouchedStore(const ImageBytes& before, bool extended)
{
    ImageBytes e = before;
    for (int m = 0; m < 4; ++m) {
        const int base = 147 + 6 * m;
        for (int i = 0; i < 12; ++i) {
            const int byte = before[static_cast<size_t>(base + i / 2)];
            const int half = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
            if (half <= 12)
                continue;
            uint8_t& out = e[static_cast<size_t>(base + i / 2)];
            out = i % 2 == 0 ? 0xF0 : static_cast<uint8_t>((byte & 0xF0) | 0x0F);
            break;
        }
    }
    e[84] = before[84] >= 11 ? 20 : before[84] >= 6 ? 10 : 5;
    e[85] = static_cast<uint8_t>(std::clamp<int>(before[85], 1, 10));

    bool scanKey = false;
    bool toggleKey = false;
    for (int a : {141, 142, 143, 144, 145, 146, 80}) {
        scanKey = scanKey || before[static_cast<size_t>(a)] == 5;
        toggleKey = toggleKey || before[static_cast<size_t>(a)] == 6;
    }
    const int scanBits = !scanKey ? 0x03 : toggleKey ? 0x00 : (before[74] & 0x04) ? 0x06 : 0x02;
    e[74] = static_cast<uint8_t>((before[74] & 0xF8) | scanBits);

    const std::vector<int> values = RecallValues(before, extended);
    for (int a = 89; a <= 92; ++a) {
        const int v = before[static_cast<size_t>(a)];
        if (!values.empty() && std::find(values.begin(), values.end(), v) == values.end())
            e[static_cast<size_t>(a)] = static_cast<uint8_t>(values.front());
    }
    return e;
}

// The addresses whose bytes differ, for messages.
inline QString Differences(const ImageBytes& expected, const ImageBytes& actual)
{
    QString text;
    for (size_t a = 0; a < expected.size(); ++a)
        if (expected[a] != actual[a])
            text += QStringLiteral(" %1: expected %2, got %3;").arg(a).arg(expected[a]).arg(actual[a]);
    return text;
}
