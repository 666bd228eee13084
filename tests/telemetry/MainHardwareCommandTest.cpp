// ql4100's Hardware command: the hardware options window with the upgrade
// settings handed over, and status reports passed on to the alignment.
#include "MainSimFixture.h"

#include "ModalScript.h"
#include "firmware/Upgrade.h"
#include "service/Adv_edit.h"
#include "service/Tune_radio.h"
#include "ui/UpDown.h"
#include "ui_Adv_edit.h"
#include "ui_Main.h"
#include "ui_Tune_radio.h"
#include "ui_Upgrade.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

using MainHardware = MainSimFixture;

// The maximum rate and verify come back from the window only with OK.
TEST_F(MainHardware, UpgradeSettingsComeBackOnlyWithOk)
{
    Tfrm4100& w = *window_;
    ASSERT_TRUE(w.Form().EditRadioHardware->isEnabled());
    ASSERT_TRUE(w.Form().mnuHardware->isEnabled());
    ASSERT_EQ(w.MaxBaudRate(), 0); // no settings yet
    TfrmAdvanced& adv = w.AdvancedWindow();
    auto& page = adv.UpgradePage().Form();
    ModalScript script;
    script.When(adv, [&] {
        EXPECT_TRUE(page.rbBaud9600->isChecked());
        EXPECT_FALSE(page.chkVerify->isChecked());
        page.rbBaud57600->click();
        page.chkVerify->click();
        adv.Form().CancelBtn->click();
    });
    w.Form().EditRadioHardware->click();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(w.MaxBaudRate(), 0);
    EXPECT_EQ(w.FlashVerify(), 0);

    script.When(adv, [&] {
        EXPECT_TRUE(page.rbBaud9600->isChecked()); // the Cancel took nothing
        page.rbBaud38400->click();
        page.chkVerify->click();
        adv.Form().OKBtn->click();
    });
    w.Form().mnuHardware->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(w.MaxBaudRate(), 38400);
    EXPECT_EQ(w.FlashVerify(), 1);

    script.When(adv, [&] {
        EXPECT_TRUE(page.rbBaud38400->isChecked());
        EXPECT_TRUE(page.chkVerify->isChecked());
        adv.close();
    });
    w.Form().EditRadioHardware->click();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(w.MaxBaudRate(), 38400);
    window_->close();
    EXPECT_EQ(GetSetting(QStringLiteral("maxBdRate")).toInt(), 38400);
    EXPECT_EQ(GetSetting(QStringLiteral("FlashVerify")).toInt(), 1);
}

// Message 2025 goes from the main window to the alignment window.
TEST_F(MainHardware, StatusReportsReachTheAlignmentWindow)
{
    Tfrm4100& w = *window_;
    TfrmAdvanced& adv = w.AdvancedWindow();
    TfrmTuneRadio& tune = adv.TuneWindow();
    bool online = false;
    QString channel;
    ModalScript script;
    script.When(adv, [&] {
        // From the window's own loop, so the script goes on inside the next.
        QTimer::singleShot(0, &adv, [&] {
            adv.Form().btnAlignRadio->click();
            adv.reject();
        });
    });
    script.When(tune, [&] {
        online = tune.Online();
        EXPECT_TRUE(QTest::qWaitFor([&] { return tune.Form().lblPanelChannel->text() == "01"; }, 5000));
        tune.Form().csbChUpDn->UpButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return tune.Form().lblPanelChannel->text() == "02"; }, 5000));
        channel = tune.Form().lblPanelChannel->text();
        // Changed online: in the radio and in the image.
        tune.Form().udTxPower450->UpButton()->click();
        tune.reject();
    });
    w.Form().EditRadioHardware->click();
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(online);
    EXPECT_EQ(channel, "02");
    const QByteArray radio = SimBytes();
    EXPECT_EQ(ImageBytes().left(48), radio.left(48)); // the calibration read, then changed
    EXPECT_EQ(ImageBytes().mid(48), MakeImage(0).mid(48));
}

} // namespace
