#pragma once

// Checks of the field tables the editors of both programs keep: each field
// owns its own bits, and a store writes nothing outside them.
#include "telemetry/FieldTable.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

// Success when every bit that differs between the two images of size bytes
// belongs to a field of the tables; otherwise the addresses and bits that
// do not.
inline ::testing::AssertionResult OnlyOwnedBitsChanged(const uint8_t* before, const uint8_t* after, int size,
                                                       const std::vector<const FieldTable*>& tables)
{
    const std::vector<int> owned = OwnedBits(tables, size);
    std::ostringstream stray;
    for (int a = 0; a < size; ++a) {
        const int bits = (before[a] ^ after[a]) & ~owned[static_cast<size_t>(a)];
        if (bits)
            stray << " address " << a << " bits 0x" << std::hex << bits << std::dec;
    }
    if (stray.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "written outside the field tables:" << stray.str();
}

// Success when every field has a unique lower-case name without blanks and
// bits of its own, no bit owned by two fields except at the addresses
// given as shared. (Values the editors always write are a field without a
// control.)
inline ::testing::AssertionResult WellFormedFieldTable(const FieldTable& table,
                                                       const std::vector<int>& shared = {})
{
    std::ostringstream problems;
    std::vector<QString> names;
    std::vector<std::pair<int, int>> owned; // address, mask
    for (const FieldInfo& f : table) {
        const std::string name = f.name.toStdString();
        if (std::find(names.begin(), names.end(), f.name) != names.end())
            problems << " " << name << " twice;";
        names.push_back(f.name);
        if (f.name != f.name.toLower() || f.name.contains(QLatin1Char(' ')) || f.name.isEmpty())
            problems << " " << name << " is not a lower-case name;";
        if (f.bits.empty())
            problems << " " << name << " owns no bits;";
        for (const FieldBits& b : f.bits) {
            if (std::find(shared.begin(), shared.end(), b.address) != shared.end())
                continue;
            for (const auto& [address, mask] : owned)
                if (address == b.address && (mask & b.mask))
                    problems << " " << name << " shares bits of address " << address << ";";
            owned.emplace_back(b.address, b.mask);
        }
    }
    if (problems.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << problems.str();
}
