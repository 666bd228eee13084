#pragma once

// Images for the field and editor tests of ql4100: the factory image,
// random ones, and the check that a store wrote only what its field tables
// own.
#include "FieldChecks.h"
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
    return OnlyOwnedBitsChanged(before.bytes.data(), after.bytes.data(), EEPROM::kImageSize, tables);
}
