// "User Defined Buttons" on PMR images of both layouts: controls set, OK or
// a close without OK, image bytes checked.
#include "pmr/User_btn.h"

#include "PmrEditorTest.h"
#include "UserButtonImages.h"
#include "pmr/ChannelRules.h"
#include "ui/HelpPanel.h"
#include "ui_User_btn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <map>
#include <vector>

namespace {

// Fixture for the window's tests: one window_ built on the fixture's dialogs_ and pmr_, reopened
// with Open() as often as a test needs, with its bytes read and written directly through bytes_
// and image_ between visits.
class UserButtonsWindow : public PmrEditorTest {
protected:
    // Each test starts from UseEmpty(false): short layout, no channel in use, CB off, every key
    // byte 0 and scan bits 0b011, so an untouched OK changes only the four DTMF end marks that
    // EndMarks() lists.
    void SetUp() override { UseEmpty(false); }

    // The returned form belongs to window_, which lives for the whole test, so a reference taken
    // at the first Open() stays valid after a reject and another Open().
    Ui::TfrmUserButtons& Open() { return OpenWindow(window_); }
    // Tests wrap this in ASSERT_TRUE so that the byte checks after it run only when the window
    // accepted OK.
    bool Ok() { return PressOk(window_); }
    Ui::TfrmUserButtons& F() { return window_.Form(); }
    // Read from pmr_ at each call, so a ChData built in a helper gets the table size and layout of
    // the image as it is now; helpers that build one must run after UseLayout.
    ChLayout Layout() const { return pmr_.V3Features() ? ChLayout::Extended : ChLayout::Short; }

    // The factory image in a layout, without channels in use, CB off,
    // every key disabled and so the scan bits of no Scan key.
    void UseEmpty(bool extended)
    {
        // The order matters: the factory image comes first, then the layout, and only then is the
        // channel table of that layout overwritten.
        UseFactory();
        UseLayout(extended);
        // A ChData of the layout's full size that is saved without any PutRaw leaves every channel
        // record unused, so the recall lists hold only CB entries, and those only if CB is later
        // switched on.
        ChData(ChannelRules::TableSize(Layout()), Layout()).SaveToImage(image_);
        // Bit 3 of byte 71 is the CB switch that RecallValues reads; clearing it keeps CB channels
        // out of the recall lists.
        bytes_[71] &= static_cast<uint8_t>(~0x08);
        // Code 0 in every key byte means no key is Scan (5) or toggle (6), which is why bits 0..2
        // of byte 74 are then set to 0b011.
        for (UserKey key : kUserKeys)
            bytes_[static_cast<size_t>(KeyFunctionAddress(key))] = 0;
        // 0b011 is what UntouchedStore gives with no Scan key, so OK leaves byte 74 as it is; the
        // upper five bits keep their factory values.
        bytes_[74] = static_cast<uint8_t>((bytes_[74] & 0xF8) | 0x03);
    }
    // SetCb runs last so that the CB bit is the one the test asks for, whatever the seeded image
    // held in bit 3 of byte 71.
    void UseRandomImage(unsigned seed, bool extended, bool cb)
    {
        UseRandom(seed);
        UseLayout(extended);
        SetCb(cb);
    }
    // Only bit 3 of byte 71 changes; for example 0x41 with on gives 0x49, and 0x49 with off gives
    // 0x41.
    void SetCb(bool on) { bytes_[71] = static_cast<uint8_t>(on ? bytes_[71] | 0x08 : bytes_[71] & ~0x08); }
    // An enabled channel in use.
    void PutChannel(int n, const QString& name, uint8_t flagsA = ChFlagA::kEnabled)
    {
        // The table is read, changed and written back, so channels placed by earlier calls stay in
        // use.
        ChData t(ChannelRules::TableSize(Layout()), Layout());
        t.LoadFromImage(image_);
        CH_DATA_STRUCT r;
        // Fixed values for a record that is in use; only the name and flagsA differ between calls,
        // and flagsA 0x00 (as for channel 13 below) gives a channel in use but disabled, which the
        // recall lists leave out.
        r.rxCode = 35680;
        r.txSubtone = r.rxSubtone = 50;
        r.flagsA = flagsA;
        r.name = name;
        // ASSERT_TRUE returns only from this helper; the test goes on but is already marked as
        // failed.
        ASSERT_TRUE(t.PutRaw(n, r));
        t.SaveToImage(image_);
    }

    // Returns a copy, so a snapshot taken before Open() keeps the old bytes while the window
    // writes bytes_.
    ImageBytes Now() const { return bytes_; }
    // Every address whose byte differs from before, with its new byte.
    std::map<int, int> Changes(const ImageBytes& before) const
    {
        // Each differing address is mapped to its new byte; comparing two such maps with EXPECT_EQ
        // prints the addresses and values on failure.
        std::map<int, int> changed;
        for (int a = 0; a < EEbuffer::kImageSize; ++a)
            if (bytes_[static_cast<size_t>(a)] != before[static_cast<size_t>(a)])
                changed[a] = bytes_[static_cast<size_t>(a)];
        return changed;
    }
    // The changes an untouched OK makes on an image of only empty DTMF
    // memories (0xFF): their end marks.
    static std::map<int, int> EndMarks() { return {{147, 0xF0}, {153, 0xF0}, {159, 0xF0}, {165, 0xF0}}; }
    // Entries of more replace those of changes at the same address; for example With(EndMarks(),
    // {{144, 31}}) gives five entries, and With(EndMarks(), {{147, 0x12}}) gives four, with 147
    // holding 0x12.
    std::map<int, int> With(std::map<int, int> changes, std::map<int, int> more) const
    {
        for (const auto& [a, v] : more)
            changes[a] = v;
        return changes;
    }

    // Built once per test, after the base class, so dialogs_ and pmr_ already exist when the
    // window takes them.
    pmr::TfrmUserButtons window_{dialogs_, pmr_};
};

// Removes every '&', so the caption check ignores the access-key marks; a doubled "&&" loses both
// characters.
QString Plain(const QString& caption)
{
    QString text = caption;
    return text.remove(QLatin1Char('&'));
}

// ---------------------------------------------------------------- untouched

// Show and OK give back the image, apart from what the window normalises
// (UserButtonImages.h), in both layouts with CB on and off.
TEST_F(UserButtonsWindow, UntouchedOkGivesBackTheImage)
{
    // A case with seed 0 uses the factory image; any other seed uses a random image from that
    // seed.
    struct Case {
        const char* what;
        bool extended;
        bool cb;
        unsigned seed;
    } cases[] = {
        {"factory short", false, false, 0},      {"factory extended", true, false, 0},
        {"factory short, CB", false, true, 0},   {"random short", false, false, 1},
        {"random short, CB", false, true, 2},    {"random extended", true, false, 3},
        {"random extended, CB", true, true, 4},  {"random short", false, false, 5},
        {"random short, CB", false, true, 6},    {"random extended", true, false, 7},
        {"random extended, CB", true, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.seed));
        // The factory cases still go through UseLayout and SetCb, so both layouts and both CB
        // states are covered without random bytes.
        if (c.seed == 0) {
            UseFactory();
            UseLayout(c.extended);
            SetCb(c.cb);
        } else {
            UseRandomImage(c.seed, c.extended, c.cb);
        }
        const ImageBytes before = Now();
        // The expected image comes from UntouchedStore on the bytes taken before Open(), so the
        // window's normalising is checked against a separate model and not against its own output.
        const ImageBytes expected = UntouchedStore(before, c.extended);
        Open();
        ASSERT_TRUE(Ok());
        // Differences lists every address that does not match, so one failure shows all the bytes
        // the model and the window disagree on.
        EXPECT_EQ(Now(), expected) << Differences(expected, Now()).toStdString();
        // An untouched OK must not raise any message, even on a random image.
        EXPECT_TRUE(dialogs_.messages.isEmpty());
    }
}

// Values the lists hold are given back as they are: keys 0..44, speed-dial
// memories M1..M40, recall channels in the lists, DTMF strings with their
// end marks, a scan byte that matches the keys.
TEST_F(UserButtonsWindow, UntouchedOkOfValuesTheControlsHoldChangesNothing)
{
    for (bool extended : {false, true}) {
        for (bool cb : {false, true}) {
            SCOPED_TRACE(std::string(extended ? "extended" : "short") + (cb ? ", CB" : ""));
            UseEmpty(extended);
            SetCb(cb);
            PutChannel(5, QStringLiteral("FIVE"));
            // Indexed by KeyIndex: one key holds 5 (Scan) and none holds 6, and every code lies in
            // 0..44, so each list can show its byte.
            const int keys[] = {42, 43, 44, 13, 5, 31, 40};
            for (UserKey key : kUserKeys)
                bytes_[static_cast<size_t>(KeyFunctionAddress(key))] = static_cast<uint8_t>(keys[KeyIndex(key)]);
            // Bytes 173..179 get 33..39, speed-dial values within M1..M40 (0..39) that the selcall
            // lists can show.
            for (int a = 173; a <= 179; ++a)
                bytes_[static_cast<size_t>(a)] = static_cast<uint8_t>(a - 140);
            // 0xFE has bits 0..2 at 0b110, which UntouchedStore gives for a Scan key without a
            // toggle when bit 2 is set, so the byte is already in its stored form.
            bytes_[74] = 0xFE; // Scan key, no toggle, group scan
            // 10 is one of the three stored speeds (20, 10, 5), and the rate 7 lies within 1..10,
            // so neither byte is normalised.
            bytes_[84] = 10;
            bytes_[85] = 7;
            // Memory m gets the first 3·m tones (3, 6, 9 and 12), so the strings both end before
            // the sixth byte and fill all six bytes.
            for (int m = 1; m <= 4; ++m)
                Dtmf::Write(image_, m, QStringLiteral("0123456789*#p").left(3 * m));
            // 4 is channel 5, the one channel in use; with CB on, 179 and 100 are CB 80 and CB 1,
            // which without CB are not in the list and would be replaced.
            bytes_[89] = 4;
            bytes_[90] = cb ? 179 : 4;
            bytes_[91] = 4;
            bytes_[92] = cb ? 100 : 4;
            const ImageBytes before = Now();
            Open();
            ASSERT_TRUE(Ok());
            // Not even the end marks change, because the strings written above already carry their
            // ends.
            EXPECT_EQ(Changes(before), (std::map<int, int>{}));
        }
    }
}

// ---------------------------------------------------------------- closes

TEST_F(UserButtonsWindow, EveryCloseButOkLeavesTheImage)
{
    for (CloseWay way : kCloseWays) {
        // An extended image with CB on, so the controls below all have items, whatever the random
        // bytes hold.
        UseRandomImage(31, true, true);
        const ImageBytes before = Now();
        auto& f = Open();
        // Changes in every group of the window, so a write from any one of them before a close
        // would show up as a difference.
        f.cmbButtonA->setCurrentIndex(5);
        f.cmbButtonF2->setCurrentIndex(31);
        f.cmbRecallM1->setCurrentIndex(3);
        f.txtDtmfMem3->setText(QStringLiteral("123"));
        f.chkEnD1D4->click();
        f.rbGsMode->click();
        f.hsbPriCheckRate->setValue(2);
        f.chkOffHook_5->click();
        f.cmbSelcallBtnB->setCurrentIndex(9);
        // Whatever reached the image while the window was open goes too.
        image_.SetByte(3000, bytes_[3000] ^ 0xFF);
        // Each close way is tried with the same edits; the helper is given CancelBtn as the button
        // for the ways that press Cancel.
        EXPECT_TRUE(CloseWithoutOk(window_, f.CancelBtn, way));
        // The whole image must equal the snapshot, including byte 3000, which was changed while
        // the window was open.
        EXPECT_EQ(Now(), before) << CloseWayName(way) << Differences(before, Now()).toStdString();
    }
}

// Edits made while the window is open must not reach the image, either before the reject or after
// it.
TEST_F(UserButtonsWindow, NothingIsWrittenBeforeOk)
{
    UseRandomImage(12, false, false);
    const ImageBytes before = Now();
    auto& f = Open();
    f.cmbButtonCall->setCurrentIndex(1);
    f.txtDtmfMem1->setText(QStringLiteral("9"));
    // Flips the box whatever it shows, so the edit differs from the stored bit.
    f.chkMonitorOpenSql->setChecked(!f.chkMonitorOpenSql->isChecked());
    EXPECT_EQ(Now(), before);
    window_.reject();
    EXPECT_EQ(Now(), before);
}

// The values checked after the second Open() are those of the image from SetUp; the edits made
// before the reject must not survive into that show.
TEST_F(UserButtonsWindow, ACancelledVisitIsGoneAtTheNextShow)
{
    auto& f = Open();
    f.cmbButtonB->setCurrentIndex(7);
    f.txtDtmfMem4->setText(QStringLiteral("4#"));
    f.chkOffHook_7->setChecked(true);
    window_.reject();
    Open();
    EXPECT_EQ(f.cmbButtonB->currentIndex(), 0);
    EXPECT_EQ(f.txtDtmfMem4->text(), QString());
    EXPECT_FALSE(f.chkOffHook_7->isChecked());
    window_.reject();
}

// ---------------------------------------------------------------- keys

TEST_F(UserButtonsWindow, KeyListsHoldTheFunctionsInCodeOrder)
{
    // Every key list is checked, the Call key's included, with no stored code making any item
    // differ.
    auto& f = Open();
    for (UserKey key : kUserKeys) {
        QComboBox* list = window_.KeyList(key);
        SCOPED_TRACE(list->objectName().toStdString());
        EXPECT_FALSE(list->isEditable());
        // 45 items, so item index and key code are the same number, from 0 to 44.
        ASSERT_EQ(list->count(), 45);
        for (int code = 0; code < 45; ++code)
            EXPECT_EQ(list->itemText(code), KeyFunction::Text(code)) << code;
    }
    // One item's text is pinned down literally, so the check does not depend only on
    // KeyFunction::Text.
    EXPECT_EQ(f.cmbButtonCall->itemText(43), QStringLiteral("Digital Selcall Radio Check"));
    window_.reject();
}

TEST_F(UserButtonsWindow, EachKeyShowsAndStoresItsOwnByte)
{
    // Indexed by KeyIndex, the key byte addresses: 141..146 for the first six keys and 80 for the
    // last.
    const int addresses[] = {141, 142, 143, 144, 145, 146, 80};
    for (UserKey key : kUserKeys) {
        for (int code : {1, 9, 22, 37, 41, 44}) {
            SCOPED_TRACE(KeyName(key).toStdString() + " " + std::to_string(code));
            // Every pass starts from the empty image, so only the one byte set below differs from
            // SetUp's image.
            UseEmpty(false);
            const int address = addresses[KeyIndex(key)];
            bytes_[static_cast<size_t>(address)] = static_cast<uint8_t>(code);
            Open();
            EXPECT_EQ(window_.KeyList(key)->currentIndex(), code);
            EXPECT_EQ(window_.KeyList(key)->currentText(), KeyFunction::Text(code));
            window_.reject();

            // The byte is put back to 0 before the second visit, so the chosen code can reach the
            // image only through the list.
            bytes_[static_cast<size_t>(address)] = 0;
            const ImageBytes before = Now();
            Open();
            window_.KeyList(key)->setCurrentIndex(code);
            ASSERT_TRUE(Ok());
            // Only the end marks and the chosen key byte change; for example, code 22 on the key
            // at 141 gives EndMarks() plus {141, 22}.
            EXPECT_EQ(Changes(before), With(EndMarks(), {{address, code}}));
        }
    }
}

// The Call key offers all 45 functions: stored codes 42..44 are shown as
// what they are, and kept.
TEST_F(UserButtonsWindow, CallKeyShowsDuressAlertAndTheDigitalSelcallFunctions)
{
    // 41 and the three codes above it, which the Call list must show as themselves and store back
    // unchanged.
    for (int code : {41, 42, 43, 44}) {
        UseEmpty(false);
        bytes_[80] = static_cast<uint8_t>(code);
        const ImageBytes before = Now();
        auto& f = Open();
        EXPECT_EQ(f.cmbButtonCall->currentIndex(), code);
        EXPECT_EQ(f.cmbButtonCall->currentText(), KeyFunction::Text(code));
        ASSERT_TRUE(Ok());
        EXPECT_EQ(Changes(before), EndMarks()) << code;
        // Byte 80 keeps the code, which Changes() alone would not show, since an unchanged byte is
        // left out of the map.
        EXPECT_EQ(bytes_[80], code);
    }
}

// A key code no item stands for shows no selection, and OK keeps the byte
// (never 255) and closes.
TEST_F(UserButtonsWindow, KeyCodesWithoutAnItemKeepTheirByte)
{
    for (UserKey key : kUserKeys) {
        // Codes beyond the 45 items: 45 is the first with no item, and 255 is the largest a byte
        // holds.
        for (int code : {45, 100, 255}) {
            SCOPED_TRACE(KeyName(key).toStdString() + " " + std::to_string(code));
            UseEmpty(true);
            bytes_[static_cast<size_t>(KeyFunctionAddress(key))] = static_cast<uint8_t>(code);
            const ImageBytes before = Now();
            Open();
            // With no item for the code, the list shows index -1 and an empty text, rather than
            // any nearby item.
            EXPECT_EQ(window_.KeyList(key)->currentIndex(), -1);
            EXPECT_EQ(window_.KeyList(key)->currentText(), QString());
            ASSERT_TRUE(Ok());
            // Only the end marks change, so the key byte keeps 45, 100 or 255.
            EXPECT_EQ(Changes(before), EndMarks());
        }
    }
    // Chosen, it is stored.
    bytes_[146] = 200;
    Open();
    F().cmbButtonF4->setCurrentIndex(3);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(bytes_[146], 3);
}

// ---------------------------------------------------------------- enabling rules

TEST_F(UserButtonsWindow, F2RecallsM3AndSendsDtmfM2)
{
    // From SetUp's empty image, in which no key recalls or dials anything, so these controls start
    // disabled.
    const ImageBytes before = Now();
    auto& f = Open();
    EXPECT_FALSE(f.cmbRecallM3->isEnabled());
    EXPECT_FALSE(f.txtDtmfMem2->isEnabled());
    f.cmbButtonF2->setCurrentIndex(f.cmbButtonF2->findText(QStringLiteral("Recall channel M3 & speed dial DTMF M2")));
    EXPECT_TRUE(f.cmbRecallM3->isEnabled());
    EXPECT_TRUE(f.lblRecallM3->isEnabled());
    EXPECT_TRUE(f.txtDtmfMem2->isEnabled());
    EXPECT_TRUE(f.lblDtmfMem2->isEnabled());
    // Only the M3 recall and Mem 2 follow from F2's function; the other recall lists, Mem 1 and
    // the recall-modify box stay disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{f.cmbRecallM1, f.cmbRecallM2, f.cmbRecallM4, f.txtDtmfMem1,
                                                      f.chkRecallChMod})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Changes(before), With(EndMarks(), {{144, 31}}));
}

// "Mem 3" and "Mem 4" go with the * and # keys of a ZA540 microphone, so
// they stay enabled whatever the keys hold; "Mem 1" and "Mem 2" follow the
// keys that send them.
TEST_F(UserButtonsWindow, Mem3AndMem4StayEnabled)
{
    auto& f = Open();
    for (UserKey key : kUserKeys) {
        for (int code = 0; code < 45; ++code) {
            window_.KeyList(key)->setCurrentIndex(code);
            // DtmfMemory(code) gives the DTMF memory a code sends; only 1 and 2 turn on Mem 1 and
            // Mem 2.
            const int dtmf = KeyFunction::DtmfMemory(code);
            EXPECT_TRUE(f.txtDtmfMem3->isEnabled() && f.lblDtmfMem3->isEnabled()) << code;
            EXPECT_TRUE(f.txtDtmfMem4->isEnabled() && f.lblDtmfMem4->isEnabled()) << code;
            EXPECT_EQ(f.txtDtmfMem1->isEnabled(), dtmf == 1) << code;
            EXPECT_EQ(f.lblDtmfMem1->isEnabled(), dtmf == 1) << code;
            EXPECT_EQ(f.txtDtmfMem2->isEnabled(), dtmf == 2) << code;
        }
        // The key goes back to 0 before the next key is tried, so only one key holds a function at
        // a time and an earlier key cannot keep Mem 1 or Mem 2 enabled.
        window_.KeyList(key)->setCurrentIndex(0);
    }
    window_.reject();
}

TEST_F(UserButtonsWindow, EnablingRulesFollowTheKeys)
{
    // The form exists from the window's construction, so its widget pointers can fill the cases
    // before the first Open().
    auto& f = window_.Form();
    struct Case {
        const char* what;
        std::vector<std::pair<QComboBox*, int>> keys;
        std::vector<QWidget*> enabled; // beside Mem 3 and Mem 4
    } cases[] = {
        {"all disabled", {}, {}},
        {"quiet", {{f.cmbButtonB, 8}}, {f.chkQuietMemMod}},
        {"recall M2", {{f.cmbButtonA, 10}}, {f.cmbRecallM2, f.lblRecallM2, f.chkRecallChMod}},
        {"recall M4 + selcall on Call",
         {{f.cmbButtonCall, 17}},
         {f.cmbRecallM4, f.lblRecallM4, f.cmbSelcallBtnCall, f.lblSelcallBtnCall}},
        {"selcall speed dial on F3", {{f.cmbButtonF3, 13}}, {f.cmbSelcallBtnF3, f.lblSelcallBtnF3}},
        {"DTMF M1", {{f.cmbButtonF1, 18}}, {f.txtDtmfMem1, f.lblDtmfMem1}},
        {"monitor", {{f.cmbButtonA, 2}}, {f.chkMonitorOpenSql}},
        {"monitor toggle on A", {{f.cmbButtonA, 40}}, {}},
        {"monitor toggle on B", {{f.cmbButtonB, 40}}, {}},
        {"monitor toggle on F1", {{f.cmbButtonF1, 40}}, {f.chkMonitorOpenSql}},
        {"monitor toggle on Call", {{f.cmbButtonCall, 40}}, {f.chkMonitorOpenSql}},
        {"toggle without scan", {{f.cmbButtonA, 6}}, {}},
        {"scan, open scan",
         {{f.cmbButtonB, 5}},
         {f.lblScanMode, f.rbOsMode, f.rbGsMode, f.chkScanMemMod, f.cmbScanSpeed, f.lblScanSpeed}},
        {"scan and toggle",
         {{f.cmbButtonB, 5}, {f.cmbButtonF4, 6}},
         {f.chkScanMemMod, f.cmbScanSpeed, f.lblScanSpeed, f.hsbPriCheckRate, f.lblPriCheck, f.lblPriCheckRate,
          f.chkGsTxOnHold, f.cmbRecallM1, f.lblRecallM1}},
    };
    // Every control whose enabled state depends on the keys; each case expects exactly its listed
    // controls on and all the others in this list off.
    const QList<QWidget*> ruled = {
        f.chkQuietMemMod,  f.lblScanMode,     f.rbOsMode,        f.rbGsMode,          f.chkScanMemMod,
        f.cmbScanSpeed,    f.lblScanSpeed,    f.hsbPriCheckRate, f.lblPriCheck,       f.lblPriCheckRate,
        f.chkGsTxOnHold,   f.txtDtmfMem1,     f.lblDtmfMem1,     f.txtDtmfMem2,       f.lblDtmfMem2,
        f.chkRecallChMod,  f.cmbRecallM1,     f.lblRecallM1,     f.cmbRecallM2,       f.lblRecallM2,
        f.cmbRecallM3,     f.lblRecallM3,     f.cmbRecallM4,     f.lblRecallM4,       f.cmbSelcallBtnA,
        f.lblSelcallBtnA,  f.cmbSelcallBtnB,  f.lblSelcallBtnB,  f.cmbSelcallBtnF1,   f.lblSelcallBtnF1,
        f.cmbSelcallBtnF2, f.lblSelcallBtnF2, f.cmbSelcallBtnF3, f.lblSelcallBtnF3,   f.cmbSelcallBtnF4,
        f.lblSelcallBtnF4, f.cmbSelcallBtnCall, f.lblSelcallBtnCall, f.chkMonitorOpenSql,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens afresh from SetUp's image, with every key at 0, since the previous case
        // ends in a reject.
        Open();
        for (const auto& [list, code] : c.keys)
            list->setCurrentIndex(code);
        for (QWidget* w : ruled) {
            const bool on = std::find(c.enabled.begin(), c.enabled.end(), w) != c.enabled.end();
            EXPECT_EQ(w->isEnabled(), on) << w->objectName().toStdString();
        }
        for (QWidget* w : std::initializer_list<QWidget*>{f.txtDtmfMem3, f.txtDtmfMem4, f.lblDtmfMem3, f.lblDtmfMem4})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        window_.reject();
    }
}

// The window's Enables() gives the scanKey and toggleKey flags it derives from the lists; the
// checks below follow them as the lists and buttons change.
TEST_F(UserButtonsWindow, ScanModeButtonsAndTheHookMonitorApplyTheRules)
{
    auto& f = Open();
    f.cmbButtonA->setCurrentIndex(5);
    EXPECT_TRUE(window_.Enables().scanKey);
    EXPECT_FALSE(window_.Enables().toggleKey);
    // From SetUp's image, with bits 0..2 of byte 74 at 0b011, a new Scan key starts in open scan,
    // where the priority controls and the M1 recall are off.
    EXPECT_TRUE(f.rbOsMode->isChecked());
    EXPECT_FALSE(f.hsbPriCheckRate->isEnabled());
    EXPECT_FALSE(f.cmbRecallM1->isEnabled());
    // Group scan turns on the priority rate, its labels, the transmit-on-hold box and the M1
    // recall.
    f.rbGsMode->click();
    for (QWidget* w : {static_cast<QWidget*>(f.hsbPriCheckRate), static_cast<QWidget*>(f.lblPriCheck),
                       static_cast<QWidget*>(f.lblPriCheckRate), static_cast<QWidget*>(f.chkGsTxOnHold),
                       static_cast<QWidget*>(f.cmbRecallM1), static_cast<QWidget*>(f.lblRecallM1)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    f.rbOsMode->click();
    EXPECT_FALSE(f.hsbPriCheckRate->isEnabled());
    EXPECT_FALSE(f.chkGsTxOnHold->isEnabled());
    EXPECT_FALSE(f.cmbRecallM1->isEnabled());

    // With a toggle (6) beside the Scan key the scan-mode choice is disabled, yet the priority
    // rate stays on.
    f.cmbButtonB->setCurrentIndex(6);
    EXPECT_TRUE(window_.Enables().toggleKey);
    EXPECT_FALSE(f.rbOsMode->isEnabled());
    EXPECT_FALSE(f.lblScanMode->isEnabled());
    EXPECT_TRUE(f.hsbPriCheckRate->isEnabled());

    EXPECT_FALSE(f.chkMonitorOpenSql->isEnabled());
    // Hook bit 0, the Monitor box, alone enables the monitor-unmute box here; clearing it disables
    // that box again.
    f.chkOffHook_0->click();
    EXPECT_TRUE(f.chkMonitorOpenSql->isEnabled());
    f.chkOffHook_0->click();
    EXPECT_FALSE(f.chkMonitorOpenSql->isEnabled());
    window_.reject();
}

TEST_F(UserButtonsWindow, RulesAreAppliedOnShow)
{
    // The rules must already hold from the stored bytes, before any control is touched.
    bytes_[141] = 5;  // Scan
    bytes_[74] = 0x06; // group scan
    bytes_[52] = 0x01; // hook Monitor
    bytes_[145] = 14;  // F3 recall M1 and dial
    auto& f = Open();
    EXPECT_TRUE(f.rbGsMode->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(f.hsbPriCheckRate), static_cast<QWidget*>(f.chkMonitorOpenSql),
                       static_cast<QWidget*>(f.cmbRecallM1), static_cast<QWidget*>(f.cmbSelcallBtnF3),
                       static_cast<QWidget*>(f.chkScanMemMod)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // A holds Scan, not a selcall speed dial, so its selcall list stays off while F3's turns on.
    EXPECT_FALSE(f.cmbSelcallBtnA->isEnabled());
    window_.reject();
}

// ---------------------------------------------------------------- scan

TEST_F(UserButtonsWindow, ScanModeBitsAtOk)
{
    // Each case is tried over 0x00, 0xFC and 0xFF, so the upper five bits of 74 must come back as
    // they were and only bits 0..2 follow the case.
    auto& f = window_.Form();
    struct Case {
        const char* what;
        std::vector<std::pair<QComboBox*, int>> keys;
        bool groupScan;
        int bits;
    } cases[] = {
        {"no Scan key, open scan", {}, false, 0x03},
        {"no Scan key, group scan", {}, true, 0x03},
        {"Scan and toggle", {{f.cmbButtonA, 5}, {f.cmbButtonCall, 6}}, false, 0x00},
        {"Scan, open scan", {{f.cmbButtonF1, 5}}, false, 0x02},
        {"Scan, group scan", {{f.cmbButtonF1, 5}}, true, 0x06},
    };
    for (const Case& c : cases) {
        for (int byte : {0x00, 0xFC, 0xFF}) {
            SCOPED_TRACE(std::string(c.what) + " over " + std::to_string(byte));
            UseEmpty(false);
            bytes_[74] = static_cast<uint8_t>(byte);
            const ImageBytes before = Now();
            Open();
            // The mode is chosen while a Scan key offers the choice.
            f.cmbButtonB->setCurrentIndex(5);
            (c.groupScan ? f.rbGsMode : f.rbOsMode)->click();
            // B goes back to 0 after the choice, so its byte stays unchanged and only the keys of
            // the case reach the expected changes.
            f.cmbButtonB->setCurrentIndex(0);
            for (const auto& [list, code] : c.keys)
                list->setCurrentIndex(code);
            EXPECT_EQ(f.rbGsMode->isChecked(), c.groupScan);
            ASSERT_TRUE(Ok());
            std::map<int, int> expected = EndMarks();
            // Byte 74 is expected only when its value changes, as Changes() leaves out equal
            // bytes; for example, Scan with group scan over 0xFC gives (0xFC & 0xF8) | 0x06 =
            // 0xFE, a change, while no Scan key over 0x03 would give 0x03 again.
            if (((byte & 0xF8) | c.bits) != byte)
                expected[74] = (byte & 0xF8) | c.bits;
            // The address for each chosen list is found by matching the list pointer against
            // KeyList of every key.
            for (const auto& [list, code] : c.keys)
                for (UserKey key : kUserKeys)
                    if (window_.KeyList(key) == list)
                        expected[KeyFunctionAddress(key)] = code;
            EXPECT_EQ(Changes(before), expected);
        }
    }
}

TEST_F(UserButtonsWindow, ScanSpeedIsNeverShownAndStoredAsItsItem)
{
    struct Case {
        int byte;
        int item;
        int stored;
    } cases[] = {{0, 2, 5}, {5, 2, 5}, {6, 1, 10}, {10, 1, 10}, {11, 0, 20}, {20, 0, 20}, {255, 0, 20}};
    for (const Case& c : cases) {
        UseEmpty(false);
        bytes_[84] = static_cast<uint8_t>(c.byte);
        auto& f = Open();
        // The speed list and its label are hidden, yet still loaded and stored.
        EXPECT_FALSE(f.cmbScanSpeed->isVisible());
        EXPECT_FALSE(f.lblScanSpeed->isVisible());
        EXPECT_FALSE(f.cmbScanSpeed->isEditable());
        EXPECT_EQ(f.cmbScanSpeed->count(), 3);
        EXPECT_EQ(f.cmbScanSpeed->currentIndex(), c.item) << c.byte;
        EXPECT_EQ(f.cmbScanSpeed->currentText(), ScanSpeed::Texts().at(c.item));
        ASSERT_TRUE(Ok());
        EXPECT_EQ(bytes_[84], c.stored) << c.byte;
    }
}

TEST_F(UserButtonsWindow, PriorityCheckRateBar)
{
    struct Case {
        int byte;
        int shown;
    } cases[] = {{0, 1}, {1, 1}, {5, 5}, {10, 10}, {11, 10}, {255, 10}};
    for (const Case& c : cases) {
        UseEmpty(false);
        bytes_[85] = static_cast<uint8_t>(c.byte);
        auto& f = Open();
        EXPECT_EQ(f.hsbPriCheckRate->minimum(), 1);
        EXPECT_EQ(f.hsbPriCheckRate->maximum(), 10);
        EXPECT_EQ(f.hsbPriCheckRate->value(), c.shown);
        EXPECT_EQ(f.lblPriCheckRate->text(), QStringLiteral("Every %1 channels").arg(c.shown));
        ASSERT_TRUE(Ok());
        EXPECT_EQ(bytes_[85], c.shown) << c.byte;
    }
    auto& f = Open();
    // Moving the bar changes the label at once, and OK stores the bar's value.
    f.hsbPriCheckRate->setValue(3);
    EXPECT_EQ(f.lblPriCheckRate->text(), QStringLiteral("Every 3 channels"));
    ASSERT_TRUE(Ok());
    EXPECT_EQ(bytes_[85], 3);
}

// ---------------------------------------------------------------- recall channels

TEST_F(UserButtonsWindow, RecallListsOfferTheChannelsInUse)
{
    // Extended with CB on, so the cases cover a disabled channel (13), a channel whose record CB
    // uses (150) and a hidden channel (232), beside plain channels 12, 100 and 200.
    UseEmpty(true);
    SetCb(true);
    PutChannel(12, QStringLiteral("TWELVE"));
    PutChannel(13, QStringLiteral("OFF"), 0x00);
    PutChannel(100, QStringLiteral("HUNDRED"));
    PutChannel(150, QStringLiteral("IN CB"));
    PutChannel(200, QStringLiteral("TWO HUNDRED"));
    PutChannel(232, QStringLiteral("HIDDEN"));
    auto& f = Open();
    for (int m = 1; m <= 4; ++m) {
        QComboBox* list = window_.RecallList(m);
        SCOPED_TRACE(list->objectName().toStdString());
        EXPECT_FALSE(list->isEditable());
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        // Channels 12, 100 and 200, CB 01..CB 80, then hidden channel 232, in RecallValues order;
        // channel 13 is left out because it is disabled.
        ASSERT_EQ(items.size(), 4 + 80); // not channel 150: its record is CB channel 50's
        EXPECT_EQ(items.at(0), QStringLiteral("012 TWELVE     "));
        EXPECT_EQ(items.at(1), QStringLiteral("100 HUNDRED    "));
        EXPECT_EQ(items.at(2), QStringLiteral("200 TWO HUNDRED"));
        EXPECT_EQ(items.at(3), QStringLiteral("CB 01"));
        EXPECT_EQ(items.at(82), QStringLiteral("CB 80"));
        EXPECT_EQ(items.at(83), QStringLiteral("232 HIDDEN     "));
    }
    // M1 shows the list's first entry.
    EXPECT_EQ(f.cmbRecallM1->currentIndex(), 0);
    window_.reject();
}

TEST_F(UserButtonsWindow, RecallEntriesStoreTheirValues)
{
    UseEmpty(false);
    SetCb(true);
    PutChannel(12, QStringLiteral("CH12"));
    PutChannel(30, QStringLiteral("CH30"));
    const ImageBytes before = Now();
    auto& f = Open();
    f.cmbRecallM1->setCurrentIndex(f.cmbRecallM1->findText(QStringLiteral("CB 07")));
    f.cmbRecallM2->setCurrentIndex(f.cmbRecallM2->findText(QStringLiteral("012 CH12")));
    f.cmbRecallM3->setCurrentIndex(f.cmbRecallM3->findText(QStringLiteral("030 CH30")));
    f.cmbRecallM4->setCurrentIndex(f.cmbRecallM4->findText(QStringLiteral("CB 80")));
    ASSERT_TRUE(Ok());
    // Values follow RecallValues: CB 07 is 99 + 7 = 106, channels 12 and 30 are 11 and 29 (channel
    // − 1), and CB 80 is 179.
    EXPECT_EQ(Changes(before), With(EndMarks(), {{89, 106}, {90, 11}, {91, 29}, {92, 179}}));
}

// Stored values show their channels; only 100..179 are CB channels, and
// only with CB on; hidden channels 232..256 are those channels.
TEST_F(UserButtonsWindow, StoredRecallValuesShowTheirChannels)
{
    struct Case {
        bool extended;
        bool cb;
        int stored;
        const char* shown;
        int kept; // after an untouched OK
    } cases[] = {
        {true, false, 11, "012 TWELVE     ", 11},
        {true, false, 99, "100 HUNDRED    ", 99},
        {true, true, 99, "100 HUNDRED    ", 99},
        {true, true, 100, "CB 01", 100},
        {true, true, 106, "CB 07", 106},
        {true, true, 179, "CB 80", 179},
        {true, false, 231, "232 HIDDEN 1   ", 231},
        {true, true, 231, "232 HIDDEN 1   ", 231},
        {true, false, 255, "256 HIDDEN 25  ", 255},
        {true, true, 255, "256 HIDDEN 25  ", 255},
        {true, false, 106, "012 TWELVE     ", 11}, // channel 107 not in use: the first entry
        {true, true, 180, "012 TWELVE     ", 11},  // channel 181 not in use
        {true, false, 240, "012 TWELVE     ", 11}, // hidden channel 241 not in use
        {false, true, 106, "CB 07", 106},
        {false, false, 106, "012 TWELV", 11},     // five-character names
        {false, true, 99, "012 TWELV", 11},       // no channel 100 in the short layout
        {false, false, 231, "012 TWELV", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.extended ? " extended" : " short") + (c.cb ? ", CB" : ""));
        UseEmpty(c.extended);
        SetCb(c.cb);
        PutChannel(12, QStringLiteral("TWELVE"));
        if (c.extended) {
            PutChannel(100, QStringLiteral("HUNDRED"));
            PutChannel(232, QStringLiteral("HIDDEN 1"));
            PutChannel(256, QStringLiteral("HIDDEN 25"));
        }
        // All four recall bytes get the same value, so each list is checked on the same case.
        for (int a = 89; a <= 92; ++a)
            bytes_[static_cast<size_t>(a)] = static_cast<uint8_t>(c.stored);
        Open();
        for (int m = 1; m <= 4; ++m)
            EXPECT_EQ(window_.RecallList(m)->currentText(), QString::fromLatin1(c.shown)) << m;
        ASSERT_TRUE(Ok());
        for (int a = 89; a <= 92; ++a)
            EXPECT_EQ(bytes_[static_cast<size_t>(a)], c.kept) << a;
    }
}

// No channel in use and CB off: the lists are empty, nothing is selected,
// and OK keeps the recall bytes.
TEST_F(UserButtonsWindow, EmptyRecallListsKeepTheirBytes)
{
    // Both layouts, with no channel in use and CB off, so every recall list is empty.
    for (bool extended : {false, true}) {
        UseEmpty(extended);
        bytes_[89] = 0;
        bytes_[90] = 7;
        // Values that would be replaced by a list's first entry if the lists held anything; with
        // empty lists they must stay.
        bytes_[91] = 106;
        bytes_[92] = 255;
        const ImageBytes before = Now();
        auto& f = Open();
        for (int m = 1; m <= 4; ++m) {
            EXPECT_EQ(window_.RecallList(m)->count(), 0);
            EXPECT_EQ(window_.RecallList(m)->currentIndex(), -1);
        }
        // A key change makes sure OK really stores, so kept recall bytes are not just a missing
        // write.
        f.cmbButtonA->setCurrentIndex(9);
        ASSERT_TRUE(Ok());
        EXPECT_EQ(Changes(before), With(EndMarks(), {{141, 9}}));
        EXPECT_TRUE(dialogs_.messages.isEmpty());
    }
}

TEST_F(UserButtonsWindow, RecallListsAreRebuiltAtEveryShow)
{
    // From SetUp's image with CB off, channel 3 is the only entry.
    PutChannel(3, QStringLiteral("A"));
    auto& f = Open();
    EXPECT_EQ(f.cmbRecallM1->count(), 1);
    window_.reject();
    PutChannel(4, QStringLiteral("B"));
    SetCb(true);
    Open();
    // Channel 4 and the 80 CB entries appear at the next show without anything being changed in
    // the window itself.
    EXPECT_EQ(f.cmbRecallM1->count(), 2 + 80);
    window_.reject();
}

TEST_F(UserButtonsWindow, TypingDoesNotChooseARecallChannel)
{
    UseEmpty(false);
    SetCb(true);
    PutChannel(12, QStringLiteral("CH12"));
    // Codes 9..12 on keys A, B, F1 and F2 enable all four recall lists, so key clicks reach them.
    for (int a = 141; a <= 144; ++a)
        bytes_[static_cast<size_t>(a)] = static_cast<uint8_t>(a - 132); // recall M1..M4
    Open();
    for (int m = 1; m <= 4; ++m) {
        QComboBox* list = window_.RecallList(m);
        const int shown = list->currentIndex();
        // Letters, digits and space do not move the selection to an item that begins with them.
        for (Qt::Key key : {Qt::Key_C, Qt::Key_B, Qt::Key_0, Qt::Key_7, Qt::Key_Space})
            QTest::keyClick(list, key);
        EXPECT_EQ(list->currentIndex(), shown) << m;
        // Down still moves one entry; the list holds channel 12 and 80 CB entries.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentIndex(), shown + 1) << m;
    }
    window_.reject();
}

// ---------------------------------------------------------------- DTMF

TEST_F(UserButtonsWindow, DtmfStringsStoredTwoTonesAByte)
{
    for (int m = 1; m <= 4; ++m) {
        UseEmpty(false);
        // These codes enable Mem 1 and Mem 2, so all four boxes take typing.
        bytes_[141] = 18; // DTMF M1
        bytes_[142] = 19; // DTMF M2
        const int address = 147 + 6 * (m - 1);
        for (int i = 0; i < 6; ++i)
            bytes_[static_cast<size_t>(address + i)] = static_cast<uint8_t>(0x50 + i);
        const ImageBytes before = Now();
        Open();
        EXPECT_EQ(window_.DtmfBox(m)->text(), QStringLiteral("505152535455")) << m;
        window_.DtmfBox(m)->setText(QString());
        // A typed P is shown as p.
        QTest::keyClicks(window_.DtmfBox(m), QStringLiteral("12*P"));
        EXPECT_EQ(window_.DtmfBox(m)->text(), QStringLiteral("12*p"));
        ASSERT_TRUE(Ok());
        std::map<int, int> expected = EndMarks();
        expected.erase(address);
        expected[address] = 0x12;
        // Each byte holds two tones, first in the high half: "1" "2" is 0x12, and "*" (10) with
        // "p" (12) is 0xAC.
        expected[address + 1] = 0xAC;
        // The end mark 0xF0 follows the last full byte; address + 3 onward keeps 0x53..0x55, as
        // the map shows no change there.
        expected[address + 2] = 0xF0;
        EXPECT_EQ(Changes(before), expected) << m;

        Open();
        EXPECT_EQ(window_.DtmfBox(m)->text(), QStringLiteral("12*p"));
        window_.DtmfBox(m)->setText(QStringLiteral("123"));
        ASSERT_TRUE(Ok());
        EXPECT_EQ(bytes_[static_cast<size_t>(address)], 0x12);
        // An odd length puts the end mark in the low half: "3" then end is 0x3F.
        EXPECT_EQ(bytes_[static_cast<size_t>(address + 1)], 0x3F);
        EXPECT_EQ(bytes_[static_cast<size_t>(address + 2)], 0xF0);
        // Bytes after the end keep their old values.
        EXPECT_EQ(bytes_[static_cast<size_t>(address + 3)], 0x53);
    }
}

TEST_F(UserButtonsWindow, DtmfMemoryStartingWithTheEndIsEmpty)
{
    // The first half of 153 is the end, so Mem 2 is empty whatever follows.
    bytes_[153] = 0xF0;
    bytes_[154] = 0x12;
    const ImageBytes before = Now();
    auto& f = Open();
    EXPECT_EQ(f.txtDtmfMem2->text(), QString());
    ASSERT_TRUE(Ok());
    std::map<int, int> expected = EndMarks();
    // 153 already holds the end mark that UntouchedStore gives, so it is not a change.
    expected.erase(153);
    EXPECT_EQ(Changes(before), expected);
    EXPECT_EQ(bytes_[154], 0x12);
}

// Every tone typed into every box, in strings of every length 1..12,
// stored and shown again.
TEST_F(UserButtonsWindow, TypedDtmfStringsOfEveryLengthRoundTrip)
{
    // The 13 tones in stored order: 0..9 are themselves, * is 10, # is 11 and p is 12.
    const QString tones = QStringLiteral("0123456789*#p");
    bytes_[141] = 18; // DTMF M1
    bytes_[142] = 19; // DTMF M2
    for (int length = 1; length <= 12; ++length) {
        for (int start : {0, 5, 9}) {
            QString typed;
            for (int i = 0; i < length; ++i)
                typed += tones.at((start + 2 * i) % tones.size());
            Open();
            for (int m = 1; m <= 4; ++m) {
                QLineEdit* box = window_.DtmfBox(m);
                // Select all and Backspace clear the box by key, as a user would.
                box->selectAll();
                QTest::keyClick(box, Qt::Key_Backspace);
                // Odd memories are typed in lower case and even ones in upper case; both must show
                // lower case.
                QTest::keyClicks(box, m % 2 ? typed : typed.toUpper());
                ASSERT_EQ(box->text(), typed) << m;
            }
            // At length 12 all six bytes hold tones and there is no end mark to write.
            ASSERT_TRUE(Ok());
            for (int m = 1; m <= 4; ++m)
                EXPECT_EQ(Dtmf::Read(image_, m), typed) << m;
            Open();
            for (int m = 1; m <= 4; ++m)
                EXPECT_EQ(window_.DtmfBox(m)->text(), typed) << m << " " << typed.toStdString();
            window_.reject();
        }
    }
}

TEST_F(UserButtonsWindow, DtmfBoxesTakeTonesOnly)
{
    auto& f = Open();
    QLineEdit* box = f.txtDtmfMem3;
    box->clear();
    QTest::keyClicks(box, QStringLiteral("1a2B#x*P p+9"));
    // Letters other than p, space and + are dropped, and P becomes p.
    EXPECT_EQ(box->text(), QStringLiteral("12#*pp9"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("12#*pp"));
    QTest::keyClicks(box, QStringLiteral("1234567890"));
    // The box stops at 12 tones, so only six of the ten digits are taken.
    EXPECT_EQ(box->text(), QStringLiteral("12#*pp123456")); // 12 at most
    EXPECT_EQ(box->maxLength(), 12);
    window_.reject();
}

// ---------------------------------------------------------------- speed dials

TEST_F(UserButtonsWindow, SelcallSpeedDialLists)
{
    // Indexed by KeyIndex: the speed-dial byte of each key, 173..179.
    const int addresses[] = {173, 174, 175, 176, 177, 178, 179};
    for (UserKey key : kUserKeys) {
        SCOPED_TRACE(KeyName(key).toStdString());
        UseEmpty(false);
        const int address = addresses[KeyIndex(key)];
        bytes_[static_cast<size_t>(address)] = 39;
        const ImageBytes before = Now();
        Open();
        QComboBox* list = window_.SelcallList(key);
        EXPECT_FALSE(list->isEditable());
        ASSERT_EQ(list->count(), 40);
        EXPECT_EQ(list->itemText(0), QStringLiteral("M1"));
        EXPECT_EQ(list->itemText(39), QStringLiteral("M40"));
        // The stored value 39 is shown as M40; index 4, stored below, is M5.
        EXPECT_EQ(list->currentText(), QStringLiteral("M40"));
        list->setCurrentIndex(4);
        ASSERT_TRUE(Ok());
        EXPECT_EQ(Changes(before), With(EndMarks(), {{address, 4}}));
    }
}

// The extended layout has 100 selcall memories; a key on one beyond M40
// shows no selection and keeps it.
TEST_F(UserButtonsWindow, SpeedDialBeyondM40KeepsItsByte)
{
    for (bool extended : {false, true}) {
        // 40 is the first value beyond M40; 99 and 255 lie beyond it too.
        for (int stored : {40, 99, 255}) {
            UseEmpty(extended);
            for (int a = 173; a <= 179; ++a)
                bytes_[static_cast<size_t>(a)] = static_cast<uint8_t>(stored);
            const ImageBytes before = Now();
            Open();
            for (UserKey key : kUserKeys)
                EXPECT_EQ(window_.SelcallList(key)->currentIndex(), -1) << stored;
            window_.SelcallList(UserKey::F2)->setCurrentIndex(2);
            ASSERT_TRUE(Ok());
            // Only F2's chosen value is written at 176; the other bytes keep 40, 99 or 255.
            EXPECT_EQ(Changes(before), With(EndMarks(), {{176, 2}})) << stored;
        }
    }
}

// ---------------------------------------------------------------- check boxes

TEST_F(UserButtonsWindow, CheckBoxesShowAndStoreTheirBits)
{
    auto& f = window_.Form();
    struct Case {
        QCheckBox* box;
        int address;
        int bit;
    } cases[] = {
        {f.chkEnD1D4, 79, 0x40},         {f.chkF1F4RsImm, 79, 0x20},    {f.chkRecallChMod, 72, 0x04},
        {f.chkQuietMemMod, 72, 0x01},    {f.chkCallButtonEnabled, 77, 0x20}, {f.chkMonitorOpenSql, 71, 0x40},
        {f.chkScanMemMod, 72, 0x02},     {f.chkGsTxOnHold, 78, 0x40},
        {f.chkOffHook_0, 52, 0x01},      {f.chkOffHook_1, 52, 0x02},    {f.chkOffHook_2, 52, 0x04},
        {f.chkOffHook_3, 52, 0x08},      {f.chkOffHook_4, 52, 0x10},    {f.chkOffHook_5, 52, 0x20},
        {f.chkOffHook_6, 52, 0x40},      {f.chkOffHook_7, 52, 0x80},
    };
    for (const Case& c : cases) {
        // Three bytes, with the bit clear, set and mixed, so toggling must flip only that one bit.
        for (int byte : {0x00, 0xF7, 0x5A}) {
            SCOPED_TRACE(c.box->objectName().toStdString() + " " + std::to_string(byte));
            UseEmpty(false);
            // Bit 3 of 71 is the CB switch, which would bring CB channels
            // into the empty recall lists.
            const int shown = c.address == 71 ? byte & ~0x08 : byte;
            bytes_[static_cast<size_t>(c.address)] = static_cast<uint8_t>(shown);
            const ImageBytes before = Now();
            Open();
            EXPECT_EQ(c.box->isChecked(), (shown & c.bit) != 0);
            c.box->setChecked(!c.box->isChecked()); // disabled boxes are stored as they show
            ASSERT_TRUE(Ok());
            // For example, the D1-D4 box over 0x5A stores 0x5A ^ 0x40 = 0x1A.
            EXPECT_EQ(Changes(before), With(EndMarks(), {{c.address, shown ^ c.bit}}));
        }
    }
    // HookBox maps bit numbers 0..7 to the hook boxes of the same number and gives nullptr past
    // them.
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(window_.HookBox(bit)->objectName(), QStringLiteral("chkOffHook_%1").arg(bit));
    EXPECT_EQ(window_.HookBox(8), nullptr);
}

// ---------------------------------------------------------------- captions and help

TEST_F(UserButtonsWindow, Captions)
{
    auto& f = Open();
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("User Defined Buttons"));
    const std::pair<QGroupBox*, const char*> groups[] = {
        {f.gbButtons, "Button function selection"},  {f.gbRecallChannels, "Recall Channels"},
        {f.gbDtmf, "DTMF recall memories"},          {f.gbSelcallMemories, "Selcall speed dial memory"},
        {f.gbOffHook, "Mic. Hook Action"},
    };
    for (const auto& [group, title] : groups)
        EXPECT_EQ(group->title(), QString::fromLatin1(title));
    const std::pair<QAbstractButton*, const char*> buttons[] = {
        {f.chkEnD1D4, "DI1-DI4 as F1-F4"},
        {f.chkF1F4RsImm, "F1-F4 fast response"},
        {f.chkRecallChMod, "Allow user to modify recall channels"},
        {f.chkQuietMemMod, "Enable quiet memory modify"},
        {f.chkCallButtonEnabled, "Enable 'Call To QuickEdit'"},
        {f.chkMonitorOpenSql, "Monitor button unmutes the radio"},
        {f.rbOsMode, "Open Scan mode"},
        {f.rbGsMode, "Group Scan mode"},
        {f.chkScanMemMod, "Enable scan memory modify"},
        {f.chkGsTxOnHold, "Transmit on Hold channel in GS"},
        {f.chkOffHook_0, "Monitor"},
        {f.chkOffHook_1, "Hold Scan"},
        {f.chkOffHook_2, "Clear Quiet"},
        {f.chkOffHook_3, "Enter Quiet"},
        {f.chkOffHook_4, "Arm Selcall ANI"},
        {f.chkOffHook_5, "Arm DTMF Mem1"},
        {f.chkOffHook_6, "Timeout"},
        {f.chkOffHook_7, "Beep"},
        {f.OKBtn, "OK"},
        {f.CancelBtn, "Cancel"},
    };
    for (const auto& [button, text] : buttons)
        EXPECT_EQ(Plain(button->text()), QString::fromLatin1(text)) << text;
    const std::tuple<QLabel*, const char*, QWidget*> labels[] = {
        {f.lblButtonA, "A", f.cmbButtonA},
        {f.lblButtonB, "B", f.cmbButtonB},
        {f.lblButtonF1, "F1", f.cmbButtonF1},
        {f.lblButtonF2, "F2", f.cmbButtonF2},
        {f.lblButtonF3, "F3", f.cmbButtonF3},
        {f.lblButtonF4, "F4", f.cmbButtonF4},
        {f.lblButtonCall, "Call", f.cmbButtonCall},
        {f.lblRecallM1, "Channel Pri/M1", f.cmbRecallM1},
        {f.lblRecallM2, "Channel M2", f.cmbRecallM2},
        {f.lblRecallM3, "Channel M3", f.cmbRecallM3},
        {f.lblRecallM4, "Channel M4", f.cmbRecallM4},
        {f.lblDtmfMem1, "Mem 1", f.txtDtmfMem1},
        {f.lblDtmfMem2, "Mem 2", f.txtDtmfMem2},
        {f.lblDtmfMem3, "Mem 3", f.txtDtmfMem3},
        {f.lblDtmfMem4, "Mem 4", f.txtDtmfMem4},
        {f.lblSelcallBtnA, "Button A", f.cmbSelcallBtnA},
        {f.lblSelcallBtnB, "Button B", f.cmbSelcallBtnB},
        {f.lblSelcallBtnF1, "Button F1", f.cmbSelcallBtnF1},
        {f.lblSelcallBtnF2, "Button F2", f.cmbSelcallBtnF2},
        {f.lblSelcallBtnF3, "Button F3", f.cmbSelcallBtnF3},
        {f.lblSelcallBtnF4, "Button F4", f.cmbSelcallBtnF4},
        {f.lblSelcallBtnCall, "Btn Call", f.cmbSelcallBtnCall},
        {f.lblPriCheck, "Priority Check Rate", f.hsbPriCheckRate},
        {f.lblScanMode, "Select the scan mode to use", nullptr},
    };
    for (const auto& [label, text, buddy] : labels) {
        EXPECT_EQ(Plain(label->text()), QString::fromLatin1(text)) << text;
        if (buddy) {
            // Each label's buddy is its control; the scan-mode label has none to check.
            EXPECT_EQ(label->buddy(), buddy) << text;
        }
    }
    // In the order of ScanSpeed items: item 0 is 200 ms, stored as 20.
    EXPECT_EQ(f.cmbScanSpeed->itemText(0), QStringLiteral("200mS per channel - Slow"));
    EXPECT_EQ(f.cmbScanSpeed->itemText(1), QStringLiteral("100mS per channel - Medium"));
    EXPECT_EQ(f.cmbScanSpeed->itemText(2), QStringLiteral("50mS per channel - Fast"));
    EXPECT_TRUE(f.HelpText->isReadOnly());
    // The window fits in 1024 by 740, at the larger of its size hint and minimum size hint.
    const QSize size = window_.sizeHint().expandedTo(window_.minimumSizeHint());
    EXPECT_LE(size.width(), 1024);
    EXPECT_LE(size.height(), 740);
    window_.reject();
}

// No two visible controls share an access key.
TEST_F(UserButtonsWindow, AccessKeysAreUnique)
{
    Open();
    std::map<QChar, QString> owners;
    // The first '&' not followed by another gives the key, in upper case; a doubled "&&" is
    // skipped as a literal ampersand.
    auto key = [](const QString& text) -> QChar {
        for (qsizetype i = 0; i + 1 < text.size(); ++i)
            if (text.at(i) == QLatin1Char('&')) {
                if (text.at(i + 1) != QLatin1Char('&'))
                    return text.at(i + 1).toUpper();
                ++i;
            }
        return {};
    };
    QList<QPair<QString, QString>> captions;
    for (QAbstractButton* b : window_.findChildren<QAbstractButton*>())
        captions << qMakePair(b->objectName(), b->text());
    for (QLabel* l : window_.findChildren<QLabel*>())
        if (l->isVisibleTo(&window_))
            captions << qMakePair(l->objectName(), l->text());
    for (QGroupBox* g : window_.findChildren<QGroupBox*>())
        captions << qMakePair(g->objectName(), g->title());
    int keys = 0;
    for (const auto& [name, text] : captions) {
        const QChar k = key(text);
        if (k.isNull())
            continue;
        ++keys;
        // A second control with the same key fails here, naming both.
        const auto [it, fresh] = owners.emplace(k, name);
        EXPECT_TRUE(fresh) << QString(k).toStdString() << ": " << name.toStdString() << " and "
                           << it->second.toStdString();
    }
    // At least 20 keys, so the check covers the captions that should carry them.
    EXPECT_GE(keys, 20);
    window_.reject();
}

TEST(UserButtonsWindowHelp, TheHelpPanelStartsWithItsPrompt)
{
    // No fixture here: a bare image and dialogs, and the window is never opened.
    PmrImage image;
    ScriptedDialogs dialogs;
    pmr::TfrmUserButtons window(dialogs, image);
    EXPECT_EQ(window.HelpLine(), QStringLiteral("Help messages..."));
}

TEST_F(UserButtonsWindow, HelpLinesFollowTheMouseAndTheFocus)
{
    auto& f = Open();
    const QString dtmf = QStringLiteral(
        "Enter the DTMF string to be sent. Up to 12 tones (0-9,* and #) can be sent, use P for a pause of one tone "
        "period.");
    const std::vector<std::pair<QList<QWidget*>, QString>> cases = {
        {{f.chkEnD1D4},
         QStringLiteral("Applying an external control voltage (5V) to digital inputs DI1 to DI4 is recognised in the "
                        "same way as pressing F1 to Call on the radio.")},
        {{f.chkF1F4RsImm},
         QStringLiteral("The key (F1 to Call) configurated as the function Recall Channel Memory, Recall Channel "
                        "Memory + Dial Selcall Memory, Speed Dial DTMF Memory, or Recall Channel Memory + Dial DTMF "
                        "Memory respond immediately to a keypress.")},
        {{f.OKBtn}, QStringLiteral("The OK button exits the screen and saves any changes.")},
        {{f.CancelBtn}, QStringLiteral("The Cancel button exits the screen and discards any changes.")},
        {{f.cmbButtonA, f.lblButtonA, f.cmbButtonF3, f.lblButtonCall, f.cmbButtonCall, f.gbButtons},
         QStringLiteral("Select the operation of each buttons from the list of options.")},
        {{f.cmbRecallM1, f.lblRecallM1, f.cmbRecallM4, f.lblRecallM3, f.gbRecallChannels},
         QStringLiteral("Select the recall channel to from the list of available channels.")},
        {{f.chkRecallChMod},
         QStringLiteral("If enabled allows the user to change the recall (only) channel by selecting the new channel "
                        "then pressing and holding the button.")},
        {{f.gbDtmf, f.txtDtmfMem1, f.lblDtmfMem1, f.txtDtmfMem2, f.lblDtmfMem2}, dtmf},
        {{f.txtDtmfMem3, f.lblDtmfMem3, f.txtDtmfMem4, f.lblDtmfMem4},
         dtmf + QStringLiteral("\nZA540 DTMF Speed Dial: * = DTMF Mem 3, # = DTMF Mem 4")},
        {{f.lblScanMode, f.rbOsMode, f.rbGsMode}, QStringLiteral("Select the scan mode to be used.")},
        {{f.chkScanMemMod}, QStringLiteral("Allow the user to edit the channels in scan memory.")},
        {{f.chkGsTxOnHold},
         QStringLiteral("Allow transmit on the holding channel in GS instead of jumping to the Priority Channel")},
        {{f.lblScanSpeed, f.cmbScanSpeed}, QStringLiteral("Sets the speed of the scan mode in time per channel.")},
        {{f.chkQuietMemMod}, QStringLiteral("Allow the user to edit the channels in Quiet memory.")},
        {{f.cmbSelcallBtnA, f.lblSelcallBtnA, f.cmbSelcallBtnCall, f.lblSelcallBtnCall, f.gbSelcallMemories},
         QStringLiteral("Select the Selcall memory to speed dial.")},
        {{f.hsbPriCheckRate, f.lblPriCheck, f.lblPriCheckRate},
         QStringLiteral("Set the priority channel check rate for Group Scan mode.")},
        {{f.chkCallButtonEnabled},
         QStringLiteral("Allows last three digits of 'Call To' ident to be continuously varied by rotating the "
                        "channel knob. For firmware versions before v1.08f this tickbox was: 'Enable Call Button on "
                        "Microphone'.")},
        {{f.chkMonitorOpenSql},
         QStringLiteral("Enable monitor button to momentarily unmute the audio as well as disabling the CTCSS.")},
        // Not in the table: the panel is cleared.
        {{f.chkOffHook_0, f.chkOffHook_7, f.gbOffHook, f.gbScan, f.gbOptions}, QString()},
    };
    for (const auto& [controls, line] : cases) {
        for (QWidget* control : controls) {
            // The panel first shows another control's line, so a line that stays unchanged cannot
            // pass for the expected one.
            window_.Help().Show(f.OKBtn == control ? f.CancelBtn : f.OKBtn); // something else first
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(control, &enter);
            EXPECT_EQ(window_.HelpLine(), line) << control->objectName().toStdString();
        }
    }
    // Focus also changes the line: Tab focus on Mem 4 replaces the OK button's line with the DTMF
    // line and its Mem 4 addition.
    window_.Help().Show(f.OKBtn);
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f.txtDtmfMem4, &focus);
    EXPECT_TRUE(window_.HelpLine().endsWith(QStringLiteral("# = DTMF Mem 4")));
    window_.reject();
}

} // namespace
