// The "Raw Bytes on Port 2 Options" window: it shows the raw bytes record it
// is handed, edits it, and gives it back changed only by Ok.
#include "telemetry/Eeprom.h"
#include "telemetry/Rawbytes.h"

#include "EditorTest.h"
#include "ui_Rawbytes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <array>
#include <gtest/gtest.h>

namespace {

// A verbatim record (low bits 101, bits 3..7 clear) whose values all lie within their spinners'
// ranges, so nothing is clamped on show; slowFormat stays false.
RawBytesRecord Verbatim()
{
    RawBytesRecord r;
    r.mode = 0x05;
    r.triggerCount = 10;
    r.bsync1Value = 0xAA;
    r.bsync1Length = 8;
    r.bsync2Value = 0x55;
    r.bsync2Length = 2;
    r.fsync1 = 0x1234;
    r.fsync2 = 0xBEEF;
    return r;
}

// Loads the record and shows the window.
Ui::TfrmRawBytes& Open(TfrmRawBytes& w, const RawBytesRecord& r)
{
    w.Load(r);
    // open() shows the window modally but returns at once, so the test goes on with the window up.
    w.open();
    EXPECT_TRUE(w.isVisible());
    return w.Form();
}

void PressOk(TfrmRawBytes& w)
{
    w.Form().btnOk->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// The next control Tab reaches from w, in the window's focus chain; a
// spinner's own text field hands its focus to the spinner.
QWidget* NextTabStop(QWidget* w)
{
    QWidget* next = w->nextInFocusChain();
    // Widgets that don't take Tab focus, and any widget with a focus proxy, such as a spinner's
    // inner text field, are passed over. Coming back round to w ends the walk, so a chain with no
    // other stop returns w. Whether a control is enabled isn't checked here.
    while (next != w && (!(next->focusPolicy() & Qt::TabFocus) || next->focusProxy()))
        next = next->nextInFocusChain();
    return next;
}

TEST(TfrmRawBytes, FormControls)
{
    TfrmRawBytes w;
    Ui::TfrmRawBytes& f = w.Form();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Raw Bytes on Port 2 Options"));
    EXPECT_TRUE(w.isModal());

    // The buddy is checked only where one is given. The section headings and the trailing "Bytes"
    // of the trigger count have none.
    const struct {
        QLabel* label;
        const char* text;
        QWidget* buddy;
    } labels[] = {
        {f.lblBitSync, "Bit Sync:", nullptr},
        {f.lblFrameSync, "Frame Sync:", nullptr},
        {f.lblOptions, "Options:", nullptr},
        {f.lblBitSync1Char, "BSYNC1", f.editBsync1Char},
        {f.lblBitSync2Char, "BSYNC2", f.editBsync2Char},
        {f.lblFrameSync1, "FSYNC1", f.editFsync1},
        {f.lblFrameSync2, "FSYNC2", f.editFsync2},
        {f.lblBsync1Bytes, "Bytes", f.editBsync1Len},
        {f.lblBsync2Bytes, "Bytes", f.editBsync2Len},
        {f.lblRawTxTrigCount, "Port2 TX Trigger Count", f.editRawTxTrigCount},
        {f.lblRawTxTrigBytes, "Bytes", nullptr},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(l.label->text(), QString::fromLatin1(l.text)) << l.text;
        if (l.buddy) {
            EXPECT_EQ(l.label->buddy(), l.buddy) << l.text;
        }
    }
    EXPECT_EQ(f.chkUsePrsScrambling->text(), QStringLiteral("Use PN Scrambling"));
    EXPECT_EQ(f.chkRssiTxStop->text(), QStringLiteral("Use RSSI to aid End of Packet"));
    EXPECT_EQ(f.chkDumpFsyncBytes->text(), QStringLiteral("Include FSYNC with serial data"));
    EXPECT_EQ(f.btnOk->text(), QStringLiteral("Ok"));
    EXPECT_EQ(f.btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(f.btnOk->isDefault());
    EXPECT_FALSE(f.btnCancel->isDefault());
    // The help box shows text but can never take the focus, so Tab passes over it.
    EXPECT_TRUE(f.memoHelp->isReadOnly());
    EXPECT_EQ(f.memoHelp->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(f.memoHelp->toPlainText(), QString());
    EXPECT_EQ(w.HelpLine(), QString());

    EXPECT_EQ(f.editBsync1Char->maxLength(), 2);
    EXPECT_EQ(f.editBsync2Char->maxLength(), 2);
    EXPECT_EQ(f.editFsync1->maxLength(), 4);
    EXPECT_EQ(f.editFsync2->maxLength(), 4);

    const struct {
        QSpinBox* spinner;
        int minimum, maximum;
    } spinners[] = {{f.editBsync1Len, 0, 255}, {f.editBsync2Len, 2, 255}, {f.editRawTxTrigCount, 1, 255}};
    for (const auto& s : spinners) {
        EXPECT_EQ(s.spinner->minimum(), s.minimum) << s.spinner->objectName().toStdString();
        EXPECT_EQ(s.spinner->maximum(), s.maximum) << s.spinner->objectName().toStdString();
    }
    // The spinners carry their own up/down buttons.
    for (const char* name : {"udBsync1Len", "udBsync2Len", "udRawTxTrigCount"})
        EXPECT_EQ(w.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;

    // A window that was never loaded gives back a default-constructed record.
    EXPECT_EQ(w.Record(), RawBytesRecord{});
}

TEST(TfrmRawBytes, TabFollowsTheWindowTopToBottom)
{
    TfrmRawBytes w;
    Ui::TfrmRawBytes& f = w.Form();
    // The list ends with its first entry again, so Tab from Cancel wrapping round to BSYNC1 is
    // checked too.
    const QList<QWidget*> order = {f.editBsync1Char, f.editBsync1Len, f.editBsync2Char,      f.editBsync2Len,
                                   f.editFsync1,     f.editFsync2,    f.chkUsePrsScrambling, f.chkRssiTxStop,
                                   f.chkDumpFsyncBytes, f.editRawTxTrigCount, f.btnOk,      f.btnCancel,
                                   f.editBsync1Char};
    for (int i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(NextTabStop(order[i]), order[i + 1]) << order[i]->objectName().toStdString();
}

TEST(TfrmRawBytes, LoadShowsTheRecord)
{
    struct Case {
        RawBytesRecord record;
        const char *bsync1, *bsync2, *fsync1, *fsync2;
        int bsync1Length, bsync2Length, triggerCount;
        bool pn, rssi, dumpFsync;
    };
    // The boxes mirror mode bits 0x08, 0x20 and 0x40 whether or not they are enabled: 0x4D sets PN
    // and FSYNC, 0x68 sets all three, 0x23 sets only RSSI. The lower-case 0xab and 0xabcd only
    // show that values are shown in upper case.
    const Case cases[] = {
        {{0x05, 10, 0xAA, 8, 0x55, 2, 0x1234, 0xBEEF, false}, "AA", "55", "1234", "BEEF", 8, 2, 10, false, false, false},
        {{0x4D, 1, 0x0F, 0, 0x00, 255, 0x00FF, 0x0000, false}, "0F", "00", "00FF", "0000", 0, 255, 1, true, false, true},
        {{0x68, 255, 0xFF, 255, 0xFF, 3, 0xFFFF, 0xFFFF, true}, "FF", "FF", "FFFF", "FFFF", 255, 3, 255, true, true, true},
        {{0x23, 7, 0xab, 1, 0x7e, 100, 0xabcd, 0x0a0b, false}, "AB", "7E", "ABCD", "0A0B", 1, 100, 7, false, true, false},
        // Outside a spinner's range: its nearest end.
        {{0x00, 0, 0x00, 0, 0x00, 1, 0x0000, 0x0000, false}, "00", "00", "0000", "0000", 0, 2, 1, false, false, false},
        {{0x00, 0x1234, 0x00, 300, 0x00, 0, 0x0000, 0x0000, false}, "00", "00", "0000", "0000", 255, 2, 255, false,
         false, false},
    };
    for (const Case& c : cases) {
        TfrmRawBytes w;
        Ui::TfrmRawBytes& f = Open(w, c.record);
        const int id = c.record.mode;
        EXPECT_EQ(f.editBsync1Char->text(), QString::fromLatin1(c.bsync1)) << id;
        EXPECT_EQ(f.editBsync2Char->text(), QString::fromLatin1(c.bsync2)) << id;
        EXPECT_EQ(f.editFsync1->text(), QString::fromLatin1(c.fsync1)) << id;
        EXPECT_EQ(f.editFsync2->text(), QString::fromLatin1(c.fsync2)) << id;
        EXPECT_EQ(f.editBsync1Len->value(), c.bsync1Length) << id;
        EXPECT_EQ(f.editBsync1Len->text(), QString::number(c.bsync1Length)) << id;
        EXPECT_EQ(f.editBsync2Len->value(), c.bsync2Length) << id;
        EXPECT_EQ(f.editBsync2Len->text(), QString::number(c.bsync2Length)) << id;
        EXPECT_EQ(f.editRawTxTrigCount->value(), c.triggerCount) << id;
        EXPECT_EQ(f.editRawTxTrigCount->text(), QString::number(c.triggerCount)) << id;
        EXPECT_EQ(f.chkUsePrsScrambling->isChecked(), c.pn) << id;
        EXPECT_EQ(f.chkRssiTxStop->isChecked(), c.rssi) << id;
        EXPECT_EQ(f.chkDumpFsyncBytes->isChecked(), c.dumpFsync) << id;
        // Showing changes nothing.
        EXPECT_EQ(w.Record(), c.record) << id;
        w.reject();
    }
}

TEST(TfrmRawBytes, EnableRuleOnShow)
{
    struct Case {
        int mode;
        bool slowFormat;
        bool pn, rssi, dumpFsync;
    };
    // RSSI and FSYNC are enabled only when the low bits read 5. PN is enabled only with the slow
    // format and a mode other than verbatim, so 0x07 with the slow format enables it, and 0x04
    // without the slow format enables nothing.
    const Case cases[] = {
        {0x05, false, false, true, true},  {0x05, true, false, true, true},   {0x4D, false, false, true, true},
        {0xFD, true, false, true, true},   {0x03, false, false, false, false}, {0x03, true, true, false, false},
        {0x6B, false, false, false, false}, {0x00, true, true, false, false},  {0x00, false, false, false, false},
        {0x07, true, true, false, false},  {0x04, false, false, false, false},
    };
    for (const Case& c : cases) {
        TfrmRawBytes w;
        RawBytesRecord r = Verbatim();
        r.mode = c.mode;
        r.slowFormat = c.slowFormat;
        Ui::TfrmRawBytes& f = Open(w, r);
        EXPECT_EQ(f.chkUsePrsScrambling->isEnabled(), c.pn) << c.mode << ' ' << c.slowFormat;
        EXPECT_EQ(f.chkRssiTxStop->isEnabled(), c.rssi) << c.mode << ' ' << c.slowFormat;
        EXPECT_EQ(f.chkDumpFsyncBytes->isEnabled(), c.dumpFsync) << c.mode << ' ' << c.slowFormat;
        w.reject();
    }
}

TEST(TfrmRawBytes, VerbatimWithScramblingAndFsyncBits)
{
    TfrmRawBytes w;
    RawBytesRecord r = Verbatim();
    // 0x4D is 0x40 | 0x08 | 0x05: PN shows checked but is locked in verbatim mode, and Ok with no
    // edits gives back the byte unchanged.
    r.mode = 0x4D;
    r.slowFormat = true;
    Ui::TfrmRawBytes& f = Open(w, r);
    EXPECT_TRUE(f.chkUsePrsScrambling->isChecked());
    EXPECT_FALSE(f.chkUsePrsScrambling->isEnabled());
    EXPECT_TRUE(f.chkRssiTxStop->isEnabled());
    EXPECT_FALSE(f.chkRssiTxStop->isChecked());
    EXPECT_TRUE(f.chkDumpFsyncBytes->isEnabled());
    EXPECT_TRUE(f.chkDumpFsyncBytes->isChecked());
    PressOk(w);
    EXPECT_EQ(w.Record().mode, 0x4D);
}

TEST(TfrmRawBytes, PacketModeWithoutASlowFormatDisablesAllThreeBoxes)
{
    for (bool slowFormat : {false, true}) {
        TfrmRawBytes w;
        RawBytesRecord r = Verbatim();
        r.mode = RawBytesMode::kPacket;
        r.slowFormat = slowFormat;
        Ui::TfrmRawBytes& f = Open(w, r);
        EXPECT_EQ(f.chkUsePrsScrambling->isEnabled(), slowFormat);
        EXPECT_FALSE(f.chkRssiTxStop->isEnabled()) << slowFormat;
        EXPECT_FALSE(f.chkDumpFsyncBytes->isEnabled()) << slowFormat;
        w.reject();
    }
}

// A later show runs the rule again for the record loaded then.
TEST(TfrmRawBytes, EveryShowRunsTheEnableRule)
{
    TfrmRawBytes w;
    RawBytesRecord r = Verbatim();
    Ui::TfrmRawBytes& f = Open(w, r);
    EXPECT_TRUE(f.chkRssiTxStop->isEnabled());
    w.reject();
    // The same window, and the same f reference taken at the first show, are used again with a
    // packet record.
    r.mode = 0x03;
    r.slowFormat = true;
    Open(w, r);
    EXPECT_TRUE(f.chkUsePrsScrambling->isEnabled());
    EXPECT_FALSE(f.chkRssiTxStop->isEnabled());
    EXPECT_FALSE(f.chkDumpFsyncBytes->isEnabled());
    w.reject();
}

TEST(TfrmRawBytes, HexFieldsTakeHexDigitsUpperCase)
{
    struct Case {
        const char* keys;
        const char* shownInByte;  // BSYNC fields, 2 characters
        const char* shownInWord;  // FSYNC fields, 4 characters
    };
    // Each key is filtered on its own: non-hexadecimal keys are dropped, the rest go in upper
    // case, and the field's length ends input. So "0x12" becomes "01" in a two-character field and
    // "012" in a four-character one. A field is told apart by its maxLength.
    const Case cases[] = {
        {"ab", "AB", "AB"},          {"abg", "AB", "AB"},      {"g", "", ""},
        {"0f9z", "0F", "0F9"},       {"x1y2", "12", "12"},     {"CDEF", "CD", "CDEF"},
        {"abcdef", "AB", "ABCD"},    {" 1 ", "1", "1"},        {"-+.,#", "", ""},
        {"9e8F7", "9E", "9E8F"},     {"Gh", "", ""},           {"0x12", "01", "012"},
    };
    for (const Case& c : cases) {
        TfrmRawBytes w;
        Ui::TfrmRawBytes& f = Open(w, Verbatim());
        for (QLineEdit* field : {f.editBsync1Char, f.editBsync2Char, f.editFsync1, f.editFsync2}) {
            const bool word = field->maxLength() == 4;
            field->clear();
            QTest::keyClicks(field, QString::fromLatin1(c.keys));
            EXPECT_EQ(field->text(), QString::fromLatin1(word ? c.shownInWord : c.shownInByte))
                << c.keys << ' ' << field->objectName().toStdString();
        }
        w.reject();
    }
}

TEST(TfrmRawBytes, TypingAAndBIntoFsync1ShowsAB)
{
    TfrmRawBytes w;
    Ui::TfrmRawBytes& f = Open(w, Verbatim());
    f.editFsync1->clear();
    QTest::keyClick(f.editFsync1, Qt::Key_A);
    QTest::keyClick(f.editFsync1, Qt::Key_B);
    EXPECT_EQ(f.editFsync1->text(), QStringLiteral("AB"));
    // G is not a hexadecimal digit, so the key is dropped and the text stays AB.
    QTest::keyClick(f.editFsync1, Qt::Key_G);
    EXPECT_EQ(f.editFsync1->text(), QStringLiteral("AB"));
    QTest::keyClick(f.editFsync1, Qt::Key_Backspace);
    EXPECT_EQ(f.editFsync1->text(), QStringLiteral("A"));
    QTest::keyClick(f.editFsync1, Qt::Key_Backspace);
    QTest::keyClick(f.editFsync1, Qt::Key_Backspace);
    EXPECT_EQ(f.editFsync1->text(), QString());
    PressOk(w);
    // A FSYNC field left empty stores 0xFFFF on Ok.
    EXPECT_EQ(w.Record().fsync1, 0xFFFF);
}

// Text put in other than by typing (pasted) goes in upper case, and only
// when it is all hexadecimal digits.
TEST(TfrmRawBytes, PastedTextIsCheckedToo)
{
    TfrmRawBytes w;
    Ui::TfrmRawBytes& f = Open(w, Verbatim());
    f.editFsync2->clear();
    f.editFsync2->insert(QStringLiteral("c0de"));
    EXPECT_EQ(f.editFsync2->text(), QStringLiteral("C0DE"));
    f.editFsync2->clear();
    // Inserted text containing any non-hexadecimal character is refused whole, leaving the field
    // empty, whereas typed keys are filtered one by one.
    f.editFsync2->insert(QStringLiteral("1x"));
    EXPECT_EQ(f.editFsync2->text(), QString());
    f.editBsync1Char->clear();
    f.editBsync1Char->insert(QStringLiteral("7f"));
    EXPECT_EQ(f.editBsync1Char->text(), QStringLiteral("7F"));
    PressOk(w);
    EXPECT_EQ(w.Record().fsync2, 0xFFFF);
    EXPECT_EQ(w.Record().bsync1Value, 0x7F);
}

TEST(TfrmRawBytes, OkStoresEveryControl)
{
    struct Case {
        const char* what;
        int mode;
        bool slowFormat;
        bool pn, rssi, dumpFsync;
        const char *bsync1, *bsync2, *fsync1, *fsync2;
        int bsync1Length, bsync2Length, triggerCount;
        RawBytesRecord stored;
    };
    // The pn, rssi and dumpFsync flags are applied only to enabled boxes. For example 0x95
    // (verbatim with bits 4 and 7) gains 0x20 and 0x40 to give 0xF5; 0xFB with the slow format
    // loses PN to give 0xF3; empty hex fields store 0xFF and 0xFFFF. The stored slowFormat is
    // always the one that was loaded.
    const Case cases[] = {
        {"verbatim, both boxes set, kept bits 4 and 7", 0x95, false, true, true, true, "7E", "81", "1ACF", "2BD0", 16,
         4, 32, {0xF5, 32, 0x7E, 16, 0x81, 4, 0x1ACF, 0x2BD0, false}},
        {"verbatim, boxes swapped, disabled PN kept", 0x4D, true, false, true, false, "7E", "81", "1ACF", "2BD0", 16,
         4, 32, {0x2D, 32, 0x7E, 16, 0x81, 4, 0x1ACF, 0x2BD0, true}},
        {"packet, slow format, PN cleared, disabled bits 5 and 6 kept", 0xFB, true, false, false, false, "00", "FF",
         "0000", "FFFF", 0, 255, 255, {0xF3, 255, 0x00, 0, 0xFF, 255, 0x0000, 0xFFFF, true}},
        {"packet, slow format, PN set", 0x03, true, true, true, true, "00", "FF", "0000", "FFFF", 0, 255, 255,
         {0x0B, 255, 0x00, 0, 0xFF, 255, 0x0000, 0xFFFF, true}},
        {"empty hex fields", 0x05, false, false, false, false, "", "", "", "", 1, 2, 1,
         {0x05, 1, 0xFF, 1, 0xFF, 2, 0xFFFF, 0xFFFF, false}},
        {"one digit", 0x05, false, false, true, false, "5", "A", "7", "F", 3, 9, 77,
         {0x25, 77, 0x05, 3, 0x0A, 9, 0x0007, 0x000F, false}},
        {"off, bits of disabled boxes kept", 0x68, false, false, false, false, "12", "34", "5678", "9ABC", 5, 6, 7,
         {0x68, 7, 0x12, 5, 0x34, 6, 0x5678, 0x9ABC, false}},
    };
    for (const Case& c : cases) {
        TfrmRawBytes w;
        RawBytesRecord r = Verbatim();
        r.mode = c.mode;
        r.slowFormat = c.slowFormat;
        Ui::TfrmRawBytes& f = Open(w, r);
        // A disabled box keeps the state it was loaded with.
        if (f.chkUsePrsScrambling->isEnabled())
            f.chkUsePrsScrambling->setChecked(c.pn);
        if (f.chkRssiTxStop->isEnabled())
            f.chkRssiTxStop->setChecked(c.rssi);
        if (f.chkDumpFsyncBytes->isEnabled())
            f.chkDumpFsyncBytes->setChecked(c.dumpFsync);
        f.editBsync1Char->setText(QString::fromLatin1(c.bsync1));
        f.editBsync2Char->setText(QString::fromLatin1(c.bsync2));
        f.editFsync1->setText(QString::fromLatin1(c.fsync1));
        f.editFsync2->setText(QString::fromLatin1(c.fsync2));
        f.editBsync1Len->setValue(c.bsync1Length);
        f.editBsync2Len->setValue(c.bsync2Length);
        f.editRawTxTrigCount->setValue(c.triggerCount);
        PressOk(w);
        EXPECT_EQ(w.Record(), c.stored) << c.what;
        EXPECT_EQ(w.Record().mode, c.stored.mode) << c.what;
    }
}

// Only the BSYNC2 value changes: a byte field left empty stores 0xFF.
TEST(TfrmRawBytes, ClearedBsync2ValueStoresFF)
{
    TfrmRawBytes w;
    Ui::TfrmRawBytes& f = Open(w, Verbatim());
    f.editBsync2Char->setFocus();
    f.editBsync2Char->selectAll();
    QTest::keyClick(f.editBsync2Char, Qt::Key_Backspace);
    EXPECT_EQ(f.editBsync2Char->text(), QString());
    PressOk(w);
    RawBytesRecord expected = Verbatim();
    expected.bsync2Value = 0xFF;
    EXPECT_EQ(w.Record(), expected);
}

TEST(TfrmRawBytes, SpinnersStoreWithinTheirRange)
{
    struct Case {
        int bsync2Length, triggerCount;
        int shownBsync2Length, shownTriggerCount;
    };
    // Lengths of 1 and 0 show as 2, a count of 0 as 1, and 256 as 255. Ok stores what is shown, so
    // out-of-range values in a record are corrected only by Ok.
    const Case cases[] = {{1, 0, 2, 1}, {0, 0, 2, 1}, {2, 1, 2, 1}, {255, 255, 255, 255}, {256, 256, 255, 255}};
    for (const Case& c : cases) {
        TfrmRawBytes w;
        RawBytesRecord r = Verbatim();
        r.bsync2Length = c.bsync2Length;
        r.triggerCount = c.triggerCount;
        Ui::TfrmRawBytes& f = Open(w, r);
        EXPECT_EQ(f.editBsync2Len->text(), QString::number(c.shownBsync2Length)) << c.bsync2Length;
        EXPECT_EQ(f.editRawTxTrigCount->text(), QString::number(c.shownTriggerCount)) << c.triggerCount;
        PressOk(w);
        EXPECT_EQ(w.Record().bsync2Length, c.shownBsync2Length) << c.bsync2Length;
        EXPECT_EQ(w.Record().triggerCount, c.shownTriggerCount) << c.triggerCount;
    }
}

// Text typed into a spinner counts on Ok even while the spinner has the
// focus: a number outside the range at its nearest end, no number at the
// minimum.
TEST(TfrmRawBytes, TypedSpinnerTextCountsOnOk)
{
    struct Case {
        const char* typed;
        int bsync1Length, bsync2Length, triggerCount;
    };
    const Case cases[] = {{"300", 255, 255, 255}, {"1", 1, 2, 1}, {"0", 0, 2, 1}, {"", 0, 2, 1}, {"42", 42, 42, 42}};
    for (const Case& c : cases) {
        TfrmRawBytes w;
        Ui::TfrmRawBytes& f = Open(w, Verbatim());
        // setFocus takes effect only in the active window, so the test waits for activation before
        // typing into the spinners.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        for (QSpinBox* spinner : {static_cast<QSpinBox*>(f.editBsync1Len), static_cast<QSpinBox*>(f.editBsync2Len),
                                  static_cast<QSpinBox*>(f.editRawTxTrigCount)}) {
            spinner->setFocus(Qt::TabFocusReason);
            // Selecting all and pressing Backspace empties the spinner before typing. With "" it
            // stays empty, and each spinner stores its minimum: 0, 2 and 1.
            spinner->selectAll();
            QTest::keyClick(spinner, Qt::Key_Backspace);
            QTest::keyClicks(spinner, QString::fromLatin1(c.typed));
        }
        PressOk(w);
        EXPECT_EQ(w.Record().bsync1Length, c.bsync1Length) << c.typed;
        EXPECT_EQ(w.Record().bsync2Length, c.bsync2Length) << c.typed;
        EXPECT_EQ(w.Record().triggerCount, c.triggerCount) << c.typed;
    }
}

TEST(TfrmRawBytes, EnterPressesOk)
{
    TfrmRawBytes w;
    Ui::TfrmRawBytes& f = Open(w, Verbatim());
    f.editFsync1->setText(QStringLiteral("0000"));
    // Ok is the default button, so Return in a text field accepts the window; "0000" stores 0,
    // unlike an empty field.
    QTest::keyClick(f.editFsync1, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.Record().fsync1, 0);
}

TEST(TfrmRawBytes, CancelEscapeAndCloseBoxLeaveTheRecord)
{
    // Every control kind is edited before each closing way in kCloseWays, and every way must leave
    // Record equal to the record that was loaded.
    for (CloseWay way : kCloseWays) {
        const char* id = CloseWayName(way);
        TfrmRawBytes w;
        RawBytesRecord r = Verbatim();
        r.mode = 0x4D;
        r.slowFormat = true;
        Ui::TfrmRawBytes& f = Open(w, r);
        f.chkDumpFsyncBytes->setChecked(false);
        f.chkRssiTxStop->setChecked(true);
        f.editBsync1Char->clear();
        f.editFsync2->setText(QStringLiteral("1"));
        f.editBsync2Len->setValue(200);
        f.editRawTxTrigCount->setValue(99);
        EXPECT_TRUE(CloseWithoutOk(w, f.btnCancel, way));
        EXPECT_EQ(w.Record(), r) << id;
    }
}

TEST(TfrmRawBytes, FocusIsOnOkAfterShow)
{
    TfrmRawBytes w;
    Ui::TfrmRawBytes& f = Open(w, Verbatim());
    // Ok holds the focus right after show, even before the window is active.
    EXPECT_EQ(w.focusWidget(), f.btnOk);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_TRUE(f.btnOk->hasFocus());
    // Moving the focus away before closing must not carry over to the next show.
    f.editFsync1->setFocus(Qt::TabFocusReason);
    w.reject();
    // And again on the next show.
    Open(w, Verbatim());
    EXPECT_EQ(w.focusWidget(), f.btnOk);
    w.reject();
}

TEST(TfrmRawBytes, HelpLines)
{
    TfrmRawBytes w;
    Ui::TfrmRawBytes& f = Open(w, Verbatim());
    const char* const bsync1 = "Specify the BSYNC1 hex value.  Set 'Bytes=0' to skip BSYNC1.";
    const char* const bsync2 = "Specify the BSYNC2 hex value and number of bytes to use.";
    const char* const fsync1 = "Specify the FSYNC1 hex value. Set to '0000' skip FSYNC1.";
    const char* const fsync2 = "Specify the FSYNC2 hex value .";
    const struct {
        QWidget* control;
        const char* line;
    } cases[] = {
        {f.chkUsePrsScrambling,
         "Scramble TX and RX data bytes with a pseudonoise sequence to minimise long-term DC component."},
        {f.chkRssiTxStop, "Include RSSI check to determine the end of a received packet in addition to noise gate."},
        {f.chkDumpFsyncBytes, "On TX assume the first 2/4 received bytes are FSYNC bytes and ignore them. On RX send "
                              "out the received FSYNC bytes before the data."},
        {f.lblBitSync1Char, bsync1},
        {f.editBsync1Char, bsync1},
        {f.lblBitSync2Char, bsync2},
        {f.editBsync2Char, bsync2},
        {f.lblFrameSync1, fsync1},
        {f.editFsync1, fsync1},
        {f.lblFrameSync2, fsync2},
        {f.editFsync2, fsync2},
        // Not in the table: the box is cleared.
        {f.editBsync1Len, ""},
        {f.lblBsync1Bytes, ""},
        {f.editBsync2Len, ""},
        {f.editRawTxTrigCount, ""},
        {f.lblRawTxTrigCount, ""},
        {f.lblRawTxTrigBytes, ""},
        {f.lblBitSync, ""},
        {f.lblFrameSync, ""},
        {f.lblOptions, ""},
        {f.btnOk, ""},
        {f.btnCancel, ""},
    };
    // The mouse over a control.
    for (const auto& c : cases) {
        // Something else first, so that every case starts from a full box.
        QEvent enter(QEvent::Enter);
        // Each case first enters a different control, so the box holds text before the control
        // under test is entered; editFsync1 stands in when editFsync2 is tested. The assertion
        // makes sure the box isn't already empty, so an expected empty line shows that the box was
        // really cleared.
        QCoreApplication::sendEvent(c.control == f.editFsync2 ? f.editFsync1 : f.editFsync2, &enter);
        ASSERT_FALSE(w.HelpLine().isEmpty());
        QCoreApplication::sendEvent(c.control, &enter);
        EXPECT_EQ(w.HelpLine(), QString::fromLatin1(c.line)) << c.control->objectName().toStdString();
        EXPECT_EQ(f.memoHelp->toPlainText(), QString::fromLatin1(c.line)) << c.control->objectName().toStdString();
    }
    // The BSYNC1 line keeps its two spaces after "value.", and the help text must match it
    // character for character.
    EXPECT_TRUE(QString::fromLatin1(bsync1).contains(QStringLiteral("value.  Set")));

    // The focus moving with Tab; "Use PN Scrambling" is disabled in
    // verbatim mode and passed.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Focus given with the Tab reason sets the help line just as the mouse does.
    f.editBsync1Char->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.HelpLine(), QString::fromLatin1(bsync1));
    const struct {
        QWidget* control;
        const char* line;
    } tabs[] = {
        {f.editBsync1Len, ""}, {f.editBsync2Char, bsync2}, {f.editBsync2Len, ""}, {f.editFsync1, fsync1},
        {f.editFsync2, fsync2}, {f.chkRssiTxStop, cases[1].line},
        {f.chkDumpFsyncBytes, cases[2].line}, {f.editRawTxTrigCount, ""}, {f.btnOk, ""},
    };
    for (const auto& t : tabs) {
        // Tab goes to whichever widget has the focus now, so the walk follows the real focus and
        // not the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), t.control) << t.control->objectName().toStdString();
        EXPECT_EQ(w.HelpLine(), QString::fromLatin1(t.line)) << t.control->objectName().toStdString();
    }
    w.reject();
}

// From the image to the image: 405..413 read, edited and written back,
// the neighbours untouched, words low byte first.
TEST(TfrmRawBytes, RecordFromAndBackToTheImage)
{
    std::array<uint8_t, 2048> bytes{};
    bytes.fill(0xC3);
    EEPROM image(bytes.data(), 2048);
    const uint8_t stored[] = {0x95, 0x34, 0x12, 0xAA, 0x10, 0x55, 0x01, 0xEF, 0xBE};
    // The bytes are copied after image is built and Read still sees them, so image works on this
    // array. Mode is 0x95, the count 0x1234 shows clamped to 255, and BSYNC2 length 1 shows as 2.
    std::copy(std::begin(stored), std::end(stored), bytes.begin() + 405);

    RawBytesRecord r = RawBytesRecord::Read(image);
    // Read leaves fsync2 at 0, so it is set by hand to follow it through the window.
    r.fsync2 = 0x2DD4;
    TfrmRawBytes w;
    Ui::TfrmRawBytes& f = Open(w, r);
    EXPECT_EQ(f.editBsync1Char->text(), QStringLiteral("AA"));
    EXPECT_EQ(f.editBsync1Len->value(), 16);
    EXPECT_EQ(f.editBsync2Char->text(), QStringLiteral("55"));
    EXPECT_EQ(f.editBsync2Len->value(), 2);
    EXPECT_EQ(f.editFsync1->text(), QStringLiteral("BEEF"));
    EXPECT_EQ(f.editFsync2->text(), QStringLiteral("2DD4"));
    EXPECT_EQ(f.editRawTxTrigCount->value(), 255);
    f.chkRssiTxStop->setChecked(true);
    f.editFsync1->setText(QStringLiteral("0102"));
    f.editRawTxTrigCount->setValue(200);
    PressOk(w);
    EXPECT_EQ(w.Record().fsync2, 0x2DD4);
    w.Record().Write(image);

    // The RSSI box gives 0x95 | 0x20 = 0xB5. A count of 200 is C8 00. BSYNC2 length is written as
    // the shown 2, not the stored 1. FSYNC1 0x0102 goes low byte first as 02 01.
    const uint8_t expected[] = {0xB5, 0xC8, 0x00, 0xAA, 0x10, 0x55, 0x02, 0x02, 0x01};
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(bytes[405 + n], expected[n]) << 405 + n;
    EXPECT_EQ(bytes[404], 0xC3);
    EXPECT_EQ(bytes[414], 0xC3);
    // 425 and 426 keep the filler because fsync2 is never written.
    EXPECT_EQ(bytes[425], 0xC3);
    EXPECT_EQ(bytes[426], 0xC3);
}

} // namespace
