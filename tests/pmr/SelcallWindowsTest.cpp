// "Selcall Options" and "Selcall Idents" on images made here.
#include "pmr/Selc_mem.h"
#include "pmr/Selcall.h"

#include "ModalScript.h"
#include "PmrEditorTest.h"
#include "ui/HelpPanel.h"
#include "ui_Selc_mem.h"
#include "ui_Selcall.h"

#include <QLineEdit>
#include <QTest>

namespace {

using Answer = Dialogs::Answer;

// Fixture for the Selcall Options window; each test starts from the factory image in the short
// layout, and script_ answers modal windows as they open.
class SelcallWindows : public PmrEditorTest {
protected:
    void SetUp() override
    {
        UseFactory();
        UseLayout(false);
    }

    // Shows the window on the current image and returns its form.
    Ui::TfrmSelcall& Open() { return OpenWindow(selcall_); }
    // Polls for up to five seconds until every scripted modal step has run.
    bool Finished() { return QTest::qWaitFor([this] { return script_.Done(); }, 5000); }
    // The image as the settings struct would leave it: what an untouched
    // OK must give.
    QByteArray StoredBySettings() const
    {
        // Works on a copy, so bytes_ stays as the window will load it.
        PmrImage copy;
        copy.Bytes() = bytes_;
        SelcallSettings::Load(copy.Buffer()).Store(copy.Buffer());
        return QByteArray(reinterpret_cast<const char*>(copy.Data()), EEbuffer::kImageSize);
    }
    // Queues a step that runs when the Idents window opens modally, given the window and its form;
    // step is captured by value because it runs after the caller has returned.
    void InIdents(std::function<void(pmr::TfrmSelcallIdents&, Ui::TfrmSelcallIdents&)> step)
    {
        auto& w = selcall_.IdentsWindow();
        script_.When(w, [&w, step] { step(w, w.Form()); });
    }
    static QString Cell(Ui::TfrmSelcallIdents& f, int row, int column)
    {
        return f.listSelcallMemories->item(row, column)->text();
    }

    // Built on the fixture's dialogs_ and pmr_, which the base class constructs before this
    // member.
    pmr::TfrmSelcall selcall_{dialogs_, pmr_};
    ModalScript script_;
};

// On a factory image an untouched OK changes nothing at all; on random images it gives the
// settings round trip, because values such as a tone period between list items are rewritten as
// the item shown.
TEST_F(SelcallWindows, UntouchedOkStoresWhatItShows)
{
    struct Case {
        const char* what;
        unsigned seed;
        bool extended;
    };
    const Case cases[] = {{"factory", 0, false}, {"random short", 1, false}, {"random extended", 2, true},
                          {"random short 3", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Seed 0 picks the factory image; the other seeds pick seeded random images.
        if (c.seed == 0)
            UseFactory();
        else
            UseRandom(c.seed);
        UseLayout(c.extended);
        const QByteArray before = Bytes();
        const QByteArray expected = StoredBySettings();
        Open();
        ASSERT_TRUE(PressOk(selcall_));
        EXPECT_EQ(Bytes(), expected);
        if (c.seed == 0) {
            EXPECT_EQ(Bytes(), before);
        }
        EXPECT_TRUE(dialogs_.messages.isEmpty());
    }
}

// For each field in the settings table whose control is a check box in this window, one click must
// flip exactly the one bit the table lists and nothing else.
TEST_F(SelcallWindows, EveryBoxStoresItsBitAlone)
{
    int tested = 0;
    for (const FieldInfo& f : SelcallFieldTable()) {
        auto* box = selcall_.findChild<QCheckBox*>(f.control);
        if (!box)
            continue;
        ++tested;
        SCOPED_TRACE(f.name.toStdString());
        UseRandom(7);
        // Everything on, so each box is enabled.
        bytes_[SelcallField::kOptions] = 0xFF;
        bytes_[SelcallField::kPause] = 10;
        // The start image is first run through a round trip, so after OK the only difference is
        // the click.
        const QByteArray start = StoredBySettings();
        std::copy(start.begin(), start.end(), bytes_.begin());
        Open();
        ASSERT_TRUE(box->isEnabled());
        box->click();
        ASSERT_TRUE(PressOk(selcall_));
        const QByteArray after = Bytes();
        // A box field must own exactly one bit.
        ASSERT_EQ(f.bits.size(), 1u);
        for (int a = 0; a < EEbuffer::kImageSize; ++a) {
            const int diff = (after[a] ^ start[a]) & 0xFF;
            const int expected = a == f.bits[0].address ? f.bits[0].mask : 0;
            EXPECT_EQ(diff, expected) << "address " << a;
        }
    }
    // Counting the boxes tested keeps a renamed control from silently dropping out of the loop.
    EXPECT_EQ(tested, 21);
}

TEST_F(SelcallWindows, LoweringThePredictiveCountLowersTheOthersAndAsksAboutIdents)
{
    bytes_[SelcallField::kOptions] = 0x03;
    // 0x65 holds six predictive and five non-predictive tones.
    bytes_[SelcallField::kToneCounts] = 0x65;
    bytes_[SelcallField::kTonesDisplay] = 5;
    auto& f = Open();
    EXPECT_FALSE(selcall_.ToneCountChanged());
    // Lowering predictive to 4 pulls non-predictive and display down to 4 with it.
    f.hsbTonesPred->setValue(4);
    EXPECT_EQ(f.hsbToneNonPred->value(), 4);
    EXPECT_EQ(f.hsbTonesDisplay->value(), 4);
    EXPECT_EQ(f.lblTonePred->text(), QStringLiteral("4"));
    // Non-predictive cannot go above predictive, so 8 is held at 4.
    f.hsbToneNonPred->setValue(8);
    EXPECT_EQ(f.hsbToneNonPred->value(), 4);
    EXPECT_TRUE(selcall_.ToneCountChanged());
    // Answering Yes opens the Idents window, which must already see four tones; the script cancels
    // it, and OK still stores the options.
    dialogs_.AnswerNext(Answer::Yes);
    InIdents([](pmr::TfrmSelcallIdents& w, Ui::TfrmSelcallIdents& g) {
        EXPECT_EQ(w.Tones(), 4);
        EXPECT_EQ(g.txtRadioIdent->maxLength(), 4);
        g.CancelBtn->click();
    });
    ASSERT_TRUE(PressOk(selcall_));
    ASSERT_TRUE(Finished());
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("The number of Selcall Tones has changed.\nYou will need to "
                                                         "check the Selcall idents.\n\nWould you like to edit them "
                                                         "now?"));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Ident length changed"));
    EXPECT_EQ(dialogs_.messages[0].buttons, Dialogs::Buttons::YesNo);
    // Four predictive and four non-predictive tones pack as 0x44.
    EXPECT_EQ(bytes_[SelcallField::kToneCounts], 0x44);
    EXPECT_EQ(bytes_[SelcallField::kTonesDisplay], 4);
}

TEST_F(SelcallWindows, LeadInOffInPowerSaveIsQuestioned)
{
    bytes_[SelcallField::kOptions] = 0x06;
    bytes_[SelcallField::kPowerSave] |= SelcallField::kPowerSaveBit;
    auto& f = Open();
    EXPECT_TRUE(dialogs_.messages.isEmpty()); // not while loading
    // Unticking lead-in warns once and disables its bar; ticking it again enables the bar without
    // a second message.
    f.chkLeadInDelayEnabled->click();
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Selcall lead in tone must\nbe used with power save mode."));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Power Save"));
    EXPECT_EQ(dialogs_.messages[0].icon, Dialogs::Icon::Information);
    EXPECT_FALSE(f.hsbLeadInDelay->isEnabled());
    f.chkLeadInDelayEnabled->click();
    EXPECT_TRUE(f.hsbLeadInDelay->isEnabled());
    EXPECT_EQ(dialogs_.messages.size(), 1);
    // Reject closes the window without storing, so the next test opens it fresh.
    selcall_.reject();
}

TEST_F(SelcallWindows, EnablingFollowsReceiverTransmitterPauseAndAni)
{
    struct Case {
        int options; // 75
        int groups;  // 76
        int pause;
        bool rxList, txList, toneSet, period, pttBar, pauseBar, leadInBar;
    };
    // Options bit 0x01 enables the receive list and beep bar, 0x02 the transmit list and PTT ANI,
    // and either one enables tone set, period, memories, page and alarm. The PTT lead-in bar needs
    // the transmitter with PTT ANI item 1 (0x20), and item 2 (0x40) leaves it off. The pause bar
    // follows a non-zero pause here, and the lead-in bar is on only in the 0x06 and 0x07 cases.
    const Case cases[] = {
        {0x00, 0x00, 0, false, false, false, false, false, false, false},
        {0x01, 0x00, 5, true, false, true, true, false, true, false},
        {0x02, 0x20, 0, false, true, true, true, true, false, false},
        {0x06, 0x40, 5, false, true, true, true, false, true, true},
        {0x07, 0x20, 5, true, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        bytes_[SelcallField::kOptions] = static_cast<uint8_t>(c.options);
        bytes_[SelcallField::kGroups] = static_cast<uint8_t>(c.groups);
        bytes_[SelcallField::kPause] = static_cast<uint8_t>(c.pause);
        auto& f = Open();
        EXPECT_EQ(f.cmbRxGroup->isEnabled(), c.rxList);
        EXPECT_EQ(f.hsbBeepDuration->isEnabled(), c.rxList);
        EXPECT_EQ(f.cmbTxGroup->isEnabled(), c.txList);
        EXPECT_EQ(f.cmbPttAni->isEnabled(), c.txList);
        EXPECT_EQ(f.cmbSelcallToneset->isEnabled(), c.toneSet);
        EXPECT_EQ(f.cmbSelcallTonePeriod->isEnabled(), c.period);
        EXPECT_EQ(f.btnSelcallMem->isEnabled(), c.period);
        EXPECT_EQ(f.chkPageEnabled->isEnabled(), c.period);
        EXPECT_EQ(f.hsbPttLeadin->isEnabled(), c.pttBar);
        EXPECT_EQ(f.hsbPausePredNonPred->isEnabled(), c.pauseBar);
        EXPECT_EQ(f.hsbLeadInDelay->isEnabled(), c.leadInBar);
        EXPECT_EQ(f.btnPageAlarm->isEnabled(), c.period);
        selcall_.reject();
    }
    // Changing the boxes applies the rules at once.
    bytes_[SelcallField::kOptions] = 0x00;
    bytes_[SelcallField::kPause] = 0;
    auto& f = Open();
    // Ticking the encoder enables the transmit list at once.
    f.chkSelcallEncEnabled->click();
    EXPECT_TRUE(f.cmbTxGroup->isEnabled());
    // PTT ANI item 1 enables its lead-in bar, and ticking the pause enables the pause bar.
    f.cmbPttAni->setCurrentIndex(1);
    EXPECT_TRUE(f.hsbPttLeadin->isEnabled());
    f.chkPausePredNonPred->click();
    EXPECT_TRUE(f.hsbPausePredNonPred->isEnabled());
    selcall_.reject();
}

TEST_F(SelcallWindows, AnUntickedPauseStoresZeroAndShowsUntickedNextTime)
{
    bytes_[SelcallField::kOptions] = 0x01;
    // A pause of 120 loads as ticked and is shown with its unit.
    bytes_[SelcallField::kPause] = 120;
    auto& f = Open();
    EXPECT_TRUE(f.chkPausePredNonPred->isChecked());
    EXPECT_EQ(f.lblPausePredNonPred->text(), QStringLiteral("120ms"));
    f.chkPausePredNonPred->click();
    ASSERT_TRUE(PressOk(selcall_));
    EXPECT_EQ(bytes_[SelcallField::kPause], 0);
    // Reopening reloads from the stored zero.
    Open();
    EXPECT_FALSE(f.chkPausePredNonPred->isChecked());
    selcall_.reject();
}

TEST_F(SelcallWindows, LabelsShowTheirUnits)
{
    // Lead-in and PTT lead-in are shown in tens of milliseconds and beep duration in seconds: 7
    // shows 70ms, 3 shows 30ms and 12 shows 12s.
    bytes_[SelcallField::kOptions] = 0x03;
    bytes_[SelcallField::kLeadInDelay] = 7;
    bytes_[SelcallField::kPttLeadIn] = 3;
    bytes_[SelcallField::kBeepDuration] = 12;
    auto& f = Open();
    EXPECT_EQ(f.lblLeadInDelay->text(), QStringLiteral("70ms"));
    EXPECT_EQ(f.lblPttLeadin->text(), QStringLiteral("30ms"));
    EXPECT_EQ(f.lblBeepDurationValue->text(), QStringLiteral("12s"));
    selcall_.reject();
}

TEST_F(SelcallWindows, CancelUndoesConfirmedIdentsToo)
{
    bytes_[SelcallField::kOptions] = 0x03;
    // Four tones, so the four-digit ident typed below is full length and OK in the Idents window
    // is accepted.
    bytes_[SelcallField::kToneCounts] = 0x44;
    for (CloseWay way : kCloseWays) {
        SCOPED_TRACE(CloseWayName(way));
        const QByteArray before = Bytes();
        auto& f = Open();
        f.chkSelcallDecEnabled->click();
        // The Idents window, opened from the memories button, takes a new ident and confirms it.
        InIdents([](pmr::TfrmSelcallIdents& w, Ui::TfrmSelcallIdents& g) {
            g.txtRadioIdent->setText(QStringLiteral("9876"));
            g.chkOwnIdMod->click();
            g.OKBtn->click();
            EXPECT_FALSE(w.isVisible());
        });
        f.btnSelcallMem->click();
        ASSERT_TRUE(Finished());
        // Its OK has already written the ident into the image while Selcall Options is still open.
        EXPECT_EQ(bytes_[181], 0x98);
        // Closing Selcall Options any way other than OK must restore the whole image, idents
        // included.
        ASSERT_TRUE(CloseWithoutOk(selcall_, f.CancelBtn, way));
        EXPECT_EQ(Bytes(), before);
    }
}

TEST_F(SelcallWindows, HelpLines)
{
    auto& f = Open();
    // The help panel shows the line for the given control; the transmit group list has none, so
    // the line is empty.
    selcall_.findChild<HelpPanel*>()->Show(f.hsbTonesPred);
    EXPECT_TRUE(selcall_.HelpLine().startsWith(QStringLiteral("The number of tones to be sent")));
    selcall_.findChild<HelpPanel*>()->Show(f.cmbTxGroup);
    EXPECT_EQ(selcall_.HelpLine(), QString());
    selcall_.findChild<HelpPanel*>()->Show(f.OKBtn);
    EXPECT_EQ(selcall_.HelpLine(), QStringLiteral("The OK button exits the screen and saves any changes."));
    selcall_.reject();
}

// ---- Selcall Idents ----------------------------------------------------------

class SelcallIdentsWindow : public SelcallWindows {
protected:
    // Prepare sets the tone count and page flag before the window loads the image.
    Ui::TfrmSelcallIdents& OpenIdents(int tones, bool page = false)
    {
        idents_.Prepare(tones, page);
        return OpenWindow(idents_);
    }
    pmr::TfrmSelcallIdents idents_{dialogs_, pmr_};
};

TEST_F(SelcallIdentsWindow, RadioIdentAndPrefixAreStoredPadded)
{
    auto& f = OpenIdents(4);
    EXPECT_EQ(f.txtRadioIdent->maxLength(), 4);
    f.txtRadioIdent->clear();
    // Letters are dropped as they are typed.
    QTest::keyClicks(f.txtRadioIdent, QStringLiteral("1a2b34"));
    EXPECT_EQ(f.txtRadioIdent->text(), QStringLiteral("1234"));
    f.txtTlmPrefix->clear();
    QTest::keyClicks(f.txtTlmPrefix, QStringLiteral("7"));
    ASSERT_TRUE(PressOk(idents_));
    // 1234 packs as 12 34 and is zero padded to four bytes; prefix 7 is padded to 0x70 and shown
    // back as 70.
    EXPECT_EQ(bytes_[181], 0x12);
    EXPECT_EQ(bytes_[182], 0x34);
    EXPECT_EQ(bytes_[183], 0x00);
    EXPECT_EQ(bytes_[184], 0x00);
    EXPECT_EQ(bytes_[180], 0x70);
    EXPECT_EQ(f.txtTlmPrefix->text(), QStringLiteral("70"));
}

TEST_F(SelcallIdentsWindow, ShortIdentsAreRefusedBeforeAnythingIsStored)
{
    struct Case {
        const char* what;
        std::function<void(Ui::TfrmSelcallIdents&)> change;
        const char* message;
    };
    const char* radio = "The Radio Ident is not long enough.\rPlease ensure it has the same number of tones\ras the "
                        "number of predictive tones.";
    const char* memory = "The Memory Ident is not long enough.\rPlease ensure it has the same number of tones\ras "
                         "the number of predictive tones.";
    const Case cases[] = {
        {"radio ident", [](Ui::TfrmSelcallIdents& f) { f.txtRadioIdent->setText(QStringLiteral("123")); }, radio},
        {"memory 30 ident", [](Ui::TfrmSelcallIdents& f) { f.listSelcallMemories->item(29, 1)->setText("12"); },
         memory},
        {"memory 2 empty", [](Ui::TfrmSelcallIdents& f) { f.listSelcallMemories->item(1, 1)->setText(""); }, memory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_.messages.clear();
        auto& f = OpenIdents(4);
        // Changes to other memories and a tag first: none may be stored.
        f.listSelcallMemories->item(0, 2)->setText(QStringLiteral("NEW"));
        f.chkCallMemEdit->click();
        c.change(f);
        const QByteArray before = Bytes();
        // OK is refused: the window stays open, exactly one message appears, and no byte changes,
        // not even the earlier tag or box.
        f.OKBtn->click();
        EXPECT_TRUE(idents_.isVisible());
        ASSERT_EQ(dialogs_.messages.size(), 1);
        EXPECT_EQ(dialogs_.messages[0].text, QLatin1String(c.message));
        EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Number of tones"));
        EXPECT_EQ(Bytes(), before);
        idents_.reject();
    }
}

TEST_F(SelcallIdentsWindow, ErasedMemoriesAndCommandToggling)
{
    // Forty nine-byte records from 185 are erased, then memory 4 (row 3) gets the ident bytes 12
    // 34 56 78.
    std::fill_n(bytes_.begin() + 185, 9 * 40, 0xFF);
    bytes_[185 + 9 * 3] = 0x12;
    bytes_[186 + 9 * 3] = 0x34;
    bytes_[187 + 9 * 3] = 0x56;
    bytes_[188 + 9 * 3] = 0x78;
    // Five tones with paging on.
    auto& f = OpenIdents(5, true);
    EXPECT_EQ(f.listSelcallMemories->rowCount(), 40);
    EXPECT_EQ(Cell(f, 0, 1), QStringLiteral("00000"));
    EXPECT_EQ(Cell(f, 0, 2), QStringLiteral("     "));
    EXPECT_EQ(Cell(f, 0, 3), QStringLiteral("No"));
    EXPECT_EQ(Cell(f, 36, 0), QStringLiteral("37/PAGER"));
    EXPECT_EQ(Cell(f, 3, 1), QStringLiteral("12345"));
    // A command memory shows all eight digits instead of the five-tone ident.
    idents_.ToggleCommand(3);
    EXPECT_EQ(Cell(f, 3, 3), QStringLiteral("Yes"));
    EXPECT_EQ(Cell(f, 3, 1), QStringLiteral("12345678"));
    // A key in the Command? column toggles too.
    f.listSelcallMemories->setCurrentCell(4, 3);
    QTest::keyClick(f.listSelcallMemories, Qt::Key_Space);
    EXPECT_EQ(Cell(f, 4, 3), QStringLiteral("Yes"));
    EXPECT_EQ(Cell(f, 4, 1), QStringLiteral("00000000"));
    ASSERT_TRUE(PressOk(idents_));
    // After OK each command memory carries its flag in the top bit of byte 189 + 9k, and the
    // fourth ident byte is kept.
    EXPECT_EQ(bytes_[188 + 9 * 3], 0x78);
    EXPECT_EQ(bytes_[189 + 9 * 3] & 0x80, 0x80);
    EXPECT_EQ(bytes_[189 + 9 * 4] & 0x80, 0x80);
    // Memories that stay ordinary keep only the digits shown.
    EXPECT_EQ(bytes_[185], 0x00);
}

TEST_F(SelcallIdentsWindow, TagsTakeWhatTheRadioShowsAndZeroClears)
{
    // Extended layout: a hundred rows and eleven-character tags.
    UseLayout(true);
    auto& f = OpenIdents(4);
    EXPECT_EQ(f.listSelcallMemories->rowCount(), 100);
    f.listSelcallMemories->setCurrentCell(44, 2);
    f.listSelcallMemories->editItem(f.listSelcallMemories->item(44, 2));
    auto* editor = f.listSelcallMemories->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    // The tag editor upper cases letters and drops the accented letter and the comma.
    TypeText(editor, QString::fromUtf8("ab\xC3\xA9,c"));
    EXPECT_EQ(editor->text(), QStringLiteral("ABC"));
    editor->setText(QStringLiteral("0"));
    const QByteArray before = Bytes();
    ASSERT_TRUE(PressOk(idents_));
    // A tag of 0 still shows as 0 after OK and zeroes the eleven-byte record of memory 45.
    EXPECT_EQ(Cell(f, 44, 2), QStringLiteral("0"));
    for (int a = 3397 + 44; a < 3397 + 55; ++a)
        EXPECT_EQ(bytes_[a], 0) << a;
    // Nothing at 189 + 9 * 44, where hidden channel records live.
    for (int a = 189 + 9 * 44; a < 189 + 9 * 44 + 5; ++a)
        EXPECT_EQ(bytes_[a], static_cast<uint8_t>(before[a])) << a;
}

TEST_F(SelcallIdentsWindow, LeavingAShortIdentSaysSo)
{
    auto& f = OpenIdents(4);
    // The window must be active for the focus change to reach the ident check.
    idents_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&idents_));
    f.txtRadioIdent->setFocus();
    f.txtRadioIdent->setText(QStringLiteral("12"));
    f.chkOwnIdMod->setFocus(Qt::TabFocusReason);
    // The message is polled for rather than expected at once, and focus must then go back to the
    // short ident.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs_.messages.isEmpty(); }, 2000));
    EXPECT_TRUE(dialogs_.messages[0].text.startsWith(QStringLiteral("The Radio Ident is not long enough.")));
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.txtRadioIdent->hasFocus(); }, 2000));

    f.txtRadioIdent->setText(QStringLiteral("1234"));
    f.listSelcallMemories->setFocus();
    f.listSelcallMemories->setCurrentCell(5, 1);
    // A one-digit memory ident is refused the same way when focus leaves the table.
    f.listSelcallMemories->item(5, 1)->setText(QStringLiteral("1"));
    f.chkOwnIdMod->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialogs_.messages.size() == 2; }, 2000));
    EXPECT_TRUE(dialogs_.messages[1].text.startsWith(QStringLiteral("The Memory Ident is not long enough.")));
    idents_.reject();
}

TEST_F(SelcallIdentsWindow, UntouchedOkStoresWhatItShows)
{
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended);
        UseRandom(extended ? 21 : 22);
        UseLayout(extended);
        const int tones = 5;
        PmrImage copy;
        copy.Bytes() = bytes_;
        SelcallIdents s = SelcallIdents::Load(copy.Buffer(), extended, tones);
        // The window shows the prefix zero padded to two characters, so the expected image stores
        // it that way.
        s.prefix = s.prefix.leftJustified(2, QLatin1Char('0'));
        s.Store(copy.Buffer(), extended);
        OpenIdents(tones);
        // OK on the untouched window must match that round trip byte for byte and raise no
        // message.
        ASSERT_TRUE(PressOk(idents_));
        EXPECT_TRUE(dialogs_.messages.isEmpty());
        for (int a = 0; a < EEbuffer::kImageSize; ++a)
            ASSERT_EQ(bytes_[a], copy.Bytes()[a]) << "address " << a;
    }
}

} // namespace
