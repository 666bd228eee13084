// The data radio editor's "Telemetry" page, hosted here in a window of its
// own: loaded from images made here, controls set, stored, bytes checked.
#include "telemetry/Data_tele.h"

#include "telemetry/DottedAddress.h"
#include "telemetry/Eeprom.h"
#include "telemetry/Io_route.h"
#include "ui/HelpPanel.h"
#include "ui/NumberEntry.h"
#include "ui_Data_tele.h"
#include "ui_Io_route.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

using Bytes = std::array<uint8_t, EEPROM::kImageSize>;

// The factory image made a data radio, with settings on its telemetry page.
Bytes DataImage()
{
    // Read from the data file directly rather than through the fields test's helper. Byte 236 is
    // left as the file has it; ControlsShowTheImage expects route entry 5 to read 0.
    Bytes bytes{};
    QFile f(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    EXPECT_EQ(data.size(), 2048);
    std::copy(data.begin(), data.end(), bytes.begin());
    // A view onto the local array, so the writes below land in the returned bytes.
    EEPROM e(bytes.data(), 2048);
    e.SetByte(50, 1);
    for (int n = 1; n <= 8; ++n) {
        e.SetByte(79 + n, (n * 37) & 0xFF);
        e.SetByte(87 + n, n * 30);
        e.SetByte(95 + n, n);
        e.SetWord(188 + 2 * n, 0x0100 + n);
        e.SetByte(205 + n, ((n % 4) << 3) | (8 - n));
        e.SetWord(172 + 2 * n, n * 120);
        e.SetWord(214 + 2 * n, n * 6000);
    }
    e.SetByte(232, 12);
    return bytes;
}

// Holds one image, a page in a dialog and the windows it talks to. Show and Store repeat the
// editor's steps, so a test can run them several times on the same fixture.
class DataTelemetryPage : public ::testing::Test {
protected:
    DataTelemetryPage()
    {
        // image_ views bytes_ in place. Assigning bytes_ later, as several tests do, changes what
        // the page loads and stores without reattaching.
        image_.Attach(bytes_.data(), EEPROM::kImageSize);
        // The page in a window with a help panel and a default button, as
        // the data radio editor holds it.
        auto* layout = new QVBoxLayout(&host_);
        layout->addWidget(&page_);
        layout->addWidget(&helpText_);
        layout->addWidget(&ok_);
        ok_.setText(QStringLiteral("OK"));
        // The default button lets Enter in an ordinary field accept the dialog;
        // EnterIsSwallowedInTheResendSpinners relies on this.
        ok_.setDefault(true);
        QObject::connect(&ok_, &QPushButton::clicked, &host_, &QDialog::accept);
        // Without these two the page has no help output and its route button does nothing (see
        // WithoutARoutingWindowTheButtonDoesNothing).
        page_.SetHelpPanel(&help_);
        page_.SetInputRouteWindow(&route_);
    }

    // The editor's show: masks, then the load steps in its order.
    Ui::TDataTelemetryPage& Show()
    {
        page_.PrepareAddressFields();
        DataTelemetrySettings s;
        s.LoadEdges(image_);
        s.LoadLevelsAndAverages(image_);
        s.LoadAddresses(image_);
        s.LoadOutputsAndActions(image_);
        s.LoadResetTimers(image_);
        s.LoadResendTimes(image_);
        s.LoadRouteTable(image_);
        // The page fills its controls and takes its own copy of the route table, which RouteCopy
        // returns.
        page_.Load(s);
        // open shows the dialog and returns at once, unlike exec, so the test can keep driving the
        // page.
        host_.open();
        EXPECT_TRUE(host_.isVisible());
        return page_.Form();
    }

    // The editor's OK: the store steps in its order.
    void Store()
    {
        // Settings reads the values back from the controls. The four store groups then write into
        // image_, and so into bytes_.
        const DataTelemetrySettings s = page_.Settings();
        s.StoreEdgesAndLevels(image_);
        s.StoreAddressesAndOutputs(image_);
        s.StoreResetTimers(image_);
        s.StoreResendTimesAndRoute(image_);
        // Hides the dialog so the next Show can open it again.
        host_.close();
    }

    void Activate()
    {
        // Key clicks reach a field only in the active window, so tests that type call this first.
        host_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
    }

    // Types into a field that has the focus, replacing its text.
    static void Retype(QWidget* field, const QString& text)
    {
        // A spin box such as NumberEntry takes its typing in an inner line edit, so that child is
        // found when the field itself is not one.
        field->setFocus(Qt::TabFocusReason);
        auto* edit = qobject_cast<QLineEdit*>(field);
        if (!edit)
            edit = field->findChild<QLineEdit*>();
        // Selecting and deleting clears the text. A masked address field still holds its
        // separators afterwards, so the cursor goes back to the start before the keys are typed
        // one by one through the mask or validator.
        edit->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        edit->setCursorPosition(0);
        QTest::keyClicks(field, text);
    }

    // Found by name because reset timers are NumberEntry widgets, not plain spin boxes.
    NumberEntry* ResetTimer(int n) { return page_.findChild<NumberEntry*>(QStringLiteral("seOut%1RstTimer").arg(n)); }
    template <typename T>
    T* Control(const char* name, int n)
    {
        // Builds names such as "seOut3" from a prefix and an input number.
        return page_.findChild<T*>(QString::fromLatin1(name) + QString::number(n));
    }

    QString HelpAt(QWidget* control)
    {
        // Showing another widget's line first means the text read afterwards comes from the Enter
        // event, even where that line is empty.
        help_.Show(&ok_); // something else first
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(control, &enter);
        return help_.Text();
    }

    // Members are built before the constructor body runs, so bytes_ already holds the data image
    // when image_ is attached.
    Bytes bytes_ = DataImage();
    EEPROM image_;
    // Declared before what it holds, so it goes after them.
    QDialog host_;
    TDataTelemetryPage page_;
    QTextEdit helpText_;
    QPushButton ok_;
    // Built on helpText_, which is declared above it and so already exists.
    HelpPanel help_{&helpText_};
    TfrmInputRoute route_;
};

// ---------------------------------------------------------------- round trip

TEST_F(DataTelemetryPage, ControlsShowTheImage)
{
    Ui::TDataTelemetryPage& f = Show();
    for (int n = 1; n <= 8; ++n) {
        // The same settings byte DataImage writes for input n.
        const int settings = (n * 37) & 0xFF;
        EXPECT_EQ(Control<QCheckBox>("chkEdgePos", n)->isChecked(), (settings & 0x40) != 0) << n;
        EXPECT_EQ(Control<QCheckBox>("chkEdgeNeg", n)->isChecked(), (settings & 0x80) != 0) << n;
        EXPECT_EQ(Control<QSpinBox>("seLevel", n)->value(), n * 30) << n;
        EXPECT_EQ(Control<QSpinBox>("seAverage", n)->value(), n) << n;
        EXPECT_EQ(Control<QLineEdit>("meditAddr", n)->text(), QStringLiteral("001.00%1").arg(n)) << n;
        EXPECT_EQ(Control<QSpinBox>("seOut", n)->value(), 9 - n) << n;
        const char* actions[] = {"rbSet", "rbClear", "rbCopy", "rbInvert"};
        for (int a = 0; a < 4; ++a)
            EXPECT_EQ(Control<QRadioButton>(actions[a], n)->isChecked(), a == n % 4) << n << " " << actions[a];
        EXPECT_EQ(Control<QSpinBox>("seRfrsh", n)->value(), n * 60) << n;
        EXPECT_EQ(ResetTimer(n)->value(), n * 60) << n;
    }
    // Only entry 1 is set in this image.
    EXPECT_EQ(page_.RouteCopy(), (RouteTable{12, 0, 0, 0, 0, 0, 0, 0}));
    // The mask is the one PrepareAddressFields gives each address field.
    EXPECT_EQ(f.meditAddr1->inputMask(), QString::fromLatin1(DottedAddress::kInputMask));
}

// Showing and storing without a change writes what the settings' own load
// and store write: no control loses or changes what it was loaded with.
TEST_F(DataTelemetryPage, UntouchedStoreWritesWhatWasLoaded)
{
    std::vector<Bytes> images = {DataImage()};
    for (unsigned seed = 1; seed <= 10; ++seed) {
        // Random bytes produce out-of-range timers and spare bits on every page, which the
        // controls must carry through.
        std::mt19937 gen(seed);
        Bytes random{};
        for (auto& b : random)
            b = static_cast<uint8_t>(gen());
        images.push_back(random);
    }
    for (size_t i = 0; i < images.size(); ++i) {
        // Because image_ views bytes_, this assignment is all a new image needs.
        bytes_ = images[i];
        Bytes expected = images[i];
        // The expectation runs the settings' own Load and Store on a copy; the page round trip
        // must write the same bytes.
        EEPROM expectedImage(expected.data(), 2048);
        DataTelemetrySettings::Load(expectedImage).Store(expectedImage);
        Show();
        Store();
        for (int a = 0; a < 2048; ++a)
            EXPECT_EQ(bytes_[a], expected[a]) << "address " << a << " image " << i;
    }
    // On the data image that is every byte as it was.
    EXPECT_EQ(images[0], DataImage());
}

// ---------------------------------------------------------------- controls to bytes

TEST_F(DataTelemetryPage, InputThreeRisingToOutputFiveInverting)
{
    // The same change as the fields test, made through the controls; every other byte must stay as
    // loaded.
    for (int before : {0x00, 0x15, 0x3F, 0x80, 0xBF}) {
        bytes_ = DataImage();
        // Written through image_, so the preset lands in bytes_.
        image_.SetByte(82, before);
        image_.SetByte(208, 0x00); // output 1, Set
        const Bytes original = bytes_;
        Ui::TDataTelemetryPage& f = Show();
        f.chkEdgePos3->setChecked(true);
        f.seOut3->setValue(5);
        // click, rather than setting the check state, so the group unchecks input 3's Set button.
        f.rbInvert3->click();
        Store();
        EXPECT_EQ(image_.GetByte(82), before | 0x40) << before;
        EXPECT_EQ(image_.GetByte(208), 28) << before;
        for (int a = 0; a < 2048; ++a) {
            if (a != 82 && a != 208) {
                EXPECT_EQ(bytes_[a], original[a]) << "address " << a;
            }
        }
    }
}

TEST_F(DataTelemetryPage, EdgeBoxesReplaceOnlyBitsSixAndSeven)
{
    struct Case {
        int stored;
        bool rising;
        bool falling;
        int written;
    } cases[] = {
        {0x00, true, false, 0x40}, {0x00, false, true, 0x80}, {0xFF, false, false, 0x3F},
        {0x15, true, true, 0xD5},  {0xC0, false, false, 0x00},
    };
    for (const Case& c : cases) {
        // Input 8's settings byte. The loop reuses the fixture, and each case overwrites the byte
        // itself.
        image_.SetByte(87, c.stored);
        Ui::TDataTelemetryPage& f = Show();
        EXPECT_EQ(f.chkEdgePos8->isChecked(), (c.stored & 0x40) != 0);
        EXPECT_EQ(f.chkEdgeNeg8->isChecked(), (c.stored & 0x80) != 0);
        f.chkEdgePos8->setChecked(c.rising);
        f.chkEdgeNeg8->setChecked(c.falling);
        Store();
        // For example, 0x15 with both boxes checked gives 0xD5, and 0xC0 with both cleared gives
        // 0x00.
        EXPECT_EQ(image_.GetByte(87), c.written) << c.stored;
    }
}

TEST_F(DataTelemetryPage, TypedAddressesAreStoredLowByteFirst)
{
    struct Case {
        const char* typed;
        int low;
        int high;
        const char* shown;
    } cases[] = {
        {"255255", 0xFF, 0xFF, "255.255"}, {"000000", 0x00, 0x00, "000.000"}, {"192168", 168, 192, "192.168"},
        {"3.5", 5, 3, "003.005"},          {"999300", 0xFF, 0xFF, "255.255"},
    };
    // "3.5" leaves the parts short and "999300" has two parts above 255, which are clamped to 255
    // each.
    for (const Case& c : cases) {
        Ui::TDataTelemetryPage& f = Show();
        Activate();
        Retype(f.meditAddr4, QString::fromLatin1(c.typed));
        // Stored as typed, left or not.
        const DataTelemetrySettings s = page_.Settings();
        // The high part sits before the dot: "192168" gives 192 × 256 + 168.
        EXPECT_EQ(s.inputs[3].address, static_cast<unsigned>(c.high * 256 + c.low)) << c.typed;
        QTest::keyClick(f.meditAddr4, Qt::Key_Tab);
        QCoreApplication::processEvents(); // the field is put right once the focus has settled
        EXPECT_EQ(f.meditAddr4->text(), QString::fromLatin1(c.shown)) << c.typed;
        Store();
        EXPECT_EQ(image_.GetByte(196), c.low) << c.typed;
        EXPECT_EQ(image_.GetByte(197), c.high) << c.typed;
        // Showing again reloads from the stored bytes, so the padded text must come back.
        Show();
        EXPECT_EQ(f.meditAddr4->text(), QString::fromLatin1(c.shown)) << c.typed;
        host_.close();
    }
}

// Leaving an address field rewrites it in full, whatever the field is left
// for; a window coming up in front leaves it as it is.
TEST_F(DataTelemetryPage, AnAddressIsWrittenInFullWhenLeft)
{
    // Missing parts read as 0 and parts above 255 as 255: "12" becomes "012.000" and "300.4"
    // becomes "255.004".
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"3.5", "003.005"}, {"12", "012.000"}, {"1.", "001.000"}, {".7", "000.007"},
        {"300.4", "255.004"}, {"", "000.000"},
    };
    for (const Case& c : cases) {
        Ui::TDataTelemetryPage& f = Show();
        Activate();
        Retype(f.meditAddr2, QString::fromLatin1(c.typed));
        // A mouse focus change is one way of leaving; it must rewrite the field like Tab does.
        f.seOut2->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.meditAddr2->text(), QString::fromLatin1(c.shown)) << c.typed;
        host_.close();
    }
    Ui::TDataTelemetryPage& f = Show();
    f.meditAddr6->setText(QStringLiteral("3.5"));
    // The exit handler takes the input number and can be called directly, here for field 6.
    page_.meditAddr1Exit(6);
    EXPECT_EQ(f.meditAddr6->text(), QStringLiteral("003.005"));
    f.meditAddr7->setText(QStringLiteral("3.5"));
    // A focus loss because another window became active keeps the typed text.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(f.meditAddr7, &away);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.meditAddr7->text(), QStringLiteral("3.5"));
    // The same field left by Tab is rewritten.
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f.meditAddr7, &tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.meditAddr7->text(), QStringLiteral("003.005"));
    host_.close();
}

TEST_F(DataTelemetryPage, ResendAndResetTimesAreStoredAsWords)
{
    struct Case {
        int resend;
        int reset;
        unsigned resendWord;
        unsigned resetWord;
    } cases[] = {
        {600, 30000, 60000, 60000},
        {0, 0, 0, 0},
        {1, 1, 100, 2},
        {60, 3600, 6000, 7200},
    };
    for (const Case& c : cases) {
        Ui::TDataTelemetryPage& f = Show();
        // Input 5's resend word is at 214 + 10 = 224, and output 5's reset word is at 172 + 10 =
        // 182.
        f.seRfrsh5->setValue(c.resend);
        f.seOut5RstTimer->setValue(c.reset);
        Store();
        EXPECT_EQ(image_.GetWord(224), c.resendWord) << c.resend;
        EXPECT_EQ(image_.GetWord(182), c.resetWord) << c.reset;
        // Showing the stored image again must give back the same spinner values.
        Show();
        EXPECT_EQ(f.seRfrsh5->value(), c.resend);
        EXPECT_EQ(f.seOut5RstTimer->value(), c.reset);
        host_.close();
    }
    Ui::TDataTelemetryPage& f = Show();
    f.seRfrsh1->setValue(600);
    Store();
    EXPECT_EQ(image_.GetByte(216), 0x60);
    EXPECT_EQ(image_.GetByte(217), 0xEA);
}

// A reset timer is put right when it is left or Enter is pressed, and OK
// takes a typed text as leaving would put it.
TEST_F(DataTelemetryPage, TypedResetTimersArePutRight)
{
    // Text above 30000 clamps to 30000. Text that is not a whole number, such as "12.5", or is
    // empty reads as 0, and leading zeros are dropped.
    struct Case {
        const char* typed;
        int value;
    } cases[] = {
        {"40000", 30000}, {"30001", 30000}, {"12.5", 0}, {"", 0}, {"29999", 29999}, {"007", 7},
    };
    for (const Case& c : cases) {
        Ui::TDataTelemetryPage& f = Show();
        Activate();
        Retype(f.seOut2RstTimer, QString::fromLatin1(c.typed));
        // Settings applies the same rule before the field is left, so OK stores what leaving would
        // show.
        EXPECT_EQ(page_.Settings().resetSeconds[1], c.value) << c.typed;
        Store();
        // Output 2's reset word at 176 holds seconds × 2.
        EXPECT_EQ(image_.GetWord(176), static_cast<unsigned>(c.value * 2)) << c.typed;

        Show();
        Activate();
        Retype(f.seOut2RstTimer, QString::fromLatin1(c.typed));
        // Leaving by Tab rewrites the text as the corrected number.
        QTest::keyClick(f.seOut2RstTimer, Qt::Key_Tab);
        EXPECT_EQ(f.seOut2RstTimer->text(), QString::number(c.value)) << c.typed;
        host_.close();
    }
    // Keys other than digits and "." are dropped.
    Ui::TDataTelemetryPage& f = Show();
    Activate();
    Retype(f.seOut3RstTimer, QStringLiteral("1a2-3"));
    // The inner line edit holds what was typed; the letters and the minus sign never reach it.
    EXPECT_EQ(f.seOut3RstTimer->findChild<QLineEdit*>()->text(), QStringLiteral("123"));
    host_.close();
}

TEST_F(DataTelemetryPage, AnOutputByteOfAllOnesIsOutputEightInvertingAndWrittenBackAs0x1F)
{
    // Input 6's output byte is at 205 + 6.
    image_.SetByte(211, 0xFF);
    Ui::TDataTelemetryPage& f = Show();
    EXPECT_EQ(f.seOut6->value(), 8);
    EXPECT_TRUE(f.rbInvert6->isChecked());
    EXPECT_FALSE(f.rbSet6->isChecked());
    Store();
    EXPECT_EQ(image_.GetByte(211), 0x1F);
}

// Input 1's byte at 206. Clear with output 2 gives 1 × 8 + 1 = 0x09, Copy with 7 gives 2 × 8 + 6 =
// 0x16, and Invert with 8 gives 3 × 8 + 7 = 0x1F.
TEST_F(DataTelemetryPage, EachActionButtonStoresItsBits)
{
    struct Case {
        const char* button;
        int output;
        int stored;
    } cases[] = {
        {"rbSet", 1, 0x00}, {"rbClear", 2, 0x09}, {"rbCopy", 7, 0x16}, {"rbInvert", 8, 0x1F},
    };
    for (const Case& c : cases) {
        Show();
        Control<QRadioButton>(c.button, 1)->click();
        Control<QSpinBox>("seOut", 1)->setValue(c.output);
        Store();
        EXPECT_EQ(image_.GetByte(206), c.stored) << c.button;
    }
}

// ---------------------------------------------------------------- disabled spinners

TEST_F(DataTelemetryPage, LevelAndAveragingSpinnersStayDisabledAndAreWrittenBack)
{
    // Random levels (88..95) and averages (96..103) to show the disabled spinners still load and
    // store them.
    std::mt19937 gen(7);
    for (int a = 88; a <= 103; ++a)
        bytes_[a] = static_cast<uint8_t>(gen());
    const Bytes original = bytes_;
    Ui::TDataTelemetryPage& f = Show();
    for (int n = 1; n <= 8; ++n) {
        EXPECT_FALSE(Control<QSpinBox>("seLevel", n)->isEnabled()) << n;
        EXPECT_FALSE(Control<QSpinBox>("seAverage", n)->isEnabled()) << n;
        EXPECT_EQ(Control<QSpinBox>("seLevel", n)->value(), original[87 + n]) << n;
        EXPECT_EQ(Control<QSpinBox>("seAverage", n)->value(), original[95 + n]) << n;
    }
    // Nothing on the page enables them.
    f.chkEdgePos1->click();
    f.chkEdgeNeg5->click();
    f.rbCopy2->click();
    f.seOut4->setValue(2);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_FALSE(Control<QSpinBox>("seLevel", n)->isEnabled()) << n;
        EXPECT_FALSE(Control<QSpinBox>("seAverage", n)->isEnabled()) << n;
    }
    Store();
    // Store writes the disabled spinners' values, which must equal the loaded bytes.
    for (int a = 88; a <= 103; ++a)
        EXPECT_EQ(bytes_[a], original[a]) << "address " << a;
}

// ---------------------------------------------------------------- keys

// Enter in a resend spinner does nothing; elsewhere it reaches the editor's
// default button.
TEST_F(DataTelemetryPage, EnterIsSwallowedInTheResendSpinners)
{
    for (int n = 1; n <= 8; ++n) {
        Show();
        Activate();
        QSpinBox* resend = Control<QSpinBox>("seRfrsh", n);
        resend->setFocus(Qt::TabFocusReason);
        // Both the main Return key and the keypad Enter are tried.
        QTest::keyClick(resend, Qt::Key_Return);
        QTest::keyClick(resend, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(host_.isVisible()) << n;
        // result stays 0, neither accepted nor rejected, because the key never reached the default
        // button.
        EXPECT_EQ(host_.result(), 0) << n;
        host_.close();
    }
    Ui::TDataTelemetryPage& f = Show();
    Activate();
    f.seOut3->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.seOut3, Qt::Key_Return);
    // In another spinner Return reaches ok_, whose click accepts and hides the dialog.
    EXPECT_FALSE(host_.isVisible());
    EXPECT_EQ(host_.result(), QDialog::Accepted);
}

// Tab goes along each input's row, past the disabled spinners, then down
// the output column to "Input Route".
TEST_F(DataTelemetryPage, TabFollowsTheRows)
{
    Ui::TDataTelemetryPage& f = Show();
    // Follows the focus chain, skipping widgets that take no Tab focus, hand focus to a proxy or
    // are disabled. It stops if it comes back round to w.
    auto next = [](QWidget* w) {
        QWidget* n = w->nextInFocusChain();
        while (n != w && (!(n->focusPolicy() & Qt::TabFocus) || n->focusProxy() || !n->isEnabled()))
            n = n->nextInFocusChain();
        return n;
    };
    // Each run lists consecutive Tab stops. The first run passes over input 1's disabled level and
    // average spinners between chkEdgeNeg1 and meditAddr1.
    const QList<QList<QWidget*>> runs = {
        {f.chkEdgePos1, f.chkEdgeNeg1, f.meditAddr1, f.seOut1, f.rbSet1},
        {f.rbInvert1, f.seRfrsh1, f.chkEdgePos2},
        {f.seRfrsh8, f.seOut1RstTimer, f.seOut2RstTimer},
        {f.seOut8RstTimer, f.btnInputRoute},
    };
    for (const QList<QWidget*>& run : runs)
        for (int i = 0; i + 1 < run.size(); ++i)
            EXPECT_EQ(next(run[i])->objectName(), run[i + 1]->objectName()) << run[i]->objectName().toStdString();
    host_.close();
}

// ---------------------------------------------------------------- input route

TEST_F(DataTelemetryPage, TheRouteCopyChangesOnlyAfterOkInTheRoutingWindow)
{
    // Route entries 1 and 5 are fixed here so the routing window opens on known values.
    image_.SetByte(232, 12);
    image_.SetByte(236, 0);
    Ui::TDataTelemetryPage& f = Show();
    // Pick "Output 8" for logical input 1 and remap input 5, then Ok.
    QTimer::singleShot(0, &route_, [this] {
        EXPECT_TRUE(route_.isVisible());
        EXPECT_EQ(route_.Form().cbInput1->currentText(), QStringLiteral("Input 4"));
        route_.Form().cbInput1->setCurrentIndex(15);
        route_.Form().chkInput5->click();
        route_.Form().btnOk->click();
    });
    f.btnInputRoute->click();
    // The page's copy now holds 8 in entry 1 and 13 in entry 5.
    EXPECT_EQ(page_.RouteCopy(), (RouteTable{8, 0, 0, 0, 13, 0, 0, 0}));
    // The route bytes change only when the editor's store runs.
    EXPECT_EQ(image_.GetByte(232), 12); // the image waits for the editor's OK

    // Cancel in the routing window keeps the copy.
    QTimer::singleShot(0, &route_, [this] {
        route_.Form().chkInput2->click();
        route_.Form().btnCancel->click();
    });
    f.btnInputRoute->click();
    EXPECT_EQ(page_.RouteCopy(), (RouteTable{8, 0, 0, 0, 13, 0, 0, 0}));

    // The resend-and-route step writes the page's copy to 232..239.
    Store();
    const int expected[] = {8, 0, 0, 0, 13, 0, 0, 0};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(image_.GetByte(232 + n), expected[n]) << n;

    // Showing again starts from the image.
    image_.SetByte(233, 3);
    // Show reloads the copy from the image, so the 3 written at 233 after the store appears.
    Show();
    EXPECT_EQ(page_.RouteCopy(), (RouteTable{8, 3, 0, 0, 13, 0, 0, 0}));
    host_.close();
}

TEST_F(DataTelemetryPage, WithoutARoutingWindowTheButtonDoesNothing)
{
    // A separate page with no routing window attached.
    TDataTelemetryPage page;
    DataTelemetrySettings s = DataTelemetrySettings::Load(image_);
    page.Load(s);
    page.Form().btnInputRoute->click();
    // The click does nothing, so the copy still equals the loaded route.
    EXPECT_EQ(page.RouteCopy(), s.route);
}

// ---------------------------------------------------------------- help, captions, layout

TEST_F(DataTelemetryPage, HelpLines)
{
    Ui::TDataTelemetryPage& f = Show();
    const char* level = "Set the threshold for generating a trigger event. FSD on analog inputs corresponds to 255. "
                        "Digital inputs read 0 or 255, 255 is logical '1'.";
    const char* average =
        "Specify the number of seconds the input channel is averaged. Set to '0' for immediate response.";
    const char* rising = "Generate a trigger event every time the input rises above 'Level'.";
    const char* falling = "Generate a trigger event every time the input falls below 'Level'.";
    const char* address =
        "Specify the remote radio address to which trigger events from this local input are forwarded. Address "
        "'000.000' is reserved for the local radio, '255.255' is a broadcast address received by all radios on the "
        "network. Addresses must be unique.";
    const char* output = "Specify the digital output channel of the remote radio that will receive the trigger "
                         "events generated from this local input channel.";
    const char* action = "Specify what action to take on the designated remote output channel if a trigger event "
                         "from this local input is received.";
    const char* resend =
        "Time in seconds until a trigger condition on this input is re-evaluated and the command re-sent if active. "
        "Note: use with care, on select inputs only, to avoid over-air congestion. Suggested values are 60 seconds "
        "or more, '0' deactivates resend.";
    const char* reset =
        "Specify the timeout timer value, in seconds, on this digital output channel of the local radio. The output "
        "will be automatically reset to the inactive state on expiry of the timer. Set to '0' to disable the output "
        "reset timer.";
    struct Case {
        QWidget* control;
        const char* line;
    } cases[] = {
        {f.seLevel1, level},       {f.seLevel8, level},         {f.seAverage4, average},
        {f.chkEdgePos2, rising},   {f.chkEdgeNeg7, falling},    {f.meditAddr3, address},
        {f.seOut5, output},        {f.lblOut5, output},         {f.rdgAction6, action},
        {f.rbCopy6, action},       {f.rbSet1, action},          {f.seRfrsh8, resend},
        {f.seOut1RstTimer, reset}, {f.seOut8RstTimer, reset},   {f.pnlOutput2, reset},
        {f.pnlInput1, ""},         {f.lblTrigger, ""},          {f.lblInvert, ""},
        {f.btnInputRoute, ""},     {&page_, ""},
    };
    // Labels share their control's line, as lblOut5 and pnlOutput2 do, while headings, the route
    // button and the page itself carry an empty line.
    for (const Case& c : cases)
        EXPECT_EQ(HelpAt(c.control), QString::fromLatin1(c.line)) << c.control->objectName().toStdString();
    // And with the focus.
    help_.Show(&ok_);
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f.seRfrsh2, &focus);
    EXPECT_EQ(help_.Text(), QString::fromLatin1(resend));
    // Every part of the page has a line, empty or not.
    for (QWidget* part : page_.findChildren<QWidget*>()) {
        // Inner parts of spin boxes are skipped; every other widget on the page must have a line
        // registered, even an empty one.
        if (!qobject_cast<QAbstractSpinBox*>(part->parentWidget())) {
            EXPECT_TRUE(help_.HasLine(part)) << part->objectName().toStdString();
        }
    }
    host_.close();
}

TEST_F(DataTelemetryPage, CaptionsRangesAndBuddies)
{
    Ui::TDataTelemetryPage& f = Show();
    const std::map<QLabel*, const char*> texts = {
        {f.lblTrigger, "TRIGGER"}, {f.lblEdge, "Edge"},
        {f.lblLevel, "Level"},     {f.lblAverage, "Average"},
        {f.lblLink, "LINK"},       {f.lblAddress, "Address"},
        {f.lblDestination, "Destination"}, {f.lblAction, "ACTION"},
        {f.lblSet, "Set"},         {f.lblClear, "Clear"},
        {f.lblCopy, "Copy"},       {f.lblInvert, "Invert"},
        {f.lblResend, "RESEND"},   {f.lblResendTime, "Time (s)"},
        {f.lblOutputs, "OUTPUT"},  {f.lblResetTimer, "Reset Timer (s)"},
    };
    for (const auto& [label, text] : texts)
        EXPECT_EQ(label->text(), QString::fromLatin1(text)) << label->objectName().toStdString();
    EXPECT_EQ(f.btnInputRoute->text(), QStringLiteral("Input Route"));
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(Control<QLabel>("pnlInput", n)->text(), QStringLiteral(" Input %1").arg(n));
        EXPECT_EQ(Control<QLabel>("pnlOutput", n)->text(), QStringLiteral(" Output %1").arg(n));
        // Each output caption's buddy is that output's reset timer, and each "Output" label's
        // buddy is its output spinner.
        EXPECT_EQ(Control<QLabel>("pnlOutput", n)->buddy(), ResetTimer(n));
        EXPECT_EQ(Control<QLabel>("lblOut", n)->text(), QStringLiteral("Output"));
        EXPECT_EQ(Control<QLabel>("lblOut", n)->buddy(), Control<QSpinBox>("seOut", n));
        EXPECT_EQ(Control<QCheckBox>("chkEdgePos", n)->text(), QStringLiteral("+"));
        EXPECT_EQ(Control<QCheckBox>("chkEdgeNeg", n)->text(), QStringLiteral("-"));
        QWidget* group = Control<QWidget>("rdgAction", n);
        const QList<QRadioButton*> buttons = group->findChildren<QRadioButton*>();
        // Buttons are compared in the order findChildren returns them: Set, Clear, Copy, Invert.
        ASSERT_EQ(buttons.size(), 4);
        const char* names[] = {"Set", "Clear", "Copy", "Invert"};
        for (int a = 0; a < 4; ++a) {
            EXPECT_EQ(buttons[a]->accessibleName(), QString::fromLatin1(names[a]));
            EXPECT_EQ(buttons[a]->objectName(), QStringLiteral("rb%1%2").arg(QString::fromLatin1(names[a])).arg(n));
        }
        struct Range {
            QSpinBox* spinner;
            int minimum;
            int maximum;
        } ranges[] = {
            {Control<QSpinBox>("seLevel", n), 0, 255}, {Control<QSpinBox>("seAverage", n), 0, 255},
            {Control<QSpinBox>("seOut", n), 1, 8},     {Control<QSpinBox>("seRfrsh", n), 0, 600},
            {ResetTimer(n), 0, 30000},
        };
        for (const Range& r : ranges) {
            EXPECT_EQ(r.spinner->minimum(), r.minimum) << r.spinner->objectName().toStdString();
            EXPECT_EQ(r.spinner->maximum(), r.maximum) << r.spinner->objectName().toStdString();
        }
    }
    host_.close();
}

// The page fits a tab of an editor window of at most 1000 × 700, with room
// for the tabs, the help panel and the buttons; each action button sits
// under its heading.
TEST_F(DataTelemetryPage, FitsATabOfTheEditor)
{
    Ui::TDataTelemetryPage& f = Show();
    // The larger of the minimum and preferred sizes must stay within 960 × 480.
    const QSize size = page_.minimumSizeHint().expandedTo(page_.sizeHint());
    EXPECT_LE(size.width(), 960);
    EXPECT_LE(size.height(), 480);
    const std::pair<QLabel*, QRadioButton*> columns[] = {
        {f.lblSet, f.rbSet8}, {f.lblClear, f.rbClear8}, {f.lblCopy, f.rbCopy8}, {f.lblInvert, f.rbInvert8}};
    for (const auto& [heading, button] : columns) {
        // Each heading and input 8's button are mapped to page coordinates, and their centres must
        // lie within 4 pixels of each other.
        const int headingCentre = heading->mapTo(&page_, heading->rect().center()).x();
        const int buttonCentre = button->mapTo(&page_, button->rect().center()).x();
        EXPECT_NEAR(headingCentre, buttonCentre, 4) << heading->text().toStdString();
    }
    host_.close();
}

} // namespace
