// The PMR channel list, channel type choice, channel editor and group
// editor on images made here: nested windows driven from inside their own
// modal loops, the image checked byte by byte.
#include "pmr/Cb_opts.h"
#include "pmr/Chandata.h"
#include "pmr/Chanedit_p.h"
#include "pmr/ChannelRules.h"
#include "pmr/Grpedit.h"
#include "pmr/Sel_ch.h"

#include "ModalScript.h"
#include "PmrEditorTest.h"
#include "radio/Radiotype.h"
#include "ui/UpDown.h"
#include "ui_Cb_opts.h"
#include "ui_Chandata.h"
#include "ui_Chanedit_p.h"
#include "ui_Grpedit.h"
#include "ui_Sel_ch.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using Icon = Dialogs::Icon;
using Answer = Dialogs::Answer;

// Same record as the rules tests use, with a name added; flagsA 0 gives a disabled record.
CH_NORMAL_STRUCT Normal(uint32_t hz, const QString& name = {}, uint8_t flagsA = ChFlagA::kEnabled)
{
    CH_NORMAL_STRUCT c;
    c.txFrequency = c.rxFrequency = hz;
    c.txSubtone = c.rxSubtone = 50;
    c.flagsA = flagsA;
    c.name = name;
    return c;
}

// A group record with the given places. The eight-member flag is the only bit set in flagsA.
CH_GROUP_STRUCT Group(std::array<int32_t, kGroupPlaces> members, bool eight = false)
{
    CH_GROUP_STRUCT g;
    g.members = members;
    g.flagsA = eight ? ChFlagA::kEightMembers : 0;
    return g;
}

// Each test starts from a factory short-layout image with every channel record unused and UHF
// hardware. list_ is the channel list over pmr_, and script_ runs steps inside nested modal
// windows. dialogs_ records every message and hands out scripted answers.
class ChannelWindows : public PmrEditorTest {
protected:
    void SetUp() override { UseLayoutImage(false); }

    // A PMR image without channels in either layout, UHF hardware, CB off.
    void UseLayoutImage(bool extended)
    {
        // Factory bytes first, so a previous case of a looping test leaves nothing behind.
        UseFactory();
        UseLayout(extended);
        // An empty table of the layout's size, saved, leaves every record unused.
        ChData empty(ChannelRules::TableSize(Layout()), Layout());
        empty.SaveToImage(image_);
        // Hardware byte 0 is UHF, which is needed for the list to offer the CB switch.
        bytes_[RadioIdent::kHardwareAddress] = 0x00;
    }
    ChLayout Layout() const { return pmr_.V3Features() ? ChLayout::Extended : ChLayout::Short; }

    // The image's channel table, as the list would build it.
    ChData Table(ChBand band = ChBand::Uhf) const
    {
        ChData t(ChannelRules::TableSize(Layout()), Layout());
        t.SetBand(band);
        // Reads from the image each time, so helpers see what is stored and not what the open list
        // holds.
        t.LoadFromImage(pmr_.Buffer());
        return t;
    }
    void Store(const ChData& t) { t.SaveToImage(image_); }
    // Read, change one record, write the whole table back, so other records keep their stored
    // contents.
    void Put(int n, const CH_NORMAL_STRUCT& c)
    {
        ChData t = Table();
        t.PutNormal(n, c);
        Store(t);
    }
    void PutGroupAt(int n, const CH_GROUP_STRUCT& g)
    {
        ChData t = Table();
        t.PutGroup(n, g);
        Store(t);
    }
    CH_DATA_STRUCT Raw(int n, ChBand band = ChBand::Uhf) const
    {
        CH_DATA_STRUCT r;
        Table(band).GetRaw(n, r);
        return r;
    }
    CH_NORMAL_STRUCT Get(int n, ChBand band = ChBand::Uhf) const
    {
        CH_NORMAL_STRUCT c;
        Table(band).GetNormal(n, c);
        return c;
    }

    // Band 0 is UHF and 1 is VHF, as the VHF tests pass 1.
    Ui::TfrmChannelData& OpenList(int band = 0)
    {
        list_.SetBand(band);
        list_.open();
        EXPECT_TRUE(list_.isVisible());
        return list_.Form();
    }
    bool PressListOk() { return PressOk(list_); }
    // Reads every cell of one grid row; a cell with no item reads as an empty string.
    QStringList Row(int row) const
    {
        QStringList cells;
        QTableWidget* grid = list_.findChild<QTableWidget*>(QStringLiteral("sgChannels"));
        for (int column = 0; column < grid->columnCount(); ++column)
            cells << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
        return cells;
    }
    // Column 0 of every row, which is the channel number or empty for a row with no channel.
    QStringList ListedNumbers() const
    {
        QStringList numbers;
        QTableWidget* grid = list_.findChild<QTableWidget*>(QStringLiteral("sgChannels"));
        for (int row = 0; row < grid->rowCount(); ++row)
            numbers << (grid->item(row, 0) ? grid->item(row, 0)->text() : QString());
        return numbers;
    }

    // Chooses the channel kind in the type window.
    void ChooseKind(bool group)
    {
        // Runs when the type window opens from inside the list's modal call. It checks that normal
        // is the default before choosing.
        script_.When(list_.TypeWindow(), [this, group] {
            auto& f = list_.TypeWindow().Form();
            EXPECT_TRUE(f.rbNormalChannel->isChecked());
            (group ? f.rbGroupChannel : f.rbNormalChannel)->setChecked(true);
            f.OKBtn->click();
        });
    }
    // The step runs while the editor's own modal loop is running, so it must close the editor
    // itself.
    void InEditor(std::function<void(pmr::TfrmEditChannel2&, Ui::TfrmEditChannel2&)> step)
    {
        script_.When(list_.ChannelEditor(), [this, step] { step(list_.ChannelEditor(), list_.ChannelEditor().Form()); });
    }
    void InGroupEditor(std::function<void(pmr::TfrmGrpEdit&, Ui::TfrmGrpEdit&)> step)
    {
        script_.When(list_.GroupEditor(), [this, step] { step(list_.GroupEditor(), list_.GroupEditor().Form()); });
    }
    // Waits up to five seconds for every scripted step; false means some window never opened or
    // never closed.
    bool Finished() { return QTest::qWaitFor([this] { return script_.Done(); }, 5000); }

    // Replaces the text with real key strokes, so the field's key filter applies, which setText
    // would bypass.
    static void Type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    pmr::TfrmChannelData list_{dialogs_, pmr_};
    ModalScript script_;
};

// ---- The list --------------------------------------------------------------

TEST_F(ChannelWindows, ListShowsChannelsGroupsAndUnusedRecords)
{
    // Transmit frequency 0 shows as "TX Disabled". Subtone codes 0 and 51 show as "CTC1 - 67.0"
    // and "DCS 023". The set flags appear as Y in their columns.
    CH_NORMAL_STRUCT a = Normal(446006250, QStringLiteral("ALPHA"));
    a.txFrequency = 0;
    a.txSubtone = 0;
    a.rxSubtone = 51;
    a.flagsA |= ChFlagA::kTalkAround | ChFlagA::kLowPower;
    a.flagsB = ChFlagB::kOpenScan | ChFlagB::kNarrow;
    Put(3, a);
    // A group naming channel 3, so channel 3 is a member.
    CH_GROUP_STRUCT g = Group({3});
    g.name = QStringLiteral("GRP");
    g.flagsA |= ChFlagA::kBusyLockout;
    g.flagsB = ChFlagB::kSquelchSwitch;
    PutGroupAt(7, g);
    // A disabled record at 110 lists with "Hidden" in place of a name.
    Put(110, Normal(450000000, {}, 0));

    OpenList();
    // Only used records are listed, in number order.
    EXPECT_EQ(ListedNumbers(), (QStringList{"3", "7", "110"}));
    EXPECT_EQ(Row(0), (QStringList{"3", "ALPHA", "TX Disabled", "446.00625", "CTC1 - 67.0", "DCS 023", "Y", "N",
                                   "Y", "Y", "N", "N", "N", "Y", "N"}));
    // A group row shows "Group" and "Channel" where a channel shows frequencies, and "-" under
    // flags a group has no use for.
    EXPECT_EQ(Row(1), (QStringList{"7", "GRP", "Group", "Channel", "", "", "-", "Y", "N", "-", "-", "N", "Y", "-",
                                   "-"}));
    EXPECT_EQ(Row(2)[1], QStringLiteral("Hidden"));

    // With show-all ticked every record is listed, unused ones marked "-- not in use --".
    list_.Form().chkShowAll->click();
    EXPECT_EQ(ListedNumbers().size(), 124);
    EXPECT_EQ(Row(0)[1], QStringLiteral("-- not in use --"));
    EXPECT_EQ(Row(0)[2], QStringLiteral("--"));
    list_.reject();
}

TEST_F(ChannelWindows, EmptyListHasOneEmptyRowAndItsCommandsDoNothing)
{
    OpenList();
    // An empty list still has one row, with no number, so nothing is selected and edit is
    // disabled.
    EXPECT_EQ(ListedNumbers(), QStringList{QString()});
    EXPECT_EQ(list_.SelectedChannel(), 0);
    EXPECT_FALSE(list_.Form().btnEditChannel->isEnabled());
    const QByteArray before = Bytes();
    // A row without a number: nothing is asked, nothing changes.
    list_.btnEditChannelClick();
    list_.btnDeleteChannelClick();
    list_.mnuCopyClick();
    list_.mnuCutClick();
    list_.mnuPasteClick();
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_TRUE(PressListOk());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(ChannelWindows, UntouchedOkGivesBackTheImage)
{
    struct Case {
        const char* what;
        bool extended;
        bool cbOn;
        unsigned seed;
    };
    // Seed 0 means the factory image; other seeds fill the image with random bytes.
    const Case cases[] = {
        {"factory short", false, false, 0},   {"random short", false, false, 1}, {"random short, CB", false, true, 2},
        {"random extended", true, false, 3}, {"random extended, CB", true, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.seed == 0) {
            UseFactory();
        } else {
            UseRandom(c.seed);
        }
        UseLayout(c.extended);
        bytes_[RadioIdent::kHardwareAddress] = 0x00; // UHF hardware: the CB switch is offered
        // Sets or clears bit 0x08 of byte 71, which the list shows as the CB switch, as checked
        // after opening.
        bytes_[71] = static_cast<uint8_t>(c.cbOn ? (bytes_[71] | 0x08) : (bytes_[71] & ~0x08));
        // Erased hidden records stay as they are.
        for (int k = 0; k < 3; ++k)
            std::fill_n(bytes_.begin() + 545 + 8 * k, 8, 0xFF);
        // Taken after the three leading records at 545 are erased.
        QByteArray expected = Bytes();
        // In the short layout OK clears bit 0x01 of byte 6 in the other 22 records of that block
        // and changes nothing else.
        if (!c.extended) {
            // The one change the list makes: hidden channels off the knob.
            for (int k = 3; k < 25; ++k)
                expected[545 + 8 * k + 6] = static_cast<char>(expected[545 + 8 * k + 6] & ~0x01);
        }
        OpenList();
        EXPECT_EQ(list_.Form().chkEnableCb->isChecked(), c.cbOn);
        ASSERT_TRUE(PressListOk());
        EXPECT_EQ(Bytes(), expected);
    }
}

TEST_F(ChannelWindows, VhfHardwareHasNoCbChannels)
{
    // Turns the CB bit on so the VHF list must be seen clearing it.
    bytes_[71] |= 0x08;
    bytes_[RadioIdent::kHardwareAddress] = 0;
    // Takes the first hardware byte that DecodeHardware calls VHF; the assert below fails if none
    // of the 256 is.
    for (int hw = 0; hw < 256; ++hw) {
        if (IsVhf(DecodeHardware(Deliverable::Pmr, hw))) {
            bytes_[RadioIdent::kHardwareAddress] = static_cast<uint8_t>(hw);
            break;
        }
    }
    ASSERT_TRUE(IsVhf(DecodeHardware(Deliverable::Pmr, bytes_[RadioIdent::kHardwareAddress])));
    auto& f = OpenList(1);
    EXPECT_FALSE(f.chkEnableCb->isEnabled());
    EXPECT_FALSE(f.chkEnableCb->isChecked());
    EXPECT_FALSE(f.btnCbEdit->isEnabled());
    ASSERT_TRUE(PressListOk());
    // OK on VHF hardware stores the CB bit cleared even though the image had it set.
    EXPECT_EQ(bytes_[71] & 0x08, 0);
}

TEST_F(ChannelWindows, OkWritesTheTwoSwitches)
{
    // 0xF7 is every bit except the CB bit, so ticking CB must give 0xFF. Byte 73 starts at 0, so
    // ticking busy lockout shows its bit alone as 0x08.
    bytes_[71] = 0xF7;
    bytes_[73] = 0x00;
    auto& f = OpenList();
    f.chkEnableCb->click();
    f.chkBlEnabled->click();
    // The CB options button follows the CB box.
    EXPECT_TRUE(f.btnCbEdit->isEnabled());
    ASSERT_TRUE(PressListOk());
    EXPECT_EQ(bytes_[71], 0xFF);
    EXPECT_EQ(bytes_[73], 0x08);
}

TEST_F(ChannelWindows, EveryCloseButOkPutsTheWholeImageBack)
{
    Put(5, Normal(446000000));
    PutGroupAt(9, Group({5}));
    // Covers every way of closing the list except OK.
    for (CloseWay way : kCloseWays) {
        SCOPED_TRACE(CloseWayName(way));
        const QByteArray before = Bytes();
        auto& f = OpenList();
        f.chkEnableCb->click();
        ASSERT_TRUE(list_.SelectChannel(9));
        // Confirms the delete of group 9 so a real change is pending.
        dialogs_.AnswerNext(Answer::Ok);
        list_.btnDeleteChannelClick();
        // A window opened from the list stores into the image directly.
        bytes_[100] ^= 0xFF;
        // The list must restore even bytes written behind its back, since windows opened from it
        // store into the image directly.
        ASSERT_TRUE(CloseWithoutOk(list_, f.CancelBtn, way));
        EXPECT_EQ(Bytes(), before);
    }
}

TEST_F(ChannelWindows, ExtendedListWithCbLeavesOutTheCbRecords)
{
    // Extended layout with CB on: records 101..180 belong to CB and are kept out of the list.
    UseLayoutImage(true);
    bytes_[71] |= 0x08;
    for (int n : {100, 101, 150, 180, 181})
        Put(n, Normal(446000000));
    OpenList();
    EXPECT_EQ(ListedNumbers(), (QStringList{"100", "181"}));
    list_.Form().chkEnableCb->click();
    // Clicking turns CB off, so 101, 150 and 180 are listed again.
    EXPECT_EQ(ListedNumbers(), (QStringList{"100", "101", "150", "180", "181"}));
    list_.reject();
}

// ---- Adding ----------------------------------------------------------------

TEST_F(ChannelWindows, AddOnAnErasedImageOffersChannelOne)
{
    // Erases all 124 records: the 99 at 1247 and the 25 at 545.
    std::fill_n(bytes_.begin() + 1247, 8 * 99, 0xFF);
    std::fill_n(bytes_.begin() + 545, 8 * 25, 0xFF);
    OpenList();
    ChooseKind(false);
    InEditor([](pmr::TfrmEditChannel2& w, Ui::TfrmEditChannel2& f) {
        EXPECT_EQ(w.Channel(), 1);
        // A new UHF channel starts at 470.000000 with subtone OFF and enabled.
        EXPECT_EQ(f.editTxFreq->text(), QStringLiteral("470.000000"));
        EXPECT_EQ(f.cmbTxCtcss->currentText(), QStringLiteral("OFF"));
        EXPECT_TRUE(f.chkChEnabled->isChecked());
        f.OKBtn->click();
    });
    list_.btnNewChannelClick();
    ASSERT_TRUE(Finished());
    EXPECT_EQ(ListedNumbers(), QStringList{"1"});
    ASSERT_TRUE(PressListOk());
    // The stored record equals Normal(470000000), so the OFF shown in the editor is stored as the
    // 50 that Normal uses.
    EXPECT_EQ(Get(1), Normal(470000000));
    // The rest stays erased.
    EXPECT_TRUE(Table().IsErased(2));
}

TEST_F(ChannelWindows, NoSpareChannelIsSaidBeforeAnyEditorOpens)
{
    struct Case {
        const char* what;
        bool group;
        int fillTo; // channels 1..fillTo in use
    };
    // With 1..123 in use no normal channel is offered, as 124 never is; with 1..99 in use no group
    // place is left.
    const Case cases[] = {
        {"normal", false, 123},
        {"group", true, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseLayoutImage(false);
        ChData t = Table();
        for (int n = 1; n <= c.fillTo; ++n)
            t.PutNormal(n, Normal(446000000, {}, 0));
        Store(t);
        dialogs_.messages.clear();
        OpenList();
        ChooseKind(c.group);
        list_.btnNewChannelClick();
        ASSERT_TRUE(Finished());
        ASSERT_EQ(dialogs_.messages.size(), 1);
        EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("There are no more\nspare channels."));
        EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("No Spare Channels."));
        EXPECT_EQ(dialogs_.messages[0].icon, Icon::Warning);
        // The warning comes before the editor, which is never shown.
        EXPECT_FALSE(list_.ChannelEditor().isVisible());
        list_.reject();
    }
}

TEST_F(ChannelWindows, NewChannelsStartFromTheLastOneStored)
{
    // On VHF a new channel starts at 174.000000.
    OpenList(1);
    ChooseKind(false);
    InEditor([this](pmr::TfrmEditChannel2&, Ui::TfrmEditChannel2& f) {
        EXPECT_EQ(f.editTxFreq->text(), QStringLiteral("174.000000"));
        Type(f.editRxFreq, QStringLiteral("146.52"));
        Type(f.editTxFreq, QStringLiteral("146.52"));
        f.chkNarrowBand->click();
        f.chkAlphaTagEnabled->setChecked(true);
        Type(f.txtChannelAlpha, QStringLiteral("rep1"));
        f.OKBtn->click();
    });
    ChooseKind(false);
    // The second new channel takes number 2 and starts as a copy of the last one stored:
    // frequency, narrow band and name.
    InEditor([](pmr::TfrmEditChannel2& w, Ui::TfrmEditChannel2& f) {
        EXPECT_EQ(w.Channel(), 2);
        EXPECT_EQ(f.editTxFreq->text(), QStringLiteral("146.520000"));
        EXPECT_TRUE(f.chkNarrowBand->isChecked());
        EXPECT_EQ(f.txtChannelAlpha->text(), QStringLiteral("REP1"));
        f.CancelBtn->click();
    });
    list_.btnNewChannelClick();
    list_.btnNewChannelClick();
    ASSERT_TRUE(Finished());
    ASSERT_TRUE(PressListOk());
    const CH_NORMAL_STRUCT c = Get(1, ChBand::Vhf);
    EXPECT_EQ(c.txFrequency, 146520000u);
    EXPECT_EQ(c.name, QStringLiteral("REP1"));
    // The second editor was cancelled, so record 2 stays unused.
    EXPECT_FALSE(Table().IsUsed(2));
}

// ---- The channel editor ----------------------------------------------------

TEST_F(ChannelWindows, TypedFrequenciesAndArrows)
{
    struct Case {
        int band;
        const char* typed;
        bool narrow;
        int arrow; // 0 = Enter, 1 up, -1 down
        const char* shown;
    };
    // Enter snaps and clamps: 700 becomes the UHF top of 550. The arrows step 12.5 kHz on narrow
    // band and 25 kHz on wide band, then clamp, so 0.01 down stays at 0. Text that does not parse,
    // such as "1.2.3", is left as it is.
    const Case cases[] = {
        {0, "446.00625", false, 0, "446.006250"},  {0, "446.004", false, 0, "446.006250"},
        {0, "446.003", false, 0, "446.000000"},    {1, "146.52", false, 0, "146.520000"},
        {0, "700", false, 0, "550.000000"},        {0, "549.99", false, 1, "550.000000"},
        {0, "446", true, 1, "446.012500"},         {0, "446", false, -1, "445.975000"},
        {0, "0.01", false, -1, "000.000000"},      {0, "1.2.3", false, 1, "1.2.3"},
    };
    Put(1, Normal(446000000));
    OpenList();
    for (const Case& c : cases) {
        // The band changes for each case while the list stays open; case 4 is VHF.
        list_.SetBand(c.band);
        ASSERT_TRUE(list_.SelectChannel(1));
        InEditor([&c](pmr::TfrmEditChannel2& w, Ui::TfrmEditChannel2& f) {
            f.chkNarrowBand->setChecked(c.narrow);
            f.editTxFreq->setText(QString::fromLatin1(c.typed));
            if (c.arrow == 0)
                QTest::keyClick(f.editTxFreq, Qt::Key_Return);
            else
                (c.arrow > 0 ? f.udTxFreq->UpButton() : f.udTxFreq->DownButton())->click();
            EXPECT_EQ(f.editTxFreq->text(), QLatin1String(c.shown)) << c.typed;
            // Return is taken by the frequency field and does not reach the dialog's default
            // button.
            EXPECT_TRUE(w.isVisible()) << "Enter must not press OK";
            f.CancelBtn->click();
        });
        list_.btnEditChannelClick();
        ASSERT_TRUE(Finished());
    }
    list_.reject();
}

TEST_F(ChannelWindows, FrequencyKeysTakeDigitsAndAPointOnly)
{
    Put(1, Normal(446000000));
    OpenList();
    list_.SelectChannel(1);
    InEditor([](pmr::TfrmEditChannel2&, Ui::TfrmEditChannel2& f) {
        f.editRxFreq->clear();
        // The frequency field drops letters, commas and minus signs, leaving "446.1". The channel
        // field takes digits only.
        QTest::keyClicks(f.editRxFreq, QStringLiteral("4a4,6.-1x"));
        EXPECT_EQ(f.editRxFreq->text(), QStringLiteral("446.1"));
        f.editChnl->clear();
        QTest::keyClicks(f.editChnl, QStringLiteral("1a2"));
        EXPECT_EQ(f.editChnl->text(), QStringLiteral("12"));
        f.CancelBtn->click();
    });
    list_.btnEditChannelClick();
    ASSERT_TRUE(Finished());
    list_.reject();
}

TEST_F(ChannelWindows, FrequencyOfTheOtherBandAsksAndTurnsTheList)
{
    Put(1, Normal(446000000));
    OpenList(0);
    list_.SelectChannel(1);
    InEditor([this](pmr::TfrmEditChannel2& w, Ui::TfrmEditChannel2& f) {
        // A VHF frequency in a UHF list asks first. Cancel keeps the editor open and Ok stores the
        // channel.
        Type(f.editTxFreq, QStringLiteral("146.52"));
        dialogs_.AnswerNext(Answer::Cancel);
        f.OKBtn->click();
        EXPECT_TRUE(w.isVisible());
        dialogs_.AnswerNext(Answer::Ok);
        f.OKBtn->click();
    });
    list_.btnEditChannelClick();
    ASSERT_TRUE(Finished());
    ASSERT_EQ(dialogs_.messages.size(), 2);
    EXPECT_EQ(dialogs_.messages[0].text,
              QStringLiteral("You have entered a frequency which can only be used in a VHF radio.\nUse of this "
                             "frequency in a UHF radio may result in unexpected behaviour.\nContinue?"));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Frequency warning"));
    EXPECT_EQ(dialogs_.messages[0].defaultButton, Dialogs::DefaultButton::Cancel);
    // Accepting the VHF frequency turns the list to band 1, and OK keeps it there.
    EXPECT_EQ(list_.Band(), 1);
    ASSERT_TRUE(PressListOk());
    EXPECT_EQ(list_.Band(), 1);
    // VHF: 146.52 MHz is n = 11720 with selector 7 (bits 14, 15 and the flag).
    const CH_DATA_STRUCT r = Raw(1);
    EXPECT_EQ(r.txCode, 0xC000 | 11720);
    EXPECT_TRUE(r.flagsA & ChFlagA::kTxFreqFlag);
}

TEST_F(ChannelWindows, FrequenciesTheRadioCannotHoldAreRefused)
{
    struct Case {
        int band;
        const char* tx;
        const char* rx;
        bool disableTx;
        const char* message;
    };
    // The editor reports only the first field it refuses. A transmit frequency is not checked
    // while transmit is disabled, so the last case reports the receive field.
    const Case cases[] = {
        {0, "600", "446", false, "Invalid Transmit Frequency."},
        {0, "446", "551", false, "Invalid Receive Frequency."},
        {0, "446", "1.2.3", false, "Invalid Receive Frequency."},
        {0, "1..", "446", false, "Invalid Transmit Frequency."},
        {0, "1..", "1.2.3", true, "Invalid Receive Frequency."},
    };
    Put(1, Normal(446000000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tx);
        const QByteArray before = Bytes();
        dialogs_.messages.clear();
        OpenList(c.band);
        list_.SelectChannel(1);
        InEditor([&c](pmr::TfrmEditChannel2& w, Ui::TfrmEditChannel2& f) {
            f.chkTxDisable->setChecked(c.disableTx);
            f.editTxFreq->setText(QString::fromLatin1(c.tx));
            f.editRxFreq->setText(QString::fromLatin1(c.rx));
            f.OKBtn->click();
            EXPECT_TRUE(w.isVisible());
            f.CancelBtn->click();
        });
        list_.btnEditChannelClick();
        ASSERT_TRUE(Finished());
        ASSERT_EQ(dialogs_.messages.size(), 1);
        EXPECT_EQ(dialogs_.messages[0].text, QLatin1String(c.message));
        EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Error"));
        ASSERT_TRUE(PressListOk());
        // Every refused edit ends cancelled, so the image must stay unchanged.
        EXPECT_EQ(Bytes(), before);
    }
}

TEST_F(ChannelWindows, DisableTransmitStoresZeroAndDisablesItsControls)
{
    Put(1, Normal(446000000));
    OpenList();
    list_.SelectChannel(1);
    InEditor([](pmr::TfrmEditChannel2&, Ui::TfrmEditChannel2& f) {
        f.chkTxDisable->click();
        // Disabling transmit disables every transmit-only control, its label included.
        for (QWidget* w : std::initializer_list<QWidget*>{f.editTxFreq, f.udTxFreq, f.cmbTxCtcss, f.chkTxLowPower,
                                                          f.chkBlEnabled, f.chkTaEnabled, f.lblTxFreq})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        f.OKBtn->click();
    });
    list_.btnEditChannelClick();
    ASSERT_TRUE(Finished());
    ASSERT_TRUE(PressListOk());
    EXPECT_EQ(Get(1).txFrequency, 0u);
    // The raw transmit code is 0 as well as the frequency.
    EXPECT_EQ(Raw(1).txCode, 0);
}

TEST_F(ChannelWindows, EveryFieldIsStoredInItsBit)
{
    struct Box {
        const char* name;
        bool flagsB;
        uint8_t bit;
    };
    // Each box is paired with the one bit, in flags A or flags B, that clicking it must flip.
    const Box boxes[] = {
        {"chkTxLowPower", false, ChFlagA::kLowPower},      {"chkBlEnabled", false, ChFlagA::kBusyLockout},
        {"chkTaEnabled", false, ChFlagA::kTalkAround},      {"chkSubtoneRSSIVoting", false, ChFlagA::kVoteSubtone},
        {"chkChEnabled", false, ChFlagA::kEnabled},         {"chkOsMem", true, ChFlagB::kOpenScan},
        {"chkGsMem", true, ChFlagB::kGroupScan},            {"chkQMem", true, ChFlagB::kQuiet},
        {"chkSqlSwEnabled", true, ChFlagB::kSquelchSwitch}, {"chkNarrowBand", true, ChFlagB::kNarrow},
        {"chkWarmstartCTCSS", true, ChFlagB::kWarmStart},   {"chkDigitalSelcall", true, ChFlagB::kMdc1200},
    };
    CH_NORMAL_STRUCT start = Normal(446000000);
    start.flagsA = ChFlagA::kEnabled | ChFlagA::kSignalVote; // bit 5 goes at OK
    Put(1, start);
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        OpenList();
        list_.SelectChannel(1);
        const CH_DATA_STRUCT before = Raw(1);
        InEditor([&b](pmr::TfrmEditChannel2& w, Ui::TfrmEditChannel2&) {
            w.findChild<QCheckBox*>(QLatin1String(b.name))->click();
            w.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        });
        list_.btnEditChannelClick();
        ASSERT_TRUE(Finished());
        ASSERT_TRUE(PressListOk());
        const CH_DATA_STRUCT after = Raw(1);
        // Bit 0x20 is masked out of the before value because OK always clears it; otherwise every
        // case would show it as a change.
        const uint8_t a = static_cast<uint8_t>((before.flagsA & ~0x20) ^ after.flagsA);
        const uint8_t bb = static_cast<uint8_t>(before.flagsB ^ after.flagsB);
        EXPECT_EQ(b.flagsB ? bb : a, b.bit);
        EXPECT_EQ(b.flagsB ? a : bb, 0);
        // Any OK leaves bits 4 and 5 of flags A cleared.
        EXPECT_EQ(after.flagsA & 0x30, 0);
    }
    // Subtones by list position.
    OpenList();
    list_.SelectChannel(1);
    InEditor([](pmr::TfrmEditChannel2&, Ui::TfrmEditChannel2& f) {
        // 155 subtone entries; the test stores positions 1 and 154 and checks the raw values
        // against them.
        EXPECT_EQ(f.cmbTxCtcss->count(), 155);
        f.cmbTxCtcss->setCurrentIndex(1);
        f.cmbRxCtcss->setCurrentIndex(154);
        f.OKBtn->click();
    });
    list_.btnEditChannelClick();
    ASSERT_TRUE(Finished());
    ASSERT_TRUE(PressListOk());
    EXPECT_EQ(Raw(1).txSubtone, 0);
    EXPECT_EQ(Raw(1).rxSubtone, 154);
}

TEST_F(ChannelWindows, UntouchedEditorOkKeepsTheRecord)
{
    // Codes whose decoding would not encode back the same, a frequency
    // above what can be typed, and a name with lower-case letters.
    UseLayoutImage(false);
    ChData t = Table();
    CH_DATA_STRUCT odd;
    odd.txCode = 0xFFF0; // about 819 MHz
    odd.rxCode = 35680;
    odd.txSubtone = 3;
    odd.rxSubtone = 60;
    odd.flagsA = ChFlagA::kEnabled | ChFlagA::kTxFreqFlag;
    odd.flagsB = ChFlagB::kNarrow;
    odd.name = QStringLiteral("ab");
    t.PutRaw(4, odd);
    Store(t);
    // The image after the odd record is stored; an untouched OK must not change one byte of it.
    const QByteArray before = Bytes();
    OpenList();
    list_.SelectChannel(4);
    InEditor([](pmr::TfrmEditChannel2&, Ui::TfrmEditChannel2& f) { f.OKBtn->click(); });
    list_.btnEditChannelClick();
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    ASSERT_TRUE(PressListOk());
    // Compares byte by byte so a failure names the address.
    for (int a = 0; a < before.size(); ++a)
        EXPECT_EQ(Bytes()[a], before[a]) << "address " << a;
}

TEST_F(ChannelWindows, ShortHiddenChannelIsOffTheKnobWithoutAName)
{
    OpenList();
    ChooseKind(false);
    InEditor([](pmr::TfrmEditChannel2&, Ui::TfrmEditChannel2& f) {
        // Typing 110 in the short layout turns the new channel into a hidden one. Its enabled box
        // and name are then forced off and disabled.
        f.editChnl->setText(QStringLiteral("110"));
        QTest::keyClick(f.editChnl, Qt::Key_Return);
        EXPECT_FALSE(f.chkChEnabled->isChecked());
        EXPECT_FALSE(f.chkChEnabled->isEnabled());
        EXPECT_FALSE(f.txtChannelAlpha->isEnabled());
        EXPECT_FALSE(f.chkAlphaTagEnabled->isEnabled());
        f.OKBtn->click();
    });
    list_.btnNewChannelClick();
    ASSERT_TRUE(Finished());
    EXPECT_EQ(Row(0)[0], QStringLiteral("110"));
    EXPECT_EQ(Row(0)[1], QStringLiteral("Hidden"));
    ASSERT_TRUE(PressListOk());
    EXPECT_EQ(Raw(110).flagsA & ChFlagA::kEnabled, 0);
    EXPECT_EQ(Raw(110).name, QString());
    // The offered channel 1 was never stored, because the number was changed before OK.
    EXPECT_FALSE(Table().IsUsed(1));
}

TEST_F(ChannelWindows, ChannelNumbersTheEditorRefuses)
{
    struct Case {
        bool extended;
        bool cbOn;
        const char* typed;
        const char* message; // nullptr: taken
    };
    // Short layout takes 1..124 and extended 1..256. With CB on, the extended layout refuses
    // 101..180 and takes 181. In the short layout 110 is still taken with CB on.
    const Case cases[] = {
        {false, false, "0", "Invalid Channel"},
        {false, false, "125", "Invalid Channel"},
        {false, false, "124", nullptr},
        {true, false, "256", nullptr},
        {true, false, "257", "Invalid Channel"},
        {true, true, "150", "CB Channel numbers cannot be used"},
        {true, true, "101", "CB Channel numbers cannot be used"},
        {true, true, "181", nullptr},
        {true, false, "150", nullptr},
        {false, true, "110", nullptr}, // short layout: a hidden channel, not a CB record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        UseLayoutImage(c.extended);
        // Byte 71 is set outright, so with CB on the CB bit is its only bit.
        bytes_[71] = c.cbOn ? 0x08 : 0x00;
        Put(5, Normal(446000000));
        dialogs_.messages.clear();
        OpenList();
        list_.SelectChannel(5);
        InEditor([&c](pmr::TfrmEditChannel2& w, Ui::TfrmEditChannel2& f) {
            f.editChnl->setText(QString::fromLatin1(c.typed));
            QTest::keyClick(f.editChnl, Qt::Key_Return);
            // A refused number puts the editor back on 5; an accepted one moves it. The field
            // always shows the editor's number.
            EXPECT_EQ(w.Channel(), c.message ? 5 : QString::fromLatin1(c.typed).toInt());
            EXPECT_EQ(f.editChnl->text(), QString::number(w.Channel()));
            f.CancelBtn->click();
        });
        list_.btnEditChannelClick();
        ASSERT_TRUE(Finished());
        if (c.message) {
            ASSERT_EQ(dialogs_.messages.size(), 1);
            EXPECT_EQ(dialogs_.messages[0].text, QLatin1String(c.message));
            EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Error"));
        } else {
            EXPECT_TRUE(dialogs_.messages.isEmpty());
        }
        list_.reject();
    }
}

TEST_F(ChannelWindows, NumberArrowsStepOverTheCbRecords)
{
    UseLayoutImage(true);
    bytes_[71] = 0x08;
    Put(100, Normal(446000000));
    OpenList();
    list_.SelectChannel(100);
    InEditor([](pmr::TfrmEditChannel2& w, Ui::TfrmEditChannel2& f) {
        // Up from 100 jumps over the CB records 101..180 to 181, and down returns to 100.
        f.udChnl->UpButton()->click();
        EXPECT_EQ(w.Channel(), 181);
        f.udChnl->DownButton()->click();
        EXPECT_EQ(w.Channel(), 100);
        f.CancelBtn->click();
    });
    list_.btnEditChannelClick();
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    list_.reject();
}

TEST_F(ChannelWindows, ChangingTheNumberCopiesTheChannel)
{
    Put(5, Normal(446000000, QStringLiteral("FIVE")));
    Put(8, Normal(447000000, QStringLiteral("EIGHT")));
    OpenList();
    list_.SelectChannel(5);
    // The number is changed to an unused 7 before OK.
    InEditor([](pmr::TfrmEditChannel2&, Ui::TfrmEditChannel2& f) {
        f.editChnl->setText(QStringLiteral("7"));
        f.OKBtn->click();
    });
    list_.btnEditChannelClick();
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    // Copying to a free number asks nothing and leaves 7 selected.
    EXPECT_EQ(list_.SelectedChannel(), 7);

    // Onto a channel in use: asked, and Cancel leaves the editor open.
    list_.SelectChannel(5);
    // Changing 5 to the used 8 asks first. Cancel keeps the editor open, and the second OK is
    // asked again and overwrites, as the checks below show.
    InEditor([this](pmr::TfrmEditChannel2& w, Ui::TfrmEditChannel2& f) {
        f.editChnl->setText(QStringLiteral("8"));
        dialogs_.AnswerNext(Answer::Cancel);
        f.OKBtn->click();
        EXPECT_TRUE(w.isVisible());
        f.OKBtn->click();
    });
    list_.btnEditChannelClick();
    ASSERT_TRUE(Finished());
    ASSERT_EQ(dialogs_.messages.size(), 2);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Channel 8 already exists - Overwrite?"));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Warning"));
    ASSERT_TRUE(PressListOk());
    // Changing the number copies the channel, so 5 keeps its record, and 8 takes 5's frequency as
    // well as its name.
    EXPECT_EQ(Get(5).name, QStringLiteral("FIVE"));
    EXPECT_EQ(Get(7).name, QStringLiteral("FIVE"));
    EXPECT_EQ(Get(8).name, QStringLiteral("FIVE"));
    EXPECT_EQ(Get(8).rxFrequency, 446000000u);
}

TEST_F(ChannelWindows, NamesTakeOnlyWhatTheRadioShows)
{
    UseLayoutImage(true);
    Put(5, Normal(446000000));
    OpenList();
    list_.SelectChannel(5);
    InEditor([](pmr::TfrmEditChannel2&, Ui::TfrmEditChannel2& f) {
        EXPECT_FALSE(f.chkAlphaTagEnabled->isChecked()); // 11 spaces
        f.txtChannelAlpha->clear();
        // Typed text loses the accented letter and the comma and comes out upper-cased.
        TypeText(f.txtChannelAlpha, QString::fromUtf8("ab\xC3\xA9,c"));
        EXPECT_EQ(f.txtChannelAlpha->text(), QStringLiteral("ABC"));
        // Pasted text goes through the same rule.
        f.txtChannelAlpha->clear();
        // Inserted text with any character the radio cannot show is refused whole, so nothing is
        // left, not even the T.
        f.txtChannelAlpha->insert(QStringLiteral("\xC3\x89T\xC3\x89"));
        EXPECT_EQ(f.txtChannelAlpha->text(), QString());
        // Acceptable inserted text is upper-cased like typed text.
        f.txtChannelAlpha->insert(QStringLiteral("x+y"));
        EXPECT_EQ(f.txtChannelAlpha->text(), QStringLiteral("X+Y"));
        f.txtChannelAlpha->setText(QStringLiteral("    A"));
        f.chkAlphaTagEnabled->setChecked(true);
        f.OKBtn->click();
    });
    list_.btnEditChannelClick();
    ASSERT_TRUE(Finished());
    ASSERT_TRUE(PressListOk());
    // Extended names are stored padded with spaces to 11 characters.
    EXPECT_EQ(Get(5).name, QStringLiteral("    A      "));

    // Reopened, four spaces and an A tick the alpha tag box.
    OpenList();
    list_.SelectChannel(5);
    InEditor([](pmr::TfrmEditChannel2&, Ui::TfrmEditChannel2& f) {
        EXPECT_TRUE(f.chkAlphaTagEnabled->isChecked());
        f.chkAlphaTagEnabled->setChecked(false);
        f.OKBtn->click();
    });
    list_.btnEditChannelClick();
    ASSERT_TRUE(Finished());
    ASSERT_TRUE(PressListOk());
    // With the alpha tag box unticked the name is stored as 11 spaces.
    EXPECT_EQ(Get(5).name, QString(11, QLatin1Char(' ')));
    EXPECT_EQ(bytes_[2048 + 24], 0);
}

// ---- The group editor ------------------------------------------------------

TEST_F(ChannelWindows, EightMemberGroupsOfferChannelsUpTo37AndTheHiddenOnes)
{
    // 40 and 50 are above 37, and the disabled 100 is a hidden channel, so the eight-member form
    // treats them differently.
    for (int n : {1, 37, 38, 40, 50})
        Put(n, Normal(446000000));
    Put(100, Normal(446000000, {}, 0));
    PutGroupAt(20, Group({40, 50, 1}));
    OpenList();
    list_.SelectChannel(20);
    InGroupEditor([](pmr::TfrmGrpEdit& w, Ui::TfrmGrpEdit& f) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Edit Group Channel"));
        EXPECT_EQ(f.editChannel->text(), QStringLiteral("20"));
        // The number box is only for adding; an edit shows the number in a plain field.
        EXPECT_FALSE(f.cbChannel->isVisibleTo(&w));
        // The six-member form offers 1, 37, 38, 40, 50 and 100.
        EXPECT_EQ(f.sgMACList->rowCount(), 6);
        EXPECT_EQ(f.sgGroupList->rowCount(), 3);
        // Switching to eight members drops 40 and 50 from the group and narrows the offered list
        // to 1, 37 and 100.
        f.rbMAC_8->click();
        EXPECT_EQ(f.sgMACList->rowCount(), 3); // 1, 37, 100
        EXPECT_EQ(f.sgMACList->item(2, 0)->text(), QStringLiteral("100"));
        EXPECT_EQ(f.sgMACList->item(2, 1)->text(), QStringLiteral("Hidden"));
        EXPECT_EQ(w.Members(), (std::array<int32_t, kGroupPlaces>{1}));
        f.OKBtn->click();
    });
    list_.btnEditChannelClick();
    ASSERT_TRUE(Finished());
    ASSERT_TRUE(PressListOk());
    CH_GROUP_STRUCT g;
    Table().GetGroup(20, g);
    EXPECT_EQ(g.members, (std::array<int32_t, kGroupPlaces>{1}));
    EXPECT_TRUE(g.flagsA & ChFlagA::kEightMembers);
}

TEST_F(ChannelWindows, GroupMembersAreAddedAndRemoved)
{
    // Channels 1..9 at 12.5 kHz spacing from 446.0125, so each member row shows a distinct
    // frequency.
    for (int n = 1; n <= 9; ++n)
        Put(n, Normal(446000000 + 12500 * static_cast<uint32_t>(n)));
    OpenList();
    ChooseKind(true);
    InGroupEditor([this](pmr::TfrmGrpEdit& w, Ui::TfrmGrpEdit& f) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Add Group Channel"));
        // The group is offered the first free number, 10.
        EXPECT_EQ(f.cbChannel->currentText(), QStringLiteral("10"));
        EXPECT_FALSE(f.btnRemove->isEnabled());
        // Adding the first six offered channels fills the group, which disables the add button.
        for (int row = 0; row < 6; ++row) {
            f.sgMACList->setCurrentCell(row, 0);
            f.btnAdd->click();
        }
        EXPECT_FALSE(f.btnAdd->isEnabled());
        EXPECT_EQ(f.sgGroupList->rowCount(), 6);
        EXPECT_EQ(f.sgGroupList->item(0, 2)->text(), QStringLiteral("446.01250"));
        // A double-click on an offered channel still tries to add, and is refused with a message
        // once six are in.
        f.sgMACList->setCurrentCell(7, 0);
        emit f.sgMACList->cellDoubleClicked(7, 0);
        ASSERT_EQ(dialogs_.messages.size(), 1);
        EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Group Channel already has 6 channel members"));
        EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Add"));
        // Removing channel 2 in row 1 moves the later members up.
        f.sgGroupList->setCurrentCell(1, 0);
        f.btnRemove->click();
        EXPECT_EQ(w.Members(), (std::array<int32_t, kGroupPlaces>{1, 3, 4, 5, 6}));
        f.rbSignalVoting->click();
        f.chkBlEnabled->click();
        f.chkSqlSwEnabled->click();
        f.chkAlphaTagEnabled->setChecked(true);
        f.txtChannelAlpha->setText(QStringLiteral("VOTE"));
        f.OKBtn->click();
    });
    list_.btnNewChannelClick();
    ASSERT_TRUE(Finished());
    ASSERT_TRUE(PressListOk());
    CH_GROUP_STRUCT g;
    ChData t = Table();
    ASSERT_TRUE(t.IsGroup(10));
    t.GetGroup(10, g);
    EXPECT_EQ(g.members, (std::array<int32_t, kGroupPlaces>{1, 3, 4, 5, 6}));
    // The editor stores enabled and group bits as well as the boxes ticked.
    EXPECT_EQ(g.flagsA, ChFlagA::kEnabled | ChFlagA::kGroup | ChFlagA::kSignalVote | ChFlagA::kBusyLockout);
    EXPECT_EQ(g.flagsB, ChFlagB::kSquelchSwitch);
    EXPECT_EQ(g.name, QStringLiteral("VOTE"));
}

TEST_F(ChannelWindows, GroupAddListLeavesOutCbRecords)
{
    UseLayoutImage(true);
    bytes_[71] = 0x08;
    ChData t = Table();
    for (int n = 1; n <= 100; ++n)
        t.PutNormal(n, Normal(446000000));
    Store(t);
    OpenList();
    ChooseKind(true);
    InGroupEditor([](pmr::TfrmGrpEdit&, Ui::TfrmGrpEdit& f) {
        // With CB on in the extended layout, a new group is not offered the CB numbers. The
        // choices start at 181, and there are 51 of them.
        EXPECT_EQ(f.cbChannel->itemText(0), QStringLiteral("181"));
        EXPECT_EQ(f.cbChannel->count(), 231 - 180);
        f.CancelBtn->click();
    });
    list_.btnNewChannelClick();
    ASSERT_TRUE(Finished());
    list_.reject();
}

// ---- Delete, copy, cut and paste --------------------------------------------

TEST_F(ChannelWindows, GroupMembersCannotBeDeletedOrCut)
{
    // Channel 12 belongs to group 20, so it can be neither deleted nor cut.
    Put(12, Normal(446000000));
    PutGroupAt(20, Group({12}));
    OpenList();
    list_.SelectChannel(12);
    list_.btnDeleteChannelClick();
    list_.mnuCutClick();
    ASSERT_EQ(dialogs_.messages.size(), 2);
    for (const auto& m : dialogs_.messages) {
        EXPECT_EQ(m.text, QStringLiteral("Channel is used in Group CH20"));
        EXPECT_EQ(m.caption, QStringLiteral("Cannot delete channel"));
        EXPECT_EQ(m.icon, Icon::Warning);
    }
    // The refused cut leaves nothing to paste.
    EXPECT_FALSE(list_.PasteEnabled());
    list_.reject();
}

TEST_F(ChannelWindows, AnErasedRecordHoldsNoMembers)
{
    // All 0xFF reads as an 8-member group naming channel 37.
    Put(37, Normal(446000000));
    // Erases the record at 545, channel 100's as the check below shows.
    std::fill_n(bytes_.begin() + 545, 8, 0xFF);
    OpenList();
    list_.SelectChannel(37);
    // Only the delete question is asked, so the erased record is not taken as a group holding 37.
    dialogs_.AnswerNext(Answer::Ok);
    list_.btnDeleteChannelClick();
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Do you really want to delete CH37?"));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Delete channel?"));
    EXPECT_EQ(dialogs_.messages[0].icon, Icon::Question);
    ASSERT_TRUE(PressListOk());
    EXPECT_FALSE(Table().IsUsed(37));
    // The delete leaves the erased record as it was.
    EXPECT_TRUE(Table().IsErased(100));
}

TEST_F(ChannelWindows, CopyAndPasteDuplicateCutAndPasteMove)
{
    Put(3, Normal(446000000, QStringLiteral("THREE")));
    Put(4, Normal(447000000, QStringLiteral("FOUR")));
    OpenList();
    list_.Form().chkShowAll->click();
    EXPECT_FALSE(list_.PasteEnabled());
    list_.SelectChannel(3);
    list_.mnuCopyClick();
    EXPECT_TRUE(list_.PasteEnabled());
    // 10 is free, so the paste asks nothing and selects the new copy.
    list_.SelectChannel(10);
    list_.mnuPasteClick();
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_EQ(list_.SelectedChannel(), 10);

    // Cutting 4 and trying it on the used 3 asks to overwrite; Cancel leaves 3 as it was.
    list_.SelectChannel(4);
    list_.mnuCutClick();
    list_.SelectChannel(3);
    dialogs_.AnswerNext(Answer::Cancel);
    list_.mnuPasteClick();
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Overwrite CH3?"));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Warning"));
    // Pasting on the free 11 moves 4 there, and after OK 4 is unused.
    list_.SelectChannel(11);
    list_.mnuPasteClick();
    ASSERT_TRUE(PressListOk());
    ChData t = Table();
    EXPECT_EQ(Get(3).name, QStringLiteral("THREE"));
    EXPECT_EQ(Get(10).name, QStringLiteral("THREE"));
    EXPECT_FALSE(t.IsUsed(4));
    EXPECT_EQ(Get(11).name, QStringLiteral("FOUR"));
}

TEST_F(ChannelWindows, PasteRefusals)
{
    Put(1, Normal(446000000));
    PutGroupAt(2, Group({1}));
    Put(3, Normal(446000000));
    OpenList();
    list_.Form().chkShowAll->click();
    // Copying the unused 5 is refused, so the clipboard then holds the group copied from 2.
    list_.SelectChannel(5);
    list_.mnuCopyClick();
    list_.SelectChannel(2);
    list_.mnuCopyClick(); // the group
    list_.SelectChannel(1);
    // The group is pasted on 1, a member of group 2. The overwrite question is answered Ok, and
    // the paste is then refused anyway.
    dialogs_.AnswerNext(Answer::Ok);
    list_.mnuPasteClick();
    // Group channels are refused anywhere from 100 to 124.
    list_.SelectChannel(105);
    list_.mnuPasteClick();
    ASSERT_EQ(dialogs_.messages.size(), 4);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Channel is free - cannot copy"));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Copy"));
    EXPECT_EQ(dialogs_.messages[1].text, QStringLiteral("Overwrite CH1?"));
    EXPECT_EQ(dialogs_.messages[2].text, QStringLiteral("Cannot overwrite CH1.\nChannel used in Group CH2."));
    EXPECT_EQ(dialogs_.messages[2].caption, QStringLiteral("Error"));
    EXPECT_EQ(dialogs_.messages[3].text, QStringLiteral("Can't paste Group Channels to \nto CH100-CH124"));
    EXPECT_EQ(dialogs_.messages[3].caption, QStringLiteral("Error"));
    // Cutting the unused 6 is refused with its own message.
    list_.SelectChannel(6);
    list_.mnuCutClick();
    EXPECT_EQ(dialogs_.messages.back().text, QStringLiteral("Channel is free"));
    EXPECT_EQ(dialogs_.messages.back().caption, QStringLiteral("Cut"));
    // Every paste and cut here was refused, so OK must store the image unchanged.
    const QByteArray before = Bytes();
    ASSERT_TRUE(PressListOk());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(ChannelWindows, PasteOntoAShortHiddenChannelFollowsTheEditorsRules)
{
    // Name slot 99 (channel 100's) holds CB quiet-memory bits.
    const uint8_t cbBits[] = {0x12, 0x00, 0x34, 0xFF, 0x00};
    std::copy(std::begin(cbBits), std::end(cbBits), bytes_.begin() + 1240);
    Put(3, Normal(446000000, QStringLiteral("ABC")));
    // Written again after Put, which stores the whole table, so the bits are in the image when the
    // list opens.
    std::copy(std::begin(cbBits), std::end(cbBits), bytes_.begin() + 1240);
    OpenList();
    list_.Form().chkShowAll->click();
    list_.SelectChannel(3);
    list_.mnuCopyClick();
    // The copied enabled channel is pasted onto 100 and 101 in the short layout.
    for (int n : {100, 101}) {
        list_.SelectChannel(n);
        list_.mnuPasteClick();
    }
    EXPECT_EQ(Row(99)[1], QStringLiteral("Hidden"));
    ASSERT_TRUE(PressListOk());
    for (int n : {100, 101}) {
        // Both pasted records are stored disabled, as the editor stores hidden channels, and still
        // count as used.
        EXPECT_EQ(Raw(n).flagsA & ChFlagA::kEnabled, 0) << n;
        EXPECT_TRUE(Table().IsUsed(n));
    }
    // Pasting onto 100 keeps the five CB bytes in slot 99.
    EXPECT_TRUE(std::equal(std::begin(cbBits), std::end(cbBits), bytes_.begin() + 1240));
}

TEST_F(ChannelWindows, DeletingChannel100LeavesTheCbBitsOfSlot99)
{
    // A disabled 100, a hidden channel, with known bytes in the CB part of slot 99.
    Put(100, Normal(446000000, {}, 0));
    const uint8_t cbBits[] = {0xA5, 0x5A, 0x00, 0x01, 0x80};
    std::copy(std::begin(cbBits), std::end(cbBits), bytes_.begin() + 1240);
    OpenList();
    list_.SelectChannel(100);
    list_.btnDeleteChannelClick();
    ASSERT_TRUE(PressListOk());
    EXPECT_FALSE(Table().IsUsed(100));
    // The delete frees 100 but keeps slot 99's CB bytes.
    EXPECT_TRUE(std::equal(std::begin(cbBits), std::end(cbBits), bytes_.begin() + 1240));
}

TEST_F(ChannelWindows, CbChannelsCannotBeEdited)
{
    UseLayoutImage(true);
    bytes_[71] = 0x08;
    Put(120, Normal(446000000));
    Put(1, Normal(446000000));
    OpenList();
    // Listed only with the CB channels off; switched on again, the row
    // still selected is a CB record.
    list_.Form().chkEnableCb->click();
    // 120 is listed because CB was just switched off.
    ASSERT_TRUE(list_.SelectChannel(120));
    // setChecked turns CB back on while 120 stays selected.
    list_.Form().chkEnableCb->setChecked(true);
    // The edit sees a CB record and refuses it before any window opens.
    list_.btnEditChannelClick();
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("CB channels cannot be edited"));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Edit Channel"));
    list_.reject();
}

TEST_F(ChannelWindows, EditOfAnUnusedRowAddsThere)
{
    Put(1, Normal(446000000));
    OpenList();
    list_.Form().chkShowAll->click();
    // An unused row, listed because show-all is ticked.
    list_.SelectChannel(40);
    // Edit on an unused row goes through the type choice like New, at the row's number.
    ChooseKind(false);
    InEditor([](pmr::TfrmEditChannel2& w, Ui::TfrmEditChannel2& f) {
        EXPECT_EQ(w.Channel(), 40);
        f.OKBtn->click();
    });
    list_.btnEditChannelClick();
    ASSERT_TRUE(Finished());
    list_.SelectChannel(41);
    // The group editor is offered the selected unused 41 instead of the first free number.
    ChooseKind(true);
    InGroupEditor([](pmr::TfrmGrpEdit&, Ui::TfrmGrpEdit& f) {
        EXPECT_EQ(f.cbChannel->currentText(), QStringLiteral("41"));
        f.sgMACList->setCurrentCell(0, 0);
        f.btnAdd->click();
        f.OKBtn->click();
    });
    list_.btnEditChannelClick();
    ASSERT_TRUE(Finished());
    ASSERT_TRUE(PressListOk());
    EXPECT_TRUE(Table().IsUsed(40));
    EXPECT_TRUE(Table().IsGroup(41));
}

} // namespace

namespace {

TEST_F(ChannelWindows, CbOptionsStoredFromTheListSurviveItsOkAndGoWithItsCancel)
{
    Put(100, Normal(446000000, {}, 0));
    Put(5, Normal(446000000));
    bytes_[71] = 0x08;
    // All CB quiet bits start clear, so each bit set by the window shows alone.
    std::fill_n(bytes_.begin() + 1240, 5, 0x00);
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const QByteArray before = Bytes();
        auto& f = OpenList();
        ASSERT_TRUE(f.btnCbEdit->isEnabled());
        // 40 channels take one bit each in 5 bytes: 41 is bit 0x01 of byte 1240, and 80 is 39
        // places on, bit 0x80 of byte 1244.
        script_.When(list_.CbOptionsWindow(), [this] {
            // Quiet memory of CB channels 41..80 lives in bytes 1240..1244.
            list_.CbOptionsWindow().ChannelBox(CbMemory::Quiet, 41)->setChecked(true);
            list_.CbOptionsWindow().ChannelBox(CbMemory::Quiet, 80)->setChecked(true);
            list_.CbOptionsWindow().Form().OKBtn->click();
        });
        list_.btnCbEditClick();
        ASSERT_TRUE(Finished());
        // The options window has already written the image, before the list's OK.
        EXPECT_EQ(bytes_[1240], 0x01);
        EXPECT_EQ(bytes_[1244], 0x80);
        // Channel 5 edited too, so the table is written back.
        list_.SelectChannel(5);
        // Edits channel 5 too, so OK also writes the channel table.
        InEditor([](pmr::TfrmEditChannel2&, Ui::TfrmEditChannel2& f) {
            f.chkOsMem->click();
            f.OKBtn->click();
        });
        list_.btnEditChannelClick();
        ASSERT_TRUE(Finished());
        if (ok) {
            ASSERT_TRUE(PressListOk());
            // Writing the table back does not undo the CB bytes.
            EXPECT_EQ(bytes_[1240], 0x01);
            EXPECT_EQ(bytes_[1244], 0x80);
            EXPECT_TRUE(Get(5).flagsB & ChFlagB::kOpenScan);
            // Cleared again so the Cancel pass starts as the OK pass did.
            std::fill_n(bytes_.begin() + 1240, 5, 0x00);
        } else {
            // Cancel puts back the CB bytes as well as the channel edit.
            ASSERT_TRUE(CloseWithoutOk(list_, f.CancelBtn, CloseWay::CancelButton));
            EXPECT_EQ(Bytes(), before);
        }
    }
}

} // namespace

namespace {

TEST_F(ChannelWindows, UntouchedEditorsOnRandomImagesChangeOnlyWhatTheyNormalise)
{
    // The channel editor clears flags A bits 4 and 5, shows a subtone it
    // does not know as "OFF" and stores that, and stores no name when the
    // name is only spaces; the group editor stores what it shows.
    for (unsigned seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(seed);
        UseRandom(seed);
        // Even seeds use the extended layout and odd seeds the short one.
        UseLayout(seed % 2 == 0);
        bytes_[RadioIdent::kHardwareAddress] = 0x00;
        // CB is off, so no record is hidden as a CB record.
        bytes_[71] &= ~0x08;
        ChData t = Table();
        // Well-formed groups in both forms.
        CH_GROUP_STRUCT g6 = Group({1, 2, 3, 101});
        g6.name = QStringLiteral("G6");
        // An eight-member group with members only up to 37.
        CH_GROUP_STRUCT g8 = Group({4, 37, 5}, true);
        g8.flagsA |= ChFlagA::kSignalVote | ChFlagA::kLowPower;
        // The 0x01 bit of flags B has no box in the editor; the group editor must still keep it.
        g8.flagsB = ChFlagB::kQuiet | 0x01;
        t.PutGroup(20, g6);
        t.PutGroup(21, g8);
        // Records 1..5 are made enabled normal channels, so every member named by both groups is a
        // channel.
        for (int n = 1; n <= 5; ++n) {
            CH_DATA_STRUCT r;
            t.GetRaw(n, r);
            r.flagsA = static_cast<uint8_t>((r.flagsA | ChFlagA::kEnabled) & ~ChFlagA::kGroup);
            t.PutRaw(n, r);
        }
        t.SaveToImage(image_);
        // The short layout's hidden records are cleared the way the list clears them at OK, so
        // that change does not count.
        if (!pmr_.V3Features()) {
            for (int k = 0; k < 25; ++k)
                bytes_[545 + 8 * k + 6] &= ~0x01;
        }
        for (int n : {1, 2, 3, 20, 21}) {
            SCOPED_TRACE(n);
            // The expected table is the loaded one with only the channel editor's normalisations
            // applied: bits 4 and 5 cleared, unknown subtones set to OFF, and a name of only
            // spaces emptied. Groups are expected to be left unchanged.
            const ChData loaded = Table();
            ChData expected = loaded;
            if (!loaded.IsGroup(n)) {
                CH_DATA_STRUCT r;
                expected.GetRaw(n, r);
                r.flagsA &= static_cast<uint8_t>(~0x30);
                for (uint8_t* subtone : {&r.txSubtone, &r.rxSubtone})
                    if (*subtone > kSubtoneLastDcs)
                        *subtone = kSubtoneOff;
                if (!ChannelRules::HasName(r.name))
                    r.name.clear();
                expected.PutRaw(n, r);
            }
            // SaveChangesToImage writes into a copy of the image only where expected differs from
            // loaded, giving the bytes the editor must produce.
            std::array<uint8_t, EEbuffer::kImageSize> want = bytes_;
            EEbuffer wanted(want.data());
            expected.SaveChangesToImage(wanted, loaded);

            OpenList();
            ASSERT_TRUE(list_.SelectChannel(n));
            if (loaded.IsGroup(n)) {
                InGroupEditor([](pmr::TfrmGrpEdit&, Ui::TfrmGrpEdit& f) { f.OKBtn->click(); });
            } else {
                InEditor([](pmr::TfrmEditChannel2&, Ui::TfrmEditChannel2& f) { f.OKBtn->click(); });
            }
            list_.btnEditChannelClick();
            ASSERT_TRUE(Finished());
            ASSERT_TRUE(PressListOk());
            EXPECT_TRUE(dialogs_.messages.isEmpty());
            // ASSERT stops at the first differing address, so a random image does not flood the
            // log.
            for (int a = 0; a < EEbuffer::kImageSize; ++a)
                ASSERT_EQ(bytes_[a], want[a]) << "address " << a;
        }
    }
}

TEST_F(ChannelWindows, ShortLayoutHiddenChannelsStayEditableWithCbOn)
{
    // Short layout with CB on; 110 lies in the range that is CB in the extended layout.
    bytes_[71] = 0x08;
    Put(110, Normal(446000000, {}, 0));
    OpenList();
    ASSERT_TRUE(list_.SelectChannel(110));
    // The short layout opens the editor on 110 without a CB refusal.
    InEditor([](pmr::TfrmEditChannel2& w, Ui::TfrmEditChannel2& f) {
        EXPECT_EQ(w.Channel(), 110);
        f.CancelBtn->click();
    });
    list_.btnEditChannelClick();
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    list_.reject();
}

} // namespace

namespace {

TEST_F(ChannelWindows, ExportAndImportFromTheList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("channels.csv"));
    Put(1, Normal(446006250, QStringLiteral("ONE")));
    Put(2, Normal(446100000, QStringLiteral("TWO")));
    PutGroupAt(3, Group({1, 2}));
    const QByteArray before = Bytes();

    OpenList();
    // The next file dialog answers with this path.
    dialogs_.ChooseFile(path);
    list_.btnExportClick();
    ASSERT_EQ(dialogs_.fileDialogs.size(), 1);
    // Export asks for a file to save and has overwrite confirmed.
    EXPECT_TRUE(dialogs_.fileDialogs[0].save);
    EXPECT_TRUE(dialogs_.fileDialogs[0].request.confirmOverwrite);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray csv = f.readAll();
    f.close();
    EXPECT_TRUE(csv.startsWith("Channel,Kind,Name,"));
    // Rows end in CR LF; channel 1's row starts with its number, kind, name and both frequencies
    // as list text.
    EXPECT_TRUE(csv.contains("\r\n1,channel,ONE,446.00625,446.00625,"));

    // Channel 2 renamed in a spreadsheet, and imported.
    csv.replace(",TWO,", ",NEW,");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(csv);
    f.close();
    dialogs_.ChooseFile(path);
    list_.btnImportClick();
    ASSERT_EQ(dialogs_.messages.size(), 1);
    // Import changes only channel 2 and reports the counts in one message.
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("0 channels added, 1 changed, 0 deleted, 2 unchanged."));
    EXPECT_EQ(Row(1)[1], QStringLiteral("NEW"));
    // Import changes the list, and the image only changes at OK.
    EXPECT_EQ(Bytes(), before); // nothing reaches the image before OK
    ASSERT_TRUE(PressListOk());
    EXPECT_EQ(Get(2).name, QStringLiteral("NEW"));
    EXPECT_EQ(Get(1).name, QStringLiteral("ONE"));
}

TEST_F(ChannelWindows, RefusedImportLeavesTheList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bad.csv"));
    Put(1, Normal(446006250, QStringLiteral("ONE")));
    OpenList();
    dialogs_.ChooseFile(path);
    list_.btnExportClick();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray csv = f.readAll();
    // Channel 1's transmit frequency becomes 600 MHz, above what UHF takes.
    csv.replace("446.00625,446.00625", "600,446.00625");
    f.resize(0);
    f.write(csv);
    f.close();
    dialogs_.ChooseFile(path);
    list_.btnImportClick();
    ASSERT_EQ(dialogs_.messages.size(), 1);
    // The header is row 1, so channel 1 is row 2; the message names the row and the column.
    EXPECT_TRUE(dialogs_.messages[0].text.startsWith(QStringLiteral("Row 2: TX MHz"))) << dialogs_.messages[0].text.toStdString();
    EXPECT_EQ(dialogs_.messages[0].icon, Icon::Warning);
    // The refused import leaves the list showing the stored frequency.
    EXPECT_EQ(Row(0)[2], QStringLiteral("446.00625"));
    // A file that cannot be read says so.
    dialogs_.ChooseFile(dir.filePath(QStringLiteral("missing.csv")));
    // A path with no file gives the read-problem message.
    list_.btnImportClick();
    EXPECT_EQ(dialogs_.messages.back().text, QStringLiteral("There is a problem reading the file"));
    list_.reject();
}

} // namespace
