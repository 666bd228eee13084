// Alt+letter on the shown main window of ql4100p: the menu titles "&File",
// "&Edit", "&Setup" and "&Help" win over the buttons that share their
// letters; other letters press their button.
#include "PmrMainFixture.h"

#include "ui_Main.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {

class PmrAccessKeys : public PmrMainFixture {
protected:
    pmr::Tfrm4100& StartActive()
    {
        WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
        pmr::Tfrm4100& w = Start();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        dialogs_.messages.clear();
        return w;
    }
};

TEST_F(PmrAccessKeys, MenuTitlesWinOverButtonsWithTheSameLetter)
{
    pmr::Tfrm4100& w = StartActive();
    auto& f = w.Form();
    struct Case {
        Qt::Key key;
        QMenu* menu;
        QPushButton* button;
    };
    const Case cases[] = {
        {Qt::Key_F, f.mnuFile, f.btnFileOpen},       // "Read &from File"
        {Qt::Key_E, f.mnuEdit, f.btnEditCodeWord},   // "&Ed&it Code Word"
        {Qt::Key_S, f.mnuSetup, f.btnSelcall},       // "&Selcall"
        {Qt::Key_H, f.mnuHelp, f.EditRadioHardware}, // "&Hardware"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu->title().toStdString());
        // The buttons as they are once their windows are part of the program.
        c.button->setEnabled(true);
        for (int press = 0; press < 4; ++press) {
            SCOPED_TRACE(press);
            QTest::keyClick(&w, c.key, Qt::AltModifier);
            EXPECT_FALSE(c.button->isDown());
            ASSERT_TRUE(QTest::qWaitFor([&c] { return c.menu->isVisible(); }, 3000));
            c.menu->close();
            ASSERT_TRUE(QTest::qWaitFor([&c] { return !c.menu->isVisible(); }, 3000));
        }
    }
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_TRUE(dialogs_.fileDialogs.isEmpty());
}

TEST_F(PmrAccessKeys, ALetterNoMenuTitleHasPressesItsButton)
{
    pmr::Tfrm4100& w = StartActive();
    QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier); // "Write &to File"
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs_.fileDialogs.isEmpty(); }, 3000));
    EXPECT_TRUE(dialogs_.fileDialogs[0].save);

    dialogs_.AnswerNext(Dialogs::Answer::Cancel);
    QTest::keyClick(&w, Qt::Key_R, Qt::AltModifier); // "&Read from Radio"
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs_.messages.isEmpty(); }, 3000));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Read from Radio?"));
}

} // namespace
