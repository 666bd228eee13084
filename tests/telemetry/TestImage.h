#pragma once

// Images for the field and editor tests of ql4100: the factory image,
// random ones, and the check that a store wrote only what its field tables
// own.
#include "telemetry/Eeprom.h"
#include "telemetry/FieldTable.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <vector>

struct TestImage {
    std::array<uint8_t, EEPROM::kImageSize> bytes{};
    EEPROM eeprom{bytes.data(), EEPROM::kImageSize};

    TestImage() = default;
    TestImage(const TestImage& other) : bytes(other.bytes) {}
    TestImage& operator=(const TestImage& other)
    {
        bytes = other.bytes;
        return *this;
    }
};

// The factory programming file, data/def41t.mem.
inline QByteArray FactoryImageBytes()
{
    QFile f(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    EXPECT_EQ(data.size(), EEPROM::kImageSize);
    return data;
}

inline TestImage FactoryImage()
{
    TestImage img;
    const QByteArray data = FactoryImageBytes();
    std::copy(data.begin(), data.end(), img.bytes.begin());
    return img;
}

inline TestImage RandomImage(unsigned seed)
{
    TestImage img;
    std::mt19937 gen(seed);
    for (auto& b : img.bytes)
        b = static_cast<uint8_t>(gen());
    return img;
}

// Success when every bit that differs between the images belongs to a
// field of the tables; otherwise the addresses and bits that do not.
inline ::testing::AssertionResult OnlyOwnedBitsChanged(const TestImage& before, const TestImage& after,
                                                       const std::vector<const FieldTable*>& tables)
{
    const std::vector<int> owned = OwnedBits(tables, EEPROM::kImageSize);
    std::ostringstream stray;
    for (size_t a = 0; a < before.bytes.size(); ++a) {
        const int bits = (before.bytes[a] ^ after.bytes[a]) & ~owned[a];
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
