// "Radio Options", "Group Channel Timers", "Page/Alarm settings" and "Edit
// Code Word" on images made here.
#include "pmr/Chandata.h"
#include "pmr/ChannelRules.h"
#include "pmr/Codeword.h"
#include "pmr/Mactimer.h"
#include "pmr/Options.h"
#include "pmr/Page.h"
#include "pmr/Selcall.h"

#include "FieldChecks.h"
#include "ModalScript.h"
#include "PmrEditorTest.h"
#include "ui/HelpPanel.h"
#include "ui_Chandata.h"
#include "ui_Codeword.h"
#include "ui_Mactimer.h"
#include "ui_Options.h"
#include "ui_Page.h"
#include "ui_Selcall.h"

#include <QTest>

namespace {

// Fixture holding the four option windows over the editor image, plus the script that acts on a
// window opened from inside another window.
class OptionsWindows : public PmrEditorTest {
protected:
    // Starts from the factory image in the short layout, with both boxes ticked so the page and
    // alarm-in controls start enabled whenever a test opens that window.
    void SetUp() override
    {
        UseFactory();
        UseLayout(false);
        page_.setChecked(true);
        alarmIn_.setChecked(true);
    }

    // Ticks or unticks every check box and radio button of a window, so
    // every bit it owns moves.
    static void FlipEverything(QDialog& window)
    {
        // Every check box is inverted, so each bit a box owns gets a new value.
        for (QCheckBox* box : window.findChildren<QCheckBox*>())
            box->setChecked(!box->isChecked());
        // Only the first unchecked radio button is clicked, which makes one change of choice per
        // call.
        for (QRadioButton* button : window.findChildren<QRadioButton*>())
            if (!button->isChecked()) {
                button->click();
                break;
            }
    }

    // The two boxes the page/alarm window reads for its page and alarm-in state. They are declared
    // before pageAlarm_ because members are built in declaration order, and that window takes them
    // at construction.
    QCheckBox page_;
    QCheckBox alarmIn_;
    pmr::TfrmOptions options_{dialogs_, pmr_};
    pmr::TfrmMacTimers timers_{pmr_};
    pmr::TfrmPageAlarm pageAlarm_{pmr_, alarmIn_, page_};
    pmr::TfrmCodeWord codeWord_{pmr_};
    // Holds the action to run once a window opened by another appears; Done reports when that
    // action has run.
    ModalScript script_;
};

TEST_F(OptionsWindows, UntouchedOkStoresWhatEachShows)
{
    struct Window {
        const char* name;
        QDialog* window;
        std::function<void(EEbuffer&, const PmrImage&)> store; // what an untouched OK gives
    };
    const Window windows[] = {
        {"options", &options_, [](EEbuffer& b, const PmrImage&) { RadioOptions::Load(b).Store(b); }},
        {"timers", &timers_, [](EEbuffer& b, const PmrImage&) { MacTimers::Load(b).Store(b); }},
        {"page alarm", &pageAlarm_,
         [](EEbuffer& b, const PmrImage& image) {
             // The page channel must be decoded the way the window decodes it, so the expected
             // image loads the channel table in the layout that the image reports.
             const ChLayout layout = image.V3Features() ? ChLayout::Extended : ChLayout::Short;
             ChData table(ChannelRules::TableSize(layout), layout);
             table.LoadFromImage(b);
             PageAlarm s = PageAlarm::Load(b);
             // Bit 0x08 of byte 71 is passed as the CB switch. The stored page channel is replaced
             // by the value its shown entry keeps, so a value that falls back is expected to be
             // stored as its fallback.
             s.pageChannel = PageChannelShown(table, (b.GetByte(71) & 0x08) != 0, s.pageChannel).value;
             s.Store(b);
         }},
        {"code word", &codeWord_, [](EEbuffer& b, const PmrImage&) { StoreCodeWord(b, LoadCodeWord(b)); }},
    };
    for (const Window& w : windows) {
        // Seed 0 is the factory image and 1 to 3 are random; even seeds use the extended layout,
        // so both layouts meet both kinds of image.
        for (unsigned seed : {0u, 1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(w.name) + " seed " + std::to_string(seed));
            if (seed == 0)
                UseFactory();
            else
                UseRandom(seed);
            UseLayout(seed % 2 == 0);
            PmrImage expected;
            expected.Bytes() = bytes_;
            // expected is a separate copy, so applying the store leaves bytes_ untouched for the
            // window to load.
            w.store(expected.Buffer(), pmr_);
            // bytes_ still holds what the window will load, so this compares the factory image
            // with its stored form; the code word window is kept out of this check.
            if (seed == 0 && w.window != &codeWord_) {
                // The factory image is one the windows store as they found it.
                EXPECT_EQ(expected.Bytes(), bytes_);
            }
            w.window->open();
            ASSERT_TRUE(w.window->isVisible());
            w.window->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
            ASSERT_FALSE(w.window->isVisible());
            // Compared byte by byte so a failure names the first differing address.
            for (int a = 0; a < EEbuffer::kImageSize; ++a)
                ASSERT_EQ(bytes_[a], expected.Bytes()[a]) << "address " << a;
        }
    }
    // No message box may come up on load or OK for any image or window.
    EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(OptionsWindows, SharedFlagBytesKeepTheBitsOthersOwn)
{
    struct Window {
        const char* name;
        QDialog* window;
        const FieldTable* table;
    };
    const Window windows[] = {
        {"options", &options_, &RadioOptionsFieldTable()},
        {"timers", &timers_, &MacTimersFieldTable()},
        {"page alarm", &pageAlarm_, &PageAlarmFieldTable()},
        {"code word", &codeWord_, &CodeWordFieldTable()},
    };
    for (const Window& w : windows) {
        // Each pattern fills bytes 70..79, the shared flag bytes. 0x55 and 0xAA set alternate
        // bits, and 0x00 and 0xFF set none or all, so every bit is tried both set and clear.
        for (uint8_t pattern : {uint8_t{0x55}, uint8_t{0xAA}, uint8_t{0x00}, uint8_t{0xFF}}) {
            SCOPED_TRACE(std::string(w.name) + " pattern " + std::to_string(pattern));
            std::fill_n(bytes_.begin() + 70, 10, pattern);
            const auto before = bytes_;
            w.window->open();
            FlipEverything(*w.window);
            w.window->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
            ASSERT_FALSE(w.window->isVisible());
            // OwnedBits gives, per address, the mask of bits the window's table claims; bits
            // outside that mask in the shared bytes must survive the OK.
            const std::vector<int> owned = OwnedBits({w.table}, EEbuffer::kImageSize);
            for (int a = 70; a < 80; ++a)
                EXPECT_EQ(bytes_[a] & ~owned[static_cast<size_t>(a)], before[a] & ~owned[static_cast<size_t>(a)])
                    << "address " << a;
            // The whole image is checked as well, beyond the shared bytes.
            EXPECT_TRUE(OnlyOwnedBitsChanged(before.data(), bytes_.data(), EEbuffer::kImageSize, {w.table}));
        }
    }
}

TEST_F(OptionsWindows, EveryCloseButOkLeavesTheImage)
{
    for (QDialog* window : {static_cast<QDialog*>(&options_), static_cast<QDialog*>(&timers_),
                            static_cast<QDialog*>(&pageAlarm_), static_cast<QDialog*>(&codeWord_)}) {
        // kCloseWays lists the ways of closing other than OK; after heavy changes, each must leave
        // the image byte for byte as before.
        for (CloseWay way : kCloseWays) {
            SCOPED_TRACE(window->objectName().toStdString() + " " + CloseWayName(way));
            const QByteArray before = Bytes();
            window->open();
            FlipEverything(*window);
            // Scroll bars at their maximum and a new code word add changes that check boxes can't
            // reach.
            for (QScrollBar* bar : window->findChildren<QScrollBar*>())
                bar->setValue(bar->maximum());
            // Only the code word window has this edit; the other windows skip the step.
            if (auto* word = window->findChild<QLineEdit*>(QStringLiteral("txtCodeWord")))
                word->setText(QStringLiteral("CHANGED"));
            ASSERT_TRUE(CloseWithoutOk(*window, window->findChild<QPushButton*>(QStringLiteral("CancelBtn")), way));
            EXPECT_EQ(Bytes(), before);
        }
    }
}

// ---- Radio Options -------------------------------------------------------------

TEST_F(OptionsWindows, OptionsShowTheirValues)
{
    // Byte 54 = 0 shows as the 1-second lower end and stores back as 1. Byte 59 = 37 shows 7 s and
    // stores 35. Byte 132 = 64 shows 50%. Byte 62 = 24 sits at index 25, CTC25.
    bytes_[54] = 0;
    bytes_[59] = 37;
    bytes_[132] = 64;
    bytes_[62] = 24;
    auto& f = OpenWindow(options_);
    EXPECT_EQ(f.lblTotValue->text(), QStringLiteral("1 Seconds"));
    EXPECT_EQ(f.lblPowerSaveDelay->text(), QStringLiteral("7 Seconds"));
    EXPECT_EQ(f.lblCtcssLevelValue->text(), QStringLiteral("50%"));
    EXPECT_EQ(f.cbEmergencyCTCSS->currentText(), QStringLiteral("CTC25 - 151.4"));
    // Index 0 is OFF, stored as code 25.
    f.cbEmergencyCTCSS->setCurrentIndex(0);
    ASSERT_TRUE(PressOk(options_));
    EXPECT_EQ(bytes_[54], 1);
    EXPECT_EQ(bytes_[59], 35);
    EXPECT_EQ(bytes_[62], 25);
}

TEST_F(OptionsWindows, TheEmergencyListRefusesTyping)
{
    // Code 3 shows at index 4. Typed letters must not move it, while Down moves it to index 5,
    // which stores code 4.
    bytes_[62] = 3;
    auto& f = OpenWindow(options_);
    f.cbEmergencyCTCSS->setFocus();
    QTest::keyClicks(f.cbEmergencyCTCSS, QStringLiteral("CTC1"));
    EXPECT_EQ(f.cbEmergencyCTCSS->currentIndex(), 4);
    QTest::keyClick(f.cbEmergencyCTCSS, Qt::Key_Down);
    EXPECT_EQ(f.cbEmergencyCTCSS->currentIndex(), 5);
    ASSERT_TRUE(PressOk(options_));
    EXPECT_EQ(bytes_[62], 4);
}

TEST_F(OptionsWindows, OptionsEnablingRules)
{
    // With bytes 70, 73 and 74 clear, each rule's box starts unticked and its followers disabled,
    // and ticking the box must enable them. The two controls checked after the loop stay enabled
    // with all three bytes clear.
    bytes_[70] = 0x00;
    bytes_[73] = 0x00;
    bytes_[74] = 0x00;
    auto& f = OpenWindow(options_);
    struct Rule {
        QCheckBox* box;
        std::vector<QWidget*> follow;
    };
    const Rule rules[] = {
        {f.chkTotEnabled, {f.lblTot, f.hsbTot, f.lblTotValue}},
        {f.chkPowerSave, {f.lblPowerSave, f.hsbPowerSaveDelay, f.lblPowerSaveDelay}},
        {f.chkSMeterEnabled, {f.chkSExtend}},
        {f.chkCtcssEnabled, {f.chkCtcssRpkEnabled, f.chkCtcssHangIn, f.chkBlSubtoneSilentTail, f.chkCtcssNb,
                             f.gbCtcssLevel, f.hsbCtcssLevel}},
        {f.chkAuxPttEnable, {f.chkAuxPttHigh}},
        {f.chkAuxBusyEnable, {f.chkAuxBusyHigh}},
    };
    for (const Rule& r : rules) {
        for (QWidget* w : r.follow)
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        r.box->click();
        for (QWidget* w : r.follow)
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }
    EXPECT_TRUE(f.chkBLOverrideWithSubtone->isEnabled());
    EXPECT_TRUE(f.cbEmergencyCTCSS->isEnabled());
    options_.reject();
}

TEST_F(OptionsWindows, PowerSaveNoticeWhenSelcallTransmitsWithoutLeadIn)
{
    struct Case {
        int selcall; // 75
        bool notice;
    };
    // Byte 75 is the Selcall setting. Among these values a notice comes for 0x02 and 0x03 and none
    // for 0x00 or 0x06.
    const Case cases[] = {{0x02, true}, {0x06, false}, {0x00, false}, {0x03, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selcall);
        dialogs_.messages.clear();
        bytes_[75] = static_cast<uint8_t>(c.selcall);
        bytes_[70] = 0x08; // power save on: loading shows nothing
        auto& f = OpenWindow(options_);
        EXPECT_TRUE(dialogs_.messages.isEmpty());
        // Unticks and then ticks again; only the tick may raise the notice, and no more than once.
        f.chkPowerSave->click();
        f.chkPowerSave->click();
        ASSERT_EQ(dialogs_.messages.size(), c.notice ? 1 : 0);
        if (c.notice) {
            EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Selcall lead in tone must\nbe used with power save "
                                                                "mode."));
            EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Power Save"));
            EXPECT_EQ(dialogs_.messages[0].icon, Dialogs::Icon::Information);
        }
        // The notice only informs: the box stays ticked.
        EXPECT_TRUE(f.chkPowerSave->isChecked());
        options_.reject();
    }
}

TEST_F(OptionsWindows, HelpPanels)
{
    auto& f = OpenWindow(options_);
    // Before any control is pointed at, the panel shows its default line; Show swaps in that
    // control's own text.
    EXPECT_EQ(options_.HelpLine(), QStringLiteral("Help messages..."));
    options_.findChild<HelpPanel*>()->Show(f.chkCtcssNb);
    EXPECT_EQ(options_.HelpLine(), QStringLiteral("Enable narrow band CTCSS for tones above 151.4Hz.\nUse this option "
                                                  "only if non-standard CTCSS tones are used. This option increases "
                                                  "the CTCSS delay but effectively also double decode time."));
    options_.reject();
    auto& p = OpenWindow(pageAlarm_);
    pageAlarm_.findChild<HelpPanel*>()->Show(p.CancelBtn);
    EXPECT_EQ(pageAlarm_.HelpLine(), QStringLiteral("The Cancel button exits the screen and discards any changes"));
    pageAlarm_.reject();
}

// ---- Group channel timers --------------------------------------------------------

TEST_F(OptionsWindows, TimersShowTheirUnits)
{
    // Byte 81 = 43 shows 10 s and stores 40, in steps of four seconds. Byte 48 = 25 shows 250 ms,
    // ten per unit. Byte 82 = 7 shows 7 s.
    bytes_[81] = 43;
    bytes_[48] = 25;
    bytes_[82] = 7;
    auto& f = OpenWindow(timers_);
    EXPECT_EQ(f.lblMacIgnoreTime->text(), QStringLiteral("10s"));
    EXPECT_EQ(f.lblRssiLet->text(), QStringLiteral("250ms"));
    EXPECT_EQ(f.lblMacHoldTime->text(), QStringLiteral("7s"));
    // The label follows the bar as it moves, before OK is pressed.
    f.hsbMacHoldTime->setValue(9);
    EXPECT_EQ(f.lblMacHoldTime->text(), QStringLiteral("9s"));
    ASSERT_TRUE(PressOk(timers_));
    EXPECT_EQ(bytes_[81], 40);
    EXPECT_EQ(bytes_[82], 9);
}

TEST_F(OptionsWindows, TheChannelListOpensTheTimersAndItsCancelTakesThemBack)
{
    // The channel list opens the timers window modally, and the script presses OK in it once it
    // appears.
    pmr::TfrmChannelData list(dialogs_, pmr_);
    bytes_[82] = 7;
    list.open();
    ASSERT_TRUE(list.Form().btnMacTimers->isEnabled());
    script_.When(list.MacTimersWindow(), [&list] {
        list.MacTimersWindow().Form().hsbMacHoldTime->setValue(20);
        list.MacTimersWindow().Form().OKBtn->click();
    });
    list.Form().btnMacTimers->click();
    // Waits up to five seconds for the scripted OK to have run.
    ASSERT_TRUE(QTest::qWaitFor([this] { return script_.Done(); }, 5000));
    // The timers' OK writes to the image at once, and cancelling the channel list afterwards
    // restores byte 82 to 7.
    EXPECT_EQ(bytes_[82], 20);
    list.reject();
    EXPECT_EQ(bytes_[82], 7);
}

// ---- Page and alarm ---------------------------------------------------------------

TEST_F(OptionsWindows, AlarmOutStandardAndCustomised)
{
    // Standard timing bytes at 64..68, as in the field tests.
    const uint8_t standard[] = {3, 0, 17, 0, 10};
    std::copy(std::begin(standard), std::end(standard), bytes_.begin() + 64);
    auto& f = OpenWindow(pageAlarm_);
    EXPECT_TRUE(f.rbAlarmStandard->isChecked());
    EXPECT_FALSE(f.hsbAlarmOn->isEnabled());
    // In standard mode the bars are disabled yet still show the stored times: 3 tenths as 300ms,
    // 17 as 1700ms, and byte 68 = 10 as 5 repeats.
    EXPECT_EQ(f.lblAlarmOnValue->text(), QStringLiteral("300ms"));
    EXPECT_EQ(f.lblAlarmOffValue->text(), QStringLiteral("1700ms"));
    EXPECT_EQ(f.lblAlarmRepeatsValue->text(), QStringLiteral("5"));
    f.rbAlarmReset->click();
    EXPECT_TRUE(f.hsbAlarmOn->isEnabled());
    EXPECT_EQ(f.lblAlarmOnValue->text(), QStringLiteral("300ms"));
    EXPECT_EQ(f.lblAlarmOffValue->text(), QStringLiteral("1700ms"));
    // 150 tenths lies in the seconds range, where the bar steps by 10.
    f.hsbAlarmOn->setValue(150);
    EXPECT_EQ(f.lblAlarmOnValue->text(), QStringLiteral("15s"));
    EXPECT_EQ(f.hsbAlarmOn->singleStep(), 10);
    f.hsbAlarmOff->setValue(1199);
    EXPECT_EQ(f.lblAlarmOffValue->text(), QStringLiteral("1minutes"));
    f.hsbAlarmRepeats->setValue(7);
    ASSERT_TRUE(PressOk(pageAlarm_));
    // Times are stored low byte first: 150 gives 150, 0 at 64 and 65, and 1199 gives 175, 4 at 66
    // and 67; 7 repeats are stored as 14.
    EXPECT_EQ(bytes_[64], 150);
    EXPECT_EQ(bytes_[65], 0);
    EXPECT_EQ(bytes_[66], 1199 % 256);
    EXPECT_EQ(bytes_[67], 1199 / 256);
    EXPECT_EQ(bytes_[68], 14);

    // 64 = 3 and 68 = 10 with another off time is a customised timing, kept.
    const uint8_t custom[] = {3, 0, 20, 0, 10};
    std::copy(std::begin(custom), std::end(custom), bytes_.begin() + 64);
    OpenWindow(pageAlarm_);
    EXPECT_TRUE(f.rbAlarmReset->isChecked());
    EXPECT_EQ(f.lblAlarmOffValue->text(), QStringLiteral("2000ms"));
    ASSERT_TRUE(PressOk(pageAlarm_));
    // Storing a customised timing unchanged must keep all five bytes.
    EXPECT_TRUE(std::equal(std::begin(custom), std::end(custom), bytes_.begin() + 64));
}

TEST_F(OptionsWindows, PageControlsFollowTheSelcallWindowsBoxes)
{
    struct Case {
        bool alarmIn, page;
    };
    // All four tick combinations. The page channel list and the BL alarm box need either tick, the
    // alarm-in bars need alarm-in, page repeats need page, and the alarm-out group is enabled in
    // every case.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        alarmIn_.setChecked(c.alarmIn);
        page_.setChecked(c.page);
        auto& f = OpenWindow(pageAlarm_);
        EXPECT_EQ(f.cmbPageChannel->isEnabled(), c.alarmIn || c.page);
        EXPECT_EQ(f.chkBlAlarm->isEnabled(), c.alarmIn || c.page);
        EXPECT_EQ(f.hsbAlarmInRepeats->isEnabled(), c.alarmIn);
        EXPECT_EQ(f.hsbAlarmInLeadDelay->isEnabled(), c.alarmIn);
        EXPECT_EQ(f.hsbPageRepeats->isEnabled(), c.page);
        EXPECT_TRUE(f.gbOut->isEnabled());
        pageAlarm_.reject();
    }
}

TEST_F(OptionsWindows, PageChannelChoicesAreStoredAsTheirValues)
{
    // Channel 12, named TWELV, is written into the image and the CB bit is set, so the list offers
    // a channel, CB entries and the current channel.
    ChData table(124, ChLayout::Short);
    table.LoadFromImage(image_);
    CH_NORMAL_STRUCT c;
    c.txFrequency = c.rxFrequency = 446000000;
    c.flagsA = ChFlagA::kEnabled;
    c.name = QStringLiteral("TWELV");
    table.PutNormal(12, c);
    table.SaveToImage(image_);
    bytes_[71] |= 0x08;
    struct Case {
        const char* entry;
        int value;
    };
    for (const Case& k : {Case{"CB 07", 106}, Case{"current channel", 255}, Case{"012 TWELV", 11}}) {
        auto& f = OpenWindow(pageAlarm_);
        const int index = f.cmbPageChannel->findText(QLatin1String(k.entry));
        ASSERT_GE(index, 0) << k.entry;
        f.cmbPageChannel->setCurrentIndex(index);
        ASSERT_TRUE(PressOk(pageAlarm_));
        // Byte 88 holds the chosen entry's value: 106 for CB 07, 255 for the current channel and
        // 11 for channel 12.
        EXPECT_EQ(bytes_[88], k.value) << k.entry;
    }
    // Typing picks nothing.
    auto& f = OpenWindow(pageAlarm_);
    const int before = f.cmbPageChannel->currentIndex();
    // The list can't be searched by typing; keys leave the current index as it was.
    QTest::keyClicks(f.cmbPageChannel, QStringLiteral("CB"));
    EXPECT_EQ(f.cmbPageChannel->currentIndex(), before);
    pageAlarm_.reject();
}

TEST_F(OptionsWindows, TheSelcallWindowOpensPageAlarmWithItsUnstoredTicks)
{
    pmr::TfrmSelcall selcall(dialogs_, pmr_);
    // Selcall byte 75 = 0x03 and alarm in cleared in byte 78, then ticked on the Selcall window
    // without OK, so only the unstored tick can enable the alarm-in bars.
    bytes_[75] = 0x03;
    bytes_[78] &= ~0x20; // alarm in off
    selcall.open();
    selcall.Form().chkAlarmInEnable->setChecked(true);
    auto& p = selcall.PageAlarmWindow();
    script_.When(p, [&p] {
        EXPECT_TRUE(p.Form().hsbAlarmInRepeats->isEnabled());
        p.Form().chkBlAlarm->setChecked(!p.Form().chkBlAlarm->isChecked());
        p.Form().OKBtn->click();
    });
    // Snapshot taken after the Selcall window opened and before the page/alarm OK.
    const QByteArray before = Bytes();
    selcall.Form().btnPageAlarm->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return script_.Done(); }, 5000));
    // The page/alarm OK writes to the image while Selcall is still open; cancelling Selcall then
    // puts every byte back.
    EXPECT_NE(Bytes(), before);
    selcall.reject();
    EXPECT_EQ(Bytes(), before);
}

// ---- Code word --------------------------------------------------------------------------

TEST_F(OptionsWindows, CodeWordTakesOnlyWhatItCanShowAgain)
{
    // Eleven 0xFF bytes show as an empty word.
    std::fill_n(bytes_.begin() + 116, 11, 0xFF);
    auto& f = OpenWindow(codeWord_);
    EXPECT_EQ(f.txtCodeWord->text(), QString());
    EXPECT_EQ(f.txtCodeWord->maxLength(), 11);
    EXPECT_TRUE(f.lblInstructions->text().contains(QStringLiteral("radio.  The first five")));
    // The typed text holds é and DEL (0x7F). Both are dropped as they are typed, leaving the
    // printable characters, and storing pads them with spaces to 11 bytes.
    TypeText(f.txtCodeWord, QString::fromUtf8("Ab\xC3\xA9~ 1\x7F"));
    EXPECT_EQ(f.txtCodeWord->text(), QStringLiteral("Ab~ 1"));
    ASSERT_TRUE(PressOk(codeWord_));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&bytes_[116]), 11), QByteArray("Ab~ 1      "));
}

} // namespace
