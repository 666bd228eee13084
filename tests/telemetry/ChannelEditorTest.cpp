// "Channel Data", "Select Channel Number..." and "Edit Channel Data" on
// images made here: the nested windows driven from inside their own modal
// loops, image bytes checked.
#include "telemetry/Chanedit.h"
#include "telemetry/Chanlist.h"
#include "telemetry/Sel_ch.h"

#include "EditorTest.h"
#include "ModalScript.h"
#include "radio/FrequencyCode.h"
#include "telemetry/ChannelFields.h"
#include "ui/UpDown.h"
#include "ui/HelpPanel.h"
#include "ui_Chanedit.h"
#include "ui_Chanlist.h"
#include "ui_Sel_ch.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Icon = Dialogs::Icon;
using Record = std::array<int, 8>;

// Fixture for the channel list, the channel select window and the channel editor, all built over
// the fixture's image and scripted dialogs. The list's Add, Edit and Delete buttons open the
// select window or the editor modally, so the click only returns once that window closes; each
// test queues steps with script_.When before that click, and the steps drive the nested window
// while it is open. Record holds one channel's eight bytes in image order.
class ChannelEditor : public EditorTest {
protected:
    // Each test starts from the factory image; unless cleared, channels 1 to 4 are in use there,
    // as the Cancel test below expects.
    void SetUp() override { Use(FactoryImageBytes()); }

    // An image without channels.
    void UseEmpty()
    {
        // Works on a copy and loads it with Use, so the fixture's image is replaced whole rather
        // than edited byte by byte.
        QByteArray data = FactoryImageBytes();
        // The 800 bytes from 1247 to 2046 are the 100 eight-byte channel records: record 1 starts
        // at 1247 and record 100 ends at 2046, its in-use byte, as the record-100 test reads back.
        for (int a = 1247; a <= 2046; ++a)
            data[a] = 0;
        Use(data);
    }


    // Writes the eight bytes straight into the image at the channel's record address, so a test
    // can set up a channel without going through any window.
    void Put(int channel, const Record& record)
    {
        for (int i = 0; i < 8; ++i)
            image_.SetByte(ChannelField::RecordAddress(channel) + i, record[static_cast<size_t>(i)]);
    }
    // Reads the eight bytes back in the same order Put writes them, so a test can compare whole
    // records with Record{...}.
    Record Get(int channel) const
    {
        Record r{};
        for (int i = 0; i < 8; ++i)
            r[static_cast<size_t>(i)] = image_.GetByte(ChannelField::RecordAddress(channel) + i);
        return r;
    }

    // Sets the band before showing, since the list decodes every frequency code by that band.
    Ui::TfrmChannelData& OpenList(bool vhf = false)
    {
        // The list reads the image as it is opened, so any Put has to come before this call.
        list_.SetVhf(vhf);
        list_.open();
        EXPECT_TRUE(list_.isVisible());
        return list_.Form();
    }
    // True only if OK both hid the list and left it Accepted; a refused OK would leave the list
    // open.
    bool ListOk()
    {
        list_.Form().OKBtn->click();
        return !list_.isVisible() && list_.result() == QDialog::Accepted;
    }

    // The editor on its own, as the list shows it.
    Ui::TfrmEditChannel& OpenEditor(int channel, bool vhf = false)
    {
        // Channel and band are set before open, which loads that channel's record or a default
        // into the fields.
        editor_.SetChannel(channel);
        editor_.SetVhf(vhf);
        editor_.open();
        EXPECT_TRUE(editor_.isVisible());
        return editor_.Form();
    }
    bool EditorOk()
    {
        // False if OK was refused, for instance by an invalid frequency or a Cancel answer to the
        // band question, because the editor then stays visible.
        editor_.Form().OKBtn->click();
        return !editor_.isVisible() && editor_.result() == QDialog::Accepted;
    }

    // Picks a channel in the select window and presses OK.
    void Pick(int channel)
    {
        // Looks the number up by its text; a number that is not offered gives index -1, records a
        // failure, and OK is still pressed with nothing chosen.
        QComboBox* list = select_.Form().cmbChannelSelect;
        const int index = list->findText(QString::number(channel));
        EXPECT_GE(index, 0) << channel;
        list->setCurrentIndex(index);
        select_.Form().OKBtn->click();
    }
    // Reads the combo's items back as numbers, in their order, so tests can compare them with
    // Range lists.
    QList<int> Offered()
    {
        QList<int> channels;
        for (int i = 0; i < select_.Form().cmbChannelSelect->count(); ++i)
            channels << select_.Form().cmbChannelSelect->itemText(i).toInt();
        return channels;
    }

    // The row is the channel's place in the list's own order, not the channel number. The ASSERT
    // returns from this helper only, so the test goes on after a failure.
    void SelectRowOf(int channel)
    {
        const int row = static_cast<int>(list_.ListedChannels().indexOf(channel));
        ASSERT_GE(row, 0) << channel;
        list_.Form().listChannel->selectRow(row);
    }

    // Clears first so the keys replace the old text. keyClicks sends each character through the
    // field's key filtering, unlike setText.
    static void Type(QLineEdit* field, const QString& text)
    {
        field->clear();
        QTest::keyClicks(field, text);
    }

    // select_ and editor_ are declared before list_ because list_ is built with references to
    // them, and members are constructed in declaration order.
    TfrmChannelSelect select_;
    TfrmEditChannel editor_{image_, dialogs_};
    // The list shares the image and dialogs with the editor and opens select_ and editor_ itself.
    TfrmChannelData list_{image_, dialogs_, select_, editor_};
    // Holds the queued per-window steps; Done reports whether every queued step has run.
    ModalScript script_;
};

// Inclusive at both ends; first greater than last gives an empty list.
QList<int> Range(int first, int last)
{
    QList<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers << n;
    return numbers;
}

// ---------------------------------------------------------------- the list

TEST_F(ChannelEditor, TheListShowsTheChannelsInUse)
{
    // Start with no channels, so only the three Puts below decide what is listed.
    UseEmpty();
    // Byte 7 bit 0x40 is narrow band and byte 6 bit 0x40 is low power, which gives the two Yes
    // cells in row 0.
    Put(3, {0xE0, 0x92, 0xE0, 0x92, 50, 50, 0x40, 0x41});   // 470 MHz, low power, narrow
    // The same code 0x9519 (38169) on both sides, with only byte 6 carrying bit 0x04; that bit
    // adds 6.25 kHz to the transmit side alone: 38169 × 12.5 kHz = 477.1125 MHz, plus 6.25 kHz is
    // 477.11875.
    Put(7, {0x19, 0x95, 0x19, 0x95, 0, 0, 0x04, 0x01});     // 477.11875 / 477.11250
    // Byte 7 bit 0x01 is the in-use flag; with it clear the record is not listed, whatever else is
    // set.
    Put(9, {0xE0, 0x92, 0xE0, 0x92, 50, 50, 0x00, 0xFE});   // every bit but in-use
    // Keeps the form reference for the second opening further down.
    Ui::TfrmChannelData& f = OpenList();
    EXPECT_EQ(list_.windowTitle(), QStringLiteral("Channel Data"));
    const QStringList headings = {QStringLiteral("Channel Number"), QStringLiteral("TX Frequency"),
                                  QStringLiteral("RX Frequency"), QStringLiteral("Narrow Band"),
                                  QStringLiteral("TX low power")};
    ASSERT_EQ(f.listChannel->columnCount(), 5);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(f.listChannel->horizontalHeaderItem(c)->text(), headings[c]);
    // Listed in channel order; 9 is left out.
    EXPECT_EQ(list_.ListedChannels(), (QList<int>{3, 7}));
    const QStringList row0 = {"3", "470.00000", "470.00000", "Yes", "Yes"};
    const QStringList row1 = {"7", "477.11875", "477.11250", "No", "No"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(list_.ListText(0, c), row0[c]);
        EXPECT_EQ(list_.ListText(1, c), row1[c]);
    }
    // Closed without OK, so the next Use starts from an untouched list.
    list_.reject();

    // No channel in use: one empty row.
    UseEmpty();
    // Reopening rebuilds the list from the new, empty image.
    OpenList();
    // An empty list still has one row, whose channel reads as 0.
    EXPECT_EQ(f.listChannel->rowCount(), 1);
    // That placeholder row reads as channel 0.
    EXPECT_EQ(list_.ListedChannels(), (QList<int>{0}));
    list_.reject();
}

// Channel 100 has a record in the image and is shown, but the select window only ever works with 1
// to 99.
TEST_F(ChannelEditor, RecordOneHundredIsListedButNeverOffered)
{
    // Start with no channels, so only channels 2 and 100 are in use.
    UseEmpty();
    // Channel 2 holds the 470 MHz code with only the in-use flag set in byte 7.
    Put(2, {0xE0, 0x92, 0xE0, 0x92, 50, 50, 0, 0x01});
    // The last record, whose in-use byte is image byte 2046.
    Put(100, {0x19, 0x95, 0x19, 0x95, 50, 50, 0x04, 0x01});
    // Confirms that Put for channel 100 reaches the last byte of the cleared record area.
    EXPECT_EQ(image_.GetByte(2046), 0x01);
    // Open on the default band, so both rows decode as UHF.
    Ui::TfrmChannelData& f = OpenList();
    // Channel 100 is listed like any other channel in use.
    EXPECT_EQ(list_.ListedChannels(), (QList<int>{2, 100}));
    // Row 1 is channel 100; 38169 decodes to 477.11875 with the transmit extension bit set.
    EXPECT_EQ(list_.ListText(1, 1), QStringLiteral("477.11875"));

    // Add offers the spare numbers of 1..99 only.
    script_.When(select_, [this] {
        // Every number from 1 to 99 except the used 2: mid(0,1) gives {1} and Range(3,99) supplies
        // the rest. Channel 100 is not offered although it is free of competition.
        EXPECT_EQ(Offered(), Range(1, 99).mid(0, 1) + Range(3, 99));
        // The first offered number is preselected.
        EXPECT_EQ(select_.Form().cmbChannelSelect->currentIndex(), 0);
        select_.Form().CancelBtn->click();
    });
    // The click returns only after the queued step has cancelled the select window.
    f.btnNewChannel->click();
    // Edit and Delete without a selected row offer the in-use numbers of 1..99.
    f.listChannel->clearSelection();
    // Only 2 is offered, since 100 lies outside 1 to 99 even though it is in use.
    script_.When(select_, [this] {
        EXPECT_EQ(Offered(), (QList<int>{2}));
        select_.Form().CancelBtn->click();
    });
    // No row is selected, so Edit goes through the select window first.
    f.btnEditChannel->click();
    // Delete without a row asks in the same way.
    script_.When(select_, [this] {
        EXPECT_EQ(Offered(), (QList<int>{2}));
        select_.Form().CancelBtn->click();
    });
    f.btnDeleteChannel->click();
    // All three queued steps ran.
    EXPECT_TRUE(script_.Done());
    // Cancelling the select window shows no message.
    EXPECT_TRUE(dialogs_.messages.isEmpty());

    // The selected row 100 is edited as it is.
    SelectRowOf(100);
    // Selecting row 1 makes 100 the current channel, so Edit goes straight to the editor.
    EXPECT_EQ(list_.CurrentChannel(), 100);
    // Channel 100 is edited directly, without the select window.
    script_.When(editor_, [this] {
        EXPECT_EQ(editor_.Channel(), 100);
        EXPECT_EQ(editor_.Form().lblChannelNumber->text(), QStringLiteral("Channel Number : 100"));
        EXPECT_EQ(editor_.Form().editTxFreq->text(), QStringLiteral("477.11875"));
        // Sets narrow band, which turns byte 7 from 0x01 into 0x41.
        editor_.Form().chkNarrowBand->click();
        editor_.Form().OKBtn->click();
    });
    // With a selected row, Edit opens the editor without asking for a number.
    f.btnEditChannel->click();
    // Only byte 7 changes, from 0x01 to 0x41; the frequency codes and their extension bits stay.
    EXPECT_EQ(Get(100), (Record{0x19, 0x95, 0x19, 0x95, 50, 50, 0x04, 0x41}));
    // The row is refreshed after the edit.
    EXPECT_EQ(list_.ListText(1, 3), QStringLiteral("Yes"));
    // OK keeps the change in the image.
    ASSERT_TRUE(ListOk());
}

// ---------------------------------------------------------------- add

TEST_F(ChannelEditor, AddingAChannel)
{
    // Start with no channels, so all of 1 to 99 are offered.
    UseEmpty();
    // Opens the list on the UHF band.
    Ui::TfrmChannelData& f = OpenList();
    // The select window comes first, then the editor, so the steps are queued in that order.
    script_.When(select_, [this] {
        EXPECT_EQ(select_.windowTitle(), QStringLiteral("Select Channel Number..."));
        EXPECT_EQ(Offered(), Range(1, 99));
        // The select window preselects the first offered number.
        EXPECT_EQ(select_.Channel(), 1); // the first preselected
        // Picks a channel other than the preselected first one.
        Pick(5);
    });
    // Runs once the editor opens for channel 5.
    script_.When(editor_, [this] {
        Ui::TfrmEditChannel& e = editor_.Form();
        EXPECT_EQ(editor_.windowTitle(), QStringLiteral("Edit Channel Data"));
        EXPECT_EQ(e.lblChannelNumber->text(), QStringLiteral("Channel Number : 5"));
        // A channel not yet in use shows the UHF default, 470 MHz.
        EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("470.00000"));
        EXPECT_EQ(e.editRxFreq->text(), QStringLiteral("470.00000"));
        // 477.11875 needs the transmit extension bit, because 38169 × 12.5 kHz alone is 477.1125.
        Type(e.editTxFreq, QStringLiteral("477.11875"));
        // 477.1125 is exactly 38169 steps of 12.5 kHz, so the receive side needs no extension bit.
        Type(e.editRxFreq, QStringLiteral("477.1125"));
        // Index 1 is the first tone, which is stored as 0.
        e.cmbTxCtcss->setCurrentIndex(1);
        // Busy lockout is bit 0x01 of byte 6.
        e.chkBusyLockout->click();
        e.OKBtn->click();
    });
    // The click returns only after both queued steps have run.
    f.btnNewChannel->click();
    EXPECT_TRUE(script_.Done());
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    // Byte 4 is the transmit tone index (0) and byte 5 the receive tone, left on Off (50). Byte 6
    // is 0x05, which is the busy lockout bit plus the transmit extension bit; byte 7 holds only
    // the in-use flag.
    EXPECT_EQ(Get(5), (Record{0x19, 0x95, 0x19, 0x95, 0, 50, 0x05, 0x01}));
    // Channel 5 is the only one in use.
    EXPECT_EQ(list_.ListedChannels(), (QList<int>{5}));
    // The new channel becomes the current one.
    EXPECT_EQ(list_.CurrentChannel(), 5);
    // The new channel's row, row 0, is selected.
    EXPECT_EQ(f.listChannel->selectedRanges().size(), 1);
    // The selected range starts at row 0.
    EXPECT_EQ(f.listChannel->selectedRanges().first().topRow(), 0);
    // OK keeps the new channel in the image.
    ASSERT_TRUE(ListOk());
    // The in-use flag is stored.
    EXPECT_EQ(Get(5)[7], 0x01);
}

TEST_F(ChannelEditor, CancellingTheSelectOrTheEditorAddsNothing)
{
    // Snapshot of the whole image; each cancelled attempt must leave it byte for byte the same.
    const QByteArray before = Bytes();
    // Opens the list on the factory image, where channels 1 to 4 are in use.
    Ui::TfrmChannelData& f = OpenList();
    // Closes the select window with its Cancel button.
    script_.When(select_, [this] { select_.Form().CancelBtn->click(); });
    // The first press returns once the select window has been cancelled.
    f.btnNewChannel->click();
    // Escape closes the select window just as Cancel does.
    script_.When(select_, [this] { QTest::keyClick(&select_, Qt::Key_Escape); });
    f.btnNewChannel->click();
    // Passes the select window, then cancels in the editor after changing a field.
    script_.When(select_, [this] { Pick(10); });
    script_.When(editor_, [this] {
        Type(editor_.Form().editTxFreq, QStringLiteral("466"));
        editor_.Form().CancelBtn->click();
    });
    // Returns after the editor's Cancel, so nothing is stored.
    f.btnNewChannel->click();
    EXPECT_TRUE(script_.Done());
    // Typed text the editor did not store leaves no trace in the image.
    EXPECT_EQ(Bytes(), before);
    // The factory channels are all still listed.
    EXPECT_EQ(list_.ListedChannels(), (QList<int>{1, 2, 3, 4}));
    // OK here keeps the unchanged image.
    ASSERT_TRUE(ListOk());
    // OK on an untouched list writes nothing.
    EXPECT_EQ(Bytes(), before);
}

TEST_F(ChannelEditor, NoSpareChannelLeft)
{
    // Fills every number the select window could offer; channel 100 is left out.
    for (int c = 1; c <= 99; ++c)
        Put(c, {0xE0, 0x92, 0xE0, 0x92, 50, 50, 0, 0x01});
    // Opens the list with all 99 channels in use.
    Ui::TfrmChannelData& f = OpenList();
    // All 99 are listed.
    EXPECT_EQ(list_.ListedChannels().size(), 99);
    // With no spare number left, Add warns instead of opening the select window.
    f.btnNewChannel->click();
    // One message, the warning.
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("There are no more\nspare channels."));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("No Spare Channels."));
    EXPECT_EQ(dialogs_.messages[0].buttons, Dialogs::Buttons::Ok);
    EXPECT_EQ(dialogs_.messages[0].icon, Icon::Warning);
    // The select window never opened.
    EXPECT_FALSE(select_.isVisible());
    // Closes the list without saving.
    list_.reject();
}

// ---------------------------------------------------------------- edit

TEST_F(ChannelEditor, EditingTheSelectedChannelByButtonAndDoubleClick)
{
    // Opens the list on the factory image.
    Ui::TfrmChannelData& f = OpenList();
    // Selects channel 3's row.
    SelectRowOf(3);
    // Selecting the row makes 3 the current channel.
    EXPECT_EQ(list_.CurrentChannel(), 3);
    // Runs once the editor opens for channel 3.
    script_.When(editor_, [this] {
        Ui::TfrmEditChannel& e = editor_.Form();
        EXPECT_EQ(editor_.Channel(), 3);
        EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("460.50625"));
        EXPECT_FALSE(e.chkBusyLockout->isChecked());
        EXPECT_TRUE(e.chkNarrowBand->isChecked());
        // Low power is bit 0x40 of byte 6, so that byte goes from 0x04 to 0x44.
        e.chkLowPower->click();
        e.OKBtn->click();
    });
    // With a selected row, Edit opens the editor directly.
    f.btnEditChannel->click();
    // The queued editor step ran.
    EXPECT_TRUE(script_.Done());
    // Only byte 6 changed; its 0x04 extension bit and the codes stay as loaded.
    EXPECT_EQ(Get(3), (Record{0xE8, 0x8F, 0xE8, 0x8F, 50, 50, 0x44, 0x45}));
    // Row 2 is channel 3; its TX low power column now reads Yes.
    EXPECT_EQ(list_.ListText(2, 4), QStringLiteral("Yes"));

    // A double click on a row edits its channel.
    const int row = static_cast<int>(list_.ListedChannels().indexOf(2));
    // Aims at column 1 of channel 2's row; the mouse events below go to the viewport at that
    // cell's centre.
    const QRect cell = f.listChannel->visualItemRect(f.listChannel->item(row, 1));
    // Runs once the double click opens the editor.
    script_.When(editor_, [this] {
        EXPECT_EQ(editor_.Channel(), 2);
        // Crystal shift is bit 0x20 of byte 7, so 0x41 becomes 0x61.
        editor_.Form().chkCrystalShift->click();
        editor_.Form().OKBtn->click();
    });
    // As the system delivers one: a click, then the double click.
    QTest::mouseClick(f.listChannel->viewport(), Qt::LeftButton, {}, cell.center());
    // The double click opens the editor modally, so this call only returns after the queued step
    // pressed OK.
    QTest::mouseDClick(f.listChannel->viewport(), Qt::LeftButton, {}, cell.center());
    // Ends the press sequence with the release that follows a double click.
    QTest::mouseRelease(f.listChannel->viewport(), Qt::LeftButton, {}, cell.center());
    // The queued editor step ran.
    EXPECT_TRUE(script_.Done());
    // Byte 7 of channel 2 now carries the crystal shift bit.
    EXPECT_EQ(Get(2)[7], 0x61);
    // Double clicking also makes channel 2 the current channel.
    EXPECT_EQ(list_.CurrentChannel(), 2);
    // OK keeps both edits.
    ASSERT_TRUE(ListOk());
}

TEST_F(ChannelEditor, EditingWithoutASelectedRowAsksForTheChannel)
{
    // Opens the list on the factory image.
    Ui::TfrmChannelData& f = OpenList();
    // Without a selected row, Edit has to ask for the channel.
    f.listChannel->clearSelection();
    // Offers the channels in use, 1 to 4.
    script_.When(select_, [this] {
        EXPECT_EQ(Offered(), (QList<int>{1, 2, 3, 4}));
        // Chooses channel 4 in the select window.
        Pick(4);
    });
    // Runs once the editor opens for channel 4.
    script_.When(editor_, [this] {
        EXPECT_EQ(editor_.Channel(), 4);
        EXPECT_EQ(editor_.Form().editTxFreq->text(), QStringLiteral("455.02500"));
        EXPECT_EQ(editor_.Form().editRxFreq->text(), QStringLiteral("465.02500"));
        // OK is pressed without changing anything.
        editor_.Form().OKBtn->click();
    });
    // Without a selected row the select window opens first.
    f.btnEditChannel->click();
    // Both queued steps ran.
    EXPECT_TRUE(script_.Done());
    // The channel edited through the select window becomes the current one.
    EXPECT_EQ(list_.CurrentChannel(), 4);
    // Cancel in the select window stops.
    f.listChannel->clearSelection();
    // Cancels the select window.
    script_.When(select_, [this] { select_.Form().CancelBtn->click(); });
    // Cancelling the select window ends the Edit press there.
    f.btnEditChannel->click();
    // The queued step ran.
    EXPECT_TRUE(script_.Done());
    // The editor was not opened.
    EXPECT_FALSE(editor_.isVisible());
    // Closes the list without saving.
    list_.reject();

    // No channel in use.
    UseEmpty();
    // The form reference f still names the same list window, so it is reused.
    OpenList();
    // With no channel in use, Edit warns instead of asking.
    f.btnEditChannel->click();
    // One message, the warning.
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("There are no\nchannels to edit."));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("No Channels."));
    EXPECT_EQ(dialogs_.messages[0].icon, Icon::Warning);
    // Closes the list without saving.
    list_.reject();
}

// ---------------------------------------------------------------- delete

TEST_F(ChannelEditor, DeletingAChannelLeavesZeros)
{
    // Opens the list on the factory image.
    Ui::TfrmChannelData& f = OpenList();
    // Selects channel 2's row.
    SelectRowOf(2);
    // The next question is answered Cancel.
    dialogs_.AnswerNext(Dialogs::Answer::Cancel);
    // Asks before deleting; the Cancel answer keeps the record.
    f.btnDeleteChannel->click();
    // The confirmation is the only message.
    ASSERT_EQ(dialogs_.messages.size(), 1);
    // Keeps the question for the checks below.
    const ScriptedDialogs::Shown& question = dialogs_.messages[0];
    EXPECT_EQ(question.text, QStringLiteral("Do you really want to\ndelete the channel?"));
    EXPECT_EQ(question.caption, QStringLiteral("Delete site?"));
    EXPECT_EQ(question.buttons, Dialogs::Buttons::OkCancel);
    EXPECT_EQ(question.icon, Icon::Question);
    EXPECT_EQ(question.defaultButton, Dialogs::DefaultButton::Cancel);
    // Channel 2's record is still as the factory image holds it.
    EXPECT_EQ(Get(2), (Record{0xC1, 0x8F, 0xC1, 0x8F, 0x32, 0x32, 0x00, 0x41}));

    // No Cancel is queued this time, and the record is zeroed, so this question let the delete go
    // ahead.
    f.btnDeleteChannel->click();
    // Deleting writes zeros over all eight bytes rather than only clearing the in-use flag.
    EXPECT_EQ(Get(2), (Record{}));
    // Channel 2 is gone from the list.
    EXPECT_EQ(list_.ListedChannels(), (QList<int>{1, 3, 4}));
    // After a delete no row stays selected.
    EXPECT_TRUE(f.listChannel->selectedRanges().isEmpty());

    // Without a selected row: the select window offers the channels in use.
    dialogs_.messages.clear();
    // Only the channels still in use are offered.
    script_.When(select_, [this] {
        EXPECT_EQ(Offered(), (QList<int>{1, 3, 4}));
        // Chooses channel 4 for deletion.
        Pick(4);
    });
    // Without a selected row the select window opens first.
    f.btnDeleteChannel->click();
    // The queued step ran.
    EXPECT_TRUE(script_.Done());
    // One message again: the confirmation for channel 4.
    EXPECT_EQ(dialogs_.messages.size(), 1);
    // Channel 4's record is zeroed.
    EXPECT_EQ(Get(4), (Record{}));
    // OK keeps both deletes.
    ASSERT_TRUE(ListOk());
    // The first delete is still in the image.
    EXPECT_EQ(Get(2), (Record{}));
}

TEST_F(ChannelEditor, NothingToDelete)
{
    // Start with no channels.
    UseEmpty();
    // Opens the list on the empty image.
    Ui::TfrmChannelData& f = OpenList();
    // With no channel in use, Delete warns instead of asking.
    f.btnDeleteChannel->click();
    // One message, the warning.
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("There are no\nchannels to delete."));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("No Channels."));
    EXPECT_EQ(dialogs_.messages[0].icon, Icon::Warning);
    // Closes the list without saving.
    list_.reject();
}

// ---------------------------------------------------------------- OK and Cancel of the list

// Cancel, Escape and the close box each undo every add, edit and delete.
TEST_F(ChannelEditor, EveryCloseButOkUndoesEveryChannelEdit)
{
    // Each way of closing starts from a fresh snapshot and a freshly opened list.
    for (CloseWay way : kCloseWays) {
        // Snapshot for this round; the close below must restore it.
        const QByteArray before = Bytes();
        // Opens the list on the UHF band.
        Ui::TfrmChannelData& f = OpenList();
        // Two adds, the second asking the band question.
        for (const char* tx : {"466.1", "150"}) {
            // OK without Pick takes the preselected first spare number, so the two adds get 5 and
            // 6.
            script_.When(select_, [this] { select_.Form().OKBtn->click(); });
            script_.When(editor_, [this, tx] {
                Type(editor_.Form().editTxFreq, QString::fromLatin1(tx));
                editor_.Form().OKBtn->click();
            });
            // Each press runs the two steps queued for it.
            f.btnNewChannel->click();
        }
        // An edit and two deletes.
        SelectRowOf(3);
        // Runs once the editor opens for channel 3.
        script_.When(editor_, [this] {
            editor_.Form().cmbRxCtcss->setCurrentIndex(9);
            editor_.Form().OKBtn->click();
        });
        // With a selected row the editor opens directly.
        f.btnEditChannel->click();
        // Selects channel 1 for deletion.
        SelectRowOf(1);
        // Deletes channel 1 with the dialogs' default answer.
        f.btnDeleteChannel->click();
        // Selects channel 4 for deletion.
        SelectRowOf(4);
        // Deletes channel 4.
        f.btnDeleteChannel->click();
        // All queued steps ran.
        EXPECT_TRUE(script_.Done());
        // Starting from 1 to 4: adding 5 and 6 and deleting 1 and 4 leaves {2, 3, 5, 6}.
        EXPECT_EQ(list_.ListedChannels(), (QList<int>{2, 3, 5, 6}));
        // 150 MHz lies outside the UHF band, so the band question showed, and the list now decodes
        // by VHF.
        EXPECT_TRUE(list_.Vhf()); // flipped by the band question
        // The changes are in the image before the close.
        EXPECT_NE(Bytes(), before);

        // CloseWithoutOk closes the list in the given way and reports the result.
        EXPECT_TRUE(CloseWithoutOk(list_, f.CancelBtn, way));
        // The close undoes every add, edit and delete in the image.
        EXPECT_EQ(Bytes(), before) << CloseWayName(way);
        // Closing without OK also drops the band flip.
        EXPECT_FALSE(list_.Vhf()); // the band is not handed back
        // Clears the messages before the next round.
        dialogs_.messages.clear();
    }
}

// Opening and OK keep the channel changes in the image.
TEST_F(ChannelEditor, OkKeepsEveryChannelEdit)
{
    // Opens the list on the factory image.
    Ui::TfrmChannelData& f = OpenList();
    // Selects channel 1's row.
    SelectRowOf(1);
    // Deletes channel 1.
    f.btnDeleteChannel->click();
    // Adds channel 50 through the select window.
    script_.When(select_, [this] { Pick(50); });
    // OK in the editor with its default fields.
    script_.When(editor_, [this] { editor_.Form().OKBtn->click(); });
    // Runs the two queued steps.
    f.btnNewChannel->click();
    // OK keeps the delete and the add.
    ASSERT_TRUE(ListOk());
    // Channel 1 stays zeroed.
    EXPECT_EQ(Get(1), (Record{}));
    // The new channel takes the UHF default (0x92E0 = 37600 steps = 470 MHz) with tones Off (50)
    // and only the in-use flag set.
    EXPECT_EQ(Get(50), (Record{0xE0, 0x92, 0xE0, 0x92, 50, 50, 0x00, 0x01}));
    // Only UHF frequencies were entered, so the band did not change.
    EXPECT_FALSE(list_.Vhf());

    // The next showing takes a new copy: Cancel now keeps what OK kept.
    OpenList();
    // Selects the channel OK kept.
    SelectRowOf(50);
    // Deletes channel 50 in the new showing.
    f.btnDeleteChannel->click();
    // Closes without OK.
    list_.reject();
    // Cancel goes back to the image as OK left it, so channel 50 is still in use.
    EXPECT_EQ(Get(50)[7], 0x01);
    // Channel 1 is still deleted.
    EXPECT_EQ(Get(1), (Record{}));
}

// ---------------------------------------------------------------- band warning

TEST_F(ChannelEditor, AFrequencyOfTheOtherBandAsksAndFlipsTheBand)
{
    // Start with no channels.
    UseEmpty();
    // Channel 1 holds the UHF code for 470 MHz.
    Put(1, {0xE0, 0x92, 0xE0, 0x92, 50, 50, 0, 0x01}); // 470 MHz, UHF code
    // Opens the list on the UHF band.
    Ui::TfrmChannelData& f = OpenList(false);
    // On the UHF band channel 1 decodes to 470 MHz.
    EXPECT_EQ(list_.ListText(0, 1), QStringLiteral("470.00000"));
    // Adds channel 2 through the select window.
    script_.When(select_, [this] { Pick(2); });
    // Runs once the editor opens for channel 2.
    script_.When(editor_, [this] {
        Ui::TfrmEditChannel& e = editor_.Form();
        Type(e.editTxFreq, QStringLiteral("160"));
        Type(e.editRxFreq, QStringLiteral("160"));
        // Cancel on the question stays in the editor, storing nothing.
        dialogs_.AnswerNext(Dialogs::Answer::Cancel);
        // Answered Cancel, so the editor stays open with the band and the image unchanged.
        e.OKBtn->click();
        // The editor stays open after the Cancel answer.
        EXPECT_TRUE(editor_.isVisible());
        // The band is still UHF.
        EXPECT_FALSE(editor_.Vhf());
        // Nothing was stored for channel 2.
        EXPECT_EQ(Get(2), (Record{}));
        // No answer is queued this time; the store goes ahead and the band flips to VHF.
        e.OKBtn->click(); // OK on the question
    });
    // Runs both queued steps.
    f.btnNewChannel->click();
    // The queued steps ran.
    EXPECT_TRUE(script_.Done());
    // The question showed once for each OK press.
    ASSERT_EQ(dialogs_.messages.size(), 2);
    // Both questions are the same.
    for (const ScriptedDialogs::Shown& m : dialogs_.messages) {
        EXPECT_EQ(m.text, QStringLiteral("You have entered a frequency which can only be used in a VHF radio.\n"
                                         "Use of this frequency in a UHF radio may result in unexpected "
                                         "behaviour.\nContinue?"));
        EXPECT_EQ(m.caption, QStringLiteral("Frequency warning"));
        EXPECT_EQ(m.buttons, Dialogs::Buttons::OkCancel);
        EXPECT_EQ(m.icon, Icon::Warning);
        EXPECT_EQ(m.defaultButton, Dialogs::DefaultButton::Cancel);
    }
    // 160 MHz by the VHF rule: 12800 steps, k = 0.
    EXPECT_EQ(Get(2), (Record{0x00, 0x32, 0x00, 0x32, 50, 50, 0, 0x01}));
    // The whole list now decodes by VHF: channel 1's UHF code too.
    EXPECT_TRUE(list_.Vhf());
    // The same stored bytes, the UHF code 37600, now go through the VHF rule, so the cell no
    // longer reads 470.00000.
    EXPECT_EQ(list_.ListText(0, 1), ChannelFrequency::Text(VhfDecode(37600, false)));
    // Channel 2 decodes to 160 MHz on the VHF band.
    EXPECT_EQ(list_.ListText(1, 1), QStringLiteral("160.00000"));

    // On the VHF band now, a UHF frequency asks the other way round.
    dialogs_.messages.clear();
    // Selects channel 2 for editing.
    SelectRowOf(2);
    // Runs once the editor opens for channel 2.
    script_.When(editor_, [this] {
        EXPECT_TRUE(editor_.Vhf());
        // The VHF upper limit is 200 MHz, in Hz.
        EXPECT_EQ(editor_.UpperLimit(), 200000000u);
        // 470 MHz is a UHF frequency, so on the VHF band it brings up the question.
        Type(editor_.Form().editRxFreq, QStringLiteral("470"));
        // The question is answered Cancel.
        dialogs_.AnswerNext(Dialogs::Answer::Cancel);
        // The Cancel answer keeps the editor open.
        editor_.Form().OKBtn->click();
        // Leaves the editor without storing.
        editor_.Form().CancelBtn->click();
    });
    // Edits channel 2 through the selected row.
    f.btnEditChannel->click();
    // Only the UHF question showed.
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_TRUE(dialogs_.messages[0].text.startsWith(
        QStringLiteral("You have entered a frequency which can only be used in a UHF radio.\nUse of this frequency "
                       "in a VHF radio")));
    // Cancelling the question kept the list on VHF.
    EXPECT_TRUE(list_.Vhf());

    // OK keeps the list's changes.
    ASSERT_TRUE(ListOk());
    // OK hands the VHF band back.
    EXPECT_TRUE(list_.Vhf()); // handed back through OK
}

// A zero frequency gives no band question on either band.
TEST_F(ChannelEditor, ZeroIsNoFrequencyOfEitherBand)
{
    // Start with no channels.
    UseEmpty();
    // Opens the editor for channel 8 on the UHF band.
    Ui::TfrmEditChannel& e = OpenEditor(8, false);
    // An empty field is taken as zero, like the receive field's "0".
    Type(e.editTxFreq, QString());
    // Zero in the receive field.
    Type(e.editRxFreq, QStringLiteral("0"));
    // OK closes the editor.
    ASSERT_TRUE(EditorOk());
    // No band question showed.
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    // Both codes are zero, the tones Off (50), and only the in-use flag is set.
    EXPECT_EQ(Get(8), (Record{0, 0, 0, 0, 50, 50, 0, 0x01}));
}

// ---------------------------------------------------------------- frequency entry

TEST_F(ChannelEditor, FrequenciesComeBackAsEnteredOnBothBands)
{
    // Start with no channels.
    UseEmpty();
    // Each case gives the typed text, the band, the code and extension bit it must store, and the
    // text shown on reopening.
    struct Case {
        bool vhf;
        const char* typed;
        int code;
        bool extension;
        const char* shown;
    } cases[] = {
        {false, "477.11875", 38169, true, "477.11875"},
        {false, "477.1125", 38169, false, "477.11250"},
        {false, "470", 37600, false, "470.00000"},
        {false, "470.003", 37600, false, "470.00000"},   // rounded to 6.25 kHz
        {false, "200.00625", 16000, true, "200.00625"},  // just above the band edge
        {false, "550", 44000, false, "550.00000"},
        {false, "600", 44000, false, "550.00000"},       // limited to 550 MHz
        {true, "174.00625", 13920, true, "174.00625"},   // k = 4
        {true, "174.02", 0xC000 + 13920, true, "174.02000"}, // 0x1C000 form
        {true, "174.01", 0x8000 + 13920, false, "174.01000"}, // r5 = 2
        {true, "66.02", 0xC000 + 5280, true, "066.02000"},    // low band, exact
        {true, "200", 16000, false, "200.00000"},        // the band edge
        {true, "146.52", 0xC000 + 11720, true, "146.52000"},
    };
    // Each case stores channel 12 by OK, checks the bytes, then reopens the editor to check the
    // shown text.
    for (const Case& c : cases) {
        // Opens the editor for channel 12 on the case's band.
        Ui::TfrmEditChannel& e = OpenEditor(12, c.vhf);
        // Types the frequency into the transmit field.
        Type(e.editTxFreq, QString::fromLatin1(c.typed));
        // The same frequency goes into the receive field.
        Type(e.editRxFreq, QString::fromLatin1(c.typed));
        // OK closes the editor for this case.
        ASSERT_TRUE(EditorOk()) << c.typed;
        // No case brings up the band question.
        EXPECT_TRUE(dialogs_.messages.isEmpty()) << c.typed;
        // Reads back channel 12's record.
        const Record r = Get(12);
        // The transmit code is little endian in bytes 0 and 1; for example 0x95 << 8 | 0x19 =
        // 38169.
        EXPECT_EQ(r[0] | r[1] << 8, c.code) << c.typed;
        // The receive code is little endian in bytes 2 and 3.
        EXPECT_EQ(r[2] | r[3] << 8, c.code) << c.typed;
        // Bit 0x04 of byte 6 is the transmit extension.
        EXPECT_EQ((r[6] & 0x04) != 0, c.extension) << c.typed;
        // Bit 0x04 of byte 7 is the receive extension.
        EXPECT_EQ((r[7] & 0x04) != 0, c.extension) << c.typed;
        // Reopening shows the stored codes as text.
        OpenEditor(12, c.vhf);
        // The shown transmit text.
        EXPECT_EQ(e.editTxFreq->text(), QString::fromLatin1(c.shown)) << c.typed;
        // The shown receive text.
        EXPECT_EQ(e.editRxFreq->text(), QString::fromLatin1(c.shown)) << c.typed;
        // Closes the editor without storing.
        editor_.reject();
    }
}

// Typed text is converted from its decimal digits: 66.02 MHz is not
// 66.0199999… rounded down to 66.01875.
TEST_F(ChannelEditor, TypedFrequenciesAreConvertedExactly)
{
    // Start with no channels.
    UseEmpty();
    // Opens the editor for channel 20 on the VHF band.
    Ui::TfrmEditChannel& e = OpenEditor(20, true);
    // With trailing zeros in the transmit field.
    Type(e.editTxFreq, QStringLiteral("66.02000"));
    // Without trailing zeros in the receive field.
    Type(e.editRxFreq, QStringLiteral("66.02"));
    // OK stores both.
    ASSERT_TRUE(EditorOk());
    // Loads the stored record to decode its codes.
    const ChannelRecord r = ChannelRecord::Load(image_, 20);
    // Decode returns Hz, so 66.02 MHz comes back as 66020000 exactly.
    EXPECT_EQ(ChannelFrequency::Decode(r.tx, true), 66020000u);
    // The receive side decodes to the same exact value.
    EXPECT_EQ(ChannelFrequency::Decode(r.rx, true), 66020000u);
    // Reopens the editor to see the stored values shown.
    OpenEditor(20, true);
    // VHF values are shown padded to three digits before the point.
    EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("066.02000"));
    // Not shown one 6.25 kHz step lower.
    EXPECT_NE(e.editTxFreq->text(), QStringLiteral("066.01875"));
    // Closes the editor without storing.
    editor_.reject();
}

TEST_F(ChannelEditor, InvalidFrequenciesAreRefusedAndNothingIsStored)
{
    // Each case gives the two field texts, the expected error and the field that must take focus.
    struct Case {
        const char* tx;
        const char* rx;
        const char* text;
        const char* field;
    } cases[] = {
        {".", "470", "Invalid Transmit Frequency.", "editTxFreq"},
        {"4.7.0", "470", "Invalid Transmit Frequency.", "editTxFreq"},
        {"470", ".", "Invalid Receive Frequency.", "editRxFreq"},
        {"470", "47x", "Invalid Receive Frequency.", "editRxFreq"},
        {"x", "y", "Invalid Transmit Frequency.", "editTxFreq"},
    };
    // Each case reopens channel 3 from the factory image and checks that OK is refused.
    for (const Case& c : cases) {
        // Only this case's message is counted.
        dialogs_.messages.clear();
        // Snapshot so a refused OK can be checked for writes.
        const QByteArray before = Bytes();
        // Opens the editor for channel 3.
        Ui::TfrmEditChannel& e = OpenEditor(3);
        // setText bypasses the key filtering Type goes through, so text the field would refuse
        // while typing still gets in.
        e.editTxFreq->setText(QString::fromLatin1(c.tx)); // as pasted
        // Sets the receive text in the same way.
        e.editRxFreq->setText(QString::fromLatin1(c.rx));
        // Presses OK, which must be refused.
        e.OKBtn->click();
        // The refused OK keeps the editor open.
        EXPECT_TRUE(editor_.isVisible()) << c.tx;
        // One message, the error.
        ASSERT_EQ(dialogs_.messages.size(), 1) << c.tx;
        EXPECT_EQ(dialogs_.messages[0].text, QString::fromLatin1(c.text));
        EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(dialogs_.messages[0].buttons, Dialogs::Buttons::Ok);
        EXPECT_EQ(dialogs_.messages[0].icon, Icon::Warning);
        // The field whose text was refused takes the focus; when both are invalid, the transmit
        // field is checked first.
        EXPECT_EQ(editor_.focusWidget()->objectName(), QString::fromLatin1(c.field));
        // The refused OK wrote nothing.
        EXPECT_EQ(Bytes(), before);
        // Closes the editor without storing.
        editor_.reject();
        // Closing wrote nothing either.
        EXPECT_EQ(Bytes(), before);
    }
}

TEST_F(ChannelEditor, FrequencyFieldsTakeDigitsAndAPointAndEnterRewrites)
{
    // Start with no channels.
    UseEmpty();
    // Opens the editor for channel 6 on the UHF band.
    Ui::TfrmEditChannel& e = OpenEditor(6);
    // Letters, spaces, minus signs and commas are dropped as they are typed; only digits and the
    // point get in.
    Type(e.editTxFreq, QStringLiteral("4a7 7-.1,1e8"));
    // Only "477.118" is left of the typed text.
    EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("477.118"));
    // Enter rounds to the nearest 6.25 kHz: 477.118 lies 0.75 kHz from 477.11875 and 5.5 kHz from
    // 477.1125.
    QTest::keyClick(e.editTxFreq, Qt::Key_Return);
    // Enter rewrote the field in full.
    EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("477.11875"));
    // Enter does not close the editor.
    EXPECT_TRUE(editor_.isVisible()); // Enter did not press OK
    // Editing the rewritten text works as usual.
    QTest::keyClick(e.editTxFreq, Qt::Key_Backspace);
    // Backspace removed the last digit.
    EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("477.1187"));

    // Types a value above the UHF limit.
    Type(e.editRxFreq, QStringLiteral("600"));
    // The keypad Enter key rewrites as Return does.
    QTest::keyClick(e.editRxFreq, Qt::Key_Enter);
    // Enter limits the value to 550 MHz.
    EXPECT_EQ(e.editRxFreq->text(), QStringLiteral("550.00000"));
    // 174.0025 lies 2.5 kHz from 174.000 and 3.75 kHz from 174.00625, so it rounds down.
    Type(e.editRxFreq, QStringLiteral("174.0025"));
    // Return rewrites the rounded value.
    QTest::keyClick(e.editRxFreq, Qt::Key_Return);
    // The rewrite shows 174.00000.
    EXPECT_EQ(e.editRxFreq->text(), QStringLiteral("174.00000"));
    // An empty field.
    Type(e.editRxFreq, QString());
    // Enter on the empty field.
    QTest::keyClick(e.editRxFreq, Qt::Key_Return);
    // An empty field is rewritten as zero.
    EXPECT_EQ(e.editRxFreq->text(), QStringLiteral("000.00000"));
    // Invalid text stays as it is.
    e.editRxFreq->setText(QStringLiteral("1.2.3"));
    // Enter on invalid text.
    QTest::keyClick(e.editRxFreq, Qt::Key_Return);
    // Invalid text is left as it is.
    EXPECT_EQ(e.editRxFreq->text(), QStringLiteral("1.2.3"));
    // The editor stays open.
    EXPECT_TRUE(editor_.isVisible());
    // No message showed.
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    // Closes the editor without storing.
    editor_.reject();
}

TEST_F(ChannelEditor, ArrowsStepByTheBandwidthWithinTheChassisLimit)
{
    // Start with no channels.
    UseEmpty();
    // Opens the editor for channel 6 on the UHF band.
    Ui::TfrmEditChannel& e = OpenEditor(6, false);
    // The UHF upper limit is 550 MHz, in Hz.
    EXPECT_EQ(editor_.UpperLimit(), 550000000u);
    // Clears the box first, so the click below surely sets it.
    e.chkNarrowBand->setChecked(false);
    // Sets narrow band by a click.
    e.chkNarrowBand->click();
    // Narrow band is set.
    ASSERT_TRUE(e.chkNarrowBand->isChecked());
    // Narrow band steps 12.5 kHz.
    EXPECT_EQ(editor_.TxStep(), 12500u);
    // Both sides step 12.5 kHz.
    EXPECT_EQ(editor_.RxStep(), 12500u);
    // A value one half step below the limit.
    e.editTxFreq->setText(QStringLiteral("549.99375"));
    // 549.99375 + 12.5 kHz would be 550.00625, so it stops at the limit.
    e.udTxFreq->UpButton()->click();
    // The value stopped at the limit.
    EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("550.00000"));
    // At the limit, Up leaves the value as it is.
    e.udTxFreq->UpButton()->click();
    // The value is still 550 MHz.
    EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("550.00000"));
    // Down from the limit is one step below it.
    e.udTxFreq->DownButton()->click();
    // 550 MHz minus 12.5 kHz.
    EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("549.98750"));

    // Clearing narrow band doubles the step to 25 kHz.
    e.chkNarrowBand->click();
    // Wide band steps 25 kHz.
    EXPECT_EQ(editor_.TxStep(), 25000u);
    // Starts from 470 MHz.
    e.editRxFreq->setText(QStringLiteral("470"));
    // Up adds 25 kHz.
    e.udRxFreq->UpButton()->click();
    // 470 MHz plus 25 kHz.
    EXPECT_EQ(e.editRxFreq->text(), QStringLiteral("470.02500"));
    // The field's own arrow keys step like the buttons.
    QTest::keyClick(e.editRxFreq, Qt::Key_Down); // the field's arrow keys
    // Two 25 kHz steps down from 470.025.
    QTest::keyClick(e.editRxFreq, Qt::Key_Down);
    // 470.025 − 2 × 0.025 = 469.975.
    EXPECT_EQ(e.editRxFreq->text(), QStringLiteral("469.97500"));
    // A value below one step.
    e.editRxFreq->setText(QStringLiteral("0.01"));
    // 0.01 MHz minus 25 kHz would go below zero, so it stops at zero.
    e.udRxFreq->DownButton()->click();
    // The value stopped at zero.
    EXPECT_EQ(e.editRxFreq->text(), QStringLiteral("000.00000"));
    // Invalid text.
    e.editRxFreq->setText(QStringLiteral("x"));
    // The arrows leave invalid text as it is.
    e.udRxFreq->UpButton()->click();
    // The text is unchanged.
    EXPECT_EQ(e.editRxFreq->text(), QStringLiteral("x"));
    // Closes the editor without storing.
    editor_.reject();

    // A VHF chassis stops at 200 MHz.
    OpenEditor(6, true);
    // The VHF upper limit is 200 MHz.
    EXPECT_EQ(editor_.UpperLimit(), 200000000u);
    // Starts just below the VHF limit.
    e.editTxFreq->setText(QStringLiteral("199.99"));
    // The Up key on the field steps up.
    QTest::keyClick(e.editTxFreq, Qt::Key_Up);
    // One step up from 199.99 goes past 200 MHz, so it stops at the limit.
    EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("200.00000"));
    // Closes the editor without storing.
    editor_.reject();
}

// ---------------------------------------------------------------- untouched channels

// A channel shown and stored with its frequencies as they were keeps its
// codes and extension bits exactly, whatever the band decodes them to.
TEST_F(ChannelEditor, AnUntouchedChannelKeepsItsFrequencyCodes)
{
    // Start with no channels.
    UseEmpty();
    // Each case gives a stored record, the band it is opened on, and whether Enter rewrites the
    // transmit field.
    struct Case {
        Record record;
        bool vhf;
        bool enter; // Enter in the transmit field rewrites it as it was
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF, 50, 50, 0x04, 0x05}, false, true}, // no frequency, extension bits set
        {{0xFF, 0xFF, 0xFF, 0xFF, 50, 50, 0x00, 0x01}, true, true},
        {{0xE0, 0x92, 0x19, 0x95, 3, 7, 0x04, 0x45}, true, true},    // UHF codes read on the VHF band
        {{0x60, 0xF6, 0x60, 0xF6, 50, 50, 0x04, 0x05}, false, false}, // VHF codes read on the UHF band
        {{0x60, 0x76, 0x00, 0x00, 50, 50, 0x04, 0x01}, true, true},  // selector 5: no offset
        {{0x19, 0x95, 0xE0, 0x92, 50, 50, 0x04, 0x41}, false, true},
    };
    // Each case rewrites channel 30 and stores it again through OK without touching its
    // frequencies.
    for (const Case& c : cases) {
        // Writes this case's record into channel 30.
        Put(30, c.record);
        // Opens channel 30 on the case's band.
        Ui::TfrmEditChannel& e = OpenEditor(30, c.vhf);
        // The text shown for the stored transmit code.
        const QString shown = e.editTxFreq->text();
        // A change to another field, so OK has something to store.
        e.chkBusyLockout->click(); // other fields may change
        // Rewriting by Enter must not count as a change of frequency.
        if (c.enter) {
            // Enter on the unchanged transmit text.
            QTest::keyClick(e.editTxFreq, Qt::Key_Return);
            // The rewrite reproduces the shown text.
            EXPECT_EQ(e.editTxFreq->text(), shown);
        }
        // OK stores the channel.
        ASSERT_TRUE(EditorOk());
        // No band question showed, even for codes read on the other band.
        EXPECT_TRUE(dialogs_.messages.isEmpty());
        // Reads the stored record back.
        const Record r = Get(30);
        // The four code bytes are compared one by one.
        for (int i : {0, 1, 2, 3})
            EXPECT_EQ(r[static_cast<size_t>(i)], c.record[static_cast<size_t>(i)]) << i;
        // The transmit extension bit is kept.
        EXPECT_EQ(r[6] & 0x04, c.record[6] & 0x04);
        // The receive extension bit is kept.
        EXPECT_EQ(r[7] & 0x04, c.record[7] & 0x04);
        // Only busy lockout, bit 0x01 of byte 6, differs from the stored record, flipped by the
        // click above.
        EXPECT_EQ(r[6] & 0x01, (c.record[6] & 0x01) ^ 0x01);
    }
    // Through the list as well, after the band flipped.
    Put(30, {0xE0, 0x92, 0xE0, 0x92, 50, 50, 0x00, 0x01});
    // Opens the list on the VHF band, though the record holds the UHF code for 470 MHz.
    Ui::TfrmChannelData& f = OpenList(true);
    // Selects channel 30 in the list.
    SelectRowOf(30);
    // OK in the editor without changes.
    script_.When(editor_, [this] { editor_.Form().OKBtn->click(); });
    // Edits channel 30 through the list.
    f.btnEditChannel->click();
    // Stored by OK through the list, the record is unchanged.
    EXPECT_EQ(Get(30), (Record{0xE0, 0x92, 0xE0, 0x92, 50, 50, 0x00, 0x01}));
    // OK keeps the unchanged record.
    ASSERT_TRUE(ListOk());

    // A changed frequency is encoded by its value.
    Ui::TfrmEditChannel& e = OpenEditor(30, false);
    // Only the receive field changes; the transmit field keeps its code.
    Type(e.editRxFreq, QStringLiteral("477.11875"));
    // OK stores the change.
    ASSERT_TRUE(EditorOk());
    // The receive bytes become 0x19, 0x95 and byte 7 gains the receive extension bit (0x01 to
    // 0x05); the transmit side is as before.
    EXPECT_EQ(Get(30), (Record{0xE0, 0x92, 0x19, 0x95, 50, 50, 0x00, 0x05}));
}

// ---------------------------------------------------------------- showing

TEST_F(ChannelEditor, AChannelInUseShowsItsRecord)
{
    // With byte 73 at 0x01 the CTCSS controls are enabled, as the hardware-option test below
    // checks, so every box can show as checked.
    image_.SetByte(73, 0x01);
    // Tone indexes 12 and 49 sit one place further down the combo, after "Off": indexes 13 and 50.
    Put(9, {0x19, 0x95, 0xE0, 0x92, 12, 49, 0x47, 0x67});
    // Opens the editor for channel 9.
    Ui::TfrmEditChannel& e = OpenEditor(9);
    EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("477.11875"));
    EXPECT_EQ(e.editRxFreq->text(), QStringLiteral("470.00625"));
    // Index 12 shows as "100.0Hz".
    EXPECT_EQ(e.cmbTxCtcss->currentText(), QStringLiteral("100.0Hz"));
    // Index 49 shows as "254.1Hz".
    EXPECT_EQ(e.cmbRxCtcss->currentText(), QStringLiteral("254.1Hz"));
    // All six boxes show as checked.
    for (QCheckBox* box : {e.chkBusyLockout, e.chkDisableTx, e.chkLowPower, e.chkNarrowBand, e.chkCtcssSelcall,
                           e.chkCrystalShift})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    // OK stores the channel.
    ASSERT_TRUE(EditorOk());
    // Stored without changes, the record is byte for byte the same.
    EXPECT_EQ(Get(9), (Record{0x19, 0x95, 0xE0, 0x92, 12, 49, 0x47, 0x67}));

    // Tones of 50 and above show "Off", which stores 50; bits outside the
    // record's fields stay.
    Put(9, {0x19, 0x95, 0xE0, 0x92, 255, 50, 0xB8, 0x99});
    // Reopens the editor on the new record.
    OpenEditor(9);
    // The tone 255 shows as the first item.
    EXPECT_EQ(e.cmbTxCtcss->currentIndex(), 0);
    // The first item is "Off".
    EXPECT_EQ(e.cmbTxCtcss->currentText(), QStringLiteral("Off"));
    // All six boxes show as clear.
    for (QCheckBox* box : {e.chkBusyLockout, e.chkDisableTx, e.chkLowPower, e.chkNarrowBand, e.chkCtcssSelcall,
                           e.chkCrystalShift})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // Receive tone index 1 is stored as 0; the transmit tone "Off" is stored as 50, not as the 255
    // that was read.
    e.cmbRxCtcss->setCurrentIndex(1);
    // OK stores the channel.
    ASSERT_TRUE(EditorOk());
    // Bytes 6 and 7 keep 0xB8 and 0x99; only the tones change.
    EXPECT_EQ(Get(9), (Record{0x19, 0x95, 0xE0, 0x92, 50, 0, 0xB8, 0x99}));
}

TEST_F(ChannelEditor, CtcssListsOffThenTheFiftyTones)
{
    // Opens the editor for channel 1.
    Ui::TfrmEditChannel& e = OpenEditor(1);
    // Checks both tone lists.
    for (QComboBox* list : {e.cmbTxCtcss, e.cmbRxCtcss}) {
        // "Off" first, then the 50 tones.
        ASSERT_EQ(list->count(), 51);
        // The lists cannot be edited as text.
        EXPECT_FALSE(list->isEditable());
        EXPECT_EQ(list->itemText(0), QStringLiteral("Off"));
        EXPECT_EQ(list->itemText(1), QStringLiteral("67.0Hz"));
        EXPECT_EQ(list->itemText(50), QStringLiteral("254.1Hz"));
    }
    // Closes the editor without storing.
    editor_.reject();
}

TEST_F(ChannelEditor, ANewWindowStartsClearOnTheUhfDefault)
{
    // Start with no channels.
    UseEmpty();
    // Built but never opened: the constructor alone fills the fields.
    TfrmEditChannel fresh(image_, dialogs_);
    // The form of the unopened window.
    Ui::TfrmEditChannel& e = fresh.Form();
    // Starts on the UHF default.
    EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("470.00000"));
    EXPECT_EQ(e.editRxFreq->text(), QStringLiteral("470.00000"));
    EXPECT_EQ(e.cmbTxCtcss->currentText(), QStringLiteral("Off"));
    EXPECT_EQ(e.cmbRxCtcss->currentText(), QStringLiteral("Off"));
    // Narrow band starts clear.
    EXPECT_FALSE(e.chkNarrowBand->isChecked());
    // So the step starts at 12.5 kHz.
    EXPECT_EQ(fresh.TxStep(), 12500u);
    // On both sides.
    EXPECT_EQ(fresh.RxStep(), 12500u);
}

// A channel not in use starts from the chassis band's default when the band
// changed since the last showing, else from what was shown last.
TEST_F(ChannelEditor, ANewChannelStartsFromTheBandOfThePreviousShowing)
{
    // Start with no channels.
    UseEmpty();
    // Opens the editor for channel 10 on the UHF band.
    Ui::TfrmEditChannel& e = OpenEditor(10, false);
    // The first showing starts from the UHF default.
    EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("470.00000"));
    // Changes a field without storing.
    Type(e.editTxFreq, QStringLiteral("466.5"));
    // Sets low power without storing.
    e.chkLowPower->click();
    // Closes without storing.
    editor_.reject();
    // Same band, so channel 11 starts from the fields shown last, even though they were cancelled.
    OpenEditor(11, false);
    // Starts from the cancelled text.
    EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("466.5"));
    // Low power as shown last.
    EXPECT_TRUE(e.chkLowPower->isChecked());
    // Closes without storing.
    editor_.reject();
    // The band changed, so the VHF default replaces the last shown values.
    OpenEditor(11, true);
    // Starts on the VHF default.
    EXPECT_EQ(e.editTxFreq->text(), QStringLiteral("174.00000"));
    // On both sides.
    EXPECT_EQ(e.editRxFreq->text(), QStringLiteral("174.00000"));
    // Changes the receive field without storing.
    Type(e.editRxFreq, QStringLiteral("150"));
    // Closes without storing.
    editor_.reject();
    // Same band again, so the typed text comes back as typed, not rewritten.
    OpenEditor(12, true);
    // The cancelled receive text.
    EXPECT_EQ(e.editRxFreq->text(), QStringLiteral("150"));
    // Closes without storing.
    editor_.reject();
    // Back to UHF, so the UHF default again.
    OpenEditor(12, false);
    // Starts on the UHF default.
    EXPECT_EQ(e.editRxFreq->text(), QStringLiteral("470.00000"));
    // Closes without storing.
    editor_.reject();
}

TEST_F(ChannelEditor, CtcssControlsFollowTheHardwareOption)
{
    // Start with no channels.
    UseEmpty();
    // Byte 7 holds 0x03: in use plus the CTCSS match bit.
    Put(4, {0xE0, 0x92, 0xE0, 0x92, 50, 50, 0x02, 0x03});
    // With 0xFE in byte 73 the CTCSS controls below are disabled.
    image_.SetByte(73, 0xFE);
    // Opens the editor for channel 4.
    Ui::TfrmEditChannel& e = OpenEditor(4);
    // The two tone lists, their labels and the CTCSS match box are disabled.
    for (QWidget* w : {static_cast<QWidget*>(e.cmbTxCtcss), static_cast<QWidget*>(e.lblTxCtcss),
                       static_cast<QWidget*>(e.cmbRxCtcss), static_cast<QWidget*>(e.lblRxCtcss),
                       static_cast<QWidget*>(e.chkCtcssSelcall)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Disable transmit stays enabled.
    EXPECT_TRUE(e.chkDisableTx->isEnabled());
    // Disabled but still shown as stored.
    EXPECT_TRUE(e.chkCtcssSelcall->isChecked()); // shown, kept
    // OK stores the channel.
    ASSERT_TRUE(EditorOk());
    // The disabled box still stores its bit.
    EXPECT_EQ(Get(4)[7], 0x03);

    // With 0x01 in byte 73 the same controls are enabled again.
    image_.SetByte(73, 0x01);
    // Reopens the editor for channel 4.
    OpenEditor(4);
    // All CTCSS controls and Disable transmit are enabled.
    for (QWidget* w : {static_cast<QWidget*>(e.cmbTxCtcss), static_cast<QWidget*>(e.lblTxCtcss),
                       static_cast<QWidget*>(e.cmbRxCtcss), static_cast<QWidget*>(e.lblRxCtcss),
                       static_cast<QWidget*>(e.chkCtcssSelcall), static_cast<QWidget*>(e.chkDisableTx)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Closes the editor without storing.
    editor_.reject();
}

TEST_F(ChannelEditor, ADataImageTakesNoTransmitDisableOrCtcssMatch)
{
    // Start with no channels.
    UseEmpty();
    // Image byte 50 set to 1 makes this the data image the test name speaks of.
    image_.SetByte(50, 1);
    // CTCSS controls enabled.
    image_.SetByte(73, 0x01);
    // Disable transmit (byte 6 bit 0x02) and the CTCSS match (byte 7 bit 0x02) are both set.
    Put(4, {0xE0, 0x92, 0xE0, 0x92, 50, 50, 0x02, 0x03});
    // Opens the editor for channel 4.
    Ui::TfrmEditChannel& e = OpenEditor(4);
    // Disable transmit cannot be changed on this image.
    EXPECT_FALSE(e.chkDisableTx->isEnabled());
    // But it shows the stored bit.
    EXPECT_TRUE(e.chkDisableTx->isChecked()); // as stored
    // The CTCSS match box cannot be changed either.
    EXPECT_FALSE(e.chkCtcssSelcall->isEnabled());
    // And shows as clear although its bit is set.
    EXPECT_FALSE(e.chkCtcssSelcall->isChecked());
    // The tone lists stay enabled.
    EXPECT_TRUE(e.cmbTxCtcss->isEnabled());
    // OK stores the channel.
    ASSERT_TRUE(EditorOk());
    // Disable transmit is kept as stored.
    EXPECT_EQ(Get(4)[6], 0x02);
    // Unlike Disable transmit, the CTCSS match bit is dropped on store.
    EXPECT_EQ(Get(4)[7], 0x01); // the CTCSS match cleared

    // A new channel starts with "Disable transmit" clear, although the
    // window last showed it set: the box cannot be cleared here.
    OpenEditor(5);
    // Disable transmit stays disabled on the new channel.
    EXPECT_FALSE(e.chkDisableTx->isEnabled());
    // It starts clear.
    EXPECT_FALSE(e.chkDisableTx->isChecked());
    // OK stores the new channel.
    ASSERT_TRUE(EditorOk());
    // The new channel has no Disable transmit bit.
    EXPECT_EQ(Get(5)[6] & 0x02, 0);

    // The same through the list.
    Ui::TfrmChannelData& f = OpenList();
    // Selects channel 4.
    SelectRowOf(4);
    // The editor's last showing is channel 4 with the box set; Cancel leaves it that way.
    script_.When(editor_, [this] { editor_.Form().CancelBtn->click(); });
    // Edits channel 4 through the list.
    f.btnEditChannel->click();
    // Adds channel 6 through the select window.
    script_.When(select_, [this] { Pick(6); });
    // Runs once the editor opens for channel 6.
    script_.When(editor_, [this] {
        // The new channel does not take the set box from the last showing.
        EXPECT_FALSE(editor_.Form().chkDisableTx->isChecked());
        // OK stores channel 6.
        editor_.Form().OKBtn->click();
    });
    // Runs the two queued steps.
    f.btnNewChannel->click();
    // The queued steps ran.
    EXPECT_TRUE(script_.Done());
    // Channel 6 has no Disable transmit bit.
    EXPECT_EQ(Get(6)[6] & 0x02, 0);
    // OK keeps the new channel.
    ASSERT_TRUE(ListOk());
}

// ---------------------------------------------------------------- help, keys, layout

TEST_F(ChannelEditor, HelpLinesOfTheList)
{
    // Opens the list on the factory image.
    Ui::TfrmChannelData& f = OpenList();
    // Each case gives a control and the help line its Enter event must show.
    struct Case {
        QWidget* control;
        const char* line;
    } cases[] = {
        {f.OKBtn, "The OK button exits the screen and saves any changes."},
        {f.CancelBtn, "The Cancel button exits the screen and discards any changes."},
        {f.btnNewChannel, "Add a new channel."},
        {f.btnEditChannel, "Edit the selected channel."},
        {f.btnDeleteChannel, "Delete the selected channel."},
        {f.listChannel, "List of channels in the radio."},
        {f.listChannel->viewport(), "List of channels in the radio."},
    };
    // Each case first shows another control's help, so the check cannot pass on a line left from
    // before.
    for (const Case& c : cases) {
        // For the OK button the line set first is Cancel's, so it differs from the one expected.
        list_.Help().Show(f.OKBtn == c.control ? f.CancelBtn : f.OKBtn);
        // Pointer entry into the control.
        QEvent enter(QEvent::Enter);
        // Sent straight to the control, with no real mouse needed.
        QCoreApplication::sendEvent(c.control, &enter);
        // The help line now belongs to the entered control.
        EXPECT_EQ(list_.HelpLine(), QString::fromLatin1(c.line)) << c.control->objectName().toStdString();
    }
    // Shows OK's help first.
    list_.Help().Show(f.OKBtn);
    // Keyboard focus sets the help line too, not only pointer entry.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    // Tab focus on the Delete button.
    QCoreApplication::sendEvent(f.btnDeleteChannel, &focus);
    // The line follows the focus.
    EXPECT_EQ(list_.HelpLine(), QStringLiteral("Delete the selected channel."));
    // Closes the list without saving.
    list_.reject();
}

TEST_F(ChannelEditor, HelpLinesOfTheEditor)
{
    // Opens the editor for channel 1.
    Ui::TfrmEditChannel& f = OpenEditor(1);
    const char* tx = "Enter the Transmit frequency for this channel";
    const char* rx = "Enter the Receive frequency for this channel";
    const char* ctcss = "Enter the CTCSS frequency for this channel";
    // Each case gives a control and the help line its Enter event must show.
    struct Case {
        QWidget* control;
        const char* line;
    } cases[] = {
        {f.OKBtn, "The OK button exits the screen and saves any changes."},
        {f.CancelBtn, "The Cancel button exits the screen and discards any changes."},
        {f.editTxFreq, tx},
        {f.udTxFreq, tx},
        {f.udTxFreq->UpButton(), tx},
        {f.lblTxFreq, tx},
        {f.editRxFreq, rx},
        {f.udRxFreq->DownButton(), rx},
        {f.lblRxFreq, rx},
        {f.cmbTxCtcss, ctcss},
        {f.lblTxCtcss, ctcss},
        {f.cmbRxCtcss, ctcss},
        {f.lblRxCtcss, ctcss},
        {f.chkBusyLockout, "Enable busy lockout for this channel"},
        {f.chkDisableTx, "Disable transmit for this channel"},
        {f.chkLowPower, "Set this channel for transmit low power"},
        {f.chkCtcssSelcall, "The radio must match both a correct incoming Selcall and correct CTCSS tone for a "
                            "Selcall to be acknowledged"},
        {f.chkCrystalShift, "Remove interference on RX from harmonics of the 16MHz CPU crystal. Enable this only if "
                            "the channel frequency is a multiple of 16MHz (ie: 464.000, 480.000, 496.000)"},
        {f.chkNarrowBand, "Set this channel for narrow band operation"},
        {f.lblChannelNumber, ""},
    };
    // Each case first shows another control's help, so the check cannot pass on a line left from
    // before.
    for (const Case& c : cases) {
        // For the OK button the line set first is Cancel's.
        editor_.Help().Show(f.OKBtn == c.control ? f.CancelBtn : f.OKBtn);
        // Pointer entry into the control.
        QEvent enter(QEvent::Enter);
        // Sent straight to the control.
        QCoreApplication::sendEvent(c.control, &enter);
        // The label has an empty help line.
        EXPECT_EQ(editor_.HelpLine(), QString::fromLatin1(c.line)) << c.control->objectName().toStdString();
    }
    // Shows OK's help first.
    editor_.Help().Show(f.OKBtn);
    // Keyboard focus sets the help line too.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    // Tab focus on the receive field.
    QCoreApplication::sendEvent(f.editRxFreq, &focus);
    // The line follows the focus.
    EXPECT_EQ(editor_.HelpLine(), QString::fromLatin1(rx));
    // Closes the editor without storing.
    editor_.reject();
}

// Walks the focus chain the way Tab does, passing over widgets without tab focus, with a focus
// proxy, or hidden.
QWidget* NextTabStop(QWidget* w)
{
    // Starts from the widget after w in the focus chain.
    QWidget* n = w->nextInFocusChain();
    // Stops back at w if no other widget qualifies, so the loop ends even on a chain of one.
    while (n != w && (!(n->focusPolicy() & Qt::TabFocus) || n->focusProxy() || !n->isVisible()))
        n = n->nextInFocusChain();
    return n;
}

// Checks each neighbouring pair; repeating the first widget at the end also checks the
// wrap-around.
void ExpectTabOrder(const QList<QWidget*>& order)
{
    // The last widget has no successor to compare.
    for (int i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(NextTabStop(order[i])->objectName(), order[i + 1]->objectName())
            << order[i]->objectName().toStdString();
}

// Tab order matches the visual order in all three windows.
TEST_F(ChannelEditor, TabFollowsTheVisualOrder)
{
    // Opens the list on the factory image.
    Ui::TfrmChannelData& l = OpenList();
    // Tab wraps from Cancel back to the list.
    ExpectTabOrder({l.listChannel, l.btnNewChannel, l.btnEditChannel, l.btnDeleteChannel, l.OKBtn, l.CancelBtn,
                    l.listChannel});
    // Closes the list without saving.
    list_.reject();

    // Opens the editor for channel 1.
    Ui::TfrmEditChannel& e = OpenEditor(1);
    // The editor opens with the transmit field focused.
    EXPECT_EQ(editor_.focusWidget(), e.editTxFreq);
    // The order wraps from Cancel back to the transmit field.
    ExpectTabOrder({e.editTxFreq, e.cmbTxCtcss, e.editRxFreq, e.cmbRxCtcss, e.chkNarrowBand, e.chkBusyLockout,
                    e.chkLowPower, e.chkDisableTx, e.chkCtcssSelcall, e.chkCrystalShift, e.OKBtn, e.CancelBtn,
                    e.editTxFreq});
    // The step buttons take no focus, so Tab skips them.
    EXPECT_EQ(e.udTxFreq->UpButton()->focusPolicy(), Qt::NoFocus);
    // Closes the editor without storing.
    editor_.reject();

    // The select window is opened on its own here, with a list of two numbers.
    select_.SetChannels({1, 2});
    // Shows the select window.
    select_.open();
    // The select window's form.
    Ui::TfrmChannelSelect& s = select_.Form();
    // The combo comes first and the order wraps.
    ExpectTabOrder({s.cmbChannelSelect, s.OKBtn, s.CancelBtn, s.cmbChannelSelect});
    // Closes the select window.
    select_.reject();
}

TEST_F(ChannelEditor, CaptionsLabelsAndTheWindowsFitTheScreen)
{
    // Opens the editor for channel 1.
    Ui::TfrmEditChannel& e = OpenEditor(1);
    EXPECT_EQ(e.chkBusyLockout->text(), QStringLiteral("Enable busy lockout"));
    EXPECT_EQ(e.chkDisableTx->text(), QStringLiteral("Disable transmit"));
    EXPECT_EQ(e.chkLowPower->text(), QStringLiteral("TX low power"));
    EXPECT_EQ(e.chkNarrowBand->text(), QStringLiteral("Set Channel as Narrow Band"));
    EXPECT_EQ(e.chkCtcssSelcall->text(), QStringLiteral("CTCSS must match for selcall"));
    EXPECT_EQ(e.chkCrystalShift->text(), QStringLiteral("CPU crystal shift"));
    // Each label is the buddy of its field, so its shortcut moves focus there.
    EXPECT_EQ(e.lblTxFreq->buddy(), e.editTxFreq);
    EXPECT_EQ(e.lblRxFreq->buddy(), e.editRxFreq);
    EXPECT_EQ(e.lblTxCtcss->buddy(), e.cmbTxCtcss);
    EXPECT_EQ(e.lblRxCtcss->buddy(), e.cmbRxCtcss);
    // Closes the editor without storing.
    editor_.reject();

    // The select window opened on channels 4 and 9.
    select_.SetChannels({4, 9});
    // Shows the select window.
    select_.open();
    // The select window's form.
    Ui::TfrmChannelSelect& s = select_.Form();
    EXPECT_EQ(s.lblSelect->text(), QStringLiteral("Select a channel number to use for the new channel"));
    EXPECT_EQ(s.lblSelect->buddy(), s.cmbChannelSelect);
    EXPECT_EQ(s.btnNormalChannel->text(), QStringLiteral("Normal Channel"));
    EXPECT_EQ(s.btnGroupChannel->text(), QStringLiteral("Group Channel"));
    // The two channel-kind buttons exist but stay hidden.
    EXPECT_FALSE(s.btnNormalChannel->isVisible());
    EXPECT_FALSE(s.btnGroupChannel->isVisible());
    // The first number, 4, is preselected.
    EXPECT_EQ(select_.Channel(), 4);
    // Closes the select window.
    select_.reject();
    // With nothing offered, Channel() gives 0.
    select_.SetChannels({});
    // No channel offered reads as 0.
    EXPECT_EQ(select_.Channel(), 0);

    for (QDialog* w : {static_cast<QDialog*>(&list_), static_cast<QDialog*>(&editor_),
                       static_cast<QDialog*>(&select_)}) {
        // The larger of the size hint and the minimum hint, so neither may go past 1024 by 740.
        const QSize size = w->sizeHint().expandedTo(w->minimumSizeHint());
        EXPECT_LE(size.width(), 1024) << w->objectName().toStdString();
        EXPECT_LE(size.height(), 740) << w->objectName().toStdString();
        // The actual size keeps within the same limits.
        EXPECT_LE(w->width(), 1024);
        EXPECT_LE(w->height(), 740);
    }
}

} // namespace
