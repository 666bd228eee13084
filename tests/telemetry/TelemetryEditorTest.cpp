// "Telemetry Radio Setup" on images made here: controls set, OK or Cancel
// pressed, image bytes checked.
#include "telemetry/Tele_edit.h"

#include "EditorTest.h"
#include "telemetry/Io_route.h"
#include "ui/HelpPanel.h"
#include "ui/NumberEntry.h"
#include "ui_Io_route.h"
#include "ui_Tele_edit.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

using Icon = Dialogs::Icon;


// The fixture's window is built on the base class's image_ and dialogs_, and dialogs_ records each
// message shown. Each test starts from the factory bytes.
class TelemetryEditor : public EditorTest {
protected:
    void SetUp() override { Use(FactoryImageBytes()); }



    // Shows the editor without blocking, as exec() would show it.
    Ui::TfrmTelemetry& Open() { return OpenWindow(window_); }

    bool Ok() { return PressOk(window_); }

    // Finds the reset-time entry named edRst1..edRst8, or nullptr for any other n.
    NumberEntry* ResetEntry(int n) { return window_.findChild<NumberEntry*>(QStringLiteral("edRst%1").arg(n)); }

    // Declared before window_, because members are built in declaration order and window_ takes
    // route_ in its initializer.
    TfrmInputRoute route_;
    TfrmTelemetry window_{image_, dialogs_, route_};
};

// ---------------------------------------------------------------- untouched

TEST_F(TelemetryEditor, UntouchedOkOnTheFactoryImageKeepsEveryByte)
{
    // A copy of the whole image, to be compared after OK.
    const QByteArray before = Bytes();
    Open();
    ASSERT_TRUE(Ok());
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_EQ(Bytes(), before);
}

// The window's untouched OK writes exactly what the settings' own load and
// store write: no control loses or changes what it was loaded with.
TEST_F(TelemetryEditor, UntouchedOkStoresWhatTheControlsWereLoadedWith)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 gen(seed);
        // A random 2048-byte image, so the controls are loaded with values the factory image never
        // uses.
        QByteArray data(2048, '\0');
        for (char& c : data)
            c = static_cast<char>(gen());
        // With a lead-in of zero, no timing value plus the lead-in can pass a byte, so OK is not
        // refused for that reason.
        data[112] = 0; // a lead-in the timing values leave room for
        // Bit 0 of byte 75 is the lead-in box, as the lead-in test shows. Power save requires it.
        data[75] = static_cast<char>(data[75] | 0x01); // with lead in: no power save message
        Use(data);
        // The expected image comes from running the settings' own Load and Store on a copy of the
        // same bytes.
        std::array<uint8_t, 2048> expected = bytes_;
        EEPROM expectedImage(expected.data(), 2048);
        TelemetrySettings::Load(expectedImage).Store(expectedImage);

        Open();
        ASSERT_TRUE(Ok()) << "seed " << seed;
        EXPECT_TRUE(dialogs_.messages.isEmpty()) << "seed " << seed;
        for (int a = 0; a < 2048; ++a)
            EXPECT_EQ(bytes_[a], expected[a]) << "address " << a << " seed " << seed;
    }
}

// ---------------------------------------------------------------- controls to bytes

TEST_F(TelemetryEditor, IdentsAreStoredAndShownAgainAsTyped)
{
    // System ID digits go into 117 and the high nibble of 118; the radio ID goes into 119 as two
    // decimal digits. "12" is taken as 012, so 117 = 0x01 and 118 = 0x2F. A short ID is shown
    // again padded with zeros.
    struct Case {
        const char* systemId;
        const char* radioId;
        int b117;
        int b118;
        int b119;
        const char* shownSystemId;
        const char* shownRadioId;
    } cases[] = {
        {"123", "42", 0x12, 0x3F, 0x42, "123", "42"},
        {"12", "5", 0x01, 0x2F, 0x05, "012", "05"},
        {"999", "99", 0x99, 0x9F, 0x99, "999", "99"},
        {"0", "0", 0x00, 0x0F, 0x00, "000", "00"},
    };
    for (const Case& c : cases) {
        Ui::TfrmTelemetry& f = Open();
        f.txtSystemId->setText(QString::fromLatin1(c.systemId));
        f.txtRemoteId->setText(QString::fromLatin1(c.radioId));
        // Base ID 7 is stored at 121 as 0x07.
        f.txtBaseId->setText(QStringLiteral("7"));
        ASSERT_TRUE(Ok()) << c.systemId;
        EXPECT_EQ(image_.GetByte(117), c.b117) << c.systemId;
        EXPECT_EQ(image_.GetByte(118), c.b118) << c.systemId;
        EXPECT_EQ(image_.GetByte(119), c.b119) << c.radioId;
        EXPECT_EQ(image_.GetByte(121), 0x07);
        // Opening the window again reloads the same form, so f refers to the controls it now
        // shows.
        Open();
        EXPECT_EQ(f.txtSystemId->text(), QString::fromLatin1(c.shownSystemId));
        EXPECT_EQ(f.txtRemoteId->text(), QString::fromLatin1(c.shownRadioId));
        // Closing without OK, so the next case opens the window afresh.
        window_.reject();
    }
}

TEST_F(TelemetryEditor, IdentFieldsTakeDigitsOnly)
{
    Ui::TfrmTelemetry& f = Open();
    f.txtSystemId->clear();
    // Letters, the hyphen and spaces are dropped as they are typed.
    QTest::keyClicks(f.txtSystemId, QStringLiteral("1a-2 b3"));
    EXPECT_EQ(f.txtSystemId->text(), QStringLiteral("123"));
    f.txtRemoteId->clear();
    // The radio ID field holds two characters, so the third digit is not taken.
    QTest::keyClicks(f.txtRemoteId, QStringLiteral("987"));
    EXPECT_EQ(f.txtRemoteId->text(), QStringLiteral("98"));
    QTest::keyClick(f.txtRemoteId, Qt::Key_Backspace);
    EXPECT_EQ(f.txtRemoteId->text(), QStringLiteral("9"));
}

// Nothing is stored when a field cannot be: the message, the focus on the
// field, the window open with what was typed.
TEST_F(TelemetryEditor, AnEmptyIdentStoresNothingAndKeepsTheWindowOpen)
{
    // Each ID field is emptied in turn while the other two stay filled.
    const char* fields[] = {"txtSystemId", "txtRemoteId", "txtBaseId"};
    for (const char* name : fields) {
        dialogs_.messages.clear();
        const QByteArray before = Bytes();
        Ui::TfrmTelemetry& f = Open();
        // The base ID field is enabled only in the remote and stand-alone roles.
        f.rbRemoteRadio->click(); // the base id can be edited
        // Values are set on other pages, so the test can check that a refused OK keeps them.
        f.hsbAlarmRepeats->setValue(100);
        f.edRst1->setValue(77);
        f.PageControl->setCurrentWidget(f.tabOutputReset);
        auto* field = window_.findChild<QLineEdit*>(QString::fromLatin1(name));
        field->clear();
        // OK is clicked directly, because the window must stay open after the refusal.
        f.OKBtn->click();
        EXPECT_TRUE(window_.isVisible()) << name;
        ASSERT_EQ(dialogs_.messages.size(), 1) << name;
        EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Invalid Entry."));
        EXPECT_EQ(dialogs_.messages[0].icon, Icon::Warning);
        EXPECT_EQ(Bytes(), before) << name;
        EXPECT_EQ(f.PageControl->currentWidget(), f.tabTelemetrySetup) << name;
        EXPECT_EQ(window_.focusWidget(), field) << name;
        EXPECT_EQ(f.hsbAlarmRepeats->value(), 100);
        EXPECT_EQ(f.edRst1->value(), 77);

        // Once the field is filled, OK writes the values kept from before. The 100 alarm repeats
        // are stored as 200, and the 77-second reset is stored as 154 half seconds at word 174.
        field->setText(QStringLiteral("1"));
        ASSERT_TRUE(Ok()) << name;
        EXPECT_EQ(image_.GetByte(68), 200);
        EXPECT_EQ(image_.GetWord(174), 154u);
    }
}

TEST_F(TelemetryEditor, LeadInIsAddedToTheTimingValuesAndTheirLabels)
{
    Ui::TfrmTelemetry& f = Open();
    f.chkLeadInDelay->click();
    ASSERT_TRUE(f.chkLeadInDelay->isChecked());
    EXPECT_TRUE(f.hsbLeadInDelay->isEnabled());
    EXPECT_TRUE(f.chkLidTone->isEnabled());
    // Each unit of lead-in is 10 ms. The lead-in is added to four of the timing values but not to
    // the repeater forward delay or the resend delay.
    f.hsbLeadInDelay->setValue(10);
    f.hsbBaseRespond->setValue(20);
    f.hsbIgnoreAfterSend->setValue(0);
    f.hsbRespondDelay->setValue(1);
    f.hsbRepeaterIgnoreAfterSend->setValue(2);
    f.hsbRepeaterForwardDelay->setValue(3);
    f.hsbResendDelayValue->setValue(4);
    EXPECT_EQ(f.lblLeadInDelayValue->text(), QStringLiteral("100 mSec"));
    // Base respond 20 plus lead-in 10 is shown as 300 mSec; ignore-after-send 0 plus 10 is shown
    // as 100 mSec.
    EXPECT_EQ(f.lblBaseRespondValue->text(), QStringLiteral("300 mSec"));
    EXPECT_EQ(f.lblIgnoreAfterSendValue->text(), QStringLiteral("100 mSec"));
    EXPECT_EQ(f.lblRepeaterForwardDelayValue->text(), QStringLiteral("30 mSec"));
    EXPECT_EQ(f.lblResendDelayValue->text(), QStringLiteral("4 Sec"));
    ASSERT_TRUE(Ok());
    // The stored bytes include the lead-in: 20 + 10 = 30, 0 + 10 = 10, 1 + 10 = 11 and 2 + 10 =
    // 12. Forward delay 3 and resend delay 4 are stored as set.
    EXPECT_EQ(image_.GetByte(112), 10);
    EXPECT_EQ(image_.GetByte(104), 30);
    EXPECT_EQ(image_.GetByte(105), 10);
    EXPECT_EQ(image_.GetByte(106), 11);
    EXPECT_EQ(image_.GetByte(110), 12);
    EXPECT_EQ(image_.GetByte(109), 3);
    EXPECT_EQ(image_.GetByte(108), 4);
    EXPECT_EQ(image_.GetByte(75) & 0x01, 0x01);

    // Shown again without the lead in; unchecking shows the bare values.
    Open();
    EXPECT_EQ(f.hsbBaseRespond->value(), 20);
    EXPECT_EQ(f.lblBaseRespondValue->text(), QStringLiteral("300 mSec"));
    f.chkLeadInDelay->click();
    EXPECT_EQ(f.lblBaseRespondValue->text(), QStringLiteral("200 mSec"));
    EXPECT_FALSE(f.hsbLeadInDelay->isEnabled());
    EXPECT_FALSE(f.chkLidTone->isEnabled());
    // With lead-in now off, power save is cleared first, so OK shows no warning.
    f.chkEnablePowerSave->setChecked(false);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetByte(104), 20);
    EXPECT_EQ(image_.GetByte(75) & 0x01, 0);
}

TEST_F(TelemetryEditor, ALeadInSumAboveTheByteIsRefusedAtOk)
{
    const QByteArray before = Bytes();
    Ui::TfrmTelemetry& f = Open();
    f.chkLeadInDelay->setChecked(true);
    // 200 + 60 = 260 units, or 2600 mSec, which is more than 255 × 10 = 2550 mSec.
    f.hsbLeadInDelay->setValue(200);
    f.hsbRespondDelay->setValue(60);
    // A changed ID shows that nothing at all is written while OK is refused.
    f.txtRemoteId->setText(QStringLiteral("55"));
    f.OKBtn->click();
    EXPECT_TRUE(window_.isVisible());
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text,
              QStringLiteral("Lead in delay length plus Remote Respond to command delay is 2600 mSec.\n"
                             "Together they can be at most 2550 mSec: shorten one of them."));
    EXPECT_EQ(Bytes(), before);
    // OK moves to the page and the control that must be changed.
    EXPECT_EQ(f.PageControl->currentWidget(), f.tabAdvanced);
    EXPECT_EQ(window_.focusWidget(), f.hsbRespondDelay);

    // 200 + 55 = 255 fits exactly, so byte 106 is stored as 255.
    f.hsbRespondDelay->setValue(55);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetByte(106), 255);
    EXPECT_EQ(image_.GetByte(119), 0x55);
}

TEST_F(TelemetryEditor, BaseAlarmOutputAndBeep)
{
    Ui::TfrmTelemetry& f = Open();
    f.rbBaseRadio->click();
    f.hsbAlarmRepeats->setValue(127);
    // The on time counts 100 ms units, so 99 is shown as 9900 mSec.
    f.hsbAlarmOnTime->setValue(99);
    EXPECT_EQ(f.lblAlarmOnTimeValue->text(), QStringLiteral("9900 mSec"));
    EXPECT_EQ(f.hsbAlarmOnTime->singleStep(), 1);
    // 6000 units of 100 ms is 600 s, shown as 10 Minutes. A single step is 600 (one minute) and a
    // page step is 3000.
    f.hsbAlarmOffTime->setValue(6000);
    EXPECT_EQ(f.lblAlarmOffTimeValue->text(), QStringLiteral("10 Minutes"));
    EXPECT_EQ(f.hsbAlarmOffTime->singleStep(), 600);
    EXPECT_EQ(f.hsbAlarmOffTime->pageStep(), 3000);
    EXPECT_EQ(f.lblAlarmRepeatsValue->text(), QStringLiteral("127"));
    // Unchecking and then clicking ends with the box checked through a click, whatever the image
    // held.
    f.chkBeepAlert->setChecked(false);
    f.chkBeepAlert->click();
    EXPECT_TRUE(f.rb10secBeep->isEnabled());
    f.rb10secBeep->click();
    ASSERT_TRUE(Ok());
    // 127 repeats are stored as 254. Bit 2 of byte 75 is the beep alert, and byte 77 = 0x02 is the
    // ten-second beep.
    EXPECT_EQ(image_.GetByte(68), 254);
    EXPECT_EQ(image_.GetWord(64), 99u);
    EXPECT_EQ(image_.GetWord(66), 6000u);
    EXPECT_EQ(image_.GetByte(75) & 0x04, 0x04);
    EXPECT_EQ(image_.GetByte(77), 0x02);

    Open();
    // Unchecking the beep disables both beep choices. With continuous beep checked even so, the
    // beep bit is cleared and byte 77 is stored as 0.
    f.chkBeepAlert->click();
    EXPECT_FALSE(f.rb10secBeep->isEnabled());
    EXPECT_FALSE(f.rbContinousBeep->isEnabled());
    f.rbContinousBeep->setChecked(true);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetByte(75) & 0x04, 0);
    EXPECT_EQ(image_.GetByte(77), 0x00);
}

TEST_F(TelemetryEditor, RemoteOutputsGroupingResendAndGroupCalls)
{
    // A grouping of g from 2 up is stored as its low g bits set (5 gives 31, 8 gives 255), while 1
    // stores 0.
    struct Case {
        int grouping;
        int stored;
    } cases[] = {{1, 0}, {2, 3}, {5, 31}, {8, 255}};
    for (const Case& c : cases) {
        Ui::TfrmTelemetry& f = Open();
        f.rbRemoteRadio->click();
        f.edOutputGrp->setValue(c.grouping);
        // Outputs 1 and 8 set bits 0 and 7 of byte 111, giving 0x81.
        f.chkOutputState1->setChecked(true);
        f.chkOutputState8->setChecked(true);
        f.chkOutputState4->setChecked(false);
        f.cmbAlarmResendValue->setCurrentIndex(15);
        // Group call index 2 is stored in bits 1..2 of byte 76 as 0x04.
        f.cmbGroupCall->setCurrentIndex(2);
        ASSERT_TRUE(Ok());
        EXPECT_EQ(image_.GetByte(169), c.stored) << c.grouping;
        EXPECT_EQ(image_.GetByte(111), 0x81);
        EXPECT_EQ(image_.GetByte(107), 15);
        EXPECT_EQ(image_.GetByte(76) & 0x06, 0x04);
    }
    // A stored 200 reads as 8; a stored 1 as 1.
    for (auto [stored, shown] : {std::pair{200, 8}, std::pair{1, 1}}) {
        // A stored 200 is out of range and is shown as the largest grouping.
        image_.SetByte(169, stored);
        Ui::TfrmTelemetry& f = Open();
        EXPECT_EQ(f.edOutputGrp->value(), shown) << stored;
        window_.reject();
    }
}

TEST_F(TelemetryEditor, TypedGroupingAndResetTimesArePutRightWhenLeft)
{
    // Text typed into an entry is brought into range when the entry is left. Values above the
    // maximum become the maximum, while empty, zero (for the grouping) or fractional text becomes
    // the minimum.
    struct Case {
        const char* field;
        const char* typed;
        int value;
    } cases[] = {
        {"edOutputGrp", "200", 8}, {"edOutputGrp", "0", 1}, {"edOutputGrp", "", 1}, {"edOutputGrp", "3", 3},
        {"edRst2", "40000", 30000}, {"edRst2", "12.5", 0}, {"edRst2", "", 0},      {"edRst2", "29999", 29999},
    };
    for (const Case& c : cases) {
        Ui::TfrmTelemetry& f = Open();
        // The page holding the entry is shown first, so the keys reach a visible widget.
        f.PageControl->setCurrentWidget(window_.findChild<QWidget*>(QString::fromLatin1(c.field))->parentWidget());
        auto* entry = window_.findChild<NumberEntry*>(QString::fromLatin1(c.field));
        // Selecting the text and deleting it empties the field before typing.
        entry->findChild<QLineEdit*>()->selectAll();
        QTest::keyClick(entry, Qt::Key_Backspace);
        QTest::keyClicks(entry, QString::fromLatin1(c.typed));
        QTest::keyClick(entry, Qt::Key_Return); // Enter puts the text right
        EXPECT_EQ(entry->value(), c.value) << c.field << " " << c.typed;
        EXPECT_EQ(entry->text(), QString::number(c.value)) << c.field << " " << c.typed;
        window_.reject();
    }
}

// Reset times are stored as half seconds at words from 174 up, two bytes apart: 1 s becomes 2, and
// 30000 s becomes 60000.
TEST_F(TelemetryEditor, ResetTimesAreStoredAsHalfSeconds)
{
    Ui::TfrmTelemetry& f = Open();
    f.PageControl->setCurrentWidget(f.tabOutputReset);
    ResetEntry(1)->setValue(1);
    ResetEntry(8)->setValue(30000);
    // Typed and not yet left: OK takes the text put right.
    ResetEntry(3)->findChild<QLineEdit*>()->setText(QStringLiteral("40000"));
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetWord(174), 2u);
    EXPECT_EQ(image_.GetWord(178), 60000u);
    EXPECT_EQ(image_.GetWord(188), 60000u);
    Open();
    // The typed 40000 was clamped to 30000 before being stored.
    EXPECT_EQ(ResetEntry(3)->value(), 30000);
    EXPECT_EQ(ResetEntry(1)->value(), 1);
}

// ---------------------------------------------------------------- roles

TEST_F(TelemetryEditor, TheRoleDecidesPagesCaptionsAndGridColumns)
{
    Ui::TfrmTelemetry& f = Open();
    QTabWidget* pages = f.PageControl;
    const int base = pages->indexOf(f.tabBaseSetup);
    const int remote = pages->indexOf(f.tabRemoteSetup);
    // The radio ID is typed before Base is picked, to show that the base ID field follows it.
    f.txtRemoteId->setText(QStringLiteral("34"));

    // In the base role the base page is shown and the remote page hidden. The base ID is locked to
    // the radio ID, and the repeater box is disabled.
    f.rbBaseRadio->click();
    EXPECT_TRUE(pages->isTabVisible(base));
    EXPECT_FALSE(pages->isTabVisible(remote));
    EXPECT_FALSE(f.txtBaseId->isEnabled());
    EXPECT_EQ(f.txtBaseId->text(), QStringLiteral("34"));
    EXPECT_EQ(f.lblBaseId->text(), QStringLiteral("Base radio ID"));
    EXPECT_FALSE(f.chkRepeaterRadio->isEnabled());

    // In the stand-alone role the remote page is renamed, the alarm wording becomes input wording,
    // and all seven grid columns are shown.
    f.rbStandAlone->click();
    EXPECT_FALSE(pages->isTabVisible(base));
    EXPECT_TRUE(pages->isTabVisible(remote));
    EXPECT_EQ(pages->tabText(remote), QStringLiteral("Radio to Radio setup"));
    EXPECT_EQ(f.gbAlarmSending->title(), QStringLiteral("Input sending"));
    EXPECT_EQ(f.lblAlarmResendValue->text(), QStringLiteral("Message is resent if unanswered"));
    EXPECT_TRUE(f.txtBaseId->isEnabled());
    EXPECT_TRUE(f.chkRepeaterRadio->isEnabled());
    for (int column = 1; column <= 7; ++column)
        EXPECT_TRUE(window_.InputListColumnShown(column)) << column;

    // The remote role shows grid columns 1..4 only.
    f.rbRemoteRadio->click();
    EXPECT_EQ(pages->tabText(remote), QStringLiteral("Remote Setup"));
    EXPECT_EQ(f.gbAlarmSending->title(), QStringLiteral("Alarm sending"));
    EXPECT_EQ(f.lblAlarmResendValue->text(), QStringLiteral("Alarm is resent if unanswered"));
    for (int column = 1; column <= 7; ++column)
        EXPECT_EQ(window_.InputListColumnShown(column), column <= 4) << column;

    f.chkRepeaterRadio->setChecked(true);
    ASSERT_TRUE(Ok());
    // Byte 78 bears out the role bits. Remote with the repeater box gives 0x02, base adds bit 0 to
    // give 0x03, and stand-alone without the box gives 0x04.
    EXPECT_EQ(image_.GetByte(78), 0x02);
    EXPECT_EQ(image_.GetByte(121), 0x34); // taken from the radio id while Base was chosen

    Open();
    f.rbBaseRadio->click();
    ASSERT_TRUE(Ok());
    // Base: bit 0; the repeater box keeps its state though disabled.
    EXPECT_EQ(image_.GetByte(78), 0x03);
    EXPECT_EQ(image_.GetByte(121), 0x34);
    Open();
    f.rbStandAlone->click();
    f.chkRepeaterRadio->setChecked(false);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetByte(78), 0x04);
}

TEST_F(TelemetryEditor, ARepeaterImageOpensTheRepeaterForm)
{
    // 0x2F includes the repeater radio bit 0x08 and the input bit 0x20, so the window opens in its
    // repeater form.
    image_.SetByte(78, 0x2F);
    Ui::TfrmTelemetry& f = Open();
    EXPECT_TRUE(window_.IsRepeaterForm());
    EXPECT_FALSE(f.gbRole->isEnabled());
    EXPECT_FALSE(f.chkRepeaterRadio->isEnabled());
    EXPECT_FALSE(f.chkRepeaterRadio->isChecked());
    EXPECT_TRUE(f.rbRemoteRadio->isChecked());
    EXPECT_TRUE(f.txtBaseId->isEnabled());
    EXPECT_FALSE(f.PageControl->isTabVisible(f.PageControl->indexOf(f.tabBaseSetup)));
    EXPECT_FALSE(f.PageControl->isTabVisible(f.PageControl->indexOf(f.tabRemoteSetup)));
    EXPECT_TRUE(f.PageControl->isTabVisible(f.PageControl->indexOf(f.tabAdvanced)));
    EXPECT_TRUE(f.PageControl->isTabVisible(f.PageControl->indexOf(f.tabOutputReset)));
    // Ctrl+Tab goes round the shown pages only.
    QList<QWidget*> visited;
    // Four Ctrl+Tab presses from the first page go round the three shown pages and wrap back to
    // tabAdvanced.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(f.PageControl, Qt::Key_Tab, Qt::ControlModifier);
        visited << f.PageControl->currentWidget();
    }
    EXPECT_EQ(visited, (QList<QWidget*>{f.tabAdvanced, f.tabOutputReset, f.tabTelemetrySetup, f.tabAdvanced}));
    f.txtBaseId->setText(QStringLiteral("61"));
    ASSERT_TRUE(Ok());
    // The role bits 0..2 are cleared and the repeater bits 0x28 kept, so 0x2F becomes 0x28.
    EXPECT_EQ(image_.GetByte(78), 0x28);
    EXPECT_EQ(image_.GetByte(121), 0x61);

    // A telemetry image afterwards has its role back.
    image_.SetByte(78, 0x01);
    Open();
    EXPECT_FALSE(window_.IsRepeaterForm());
    EXPECT_TRUE(f.gbRole->isEnabled());
    EXPECT_TRUE(f.rbBaseRadio->isChecked());
    EXPECT_TRUE(f.PageControl->isTabVisible(f.PageControl->indexOf(f.tabBaseSetup)));
    window_.reject();
}

// ---------------------------------------------------------------- power save

TEST_F(TelemetryEditor, PowerSaveNeedsTheLeadInDelay)
{
    const QString text = QStringLiteral(
        "If lead in delay is not enabled then Power Save\ncannot be used and has been automatically disabled.");
    // Power save is set in byte 70 while the factory lead-in stays off.
    image_.SetByte(70, image_.GetByte(70) | 0x08);
    Ui::TfrmTelemetry& f = Open();
    ASSERT_TRUE(f.chkEnablePowerSave->isChecked());
    ASSERT_FALSE(f.chkLeadInDelay->isChecked());
    // OK still closes, but it warns and clears the power save bit.
    ASSERT_TRUE(Ok());
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, text);
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Power Save disabled"));
    EXPECT_EQ(dialogs_.messages[0].icon, Icon::Warning);
    EXPECT_EQ(image_.GetByte(70) & 0x08, 0);

    // Leaving either box while they disagree says so at once.
    dialogs_.messages.clear();
    Open();
    f.chkEnablePowerSave->setChecked(true);
    f.chkLeadInDelay->setFocus();
    // The exit handler is called directly while the focus is elsewhere. It unchecks the box and
    // gives it back the focus.
    window_.chkEnablePowerSaveExit();
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, text);
    EXPECT_FALSE(f.chkEnablePowerSave->isChecked());
    EXPECT_EQ(window_.focusWidget(), f.chkEnablePowerSave);

    f.chkEnablePowerSave->setChecked(true);
    // The lead-in box's exit handler runs the same check, so a second message appears.
    window_.chkLeadInDelayExit();
    EXPECT_EQ(dialogs_.messages.size(), 2);
    EXPECT_FALSE(f.chkEnablePowerSave->isChecked());

    // With lead in, power save stays.
    f.chkLeadInDelay->setChecked(true);
    f.chkEnablePowerSave->setChecked(true);
    // With both boxes checked, neither handler warns and OK keeps the power save bit.
    window_.chkEnablePowerSaveExit();
    window_.chkLeadInDelayExit();
    EXPECT_EQ(dialogs_.messages.size(), 2);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(dialogs_.messages.size(), 2);
    EXPECT_EQ(image_.GetByte(70) & 0x08, 0x08);
}

TEST_F(TelemetryEditor, TabbingOutOfThePowerSaveBoxRunsTheGuard)
{
    Ui::TfrmTelemetry& f = Open();
    window_.activateWindow();
    // Real key presses move the focus only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    f.chkLeadInDelay->setChecked(false);
    f.chkEnablePowerSave->setFocus(Qt::TabFocusReason);
    f.chkEnablePowerSave->setChecked(true);
    QTest::keyClick(f.chkEnablePowerSave, Qt::Key_Tab);
    // The test waits for the message instead of assuming it is there when the key press returns.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs_.messages.isEmpty(); }, 3000));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Power Save disabled"));
    EXPECT_FALSE(f.chkEnablePowerSave->isChecked());
    EXPECT_EQ(window_.focusWidget(), f.chkEnablePowerSave);
    window_.reject();
}

// ---------------------------------------------------------------- input grid

TEST_F(TelemetryEditor, GridCellsWriteTheImageAtOnce)
{
    Ui::TfrmTelemetry& f = Open();
    // Stand-alone shows all seven columns, so every cell in the cases can be edited.
    f.rbStandAlone->click();
    // Input rows and columns are counted from 1. Input 2's bytes are 81 (trigger), 89 (level) and
    // 97 (averaging). Level percent is stored as percent × 255 / 100 with the fraction dropped: 20
    // gives 51 and 50 gives 127. Dest ID −1 is stored as 255, and 0 shows an empty cell.
    struct Case {
        int input;
        int column;
        const char* typed;
        int address;
        int stored;
        const char* shown;
    } cases[] = {
        {2, 2, "Rising edge - auto reset", 81, 0x60, "Rising edge - auto reset"},
        {2, 3, "20", 89, 51, "20"},
        {2, 3, "50", 89, 127, "50"},
        {2, 3, "100", 89, 255, "100"},
        {2, 4, "250", 97, 250, "250"},
        {2, 5, "Yes", 81, 0x64, "Yes"},
        {2, 6, "5", 193, 5, "5"},
        {2, 6, "100", 192, 10, "100"},
        {2, 6, "-1", 192, 255, "-1"},
        {2, 6, "0", 192, 0, ""},
        {2, 7, "8", 207, 8, "8"},
        {6, 1, "Yes", 85, 0x10, "Yes"},
    };
    for (const Case& c : cases) {
        // The cell must be editable before a value is offered to it.
        ASSERT_TRUE(window_.InputListCanEditCell(c.input, c.column)) << c.input << "/" << c.column;
        // Validate writes into the image at once, before OK.
        ASSERT_TRUE(window_.InputListCellValidate(c.input, c.column, QString::fromLatin1(c.typed)));
        EXPECT_EQ(image_.GetByte(c.address), c.stored) << c.typed;
        EXPECT_EQ(window_.InputListText(c.input, c.column), QString::fromLatin1(c.shown)) << c.typed;
    }
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_FALSE(window_.InputListCanEditCell(2, 1)); // inputs 1..4 are digital
    EXPECT_EQ(window_.InputListText(2, 1), QStringLiteral("n/a"));

    // Back to "Not enabled": the row's later cells empty and locked.
    ASSERT_TRUE(window_.InputListCellValidate(2, 2, QStringLiteral("Not enabled")));
    for (int column = 3; column <= 7; ++column) {
        EXPECT_EQ(window_.InputListText(2, column), QString()) << column;
        EXPECT_FALSE(window_.InputListCanEditCell(2, column)) << column;
    }
    EXPECT_EQ(image_.GetByte(89), 255); // kept, only hidden
    ASSERT_TRUE(Ok());
    // Only the polarity bit 0x04 is left in byte 81 once the trigger is "Not enabled".
    EXPECT_EQ(image_.GetByte(81), 0x04);
}

TEST_F(TelemetryEditor, ARefusedCellSaysWhyAndWritesNothing)
{
    // Input 1 is set to change of state, with 17 at 96 as its averaging value.
    image_.SetByte(80, 0xE0); // input 1: change of state
    image_.SetByte(96, 17);
    Open();
    // 251 is one more than the averaging limit of 250.
    EXPECT_FALSE(window_.InputListCellValidate(1, 4, QStringLiteral("251")));
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Please enter a number from\n0 to 250."));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Invalid Entry."));
    EXPECT_EQ(dialogs_.messages[0].icon, Icon::Warning);
    EXPECT_EQ(image_.GetByte(96), 17);
    // The cell keeps showing the byte's old value.
    EXPECT_EQ(window_.InputListText(1, 4), QStringLiteral("17"));
}

TEST_F(TelemetryEditor, AnUnmatchedTriggerShowsAnEmptyCellAndKeepsItsBits)
{
    // Input 3 matches no choice; input 2 before it shows a choice.
    image_.SetByte(81, 0xE0);
    // 0x2B matches none of the trigger choices; 51 at byte 90 is a 20% level.
    image_.SetByte(82, 0x2B);
    image_.SetByte(90, 51);
    Open();
    EXPECT_EQ(window_.InputListText(2, 2), QStringLiteral("Change of state"));
    EXPECT_EQ(window_.InputListText(3, 2), QString());
    EXPECT_EQ(window_.InputListText(3, 3), QStringLiteral("20"));
    // An unmatched trigger still leaves the later cells editable.
    EXPECT_TRUE(window_.InputListCanEditCell(3, 3));
    ASSERT_TRUE(Ok());
    // OK writes the unmatched bits back unchanged.
    EXPECT_EQ(image_.GetByte(82), 0x2B);
}

TEST_F(TelemetryEditor, CancelEscapeAndTheCloseBoxPutTheGridBack)
{
    // Each way of closing without OK is tried in turn, and each starts from the bytes the last one
    // left.
    for (CloseWay way : kCloseWays) {
        const QByteArray before = Bytes();
        Ui::TfrmTelemetry& f = Open();
        f.rbStandAlone->click();
        ASSERT_TRUE(window_.InputListCellValidate(1, 2, QStringLiteral("Falling edge - base reset")));
        ASSERT_TRUE(window_.InputListCellValidate(1, 3, QStringLiteral("40")));
        ASSERT_TRUE(window_.InputListCellValidate(8, 6, QStringLiteral("-1")));
        ASSERT_TRUE(window_.InputListCellValidate(8, 7, QStringLiteral("4")));
        ASSERT_TRUE(window_.InputListCellValidate(8, 4, QStringLiteral("3")));
        // The grid has already changed the image, so restoring it is the window's work when it
        // closes.
        ASSERT_NE(Bytes(), before);
        f.txtSystemId->setText(QStringLiteral("456"));
        EXPECT_TRUE(CloseWithoutOk(window_, f.CancelBtn, way));
        EXPECT_EQ(Bytes(), before) << CloseWayName(way);
    }
}

// A cell being edited when the window is closed any way but OK writes
// nothing.
TEST_F(TelemetryEditor, ACellStillBeingEditedAtCancelWritesNothing)
{
    // A change-of-state input shows a spin box in its level cell.
    image_.SetByte(80, 0xE0); // input 1: change of state
    const QByteArray before = Bytes();
    for (bool closeBox : {false, true}) {
        Ui::TfrmTelemetry& f = Open();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        f.PageControl->setCurrentWidget(f.tabRemoteSetup);
        QTableWidget* grid = f.InputList;
        grid->setFocus();
        // Grid model columns start at 0, while the InputList helpers start at 1, so model column 2
        // is the level.
        grid->setCurrentCell(0, 2);
        grid->edit(grid->model()->index(0, 2));
        auto* spin = grid->findChild<QSpinBox*>();
        ASSERT_NE(spin, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([spin] { return spin->hasFocus(); }, 3000));
        // The value is changed in the editor but never committed.
        spin->setValue(77);
        if (closeBox)
            window_.close();
        else
            window_.reject();
        // Pending events are run, so any commit the closing could cause would happen before the
        // bytes are checked.
        QCoreApplication::processEvents();
        EXPECT_FALSE(window_.isVisible());
        EXPECT_EQ(Bytes(), before) << (closeBox ? "close box" : "Cancel");
    }
}

// The cell editors the user works with: a list commits when an item is
// picked from it, a spinner when Enter is pressed.
TEST_F(TelemetryEditor, CellEditorsCommitIntoTheImage)
{
    Ui::TfrmTelemetry& f = Open();
    f.rbStandAlone->click();
    f.PageControl->setCurrentWidget(f.tabRemoteSetup);
    QTableWidget* grid = f.InputList;

    // Row 4, model column 1 is input 5's trigger.
    grid->setCurrentCell(4, 1);
    grid->edit(grid->model()->index(4, 1)); // input 5, trigger
    auto* list = grid->findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isEditable());
    // A fixed list of six trigger choices, with no free text.
    EXPECT_EQ(list->count(), 6);
    EXPECT_EQ(list->currentText(), QStringLiteral("Not enabled"));
    // The arrow keys move through the list without committing.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), 2);
    // Moving with the arrow keys leaves the trigger bits of byte 84 untouched.
    EXPECT_EQ(image_.GetByte(84) & 0xE8, 0x00);
    list->showPopup();
    list->hidePopup(); // as when an item is picked
    // Closing the popup commits index 2, "Falling edge - base reset", as 0xA8.
    EXPECT_EQ(image_.GetByte(84) & 0xE8, 0xA8);
    // The editor closes asynchronously, so the test waits for it to go.
    ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->findChild<QComboBox*>() == nullptr; }, 3000));
    EXPECT_EQ(window_.InputListText(5, 2), QStringLiteral("Falling edge - base reset"));

    grid->setCurrentCell(4, 2);
    grid->edit(grid->model()->index(4, 2)); // level
    auto* spin = grid->findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), 0);
    EXPECT_EQ(spin->maximum(), 100);
    spin->setValue(20);
    // Enter commits the spin box: 20% is stored as 51 at byte 92.
    QTest::keyClick(spin, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return image_.GetByte(92) == 51; }, 3000));
    // Enter accepted the cell only: the window is still open.
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(window_.InputListText(5, 3), QStringLiteral("20"));

    // A refused choice: the message once the editor has closed, and the
    // cell edited again.
    grid->setCurrentCell(4, 3);
    grid->edit(grid->model()->index(4, 3));
    list = grid->findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 256);
    list->setCurrentIndex(253);
    list->hidePopup();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs_.messages.isEmpty(); }, 3000));
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Please enter a number from\n0 to 250."));
    EXPECT_EQ(image_.GetByte(100), 0);
    ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->findChild<QComboBox*>() != nullptr; }, 3000));
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(4, 3));
}

TEST_F(TelemetryEditor, GridTitles)
{
    Ui::TfrmTelemetry& f = Open();
    const char* titles[] = {"Enable Analog", "Trigger Options", "Trigger level % of FSD",
                            "Trigger averaged over 'X' seconds", "Invert Polarity", "Dest ID", "Dest Output"};
    // The column titles in order, model columns 0..6.
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(f.InputList->horizontalHeaderItem(column)->text(), QString::fromLatin1(titles[column]));
    // The row titles run from Input1 to Input8.
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(f.InputList->verticalHeaderItem(row)->text(), QStringLiteral("Input%1").arg(row + 1));
    window_.reject();
}

// ---------------------------------------------------------------- input route

TEST_F(TelemetryEditor, TheRouteTableReachesTheImageOnlyAtOk)
{
    // Value 12 is item 3, "Input 4", for logical input 1.
    image_.SetByte(232, 12);
    Ui::TfrmTelemetry& f = Open();
    f.rbRemoteRadio->click();
    // The routing window runs modally; pick "Output 8" for logical input 1
    // and remap input 5, then Ok.
    QTimer::singleShot(0, &route_, [this] {
        EXPECT_TRUE(route_.isVisible());
        EXPECT_EQ(route_.Form().cbInput1->currentText(), QStringLiteral("Input 4"));
        // Index 15 is "Output 8", stored as value 8. Clicking chkInput5 gives input 5 the value
        // 13, which is "Input 5".
        route_.Form().cbInput1->setCurrentIndex(15);
        route_.Form().chkInput5->click();
        route_.Form().btnOk->click();
    });
    f.btnInputRoute->click();
    EXPECT_EQ(window_.RouteCopy(), (RouteTable{8, 0, 0, 0, 13, 0, 0, 0}));
    // Only the window's copy has changed; the image still holds 12 and 0.
    EXPECT_EQ(image_.GetByte(232), 12);
    EXPECT_EQ(image_.GetByte(236), 0);

    // Cancel in the routing window keeps the copy.
    QTimer::singleShot(0, &route_, [this] {
        route_.Form().chkInput2->click();
        route_.Form().btnCancel->click();
    });
    f.btnInputRoute->click();
    EXPECT_EQ(window_.RouteCopy(), (RouteTable{8, 0, 0, 0, 13, 0, 0, 0}));

    // OK writes the copy into 232..239.
    ASSERT_TRUE(Ok());
    const int expected[] = {8, 0, 0, 0, 13, 0, 0, 0};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(image_.GetByte(232 + n), expected[n]) << n;

    // Cancel after editing the routes leaves the image alone.
    Open();
    QTimer::singleShot(0, &route_, [this] {
        route_.Form().chkInput1->click();
        route_.Form().btnOk->click();
    });
    f.btnInputRoute->click();
    // Rejecting the main window drops the route edits accepted in the routing window, so byte 232
    // keeps 8.
    window_.reject();
    EXPECT_EQ(image_.GetByte(232), 8);
}

// ---------------------------------------------------------------- help and layout

TEST_F(TelemetryEditor, HelpLinesFollowTheFocus)
{
    Ui::TfrmTelemetry& f = Open();
    struct Case {
        QWidget* control;
        const char* line;
    } cases[] = {
        {f.OKBtn, "The OK button exits the screen and saves any changes."},
        {f.CancelBtn, "The Cancel button exits the screen and discards any changes."},
        {f.txtSystemId, "Enter the 3 digit System ident."},
        {f.lblRemoteId, "Enter the 2 digit Ident for this radio."},
        {f.chkEnablePowerSave, "Enabled power save mode."},
        {f.GroupBox6, "These system parameters must not be altered without advice from ZYN."},
        {f.lblAlarmOnTimeValue, "Set the On time of the external alarm output."},
        {f.chkOutputState5, "Set the state of the outputs for the first time the radio is powered up in the field."},
        {f.edRst4, "The output will be reset automatically after the specified number of seconds (max is 30000 sec). "
                   "Set to '0' to disable the 'reset' function."},
        {f.chkLidTone, ""},
        {f.cmbGroupCall, ""},
    };
    for (const Case& c : cases) {
        // Another control's line is shown first, so the Enter event must replace it.
        window_.Help().Show(f.OKBtn == c.control ? f.CancelBtn : f.OKBtn); // something else first
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(c.control, &enter);
        // An empty expected line means the control brings no help text.
        EXPECT_EQ(window_.HelpLine(), QString::fromLatin1(c.line)) << c.control->objectName().toStdString();
    }
    // And with the focus.
    window_.Help().Show(f.OKBtn);
    // Gaining the focus shows the same line as the pointer entering.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f.edRst4, &focus);
    EXPECT_TRUE(window_.HelpLine().startsWith(QStringLiteral("The output will be reset")));

    f.rbStandAlone->click();
    QEvent enter(QEvent::Enter);
    // The grid's line depends on the role: stand-alone gives the input configuration text, and
    // remote gives the trigger options text.
    QCoreApplication::sendEvent(f.InputList->viewport(), &enter);
    EXPECT_TRUE(window_.HelpLine().startsWith(QStringLiteral("Configure inputs: each input")));
    f.rbRemoteRadio->click();
    window_.Help().Show(f.OKBtn);
    QCoreApplication::sendEvent(f.InputList->viewport(), &enter);
    EXPECT_EQ(window_.HelpLine(), QStringLiteral("Select input trigger options."));
    window_.reject();
}

// Tab goes through each page top to bottom, then to OK and Cancel.
TEST_F(TelemetryEditor, TabFollowsTheVisualOrder)
{
    Ui::TfrmTelemetry& f = Open();
    // Follows the focus chain the way Tab does. It skips widgets without tab focus and widgets
    // that pass their focus to a proxy, and stops if it comes back round to the start.
    auto next = [](QWidget* w) {
        QWidget* n = w->nextInFocusChain();
        // Tab skips what hands its focus on (a spin box's text field).
        while (n != w && (!(n->focusPolicy() & Qt::TabFocus) || n->focusProxy()))
            n = n->nextInFocusChain();
        return n;
    };
    // Each run is checked pair by pair only; the runs are separate stretches of the order.
    const QList<QList<QWidget*>> runs = {
        {f.rbStandAlone, f.chkRepeaterRadio, f.chkEnablePowerSave, f.txtSystemId, f.txtRemoteId, f.txtBaseId},
        {f.hsbAlarmRepeats, f.hsbAlarmOnTime, f.hsbAlarmOffTime, f.chkBeepAlert, f.rbContinousBeep},
        {f.cmbAlarmResendValue, f.chkOutputState1, f.chkOutputState2},
        {f.chkOutputState8, f.edOutputGrp, f.InputList, f.btnInputRoute, f.chkLeadInDelay, f.hsbLeadInDelay,
         f.chkLidTone, f.chkLeadOutEnabled, f.hsbIgnoreAfterSend, f.hsbBaseRespond, f.hsbRespondDelay,
         f.hsbRepeaterIgnoreAfterSend, f.hsbRepeaterForwardDelay, f.hsbResendDelayValue, f.cmbGroupCall, f.edRst1,
         f.edRst2},
        {f.edRst8, f.OKBtn, f.CancelBtn},
    };
    for (const QList<QWidget*>& run : runs)
        for (int i = 0; i + 1 < run.size(); ++i)
            EXPECT_EQ(next(run[i])->objectName(), run[i + 1]->objectName()) << run[i]->objectName().toStdString();
    window_.reject();
}

TEST_F(TelemetryEditor, CaptionsAndTheWindowFitsTheScreen)
{
    Ui::TfrmTelemetry& f = Open();
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Telemetry Radio Setup"));
    EXPECT_EQ(f.rbStandAlone->text(), QStringLiteral("Set \"Radio to Radio\" mode"));
    EXPECT_EQ(f.lblRst1->text(), QStringLiteral("Output 1  Reset Time"));
    EXPECT_EQ(f.chkLeadOutEnabled->text(), QStringLiteral("Enable selcall TX lead out delay (100ms)"));
    EXPECT_EQ(f.PageControl->currentIndex(), 0);
    EXPECT_EQ(f.lblSystemId->buddy(), f.txtSystemId);
    EXPECT_EQ(f.lblRst8->buddy(), f.edRst8);
    EXPECT_EQ(f.OutputGroupingLabel->buddy(), f.edOutputGrp);
    EXPECT_FALSE(f.cmbAlarmResendValue->isEditable());
    EXPECT_FALSE(f.cmbGroupCall->isEditable());
    // The larger of the size hint and the minimum size hint must fit within 1024 × 740.
    const QSize size = window_.sizeHint().expandedTo(window_.minimumSizeHint());
    EXPECT_LE(size.width(), 1024);
    EXPECT_LE(size.height(), 740);
    window_.reject();
}

} // namespace
