#pragma once

// Opening a modal editor window without blocking, pressing its OK and
// closing it every other way, for the editor tests of both programs.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTest>
#include <gtest/gtest.h>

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

// Types each character as a key press, also those QTest has no key for
// (letters outside ASCII, as a keyboard layout types them).
inline void TypeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? QKeySequence(QString(c))[0].key() : Qt::Key_unknown,
                        Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

struct EditorWindow {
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
};
