#pragma once

// The 8192-byte image an editor window of ql4100p works on, in either
// layout, its bytes at hand, and the scripted dialogs the window answers
// through.
#include "EditorWindow.h"
#include "ScriptedDialogs.h"
#include "pmr/Eeprom.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <array>
#include <random>

// The factory programming file, data/def41p.mem (the short layout).
inline QByteArray PmrFactoryBytes()
{
    QFile f(QStringLiteral(QL41_SOURCE_DIR "/data/def41p.mem"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

class PmrEditorTest : public ::testing::Test, protected EditorWindow {
protected:
    PmrEditorTest() { bytes_.fill(0xFF); }

    // The factory image as a load leaves it: 2048 bytes, the rest erased.
    void UseFactory()
    {
        const QByteArray data = PmrFactoryBytes();
        ASSERT_EQ(data.size(), PmrLayout::kShortSize);
        bytes_.fill(0xFF);
        std::copy(data.begin(), data.end(), bytes_.begin());
    }

    // Random bytes over the whole image, the radio type (address 50) a PMR.
    void UseRandom(unsigned seed)
    {
        std::mt19937 gen(seed);
        for (auto& b : bytes_)
            b = static_cast<uint8_t>(gen());
        bytes_[50] = 2;
    }

    QByteArray Bytes() const
    {
        return QByteArray(reinterpret_cast<const char*>(bytes_.data()), EEbuffer::kImageSize);
    }

    // The layout flag, as a load or a read from the radio sets it.
    void UseLayout(bool extended)
    {
        struct Quiet : PmrImageFrontEnd {
            bool AskDisableV3Features() override { return true; }
            bool AskEnableV3Features() override { return true; }
            void ShowWriteError() override {}
        } quiet;
        pmr_.SetV3Features(extended, quiet);
    }

    PmrImage pmr_;
    std::array<uint8_t, EEbuffer::kImageSize>& bytes_ = pmr_.Bytes();
    EEbuffer& image_ = pmr_.Buffer();
    ScriptedDialogs dialogs_;
};
