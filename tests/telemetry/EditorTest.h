#pragma once

// The image an editor window of ql4100 works on, its bytes at hand, and the
// scripted dialogs the window answers through.
#include "ScriptedDialogs.h"
#include "TestImage.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTest>

// The ways a window is closed without OK: its Cancel button, Escape and the
// window's close box.
enum class CloseWay { CancelButton, Escape, CloseBox };
inline constexpr CloseWay kCloseWays[] = {CloseWay::CancelButton, CloseWay::Escape, CloseWay::CloseBox};

inline const char* CloseWayName(CloseWay way)
{
    switch (way) {
    case CloseWay::CancelButton:
        return "Cancel";
    case CloseWay::Escape:
        return "Escape";
    case CloseWay::CloseBox:
        return "close box";
    }
    return "";
}

// Closes the window that way; success when it is gone, rejected.
inline ::testing::AssertionResult CloseWithoutOk(QDialog& window, QAbstractButton* cancel, CloseWay way)
{
    switch (way) {
    case CloseWay::CancelButton:
        cancel->click();
        break;
    case CloseWay::Escape:
        QTest::keyClick(&window, Qt::Key_Escape);
        break;
    case CloseWay::CloseBox:
        window.close();
        break;
    }
    if (window.isVisible())
        return ::testing::AssertionFailure() << CloseWayName(way) << " left the window open";
    if (window.result() != QDialog::Rejected)
        return ::testing::AssertionFailure() << CloseWayName(way) << " did not reject the window";
    return ::testing::AssertionSuccess();
}

class EditorTest : public ::testing::Test {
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

    // Shows a modal window without blocking, as exec() would show it.
    template <class Window>
    static auto& OpenWindow(Window& window)
    {
        window.open();
        EXPECT_TRUE(window.isVisible());
        return window.Form();
    }

    // Presses the window's OK; true when it closed with OK.
    template <class Window>
    static bool PressOk(Window& window)
    {
        window.Form().OKBtn->click();
        return !window.isVisible() && window.result() == QDialog::Accepted;
    }

    std::array<uint8_t, EEPROM::kImageSize> bytes_{};
    EEPROM image_;
    ScriptedDialogs dialogs_;
};
