// The "Upgrade Radio Software" page: controls, settings, voice
// identification and whole upgrades against the simulated boot loader.
#include "firmware/Upgrade.h"

#include "RadioSimulator.h"
#include "ScriptedDialogs.h"
#include "link/Win32port.h"
#include "platform/Settings.h"
#include "ui_Upgrade.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The ID code the simulator is set up with; Bench passes it to the page with SetIdCode so its runs
// pass the ID check.
const FlashUpgrade::IdCode kId = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD};

// Data in the last page only.
const char* const kLastPage =
    "S2140FFF00F0F3F6F9FCFF0205080B0E1114171A1D75\n"
    "S2140FFFF0FF0205080B0E1114171A1D202326292C95\n";

// Splits the help panel text into lines and drops empty ones, so a trailing newline does not yield
// an extra entry.
QStringList HelpLines(TUpgradePage& page)
{
    return page.HelpText()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// LED widgets expose their colour as the dynamic property "colour".
QString LedColour(QWidget* led)
{
    return led->property("colour").toString();
}

// True only if the file opens and every byte is written.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Little-endian: low byte first, as the WAV header needs.
void Put16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void Put32(QByteArray& b, uint32_t v)
{
    // Low 16 bits first, then the high 16 bits, giving a little-endian 32-bit value.
    Put16(b, int(v & 0xFFFF));
    Put16(b, int(v >> 16));
}

// 8-bit mono PCM.
QByteArray Wav8(int rate, int samples)
{
    QByteArray data;
    for (int i = 0; i < samples; ++i)
        data.append(char(128 + ((i % 20) < 10 ? 40 : -40)));
    QByteArray b("RIFF");
    // RIFF size counts everything after its 8-byte header: 4 for "WAVE", 24 for the fmt chunk and
    // 8 for the data chunk header make 36, plus the data.
    Put32(b, 36 + uint32_t(data.size()));
    b.append("WAVEfmt ");
    Put32(b, 16);
    // Format tag 1 (PCM), then one channel.
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, uint32_t(rate));
    // Byte rate equals the sample rate for one channel of one byte; block align 1 and 8 bits
    // follow. Wav8(8000, 4000) thus lasts 0.5 s, as LoadVoiceFile expects.
    Put32(b, uint32_t(rate));
    Put16(b, 1);
    Put16(b, 8);
    b.append("data");
    Put32(b, uint32_t(data.size()));
    b.append(data);
    return b;
}

// page holds references to port and dialogs, so both must be declared, and thus built, before it.
struct Page {
    explicit Page(Deliverable d = Deliverable::Telemetry) : port(d), page(d, port, dialogs) {}
    Win32Port port;
    ScriptedDialogs dialogs;
    TUpgradePage page;
    // Gives tests direct access to the page's generated form widgets.
    Ui::TUpgradePage& ui() { return page.Form(); }
};

TEST(UpgradePage, ControlTexts)
{
    Page p;
    auto& ui = p.ui();
    EXPECT_EQ(ui.Memo1->toPlainText().split(QLatin1Char('\n')),
              (QStringList{"Use this function to upgrade the Radio operating software.", "",
                           "First switch off the radio and remove the bottom cover.",
                           "Connect the special adapter KA207 into the 10 pin connector on the board.",
                           "Switch on the radio when ready and press the 'Upgrade' button to continue."}));
    EXPECT_TRUE(ui.Memo1->isReadOnly());
    EXPECT_EQ(ui.btnNext->text(), "Upgrade");
    // The seven stage labels are numbered 1 to 7 in order.
    const QLabel* stages[] = {ui.lblStage1, ui.lblStage2, ui.lblStage3, ui.lblStage4,
                              ui.lblStage5, ui.lblStage6, ui.lblStage7};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(stages[i]->text(), QStringLiteral("Stage %1").arg(i + 1));
    EXPECT_EQ(ui.lblFileOk->text(), "File not loaded.");
    EXPECT_EQ(ui.lblConnected->text(), "Not connected");
    EXPECT_EQ(ui.lblVersion->text(), "Version");
    EXPECT_EQ(ui.lblID->text(), "ID not checked");
    EXPECT_EQ(ui.lblErase->text(), "Device not erased");
    EXPECT_EQ(ui.lblWrite->text(), "New file not written");
    EXPECT_EQ(ui.lblVerify->text(), "New file not verified");
    for (QWidget* led : {(QWidget*)ui.ledFileOk, (QWidget*)ui.ledConnected, (QWidget*)ui.ledVersion,
                         (QWidget*)ui.ledID, (QWidget*)ui.ledErase, (QWidget*)ui.ledWrite,
                         (QWidget*)ui.ledVerify})
        EXPECT_EQ(LedColour(led), "white") << led->objectName().toStdString();
    EXPECT_EQ(ui.rdgrpMaxBdRate->title(), "Max baud rate");
    EXPECT_EQ(ui.rbBaud9600->text(), "9600");
    EXPECT_EQ(ui.rbBaud19200->text(), "19200");
    EXPECT_EQ(ui.rbBaud38400->text(), "38400");
    EXPECT_EQ(ui.rbBaud57600->text(), "57600");
    EXPECT_EQ(ui.chkVerify->text(), "Verify");
    EXPECT_EQ(ui.btnDump->text(), "Hex Dump");
    EXPECT_TRUE(ui.btnDump->isHidden());
    EXPECT_EQ(ui.gbVoiceId->title(), "Voice ID");
    EXPECT_EQ(ui.lblVoiceFile->text(), "File:");
    EXPECT_EQ(ui.BtnFileVoice->text(), "Load File");
    EXPECT_EQ(ui.lblSampleFreq->text(), "Sample Freq:");
    EXPECT_EQ(ui.lblLength->text(), "Length:");
    EXPECT_EQ(ui.chkVoiceId->text(), "Add voice ID");
    EXPECT_TRUE(ui.editWaveFileName->isReadOnly());
    EXPECT_FALSE(ui.gbVoiceId->isHidden());

    Page pmr(Deliverable::Pmr);
    // The Pmr deliverable hides the voice group entirely; the dump button is hidden for both.
    EXPECT_TRUE(pmr.ui().gbVoiceId->isHidden());
    EXPECT_TRUE(pmr.ui().btnDump->isHidden());
}

TEST(UpgradePage, HostHelpPanelIsUsed)
{
    Win32Port port(Deliverable::Telemetry);
    ScriptedDialogs dialogs;
    QTextEdit help;
    // When a host help panel is passed, the page writes its help lines there instead of to its own
    // panel.
    TUpgradePage page(Deliverable::Telemetry, port, dialogs, &help);
    EXPECT_EQ(page.HelpText(), &help);
    page.AddHelpLine("line");
    EXPECT_EQ(help.toPlainText(), "line");
}

TEST(UpgradePage, SettingsHandOver)
{
    struct Case {
        int stored;
        bool verify;
        int read;
    };
    // Rates outside 9600, 19200, 38400 and 57600 (12345, 0, -1, 115200) read back as 9600.
    const Case cases[] = {{9600, false, 9600},  {19200, true, 19200}, {38400, false, 38400},
                          {57600, true, 57600}, {12345, false, 9600}, {0, true, 9600},
                          {-1, false, 9600},    {115200, true, 9600}};
    Page p;
    for (const Case& c : cases) {
        // The opposite state is set first so a case cannot pass on what the previous case left.
        p.page.SetSettings(57600, !c.verify);
        p.page.SetSettings(c.stored, c.verify);
        int rate = -1;
        // Starts opposite to the expected value so GetSettings must write it.
        bool verify = !c.verify;
        p.page.GetSettings(rate, verify);
        EXPECT_EQ(rate, c.read) << c.stored;
        EXPECT_EQ(verify, c.verify) << c.stored;
    }
    // GetSettings reads the current control state, not only what SetSettings stored.
    p.ui().rbBaud38400->setChecked(true);
    p.ui().chkVerify->setChecked(false);
    int rate = 0;
    bool verify = true;
    p.page.GetSettings(rate, verify);
    EXPECT_EQ(rate, 38400);
    EXPECT_FALSE(verify);
}

TEST(UpgradePage, ProgressIsClampedToItsRange)
{
    Page p;
    p.page.SetProgressRange(10);
    // Values are clamped to [0, range]: 11 shows as 10 and -3 as 0.
    p.page.SetProgress(11);
    EXPECT_EQ(p.ui().progressAddress->value(), 10);
    p.page.SetProgress(-3);
    EXPECT_EQ(p.ui().progressAddress->value(), 0);
    p.page.SetProgress(4);
    EXPECT_EQ(p.ui().progressAddress->value(), 4);
}

TEST(UpgradePage, VoiceGroupOnlyForRadioTypeZero)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wav = dir.filePath("voice.wav");
    ASSERT_TRUE(WriteFile(wav, Wav8(8000, 4000)));
    Page p;
    // A voice file is loaded first so the clearing done by other radio types can be seen.
    p.dialogs.ChooseFile(wav);
    p.ui().BtnFileVoice->click();
    ASSERT_TRUE(p.ui().chkVoiceId->isChecked());

    for (int type : {1, 2, 5, -1}) {
        // Any type but 0 disables the group, unchecks and disables the checkbox and clears the
        // file name.
        p.page.SetRadioType(type);
        EXPECT_FALSE(p.ui().gbVoiceId->isEnabled()) << type;
        EXPECT_FALSE(p.ui().chkVoiceId->isChecked()) << type;
        EXPECT_FALSE(p.ui().chkVoiceId->isEnabled()) << type;
        EXPECT_TRUE(p.ui().editWaveFileName->text().isEmpty()) << type;
    }
    p.page.SetRadioType(0);
    EXPECT_TRUE(p.ui().gbVoiceId->isEnabled());
}

TEST(UpgradePage, LoadVoiceFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wav = dir.filePath("voice.wav");
    ASSERT_TRUE(WriteFile(wav, Wav8(8000, 4000)));
    const QString bad = dir.filePath("bad.wav");
    // Twelve bytes with a RIFX header instead of RIFF, which the loader must reject.
    ASSERT_TRUE(WriteFile(bad, QByteArray("RIFX\0\0\0\0WAVE", 12)));

    Page p;
    // The help panel is replaced, not appended to, when a voice file loads.
    p.page.AddHelpLine("old line");
    p.dialogs.ChooseFile(wav);
    p.ui().BtnFileVoice->click();
    ASSERT_EQ(p.dialogs.fileDialogs.size(), 1);
    EXPECT_FALSE(p.dialogs.fileDialogs[0].save);
    // Filters use the form "description|pattern".
    EXPECT_EQ(p.dialogs.fileDialogs[0].request.filter, "Wave File (*.wav)|*.wav");
    EXPECT_EQ(p.ui().editWaveFileName->text(), wav);
    EXPECT_EQ(p.ui().lblWaveSampleFreq->text(), "8000Hz");
    // 4000 samples at 8000 Hz is 0.5 seconds.
    EXPECT_EQ(p.ui().lblWaveLength->text(), "0.5secs");
    EXPECT_TRUE(p.ui().chkVoiceId->isEnabled());
    EXPECT_TRUE(p.ui().chkVoiceId->isChecked());
    EXPECT_EQ(HelpLines(p.page), QStringList{"Voice ID file loaded"});

    p.dialogs.ChooseFile(bad);
    p.ui().BtnFileVoice->click();
    EXPECT_EQ(p.ui().editWaveFileName->text(), bad);
    EXPECT_EQ(p.ui().lblWaveSampleFreq->text(), "---");
    EXPECT_EQ(p.ui().lblWaveLength->text(), "---");
    EXPECT_FALSE(p.ui().chkVoiceId->isEnabled());
    EXPECT_FALSE(p.ui().chkVoiceId->isChecked());
    EXPECT_EQ(HelpLines(p.page), QStringList{"Error loading Voice ID file."});

    // Whole seconds show no decimal.
    ASSERT_TRUE(WriteFile(wav, Wav8(8000, 16000)));
    p.dialogs.ChooseFile(wav);
    p.ui().BtnFileVoice->click();
    // 16000 samples at 8000 Hz is exactly 2 seconds.
    EXPECT_EQ(p.ui().lblWaveLength->text(), "2secs");

    // A cancelled dialog changes nothing.
    p.ui().BtnFileVoice->click();
    EXPECT_EQ(p.ui().editWaveFileName->text(), wav);
    EXPECT_TRUE(p.ui().chkVoiceId->isChecked());
}

TEST(UpgradePage, AddVoiceIdWithoutFileStops)
{
    Page p;
    p.ui().chkVoiceId->setChecked(true);
    // With voice ID checked but no file, the page reports the error before asking for a firmware
    // file, and the button keeps its caption.
    p.ui().btnNext->click();
    ASSERT_EQ(p.dialogs.messages.size(), 1);
    EXPECT_EQ(p.dialogs.messages[0].text, "No voice ID filename specified.");
    EXPECT_EQ(p.dialogs.messages[0].caption, "Error");
    EXPECT_TRUE(p.dialogs.fileDialogs.isEmpty());
    EXPECT_EQ(p.ui().btnNext->text(), "Upgrade");
}

TEST(UpgradePage, CancelledFileDialogAndBadFile)
{
    Page p;
    // No file queued: the dialog is requested and the file stage is left as it was.
    p.ui().btnNext->click();
    ASSERT_EQ(p.dialogs.fileDialogs.size(), 1);
    const auto& request = p.dialogs.fileDialogs[0].request;
    EXPECT_EQ(request.title, "Open programming file...");
    EXPECT_EQ(request.filter, "Motorola S file (*.mot)|*.mot");
    EXPECT_EQ(request.defaultExtension, "*.mot");
    EXPECT_EQ(p.ui().lblFileOk->text(), "File not loaded.");

    p.dialogs.ChooseFile("/nonexistent/dir/firmware.mot");
    // A path that cannot be opened fails the file stage and leaves Connect white.
    p.ui().btnNext->click();
    EXPECT_EQ(p.ui().lblFileOk->text(), "Error opening file");
    EXPECT_EQ(LedColour(p.ui().ledFileOk), "red");
    EXPECT_EQ(LedColour(p.ui().ledConnected), "white");
}

// Builds the simulator, then the page whose port opens the simulator's pseudo-terminal; each
// RunningChanged is recorded, and the button caption is captured when running starts.
struct Bench {
    explicit Bench(Deliverable d = Deliverable::Telemetry) : sim(Options()), p(d)
    {
        started = dir.isValid() && sim.Start()
                  && p.port.OpenDevice(QString::fromStdString(sim.SlavePath()));
        p.page.SetIdCode(kId);
        QObject::connect(&p.page, &TUpgradePage::RunningChanged, [this](bool running) {
            changes.push_back(running);
            if (running)
                captionWhileRunning = p.ui().btnNext->text();
        });
        firmware = dir.filePath("firmware.mot");
        // started also needs the firmware file, which holds data in the last page only.
        started = started && WriteFile(firmware, kLastPage);
    }
    // Boot-loader simulator holding kId with a 50 ms erase delay.
    static SimOptions Options()
    {
        SimOptions options;
        options.bootloader = true;
        options.idCode = Bytes(kId.begin(), kId.end());
        options.eraseMs = 50;
        return options;
    }

    QTemporaryDir dir;
    RadioSimulator sim;
    Page p;
    QString firmware;
    std::vector<bool> changes;
    QString captionWhileRunning;
    bool started = false;
};

TEST(UpgradePage, AFileWithNoDataForTheRadioStopsBeforeTheRun)
{
    // Lower-case records: nothing for the radio, so nothing goes to it.
    Bench b;
    ASSERT_TRUE(b.started) << b.sim.Error();
    const QString empty = b.dir.filePath("lower.mot");
    ASSERT_TRUE(WriteFile(empty, "s2140c0000000102030405060708090a0b0c0d0e0f67\n"));
    b.p.dialogs.ChooseFile(empty);
    b.p.ui().btnNext->click();
    EXPECT_EQ(b.p.ui().lblFileOk->text(), "No data for the radio in this file");
    EXPECT_EQ(LedColour(b.p.ui().ledFileOk), "red");
    EXPECT_EQ(LedColour(b.p.ui().ledConnected), "white");
    // The page never enters the running state and the simulator receives no byte.
    EXPECT_TRUE(b.changes.empty());
    EXPECT_TRUE(b.sim.WireReceived().empty());
}

TEST(UpgradePage, FullUpgradeWithVerify)
{
    Bench b;
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.p.page.SetSettings(19200, true);
    b.p.dialogs.ChooseFile(b.firmware);
    b.p.ui().btnNext->click();

    // Exactly one start and one stop.
    EXPECT_EQ(b.changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(b.captionWhileRunning, "Cancel");
    EXPECT_EQ(b.p.ui().btnNext->text(), "Upgrade");
    EXPECT_FALSE(b.p.page.Running());
    EXPECT_EQ(HelpLines(b.p.page), (QStringList{"Programming 000FFF00 - 000FFFFF",
                                                "Verifying 000FFF00 - 000FFFFF", "Flash update complete."}));
    auto& ui = b.p.ui();
    EXPECT_EQ(ui.lblFileOk->text(), "File Loaded");
    EXPECT_EQ(ui.lblConnected->text(), "Connected");
    EXPECT_EQ(ui.lblVersion->text(), "BL v1.00");
    EXPECT_EQ(ui.lblID->text(), "ID Check Passed");
    EXPECT_EQ(ui.lblErase->text(), "Erased");
    EXPECT_EQ(ui.lblWrite->text(), "Programmed");
    EXPECT_EQ(ui.lblVerify->text(), "Verified");
    for (QWidget* led : {(QWidget*)ui.ledFileOk, (QWidget*)ui.ledConnected, (QWidget*)ui.ledVersion,
                         (QWidget*)ui.ledID, (QWidget*)ui.ledErase, (QWidget*)ui.ledWrite,
                         (QWidget*)ui.ledVerify})
        EXPECT_EQ(LedColour(led), "green") << led->objectName().toStdString();
    // The file covers only the last page, 0xFFF00 to 0xFFFFF, so the progress range is 0..0.
    EXPECT_EQ(ui.progressAddress->maximum(), 0);
    EXPECT_EQ(b.sim.ProgrammedPages(), (std::vector<int>{0xFFF00}));
    EXPECT_EQ(b.sim.BootSpeed(), 9600);
}

TEST(UpgradePage, VoiceIsMergedAtE0000)
{
    Bench b;
    ASSERT_TRUE(b.started) << b.sim.Error();
    const QString wav = b.dir.filePath("voice.wav");
    ASSERT_TRUE(WriteFile(wav, Wav8(8000, 1000)));
    b.p.dialogs.ChooseFile(wav);
    b.p.ui().BtnFileVoice->click();
    ASSERT_TRUE(b.p.ui().chkVoiceId->isChecked());

    b.p.dialogs.ChooseFile(b.firmware);
    b.p.ui().btnNext->click();
    EXPECT_EQ(HelpLines(b.p.page).last(), "Flash update complete.");
    // Imports the same wave file again to get the block the page should have merged.
    WavImport voice;
    ASSERT_TRUE(voice.Import(wav));
    const Bytes flash = b.sim.Flash();
    ASSERT_EQ(flash.size(), size_t(FlashImage::kSize));
    // Offset 0x20000 from the image start at 0xC0000 is 0xE0000; programming then starts there and
    // still ends at the firmware's last page.
    EXPECT_TRUE(std::equal(voice.Block().begin(), voice.Block().end(), flash.begin() + 0x20000));
    EXPECT_EQ(b.sim.ProgrammedPages().front(), 0xE0000);
    EXPECT_EQ(b.sim.ProgrammedPages().back(), 0xFFF00);
}

TEST(UpgradePage, UnreadableVoiceFileStopsBeforeRunning)
{
    Bench b;
    ASSERT_TRUE(b.started) << b.sim.Error();
    const QString wav = b.dir.filePath("voice.wav");
    ASSERT_TRUE(WriteFile(wav, Wav8(8000, 1000)));
    b.p.dialogs.ChooseFile(wav);
    b.p.ui().BtnFileVoice->click();
    // The file is removed after loading, so the upgrade must fail when it reads the wave file
    // again.
    ASSERT_TRUE(QFile::remove(wav));

    b.p.dialogs.ChooseFile(b.firmware);
    b.p.ui().btnNext->click();
    ASSERT_EQ(b.p.dialogs.messages.size(), 1);
    EXPECT_EQ(b.p.dialogs.messages[0].text, "Error reading voice ID wavefile: \n" + wav);
    EXPECT_EQ(b.p.dialogs.messages[0].caption, "Error");
    // The error comes before the run: no RunningChanged and no page programmed.
    EXPECT_TRUE(b.changes.empty());
    EXPECT_TRUE(b.sim.ProgrammedPages().empty());
}

TEST(UpgradePage, CancelFromTheButtonWhileRunning)
{
    Bench b(Deliverable::Pmr);
    ASSERT_TRUE(b.started) << b.sim.Error();
    b.p.dialogs.ChooseFile(b.firmware);
    // Pressed again from the events processed during the run: first while
    // the file loads (ignored), then once the sequence runs (cancels).
    int earlyPresses = 0;
    bool cancelPressed = false;
    // Clicks the button from a zero-delay timer; while not yet running the click is ignored and
    // the press reschedules itself, once running it cancels. The timers fire only from events
    // processed during the run.
    std::function<void()> press = [&] {
        const bool running = b.p.page.Running();
        b.p.ui().btnNext->click();
        if (running) {
            cancelPressed = true;
            return;
        }
        ++earlyPresses;
        QTimer::singleShot(0, &b.p.page, press);
    };
    QTimer::singleShot(0, &b.p.page, press);
    // This click starts the upgrade and returns only after the run ends, so the checks below see
    // the final state.
    b.p.ui().btnNext->click();
    EXPECT_TRUE(cancelPressed);
    EXPECT_GE(earlyPresses, 1);
    // The cancel came before the erase: the radio keeps its firmware.
    EXPECT_EQ(HelpLines(b.p.page), (QStringList{"Flash update cancelled.", "Reset comms to 9600Bd"}));
    EXPECT_FALSE(b.sim.Erased());
    EXPECT_TRUE(b.sim.ProgrammedPages().empty());
    EXPECT_EQ(b.p.ui().btnNext->text(), "Upgrade");
    EXPECT_EQ(b.changes, (std::vector<bool>{true, false}));
    // Only the one file dialog: the second press cancelled instead of starting.
    EXPECT_EQ(b.p.dialogs.fileDialogs.size(), 1);
}

TEST(FlashIdCodeSetting, ReadFromThePortKey)
{
    struct Case {
        Deliverable d;
        const char* value; // null: not written
        FlashUpgrade::IdCode id;
    };
    // All 0xFF is the value expected whenever no valid code is stored.
    const FlashUpgrade::IdCode blank = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Valid values are exactly 14 hex digits in either case; wrong length, a non-hex character, a
    // prefix, a space or an empty string all give blank.
    const Case cases[] = {
        {Deliverable::Telemetry, nullptr, blank},
        {Deliverable::Telemetry, "0123456789ABCD", kId},
        {Deliverable::Pmr, "0123456789abcd", kId},
        {Deliverable::Pmr, "00000000000000", {0, 0, 0, 0, 0, 0, 0}},
        {Deliverable::Telemetry, "0123456789ABC", blank},
        {Deliverable::Telemetry, "0123456789ABCDE", blank},
        {Deliverable::Telemetry, "0123456789ABCG", blank},
        {Deliverable::Telemetry, "0x23456789ABCD", blank},
        {Deliverable::Telemetry, " 123456789ABCD", blank},
        {Deliverable::Telemetry, "", blank},
    };
    for (const Case& c : cases) {
        // Each deliverable has its own settings key.
        const QString key = c.d == Deliverable::Pmr ? "\\Zyn\\Ql4100P\\Port" : "\\Zyn\\Ql4100t\\Port";
        // Removing the settings file makes the cases without a value see nothing stored.
        QFile::remove(Settings(key).FileName());
        if (c.value) {
            Settings settings(key);
            ASSERT_TRUE(settings.Open(true));
            ASSERT_TRUE(settings.WriteString("FlashIdCode", QString::fromLatin1(c.value)));
        }
        EXPECT_EQ(ReadFlashIdCode(c.d), c.id) << (c.value ? c.value : "(none)");
    }
    // Each program reads its own key.
    QFile::remove(Settings("\\Zyn\\Ql4100P\\Port").FileName());
    {
        Settings settings("\\Zyn\\Ql4100t\\Port");
        ASSERT_TRUE(settings.Open(true));
        ASSERT_TRUE(settings.WriteString("FlashIdCode", "0123456789ABCD"));
    }
    // A code stored under one deliverable's key is not seen by the other.
    EXPECT_EQ(ReadFlashIdCode(Deliverable::Pmr), blank);
    EXPECT_EQ(ReadFlashIdCode(Deliverable::Telemetry), kId);
}

} // namespace
