// ql4100p's hidden service commands, Engineering and EEPROM: their windows
// live with the main window and work on its PMR image and radio; OK in the
// engineering window refreshes the model.
#include "ModalScript.h"
#include "PmrMainFixture.h"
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

namespace {

// Fixture for the hidden service commands; script_ holds the steps to run inside each modal window
// a command opens, and each test asserts Done() after triggering the command, so those steps must
// have run while the window was open.
class PmrServiceCommands : public PmrMainFixture {
protected:
    ModalScript script_;
};

TEST_F(PmrServiceCommands, TheCommandsStayHiddenAndTheirWindowsLiveWithTheMainWindow)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(8192));
    pmr::Tfrm4100& w = Start();
    EXPECT_FALSE(w.Form().mnuEngineering->isVisible());
    EXPECT_FALSE(w.Form().btnEngineering->isVisible());
    EXPECT_FALSE(w.Form().btnEEPROMEdit->isVisible());
    // Both service windows have the main window as their Qt parent, so they are destroyed with it
    // rather than on their own.
    EXPECT_EQ(w.EngineeringWindow().parent(), &w);
    EXPECT_EQ(w.EepromWindow().parent(), &w);
}

TEST_F(PmrServiceCommands, EngineeringOkRefreshesTheModelCancelDoesNot)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(8192));
    pmr::Tfrm4100& w = Start();
    TfrmEngineering& eng = w.EngineeringWindow();
    const QString shownBefore = w.Form().lblRadioHWType->text();
    // Byte 40 of the made image starts at 0x00, so the hardware label shows the model decoded from
    // 0x00.
    ASSERT_EQ(shownBefore, DecodeHardware(Deliverable::Pmr, 0x00).text);

    // Cancel: the image and the label stay.
    script_.When(eng, [&] {
        // Bit 6 is set and then cancelled; byte 40 must stay 0x00 and the label must not change.
        eng.RadioTypeBit(6)->click();
        eng.Form().CancelBtn->click();
    });
    w.Form().mnuEngineering->trigger();
    ASSERT_TRUE(script_.Done());
    EXPECT_EQ(w.Buffer().GetByte(40), 0x00);
    EXPECT_EQ(w.Form().lblRadioHWType->text(), shownBefore);

    // OK: stored, sent, and the model worked out again.
    sim_->ClearRequests();
    script_.When(eng, [&] {
        // Bits 6 and 2 together give 0x40 | 0x04 = 0x44, the value expected in the image, on the
        // simulated radio and in the decoded model.
        eng.RadioTypeBit(6)->click();
        eng.RadioTypeBit(2)->click();
        eng.Form().OKBtn->click();
    });
    // The toolbar button opens the same engineering window as the menu item used above.
    w.Form().btnEngineering->click();
    ASSERT_TRUE(script_.Done());
    EXPECT_EQ(w.Buffer().GetByte(40), 0x44);
    EXPECT_EQ(w.Form().lblRadioHWType->text(), DecodeHardware(Deliverable::Pmr, 0x44).text);
    EXPECT_EQ(w.CurrentModel().text, DecodeHardware(Deliverable::Pmr, 0x44).text);
    EXPECT_EQ(w.VhfChassis(), IsVhf(DecodeHardware(Deliverable::Pmr, 0x44)) ? 1 : 0);
    // The OK step must send exactly one request within 3 seconds; its code is 0x47 and the
    // simulated radio's byte 40 then holds 0x44.
    ASSERT_TRUE(sim_->WaitForRequests(1, 3000));
    EXPECT_EQ(sim_->Requests()[0].code, 0x47);
    EXPECT_EQ(sim_->Memory()[40], 0x44);
}

TEST_F(PmrServiceCommands, EepromWriteAllFromTheMainWindowsEditor)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(8192));
    pmr::Tfrm4100& w = Start();
    TfrmEEpromEdit& ee = w.EepromWindow();
    // The radio's memory is copied before the write so that its first 48 bytes can be compared
    // afterwards.
    const std::vector<uint8_t> radioBefore = sim_->Memory();
    sim_->ClearRequests();
    script_.When(ee, [&] {
        EXPECT_EQ(ee.RowCount(), 4097);
        ee.SetCell(4096, 4, QStringLiteral("7")); // address 8191
        // Queued so that the click runs from the editor's event loop after this scripted step
        // returns, not from inside the step.
        QMetaObject::invokeMethod(&ee, [&] { ee.Form().btnWriteAll->click(); }, Qt::QueuedConnection);
    });
    script_.When(ee.ProgressWindow(), [&] {
        // Waits up to 20 seconds for the editor's own progress window to report Complete; the main
        // window's progress window stays hidden throughout.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return ee.ProgressWindow().Form().lblAction->text() == QStringLiteral("Complete"); }, 20000));
        EXPECT_FALSE(w.ProgressWindow().isVisible());
        ee.ProgressWindow().Form().btnCancel->click();
        QMetaObject::invokeMethod(&ee, [&] { ee.Form().btnCancel->click(); }, Qt::QueuedConnection);
    });
    w.Form().btnEEPROMEdit->click();
    ASSERT_TRUE(script_.Done());
    EXPECT_EQ(ee.StatusLine(), QStringLiteral("Writing EEPROM...OK"));
    // Committed by Write All although the editor was cancelled afterwards.
    EXPECT_EQ(w.Buffer().GetByte(8191), 7);
    const QByteArray radio = SimBytes();
    // Only bytes from 48 on reach the radio; the first 48 keep what the radio held before the
    // write.
    EXPECT_EQ(radio.mid(48), ImageBytes().mid(48));
    EXPECT_EQ(radio.left(48), QByteArray(reinterpret_cast<const char*>(radioBefore.data()), 48));
    // 1 + (8192 - 48) / 8 + 1 = 1 + 1018 + 1 = 1020 requests: the 8144 bytes go out in 8-byte
    // pieces, with one request before them and one after.
    ASSERT_TRUE(sim_->WaitForRequests(1 + (8192 - 48) / 8 + 1, 3000));
    EXPECT_EQ(sim_->Requests().front().payload[0], 3); // escaped: firmware 3
    EXPECT_TRUE(transfers_.seen.empty()); // no 2029 to the main window
}

} // namespace
