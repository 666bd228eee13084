// The command-line programmer: its command line and progress display in
// process, and the ql41 executable end to end against simulated radios on
// pseudo-terminals.
#include "cli/Console.h"
#include "cli/Options.h"
#include "platform/PortNames.h"
#include "platform/SerialDevice.h"
#include "platform/Settings.h"
#include "pmr/ChannelCsv.h"
#include "pmr/ChannelRules.h"
#include "pmr/Chdata.h"
#include "pmr/Ctcss.h"
#include "radio/Programmer.h"
#include "radio/Radiotype.h"
#include "telemetry/Eeprom.h"
#include "RadioSimulator.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <grp.h>
#include <unistd.h>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Family = SimOptions::Family;
using testfiles::Pattern;
using testfiles::ReadFile;
using testfiles::WriteFile;

// ---- command line ----------------------------------------------------------

struct ParseCase {
    // The command line as ParseCliOptions receives it, with no program name in front.
    QStringList args;
    // Checks only the fields its case is about; the rest of the parsed options go unchecked.
    std::function<void(const CliOptions&)> check;
};

TEST(CliOptions, AcceptedCommandLines)
{
    const ParseCase cases[] = {
        {{"ident"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.command, "ident");
             // With neither --port nor --device the port kind is Saved;
             // WithoutAPortOptionItSaysWhichPortAndDevice runs that case end to end.
             EXPECT_EQ(o.port, CliOptions::Port::Saved);
             EXPECT_FALSE(o.program.has_value());
             EXPECT_FALSE(o.yes);
         }},
        {{"--port", "com12", "ident"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.port, CliOptions::Port::Number);
             // Lower-case com12 is taken: the COM prefix matches without regard to case and the
             // number is kept as 12.
             EXPECT_EQ(o.portNumber, 12);
         }},
        {{"--port=COM256", "ports"}, [](const CliOptions& o) { EXPECT_EQ(o.portNumber, 256); }},
        {{"--port", "AUTO", "ident"}, [](const CliOptions& o) { EXPECT_EQ(o.port, CliOptions::Port::Auto); }},
        {{"--device", "/dev/ttyUSB0", "read", "-o", "out.mem"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.port, CliOptions::Port::Device);
             EXPECT_EQ(o.devicePath, "/dev/ttyUSB0");
             EXPECT_EQ(o.command, "read");
             EXPECT_EQ(o.output, "out.mem");
         }},
        {{"--program", "pmr", "--yes", "write", "a.mem"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.program, Deliverable::Pmr);
             EXPECT_TRUE(o.yes);
             EXPECT_EQ(o.file, "a.mem");
         }},
        // Options may follow the command; "--" ends them.
        {{"verify", "--program=telemetry", "--", "-odd.mem"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.program, Deliverable::Telemetry);
             EXPECT_EQ(o.file, "-odd.mem");
         }},
        {{"flash", "fw.mot", "--baud", "57600", "--verify", "--voice", "id.wav"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.file, "fw.mot");
             EXPECT_EQ(o.baud, 57600);
             EXPECT_TRUE(o.verify);
             EXPECT_EQ(o.voiceFile, "id.wav");
         }},
        {{"flash", "fw.mot"},
         [](const CliOptions& o) {
             // Without --baud the flash rate is 9600, and verify stays off unless it is asked for.
             EXPECT_EQ(o.baud, 9600);
             EXPECT_FALSE(o.verify);
         }},
        {{"info", "a.mem"}, [](const CliOptions& o) { EXPECT_EQ(o.file, "a.mem"); }},
        {{"write", "a.mem", "--verify"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.command, "write");
             EXPECT_TRUE(o.verify);
         }},
        {{"write", "a.mem"}, [](const CliOptions& o) { EXPECT_FALSE(o.verify); }},
        {{"read", "-o", "-"}, [](const CliOptions& o) { EXPECT_EQ(o.output, "-"); }},
        {{"bogus", "--help"},
         [](const CliOptions& o) {
             // --help wins over an unknown command: parsing succeeds, and helpCommand stays empty
             // because bogus names no command, which leaves the general help.
             EXPECT_TRUE(o.help);
             EXPECT_TRUE(o.helpCommand.isEmpty());
         }},
        // A command's own --help.
        {{"read", "--help"},
         [](const CliOptions& o) {
             EXPECT_TRUE(o.help);
             EXPECT_EQ(o.helpCommand, "read");
         }},
        // The options of every command may follow it as well.
        {{"ident", "--port", "COM3", "--yes", "--program", "telemetry"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.command, "ident");
             EXPECT_EQ(o.port, CliOptions::Port::Number);
             EXPECT_EQ(o.portNumber, 3);
             EXPECT_TRUE(o.yes);
             EXPECT_EQ(o.program, Deliverable::Telemetry);
         }},
        {{"-h"}, [](const CliOptions& o) { EXPECT_TRUE(o.help); }},
        // The last of a repeated option counts.
        {{"--program", "pmr", "read", "-o", "a.mem", "-o", "b.mem", "--program", "telemetry"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.output, "b.mem");
             EXPECT_EQ(o.program, Deliverable::Telemetry);
         }},
        {{"--", "info", "-"}, [](const CliOptions& o) {
             // A leading -- turns everything after it into operands, so info is the command and -
             // is its file rather than an option.
             EXPECT_EQ(o.command, "info");
             EXPECT_EQ(o.file, "-");
         }},
        {{"channels", "export", "a.mem"},
         [](const CliOptions& o) {
             // A two-word command is stored as one string with a single space between the words,
             // the same form helpCommand takes.
             EXPECT_EQ(o.command, "channels export");
             EXPECT_EQ(o.file, "a.mem");
             // export with no -o leaves output empty; the end-to-end test below shows the CSV then
             // goes to standard output.
             EXPECT_TRUE(o.output.isEmpty());
         }},
        {{"channels", "export", "a.mem", "-o", "a.csv"}, [](const CliOptions& o) { EXPECT_EQ(o.output, "a.csv"); }},
        {{"channels", "import", "a.mem", "a.csv", "-o", "b.mem", "--yes"},
         [](const CliOptions& o) {
             EXPECT_EQ(o.command, "channels import");
             EXPECT_EQ(o.file, "a.mem");
             EXPECT_EQ(o.csvFile, "a.csv");
             EXPECT_EQ(o.output, "b.mem");
             EXPECT_TRUE(o.yes);
         }},
        {{"channels", "import", "-o", "b.mem", "a.mem", "a.csv"},
         [](const CliOptions& o) {
             // -o may sit between the command and its files without changing which operand is the
             // programming file and which is the CSV.
             EXPECT_EQ(o.file, "a.mem");
             EXPECT_EQ(o.csvFile, "a.csv");
         }},
        {{"channels", "export", "--help"},
         [](const CliOptions& o) {
             EXPECT_TRUE(o.help);
             EXPECT_EQ(o.helpCommand, "channels export");
         }},
        {{"channels", "--help"},
         [](const CliOptions& o) {
             EXPECT_TRUE(o.help);
             EXPECT_EQ(o.helpCommand, "channels");
         }},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        CliOptions o;
        QString error;
        // ASSERT ends the whole test at the first refused line, so a later case only runs once
        // every earlier one has parsed.
        ASSERT_TRUE(ParseCliOptions(c.args, o, error)) << error.toStdString();
        c.check(o);
    }
}

TEST(CliOptions, UsageErrors)
{
    // Each refused command line, paired with the exact message ParseCliOptions must leave in
    // error.
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{}, "no command given"},
        {{"frob"}, "unknown command 'frob'"},
        {{"read"}, "read needs -o FILE.mem"},
        {{"write"}, "write needs one file"},
        {{"verify", "a.mem", "b.mem"}, "verify needs one file"},
        {{"ident", "a.mem"}, "ident takes no file argument"},
        {{"--port", "COM0", "ident"}, "--port takes COM1..COM256 or auto, not 'COM0'"},
        {{"--port", "COM257", "ident"}, "--port takes COM1..COM256 or auto, not 'COM257'"},
        {{"--port", "/dev/ttyS0", "ident"}, "--port takes COM1..COM256 or auto, not '/dev/ttyS0'"},
        {{"--port", "COM1", "--device", "/dev/ttyS0", "ident"}, "give only one --port or --device"},
        {{"--program", "voice", "ident"}, "--program takes telemetry or pmr, not 'voice'"},
        {{"flash", "a.mot", "--baud", "115200"}, "--baud takes 9600, 19200, 38400 or 57600, not '115200'"},
        {{"write", "a.mem", "--baud", "9600"}, "--baud and --voice are for flash only"},
        {{"verify", "a.mem", "--verify"}, "--verify is for write and flash only"},
        {{"ident", "-o", "x.mem"}, "-o is for read, channels export, channels import, export, import and report only"},
        {{"--port", "auto", "flash", "a.mot"},
         "flash needs --port COMn or --device: a radio in its boot loader cannot be found with --port auto"},
        {{"--program", "pmr", "flash", "a.mot", "--voice", "v.wav"},
         "--voice: voice identification is for ql4100 radios only"},
        {{"--frobnicate", "ident"}, "unknown option '--frobnicate'"},
        {{"ident", "--port"}, "--port needs a value"},
        {{"--yes=1", "ident"}, "--yes takes no value"},
        {{"flash", "a.mot", "--verify=1"}, "--verify takes no value"},
        {{"read", "-o"}, "-o needs a value"},
        {{"flash", "a.mot", "--voice"}, "--voice needs a value"},
        {{"--port", "COM1", "--port", "COM2", "ident"}, "give only one --port or --device"},
        {{"ident", "--device", "/dev/ttyS0", "--port", "COM1"}, "give only one --port or --device"},
        {{"--device", "", "ident"}, "--device needs a device path"},
        {{"read", "-o", ""}, "-o needs a file name"},
        {{"flash", "a.mot", "--voice", ""}, "--voice needs a file name"},
        {{"write", ""}, "write needs one file"},
        {{"frob", "ident"}, "unknown command 'frob'"},
        {{"ident", "ports"}, "ident takes no file argument"},
        {{"--", "ident", "ports"}, "ident takes no file argument"},
        {{"ident", "--baud", "9600"}, "--baud and --voice are for flash only"},
        {{"info", "a.mem", "--voice=v.wav"}, "--baud and --voice are for flash only"},
        {{"write", "a.mem", "--verify=yes"}, "--verify takes no value"},
        {{"--verify", "write", "a.mem"}, "--verify must follow write"},
        // A command's own options follow it.
        {{"-o", "x.mem", "read"}, "-o must follow read"},
        {{"--baud", "9600", "flash", "a.mot"}, "--baud must follow flash"},
        {{"ident", "-x"}, "unknown option '-x'"},
        {{"--frob=1", "ident"}, "unknown option '--frob=1'"},
        {{"channels"}, "channels needs export or import"},
        {{"channels", "list"}, "channels takes export or import, not 'list'"},
        {{"channels", "export"}, "channels export needs one file"},
        {{"channels", "export", "a.mem", "b.csv"}, "channels export needs one file"},
        {{"channels", "import", "a.mem"}, "channels import needs FILE.mem and IN.csv"},
        {{"channels", "import", "a.mem", "a.csv", "b.csv", "-o", "b.mem"}, "channels import needs FILE.mem and IN.csv"},
        {{"channels", "import", "a.mem", "a.csv"}, "channels import needs -o OUT.mem"},
        {{"channels", "import", "a.mem", "a.csv", "-o", ""}, "-o needs a file name"},
        {{"-o", "a.csv", "channels", "export", "a.mem"}, "-o must follow channels export"},
        {{"channels", "export", "a.mem", "--verify"}, "--verify is for write and flash only"},
        {{"export"}, "export needs one file"},
        {{"import", "a.yaml"}, "import needs -o NEW.mem"},
        {{"import", "a.yaml", "-o", "b.mem", "--base", ""}, "--base needs a file name"},
        {{"export", "a.mem", "--base", "b.mem"}, "--base is for import only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        CliOptions o;
        QString error;
        // Both the refusal and its text are checked, so a line refused for some other reason still
        // fails the test.
        EXPECT_FALSE(ParseCliOptions(c.args, o, error));
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
}

// ---- progress display ------------------------------------------------------

// Standard error of a Console, captured in memory.
class CapturedConsole {
public:
    // open_memstream gives a FILE* that writes into a buffer it allocates and grows itself;
    // buffer_ and size_ are brought up to date on each flush and on close.
    explicit CapturedConsole(bool terminal)
    {
        err_ = open_memstream(&buffer_, &size_);
        // The same stream serves as both of the Console's streams, so everything it prints lands
        // in one buffer, in the order it was written.
        console = std::make_unique<Console>(err_, err_, terminal);
    }
    ~CapturedConsole()
    {
        // The Console goes first because it holds err_; the stream is closed before its buffer is
        // freed, because fclose may still write into it and move it.
        console.reset();
        std::fclose(err_);
        std::free(buffer_);
    }
    QString Text()
    {
        // The buffer pointer and size are current only after a flush, and the buffer may have
        // moved, so both are read after it.
        std::fflush(err_);
        return QString::fromLocal8Bit(buffer_, static_cast<qsizetype>(size_));
    }
    std::unique_ptr<Console> console;

private:
    std::FILE* err_ = nullptr;
    char* buffer_ = nullptr;
    size_t size_ = 0;
};

TEST(CliConsole, ElsewhereThanATerminalOneLinePerTenth)
{
    CapturedConsole c(false);
    c.console->BeginProgress("Reading from radio...");
    // Steps of 8 up to 2048 pass through every tenth, from 0% at the first step (8 of 2048) to
    // 100% at the last, so each of the eleven lines appears exactly once.
    for (int address = 8; address <= 2048; address += 8)
        c.console->Progress(Console::Percent(address, 2048));
    // Off a terminal the text ends in one newline after the 100% line; EndProgress adds no other
    // line.
    c.console->EndProgress();
    QStringList expected;
    for (int p = 0; p <= 100; p += 10)
        expected << QStringLiteral("Reading from radio... %1%").arg(p);
    EXPECT_EQ(c.Text(), expected.join('\n') + '\n');
}

TEST(CliConsole, AJumpPrintsTheTenthReached)
{
    CapturedConsole c(false);
    c.console->BeginProgress("Writing");
    // 37 reaches the 30% tenth, and 10% and 20% are skipped rather than printed one by one; 39
    // stays in that same tenth, so it prints nothing.
    c.console->Progress(37);
    c.console->Progress(39);
    // Err is called while the progress is still open, with no EndProgress, and its text still
    // starts on a line of its own.
    c.console->Err("Error writing to radio");
    EXPECT_EQ(c.Text(), "Writing 0%\nWriting 30%\nError writing to radio\n");
}

TEST(CliConsole, OnATerminalTheBarRedrawsItsLine)
{
    CapturedConsole c(true);
    c.console->BeginProgress("Reading");
    c.console->Progress(50);
    c.console->Progress(50); // unchanged: not drawn again
    c.console->Progress(100);
    c.console->Err("done");
    const QString text = c.Text();
    // Only three carriage returns for the calls 50, 50, 100: the repeated 50 adds none.
    EXPECT_EQ(text.count('\r'), 3);
    // No newline comes before a carriage return, so each redraw overwrites the same line instead
    // of starting a new one.
    EXPECT_FALSE(text.contains("\n\r"));
    // The bar holds 30 cells; at 50% 15 are filled, and the percent is right-aligned in four
    // places.
    EXPECT_TRUE(text.contains("[###############               ]  50%"));
    // Err ends the bar's line with a newline before its own text.
    EXPECT_TRUE(text.endsWith("[##############################] 100%\ndone\n"));
}

TEST(CliConsole, Percent)
{
    EXPECT_EQ(Console::Percent(0, 2048), 0);
    EXPECT_EQ(Console::Percent(1024, 2048), 50);
    // Percent is held to 0..100: 2056 of 2048 gives 100, -8 gives 0, and a total of 0 gives 100
    // instead of dividing by zero.
    EXPECT_EQ(Console::Percent(2056, 2048), 100);
    EXPECT_EQ(Console::Percent(-8, 2048), 0);
    EXPECT_EQ(Console::Percent(5, 0), 100);
}

// ---- the executable against simulated radios -------------------------------

struct CliResult {
    int code = -1; // -1: did not end normally
    QString out;
    QString err;
    QByteArray outBytes; // standard output as it came
};

// Runs ql41; its standard output goes to outputFile when one is given.
CliResult RunCli(const QStringList& args, const QString& outputFile = QString())
{
    QProcess p;
    if (!outputFile.isEmpty())
        p.setStandardOutputFile(outputFile);
    // QL41_CLI is a path string literal that the build supplies for the ql41 executable.
    p.start(QStringLiteral(QL41_CLI), args);
    CliResult r;
    // A child that never starts leaves code at -1 and all its text empty.
    if (!p.waitForStarted(10000))
        return r;
    // Standard input is closed, so anything ql41 reads from it meets end of file at once instead
    // of waiting for a test that never types.
    p.closeWriteChannel();
    // If two minutes pass the child is still running, the state test below fails and code stays
    // -1.
    p.waitForFinished(120000);
    if (p.exitStatus() == QProcess::NormalExit && p.state() == QProcess::NotRunning)
        r.code = p.exitCode();
    // When outputFile is set, the output went to that file, so outBytes stays empty here.
    r.outBytes = p.readAllStandardOutput();
    r.out = QString::fromLocal8Bit(r.outBytes);
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QByteArray Bytes(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

std::vector<uint8_t> Vector(const QByteArray& b)
{
    // Each char converts to uint8_t, so bytes above 0x7F keep their value instead of turning
    // negative.
    return std::vector<uint8_t>(b.begin(), b.end());
}

bool WroteToMemory(const RadioSimulator& sim)
{
    // A request with code 0x05 or 0x47 counts as a change to the radio's memory; the tests use
    // this to show that a command only read.
    for (const RadioSimulator::Request& r : sim.Requests())
        if (r.code == 0x05 || r.code == 0x47)
            return true;
    return false;
}

// Code of the radio's last request, waiting while more come until it is a
// session close (0x03): ql41 may end before the radio has acted on a close,
// which has no answer.
int LastRequestAfterClose(const RadioSimulator& sim)
{
    auto requests = sim.Requests();
    // The loop stops at a close, or when no further request arrives within two seconds; each wait
    // asks for one more request than have been seen so far.
    while (!requests.empty() && requests.back().code != 0x03 && sim.WaitForRequests(requests.size() + 1, 2000))
        requests = sim.Requests();
    // -1 means the radio received nothing at all.
    return requests.empty() ? -1 : requests.back().code;
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test writes its files in a fresh temporary folder that goes away with the fixture.
        ASSERT_TRUE(dir.isValid());
        // The backups of every read land here; start each test without any.
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Zyn").removeRecursively();
        // Both programs' port maps are deleted, so a COM mapping written by one test cannot lead
        // another test to a device.
        QFile::remove(Settings(PortNames::MapKey(Deliverable::Telemetry)).FileName());
        QFile::remove(Settings(PortNames::MapKey(Deliverable::Pmr)).FileName());
    }

    // Replaces any earlier simulator, which is destroyed when sim is reassigned; tweak runs after
    // the family is set, so it can change anything else.
    RadioSimulator& Start(Family family, const std::function<void(SimOptions&)>& tweak = {})
    {
        SimOptions options;
        options.family = family;
        if (tweak)
            tweak(options);
        sim = std::make_unique<RadioSimulator>(options);
        // EXPECT rather than ASSERT, because this function returns a reference and ASSERT can only
        // return from void functions.
        EXPECT_TRUE(sim->Start()) << sim->Error();
        return *sim;
    }
    // The path of the simulator's pseudo-terminal slave, which ql41 opens as its serial device.
    QString Device() const { return QString::fromStdString(sim->SlavePath()); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    CliResult Run(QStringList args, const QString& outputFile = QString())
    {
        // Prepended in reverse order, so the arguments start with --device PATH and the caller's
        // own follow.
        args.prepend(Device());
        args.prepend("--device");
        return RunCli(args, outputFile);
    }
    // The simulated radio's memory with a pattern from address 100 on; the
    // identification bytes below it stay as the factory left them.
    QByteArray PatternedMemory(int seed)
    {
        QByteArray memory = Bytes(sim->Memory());
        // The pattern covers the memory from 100 to its end, so the result keeps the memory's
        // size: 1948 pattern bytes for a 2048-byte telemetry radio.
        const QByteArray pattern = Pattern(static_cast<int>(memory.size()) - 100, seed);
        memory.replace(100, pattern.size(), pattern);
        return memory;
    }
    static QStringList Backups(const QString& program)
    {
        // Backups lie under the generic data location in Zyn/<program>/backups; SetUp empties the
        // Zyn folder, so the list holds only this test's backups.
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Zyn/" + program + "/backups";
        QStringList paths;
        // entryList gives bare names, so each one is joined to the folder to make a full path.
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            paths << folder + '/' + name;
        return paths;
    }

    QTemporaryDir dir;
    std::unique_ptr<RadioSimulator> sim;
};

TEST_F(Cli, IdentPrintsTheRadioSummaryFactsOfEachFamily)
{
    const struct {
        Family family;
        int type; // written over the factory type byte unless -1
        QStringList extra;
        const char* expected;
    } cases[] = {
        {Family::Telemetry, -1, {},
         "Identity: QL4100T v2.10\nRadio type: Telemetry\nHardware: QL4100 UHF\n"},
        {Family::Data, -1, {}, "Identity: QL4100D v2.10\nRadio type: Data\nHardware: QL4100 UHF\n"},
        {Family::Repeater, -1, {},
         "Identity: QL4100T v2.10\nRadio type: Repeater Output\nHardware: QL4100 UHF\n"},
        {Family::Pmr, -1, {},
         "Identity: QL4100P v3.01\nRadio type: PMR\nHardware: QL4120U (450-520MHz) (new hd)\n"},
        // The P identity brings ql4100p's rules: it names a stunned radio.
        {Family::Pmr, 12, {},
         "Identity: QL4100P v3.01\nRadio type: Stunned radio\nHardware: QL4120U (450-520MHz) (new hd)\n"},
        {Family::Pmr, 12, {"--program", "telemetry"},
         "Identity: QL4100P v3.01\nRadio type: Unknown radio type\nHardware: QL4120U UHF\n"},
    };
    for (const auto& c : cases) {
        Start(c.family);
        // A negative type leaves the type byte as the simulator set it for the family.
        if (c.type >= 0)
            sim->SetMemory(RadioIdent::kRadioTypeAddress, {static_cast<uint8_t>(c.type)});
        SCOPED_TRACE(c.expected);
        // Extra options go before ident, and Run then puts --device in front of all of them.
        const CliResult r = Run(c.extra + QStringList{"ident"});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, c.expected);
        // ident must not have changed the radio's memory.
        EXPECT_FALSE(WroteToMemory(*sim));
    }
}

TEST_F(Cli, IdentFailsWhenARadioByteDoesNotCome)
{
    // Replies: the identity (connect), the identity again, then the bytes
    // at 50, 78 and 40 one by one.
    const struct {
        int replies;
        const char* out;
        const char* err;
    } cases[] = {
        {2, "Identity: QL4100T v2.10\n", "Unable to read from radio (no answer for addresses 50, 78, 40)\n"},
        {3, "Identity: QL4100T v2.10\n", "Unable to read from radio (no answer for addresses 78, 40)\n"},
        {4, "Identity: QL4100T v2.10\nRadio type: Telemetry\n", "Unable to read from radio (no answer for address 40)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replies);
        // failAfter is the number of replies before the radio goes silent; the lambda takes c by
        // reference, which is safe because Start calls it at once.
        Start(Family::Telemetry, [&](SimOptions& o) { o.failAfter = c.replies; });
        const CliResult r = Run({"ident"});
        // Each failure exits 1 after printing whatever was known up to that point.
        EXPECT_EQ(r.code, 1);
        // With 3 replies the byte at 50 came but no radio type is printed, and with 4 it is: the
        // type line needs the bytes at 50 and 78 both, and the hardware line needs the byte at 40.
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(Cli, ReadSavesExactlyTheRadiosMemoryAndKeepsABackup)
{
    for (Family family : {Family::Telemetry, Family::Pmr}) {
        const bool pmr = family == Family::Pmr;
        SCOPED_TRACE(pmr ? "pmr" : "telemetry");
        Start(family);
        // Each family gets a different seed, so one family's image cannot pass for the other's.
        const QByteArray memory = PatternedMemory(pmr ? 3 : 5);
        // The whole patterned image goes into the radio from address 0, so the saved file must
        // equal it byte for byte.
        sim->SetMemory(0, Vector(memory));
        const QString out = Path(pmr ? "p.mem" : "t.mem");

        const CliResult r = Run({"read", "-o", out});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // The default PMR radio is a "20" model with firmware 3: the
        // extended layout, all 8192 bytes.
        EXPECT_EQ(ReadFile(out), memory);
        EXPECT_TRUE(r.out.startsWith(pmr ? "Radio config loaded from QL4100P v3.01 (PMR, "
                                         : "Radio config loaded from QL4100T v2.10 (Telemetry, "));
        // Progress goes to standard error, while standard output carries the summary.
        EXPECT_TRUE(r.err.contains("Reading from radio... 100%"));
        const QStringList backups = Backups(pmr ? "Ql4100P" : "Ql4100t");
        // Exactly one backup is expected, since SetUp emptied the folder.
        ASSERT_EQ(backups.size(), 1);
        EXPECT_EQ(ReadFile(backups.first()), memory);
        EXPECT_TRUE(r.out.contains("Backup: " + backups.first()));
        EXPECT_FALSE(WroteToMemory(*sim));
        // The radio is asked who it is once: that answer also chose the rules.
        const auto requests = sim->Requests();
        // Counts the code 0x02 requests; a second one would mean the rules were chosen by asking
        // again.
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [](const RadioSimulator::Request& q) { return q.code == 0x02; }),
                  1);
    }
}

TEST_F(Cli, ReadToStandardOutputWritesOnlyTheImageThere)
{
    for (Family family : {Family::Telemetry, Family::Pmr}) {
        const bool pmr = family == Family::Pmr;
        SCOPED_TRACE(pmr ? "pmr" : "telemetry");
        Start(family);
        const QByteArray memory = PatternedMemory(pmr ? 7 : 8);
        sim->SetMemory(0, Vector(memory));

        const CliResult r = Run({"read", "-o", "-"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Standard output holds the raw image and nothing else; every message moves to standard
        // error.
        EXPECT_EQ(r.outBytes, memory);
        EXPECT_TRUE(r.err.contains(pmr ? "Radio config loaded from QL4100P v3.01 (PMR, "
                                       : "Radio config loaded from QL4100T v2.10 (Telemetry, "));
        // The byte count matches the image: 2048 for telemetry and 8192 for the default PMR radio.
        EXPECT_TRUE(r.err.contains(QStringLiteral("Written %1 bytes to standard output\n").arg(memory.size())));
        const QStringList backups = Backups(pmr ? "Ql4100P" : "Ql4100t");
        ASSERT_EQ(backups.size(), 1);
        EXPECT_TRUE(r.err.contains("Backup: " + backups.first() + "\n"));
        // The temporary folder stays empty, so - was not taken as a file name.
        EXPECT_TRUE(QDir(dir.path()).isEmpty()); // no file named "-"
    }
}

TEST_F(Cli, ReadToStandardOutputThatFailsWritesNothingThere)
{
    const struct {
        std::function<void(SimOptions&)> fault;
        const char* err;
    } cases[] = {
        {[](SimOptions& o) { o.silent = true; }, "Unable to read from radio\n"},
        {[](SimOptions& o) { o.failAfter = 60; }, "Error reading from radio\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        Start(Family::Telemetry, c.fault);
        // Both faults end in exit 1, with the message for that fault as the last text.
        const CliResult r = Run({"read", "-o", "-"});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.endsWith(QString::fromUtf8(c.err))) << r.err.toStdString();
        // Nothing reaches standard output unless the whole read succeeded.
        EXPECT_TRUE(r.outBytes.isEmpty());
    }

    // Standard output that takes nothing: the system's reason, and the
    // configuration is still kept in the backup.
    Start(Family::Telemetry);
    // /dev/full refuses every write with no space left on device, so writing the image to standard
    // output fails after the read has succeeded.
    const CliResult r = Run({"read", "-o", "-"}, "/dev/full");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("There is a problem writing the file: standard output (No space left on device)\n"))
        << r.err.toStdString();
    const QStringList backups = Backups("Ql4100t");
    ASSERT_EQ(backups.size(), 1);
    // The failure message ends by naming the backup, and the backup holds exactly the radio's
    // memory.
    EXPECT_TRUE(r.err.endsWith("The configuration read is kept in " + backups.first() + "\n"));
    EXPECT_EQ(ReadFile(backups.first()), Bytes(sim->Memory()));
}

TEST_F(Cli, WriteLeavesTheRadioHoldingTheFileFrom48)
{
    for (Family family : {Family::Telemetry, Family::Pmr}) {
        const bool pmr = family == Family::Pmr;
        SCOPED_TRACE(pmr ? "pmr" : "telemetry");
        const QString save = Path("saved.mem");
        // The simulator writes its memory to saveFile when the session closes, which gives the
        // bytes the radio kept.
        Start(family, [&](SimOptions& o) { o.saveFile = save.toStdString(); });
        const QByteArray before = Bytes(sim->Memory());
        QByteArray file = PatternedMemory(9);
        // Calibration and hardware bytes the file gets wrong: a write keeps
        // the radio's own.
        file[3] = static_cast<char>(before[3] ^ 0x55);
        // A hardware byte other than the radio's; the checks below expect the radio's own to
        // remain.
        file[RadioIdent::kHardwareAddress] = static_cast<char>(0x80);
        file[41] = 0x12;
        file[42] = 0x34;
        ASSERT_TRUE(WriteFile(Path("in.mem"), file));

        const CliResult r = Run({"write", Path("in.mem")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // The range ends at the image's last address: 2047 for 2048 bytes and 8191 for 8192.
        EXPECT_EQ(r.out, QStringLiteral("Written %1 to %2 (addresses 48-%3)\n")
                             .arg(Path("in.mem"), pmr ? "QL4100P v3.01" : "QL4100T v2.10")
                             .arg(pmr ? 8191 : 2047));

        // The radio saves its memory as the session closes.
        ASSERT_EQ(LastRequestAfterClose(*sim), 0x03);
        const QByteArray saved = ReadFile(save);
        ASSERT_EQ(saved.size(), file.size());
        // From 48 on, the radio holds the file; below 40 it holds its own bytes, and the hardware
        // byte too.
        EXPECT_EQ(saved.mid(48), file.mid(48));
        EXPECT_EQ(saved.left(40), before.left(40));
        EXPECT_EQ(saved[RadioIdent::kHardwareAddress], before[RadioIdent::kHardwareAddress]);
        // ql4100p sends two factory bytes with the configuration.
        EXPECT_EQ(saved.mid(41, 2), pmr ? file.mid(41, 2) : before.mid(41, 2));
    }
}

TEST_F(Cli, WriteVerifyReadsBackWhatWasWritten)
{
    for (Family family : {Family::Telemetry, Family::Pmr}) {
        const bool pmr = family == Family::Pmr;
        SCOPED_TRACE(pmr ? "pmr" : "telemetry");
        Start(family);
        ASSERT_TRUE(WriteFile(Path("in.mem"), PatternedMemory(11)));
        // --verify writes, then reads the written range back and compares it with the file.
        const CliResult r = Run({"write", Path("in.mem"), "--verify"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QString last = pmr ? "8191" : "2047";
        // For PMR the match also covers 41 and 42, the factory bytes the write sends.
        EXPECT_EQ(r.out, "Written " + Path("in.mem") + (pmr ? " to QL4100P v3.01" : " to QL4100T v2.10") +
                             " (addresses 48-" + last + ")\nThe radio matches " + Path("in.mem") + " (addresses " +
                             (pmr ? "41, 42, " : "") + "48-" + last + ")\n");
        EXPECT_TRUE(r.err.contains("Writing to radio... 100%\n"));
        EXPECT_TRUE(r.err.contains("Reading from radio... 100%\n"));
        // The range was read back after the last write, and no backup made.
        const auto requests = sim->Requests();
        const auto lastWrite = std::find_if(requests.rbegin(), requests.rend(),
                                            [](const RadioSimulator::Request& q) { return q.code == 0x05; });
        ASSERT_NE(lastWrite, requests.rend());
        int readAfter = 0;
        // Walking back from the end, counts the code 0x04 requests that came after the last 0x05.
        for (auto q = requests.rbegin(); q != lastWrite; ++q)
            readAfter += q->code == 0x04 ? 1 : 0;
        // One read per 8 bytes of the written range: (2048 - 48) / 8 = 250 for telemetry and (8192
        // - 48) / 8 = 1018 for PMR.
        EXPECT_EQ(readAfter, ((pmr ? 8192 : 2048) - 48) / 8);
        // The read-back of a verify keeps no backup.
        EXPECT_TRUE(Backups(pmr ? "Ql4100P" : "Ql4100t").isEmpty());
    }
}

TEST_F(Cli, WriteVerifyListsWhatTheRadioDidNotTake)
{
    const struct {
        Family family;
        int stuck;
        const char* line;
    } cases[] = {
        {Family::Telemetry, 300, "0x012C (300): file %1, radio %2\n"},
        {Family::Pmr, 6000, "0x1770 (6000): file %1, radio %2\n"},
        // One of the factory bytes a PMR write sends on its own.
        {Family::Pmr, 41, "0x0029 (41): file %1, radio %2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stuck);
        // stuckAt makes the simulator keep its byte at that address whatever is written there.
        Start(c.family, [&](SimOptions& o) { o.stuckAt = c.stuck; });
        QByteArray file = PatternedMemory(12);
        // The value the radio holds and keeps, taken before the write.
        const uint8_t held = sim->Memory()[static_cast<size_t>(c.stuck)];
        // XOR 0x5A makes the file ask for a value the radio will not take.
        file[c.stuck] = static_cast<char>(held ^ 0x5A);
        ASSERT_TRUE(WriteFile(Path("in.mem"), file));
        const CliResult r = Run({"write", Path("in.mem"), "--verify"});
        // A byte the radio did not take fails the command with exit 1, after the write has been
        // reported.
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        // Two upper-case hex digits after a lower-case 0x; masking with 0xFF keeps a negative char
        // from sign extension, so -1 prints as 0xFF.
        const auto hex = [](int v) { return QStringLiteral("0x%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper().replace("0X", "0x"); };
        EXPECT_TRUE(r.out.endsWith(QString::fromUtf8(c.line).arg(hex(held ^ 0x5A), hex(held)) + "1 byte differs between " +
                                   Path("in.mem") + " and the radio\n"))
            << r.out.toStdString();
        EXPECT_TRUE(r.out.startsWith("Written " + Path("in.mem")));
    }
}

TEST_F(Cli, WriteVerifyFailsWhenTheReadBackStops)
{
    // A plain write first, to count the replies it takes.
    Start(Family::Telemetry);
    ASSERT_TRUE(WriteFile(Path("in.mem"), PatternedMemory(13)));
    // A plain write of the same file to a fresh radio measures how many replies the write part
    // takes.
    ASSERT_EQ(Run({"write", Path("in.mem")}).code, 0);
    ASSERT_EQ(LastRequestAfterClose(*sim), 0x03);
    const int writeReplies = static_cast<int>(sim->Requests().size()) - 1; // the close has no answer

    // A new simulator that stops 20 replies past that count fails during the read-back, after the
    // write itself is done.
    Start(Family::Telemetry, [&](SimOptions& o) { o.failAfter = writeReplies + 20; });
    const CliResult r = Run({"write", Path("in.mem"), "--verify"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.startsWith("Written " + Path("in.mem")));
    // No match line is printed when the read-back stops.
    EXPECT_FALSE(r.out.contains("matches"));
    EXPECT_TRUE(r.err.endsWith("Error reading from radio\n")) << r.err.toStdString();
}

TEST_F(Cli, VerifyListsEachDifferenceWithBothValues)
{
    Start(Family::Telemetry);
    const QByteArray file = PatternedMemory(4);
    sim->SetMemory(0, Vector(file));
    ASSERT_TRUE(WriteFile(Path("t.mem"), file));

    // An unchanged radio matches over the range a write sends, 48 to 2047.
    CliResult r = Run({"verify", Path("t.mem")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "The radio matches " + Path("t.mem") + " (addresses 48-2047)\n");

    // Two bytes in the range a write sends, one below it (calibration).
    sim->SetMemory(300, {static_cast<uint8_t>(file[300] ^ 0xFF)});
    sim->SetMemory(2047, {0x5A});
    // Byte 10 differs as well but lies below 48, so verify does not report it.
    sim->SetMemory(10, {static_cast<uint8_t>(file[10] ^ 1)});
    r = Run({"verify", Path("t.mem")});
    EXPECT_EQ(r.code, 1);
    // file[300] is a char that may be negative; the mask turns it back into a byte before it is
    // printed.
    const auto hex = [](int v) { return QStringLiteral("0x%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper().replace("0X", "0x"); };
    // Differences come in address order, each with the file's value and then the radio's, followed
    // by a count with the plural.
    EXPECT_EQ(r.out, QStringLiteral("0x012C (300): file %1, radio %2\n"
                                    "0x07FF (2047): file %3, radio 0x5A\n"
                                    "2 bytes differ between %4 and the radio\n")
                         .arg(hex(file[300]), hex(file[300] ^ 0xFF), hex(file[2047]), Path("t.mem")));
    EXPECT_FALSE(WroteToMemory(*sim));
}

TEST_F(Cli, VerifyOfAPmrRadioCoversTheFactoryBytesAWriteSends)
{
    Start(Family::Pmr);
    QByteArray file = PatternedMemory(6);
    sim->SetMemory(0, Vector(file));
    // Flipping the low four bits of byte 41 puts a difference in a factory byte, outside 48 and
    // up.
    file[41] = static_cast<char>(file[41] ^ 0x0F);
    ASSERT_TRUE(WriteFile(Path("p.mem"), file));
    const CliResult r = Run({"verify", Path("p.mem")});
    EXPECT_EQ(r.code, 1);
    // Verify of a PMR radio compares 41 too, and reports it first because it is the lowest
    // address.
    EXPECT_TRUE(r.out.startsWith("0x0029 (41): file ")) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith("1 byte differs between " + Path("p.mem") + " and the radio\n"));
}

TEST_F(Cli, ARefusedQuestionExitsThreeAndWritesNothingYesGoesOn)
{
    // A telemetry configuration for a PMR radio: the firmware does not match.
    Start(Family::Pmr);
    ASSERT_TRUE(WriteFile(Path("t.mem"), ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"))));
    CliResult r = Run({"write", Path("t.mem")});
    // Exit 3 marks a question that was answered no because --yes was not given.
    EXPECT_EQ(r.code, 3);
    const QString question = FirmwareMismatchText("QL4100P v3.01", 0, 0);
    // The question text goes to standard error before anything else.
    EXPECT_TRUE(r.err.startsWith(question + "\n")) << r.err.toStdString();
    EXPECT_FALSE(WroteToMemory(*sim));

    r = Run({"--yes", "write", Path("t.mem")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // With --yes the question is still printed, followed by the line saying it was answered.
    EXPECT_TRUE(r.err.contains(question + "\nAnswered yes (--yes).\n"));
    // 2000 bytes from 48 is the whole written range of the 2048-byte telemetry file.
    EXPECT_EQ(Bytes(sim->Memory()).mid(48, 2000), ReadFile(Path("t.mem")).mid(48, 2000));
}

TEST_F(Cli, StunnedRadioIsRevivedOnlyWithYes)
{
    Start(Family::Pmr);
    sim->SetMemory(RadioIdent::kRadioTypeAddress, {RadioIdent::kTypeStunned});
    const QString out = Path("p.mem");
    ASSERT_TRUE(WriteFile(out, "old"));

    CliResult r = Run({"read", "-o", out});
    // Reading a stunned radio asks to revive it; without --yes ql41 stops with exit 3.
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(ProgrammerText::kReviveStunned) + "\n"));
    // The existing output file is left exactly as it was.
    EXPECT_EQ(ReadFile(out), "old");
    EXPECT_EQ(sim->Memory()[RadioIdent::kRadioTypeAddress], RadioIdent::kTypeStunned);
    EXPECT_FALSE(WroteToMemory(*sim));
    // The radio was not left in programming mode.
    EXPECT_EQ(LastRequestAfterClose(*sim), 0x03);

    r = Run({"--yes", "read", "-o", out});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // With --yes the radio's type becomes PMR, and the saved file is read after that, so it holds
    // the new type.
    EXPECT_EQ(sim->Memory()[RadioIdent::kRadioTypeAddress], RadioIdent::kTypePmr);
    EXPECT_EQ(ReadFile(out), Bytes(sim->Memory()));
}

TEST_F(Cli, ExtendedFileToARadioWithoutTheLayoutAsksFirst)
{
    Start(Family::Pmr);
    // 0x70: a QL4100, not a "20" model: only the short layout.
    ASSERT_FALSE(IsTwentyModel(DecodeHardware(Deliverable::Pmr, 0x70)));
    sim->SetMemory(RadioIdent::kHardwareAddress, {0x70});
    const QByteArray before = Bytes(sim->Memory());
    ASSERT_TRUE(WriteFile(Path("x.mem"), PatternedMemory(2))); // 8192 bytes: extended
    const CliResult r = Run({"write", Path("x.mem")});
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(ProgrammerText::kNinetyNineChannels) + "\n"));
    // The radio's memory is exactly as it was before.
    EXPECT_EQ(Bytes(sim->Memory()), before);
    EXPECT_FALSE(WroteToMemory(*sim));
}

TEST_F(Cli, SilentRadio)
{
    Start(Family::Telemetry, [](SimOptions& o) { o.silent = true; });
    const QString out = Path("t.mem");
    ASSERT_TRUE(WriteFile(out, "keep me"));
    CliResult r = Run({"read", "-o", out});
    EXPECT_EQ(r.code, 1);
    // A silent radio gives exit 1 and a one-line reason, the same for read, ident and write apart
    // from the verb.
    EXPECT_EQ(r.err, "Unable to read from radio\n");
    EXPECT_EQ(ReadFile(out), "keep me");
    // Only the old t.mem is in the folder, so no partial file was left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"t.mem"}); // no temporary left

    r = Run({"ident"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Unable to read from radio\n");

    ASSERT_TRUE(WriteFile(Path("w.mem"), ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"))));
    r = Run({"write", Path("w.mem")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Unable to write to radio\n");
}

TEST_F(Cli, ReadOfARadioOfAnotherType)
{
    // ql4100 takes only telemetry and data radios: an error, no question.
    Start(Family::Telemetry);
    // Type 7 is one that ql4100 does not take; the expected message is kWrongRadioType, with no
    // question.
    sim->SetMemory(RadioIdent::kRadioTypeAddress, {7});
    CliResult r = Run({"read", "-o", Path("t.mem")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, QString::fromUtf8(ProgrammerText::kWrongRadioType) + "\n");

    // ql4100p's rules, forced on a telemetry radio, ask whether to go on.
    sim->SetMemory(RadioIdent::kRadioTypeAddress, {RadioIdent::kTypeTelemetry});
    r = Run({"--program", "pmr", "read", "-o", Path("t.mem")});
    // Forcing --program pmr turns the same telemetry radio into a question, answered no: exit 3.
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(ProgrammerText::kNotPmr) + "\n"));
    // Refusing the question saves nothing, and the session still ends with a close.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(LastRequestAfterClose(*sim), 0x03);
}

TEST_F(Cli, RadioThatStopsAnsweringMidReadLeavesNoFile)
{
    // 60 replies is part way through a 2048-byte read.
    Start(Family::Telemetry, [](SimOptions& o) { o.failAfter = 60; });
    const CliResult r = Run({"read", "-o", Path("t.mem")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.endsWith("Error reading from radio\n")) << r.err.toStdString();
    // No output file and no backup: the failed read saved nothing.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(Backups("Ql4100t").isEmpty());
}

// Five pages from 0xC0000.
const char* const kFivePages =
    "S2140C0000000102030405060708090A0B0C0D0E0F67\n"
    "S2140C01000102030405060708090A0B0C0D0E0F1056\n"
    "S2140C020002030405060708090A0B0C0D0E0F101145\n"
    "S2140C0300030405060708090A0B0C0D0E0F10111234\n"
    "S2140C04000405060708090A0B0C0D0E0F1011121323\n";

// Sends Ctrl-C (SIGINT) to the child while it runs. A process that has
// ended has id 0, and kill(0, ...) would interrupt this test's whole process
// group (ctest and whatever started it): such a child is never signalled.
bool InterruptChild(const QProcess& p)
{
    const qint64 pid = p.processId();
    // Only a running child with a real id is signalled; the result says whether kill succeeded.
    if (p.state() != QProcess::Running || pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), SIGINT) == 0;
}

// Runs ql41 and sends it Ctrl-C (SIGINT) once its standard error shows
// text.
CliResult InterruptWhenShown(const QStringList& args, const QByteArray& text)
{
    QProcess p;
    p.start(QStringLiteral(QL41_CLI), args);
    CliResult r;
    if (!p.waitForStarted(10000))
        return r;
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    // Polls in 200 ms steps until the text appears, 30 s pass or the child ends on its own.
    while (!err.contains(text) && clock.elapsed() < 30000 && p.state() == QProcess::Running) {
        p.waitForReadyRead(200);
        err += p.readAllStandardError();
    }
    // The child is interrupted only if the text was seen; otherwise it is just waited for.
    if (err.contains(text))
        InterruptChild(p);
    p.waitForFinished(30000);
    // As in RunCli, code stays -1 unless the child ended normally within the wait.
    if (p.exitStatus() == QProcess::NormalExit && p.state() == QProcess::NotRunning)
        r.code = p.exitCode();
    r.outBytes = p.readAllStandardOutput();
    r.out = QString::fromLocal8Bit(r.outBytes);
    // Standard error read in the loop plus whatever came after it, so no text is lost.
    r.err = QString::fromLocal8Bit(err + p.readAllStandardError());
    return r;
}

TEST(CliHarness, AChildThatHasEndedIsNeverInterrupted)
{
    // SIGINT blocked here, so that one sent to this process group stays
    // pending where the test can see it instead of ending the run.
    sigset_t intOnly;
    sigemptyset(&intOnly);
    sigaddset(&intOnly, SIGINT);
    sigset_t old;
    // Blocks SIGINT in this thread, keeping the old mask to restore at the end.
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &intOnly, &old), 0);

    QProcess p;
    p.start(QStringLiteral(QL41_CLI), {"--help"});
    ASSERT_TRUE(p.waitForFinished(10000));
    // A finished QProcess reports id 0, the case InterruptChild must refuse.
    EXPECT_EQ(p.processId(), 0);
    EXPECT_FALSE(InterruptChild(p));

    sigset_t pending;
    sigpending(&pending);
    // A pending SIGINT here would mean a signal went to the process group.
    const bool interrupted = sigismember(&pending, SIGINT) == 1;
    if (interrupted) {
        int signal = 0;
        // sigwait takes the pending signal, so unblocking below does not deliver it.
        sigwait(&intOnly, &signal);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    EXPECT_FALSE(interrupted);
}

TEST_F(Cli, CtrlCCancelsTheReadLikeCancel)
{
    // Late replies make the read last seconds.
    Start(Family::Telemetry, [](SimOptions& o) { o.lateMs = 20; });
    const QString out = Path("t.mem");
    ASSERT_TRUE(WriteFile(out, "old"));
    // Ctrl-C is sent as soon as the first progress line shows, long before the read can end.
    const CliResult r = InterruptWhenShown({"--device", Device(), "read", "-o", out}, "Reading from radio... 0%");
    // Cancelling exits 1 and names the file left alone; the file is not written and no backup is
    // kept.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.endsWith("Read cancelled; nothing written to " + out + "\n")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("100%"));
    EXPECT_EQ(ReadFile(out), "old");
    EXPECT_TRUE(Backups("Ql4100t").isEmpty());
    // The session was closed as Cancel closes it.
    EXPECT_EQ(LastRequestAfterClose(*sim), 0x03);
}

TEST_F(Cli, CtrlCCancelsAReadToStandardOutput)
{
    Start(Family::Telemetry, [](SimOptions& o) { o.lateMs = 20; });
    const CliResult r = InterruptWhenShown({"--device", Device(), "read", "-o", "-"}, "Reading from radio... 0%");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.endsWith("Read cancelled; nothing written to standard output\n")) << r.err.toStdString();
    EXPECT_TRUE(r.outBytes.isEmpty());
}

TEST_F(Cli, CtrlCCancelsAFlashUpgradeBetweenPages)
{
    // At 9600 bit/s reading back every page takes minutes.
    Start(Family::Telemetry, [](SimOptions& o) {
        o.bootloader = true;
        o.eraseMs = 20;
        o.lineRate = 9600;
    });
    ASSERT_TRUE(WriteFile(Path("fw.mot"), kFivePages));
    // The interrupt comes when verification begins, so cancellation has to work between pages.
    const CliResult r =
        InterruptWhenShown({"--device", Device(), "flash", Path("fw.mot"), "--verify"}, "Verify: Verifying...");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Flash update cancelled.\n")) << r.err.toStdString();
    // Verification never finished.
    EXPECT_FALSE(r.err.contains("Verify: Verified"));
}

TEST_F(Cli, ReadIntoAFolderThatCannotTakeTheFileStartsNothing)
{
    Start(Family::Telemetry);
    // The missing folder is found before the port is touched: no request reaches the radio.
    const CliResult r = Run({"read", "-o", Path("missing/t.mem")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith("There is a problem writing the file: " + Path("missing/t.mem")));
    EXPECT_TRUE(sim->Requests().empty());
}

TEST_F(Cli, FilesThatCannotGoToARadio)
{
    Start(Family::Telemetry);
    QByteArray unknownType = ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"));
    // Type 5 in an otherwise valid telemetry file is a type that no program knows.
    unknownType[RadioIdent::kRadioTypeAddress] = 5;
    ASSERT_TRUE(WriteFile(Path("unknown.mem"), unknownType));
    // Byte 50 set to 0 marks a telemetry file, so its 1000 bytes are judged against ql4100's size
    // of 2048.
    ASSERT_TRUE(WriteFile(Path("short.mem"), Pattern(1000, 0).replace(50, 1, "\x00", 1)));
    QByteArray oddPmr = Pattern(3000, 1);
    // Type 2 marks a ql4100p file, and 3000 is neither of its sizes.
    oddPmr[RadioIdent::kRadioTypeAddress] = 2;
    ASSERT_TRUE(WriteFile(Path("odd.mem"), oddPmr));

    const struct {
        QStringList args;
        QString err;
    } cases[] = {
        {{"write", Path("unknown.mem")}, QString::fromUtf8(MemFile::kUnknownTypeText) + "\n"},
        {{"verify", Path("unknown.mem")}, QString::fromUtf8(MemFile::kUnknownTypeText) + "\n"},
        {{"write", Path("short.mem")},
         "There is a problem reading the file: " + Path("short.mem") + " (1000 bytes; a ql4100 file holds 2048)\n"},
        {{"write", Path("odd.mem")},
         "There is a problem reading the file: " + Path("odd.mem") + " (3000 bytes; a ql4100p file holds 2048 or "
                                                                     "8192)\n"},
        {{"write", Path("none.mem")}, "There is a problem reading the file: " + Path("none.mem") +
                                          " (No such file or directory)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = Run(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, c.err);
    }
    // Every refusal came before the radio was contacted.
    EXPECT_TRUE(sim->Requests().empty());
}

TEST_F(Cli, InfoDescribesAProgrammingFile)
{
    QByteArray repeater = ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"));
    // Setting 0x08 in the mode byte makes the telemetry file a repeater output.
    repeater[RadioIdent::kModeAddress] = static_cast<char>(repeater[RadioIdent::kModeAddress] | 0x08);
    ASSERT_TRUE(WriteFile(Path("r.mem"), repeater));
    // 8192 bytes of 0xFF with type 2 and hardware 0x80 make an extended PMR file.
    QByteArray extended(8192, '\xFF');
    extended[RadioIdent::kRadioTypeAddress] = 2;
    extended[RadioIdent::kHardwareAddress] = static_cast<char>(0x80);
    ASSERT_TRUE(WriteFile(Path("x.mem"), extended));

    const struct {
        QString file;
        const char* rest;
    } cases[] = {
        {Path("r.mem"),
         "Program: ql4100\nRadio type: Repeater Output\nHardware: QL4100 UHF\nLayout: 2048 bytes\nSize: 2048 bytes\n"},
        {QStringLiteral(QL41_SOURCE_DIR "/data/def41p.mem"),
         "Program: ql4100p\nRadio type: PMR\nHardware: QL4120U (403-477MHz) (new hd)\nLayout: short, 2048 "
         "bytes\nSize: 2048 bytes\n"},
        {Path("x.mem"),
         "Program: ql4100p\nRadio type: PMR\nHardware: QL4120U (450-520MHz) (old hd)\nLayout: extended (F/W "
         "version 3 features), 8192 bytes\nSize: 8192 bytes\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // info reads only the file, so it runs without a device.
        const CliResult r = RunCli({"info", c.file});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, "File: " + c.file + "\n" + c.rest);
    }
    const CliResult missing = RunCli({"info", Path("none.mem")});
    EXPECT_EQ(missing.code, 1);
    // A missing file exits 1 and prints nothing on standard output.
    EXPECT_TRUE(missing.out.isEmpty());
}

TEST_F(Cli, InfoNamesAPmrFilesRadioTypeAsFileInformationDoes)
{
    const struct {
        int type;
        int flags;
        const char* label;
    } cases[] = {
        {0, 0x00, "Telemetry"},
        {0, 0x28, "Repeater Input"},
        {0, 0x08, "Repeater Output"},
        {1, 0x00, "Data"},
        {2, 0x00, "PMR"},
        {12, 0x00, "Stunned radio"},
        {7, 0x00, "Unknown radio type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray file(8192, '\xFF'); // 8192 bytes: ql4100p's, whatever its type
        file[RadioIdent::kRadioTypeAddress] = static_cast<char>(c.type);
        // The mode byte's flags choose among the telemetry labels: 0x08 alone is repeater output,
        // and 0x28 is repeater input.
        file[RadioIdent::kModeAddress] = static_cast<char>(c.flags);
        ASSERT_TRUE(WriteFile(Path("p.mem"), file));
        const CliResult r = RunCli({"info", Path("p.mem")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Program: ql4100p\nRadio type: %1\n").arg(c.label)))
            << r.out.toStdString();
    }

    // ql4100's files keep its main window's words.
    QByteArray telemetry = ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"));
    // In a telemetry file type 12 is Unknown, where a ql4100p file names it Stunned radio.
    telemetry[RadioIdent::kRadioTypeAddress] = 12;
    ASSERT_TRUE(WriteFile(Path("t.mem"), telemetry));
    const CliResult r = RunCli({"info", Path("t.mem")});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains("Program: ql4100\nRadio type: Unknown\n")) << r.out.toStdString();
}

TEST_F(Cli, InfoRefusesAFileThatIsNotAProgrammingFile)
{
    ASSERT_TRUE(WriteFile(Path("empty.mem"), QByteArray()));
    QByteArray odd = Pattern(3000, 1);
    odd[RadioIdent::kRadioTypeAddress] = 2;
    ASSERT_TRUE(WriteFile(Path("odd.mem"), odd));
    const struct {
        QStringList args;
        QString err;
    } cases[] = {
        {{"info", Path("empty.mem")},
         "There is a problem reading the file: " + Path("empty.mem") + " (0 bytes; not a programming file)\n"},
        {{"--program", "pmr", "info", Path("empty.mem")},
         "There is a problem reading the file: " + Path("empty.mem") + " (0 bytes; not a programming file)\n"},
        {{"--program", "telemetry", "info", Path("empty.mem")},
         "There is a problem reading the file: " + Path("empty.mem") + " (0 bytes; not a programming file)\n"},
        // PMR by its type, and a size ql4100p does not load.
        {{"info", Path("odd.mem")},
         "There is a problem reading the file: " + Path("odd.mem") + " (3000 bytes; a ql4100p file holds 2048 or "
                                                                     "8192)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, c.err);
        // A refused file prints nothing on standard output.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

TEST_F(Cli, PortAutoFindsTheRadioThroughThePortMap)
{
    Start(Family::Pmr);
    // The radio is PMR, yet it is reached through the telemetry program's map.
    Settings map(PortNames::MapKey(Deliverable::Telemetry));
    ASSERT_TRUE(map.Open(true));
    // COM1-3 lead nowhere; the scan goes on to COM4.
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(map.WriteString(QStringLiteral("COM%1").arg(n), Path(QStringLiteral("nothing%1").arg(n))));
    // COM4 leads to the simulator's device.
    ASSERT_TRUE(map.WriteString("COM4", Device()));

    CliResult r = RunCli({"--port", "auto", "ident"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // auto reports on standard error the first port where a radio answered, with its device.
    EXPECT_EQ(r.err, "Radio found on COM4 (" + Device() + ")\n");
    EXPECT_TRUE(r.out.startsWith("Identity: QL4100P v3.01\nRadio type: PMR\n"));

    r = RunCli({"--port", "COM4", "read", "-o", Path("p.mem")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ReadFile(Path("p.mem")), Bytes(sim->Memory()));

    // ports lists COM numbers whose mapped device exists; the three paths that lead nowhere are
    // left out.
    r = RunCli({"ports"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains("COM4   " + Device() + "\n"));
    EXPECT_FALSE(r.out.contains("nothing"));

    r = RunCli({"--port", "COM2", "ident"});
    EXPECT_EQ(r.code, 1);
    // An explicit port whose mapped path is missing names both the port and the path, with the
    // system's reason.
    EXPECT_EQ(r.err, "Unable to open COM2 (" + Path("nothing2") + "): No such file or directory\n");
}

TEST_F(Cli, OpenFailuresNameTheDeviceAndTheSystemsReason)
{
    Start(Family::Telemetry);
    // Another holds the radio's line.
    SerialDevice holder;
    // Holding the simulator's line open here makes ql41's own open fail as busy.
    ASSERT_TRUE(holder.Open(Device()));
    // An ordinary file opens but is not a terminal, so setting it up as a serial line fails with
    // that reason.
    ASSERT_TRUE(WriteFile(Path("plain"), "not a terminal"));
    ASSERT_TRUE(WriteFile(Path("fw.mot"), kFivePages));
    ASSERT_TRUE(WriteFile(Path("t.mem"), ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"))));

    const struct {
        QStringList args;
        QString err;
    } cases[] = {
        {{"--device", Device(), "ident"}, "Unable to open " + Device() + ": Device or resource busy\n"},
        {{"--device", Device(), "write", Path("t.mem")}, "Unable to open " + Device() + ": Device or resource busy\n"},
        {{"--device", Device(), "flash", Path("fw.mot")},
         "File: File Loaded\nUnable to open " + Device() + ": Device or resource busy\n"},
        {{"--device", Path("none"), "read", "-o", Path("out.mem")},
         "Unable to open " + Path("none") + ": No such file or directory\n"},
        {{"--device", Path("plain"), "ident"}, "Unable to open " + Path("plain") + ": Inappropriate ioctl for device\n"},
        {{"--port", "COM200", "ident"}, "Unable to open COM200 (no device for this port number)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, c.err);
        // No open failure prints anything on standard output.
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_TRUE(sim->Requests().empty());
}

TEST_F(Cli, APortItMayNotOpenSaysPermissionDenied)
{
    ASSERT_TRUE(WriteFile(Path("locked"), ""));
    // No permission bits at all, so only a process that ignores them could open the file.
    ASSERT_TRUE(QFile::setPermissions(Path("locked"), QFile::Permissions()));
    QProcess p;
    // Root opens whatever it likes: ql41 runs as nobody then.
    if (geteuid() == 0)
        p.setChildProcessModifier([] {
            // Groups and group id are dropped before the user id, because after setuid the process
            // may no longer change them; exit 99 makes a failure to drop show up as a wrong exit
            // code.
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(99);
        });
    p.start(QStringLiteral(QL41_CLI), {"--device", Path("locked"), "ident"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    // endsWith leaves room for any line that comes before the failure.
    EXPECT_TRUE(err.endsWith("Unable to open " + Path("locked") + ": Permission denied\n")) << err.toStdString();
}

TEST_F(Cli, WithoutAPortOptionItSaysWhichPortAndDevice)
{
    Start(Family::Pmr);
    // Writes one setting under a settings key: as an int when the value holds one, as a string
    // otherwise.
    const auto save = [&](const QString& key, const QString& name, const QVariant& value) {
        Settings settings(key);
        ASSERT_TRUE(settings.Open(true));
        ASSERT_TRUE(value.typeId() == QMetaType::Int ? settings.WriteInt(name, value.toInt())
                                                     : settings.WriteString(name, value.toString()));
    };

    // Nothing chosen in either program: COM1, through the map.
    save(PortNames::MapKey(Deliverable::Telemetry), "COM1", Device());
    CliResult r = RunCli({"ident"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // With nothing chosen COM1 is used, and the reason is printed on standard error before the
    // command's output.
    EXPECT_EQ(r.err, "Using COM1 (" + Device() + "): no port was chosen in ql4100 or ql4100p\n");
    EXPECT_TRUE(r.out.startsWith("Identity: QL4100P v3.01\n"));

    // The port ql4100p chose last.
    save(PortNames::PortKey(Deliverable::Pmr), "ComPort", 7);
    // COM7 must also be in ql4100p's map for the chosen port to reach the simulator.
    save(PortNames::MapKey(Deliverable::Pmr), "COM7", Device());
    r = RunCli({"read", "-o", Path("p.mem")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("Using COM7 (" + Device() + "), the port last chosen in ql4100p\n")) << r.err.toStdString();
    EXPECT_EQ(ReadFile(Path("p.mem")), Bytes(sim->Memory()));

    // ql4100's choice comes first; its COM3 has no device here.
    save(PortNames::PortKey(Deliverable::Telemetry), "ComPort", 3);
    // COM3 is mapped to a path that does not exist, so the command fails after naming its choice.
    save(PortNames::MapKey(Deliverable::Telemetry), "COM3", Path("gone"));
    r = RunCli({"ident"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Using COM3 (" + Path("gone") + "), the port last chosen in ql4100\nUnable to open COM3 (" +
                         Path("gone") + "): No such file or directory\n");

    // A port option: no such line.
    r = RunCli({"--port", "COM7", "ident"});
    EXPECT_EQ(r.code, 0);
    // When --port is given, nothing about the choice of port is printed.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(CliUsage, UsageErrorsExitTwoAndHelpDocumentsTheCommands)
{
    for (const QStringList& args : {QStringList{}, QStringList{"frob"}, QStringList{"--port", "COM0", "ident"},
                                    QStringList{"read"}}) {
        const CliResult r = RunCli(args);
        // Usage errors exit 2, start with the program name, end with a pointer to --help and leave
        // standard output empty.
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("ql41: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith("\nTry 'ql41 --help'.\n"));
        EXPECT_TRUE(r.out.isEmpty());
    }
    const CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* word : {"ident", "read -o FILE.mem", "write FILE.mem", "verify FILE.mem", "flash FILE.mot",
                             "--baud 9600|19200|38400|57600", "--verify", "--voice FILE.wav", "info FILE.mem",
                             "ports", "--port COMn", "--port auto", "--device PATH", "--program telemetry|pmr",
                             "--yes", "channels export FILE.mem [-o OUT.csv]",
                             "channels import FILE.mem IN.csv -o OUT.mem"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(word))) << word;
}

TEST(CliUsage, VersionPrintsTheVersionOfTheBuild)
{
    const QString expected = QStringLiteral("ql41 " QL41_VERSION "\n");
    // The version the build passes in must be three dot-separated numbers.
    EXPECT_TRUE(QRegularExpression("^ql41 \\d+\\.\\d+\\.\\d+\n$").match(expected).hasMatch());
    // --version wins even when it comes after a command.
    for (const QStringList& args : {QStringList{"--version"}, QStringList{"ident", "--version"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, expected);
        EXPECT_TRUE(r.err.isEmpty());
    }
    EXPECT_TRUE(RunCli({"--help"}).out.contains("\n  --version             print the version of ql41\n"));
}

TEST(CliUsage, EachCommandHasItsOwnHelp)
{
    const struct {
        QStringList args;
        QStringList words;
    } cases[] = {
        {{"read", "--help"}, {"Usage: ql41 [OPTIONS] read -o FILE.mem\n", "-o FILE.mem", "--port COMn|auto"}},
        {{"flash", "-h"},
         {"Usage: ql41 [OPTIONS] flash FILE.mot [--baud 9600|19200|38400|57600] [--verify] [--voice FILE.wav]\n",
          "FILE.mot", "--baud 9600|19200|38400|57600", "--verify", "--voice FILE.wav", "--device PATH"}},
        {{"--port", "COM2", "info", "--help"}, {"Usage: ql41 [OPTIONS] info FILE.mem\n", "--program telemetry|pmr"}},
        {{"channels", "import", "-h"},
         {"Usage: ql41 [OPTIONS] channels import FILE.mem IN.csv -o OUT.mem\n", "FILE.mem", "IN.csv", "-o OUT.mem"}},
        {{"channels", "export", "--help"}, {"Usage: ql41 [OPTIONS] channels export FILE.mem [-o OUT.csv]\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.err.isEmpty());
        for (const QString& word : c.words)
            EXPECT_TRUE(r.out.contains(word)) << word.toStdString() << "\n" << r.out.toStdString();
        // A command's own help shows its usage and options but no list of commands.
        EXPECT_FALSE(r.out.contains("Commands:"));
    }
    // The command that holds commands lists them.
    const CliResult r = RunCli({"channels", "--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* word : {"Usage: ql41 [OPTIONS] channels export|import [ARGS]\n", "Commands:\n",
                             "channels export FILE.mem [-o OUT.csv]", "channels import FILE.mem IN.csv -o OUT.mem"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(word))) << word << "\n" << r.out.toStdString();
}

// ---- flash -----------------------------------------------------------------

TEST_F(Cli, FlashUpgradesThroughTheBootLoader)
{
    Start(Family::Telemetry, [](SimOptions& o) {
        o.bootloader = true;
        o.eraseMs = 20;
    });
    ASSERT_TRUE(WriteFile(Path("fw.mot"), kFivePages));
    // 57600 is used for the upgrade; BootSpeed afterwards shows the boot loader was set back to
    // 9600.
    const CliResult r = Run({"flash", Path("fw.mot"), "--baud", "57600", "--verify"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    for (const char* line : {"File: File Loaded\n", "Connect: Connected\n", "Version: BL v1.00\n",
                             "ID: ID Check Passed\n", "Erase: Erased\n", "Write: Programmed\n",
                             "Verify: Verified\n", "Flash update complete.\n"})
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(line))) << line << "\n" << r.err.toStdString();
    const std::vector<uint8_t> flash = sim->Flash();
    // Each of the five pages starts with the bytes page, page + 1, and so on; page n lies at n *
    // 256 in the flash the simulator exposes, whose index 0 is address 0xC0000.
    for (int page = 0; page < 5; ++page)
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(flash[static_cast<size_t>(page * 256 + i)], page + i);
    EXPECT_TRUE(sim->Erased());
    EXPECT_EQ(sim->BootSpeed(), 9600); // back to 9600 at the end
}

// A RIFF/WAVE recording: 8-bit mono PCM at 8000 Hz.
QByteArray EightBitWave(const QByteArray& samples)
{
    // Writes v in little-endian order over the given number of bytes, as RIFF requires.
    const auto le = [](uint32_t v, int bytes) {
        QByteArray b;
        for (int i = 0; i < bytes; ++i)
            b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        return b;
    };
    QByteArray data = "data" + le(static_cast<uint32_t>(samples.size()), 4) + samples;
    // A chunk of odd length gets one pad byte, which its size does not count.
    if (samples.size() % 2)
        data.append('\0');
    // The fmt chunk: 16 bytes holding PCM format 1, one channel, 8000 samples a second, 8000 bytes
    // a second, 1-byte frames and 8 bits a sample.
    const QByteArray fmt = "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2);
    // The RIFF size counts WAVE plus both chunks, but not the first eight bytes.
    return "RIFF" + le(static_cast<uint32_t>(4 + fmt.size() + data.size()), 4) + "WAVE" + fmt + data;
}

TEST_F(Cli, FlashMergesAVoiceIdentification)
{
    Start(Family::Telemetry, [](SimOptions& o) {
        o.bootloader = true;
        o.eraseMs = 20;
    });
    ASSERT_TRUE(WriteFile(Path("fw.mot"), kFivePages));
    ASSERT_TRUE(WriteFile(Path("id.wav"), EightBitWave(QByteArray("\x80\x81\x7F\x00\xFF", 5))));
    CliResult r = Run({"flash", Path("fw.mot"), "--voice", Path("id.wav")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Five samples at 8000 Hz print as 0.0 seconds.
    EXPECT_TRUE(r.err.contains("Voice ID: 8000 Hz, 0.0 s\n"));
    // The voice block at 0xE0000: rate, sample count, samples, then blank.
    const std::vector<uint8_t> flash = sim->Flash();
    // Offset 0x20000 from the start of the flash image is address 0xE0000.
    const std::vector<uint8_t> block(flash.begin() + 0x20000, flash.begin() + 0x20000 + 10);
    // 0x40 0x1F is 8000 in little-endian order and 0x05 0x00 is the five samples, followed by the
    // samples themselves and then erased 0xFF.
    EXPECT_EQ(block, (std::vector<uint8_t>{0x40, 0x1F, 0x05, 0x00, 0x80, 0x81, 0x7F, 0x00, 0xFF, 0xFF}));
    // Byte 0x100 is the first byte of the second page, 1 in kFivePages.
    EXPECT_EQ(flash[0x100], 0x01); // the program still went in

    Start(Family::Telemetry, [](SimOptions& o) { o.bootloader = true; });
    ASSERT_TRUE(WriteFile(Path("bad.wav"), "not a recording"));
    r = Run({"flash", Path("fw.mot"), "--voice", Path("bad.wav")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.endsWith("Error reading voice ID wavefile: \n" + Path("bad.wav") + "\n"));
    // A bad wave file stops the upgrade before anything goes over the line.
    EXPECT_TRUE(sim->WireReceived().empty());
}

TEST_F(Cli, FlashFailuresExitOne)
{
    ASSERT_TRUE(WriteFile(Path("fw.mot"), kFivePages));
    const struct {
        std::function<void(SimOptions&)> fault;
        QStringList extra;
        const char* line;
    } cases[] = {
        {[](SimOptions& o) { o.idMismatch = true; }, {}, "ID: ID Check Failed\n"},
        {[](SimOptions& o) { o.programFailAt = 0xC0200; }, {}, "Write: Program Fail\n"},
        {[](SimOptions& o) { o.bootloader = false; }, {}, "Connect: Failed Connect\n"},
        // The upgrade itself runs to its end; the command still fails.
        {[](SimOptions& o) { o.corruptAt = 0xC0300; }, {"--verify"}, "Verify: Verify Fail\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Start(Family::Telemetry, [&](SimOptions& o) {
            o.bootloader = true;
            o.eraseMs = 20;
            // The fault runs after the defaults, so it may turn the boot loader back off.
            c.fault(o);
        });
        const CliResult r = Run(QStringList{"flash", Path("fw.mot")} + c.extra);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.line))) << r.err.toStdString();
        const bool verifyFault = c.extra.contains("--verify");
        // With --verify the upgrade reports complete and only the verify step fails; every other
        // fault reports an error.
        EXPECT_TRUE(r.err.contains(verifyFault ? "Flash update complete.\n" : "Flash update error.\n"));
    }

    Start(Family::Telemetry, [](SimOptions& o) { o.bootloader = true; });
    const CliResult missing = Run({"flash", Path("none.mot")});
    EXPECT_EQ(missing.code, 1);
    // A missing file is reported at the File stage, and nothing is sent.
    EXPECT_EQ(missing.err, "File: Error opening file\n");
    EXPECT_TRUE(sim->WireReceived().empty()); // nothing was sent to the radio

    // Files with nothing for the radio's flash: the erase alone would leave
    // it without firmware, so nothing is sent.
    ASSERT_TRUE(WriteFile(Path("lower.mot"), QByteArray("s2140c0000000102030405060708090a0b0c0d0e0f67\n")));
    // 2048 bytes of 0x5A, a configuration image rather than an S-record file.
    ASSERT_TRUE(WriteFile(Path("config.mem"), QByteArray(2048, '\x5A')));
    for (const char* name : {"lower.mot", "config.mem"}) {
        SCOPED_TRACE(name);
        Start(Family::Telemetry, [](SimOptions& o) { o.bootloader = true; });
        const CliResult empty = Run({"flash", Path(name)});
        EXPECT_EQ(empty.code, 1);
        EXPECT_EQ(empty.err, "File: No data for the radio in this file\n");
        EXPECT_TRUE(sim->WireReceived().empty());
        // No erase happens when there is nothing to write.
        EXPECT_FALSE(sim->Erased());
    }
}

// ---- channels as CSV ---------------------------------------------------------

// A PMR programming file with channels, groups and hidden channels in use:
// 2048 bytes (short layout) or 8192 (extended), a pattern elsewhere. hardware:
// the byte at address 40 (0x40: a VHF radio).
QByteArray PmrChannelImage(int size, int hardware, bool cbOn = false)
{
    // Seed 9 fills every byte that is not set below.
    QByteArray bytes = Pattern(size, 9);
    bytes[RadioIdent::kRadioTypeAddress] = static_cast<char>(RadioIdent::kTypePmr);
    bytes[RadioIdent::kHardwareAddress] = static_cast<char>(hardware);
    // Byte 71 gets 0x08 when cbOn is set and 0 otherwise.
    bytes[71] = static_cast<char>(cbOn ? 0x08 : 0x00);
    // 8192 bytes means the extended layout and any other size the short one; hardware 0x40 is VHF,
    // anything else UHF.
    const ChLayout layout = size == 8192 ? ChLayout::Extended : ChLayout::Short;
    const ChBand band = hardware == 0x40 ? ChBand::Vhf : ChBand::Uhf;
    ChData table(ChannelRules::TableSize(layout), layout);
    table.SetBand(band);
    for (int n = 1; n <= table.Count(); ++n) {
        CH_NORMAL_STRUCT c;
        // Every third channel below the hidden ones stays free, which leaves slot 3 for the group
        // below.
        if (n % 3 == 0 && n < FirstHiddenChannel(layout))
            continue; // free
        // Each channel sits 12.5 kHz above the band base times its number: channel 4 on UHF is
        // 450000000 + 50000 = 450.05 MHz.
        c.rxFrequency = (band == ChBand::Vhf ? 150000000u : 450000000u) + 12500u * static_cast<uint32_t>(n);
        // Every fifth channel has no transmit frequency.
        c.txFrequency = n % 5 ? c.rxFrequency : 0;
        c.txSubtone = n % 160;
        c.rxSubtone = kSubtoneOff;
        c.flagsA = n < FirstHiddenChannel(layout) ? ChFlagA::kEnabled : 0;
        c.flagsB = static_cast<uint8_t>(n % 128);
        // Hidden channels of the short layout get no name.
        if (!ChannelRules::IsShortHidden(layout, n))
            c.name = QStringLiteral("CH%1").arg(n);
        table.PutNormal(n, c);
    }
    CH_GROUP_STRUCT g;
    g.members = {1, 2, 4, 0, 0, 0, 0, 0};
    g.flagsA = ChFlagA::kEightMembers | ChFlagA::kSignalVote;
    g.name = "ALL";
    // Group 3 fills a slot left free and lists channels 1, 2 and 4.
    table.PutGroup(3, g);
    // The table is written over the patterned bytes, so only the table's own addresses change.
    table.SaveToImage(reinterpret_cast<uint8_t*>(bytes.data()), size);
    return bytes;
}

TEST_F(Cli, ChannelsExportAndImportGiveBackTheFileByteForByte)
{
    const struct {
        const char* name;
        QByteArray image;
        int rows;
    } cases[] = {
        {"short UHF", PmrChannelImage(2048, 0x00), 67 + 25},
        {"extended VHF", PmrChannelImage(8192, 0x40), 155 + 25},
        {"extended UHF, CB on", PmrChannelImage(8192, 0x00, true), 155 + 25 - 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(Path("p.mem"), c.image));

        // To standard output, and to a file.
        const CliResult out = RunCli({"channels", "export", Path("p.mem")});
        // Export without -o writes the CSV to standard output and nothing to standard error.
        EXPECT_EQ(out.code, 0) << out.err.toStdString();
        EXPECT_TRUE(out.err.isEmpty()) << out.err.toStdString();
        EXPECT_TRUE(out.out.startsWith("Channel,Kind,Name,TX MHz,RX MHz,"));
        // Rows end in CRLF; a group row leaves the channel columns empty and lists its members
        // separated by spaces.
        EXPECT_TRUE(out.out.contains("\r\n3,group,ALL,,,,,,,N,N,,,,N,N,,,,1 2 4,8,Signal\r\n"));
        // One CRLF per row, plus one for the header.
        EXPECT_EQ(out.out.count("\r\n"), c.rows + 1);
        const CliResult saved = RunCli({"channels", "export", Path("p.mem"), "-o", Path("p.csv")});
        EXPECT_EQ(saved.code, 0) << saved.err.toStdString();
        EXPECT_EQ(saved.out, QStringLiteral("Saved %1 (%2 rows)\n").arg(Path("p.csv")).arg(c.rows));
        // The file and standard output receive identical bytes.
        EXPECT_EQ(ReadFile(Path("p.csv")), out.outBytes);

        const CliResult back = RunCli({"channels", "import", Path("p.mem"), Path("p.csv"), "-o", Path("q.mem")});
        EXPECT_EQ(back.code, 0) << back.err.toStdString();
        EXPECT_EQ(back.out, QStringLiteral("Saved %1 (%2 bytes): 0 changed, 0 added, 0 deleted, %3 as they were\n")
                                .arg(Path("q.mem"))
                                .arg(c.image.size())
                                .arg(c.rows));
        // Importing the unchanged CSV gives the programming file back byte for byte.
        EXPECT_EQ(ReadFile(Path("q.mem")), c.image);
        EXPECT_EQ(ReadFile(Path("p.mem")), c.image);
    }
}

TEST_F(Cli, ChannelsImportWritesTheEditedTable)
{
    const QByteArray image = PmrChannelImage(2048, 0x00);
    ASSERT_TRUE(WriteFile(Path("p.mem"), image));
    ASSERT_EQ(RunCli({"channels", "export", Path("p.mem"), "-o", Path("p.csv")}).code, 0);
    QByteArray csv = ReadFile(Path("p.csv"));
    // Channel 1 renamed and on another frequency; channel 2 gone; channel 6
    // new; the group without channel 2.
    csv.replace("1,channel,CH1,450.01250,450.01250,", "1,channel,one,\"446,00625\",450.01250,");
    // Marking row 2 makes it easy to find and remove whole, CRLF included, below.
    csv.replace("\r\n2,channel,CH2,", "\r\n#2,channel,CH2,");
    csv.replace(",1 2 4,8,", ",1 4 6,8,");
    // Channel 6 was free, being a multiple of 3; its blank columns take their defaults.
    csv += "6,channel,SIX,,470,,,y,,,,,,,,,,,,,,\r\n";
    const int removed = static_cast<int>(csv.indexOf("#2,"));
    // Removes from the mark up to and including the row's CRLF.
    csv.remove(removed, csv.indexOf("\r\n", removed) + 2 - removed);
    ASSERT_TRUE(WriteFile(Path("edited.csv"), csv));

    const CliResult r = RunCli({"channels", "import", Path("p.mem"), Path("edited.csv"), "-o", Path("q.mem")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // 2 changed are channel 1 and group 3, 1 added is 6 and 1 deleted is 2; the other 89 of the 92
    // rows are as they were.
    EXPECT_TRUE(r.out.endsWith("(2048 bytes): 2 changed, 1 added, 1 deleted, 89 as they were\n")) << r.out.toStdString();
    const QByteArray written = ReadFile(Path("q.mem"));
    ASSERT_EQ(written.size(), 2048);
    // 124 entries in the short layout's table.
    ChData table(124, ChLayout::Short);
    table.LoadFromImage(reinterpret_cast<const uint8_t*>(written.constData()), 2048);
    CH_NORMAL_STRUCT one;
    table.GetNormal(1, one);
    // Names are stored in upper case.
    EXPECT_EQ(one.name, "ONE");
    EXPECT_EQ(one.txFrequency, 446006250u);
    EXPECT_EQ(one.rxFrequency, 450012500u);
    EXPECT_FALSE(table.IsUsed(2));
    CH_NORMAL_STRUCT six;
    table.GetNormal(6, six);
    EXPECT_EQ(six.name, "SIX");
    EXPECT_EQ(six.rxFrequency, 470000000u);
    EXPECT_EQ(six.txFrequency, 0u);
    // Blank fields give no transmit frequency and subtone off, and the flags are just the enabled
    // flag.
    EXPECT_EQ(six.txSubtone, kSubtoneOff);
    EXPECT_EQ(six.flagsA, ChFlagA::kEnabled);
    CH_GROUP_STRUCT g;
    table.GetGroup(3, g);
    EXPECT_EQ(g.members, (std::array<int32_t, 8>{1, 4, 6, 0, 0, 0, 0, 0}));
    // Nothing else moved: the records of 1, 2, 3 and 6 and the names of 1,
    // 2 and 6 are all that differ.
    QList<int> differing;
    for (int a = 0; a < 2048; ++a)
        if (written[a] != image[a])
            differing << a;
    for (int a : differing) {
        const bool record = a >= ChAddr::kRecords && a < ChAddr::kRecords + 6 * 8 &&
                            QList<int>{0, 1, 2, 5}.contains((a - ChAddr::kRecords) / 8);
        const bool name = a >= ChAddr::kNameSlots && a < ChAddr::kNameSlots + 6 * 5 &&
                          QList<int>{0, 1, 5}.contains((a - ChAddr::kNameSlots) / 5);
        EXPECT_TRUE(record || name) << a;
    }
}

TEST_F(Cli, ChannelsImportThatRefusesARowWritesNothing)
{
    const QByteArray image = PmrChannelImage(8192, 0x00);
    ASSERT_TRUE(WriteFile(Path("p.mem"), image));
    ASSERT_EQ(RunCli({"channels", "export", Path("p.mem"), "-o", Path("p.csv")}).code, 0);
    QByteArray csv = ReadFile(Path("p.csv"));
    // Channel 4's TX becomes 600 MHz, above the highest accepted frequency.
    csv.replace("\r\n4,channel,CH4,450.05000,", "\r\n4,channel,CH4,600,");
    ASSERT_TRUE(WriteFile(Path("bad.csv"), csv));

    CliResult r = RunCli({"channels", "import", Path("p.mem"), Path("bad.csv"), "-o", Path("q.mem")});
    EXPECT_EQ(r.code, 1);
    // Row 5 counts the header: header, channel 1, channel 2, group 3, then channel 4.
    EXPECT_EQ(r.err, Path("bad.csv") + ": Row 5: TX MHz: 600 MHz is above 550 MHz\nNothing written to " +
                         Path("q.mem") + "\n");
    EXPECT_TRUE(r.out.isEmpty());
    // A refused row leaves no output file at all.
    EXPECT_FALSE(QFileInfo::exists(Path("q.mem")));
    // Onto the file itself: it stays as it was.
    r = RunCli({"channels", "import", Path("p.mem"), Path("bad.csv"), "-o", Path("p.mem")});
    EXPECT_EQ(r.code, 1);
    // A refused import onto its own input leaves that file exactly as it was.
    EXPECT_EQ(ReadFile(Path("p.mem")), image);
    // Named, it is the one written.
    r = RunCli({"channels", "import", Path("p.mem"), Path("p.csv"), "-o", Path("p.mem")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Importing the same CSV onto the file itself rewrites it unchanged.
    EXPECT_EQ(ReadFile(Path("p.mem")), image);
    // To standard output: the image's bytes alone.
    r = RunCli({"channels", "import", Path("p.mem"), Path("p.csv"), "-o", "-"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.outBytes, image);
    // Messages move to standard error when the image goes to standard output.
    EXPECT_TRUE(r.err.startsWith("Written to standard output (8192 bytes): 0 changed")) << r.err.toStdString();
}

TEST_F(Cli, ChannelsTakeOnlyPmrProgrammingFiles)
{
    QByteArray telemetry = PmrChannelImage(2048, 0x00);
    // Type 0 at address 50 makes it a telemetry file despite its channel table.
    telemetry[RadioIdent::kRadioTypeAddress] = 0;
    ASSERT_TRUE(WriteFile(Path("t.mem"), telemetry));
    // The first 3000 bytes of a PMR image: a size ql4100p does not load.
    ASSERT_TRUE(WriteFile(Path("odd.mem"), PmrChannelImage(8192, 0x00).left(3000)));
    ASSERT_TRUE(WriteFile(Path("p.mem"), PmrChannelImage(2048, 0x00)));
    // A header row with no Name column is refused at row 1.
    ASSERT_TRUE(WriteFile(Path("p.csv"), "Channel,Kind\r\n"));
    const struct {
        QStringList args;
        QString err;
    } cases[] = {
        {{"channels", "export", Path("t.mem")},
         "There is a problem reading the file: " + Path("t.mem") +
             " (not a PMR configuration: radio type 0 at address 50, not 2)\n"},
        {{"channels", "import", Path("t.mem"), Path("p.csv"), "-o", Path("q.mem")},
         "There is a problem reading the file: " + Path("t.mem") +
             " (not a PMR configuration: radio type 0 at address 50, not 2)\n"},
        {{"channels", "export", Path("odd.mem")},
         "There is a problem reading the file: " + Path("odd.mem") + " (3000 bytes; a ql4100p file holds 2048 or "
                                                                     "8192)\n"},
        {{"channels", "export", Path("none.mem")},
         "There is a problem reading the file: " + Path("none.mem") + " (No such file or directory)\n"},
        {{"channels", "import", Path("p.mem"), Path("none.csv"), "-o", Path("q.mem")},
         "There is a problem reading the file: " + Path("none.csv") + " (No such file or directory)\n"},
        {{"channels", "import", Path("p.mem"), Path("p.csv"), "-o", Path("q.mem")},
         Path("p.csv") + ": Row 1: no Name column (the first row names the columns)\nNothing written to " +
             Path("q.mem") + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        // No case creates the output file.
        EXPECT_FALSE(QFileInfo::exists(Path("q.mem")));
    }
}

} // namespace

// ---- report and diff -------------------------------------------------------

namespace {

// The document title a PDF names in its information dictionary.
QString PdfTitle(const QByteArray& pdf)
{
    // Finds the literal string after /Title; the title is empty when there is none.
    const qsizetype at = pdf.indexOf("/Title (");
    if (at < 0)
        return {};
    QByteArray raw;
    for (qsizetype i = at + 8; i < pdf.size() && pdf[i] != ')'; ++i) {
        // A backslash keeps the character after it, so an escaped parenthesis does not end the
        // string.
        if (pdf[i] == '\\' && i + 1 < pdf.size())
            ++i;
        raw += pdf[i];
    }
    // An FE FF start marks UTF-16 big-endian: each following pair of bytes is one character.
    if (raw.startsWith("\xFE\xFF")) {
        QString title;
        for (qsizetype i = 2; i + 1 < raw.size(); i += 2)
            title += QChar((static_cast<uint8_t>(raw[i]) << 8) | static_cast<uint8_t>(raw[i + 1]));
        return title;
    }
    // Otherwise the bytes are read as Latin-1.
    return QString::fromLatin1(raw);
}

int PdfPages(const QByteArray& pdf)
{
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (at + 11 < pdf.size() && pdf[at + 11] != 's')
            ++pages;
    return pages;
}

QByteArray PmrFile(int size)
{
    QByteArray bytes(size, '\0');
    // Type 2 at address 50 marks a PMR file.
    bytes[50] = 2;
    bytes[75] = 0x03;
    // Channel 1 in use on 446.00625 MHz, named ONE.
    const uint8_t record[] = {0x60, 0x8B, 0x60, 0x8B, 50, 50, 0x81, 0x80};
    // The 8-byte record goes at 1247 and the 3-character name at 745; every other byte stays zero.
    std::copy(std::begin(record), std::end(record), bytes.begin() + 1247);
    std::copy_n("ONE", 3, bytes.begin() + 745);
    return bytes;
}

} // namespace

TEST_F(Cli, ReportWritesTheWholeReportAsTextOrPdf)
{
    const QString mem = Path("a.mem");
    ASSERT_TRUE(WriteFile(mem, PmrFile(2048)));
    // Each --comment adds one line after the serial number, in the order given.
    CliResult r = RunCli({"report", mem, "--name", "Joe", "--serial", "SN9", "--comment", "one", "--comment", "two"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QStringList lines = r.out.split('\n');
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"QL4100/4300 PMR - Setup", "Customers name: Joe"}));
    // The date's value depends on the day, so only its label is checked.
    EXPECT_TRUE(lines[2].startsWith("Date: "));
    EXPECT_EQ(lines.mid(3, 3), (QStringList{"Serial number: SN9", "one", "two"}));
    EXPECT_TRUE(lines.contains("Channel 1 - ONE"));
    EXPECT_TRUE(lines.contains("TX Frequency: 446.006250MHz"));
    // All four sections without --sections; selcall as its rule allows.
    for (const char* heading : {"Selcall Setup", "Options", "User Defined Buttons"})
        EXPECT_TRUE(lines.contains(heading)) << heading;

    // --sections options prints that section alone: no channel lines and no selcall.
    r = RunCli({"report", mem, "--sections", "options"});
    ASSERT_EQ(r.code, 0);
    EXPECT_FALSE(r.out.contains("Channel 1 - ONE"));
    EXPECT_TRUE(r.out.contains("\nOptions\n"));
    EXPECT_FALSE(r.out.contains("Selcall Setup"));

    const QString txt = Path("r.txt");
    r = RunCli({"report", mem, "-o", txt});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile text(txt);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().startsWith("QL4100/4300 PMR - Setup\n"));

    const QString pdf = Path("r.pdf");
    QStringList many = {"report", mem, "-o", pdf};
    // 150 comments push the report past 200 lines, more than three pages hold.
    for (int i = 0; i < 150; ++i)
        many << "--comment" << QStringLiteral("comment %1").arg(i);
    r = RunCli(many);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Writing a PDF prints nothing on standard error.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The PDF carries the report's first line as its title.
    EXPECT_EQ(PdfTitle(bytes), QStringLiteral("QL4100/4300 PMR - Setup"));
    EXPECT_GE(PdfPages(bytes), 3); // over 200 lines: more than three pages hold

    // A telemetry file gives ql4100's report.
    const QString tele = Path("t.mem");
    QByteArray t(2048, '\0');
    // Type 1 is Data, so the telemetry report ends with its Data line.
    t[50] = 1;
    ASSERT_TRUE(WriteFile(tele, t));
    r = RunCli({"report", tele});
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.startsWith("QL4100 T - Setup\n"));
    EXPECT_TRUE(r.out.endsWith("\nThe Radio is configured for Data use.\n"));
}

TEST_F(Cli, ReportOfAFileThatCannotBeReadFails)
{
    const CliResult r = RunCli({"report", Path("missing.mem")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    // The message names the file that could not be read.
    EXPECT_TRUE(r.err.contains("missing.mem"));
}

TEST_F(Cli, DiffPrintsTheLinesOfTheSettingThatChanged)
{
    const QString a = Path("a.mem");
    const QString b = Path("b.mem");
    QByteArray bytes = PmrFile(8192);
    ASSERT_TRUE(WriteFile(a, bytes));
    ASSERT_TRUE(WriteFile(b, bytes));
    // Identical files: exit 0 and no output.
    CliResult r = RunCli({"diff", a, b});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.isEmpty());

    bytes[1247 + 7] = static_cast<char>(0x80 | 0x10); // channel 1 made narrow band
    ASSERT_TRUE(WriteFile(b, bytes));
    r = RunCli({"diff", a, b});
    // A difference exits 1 and prints a unified diff of the report lines.
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split('\n');
    // Five lines: both file headers, a hunk header, the old line and the new one.
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    EXPECT_EQ(lines[0], "--- " + a);
    EXPECT_EQ(lines[1], "+++ " + b);
    EXPECT_TRUE(lines[2].startsWith("@@ -"));
    EXPECT_EQ(lines[3], "-Channel is enabled as wide band");
    EXPECT_EQ(lines[4], "+Channel is enabled as narrow band");

    r = RunCli({"diff", a, Path("missing.mem")});
    // A file that cannot be read exits 2.
    EXPECT_EQ(r.code, 2);
}

// ---- configuration text ---------------------------------------------------

TEST_F(Cli, ExportThenImportGivesBackEachKindOfFile)
{
    const QByteArray factoryT = ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"));
    QByteArray data = factoryT;
    // Type 1 at 50 makes the file a data radio's.
    data[50] = 1;
    QByteArray repeater = factoryT;
    // The repeater flag set at 78 gives the third telemetry kind.
    repeater[78] = static_cast<char>(repeater[78] | 0x08);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"telemetry", factoryT},
        {"data", data},
        {"repeater", repeater},
        {"pmr", ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41p.mem"))},
        {"pmr_extended", PmrFile(8192)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString mem = Path(QStringLiteral("%1.mem").arg(c.name));
        const QString text = Path(QStringLiteral("%1.yaml").arg(c.name));
        const QString back = Path(QStringLiteral("%1-back.mem").arg(c.name));
        ASSERT_TRUE(WriteFile(mem, c.bytes));
        CliResult r = RunCli({"export", mem, "-o", text});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("Saved " + text));
        const CliResult toOut = RunCli({"export", mem});
        // Export without -o writes the same text to standard output.
        EXPECT_EQ(toOut.outBytes, ReadFile(text));
        EXPECT_TRUE(toOut.outBytes.contains("format: 1\n"));
        r = RunCli({"import", text, "-o", back});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Import gives back the original bytes exactly.
        EXPECT_EQ(ReadFile(back), c.bytes);
    }
}

TEST_F(Cli, ImportNamesTheLineOfARefusedValueAndWritesNothing)
{
    const QString mem = Path("p.mem");
    const QString text = Path("p.yaml");
    ASSERT_TRUE(WriteFile(mem, ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41p.mem"))));
    ASSERT_EQ(RunCli({"export", mem, "-o", text}).code, 0);
    QStringList lines = QString::fromUtf8(ReadFile(text)).split('\n');
    int line = -1;
    // The last line holding the key wins if it appears more than once.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed().startsWith("options_time_out_seconds:"))
            line = i;
    ASSERT_GE(line, 0);
    // 600 is a value the import refuses for this setting.
    lines[line] = "  options_time_out_seconds: 600";
    ASSERT_TRUE(WriteFile(text, lines.join('\n').toUtf8()));
    const CliResult r = RunCli({"import", text, "-o", Path("new.mem")});
    EXPECT_EQ(r.code, 1);
    // The line number printed is 1-based, hence line + 1.
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("%1: line %2: radio_options.options_time_out_seconds: ").arg(text).arg(line + 1)))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Nothing written to " + Path("new.mem")));
    // A refused value leaves no output file.
    EXPECT_FALSE(QFileInfo::exists(Path("new.mem")));
}

TEST_F(Cli, ImportWithABaseChangesOnlyWhatTheTextNames)
{
    const QString base = Path("base.mem");
    const QByteArray bytes = PmrFile(8192);
    ASSERT_TRUE(WriteFile(base, bytes));
    const QString text = Path("change.yaml");
    // A text naming one setting and nothing else.
    ASSERT_TRUE(WriteFile(text, "format: 1\ngroup_channel_timers:\n  group_hold_timer: 7\n"));
    const CliResult r = RunCli({"import", text, "--base", base, "-o", Path("new.mem")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Against the base, only one byte changes.
    EXPECT_TRUE(r.out.contains("1 byte changed from " + base)) << r.out.toStdString();
    QByteArray expected = bytes;
    expected[82] = 7; // the hold timer, seconds
    EXPECT_EQ(ReadFile(Path("new.mem")), expected);

    // A text for the other program does not go onto the base.
    ASSERT_TRUE(WriteFile(text, "format: 1\nprogram: ql4100\n"));
    const CliResult other = RunCli({"import", text, "--base", base, "-o", Path("other.mem")});
    EXPECT_EQ(other.code, 1);
    EXPECT_TRUE(other.err.contains("line 2: program: is ql4100, but the base is a ql4100p file")) << other.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("other.mem")));
}

TEST_F(Cli, DiffTakesAConfigurationTextOnEitherSide)
{
    const QString a = Path("a.mem");
    QByteArray bytes = PmrFile(8192);
    ASSERT_TRUE(WriteFile(a, bytes));
    bytes[1247 + 7] = static_cast<char>(0x80 | 0x10); // channel 1 made narrow band
    ASSERT_TRUE(WriteFile(Path("b.mem"), bytes));
    const QString b = Path("b.yaml");
    ASSERT_EQ(RunCli({"export", Path("b.mem"), "-o", b}).code, 0);

    // The text may stand on either side; either way the same two lines differ, with the signs
    // swapped by the order.
    for (const QStringList& args : {QStringList{"diff", a, b}, QStringList{"diff", b, a}}) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        const QStringList lines = r.out.trimmed().split('\n');
        ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
        EXPECT_TRUE(lines.contains("-Channel is enabled as wide band") || lines.contains("+Channel is enabled as wide band"));
        EXPECT_TRUE(lines.contains("+Channel is enabled as narrow band") || lines.contains("-Channel is enabled as narrow band"));
    }
    // A file and its own exported text compare equal.
    EXPECT_EQ(RunCli({"diff", Path("b.mem"), b}).code, 0);

    ASSERT_TRUE(WriteFile(Path("bad.yaml"), "format: 2\n"));
    const CliResult r = RunCli({"diff", a, Path("bad.yaml")});
    EXPECT_EQ(r.code, 2);
    // A format this program does not read exits 2 and names the line.
    EXPECT_TRUE(r.err.contains("bad.yaml: line 1: format: is 2; this program reads format 1")) << r.err.toStdString();
}

// ---- batches: several radios at once ---------------------------------------

namespace {

TEST(CliOptions, PortListsAndAll)
{
    const struct {
        QStringList args;
        CliOptions::Port port;
        std::vector<int> numbers;
    } cases[] = {
        {{"--port", "COM3,COM5-COM8", "write", "a.mem"}, CliOptions::Port::List, {3, 5, 6, 7, 8}},
        {{"--port", "com8-9,COM3,COM8", "verify", "a.mem"}, CliOptions::Port::List, {3, 8, 9}},
        {{"read", "-o", "{port}.mem", "--port", "COM200-COM201"}, CliOptions::Port::List, {200, 201}},
        {{"--port", "ALL", "write", "a.mem"}, CliOptions::Port::All, {}},
        {{"--port", "all", "read", "-o", "r-{port}-{ident}.mem"}, CliOptions::Port::All, {}},
        // One port stays the one-radio command it always was.
        {{"--port", "COM3", "write", "a.mem"}, CliOptions::Port::Number, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        CliOptions o;
        QString error;
        ASSERT_TRUE(ParseCliOptions(c.args, o, error)) << error.toStdString();
        EXPECT_EQ(o.port, c.port);
        // Lists are expanded, sorted and rid of duplicates: com8-9,COM3,COM8 gives 3, 8, 9; all
        // and a single port leave portNumbers empty.
        EXPECT_EQ(o.portNumbers, c.numbers);
    }
}

TEST(CliOptions, PortListUsageErrors)
{
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{"--port", "COM3,COM0", "write", "a.mem"}, "--port takes a list such as COM3,COM5-COM8 of COM1..COM256, not 'COM3,COM0'"},
        {{"--port", "COM8-COM5", "write", "a.mem"}, "--port takes a list such as COM3,COM5-COM8 of COM1..COM256, not 'COM8-COM5'"},
        {{"--port", "COM3,", "write", "a.mem"}, "--port takes a list such as COM3,COM5-COM8 of COM1..COM256, not 'COM3,'"},
        {{"--port", "COM1-COM2-COM3", "write", "a.mem"}, "--port takes a list such as COM3,COM5-COM8 of COM1..COM256, not 'COM1-COM2-COM3'"},
        {{"--port", "COM3,COM4", "ident"}, "a --port list or --port all is for write, verify and read only"},
        {{"--port", "all", "flash", "a.mot"}, "a --port list or --port all is for write, verify and read only"},
        {{"--port", "COM3,COM4", "read", "-o", "a.mem"}, "read of several radios needs -o naming each file with {port} (and {ident})"},
        {{"--port", "all", "read", "-o", "-"}, "read of several radios needs -o naming each file with {port} (and {ident})"},
        {{"--port", "COM3,COM4", "write", "a.mem", "--verify"}, "write --verify takes one port; verify the batch afterwards with verify"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        CliOptions o;
        QString error;
        EXPECT_FALSE(ParseCliOptions(c.args, o, error));
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
}

int Writes(const RadioSimulator& sim)
{
    int n = 0;
    // Counts the memory-changing requests, the same codes WroteToMemory looks for.
    for (const RadioSimulator::Request& r : sim.Requests())
        if (r.code == 0x05 || r.code == 0x47)
            ++n;
    return n;
}

// Several simulated radios, each mapped to a COM number of its own from
// COM201 on through the programs' port map.
class CliBatch : public Cli {
protected:
    // The first radio is COM201, the next COM202, and so on.
    static constexpr int kFirstPort = 201;

    void StartRadios(const std::vector<Family>& families, const std::function<void(int, SimOptions&)>& tweak = {})
    {
        Settings map(PortNames::MapKey(Deliverable::Telemetry));
        // One map holds every radio: the telemetry program's, which ql41 reads, as the port tests
        // above show.
        ASSERT_TRUE(map.Open(true));
        for (size_t i = 0; i < families.size(); ++i) {
            SimOptions options;
            options.family = families[i];
            if (tweak)
                tweak(static_cast<int>(i), options);
            radios.push_back(std::make_unique<RadioSimulator>(options));
            // ASSERT in this helper returns from StartRadios only; the calling test goes on with
            // whatever radios were started.
            ASSERT_TRUE(radios.back()->Start()) << radios.back()->Error();
            ASSERT_TRUE(map.WriteString(Port(i), QString::fromStdString(radios.back()->SlavePath())));
        }
    }
    static QString Port(size_t i) { return QStringLiteral("COM%1").arg(kFirstPort + static_cast<int>(i)); }
    // Five radios give COM201-COM205.
    QString Ports() const { return QStringLiteral("COM%1-COM%2").arg(kFirstPort).arg(kFirstPort + radios.size() - 1); }
    // The table line of a port: what follows its port name.
    static QString TableLine(const CliResult& r, size_t i)
    {
        // The row of the result table for radio i, or an empty string when there is none.
        for (const QString& line : r.out.split('\n'))
            if (line.startsWith(Port(i) + ' '))
                return line;
        return QString();
    }

    std::vector<std::unique_ptr<RadioSimulator>> radios;
};

TEST_F(CliBatch, WritesOneFileToFiveRadiosAtOnceAndNamesTheOneThatFailed)
{
    // The fourth radio stops answering part-way through the write.
    StartRadios(std::vector<Family>(5, Family::Telemetry), [](int i, SimOptions& o) {
        // Radio index 3, the fourth, stops after 100 replies.
        if (i == 3)
            o.failAfter = 100;
    });
    QByteArray file = Bytes(radios[0]->Memory());
    const QByteArray pattern = Pattern(file.size() - 100, 4);
    file.replace(100, pattern.size(), pattern);
    ASSERT_TRUE(WriteFile(Path("in.mem"), file));

    // RunCli rather than Run: the radios are found through the port map, not through --device.
    const CliResult r = RunCli({"--port", Ports(), "write", Path("in.mem")});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    for (size_t i = 0; i < radios.size(); ++i) {
        SCOPED_TRACE(Port(i).toStdString());
        const QString line = TableLine(r, i);
        const QByteArray memory = Bytes(radios[i]->Memory());
        EXPECT_TRUE(line.contains(QString::fromStdString(radios[i]->SlavePath()))) << line.toStdString();
        EXPECT_TRUE(line.contains("QL4100T v2.10")) << line.toStdString();
        if (i == 3) {
            EXPECT_TRUE(line.contains("Error writing to radio")) << line.toStdString();
            // Its memory is only partly written.
            EXPECT_NE(memory.mid(48), file.mid(48));
            continue;
        }
        EXPECT_TRUE(line.contains("written (addresses 48-2047)")) << line.toStdString();
        EXPECT_EQ(memory.mid(48), file.mid(48));
        // Each successful radio had its session closed.
        EXPECT_EQ(LastRequestAfterClose(*radios[i]), 0x03);
    }
    EXPECT_TRUE(r.out.startsWith("PORT ")) << r.out.toStdString();
    // The summary on standard error names only the failed port.
    EXPECT_TRUE(r.err.endsWith("Failed: " + Port(3) + "\n")) << r.err.toStdString();
    // One line per port and event: the identity, each tenth, the result.
    EXPECT_TRUE(r.err.contains(Port(0) + ": identity QL4100T v2.10\n"));
    EXPECT_TRUE(r.err.contains(Port(0) + ": writing 50%\n"));
    EXPECT_TRUE(r.err.contains(Port(0) + ": written (addresses 48-2047)\n"));
}

TEST_F(CliBatch, PacedRadiosAreWrittenAtTheSameTime)
{
    // At 9600 bit/s each radio's write lasts long enough for the writes to be seen overlapping.
    StartRadios(std::vector<Family>(4, Family::Telemetry), [](int, SimOptions& o) { o.lineRate = 9600; });
    ASSERT_TRUE(WriteFile(Path("in.mem"), ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"))));
    QProcess p;
    p.start(QStringLiteral(QL41_CLI), {"--port", Ports(), "write", Path("in.mem")});
    ASSERT_TRUE(p.waitForStarted(10000));
    // A quarter into the first radio's write, every other radio is being
    // written too: one after another, they would not have begun.
    const std::vector<RadioSimulator::Request> seen = radios[0]->Requests();
    bool quarter = false;
    // Waits for radio 0's requests one at a time, up to 20 s each, until 60 writes have gone to
    // it.
    for (size_t wanted = seen.size() + 1; !quarter && radios[0]->WaitForRequests(wanted, 20000); ++wanted)
        quarter = Writes(*radios[0]) >= 60;
    ASSERT_TRUE(quarter);
    for (size_t i = 1; i < radios.size(); ++i) {
        SCOPED_TRACE(Port(i).toStdString());
        EXPECT_GT(Writes(*radios[i]), 0);
    }
    // 250 writes is the whole telemetry range, (2048 - 48) / 8, so radio 0 had not finished at
    // that point.
    EXPECT_LT(Writes(*radios[0]), 250);
    ASSERT_TRUE(p.waitForFinished(60000));
    // The batch still ends with exit 0 once every radio is written.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const auto& radio : radios)
        EXPECT_EQ(Bytes(radio->Memory()).mid(48), ReadFile(Path("in.mem")).mid(48));
}

TEST_F(CliBatch, AQuestionStopsTheBatchBeforeAnythingIsWrittenYesAnswersItForAll)
{
    // An extended file; the second radio has only the short layout and asks.
    StartRadios(std::vector<Family>(3, Family::Pmr));
    // Hardware 0x70 gives radio 1 only the short layout.
    radios[1]->SetMemory(RadioIdent::kHardwareAddress, {0x70});
    QByteArray file = Bytes(radios[0]->Memory());
    const QByteArray pattern = Pattern(file.size() - 100, 6);
    file.replace(100, pattern.size(), pattern);
    ASSERT_TRUE(WriteFile(Path("x.mem"), file));

    CliResult r = RunCli({"--port", Ports(), "write", Path("x.mem")});
    // Exit 3: the question stops the batch before any radio is written, and each session is
    // closed.
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    for (size_t i = 0; i < radios.size(); ++i) {
        SCOPED_TRACE(Port(i).toStdString());
        EXPECT_FALSE(WroteToMemory(*radios[i]));
        EXPECT_EQ(LastRequestAfterClose(*radios[i]), 0x03);
        EXPECT_TRUE(TableLine(r, i).contains("not done")) << TableLine(r, i).toStdString();
    }
    // The per-port line quotes the start of the question.
    EXPECT_TRUE(r.err.contains(Port(1) + ": not done: it asks \"Warning - this radio only supports 99 channels, \"\n"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(Port(1) + " asks:\n" + QString::fromUtf8(ProgrammerText::kNinetyNineChannels) + "\n"));
    EXPECT_TRUE(r.err.endsWith("Not done: a radio asked a question. Give --yes to answer yes for the batch.\n"));

    r = RunCli({"--yes", "--port", Ports(), "write", Path("x.mem")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(Port(1) + ": answered yes (--yes): Warning - this radio only supports 99 channels, \n"));
    EXPECT_EQ(Bytes(radios[0]->Memory()).mid(48), file.mid(48));
    EXPECT_EQ(Bytes(radios[2]->Memory()).mid(48), file.mid(48));
    // With --yes the radio that asked is written as well.
    EXPECT_TRUE(WroteToMemory(*radios[1]));
}

TEST_F(CliBatch, ARadioThatDoesNotFitIsSkippedAndTheOthersGoOn)
{
    StartRadios({Family::Telemetry, Family::Pmr, Family::Data});
    // An identity from outside the family.
    radios[2]->SetIdent("XYZ 1.0");
    ASSERT_TRUE(WriteFile(Path("t.mem"), ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"))));
    const CliResult r = RunCli({"--port", Ports(), "write", Path("t.mem")});
    // Any skipped radio makes the batch exit 1.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(TableLine(r, 0).contains("written")) << r.out.toStdString();
    EXPECT_TRUE(TableLine(r, 1).contains("skipped: a ql4100p radio; " + Path("t.mem") + " is a ql4100 file"))
        << r.out.toStdString();
    EXPECT_TRUE(TableLine(r, 2).contains("skipped: not a QL4100 family radio")) << r.out.toStdString();
    EXPECT_FALSE(WroteToMemory(*radios[1]));
    EXPECT_FALSE(WroteToMemory(*radios[2]));
    EXPECT_EQ(Bytes(radios[0]->Memory()).mid(48), ReadFile(Path("t.mem")).mid(48));
    // Failed lists both skipped ports, in port order.
    EXPECT_TRUE(r.err.endsWith("Failed: " + Port(1) + ", " + Port(2) + "\n")) << r.err.toStdString();
}

TEST_F(CliBatch, VerifyComparesEveryRadio)
{
    StartRadios(std::vector<Family>(3, Family::Pmr));
    const QByteArray file = Bytes(radios[0]->Memory());
    ASSERT_TRUE(WriteFile(Path("p.mem"), file));
    // Flips bit 0 at address 300 in radio 2 only.
    radios[2]->SetMemory(300, {static_cast<uint8_t>(file[300] ^ 1)});
    const CliResult r = RunCli({"--port", Ports(), "verify", Path("p.mem")});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    // A PMR match covers the factory bytes 41 and 42 and 48 to the last address.
    EXPECT_TRUE(TableLine(r, 0).contains("matches (addresses 41, 42, 48-8191)")) << r.out.toStdString();
    EXPECT_TRUE(TableLine(r, 1).contains("matches")) << r.out.toStdString();
    EXPECT_TRUE(TableLine(r, 2).contains("1 byte differs (addresses 300)")) << r.out.toStdString();
    EXPECT_TRUE(r.err.endsWith("Failed: " + Port(2) + "\n"));
    for (const auto& radio : radios)
        EXPECT_FALSE(WroteToMemory(*radio));
}

TEST_F(CliBatch, ReadSavesEachRadioToItsOwnFile)
{
    StartRadios({Family::Telemetry, Family::Pmr, Family::Data});
    // Each file name has {port} and {ident} filled in for its radio.
    const CliResult r = RunCli({"--port", Ports(), "read", "-o", Path("{port}-{ident}.mem")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    for (size_t i = 0; i < radios.size(); ++i) {
        SCOPED_TRACE(Port(i).toStdString());
        // Spaces in the identity become underscores in the file name.
        const QString ident = QString::fromStdString(RadioSimulator::DefaultIdent(i == 0 ? Family::Telemetry
                                                                                   : i == 1 ? Family::Pmr
                                                                                            : Family::Data))
                                  .replace(' ', '_');
        const QString path = Path(Port(i) + "-" + ident + ".mem");
        EXPECT_EQ(ReadFile(path), Bytes(radios[i]->Memory()));
        EXPECT_TRUE(TableLine(r, i).contains("saved " + path)) << r.out.toStdString();
    }
    // The summary counts every radio when none failed.
    EXPECT_TRUE(r.err.endsWith("All 3 radios done.\n")) << r.err.toStdString();
}

TEST_F(CliBatch, IdenticalRadiosReadTogetherEachKeepABackup)
{
    // A different seed per radio; byte 100 then gets i + 1, so no two memories are equal.
    StartRadios(std::vector<Family>(3, Family::Telemetry), [](int i, SimOptions& o) { o.seed = i; });
    for (size_t i = 0; i < radios.size(); ++i)
        radios[i]->SetMemory(100, {static_cast<uint8_t>(i + 1)});
    const CliResult r = RunCli({"--port", Ports(), "read", "-o", Path("{port}.mem")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList backups = Backups("Ql4100t");
    // One backup per radio, even though they are read at the same time.
    ASSERT_EQ(backups.size(), 3) << backups.join(' ').toStdString();
    QList<QByteArray> kept;
    for (const QString& b : backups)
        kept << ReadFile(b);
    for (const auto& radio : radios)
        EXPECT_TRUE(kept.contains(Bytes(radio->Memory())));
}

TEST_F(CliBatch, CtrlCCancelsEveryWorkerAndClosesEverySession)
{
    StartRadios(std::vector<Family>(3, Family::Telemetry), [](int, SimOptions& o) { o.lineRate = 9600; });
    ASSERT_TRUE(WriteFile(Path("in.mem"), ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"))));
    // Interrupted when any port first reports writing 10%.
    const CliResult r = InterruptWhenShown({"--port", Ports(), "write", Path("in.mem")}, ": writing 10%");
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    for (size_t i = 0; i < radios.size(); ++i) {
        SCOPED_TRACE(Port(i).toStdString());
        // Every worker stops and each session ends with a close, with fewer than the 250 writes of
        // a whole write.
        EXPECT_TRUE(TableLine(r, i).contains("write cancelled")) << r.out.toStdString();
        EXPECT_EQ(LastRequestAfterClose(*radios[i]), 0x03);
        EXPECT_LT(Writes(*radios[i]), 250);
    }
    EXPECT_TRUE(r.err.contains("Cancelled.\n"));
}

TEST_F(CliBatch, OnATerminalEachPortHasALineThatIsRedrawn)
{
    StartRadios(std::vector<Family>(2, Family::Telemetry));
    ASSERT_TRUE(WriteFile(Path("in.mem"), ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"))));
    // Standard error on a pseudo-terminal of the test's own.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    QProcess p;
    // ql41's standard error is the slave side of the terminal, so ql41 sees a terminal.
    p.setStandardErrorFile(QString::fromLocal8Bit(ptsname(master)));
    p.start(QStringLiteral(QL41_CLI), {"--port", Ports(), "write", Path("in.mem")});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    const auto drain = [&](int timeoutMs) {
        // Reads while poll reports data; after the first read the timeout drops to 0, taking only
        // what is already there.
        pollfd fd{master, POLLIN, 0};
        while (::poll(&fd, 1, timeoutMs) > 0 && (fd.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            err.append(buffer, n);
            timeoutMs = 0;
        }
    };
    // Read while it runs: a full terminal would hold ql41 up.
    while (!p.waitForFinished(20) && clock.elapsed() < 60000)
        drain(20);
    // A last drain takes whatever remained after the end.
    drain(0);
    ::close(master);
    EXPECT_EQ(p.exitCode(), 0);
    // Two lines, drawn again in place (cursor up two lines, each erased).
    EXPECT_TRUE(err.contains("\x1b[2A\r\x1b[KCOM201")) << err.toStdString();
    EXPECT_TRUE(err.contains("writing 50%")) << err.toStdString();
    EXPECT_TRUE(err.contains("\r\x1b[KCOM201 QL4100T v2.10    written (addresses 48-2047)\r\n"
                             "\r\x1b[KCOM202 QL4100T v2.10    written (addresses 48-2047)\r\n"))
        << err.toStdString();
    // Not the lines of a log.
    EXPECT_FALSE(err.contains("COM201: ")) << err.toStdString();
}

TEST_F(CliBatch, PortAllTakesEveryPortWhereARadioAnswers)
{
    StartRadios({Family::Telemetry, Family::Telemetry});
    // Every other port leads nowhere.
    Settings map(PortNames::MapKey(Deliverable::Telemetry));
    ASSERT_TRUE(map.Open(true));
    // Every port up to kHighestPort except 201 and 202 is mapped to a missing path.
    for (int n = 1; n <= CliOptions::kHighestPort; ++n) {
        if (n < kFirstPort || n > kFirstPort + 1) {
            ASSERT_TRUE(map.WriteString(QStringLiteral("COM%1").arg(n), Path("nothing")));
        }
    }
    ASSERT_TRUE(WriteFile(Path("in.mem"), ReadFile(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"))));
    const CliResult r = RunCli({"--port", "all", "write", Path("in.mem")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Three lines on standard output: the table header and one row for each radio that answered.
    EXPECT_EQ(r.out.count('\n'), 3) << r.out.toStdString();
    for (size_t i = 0; i < radios.size(); ++i)
        EXPECT_EQ(Bytes(radios[i]->Memory()).mid(48), ReadFile(Path("in.mem")).mid(48));
}

} // namespace
