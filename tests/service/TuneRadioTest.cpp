// The alignment window of both programs against the simulated radio: every
// calibration control online and offline, typed values, balance tracking,
// keys, transmitter, test tone, levels, S-meter points and the display
// mirror fed by the radio's status reports.
#include "EditorWindow.h"
#include "ServiceBench.h"
#include "radio/FrequencyCode.h"
#include "service/Calibration.h"
#include "service/Tune_radio.h"
#include "ui/UpDown.h"
#include "ui_Tune_radio.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <set>

namespace {

using namespace Calibration;

// Test bench that adds the alignment window to a ServiceBench. The window is given the bench's
// deliverable, image and radio. The base class is built first, so those members exist before
// `tune` is constructed. The constructor routes the radio's notifications to the window and puts
// three channels into the image before any test opens it.
struct TuneBench : ServiceBench {
    explicit TuneBench(Deliverable d, LineKind line = kLines[0]) : ServiceBench(d, line), tune(d, image, radio)
    {
        // Status reports from the radio reach the window through this pointer, which is what
        // drives the display mirror. The destructor clears it in its body, which runs before
        // `tune` is destroyed, so the radio never notifies a dead window.
        radio.SetNotifyWindow(&tune);
        // Channels 1-3 at 450.0125, 460.00625 and 470 MHz (UHF codes).
        PutChannel(1, 36001, false);
        // Only channel 2 carries the half-step flag. The display test expects this channel to show
        // 460.00625, with the extra fraction the other two lack.
        PutChannel(2, 36800, true);
        PutChannel(3, 37600, false);
    }
    ~TuneBench() { radio.SetNotifyWindow(nullptr); }

    // Each channel record is 8 bytes, starting at image address 1247. For example, channel 3
    // starts at 1247 + 8 * 2 = 1263, so its code words go to 1263 and 1265 and its flag bytes to
    // 1269 and 1270. The same code is written to both words, and the same flag to both bytes. The
    // flag bit differs by program: 0x80 for the Pmr program and 0x04 otherwise.
    void PutChannel(int c, uint16_t code, bool halfStep)
    {
        const int at = 1247 + 8 * (c - 1);
        image.SetWord(at, code);
        image.SetWord(at + 2, code);
        const int flag = deliverable == Deliverable::Pmr ? 0x80 : 0x04;
        image.SetByte(at + 6, halfStep ? flag : 0);
        image.SetByte(at + 7, halfStep ? flag : 0);
    }

    // Shows the window; online, waits for the status requests of the show to
    // be answered and forgets them.
    void Open(bool online)
    {
        // Online must be set before `open`, because showing the window is what sends the status
        // requests, and only when online.
        tune.SetOnline(online);
        tune.open();
        ASSERT_TRUE(tune.isVisible());
        tune.activateWindow();
        // Typing and key clicks go to the focused widget, so the window must be active before a
        // test drives it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&tune));
        if (online) {
            // The Pmr program asks for the status twice on show; the other program asks once.
            const size_t requests = deliverable == Deliverable::Pmr ? 2 : 1;
            ASSERT_TRUE(sim.WaitForRequests(requests, 5000));
            // A non-empty channel label means at least one report has been applied to the mirror.
            ASSERT_TRUE(QTest::qWaitFor([this] { return !ui().lblPanelChannel->text().isEmpty(); }, 5000));
            // Both reports in.
            ASSERT_TRUE(sim.WaitForReplies(static_cast<int>(requests), 5000));
            // Lets any queued handling of the last reply run first. `ClearRequests` then forgets
            // the show's requests, so each test compares only the requests it caused itself.
            QCoreApplication::processEvents();
            sim.ClearRequests();
        }
    }

    Ui::TfrmTuneRadio& ui() { return tune.Form(); }
    // `Up` and `Down` click the arrows of the up-down control tied to a calibration address;
    // `Shown` reads the edit box tied to the same address.
    void Up(int address) { tune.UpDownAt(address)->UpButton()->click(); }
    void Down(int address) { tune.UpDownAt(address)->DownButton()->click(); }
    QString Shown(int address) { return tune.EditAt(address)->text(); }
    // Waits for the display mirror to show a lower display text.
    bool WaitForDisplay(const QString& lower)
    {
        // Polls for up to 5000 ms and returns false on timeout; callers wrap it in `ASSERT_TRUE`.
        return QTest::qWaitFor([&] { return ui().lblPanelLowerDisplay->text() == lower; }, 5000);
    }

    TfrmTuneRadio tune;
};

// Focusing and selecting all first makes the typed text replace the box's content. The Pmr
// expectations of one write per keystroke (3, then 30, then 255 for "300") rely on the text
// arriving key by key.
void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    TypeText(edit, text);
}

// In the Telemetry program, Return is one of the two ways a typed value is committed.
void PressEnter(QLineEdit* edit)
{
    QTest::keyClick(edit, Qt::Key_Return);
}

// Parametrised over the two deliverables. `D` and `Pmr` are shorthands for the parameter, so each
// `TEST_P` runs once per program.
class TuneRadio : public ::testing::TestWithParam<Deliverable> {
protected:
    Deliverable D() const { return GetParam(); }
    bool Pmr() const { return GetParam() == Deliverable::Pmr; }
};

// Checks the captions that differ between the programs and the widgets each program shows or
// hides. It also checks that every control can be found by name and carries its address.
TEST_P(TuneRadio, CaptionsTextsAndControlsOfEachProgram)
{
    TuneBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    auto& ui = b.ui();
    EXPECT_EQ(b.tune.windowTitle(), Pmr() ? "Tune Radio" : "Align Radio");
    EXPECT_EQ(ui.lblStep1->text(), Pmr() ? "Step 1: Set RF signal generator to the S1 level (nominally -121dBm)."
                                         : "Step 1: Set RF signal generator to the S1 level (nominally -122dBm).");
    EXPECT_EQ(ui.lblStep2->text(), Pmr() ? "Step 2: Set RF signal generator to the S9+ level (nominally -73dBm)."
                                         : "Step 2: Set RF signal generator to the S9+ level (nominally -85dBm).");
    EXPECT_EQ(ui.mmoWarning->toPlainText().split('\n'),
              (QStringList{"NOTE: Alignment ", "should only ", "be performed on ", "simplex channels ",
                           "(1-99), and not on", "group channels."}));
    EXPECT_EQ(ui.mmoWarning->isHidden(), !Pmr());
    EXPECT_EQ(ui.gbTestFlags->isHidden(), !Pmr());
    EXPECT_EQ(ui.lblExtAlpha->isHidden(), !Pmr());
    EXPECT_EQ(ui.btnResetRadio->isHidden(), Pmr());
    EXPECT_EQ(ui.chkLowPwr->text().remove('&'), "TX Low Power");
    EXPECT_EQ(ui.chkSquelch->text().remove('&'), "Mute Open");
    EXPECT_EQ(ui.btnTxOn->text().remove('&'), "Transmit on");
    EXPECT_EQ(ui.btnTxOff->text().remove('&'), "Transmit off");
    EXPECT_EQ(ui.rgTestTone->title(), "Test Tone");
    EXPECT_EQ(ui.rbToneOff->text().remove('&'), "OFF");
    EXPECT_EQ(ui.rbTone50->text().remove('&'), "50 Hz");
    EXPECT_EQ(ui.rbTone1k->text().remove('&'), "1 kHz");
    EXPECT_EQ(ui.chk_rssi_poll->text().remove('&'), "Enable Polling");
    EXPECT_EQ(ui.chkTrackMod->text().remove('&'), "BAL tracks MOD");
    EXPECT_EQ(ui.btnSetS0->text().remove('&'), "Set S-Meter level S1");
    EXPECT_EQ(ui.btnSetS10->text().remove('&'), "Set S-Meter level S9+");
    EXPECT_EQ(ui.lblSignalStrength->text(), "RSSI");
    EXPECT_EQ(ui.lblNoiseLevel->text(), "Noise Volts");
    EXPECT_EQ(ui.btnClose->text().remove('&'), "Close");
    EXPECT_EQ(ui.btnResetRadio->text().remove('&'), "Reset");
    EXPECT_EQ(ui.pcAlign->tabText(ui.pcAlign->indexOf(ui.tsSquelch)), "Squelch and S-Meter");
    // Every calibration control by its own name, tagged with its address.
    for (const Control& c : Controls(D())) {
        auto* upDown = b.tune.findChild<TUpDown*>(c.upDown);
        auto* edit = b.tune.findChild<QLineEdit*>(c.edit);
        ASSERT_TRUE(upDown && edit) << c.upDown.toStdString();
        EXPECT_EQ(upDown->property("tag").toInt(), c.address);
        EXPECT_EQ(edit->property("tag").toInt(), c.address);
    }
    // The same role has a different object name in each program. Each pair is chosen by the
    // program, and the names after the pairs are shared by both.
    const char* const names[] = {Pmr() ? "lblPanelChannel" : "lblChannel",
                                 Pmr() ? "lblPanelLowerDisplay" : "lblLowerDisplay",
                                 Pmr() ? "btnPanelF1" : "btnF1",
                                 Pmr() ? "btnPanelCall" : "btnCall",
                                 Pmr() ? "csbChUpDn" : "ChannelChange",
                                 Pmr() ? "chk_rssi_poll" : "chkPolling",
                                 Pmr() ? "txtNoiseLevel" : "txtBusyLevel",
                                 "txtSignalStrength", "edtRxFrequencyValue", "edtTxFrequencyValue",
                                 "lblOnlineStatus", "btnTxOn", "btnTxOff", "rgTestTone", "HelpText"};
    for (const char* name : names)
        EXPECT_NE(b.tune.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // The front-panel buttons send the radio's key numbers.
    const std::pair<QPushButton*, int> keys[] = {{ui.btnPanelF1, 3}, {ui.btnPanelF2, 9},  {ui.btnPanelF3, 4},
                                                 {ui.btnPanelF4, 5}, {ui.btnPanelA, 2},   {ui.btnPanelB, 8},
                                                 {ui.btnPanelCall, 7}};
    for (const auto& [button, key] : keys)
        EXPECT_EQ(b.tune.KeyOf(button), key) << button->text().toStdString();
}

TEST_P(TuneRadio, ShowLoadsTheImageAndTheModel)
{
    // The byte at image address 40 selects the model. The expected text is the first frequency
    // label and the first receive column heading. A null heading means it depends on the program:
    // "T1" for Pmr and "Notch" otherwise.
    struct Case {
        int hardware;
        const char* firstFrequency;
        const char* firstColumn;
    };
    const Case cases[] = {{0x00, "450 MHz", "Notch"}, {0x0C, "400 MHz", "Notch"}, {0x40, "144 MHz", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hardware);
        TuneBench b(D());
        ASSERT_TRUE(b.started) << b.sim.Error();
        b.image.SetByte(40, c.hardware);
        // Address 23 is shown signed, so 0xF6 (246) displays as 246 - 256 = -10. Every other
        // control shows 100 plus its address, the value the bench image holds there.
        b.image.SetByte(23, 0xF6);
        b.Open(false);
        for (const Control& ctl : Controls(D()))
            if (ctl.address != 6 && ctl.address != 8) {
                EXPECT_EQ(b.Shown(ctl.address), QString::number(ctl.address == 23 ? -10 : 100 + ctl.address))
                    << ctl.address;
            }
        EXPECT_EQ(b.ui().lblTxFreq1->text(), c.firstFrequency);
        EXPECT_EQ(b.ui().lblRxFreq1->text(), c.firstFrequency);
        const char* column = c.firstColumn ? c.firstColumn : (Pmr() ? "T1" : "Notch");
        EXPECT_EQ(b.ui().lblRxColumn1->text(), column);
        // Offline is marked by the status text and a "colour" property of red. The transmitter
        // starts off, the tone is off, and polling and the level boxes are disabled.
        EXPECT_EQ(b.ui().lblOnlineStatus->text(), "Offline");
        EXPECT_EQ(b.ui().lblOnlineStatus->property("colour").toString(), "red");
        EXPECT_TRUE(b.ui().btnTxOn->isEnabled());
        EXPECT_FALSE(b.ui().btnTxOff->isEnabled());
        EXPECT_TRUE(b.ui().rbToneOff->isChecked());
        EXPECT_FALSE(b.ui().chk_rssi_poll->isChecked());
        EXPECT_FALSE(b.ui().txtSignalStrength->isEnabled());
        EXPECT_FALSE(b.ui().txtNoiseLevel->isEnabled());
        b.tune.reject();
    }
}

// Online: each change is one write-byte request to its address, and
// nothing else, on every kind of line.
TEST_P(TuneRadio, OnlineEveryControlWritesOneByteToTheRadio)
{
    // Each line kind in `kLines` gets its own bench, so a failure is traced to the line it
    // happened on.
    for (const LineKind& line : kLines) {
        SCOPED_TRACE(line.name);
        TuneBench b(D(), line);
        ASSERT_TRUE(b.started) << b.sim.Error();
        b.Open(true);
        EXPECT_EQ(b.ui().lblOnlineStatus->text(), "Aligning Radio LIVE");
        EXPECT_EQ(b.ui().lblOnlineStatus->property("colour").toString(), "green");
        for (const Control& c : Controls(D())) {
            // Modulation and balance can each lead to a write of the other while tracking is on,
            // so the single-write rule does not hold for them.
            if (c.address == kModulation || c.address == kBalance)
                continue; // tracked together, below
            SCOPED_TRACE(c.address);
            // `ValueOf` turns the stored byte into the shown value (signed at 23) and `ByteOf`
            // reverses it. An Up click must produce exactly one write of the next value and update
            // the radio, the image and the edit alike. The Down click then restores the start
            // value, so the controls do not affect each other.
            const int value = ValueOf(c.address, b.bytes[static_cast<size_t>(c.address)]);
            b.Up(c.address);
            EXPECT_EQ(b.Requests(), std::vector<std::string>{WriteByte(c.address, ByteOf(value + 1))});
            EXPECT_EQ(b.Sim(c.address), ByteOf(value + 1));
            EXPECT_EQ(b.bytes[static_cast<size_t>(c.address)], ByteOf(value + 1));
            EXPECT_EQ(b.Shown(c.address), QString::number(value + 1));
            b.sim.ClearRequests();
            b.Down(c.address);
            EXPECT_EQ(b.Requests(), std::vector<std::string>{WriteByte(c.address, ByteOf(value))});
            EXPECT_EQ(b.Sim(c.address), ByteOf(value));
            b.sim.ClearRequests();
        }
        // None of the writes above may leave the write-error help line.
        EXPECT_NE(b.tune.HelpLine(), "Error writing to radio");
        b.tune.reject();
    }
}

TEST_P(TuneRadio, OfflineChangesReachOnlyTheImage)
{
    TuneBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    // Snapshots the simulated radio's first 48 bytes and the whole 8192-byte image, so later
    // checks can tell which side changed.
    const QByteArray radioBefore = QByteArray(reinterpret_cast<const char*>(b.sim.Memory().data()), 48);
    const std::array<uint8_t, 8192> before = b.bytes;
    b.Open(false);
    for (const Control& c : Controls(D())) {
        // Controls the model disables, such as modulation and balance on some models, take no
        // clicks and are skipped.
        if (!b.tune.UpDownAt(c.address)->isEnabled())
            continue;
        b.Up(c.address);
        const size_t a = static_cast<size_t>(c.address);
        EXPECT_EQ(b.bytes[a], ByteOf(ValueOf(c.address, before[a]) + 1)) << c.address;
    }
    // Address 19 is typed directly. The Pmr program takes the text as it changes, while the other
    // program needs Return before the image sees it.
    Type(b.tune.EditAt(19), "7");
    if (!Pmr())
        PressEnter(b.tune.EditAt(19));
    EXPECT_EQ(b.bytes[19], 7);
    // The radio's controls do nothing offline.
    EXPECT_FALSE(b.ui().btnPanelF1->isEnabled());
    EXPECT_FALSE(b.ui().csbChUpDn->isEnabled());
    EXPECT_FALSE(b.ui().btnSetS0->isEnabled());
    EXPECT_FALSE(b.ui().btnSetS10->isEnabled());
    EXPECT_FALSE(b.ui().edtMod->isEnabled());
    EXPECT_FALSE(b.ui().edtBal->isEnabled());
    b.ui().btnTxOn->click(); // only swaps the buttons
    EXPECT_TRUE(b.tune.Transmitting());
    EXPECT_FALSE(b.ui().btnTxOn->isEnabled());
    EXPECT_TRUE(b.ui().btnTxOff->isEnabled());
    b.ui().rbTone1k->click();
    b.ui().chk_rssi_poll->click();
    // The handlers are called directly, not through their disabled buttons, to show they send
    // nothing offline even when reached.
    b.tune.PollTimerTimer();
    b.tune.btnSetS0Click();
    b.tune.csbChUpDnClick(true);
    b.tune.PanelKeyDown(Key::F1);
    b.tune.PanelKeyUp(Key::F1);
    // The low-power check box exists only in the Pmr program. Offline it sets bit 0x01 of image
    // byte 2, checked at the end.
    if (Pmr())
        b.ui().chkLowPwr->click();
    b.ui().btnClose->click();
    EXPECT_FALSE(b.tune.isVisible());
    // Nothing at all reached the line, not just no writes. The radio's own memory is also
    // byte-for-byte as before.
    EXPECT_TRUE(b.sim.WireReceived().empty());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(b.sim.Memory().data()), 48), radioBefore);
    if (Pmr()) {
        EXPECT_EQ(b.bytes[2], 0x01);
    }
}

TEST_P(TuneRadio, TypedValuesAreClampedToTheControlsRange)
{
    TuneBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.Open(true);
    QLineEdit* power = b.tune.EditAt(15);
    QLineEdit* offset = b.tune.EditAt(23);
    // The Pmr program writes on every text change. For "-20", "-" alone is not taken, "-2" writes
    // 0xFE, and "-20" is clamped to the lower end -15, written as 256 - 15 = 0xF1. For power, "-5"
    // is clamped to 0.
    if (Pmr()) {
        // Each change of the text is taken at once.
        Type(power, "300");
        EXPECT_EQ(b.Requests(), (std::vector<std::string>{WriteByte(15, 3), WriteByte(15, 30), WriteByte(15, 255)}));
        EXPECT_EQ(power->text(), "255");
        b.sim.ClearRequests();
        // A minus alone is no number yet; a negative power is none at all.
        Type(power, "-5");
        EXPECT_EQ(b.Requests(), std::vector<std::string>{WriteByte(15, 0)});
        EXPECT_EQ(power->text(), "0");
        b.sim.ClearRequests();
        Type(offset, "-20");
        EXPECT_EQ(b.Requests(), (std::vector<std::string>{WriteByte(23, 0xFE), WriteByte(23, 0xF1)}));
        EXPECT_EQ(offset->text(), "-15");
        b.sim.ClearRequests();
        // An emptied box counts as 0.
        Type(offset, "");
        QTest::keyClick(offset, Qt::Key_Backspace);
        EXPECT_EQ(b.Requests(), std::vector<std::string>{WriteByte(23, 0)});
        EXPECT_EQ(offset->text(), "0");
        b.sim.ClearRequests();
        // Enter takes nothing more and closes nothing.
        PressEnter(offset);
        EXPECT_TRUE(b.tune.isVisible());
    } else {
        // Nothing is taken before Enter...
        Type(power, "300");
        EXPECT_TRUE(b.Requests().empty());
        PressEnter(power);
        EXPECT_EQ(b.Requests(), std::vector<std::string>{WriteByte(15, 255)});
        EXPECT_EQ(power->text(), "255");
        EXPECT_TRUE(b.tune.isVisible());
        b.sim.ClearRequests();
        // ... or before the box is left.
        Type(offset, "20");
        b.ui().btnTxOn->setFocus();
        EXPECT_EQ(b.Requests(), std::vector<std::string>{WriteByte(23, 15)});
        EXPECT_EQ(offset->text(), "15");
        b.sim.ClearRequests();
        // Minus signs and letters cannot be typed; text that is no number
        // (pasted) is not taken, and the box shows what the radio holds.
        Type(power, "-7x");
        EXPECT_EQ(power->text(), "7");
        power->setText("1x");
        PressEnter(power);
        EXPECT_EQ(power->text(), "255");
        power->setText("");
        PressEnter(power);
        EXPECT_EQ(b.Requests(), std::vector<std::string>{WriteByte(15, 0)});
        EXPECT_EQ(power->text(), "0");
    }
    // Both program paths end with power at 0 in both the image and the simulated radio.
    EXPECT_EQ(b.bytes[15], 0);
    EXPECT_EQ(b.Sim(15), 0);
}

TEST_P(TuneRadio, BalanceTracksModulation)
{
    TuneBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    // A model with modulation and balance: a "20" model (ql4100p), the
    // QL4320 (ql4100).
    const int hardware = Pmr() ? 0x00 : 0x01;
    b.image.SetByte(40, hardware);
    b.image.SetByte(6, 100);
    b.image.SetByte(8, 80);
    // Puts the same start values into the simulated radio's bytes 6 to 8 as the image holds, so
    // the two sides agree before tracking begins.
    b.sim.SetMemory(6, {100, 107, 80});
    b.Open(true);
    auto& ui = b.ui();
    // Tracking starts on, and while it is on the balance controls are disabled and follow
    // modulation.
    EXPECT_TRUE(ui.chkTrackMod->isChecked());
    EXPECT_TRUE(ui.edtMod->isEnabled());
    EXPECT_FALSE(ui.edtBal->isEnabled());
    EXPECT_FALSE(ui.udBal->isEnabled());
    if (Pmr()) {
        Type(ui.edtMod, "110");
        // Balance keeps the ratio held when tracking began (80/100), truncated. Modulation 1 gives
        // 0.8, so balance 0; 11 gives 8.8, so 8; 110 gives 88. The Pmr program writes both bytes
        // at each keystroke.
        EXPECT_EQ(b.Requests(), (std::vector<std::string>{WriteByte(6, 1), WriteByte(8, 0), WriteByte(6, 11),
                                                          WriteByte(8, 8), WriteByte(6, 110), WriteByte(8, 88)}));
    } else {
        Type(ui.edtMod, "110");
        PressEnter(ui.edtMod);
        EXPECT_EQ(b.Requests(), (std::vector<std::string>{WriteByte(6, 110), WriteByte(8, 88)}));
    }
    EXPECT_EQ(ui.edtBal->text(), "88");
    EXPECT_EQ(b.Sim(8), 88);
    b.sim.ClearRequests();
    b.Up(kModulation); // 111 -> 88 still: nothing to write for the balance
    EXPECT_EQ(b.Requests(), std::vector<std::string>{WriteByte(6, 111)});
    b.sim.ClearRequests();
    // Unticking tracking enables the balance controls, and modulation then writes only its own
    // byte.
    ui.chkTrackMod->click();
    EXPECT_TRUE(ui.edtBal->isEnabled());
    EXPECT_TRUE(ui.udBal->isEnabled());
    b.Up(kModulation);
    EXPECT_EQ(b.Requests(), std::vector<std::string>{WriteByte(6, 112)});
    b.sim.ClearRequests();
    b.Up(kBalance);
    EXPECT_EQ(b.Requests(), std::vector<std::string>{WriteByte(8, 89)});
    // Tracking again starts from the values now held.
    ui.chkTrackMod->click();
    b.sim.ClearRequests();
    b.Down(kModulation);
    // Re-ticking takes the new ratio 89/112. Modulation 111 then gives 111 * 89 / 112 = 88.2, so
    // balance is written as 88.
    EXPECT_EQ(b.Requests(), (std::vector<std::string>{WriteByte(6, 111), WriteByte(8, 88)}));
}

// These models show 0 for modulation and balance and disable all their controls. Showing 0 writes
// nothing, so the image keeps its seeded 106 and 108.
TEST_P(TuneRadio, ModelsWithoutModulationShowZeroAndTakeNothing)
{
    TuneBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.image.SetByte(40, Pmr() ? 0x71 : 0x00); // QL4300; QL4120U
    b.Open(true);
    EXPECT_EQ(b.Shown(kModulation), "0");
    EXPECT_EQ(b.Shown(kBalance), "0");
    for (QWidget* w : {static_cast<QWidget*>(b.ui().edtMod), static_cast<QWidget*>(b.ui().udMod),
                       static_cast<QWidget*>(b.ui().edtBal), static_cast<QWidget*>(b.ui().udBal),
                       static_cast<QWidget*>(b.ui().chkTrackMod)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(b.bytes[6], 106);
    EXPECT_EQ(b.bytes[8], 108);
}

TEST_P(TuneRadio, AFailedLiveWriteIsReportedAndTheImageKeepsTheRadiosValue)
{
    TuneBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.Open(true);
    // A silent radio never acknowledges, so the write of 112 counts as failed. The image and the
    // edit stay at the radio's 111.
    b.sim.SetSilent(true);
    b.Up(11);
    EXPECT_EQ(b.tune.HelpLine(), "Error writing to radio");
    EXPECT_EQ(b.bytes[11], 111);
    EXPECT_EQ(b.Shown(11), "111");
    EXPECT_EQ(b.Requests(), std::vector<std::string>{WriteByte(11, 112)});
    // Sent again, the same value as before included, until the radio
    // acknowledges it.
    b.sim.ClearRequests();
    b.sim.SetSilent(false);
    b.Up(11);
    b.Down(11);
    EXPECT_EQ(b.Requests(), (std::vector<std::string>{WriteByte(11, 112), WriteByte(11, 111)}));
    EXPECT_EQ(b.Sim(11), 111);
}

TEST_P(TuneRadio, ShowAsksForTheRadiosStatusOnlyOnline)
{
    TuneBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.tune.SetOnline(true);
    b.tune.open();
    ASSERT_TRUE(b.sim.WaitForRequests(Pmr() ? 2 : 1, 5000));
    ASSERT_TRUE(b.sim.WaitForReplies(Pmr() ? 2 : 1, 5000));
    // "1A" is the status request, sent once or twice on show depending on the program. Showing the
    // window again offline sends none.
    EXPECT_EQ(b.Requests(), std::vector<std::string>(Pmr() ? 2 : 1, "1A"));
    b.tune.reject();
    b.sim.ClearRequests();
    b.Open(false);
    b.tune.reject();
    EXPECT_TRUE(b.Requests().empty());
}

TEST_P(TuneRadio, StatusReportsDriveTheDisplayMirror)
{
    // Runs on two line kinds so the mirror is checked on more than one kind of line.
    for (const LineKind& line : {kLines[0], kLines[3]}) {
        SCOPED_TRACE(line.name);
        TuneBench b(D(), line);
        ASSERT_TRUE(b.started) << b.sim.Error();
        b.Open(true);
        auto& ui = b.ui();
        // The first report shows channel 1, whose receive and transmit frequencies come from the
        // code words put into the image.
        EXPECT_EQ(ui.lblPanelChannel->text(), "01");
        EXPECT_EQ(ui.lblPanelLowerDisplay->text(), "RX   ");
        EXPECT_EQ(ui.edtRxFrequencyValue->text(), "450.01250");
        EXPECT_EQ(ui.edtTxFrequencyValue->text(), "450.01250");
        if (Pmr()) {
            EXPECT_EQ(ui.lblExtAlpha->text(), "CHAN01");
        }
        EXPECT_TRUE(ui.lblIndTx->isHidden());

        // Channel up: key 1 pressed, no release.
        ui.csbChUpDn->UpButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.lblPanelChannel->text() == "02"; }, 5000));
        EXPECT_EQ(ui.edtRxFrequencyValue->text(), "460.00625");
        if (Pmr()) {
            EXPECT_EQ(ui.lblExtAlpha->text(), "CHAN02");
        }
        ui.csbChUpDn->UpButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.lblPanelChannel->text() == "03"; }, 5000));
        EXPECT_EQ(ui.edtTxFrequencyValue->text(), "470.00000");
        ui.csbChUpDn->DownButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.lblPanelChannel->text() == "02"; }, 5000));
        // A channel the table has no frequencies for.
        b.image.SetWord(1247 + 8, 0xFFFF);
        b.image.SetWord(1247 + 8 + 2, 0xFFFF);
        ui.csbChUpDn->DownButton()->click();
        ui.csbChUpDn->UpButton()->click();
        ASSERT_TRUE(b.sim.WaitForRequests(4, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.edtRxFrequencyValue->text() == "000.00000"; }, 5000));

        // Transmit on and off.
        ui.btnTxOn->click();
        ASSERT_TRUE(b.WaitForDisplay("TX   "));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.lblIndTx->isHidden(); }, 5000));
        ui.btnTxOff->click();
        ASSERT_TRUE(b.WaitForDisplay("RX   "));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.lblIndTx->isHidden(); }, 5000));
        // Expected order: two channel-up presses, two channel-down presses, one up press, then
        // transmit pressed (key 6). Transmit off is the release, key 16. After each transmit key,
        // the Pmr program also asks for the status.
        std::vector<std::string> expected = {"key 31", "key 31", "key 30", "key 30", "key 31", "key 36"};
        if (Pmr())
            expected.push_back("1A");
        expected.push_back("key 16");
        if (Pmr())
            expected.push_back("1A");
        ASSERT_TRUE(b.sim.WaitForRequests(expected.size(), 5000));
        EXPECT_EQ(b.Requests(), expected);
        b.tune.reject();
    }
}

// A short press sends only the press and release codes. Holding Call past 1500 ms adds one held
// code, "key 57", and the display shows "CALLH" with the CALL indicator lit.
TEST_P(TuneRadio, FrontPanelKeysArePressedHeldAndReleased)
{
    TuneBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.Open(true);
    auto& ui = b.ui();
    // A short press.
    QTest::mousePress(ui.btnPanelF2, Qt::LeftButton);
    ASSERT_TRUE(b.WaitForDisplay("F2   "));
    QTest::mouseRelease(ui.btnPanelF2, Qt::LeftButton);
    ASSERT_TRUE(b.WaitForDisplay("RX   "));
    EXPECT_EQ(b.Requests(), (std::vector<std::string>{"key 39", "key 19"}));
    b.sim.ClearRequests();
    // Held past 1500 ms: the held event goes once.
    QTest::mousePress(ui.btnPanelCall, Qt::LeftButton);
    ASSERT_TRUE(b.WaitForDisplay("CALL "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.lblIndCall->isHidden(); }, 5000));
    ASSERT_TRUE(b.WaitForDisplay("CALLH"));
    QTest::mouseRelease(ui.btnPanelCall, Qt::LeftButton);
    ASSERT_TRUE(b.WaitForDisplay("RX   "));
    EXPECT_EQ(b.Requests(), (std::vector<std::string>{"key 37", "key 57", "key 17"}));
}

TEST_P(TuneRadio, TestToneIsSentOnlineAndSwitchedOffAtClose)
{
    TuneBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.Open(true);
    b.ui().rbTone1k->click();
    b.ui().rbTone50->click();
    b.ui().rbToneOff->click();
    b.ui().rbTone1k->click();
    // Each tone button sends its own "2D tone" value, and Off sends 0. Every click is sent, even
    // for a tone chosen before.
    EXPECT_EQ(b.Requests(), (std::vector<std::string>{"2D tone 4096", "2D tone 205", "2D tone 0", "2D tone 4096"}));
    b.sim.ClearRequests();
    b.ui().btnTxOn->click();
    ASSERT_TRUE(b.WaitForDisplay("TX   "));
    ASSERT_TRUE(b.sim.WaitForRequests(Pmr() ? 2 : 1, 5000)); // ql4100p asks for the status as well
    b.sim.ClearRequests();
    // Closing switches the tone off and releases the transmit key. The window also resets its tone
    // choice, transmit state and online state, and the simulated radio ends with no tone and not
    // transmitting.
    b.ui().btnClose->click();
    EXPECT_FALSE(b.tune.isVisible());
    ASSERT_TRUE(b.sim.WaitForRequests(2, 5000)); // the key event is not waited for
    EXPECT_EQ(b.Requests(), (std::vector<std::string>{"2D tone 0", "key 16"}));
    EXPECT_TRUE(b.ui().rbToneOff->isChecked());
    EXPECT_FALSE(b.tune.Transmitting());
    EXPECT_FALSE(b.tune.Online());
    EXPECT_EQ(b.sim.TestToneValue(), 0);
    EXPECT_FALSE(b.sim.Transmitting());
}

TEST_P(TuneRadio, LevelPollingShowsReadingsThatMove)
{
    TuneBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    // The simulated readings wander within about 2 of the set levels, so at least two distinct
    // strengths must appear within 5000 ms.
    b.sim.SetLevels(120, 30);
    b.Open(true);
    auto& ui = b.ui();
    // The squelch tab is selected first, because the Pmr program polls only while that tab is
    // shown.
    ui.pcAlign->setCurrentWidget(ui.tsSquelch);
    ui.chk_rssi_poll->click();
    EXPECT_TRUE(ui.txtSignalStrength->isEnabled());
    EXPECT_TRUE(ui.txtNoiseLevel->isEnabled());
    std::set<QString> seen;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!ui.txtSignalStrength->text().isEmpty())
                seen.insert(ui.txtSignalStrength->text());
            return seen.size() >= 2;
        },
        5000));
    for (const QString& s : seen)
        EXPECT_NEAR(s.toInt(), 120, 2);
    EXPECT_NEAR(ui.txtNoiseLevel->text().toInt(), 30, 2);
    // Not while transmitting.
    ui.btnTxOn->click();
    ASSERT_TRUE(b.WaitForDisplay("TX   "));
    b.sim.ClearRequests();
    // A direct timer tick while transmitting must not send the level request "0A".
    b.tune.PollTimerTimer();
    for (const std::string& r : b.Requests())
        EXPECT_NE(r, "0A");
    ui.btnTxOff->click();
    // A reading that does not echo 6 leaves the boxes as they are.
    b.sim.SetLevelEcho(1);
    b.sim.SetLevels(200, 200);
    b.sim.ClearRequests();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.sim.Requests().size() >= 4; }, 5000));
    EXPECT_NEAR(ui.txtSignalStrength->text().toInt(), 120, 2);
    // Leaving the tab stops the polling in ql4100p.
    ui.pcAlign->setCurrentWidget(ui.tsTransmitter);
    // Leaving the tab unticks polling in the Pmr program only. Unticking by hand disables the
    // level boxes in both programs.
    EXPECT_EQ(ui.chk_rssi_poll->isChecked(), !Pmr());
    ui.chk_rssi_poll->setChecked(false);
    EXPECT_FALSE(ui.txtSignalStrength->isEnabled());
}

TEST_P(TuneRadio, SMeterPointsAverageTenReadings)
{
    TuneBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.Open(true);
    // Each pair is a strength and a noise reading. The ten strengths sum to 1002, and their
    // average, 100.2, is written as 100 to address 10, which the S9+ button sets.
    b.sim.SetLevelReadings(
        {{100, 1}, {102, 1}, {101, 1}, {99, 1}, {100, 1}, {100, 1}, {101, 1}, {99, 1}, {100, 1}, {100, 1}});
    b.ui().btnSetS10->click();
    std::vector<std::string> expected(10, "0A");
    expected.push_back(WriteByte(10, 100));
    EXPECT_EQ(b.Requests(), expected);
    EXPECT_EQ(b.bytes[10], 100);
    EXPECT_EQ(b.Sim(10), 100);
    EXPECT_EQ(b.Shown(10), "100");
    b.sim.ClearRequests();
    // A reading that does not echo 6 is a failed one: nothing changes, and
    // the window says so.
    b.sim.SetLevelReadings({{50, 1}, {50, 1}});
    b.sim.SetLevelEcho(7);
    b.ui().btnSetS0->click();
    EXPECT_EQ(b.Requests(), std::vector<std::string>{"0A"});
    EXPECT_EQ(b.bytes[9], 109);
    EXPECT_EQ(b.Shown(9), "109");
    EXPECT_EQ(b.tune.HelpLine(), "Error reading from radio");
}

// Byte 2 holds the test flags: bit 0x01 is low power and bit 0x02 is mute open. Starting from
// 0x02, the three clicks give 0x03, then 0x01, then 0x00.
TEST(TuneRadioPmr, TestFlags)
{
    TuneBench b(Deliverable::Pmr);
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.image.SetByte(2, 0x02);
    b.sim.SetMemory(2, {0x02});
    b.Open(true);
    EXPECT_FALSE(b.ui().chkLowPwr->isChecked());
    EXPECT_TRUE(b.ui().chkSquelch->isChecked());
    b.ui().chkLowPwr->click();
    b.ui().chkSquelch->click();
    b.ui().chkLowPwr->click();
    EXPECT_EQ(b.Requests(), (std::vector<std::string>{WriteByte(2, 0x03), WriteByte(2, 0x01), WriteByte(2, 0x00)}));
    EXPECT_EQ(b.Sim(2), 0);
}

// In the Telemetry program the Reset button sends the single request "03".
TEST(TuneRadioTelemetry, ResetClosesTheRadiosSession)
{
    TuneBench b(Deliverable::Telemetry);
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.Open(true);
    b.ui().btnResetRadio->click();
    ASSERT_TRUE(b.sim.WaitForRequests(1, 5000));
    EXPECT_EQ(b.Requests(), std::vector<std::string>{"03"});
}

TEST_P(TuneRadio, HelpLines)
{
    TuneBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.Open(true);
    auto& ui = b.ui();
    // The help line follows the Enter event, so sending one directly stands in for the mouse.
    // Widgets without their own text show the online note.
    auto hover = [&](QWidget* w) {
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(w, &enter);
        return b.tune.HelpLine();
    };
    const QString note = "Note: when radio is online any change is made directly to the radio and a suitable test "
                         "set should be connected.";
    EXPECT_EQ(hover(&b.tune), note);
    EXPECT_EQ(hover(ui.gbTxPower), note);
    EXPECT_EQ(hover(ui.gbDisplay), note);
    EXPECT_EQ(hover(ui.gbModulation), "Adjust 'mod' for 3kHz(WB)/1.5kHz(NB) deviation with 1kHz test-tone.\n"
                                      "Adjust 'bal' for 3kHz(WB)/1.5kHz(NB) deviation with 50Hz test-tone.");
    EXPECT_EQ(hover(ui.btnClose), "The Close button exits the screen.");
    EXPECT_EQ(hover(ui.btnTxOn), "Switch radio to transmit mode.");
    EXPECT_EQ(hover(ui.btnTxOff), "Switch radio to receive mode.");
    EXPECT_EQ(hover(ui.txtSqlOpen2), "Noise voltage at which the mute opens, operating range 0 - 70.");
    EXPECT_EQ(hover(ui.upSqlClose1), "Noise voltage at which the mute closes, operating range 0 - 70.");
    EXPECT_EQ(hover(ui.txtTune470_1), "Adjust notch for best rejection with Fr - 90MHz.");
    EXPECT_EQ(hover(ui.udTune470_2), "Adjust for best SINAD at each frequency.");
    EXPECT_EQ(hover(ui.txtTxPower500), Pmr() ? "Adjust for high transmit power (25W/5W) at each frequency."
                                             : "Adjust for 5W transmit power at each frequency.");
    if (!Pmr()) {
        EXPECT_EQ(hover(ui.csbChUpDn), "Change the radio channel.");
    }
    // Focus also sets the help line, not only hovering.
    ui.txtXtalRef1->setFocus();
    EXPECT_EQ(b.tune.HelpLine(), "Adjust for correct transmit frequency.");
}

// Each instance is named after its program, so results read per deliverable.
INSTANTIATE_TEST_SUITE_P(BothPrograms, TuneRadio, ::testing::Values(Deliverable::Telemetry, Deliverable::Pmr),
                         [](const auto& info) { return std::string(ProgramName(info.param)); });

} // namespace
