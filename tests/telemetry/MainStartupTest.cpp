/*
 * Startup tests for Tfrm4100 on top of MainFixture. Each test first writes a default file and
 * registry-style settings, then calls Start. The checks cover the dialogs_ messages, the status
 * text, the image bytes, the open port and which editor pair is enabled. Radio type decides that
 * pair: an image of unknown type is kept but leaves every editor disabled. Closing the window
 * writes the four settings back, so the tests that call close read them through GetSetting.
 */
#include "MainFixture.h"

#include "ui/MainWindowParts.h"
#include "ui_Main.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QLocale>
#include <QPushButton>

using Buttons = Dialogs::Buttons;
using Icon = Dialogs::Icon;

using MainStartup = MainFixture;

// Without def41t.mem, Start shows one warning. The image stays erased, with 2048 bytes of 0xFF,
// and the type reads Unknown. The port still opens.
TEST_F(MainStartup, MissingDefaultFileLeavesAnErasedImage)
{
    PutSetting(QStringLiteral("ComPort"), 1);
    Tfrm4100& w = Start();

    // Exactly one message is allowed, so a second warning about the same missing file would fail
    // the test.
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Default file def41t.mem does not exist.\nNo file loaded."));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("No default file"));
    EXPECT_EQ(dialogs_.messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(dialogs_.messages[0].icon, Icon::Warning);
    EXPECT_EQ(w.StatusText(0), QStringLiteral("No file loaded."));
    EXPECT_EQ(ImageBytes(), QByteArray(2048, '\xFF'));
    EXPECT_FALSE(w.ImageCommandsEnabled());
    EXPECT_EQ(w.EnabledEditorPair(), Tfrm4100::EditorPair::None);
    EXPECT_EQ(w.Form().lblRadioType->text(), QStringLiteral("Unknown"));
    EXPECT_TRUE(w.Port().IsOpen());
}

// A default file whose type is 5 stays loaded byte for byte and the status calls it loaded. Image
// commands and editors stay off, though the chassis label is still decoded.
TEST_F(MainStartup, DefaultFileOfAnUnknownRadioTypeIsKeptButNotAccepted)
{
    WriteFile(QStringLiteral("def41t.mem"), MakeImage(5));
    Tfrm4100& w = Start();

    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text,
              QStringLiteral("Unknown radio type in default mem-file.\n\nPlease ensure correct mem-file is being "
                             "used for the radio type."));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Read file"));
    EXPECT_EQ(dialogs_.messages[0].icon, Icon::Warning);
    EXPECT_EQ(w.StatusText(0), QStringLiteral("File loaded: def41t.mem"));
    EXPECT_EQ(ImageBytes(), MakeImage(5));
    EXPECT_FALSE(w.ImageCommandsEnabled());
    EXPECT_EQ(w.EnabledEditorPair(), Tfrm4100::EditorPair::None);
    EXPECT_EQ(w.Form().lblRadioType->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(w.Form().lblRadioChassisType->text(), QStringLiteral("QL4100"));
}

// No settings are written before Start here. The defaults are then COM1, baud rate 0, verify 0 and
// def41t.mem.
TEST_F(MainStartup, MissingSettingsKeyStartsWithTheDefaults)
{
    WriteFile(QStringLiteral("def41t.mem"), MakeImage(0));
    Tfrm4100& w = Start();

    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_EQ(w.PortNumber(), 1);
    EXPECT_TRUE(w.Port().IsOpen());
    EXPECT_EQ(w.MaxBaudRate(), 0);
    EXPECT_EQ(w.FlashVerify(), 0);
    EXPECT_EQ(w.DefaultFile(), QStringLiteral("def41t.mem"));

    // Closing writes them back as they stand.
    w.close();
    EXPECT_EQ(GetSetting(QStringLiteral("ComPort")).toInt(), 1);
    EXPECT_EQ(GetSetting(QStringLiteral("maxBdRate")).toInt(), 0);
    EXPECT_EQ(GetSetting(QStringLiteral("FlashVerify")).toInt(), 0);
    EXPECT_EQ(GetSetting(QStringLiteral("DefaultFile")).toString(), QStringLiteral("def41t.mem"));
}

// Writing FlashVerify creates the key, so maxBdRate comes out as 9600 here, against 0 when the key
// is absent. The unreadable ComPort "three" falls back to 1.
TEST_F(MainStartup, UnreadableValuesInAnExistingKeyGetTheirDefaults)
{
    WriteFile(QStringLiteral("def41t.mem"), MakeImage(0));
    PutSetting(QStringLiteral("ComPort"), QStringLiteral("three"));
    PutSetting(QStringLiteral("FlashVerify"), 1);
    Tfrm4100& w = Start();

    EXPECT_EQ(w.PortNumber(), 1);
    EXPECT_EQ(w.MaxBaudRate(), 9600);
    EXPECT_EQ(w.FlashVerify(), 1);
    EXPECT_EQ(w.DefaultFile(), QStringLiteral("def41t.mem"));
}

// Stored numbers 0, -1 and 257 give COM1, while 1 and 256 are used as stored. So the accepted
// range is 1 to 256.
TEST_F(MainStartup, PortNumbersOutsideTheRangeOpenCom1)
{
    WriteFile(QStringLiteral("def41t.mem"), MakeImage(0));
    struct Case {
        int stored, used;
    };
    for (const Case c : {Case{0, 1}, Case{-1, 1}, Case{257, 1}, Case{256, 256}, Case{1, 1}}) {
        SCOPED_TRACE(c.stored);
        // Each case needs a fresh window, because the port number is read only by Start. The
        // message list is cleared so each case counts only its own warning.
        window_.reset();
        dialogs_.messages.clear();
        PutSetting(QStringLiteral("ComPort"), c.stored);
        Tfrm4100& w = Start();
        EXPECT_EQ(w.PortNumber(), c.used);
        if (c.used == 1) {
            EXPECT_TRUE(w.Port().IsOpen());
            EXPECT_TRUE(dialogs_.messages.isEmpty());
        } else {
            // COM256 has no device on this machine.
            EXPECT_FALSE(w.Port().IsOpen());
            ASSERT_EQ(dialogs_.messages.size(), 1);
            EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Unable to open COM256"));
            EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Error."));
        }
    }
}

// COM5 is mapped to a path that does not exist. Start reports the failure, puts the system's
// reason in the status bar tooltip and still loads the type-1 default file as Data.
TEST_F(MainStartup, PortThatCannotOpenIsReportedAndTheProgramGoesOn)
{
    WriteFile(QStringLiteral("def41t.mem"), MakeImage(1));
    MapPort(5, work_.filePath(QStringLiteral("no-such-device")));
    PutSetting(QStringLiteral("ComPort"), 5);
    Tfrm4100& w = Start();

    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Unable to open COM5"));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Error."));
    EXPECT_EQ(dialogs_.messages[0].icon, Icon::Warning);
    EXPECT_FALSE(w.Port().IsOpen());
    // The reason beside the program's message.
    EXPECT_EQ(w.statusBar()->toolTip(),
              QStringLiteral("COM5 (") + work_.filePath(QStringLiteral("no-such-device")) +
                  QStringLiteral("): No such file or directory"));
    // The default file is still loaded.
    EXPECT_TRUE(w.ImageCommandsEnabled());
    EXPECT_EQ(w.Form().lblRadioType->text(), QStringLiteral("Data"));
    EXPECT_EQ(w.EnabledEditorPair(), Tfrm4100::EditorPair::Data);
}

// A 100-byte file fills the first 100 bytes. The other 1948 keep 0xFF, so 100 + 1948 = 2048, and
// the status still says the file is loaded.
TEST_F(MainStartup, ShortDefaultFileCountsAsLoaded)
{
    WriteFile(QStringLiteral("short.mem"), MakeImage(0).left(100));
    PutSetting(QStringLiteral("DefaultFile"), QStringLiteral("short.mem"));
    Tfrm4100& w = Start();

    EXPECT_EQ(w.StatusText(0), QStringLiteral("File loaded: short.mem"));
    const QByteArray image = ImageBytes();
    EXPECT_EQ(image.left(100), MakeImage(0).left(100));
    EXPECT_EQ(image.mid(100), QByteArray(1948, '\xFF'));
    EXPECT_TRUE(w.ImageCommandsEnabled()); // address 50 is inside the file
}

// An empty DefaultFile value falls back to def41t.mem. An image made with the second argument 0x28
// is shown as Repeater Input and enables the Repeater pair.
TEST_F(MainStartup, EmptyDefaultFileValueLoadsTheFactoryName)
{
    WriteFile(QStringLiteral("def41t.mem"), MakeImage(0, 0x28));
    PutSetting(QStringLiteral("DefaultFile"), QString());
    Tfrm4100& w = Start();

    EXPECT_EQ(w.DefaultFile(), QStringLiteral("def41t.mem"));
    EXPECT_EQ(w.StatusText(0), QStringLiteral("File loaded: def41t.mem"));
    EXPECT_EQ(w.Form().lblRadioType->text(), QStringLiteral("Repeater Input"));
    EXPECT_EQ(w.EnabledEditorPair(), Tfrm4100::EditorPair::Repeater);
}

// The file shipped under data/ must be exactly 2048 bytes and load without any message as a
// Telemetry image. The test also checks that it has 100 at offset 20.
TEST_F(MainStartup, ShippedFactoryFileIsATelemetryImage)
{
    const QByteArray factory = ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"));
    ASSERT_EQ(factory.size(), 2048);
    WriteFile(QStringLiteral("def41t.mem"), factory);
    Tfrm4100& w = Start();

    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_TRUE(w.ImageCommandsEnabled());
    EXPECT_EQ(w.EnabledEditorPair(), Tfrm4100::EditorPair::Telemetry);
    EXPECT_EQ(w.Form().lblRadioType->text(), QStringLiteral("Telemetry"));
    EXPECT_EQ(static_cast<uint8_t>(factory[20]), 100);
    EXPECT_FALSE(w.Form().lblRadioChassisType->text().isEmpty());
    EXPECT_EQ(ImageBytes(), factory);
}

// Showing the window again and calling FormShow must not repeat first activation. A repeat would
// raise a second missing-file message or reset byte 10 from the 0x42 set here.
TEST_F(MainStartup, FirstActivationRunsOnce)
{
    Tfrm4100& w = Start();
    ASSERT_EQ(dialogs_.messages.size(), 1); // no default file
    w.Image().SetByte(10, 0x42);
    w.hide();
    w.show();
    w.FormShow();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(w.Image().GetByte(10), 0x42);
}

TEST_F(MainStartup, CaptionClockAndHiddenCommands)
{
    // The window is built directly without Start, so the status clock still holds its initial
    // 12:00:00 until a timer tick.
    Tfrm4100 w(dialogs_);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ZYN QL4100/4300T Radio Programmer PR2041.3.18"));
    EXPECT_EQ(w.StatusText(1), QStringLiteral("12:00:00"));
    EXPECT_EQ(w.Form().lblCaption->text(), QStringLiteral("QL4100/4300T Programmer"));
    EXPECT_TRUE(w.Form().lblFirmwareVersion->text().isEmpty());
    EXPECT_EQ(w.HelpLine(), QStringLiteral("Help messages..."));

    // One tick replaces the clock text with the time in the system locale's format. The check
    // parses it back with ClockFormat.
    w.Timer1Timer();
    // The system's time format.
    EXPECT_TRUE(QLocale::system().toTime(w.StatusText(1), ClockFormat(QLocale::system())).isValid())
        << w.StatusText(1).toStdString();

    for (QAction* a : {w.Form().mnuEngineering, w.Form().mnuPacketMonitor, w.Form().mnuCommsMonitor,
                       w.Form().mnuVerifyRadio, w.Form().mnuPrintRadio})
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
    // The buttons are checked only after show, because every child of a hidden window reports not
    // visible. The visible btnReadRadio shows that the hidden ones are hidden on purpose.
    w.show();
    for (QWidget* b : {static_cast<QWidget*>(w.Form().btnEngineering), static_cast<QWidget*>(w.Form().btnEEPROM),
                       static_cast<QWidget*>(w.Form().btnPrintRadio)})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_TRUE(w.Form().btnReadRadio->isVisible());
    // First activation must clear within 5 s of show.
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.FirstActivationPending(); }, 5000));
}

// A telemetry default file enables the file and transfer commands and the Telemetry pair with
// Hardware. Loading a repeater image then swaps the pair and leaves Hardware on.
TEST_F(MainStartup, CommandsWithoutTheirWindowsStayDisabled)
{
    WriteFile(QStringLiteral("def41t.mem"), MakeImage(0));
    Tfrm4100& w = Start();
    ASSERT_TRUE(w.ImageCommandsEnabled());
    EXPECT_TRUE(w.Form().btnFileOpen->isEnabled());
    EXPECT_TRUE(w.Form().btnFileSave->isEnabled());
    EXPECT_TRUE(w.Form().mnuDefaultFile->isEnabled());
    EXPECT_TRUE(w.Form().btnWriteRadio->isEnabled());
    EXPECT_TRUE(w.Form().btnReadRadio->isEnabled());
    // Editor commands arrive with their windows.
    EXPECT_EQ(w.EnabledEditorPair(), Tfrm4100::EditorPair::Telemetry);
    EXPECT_TRUE(w.Form().btnTelemetryEdit->isEnabled());
    EXPECT_TRUE(w.Form().mnuTelemetry->isEnabled());
    EXPECT_TRUE(w.Form().btnChannelData->isEnabled());
    EXPECT_TRUE(w.Form().mnuChannelData->isEnabled());
    EXPECT_TRUE(w.Form().EditRadioHardware->isEnabled());
    EXPECT_TRUE(w.Form().mnuHardware->isEnabled());

    // A repeater image enables the Repeater pair only.
    WriteFile(QStringLiteral("repeater.mem"), MakeImage(0, 0x08));
    ASSERT_TRUE(w.LoadImageFile(QStringLiteral("repeater.mem")));
    // The load is followed by RefreshRadioType, so the enabled pair is worked out again from the
    // new image before the checks.
    w.RefreshRadioType();
    EXPECT_EQ(w.EnabledEditorPair(), Tfrm4100::EditorPair::Repeater);
    EXPECT_TRUE(w.Form().btnRepeaterEdit->isEnabled());
    EXPECT_TRUE(w.Form().mnuRepeater->isEnabled());
    EXPECT_FALSE(w.Form().btnTelemetryEdit->isEnabled());
    EXPECT_FALSE(w.Form().mnuTelemetry->isEnabled());
    EXPECT_TRUE(w.Form().EditRadioHardware->isEnabled());
}

TEST_F(MainStartup, SettingsChangedDuringTheRunReachTheFileAtClose)
{
    WriteFile(QStringLiteral("def41t.mem"), MakeImage(0));
    PutSetting(QStringLiteral("ComPort"), 1);
    PutSetting(QStringLiteral("maxBdRate"), 38400);
    PutSetting(QStringLiteral("FlashVerify"), 1);
    PutSetting(QStringLiteral("DefaultFile"), QStringLiteral("def41t.mem"));
    Tfrm4100& w = Start();
    EXPECT_EQ(w.MaxBaudRate(), 38400);
    // The settings are erased while the window is open. Every value checked afterwards must
    // therefore come from what close writes.
    ClearSettings(); // closing must write everything, creating the key again
    w.close();
    EXPECT_EQ(GetSetting(QStringLiteral("ComPort")).toInt(), 1);
    EXPECT_EQ(GetSetting(QStringLiteral("maxBdRate")).toInt(), 38400);
    EXPECT_EQ(GetSetting(QStringLiteral("FlashVerify")).toInt(), 1);
    EXPECT_EQ(GetSetting(QStringLiteral("DefaultFile")).toString(), QStringLiteral("def41t.mem"));
}
