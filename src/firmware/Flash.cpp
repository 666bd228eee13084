/*
 * Drives the radio's serial boot loader to replace its firmware. TFlash turns each loader command
 * into bytes on the Win32Port and reads back echoes, status words, version text and pages.
 * FlashUpgrade strings those commands into one run and reports each stage through a FrontEnd. Run
 * turns session notification off and lets Sequence work through connect, speed change, version, ID
 * check, erase, programming and optional verify. It then returns the line to 9600 bit/s. Cancel
 * only sets an atomic flag, which Sequence polls between stages and pages; ReadFlashIdCode
 * supplies the ID code from settings.
 */
#include "firmware/Flash.h"

#include "link/Win32port.h"
#include "platform/PortNames.h"
#include "platform/Settings.h"

#include <algorithm>
#include <cstring>

namespace {

// Command bytes written to the loader; kEraseAll goes out as its two bytes in one write.
constexpr uint8_t kWake = 0x00;
constexpr uint8_t kReadStatus = 0x70;
constexpr uint8_t kClearStatus = 0x50;
constexpr uint8_t kSpeed9600 = 0xB0;
constexpr uint8_t kReadVersion = 0xFB;
constexpr uint8_t kIdCheck = 0xF5;
constexpr uint8_t kEraseAll[] = {0xA7, 0xD0};
constexpr uint8_t kReadPage = 0xFF;
constexpr uint8_t kProgramPage = 0x41;

// kWakeBytes zeros wake the loader in Connect, and kReadyPolls status reads are allowed before an
// erase or program gives up.
constexpr int kWakeBytes = 17;
constexpr int kVersionLength = 8;
constexpr int kReadyPolls = 10;

// s0 is the low byte of the status word, s1 the high byte.
constexpr int kReady = 0x80;
// kReady, kEraseError and kProgramError test bits of s0. kIdAccepted tests bits 10 and 11, which
// are bits 2 and 3 of s1.
constexpr int kEraseError = 0x20;
constexpr int kProgramError = 0x10;
constexpr int kIdAccepted = 0x0C00;

} // namespace

TFlash::TFlash(Win32Port& port)
    : port_(port)
{
}

bool TFlash::SendByte(uint8_t b)
{
    // Write's result is not looked at. The reply that follows, not this return value, shows
    // whether the byte got through.
    port_.Write(&b, 1);
    return true;
}

void TFlash::Send(const uint8_t* bytes, int length)
{
    port_.Write(bytes, length);
}

void TFlash::Flush()
{
    port_.FlushReceive();
}

bool TFlash::ReadStatus(int& status)
{
    SendByte(kReadStatus);
    uint8_t s[2] = {};
    // Fewer than two bytes within the port's wait counts as no answer, and status is then left as
    // it was.
    if (port_.ReadWait(s, 2) != 2)
        return false;
    // Example: s0 = 0x80 and s1 = 0x0C give 0x0C80, which passes both the kReady and the
    // kIdAccepted tests.
    status = s[0] + 256 * s[1];
    return true;
}

bool TFlash::ClearStatus()
{
    return SendByte(kClearStatus);
}

bool TFlash::Connect()
{
    int status = 0;
    // A loader that already answers a status request is awake and knows the line speed, so the
    // wake run is skipped.
    if (ReadStatus(status))
        return true;
    // Stale input is dropped so that the one byte read below is the loader's answer to the zeros.
    Flush();
    for (int i = 0; i < kWakeBytes; ++i) {
        SendByte(kWake);
        Sleep(20);
    }
    // The loader answers a long enough run of zeros once, at the speed it
    // detected, with the 9600 bit/s code.
    uint8_t reply = 0;
    return port_.ReadWait(&reply, 1) == 1 && reply == kSpeed9600;
}

bool TFlash::SetSpeed(int rate)
{
    Flush();
    uint8_t code = 0;
    // Codes 0xB0 to 0xB3 go with the four rates in order. Any other rate fails before anything is
    // sent, which leaves loader and port at their old speed.
    switch (rate) {
    case 9600: code = 0xB0; break;
    case 19200: code = 0xB1; break;
    case 38400: code = 0xB2; break;
    case 57600: code = 0xB3; break;
    default: return false;
    }
    SendByte(code);
    Sleep(20);
    // The echo still comes at the old speed.
    uint8_t echo = 0;
    if (port_.ReadWait(&echo, 1) != 1 || echo != code)
        return false;
    // The port switches only after a correct echo. The status read at the end then shows that both
    // ends agree on the new rate.
    port_.SetBaudRate(rate);
    currentRate_ = rate;
    Sleep(20);
    Flush();
    int status = 0;
    return ReadStatus(status);
}

bool TFlash::SetPortSpeed(int rate)
{
    port_.SetBaudRate(rate);
    currentRate_ = rate;
    return true;
}

bool TFlash::ReadVersion(QString& text)
{
    Flush();
    SendByte(kReadVersion);
    // One extra byte, so the terminator still fits when all eight characters arrive.
    char bytes[kVersionLength + 1] = {};
    const int count = port_.ReadWait(reinterpret_cast<uint8_t*>(bytes), kVersionLength);
    // A negative count from the read is treated as zero, which gives empty text and false.
    bytes[std::max(count, 0)] = '\0';
    text = QString::fromLatin1(bytes);
    return count > 0;
}

bool TFlash::CheckId(uint32_t address, const uint8_t* id, int length)
{
    Flush();
    uint8_t command[5 + 255];
    // Clamping keeps the length inside its single command byte and the copy inside the 260-byte
    // buffer.
    length = std::clamp(length, 0, 255);
    command[0] = kIdCheck;
    // The address goes out low byte first: kIdAddress 0xFFFDF is sent as DF FF 0F.
    command[1] = static_cast<uint8_t>(address);
    command[2] = static_cast<uint8_t>(address >> 8);
    command[3] = static_cast<uint8_t>(address >> 16);
    command[4] = static_cast<uint8_t>(length);
    std::memcpy(command + 5, id, static_cast<size_t>(length));
    Send(command, 5 + length);
    int status = 0;
    // Both bits of kIdAccepted must be set; one of them alone counts as a rejection.
    return ReadStatus(status) && (status & kIdAccepted) == kIdAccepted;
}

bool TFlash::EraseAll()
{
    Flush();
    Send(kEraseAll, sizeof kEraseAll);
    // The erase gets 200 ms, then up to ten polls, each after a 40 ms pause; the loop ends at the
    // first status with kReady set.
    Sleep(200);
    int status = 0;
    bool ready = false;
    for (int poll = 0; poll < kReadyPolls && !ready; ++poll) {
        Sleep(40);
        ready = ReadStatus(status) && (status & kReady);
    }
    if (!ready)
        return false;
    // The error bit comes from the status that showed ready. ClearStatus is sent so the next
    // command starts from a cleared status word.
    if (status & kEraseError) {
        ClearStatus();
        return false;
    }
    return true;
}

bool TFlash::ProgramPage(uint32_t address, const uint8_t* page)
{
    // An all-0xFF page is skipped with no port traffic and counts as programmed.
    if (std::all_of(page, page + kPageSize, [](uint8_t b) { return b == 0xFF; }))
        return true;
    Flush();
    // Clearing first means any error bit read afterwards belongs to this page.
    ClearStatus();
    uint8_t command[3 + kPageSize];
    command[0] = kProgramPage;
    // Only bits 8 to 23 of the address are sent: 0x0E1280 goes out as 12 0E, and the low byte 0x80
    // is dropped.
    command[1] = static_cast<uint8_t>(address >> 8);
    command[2] = static_cast<uint8_t>(address >> 16);
    std::memcpy(command + 3, page, kPageSize);
    Send(command, sizeof command);
    Sleep(50);
    int status = 0;
    bool ready = false;
    // This loop polls before it pauses (50 ms after the send) and stops at the first ready status.
    for (int poll = 0; poll < kReadyPolls; ++poll) {
        if (ReadStatus(status) && (status & kReady)) {
            ready = true;
            break;
        }
        Sleep(40);
    }
    if (!ready)
        return false;
    // Bytes left from the polls are dropped, and a fresh status is read for the error check.
    Flush();
    if (!ReadStatus(status))
        return false;
    if (status & kProgramError) {
        ClearStatus();
        return false;
    }
    return true;
}

bool TFlash::ReadPage(uint32_t address, uint8_t* page)
{
    Flush();
    // Same two address bytes as ProgramPage; the low address byte is not sent.
    const uint8_t command[] = {kReadPage, static_cast<uint8_t>(address >> 8),
                               static_cast<uint8_t>(address >> 16)};
    Send(command, sizeof command);
    // True only if a whole page arrives within the port's wait.
    return port_.ReadWait(page, kPageSize) == kPageSize;
}

bool TFlash::ComparePage(const uint8_t* a, const uint8_t* b)
{
    return std::memcmp(a, b, kPageSize) == 0;
}

// ---- upgrade sequence ----

FlashUpgrade::FlashUpgrade(TFlash& flash, Win32Port& port, Deliverable deliverable, FrontEnd& frontEnd)
    : flash_(flash), port_(port), deliverable_(deliverable), ui_(frontEnd)
{
}

void FlashUpgrade::Reset()
{
    ui_.SetStageText(Stage::File, QStringLiteral("File not loaded."));
    ui_.SetStageText(Stage::Connect, QStringLiteral("Not connected"));
    ui_.SetStageText(Stage::Version, QStringLiteral("Version"));
    ui_.SetStageText(Stage::Id, QStringLiteral("ID not checked"));
    ui_.SetStageText(Stage::Erase, QStringLiteral("Device not erased"));
    ui_.SetStageText(Stage::Write, QStringLiteral("New file not written"));
    ui_.SetStageText(Stage::Verify, QStringLiteral("New file not verified"));
    for (Stage stage : {Stage::File, Stage::Connect, Stage::Version, Stage::Id, Stage::Erase,
                        Stage::Write, Stage::Verify})
        ui_.SetStageColour(stage, Colour::White);
    ui_.SetProgress(0);
}

bool FlashUpgrade::LoadFile(const QString& path)
{
    if (!flash_.LoadSRecordFile(path)) {
        Show(Stage::File, Colour::Red, QStringLiteral("Error opening file"));
        return false;
    }
    // A file without a single record for the radio's flash (no S2 records in
    // range, lower-case text, a configuration file) would only erase it.
    if (!HasData())
        return false;
    Show(Stage::File, Colour::Green, QStringLiteral("File Loaded"));
    return true;
}

bool FlashUpgrade::HasData()
{
    // Data counts as present only when the first used address lies below kEnd, the limit that
    // Sequence programs up to.
    if (flash_.FirstUsedAddress() < FlashImage::kEnd)
        return true;
    Show(Stage::File, Colour::Red, QString::fromUtf8(kNoDataText));
    return false;
}

FlashUpgrade::Outcome FlashUpgrade::Run(int maxRate, bool verify, const IdCode& id)
{
    // Nothing goes to the radio for a blank image: the erase alone would
    // leave it without firmware.
    if (!HasData())
        return Outcome::Error;
    running_ = true;
    // Clears any cancel left over from an earlier run, so it can't stop this one.
    cancel_.store(false);
    // The radio session must not take the loader's replies.
    port_.DisableSessionNotify();

    const bool complete = Sequence(maxRate, verify, id);
    Outcome outcome = Outcome::Complete;
    // A cancel is reported only when Sequence fails. One that comes after the last page still
    // counts as complete.
    if (complete) {
        ui_.AddHelpLine(QStringLiteral("Flash update complete."));
    } else if (cancel_.load()) {
        outcome = Outcome::Cancelled;
        ui_.AddHelpLine(QStringLiteral("Flash update cancelled."));
    } else {
        outcome = Outcome::Error;
        ui_.AddHelpLine(QStringLiteral("Flash update error."));
    }

    // SetSpeed moves the loader and the port together. If it fails, only the port is set back.
    const bool reset = flash_.SetSpeed(9600);
    // The port goes back to 9600 bit/s whatever the loader did with the
    // request, so the radio session finds its line as it left it.
    if (!reset)
        flash_.SetPortSpeed(9600);
    if (deliverable_ == Deliverable::Pmr)
        ui_.AddHelpLine(reset ? QStringLiteral("Reset comms to 9600Bd")
                              : QStringLiteral("Unable to reset comm port to 9600Bd"));

    // Notification comes back on only after the line is at 9600 bit/s again.
    port_.EnableSessionNotify();
    running_ = false;
    return outcome;
}

bool FlashUpgrade::Sequence(int maxRate, bool verify, const IdCode& id)
{
    // Start is clamped into kBase..kEnd-1 so that address - kBase indexes the image. End is the
    // image's last byte, and both loops stop before it.
    const uint32_t start = std::clamp<uint32_t>(flash_.FirstUsedAddress(), FlashImage::kBase,
                                                FlashImage::kEnd - 1);
    const uint32_t end = FlashImage::kEnd - 1;

    // The port starts at 9600 bit/s because Connect accepts only the loader's 9600 code as its
    // reply.
    flash_.Flush();
    flash_.SetPortSpeed(9600);

    ui_.SetStageText(Stage::Connect, QStringLiteral("Connecting..."));
    Show(Stage::Connect, Colour::Green);
    if (!flash_.Connect()) {
        Show(Stage::Connect, Colour::Red, QStringLiteral("Failed Connect"));
        return false;
    }
    Show(Stage::Connect, Colour::Green, QStringLiteral("Connected"));

    // A cancel pressed during Connect is seen first here.
    if (cancel_.load())
        return false;
    if (!flash_.SetSpeed(maxRate)) {
        Show(Stage::Connect, Colour::Red, QStringLiteral("Failed to set baud rate"));
        return false;
    }

    if (cancel_.load())
        return false;
    Show(Stage::Version, Colour::Yellow);
    QString version;
    if (!flash_.ReadVersion(version)) {
        Show(Stage::Version, Colour::Red, QStringLiteral("Cannot read version"));
        return false;
    }
    Show(Stage::Version, Colour::Green, version);

    if (cancel_.load())
        return false;
    Show(Stage::Id, Colour::Yellow);
    if (!flash_.CheckId(kIdAddress, id.data(), kIdLength)) {
        Show(Stage::Id, Colour::Red, QStringLiteral("ID Check Failed"));
        return false;
    }
    Show(Stage::Id, Colour::Green, QStringLiteral("ID Check Passed"));

    // The last moment a cancel leaves the radio's firmware as it was.
    if (cancel_.load())
        return false;
    Show(Stage::Erase, Colour::Yellow, QStringLiteral("Erasing..."));
    if (!flash_.EraseAll()) {
        Show(Stage::Erase, Colour::Red, QStringLiteral("Erase Fail"));
        return false;
    }
    Show(Stage::Erase, Colour::Green, QStringLiteral("Erased"));

    // The image buffer starts at kBase, so a flash address maps to offset address - kBase.
    const uint8_t* image = flash_.Image().Data();
    ui_.AddHelpLine(QStringLiteral("Programming ") + Hex8(start) + QStringLiteral(" - ") + Hex8(end));
    Show(Stage::Write, Colour::Yellow, QStringLiteral("Programming..."));
    ui_.SetProgressRange(static_cast<int>((end - start) / TFlash::kPageSize));
    int done = 0;
    ui_.SetProgress(done);
    // Cancel is checked before each page. Progress advances even for a failed page, before the
    // failure is shown.
    for (uint32_t address = start; address < end; address += TFlash::kPageSize) {
        if (cancel_.load())
            return false;
        const bool ok = flash_.ProgramPage(address, image + (address - FlashImage::kBase));
        ui_.SetProgress(++done);
        ui_.ProcessEvents();
        if (!ok) {
            Show(Stage::Write, Colour::Red, QStringLiteral("Program Fail"));
            return false;
        }
    }
    Show(Stage::Write, Colour::Green, QStringLiteral("Programmed"));

    // A failed verify turns its stage red, but Sequence still returns true, so Run reports
    // Complete.
    if (verify) {
        ui_.AddHelpLine(QStringLiteral("Verifying ") + Hex8(start) + QStringLiteral(" - ") + Hex8(end));
        Show(Stage::Verify, Colour::Yellow, QStringLiteral("Verifying..."));
        done = 0;
        ui_.SetProgress(done);
        bool same = true;
        uint8_t page[TFlash::kPageSize];
        // The loop stops at the first page that fails to read or differs from the image.
        for (uint32_t address = start; address < end && same; address += TFlash::kPageSize) {
            if (cancel_.load())
                return false;
            same = flash_.ReadPage(address, page)
                   && TFlash::ComparePage(page, image + (address - FlashImage::kBase));
            ui_.SetProgress(++done);
            ui_.ProcessEvents();
        }
        if (same)
            Show(Stage::Verify, Colour::Green, QStringLiteral("Verified"));
        else
            Show(Stage::Verify, Colour::Red, QStringLiteral("Verify Fail"));
    }
    return true;
}

void FlashUpgrade::Show(Stage stage, Colour colour)
{
    // ProcessEvents after each change lets the window repaint and lets a Cancel press be seen.
    ui_.SetStageColour(stage, colour);
    ui_.ProcessEvents();
}

void FlashUpgrade::Show(Stage stage, Colour colour, const QString& text)
{
    ui_.SetStageText(stage, text);
    Show(stage, colour);
}

QString FlashUpgrade::Hex8(uint32_t value)
{
    // Eight upper-case digits, zero padded: 0xE0000 becomes "000E0000".
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

bool ParseFlashIdCode(const QString& text, FlashUpgrade::IdCode& id)
{
    // Exactly two hex digits per byte, 14 characters in all, with no prefix or separators.
    if (text.size() != 2 * FlashUpgrade::kIdLength)
        return false;
    // Digits go into a copy, so id keeps its old value when any character is bad.
    FlashUpgrade::IdCode parsed{};
    for (int i = 0; i < FlashUpgrade::kIdLength; ++i) {
        int value = 0;
        for (int j = 0; j < 2; ++j) {
            const char16_t c = text[2 * i + j].unicode();
            int digit = -1;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            if (digit < 0)
                return false;
            // The high digit comes first: "3f" gives 3 * 16 + 15 = 63.
            value = value * 16 + digit;
        }
        parsed[i] = static_cast<uint8_t>(value);
    }
    id = parsed;
    return true;
}

FlashUpgrade::IdCode ReadFlashIdCode(Deliverable deliverable)
{
    FlashUpgrade::IdCode id;
    // All 0xFF stays the result when the setting is missing, unreadable or malformed.
    id.fill(0xFF);
    Settings key(PortNames::PortKey(deliverable));
    QString text;
    if (key.Open(false) && key.ReadString(QStringLiteral("FlashIdCode"), text)) {
        FlashUpgrade::IdCode parsed;
        if (ParseFlashIdCode(text, parsed))
            id = parsed;
    }
    return id;
}
