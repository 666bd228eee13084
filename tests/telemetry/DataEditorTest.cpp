// "Data Radio Setup" on images made here: controls set, OK or Cancel
// pressed, image bytes checked.
#include "telemetry/Data_edit.h"

#include "EditorTest.h"
#include "telemetry/DataTelemetryFields.h"
#include "telemetry/Data_tele.h"
#include "telemetry/Io_route.h"
#include "telemetry/Rawbytes.h"
#include "ui/HelpPanel.h"
#include "ui_Data_edit.h"
#include "ui_Rawbytes.h"

#include <QComboBox>
#include <QFile>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

using Icon = Dialogs::Icon;

// Setting byte 50 to 1 turns the factory image into a data radio's, as DataImage does in the
// fields tests. SetUp loads it before every test, and tests that need other data call Use again.
QByteArray DataImageBytes()
{
    QByteArray data = FactoryImageBytes();
    data[50] = 1;
    return data;
}

// Fixture around one TfrmData window that reads and writes image_ and reports through dialogs_,
// both from EditorTest. The route and raw bytes windows are its helpers, and a test may open the
// same window more than once.
class DataEditor : public EditorTest {
protected:
    void SetUp() override { Use(DataImageBytes()); }



    // The advanced flag is set before the window opens because opening decides whether the raw
    // bytes group shows. The returned form gives tests the controls by name.
    Ui::TfrmData& Open(bool advanced = false)
    {
        window_.SetAdvanced(advanced);
        return OpenWindow(window_);
    }

    // Tests assert a true result before they read stored bytes. ABadFieldAtOkStoresNothing clicks
    // OKBtn directly instead, since there the window must stay open.
    bool Ok() { return PressOk(window_); }

    // Types text into a field and leaves it with Tab, as the user would.
    void TypeAndLeave(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        // A focus-out with the Tab reason is what runs the field's leave handling, such as padding
        // "3.5" to "003.005"; setText alone does not get there.
        QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(field, &tab);
        QCoreApplication::processEvents(); // put right once the focus has settled
    }

    TfrmInputRoute route_;
    TfrmRawBytes raw_;
    // Declared after route_ and raw_ so both exist when the window is built with references to
    // them, since members are built in declaration order.
    TfrmData window_{image_, dialogs_, route_, raw_};
};

// ---------------------------------------------------------------- untouched

TEST_F(DataEditor, UntouchedOkOnTheFactoryDataImageChangesOnlyTheNamedBytes)
{
    const QByteArray before = Bytes();
    Ui::TfrmData& f = Open();
    // With no earlier page chosen, the modem page is the one shown.
    EXPECT_EQ(f.PageControl->currentWidget(), f.tabModem);
    ASSERT_TRUE(Ok());
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    // 0xFFFF is no high-speed rate: stored as off; TOT 255 reads 127 and is
    // stored 254.
    const std::map<int, int> changed = {{416, 0}, {417, 0}, {54, 254}};
    // All 2048 bytes are compared, so a stray write anywhere in the image fails with its address.
    for (int a = 0; a < 2048; ++a) {
        const auto it = changed.find(a);
        EXPECT_EQ(static_cast<uint8_t>(Bytes()[a]), it == changed.end() ? static_cast<uint8_t>(before[a]) : it->second)
            << "address " << a;
    }
}

// The window's untouched OK writes exactly what the settings' own load and
// store write, on images of every modem type.
TEST_F(DataEditor, UntouchedOkStoresWhatTheControlsWereLoadedWith)
{
    // Seeded generators give the same random image on every run, so a failing seed can be run
    // again.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 gen(seed);
        QByteArray data(2048, '\0');
        for (char& c : data)
            c = static_cast<char>(gen());
        // Byte 50 must be 1 for the image to be a data radio's, as in DataImageBytes.
        data[50] = 1;
        Use(data);
        // Values the number fields take.
        image_.SetWord(438, (1 + gen() % 300) * 100);
        for (int n = 0; n < 3; ++n) {
            // PortBase(n) + 18 is the port's transmit delay word, kept to 0..2000, and + 6 is its
            // keyup character count, kept to 0..8000. With port 1 based at 340, they land at 358
            // and 346.
            image_.SetWord(DataField::PortBase(n) + 18, gen() % 2001);
            image_.SetWord(DataField::PortBase(n) + 6, gen() % 8001);
        }
        // The expected image is a copy wrapped by its own EEPROM, so Load and Store normalise it
        // without touching bytes_. OK must then write exactly the same 2048 bytes.
        std::array<uint8_t, 2048> expected = bytes_;
        EEPROM expectedImage(expected.data(), 2048);
        DataSettings::Load(expectedImage).Store(expectedImage);
        DataTelemetrySettings::Load(expectedImage).Store(expectedImage);

        Open();
        // The last message text, when there is one, tells which range check refused the seed.
        ASSERT_TRUE(Ok()) << "seed " << seed << ": "
                          << (dialogs_.messages.isEmpty() ? "" : dialogs_.messages.last().text.toStdString());
        for (int a = 0; a < 2048; ++a)
            EXPECT_EQ(bytes_[a], expected[a]) << "address " << a << " seed " << seed;
    }
}

TEST_F(DataEditor, CancelEscapeAndTheCloseBoxLeaveTheImage)
{
    // For each way of closing, three controls are changed first. An untouched image then proves
    // the changes were dropped, not just never made.
    for (CloseWay way : kCloseWays) {
        const QByteArray before = Bytes();
        Ui::TfrmData& f = Open();
        f.rbBasicByte->click();
        f.txtLetTime->setText(QStringLiteral("99"));
        f.edTOT->setValue(3);
        EXPECT_TRUE(CloseWithoutOk(window_, f.CancelBtn, way));
        EXPECT_EQ(Bytes(), before) << CloseWayName(way);
    }
}

// ---------------------------------------------------------------- modem page

TEST_F(DataEditor, RadioAddressAndRetryDelay)
{
    Ui::TfrmData& f = Open();
    // Each group is padded to three digits when the field is left.
    TypeAndLeave(f.meditRadioAddress, QStringLiteral("3.5"));
    EXPECT_EQ(f.meditRadioAddress->text(), QStringLiteral("003.005"));
    TypeAndLeave(f.meditRadioAddress, QStringLiteral("192.168"));
    EXPECT_EQ(f.meditRadioAddress->text(), QStringLiteral("192.168"));
    f.txtRetryDelay->setText(QStringLiteral("125"));
    ASSERT_TRUE(Ok());
    // The address is one word: the first group is the high byte at 429 and the second the low byte
    // at 428.
    EXPECT_EQ(image_.GetByte(428), 168);
    EXPECT_EQ(image_.GetByte(429), 192);
    // Retry delay is kept in 10 ms units, truncated: 125 becomes byte 12, which reads back as 120.
    EXPECT_EQ(image_.GetByte(423), 12);
    // Reopening reloads every control from the stored image.
    Open();
    EXPECT_EQ(f.meditRadioAddress->text(), QStringLiteral("192.168"));
    EXPECT_EQ(f.txtRetryDelay->text(), QStringLiteral("120"));
    window_.reject();
}

TEST_F(DataEditor, OverAirFormatAndHighSpeed)
{
    // 9000 is above the high-speed range that HighSpeed::IsOn accepts, so the box starts
    // unchecked.
    image_.SetWord(416, 9000);
    Ui::TfrmData& f = Open();
    f.rb9600->click();
    EXPECT_TRUE(f.chkHighSpeedEnable->isVisible());
    EXPECT_FALSE(f.chkHighSpeedEnable->isChecked()); // 9000 is no rate
    EXPECT_FALSE(f.seHighSpeedBaud->isEnabled());
    // While high speed is off, the 9600 button's caption is "7200". Turning it on renames the
    // button and sets the rate to 7200.
    EXPECT_EQ(f.rb9600->text(), QStringLiteral("7200"));
    f.chkHighSpeedEnable->click();
    EXPECT_EQ(f.seHighSpeedBaud->value(), 7200);
    EXPECT_TRUE(f.seHighSpeedBaud->isEnabled());
    EXPECT_EQ(f.rb9600->text(), QStringLiteral("Hi-Speed"));
    f.seHighSpeedBaud->setValue(5000);
    ASSERT_TRUE(Ok());
    // Bits 3 and 6 of 421 select 7200, and bits 6 and 7 of 422 stay clear. The rate word at 416
    // holds the spin box value.
    EXPECT_EQ(image_.GetByte(421) & 0x48, 0x48);
    EXPECT_EQ(image_.GetByte(422) & 0xC0, 0x00);
    EXPECT_EQ(image_.GetWord(416), 5000u);

    Open();
    EXPECT_TRUE(f.chkHighSpeedEnable->isChecked());
    EXPECT_EQ(f.seHighSpeedBaud->value(), 5000);
    // V23 hides the high-speed box, yet a click still unchecks it. That puts the rate back to 7200
    // and the caption back to "7200".
    f.rbv23->click();
    EXPECT_FALSE(f.chkHighSpeedEnable->isVisible());
    f.chkHighSpeedEnable->click(); // unchecked: off
    EXPECT_EQ(f.seHighSpeedBaud->value(), 7200);
    EXPECT_EQ(f.rb9600->text(), QStringLiteral("7200"));
    ASSERT_TRUE(Ok());
    // V23 clears 421 bits 3 and 6 and sets 422 bit 6. With high speed off, the rate word is stored
    // as 0.
    EXPECT_EQ(image_.GetByte(421) & 0x48, 0x00);
    EXPECT_EQ(image_.GetByte(422) & 0xC0, 0x40);
    EXPECT_EQ(image_.GetWord(416), 0u);
}

TEST_F(DataEditor, TimeOutIsKeptInItsRange)
{
    // 255 is beyond what the spin box holds; it reads as 127 because the byte is halved.
    image_.SetByte(54, 255);
    Ui::TfrmData& f = Open();
    EXPECT_EQ(f.edTOT->value(), 127);
    EXPECT_EQ(f.edTOT->maximum(), 127);
    f.edTOT->setFocus();
    f.edTOT->selectAll();
    // Typed keys cannot push the value past the 127 maximum.
    QTest::keyClicks(f.edTOT, QStringLiteral("200"));
    EXPECT_LE(f.edTOT->value(), 127);
    f.edTOT->setValue(127);
    ASSERT_TRUE(Ok());
    // 127 is stored doubled, as 254.
    EXPECT_EQ(image_.GetByte(54), 254);
    EXPECT_EQ(f.txtDmute->maximum(), 300);
}

TEST_F(DataEditor, TheAsynchronousTypeHidesTheTelemetryPageAndWritesDmute)
{
    Ui::TfrmData& f = Open();
    // The tab index is taken once and used after the type changes, since the tab is hidden, not
    // removed.
    const int telemetryPage = f.PageControl->indexOf(f.tabTelemetry);
    EXPECT_TRUE(f.PageControl->isTabVisible(telemetryPage));
    EXPECT_FALSE(f.txtDmute->isVisibleTo(&window_));
    // Async makes port 2 the asynchronous port and disables the choices async does not allow. It
    // also shows the dmute field, which Packet hides.
    f.rbAsync->click();
    EXPECT_FALSE(f.PageControl->isTabVisible(telemetryPage));
    EXPECT_FALSE(f.PageControl->isTabEnabled(telemetryPage));
    EXPECT_EQ(f.rbP2PassThrough->text(), QStringLiteral("Asynchronous Port"));
    EXPECT_TRUE(f.rbP2PassThrough->isChecked());
    EXPECT_TRUE(f.txtDmute->isVisibleTo(&window_));
    EXPECT_FALSE(f.rb4800->isEnabled());
    EXPECT_FALSE(f.txtDTP->isEnabled());
    EXPECT_FALSE(f.gbP2Hardware->isEnabled());
    EXPECT_TRUE(f.chkResync->isEnabled());
    EXPECT_FALSE(f.chkPsEnable->isEnabled());
    EXPECT_FALSE(f.gbRawBytes->isVisibleTo(&window_));
    f.txtDmute->setValue(250);
    ASSERT_TRUE(Ok());
    // Dmute is a word at 444. The low two bits 0x02 of 421 mark async, and port 2's type byte at
    // 384 holds Byte Transparent with bits 2, 3 and 6 clear.
    EXPECT_EQ(image_.GetWord(444), 250u);
    EXPECT_EQ(image_.GetByte(421) & 0x03, 0x02);
    EXPECT_EQ(image_.GetByte(384) & 0x4D, 0x01);

    // Shown again, the asynchronous form is back.
    Open();
    // The telemetry page stays hidden on reopen because the stored type is async.
    EXPECT_FALSE(f.PageControl->isTabVisible(telemetryPage));
    EXPECT_EQ(f.txtDmute->value(), 250);
    window_.reject();
}

TEST_F(DataEditor, TheTelemetryPageGoesWithTheAckDelay)
{
    Ui::TfrmData& f = Open();
    const int telemetryPage = f.PageControl->indexOf(f.tabTelemetry);
    f.rbBasicByte->click();
    // Setting it unchecked first makes the next click turn it on, whatever the image held.
    f.chkMultiMode->setChecked(false);
    f.chkMultiMode->click(); // on
    EXPECT_TRUE(f.txtACKdelayTime->isEnabled());
    EXPECT_TRUE(f.PageControl->isTabVisible(telemetryPage));
    EXPECT_TRUE(f.meditRadioAddress->isEnabled());
    // Under Basic Byte without multi-mode, the ack delay, telemetry page, radio address, full
    // duplex and retry count all go; checksum stays.
    f.chkMultiMode->click(); // off
    EXPECT_FALSE(f.txtACKdelayTime->isEnabled());
    EXPECT_FALSE(f.PageControl->isTabVisible(telemetryPage));
    EXPECT_FALSE(f.meditRadioAddress->isEnabled());
    EXPECT_FALSE(f.chkFullDuplex->isEnabled());
    EXPECT_FALSE(f.txtRetryNumber->isEnabled());
    EXPECT_TRUE(f.chkChecksum->isEnabled());
    // Packet brings back the ack delay and telemetry page, disables checksum and multi-mode, and
    // enables full duplex.
    f.rbPacket->click();
    EXPECT_TRUE(f.txtACKdelayTime->isEnabled());
    EXPECT_TRUE(f.PageControl->isTabVisible(telemetryPage));
    EXPECT_FALSE(f.chkChecksum->isEnabled());
    EXPECT_FALSE(f.chkMultiMode->isEnabled());
    EXPECT_TRUE(f.chkFullDuplex->isEnabled());
    window_.reject();
}

// ---------------------------------------------------------------- ports

TEST_F(DataEditor, PortZeroIsAlwaysAZynHeadPort)
{
    image_.SetByte(304, 0x01); // stored as Byte Transparent
    // Under Packet, the factory type, port 0 is forced to ZYN Head, so the stored Byte Transparent
    // is not shown.
    Ui::TfrmData& f = Open();
    EXPECT_TRUE(f.rbP0ZynHead1->isChecked());
    f.rbP0Text1->click();
    // Clicking port 0's Text button does not change what is stored: the type bits still read 0x04,
    // ZYN Head.
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetByte(304) & 0x4F, 0x04);
}

// Basic Byte moves port 1 to Text Mode when the user switches to it, or
// when the stored type is one Basic Byte does not offer; a stored Byte
// Transparent port stays.
TEST_F(DataEditor, BasicByteKeepsAStoredByteTransparentPortOne)
{
    // storedLow is port 1's type byte; checkedBytes says whether Byte Transparent shows checked
    // rather than Text Mode; afterOk is the type bits an untouched OK stores.
    struct Case {
        int storedLow;
        bool checkedBytes;
        int afterOk;
    } cases[] = {
        {0x01, true, 0x01}, // kept
        {0x04, false, 0x00}, // ZYN Head is not offered: Text Mode
        {0x08, false, 0x00},
    };
    for (const Case& c : cases) {
        // Word 0x0001 at 421 selects Basic Byte; 344 is port 1's type byte.
        image_.SetWord(421, 0x0001);
        image_.SetByte(344, c.storedLow);
        Ui::TfrmData& f = Open();
        EXPECT_EQ(f.rbP1PassThrough->isChecked(), c.checkedBytes) << c.storedLow;
        EXPECT_EQ(f.rbP1Text->isChecked(), !c.checkedBytes) << c.storedLow;
        ASSERT_TRUE(Ok());
        EXPECT_EQ(image_.GetByte(344) & 0x4F, c.afterOk) << c.storedLow;
    }
    // Switching to Basic Byte makes port 1 a text port.
    image_.SetWord(421, 0x0000);
    image_.SetByte(344, 0x01);
    Ui::TfrmData& f = Open();
    f.rbBasicByte->click();
    EXPECT_TRUE(f.rbP1Text->isChecked());
    EXPECT_TRUE(f.rbP0ZynHead1->isChecked());
    // ZYN Head is not offered on port 1 under Basic Byte, while port 0 stays ZYN Head.
    EXPECT_FALSE(f.rbP1ZynHead->isEnabled());
    EXPECT_EQ(f.rbP1PassThrough->text(), QStringLiteral("Byte Transparent"));
    // Captions follow the modem type: under Packet they gain "Addressable".
    f.rbPacket->click();
    EXPECT_EQ(f.rbP1PassThrough->text(), QStringLiteral("Addressable Byte Transparent"));
    EXPECT_EQ(f.rbP1PassThroughAck->text(), QStringLiteral("Addressable Byte Transparent with Acknowledge"));
    window_.reject();
}

TEST_F(DataEditor, PortTypeRulesEnableTriggerAndAddressGroups)
{
    Ui::TfrmData& f = Open(); // Packet
    // Text Mode needs neither trigger nor address settings; Byte Transparent with Acknowledge uses
    // both.
    f.rbP1Text->click();
    EXPECT_FALSE(f.gbP1Trigger->isEnabled());
    EXPECT_FALSE(f.gbP1Address->isEnabled());
    f.rbP1PassThroughAck->click();
    EXPECT_TRUE(f.gbP1Trigger->isEnabled());
    EXPECT_TRUE(f.gbP1Address->isEnabled());
    f.chkP1TermChar->setChecked(false);
    f.chkP1TermChar->click();
    EXPECT_TRUE(f.txtP1TermChar->isEnabled());
    f.chkP1TermChar->click();
    EXPECT_FALSE(f.txtP1TermChar->isEnabled());
    // Under Basic Byte, port 2's Byte Transparent gets a trigger group but no address group.
    f.rbBasicByte->click();
    f.rbP2PassThrough->click();
    EXPECT_TRUE(f.gbP2Trigger->isEnabled());
    EXPECT_FALSE(f.gbP2Address->isEnabled());
    window_.reject();
}

// Every port's Xon box enables its margins and timeout, port 0's too.
TEST_F(DataEditor, XonHandshakingEnablesTheMarginsOnEveryPort)
{
    Open();
    for (int n = 0; n < 3; ++n) {
        // Controls are found by their numbered names, so one loop covers ports 0 to 2.
        auto* xon = window_.findChild<QCheckBox*>(QStringLiteral("chkP%1XonHandshake").arg(n));
        auto* margin = window_.findChild<QLineEdit*>(QStringLiteral("txtP%1XonMargin").arg(n));
        auto* timeout = window_.findChild<QLineEdit*>(QStringLiteral("txtP%1XoffTimeout").arg(n));
        // Checking and then clicking leaves the box off with its click handler run, whatever the
        // image held.
        xon->setChecked(true);
        xon->click(); // off
        EXPECT_FALSE(margin->isEnabled()) << n;
        EXPECT_FALSE(timeout->isEnabled()) << n;
        xon->click(); // on
        EXPECT_TRUE(margin->isEnabled()) << n;
        EXPECT_TRUE(timeout->isEnabled()) << n;
    }
    window_.reject();
}

TEST_F(DataEditor, PortFieldsAddressesAndHardware)
{
    Ui::TfrmData& f = Open();
    // Byte Transparent on port 2 enables the address and trigger fields filled below.
    f.rbP2PassThrough->click();
    TypeAndLeave(f.meditP2HiAddress, QStringLiteral("1.2"));
    // The first group, 300, is clamped to 255 when the field is left.
    TypeAndLeave(f.meditP2DefToAddress, QStringLiteral("300.4"));
    EXPECT_EQ(f.meditP2DefToAddress->text(), QStringLiteral("255.004"));
    f.txtP2DelayTx->setText(QStringLiteral("2000"));
    f.txtP2NumCharKeyup->setText(QStringLiteral("8000"));
    f.chkP2TermChar->setChecked(false);
    f.chkP2TermChar->click();
    f.txtP2TermChar->setText(QStringLiteral("7e"));
    f.chkP2XonHandshake->setChecked(false);
    f.chkP2XonHandshake->click();
    f.txtP2XoffTimeout->setText(QStringLiteral("12750"));
    f.cmbP2PortModeBaud->setCurrentIndex(7);
    f.cmbP2PortModeParity->setCurrentIndex(2);
    f.cmbP2PortModeBits->setCurrentIndex(1);
    f.cmbP2PortModeStopBits->setCurrentIndex(1);
    ASSERT_TRUE(Ok());
    // Words are low byte first. 1.2 gives 0x02, 0x01 at 380 and again at 382; 255.4 gives 0x04,
    // 0xFF at 389 and 396. 2000 is 0xD0, 0x07 and 8000 is 0x40, 0x1F. 12750 ms is 255 in 50 ms
    // steps. The hardware byte is baud 7, seven bits 0x08, two stop bits 0x10 and even parity
    // 0x60, with bit 7 written 0.
    const std::map<int, int> bytes = {
        {380, 0x02}, {381, 0x01}, {382, 0x02}, {383, 0x01}, {389, 0x04}, {390, 0xFF}, {396, 0x04}, {397, 0xFF},
        {398, 0xD0}, {399, 0x07}, {386, 0x40}, {387, 0x1F}, {388, 0x7E}, {402, 255}, {395, 0x7F & (7 | 0x08 | 0x10 | 0x60)},
    };
    for (const auto& [address, value] : bytes)
        EXPECT_EQ(image_.GetByte(address), value) << "address " << address;
    // 384 and 385 are checked by mask only, since their other bits belong to settings this test
    // leaves as loaded.
    EXPECT_EQ(image_.GetByte(384) & 0x81, 0x81);
    EXPECT_EQ(image_.GetByte(385) & 0x02, 0x02);
}

TEST_F(DataEditor, ExtraDelayOfPortTwo)
{
    Ui::TfrmData& f = Open();
    // Extra delay is off in the factory image, so its time field starts disabled.
    EXPECT_FALSE(f.txtExtraDelayTime->isEnabled());
    f.chkExtraDelay->click();
    EXPECT_TRUE(f.txtExtraDelayTime->isEnabled());
    f.txtExtraDelayTime->setText(QStringLiteral("100"));
    f.txtDelayTriggerChar->setText(QStringLiteral("2A"));
    ASSERT_TRUE(Ok());
    // Byte 171 packs the switch in bit 7 and the time in the low seven bits, so 100 with the
    // switch on is 0x80 + 100. Byte 172 holds the trigger character, typed as hex.
    EXPECT_EQ(image_.GetByte(171), 0x80 + 100);
    EXPECT_EQ(image_.GetByte(172), 0x2A);
    Open();
    f.chkExtraDelay->click();
    f.txtDelayTriggerChar->setText(QStringLiteral("33"));
    ASSERT_TRUE(Ok());
    // Turning it off clears only bit 7, and the new character 33 is not written.
    EXPECT_EQ(image_.GetByte(171), 100);
    EXPECT_EQ(image_.GetByte(172), 0x2A); // written only while on
}

// ---------------------------------------------------------------- checks

// A bad field at OK: its range message, the focus on it on its own page,
// the window open, nothing stored.
TEST_F(DataEditor, ABadFieldAtOkStoresNothing)
{
    // Each case names a field by object name and gives the text typed into it, its page and the
    // expected message. Its prepare step enables the field first when the factory settings leave
    // it disabled.
    struct Case {
        const char* field;
        const char* typed;
        QWidget* (*page)(Ui::TfrmData&);
        const char* message;
        std::function<void(Ui::TfrmData&)> prepare;
    } cases[] = {
        {"txtACKdelayTime", "300", [](Ui::TfrmData& f) -> QWidget* { return f.tabModem; },
         "Valid values are 0 to 255.\nPlease correct it.", nullptr},
        {"txtDTP", "0", [](Ui::TfrmData& f) -> QWidget* { return f.tabModem; },
         "Valid values are 1 to 300.\nPlease correct it.", nullptr},
        {"txtDTP", "", [](Ui::TfrmData& f) -> QWidget* { return f.tabModem; },
         "Valid values are 1 to 300.\nPlease correct it.", nullptr},
        {"txtRetryDelay", "2551", [](Ui::TfrmData& f) -> QWidget* { return f.tabModem; },
         "Valid values are 0 to 2550.\nPlease correct it.", nullptr},
        {"txtLetTime", "256", [](Ui::TfrmData& f) -> QWidget* { return f.tabModem; },
         "Valid values are 0 to 255.\nPlease correct it.", nullptr},
        {"txtP1DelayTx", "2001", [](Ui::TfrmData& f) -> QWidget* { return f.tabP1; },
         "Valid values are 0 to 2000.\nPlease correct it.", [](Ui::TfrmData& f) { f.rbP1PassThrough->click(); }},
        {"txtP2NumCharKeyup", "8001", [](Ui::TfrmData& f) -> QWidget* { return f.tabP2; },
         "Valid values are 0 to 8000.\nPlease correct it.", [](Ui::TfrmData& f) { f.rbP2PassThrough->click(); }},
        {"txtP0XoffTimeout", "12751", [](Ui::TfrmData& f) -> QWidget* { return f.tabP0; },
         "Valid values are 0 to 12750.\nPlease correct it.", [](Ui::TfrmData& f) { f.chkP0XonHandshake->setChecked(true); f.chkP0XonHandshake->click(); f.chkP0XonHandshake->click(); }},
        {"txtExtraDelayTime", "200", [](Ui::TfrmData& f) -> QWidget* { return f.tabP2; },
         "Valid values are 0 to 127.\nPlease correct it.", [](Ui::TfrmData& f) { f.chkExtraDelay->setChecked(false); f.chkExtraDelay->click(); }},
        {"txtSyncValue", "", [](Ui::TfrmData& f) -> QWidget* { return f.tabModem; },
         "Valid values are 0000 to FFFF.\nPlease correct it.", nullptr},
    };
    // An empty field fails like an out-of-range one, as the txtDTP and txtSyncValue cases show.
    // The port 0 case checks the Xon box and clicks it twice, so it ends on with its handler run.
    for (const Case& c : cases) {
        // Messages from the previous case are cleared, so exactly one new message is expected.
        dialogs_.messages.clear();
        const QByteArray before = Bytes();
        Ui::TfrmData& f = Open();
        if (c.prepare)
            c.prepare(f);
        // A valid change in another field makes an unchanged image prove that OK stored nothing at
        // all, not just nothing from the bad field.
        f.txtLetTime->setText(QStringLiteral("77"));
        auto* field = window_.findChild<QLineEdit*>(QString::fromLatin1(c.field));
        ASSERT_TRUE(field->isEnabled()) << c.field;
        field->setText(QString::fromLatin1(c.typed));
        // OKBtn is clicked directly because the window must stay open for the checks that follow.
        f.OKBtn->click();
        EXPECT_TRUE(window_.isVisible()) << c.field;
        ASSERT_EQ(dialogs_.messages.size(), 1) << c.field;
        EXPECT_EQ(dialogs_.messages[0].text, QString::fromLatin1(c.message)) << c.field;
        EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Invalid value"));
        EXPECT_EQ(dialogs_.messages[0].icon, Icon::Error);
        EXPECT_EQ(Bytes(), before) << c.field;
        EXPECT_EQ(f.PageControl->currentWidget(), c.page(f)) << c.field;
        EXPECT_EQ(window_.focusWidget(), field) << c.field;
        // Closing without storing lets the next case reopen from the same image.
        window_.reject();
    }
}

TEST_F(DataEditor, LeavingAFieldChecksIt)
{
    Ui::TfrmData& f = Open();
    f.txtACKdelayTime->clear();
    // An emptied field is accepted and refilled with the rule's fill text: "000" for the ack
    // delay, "0" for the retry count.
    EXPECT_TRUE(window_.ValueCheck(f.txtACKdelayTime));
    EXPECT_EQ(f.txtACKdelayTime->text(), QStringLiteral("000"));
    f.txtRetryNumber->clear();
    EXPECT_TRUE(window_.ValueCheck(f.txtRetryNumber));
    EXPECT_EQ(f.txtRetryNumber->text(), QStringLiteral("0"));
    f.rbP1PassThrough->click();
    f.txtP1DelayTx->setText(QStringLiteral("5000"));
    // Out of range, ValueCheck returns false and shows the same message as OK. It also switches to
    // the field's page and focuses the field.
    EXPECT_FALSE(window_.ValueCheck(f.txtP1DelayTx));
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Valid values are 0 to 2000.\nPlease correct it."));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Invalid value"));
    EXPECT_EQ(dialogs_.messages[0].icon, Icon::Error);
    EXPECT_EQ(f.PageControl->currentWidget(), f.tabP1);
    EXPECT_EQ(window_.focusWidget(), f.txtP1DelayTx);
    window_.reject();
}

TEST_F(DataEditor, NumberAndHexFieldsDropOtherKeys)
{
    Ui::TfrmData& f = Open();
    f.txtLetTime->clear();
    // Only digits are kept: "1a2-3" becomes "123".
    QTest::keyClicks(f.txtLetTime, QStringLiteral("1a2-3"));
    EXPECT_EQ(f.txtLetTime->text(), QStringLiteral("123"));
    f.txtSyncValue->clear();
    QTest::keyClicks(f.txtSyncValue, QStringLiteral("bEgz12"));
    // Only hex digits are kept, in the case they were typed.
    EXPECT_EQ(f.txtSyncValue->text(), QStringLiteral("bE12"));
    window_.reject();
}

// ---------------------------------------------------------------- raw bytes

TEST_F(DataEditor, RawBytesInterfaceAndItsWindow)
{
    Ui::TfrmData& f = Open();
    EXPECT_FALSE(f.gbRawBytes->isVisibleTo(&window_)); // not advanced, mode off
    window_.reject();
    // Advanced shows the group even with the mode off.
    Open(true);
    EXPECT_TRUE(f.gbRawBytes->isVisibleTo(&window_));
    // Verbatim mode hands port 2 to raw bytes: a label replaces its type buttons, and its trigger
    // and address groups are disabled.
    f.rbRawBytesVerbatim->click();
    EXPECT_FALSE(f.lblP2RawBytes->isHidden());
    EXPECT_TRUE(f.rbP2PassThrough->isHidden());
    EXPECT_FALSE(f.gbP2Trigger->isEnabled());
    EXPECT_FALSE(f.gbP2Address->isEnabled());

    // 4800 is a slow format, which reaches the raw bytes window as slowFormat.
    f.rb4800->click();
    f.txtSyncValue->setText(QStringLiteral("1234"));
    // The click below returns only once the raw bytes window has closed, so this zero timer is
    // what drives the window while it is open.
    QTimer::singleShot(0, &raw_, [this] {
        EXPECT_TRUE(raw_.isVisible());
        EXPECT_EQ(raw_.Form().editFsync2->text(), QStringLiteral("1234"));
        raw_.Form().editFsync2->setText(QStringLiteral("ABCD"));
        raw_.Form().editFsync1->setText(QStringLiteral("0F0F"));
        raw_.Form().btnOk->click();
    });
    f.btnRawBytes->click();
    // OK in the raw bytes window copies its second sync value back into txtSyncValue.
    EXPECT_EQ(f.txtSyncValue->text(), QStringLiteral("ABCD"));
    EXPECT_TRUE(window_.RawBytes().slowFormat);
    ASSERT_TRUE(Ok());
    // The low three bits of 405 hold 5 for verbatim. The first sync value is stored at 412 and the
    // second at 425.
    EXPECT_EQ(image_.GetByte(405) & 0x07, 5);
    EXPECT_EQ(image_.GetWord(412), 0x0F0Fu);
    EXPECT_EQ(image_.GetWord(425), 0xABCDu);

    // Shown again with the mode on: the group shows without Advanced.
    Open(false);
    EXPECT_TRUE(f.gbRawBytes->isVisibleTo(&window_));
    EXPECT_TRUE(f.rbRawBytesVerbatim->isChecked());
    // Cancel in the raw bytes window changes nothing.
    QTimer::singleShot(0, &raw_, [this] {
        raw_.Form().editFsync2->setText(QStringLiteral("0000"));
        raw_.Form().btnCancel->click();
    });
    f.btnRawBytes->click();
    // The raw bytes window's Cancel left txtSyncValue as it was.
    EXPECT_EQ(f.txtSyncValue->text(), QStringLiteral("ABCD"));
    // Turning the mode off restores port 2's type buttons and stores 0 in the low bits of 405.
    f.rbRawBytesOff->click();
    EXPECT_TRUE(f.lblP2RawBytes->isHidden());
    EXPECT_FALSE(f.rbP2PassThrough->isHidden());
    ASSERT_TRUE(Ok());
    EXPECT_EQ(image_.GetByte(405) & 0x07, 0);
}

// ---------------------------------------------------------------- help and look

TEST_F(DataEditor, HelpLinesAndCaptions)
{
    Ui::TfrmData& f = Open();
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Data Radio Setup"));
    // The six tab captions, in page order.
    const char* pages[] = {"Modem Setup", "Port 0", "Port 1", "Port 2", "Port Hardware", "Telemetry"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f.PageControl->tabText(i), QString::fromLatin1(pages[i]));
    EXPECT_EQ(f.chkP0AddChToAddr->text(), QStringLiteral("Add Ch Number  to Port Addresses"));
    EXPECT_EQ(f.lblSyncValue->buddy(), f.txtSyncValue);
    struct Case {
        QWidget* control;
        const char* line;
    } cases[] = {
        {f.txtACKdelayTime, "Delay time between receiving a valid packet and sending a response."},
        {f.rbAsync, "Use Port2 for Asynchronous tx/rx (max: 2400bps)."},
        {f.rb9600, "GMSK, 7200bps (note: firmware v2.13g or later)"},
        {f.rbP1GpsListen, "Listen to a NMEA compatible talker device."},
        {f.txtP2XoffTimeout, "Restart communication to host after a timeout"},
        {f.edTOT, "Set Timeout Timer value in seconds. Set to '0' to disable TOT."},
        {f.chkP2FrmAddbefore,
         "If enabled, insert the 'From' address of the incoming data packet before the transparent data bytes"},
        {f.chkP1FrmAddbefore, ""},
        {f.rbRawBytesOff, ""},
    };
    for (const Case& c : cases) {
        // The panel is shown again before each Enter event. An Enter on a control sets the help
        // line, and controls without help give an empty line.
        window_.Help().Show(f.OKBtn);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(c.control, &enter);
        EXPECT_EQ(window_.HelpLine(), QString::fromLatin1(c.line)) << c.control->objectName().toStdString();
    }
    // The window's preferred size, taken no smaller than its minimum, must fit within 1024 by 740.
    const QSize size = window_.sizeHint().expandedTo(window_.minimumSizeHint());
    EXPECT_LE(size.width(), 1024);
    EXPECT_LE(size.height(), 740);
    window_.reject();
}

} // namespace
