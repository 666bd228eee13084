// "Australian CB Options" on PMR images: controls set, OK or a close
// without OK, image bytes checked.
#include "pmr/Cb_opts.h"

#include "PmrEditorTest.h"
#include "pmr/Ctcss.h"
#include "ui/HelpPanel.h"
#include "ui_Cb_opts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <map>
#include <vector>

namespace {

// Drives the CB options dialog over the image that the fixture base provides. Tests open the
// window, change controls, then press OK or close it in another way and compare bytes_ with a copy
// taken before.
class CbOptionsWindow : public PmrEditorTest {
protected:
    // Returns the dialog's form so that tests can reach its controls directly. The same form is
    // returned on every show.
    Ui::TfrmCbOptions& Open() { return OpenWindow(window_); }
    bool Ok() { return PressOk(window_); }
    // Gives nullptr for a channel that the memory does not have, as the end of the first test
    // checks.
    QCheckBox* Box(CbMemory memory, int channel) { return window_.ChannelBox(memory, channel); }

    // Random bytes whose subtone codes the lists can show.
    void UseRandomCb(unsigned seed)
    {
        UseRandom(seed);
        bytes_[93] %= 155;
        bytes_[94] %= 155;
    }

    // Every address whose byte differs from before, with its new byte.
    std::map<int, int> Changes(const QByteArray& before) const
    {
        // An empty map means the image is unchanged. Otherwise each entry pairs an address with
        // its new byte.
        std::map<int, int> changed;
        for (int a = 0; a < EEbuffer::kImageSize; ++a)
            if (bytes_[a] != static_cast<uint8_t>(before[a]))
                changed[a] = bytes_[a];
        return changed;
    }

    // These are the seven controls that chkEnableCbCtcss enables and disables.
    // chkDigitalSelcallCBEnable is not one of them.
    QList<QWidget*> Gated()
    {
        auto& f = window_.Form();
        return {f.chkCbBusyLockout, f.chkCtcssOnDup, f.lblCbCtcssTx, f.lblCbCtcssRx,
                f.cmbTxCtcss,       f.cmbRxCtcss,    f.chkClearPrivOnPri};
    }

    // window_ is declared in this derived class, so it is built after the base's image_ that it
    // wraps.
    TfrmCbOptions window_{image_};
};

const char* MemoryName(CbMemory memory)
{
    // Indexed by the enum's value, so it relies on the five memories being declared in this order.
    static const char* names[] = {"open scan", "group scan", "quiet", "subtone", "duplex"};
    return names[static_cast<int>(memory)];
}

// ---------------------------------------------------------------- channel boxes

TEST_F(CbOptionsWindow, EveryChannelBoxShowsAndStoresItsOwnBit)
{
    // For each channel box the test shows the box from its bit alone, then stores from its bit
    // alone, on an image cleared to zero apart from the subtone codes.
    int boxes = 0;
    for (CbMemory memory : kCbMemories) {
        for (int channel : CbChannels(memory)) {
            SCOPED_TRACE(std::string(MemoryName(memory)) + " " + std::to_string(channel));
            ++boxes;
            QCheckBox* box = Box(memory, channel);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), CbChannelControlName(memory, channel));
            EXPECT_EQ(box->text(), QStringLiteral("Channel %1").arg(channel));
            const FieldBits bit = *CbChannelBit(memory, channel);

            // Shown from its bit alone.
            bytes_.fill(0);
            // Both subtone codes are set to the no-subtone code, so the lists show OFF.
            bytes_[93] = bytes_[94] = 50;
            image_.SetByte(bit.address, bit.mask);
            Open();
            for (CbMemory m : kCbMemories)
                for (int c : CbChannels(m))
                    ASSERT_EQ(Box(m, c)->isChecked(), m == memory && c == channel) << MemoryName(m) << " " << c;
            window_.reject();

            // Stored to its bit alone.
            image_.SetByte(bit.address, 0);
            const QByteArray before = Bytes();
            Open();
            box->click();
            ASSERT_TRUE(Ok());
            // One click followed by OK must write only that channel's byte, and only its mask.
            EXPECT_EQ(Changes(before), (std::map<int, int>{{bit.address, bit.mask}}));
        }
    }
    // 4 × 80 + 16 duplex boxes make 336. The name count below shows that no other boxes match the
    // channel-box naming.
    EXPECT_EQ(boxes, 336);
    EXPECT_EQ(window_.findChildren<QCheckBox*>(QRegularExpression(QStringLiteral("^chk(Os|Gs|Q|Ctcss|Dup)\\d+$")))
                  .size(),
              336);
    EXPECT_EQ(Box(CbMemory::Duplex, 9), nullptr);
    EXPECT_EQ(Box(CbMemory::Duplex, 40), nullptr);
    EXPECT_EQ(Box(CbMemory::OpenScan, 81), nullptr);
}

TEST_F(CbOptionsWindow, OpenScanByteShowsItsChannels)
{
    UseFactory();
    // 0x81 is bits 0 and 7 of the first open-scan byte, so channels 1 and 8 are checked and 2..7
    // are not.
    image_.SetByte(96, 0x81);
    auto& f = Open();
    EXPECT_TRUE(f.chkOs1->isChecked());
    EXPECT_TRUE(f.chkOs8->isChecked());
    for (QCheckBox* box : {f.chkOs2, f.chkOs3, f.chkOs4, f.chkOs5, f.chkOs6, f.chkOs7})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    window_.reject();
}

TEST_F(CbOptionsWindow, DuplexChannels41And48)
{
    UseRandomCb(5);
    image_.SetByte(1245, 0x01);
    const QByteArray before = Bytes();
    auto& f = Open();
    EXPECT_TRUE(f.chkDup41->isChecked());
    EXPECT_FALSE(f.chkDup48->isChecked());
    // Clearing 41 and setting 48 turns byte 1245 from 0x01 into 0x80.
    f.chkDup41->click();
    f.chkDup48->click();
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Changes(before), (std::map<int, int>{{1245, 0x80}}));
}

TEST_F(CbOptionsWindow, GroupScan80IsBit7Of1246)
{
    for (int before : {0x00, 0x7F}) {
        UseRandomCb(9);
        // With 0x7F underneath, channels 73..79 of byte 1246 are set too, so channel 73's box
        // shows whether the lower bits were set.
        image_.SetByte(1246, before | 0x80);
        const QByteArray shown = Bytes();
        auto& f = Open();
        EXPECT_TRUE(f.chkGs80->isChecked());
        EXPECT_EQ(f.chkGs73->isChecked(), before != 0);
        f.chkGs80->click();
        ASSERT_TRUE(Ok());
        // Clearing channel 80 clears only bit 7 and keeps the lower bits. For example, 0xFF
        // becomes 0x7F.
        EXPECT_EQ(Changes(shown), (std::map<int, int>{{1246, before}}));

        const QByteArray cleared = Bytes();
        // The same form is shown again and reads the image just written, so channel 80 now starts
        // unchecked.
        Open();
        EXPECT_FALSE(f.chkGs80->isChecked());
        f.chkGs80->click();
        ASSERT_TRUE(Ok());
        EXPECT_EQ(Changes(cleared), (std::map<int, int>{{1246, before | 0x80}}));
    }
}

// ---------------------------------------------------------------- select all

TEST_F(CbOptionsWindow, SelectAndDeselectAllTouchOnlyTheirPage)
{
    auto& f = window_.Form();
    struct Case {
        QPushButton* button;
        CbMemory memory;
        bool on;
    } cases[] = {
        {f.btnOsSelectAll, CbMemory::OpenScan, true},    {f.btnOsDeselectAll, CbMemory::OpenScan, false},
        {f.btnGsSelectAll, CbMemory::GroupScan, true},   {f.btnGsDeselectAll, CbMemory::GroupScan, false},
        {f.btnQSelectAll, CbMemory::Quiet, true},        {f.btnQDeselectAll, CbMemory::Quiet, false},
        {f.btnCtcssSelectAll, CbMemory::Subtone, true},  {f.btnCtcssDeselectAll, CbMemory::Subtone, false},
    };
    // Each button sets or clears every box on its own page. The image stays as it was until OK.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        UseRandomCb(21);
        const QByteArray before = Bytes();
        Open();
        c.button->click();
        for (int channel : CbChannels(c.memory))
            ASSERT_EQ(Box(c.memory, channel)->isChecked(), c.on) << channel;
        EXPECT_EQ(Bytes(), before); // nothing written before OK
        ASSERT_TRUE(Ok());
        std::map<int, int> runs;
        // A run covers address through address + (last - first) / 8. For example, channels 1..40
        // give 39 / 8 = 4, so addresses 96..100 each become 0xFF or 0x00. Every other byte must
        // keep its old value.
        for (const CbRun& run : CbRuns(c.memory))
            for (int a = run.address; a <= run.address + (run.lastChannel - run.firstChannel) / 8; ++a)
                runs[a] = c.on ? 0xFF : 0x00;
        for (int a = 0; a < EEbuffer::kImageSize; ++a) {
            const auto it = runs.find(a);
            ASSERT_EQ(bytes_[a], it == runs.end() ? static_cast<uint8_t>(before[a]) : it->second) << "address " << a;
        }
    }
}

TEST_F(CbOptionsWindow, DeselectAllOnTheSubtonePageZeroesItsBytesOnly)
{
    UseRandomCb(4);
    // The first and last byte of both subtone-map runs get a nonzero pattern, so the zeroing can
    // be seen.
    for (int a : {111, 115, 127, 131})
        image_.SetByte(a, 0xA5);
    const QByteArray before = Bytes();
    auto& f = Open();
    f.pageCbMemories->setCurrentWidget(f.tabSilent);
    f.btnCtcssDeselectAll->click();
    ASSERT_TRUE(Ok());
    for (int a = 0; a < EEbuffer::kImageSize; ++a) {
        // The subtone map is 111..115 and 127..131. Only those bytes may change, and all of them
        // become zero.
        const bool subtoneMap = (a >= 111 && a <= 115) || (a >= 127 && a <= 131);
        EXPECT_EQ(bytes_[a], subtoneMap ? 0 : static_cast<uint8_t>(before[a])) << "address " << a;
    }
}

// Alt+S and Alt+D work the buttons of the page shown (a button pressed by
// its access key clicks a moment later).
TEST_F(CbOptionsWindow, AccessKeysPressTheButtonsOfThePageShown)
{
    bytes_.fill(0);
    auto& f = Open();
    // Access keys need an active window. Without one, the key clicks would go nowhere.
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    f.pageCbMemories->setCurrentWidget(f.tabQuiet);
    QTest::keyClick(&window_, Qt::Key_S, Qt::AltModifier);
    // The test waits for the last quiet box, because the shortcut's click lands later.
    ASSERT_TRUE(QTest::qWaitFor([&f] { return f.chkQ80->isChecked(); }, 3000));
    for (CbMemory m : kCbMemories)
        for (int channel : CbChannels(m))
            ASSERT_EQ(Box(m, channel)->isChecked(), m == CbMemory::Quiet) << MemoryName(m) << " " << channel;

    f.pageCbMemories->setCurrentWidget(f.tabOpenScan);
    f.btnOsSelectAll->click();
    QTest::keyClick(&window_, Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&f] { return !f.chkOs1->isChecked(); }, 3000));
    // Alt+D cleared the open-scan page alone, and the quiet selection stays.
    EXPECT_FALSE(f.chkOs80->isChecked());
    EXPECT_TRUE(f.chkQ1->isChecked());
    window_.reject();
}

// ---------------------------------------------------------------- subtones and flags

TEST_F(CbOptionsWindow, SubtoneListsHoldOffTheTonesAndTheDcsCodes)
{
    auto& f = Open();
    for (QComboBox* list : {f.cmbTxCtcss, f.cmbRxCtcss}) {
        SCOPED_TRACE(list->objectName().toStdString());
        EXPECT_FALSE(list->isEditable());
        // 1 OFF item + 50 tone items + 104 code items = 155.
        ASSERT_EQ(list->count(), 155);
        EXPECT_EQ(list->itemText(0), QStringLiteral("OFF"));
        EXPECT_EQ(list->itemText(1), QStringLiteral("CTC1 - 67.0"));
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(list->itemText(1 + i), CtcssText(i)) << i;
        EXPECT_EQ(list->itemText(51), QStringLiteral("DCS 023"));
        for (int i = 0; i < 104; ++i)
            EXPECT_EQ(list->itemText(51 + i), DcsText(i)) << i;
    }
    window_.reject();
    // Refilled, not added to, at every show.
    Open();
    EXPECT_EQ(f.cmbTxCtcss->count(), 155);
    EXPECT_EQ(f.cmbRxCtcss->count(), 155);
    window_.reject();
}

TEST_F(CbOptionsWindow, SubtoneCodesShownAndStored)
{
    struct Case {
        int code;
        int item;
        const char* text;
        int stored; // after an untouched OK
    } cases[] = {
        {50, 0, "OFF", 50},           {0, 1, "CTC1 - 67.0", 0}, {49, 50, "CTC50 - 254.1", 49},
        {51, 51, "DCS 023", 51},      {154, 154, "DCS 754", 154},
        {155, 0, "OFF", 50},          {255, 0, "OFF", 50}, // not a subtone: shown and stored as none
    };
    for (const Case& c : cases) {
        for (int address : {94, 93}) {
            SCOPED_TRACE(std::to_string(c.code) + " at " + std::to_string(address));
            // Using the code as the seed gives each case a different random image.
            UseRandomCb(c.code);
            image_.SetByte(address, c.code);
            const QByteArray before = Bytes();
            auto& f = Open();
            QComboBox* list = address == 94 ? f.cmbTxCtcss : f.cmbRxCtcss;
            EXPECT_EQ(list->currentIndex(), c.item);
            EXPECT_EQ(list->currentText(), QString::fromLatin1(c.text));
            ASSERT_TRUE(Ok());
            std::map<int, int> expected;
            if (c.stored != c.code)
                expected[address] = c.stored;
            EXPECT_EQ(Changes(before), expected);
        }
    }
}

TEST_F(CbOptionsWindow, ChosenSubtonesReachTheirBytes)
{
    struct Case {
        int txItem;
        int rxItem;
        int tx; // 94
        int rx; // 93
    } cases[] = {
        {0, 0, 50, 50}, {1, 154, 0, 154}, {50, 51, 49, 51}, {100, 10, 100, 9},
    };
    for (const Case& c : cases) {
        UseRandomCb(2);
        image_.SetByte(94, 17);
        image_.SetByte(93, 120);
        const QByteArray before = Bytes();
        auto& f = Open();
        f.chkEnableCbCtcss->setChecked(true);
        f.cmbTxCtcss->setCurrentIndex(c.txItem);
        f.cmbRxCtcss->setCurrentIndex(c.rxItem);
        ASSERT_TRUE(Ok());
        EXPECT_EQ(Changes(before), (std::map<int, int>{{94, c.tx}, {93, c.rx}})) << c.txItem << "/" << c.rxItem;
    }
}

TEST_F(CbOptionsWindow, TypedKeysDoNotChooseASubtone)
{
    auto& f = Open();
    // The gate is turned on so that the lists are enabled and take the keys.
    f.chkEnableCbCtcss->setChecked(true);
    for (QComboBox* list : {f.cmbTxCtcss, f.cmbRxCtcss}) {
        const int shown = list->currentIndex();
        for (Qt::Key key : {Qt::Key_D, Qt::Key_C, Qt::Key_O, Qt::Key_7})
            QTest::keyClick(list, key);
        // Letter and digit keys must not move the selection.
        EXPECT_EQ(list->currentIndex(), shown) << list->objectName().toStdString();
        // The arrows still move through the list.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentIndex(), shown + 1) << list->objectName().toStdString();
    }
    window_.reject();
}

TEST_F(CbOptionsWindow, FlagsOf79ShownAndStored)
{
    auto& f = window_.Form();
    struct Case {
        QCheckBox* box;
        int bit;
    } cases[] = {
        {f.chkClearPrivOnPri, 0x01},
        {f.chkCtcssOnDup, 0x04},
        {f.chkDigitalSelcallCBEnable, 0x08},
        {f.chkCbBusyLockout, 0x10},
    };
    for (const Case& c : cases) {
        for (int byte : {0x00, 0xFF, 0xE2}) {
            SCOPED_TRACE(c.box->objectName().toStdString() + " " + std::to_string(byte));
            UseRandomCb(6);
            image_.SetByte(79, byte);
            const QByteArray before = Bytes();
            Open();
            // The box shows the bit of byte 79 as the image holds it.
            EXPECT_EQ(c.box->isChecked(), (byte & c.bit) != 0);
            c.box->setChecked(!c.box->isChecked());
            ASSERT_TRUE(Ok());
            // Toggling one flag changes only byte 79, flipping only that flag's bit.
            EXPECT_EQ(Changes(before), (std::map<int, int>{{79, byte ^ c.bit}}));
        }
    }
}

// ---------------------------------------------------------------- the gate

TEST_F(CbOptionsWindow, TheGateEnablesTheSubtoneControlsAndIsNeverStored)
{
    UseRandomCb(8);
    const QByteArray before = Bytes();
    auto& f = Open();
    EXPECT_FALSE(f.chkEnableCbCtcss->isChecked());
    for (QWidget* w : Gated())
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f.chkDigitalSelcallCBEnable->isEnabled());
    // Each click toggles all seven gated controls together.
    f.chkEnableCbCtcss->click();
    for (QWidget* w : Gated())
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    f.chkEnableCbCtcss->click();
    for (QWidget* w : Gated())
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    f.chkEnableCbCtcss->click();
    ASSERT_TRUE(Ok());
    // The gate is left checked, yet OK writes nothing, so the gate owns no bit in the image.
    EXPECT_EQ(Bytes(), before);
}

TEST_F(CbOptionsWindow, DisabledSubtoneControlsAreStoredAsShown)
{
    UseRandomCb(12);
    image_.SetByte(79, 0x00);
    image_.SetByte(93, 50);
    image_.SetByte(94, 50);
    auto& f = Open();
    f.chkEnableCbCtcss->setChecked(true);
    f.cmbTxCtcss->setCurrentIndex(5);
    f.cmbRxCtcss->setCurrentIndex(60);
    f.chkClearPrivOnPri->setChecked(true);
    f.chkCtcssOnDup->setChecked(true);
    f.chkCbBusyLockout->setChecked(true);
    f.chkEnableCbCtcss->setChecked(false);
    for (QWidget* w : Gated())
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    const QByteArray before = Bytes();
    ASSERT_TRUE(Ok());
    // Disabled controls still write: item 5 becomes code 4, item 60 stays 60, and the three flags
    // give 0x01 | 0x04 | 0x10 = 0x15.
    EXPECT_EQ(Changes(before), (std::map<int, int>{{94, 4}, {93, 60}, {79, 0x15}}));
}

TEST_F(CbOptionsWindow, TheGateKeepsItsStateAcrossShows)
{
    auto& f = Open();
    f.chkEnableCbCtcss->click();
    window_.reject();
    Open();
    // Unlike the image-backed controls, the gate is not reloaded at show. Its checked state
    // survives a reject, and its unchecked state survives an OK.
    EXPECT_TRUE(f.chkEnableCbCtcss->isChecked());
    for (QWidget* w : Gated())
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    f.chkEnableCbCtcss->click();
    ASSERT_TRUE(Ok());
    Open();
    EXPECT_FALSE(f.chkEnableCbCtcss->isChecked());
    for (QWidget* w : Gated())
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    window_.reject();
}

// ---------------------------------------------------------------- shows and closes

TEST_F(CbOptionsWindow, UntouchedOkKeepsEveryByte)
{
    // OK with nothing touched must keep every byte, for random images and for the factory image.
    for (unsigned seed = 1; seed <= 8; ++seed) {
        UseRandomCb(seed);
        const QByteArray before = Bytes();
        Open();
        ASSERT_TRUE(Ok());
        EXPECT_EQ(Bytes(), before) << "seed " << seed;
    }
    UseFactory();
    const QByteArray factory = Bytes();
    Open();
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Bytes(), factory);
}

TEST_F(CbOptionsWindow, EveryCloseButOkLeavesTheImage)
{
    for (CloseWay way : kCloseWays) {
        UseRandomCb(31);
        // Code 200 would be rewritten as 50 by an OK, so any store at all would show up here.
        image_.SetByte(94, 200);
        const QByteArray before = Bytes();
        auto& f = Open();
        f.chkEnableCbCtcss->setChecked(true);
        f.cmbTxCtcss->setCurrentIndex(3);
        f.chkDigitalSelcallCBEnable->click();
        f.btnGsSelectAll->click();
        f.chkDup8->click();
        EXPECT_TRUE(CloseWithoutOk(window_, f.CancelBtn, way));
        EXPECT_EQ(Bytes(), before) << CloseWayName(way);
        // The gate keeps its state across shows, so it is turned off before the next close way.
        f.chkEnableCbCtcss->setChecked(false);
    }
}

TEST_F(CbOptionsWindow, ACancelledVisitIsGoneAtTheNextShow)
{
    UseRandomCb(13);
    image_.SetByte(96, 0x00);
    image_.SetByte(94, 7);
    image_.SetByte(79, 0x00);
    auto& f = Open();
    f.chkOs3->click();
    f.chkEnableCbCtcss->setChecked(true);
    f.cmbTxCtcss->setCurrentIndex(100);
    f.chkCbBusyLockout->click();
    f.pageCbMemories->setCurrentWidget(f.tabDuplex);
    window_.reject();

    Open();
    EXPECT_FALSE(f.chkOs3->isChecked());
    // Code 7 is shown as item 8 again, so the item 100 chosen before the reject is gone.
    EXPECT_EQ(f.cmbTxCtcss->currentIndex(), 8);
    EXPECT_FALSE(f.chkCbBusyLockout->isChecked());
    // Each show starts on the open-scan page, whatever page was showing at the reject.
    EXPECT_EQ(f.pageCbMemories->currentWidget(), f.tabOpenScan);
    window_.reject();
}

TEST_F(CbOptionsWindow, ShowingReadsTheImageAgain)
{
    bytes_.fill(0);
    bytes_[93] = bytes_[94] = 50;
    auto& f = Open();
    EXPECT_FALSE(f.chkQ80->isChecked());
    window_.reject();
    image_.SetByte(1244, 0x80);
    // Code 52 is item 52, the second code-list entry.
    image_.SetByte(93, 52);
    Open();
    EXPECT_TRUE(f.chkQ80->isChecked());
    EXPECT_EQ(f.cmbRxCtcss->currentText(), QStringLiteral("DCS 025"));
    window_.reject();
}

// ---------------------------------------------------------------- captions and help

TEST_F(CbOptionsWindow, Captions)
{
    auto& f = Open();
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Australian CB Options"));
    const std::pair<QAbstractButton*, const char*> buttons[] = {
        {f.chkEnableCbCtcss, "Subtone on CB Enabled"},
        {f.chkClearPrivOnPri, "Clear silent on priority recall"},
        {f.chkCtcssOnDup, "Enable Subtone on repeater channels"},
        {f.chkCbBusyLockout, "Enable busy lock out"},
        {f.chkDigitalSelcallCBEnable, "Use Digital Selcall for CB channels"},
        {f.btnOsSelectAll, "&Select All"},
        {f.btnOsDeselectAll, "&Deselect All"},
        {f.btnCtcssSelectAll, "&Select All"},
        {f.btnCtcssDeselectAll, "&Deselect All"},
        {f.OKBtn, "OK"},
        {f.CancelBtn, "Cancel"},
    };
    for (const auto& [button, text] : buttons)
        EXPECT_EQ(button->text(), QString::fromLatin1(text)) << text;
    EXPECT_EQ(f.lblCbCtcssTx->text(), QStringLiteral("CB Subtone TX"));
    EXPECT_EQ(f.lblCbCtcssTx->buddy(), f.cmbTxCtcss);
    EXPECT_EQ(f.lblCbCtcssRx->text(), QStringLiteral("CB Subtone RX"));
    EXPECT_EQ(f.lblCbCtcssRx->buddy(), f.cmbRxCtcss);
    const std::pair<QWidget*, const char*> pages[] = {
        {f.tabOpenScan, "Open Scan Memory"}, {f.tabGroupScan, "Group Scan Memory"}, {f.tabQuiet, "Quiet Memory"},
        {f.tabSilent, "Subtone Memory"},     {f.tabDuplex, "Duplex Memory"},
    };
    ASSERT_EQ(f.pageCbMemories->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f.pageCbMemories->widget(i), pages[i].first) << i;
        EXPECT_EQ(f.pageCbMemories->tabText(i), QString::fromLatin1(pages[i].second)) << i;
    }
    EXPECT_EQ(f.pageCbMemories->currentWidget(), f.tabOpenScan);
    // The duplex page has no select or deselect buttons, unlike the other four pages.
    EXPECT_TRUE(f.tabDuplex->findChildren<QPushButton*>().isEmpty());
    EXPECT_TRUE(f.HelpText->isReadOnly());
    const QSize size = window_.sizeHint().expandedTo(window_.minimumSizeHint());
    // The window's preferred size, or its minimum if that is larger, must fit within 1024 × 740.
    EXPECT_LE(size.width(), 1024);
    EXPECT_LE(size.height(), 740);
    window_.reject();
}

TEST(CbOptionsWindowHelp, TheHelpPanelStartsWithItsPrompt)
{
    std::array<uint8_t, EEbuffer::kImageSize> bytes{};
    EEbuffer image(bytes.data());
    TfrmCbOptions window(image);
    // The window is built but never shown, and the help panel already holds its prompt.
    EXPECT_EQ(window.HelpLine(), QStringLiteral("Help messages..."));
}

TEST_F(CbOptionsWindow, HelpLinesFollowTheMouseAndTheFocus)
{
    auto& f = Open();
    // The gate is turned on so that the gated controls are enabled for the events sent below.
    f.chkEnableCbCtcss->setChecked(true);
    const std::vector<std::pair<QList<QWidget*>, QString>> cases = {
        {{f.OKBtn}, QStringLiteral("The OK button exits the screen and saves any changes.")},
        {{f.CancelBtn}, QStringLiteral("The Cancel button exits the screen and discards any changes.")},
        {{f.chkEnableCbCtcss}, QStringLiteral("Enable Subtone operation on CB channels")},
        {{f.chkCbBusyLockout}, QStringLiteral("Enable Busy lock out operation on CB channels")},
        {{f.chkClearPrivOnPri}, QStringLiteral("Clear Silent mode on channel recall")},
        {{f.cmbTxCtcss, f.lblCbCtcssTx}, QStringLiteral("Set the Subtone TX tone to use for CB channels")},
        {{f.cmbRxCtcss, f.lblCbCtcssRx}, QStringLiteral("Set the Subtone RX tone to use for CB channels")},
        {{f.tabOpenScan}, QStringLiteral("Select the CB channels in open scan memory")},
        {{f.tabGroupScan}, QStringLiteral("Select the CB channels in group scan memory")},
        {{f.tabQuiet}, QStringLiteral("Select the CB channels in quiet memory")},
        {{f.tabSilent}, QStringLiteral("Select the CB channels in silent memory")},
        {{f.tabDuplex}, QStringLiteral("Select the CB channels in duplex memory")},
        {{f.chkDigitalSelcallCBEnable}, QStringLiteral("Enable Digital Selcall for CB channels")},
        // Not in the table: the panel is cleared.
        {{f.chkCtcssOnDup, f.chkOs1, f.chkDup48, f.btnOsSelectAll, f.btnQDeselectAll, f.gbCbSubtone,
          f.pageCbMemories},
         QString()},
    };
    for (const auto& [controls, line] : cases) {
        for (QWidget* control : controls) {
            // Help for another control is shown first, so an Enter event that changes nothing
            // cannot leave the expected line by chance.
            window_.Help().Show(f.OKBtn == control ? f.CancelBtn : f.OKBtn); // something else first
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(control, &enter);
            EXPECT_EQ(window_.HelpLine(), line) << control->objectName().toStdString();
        }
    }
    window_.Help().Show(f.OKBtn);
    // Focus alone, without the mouse, gives the RX list its help line.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f.cmbRxCtcss, &focus);
    EXPECT_EQ(window_.HelpLine(), QStringLiteral("Set the Subtone RX tone to use for CB channels"));
    window_.reject();
}

} // namespace
