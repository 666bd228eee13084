// ql4100's hidden service commands, Engineering and EEPROM: their windows
// live with the main window, work on its image and radio, and the main
// window refreshes its labels afterwards.
#include "MainSimFixture.h"
#include "ModalScript.h"
#include "service/Ee_edit.h"
#include "service/Eng_edit.h"
#include "ui_Ee_edit.h"
#include "ui_Eng_edit.h"
#include "ui_Main.h"
#include "ui_Transferprogress.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {

class MainServiceCommands : public MainSimFixture {
protected:
    ModalScript script_;
};

// The three service commands start hidden, yet both windows already exist and have the main window
// as their Qt parent.
TEST_F(MainServiceCommands, TheCommandsStayHiddenAndTheirWindowsLiveWithTheMainWindow)
{
    Tfrm4100& w = *window_;
    EXPECT_FALSE(w.Form().mnuEngineering->isVisible());
    EXPECT_FALSE(w.Form().btnEngineering->isVisible());
    EXPECT_FALSE(w.Form().btnEEPROM->isVisible());
    EXPECT_EQ(w.EngineeringWindow().parent(), &w);
    EXPECT_EQ(w.EepromWindow().parent(), &w);
    EXPECT_FALSE(w.EngineeringWindow().isVisible());
    EXPECT_FALSE(w.EepromWindow().isVisible());
}

// One run through OK changes byte 40 and sends it to the radio. A second run through Cancel must
// leave both the image and the radio alone.
TEST_F(MainServiceCommands, EngineeringStoresAndSendsTheHardwareByteThenRefreshesTheModel)
{
    Tfrm4100& w = *window_;
    TfrmEngineering& eng = w.EngineeringWindow();
    // This captures the byte before the dialog runs, so the expected value can be computed from
    // whatever the image held. If it was 0x21, clicking bit 4 gives 0x21 ^ 0x10 = 0x31.
    const int before = w.Image().GetByte(40);
    // The callback runs while the Engineering window is shown modally. It closes the window with
    // OK, which lets the trigger on the next line return.
    script_.When(eng, [&] {
        EXPECT_TRUE(eng.isModal());
        eng.RadioTypeBit(4)->click();
        eng.Form().OKBtn->click();
    });
    w.Form().mnuEngineering->trigger();
    ASSERT_TRUE(script_.Done());
    const int after = before ^ 0x10;
    EXPECT_EQ(w.Image().GetByte(40), after);
    // The chassis label must equal the decoding of the new byte. This shows the main window
    // refreshed after OK, not just the image.
    EXPECT_EQ(w.Form().lblRadioChassisType->text(), DecodeHardware(Deliverable::Telemetry, after).text);
    // The request to the radio may arrive after the dialog closes, so the test waits up to 3000 ms
    // for it. The simulator's memory at address 40 must then hold the same new byte.
    ASSERT_TRUE(sim_->WaitForRequests(1, 3000));
    EXPECT_EQ(sim_->Requests()[0].code, 0x47);
    EXPECT_EQ(sim_->Memory()[40], after);

    // The button opens it too; Cancel changes nothing and sends nothing.
    sim_->ClearRequests();
    script_.When(eng, [&] {
        // Flipping the low bit always changes the scrollbar value, whatever it was. This ensures
        // Cancel really had a pending edit to discard.
        eng.Form().hsbTxDelay->setValue(eng.Form().hsbTxDelay->value() ^ 1);
        eng.RadioTypeBit(0)->click();
        eng.Form().CancelBtn->click();
    });
    // The snapshot is taken before the button opens the window, so any write made while it was
    // open would show up as a difference.
    const QByteArray image = ImageBytes();
    w.Form().btnEngineering->click();
    ASSERT_TRUE(script_.Done());
    EXPECT_EQ(ImageBytes(), image);
    EXPECT_TRUE(sim_->Requests().empty());
}

// Setting address 50 from 0 to 1 in the EEPROM grid must switch the main window from the Telemetry
// editors to the Data ones.
TEST_F(MainServiceCommands, EepromEditsTheImageAndTheRadioTypeButtonsFollow)
{
    Tfrm4100& w = *window_;
    // The starting pair must be Telemetry; otherwise the change asserted at the end would prove
    // nothing.
    ASSERT_EQ(w.EnabledEditorPair(), Tfrm4100::EditorPair::Telemetry);
    TfrmEEpromEdit& ee = w.EepromWindow();
    script_.When(ee, [&] {
        EXPECT_TRUE(ee.isModal());
        EXPECT_EQ(ee.Cell(26, 3), QStringLiteral("0")); // address 50, a telemetry radio
        ee.SetCell(26, 3, QStringLiteral("1"));
        ee.Form().btnOK->click();
    });
    w.Form().btnEEPROM->click();
    ASSERT_TRUE(script_.Done());
    EXPECT_EQ(w.Image().GetByte(50), 1);
    EXPECT_EQ(w.EnabledEditorPair(), Tfrm4100::EditorPair::Data);
    EXPECT_EQ(w.Form().lblRadioType->text(), QStringLiteral("Data"));
}

// Read All pressed inside the EEPROM editor drives the editor's own progress window and status
// line. The main window's read/write window stays shut.
TEST_F(MainServiceCommands, EepromReadAllReportsToTheEditorNotTheMainWindow)
{
    Tfrm4100& w = *window_;
    TfrmEEpromEdit& ee = w.EepromWindow();
    // Pressed from the editor's own loop, where the script goes on.
    script_.When(ee, [&] {
        // Because the call is queued, the click runs only after this callback has returned and
        // control is back in the editor's event loop.
        QMetaObject::invokeMethod(&ee, [&] { ee.Form().btnReadAll->click(); }, Qt::QueuedConnection);
    });
    // The second step is keyed to the editor's progress window, so it runs once the read has
    // opened that window.
    script_.When(ee.ProgressWindow(), [&] {
        // The test waits up to 20 s for the action label to read "Complete" before closing
        // anything.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return ee.ProgressWindow().Form().lblAction->text() == QStringLiteral("Complete"); }, 20000));
        // The main window's own progress window is not involved.
        EXPECT_FALSE(w.ReadWriteWindow().isVisible());
        ee.ProgressWindow().Form().btnCancel->click();
        // The progress window is closed first. The queued OK then ends the editor's modal loop,
        // which lets the button click in the test return.
        QMetaObject::invokeMethod(&ee, [&] { ee.Form().btnOK->click(); }, Qt::QueuedConnection);
    });
    w.Form().btnEEPROM->click();
    ASSERT_TRUE(script_.Done());
    EXPECT_TRUE(messages_.seen.empty()); // no 2029
    // After OK, the whole image must equal the simulator's memory. So the read landed in the main
    // window's image.
    EXPECT_EQ(ImageBytes(), SimBytes());
    EXPECT_EQ(ee.StatusLine(), QStringLiteral("Reading EEPROM ...OK"));
}

} // namespace
