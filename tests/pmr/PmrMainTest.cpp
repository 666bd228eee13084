// ql4100p's start-up and main window commands, against the simulated PMR
// radio.
#include "PmrMainFixture.h"

#include "platform/SingleInstance.h"
#include "pmr/Program.h"
#include "radio/Fw_version.h"
#include "link/Pktmon.h"
#include "ui_Main.h"
#include "ui_Pktmon.h"
#include "ui_Transferprogress.h"
#include <QPlainTextEdit>
#include <QTextEdit>
#include "ui/ProgramEntry.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

using Answer = Dialogs::Answer;
using Buttons = Dialogs::Buttons;
using Icon = Dialogs::Icon;

// PmrMain adds one wait for the end of a radio session to the fixture.
class PmrMain : public PmrMainFixture {
protected:
    // The close request is not answered: wait until the radio has it.
    bool LeftProgrammingMode()
    {
        // The radio does not answer the close request, so there is no reply to wait for; instead
        // the simulator's request log is polled for up to 3 s until its last request has code
        // 0x03.
        return QTest::qWaitFor(
            [this] {
                const auto r = sim_->Requests();
                return !r.empty() && r.back().code == 0x03;
            },
            3000);
    }
};

// For example, an 8 KB read gives 8192 / 8 = 1024 requests with code 0x04, one for each block of 8
// bytes.
int CountRequests(const std::vector<RadioSimulator::Request>& requests, uint8_t code)
{
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [code](const RadioSimulator::Request& r) { return r.code == code; }));
}

TEST_F(PmrMain, PacketMonitorCommandOnlyWithPmon)
{
    struct Case {
        QStringList arguments;
        bool shown;
    };
    // Upper or lower case both show the command, while /pmon after another argument or no
    // arguments at all do not.
    for (const Case& c : {Case{{QStringLiteral("/PMON")}, true}, Case{{QStringLiteral("/pmon")}, true},
                          Case{{QStringLiteral("/other"), QStringLiteral("/pmon")}, false}, Case{{}, false}}) {
        // Built directly, without Start, since only the menu's state after construction is
        // checked.
        pmr::Tfrm4100 w(dialogs_, c.arguments);
        EXPECT_EQ(w.Form().mnuPacketMonitor->isVisible(), c.shown) << c.arguments.join(' ').toStdString();
        EXPECT_FALSE(w.Form().mnuCommsMonitor->isVisible());
        EXPECT_FALSE(w.Form().mnuEngineering->isVisible());
    }
}

TEST_F(PmrMain, StartsWithTheDefaultFileAndTheSettings)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    PutSetting(QStringLiteral("Port"), QStringLiteral("maxBdRate"), 12345);
    PutSetting(QStringLiteral("Port"), QStringLiteral("FlashVerify"), 1);
    pmr::Tfrm4100& w = Start();

    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ZYN QL4100/4120/4300/4320 PMR Radio Programmer PR2044.3.01b"));
    // The stored rate of 12345 is not kept: the window reports 9600 and writes 9600 back at close.
    EXPECT_EQ(w.MaxBaudRate(), 9600);
    EXPECT_EQ(w.FlashVerify(), 1);
    EXPECT_EQ(w.PortNumber(), 1);
    EXPECT_TRUE(w.Port().IsOpen());
    EXPECT_EQ(w.StatusText(1), QStringLiteral("File loaded: def41p.mem"));
    EXPECT_TRUE(w.ImageCommandsEnabled());
    EXPECT_TRUE(w.Form().btnWriteRadio->isEnabled());
    EXPECT_FALSE(w.Form().menuV3FeaturesEn->isChecked());
    EXPECT_EQ(w.Form().lblRadioHWType->text(), DecodeHardware(Deliverable::Pmr, 0).text);
    // Before any read the firmware is taken as 3.0.
    EXPECT_EQ(w.FirmwareMajor(), 3);
    EXPECT_EQ(w.FirmwareMinor(), 0);

    w.close();
    EXPECT_EQ(GetSetting(QStringLiteral("Port"), QStringLiteral("maxBdRate")).toInt(), 9600);
    EXPECT_EQ(GetSetting(QStringLiteral("Files"), QStringLiteral("DefaultFile")).toString(),
              QStringLiteral("def41p.mem"));
}

TEST_F(PmrMain, PortNumbersOutsideTheRangeGiveCom1)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    // Both 0 and 300 give COM1, and the port still opens on the simulator.
    for (int stored : {0, 300}) {
        window_.reset();
        PutSetting(QStringLiteral("Port"), QStringLiteral("ComPort"), stored);
        EXPECT_EQ(Start().PortNumber(), 1) << stored;
        EXPECT_TRUE(window_->Port().IsOpen());
    }
}

TEST_F(PmrMain, MissingDefaultFileAndPortSaySo)
{
    // COM1 now points at a path that does not exist, and no default file is written, so start-up
    // raises two messages in this order.
    MapPort(1, work_.filePath(QStringLiteral("no-device")));
    pmr::Tfrm4100& w = Start();
    ASSERT_EQ(dialogs_.messages.size(), 2);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Default file def41p.mem does not exist."));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("No default file"));
    EXPECT_EQ(dialogs_.messages[1].text, QStringLiteral("There is a problem opening the Com port."));
    EXPECT_EQ(dialogs_.messages[1].caption, QStringLiteral("No port."));
    EXPECT_EQ(w.statusBar()->toolTip(), QStringLiteral("COM1 (") + work_.filePath(QStringLiteral("no-device")) +
                                            QStringLiteral("): No such file or directory"));
    EXPECT_EQ(w.StatusText(1), QStringLiteral("No file loaded."));
    EXPECT_FALSE(w.ImageCommandsEnabled());
}

TEST_F(PmrMain, ReadingAFirmware3TwentyModelTakesTheExtendedLayout)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    dialogs_.messages.clear();
    sim_->ClearRequests();
    // The simulator answers with firmware 3.01, so the read takes the extended 8 KB layout.
    w.btnReadRadioClick();

    EXPECT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(ImageBytes(), SimBytes());
    EXPECT_TRUE(w.Form().menuV3FeaturesEn->isChecked());
    EXPECT_EQ(w.StatusText(1), QStringLiteral("Radio config loaded"));
    EXPECT_EQ(w.Form().lblFirmwareVersion->text(), QStringLiteral("QL4100P v3.01"));
    EXPECT_EQ(w.FirmwareMajor(), 3);
    EXPECT_EQ(w.FirmwareMinor(), 1);
    EXPECT_EQ(w.ProgressWindow().windowTitle(), QStringLiteral("Reading from Radio (8kB)"));
    const auto requests = sim_->Requests();
    // 1024 blocks of 8 bytes make the whole 8192-byte image.
    EXPECT_EQ(CountRequests(requests, 0x04), 1024);
    // Request 0 is the identity; request 1 asks for programming mode.
    EXPECT_EQ(requests[1].code, 0x01);
    EXPECT_EQ(requests[1].payload[0], 3); // programming mode asked for escaping
    // The reads travelled escaped: the radio saw escape bytes on the wire.
    const std::vector<uint8_t> wire = sim_->WireReceived();
    EXPECT_NE(std::find(wire.begin(), wire.end(), uint8_t{0x7E}), wire.end());
    // A successful read leaves a backup; the test of a read stopped part way expects none.
    EXPECT_FALSE(w.LastBackup().isEmpty());
}

TEST_F(PmrMain, ReadingFirmware2TakesTheShortLayout)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(8192));
    pmr::Tfrm4100& w = Start();
    // A default file of 8192 bytes switches the extended layout on at start.
    ASSERT_TRUE(w.Form().menuV3FeaturesEn->isChecked());
    sim_->SetIdent("QL4100P v2.05");
    sim_->ClearRequests();
    w.btnReadRadioClick();
    EXPECT_FALSE(w.Form().menuV3FeaturesEn->isChecked());
    // 256 blocks of 8 bytes are the 2048 bytes of the short layout.
    EXPECT_EQ(CountRequests(sim_->Requests(), 0x04), 256);
    EXPECT_EQ(ImageBytes(2048), SimBytes().left(2048));
    // The 6144 bytes past the short layout are left erased as 0xFF.
    EXPECT_EQ(ImageBytes().mid(2048), QByteArray(6144, '\xFF'));
    EXPECT_EQ(w.FirmwareMajor(), 2);
    EXPECT_EQ(w.FirmwareMinor(), 5);
    EXPECT_EQ(w.ProgressWindow().windowTitle(), QStringLiteral("Reading from Radio (2kB)"));
}

TEST_F(PmrMain, StunnedRadioIsRevivedBeforeTheRead)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    // Radio type 12 at address 50 is what the read treats as stunned.
    sim_->SetMemory(50, {12});
    dialogs_.messages.clear();
    sim_->ClearRequests();
    w.btnReadRadioClick();

    // messages[0] is the ordinary question before a read; messages[1] is the stun question.
    ASSERT_EQ(dialogs_.messages.size(), 2);
    EXPECT_EQ(dialogs_.messages[1].text, QStringLiteral("This radio has been stunned.  Do you wish to revive it?"));
    EXPECT_EQ(dialogs_.messages[1].caption, QStringLiteral("Stunned radio"));
    EXPECT_EQ(dialogs_.messages[1].buttons, Buttons::YesNo);
    EXPECT_EQ(dialogs_.messages[1].icon, Icon::Warning);
    const auto requests = sim_->Requests();
    const auto revive = std::find_if(requests.begin(), requests.end(), [](const RadioSimulator::Request& r) {
        return r.code == 0x47 && r.address == 50 && r.payload[0] == 2;
    });
    const auto firstBlock = std::find_if(requests.begin(), requests.end(),
                                         [](const RadioSimulator::Request& r) { return r.code == 0x04; });
    ASSERT_NE(revive, requests.end());
    // The write of type 2 back to address 50 must come before the first block read.
    EXPECT_LT(revive - requests.begin(), firstBlock - requests.begin());
    EXPECT_EQ(static_cast<uint8_t>(SimBytes()[50]), 2);
    EXPECT_EQ(w.Buffer().GetByte(50), 2);
}

TEST_F(PmrMain, StunnedRadioLeftAloneOnNo)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    sim_->SetMemory(50, {12});
    dialogs_.AnswerNext(Answer::Ok);
    // OK to the first question and No to the revive: the read stops without reading any block, and
    // the radio keeps type 12.
    dialogs_.AnswerNext(Answer::No);
    sim_->ClearRequests();
    w.btnReadRadioClick();
    EXPECT_EQ(static_cast<uint8_t>(SimBytes()[50]), 12);
    EXPECT_EQ(CountRequests(sim_->Requests(), 0x04), 0);
    // Programming mode is left again.
    EXPECT_TRUE(LeftProgrammingMode());
}

TEST_F(PmrMain, OtherRadioTypeReadOnRequestBecomesAPmrImage)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    sim_->SetMemory(50, {0});
    dialogs_.messages.clear();
    w.btnReadRadioClick();
    ASSERT_EQ(dialogs_.messages.size(), 2);
    EXPECT_EQ(dialogs_.messages[1].text,
              QStringLiteral("Radio is not a PMR.  Please use correct software to configure this radio. Continue?"));
    EXPECT_EQ(dialogs_.messages[1].caption, QStringLiteral("Wrong radio type"));
    // With the default answers the read goes on; the image becomes a PMR one, while the radio
    // keeps type 0.
    EXPECT_EQ(w.Buffer().GetByte(50), 2);
    EXPECT_EQ(static_cast<uint8_t>(SimBytes()[50]), 0);
}

TEST_F(PmrMain, SilentRadioCannotBeRead)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    // A silent radio never answers, so after the first question the read ends with the error
    // message.
    sim_->SetSilent(true);
    dialogs_.messages.clear();
    w.btnReadRadioClick();
    ASSERT_EQ(dialogs_.messages.size(), 2);
    EXPECT_EQ(dialogs_.messages[1].text, QStringLiteral("Unable to read from radio"));
    EXPECT_EQ(dialogs_.messages[1].caption, QStringLiteral("Error"));
}

TEST_F(PmrMain, ReadThatStopsPartWayKeepsTheImageItsLayoutAndTheCommands)
{
    // An extended image of a data radio: the commands are off, and a read of
    // this firmware 2 radio would take the short layout and make it a PMR
    // image. None of that may happen unless the read completes.
    const QByteArray before = MakeImage(8192, 1);
    WriteFile(QStringLiteral("def41p.mem"), before);
    pmr::Tfrm4100& w = Start();
    ASSERT_FALSE(w.ImageCommandsEnabled());
    ASSERT_TRUE(w.Form().menuV3FeaturesEn->isChecked());
    const QString status = w.StatusText(1);
    const QString file = w.Image().CurrentFile();
    sim_->SetIdent("QL4100P v2.05");
    // The read is stopped in two ways: by the progress window's Cancel and by the radio falling
    // silent.
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "radio went silent");
        sim_->ClearRequests();
        {
            // Identity, programming mode, addresses 50, 20 and 40, then 10 blocks.
            StopPartWay stop(cancel, sim_->RepliesSent() + 5 + 10, transfers_, w.ProgressWindow(), *sim_);
            // The stop object lives only for the read, so the checks below run without it.
            w.btnReadRadioClick();
        }
        // At least 10 blocks were read, so the stop came part way through the transfer.
        EXPECT_GE(CountRequests(sim_->Requests(), 0x04), 10);
        EXPECT_EQ(transfers_.Outcomes().back(), cancel ? ImageTransfer::Cancelled : ImageTransfer::Failed);
        EXPECT_EQ(ImageBytes(), before);
        EXPECT_TRUE(w.Form().menuV3FeaturesEn->isChecked());
        EXPECT_FALSE(w.ImageCommandsEnabled());
        EXPECT_EQ(w.StatusText(1), status);
        EXPECT_EQ(w.Image().CurrentFile(), file);
        EXPECT_TRUE(w.LastBackup().isEmpty());
        EXPECT_TRUE(LeftProgrammingMode());
    }
}

TEST_F(PmrMain, BlankAddress20IsRepairedInTheRadioAndTheImage)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    // At Read from Radio: the radio gets 100, and so does the image read.
    sim_->SetMemory(20, {0xFF});
    sim_->SetMemory(21, {0x21});
    w.btnReadRadioClick();
    EXPECT_EQ(static_cast<uint8_t>(SimBytes()[20]), 100);
    EXPECT_EQ(w.Buffer().GetByte(20), 100);
    EXPECT_EQ(w.Buffer().GetByte(21), 0x21);
    EXPECT_EQ(ImageBytes(), SimBytes());

    // After Radio Summary: only a blank address 20 changes the image.
    struct Case {
        int radio;
        int imageAfter;
    };
    // Only 0xFF is repaired: 0x65 and 0 leave the image at the 7 set below and the radio
    // unchanged.
    for (const Case c : {Case{0xFF, 100}, Case{0x64 + 1, 7}, Case{0, 7}}) {
        SCOPED_TRACE(c.radio);
        sim_->SetMemory(20, {static_cast<uint8_t>(c.radio)});
        w.Buffer().SetByte(20, 7);
        // The firmware version window is modal, so its accept() is queued to run once its loop
        // starts, letting the summary command return.
        QTimer::singleShot(0, &w.FirmwareVersionWindow(), [&w] { w.FirmwareVersionWindow().accept(); });
        w.mnuHelpRadioSummaryClick();
        EXPECT_EQ(w.Buffer().GetByte(20), c.imageAfter);
        EXPECT_EQ(static_cast<uint8_t>(SimBytes()[20]), c.radio == 0xFF ? 100 : c.radio);
    }
}

TEST_F(PmrMain, WriteToRadioSaysWhetherTheRadioWasWritten)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    // The radio answers the identity, address 40, programming mode, 41, 42
    // and 10 blocks, then falls silent.
    sim_->SetFailAfter(5 + 10);
    transfers_.afterEnd = [&w] { w.ProgressWindow().Form().btnCancel->click(); };
    w.btnWriteRadioClick();
    EXPECT_EQ(transfers_.Outcomes().back(), ImageTransfer::Failed);
    EXPECT_EQ(w.StatusText(1), QStringLiteral("Radio config partly written - write to radio again"));

    // With the callback removed and the limit lifted, the second write runs to completion.
    transfers_.afterEnd = nullptr;
    sim_->SetFailAfter(-1);
    w.btnWriteRadioClick();
    EXPECT_EQ(transfers_.Outcomes().back(), ImageTransfer::Completed);
    EXPECT_EQ(w.StatusText(1), QStringLiteral("Radio config written"));
}

TEST_F(PmrMain, EveryActivationRefreshesTheModelAndBand)
{
    // The file says UHF; the radio is a VHF one. Write to Radio takes the
    // radio's hardware byte into the image; the next activation shows it.
    int vhf = -1;
    // Finds the first hardware byte value, from 0 upward, whose decoded model is a VHF one.
    for (int b = 0; b < 256 && vhf < 0; ++b)
        if (IsVhf(DecodeHardware(Deliverable::Pmr, b)))
            vhf = b;
    ASSERT_GE(vhf, 0);
    QByteArray image = MakeImage(2048);
    // MakeImage puts 0 at byte 40, which must decode as a non-VHF model for the test to mean
    // anything.
    ASSERT_FALSE(IsVhf(DecodeHardware(Deliverable::Pmr, static_cast<uint8_t>(image[40]))));
    WriteFile(QStringLiteral("def41p.mem"), image);
    pmr::Tfrm4100& w = Start();
    ASSERT_EQ(w.VhfChassis(), 0);
    sim_->SetMemory(40, {static_cast<uint8_t>(vhf)});
    sim_->SetIdent("QL4100P v2.05");
    // A write with firmware 2.05 takes the radio's hardware byte into the image without refreshing
    // the labels.
    w.btnWriteRadioClick();
    ASSERT_EQ(w.Buffer().GetByte(40), vhf);

    // Another window takes the focus, then the main window gets it back.
    QWidget other;
    // Showing another window and activating the main window again produces a fresh activation.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.VhfChassis(), 1);
    EXPECT_EQ(w.Form().lblFreqBand->text(), QStringLiteral("VHF"));
    EXPECT_EQ(w.Form().lblRadioHWType->text(), DecodeHardware(Deliverable::Pmr, vhf).text);
    EXPECT_TRUE(IsVhf(w.CurrentModel()));
}

TEST_F(PmrMain, AShortFileGoesToTheRadioByteForByte)
{
    // Every byte value at every place, the name slots and the CB bit maps
    // that share name slot 99 included: only flag A bit 0 of the hidden
    // channel records is cleared by the load.
    QByteArray file(2048, '\0');
    // Byte i is (i*37 + i/256) & 0xFF, for example byte 300 is 11101 & 0xFF = 93, so many byte
    // values appear at many places.
    for (int i = 0; i < 2048; ++i)
        file[i] = static_cast<char>((i * 37 + i / 256) & 0xFF);
    file[50] = 2;
    WriteFile(QStringLiteral("def41p.mem"), file);
    pmr::Tfrm4100& w = Start();
    sim_->SetIdent("QL4100P v2.05"); // the short layout
    w.btnWriteRadioClick();
    QByteArray expected = file;
    // The 25 hidden channel records start at 545 and are 8 bytes apart; flag A is their byte 6,
    // for example address 551 for k = 0 and 743 for k = 24.
    for (int k = 0; k < 25; ++k)
        expected[545 + 8 * k + 6] = static_cast<char>(expected[545 + 8 * k + 6] & ~0x01);
    // Bytes 48 to 2047 are checked as blocks; bytes 41 and 42 are checked separately below.
    EXPECT_EQ(SimBytes().mid(48, 2000), expected.mid(48));
    EXPECT_EQ(SimBytes().mid(41, 2), expected.mid(41, 2));
}

TEST_F(PmrMain, ExtendedImageToARadioWithoutTheExtendedLayoutWarnsAndWritesTheShortPart)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(8192));
    pmr::Tfrm4100& w = Start();
    ASSERT_TRUE(w.Form().menuV3FeaturesEn->isChecked());
    sim_->SetMemory(40, {0x70}); // not a "20" model
    const QByteArray before = SimBytes();
    dialogs_.messages.clear();
    sim_->ClearRequests();
    w.btnWriteRadioClick();

    // messages[0] is the ordinary question; messages[1] is the layout warning.
    ASSERT_EQ(dialogs_.messages.size(), 2);
    EXPECT_EQ(dialogs_.messages[1].text,
              QStringLiteral("Warning - this radio only supports 99 channels, \n5 letters for names and 40 selcall "
                             "memories.\nWriting the current configuration to the radio\nwill result in information "
                             "loss.\nAre you sure you want to proceed?"));
    EXPECT_EQ(dialogs_.messages[1].caption, QStringLiteral("Write radio"));
    EXPECT_EQ(dialogs_.messages[1].icon, Icon::None);
    const QByteArray after = SimBytes();
    EXPECT_EQ(after.mid(48, 2000), ImageBytes().mid(48, 2000));
    EXPECT_EQ(after.mid(2048), before.mid(2048));
    // 250 blocks of 8 bytes are the 2000 bytes from 48 to 2047.
    EXPECT_EQ(CountRequests(sim_->Requests(), 0x05), 250);
    EXPECT_EQ(w.ProgressWindow().windowTitle(), QStringLiteral("Writing to Radio (2kB)"));
    // Bytes 41 and 42 go singly; the rest of the factory area stays.
    EXPECT_EQ(after[41], ImageBytes()[41]);
    EXPECT_EQ(after[42], ImageBytes()[42]);
    // Addresses 0 to 40 keep what the radio already held.
    EXPECT_EQ(after.left(41), before.left(41));
}

TEST_F(PmrMain, ExtendedCapableRadioIsAlwaysWrittenWhole)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    ASSERT_FALSE(w.Form().menuV3FeaturesEn->isChecked());
    dialogs_.messages.clear();
    sim_->ClearRequests();
    w.btnWriteRadioClick();
    EXPECT_EQ(dialogs_.messages.size(), 1);
    // (8192 - 48) / 8 = 1018 blocks: the whole image from byte 48, though the short-layout flag is
    // off.
    EXPECT_EQ(CountRequests(sim_->Requests(), 0x05), (8192 - 48) / 8);
    EXPECT_EQ(SimBytes().mid(48), ImageBytes().mid(48));
}

TEST_F(PmrMain, DeclinedLayoutWarningWritesNothing)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(8192));
    pmr::Tfrm4100& w = Start();
    sim_->SetMemory(40, {0x80}); // a "20" model with the old head
    dialogs_.AnswerNext(Answer::Ok);
    // OK to the first question, Cancel to the layout warning.
    dialogs_.AnswerNext(Answer::Cancel);
    const QByteArray before = SimBytes();
    w.btnWriteRadioClick();
    ASSERT_GE(dialogs_.messages.size(), 2);
    EXPECT_TRUE(dialogs_.messages.back().text.startsWith(QStringLiteral("Warning - this radio only supports 5 digits")));
    // Nothing from address 43 on is written once the warning is declined.
    EXPECT_EQ(SimBytes().mid(43), before.mid(43));
    EXPECT_TRUE(LeftProgrammingMode());
}

TEST_F(PmrMain, TelemetryRadioAsksBeforeAWrite)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    sim_->SetIdent("QL4100T v2.10");
    dialogs_.messages.clear();
    dialogs_.AnswerNext(Answer::Ok);
    dialogs_.AnswerNext(Answer::Cancel);
    w.btnWriteRadioClick();
    ASSERT_EQ(dialogs_.messages.size(), 2);
    EXPECT_EQ(dialogs_.messages[1].text,
              QStringLiteral("Radio type does not match firmware QL4100T.\nPMR radio requires firmware "
                             "QL4100P.\n\nContinue?"));
    // Cancel at the firmware question means no block is written.
    EXPECT_EQ(CountRequests(sim_->Requests(), 0x05), 0);
}

TEST_F(PmrMain, FileOfAnotherTypeIsTakenOnContinue)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    // Type 1 in the file is not a PMR; with the default answers the load goes on.
    const QString path = WriteFile(QStringLiteral("data.mem"), MakeImage(2048, 1));
    dialogs_.messages.clear();
    dialogs_.ChooseFile(path);
    w.btnFileOpenClick();
    ASSERT_EQ(dialogs_.messages.size(), 2);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("All current data will be lost."));
    EXPECT_EQ(dialogs_.messages[1].text,
              QStringLiteral("Unknown radio type in mem-file.\n\nPlease ensure correct mem-file is being used for the "
                             "radio type.\nContinue anyway?"));
    // Continuing turns the image into a PMR image and switches the commands on.
    EXPECT_EQ(w.Buffer().GetByte(50), 2);
    EXPECT_TRUE(w.ImageCommandsEnabled());
    EXPECT_EQ(w.StatusText(1), QStringLiteral("File loaded: ") + path);

    dialogs_.messages.clear();
    dialogs_.ChooseFile(path);
    dialogs_.AnswerNext(Answer::Ok);
    // Declining the second question still loads the file, but it keeps type 1 and the commands
    // stay off.
    dialogs_.AnswerNext(Answer::Cancel);
    w.btnFileOpenClick();
    EXPECT_EQ(w.Buffer().GetByte(50), 1);
    EXPECT_FALSE(w.ImageCommandsEnabled());
}

// Questions whose OK goes on with something risky make Cancel the button
// Enter presses; the others keep OK.
TEST_F(PmrMain, RiskyQuestionsHaveCancelAsTheirDefault)
{
    using Default = Dialogs::DefaultButton;
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(8192));
    pmr::Tfrm4100& w = Start();
    const QString otherType = WriteFile(QStringLiteral("data.mem"), MakeImage(2048, 1));
    // The radio's hardware byte is kept so that each case starts from the same radio.
    const uint8_t hardware = static_cast<uint8_t>(SimBytes()[40]);

    // Each asks its first, ordinary question (answered OK), then the risky
    // one (answered Cancel).
    struct Case {
        const char* what;
        std::function<void()> radio; // how the radio differs
        std::function<void()> command;
        const char* caption;
    };
    const Case cases[] = {
        {"a radio of another type at Read", [this] { sim_->SetMemory(50, {0}); }, [&w] { w.btnReadRadioClick(); },
         "Wrong radio type"},
        {"firmware of another family at Write", [this] { sim_->SetIdent("QL4100T v2.10"); },
         [&w] { w.btnWriteRadioClick(); }, "Warning"},
        {"an extended image to a radio without the layout", [this] { sim_->SetMemory(40, {0x70}); },
         [&w] { w.btnWriteRadioClick(); }, "Write radio"},
        {"an extended image to the old head", [this] { sim_->SetMemory(40, {0x80}); },
         [&w] { w.btnWriteRadioClick(); }, "Write radio"},
        {"a file of another radio type", [] {},
         [&] {
             dialogs_.ChooseFile(otherType);
             w.btnFileOpenClick();
         },
         "Read file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a PMR radio with the original hardware byte and firmware 3.01;
        // c.radio() then makes its one difference.
        sim_->SetMemory(50, {2});
        sim_->SetMemory(40, {hardware});
        sim_->SetIdent("QL4100P v3.01");
        c.radio();
        dialogs_.messages.clear();
        dialogs_.AnswerNext(Answer::Ok);
        dialogs_.AnswerNext(Answer::Cancel);
        c.command();
        ASSERT_EQ(dialogs_.messages.size(), 2);
        // The first, ordinary question keeps the standard default button.
        EXPECT_EQ(dialogs_.messages[0].defaultButton, Default::Standard);
        EXPECT_EQ(dialogs_.messages[1].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(dialogs_.messages[1].defaultButton, Default::Cancel);
    }
}

TEST_F(PmrMain, LongFileNameDoesNotWidenTheWindow)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    const int width = w.width();
    // A 120-character folder and a 200-character file name give a status text far wider than the
    // window.
    const QString folder = QString(120, QLatin1Char('f'));
    ASSERT_TRUE(QDir(work_.path()).mkpath(folder));
    const QString path =
        WriteFile(folder + QLatin1Char('/') + QString(200, QLatin1Char('n')) + QStringLiteral(".mem"), MakeImage(2048));
    dialogs_.ChooseFile(path);
    w.btnFileOpenClick();
    QCoreApplication::processEvents();
    // Pending layout requests are handled now, so a widened layout would show in width() below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    EXPECT_EQ(w.StatusText(1), QStringLiteral("File loaded: ") + path);
    EXPECT_EQ(w.width(), width);
    EXPECT_LE(w.minimumSizeHint().width(), width);
}

TEST_F(PmrMain, SetDefaultFilenameAsksWithItsOwnText)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    const QString path = WriteFile(QStringLiteral("big.mem"), MakeImage(8192));
    dialogs_.messages.clear();
    dialogs_.ChooseFile(path);
    w.mnuSetDefaultFilenameClick();
    ASSERT_EQ(dialogs_.messages.size(), 1);
    // Note the two spaces after "Load file".
    EXPECT_EQ(dialogs_.messages[0].text,
              QStringLiteral("Load file  ") + path + QStringLiteral("?\nAll current data will be lost."));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Load Default File."));
    EXPECT_EQ(GetSetting(QStringLiteral("Files"), QStringLiteral("DefaultFile")).toString(), path);
    // The 8192-byte file switches the extended layout on, and its bytes replace the whole image.
    EXPECT_TRUE(w.Form().menuV3FeaturesEn->isChecked());
    EXPECT_EQ(ImageBytes(), MakeImage(8192));
}

TEST_F(PmrMain, FirstCopyTakesItsTitleWithoutAddingItToCaptions)
{
    EXPECT_EQ(RunQl4100p(dialogs_, {}, false), 0);
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("QL4100/4120/4300/4320 PMR Dealer Software"));
    // The display name stays equal to the application name, so captions get nothing added.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

TEST_F(PmrMain, SecondCopyNamesThePmrProgram)
{
    SingleInstance running;
    // The test holds the instance itself, so the program sees a copy already running.
    ASSERT_TRUE(running.TryAcquire());
    int raised = 0;
    // Listens under the title of the running copy; each request to raise it counts one.
    ASSERT_TRUE(running.Listen(QStringLiteral("QL4100/4120/4300/4320 PMR Dealer Software"), [&raised] { ++raised; }));
    EXPECT_EQ(RunQl4100p(dialogs_, {}, false), 0);
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("The program is already running"));
    EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("QL4100/4120/4300/4320 PMR Dealer Software"));
    // The second copy asks the first to come forward exactly once.
    EXPECT_TRUE(QTest::qWaitFor([&raised] { return raised == 1; }, 5000));
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("QL41/43x0 run another"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

} // namespace

namespace {

TEST_F(PmrMainFixture, PacketMonitorShowsTheEscapedSessionFromTheMainWindow)
{
    // An extended read from the unpaced radio: 1024 blocks as fast as the
    // line goes, every frame shown whole, once and in order.
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    // The /pmon argument makes the packet monitor command available.
    pmr::Tfrm4100& w = Start({QStringLiteral("/pmon")});
    w.Form().mnuPacketMonitor->trigger();
    ASSERT_TRUE(w.PacketMonitor().isVisible());
    w.PacketMonitor().SetMonitoring(true);
    sim_->ClearRequests();
    w.btnReadRadioClick();
    ASSERT_EQ(w.StatusText(1), QStringLiteral("Radio config loaded"));
    const auto requests = sim_->Requests();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Waits until the monitor shows one TX line for each request the simulator logged.
            return w.PacketMonitor().Form().mmoPacketMonitor->toPlainText().count(QStringLiteral("TX: "))
                   == static_cast<int>(requests.size());
        },
        5000));
    QCoreApplication::processEvents();
    const QStringList lines = w.PacketMonitor().Form().mmoPacketMonitor->toPlainText().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("TX: 03 00 00 00 FC 01 CC ")));
    QStringList reads, replies;
    for (const QString& line : lines) {
        // Lines ending in "04 CC " are the block read frames and their replies.
        if (line.startsWith(QStringLiteral("TX: ")) && line.endsWith(QStringLiteral("04 CC ")))
            reads << line;
        else if (line.startsWith(QStringLiteral("RX: ")) && line.endsWith(QStringLiteral("04 CC ")))
            replies << line;
    }
    ASSERT_EQ(reads.size(), 1024);
    ASSERT_EQ(replies.size(), 1024);
    const QByteArray memory = SimBytes();
    for (int i = 0; i < 1024; ++i) {
        // Each reply carries its block's address, in the order asked.
        const QStringList bytes = replies[i].mid(4).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Each reply line holds 13 bytes.
        ASSERT_EQ(bytes.size(), 13) << i;
        // Bytes 8 and 9 hold the block address, low byte first; for example block 3 gives 24,
        // shown as "18 00".
        EXPECT_EQ(bytes[8].toInt(nullptr, 16) + 256 * bytes[9].toInt(nullptr, 16), 8 * i) << i;
        // Byte 0 of a reply matches the last memory byte of its block, memory[8*i+7].
        EXPECT_EQ(bytes[0].toInt(nullptr, 16), static_cast<uint8_t>(memory[8 * i + 7])) << i;
    }
}

} // namespace
