// Alt+letter on the shown main window of ql4100: a menu title's letter opens
// its menu even where a button shares it; other letters press their button.
#include "MainFixture.h"

#include "ui_Main.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {

class MainAccessKeys : public MainFixture {
protected:
    Tfrm4100& StartActive()
    {
        WriteFile(QStringLiteral("def41t.mem"), MakeImage(0));
        Tfrm4100& w = Start();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        dialogs_.messages.clear();
        return w;
    }

    // Presses Alt+key; true when menu drops down (it is closed again) and
    // button was not pressed.
    static ::testing::AssertionResult OpensMenu(Tfrm4100& w, Qt::Key key, QMenu* menu, QPushButton* button)
    {
        QTest::keyClick(&w, key, Qt::AltModifier);
        if (button->isDown())
            return ::testing::AssertionFailure() << button->objectName().toStdString() << " was pressed";
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000))
            return ::testing::AssertionFailure() << menu->title().toStdString() << " did not open";
        QAction* selected = menu->activeAction();
        menu->close();
        if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000))
            return ::testing::AssertionFailure() << menu->title().toStdString() << " did not close";
        if (!selected || !selected->isEnabled())
            return ::testing::AssertionFailure() << "no item of " << menu->title().toStdString() << " is selected";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(MainAccessKeys, AltFOpensTheFileMenuAlthoughReadFromFileHasTheLetter)
{
    Tfrm4100& w = StartActive();
    ASSERT_EQ(w.Form().btnFileOpen->text(), QStringLiteral("Read &from File"));
    ASSERT_TRUE(w.Form().btnFileOpen->isEnabled());
    // Qt hands a shared letter to each of its owners in turn; every press
    // must open the menu.
    for (int press = 0; press < 4; ++press)
        EXPECT_TRUE(OpensMenu(w, Qt::Key_F, w.Form().mnuFile, w.Form().btnFileOpen)) << "press " << press;
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_TRUE(dialogs_.fileDialogs.isEmpty());
}

TEST_F(MainAccessKeys, AltHOpensTheHelpMenuWhereTheHardwareButtonIsOn)
{
    Tfrm4100& w = StartActive();
    // The Hardware button as it is once its window is part of the program.
    w.Form().EditRadioHardware->setEnabled(true);
    for (int press = 0; press < 4; ++press)
        EXPECT_TRUE(OpensMenu(w, Qt::Key_H, w.Form().mnuHelp, w.Form().EditRadioHardware)) << "press " << press;
    EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(MainAccessKeys, ALetterNoMenuTitleHasPressesItsButton)
{
    Tfrm4100& w = StartActive();
    QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier); // "Write &to File"
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs_.fileDialogs.isEmpty(); }, 3000));
    EXPECT_TRUE(dialogs_.fileDialogs[0].save);
    EXPECT_EQ(dialogs_.fileDialogs[0].request.title, QStringLiteral("Save Programming File..."));

    dialogs_.AnswerNext(Dialogs::Answer::Cancel);
    QTest::keyClick(&w, Qt::Key_R, Qt::AltModifier); // "&Read from Radio"
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs_.messages.isEmpty(); }, 3000));
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("All current edit data will be lost"));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Read from Radio?"));
    for (QMenu* menu : {w.Form().mnuFile, w.Form().mnuEdit, w.Form().mnuHelp})
        EXPECT_FALSE(menu->isVisible()) << menu->title().toStdString();
}

} // namespace
