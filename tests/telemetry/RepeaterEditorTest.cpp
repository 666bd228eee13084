// "Repeater Radio Setup" on repeater images made from the factory image:
// controls set, OK or Cancel pressed, image bytes checked.
#include "telemetry/Repeater.h"

#include "EditorTest.h"
#include "telemetry/Io_route.h"
#include "telemetry/Tele_edit.h"
#include "ui/HelpPanel.h"
#include "ui_Repeater.h"
#include "ui_Tele_edit.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <tuple>

namespace {

using Icon = Dialogs::Icon;

// The factory image made a repeater: 78 |= 0x28 (input) or 0x08 (output).
QByteArray RepeaterBytes(int mode)
{
    // Only byte 78 is touched, and the mode bits are ORed in, so any bits already set in the
    // factory byte stay set in both modes.
    QByteArray data = FactoryImageBytes();
    data[78] = static_cast<char>(data[78] | mode);
    return data;
}

// Fixture that joins one repeater window to one telemetry editor and one input-route editor, all
// sharing the test's image_ and dialogs_, so that whatever one window writes the others read.
class RepeaterEditor : public EditorTest {
protected:
    // Every test starts on an input repeater; the tests about the output type call Use again with
    // 0x08 before opening.
    void SetUp() override { Use(RepeaterBytes(0x28)); }



    // Shows the window without blocking, as exec() would show it.
    Ui::TfrmRepeater& Open() { return OpenWindow(window_); }

    // Tests assert the returned flag before reading the image, so a failed OK stops the test
    // instead of checking bytes that were never stored.
    bool Ok() { return PressOk(window_); }

    // "Telemetry Setup" runs the telemetry editor modally; `act` works it
    // once it is shown and closes it.
    void TelemetrySetup(const std::function<void(TfrmTelemetry&)>& act)
    {
        // `shown` and `act` are captured by reference and by copy; the timer fires inside the
        // nested loop that the click starts, so both are used before this function returns.
        bool shown = false;
        // A zero-delay timer is queued now and runs only once the modal loop of the telemetry
        // editor is spinning, which is when the editor is visible; telemetry_ as context drops the
        // call if that object goes away.
        QTimer::singleShot(0, &telemetry_, [this, act, &shown] {
            shown = telemetry_.isVisible();
            act(telemetry_);
            // Rejecting here ends the nested loop even when `act` forgot to close the editor, so
            // the click below returns rather than hanging the test.
            if (telemetry_.isVisible()) {
                ADD_FAILURE() << "the telemetry editor is still open";
                telemetry_.reject();
            }
        });
        // Returns only after the telemetry editor has closed, the timer's lambda having already
        // run.
        window_.Form().btnTelemetryEdit->click();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(telemetry_.isVisible());
    }

    // Looks a key list up by object name, cmbRxCtcss1 to cmbRxCtcss5, so a loop over key numbers
    // can reach the five lists; findChild gives nullptr for a name with no match.
    QComboBox* Key(int key) { return window_.findChild<QComboBox*>(QStringLiteral("cmbRxCtcss%1").arg(key)); }
    QWidget* KeyLabel(int key) { return window_.findChild<QWidget*>(QStringLiteral("lblRxCtcss%1").arg(key)); }
    // Reports whether the tab holding `page` is visible, which is how the window hides the page of
    // the type not chosen.
    bool PageShown(QWidget* page)
    {
        QTabWidget* pages = window_.Form().PageControl;
        return pages->isTabVisible(pages->indexOf(page));
    }

    // Members are built in declaration order: telemetry_ takes route_ and window_ takes
    // telemetry_, so moving these lines would hand a reference to an object not yet constructed.
    TfrmInputRoute route_;
    TfrmTelemetry telemetry_{image_, dialogs_, route_};
    TfrmRepeater window_{image_, telemetry_};
};

// ---------------------------------------------------------------- untouched

// Showing clears a repeater's telemetry inputs (80..87); nothing else of
// the factory settings changes.
TEST_F(RepeaterEditor, UntouchedOkOnTheFactoryRepeaterClearsOnlyTheTelemetryInputs)
{
    // Both repeater types are checked; Use reloads the image on each pass, so the second pass does
    // not see the first one's writes.
    for (int mode : {0x28, 0x08}) {
        Use(RepeaterBytes(mode));
        // Distinct non-zero values, 0x11 at 80 up to 0x88 at 87, so the clearing of every one of
        // the eight bytes shows.
        for (int a = 80; a <= 87; ++a)
            image_.SetByte(a, 0x11 * (a - 79));
        // Taken after the fill, so the expected image below is this snapshot with only 80..87
        // zeroed.
        const QByteArray before = Bytes();
        Open();
        for (int a = 80; a <= 87; ++a)
            EXPECT_EQ(image_.GetByte(a), 0) << "at show, address " << a;
        ASSERT_TRUE(Ok());
        EXPECT_TRUE(dialogs_.messages.isEmpty());
        // The whole 2048-byte image is compared, so a write anywhere outside 80..87 fails.
        for (int a = 0; a < 2048; ++a)
            EXPECT_EQ(bytes_[a], a >= 80 && a <= 87 ? 0 : static_cast<uint8_t>(before[a]))
                << "address " << a << " mode " << mode;
    }
}

// What an untouched OK changes besides 80..87, each for its reason.
TEST_F(RepeaterEditor, UntouchedOkChangesOnlyWhatTheRulesName)
{
    image_.SetByte(78, 0x20);  // repeater bit clear: OK sets it
    image_.SetByte(131, 90);   // heartbeat beyond the bar: 60
    image_.SetByte(132, 255);  // carrier length beyond the bar: 100
    image_.SetByte(130, 101);  // squelch tail beyond the bar: 100
    image_.SetByte(170, 0);    // Morse level below the bar: 1
    image_.SetByte(54, 0);     // time-out below the bar: 1
    image_.SetByte(79, 0x04);  // Voice ID checks Send Station ID: bit 0 set
    image_.SetByte(140, 0x01); // key 1 tone beyond the list: "Accept all", tone 50, bit clear
    image_.SetByte(141, 77);
    image_.SetByte(143, 7);    // key 3 tone without its bit: "Off", tone 50
    image_.SetByte(150, 10);   // call sign "A" ended by a code without a character: padded
    image_.SetByte(151, 0xFF);
    // Snapshot after the out-of-range values, so every address not in the map below must come back
    // as set here.
    const QByteArray before = Bytes();
    Open();
    ASSERT_TRUE(Ok());
    // Expected bytes after OK: 78 gains bit 3 (0x20 becomes 0x28), values past a bar's end are
    // clamped to its maximum and those below its minimum raised to it, 79 goes from 0x04 to 0x05,
    // and the 0xFF after "A" becomes the pad code 0x24.
    const std::map<int, int> changed = {
        {78, 0x28}, {131, 60}, {132, 100}, {130, 100}, {170, 1}, {54, 1}, {79, 0x05},
        {140, 0x00}, {141, 50}, {143, 50}, {151, 0x24},
    };
    // Every address not named in the map must keep its value exactly.
    for (int a = 0; a < 2048; ++a) {
        const auto it = changed.find(a);
        EXPECT_EQ(bytes_[a], it == changed.end() ? static_cast<uint8_t>(before[a]) : it->second) << "address " << a;
    }
}

// The window's untouched OK writes exactly what the settings' own load and
// store write, with the telemetry inputs cleared.
TEST_F(RepeaterEditor, UntouchedOkStoresWhatTheControlsWereLoadedWith)
{
    // Twelve seeded random images, so each run of the test uses the same bytes and a failure can
    // be repeated by its seed.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 gen(seed);
        // A random image exercises out-of-range values, odd bit patterns and stray bits that the
        // factory image never has.
        QByteArray data(2048, '\0');
        for (char& c : data)
            c = static_cast<char>(gen());
        Use(data);
        // A copy of the image before showing; the expected bytes are worked out on this copy, not
        // on the image the window edits.
        std::array<uint8_t, 2048> expected = bytes_;
        // The EEPROM wraps the copy's buffer, so the Load and Store below write into `expected`
        // and leave image_ alone.
        EEPROM expectedImage(expected.data(), 2048);
        // Loading the settings and storing them back gives each byte the value the window's
        // controls would hold after loading it.
        RepeaterSettings::Load(expectedImage).Store(expectedImage);
        // The window clears the telemetry inputs when shown, so the expected copy is cleared the
        // same way.
        ClearRepeaterInputSettings(expectedImage);

        Open();
        ASSERT_TRUE(Ok()) << "seed " << seed;
        EXPECT_TRUE(dialogs_.messages.isEmpty()) << "seed " << seed;
        for (int a = 0; a < 2048; ++a)
            EXPECT_EQ(bytes_[a], expected[a]) << "address " << a << " seed " << seed;
    }
}

// ---------------------------------------------------------------- closing

TEST_F(RepeaterEditor, CancelEscapeAndTheCloseBoxPutTheWholeImageBack)
{
    // Each way of closing without OK is tried on the same image, the snapshot being taken afresh
    // on every pass.
    for (CloseWay way : kCloseWays) {
        for (int a = 80; a <= 87; ++a)
            image_.SetByte(a, 0xA0 + a - 80);
        // Address 1000 is set here and changed again while the window is open, to show that Cancel
        // puts back bytes this window never edits.
        image_.SetByte(1000, 0x5A); // a byte no editor owns
        const QByteArray before = Bytes();
        Ui::TfrmRepeater& f = Open();
        // Showing has already written to the image (80..87 are zero), so Cancel has to undo a
        // write made before any control was touched.
        ASSERT_NE(Bytes(), before); // 80..87 cleared at show
        // Changes on several pages; the telemetry box is clicked twice so it ends where it began
        // after running its handler both ways.
        f.rbRptOutput->click();
        f.txtMorseCode->setText(QStringLiteral("ZZ9"));
        f.hsbSqlTail->setValue(77);
        f.chkTeleEnabled->click();
        f.chkTeleEnabled->click();
        // Changed from outside the window after the snapshot; the check below expects it restored,
        // so the snapshot covers the whole image and not just this window's bytes.
        image_.SetByte(1000, 0); // written by anyone while the window is open
        EXPECT_TRUE(CloseWithoutOk(window_, f.CancelBtn, way));
        // The whole image, 80..87 and 1000 included, must equal the snapshot taken before showing.
        EXPECT_EQ(Bytes(), before) << CloseWayName(way);
    }
}

TEST_F(RepeaterEditor, CancelAfterTelemetrySetupAndOkLeavesTheImageAsItWas)
{
    // The telemetry editor's OK writes bytes of its own (idents, timing, the
    // time-out 255, 70 bit 0 cleared, 71 bit 0 set); this window clears
    // 80..87 and sets 78 bit 3.
    image_.SetByte(78, 0x20);
    // 70 bit 0 set and 54 at 30 so that the telemetry editor's OK, which clears the one and writes
    // 255 to the other, makes a change that can be seen.
    image_.SetByte(70, image_.GetByte(70) | 0x01);
    image_.SetByte(54, 30);
    // A non-zero input byte, cleared when the window is shown, so Cancel has to bring back 0x33.
    image_.SetByte(85, 0x33);
    const QByteArray before = Bytes();
    Ui::TfrmRepeater& f = Open();
    // setChecked emits no clicked signal, so the window's click handler is called directly to
    // enable "Telemetry Setup" as a user's click would.
    f.chkTeleEnabled->setChecked(true);
    window_.chkTeleEnabledClick();
    bool repeaterForm = false;
    TelemetrySetup([&repeaterForm](TfrmTelemetry& t) {
        repeaterForm = t.IsRepeaterForm();
        t.Form().txtSystemId->setText(QStringLiteral("456"));
        t.Form().hsbResendDelayValue->setValue(9);
        t.Form().OKBtn->click();
    });
    EXPECT_TRUE(repeaterForm);
    // The System ID "456" lands with its first two digits packed into 117 as 0x45, showing the
    // telemetry editor's OK wrote into the shared image while this window is still open.
    ASSERT_EQ(image_.GetByte(117), 0x45);
    ASSERT_EQ(image_.GetByte(54), 255);
    // The image now differs from the snapshot in bytes written by both windows; Cancel below must
    // undo all of them.
    ASSERT_NE(Bytes(), before);
    f.CancelBtn->click();
    EXPECT_EQ(Bytes(), before);
}

TEST_F(RepeaterEditor, OkKeepsTheTelemetryEditorsChangesAndWritesItsOwnTimeOut)
{
    // The output type, whose factory time-out is off, so enabling it below is a change the final
    // check can see.
    Use(RepeaterBytes(0x08));
    Ui::TfrmRepeater& f = Open();
    // A real click, so the handler that enables the time-out bar runs before its value is set.
    f.chkTot->click();
    ASSERT_TRUE(f.chkTot->isChecked());
    f.hsbTot->setValue(120);
    TelemetrySetup([](TfrmTelemetry& t) {
        t.Form().txtSystemId->setText(QStringLiteral("321"));
        t.Form().txtRemoteId->setText(QStringLiteral("12"));
        t.Form().OKBtn->click();
    });
    ASSERT_TRUE(Ok());
    // System ID "321" is stored a digit per nibble across 117 and 118 (0x32, 0x1F) and Remote ID
    // "12" as 0x12 in 119.
    EXPECT_EQ(image_.GetByte(117), 0x32);
    EXPECT_EQ(image_.GetByte(118), 0x1F);
    EXPECT_EQ(image_.GetByte(119), 0x12);
    // Still an output repeater: 0x08 alone, without the 0x20 of the input type.
    EXPECT_EQ(image_.GetByte(78), 0x08);
    // The time-out is this window's: enabled, 120 s.
    EXPECT_EQ(image_.GetByte(70) & 0x01, 0x01);
    EXPECT_EQ(image_.GetByte(54), 120);
}

// ---------------------------------------------------------------- power save

// Both windows edit power save. The telemetry editor's OK switches it off
// when the lead-in delay is off; this window's OK must not switch it on
// again from a box loaded before.
TEST_F(RepeaterEditor, PowerSaveSwitchedOffInTheTelemetryEditorStaysOff)
{
    // Power save on (70 bit 3) with the lead-in delay off, the combination the telemetry editor's
    // OK refuses.
    image_.SetByte(70, image_.GetByte(70) | 0x08);
    ASSERT_EQ(image_.GetByte(75) & 0x01, 0); // lead in off
    Ui::TfrmRepeater& f = Open();
    ASSERT_TRUE(f.cbEnablePowerSave->isChecked());
    // OK on an untouched telemetry editor is enough: its rule sees the lead-in off and switches
    // power save off with one message.
    TelemetrySetup([](TfrmTelemetry& t) { t.Form().OKBtn->click(); });
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Power Save disabled"));
    ASSERT_EQ(image_.GetByte(70) & 0x08, 0);
    // The telemetry editor's change is pulled back into this window's box as soon as that editor
    // closes.
    EXPECT_FALSE(f.cbEnablePowerSave->isChecked());
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetByte(70) & 0x08, 0);
}

TEST_F(RepeaterEditor, PowerSaveFollowsTheTelemetryEditorOnlyWhenItsOkIsPressed)
{
    // Switched on there (with the lead in): on here.
    Ui::TfrmRepeater& f = Open();
    // The factory image has power save off, so this window's box starts unchecked.
    ASSERT_FALSE(f.cbEnablePowerSave->isChecked());
    TelemetrySetup([](TfrmTelemetry& t) {
        // Power save needs the lead-in delay, so both are set for the telemetry editor's OK to
        // keep it on.
        t.Form().chkLeadInDelay->setChecked(true);
        t.Form().chkEnablePowerSave->setChecked(true);
        t.Form().OKBtn->click();
    });
    EXPECT_TRUE(f.cbEnablePowerSave->isChecked());
    ASSERT_TRUE(Ok());
    // This window's OK stores the box as the telemetry editor left it.
    EXPECT_EQ(image_.GetByte(70) & 0x08, 0x08);

    // Cancelled there: this window's own choice stays.
    image_.SetByte(70, image_.GetByte(70) | 0x08);
    Open();
    // The user's own choice, made before the telemetry editor is opened.
    f.cbEnablePowerSave->click();
    ASSERT_FALSE(f.cbEnablePowerSave->isChecked());
    // Cancel there must not reload the box from the image, which still has the bit set.
    TelemetrySetup([](TfrmTelemetry& t) { t.Form().CancelBtn->click(); });
    EXPECT_FALSE(f.cbEnablePowerSave->isChecked());
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetByte(70) & 0x08, 0);
}

// ---------------------------------------------------------------- telemetry

TEST_F(RepeaterEditor, TheTelemetryEnableRule)
{
    // Telemetry off (71 bit 0 clear) and 79 bit 3 set, which loads as a checked short 5-tone box.
    image_.SetByte(71, 0x00);
    image_.SetByte(79, 0x08);
    Ui::TfrmRepeater& f = Open();
    EXPECT_FALSE(f.chkTeleEnabled->isChecked());
    EXPECT_FALSE(f.btnTelemetryEdit->isEnabled());
    EXPECT_FALSE(f.chkAllowFiveTone->isEnabled());
    // The 5-tone box keeps its loaded state while disabled along with the Setup button.
    EXPECT_TRUE(f.chkAllowFiveTone->isChecked());

    // Written after showing cleared the inputs, to show that enabling telemetry clears 80..87
    // again.
    image_.SetByte(83, 0x77); // written while the window is open
    f.chkTeleEnabled->click();
    // Enabling telemetry clears the telemetry inputs at once, without waiting for OK.
    EXPECT_EQ(image_.GetByte(83), 0);
    EXPECT_TRUE(f.btnTelemetryEdit->isEnabled());
    EXPECT_TRUE(f.chkAllowFiveTone->isEnabled());
    // Unchecks the 5-tone box now that it is enabled, so 79 bit 3 is cleared on OK.
    f.chkAllowFiveTone->click();
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetByte(71) & 0x01, 0x01);
    EXPECT_EQ(image_.GetByte(79) & 0x08, 0);

    // Second pass: telemetry switched off, with the 5-tone box checked while disabled.
    Open();
    f.chkTeleEnabled->click();
    f.chkAllowFiveTone->setChecked(true); // kept though disabled
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetByte(71) & 0x01, 0);
    // The disabled 5-tone box is still written: 79 bit 3 set again.
    EXPECT_EQ(image_.GetByte(79) & 0x08, 0x08);
}

// "Telemetry Setup" makes the image a repeater's at once, so the telemetry
// editor opens in its repeater form.
TEST_F(RepeaterEditor, TelemetrySetupSetsTheRepeaterBitAtOnce)
{
    // Repeater bit clear: the image is not yet a repeater's.
    image_.SetByte(78, 0x20);
    Open();
    int mode = -1;
    bool repeaterForm = false;
    TelemetrySetup([this, &mode, &repeaterForm](TfrmTelemetry& t) {
        // Read while the telemetry editor is open, so it shows what "Telemetry Setup" wrote before
        // that editor appeared.
        mode = image_.GetByte(78);
        repeaterForm = t.IsRepeaterForm();
        t.reject();
    });
    EXPECT_EQ(mode, 0x28);
    EXPECT_TRUE(repeaterForm);
    EXPECT_TRUE(window_.isVisible());
    // Rejecting this window puts the image back, so the bit set at once does not outlive Cancel.
    window_.reject();
    EXPECT_EQ(image_.GetByte(78), 0x20);
}

// ---------------------------------------------------------------- type and pages

TEST_F(RepeaterEditor, EachTypeShowsItsPageAndOptionsWhenThePageOnViewGoes)
{
    Ui::TfrmRepeater& f = Open();
    QTabWidget* pages = f.PageControl;
    // A fresh window shows Options with the input type, so Input is shown and Output hidden.
    EXPECT_EQ(pages->currentWidget(), f.tabOptions);
    EXPECT_TRUE(f.rbRptInput->isChecked());
    EXPECT_TRUE(PageShown(f.tabOptions));
    EXPECT_TRUE(PageShown(f.tabInput));
    EXPECT_FALSE(PageShown(f.tabOutput));

    // From Options the view stays.
    f.rbRptOutput->click();
    EXPECT_EQ(pages->currentWidget(), f.tabOptions);
    EXPECT_FALSE(PageShown(f.tabInput));
    EXPECT_TRUE(PageShown(f.tabOutput));

    // The page on view hidden: back to Options.
    pages->setCurrentWidget(f.tabOutput);
    f.rbRptInput->click();
    EXPECT_EQ(pages->currentWidget(), f.tabOptions);
    EXPECT_TRUE(PageShown(f.tabInput));
    EXPECT_FALSE(PageShown(f.tabOutput));

    // The same fall-back going the other way, from the Input page.
    pages->setCurrentWidget(f.tabInput);
    f.rbRptOutput->click();
    EXPECT_EQ(pages->currentWidget(), f.tabOptions);

    // Ctrl+Tab goes round the shown pages only.
    QList<QWidget*> visited;
    // Starting on Options with Input hidden, three Ctrl+Tab presses give Output, Options, Output:
    // the hidden page is skipped each time round.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
        visited << pages->currentWidget();
    }
    EXPECT_EQ(visited, (QList<QWidget*>{f.tabOutput, f.tabOptions, f.tabOutput}));
    ASSERT_TRUE(Ok());
    // OK stores the output type: bit 3 alone in 78.
    EXPECT_EQ(image_.GetByte(78), 0x08);

    // Shown again: an output radio, the page last viewed.
    Open();
    EXPECT_TRUE(f.rbRptOutput->isChecked());
    EXPECT_FALSE(PageShown(f.tabInput));
    EXPECT_TRUE(PageShown(f.tabOutput));
    window_.reject();
}

TEST_F(RepeaterEditor, OutputToInputCarriesTheStationTimerAndCarrierLengthOver)
{
    // From an output image, whose station timer and heartbeat both load as 10.
    Use(RepeaterBytes(0x08));
    Ui::TfrmRepeater& f = Open();
    ASSERT_TRUE(f.rbRptOutput->isChecked());
    EXPECT_EQ(f.hsbStationTimer->value(), 10);
    EXPECT_EQ(f.hsbHeartbeatTransmitInterval->value(), 10);
    // Station ID is switched off through the handler, as setChecked does not emit clicked.
    f.chkStationID->setChecked(false);
    window_.chkStationIDClick();
    // Values set on the output page only; the switch to input must copy them to the input page.
    f.hsbStationTimer->setValue(25);
    f.hsbROCarrierLength->setValue(33);
    f.rbRptInput->click();
    EXPECT_EQ(f.hsbHeartbeatTransmitInterval->value(), 25);
    // The copied value also refreshes the caption beside the bar: 25 becomes "25 Minutes".
    EXPECT_EQ(f.lblHeartbeatTransmitIntervalValue->text(), QStringLiteral("25 Minutes"));
    EXPECT_EQ(f.hsbRICarrierLength->value(), 33);
    // The carrier length counts tenths of a second: 33 is shown as "3.3 Seconds".
    EXPECT_EQ(f.lblRICarrierLengthValue->text(), QStringLiteral("3.3 Seconds"));
    ASSERT_TRUE(Ok());
    // Heartbeat and station timer share 131, and both carrier lengths share 132, so the input
    // values are the ones stored.
    EXPECT_EQ(image_.GetByte(131), 25);
    EXPECT_EQ(image_.GetByte(132), 33);
    EXPECT_EQ(image_.GetByte(78), 0x28);

    // And back: input to output.
    Open();
    // Values set on the input page, which the switch back to output must carry over.
    f.hsbHeartbeatTransmitInterval->setValue(59);
    f.hsbRICarrierLength->setValue(1);
    f.rbRptOutput->click();
    EXPECT_EQ(f.hsbStationTimer->value(), 59);
    EXPECT_EQ(f.hsbROCarrierLength->value(), 1);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetByte(131), 59);
    EXPECT_EQ(image_.GetByte(132), 1);
    EXPECT_EQ(image_.GetByte(78), 0x08);
}

// Only a change of type carries the values over: a click on the type
// already chosen keeps what was set on its page.
TEST_F(RepeaterEditor, ClickingTheChosenTypeKeepsItsValues)
{
    // Input is already the chosen type when the window opens.
    Ui::TfrmRepeater& f = Open();
    f.hsbHeartbeatTransmitInterval->setValue(40);
    // A click on the radio already checked is no change of type, so the output page's values are
    // not copied and the heartbeat of 40 survives.
    f.rbRptInput->click();
    EXPECT_EQ(f.hsbHeartbeatTransmitInterval->value(), 40);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetByte(131), 40);
}

// ---------------------------------------------------------------- keys

TEST_F(RepeaterEditor, KeyListsShowTheirTones)
{
    // Bits 0..2 of 140 enable keys 1..3; bits 3 and 4 are clear, so keys 4 and 5 are off whatever
    // their tones.
    image_.SetByte(140, 0x07);
    image_.SetByte(141, 49);
    image_.SetByte(142, 50);  // with its bit: the first item
    image_.SetByte(143, 0);
    image_.SetByte(144, 12);  // without its bit: the first item
    Ui::TfrmRepeater& f = Open();
    // A tone code shows as the item one past it: 49 is item 50, "254.1Hz", and 0 (key 3) is item
    // 1, "67.0Hz".
    EXPECT_EQ(f.cmbRxCtcss1->currentText(), QStringLiteral("254.1Hz"));
    // Key 2 has its bit and tone 50, which has no item of its own, so the first item, "Off", is
    // shown.
    EXPECT_EQ(f.cmbRxCtcss2->currentText(), QStringLiteral("Off"));
    EXPECT_EQ(f.cmbRxCtcss3->currentText(), QStringLiteral("67.0Hz"));
    EXPECT_EQ(f.cmbRxCtcss4->currentText(), QStringLiteral("Off"));
    EXPECT_EQ(f.cmbRxCtcss5->currentText(), QStringLiteral("Off"));
    window_.reject();

    // Tone 50 on key 1 with its bit set gives the first item, which for key 1 is "Accept all".
    image_.SetByte(141, 50);
    Open();
    EXPECT_EQ(f.cmbRxCtcss1->currentText(), QStringLiteral("Accept all"));
    window_.reject();
}

TEST_F(RepeaterEditor, KeyOneAcceptingAllDisablesTheOtherKeysButTheyAreStillWritten)
{
    // All five keys enabled with tones 10..50; key 1's 10 is a real tone, so the other keys start
    // enabled.
    image_.SetByte(140, 0x1F);
    for (int key = 1; key <= 5; ++key)
        image_.SetByte(140 + key, 10 * key);
    Ui::TfrmRepeater& f = Open();
    for (int key = 2; key <= 5; ++key) {
        EXPECT_TRUE(Key(key)->isEnabled()) << key;
        EXPECT_TRUE(KeyLabel(key)->isEnabled()) << key;
    }
    // Key 3 to item 2, tone code 1; key 5 to item 0, "Off"; key 1 last to item 0, "Accept all",
    // which disables the rest.
    f.cmbRxCtcss3->setCurrentIndex(2);
    f.cmbRxCtcss5->setCurrentIndex(0);
    f.cmbRxCtcss1->setCurrentIndex(0);
    EXPECT_TRUE(f.cmbRxCtcss1->isEnabled());
    for (int key = 2; key <= 5; ++key) {
        EXPECT_FALSE(Key(key)->isEnabled()) << key;
        EXPECT_FALSE(KeyLabel(key)->isEnabled()) << key;
    }
    ASSERT_TRUE(Ok());
    // 0x0E: bit 0 cleared for key 1's "Accept all" and bit 4 for key 5's "Off"; keys 2 to 4 keep
    // their bits.
    EXPECT_EQ(image_.GetByte(140), 0x0E);
    // Both "Accept all" and "Off" store tone 50; key 2 keeps 20 and key 4 keeps 40 though
    // disabled, and key 3 stores 1.
    const int tones[] = {50, 20, 1, 40, 50};
    for (int key = 1; key <= 5; ++key)
        EXPECT_EQ(image_.GetByte(140 + key), tones[key - 1]) << key;

    // Shown again: key 1 accepts all, the others disabled from the start.
    Open();
    // Reloaded with key 1 on "Accept all", so the other keys are disabled as soon as the window
    // shows.
    EXPECT_FALSE(f.cmbRxCtcss2->isEnabled());
    // Item 50 is tone code 49; leaving "Accept all" enables the other keys again.
    f.cmbRxCtcss1->setCurrentIndex(50);
    for (int key = 2; key <= 5; ++key)
        EXPECT_TRUE(Key(key)->isEnabled()) << key;
    ASSERT_TRUE(Ok());
    // 0x0F: key 1's bit is set again and key 5 is still off.
    EXPECT_EQ(image_.GetByte(140), 0x0F);
    EXPECT_EQ(image_.GetByte(141), 49);
}

// ---------------------------------------------------------------- call sign

TEST_F(RepeaterEditor, CallSignIsStoredAsCodesAndShownWithFullStops)
{
    Ui::TfrmRepeater& f = Open();
    // The call sign lives on the output page, so the output type is chosen and that page shown
    // before typing.
    f.rbRptOutput->click();
    f.PageControl->setCurrentWidget(f.tabOutput);
    f.chkStationID->setChecked(true);
    window_.chkStationIDClick();
    // Select-all and Backspace empty the field through the keyboard, so the field's input filter
    // sees each key.
    f.txtMorseCode->selectAll();
    QTest::keyClick(f.txtMorseCode, Qt::Key_Backspace);
    // Lower-case keys are turned into capitals as they are typed.
    QTest::keyClicks(f.txtMorseCode, QStringLiteral("ab12"));
    EXPECT_EQ(f.txtMorseCode->text(), QStringLiteral("AB12"));
    ASSERT_TRUE(Ok());
    // Codes 0..9 for digits and 10 upwards for letters (A 10, B 11), with 0x24 padding the rest of
    // the ten places.
    const int codes[] = {10, 11, 1, 2, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(image_.GetByte(150 + i), codes[i]) << i;
    Open();
    // The padding comes back as full stops, one per padded place: four characters and six stops.
    EXPECT_EQ(f.txtMorseCode->text(), QStringLiteral("AB12......"));
    window_.reject();
}

TEST_F(RepeaterEditor, CallSignTakesCapitalsDigitsAndSpaces)
{
    // Output type, where the station ID box starts unchecked and the call sign field disabled.
    Use(RepeaterBytes(0x08));
    Ui::TfrmRepeater& f = Open();
    f.chkStationID->click();
    ASSERT_TRUE(f.txtMorseCode->isEnabled());
    f.txtMorseCode->clear();
    // Dash, full stop, slash and "!" are refused while letters, digits and the space are kept,
    // giving "VK2ZY N".
    QTest::keyClicks(f.txtMorseCode, QStringLiteral("v-k2.z/y n!"));
    EXPECT_EQ(f.txtMorseCode->text(), QStringLiteral("VK2ZY N"));
    QTest::keyClick(f.txtMorseCode, Qt::Key_Backspace);
    EXPECT_EQ(f.txtMorseCode->text(), QStringLiteral("VK2ZY "));
    // Only four of the seven digits fit: six characters are there and the field holds ten at most.
    QTest::keyClicks(f.txtMorseCode, QStringLiteral("1234567"));
    EXPECT_EQ(f.txtMorseCode->text(), QStringLiteral("VK2ZY 1234")); // 10 at most
    EXPECT_EQ(f.txtMorseCode->maxLength(), 10);

    // Pasted text: capitals taken, anything that cannot be sent refused.
    f.txtMorseCode->clear();
    // Pasted text goes through the same filter as typing: lower case is taken as capitals.
    f.txtMorseCode->insert(QStringLiteral("zyn1"));
    EXPECT_EQ(f.txtMorseCode->text(), QStringLiteral("ZYN1"));
    // A paste holding anything that cannot be sent is refused as a whole, so the "x" is dropped
    // along with the dash.
    f.txtMorseCode->insert(QStringLiteral("-x"));
    EXPECT_EQ(f.txtMorseCode->text(), QStringLiteral("ZYN1"));
    ASSERT_TRUE(Ok());
    // Z is code 35 (A being 10), the digit 1 is code 1, and the fifth place is padded with 0x24.
    EXPECT_EQ(image_.GetByte(150), 35);
    EXPECT_EQ(image_.GetByte(153), 1);
    EXPECT_EQ(image_.GetByte(154), 0x24);
}

// ---------------------------------------------------------------- rules

TEST_F(RepeaterEditor, StationIdRules)
{
    // Checks that the call sign's label and the Morse level bar with its captions share the call
    // sign field's enabled state, and returns that state.
    auto morseEnabled = [this] {
        Ui::TfrmRepeater& f = window_.Form();
        const bool on = f.txtMorseCode->isEnabled();
        for (QWidget* w : {static_cast<QWidget*>(f.lblMorseCode), static_cast<QWidget*>(f.hsbMorseLevel),
                           static_cast<QWidget*>(f.lblMorseLevel), static_cast<QWidget*>(f.lblMorseLevelValue)})
            EXPECT_EQ(w->isEnabled(), on) << w->objectName().toStdString();
        return on;
    };
    // The same check for the output carrier length bar and its two captions.
    auto carrierEnabled = [this] {
        Ui::TfrmRepeater& f = window_.Form();
        const bool on = f.hsbROCarrierLength->isEnabled();
        for (QWidget* w : {static_cast<QWidget*>(f.lblROCarrierLength), static_cast<QWidget*>(f.lblROCarrierLengthValue)})
            EXPECT_EQ(w->isEnabled(), on) << w->objectName().toStdString();
        return on;
    };
    Use(RepeaterBytes(0x08));
    Ui::TfrmRepeater& f = Open();
    // Factory: no station ID, a carrier.
    EXPECT_FALSE(f.chkStationID->isChecked());
    EXPECT_FALSE(morseEnabled());
    EXPECT_TRUE(carrierEnabled());
    EXPECT_TRUE(f.hsbStationTimer->isEnabled());

    // With station ID on, the Morse controls are enabled and the carrier length disabled.
    f.chkStationID->click();
    EXPECT_TRUE(morseEnabled());
    EXPECT_FALSE(carrierEnabled());

    // Voice ID disables the Morse controls as well, leaving the station ID checked.
    f.chkVoiceID->click();
    EXPECT_TRUE(f.chkStationID->isChecked());
    EXPECT_FALSE(morseEnabled());
    EXPECT_FALSE(carrierEnabled());

    f.chkVoiceID->click(); // back to the station ID rule, still checked
    EXPECT_TRUE(f.chkStationID->isChecked());
    EXPECT_TRUE(morseEnabled());
    EXPECT_FALSE(carrierEnabled());

    // Voice ID on again, then station ID off: switching the station ID off switches Voice ID off
    // with it.
    f.chkVoiceID->click();
    f.chkStationID->click(); // unchecking unchecks Voice ID
    EXPECT_FALSE(f.chkVoiceID->isChecked());
    EXPECT_FALSE(morseEnabled());
    EXPECT_TRUE(carrierEnabled());

    // Voice ID alone checks the station ID.
    f.chkVoiceID->click();
    EXPECT_TRUE(f.chkStationID->isChecked());
    ASSERT_TRUE(Ok());
    // Station ID is 79 bit 0 and Voice ID 79 bit 2.
    EXPECT_EQ(image_.GetByte(79) & 0x05, 0x05);

    // Reloaded with both on, so the Morse and carrier controls start disabled.
    Open();
    EXPECT_TRUE(f.chkVoiceID->isChecked());
    EXPECT_FALSE(morseEnabled());
    EXPECT_FALSE(carrierEnabled());
    f.chkStationID->click();
    ASSERT_TRUE(Ok());
    // Unchecking the station ID stores both bits clear, since Voice ID went off with it.
    EXPECT_EQ(image_.GetByte(79) & 0x05, 0x00);
}

TEST_F(RepeaterEditor, SquelchTailAndTimeOutEnableTheirControls)
{
    Use(RepeaterBytes(0x08));
    Ui::TfrmRepeater& f = Open();
    // The output factory image has the squelch tail and the time-out off, so their controls start
    // disabled.
    EXPECT_FALSE(f.chkEnableSquelch->isChecked());
    EXPECT_FALSE(f.chkTot->isChecked());
    const QList<QWidget*> tail = {f.lblSqlTail, f.hsbSqlTail, f.lblSqlTailValue};
    const QList<QWidget*> tot = {f.hsbTot, f.lblTotValue};
    for (QWidget* w : tail + tot)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The check boxes themselves stay enabled, or the controls could never be switched back on.
    EXPECT_TRUE(f.chkEnableSquelch->isEnabled());
    EXPECT_TRUE(f.chkTot->isEnabled());

    f.chkEnableSquelch->click();
    for (QWidget* w : tail)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    f.chkTot->click();
    for (QWidget* w : tot)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    f.hsbSqlTail->setValue(15);
    f.hsbTot->setValue(90);
    // The squelch tail counts tenths of a second (15 is "1.5 Seconds"); the time-out counts whole
    // seconds.
    EXPECT_EQ(f.lblSqlTailValue->text(), QStringLiteral("1.5 Seconds"));
    EXPECT_EQ(f.lblTotValue->text(), QStringLiteral("90 Seconds"));
    ASSERT_TRUE(Ok());
    // Squelch tail is 76 bit 0 with its length in 130; the time-out is 70 bit 0 with its length in
    // 54.
    EXPECT_EQ(image_.GetByte(76) & 0x01, 0x01);
    EXPECT_EQ(image_.GetByte(130), 15);
    EXPECT_EQ(image_.GetByte(70) & 0x01, 0x01);
    EXPECT_EQ(image_.GetByte(54), 90);

    Open();
    // Reloaded with the squelch tail on, so its bar is enabled from the start.
    EXPECT_TRUE(f.hsbSqlTail->isEnabled());
    f.chkEnableSquelch->click();
    f.chkTot->click();
    for (QWidget* w : tail + tot)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetByte(76) & 0x01, 0);
    EXPECT_EQ(image_.GetByte(70) & 0x01, 0);
    // Switching the features off leaves their stored lengths as they were.
    EXPECT_EQ(image_.GetByte(130), 15); // kept though disabled
    EXPECT_EQ(image_.GetByte(54), 90);
}

TEST_F(RepeaterEditor, InputPageSettingsReachTheImage)
{
    Ui::TfrmRepeater& f = Open();
    f.hsbHeartbeatTransmitInterval->setValue(60);
    // The bars' maxima: 60 minutes and 100 tenths, shown as "10.0 Seconds".
    f.hsbRICarrierLength->setValue(100);
    EXPECT_EQ(f.lblHeartbeatTransmitIntervalValue->text(), QStringLiteral("60 Minutes"));
    EXPECT_EQ(f.lblRICarrierLengthValue->text(), QStringLiteral("10.0 Seconds"));
    f.chkRemoteSwitching->click();
    f.cbReportChannel->click();
    f.cbTxNetwork->click();
    // Key 1 to item 1, tone code 0; key 4 to item 50, tone code 49.
    f.cmbRxCtcss1->setCurrentIndex(1);
    f.cmbRxCtcss4->setCurrentIndex(50);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetByte(131), 60);
    EXPECT_EQ(image_.GetByte(132), 100);
    // Remote switching is 79 bit 1.
    EXPECT_EQ(image_.GetByte(79) & 0x02, 0x02);
    // 0x28 for the input type plus 0xC0 from the channel-report and busy-out boxes, one bit each.
    EXPECT_EQ(image_.GetByte(78), 0xE8);
    // Bits 0 and 3 for keys 1 and 4, the only keys given a tone; the other keys' bits come out
    // clear.
    EXPECT_EQ(image_.GetByte(140), 0x09);
    EXPECT_EQ(image_.GetByte(141), 0);
    EXPECT_EQ(image_.GetByte(144), 49);
}

TEST_F(RepeaterEditor, OutputPageSettingsReachTheImage)
{
    Use(RepeaterBytes(0x08));
    Ui::TfrmRepeater& f = Open();
    f.chkStationID->click();
    // The station timer's minimum is 0, shown as "0 Minutes".
    f.hsbStationTimer->setValue(0);
    // The Morse level is shown as a percentage of 255: 255 is "100%" and 64 is "25%".
    f.hsbMorseLevel->setValue(255);
    EXPECT_EQ(f.lblStationTimerValue->text(), QStringLiteral("0 Minutes"));
    EXPECT_EQ(f.lblMorseLevelValue->text(), QStringLiteral("100%"));
    f.hsbMorseLevel->setValue(64);
    EXPECT_EQ(f.lblMorseLevelValue->text(), QStringLiteral("25%"));
    f.txtMorseCode->setText(QStringLiteral("GB3ZY"));
    f.cbEnablePowerSave->click();
    ASSERT_TRUE(Ok());
    // The output station timer is stored in 131, the byte the input heartbeat uses.
    EXPECT_EQ(image_.GetByte(131), 0);
    EXPECT_EQ(image_.GetByte(132), 20); // the output carrier length as loaded
    EXPECT_EQ(image_.GetByte(170), 64);
    // 0x01 exactly: station ID on, Voice ID, remote switching and the 5-tone bit all clear.
    EXPECT_EQ(image_.GetByte(79), 0x01);
    EXPECT_EQ(image_.GetByte(70) & 0x08, 0x08);
    // The call sign "GB3ZY" starts with G, code 16, and ends with Y, code 34, in its fifth place.
    EXPECT_EQ(image_.GetByte(150), 16);
    EXPECT_EQ(image_.GetByte(154), 34);
}

// ---------------------------------------------------------------- help and layout

TEST_F(RepeaterEditor, HelpLinesFollowTheMouseAndTheFocus)
{
    Ui::TfrmRepeater& f = Open();
    const QString keyLine = QStringLiteral("Set the Key to allow repeater action.");
    const QString timerLine =
        QStringLiteral("Set the time period that the repeater station will transmit its ID or a blank carrier.");
    const QString callLine = QStringLiteral("Enter the station ID that will be transmitted in Morse Code.");
    const QString carrierLine = QStringLiteral("Set the length of the carrier that will be sent at the preset interval.");
    const QString totLine = QStringLiteral("Enable timeout timer operation on the transmitter");
    const QString tailLine = QStringLiteral(
        "Enable and set the length of the squelch tail that is transmitted after each repeater action.");
    const QString morseLine = QStringLiteral("Set the level of the morse code as a percentage of full deviation.");
    const QString heartbeatLine = QStringLiteral("Set the time period of heartbeat transmission.");
    const QString inputCarrierLine = QStringLiteral("Set the time period that the repeater station will transmit carrier.");
    // Each row lists controls that must all show one help line; the group boxes and the page
    // control in the last row must show an empty line.
    const std::vector<std::pair<QList<QWidget*>, QString>> cases = {
        {{f.OKBtn}, QStringLiteral("The OK button exits the screen and saves any changes.")},
        {{f.CancelBtn}, QStringLiteral("The Cancel button exits the screen and discards any changes.")},
        {{f.rbRptInput}, QStringLiteral("Set radio as the repeater input unit.")},
        {{f.rbRptOutput}, QStringLiteral("Set radio as the repeater output unit.")},
        {{f.chkTeleEnabled}, QStringLiteral("Enable radio to be interrogated via Telemetry Vantix software.")},
        {{f.chkAllowFiveTone},
         QStringLiteral("Allow short 5-tone selcall messages to control the repeater. First three digits must match "
                        "System ID, last two digits are the command: '11'-on, '21'-off key 1, '12'-on, '22'-off key "
                        "2, etc.")},
        {{f.btnTelemetryEdit}, QStringLiteral("Edit Telemetry settings of the radio.")},
        {{f.chkRemoteSwitching}, QStringLiteral("Enable the repeater to be switched on / off via Telemetry.")},
        {{f.cmbRxCtcss1, f.lblRxCtcss1, f.cmbRxCtcss5, f.lblRxCtcss5}, keyLine},
        {{f.hsbStationTimer, f.lblStationTimer, f.lblStationTimerValue}, timerLine},
        {{f.chkStationID},
         QStringLiteral("Set the station to transmit the ID in morse, voice, or a blank carrier at a preset interval.")},
        {{f.chkVoiceID}, QStringLiteral("Enable Voice ID Transmit (audio must be separately programmed into Flash).")},
        {{f.txtMorseCode, f.lblMorseCode}, callLine},
        {{f.hsbROCarrierLength, f.lblROCarrierLength, f.lblROCarrierLengthValue}, carrierLine},
        {{f.chkTot, f.hsbTot, f.lblTotValue}, totLine},
        {{f.chkEnableSquelch, f.hsbSqlTail, f.lblSqlTail, f.lblSqlTailValue}, tailLine},
        {{f.hsbMorseLevel, f.lblMorseLevel, f.lblMorseLevelValue}, morseLine},
        {{f.cbEnablePowerSave}, QStringLiteral("Enable power save mode.")},
        {{f.cbReportChannel}, QStringLiteral("Send channel control command via serial link.")},
        {{f.cbTxNetwork},
         QStringLiteral("Key up repeater activating the 'busy out' line instead of transmitting on local radio if PTT "
                        "received.")},
        {{f.hsbHeartbeatTransmitInterval, f.lblHeartbeatTransmitInterval, f.lblHeartbeatTransmitIntervalValue},
         heartbeatLine},
        {{f.hsbRICarrierLength, f.lblRICarrierLength, f.lblRICarrierLengthValue}, inputCarrierLine},
        {{f.gbRepeaterType, f.gbKeys, f.gbStationId, f.gbTimeOut, f.PageControl}, QString()},
    };
    for (const auto& [controls, line] : cases) {
        for (QWidget* control : controls) {
            // Another control's help is shown first, so the line checked below must come from the
            // Enter event; for OK itself, Cancel is used.
            window_.Help().Show(f.OKBtn == control ? f.CancelBtn : f.OKBtn); // something else first
            // An Enter event is what a mouse moving over the control delivers, sent straight to
            // the control without any real pointer.
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(control, &enter);
            EXPECT_EQ(window_.HelpLine(), line) << control->objectName().toStdString();
        }
    }
    // Help is moved away to OK before a focus-in on the Morse level bar, which must bring its line
    // back.
    window_.Help().Show(f.OKBtn);
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f.hsbMorseLevel, &focus);
    EXPECT_EQ(window_.HelpLine(), morseLine);
    window_.reject();
}

// Tab goes through each page top to bottom, then to OK and Cancel.
TEST_F(RepeaterEditor, TabFollowsTheVisualOrder)
{
    Ui::TfrmRepeater& f = Open();
    // Walks the focus chain to the next widget that takes Tab focus and has no focus proxy,
    // stopping if the walk comes back to `w`.
    auto next = [](QWidget* w) {
        QWidget* n = w->nextInFocusChain();
        while (n != w && (!(n->focusPolicy() & Qt::TabFocus) || n->focusProxy()))
            n = n->nextInFocusChain();
        return n;
    };
    // The expected Tab order: the Options page, then the Input page, then the Output page, then OK
    // and Cancel.
    const QList<QWidget*> run = {
        f.rbRptInput, f.rbRptOutput, f.chkTeleEnabled, f.btnTelemetryEdit, f.chkAllowFiveTone, f.cbEnablePowerSave,
        f.cmbRxCtcss1, f.cmbRxCtcss2, f.cmbRxCtcss3, f.cmbRxCtcss4, f.cmbRxCtcss5, f.hsbHeartbeatTransmitInterval,
        f.hsbRICarrierLength, f.chkRemoteSwitching, f.cbReportChannel, f.cbTxNetwork, f.chkEnableSquelch,
        f.hsbSqlTail, f.chkStationID, f.chkVoiceID, f.hsbStationTimer, f.hsbROCarrierLength, f.txtMorseCode,
        f.hsbMorseLevel, f.chkTot, f.hsbTot, f.OKBtn, f.CancelBtn,
    };
    // Each control's next stop must be the one listed after it, so the chain is checked link by
    // link.
    for (int i = 0; i + 1 < run.size(); ++i)
        EXPECT_EQ(next(run[i])->objectName(), run[i + 1]->objectName()) << run[i]->objectName().toStdString();
    // Each page's controls lie top to bottom in that order (side by side
    // in one row at most).
    for (auto [page, type] : {std::pair{f.tabOptions, f.rbRptInput}, std::pair{f.tabInput, f.rbRptInput},
                              std::pair{f.tabOutput, f.rbRptOutput}}) {
        // The type is chosen first so that the page is shown, then the page is put on view.
        type->click();
        f.PageControl->setCurrentWidget(page);
        // Lets the pending show and layout events run so the widgets have their final geometry.
        QCoreApplication::processEvents();
        ASSERT_TRUE(page->isVisible());
        int lastCentre = -1;
        for (QWidget* w : run) {
            if (!page->isAncestorOf(w))
                continue;
            // The control's vertical centre in the page's coordinates, so controls in different
            // group boxes compare on one scale.
            const int centre = w->mapTo(page, w->rect().center()).y();
            // A two-pixel allowance lets controls side by side in one row fall slightly out of
            // order.
            EXPECT_GE(centre, lastCentre - 2) << w->objectName().toStdString();
            lastCentre = centre;
        }
    }
    window_.reject();
}

TEST_F(RepeaterEditor, CaptionsListsAndTheWindowFitsTheScreen)
{
    Ui::TfrmRepeater& f = Open();
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Repeater Radio Setup"));
    QTabWidget* pages = f.PageControl;
    EXPECT_EQ(pages->tabText(pages->indexOf(f.tabOptions)), QStringLiteral("Options"));
    EXPECT_EQ(pages->tabText(pages->indexOf(f.tabInput)), QStringLiteral("Repeater Input Setup"));
    EXPECT_EQ(pages->tabText(pages->indexOf(f.tabOutput)), QStringLiteral("Repeater Output Setup"));
    const std::pair<QAbstractButton*, const char*> buttons[] = {
        {f.rbRptInput, "Radio is Repeater Input"},
        {f.rbRptOutput, "Radio is Repeater Output"},
        {f.chkTeleEnabled, "Enabled Radio for Telemetry interrogation"},
        {f.btnTelemetryEdit, "Telemetry Setup"},
        {f.chkAllowFiveTone, "Allow Short 5-tone Selcall Commands"},
        {f.cbEnablePowerSave, "Enable power save"},
        {f.chkRemoteSwitching, "Allow repeater to be switched on / off via Selcall"},
        {f.cbReportChannel, "Send channel control command via serial link"},
        {f.cbTxNetwork, "Key up repeater on PTT"},
        {f.chkEnableSquelch, "Enable Squelch Tail"},
        {f.chkStationID, "Send Station ID (carrier, morse or voice)"},
        {f.chkVoiceID, "Voice ID"},
        {f.chkTot, "Enable Timeout timer"},
        {f.OKBtn, "OK"},
        {f.CancelBtn, "Cancel"},
    };
    for (const auto& [button, text] : buttons)
        EXPECT_EQ(button->text(), QString::fromUtf8(text)) << text;
    const std::tuple<QLabel*, const char*, QWidget*> labels[] = {
        {f.lblHeartbeatTransmitInterval, "Heartbeat transmit interval", f.hsbHeartbeatTransmitInterval},
        {f.lblRICarrierLength, "Carrier length", f.hsbRICarrierLength},
        {f.lblSqlTail, "Squelch Tail length", f.hsbSqlTail},
        {f.lblStationTimer, "Station ID transmit interval", f.hsbStationTimer},
        {f.lblROCarrierLength, "Carrier length", f.hsbROCarrierLength},
        {f.lblMorseCode, "Call Sign", f.txtMorseCode},
        {f.lblMorseLevel, "Set Morse Code level (as % of full deviation)", f.hsbMorseLevel},
    };
    for (const auto& [label, text, buddy] : labels) {
        EXPECT_EQ(label->text(), QString::fromUtf8(text)) << text;
        EXPECT_EQ(label->buddy(), buddy) << text;
    }
    for (int key = 1; key <= 5; ++key) {
        auto* label = window_.findChild<QLabel*>(QStringLiteral("lblRxCtcss%1").arg(key));
        EXPECT_EQ(label->text(), QStringLiteral("Repeater Key %1").arg(key));
        EXPECT_EQ(label->buddy(), Key(key));
        EXPECT_FALSE(Key(key)->isEditable()) << key;
        // 51 items: the first ("Accept all" or "Off") and then the 50 tones, item 1 "67.0Hz" up to
        // item 50 "254.1Hz".
        ASSERT_EQ(Key(key)->count(), 51) << key;
        EXPECT_EQ(Key(key)->itemText(0), key == 1 ? QStringLiteral("Accept all") : QStringLiteral("Off"));
        EXPECT_EQ(Key(key)->itemText(1), QStringLiteral("67.0Hz"));
        EXPECT_EQ(Key(key)->itemText(50), QStringLiteral("254.1Hz"));
    }
    // Expected bar ranges: 60 minutes for the timers, 100 tenths for the lengths, and 1..255 for
    // the Morse level and the time-out.
    const std::tuple<QScrollBar*, int, int> bars[] = {
        {f.hsbHeartbeatTransmitInterval, 0, 60}, {f.hsbRICarrierLength, 0, 100}, {f.hsbSqlTail, 0, 100},
        {f.hsbStationTimer, 0, 60}, {f.hsbROCarrierLength, 0, 100}, {f.hsbMorseLevel, 1, 255},
        {f.hsbTot, 1, 255},
    };
    for (const auto& [bar, minimum, maximum] : bars) {
        EXPECT_EQ(bar->orientation(), Qt::Horizontal) << bar->objectName().toStdString();
        // StrongFocus lets the bars take Tab focus, as the Tab order test needs.
        EXPECT_EQ(bar->focusPolicy(), Qt::StrongFocus) << bar->objectName().toStdString();
        EXPECT_EQ(bar->minimum(), minimum) << bar->objectName().toStdString();
        EXPECT_EQ(bar->maximum(), maximum) << bar->objectName().toStdString();
    }
    // The larger of the size hint and the minimum hint must fit within 1024 by 740.
    const QSize size = window_.sizeHint().expandedTo(window_.minimumSizeHint());
    EXPECT_LE(size.width(), 1024);
    EXPECT_LE(size.height(), 740);
    window_.reject();
}

// The window opens on "Options"; shown again, it keeps the page last
// viewed while that page is shown.
TEST_F(RepeaterEditor, OpensOnOptionsAndKeepsThePageLastViewed)
{
    Ui::TfrmRepeater& f = Open();
    EXPECT_EQ(f.PageControl->currentWidget(), f.tabOptions);
    // Input is put on view before the window is rejected, so the page kept on reopening is the one
    // last viewed, not the one last stored.
    f.PageControl->setCurrentWidget(f.tabInput);
    window_.reject();
    Open();
    EXPECT_EQ(f.PageControl->currentWidget(), f.tabInput);
    window_.reject();
}

} // namespace
