// "Engineering Setup" of both programs: controls set, OK or a close without
// OK, image bytes checked, and the hardware byte sent to a simulated radio
// only when it was changed.
#include "service/Eng_edit.h"

#include "EditorWindow.h"
#include "FieldChecks.h"
#include "RadioSimulator.h"
#include "ScriptedDialogs.h"
#include "link/Win32port.h"
#include "radio/Radio.h"
#include "telemetry/Eeprom.h"
#include "ui_Eng_edit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// The two programs, for checks that must hold for each.
constexpr Deliverable kBoth[] = {Deliverable::Telemetry, Deliverable::Pmr};

// Trace label for a program, used in failure messages.
const char* Name(Deliverable d)
{
    return d == Deliverable::Pmr ? "ql4100p" : "ql4100";
}

// Request code that WriteRequests counts as a byte written to the simulated radio.
constexpr uint8_t kWriteByte = 0x47;

// A program's image and radio session, a simulated radio of its family on
// a pseudo-terminal, and the engineering window over them.
class EngineeringWindow : public ::testing::Test, protected EditorWindow {
protected:
    // Any earlier session is torn down first: the window before the radio it was given, and the
    // radio before the port it was given. The simulator family then follows the program, the port
    // opens the simulator's slave path, and the image is attached to a zeroed buffer of 8192 or
    // 2048 bytes. Tests read and write bytes_ directly to see what the window loads and stores. An
    // ASSERT failure here only ends Start, not the test.
    void Start(Deliverable d, SimOptions options = {})
    {
        window_.reset();
        radio_.reset();
        port_.reset();
        sim_.reset();
        d_ = d;
        // The family always follows d, whatever the caller's options carried.
        options.family = d == Deliverable::Pmr ? SimOptions::Family::Pmr : SimOptions::Family::Telemetry;
        sim_ = std::make_unique<RadioSimulator>(options);
        ASSERT_TRUE(sim_->Start()) << sim_->Error();
        port_ = std::make_unique<Win32Port>(d);
        ASSERT_TRUE(port_->OpenDevice(QString::fromStdString(sim_->SlavePath())));
        radio_ = std::make_unique<TRadio>(d);
        radio_->AttachPort(port_.get());
        const int size = d == Deliverable::Pmr ? 8192 : 2048;
        bytes_.assign(static_cast<size_t>(size), 0);
        image_.Attach(bytes_.data(), size);
        window_ = std::make_unique<TfrmEngineering>(d, image_, *radio_, dialogs_);
    }
    // The window goes first and the radio lets go of the port before the members are destroyed.
    void TearDown() override
    {
        window_.reset();
        if (radio_)
            radio_->AttachPort(nullptr);
    }

    // Start must have sized bytes_ first. The same seed gives the same bytes on every run.
    void Random(unsigned seed)
    {
        std::mt19937 gen(seed);
        for (auto& b : bytes_)
            b = static_cast<uint8_t>(gen());
    }

    // Both helpers come from EditorWindow. Ok passes on the result of PressOk.
    Ui::TfrmEngineering& Open() { return OpenWindow(*window_); }
    bool Ok() { return PressOk(*window_); }
    // Counts only requests carrying kWriteByte in the simulator's log, which ClearRequests
    // empties.
    int WriteRequests() const
    {
        const auto requests = sim_->Requests();
        return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                              [](const RadioSimulator::Request& r) { return r.code == kWriteByte; }));
    }

    Deliverable d_ = Deliverable::Telemetry;
    std::unique_ptr<RadioSimulator> sim_;
    std::unique_ptr<Win32Port> port_;
    std::unique_ptr<TRadio> radio_;
    std::vector<uint8_t> bytes_;
    EEPROM image_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<TfrmEngineering> window_;
};

// Both programs run through one fixture, restarted for each. Every window is closed with reject,
// so nothing is stored.
TEST_F(EngineeringWindow, ControlsOfEachProgram)
{
    for (Deliverable d : kBoth) {
        SCOPED_TRACE(Name(d));
        Start(d);
        auto& f = Open();
        const bool pmr = d == Deliverable::Pmr;
        EXPECT_EQ(window_->windowTitle(), QStringLiteral("Engineering Setup"));
        EXPECT_EQ(f.gbSwitchOnDelay->title(), QStringLiteral("Switch on delay"));
        EXPECT_EQ(f.lblPowerDownDelay->text(), QStringLiteral("Time till EEPROM writes are enabled"));
        EXPECT_EQ(f.gbTxDelay->title(), QStringLiteral("Delay before transmit RF power starts"));
        EXPECT_EQ(f.lblTxDelay->text(), QStringLiteral("Delay before transmit starts."));
        EXPECT_EQ(f.gbTesting->title(), QStringLiteral("Testing / debug options"));
        EXPECT_EQ(f.chkTempComp->text(), QStringLiteral("Track temperature every 1 second"));
        EXPECT_EQ(f.PageControl->tabText(f.PageControl->indexOf(f.tabPowerSave)), QStringLiteral("Power Save"));
        EXPECT_EQ(f.chkEnablePowerSave->text(), QStringLiteral("Enable Power Save Operation"));
        EXPECT_EQ(f.lblPSHoldOnTime->text(), QStringLiteral("Time before power save."));
        EXPECT_EQ(f.lblPSOnTime->text(), QStringLiteral("Time to look for busy."));
        EXPECT_EQ(f.lblPSOffTime->text(), QStringLiteral("Time in power save."));
        EXPECT_EQ(f.lblPSRxUpTime->text(), QStringLiteral("RX power up time."));
        EXPECT_EQ(f.lblPSPllUpTime->text(), QStringLiteral("PLL power up time."));
        EXPECT_EQ(f.gbRadioType->title(), QStringLiteral("Radio Type"));
        EXPECT_EQ(f.lblBits0to3->text(), QStringLiteral("Bits 0-3:"));
        EXPECT_EQ(f.lblNonInverted->text(), QStringLiteral("Non-inverted logic"));
        EXPECT_EQ(f.lblBits4to7->text(), QStringLiteral("Bits 4-7:"));
        EXPECT_EQ(f.lblInverted->text(), QStringLiteral("Inverted logic"));
        for (int bit = 0; bit < 8; ++bit) {
            QCheckBox* box = window_->RadioTypeBit(bit);
            ASSERT_NE(box, nullptr) << bit;
            EXPECT_EQ(box->objectName(), pmr ? QStringLiteral("chkRadioType%1").arg(bit)
                                             : QStringLiteral("chkRadioTypeBit%1").arg(bit));
            EXPECT_EQ(box->text(), Engineering::RadioTypeBitCaption(d, bit));
        }
        EXPECT_EQ(f.GroupBox1->title(), QStringLiteral("IF Frequency"));
        EXPECT_EQ(f.lblIfUnit->text(), QStringLiteral("MHz"));
        // The IF group is hidden for ql4100p, yet its box still reads 45.0000 further down rather
        // than the zero image's 00.0000.
        EXPECT_EQ(f.GroupBox1->isHidden(), pmr);

        // Each program's own options.
        // (Tab pages not on top are hidden: the controls' own flags count.)
        EXPECT_EQ(f.chkMK730KeyRemap->isHidden(), !pmr);
        EXPECT_EQ(f.gbAuxInput->isHidden(), !pmr);
        // Controls of ql4100 only, hidden for ql4100p.
        for (QWidget* w : std::initializer_list<QWidget*>{f.chkTelemetryBl, f.chkSelcallEnable, f.chkHighSpeedPcb,
                                                           f.chkNoHead, f.gbAudioIc, f.HelpText})
            EXPECT_EQ(w->isHidden(), pmr) << w->objectName().toStdString();
        if (pmr) {
            EXPECT_EQ(f.txtIfOffset->text(), QStringLiteral("45.0000"));
            EXPECT_EQ(f.gbCtcss->title(), QStringLiteral("CTCSS"));
            EXPECT_EQ(f.chkCtcssOnEmergency->text(), QStringLiteral("Enabled CTCSS on CB 5 and 35"));
            EXPECT_EQ(f.gbOptions->title(), QStringLiteral("Options"));
            EXPECT_EQ(f.chkMK730KeyRemap->text(), QStringLiteral("Enable MK730 key remapping"));
            EXPECT_EQ(f.gbAuxInput->title(), QStringLiteral("Auxiliary input"));
            EXPECT_EQ(f.chkAuxPttEnable->text(), QStringLiteral("Enable Aux PTT input"));
            EXPECT_EQ(f.chkAuxPttHigh->text(), QStringLiteral("Aux PTT active high"));
            EXPECT_EQ(f.chkAuxBusyEnable->text(), QStringLiteral("Enable Aux Busy output"));
            EXPECT_EQ(f.chkAuxBusyHigh->text(), QStringLiteral("Aux Busy output active high"));
        } else {
            EXPECT_EQ(f.chkTelemetryBl->text(), QStringLiteral("Enable telemetry busy lockout"));
            EXPECT_EQ(f.chkSelcallEnable->text(), QStringLiteral("Enable Selcall Decode"));
            EXPECT_EQ(f.chkHighSpeedPcb->text(), QStringLiteral("Enable high speed version PCB"));
            EXPECT_EQ(f.chkNoHead->text(), QStringLiteral("No head display updates"));
            EXPECT_EQ(f.gbAudioIc->title(), QStringLiteral("Audio IC control"));
            EXPECT_EQ(f.chkAudioIcPd->text(), QStringLiteral("Enable Audio Ic powerdown"));
            EXPECT_EQ(f.lblAudioIcPd->text(), QStringLiteral("Audio power down delay"));
            EXPECT_EQ(f.lblBeepDelay->text(), QStringLiteral("Beep delay"));
        }
        // Labels name their scroll bars.
        EXPECT_EQ(f.lblPSHoldOnTime->buddy(), f.hsbPSHoldOnTime);
        EXPECT_EQ(f.lblPowerDownDelay->buddy(), f.hsbPowerDownDelay);
        window_->reject();
    }
}

// Entering a control with help shows its line. Entering one without help clears the line to empty
// rather than keeping the last line, and the OK line comes back after that.
TEST_F(EngineeringWindow, HelpLinesOfQl4100)
{
    Start(Deliverable::Telemetry);
    auto& f = Open();
    EXPECT_EQ(window_->HelpLine(), QStringLiteral("Help messages..."));
    const std::pair<QWidget*, QString> cases[] = {
        {f.OKBtn, QStringLiteral("The OK button exits the screen and saves any changes.")},
        {f.CancelBtn, QStringLiteral("The Cancel button exits the screen and discards any changes.")},
        {f.chkNoHead, QString()},
        {f.hsbTxDelay, QString()},
        {f.OKBtn, QStringLiteral("The OK button exits the screen and saves any changes.")},
    };
    for (const auto& [control, line] : cases) {
        // A synthetic Enter event stands in for the mouse passing over the control.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(control, &enter);
        EXPECT_EQ(window_->HelpLine(), line) << control->objectName().toStdString();
    }
    window_->reject();
}

// Byte 23 opens as position 4 (23 / 5), and OK stores 20 although the bar was never moved.
TEST_F(EngineeringWindow, PmrHoldOnTimeIsCountedInFiveSecondSteps)
{
    Start(Deliverable::Pmr);
    bytes_[59] = 23;
    auto& f = Open();
    EXPECT_EQ(f.hsbPSHoldOnTime->maximum(), 50);
    EXPECT_EQ(f.hsbPSHoldOnTime->value(), 4);
    EXPECT_EQ(f.lblPSHoldOnTimeValue->text(), QStringLiteral("4 Seconds"));
    ASSERT_TRUE(Ok());
    EXPECT_EQ(bytes_[59], 20);
}

// Cases of one program share a window, which is restarted only when the program changes. Each case
// resets the image, moves one bar, checks its label and presses OK. The stored byte must be
// position * storeFactor: PMR hold-on position 9 stores 45, while its label reads 9 Seconds.
TEST_F(EngineeringWindow, ValueLabelsFollowTheirScrollBars)
{
    struct Case {
        Deliverable d;
        const char* bar;
        const char* label;
        int position;
        const char* text;
    };
    const Case cases[] = {
        {Deliverable::Pmr, "hsbPowerDownDelay", "lblPowerDownDelayValue", 37, "3.7 Seconds"},
        {Deliverable::Pmr, "hsbTxDelay", "lblTxDelayValue", 12, "12 mSec"},
        {Deliverable::Pmr, "hsbPSHoldOnTime", "lblPSHoldOnTimeValue", 9, "9 Seconds"},
        {Deliverable::Telemetry, "hsbPSHoldOnTime", "lblPSHoldOnTimeValue", 9, "90 mSec"},
        {Deliverable::Telemetry, "hsbPSOnTime", "lblPSOnTimeValue", 9, "9 mSec"},
        {Deliverable::Telemetry, "hsbPSOffTime", "lblPSOffTimeValue", 9, "90 mSec"},
        {Deliverable::Pmr, "hsbPSRxUpTime", "lblPSRxUpTimeValue", 255, "255 mSec"},
        {Deliverable::Pmr, "hsbPSPllUpTime", "lblPSPllUpTimeValue", 0, "0 mSec"},
        {Deliverable::Telemetry, "hsbAudioIcPd", "lblAudioIcPdValue", 3, "30 mSec"},
        {Deliverable::Telemetry, "hsbBeepDelay", "lblBeepDelayValue", 20, "200 mSec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.d) << ' ' << c.bar);
        // window_ is null only before the first Start.
        if (!window_ || d_ != c.d)
            Start(c.d);
        // Every byte is reset to 1 so each case starts from the same image, whatever the previous
        // OK stored.
        bytes_.assign(bytes_.size(), 1);
        Open();
        auto* bar = window_->findChild<QScrollBar*>(QString::fromLatin1(c.bar));
        auto* label = window_->findChild<QLabel*>(QString::fromLatin1(c.label));
        ASSERT_TRUE(bar && label);
        bar->setValue(c.position);
        EXPECT_EQ(label->text(), QString::fromLatin1(c.text));
        ASSERT_TRUE(Ok());
        const Engineering::Field* field = nullptr;
        // The field is found by its control name; the last match is kept.
        for (const Engineering::Field& f : Engineering::Fields(c.d))
            if (QLatin1String(f.control) == QLatin1String(c.bar))
                field = &f;
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(bytes_[static_cast<size_t>(field->address)], c.position * field->storeFactor);
    }
}

// Byte 70 at 0 has power save off, so its bars start disabled, and clicking the box enables all of
// them. Byte 74 = 0x30 turns on Aux PTT input (0x10) and its active-high bit (0x20), with Aux Busy
// output (0x40) off. So the PTT polarity box is enabled and the busy polarity box is not.
TEST_F(EngineeringWindow, EnablingRules)
{
    Start(Deliverable::Pmr);
    bytes_[70] = 0x00;
    bytes_[74] = 0x30; // Aux PTT input on, active high
    auto& f = Open();
    EXPECT_FALSE(f.hsbPSHoldOnTime->isEnabled());
    EXPECT_FALSE(f.hsbPSPllUpTime->isEnabled());
    f.chkEnablePowerSave->click();
    for (QWidget* w : std::initializer_list<QWidget*>{f.hsbPSHoldOnTime, f.hsbPSOnTime, f.hsbPSOffTime,
                                                       f.hsbPSRxUpTime, f.hsbPSPllUpTime, f.lblPSOnTimeValue})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f.chkAuxPttHigh->isEnabled());
    EXPECT_FALSE(f.chkAuxBusyHigh->isEnabled());

    // Unchecking the input disables its polarity but keeps its bit.
    f.chkAuxPttEnable->click();
    EXPECT_FALSE(f.chkAuxPttHigh->isEnabled());
    EXPECT_TRUE(f.chkAuxPttHigh->isChecked());
    ASSERT_TRUE(Ok());
    // 0x30 with 0x10 cleared is 0x20. Byte 70 gains only the power save bit 0x08.
    EXPECT_EQ(bytes_[74], 0x20);
    EXPECT_EQ(bytes_[70], 0x08);

    // In ql4100, byte 70 = 0x40 turns audio IC powerdown on, which enables its delay bar and the
    // beep delay bar. Unchecking the box disables both.
    Start(Deliverable::Telemetry);
    bytes_[70] = 0x40;
    auto& t = Open();
    EXPECT_TRUE(t.hsbAudioIcPd->isEnabled());
    EXPECT_TRUE(t.hsbBeepDelay->isEnabled());
    t.chkAudioIcPd->click();
    EXPECT_FALSE(t.hsbAudioIcPd->isEnabled());
    EXPECT_FALSE(t.hsbBeepDelay->isEnabled());
    window_->reject();
}

// The group shows when the firmware major is below 3. The order 2, 3, 1, 4 checks that each Open
// decides afresh in both directions.
TEST_F(EngineeringWindow, CtcssGroupOnlyBeforeFirmware3)
{
    Start(Deliverable::Pmr);
    for (int major : {2, 3, 1, 4}) {
        radio_->SetFirmwareMajor(major);
        auto& f = Open();
        EXPECT_EQ(!f.gbCtcss->isHidden(), major < 3) << major;
        window_->reject();
    }
}

// Byte 40 starts with one bit set, and only that bit's box is checked. Clicking it off and the
// next box on moves the bit, so bit 7 wraps to bit 0 and stores 0x01.
TEST_F(EngineeringWindow, RadioTypeBitsShowAndStoreTheirOwnBit)
{
    for (Deliverable d : kBoth) {
        Start(d);
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE(testing::Message() << Name(d) << " bit " << bit);
            std::fill(bytes_.begin(), bytes_.end(), 0);
            bytes_[40] = static_cast<uint8_t>(1 << bit);
            Open();
            for (int b = 0; b < 8; ++b)
                EXPECT_EQ(window_->RadioTypeBit(b)->isChecked(), b == bit) << b;
            window_->RadioTypeBit(bit)->click();
            window_->RadioTypeBit((bit + 1) % 8)->click();
            ASSERT_TRUE(Ok());
            EXPECT_EQ(bytes_[40], 1 << ((bit + 1) % 8));
        }
    }
}

// The image's byte 40 is 0x52, which need not match the simulator's memory. Clicking bit 0 makes
// 0x53 and must send exactly one write, to address 40, which leaves the radio holding 0x53. A
// transmit delay change alone (byte 56 from 10 to 99), or no change, sends no write, and the radio
// keeps its start byte. The 9600 cases repeat both outcomes with the simulator's lineRate option
// set.
TEST_F(EngineeringWindow, TheHardwareByteGoesToTheRadioOnlyWhenChanged)
{
    struct Case {
        Deliverable d;
        bool changeBit0;
        bool changeTiming;
        int lineRate;
    };
    const Case cases[] = {
        {Deliverable::Pmr, true, false, 0},         {Deliverable::Pmr, false, true, 0},
        {Deliverable::Telemetry, true, true, 0},    {Deliverable::Telemetry, false, true, 0},
        {Deliverable::Pmr, true, false, 9600},      {Deliverable::Telemetry, false, true, 9600},
        {Deliverable::Pmr, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.d) << " bit0 " << c.changeBit0 << " timing " << c.changeTiming
                                        << " rate " << c.lineRate);
        SimOptions options;
        options.lineRate = c.lineRate;
        Start(c.d, options);
        const int radioHardware = sim_->Memory()[40];
        bytes_[40] = 0x52; // the file's, not the radio's
        bytes_[56] = 10;
        auto& f = Open();
        if (c.changeBit0)
            window_->RadioTypeBit(0)->click();
        if (c.changeTiming)
            f.hsbTxDelay->setValue(99);
        // Clearing here makes the counts cover only what OK sent.
        sim_->ClearRequests();
        ASSERT_TRUE(Ok());
        const int expected = c.changeBit0 ? 0x53 : 0x52;
        EXPECT_EQ(bytes_[40], expected);
        EXPECT_EQ(bytes_[56], c.changeTiming ? 99 : 10);
        if (c.changeBit0) {
            // Waits for the one request, with 3000 as the limit passed to the simulator.
            ASSERT_TRUE(sim_->WaitForRequests(1, 3000));
            const auto requests = sim_->Requests();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].code, kWriteByte);
            EXPECT_EQ(requests[0].address, 40);
            EXPECT_EQ(sim_->Memory()[40], expected);
        } else {
            EXPECT_EQ(WriteRequests(), 0);
            EXPECT_EQ(sim_->Memory()[40], radioHardware); // the radio keeps its own
        }
        // No message box appears in either outcome.
        EXPECT_TRUE(dialogs_.messages.isEmpty());
    }
}

// A silent simulator never answers, so the hardware byte write times out. The image still keeps
// bit 5 (0x20), and a single warning box with only an OK button reports the timeout.
TEST_F(EngineeringWindow, AFailedHardwareByteWriteIsReported)
{
    for (Deliverable d : kBoth) {
        SCOPED_TRACE(Name(d));
        SimOptions options;
        options.silent = true;
        Start(d, options);
        dialogs_.messages.clear();
        bytes_[40] = 0x00;
        Open();
        window_->RadioTypeBit(5)->click();
        ASSERT_TRUE(Ok());
        EXPECT_EQ(bytes_[40], 0x20); // stored in the image all the same
        ASSERT_EQ(dialogs_.messages.size(), 1);
        EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Radio Response Timeout."));
        EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Comms Error"));
        EXPECT_EQ(dialogs_.messages[0].icon, Dialogs::Icon::Warning);
        EXPECT_EQ(dialogs_.messages[0].buttons, Dialogs::Buttons::Ok);
    }
}

// 21.4000 is the word 1712, stored low byte first: 0xB0 at 1245 and 0x06 at 1246. The second Open
// reads it back from the image.
TEST_F(EngineeringWindow, IfOffsetOfQl4100)
{
    Start(Deliverable::Telemetry);
    auto& f = Open();
    f.txtIfOffset->setText(QStringLiteral("21.4000"));
    ASSERT_TRUE(Ok());
    EXPECT_EQ(bytes_[1245], 0xB0);
    EXPECT_EQ(bytes_[1246], 0x06);
    // f still refers to the same window's controls after this Open.
    Open();
    EXPECT_EQ(f.txtIfOffset->text(), QStringLiteral("21.4000"));
    window_->reject();
}

// Each text is either not a number or above 819.1875. OK with such text keeps the window open and
// shows one error box. It moves from the Radio Type tab to tabGeneral and keeps the text as typed.
// It stores neither the changed transmit delay nor the changed radio type bit, and sends no write.
// A reject afterwards stores nothing either.
TEST_F(EngineeringWindow, AnIfOffsetTheWordCannotHoldIsRefusedBeforeAnythingIsStored)
{
    Start(Deliverable::Telemetry);
    for (const char* text : {"", "abc", "819.2", "900", "-1", "21,4"}) {
        SCOPED_TRACE(text);
        Random(11);
        const std::vector<uint8_t> before = bytes_;
        dialogs_.messages.clear();
        auto& f = Open();
        // The new value differs from the random byte, so the bar always changes.
        f.hsbTxDelay->setValue(bytes_[56] == 7 ? 8 : 7);
        window_->RadioTypeBit(2)->click();
        // Starting on another tab shows that the refusal itself moves the window to tabGeneral.
        f.PageControl->setCurrentWidget(f.tabRadioType);
        f.txtIfOffset->setText(QString::fromLatin1(text));
        f.OKBtn->click();
        EXPECT_TRUE(window_->isVisible());
        ASSERT_EQ(dialogs_.messages.size(), 1);
        EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Valid values are 00.0000 to 819.1875.\nPlease correct it."));
        EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Invalid value"));
        EXPECT_EQ(dialogs_.messages[0].icon, Dialogs::Icon::Error);
        EXPECT_EQ(f.PageControl->currentWidget(), f.tabGeneral);
        EXPECT_EQ(f.txtIfOffset->text(), QString::fromLatin1(text)); // kept as typed
        EXPECT_EQ(bytes_, before);
        EXPECT_EQ(WriteRequests(), 0);
        window_->reject();
        EXPECT_EQ(bytes_, before);
    }
}

// Each way of closing other than OK must leave the image as it was and send no write. This holds
// even after a hardware bit was clicked and, on ql4100, the IF offset was typed.
TEST_F(EngineeringWindow, EveryCloseButOkLeavesTheImage)
{
    for (Deliverable d : kBoth) {
        Start(d);
        for (CloseWay way : kCloseWays) {
            SCOPED_TRACE(testing::Message() << Name(d) << ' ' << CloseWayName(way));
            Random(3);
            const std::vector<uint8_t> before = bytes_;
            auto& f = Open();
            // The new value differs from the random byte, so the bar always changes.
            f.hsbPowerDownDelay->setValue(bytes_[55] == 1 ? 2 : 1);
            f.chkTempComp->click();
            window_->RadioTypeBit(7)->click();
            if (d == Deliverable::Telemetry)
                f.txtIfOffset->setText(QStringLiteral("12.5"));
            sim_->ClearRequests();
            EXPECT_TRUE(CloseWithoutOk(*window_, f.CancelBtn, way));
            EXPECT_EQ(bytes_, before);
            EXPECT_EQ(WriteRequests(), 0);
        }
    }
}

// On random images every check box outside the hardware byte is turned over. OK may then change
// only bits the table owns, and each toggled field's bit must differ from before.
TEST_F(EngineeringWindow, OkStoresEveryControlAndNothingElse)
{
    for (Deliverable d : kBoth) {
        Start(d);
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << Name(d) << " seed " << seed);
            Random(seed);
            const std::vector<uint8_t> before = bytes_;
            Open();
            // Every check box turned over.
            for (const Engineering::Field& field : Engineering::Fields(d))
                if (field.kind == Engineering::Kind::Bit && field.address != Engineering::kHardware)
                    window_->findChild<QCheckBox*>(QLatin1String(field.control))->toggle();
            // A snapshot of the controls taken before OK, compared afterwards with what Load reads
            // back from the stored image.
            const EngineeringSettings shown = window_->Controls();
            ASSERT_TRUE(Ok());
            EXPECT_TRUE(OnlyOwnedBitsChanged(before.data(), bytes_.data(), static_cast<int>(bytes_.size()),
                                             {&Engineering::EngineeringFieldTable(d)}));
            EXPECT_EQ(EngineeringSettings::Load(image_, d).Get(QStringLiteral("track_temperature")),
                      shown.Get(QStringLiteral("track_temperature")));
            for (const Engineering::Field& field : Engineering::Fields(d)) {
                if (field.kind == Engineering::Kind::Bit && field.address != Engineering::kHardware) {
                    // The old and new bytes XORed and masked to the field must equal the whole
                    // mask, meaning the bit flipped.
                    EXPECT_EQ((bytes_[static_cast<size_t>(field.address)] ^ before[static_cast<size_t>(field.address)]) &
                                  field.mask,
                              field.mask)
                        << field.name;
                }
            }
        }
    }
}

} // namespace
