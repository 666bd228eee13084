// The hardware options window of both programs: its controls over the
// image, OK and every close without it, the DTMF tone period check, the
// upgrade tab's settings and its running upgrade, and the way into
// alignment against the simulated radio.
#include "EditorWindow.h"
#include "ModalScript.h"
#include "ServiceBench.h"
#include "firmware/Upgrade.h"
#include "service/Adv_edit.h"
#include "service/HardwareFields.h"
#include "service/Tune_radio.h"
#include "ui/UpDown.h"
#include "ui_Adv_edit.h"
#include "ui_Tune_radio.h"
#include "ui_Upgrade.h"

#include <QFile>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <random>

namespace {

// Adds the window under test to the service bench, built over the bench's dialogs, image, port and
// radio. The radio's notify window points at the tune window from construction on. The destructor
// clears that pointer in its body, which runs before `adv` is destroyed.
struct AdvBench : ServiceBench {
    explicit AdvBench(Deliverable d, LineKind line = kLines[0])
        : ServiceBench(d, line), adv(d, dialogs, image, ImageSize(d), port, radio)
    {
        radio.SetNotifyWindow(&adv.TuneWindow());
    }
    ~AdvBench() { radio.SetNotifyWindow(nullptr); }

    Ui::TfrmAdvanced& Open()
    {
        // QDialog::open shows the window modally and returns at once, so the test can go on
        // driving its controls. The returned form gives access to every widget.
        adv.open();
        EXPECT_TRUE(adv.isVisible());
        return adv.Form();
    }
    // Presses OK through EditorWindow::PressOk and passes its result back, so callers can assert
    // that the window accepted.
    bool Ok() { return EditorWindow::PressOk(adv); }
    Ui::TfrmAdvanced& F() { return adv.Form(); }
    // Fills the whole image for the deliverable from a seeded generator, then fixes byte 50 to the
    // radio type. PMR always gets 2, and telemetry gets 0 or 1 by the seed's parity, so both
    // telemetry rules are exercised.
    void Randomise(unsigned seed)
    {
        std::mt19937 gen(seed);
        for (int a = 0; a < ImageSize(deliverable); ++a)
            bytes[static_cast<size_t>(a)] = static_cast<uint8_t>(gen());
        if (deliverable == Deliverable::Pmr)
            bytes[50] = 2;
        else
            bytes[50] = static_cast<uint8_t>(seed % 2);
    }
    // Sends an Enter event straight to the widget, as the pointer arriving would, and returns the
    // help line the window shows afterwards.
    QString Hover(QWidget* w)
    {
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(w, &enter);
        return adv.HelpLine();
    }

    TfrmAdvanced adv;
};

// Each TEST_P runs once per deliverable, as instantiated at the end of the file.
class HardwareWindow : public ::testing::TestWithParam<Deliverable> {
protected:
    Deliverable D() const { return GetParam(); }
    bool Pmr() const { return GetParam() == Deliverable::Pmr; }
};

// Removes the '&' access-key markers, so "&OK" compares equal to "OK".
QString Caption(const QAbstractButton* b)
{
    return b->text().remove('&');
}

TEST_P(HardwareWindow, CaptionsTabsAndControls)
{
    AdvBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    auto& f = b.Open();
    EXPECT_EQ(b.adv.windowTitle(), "Hardware Edit Screen");
    ASSERT_EQ(f.pcHardware->count(), 4);
    EXPECT_EQ(f.pcHardware->tabText(0), "Squelch and S-Meter");
    EXPECT_EQ(f.pcHardware->tabText(1), "Miscellaneous");
    EXPECT_EQ(f.pcHardware->tabText(2), "Align Radio");
    EXPECT_EQ(f.pcHardware->tabText(3), "Upgrade Radio Software");
    EXPECT_EQ(f.pcHardware->widget(3)->findChild<TUpgradePage*>(), &b.adv.UpgradePage());
    EXPECT_EQ(b.adv.UpgradePage().HelpText(), f.HelpText);
    EXPECT_EQ(Caption(f.OKBtn), "OK");
    EXPECT_EQ(Caption(f.CancelBtn), "Cancel");
    EXPECT_EQ(Caption(f.btnAlignRadio), "Align Radio");
    EXPECT_EQ(f.HelpText->toPlainText(), "Help messages...");
    EXPECT_EQ(f.lblAlignNote->text(),
              Pmr() ? "To adjust the alignment of the radio external test equipment is required. Refer to the "
                      "service manual for futher details."
                    : "To adjust the alignment of the radio external test equipment is required. Refer to the "
                      "service manual for further details.");
    EXPECT_EQ(f.gbMuteTiming->title(), "Mute timing");
    EXPECT_EQ(f.gbSquelchSetting->title(), "Squelch Preset");
    EXPECT_EQ(Caption(f.rbUseSql1), "Use SQL-1");
    EXPECT_EQ(Caption(f.rbUseSql2), "Use SQL-2");
    EXPECT_EQ(Caption(f.rbUseSql3), "Use SQL-3");
    EXPECT_EQ(f.lblMuteOffDebounce->text().remove('&'), "Mute open debounce time");
    EXPECT_EQ(f.lblMuteOnDebounce->text().remove('&'), "Mute close debounce time");
    EXPECT_EQ(f.lblMuteIgnore->text().remove('&'), "Minimum unmute time");
    // The mute close debounce label and bar exist only for telemetry. The PMR window hides them,
    // and each program hides the other's Miscellaneous panel.
    EXPECT_EQ(f.lblMuteOnDebounce->isHidden(), Pmr());
    EXPECT_EQ(f.hsbMuteOnDebounce->isHidden(), Pmr());
    EXPECT_EQ(f.wMiscTelemetry->isHidden(), Pmr());
    EXPECT_EQ(f.wMiscPmr->isHidden(), !Pmr());
    // All six bars run 0..255 in single steps, matching a full byte each. Only the CTCSS bar's
    // page step is checked, at 10.
    for (QScrollBar* bar : {f.hsbMuteOffDebounce, f.hsbMuteOnDebounce, f.hsbMuteIgnore, f.hsbCtcssLevel,
                            f.hsbAudioIcPd, f.hsbBeepDelay}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 255);
        EXPECT_EQ(bar->singleStep(), 1);
    }
    EXPECT_EQ(f.hsbCtcssLevel->pageStep(), 10);
    // Every label names its field for the access key.
    for (QLabel* l : {f.lblMuteOffDebounce, f.lblMuteOnDebounce, f.lblMuteIgnore, f.lblCtcssLevel,
                      f.lblDtmfTonePeriod, f.lblAudioIcPd, f.lblBeepDelay, f.lblP1BaudRate, f.lblP2BaudRate})
        EXPECT_NE(l->buddy(), nullptr) << l->objectName().toStdString();
    if (Pmr()) {
        EXPECT_EQ(f.gbDtmf->title(), "DTMF");
        EXPECT_EQ(f.gbAudioIc->title(), "Audio IC control");
        EXPECT_EQ(f.gbTesting->title(), "Testing Options");
        EXPECT_EQ(f.gbSerialPort->title(), "Serial Port");
        EXPECT_EQ(Caption(f.chkAudioIcPd), "Enable Audio IC powerdown");
        EXPECT_EQ(Caption(f.chkMax202), "MAX202 fitted");
        EXPECT_EQ(Caption(f.chkMacDisplay), "Multi access channel lower display (debug)");
        EXPECT_EQ(Caption(f.chkDisableMutedAudioIC), "Power-down audio IC when muted");
        EXPECT_EQ(f.lblDtmfTonePeriod->text().remove('&'), "DTMF tone period");
        EXPECT_EQ(f.lblAudioIcPd->text().remove('&'), "Audio power down delay");
        EXPECT_EQ(f.lblBeepDelay->text().remove('&'), "Beep delay");
        EXPECT_EQ(f.lblP1BaudRate->text().remove('&'), "P1 baud rate");
        EXPECT_EQ(f.lblP2BaudRate->text().remove('&'), "P2 baud rate");
        for (QComboBox* c : {f.cbP1BaudRate, f.cbP2BaudRate}) {
            ASSERT_EQ(c->count(), 4);
            EXPECT_EQ(c->itemText(0), "4800bps");
            EXPECT_EQ(c->itemText(3), "38400bps");
        }
        EXPECT_EQ(f.txtDtmfTonePeriod->maxLength(), 4);
    } else {
        EXPECT_EQ(f.gbCtcss->title(), "CTCSS Options");
        EXPECT_EQ(f.gbAuxOptions->title(), "Auxillary PTT and Busy options");
        const std::pair<QCheckBox*, const char*> boxes[] = {
            {f.chkInvertCom2, "MAX202 not fitted"},
            {f.chkRepeaterFanOn, "Run Fan in KW4300"},
            {f.chkAuxBusyOutAudio, "Aux Busy Out on Audio Traffic"},
            {f.chkAuxPttEnable, "Enable Aux PTT input"},
            {f.chkAuxPttHigh, "Aux PTT active high"},
            {f.chkEnableAuxBusyOutput, "Enable Aux Busy Output"},
            {f.chkAuxBusyActiveHigh, "Aux Busy Active High"},
            {f.chkCtcssEnabled, "Enable CTCSS operation"},
            {f.chkCtcssRpkEnabled, "Enable RPK"},
            {f.chkBlOverideEnable, "Enable busy lockout overide if CTCSS match"},
            {f.chkBusyLockout, "Enable Busy Lockout"},
            {f.chkCtcssNb, "CTCSS narrow band"},
            {f.chkDisableAudio, "Disable Audio Amplifier"},
        };
        for (const auto& [box, text] : boxes)
            EXPECT_EQ(Caption(box), text);
        EXPECT_EQ(f.lblCtcssLevel->text().remove('&'), "CTCSS Level");
    }
}

TEST_P(HardwareWindow, OpeningTab)
{
    AdvBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    auto& f = b.Open();
    // Telemetry always opens on Align Radio. PMR opens on Squelch the first time and, after a
    // reject and a reopen, on whichever tab was left current.
    EXPECT_EQ(f.pcHardware->currentWidget(), Pmr() ? f.tsSquelch : f.tsAlign);
    f.pcHardware->setCurrentWidget(f.tsMisc);
    b.adv.reject();
    b.Open();
    // ql4100 always opens on "Align Radio", ql4100p where it was left.
    EXPECT_EQ(f.pcHardware->currentWidget(), Pmr() ? f.tsMisc : f.tsAlign);
    b.adv.reject();
}

TEST_P(HardwareWindow, UntouchedOkStoresWhatItShowed)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        AdvBench b(D());
        ASSERT_TRUE(b.started) << b.sim.Error();
        b.Randomise(seed);
        // The expected image is made by running the same Load and Store over a copy; the view
        // writes into `expected`. The window's OK must then match it byte for byte, normalisations
        // included, for each of 12 seeds on a fresh bench.
        std::array<uint8_t, 8192> expected = b.bytes;
        EEPROM expectedImage(expected.data(), ImageSize(D()));
        if (Pmr())
            PmrHardware::Load(expectedImage).Store(expectedImage);
        else
            TelemetryHardware::Load(expectedImage).Store(expectedImage);
        b.Open();
        ASSERT_TRUE(b.Ok());
        for (int a = 0; a < ImageSize(D()); ++a)
            ASSERT_EQ(b.bytes[static_cast<size_t>(a)], expected[static_cast<size_t>(a)]) << "address " << a;
    }
}

TEST_P(HardwareWindow, ControlsShowAndStoreTheirFields)
{
    AdvBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    // Byte 51 is the open debounce, 52 the close debounce and 53 the minimum unmute time. At ten
    // milliseconds per step, 7 shows "70 mSec".
    b.bytes[51] = 0;
    b.bytes[52] = 255;
    b.bytes[53] = 7;
    b.bytes[70] = 0x30; // both preset bits: SQL-1
    auto& f = b.Open();
    EXPECT_TRUE(f.rbUseSql1->isChecked());
    EXPECT_EQ(f.lblMuteOffDebounceValue->text(), "0 mSec");
    EXPECT_EQ(f.lblMuteIgnoreValue->text(), "70 mSec");
    // The close debounce is shown only on telemetry, so only its label is checked there.
    if (!Pmr()) {
        EXPECT_EQ(f.lblMuteOnDebounceValue->text(), "2550 mSec");
    }
    f.hsbMuteOffDebounce->setValue(255);
    EXPECT_EQ(f.lblMuteOffDebounceValue->text(), "2550 mSec");
    f.hsbMuteIgnore->setValue(1);
    ASSERT_TRUE(b.Ok());
    EXPECT_EQ(b.bytes[51], 255);
    EXPECT_EQ(b.bytes[53], 1);
    // 0x30 was shown as SQL-1, so OK stores the normalised 0x10. SQL-2 and SQL-3 then store 0x20
    // and 0x00, since the other bits of byte 70 are clear.
    EXPECT_EQ(b.bytes[70], 0x10); // bit 5 cleared
    b.Open();
    f.rbUseSql2->click();
    ASSERT_TRUE(b.Ok());
    EXPECT_EQ(b.bytes[70], 0x20);
    b.Open();
    f.rbUseSql3->click();
    ASSERT_TRUE(b.Ok());
    EXPECT_EQ(b.bytes[70], 0x00);
}

TEST_P(HardwareWindow, CancelAndTheCloseBoxPutEverythingBack)
{
    // Each close way gets a fresh bench with the same random image. A bar and the preset are
    // changed, then the window is closed without OK, and the image must come back unchanged.
    for (CloseWay way : kCloseWays) {
        SCOPED_TRACE(CloseWayName(way));
        AdvBench b(D());
        ASSERT_TRUE(b.started) << b.sim.Error();
        b.Randomise(7);
        const QByteArray before = b.Bytes();
        auto& f = b.Open();
        // Adding 50 modulo 256 always gives a different value inside the bar's 0..255 range.
        f.hsbMuteOffDebounce->setValue((f.hsbMuteOffDebounce->value() + 50) % 256);
        f.rbUseSql2->click();
        ASSERT_TRUE(CloseWithoutOk(b.adv, f.CancelBtn, way));
        EXPECT_EQ(b.Bytes(), before);
    }
}

// ---- ql4100's options -------------------------------------------------------

TEST(HardwareWindowTelemetry, WhatTheRadioTypeShows)
{
    struct Case {
        int type, flags78, byte421;
        bool fan, busyOnAudio;
    };
    // Matches the field rules: the fan box and the audio-traffic box show only on type 1, and bit
    // 1 of byte 421 hides the audio-traffic box.
    const Case cases[] = {{0, 0x00, 0x00, false, false}, {0, 0x08, 0x00, false, false},
                          {1, 0x00, 0x00, true, true},   {1, 0x00, 0x02, true, false}};
    for (const Case& c : cases) {
        // The trace label packs both inputs into one number. A data radio with byte 421 = 2 reads
        // 1002.
        SCOPED_TRACE(c.type * 1000 + c.byte421);
        AdvBench b(Deliverable::Telemetry);
        ASSERT_TRUE(b.started) << b.sim.Error();
        b.bytes[50] = static_cast<uint8_t>(c.type);
        b.bytes[78] = static_cast<uint8_t>(c.flags78);
        b.bytes[421] = static_cast<uint8_t>(c.byte421);
        b.bytes[72] = 0x00;
        b.bytes[73] = 0x00;
        auto& f = b.Open();
        // isVisible is true only for a widget on the current page, so Miscellaneous is brought
        // forward first.
        f.pcHardware->setCurrentWidget(f.tsMisc);
        EXPECT_EQ(f.chkRepeaterFanOn->isVisible(), c.fan);
        EXPECT_EQ(f.chkAuxBusyOutAudio->isVisible(), c.busyOnAudio);
        ASSERT_TRUE(b.Ok());
        // Only a data radio keeps "Aux Busy Out on Audio Traffic" clear.
        EXPECT_EQ(b.bytes[72], c.type == 1 ? 0x00 : 0x08);
    }
}

TEST(HardwareWindowTelemetry, CtcssWarning)
{
    struct Case {
        int type, flags78;
        bool warns;
    };
    // Type 0 warns unless bit 3 of byte 78 is set: 0xF7 warns, while 0x08 and 0x28 do not. Type 1
    // never warns.
    const Case cases[] = {{0, 0x00, true}, {0, 0xF7, true}, {0, 0x08, false}, {0, 0x28, false}, {1, 0x00, false}};
    const QString text = "CTCSS should NOT be used for\ntelemetry operation as timing\nparameters will be effected.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 1000 + c.flags78);
        AdvBench b(Deliverable::Telemetry);
        ASSERT_TRUE(b.started) << b.sim.Error();
        b.bytes[50] = static_cast<uint8_t>(c.type);
        b.bytes[78] = static_cast<uint8_t>(c.flags78);
        b.bytes[73] = 0x00;
        auto& f = b.Open();
        // Byte 73 is zero, so the box opens unchecked and opening shows nothing.
        EXPECT_TRUE(b.dialogs.messages.isEmpty());
        f.chkCtcssEnabled->click();
        // The warning only informs. The click still checks the box, and OK stores bit 0 of byte
        // 73.
        EXPECT_TRUE(f.chkCtcssEnabled->isChecked()); // it stays checked
        if (c.warns) {
            ASSERT_EQ(b.dialogs.messages.size(), 1);
            EXPECT_EQ(b.dialogs.messages[0].text, text);
            EXPECT_EQ(b.dialogs.messages[0].caption, "Warning!");
            EXPECT_EQ(b.dialogs.messages[0].icon, Dialogs::Icon::Warning);
            EXPECT_EQ(b.dialogs.messages[0].buttons, Dialogs::Buttons::Ok);
        } else {
            EXPECT_TRUE(b.dialogs.messages.isEmpty());
        }
        ASSERT_TRUE(b.Ok());
        EXPECT_EQ(b.bytes[73] & 0x01, 0x01);
        // Unchecking warns of nothing; showing a set bit in a box that was
        // unchecked warns as a click would.
        b.dialogs.messages.clear();
        b.Open();
        // The box opens checked from the stored bit, and the messages were just cleared. Any
        // message now would come from opening itself.
        EXPECT_TRUE(b.dialogs.messages.isEmpty()); // the box was checked already
        f.chkCtcssEnabled->click();
        ASSERT_TRUE(b.Ok());
        EXPECT_TRUE(b.dialogs.messages.isEmpty());
        // Setting the bit directly and reopening shows that displaying a set bit raises the same
        // warning a click would.
        b.bytes[73] = 0x01;
        b.Open();
        EXPECT_EQ(b.dialogs.messages.size(), c.warns ? 1 : 0);
        b.adv.reject();
    }
}

TEST(HardwareWindowTelemetry, EnablingFollowsTheBoxes)
{
    AdvBench b(Deliverable::Telemetry);
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.bytes[50] = 1;
    b.bytes[72] = 0x00;
    b.bytes[73] = 0x00;
    b.bytes[114] = 64;
    auto& f = b.Open();
    EXPECT_EQ(f.lblCtcssLevelValue->text(), "50%");
    f.hsbCtcssLevel->setValue(255);
    EXPECT_EQ(f.lblCtcssLevelValue->text(), "200%");
    f.hsbCtcssLevel->setValue(127);
    EXPECT_EQ(f.lblCtcssLevelValue->text(), "100%");
    // With bytes 72 and 73 zero, each dependent control starts disabled. The active-high boxes
    // wait on their enable boxes, and the RPK, override, narrow-band and level controls wait on
    // Enable CTCSS. Busy lockout is enabled throughout.
    EXPECT_FALSE(f.chkAuxPttHigh->isEnabled());
    EXPECT_FALSE(f.chkAuxBusyActiveHigh->isEnabled());
    const QWidget* ctcss[] = {f.chkCtcssRpkEnabled, f.chkBlOverideEnable, f.chkCtcssNb, f.hsbCtcssLevel,
                              f.lblCtcssLevel, f.lblCtcssLevelValue};
    for (const QWidget* w : ctcss)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f.chkBusyLockout->isEnabled());
    f.chkAuxPttEnable->click();
    f.chkEnableAuxBusyOutput->click();
    f.chkCtcssEnabled->click();
    EXPECT_TRUE(f.chkAuxPttHigh->isEnabled());
    EXPECT_TRUE(f.chkAuxBusyActiveHigh->isEnabled());
    for (const QWidget* w : ctcss)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Every remaining box is flipped on. The type is 1, so bit 3 of byte 72 follows the
    // audio-traffic box.
    for (QCheckBox* box : {f.chkAuxPttHigh, f.chkAuxBusyActiveHigh, f.chkCtcssRpkEnabled, f.chkBlOverideEnable,
                           f.chkBusyLockout, f.chkCtcssNb, f.chkDisableAudio, f.chkInvertCom2, f.chkRepeaterFanOn,
                           f.chkAuxBusyOutAudio})
        box->click();
    f.hsbMuteOnDebounce->setValue(9);
    ASSERT_TRUE(b.Ok());
    EXPECT_EQ(b.bytes[52], 9);
    // After all the clicks, byte 72 holds every bit but bit 2, byte 73 its low five bits, byte 77
    // bit 7, and byte 114 the level of 127.
    EXPECT_EQ(b.bytes[72], 0xFB);
    EXPECT_EQ(b.bytes[73], 0x1F);
    EXPECT_EQ(b.bytes[77] & 0x80, 0x80);
    EXPECT_EQ(b.bytes[114], 127);
}

// ---- ql4100p's options ------------------------------------------------------

TEST(HardwareWindowPmr, AudioIcControlsAndSerialPorts)
{
    AdvBench b(Deliverable::Pmr);
    ASSERT_TRUE(b.started) << b.sim.Error();
    // Byte 57 is the audio power-down delay and byte 58 the beep delay, both ten milliseconds per
    // step: 3 shows 30 mSec and 200 shows 2000 mSec.
    b.bytes[57] = 3;
    b.bytes[58] = 200;
    b.bytes[70] = 0x00;
    b.bytes[41] = 0xF1;
    b.bytes[42] = 0x02;
    auto& f = b.Open();
    EXPECT_EQ(f.lblAudioIcPdValue->text(), "30 mSec");
    EXPECT_EQ(f.lblBeepDelayValue->text(), "2000 mSec");
    const QWidget* audio[] = {f.hsbAudioIcPd, f.hsbBeepDelay, f.lblAudioIcPd, f.lblBeepDelay, f.lblAudioIcPdValue,
                              f.lblBeepDelayValue};
    // The delay controls stay disabled until "Enable Audio IC powerdown" is checked.
    for (const QWidget* w : audio)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    f.chkAudioIcPd->click();
    for (const QWidget* w : audio)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // The baud indexes come from the low two bits of bytes 41 and 42, so 0xF1 gives 1 and 0x02
    // gives 2.
    EXPECT_EQ(f.cbP1BaudRate->currentIndex(), 1);
    EXPECT_EQ(f.cbP2BaudRate->currentIndex(), 2);
    f.cbP1BaudRate->setCurrentIndex(3); // "38400bps"
    f.hsbBeepDelay->setValue(0);
    for (QCheckBox* box : {f.chkMax202, f.chkMacDisplay, f.chkDisableMutedAudioIC})
        box->setChecked(true);
    ASSERT_TRUE(b.Ok());
    EXPECT_EQ(b.bytes[41], 0xF3);
    EXPECT_EQ(b.bytes[42], 0x02);
    EXPECT_EQ(b.bytes[58], 0);
    // Byte 70's preset bits stay clear (SQL-3) while bit 6 is gained. Bits 0 and 5 of byte 71 and
    // bit 3 of byte 77 are set by the boxes checked above.
    EXPECT_EQ(b.bytes[70], 0x40);
    EXPECT_EQ(b.bytes[71] & 0x21, 0x21);
    EXPECT_EQ(b.bytes[77] & 0x08, 0x08);
}

TEST(HardwareWindowPmr, DtmfTonePeriod)
{
    AdvBench b(Deliverable::Pmr);
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.bytes[171] = 100;
    b.bytes[172] = 0x50; // selcall's bits 4-7
    auto& f = b.Open();
    // Byte 172's high nibble belongs to selcall and its low nibble is zero, so the period is just
    // byte 171.
    EXPECT_EQ(f.txtDtmfTonePeriod->text(), "100");
    // Only digits can be typed, four at most.
    f.txtDtmfTonePeriod->setFocus();
    f.txtDtmfTonePeriod->selectAll();
    // Typing goes character by character. Letters, '-', '.' and the space are refused, and the
    // four-character limit stops the last digit, leaving "4095".
    TypeText(f.txtDtmfTonePeriod, "4a0-9.5 7");
    EXPECT_EQ(f.txtDtmfTonePeriod->text(), "4095");
    ASSERT_TRUE(b.Ok());
    EXPECT_EQ(b.bytes[171], 0xFF);
    // 4095 fills byte 171 and the low nibble of byte 172, and selcall's 5 stays in the high
    // nibble.
    EXPECT_EQ(b.bytes[172], 0x5F);
}

// Empty, or too big for 12 bits: refused at OK with a message; the window
// stays open and nothing is stored.
TEST(HardwareWindowPmr, AnEmptyOrTooLongDtmfTonePeriodIsRefused)
{
    // Each text is out of range, whether empty or above 12 bits, and gets a fresh bench.
    for (const char* text : {"", "4096", "9999"}) {
        SCOPED_TRACE(text);
        AdvBench b(Deliverable::Pmr);
        ASSERT_TRUE(b.started) << b.sim.Error();
        const QByteArray before = b.Bytes();
        auto& f = b.Open();
        f.hsbMuteOffDebounce->setValue(77);
        f.txtDtmfTonePeriod->setText(QString::fromLatin1(text));
        // The Squelch tab is brought forward so the test can see the refusal switch to
        // Miscellaneous, where the field lives.
        f.pcHardware->setCurrentWidget(f.tsSquelch);
        f.OKBtn->click();
        ASSERT_EQ(b.dialogs.messages.size(), 1);
        EXPECT_EQ(b.dialogs.messages[0].text, "DTMF tone period must be a number from 0 to 4095 ms.");
        EXPECT_EQ(b.dialogs.messages[0].caption, "Error");
        EXPECT_EQ(b.dialogs.messages[0].icon, Dialogs::Icon::Warning);
        EXPECT_TRUE(b.adv.isVisible());
        EXPECT_EQ(f.pcHardware->currentWidget(), f.tsMisc);
        // Nothing is stored after a refusal, not even the debounce change made on another tab.
        EXPECT_EQ(b.Bytes(), before);
        // Once a valid period is given, OK stores both that period and the debounce change that
        // was held back.
        f.txtDtmfTonePeriod->setText("0");
        ASSERT_TRUE(b.Ok());
        EXPECT_EQ(b.bytes[51], 77);
        EXPECT_EQ(b.bytes[171], 0);
    }
}

// ---- The upgrade tab's settings ------------------------------------------------

TEST_P(HardwareWindow, UpgradeSettingsAreHandedInAndTakenFromThePage)
{
    struct Case {
        int rate;
        bool verify;
        QRadioButton* Ui::TUpgradePage::*button;
        int shown;
    };
    // A rate with no matching button, such as 12345 or 0, shows the 9600 button and reads back as
    // 9600. The verify box always shows what was handed in.
    const Case cases[] = {{19200, true, &Ui::TUpgradePage::rbBaud19200, 19200},
                          {57600, false, &Ui::TUpgradePage::rbBaud57600, 57600},
                          {12345, true, &Ui::TUpgradePage::rbBaud9600, 9600},
                          {0, false, &Ui::TUpgradePage::rbBaud9600, 9600}};
    AdvBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    auto& page = b.adv.UpgradePage().Form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        b.adv.SetSettings(c.rate, c.verify);
        b.Open();
        EXPECT_TRUE((page.*c.button)->isChecked());
        EXPECT_EQ(page.chkVerify->isChecked(), c.verify);
        int rate = -1;
        bool verify = !c.verify;
        // GetSettings reads the page as it now stands. After the clicks it returns 38400 and the
        // flipped verify, not the values SetSettings was given.
        b.adv.GetSettings(rate, verify);
        EXPECT_EQ(rate, c.shown);
        EXPECT_EQ(verify, c.verify);
        page.rbBaud38400->click();
        page.chkVerify->click();
        b.adv.GetSettings(rate, verify);
        EXPECT_EQ(rate, 38400);
        EXPECT_EQ(verify, !c.verify);
        b.adv.reject();
    }
}

TEST_P(HardwareWindow, HelpLines)
{
    AdvBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    auto& f = b.Open();
    auto& page = b.adv.UpgradePage().Form();
    EXPECT_EQ(b.Hover(f.OKBtn), "The OK button exits the screen and saves any changes.");
    EXPECT_EQ(b.Hover(f.CancelBtn), "The Cancel button exits the screen and discards any changes.");
    EXPECT_EQ(b.Hover(f.rbUseSql2), Pmr() ? "Set Squelch level for the radio to use. Can be changed at the radio "
                                            "by holding the F1 and F4 keys down while switching the radio on."
                                          : "Set Squelch level for the radio to use.");
    // Hovering the group box gives the same line as hovering its first radio button.
    EXPECT_EQ(b.Hover(f.gbSquelchSetting), b.Hover(f.rbUseSql1));
    EXPECT_EQ(b.Hover(f.lblMuteOffDebounceValue), "Two valid samples are required in this time to unmute the radio.");
    EXPECT_EQ(b.Hover(f.hsbMuteIgnore), "Minimum time delay between mute off and mute on.");
    EXPECT_EQ(b.Hover(f.btnAlignRadio),
              Pmr() ? "Read the current calibration from the radio and re-tune online."
                    : "Read the current calibration configuration from the radio and re-tune online.");
    EXPECT_EQ(b.Hover(page.btnNext),
              Pmr() ? "Used to upgrade the radio's firmware." : "Initiate upgrade sequence.");
    EXPECT_EQ(b.Hover(page.chkVerify),
              Pmr() ? "" : "Verify radio flash contents after programming is complete.");
    // Hovering a baud button shows an empty help line in both programs.
    EXPECT_EQ(b.Hover(page.rbBaud19200), "");
    if (Pmr()) {
        EXPECT_EQ(b.Hover(f.txtDtmfTonePeriod), "Set DTMF tone period in ms (0..4095).");
        EXPECT_EQ(b.Hover(f.lblBeepDelayValue), "Enable and set timer values for audio IC power down mode.");
        EXPECT_EQ(b.Hover(f.cbP2BaudRate), "Sets the baud rate for the serial port on the P2 (J801) interface.\n"
                                          "NOTE: Supported only on radios with firmware v3.01e or later.");
        EXPECT_EQ(b.Hover(f.chkMacDisplay), "Displays testing information for a multi access channel.");
        EXPECT_EQ(b.Hover(f.chkMax202), "Set serial port hardware configuration.");
        EXPECT_EQ(b.Hover(f.chkDisableMutedAudioIC), "When muting the audio, power-down the audio IC as well.");
    } else {
        EXPECT_EQ(b.Hover(f.chkBusyLockout), "Enable busy lockout: do not allow TX on a busy channel.\n"
                                             "Busy lockout must be enabled per-channel as well.");
        EXPECT_EQ(b.Hover(f.chkDisableAudio), "Disable speaker audio amplifier.\nCheck this option to reduce power "
                                              "consumption if received audio not required.");
        EXPECT_EQ(b.Hover(f.lblMuteOnDebounce), "Two valid samples are required in this time to mute the radio.");
        EXPECT_EQ(b.Hover(f.chkAuxBusyOutAudio), "If selected, BUSY out will become active on voice traffic only "
                                                 "(normally active on carrier)");
        EXPECT_EQ(b.Hover(f.chkRepeaterFanOn), "Override the AlarmOut input to continuously run the fan.");
        EXPECT_EQ(b.Hover(f.hsbCtcssLevel), "CTCSS level as a % of nominal. Nominal for wideband radio is 300Hz "
                                            "deviation, and narrowband radio is 150Hz Deviation.");
        EXPECT_EQ(b.Hover(page.BtnFileVoice), "Select and load a voice ID .wav file.");
        EXPECT_EQ(b.Hover(f.chkInvertCom2), "");
    }
    // The focus-driven help line is checked only if the window became active within the wait.
    f.btnAlignRadio->setFocus();
    b.adv.activateWindow();
    if (QTest::qWaitForWindowActive(&b.adv)) {
        f.OKBtn->setFocus();
        EXPECT_EQ(b.adv.HelpLine(), "The OK button exits the screen and saves any changes.");
    }
}

// ---- Align Radio ----------------------------------------------------------------

// A radio whose calibration differs from the image's.
void CalibrationOnTheRadio(ServiceBench& b)
{
    // The 48 calibration bytes at address 0 each hold 200 minus their address, except byte 40,
    // which is zero.
    std::vector<uint8_t> radio(48);
    for (int a = 0; a < 48; ++a)
        radio[static_cast<size_t>(a)] = static_cast<uint8_t>(200 - a);
    radio[40] = 0x00;
    b.sim.SetMemory(0, radio);
}

TEST_P(HardwareWindow, AlignRadioReadsTheCalibrationAndAlignsOnline)
{
    // The read is run over two line kinds, and with kLines[3] PMR adds noise bytes.
    for (const LineKind& line : {kLines[0], kLines[3]}) {
        SCOPED_TRACE(line.name);
        AdvBench b(D(), line);
        ASSERT_TRUE(b.started) << b.sim.Error();
        // ql4100p reads in an escaped session, where a stray 0x7E spoils the
        // reply after it; any other value may come.
        if (Pmr() && line.noise)
            b.sim.SetNoiseBytes({0xAA, 0xCC});
        CalibrationOnTheRadio(b);
        // Bytes 41 and 42 get known values so the test can check that PMR keeps its own
        // serial-port bits when calibration is read.
        b.bytes[41] = 0x11;
        b.bytes[42] = 0x22;
        const QByteArray before = b.Bytes();
        auto& f = b.Open();
        ModalScript script;
        TfrmTuneRadio& tune = b.adv.TuneWindow();
        bool online = false;
        std::vector<std::string> requests;
        // Runs when the tune window shows modally. It records whether the window came up online
        // and which requests had reached the simulator, then closes the window.
        script.When(tune, [&] {
            online = tune.Online();
            requests = b.Requests();
            tune.reject();
        });
        f.btnAlignRadio->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 5000));
        EXPECT_TRUE(online);
        EXPECT_TRUE(b.dialogs.messages.isEmpty());
        // One session, six blocks of eight (the close is not waited for).
        ASSERT_TRUE(b.sim.WaitForRequests(8, 5000));
        requests = b.Requests();
        EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 8),
                  (std::vector<std::string>{"01", "04", "04", "04", "04", "04", "04", "03"}));
        for (int a = 0; a < 48; ++a) {
            const bool own = Pmr() && (a == 41 || a == 42); // ql4100p's serial port settings
            // Each calibration byte now holds the radio's value, except PMR's bytes 41 and 42,
            // which keep the image's.
            EXPECT_EQ(b.bytes[static_cast<size_t>(a)], own ? before[a] : static_cast<uint8_t>(a == 40 ? 0 : 200 - a))
                << a;
        }
        // Every byte from address 48 on is left as it was.
        EXPECT_EQ(b.Bytes().mid(48), before.mid(48));
        b.adv.reject();
    }
}

TEST_P(HardwareWindow, AlignRadioOfflineOnlyWhenAsked)
{
    AdvBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    // A silent radio makes the calibration read fail, which raises the offline question.
    b.sim.SetSilent(true);
    const QByteArray before = b.Bytes();
    auto& f = b.Open();
    b.dialogs.AnswerNext(Dialogs::Answer::Cancel);
    f.btnAlignRadio->click();
    ASSERT_EQ(b.dialogs.messages.size(), 1);
    EXPECT_EQ(b.dialogs.messages[0].text, "Unable to read calibration.\nContinue in offline mode?");
    EXPECT_EQ(b.dialogs.messages[0].caption, "Error");
    EXPECT_EQ(b.dialogs.messages[0].icon, Dialogs::Icon::Warning);
    EXPECT_EQ(b.dialogs.messages[0].buttons, Dialogs::Buttons::OkCancel);
    EXPECT_FALSE(b.adv.TuneWindow().isVisible());
    // Answering Cancel opens no tune window and leaves the image unchanged.
    EXPECT_EQ(b.Bytes(), before);
    // The read stops at the first block that fails.
    ASSERT_TRUE(b.sim.WaitForRequests(3, 5000));
    EXPECT_EQ(b.Requests(), (std::vector<std::string>{"01", "04", "03"}));

    ModalScript script;
    TfrmTuneRadio& tune = b.adv.TuneWindow();
    bool online = true;
    // The second time the answer is OK, so the tune window opens offline. Its up button raises
    // byte 16 in the image by one.
    script.When(tune, [&] {
        online = tune.Online();
        tune.Form().udTxPower470->UpButton()->click();
        tune.reject();
    });
    b.dialogs.AnswerNext(Dialogs::Answer::Ok);
    b.sim.ClearRequests();
    f.btnAlignRadio->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 5000));
    EXPECT_FALSE(online);
    // The offline question is asked again, which makes two messages in all.
    EXPECT_EQ(b.dialogs.messages.size(), 2);
    ASSERT_TRUE(b.sim.WaitForRequests(3, 5000));
    // Offline, only the failed read goes out; no alignment frames follow.
    EXPECT_EQ(b.Requests(), (std::vector<std::string>{"01", "04", "03"})); // the read only
    EXPECT_EQ(b.bytes[16], before[16] + 1);
    b.adv.reject();
}

// A close without OK keeps the calibration as the radio holds it (read by
// Align Radio, or set by the alignment) and puts back everything else.
TEST_P(HardwareWindow, CancelKeepsTheCalibrationTheRadioHolds)
{
    AdvBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    CalibrationOnTheRadio(b);
    b.bytes[41] = 0x11;
    b.bytes[42] = 0x22;
    const QByteArray before = b.Bytes();
    auto& f = b.Open();
    // Changes a hardware field so the Cancel can be seen to undo it while calibration stays.
    f.hsbMuteIgnore->setValue((f.hsbMuteIgnore->value() + 1) % 256);
    ModalScript script;
    TfrmTuneRadio& tune = b.adv.TuneWindow();
    script.When(tune, [&] {
        tune.Form().udXtalRef1->UpButton()->click();
        tune.reject();
    });
    f.btnAlignRadio->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 5000));
    // The up click raises byte 19 by one both in the image and on the simulated radio, because the
    // alignment is online.
    EXPECT_EQ(b.bytes[19], 200 - 19 + 1);
    EXPECT_EQ(b.Sim(19), 200 - 19 + 1);
    f.CancelBtn->click();
    EXPECT_FALSE(b.adv.isVisible());
    // After Cancel, the first 48 bytes hold the radio's calibration with byte 19 raised. PMR's
    // bytes 41 and 42 keep their values and the mute change is undone.
    for (int a = 0; a < 48; ++a) {
        const bool own = Pmr() && (a == 41 || a == 42);
        const int radio = a == 19 ? 200 - 19 + 1 : a == 40 ? 0 : 200 - a;
        EXPECT_EQ(b.bytes[static_cast<size_t>(a)], own ? static_cast<uint8_t>(before[a]) : radio) << a;
    }
    EXPECT_EQ(b.Bytes().mid(48), before.mid(48));
}

// ---- While the upgrade runs ---------------------------------------------------------

const char* const kLastPage =
    "S2140FFF00F0F3F6F9FCFF0205080B0E1114171A1D75\n"
    "S2140FFFF0FF0205080B0E1114171A1D202326292C95\n";

// Both programs: the other tabs, OK, Cancel, Escape and the close box are
// refused while the radio is in its boot loader, and no alignment frame
// goes to it then or after.
TEST_P(HardwareWindow, AnUpgradeHoldsTheWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString firmware = dir.filePath("firmware.mot");
    {
        QFile file(firmware);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kLastPage);
    }
    // A second simulator starts in boot-loader mode with a 50 ms erase. The bench's port is closed
    // and reopened on that simulator's device, so the upgrade talks to it.
    SimOptions options;
    options.bootloader = true;
    options.eraseMs = 50;
    RadioSimulator loader(options);
    ASSERT_TRUE(loader.Start()) << loader.Error();
    AdvBench b(D());
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.port.Close();
    ASSERT_TRUE(b.port.OpenDevice(QString::fromStdString(loader.SlavePath())));
    const QByteArray before = b.Bytes();
    auto& f = b.Open();
    f.pcHardware->setCurrentWidget(f.tsUpgrade);
    auto& page = b.adv.UpgradePage();
    // Voice ID is turned off, and the next file choice is answered with the firmware file written
    // above.
    page.Form().chkVoiceId->setChecked(false);
    b.dialogs.ChooseFile(firmware);

    bool checked = false;
    size_t wireBefore = 0;
    // Looks in from the events the upgrade lets through while it runs.
    QTimer during;
    // An interval of zero fires whenever the upgrade lets events through. The timer stops at the
    // first call that finds the upgrade running, so the checks run once.
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (!page.Running())
            return;
        during.stop();
        checked = true;
        EXPECT_FALSE(f.OKBtn->isEnabled());
        EXPECT_FALSE(f.CancelBtn->isEnabled());
        for (QWidget* tab : {f.tsSquelch, f.tsMisc, f.tsAlign})
            EXPECT_FALSE(f.pcHardware->isTabEnabled(f.pcHardware->indexOf(tab)));
        QTabBar* bar = f.pcHardware->tabBar();
        // A click on the first tab is ignored, so the upgrade page stays current. close(), Escape
        // and reject() then leave the window open.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        EXPECT_EQ(f.pcHardware->currentWidget(), f.tsUpgrade);
        b.adv.close();
        EXPECT_TRUE(b.adv.isVisible());
        QTest::keyClick(&b.adv, Qt::Key_Escape);
        EXPECT_TRUE(b.adv.isVisible());
        b.adv.reject();
        EXPECT_TRUE(b.adv.isVisible());
        // The help panel is the upgrade's.
        const QString help = b.adv.HelpLine();
        b.Hover(page.Form().btnNext);
        EXPECT_EQ(b.adv.HelpLine(), help);
        // The Align Radio handler is called directly, even though the button is disabled. The
        // loader must receive no bytes from it.
        wireBefore = loader.WireReceived().size();
        b.adv.btnAlignRadioClick();
        EXPECT_EQ(loader.WireReceived().size(), wireBefore);
    });
    during.start();
    // The click returns only once the upgrade has ended, as the checks after it show.
    page.Form().btnNext->click();
    during.stop();
    EXPECT_TRUE(checked);
    // Exactly one page, at 0xFFF00, is programmed from the file.
    EXPECT_EQ(loader.ProgrammedPages(), std::vector<int>{0xFFF00});
    EXPECT_TRUE(b.adv.HelpLine().contains("Flash update complete."));
    EXPECT_TRUE(f.OKBtn->isEnabled());
    EXPECT_TRUE(f.pcHardware->isTabEnabled(0));
    // The radio stays in its boot loader: no alignment for it this visit.
    EXPECT_FALSE(f.btnAlignRadio->isEnabled());
    wireBefore = loader.WireReceived().size();
    b.adv.btnAlignRadioClick();
    EXPECT_EQ(loader.WireReceived().size(), wireBefore);
    EXPECT_TRUE(b.dialogs.messages.isEmpty());
    // Cancel restores the image. A fresh opening enables Align Radio again.
    f.CancelBtn->click();
    EXPECT_FALSE(b.adv.isVisible());
    EXPECT_EQ(b.Bytes(), before);
    b.Open();
    EXPECT_TRUE(f.btnAlignRadio->isEnabled());
    b.adv.reject();
}

// Runs every HardwareWindow test for telemetry and for PMR, naming each run after ProgramName for
// its deliverable.
INSTANTIATE_TEST_SUITE_P(BothPrograms, HardwareWindow, ::testing::Values(Deliverable::Telemetry, Deliverable::Pmr),
                         [](const auto& info) { return std::string(ProgramName(info.param)); });

} // namespace
