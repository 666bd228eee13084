/*
 * Carries out the command-line commands for the two programs' rules, ql4100 (telemetry) and
 * ql4100p (PMR). RunCliCommand picks a function by command name and sends read, write and verify
 * on several ports to Batch. Radio commands open a port into a RadioLink, whose rules the radio's
 * identity can change. They drive RadioProgrammer through a front end that answers its questions
 * from --yes and runs each ImageTransfer on a worker, whose progress arrives as Qt events on a
 * local event loop. File commands load a programming file into a ConfigImage whose rules come from
 * --program, or else from the file's size and type byte. A batch runs one thread per port; the
 * threads share a BatchBoard display, a WriteGate that holds every write until all radios have
 * passed their questions, and a cancel flag that Ctrl-C sets.
 */
#include "Commands.h"

#include "cli/Console.h"
#include "cli/Interrupt.h"
#include "config/ConfigText.h"
#include "firmware/Flash.h"
#include "firmware/WavImport.h"
#include "link/Win32port.h"
#include "platform/PortNames.h"
#include "platform/ShippedFiles.h"
#include "platform/Settings.h"
#include "platform/WindowMessages.h"
#include "pmr/ChannelCsv.h"
#include "pmr/ChannelRules.h"
#include "pmr/Eeprom.h"
#include "pmr/PmrReport.h"
#include "platform/LineDiff.h"
#include "platform/ReportPages.h"
#include "radio/ReportEngine.h"
#include "telemetry/TelemetryReport.h"
#include "radio/Programmer.h"
#include "radio/Radio.h"
#include "radio/Radiotype.h"
#include "radio/Summary.h"
#include "radio/Transfer.h"
#include "telemetry/Eeprom.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <memory>
#include <optional>
#include <vector>
#include <sys/ioctl.h>

namespace {

using R = RadioProgrammer::ReadResult;
using W = RadioProgrammer::WriteResult;

// Upper bound of every COMn scan here, and of a port number accepted from saved settings.
constexpr int kHighestPort = CliOptions::kHighestPort;

QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

// The program a message names: ql4100p for the PMR rules, ql4100 for the telemetry rules.
QString ProgramName(Deliverable rules)
{
    return rules == Deliverable::Pmr ? QStringLiteral("ql4100p") : QStringLiteral("ql4100");
}

// ---- questions -----------------------------------------------------------

// Answers the programs' questions: yes with --yes, otherwise no, keeping
// the question so the command can say what stopped it.
class Questions {
public:
    Questions(Console& console, bool yes) : console_(console), yes_(yes) {}

    // With --yes the question is printed on standard error and answered yes. Otherwise it is
    // answered no and its text is kept, each refusal replacing the last, so Refused() holds the
    // question that stopped the command.
    bool Ask(const QString& text)
    {
        if (yes_) {
            console_.Err(text);
            console_.Err(QStringLiteral("Answered yes (--yes)."));
            return true;
        }
        refused_ = text;
        return false;
    }
    const QString& Refused() const { return refused_; }

private:
    Console& console_;
    const bool yes_;
    QString refused_;
};

// Prints the kept question and the hint, then returns CliExit::Refused rather than Failed, so a
// declined question can be told apart from a failed operation.
int RefusedExit(Console& console, const Questions& questions)
{
    console.Err(questions.Refused());
    console.Err(QStringLiteral("Not done: the answer was no. Give --yes to answer yes."));
    return CliExit::Refused;
}

// ---- programming files ---------------------------------------------------

// The programs' file error, with the file and the reason.
QString FileErrorText(const char* error, const QString& path, const QString& reason)
{
    // The reason is added in parentheses only when there is one. Error E, path out.mem and reason
    // "Permission denied" give "E: out.mem (Permission denied)"; an empty reason gives "E:
    // out.mem".
    QString text = Text(error) + QStringLiteral(": ") + path;
    if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    return text;
}

QString ReadErrorText(const QString& path, const QString& reason)
{
    // The read failures of both programs' rules use the PMR program's read error text.
    return FileErrorText(PmrImageText::kReadError, path, reason);
}

// Size and first bytes of a programming file: enough to tell whose it is.
struct FileFacts {
    // size is the whole file's length; head holds at most its first kExtendedSize bytes.
    qint64 size = 0;
    QByteArray head;

    bool Read(const QString& path, QString& error)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = ReadErrorText(path, file.errorString());
            return false;
        }
        size = file.size();
        head = file.read(PmrLayout::kExtendedSize);
        // A read shorter than min(size, kExtendedSize) is a read error. A 100-byte file must give
        // 100 bytes; a file larger than the limit must give exactly kExtendedSize.
        if (head.size() != qMin<qint64>(size, PmrLayout::kExtendedSize)) {
            error = ReadErrorText(path, file.errorString());
            return false;
        }
        return true;
    }

    // 8192 bytes (or more), or radio type 2 at address 50: a PMR file.
    Deliverable Rules() const
    {
        if (size >= PmrLayout::kExtendedSize)
            return Deliverable::Pmr;
        // The size check guards the index: a file too short to reach the type address is taken as
        // a telemetry file.
        if (head.size() > RadioIdent::kRadioTypeAddress &&
            static_cast<uint8_t>(head[RadioIdent::kRadioTypeAddress]) == RadioIdent::kTypePmr)
            return Deliverable::Pmr;
        return Deliverable::Telemetry;
    }
};

// The configuration image a command works on, under one program's rules:
// ql4100's 2048 bytes or ql4100p's image with its layout.
class ConfigImage : public PmrImageFrontEnd {
public:
    // The telemetry bytes start as 0xFF, so addresses that a short telemetry file does not reach
    // read as 0xFF. Only the store of the chosen rules is used; the other is never touched.
    explicit ConfigImage(Deliverable rules) : rules_(rules) { telemetryBytes_.fill(0xFF); }

    Deliverable Rules() const { return rules_; }
    ImageBlocks& Blocks()
    {
        // Both stores are handed out as the common ImageBlocks, so the programmer and the transfer
        // can work on either one without knowing which.
        return rules_ == Deliverable::Pmr ? static_cast<ImageBlocks&>(pmr_.Buffer()) : telemetry_;
    }
    int Byte(int address) const
    {
        return rules_ == Deliverable::Pmr ? pmr_.Buffer().GetByte(address) : telemetry_.GetByte(address);
    }
    // Bytes a programming file of this image holds.
    int FileSize() const { return rules_ == Deliverable::Pmr ? pmr_.LayoutSize() : EEPROM::kImageSize; }
    PmrImage& Pmr() { return pmr_; }
    const PmrImage& Pmr() const { return pmr_; }
    const EEPROM& Telemetry() const { return telemetry_; }

    // Loads a programming file as the program's Read File does.
    bool Load(const QString& path, QString& error)
    {
        // A PMR load is given this object as its front end, and that front end answers its
        // questions no below. Any PMR load failure is reported with the file's size as the reason.
        if (rules_ == Deliverable::Pmr) {
            if (!pmr_.Load(path, *this)) {
                error = ReadErrorText(path, QStringLiteral("%1 bytes; a ql4100p file holds 2048 or 8192")
                                                .arg(QFileInfo(path).size()));
                return false;
            }
            return true;
        }
        // Any MemFile result other than Loaded fails, with no reason text.
        if (MemFile::Load(telemetry_, path) != MemFile::LoadResult::Loaded) {
            error = ReadErrorText(path, QString());
            return false;
        }
        return true;
    }

    // The image operations ask nothing of a command-line user.
    bool AskDisableV3Features() override { return false; }
    bool AskEnableV3Features() override { return false; }
    void ShowWriteError() override {}

private:
    const Deliverable rules_;
    std::array<uint8_t, EEPROM::kImageSize> telemetryBytes_;
    // Members are built in declaration order, so telemetryBytes_ exists before telemetry_ is made
    // over its storage. The two declarations must stay in this order.
    EEPROM telemetry_{telemetryBytes_.data(), EEPROM::kImageSize};
    PmrImage pmr_;
};

// A programming file ready to go to a radio, with the checks the programs
// make before they offer Write to Radio.
bool LoadForRadio(ConfigImage& image, const QString& path, const FileFacts& facts, Console& console)
{
    QString error;
    if (image.Rules() == Deliverable::Telemetry && facts.size < EEPROM::kImageSize) {
        // The window loads a short file over the image it holds; here there
        // is none, and the missing addresses would go to the radio blank.
        console.Err(ReadErrorText(path, QStringLiteral("%1 bytes; a ql4100 file holds 2048").arg(facts.size)));
        return false;
    }
    if (!image.Load(path, error)) {
        console.Err(error);
        return false;
    }
    // Only a telemetry image has its type byte checked here. A type other than telemetry or data
    // is refused before any port is opened.
    if (image.Rules() == Deliverable::Telemetry) {
        const int type = image.Byte(RadioIdent::kRadioTypeAddress);
        if (type != RadioIdent::kTypeTelemetry && type != RadioIdent::kTypeData) {
            console.Err(Text(MemFile::kUnknownTypeText));
            return false;
        }
    }
    return true;
}

// ---- the serial line -----------------------------------------------------

// Device of COMn: the forced program's port map, else ql4100's map, then
// ql4100p's, then the default device of the number.
QString ComDevice(int number, const std::optional<Deliverable>& program)
{
    // With --program, only that program's mapping is asked, and its answer is final even when
    // empty. Otherwise the first mapped device wins: a port mapped only in ql4100p gives that
    // device, and a port mapped in neither falls to the default device of the number. An empty
    // result means no device.
    if (program)
        return PortNames::DevicePath(*program, QStringLiteral("COM%1").arg(number));
    for (Deliverable d : {Deliverable::Telemetry, Deliverable::Pmr}) {
        const QString mapped = PortNames::MappedDevice(d, number);
        if (!mapped.isEmpty())
            return mapped;
    }
    return PortNames::DefaultDevice(number);
}

// The port last chosen in the programs (the forced one's, else ql4100's,
// then ql4100p's), and the program that chose it; else COM1, and none.
int SavedComPort(const std::optional<Deliverable>& program, std::optional<Deliverable>& chosenBy)
{
    std::vector<Deliverable> order;
    if (program)
        order = {*program};
    else
        order = {Deliverable::Telemetry, Deliverable::Pmr};
    for (Deliverable d : order) {
        Settings key(PortNames::PortKey(d));
        int number = 0;
        // A program's saved port counts only if its key opens, holds ComPort, and the number lies
        // in 1..kHighestPort; otherwise the next program in order is tried.
        if (key.Open(false) && key.ReadInt(QStringLiteral("ComPort"), number) && number >= 1 &&
            number <= kHighestPort) {
            chosenBy = d;
            return number;
        }
    }
    // chosenBy is cleared on the fallback so the caller can say that no port was chosen.
    chosenBy.reset();
    return 1;
}

// Opens the port the options name (not --port auto). Without a port
// option it says which port and device it took; a failure names the
// device and the system's reason.
bool OpenNamedPort(const CliOptions& options, Win32Port& port, Console& console)
{
    QString path;
    QString name;
    if (options.port == CliOptions::Port::Device) {
        // A device path stands as both the name and the path, so a failure names it only once.
        path = name = options.devicePath;
    } else {
        std::optional<Deliverable> chosenBy;
        // chosenBy is filled only when the saved port is looked up. For --port N it stays empty,
        // and no message is printed below.
        const int number = options.port == CliOptions::Port::Number ? options.portNumber
                                                                     : SavedComPort(options.program, chosenBy);
        name = QStringLiteral("COM%1").arg(number);
        path = ComDevice(number, options.program);
        if (options.port == CliOptions::Port::Saved) {
            const QString device = path.isEmpty() ? QStringLiteral("no device") : path;
            if (chosenBy)
                console.Err(QStringLiteral("Using %1 (%2), the port last chosen in %3")
                                .arg(name, device, ProgramName(*chosenBy)));
            else
                console.Err(QStringLiteral("Using %1 (%2): no port was chosen in %3")
                                .arg(name, device,
                                     options.program ? ProgramName(*options.program)
                                                     : QStringLiteral("ql4100 or ql4100p")));
        }
    }
    // An empty path is never opened; it gets its own message instead of a system reason.
    if (!path.isEmpty() && port.OpenDevice(path))
        return true;
    QString text = QStringLiteral("Unable to open ") + name;
    if (path.isEmpty()) {
        console.Err(text + QStringLiteral(" (no device for this port number)"));
        return false;
    }
    // The device is added in parentheses only when it differs from the name, as in "Unable to open
    // COM3 (/dev/ttyUSB0): ...".
    if (path != name)
        text += QStringLiteral(" (") + path + QLatin1Char(')');
    // The port's last open error is an errno value, turned into text by strerror.
    console.Err(text + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(port.LastOpenError())));
    return false;
}

// The port with the radio session on it. The session's rules can change
// once the radio has said who it is.
class RadioLink {
public:
    // port_ is declared before radio_, so the port exists when the radio is attached to it. The
    // destructor detaches the radio before it closes the port.
    explicit RadioLink(Deliverable rules) : port_(rules), radio_(std::make_unique<TRadio>(rules))
    {
        radio_->AttachPort(&port_);
    }
    ~RadioLink()
    {
        radio_->AttachPort(nullptr);
        port_.Close();
    }
    RadioLink(const RadioLink&) = delete;
    RadioLink& operator=(const RadioLink&) = delete;

    Win32Port& Port() { return port_; }
    TRadio& Radio() { return *radio_; }
    Deliverable Rules() const { return radio_->GetDeliverable(); }

    // Rules that already match change nothing. Otherwise the old radio is detached and replaced by
    // a new one under the new rules. Bytes still waiting on the port are flushed so the new
    // session does not read replies meant for the old one.
    void UseRules(Deliverable rules)
    {
        if (rules == Rules())
            return;
        radio_->AttachPort(nullptr);
        radio_ = std::make_unique<TRadio>(rules);
        port_.FlushReceive();
        radio_->AttachPort(&port_);
    }

private:
    Win32Port port_;
    std::unique_ptr<TRadio> radio_;
};

// Opens the radio's port; --port auto scans COM1..COM256 as Auto Detect
// does, and leaves the identity it got in ident.
std::unique_ptr<RadioLink> Connect(const CliOptions& options, Deliverable rules, Console& console,
                                   InterruptWatch& interrupt, QString& ident)
{
    // The link is made before the port is opened, so a named port that fails to open just drops
    // it. A scan fills ident through ProbeForRadio; a named port leaves it empty.
    auto link = std::make_unique<RadioLink>(rules);
    ident.clear();
    if (options.port != CliOptions::Port::Auto)
        return OpenNamedPort(options, link->Port(), console) ? std::move(link) : nullptr;

    // Ports are tried from COM1 upward, and the first radio that answers is used. Ctrl-C is
    // checked before each port. Ports with no device, or whose device file does not exist, are
    // skipped.
    for (int number = 1; number <= kHighestPort; ++number) {
        if (interrupt.Interrupted()) {
            console.Err(QStringLiteral("Scan cancelled."));
            return nullptr;
        }
        const QString path = ComDevice(number, options.program);
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        if (ProbeForRadio(rules, link->Port(), link->Radio(), path, ident)) {
            console.Err(QStringLiteral("Radio found on COM%1 (%2)").arg(number).arg(path));
            return link;
        }
    }
    console.Err(QStringLiteral("Radio not found.\nEnsure radio is switched on.\nCheck programming leads."));
    return nullptr;
}

// Opens the radio's port and asks its identity (unless the scan has); the
// identity chooses the rules when --program does not.
std::unique_ptr<RadioLink> ConnectAndIdentify(const CliOptions& options, Console& console,
                                              InterruptWatch& interrupt, QString& ident)
{
    // The telemetry rules are used for the connection unless --program names others.
    auto link = Connect(options, options.program.value_or(Deliverable::Telemetry), console, interrupt, ident);
    if (!link)
        return nullptr;
    // The identity a scan got is reused; otherwise the radio is asked for it now.
    if (ident.isEmpty() && !link->Radio().GetIdent(ident)) {
        console.Err(Text(ProgrammerText::kUnableToRead));
        return nullptr;
    }
    // Without --program the identity chooses the rules, and the radio session is replaced if they
    // differ.
    if (!options.program)
        link->UseRules(DeliverableForIdent(ident));
    return link;
}

// ---- image transfer ------------------------------------------------------

// Takes the transfer worker's progress messages on the main thread.
class TransferReceiver : public QObject {
public:
    // first and last are the transfer's address range, used to turn an address into a percentage.
    TransferReceiver(Console& console, int first, int last, QEventLoop& loop)
        : console_(console), first_(first), last_(last), loop_(loop)
    {
    }
    // Stays -1 until the transfer's final message arrives.
    int outcome = -1;

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() != static_cast<QEvent::Type>(WindowMessage::TransferProgress))
            return;
        const auto* message = static_cast<WindowMessageEvent*>(event);
        // A message with WParam 0 is progress, with LParam the address reached. For the range
        // 48..2047, address 1047 is shown as Percent(999, 2000). Any other WParam ends the
        // transfer: its outcome is in LParam, and the local event loop is stopped.
        if (message->WParam() == 0) {
            console_.Progress(Console::Percent(message->LParam() - first_, last_ + 1 - first_));
            return;
        }
        outcome = static_cast<int>(message->LParam());
        loop_.quit();
    }

private:
    Console& console_;
    const int first_;
    const int last_;
    QEventLoop& loop_;
};

// The read/write sequence's front end: questions from --yes, the transfer
// with a progress display and Ctrl-C for Cancel.
class CliFrontEnd : public ProgrammerFrontEnd {
public:
    CliFrontEnd(Console& console, Questions& questions, InterruptWatch& interrupt, RadioLink& link,
                ConfigImage& image)
        : console_(console), questions_(questions), interrupt_(interrupt), link_(link), image_(image)
    {
    }

    bool ConfirmFirmwareMismatch(const QString& ident, int imageRadioType, int imageRepeaterFlags) override
    {
        // Every question the sequence asks goes through Questions, so --yes decides the answer for
        // all of them.
        return questions_.Ask(FirmwareMismatchText(ident, imageRadioType, imageRepeaterFlags));
    }
    bool ConfirmReviveStunned() override { return questions_.Ask(Text(ProgrammerText::kReviveStunned)); }
    bool ConfirmNotPmr() override { return questions_.Ask(Text(ProgrammerText::kNotPmr)); }
    bool ConfirmLayoutLoss(LayoutLoss loss) override { return questions_.Ask(LayoutLossText(loss)); }

    bool ExtendedLayout() const override
    {
        // True only for a PMR image whose version 3 features are on; a telemetry image never has
        // the extended layout.
        return image_.Rules() == Deliverable::Pmr && image_.Pmr().V3Features();
    }
    void SetExtendedLayout(bool extended) override
    {
        // Records the layout the radio reported, which Verify uses for its compare range, and
        // switches a PMR image to that layout. A telemetry image is left as it is.
        radioExtended_ = extended;
        if (image_.Rules() == Deliverable::Pmr)
            image_.Pmr().SetV3Features(extended, image_);
    }

    bool TransferImage(ImageBlocks& image, bool write, int first, int last) override
    {
        first_ = first;
        last_ = last;
        // The telemetry worker opens its programming session itself; the
        // PMR sequence has opened it already.
        ImageTransfer transfer(link_.Radio(), interrupt_.CancelEvent(),
                               link_.Rules() == Deliverable::Telemetry);
        // The transfer runs on its own worker and posts its messages to receiver. exec returns
        // once the final message quits the loop, and then Wait collects the result.
        QEventLoop loop;
        TransferReceiver receiver(console_, first, last, loop);
        console_.BeginProgress(write ? QStringLiteral("Writing to radio...") : QStringLiteral("Reading from radio..."));
        transfer.Start(image, write, first, last, &receiver);
        loop.exec();
        const bool success = transfer.Wait();
        // Progress messages still queued for the receiver are delivered before the receiver goes
        // out of scope at the end of this call.
        QCoreApplication::sendPostedEvents(&receiver, WindowMessage::TransferProgress);
        console_.EndProgress();
        // A cancel is told apart from other failures by the outcome the final message carried.
        cancelled_ = receiver.outcome == ImageTransfer::Cancelled;
        return success;
    }

    bool Cancelled() const { return cancelled_; }
    bool RadioExtended() const { return radioExtended_; }
    int First() const { return first_; }
    int Last() const { return last_; }

private:
    Console& console_;
    Questions& questions_;
    InterruptWatch& interrupt_;
    RadioLink& link_;
    ConfigImage& image_;
    bool cancelled_ = false;
    bool radioExtended_ = false;
    // The range is empty (0, -1) until a transfer has run.
    int first_ = 0;
    int last_ = -1;
};

// One read of the radio's configuration through the programs' read
// sequence, into an image under the link's rules.
struct RadioRead {
    // The image takes the link's rules when it is made, so any UseRules on the link must come
    // before this object is built.
    RadioRead(const CliOptions& options, Console& console, InterruptWatch& interrupt, RadioLink& link)
        : console(console), image(link.Rules()), questions(console, options.yes),
          frontEnd(console, questions, interrupt, link, image),
          programmer(link.Rules(), link.Radio(), image.Blocks(), frontEnd)
    {
    }

    // The exit code of the read: Done when loaded; otherwise it has said
    // why (cancelText when Ctrl-C stopped the transfer). identity: what the
    // radio said it is just now, so it is not asked again; empty, the read
    // asks.
    int Run(const QString& cancelText, const QString& identity = QString())
    {
        const QString unable = Text(ProgrammerText::kUnableToRead);
        // ReadFromRadio fills info. Every result except Loaded and Declined prints its own text
        // and gives CliExit::Failed; Declined gives CliExit::Refused.
        switch (programmer.ReadFromRadio(info, identity)) {
        case R::Loaded: return CliExit::Done;
        case R::NoRadio: console.Err(unable); break;
        case R::ProgModeFailed: console.Err(unable + QStringLiteral(" (Error setting radio to prog mode)")); break;
        case R::TypeReadFailed: console.Err(unable + QStringLiteral(" (Error reading radio type)")); break;
        case R::ReviveFailed: console.Err(Text(ProgrammerText::kReviveFailed)); break;
        case R::RevivedReadFailed: console.Err(Text(ProgrammerText::kRevivedReadFailed)); break;
        case R::WrongRadioType: console.Err(Text(ProgrammerText::kWrongRadioType)); break;
        case R::Declined: return RefusedExit(console, questions);
        case R::TransferFailed:
            // A transfer stopped by Ctrl-C prints the caller's text; any other transfer failure
            // prints the read failure text.
            console.Err(frontEnd.Cancelled() ? cancelText : Text(ProgrammerText::kReadFailed));
            break;
        }
        return CliExit::Failed;
    }

    // In the order they are made: each of the later ones uses those above.
    Console& console;
    ConfigImage image;
    Questions questions;
    CliFrontEnd frontEnd;
    RadioProgrammer programmer;
    RadioInfo info;
};

QString Hex(int value, int digits)
{
    // The digits are upper-cased but the prefix is not: Hex(255, 2) gives "0xFF" and Hex(48, 4)
    // gives "0x0030".
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// "41, 42, 48-2047": the addresses, a run of three or more as its ends.
QString AddressesText(const std::vector<int>& addresses)
{
    QStringList parts;
    // Walks each run of consecutive addresses: {41, 42, 48, 49, 50} gives "41, 42, 48-50", because
    // a run of two stays as two numbers. An empty list gives an empty string.
    for (size_t i = 0; i < addresses.size();) {
        size_t end = i;
        while (end + 1 < addresses.size() && addresses[end + 1] == addresses[end] + 1)
            ++end;
        if (end - i >= 2) {
            parts << QStringLiteral("%1-%2").arg(addresses[i]).arg(addresses[end]);
        } else {
            for (size_t k = i; k <= end; ++k)
                parts << QString::number(addresses[k]);
        }
        i = end + 1;
    }
    return parts.join(QStringLiteral(", "));
}

// Compares the radio's bytes with the file's at the addresses; each that
// differs is listed with both values. The exit code: Failed on a difference.
int CompareWithRadio(Console& console, const ConfigImage& file, const ConfigImage& radio,
                     const std::vector<int>& addresses, const QString& fileName)
{
    int differences = 0;
    // Both images are read at each address. Only addresses that differ are printed, on standard
    // output, as the address in hex and decimal, then the file's and the radio's values.
    for (int a : addresses) {
        const int inFile = file.Byte(a);
        const int inRadio = radio.Byte(a);
        if (inFile == inRadio)
            continue;
        ++differences;
        console.Out(QStringLiteral("%1 (%2): file %3, radio %4")
                        .arg(Hex(a, 4))
                        .arg(a)
                        .arg(Hex(inFile, 2), Hex(inRadio, 2)));
    }
    if (differences > 0) {
        // One difference reads "1 byte differs"; three read "3 bytes differ".
        console.Out(QStringLiteral("%1 byte%2 differ%3 between %4 and the radio")
                        .arg(differences)
                        .arg(differences == 1 ? QString() : QStringLiteral("s"))
                        .arg(differences == 1 ? QStringLiteral("s") : QString())
                        .arg(fileName));
        return CliExit::Failed;
    }
    console.Out(QStringLiteral("The radio matches %1 (addresses %2)").arg(fileName, AddressesText(addresses)));
    return CliExit::Done;
}

// ---- commands ------------------------------------------------------------

int Ident(const CliOptions& options, Console& console, InterruptWatch& interrupt)
{
    QString ident;
    auto link = ConnectAndIdentify(options, console, interrupt, ident);
    if (!link)
        return CliExit::Failed;
    // An identity outside the family is still printed, so the user sees what answered, and then
    // the command fails.
    if (!IsSupportedIdent(ident)) {
        console.Out(QStringLiteral("Identity: ") + ident);
        console.Err(QStringLiteral("Not a QL4100 family radio."));
        return CliExit::Failed;
    }
    const Deliverable rules = link->Rules();
    RadioSummary summary;
    summary.radioType = -1; // a type the radio does not give reads "Unknown radio type"
    summary.Query(rules, link->Radio());
    if (!summary.answered) {
        console.Err(Text(ProgrammerText::kUnableToRead));
        return CliExit::Failed;
    }
    // Only what the radio gave is printed; a byte it did not give fails
    // the command.
    using namespace RadioIdent;
    const QList<int>& missing = summary.unanswered;
    console.Out(QStringLiteral("Identity: ") + summary.ident);
    // The type line uses both the type and the mode bytes, so it is printed only when the radio
    // gave both.
    if (!missing.contains(kRadioTypeAddress) && !missing.contains(kModeAddress))
        console.Out(QStringLiteral("Radio type: ") + summary.TypeText(rules));
    if (!missing.contains(kHardwareAddress))
        console.Out(QStringLiteral("Hardware: ") + summary.ModelText(rules));
    if (missing.isEmpty())
        return CliExit::Done;
    QStringList addresses;
    for (int a : missing)
        addresses << QString::number(a);
    // Every address that went unanswered is listed; two addresses give "(no answer for addresses
    // 51, 52)".
    console.Err(Text(ProgrammerText::kUnableToRead) +
                QStringLiteral(" (no answer for address%1 %2)")
                    .arg(missing.size() == 1 ? QString() : QStringLiteral("es"), addresses.join(QStringLiteral(", "))));
    return CliExit::Failed;
}

// Whether a file can be written at path, found by starting a save and
// dropping it: a read is not begun when its result could not be kept.
bool CanSave(const QString& path, QString& reason)
{
    // QSaveFile writes to a temporary file beside the target, so opening it proves the place is
    // writable while any existing file there stays untouched. Cancelling and then committing drops
    // the temporary file; commit's result is not used.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    file.cancelWriting();
    file.commit(); // removes the temporary file
    return true;
}

int Read(const CliOptions& options, Console& console, InterruptWatch& interrupt)
{
    // "-o -": the image goes to standard output, and every other line to
    // standard error.
    const bool toStandardOutput = options.output == QLatin1String("-");
    const QString target = toStandardOutput ? QStringLiteral("standard output") : options.output;
    // report sends the summary lines to standard error when standard output carries the image, so
    // the image is the only thing written there.
    const auto report = [&](const QString& line) { toStandardOutput ? console.Err(line) : console.Out(line); };
    QString reason;
    if (!toStandardOutput && !CanSave(options.output, reason)) {
        console.Err(FileErrorText(PmrImageText::kWriteError, options.output, reason));
        return CliExit::Failed;
    }
    QString ident;
    auto link = ConnectAndIdentify(options, console, interrupt, ident);
    if (!link)
        return CliExit::Failed;
    RadioRead read(options, console, interrupt, *link);
    // The identity just asked is passed on, so the read does not ask for it again.
    const int code = read.Run(QStringLiteral("Read cancelled; nothing written to ") + target, ident);
    if (code != CliExit::Done)
        return code;
    // The backup path is taken before saving, so a failed save can still point to the copy that
    // was kept.
    const QString backup = read.programmer.LastBackup();
    const int size = read.image.FileSize();
    bool saved = false;
    if (toStandardOutput) {
        QByteArray bytes(size, '\0');
        // The image is first copied out in full; a short ReadBlock counts as a failed save.
        saved = read.image.Blocks().ReadBlock(0, reinterpret_cast<uint8_t*>(bytes.data()), size) == size &&
                console.OutBytes(bytes, reason);
    } else {
        saved = SaveImageBlocks(read.image.Blocks(), size, options.output, &reason);
    }
    if (!saved) {
        console.Err(FileErrorText(PmrImageText::kWriteError, target, reason));
        if (!backup.isEmpty())
            console.Err(QStringLiteral("The configuration read is kept in ") + backup);
        return CliExit::Failed;
    }
    const RadioInfo& info = read.info;
    report(QStringLiteral("Radio config loaded from %1 (%2, %3)")
               .arg(info.ident, RadioTypeName(info.radioType, info.repeaterFlags), info.model.text));
    report(toStandardOutput ? QStringLiteral("Written %1 bytes to standard output").arg(size)
                            : QStringLiteral("Saved %1 (%2 bytes)").arg(options.output).arg(size));
    if (!backup.isEmpty())
        report(QStringLiteral("Backup: ") + backup);
    return CliExit::Done;
}

// Loads FILE for write or verify under the rules it (or --program) calls for.
std::unique_ptr<ConfigImage> LoadFileImage(const CliOptions& options, Console& console)
{
    FileFacts facts;
    QString error;
    if (!facts.Read(options.file, error)) {
        console.Err(error);
        return nullptr;
    }
    // --program wins over the rules that the file's size and type byte call for.
    auto image = std::make_unique<ConfigImage>(options.program.value_or(facts.Rules()));
    if (!LoadForRadio(*image, options.file, facts, console))
        return nullptr;
    return image;
}

// FILE loaded for write or verify, and the radio's port opened under the
// rules the file calls for.
bool PrepareFileAndRadio(const CliOptions& options, Console& console, InterruptWatch& interrupt,
                         std::unique_ptr<ConfigImage>& image, std::unique_ptr<RadioLink>& link)
{
    image = LoadFileImage(options, console);
    if (!image)
        return false;
    QString scanned;
    // The port is opened under the file's rules; the identity a scan gets is not used here.
    link = Connect(options, image->Rules(), console, interrupt, scanned);
    return link != nullptr;
}

// write --verify: reads back what the write sent, in a programming session
// of its own (for ql4100p bytes 41 and 42 one by one, then the block range
// as the write's transfer sent it), and compares it with the image sent.
int ReadBackWrite(const CliOptions& options, Console& console, InterruptWatch& interrupt, RadioLink& link,
                  ConfigImage& sent, const RadioProgrammer& programmer, int first, int last)
{
    const QString unable = Text(ProgrammerText::kUnableToRead);
    // The read-back goes into a fresh image under the sent image's rules, with its own questions
    // and front end on the same link.
    ConfigImage radioImage(sent.Rules());
    Questions questions(console, options.yes);
    CliFrontEnd frontEnd(console, questions, interrupt, link, radioImage);
    std::vector<int> addresses;
    if (sent.Rules() == Deliverable::Pmr) {
        TRadio& radio = link.Radio();
        // The session is opened with the firmware major version that the write's sequence found,
        // and it is closed when the open fails as well.
        if (!radio.OpenSession(programmer.FirmwareMajor() >= 3)) {
            radio.CloseSession();
            console.Err(unable + QStringLiteral(" (Error setting radio to prog mode)"));
            return CliExit::Failed;
        }
        // Bytes 41 and 42 are read one at a time into the read-back image, and their addresses
        // lead the compare list.
        for (int a : {41, 42}) {
            int value = 0;
            if (!radio.ReadByte(a, value)) {
                radio.CloseSession();
                console.Err(unable);
                return CliExit::Failed;
            }
            const uint8_t b = static_cast<uint8_t>(value);
            radioImage.Blocks().WriteBlock(a, &b, 1);
            addresses.push_back(a);
        }
    }
    // The transfer closes the session.
    if (!frontEnd.TransferImage(radioImage.Blocks(), false, first, last)) {
        console.Err(frontEnd.Cancelled() ? QStringLiteral("Verify cancelled.") : Text(ProgrammerText::kReadFailed));
        return CliExit::Failed;
    }
    // The compare list is 41 and 42 (PMR only), then every address of the write's range, in that
    // order.
    for (int a = first; a <= last; ++a)
        addresses.push_back(a);
    return CompareWithRadio(console, sent, radioImage, addresses, options.file);
}

int Write(const CliOptions& options, Console& console, InterruptWatch& interrupt)
{
    std::unique_ptr<ConfigImage> image;
    std::unique_ptr<RadioLink> link;
    if (!PrepareFileAndRadio(options, console, interrupt, image, link))
        return CliExit::Failed;
    const Deliverable rules = image->Rules();
    Questions questions(console, options.yes);
    CliFrontEnd frontEnd(console, questions, interrupt, *link, *image);
    RadioProgrammer programmer(rules, link->Radio(), image->Blocks(), frontEnd);
    RadioInfo info;
    switch (programmer.WriteToRadio(info)) {
    case W::Written:
        // The range printed, and the one read back, comes from the front end's last transfer, so
        // it is the range of addresses actually sent.
        console.Out(QStringLiteral("Written %1 to %2 (addresses %3-%4)")
                        .arg(options.file, info.ident)
                        .arg(frontEnd.First())
                        .arg(frontEnd.Last()));
        // The read-back runs only after a successful write, on the same link.
        if (options.verify)
            return ReadBackWrite(options, console, interrupt, *link, *image, programmer, frontEnd.First(),
                                 frontEnd.Last());
        return CliExit::Done;
    case W::NoRadio:
        console.Err(Text(ProgrammerText::kUnableToWrite));
        return CliExit::Failed;
    case W::Declined:
        return RefusedExit(console, questions);
    case W::TransferFailed:
        console.Err(frontEnd.Cancelled()
                        ? QStringLiteral("Write cancelled: the radio holds a partly written configuration.")
                        : Text(ProgrammerText::kWriteFailed));
        return CliExit::Failed;
    }
    return CliExit::Failed;
}

int Verify(const CliOptions& options, Console& console, InterruptWatch& interrupt)
{
    std::unique_ptr<ConfigImage> image;
    std::unique_ptr<RadioLink> link;
    if (!PrepareFileAndRadio(options, console, interrupt, image, link))
        return CliExit::Failed;
    const Deliverable rules = image->Rules();

    // The link was opened under the file's rules, so the radio is read under them too.
    RadioRead read(options, console, interrupt, *link);
    const int code = read.Run(QStringLiteral("Verify cancelled."));
    if (code != CliExit::Done)
        return code;

    // What a write would send: from 48 to the end of the radio's layout, and
    // for a PMR radio the two factory bytes 41 and 42 that go with it.
    std::vector<int> addresses;
    // The compare range is the radio's, not the file's: it runs to the extended end only when the
    // read found the radio in the extended layout, whatever the file's size.
    int last = RadioProgrammer::kShortEnd;
    if (rules == Deliverable::Pmr) {
        addresses = {41, 42};
        if (read.frontEnd.RadioExtended())
            last = RadioProgrammer::kExtendedEnd;
    }
    for (int a = RadioProgrammer::kFirstWritten; a <= last; ++a)
        addresses.push_back(a);
    return CompareWithRadio(console, *image, read.image, addresses, options.file);
}

int Info(const CliOptions& options, Console& console)
{
    FileFacts facts;
    QString error;
    if (!facts.Read(options.file, error)) {
        console.Err(error);
        return CliExit::Failed;
    }
    // ql4100 takes the first 2048 bytes of any file it is given, ql4100p a
    // file of 2048 bytes or of 8192 and more; neither makes a configuration
    // of nothing. A size ql4100p does not take is refused below when the
    // file is ql4100p's.
    if (facts.size == 0) {
        console.Err(ReadErrorText(options.file, QStringLiteral("0 bytes; not a programming file")));
        return CliExit::Failed;
    }
    ConfigImage image(options.program.value_or(facts.Rules()));
    if (!image.Load(options.file, error)) {
        console.Err(error);
        return CliExit::Failed;
    }
    const Deliverable rules = image.Rules();
    const int type = image.Byte(RadioIdent::kRadioTypeAddress);
    const int flags = image.Byte(RadioIdent::kModeAddress);
    QString layout;
    if (rules == Deliverable::Pmr) {
        // For a PMR file, the layout follows the loaded image's version 3 setting. A telemetry
        // file is always read as 2048 bytes, and a shorter one is noted.
        layout = image.Pmr().V3Features() ? QStringLiteral("extended (F/W version 3 features), 8192 bytes")
                                          : QStringLiteral("short, 2048 bytes");
    } else {
        layout = QStringLiteral("2048 bytes");
        if (facts.size < EEPROM::kImageSize)
            layout += QStringLiteral(" (the file holds only the first %1)").arg(facts.size);
    }
    console.Out(QStringLiteral("File: ") + options.file);
    console.Out(QStringLiteral("Program: ") + ProgramName(rules));
    // Each program's own words: ql4100's main window, ql4100p's File
    // Information window (which names a stunned radio).
    console.Out(QStringLiteral("Radio type: ") +
                (rules == Deliverable::Pmr ? RadioSummaryTypeName(Deliverable::Pmr, type, flags)
                                           : RadioTypeName(type, flags)));
    console.Out(QStringLiteral("Hardware: ") + HardwareSummaryText(rules, image.Byte(RadioIdent::kHardwareAddress)));
    console.Out(QStringLiteral("Layout: ") + layout);
    // The size printed is the file's own, which can differ from the layout's byte count.
    console.Out(QStringLiteral("Size: %1 bytes").arg(facts.size));
    return CliExit::Done;
}

// ---- channels ------------------------------------------------------------

// A PMR programming file with its channel table: 2048 bytes (the short
// layout) or 8192 (the extended one), radio type 2 at address 50.
struct PmrChannelFile {
    static constexpr int kCbAddress = 71; // bit 3: the Australian CB channels are on
    static constexpr int kCbOn = 0x08;

    QByteArray bytes;

    bool Read(const QString& path, QString& error)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = ReadErrorText(path, file.errorString());
            return false;
        }
        const qint64 size = file.size();
        // Up to one byte more than the larger layout is read, and a read shorter than the file (or
        // than that limit) is a read error. The size must then be exactly one of the two layouts.
        bytes = file.read(PmrLayout::kExtendedSize + 1);
        if (bytes.size() != qMin<qint64>(size, PmrLayout::kExtendedSize + 1)) {
            error = ReadErrorText(path, file.errorString());
            return false;
        }
        if (size != PmrLayout::kShortSize && size != PmrLayout::kExtendedSize) {
            error = ReadErrorText(path, QStringLiteral("%1 bytes; a ql4100p file holds 2048 or 8192").arg(size));
            return false;
        }
        // With the size fixed to one of the layouts, the type byte is read from the file's own
        // bytes. Anything but the PMR type is refused, with the value found in the message.
        const int type = Byte(RadioIdent::kRadioTypeAddress);
        if (type != RadioIdent::kTypePmr) {
            error = ReadErrorText(path, QStringLiteral("not a PMR configuration: radio type %1 at address %2, not %3")
                                            .arg(type)
                                            .arg(RadioIdent::kRadioTypeAddress)
                                            .arg(RadioIdent::kTypePmr));
            return false;
        }
        return true;
    }

    int Byte(int address) const { return static_cast<uint8_t>(bytes[address]); }
    int Size() const { return static_cast<int>(bytes.size()); }
    bool CbOn() const { return (Byte(kCbAddress) & kCbOn) != 0; }

    // The table as the channel list shows it: the file's layout, the band
    // of its hardware.
    ChData Table() const
    {
        // The layout follows the file's size and the band follows its hardware byte; the table is
        // then filled from the whole file.
        const ChLayout layout = Size() == PmrLayout::kExtendedSize ? ChLayout::Extended : ChLayout::Short;
        ChData table(ChannelRules::TableSize(layout), layout);
        const bool vhf = IsVhf(DecodeHardware(Deliverable::Pmr, Byte(RadioIdent::kHardwareAddress)));
        table.SetBand(vhf ? ChBand::Vhf : ChBand::Uhf);
        table.LoadFromImage(reinterpret_cast<const uint8_t*>(bytes.constData()), Size());
        return table;
    }
};

// Writes bytes to a file through a temporary beside it: a failed write
// leaves the file as it was.
bool SaveBytes(const QString& path, const QByteArray& bytes, QString& reason)
{
    QSaveFile file(path);
    // The target is replaced only by commit, after every byte has been written. If any step fails,
    // the target is left as it was and QSaveFile's error text is reported.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

// Where a command's -o sends what it made: standard output without -o or
// with -o -, else the file (replaced only when all of it is written).
enum class Sent { Failed, ToStandardOutput, ToFile };

Sent SendOutput(const QString& output, const QByteArray& bytes, Console& console)
{
    QString reason;
    // No -o and -o - both mean standard output. The result tells the caller whether a file was
    // written, so a "Saved" line is printed only then and is never mixed into data on standard
    // output.
    if (output.isEmpty() || output == QLatin1String("-")) {
        if (console.OutBytes(bytes, reason))
            return Sent::ToStandardOutput;
        console.Err(FileErrorText(PmrImageText::kWriteError, QStringLiteral("standard output"), reason));
        return Sent::Failed;
    }
    if (SaveBytes(output, bytes, reason))
        return Sent::ToFile;
    console.Err(FileErrorText(PmrImageText::kWriteError, output, reason));
    return Sent::Failed;
}

int ChannelsExport(const CliOptions& options, Console& console)
{
    PmrChannelFile file;
    QString error;
    if (!file.Read(options.file, error)) {
        console.Err(error);
        return CliExit::Failed;
    }
    const ChData table = file.Table();
    const QByteArray csv = ChannelCsv::Export(table, file.CbOn()).toUtf8();
    const Sent sent = SendOutput(options.output, csv, console);
    // When the CSV goes to standard output, it is the only output; the summary follows only for a
    // file.
    if (sent != Sent::ToFile)
        return sent == Sent::Failed ? CliExit::Failed : CliExit::Done;
    int rows = 0;
    // The row count covers the used channels, leaving out the slots reserved for CB when CB is on.
    for (int n = 1; n <= table.Count(); ++n)
        if (table.IsUsed(n) && !ChannelRules::IsReservedCbSlot(table.Layout(), file.CbOn(), n))
            ++rows;
    console.Out(QStringLiteral("Saved %1 (%2 row%3)")
                    .arg(options.output)
                    .arg(rows)
                    .arg(rows == 1 ? QString() : QStringLiteral("s")));
    return CliExit::Done;
}

int ChannelsImport(const CliOptions& options, Console& console)
{
    PmrChannelFile file;
    QString error;
    if (!file.Read(options.file, error)) {
        console.Err(error);
        return CliExit::Failed;
    }
    QFile csvFile(options.csvFile);
    if (!csvFile.open(QIODevice::ReadOnly)) {
        console.Err(ReadErrorText(options.csvFile, csvFile.errorString()));
        return CliExit::Failed;
    }
    const QByteArray csv = csvFile.readAll();
    // readAll reports no error itself, so the file's error state is checked after it.
    if (csvFile.error() != QFileDevice::NoError) {
        console.Err(ReadErrorText(options.csvFile, csvFile.errorString()));
        return CliExit::Failed;
    }

    const bool toStandardOutput = options.output == QLatin1String("-");
    const QString target = toStandardOutput ? QStringLiteral("standard output") : options.output;
    // loaded keeps the table as it was before the import, so only what the CSV changed is saved
    // into the image.
    const ChData loaded = file.Table();
    ChData table = loaded;
    ChannelCsv::ImportCounts counts;
    if (!ChannelCsv::Import(table, file.CbOn(), csv, &error, &counts)) {
        console.Err(options.csvFile + QStringLiteral(": ") + error);
        console.Err(QStringLiteral("Nothing written to ") + target);
        return CliExit::Failed;
    }
    QByteArray bytes = file.bytes;
    // The EEbuffer works over the copy's storage, so SaveChangesToImage edits bytes in place, and
    // both output paths write those same bytes.
    EEbuffer image(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    table.SaveChangesToImage(image, loaded);
    QString reason;
    const bool saved = toStandardOutput ? console.OutBytes(bytes, reason)
                                        : SaveImageBlocks(image, image.Size(), options.output, &reason);
    if (!saved) {
        console.Err(FileErrorText(PmrImageText::kWriteError, target, reason));
        return CliExit::Failed;
    }
    const QString line = QStringLiteral("%1 %2 (%3 bytes): %4 changed, %5 added, %6 deleted, %7 as they were")
                             .arg(toStandardOutput ? QStringLiteral("Written to") : QStringLiteral("Saved"), target)
                             .arg(bytes.size())
                             .arg(counts.changed)
                             .arg(counts.added)
                             .arg(counts.deleted)
                             .arg(counts.unchanged);
    // The summary goes to standard error when the image is on standard output.
    toStandardOutput ? console.Err(line) : console.Out(line);
    return CliExit::Done;
}

int Ports(const CliOptions& options, Console& console)
{
    int found = 0;
    for (int number = 1; number <= kHighestPort; ++number) {
        const QString path = ComDevice(number, options.program);
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        // The port name is padded to seven columns, as in "COM1   /dev/ttyUSB0".
        console.Out(QStringLiteral("COM%1").arg(number).leftJustified(7) + path);
        ++found;
    }
    // Finding no device is not a failure: the command still returns Done.
    if (found == 0)
        console.Err(QStringLiteral("No serial device here."));
    return CliExit::Done;
}

// ---- flash ---------------------------------------------------------------

// The upgrade's stage indicators as lines: each stage's text when it
// changes while the stage is lit, progress while pages go.
class CliFlashFrontEnd : public FlashUpgrade::FrontEnd {
public:
    CliFlashFrontEnd(Console& console, InterruptWatch& interrupt) : console_(console), interrupt_(interrupt) {}

    void SetUpgrade(FlashUpgrade* upgrade) { upgrade_ = upgrade; }
    bool VerifyFailed() const { return verifyFailed_; }

    void SetStageColour(FlashUpgrade::Stage stage, FlashUpgrade::Colour colour) override
    {
        const int i = static_cast<int>(stage);
        // White records the stage's current text as seen without printing it. Yellow makes the
        // stage the active one, whose text labels the progress line; Red on Verify marks the
        // verify as failed for Flash's result. Otherwise a text is printed only when it differs
        // from the one last shown for that stage, so the same text under several colours appears
        // once.
        if (colour == FlashUpgrade::Colour::White) {
            shown_[i] = text_[i]; // the idle texts are not news
            return;
        }
        if (colour == FlashUpgrade::Colour::Yellow)
            active_ = text_[i];
        if (colour == FlashUpgrade::Colour::Red && stage == FlashUpgrade::Stage::Verify)
            verifyFailed_ = true;
        if (text_[i] != shown_[i]) {
            shown_[i] = text_[i];
            console_.Err(StageName(stage) + QStringLiteral(": ") + text_[i]);
        }
    }
    void SetStageText(FlashUpgrade::Stage stage, const QString& text) override
    {
        // The text is only stored; it is printed at the stage's next colour change.
        text_[static_cast<int>(stage)] = text;
    }
    void AddHelpLine(const QString& line) override { console_.Err(line); }
    void SetProgressRange(int maximum) override { maximum_ = maximum; }
    void SetProgress(int position) override
    {
        // Ignored until a range is set. A progress line is begun only when needed and is labelled
        // with the active stage's text. A position already at the maximum, with no line open, is
        // dropped, so a finished stage does not open a fresh line.
        if (maximum_ <= 0)
            return;
        if (!console_.InProgress()) {
            if (position >= maximum_)
                return;
            console_.BeginProgress(active_);
        }
        console_.Progress(Console::Percent(position, maximum_));
    }
    void ProcessEvents() override
    {
        // Ctrl-C takes effect only when the upgrade calls ProcessEvents, and only after SetUpgrade
        // has been given the upgrade.
        if (interrupt_.Interrupted() && upgrade_)
            upgrade_->Cancel();
    }

private:
    static QString StageName(FlashUpgrade::Stage stage)
    {
        switch (stage) {
        case FlashUpgrade::Stage::File: return QStringLiteral("File");
        case FlashUpgrade::Stage::Connect: return QStringLiteral("Connect");
        case FlashUpgrade::Stage::Version: return QStringLiteral("Version");
        case FlashUpgrade::Stage::Id: return QStringLiteral("ID");
        case FlashUpgrade::Stage::Erase: return QStringLiteral("Erase");
        case FlashUpgrade::Stage::Write: return QStringLiteral("Write");
        case FlashUpgrade::Stage::Verify: return QStringLiteral("Verify");
        }
        return QString();
    }

    Console& console_;
    InterruptWatch& interrupt_;
    FlashUpgrade* upgrade_ = nullptr;
    // One slot per Stage, indexed by its value: the seven stages that StageName names.
    std::array<QString, 7> text_;
    std::array<QString, 7> shown_;
    QString active_;
    int maximum_ = 0;
    bool verifyFailed_ = false;
};

int Flash(const CliOptions& options, Console& console, InterruptWatch& interrupt)
{
    // Without --program the telemetry rules are used.
    const Deliverable rules = options.program.value_or(Deliverable::Telemetry);
    Win32Port port(rules);
    TFlash flash(port);
    CliFlashFrontEnd frontEnd(console, interrupt);
    FlashUpgrade upgrade(flash, port, rules, frontEnd);
    // The front end needs the upgrade in order to cancel it, and the upgrade is made after the
    // front end, so the link is set here.
    frontEnd.SetUpgrade(&upgrade);
    upgrade.Reset();

    if (!upgrade.LoadFile(options.file))
        return CliExit::Failed;
    if (!options.voiceFile.isEmpty()) {
        WavImport voice;
        if (!voice.Import(options.voiceFile)) {
            console.Err(QStringLiteral("Error reading voice ID wavefile: \n") + options.voiceFile);
            return CliExit::Failed;
        }
        // The voice data goes into the loaded image, so this must follow LoadFile.
        voice.MergeInto(flash.Image().Image());
        console.Err(QStringLiteral("Voice ID: %1 Hz, %2 s").arg(voice.SampleRate()).arg(voice.LengthSeconds(), 0, 'f', 1));
    }
    // The port is opened only after the file and the voice file have been accepted.
    if (!OpenNamedPort(options, port, console))
        return CliExit::Failed;

    const FlashUpgrade::Outcome outcome = upgrade.Run(options.baud, options.verify, ReadFlashIdCode(rules));
    port.Close();
    // A run that completes still fails if the verify stage turned red.
    if (outcome == FlashUpgrade::Outcome::Complete && !frontEnd.VerifyFailed())
        return CliExit::Done;
    return CliExit::Failed;
}

// ---- batches: one radio on each of several ports, all at once -------------

// What a batch shows: a live line per port on a terminal, a line per port
// and event anywhere else. Workers report from their own threads.
class BatchBoard {
public:
    // state is the live text a row shows, and result is its final text. tenth is the last tenth of
    // progress printed when not on a terminal, and -1 before any.
    struct Row {
        QString port;
        QString device;
        QString ident;
        QString state; // "opening", "writing 40%", the result at the end
        QString result;
        bool done = false;
        bool ok = false;
        bool refused = false;
        QString question;
        qint64 ms = 0;
        int tenth = -1;
    };

    BatchBoard(std::FILE* err, bool terminal, std::vector<Row> rows)
        : err_(err), terminal_(terminal), rows_(std::move(rows))
    {
        winsize size{};
        // One column of the terminal's width is kept free, so a row never reaches the last column;
        // an unknown width leaves rows uncut.
        if (terminal_ && ::ioctl(fileno(err_), TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
            columns_ = size.ws_col - 1;
        // The first draw is done under the lock, like every later one.
        std::lock_guard<std::mutex> hold(lock_);
        if (terminal_)
            DrawAll();
    }

    void Ident(size_t i, const QString& ident)
    {
        std::lock_guard<std::mutex> hold(lock_);
        rows_[i].ident = ident;
        // The identity is stored for the row's column and shown as "identity X" in its state.
        Show(i, QStringLiteral("identity ") + ident);
    }
    void Note(size_t i, const QString& text)
    {
        std::lock_guard<std::mutex> hold(lock_);
        Show(i, text);
    }
    void Progress(size_t i, const QString& label, int percent)
    {
        std::lock_guard<std::mutex> hold(lock_);
        Row& row = rows_[i];
        if (terminal_) {
            const QString state = QStringLiteral("%1 %2%").arg(label).arg(percent);
            // On a terminal the board is redrawn only when the row's text changes.
            if (state != row.state) {
                row.state = state;
                DrawAll();
            }
            return;
        }
        // Anywhere else, a line is printed only when a new tenth is reached: 0 to 9% prints
        // "writing 0%", 37% prints "writing 30%", and 38% prints nothing more.
        if (percent / 10 == row.tenth)
            return;
        row.tenth = percent / 10;
        Line(i, QStringLiteral("%1 %2%").arg(label).arg(row.tenth * 10));
    }
    void ResetProgress(size_t i)
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Lets the next transfer's progress be printed again from its first tenth.
        rows_[i].tenth = -1;
    }
    void Finish(size_t i, bool ok, bool refused, const QString& result, const QString& question, qint64 ms)
    {
        std::lock_guard<std::mutex> hold(lock_);
        Row& row = rows_[i];
        row.done = true;
        row.ok = ok;
        row.refused = refused;
        row.result = result;
        row.question = question;
        row.ms = ms;
        Show(i, result);
    }
    std::vector<Row> Rows()
    {
        std::lock_guard<std::mutex> hold(lock_);
        // The copy is made under the lock, so the caller gets rows that no worker is changing at
        // that moment.
        return rows_;
    }

private:
    void Show(size_t i, const QString& text)
    {
        // Callers already hold lock_. A terminal gets the whole board redrawn; anything else gets
        // one line for this row.
        rows_[i].state = text;
        if (terminal_)
            DrawAll();
        else
            Line(i, text);
    }
    void Line(size_t i, const QString& text) { Write(rows_[i].port + QStringLiteral(": ") + text + QLatin1Char('\n')); }
    // Within the terminal's width: a line that wrapped would throw the
    // redrawing out.
    QString RowText(const Row& row) const
    {
        // The negative widths left-justify: the port takes six columns and the identity sixteen,
        // with "-" for an identity not yet known.
        const QString text = QStringLiteral("%1 %2 %3")
                                 .arg(row.port, -6)
                                 .arg(row.ident.isEmpty() ? QStringLiteral("-") : row.ident, -16)
                                 .arg(row.state);
        return columns_ > 0 ? text.left(columns_) : text;
    }
    // The rows drawn again in place: up to the first, then each erased and
    // written.
    void DrawAll()
    {
        QString text;
        if (drawn_)
            text += QStringLiteral("\x1b[%1A").arg(rows_.size());
        for (const Row& row : rows_)
            text += QStringLiteral("\r\x1b[K") + RowText(row) + QLatin1Char('\n');
        drawn_ = true;
        Write(text);
    }
    void Write(const QString& text)
    {
        const QByteArray bytes = text.toLocal8Bit();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), err_);
        // Flushed at once, so a line or a redraw shows while the workers run.
        std::fflush(err_);
    }

    std::mutex lock_;
    std::FILE* const err_;
    const bool terminal_;
    std::vector<Row> rows_;
    int columns_ = 0; // 0: not known
    bool drawn_ = false;
};

// Holds every write of a batch back until each radio has had its questions:
// a radio that would ask (without --yes) stops the batch before any byte is
// sent to any radio.
class WriteGate {
public:
    // pending_ starts at the number of workers, and each worker must either Arrive or Leave
    // exactly once.
    explicit WriteGate(int workers) : pending_(workers) {}

    // A worker ready to send its first byte: waits for the others; true to go.
    bool Arrive()
    {
        // With three workers: A arrives (2 pending) and waits, B ends without writing and leaves
        // (1), C arrives (0), and both A and C go on. A Stop wakes every waiter with false, and an
        // Arrive after Stop returns false at once.
        std::unique_lock<std::mutex> hold(lock_);
        --pending_;
        changed_.notify_all();
        changed_.wait(hold, [this] { return pending_ == 0 || stopped_; });
        return !stopped_;
    }
    // A worker that ends without writing.
    void Leave()
    {
        // A worker that never arrives must leave, or the others would wait for it forever.
        std::lock_guard<std::mutex> hold(lock_);
        --pending_;
        changed_.notify_all();
    }
    void Stop()
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Once stopped, the gate stays stopped for the rest of the batch.
        stopped_ = true;
        changed_.notify_all();
    }
    bool Stopped()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return stopped_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int pending_;
    bool stopped_ = false;
};

// What every worker of a batch shares: read-only but for the board, the
// gate and the cancel flag, each safe across threads.
struct BatchShared {
    const CliOptions& options;
    BatchBoard& board;
    WriteGate& gate;
    std::atomic<bool>& cancelled;
    // Empty for read, which has no file; set for write and verify.
    std::optional<Deliverable> fileRules; // write and verify: the file's rules
};

// Takes one worker's transfer messages on that worker's thread.
class BatchReceiver : public QObject {
public:
    BatchReceiver(BatchBoard& board, size_t row, QString label, int first, int last, QEventLoop& loop)
        : board_(board), row_(row), label_(std::move(label)), first_(first), last_(last), loop_(loop)
    {
        WatchWindowMessageHandOver(this);
    }
    int outcome = -1;

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() != static_cast<QEvent::Type>(WindowMessage::TransferProgress))
            return;
        const auto* message = static_cast<WindowMessageEvent*>(event);
        if (message->WParam() == 0) {
            // Progress is shown on this worker's row of the board.
            board_.Progress(row_, label_, Console::Percent(message->LParam() - first_, last_ + 1 - first_));
            return;
        }
        outcome = static_cast<int>(message->LParam());
        loop_.quit();
    }

private:
    BatchBoard& board_;
    const size_t row_;
    const QString label_;
    const int first_;
    const int last_;
    QEventLoop& loop_;
};

// The read/write sequence's front end for one radio of a batch.
class BatchFrontEnd : public ProgrammerFrontEnd {
public:
    BatchFrontEnd(BatchShared& shared, size_t row, RadioLink& link, ConfigImage& image, Event& cancel,
                  bool& arrived)
        : shared_(shared), row_(row), link_(link), image_(image), cancel_(cancel), arrived_(arrived)
    {
    }

    bool ConfirmFirmwareMismatch(const QString& ident, int imageRadioType, int imageRepeaterFlags) override
    {
        return Ask(FirmwareMismatchText(ident, imageRadioType, imageRepeaterFlags));
    }
    bool ConfirmReviveStunned() override { return Ask(Text(ProgrammerText::kReviveStunned)); }
    bool ConfirmNotPmr() override { return Ask(Text(ProgrammerText::kNotPmr)); }
    bool ConfirmLayoutLoss(LayoutLoss loss) override { return Ask(LayoutLossText(loss)); }
    bool ExtendedLayout() const override
    {
        return image_.Rules() == Deliverable::Pmr && image_.Pmr().V3Features();
    }
    void SetExtendedLayout(bool extended) override
    {
        radioExtended_ = extended;
        if (image_.Rules() == Deliverable::Pmr)
            image_.Pmr().SetV3Features(extended, image_);
    }
    bool BeginWriting() override
    {
        // arrived is set before waiting, so the worker does not also Leave the gate after its run.
        // Writing goes ahead only when every worker has passed the gate and Ctrl-C has not been
        // pressed.
        arrived_ = true;
        return shared_.gate.Arrive() && !shared_.cancelled.load();
    }

    bool TransferImage(ImageBlocks& image, bool write, int first, int last) override
    {
        first_ = first;
        last_ = last;
        // The transfer uses this worker's own cancel event, which the batch sets on Ctrl-C.
        ImageTransfer transfer(link_.Radio(), cancel_, link_.Rules() == Deliverable::Telemetry);
        QEventLoop loop;
        BatchReceiver receiver(shared_.board, row_, write ? QStringLiteral("writing") : QStringLiteral("reading"),
                               first, last, loop);
        // Each transfer's progress starts again on the board.
        shared_.board.ResetProgress(row_);
        transfer.Start(image, write, first, last, &receiver);
        loop.exec();
        const bool success = transfer.Wait();
        QCoreApplication::sendPostedEvents(&receiver, WindowMessage::TransferProgress);
        cancelled_ = receiver.outcome == ImageTransfer::Cancelled;
        return success;
    }

    // The question this radio would have asked without --yes; empty: none.
    const QString& Refused() const { return refused_; }
    bool Cancelled() const { return cancelled_; }
    bool RadioExtended() const { return radioExtended_; }
    int First() const { return first_; }
    int Last() const { return last_; }

private:
    bool Ask(const QString& text)
    {
        // The board shows only the question's first line.
        const QString first = text.section(QLatin1Char('\n'), 0, 0);
        if (shared_.options.yes) {
            shared_.board.Note(row_, QStringLiteral("answered yes (--yes): ") + first);
            return true;
        }
        refused_ = text;
        // A refusal stops the gate, so every worker waiting there, or still to arrive, is held
        // back from writing.
        shared_.gate.Stop();
        return false;
    }

    BatchShared& shared_;
    const size_t row_;
    RadioLink& link_;
    ConfigImage& image_;
    Event& cancel_;
    QString refused_;
    bool& arrived_;
    bool cancelled_ = false;
    bool radioExtended_ = false;
    int first_ = 0;
    int last_ = -1;
};

// The outcome of one radio of a batch.
struct BatchOutcome {
    bool ok = false;
    bool refused = false; // stopped by a question that was not answered
    QString result;
    QString question; // the question it would have asked, in full
};

// "{port}" and "{ident}" of a read's -o filled in; an identity's spaces and
// slashes become underscores.
QString BatchFileName(const QString& pattern, const QString& port, const QString& ident)
{
    // Pattern "{port}-{ident}.mem", port COM3 and identity " QL 41/T " give "COM3-QL_41_T.mem".
    QString safe = ident.trimmed();
    for (QChar& c : safe)
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            c = QLatin1Char('_');
    return QString(pattern).replace(QLatin1String("{port}"), port).replace(QLatin1String("{ident}"), safe);
}

// One radio of a batch, on its own thread with its own port and session.
BatchOutcome RunBatchRadio(BatchShared& shared, size_t row, int number, const QString& device, Event& cancel,
                           bool& arrived)
{
    const CliOptions& options = shared.options;
    const bool write = options.command == QLatin1String("write");
    const QString port = QStringLiteral("COM%1").arg(number);
    // Each of these outcomes carries no question; only refused() below fills one in.
    const auto fail = [](const QString& text) { return BatchOutcome{false, false, text, QString()}; };
    const auto done = [](const QString& text) { return BatchOutcome{true, false, text, QString()}; };

    // The link starts under --program, else the file's rules, else telemetry.
    RadioLink link(options.program.value_or(shared.fileRules.value_or(Deliverable::Telemetry)));
    if (device.isEmpty())
        return fail(QStringLiteral("Unable to open %1 (no device for this port number)").arg(port));
    if (!link.Port().OpenDevice(device))
        return fail(QStringLiteral("Unable to open %1 (%2): %3")
                        .arg(port, device, QString::fromLocal8Bit(std::strerror(link.Port().LastOpenError()))));
    QString ident;
    if (!link.Radio().GetIdent(ident))
        return fail(Text(ProgrammerText::kUnableToRead));
    // The identity goes to the board before the family check, so a skipped radio still shows what
    // answered.
    shared.board.Ident(row, ident);
    if (!IsSupportedIdent(ident))
        return fail(QStringLiteral("skipped: not a QL4100 family radio"));
    const Deliverable radioRules = DeliverableForIdent(ident);
    // Without --program, a radio whose identity calls for different rules than the file's is
    // skipped instead of being written or compared.
    if (shared.fileRules && !options.program && radioRules != *shared.fileRules)
        return fail(QStringLiteral("skipped: a %1 radio; %2 is a %3 file")
                        .arg(ProgramName(radioRules), options.file, ProgramName(*shared.fileRules)));
    // For a read without --program, the radio's identity chooses the rules.
    if (!shared.fileRules && !options.program)
        link.UseRules(radioRules);
    // A Ctrl-C before this point stops this radio before any programming session begins.
    if (shared.cancelled.load())
        return fail(QStringLiteral("cancelled before it began"));

    ConfigImage image(link.Rules());
    // Write and verify load the file into this worker's own image; a read starts from a blank
    // image.
    if (shared.fileRules) {
        QString error;
        if (!image.Load(options.file, error))
            return fail(error);
    }
    BatchFrontEnd frontEnd(shared, row, link, image, cancel, arrived);
    RadioProgrammer programmer(link.Rules(), link.Radio(), image.Blocks(), frontEnd);
    const auto refused = [&]() {
        // A Declined result is reported as this radio's own question when it asked one; otherwise
        // it was held back by another radio's question.
        if (!frontEnd.Refused().isEmpty())
            return BatchOutcome{false, true,
                                QStringLiteral("not done: it asks \"%1\"")
                                    .arg(frontEnd.Refused().section(QLatin1Char('\n'), 0, 0)),
                                frontEnd.Refused()};
        return BatchOutcome{false, true, QStringLiteral("not done: another radio asked a question"), QString()};
    };

    if (write) {
        RadioInfo info;
        switch (programmer.WriteToRadio(info)) {
        case W::Written:
            return done(QStringLiteral("written (addresses %1-%2)").arg(frontEnd.First()).arg(frontEnd.Last()));
        case W::NoRadio: return fail(Text(ProgrammerText::kUnableToWrite));
        case W::Declined:
            // Declined with no question of its own, but after Ctrl-C, means the gate turned the
            // radio away because of the cancel.
            if (shared.cancelled.load() && frontEnd.Refused().isEmpty())
                return fail(QStringLiteral("cancelled before writing"));
            return refused();
        case W::TransferFailed:
            return fail(frontEnd.Cancelled() ? QStringLiteral("write cancelled: partly written")
                                             : Text(ProgrammerText::kWriteFailed));
        }
        return fail(Text(ProgrammerText::kWriteFailed));
    }

    RadioInfo info;
    // The identity already asked is passed on, so the read does not ask for it again.
    switch (programmer.ReadFromRadio(info, ident)) {
    case R::Loaded: break;
    case R::NoRadio: return fail(Text(ProgrammerText::kUnableToRead));
    case R::ProgModeFailed: return fail(Text(ProgrammerText::kUnableToRead) + QStringLiteral(" (Error setting radio to prog mode)"));
    case R::TypeReadFailed: return fail(Text(ProgrammerText::kUnableToRead) + QStringLiteral(" (Error reading radio type)"));
    case R::ReviveFailed: return fail(Text(ProgrammerText::kReviveFailed));
    case R::RevivedReadFailed: return fail(Text(ProgrammerText::kRevivedReadFailed));
    case R::WrongRadioType: return fail(QStringLiteral("skipped: unknown radio type"));
    case R::Declined: return refused();
    case R::TransferFailed:
        return fail(frontEnd.Cancelled() ? QStringLiteral("cancelled") : Text(ProgrammerText::kReadFailed));
    }

    if (options.command == QLatin1String("read")) {
        // Each radio's file name is the -o pattern filled in with its port and the identity its
        // read reported.
        const QString path = BatchFileName(options.output, port, info.ident);
        QString reason;
        if (!SaveImageBlocks(image.Blocks(), image.FileSize(), path, &reason))
            return fail(FileErrorText(PmrImageText::kWriteError, path, reason));
        return done(QStringLiteral("saved %1").arg(path));
    }

    // verify: the range a write would send.
    ConfigImage file(link.Rules());
    QString error;
    if (!file.Load(options.file, error))
        return fail(error);
    std::vector<int> addresses;
    // The same range as Verify: 41 and 42 for PMR, then kFirstWritten to the end of the layout the
    // radio reported.
    int last = RadioProgrammer::kShortEnd;
    if (link.Rules() == Deliverable::Pmr) {
        addresses = {41, 42};
        if (frontEnd.RadioExtended())
            last = RadioProgrammer::kExtendedEnd;
    }
    for (int a = RadioProgrammer::kFirstWritten; a <= last; ++a)
        addresses.push_back(a);
    std::vector<int> differing;
    for (int a : addresses)
        if (file.Byte(a) != image.Byte(a))
            differing.push_back(a);
    if (differing.empty())
        return done(QStringLiteral("matches (addresses %1)").arg(AddressesText(addresses)));
    return fail(QStringLiteral("%1 byte%2 differ%3 (addresses %4)")
                    .arg(differing.size())
                    .arg(differing.size() == 1 ? QString() : QStringLiteral("s"))
                    .arg(differing.size() == 1 ? QStringLiteral("s") : QString())
                    .arg(AddressesText(differing)));
}

// The ports of a --port all batch: each mapped or default device that
// exists and where a radio answers the scan's probe.
std::vector<int> PortsWithARadio(const CliOptions& options, InterruptWatch& interrupt)
{
    std::vector<int> numbers;
    const Deliverable rules = options.program.value_or(Deliverable::Telemetry);
    // The scan stops at the first Ctrl-C; Batch checks for it afterwards.
    for (int number = 1; number <= kHighestPort && !interrupt.Interrupted(); ++number) {
        const QString path = ComDevice(number, options.program);
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        // Each port gets a fresh link, closed by its destructor before the next port is tried.
        RadioLink link(rules);
        QString ident;
        if (ProbeForRadio(rules, link.Port(), link.Radio(), path, ident))
            numbers.push_back(number);
    }
    return numbers;
}

QString Seconds(qint64 ms)
{
    // 1234 ms gives "1.2 s".
    return QStringLiteral("%1 s").arg(static_cast<double>(ms) / 1000.0, 0, 'f', 1);
}

// write, verify or read on every radio of a --port list or --port all at
// once: a worker per port, each with its own port and radio session.
int Batch(const CliOptions& options, Console& console, InterruptWatch& interrupt)
{
    std::optional<Deliverable> fileRules;
    if (options.command != QLatin1String("read")) {
        // The file is checked once, before any radio is asked.
        std::unique_ptr<ConfigImage> image = LoadFileImage(options, console);
        if (!image)
            return CliExit::Failed;
        fileRules = image->Rules();
    }
    // --port list names the ports itself; --port all replaces them with the ports where a radio
    // answers.
    std::vector<int> numbers = options.portNumbers;
    if (options.port == CliOptions::Port::All) {
        numbers = PortsWithARadio(options, interrupt);
        if (interrupt.Interrupted()) {
            console.Err(QStringLiteral("Scan cancelled."));
            return CliExit::Failed;
        }
        if (numbers.empty()) {
            console.Err(QStringLiteral("Radio not found.\nEnsure radio is switched on.\nCheck programming leads."));
            return CliExit::Failed;
        }
    }
    std::vector<BatchBoard::Row> rows;
    std::vector<QString> devices;
    for (int n : numbers) {
        BatchBoard::Row row;
        row.port = QStringLiteral("COM%1").arg(n);
        row.device = ComDevice(n, options.program);
        row.state = QStringLiteral("opening");
        devices.push_back(row.device);
        rows.push_back(row);
    }
    BatchBoard board(console.ErrStream(), console.ErrIsTerminal(), rows);
    // Every worker counts on the gate from the start, whether or not it will write.
    WriteGate gate(static_cast<int>(numbers.size()));
    std::atomic<bool> cancelled{false};
    BatchShared shared{options, board, gate, cancelled, fileRules};

    std::vector<std::unique_ptr<Event>> cancels;
    for (size_t i = 0; i < numbers.size(); ++i)
        cancels.push_back(std::make_unique<Event>());
    Event allDone;
    // The worker whose decrement takes running from 1 to 0 sets allDone.
    std::atomic<int> running{static_cast<int>(numbers.size())};
    std::vector<std::thread> workers;
    for (size_t i = 0; i < numbers.size(); ++i) {
        // The workers capture by reference. numbers, devices, cancels and the shared state outlive
        // them because every thread is joined below.
        workers.emplace_back([&, i]() {
            QElapsedTimer clock;
            clock.start();
            bool arrived = false;
            const BatchOutcome outcome = RunBatchRadio(shared, i, numbers[i], devices[i], *cancels[i], arrived);
            // A worker that never reached BeginWriting leaves the gate, so the writers are not
            // left waiting for it.
            if (!arrived)
                gate.Leave();
            board.Finish(i, outcome.ok, outcome.refused, outcome.result, outcome.question, clock.elapsed());
            if (running.fetch_sub(1) == 1)
                allDone.Set();
        });
    }
    // Ctrl-C goes to every worker, as Cancel would to each.
    while (Event::WaitAny({&allDone, &interrupt.CancelEvent()}) == 1) {
        // The cancel event is reset so WaitAny blocks again; a later Ctrl-C repeats the cancel,
        // and the loop ends when allDone is set.
        interrupt.CancelEvent().Reset();
        cancelled = true;
        gate.Stop();
        for (auto& c : cancels)
            c->Set();
    }
    for (std::thread& w : workers)
        w.join();

    const std::vector<BatchBoard::Row> done = board.Rows();
    // port, device, identity, result, time; each column as wide as its
    // widest entry.
    std::vector<QStringList> table = {{QStringLiteral("PORT"), QStringLiteral("DEVICE"), QStringLiteral("IDENTITY"),
                                       QStringLiteral("RESULT"), QStringLiteral("TIME")}};
    QStringList failed;
    bool anyRefused = false;
    for (const BatchBoard::Row& row : done) {
        table.push_back({row.port, row.device.isEmpty() ? QStringLiteral("-") : row.device,
                         row.ident.isEmpty() ? QStringLiteral("-") : row.ident, row.result, Seconds(row.ms)});
        if (!row.ok)
            failed << row.port;
        anyRefused = anyRefused || row.refused;
    }
    // Each column's width is its widest entry, the header included.
    std::vector<qsizetype> widths(5, 0);
    for (const QStringList& line : table)
        for (int c = 0; c < 5; ++c)
            widths[c] = std::max(widths[c], line[c].size());
    for (const QStringList& line : table) {
        QString text;
        // The first four columns are padded two spaces past their width, and the time is
        // right-justified.
        for (int c = 0; c < 4; ++c)
            text += line[c].leftJustified(widths[c] + 2);
        console.Out(text + line[4].rightJustified(widths[4]));
    }
    if (failed.isEmpty()) {
        console.Err(QStringLiteral("All %1 radios done.").arg(done.size()));
        return CliExit::Done;
    }
    if (cancelled.load())
        console.Err(QStringLiteral("Cancelled."));
    // The questions are printed only when a question stopped the gate without --yes, and Ctrl-C
    // did not end the batch.
    if (anyRefused && !options.yes && gate.Stopped() && !cancelled.load()) {
        for (const BatchBoard::Row& row : done)
            if (!row.question.isEmpty())
                console.Err(row.port + QStringLiteral(" asks:\n") + row.question);
        console.Err(QStringLiteral("Not done: a radio asked a question. Give --yes to answer yes for the batch."));
        bool othersFailed = false;
        for (const BatchBoard::Row& row : done)
            othersFailed = othersFailed || (!row.ok && !row.refused);
        // The batch returns Refused only when every failure was a refusal; any other failure makes
        // it Failed.
        if (!othersFailed)
            return CliExit::Refused;
    }
    console.Err(QStringLiteral("Failed: ") + failed.join(QStringLiteral(", ")));
    return CliExit::Failed;
}

} // namespace

namespace {

// ---- report and diff -------------------------------------------------------

// ---- configuration text ----------------------------------------------------

// The factory programming file of a kind, in its layout: the base of an
// import without --base.
std::optional<ConfigText::Image> FactoryImage(const ConfigText::Kind& kind, QString* reason)
{
    // The factory file is chosen by program and found through ResolveShippedFile.
    const QString name = QString::fromLatin1(kind.program == Deliverable::Pmr ? "def41p.mem" : "def41t.mem");
    QFile file(ResolveShippedFile(name));
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("%1: %2").arg(name, file.errorString());
        return std::nullopt;
    }
    // One byte more than an image is read, so a file longer than kImageSize fails the size check
    // just as a shorter one does.
    const QByteArray bytes = file.read(EEPROM::kImageSize + 1);
    if (bytes.size() != EEPROM::kImageSize) {
        *reason = QStringLiteral("%1: %2 bytes, not %3").arg(name).arg(bytes.size()).arg(EEPROM::kImageSize);
        return std::nullopt;
    }
    ConfigText::Image image(bytes.begin(), bytes.end());
    // The extension of a short file is blank, as after Enable F/W version 3
    // features on a short image.
    image.resize(static_cast<size_t>(kind.size), 0xFF);
    return image;
}

// A programming file's image as its program reads it: the bytes its file
// holds, and the program whose rules read it (--program, else the file's
// size and type); none (with the reason said) when it cannot be read.
struct FileImage {
    Deliverable program;
    ConfigText::Image bytes;
};

std::optional<FileImage> ImageOfFile(const QString& path, const CliOptions& options, Console& console)
{
    FileFacts facts;
    QString error;
    // An empty file is refused with its own reason; error is empty only in that case.
    if (!facts.Read(path, error) || facts.size == 0) {
        console.Err(error.isEmpty() ? ReadErrorText(path, QStringLiteral("0 bytes; not a programming file")) : error);
        return std::nullopt;
    }
    // A short ql4100 file fills the first addresses of a blank image, as
    // the program's Read File does.
    ConfigImage image(options.program.value_or(facts.Rules()));
    if (!image.Load(path, error)) {
        console.Err(error);
        return std::nullopt;
    }
    // bytes takes the file size of the image's layout and is copied out of the loaded image, so a
    // short telemetry file yields a full image with a blank tail.
    FileImage file{image.Rules(), ConfigText::Image(static_cast<size_t>(image.FileSize()))};
    image.Blocks().ReadBlock(0, file.bytes.data(), image.FileSize());
    return file;
}

std::optional<QByteArray> ReadWhole(const QString& path, Console& console)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        console.Err(ReadErrorText(path, file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // readAll reports nothing itself, so the file's error state decides.
    if (file.error() != QFileDevice::NoError) {
        console.Err(ReadErrorText(path, file.errorString()));
        return std::nullopt;
    }
    return bytes;
}

// The image a configuration text makes; none (with the line refused said)
// when the text is refused.
std::optional<ConfigText::Imported> ImageOfText(const QString& path, const std::optional<ConfigText::Image>& base,
                                                Console& console)
{
    const std::optional<QByteArray> text = ReadWhole(path, console);
    if (!text)
        return std::nullopt;
    // FactoryImage is handed to the import as its source of a factory base. The result holds
    // either the imported image or the refusal that says which line was refused.
    auto result = ConfigText::Import(*text, base, FactoryImage);
    if (const ConfigText::Refusal* refusal = std::get_if<ConfigText::Refusal>(&result)) {
        console.Err(path + QStringLiteral(": ") + refusal->Text());
        return std::nullopt;
    }
    return std::get<ConfigText::Imported>(std::move(result));
}

int Export(const CliOptions& options, Console& console)
{
    const std::optional<FileImage> file = ImageOfFile(options.file, options, console);
    if (!file)
        return CliExit::Failed;
    QString reason;
    const QByteArray text = ConfigText::Export(file->program, file->bytes, &reason);
    // An empty export means the image was refused, with the reason set.
    if (text.isEmpty()) {
        console.Err(options.file + QStringLiteral(": ") + reason);
        return CliExit::Failed;
    }
    const Sent sent = SendOutput(options.output, text, console);
    if (sent != Sent::ToFile)
        return sent == Sent::Failed ? CliExit::Failed : CliExit::Done;
    // The line count is the number of newline characters in the text.
    console.Out(QStringLiteral("Saved %1 (%2 lines)").arg(options.output).arg(text.count('\n')));
    return CliExit::Done;
}

int Import(const CliOptions& options, Console& console)
{
    std::optional<ConfigText::Image> base;
    if (!options.base.isEmpty()) {
        // --base is read like any programming file, under --program or else its own size and type.
        std::optional<FileImage> file = ImageOfFile(options.base, options, console);
        if (!file)
            return CliExit::Failed;
        base = std::move(file->bytes);
    }
    const bool toStandardOutput = options.output == QLatin1String("-");
    const QString target = toStandardOutput ? QStringLiteral("standard output") : options.output;
    const std::optional<ConfigText::Imported> imported = ImageOfText(options.file, base, console);
    if (!imported) {
        console.Err(QStringLiteral("Nothing written to ") + target);
        return CliExit::Failed;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(imported->image.data()),
                           static_cast<qsizetype>(imported->image.size()));
    // Only a failed send stops here; the summary is printed for both a file and standard output.
    if (SendOutput(options.output, bytes, console) == Sent::Failed)
        return CliExit::Failed;
    int changed = 0;
    // Changes are counted byte by byte over the base's addresses.
    if (base)
        for (size_t a = 0; a < base->size(); ++a)
            changed += (*base)[a] != imported->image[a] ? 1 : 0;
    QString line = QStringLiteral("%1 %2 (%3 bytes)")
                       .arg(toStandardOutput ? QStringLiteral("Written to") : QStringLiteral("Saved"), target)
                       .arg(bytes.size());
    // The change count is added only when a base was given, as in ": 3 bytes changed from
    // old.mem".
    if (base)
        line += QStringLiteral(": %1 byte%2 changed from %3").arg(changed).arg(changed == 1 ? QString() : QStringLiteral("s"), options.base);
    toStandardOutput ? console.Err(line) : console.Out(line);
    return CliExit::Done;
}

// The report of a programming file or a configuration text, as its program
// prints it; none (with the reason said) when the file cannot be read.
std::optional<QStringList> ReportOf(const QString& path, const CliOptions& options, Console& console)
{
    std::optional<ConfigText::Image> bytes;
    Deliverable program = Deliverable::Telemetry;
    // A configuration text is imported with no base; anything else is read as a programming file.
    if (ConfigText::IsTextFile(path)) {
        std::optional<ConfigText::Imported> imported = ImageOfText(path, std::nullopt, console);
        if (!imported)
            return std::nullopt;
        program = imported->kind.program;
        bytes = std::move(imported->image);
    } else {
        std::optional<FileImage> file = ImageOfFile(path, options, console);
        if (!file)
            return std::nullopt;
        program = file->program;
        bytes = std::move(file->bytes);
    }
    CustomerDetails customer{options.name, ReportDate(), options.serial, options.comments};
    if (program == Deliverable::Telemetry) {
        // A telemetry report always works on a full 2048-byte image, padded with 0xFF.
        bytes->resize(EEPROM::kImageSize, 0xFF);
        return TelemetryReport::Lines(EEPROM(bytes->data(), EEPROM::kImageSize), customer);
    }
    PmrReport::Sections sections;
    // With --sections, only the named sections are turned on. Without it, selcall, options and
    // buttons are turned on, and channels keeps the Sections default.
    if (!options.sections.isEmpty()) {
        sections.channels = options.sections.contains(QStringLiteral("channels"));
        sections.selcall = options.sections.contains(QStringLiteral("selcall"));
        sections.options = options.sections.contains(QStringLiteral("options"));
        sections.buttons = options.sections.contains(QStringLiteral("buttons"));
    } else {
        sections.selcall = sections.options = sections.buttons = true;
    }
    // The layout is judged from the size before the image is padded, because after padding every
    // image has the same size.
    const bool extended = bytes->size() == static_cast<size_t>(PmrLayout::kExtendedSize);
    bytes->resize(EEbuffer::kImageSize, 0xFF);
    return PmrReport::Lines(EEbuffer(bytes->data(), EEbuffer::kImageSize), extended, customer, sections);
}

QByteArray TextOf(const QStringList& lines)
{
    QByteArray text;
    // Every line, the last one included, ends with a newline.
    for (const QString& line : lines)
        text += line.toUtf8() + '\n';
    return text;
}

int Report(const CliOptions& options, Console& console)
{
    const std::optional<QStringList> lines = ReportOf(options.file, options, console);
    if (!lines)
        return CliExit::Failed;
    // Only a name ending in .pdf (in any case) makes a PDF, with the report's first line as its
    // title. Everything else, standard output included, is written as text.
    if (!options.output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        const Sent sent = SendOutput(options.output, TextOf(*lines), console);
        if (sent != Sent::ToFile)
            return sent == Sent::Failed ? CliExit::Failed : CliExit::Done;
    } else if (QString reason; !ReportPages::WritePdf(options.output, lines->isEmpty() ? QString() : lines->first(), *lines, &reason)) {
        console.Err(FileErrorText(PmrImageText::kWriteError, options.output, reason));
        return CliExit::Failed;
    }
    // The saved line follows only a file, never text on standard output.
    console.Out(QStringLiteral("Saved %1 (%2 lines)").arg(options.output).arg(lines->size()));
    return CliExit::Done;
}

// diff's own exit codes, as diff(1) has them.
constexpr int kDiffSame = 0;
constexpr int kDiffDiffers = 1;
constexpr int kDiffTrouble = 2;

int Diff(const CliOptions& options, Console& console)
{
    // Both files are read before either result is checked, so errors in both are reported.
    const std::optional<QStringList> a = ReportOf(options.file, options, console);
    const std::optional<QStringList> b = ReportOf(options.secondFile, options, console);
    if (!a || !b)
        return kDiffTrouble;
    // No diff lines means the two reports match.
    const QStringList diff = LineDiff::Unified(*a, *b, options.file, options.secondFile);
    if (diff.isEmpty())
        return kDiffSame;
    QString reason;
    if (!console.OutBytes(TextOf(diff), reason)) {
        console.Err(FileErrorText(PmrImageText::kWriteError, QStringLiteral("standard output"), reason));
        return kDiffTrouble;
    }
    return kDiffDiffers;
}

} // namespace

bool CliCommandNeedsPainting(const CliOptions& options)
{
    // True only for a report with PDF output, the one command here that draws pages.
    return options.command == QLatin1String("report")
        && options.output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

int RunCliCommand(const CliOptions& options, Console& console, InterruptWatch& interrupt)
{
    const QString& c = options.command;
    // The batch modes are checked first: with --port list or all, read, write and verify run as a
    // batch, and any other command goes on as usual.
    if ((options.port == CliOptions::Port::List || options.port == CliOptions::Port::All) &&
        (c == QLatin1String("write") || c == QLatin1String("verify") || c == QLatin1String("read")))
        return Batch(options, console, interrupt);
    if (c == QLatin1String("ident"))
        return Ident(options, console, interrupt);
    if (c == QLatin1String("read"))
        return Read(options, console, interrupt);
    if (c == QLatin1String("write"))
        return Write(options, console, interrupt);
    if (c == QLatin1String("verify"))
        return Verify(options, console, interrupt);
    if (c == QLatin1String("flash"))
        return Flash(options, console, interrupt);
    if (c == QLatin1String("info"))
        return Info(options, console);
    if (c == QLatin1String("channels export"))
        return ChannelsExport(options, console);
    if (c == QLatin1String("channels import"))
        return ChannelsImport(options, console);
    if (c == QLatin1String("ports"))
        return Ports(options, console);
    if (c == QLatin1String("export"))
        return Export(options, console);
    if (c == QLatin1String("import"))
        return Import(options, console);
    if (c == QLatin1String("report"))
        return Report(options, console);
    if (c == QLatin1String("diff"))
        return Diff(options, console);
    // An unknown command gives the usage exit code.
    return CliExit::Usage;
}
