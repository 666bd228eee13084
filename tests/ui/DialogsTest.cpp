// The message boxes shown on screen: which button Enter presses.
#include "ui/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Answer = Dialogs::Answer;
using Buttons = Dialogs::Buttons;
using DefaultButton = Dialogs::DefaultButton;
using Icon = Dialogs::Icon;

struct Pressed {
    bool seen = false;
    QString defaultText; // caption of the box's default button
};

// Shows a real message box and presses Enter in it as soon as it is up.
Answer PressEnter(Buttons buttons, DefaultButton defaultButton, Pressed& pressed)
{
    QtDialogs dialogs;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || pressed.seen)
            return;
        pressed.seen = true;
        if (box->defaultButton())
            pressed.defaultText = box->defaultButton()->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start();
    // A box left open would end the test at the deadline, not hang it.
    QTimer::singleShot(10000, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    return dialogs.Message(nullptr, QStringLiteral("Radio is not a PMR.  Continue?"), QStringLiteral("Wrong radio type"),
                           buttons, Icon::Warning, defaultButton);
}

TEST(QtDialogs, EnterGoesOnWhereOkIsTheDefault)
{
    Pressed pressed;
    EXPECT_EQ(PressEnter(Buttons::OkCancel, DefaultButton::Standard, pressed), Answer::Ok);
    EXPECT_TRUE(pressed.seen);
}

TEST(QtDialogs, EnterCancelsARiskyQuestion)
{
    Pressed pressed;
    EXPECT_EQ(PressEnter(Buttons::OkCancel, DefaultButton::Cancel, pressed), Answer::Cancel);
    ASSERT_TRUE(pressed.seen);
    EXPECT_EQ(pressed.defaultText, QMessageBox().addButton(QMessageBox::Cancel)->text());
}

TEST(QtDialogs, WithoutCancelTheDecliningButtonIsTheDefault)
{
    Pressed pressed;
    EXPECT_EQ(PressEnter(Buttons::YesNo, DefaultButton::Cancel, pressed), Answer::No);
    EXPECT_TRUE(pressed.seen);
    pressed = {};
    EXPECT_EQ(PressEnter(Buttons::YesNo, DefaultButton::Standard, pressed), Answer::Yes);
}

} // namespace
