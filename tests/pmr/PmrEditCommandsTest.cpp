// ql4100p's Edit commands: which window each opens, on which images.
#include "ModalScript.h"
#include "PmrMainFixture.h"
#include "pmr/Chandata.h"
#include "pmr/ChannelRules.h"
#include "pmr/Codeword.h"
#include "pmr/Options.h"
#include "pmr/Selcall.h"
#include "pmr/User_btn.h"
#include "ui/Print.h"
#include "ui_Chandata.h"
#include "ui_Main.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace {

// Answers each modal window when it opens; Done() reports that the scripted step has run.
class PmrEditCommands : public PmrMainFixture {
protected:
    ModalScript script_;
};

TEST_F(PmrEditCommands, EditorsRefuseAConfigurationThatIsNotAPmrs)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    struct Command {
        QPushButton* button;
        QAction* item;
        QDialog* window;
    };
    // Each edit command can be reached through a button and a menu item, and each has its own
    // window.
    const Command commands[] = {
        {w.Form().btnChannel, w.Form().mnuChannel, &w.ChannelDataWindow()},
        {w.Form().btnSelcall, w.Form().mnuSelcall, &w.SelcallWindow()},
        {w.Form().btnOptions, w.Form().mnuOptions, &w.OptionsWindow()},
        {w.Form().btnEditCodeWord, w.Form().mnuEditCodeWord, &w.CodeWordWindow()},
        {w.Form().btnButtons, w.Form().mnuButtons, &w.UserButtonsWindow()},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        ASSERT_TRUE(c.button->isEnabled());
        ASSERT_TRUE(c.item->isEnabled());
        // Types 0, 1 and 3 at address 50 are refused; type 1 goes through the button and the
        // others through the menu item, so both ways in are checked.
        for (int type : {0, 1, 3}) {
            w.Buffer().SetByte(50, type);
            dialogs_.messages.clear();
            if (type == 1)
                c.button->click();
            else
                c.item->trigger();
            ASSERT_EQ(dialogs_.messages.size(), 1);
            EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Radio config is not for a PMR - please use correct "
                                                                "software to make configuration changes"));
            EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Wrong radio config type"));
            EXPECT_EQ(dialogs_.messages[0].icon, Dialogs::Icon::Warning);
            // After the refusal the editor window must not have opened.
            EXPECT_FALSE(c.window->isVisible());
        }
        // A PMR image opens the window.
        w.Buffer().SetByte(50, 2);
        // With type 2 the window opens modally; the script rejects it, and qWaitFor waits up to 5
        // s for that step to run.
        script_.When(*c.window, [&c] { c.window->reject(); });
        c.item->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return script_.Done(); }, 5000));
    }
}

TEST_F(PmrEditCommands, ChannelDataOpensTheListAndTakesItsBandBack)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    // Band 0 before the list opens; setting band 1 in the list and pressing OK makes the main
    // window show VHF.
    ASSERT_EQ(w.VhfChassis(), 0);
    pmr::TfrmChannelData& list = w.ChannelDataWindow();
    script_.When(list, [&list] {
        EXPECT_EQ(list.Band(), 0);
        list.SetBand(1); // as the channel editor's band question does
        list.Form().OKBtn->click();
    });
    w.Form().btnChannel->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return script_.Done(); }, 5000));
    // Taking the band back must not raise any message.
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_EQ(w.Form().lblFreqBand->text(), QStringLiteral("VHF"));

    // A Cancel through the menu item just has to close the list.
    script_.When(list, [&list] { list.Form().CancelBtn->click(); });
    w.Form().mnuChannel->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return script_.Done(); }, 5000));
}

} // namespace

namespace {

TEST_F(PmrEditCommands, PrintRadioOpensThePrintWindow)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    ASSERT_TRUE(w.Form().btnPrintRadio->isEnabled());
    TfrmPrint& print = w.PrintWindow();
    // The print window opens with its setup title and is closed by reject().
    script_.When(print, [&print] {
        EXPECT_EQ(print.windowTitle(), QStringLiteral("Print Setup"));
        print.reject();
    });
    w.Form().mnuPrintRadio->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return script_.Done(); }, 5000));
}

} // namespace
