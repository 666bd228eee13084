#pragma once

// The image an editor window of ql4100 works on, its bytes at hand, and the
// scripted dialogs the window answers through.
#include "EditorWindow.h"
#include "ScriptedDialogs.h"
#include "TestImage.h"

class EditorTest : public ::testing::Test, protected EditorWindow {
protected:
    EditorTest() { image_.Attach(bytes_.data(), EEPROM::kImageSize); }

    void Use(const QByteArray& data)
    {
        ASSERT_EQ(data.size(), EEPROM::kImageSize);
        std::copy(data.begin(), data.end(), bytes_.begin());
    }

    QByteArray Bytes() const
    {
        return QByteArray(reinterpret_cast<const char*>(bytes_.data()), EEPROM::kImageSize);
    }

    std::array<uint8_t, EEPROM::kImageSize> bytes_{};
    EEPROM image_;
    ScriptedDialogs dialogs_;
};
