// ql4100p's Hardware command: the hardware options window with the upgrade
// settings handed over, and status reports passed on to the alignment.
#include "ModalScript.h"
#include "PmrMainFixture.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

class PmrHardwareCommand : public PmrMainFixture {
protected:
    ModalScript script_;
};

// The maximum rate and verify come back from the window only with OK.
TEST_F(PmrHardwareCommand, UpgradeSettingsComeBackOnlyWithOk)
{
    PutSetting(QStringLiteral("Port"), QStringLiteral("maxBdRate"), 19200);
    PutSetting(QStringLiteral("Port"), QStringLiteral("FlashVerify"), 1);
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    ASSERT_TRUE(w.Form().EditRadioHardware->isEnabled());
    ASSERT_TRUE(w.Form().mnuRadioHardware->isEnabled());
    ASSERT_EQ(w.MaxBaudRate(), 19200);
    TfrmAdvanced& adv = w.AdvancedWindow();
    auto& page = adv.UpgradePage().Form();
    script_.When(adv, [&] {
        EXPECT_TRUE(page.rbBaud19200->isChecked());
        EXPECT_TRUE(page.chkVerify->isChecked());
        page.rbBaud57600->click();
        page.chkVerify->click();
        adv.Form().CancelBtn->click();
    });
    w.Form().mnuRadioHardware->trigger();
    ASSERT_TRUE(script_.Done());
    EXPECT_EQ(w.MaxBaudRate(), 19200);
    EXPECT_EQ(w.FlashVerify(), 1);

    script_.When(adv, [&] {
        EXPECT_TRUE(page.rbBaud19200->isChecked());
        page.rbBaud57600->click();
        page.chkVerify->click();
        adv.Form().OKBtn->click();
    });
    w.Form().EditRadioHardware->click();
    ASSERT_TRUE(script_.Done());
    EXPECT_EQ(w.MaxBaudRate(), 57600);
    EXPECT_EQ(w.FlashVerify(), 0);
    w.close();
    EXPECT_EQ(GetSetting(QStringLiteral("Port"), QStringLiteral("maxBdRate")).toInt(), 57600);
    EXPECT_EQ(GetSetting(QStringLiteral("Port"), QStringLiteral("FlashVerify")).toInt(), 0);
}

// Message 2025 goes from the main window to the alignment window; a
// Cancel keeps the calibration the radio holds and undoes the rest.
TEST_F(PmrHardwareCommand, StatusReportsReachTheAlignmentWindow)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    const QByteArray before = ImageBytes();
    TfrmAdvanced& adv = w.AdvancedWindow();
    TfrmTuneRadio& tune = adv.TuneWindow();
    bool online = false;
    QString alpha;
    script_.When(adv, [&] {
        adv.Form().hsbMuteIgnore->setValue((adv.Form().hsbMuteIgnore->value() + 1) % 256);
        // From the window's own loop, so the script goes on inside the next.
        QTimer::singleShot(0, &adv, [&] {
            adv.Form().btnAlignRadio->click();
            adv.Form().CancelBtn->click();
        });
    });
    script_.When(tune, [&] {
        online = tune.Online();
        EXPECT_TRUE(QTest::qWaitFor([&] { return tune.Form().lblPanelChannel->text() == "01"; }, 5000));
        tune.Form().csbChUpDn->UpButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return tune.Form().lblExtAlpha->text() == "CHAN02"; }, 5000));
        alpha = tune.Form().lblExtAlpha->text();
        tune.Form().udTune500_3->UpButton()->click();
        tune.Form().btnClose->click();
    });
    w.Form().EditRadioHardware->click();
    ASSERT_TRUE(script_.Done());
    EXPECT_TRUE(online);
    EXPECT_EQ(alpha, "CHAN02");
    const QByteArray radio = SimBytes();
    for (int a = 0; a < 48; ++a)
        EXPECT_EQ(ImageBytes()[a], (a == 41 || a == 42) ? before[a] : radio[a]) << a;
    EXPECT_EQ(ImageBytes().mid(48), before.mid(48));
}

} // namespace
