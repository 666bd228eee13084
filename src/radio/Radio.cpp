/*
 * Runs a request-reply protocol with a radio over a serial port. A thread started in the
 * constructor waits for received bytes, feeds them one at a time to the framer, and passes each
 * frame it finds to Dispatch. Dispatch copies the reply's values into fields under lock_ and sets
 * reply_. Request methods build a frame, store the address they expect back, and call Transact,
 * which clears stale replies, sends, and waits up to kReplyWaitMs. Frames going both ways are
 * pushed into two logs and announced to the notify window.
 */
#include "Radio.h"

#include "link/Win32port.h"
#include "platform/WindowMessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Reply codes switched on in Dispatch; kReadChunk sizes the receive thread's buffer for each port
// read.
constexpr uint8_t kCodeOpen = 0x01;
constexpr uint8_t kCodeIdent = 0x02; // also the status report under the status marker
constexpr uint8_t kCodeRead8 = 0x04;
constexpr uint8_t kCodeWrite8 = 0x05;
constexpr uint8_t kCodeLevels = 0x0A;
constexpr uint8_t kCodeReadByte = 0x46;
constexpr uint8_t kCodeWriteByte = 0x47;
constexpr int kReadChunk = 256;
} // namespace

// checked_ is true only for PMR and turns on escaping, address checks on write acknowledgements
// and wire-order logging.
TRadio::TRadio(Deliverable deliverable)
    : deliverable_(deliverable), checked_(deliverable == Deliverable::Pmr), framer_(deliverable)
{
    framer_.SetEscapeMode(false);
    // Started last, once the framer is set up, because the loop uses every member from then on.
    thread_ = std::thread(&TRadio::ReceiveLoop, this);
}

TRadio::~TRadio()
{
    stop_.Set();
    if (thread_.joinable())
        thread_.join();
}

// Null is accepted; the loop then waits only for stop or the next attach.
void TRadio::AttachPort(Win32Port* port)
{
    {
        std::lock_guard<std::mutex> guard(portLock_);
        port_.store(port);
    }
    // Wakes the loop so it reloads port_ and waits on the new port's receive event.
    attached_.Set();
}

void TRadio::ReceiveLoop()
{
    uint8_t bytes[kReadChunk];
    for (;;) {
        Win32Port* port = port_.load();
        int which;
        if (port != nullptr)
            which = Event::WaitAny({&stop_, &attached_, &port->SessionReceiveEvent()});
        else
            which = Event::WaitAny({&stop_, &attached_});
        if (which == 0) {
            stop_.Reset();
            return;
        }
        // An attach resets its event and goes round to pick up the new port; a failed wait blocks
        // until stop or attach.
        if (which == 1 || which < 0) {
            if (which < 0)
                Event::WaitAny({&stop_, &attached_}); // the port went away: wait for news
            else
                attached_.Reset();
            continue;
        }
        int n = 0;
        {
            // The port may have been swapped while we slept.
            std::lock_guard<std::mutex> guard(portLock_);
            // The same lock is held by AttachPort, so a port being replaced is never read.
            if (port_.load() == port)
                n = port->ReadAvailable(bytes, kReadChunk);
        }
        HandleBytes(bytes, n);
    }
}

void TRadio::HandleBytes(const uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        framer_.PushByte(bytes[i]);
        int length = 0;
        // Each pushed byte may complete a frame; lastFrame_ receives it.
        if (!framer_.FindFrame(lastFrame_, length))
            continue;
        const bool accepted = Dispatch(lastFrame_, length);
        // A refused reply is still shown to the technician, marked as such.
        const int refused = accepted ? 0 : 1;
        if (checked_) {
            // Logged in wire order: the found frame reads newest byte first.
            uint8_t wire[ProtocolZYN1::kMaxFrame];
            std::reverse_copy(lastFrame_, lastFrame_ + length, wire);
            LogFrame(receivedLog_, wire, length, WindowMessage::PacketReceived, refused);
        } else {
            LogFrame(receivedLog_, lastFrame_, length, WindowMessage::PacketReceived, refused);
        }
    }
}

void TRadio::LogFrame(FrameLog& log, const uint8_t* frame, int length, int message, int refused)
{
    QObject* window = notifyWindow_.load();
    // One message per logged frame: each message takes exactly its frame.
    if (window != nullptr && log.Push(frame, length))
        PostWindowMessage(window, message, length, refused);
}

bool TRadio::Dispatch(const uint8_t* f, int length)
{
    const uint8_t marker = f[0];
    const uint8_t code = f[1];
    // A PMR ident reply with the framer's extension flag carries 8 more bytes, which are not
    // counted in the payload.
    const bool prefixed = checked_ && code == kCodeIdent && framer_.ExtensionFlag();
    const int payloadLength = length - 3 - (prefixed ? 8 : 0);
    // Payload byte k in wire order (p0 first).
    auto p = [f, payloadLength](int k) { return f[3 + payloadLength - 1 - k]; };
    // Little-endian: p(8) = 0x10, p(9) = 0x02 gives 528.
    auto word = [&p](int k) { return p(k) + 256 * p(k + 1); };

    if (marker == ProtocolZYN1::kStatusMarker) {
        if (code != kCodeIdent || payloadLength < 10)
            return false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            for (int k = 0; k < 10; ++k)
                statusReport_[k] = p(k);
            for (int k = 0; k < 7; ++k)
                // Prefix block after c2, newest first: e6 … e0.
                statusExtension_[k] = prefixed ? f[3 + payloadLength + 1 + 6 - k] : 0;
        }
        PostWindowMessage(notifyWindow_.load(), WindowMessage::StatusReport, 0, 0);
        return true;
    }

    switch (code) {
    case kCodeOpen:
        // Escaping starts only once the radio has acknowledged an open that asked for it.
        if (checked_ && escapeRequested_.load())
            framer_.SetEscapeMode(true);
        SetReply();
        return true;
    case kCodeIdent: {
        // The last payload byte is a length; with 12 payload bytes and 20 there, 11 characters are
        // kept unless kIdentityMax is smaller.
        const int n = p(payloadLength - 1);
        const int kept = std::min({n, payloadLength - 1, kIdentityMax});
        {
            std::lock_guard<std::mutex> guard(lock_);
            for (int k = 0; k < kept; ++k)
                identity_[k] = static_cast<char>(p(k));
            identity_[kept] = '\0';
        }
        SetReply();
        return true;
    }
    case kCodeRead8: {
        const int address = word(8);
        // A late reply for another block, or a frame found inside a read
        // reply's own bytes: not the answer, its bytes are not taken.
        if (address != awaitRead8_.load())
            return false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            for (int k = 0; k < 8; ++k)
                block_[k] = p(7 - k);
        }
        SetReply();
        return true;
    }
    case kCodeWrite8: {
        const int address = word(2);
        // A mismatched acknowledgement is still accepted for logging but does not answer the
        // request.
        if (!checked_ || address == awaitWrite8_.load() || address == 0)
            SetReply();
        return true;
    }
    case kCodeLevels: {
        {
            std::lock_guard<std::mutex> guard(lock_);
            for (int k = 0; k < 4; ++k)
                levels_[k] = p(3 - k);
        }
        SetReply();
        return true;
    }
    case kCodeReadByte: {
        const int address = word(2);
        if (address != awaitReadByte_.load())
            return false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            byteValue_ = p(0);
        }
        SetReply();
        return true;
    }
    case kCodeWriteByte: {
        const int address = word(2);
        if (!checked_ || address == awaitWriteByte_.load())
            SetReply();
        return true;
    }
    default:
        return false;
    }
}

void TRadio::Send(const uint8_t* frame, int length)
{
    // An empty frame is neither logged nor sent; with no port it is logged but not written.
    if (length <= 0)
        return;
    // Logged before it goes out, so the packet monitor never lists a reply
    // ahead of its request.
    LogFrame(sentLog_, frame, length, WindowMessage::PacketSent, 0);
    if (Win32Port* port = port_.load())
        port->Write(frame, length);
}

void TRadio::ClearReply()
{
    // A reply that came after its request had timed out left the event set
    // and its values behind: neither may answer this request.
    reply_.Reset();
    std::lock_guard<std::mutex> guard(lock_);
    identity_[0] = '\0';
    byteValue_ = 0;
    std::memset(block_, 0, sizeof block_);
    std::memset(levels_, 0, sizeof levels_);
}

bool TRadio::Transact(const uint8_t* frame, int length, bool noWait)
{
    // Cleared before sending so that a reply to this frame cannot arrive before the reset.
    ClearReply();
    Send(frame, length);
    // Fire-and-forget requests report success once handed to the port.
    if (noWait)
        return true;
    if (length <= 0) {
        // Nothing went out, so nothing can answer: the wait runs out.
        stop_.Wait(kReplyWaitMs);
        return false;
    }
    if (!reply_.Wait(kReplyWaitMs))
        return false;
    // Leaves the event clear for the next request.
    reply_.Reset();
    return true;
}

bool TRadio::OpenSession(bool escape)
{
    uint8_t frame[ProtocolZYN1::kMaxRequest];
    if (checked_) {
        // The open request and its acknowledgement travel unescaped.
        framer_.SetEscapeMode(false);
        escapeRequested_.store(escape);
    }
    // Built after escaping was switched off, so the open goes out unescaped.
    const int n = framer_.MakeOpenSession(frame, escape);
    return Transact(frame, n, false);
}

bool TRadio::GetIdent(QString& text)
{
    uint8_t frame[ProtocolZYN1::kMaxRequest];
    const int n = framer_.MakeGetIdent(frame);
    if (!Transact(frame, n, false))
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    text = QString::fromLatin1(identity_);
    return true;
}

bool TRadio::ProbeIdent()
{
    uint8_t frame[ProtocolZYN1::kMaxRequest];
    const int n = framer_.MakeGetIdent(frame);
    return Transact(frame, n, false);
}

bool TRadio::CloseSession()
{
    uint8_t frame[ProtocolZYN1::kMaxRequest];
    // Built while escaping is still on: the close itself goes out escaped.
    const int n = framer_.MakeCloseSession(frame);
    // No acknowledgement is awaited, and the method reports true whether or not the radio heard.
    Transact(frame, n, true);
    if (checked_)
        framer_.SetEscapeMode(false);
    return true;
}

bool TRadio::ReadByte(int address, int& value)
{
    uint8_t frame[ProtocolZYN1::kMaxRequest];
    // Masked to 16 bits to match the reply's word: address 0x12345 awaits 0x2345, and replies for
    // other addresses are refused.
    awaitReadByte_.store(address & 0xFFFF);
    const int n = framer_.MakeReadByte(frame, address);
    if (!Transact(frame, n, false))
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    value = byteValue_;
    return true;
}

bool TRadio::WriteByte(int address, int value)
{
    uint8_t frame[ProtocolZYN1::kMaxRequest];
    awaitWriteByte_.store(address & 0xFFFF);
    const int n = framer_.MakeWriteByte(frame, address, value & 0xFF);
    return Transact(frame, n, false);
}

bool TRadio::Read8(int address, uint8_t bytes[8])
{
    uint8_t frame[ProtocolZYN1::kMaxRequest];
    awaitRead8_.store(address & 0xFFFF);
    const int n = framer_.MakeRead8(frame, address);
    if (!Transact(frame, n, false))
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    std::memcpy(bytes, block_, 8);
    return true;
}

bool TRadio::Write8(int address, const uint8_t bytes[8])
{
    uint8_t frame[ProtocolZYN1::kMaxRequest];
    awaitWrite8_.store(address & 0xFFFF);
    const int n = framer_.MakeWrite8(frame, address, bytes);
    return Transact(frame, n, false);
}

bool TRadio::ReadRange(int start, int end, uint8_t* destination)
{
    OpenSession(EscapeWanted());
    bool result = false;
    // Start rounds down to a block boundary: start 13, end 24 reads blocks 8 and 16, 16 bytes.
    // With no block to read, result stays false; the session closes on every path.
    int address = start - (start % 8);
    uint8_t* out = destination;
    while (address < end) {
        result = Read8(address, out);
        if (!result)
            break;
        address += 8;
        out += 8;
    }
    CloseSession();
    return result;
}

void TRadio::KeyEvent(int key, int event)
{
    uint8_t frame[ProtocolZYN1::kMaxRequest];
    const int n = framer_.MakeKeyEvent(frame, key, event);
    Transact(frame, n, true);
}

bool TRadio::RequestStatus()
{
    uint8_t frame[ProtocolZYN1::kMaxRequest];
    const int n = framer_.MakeStatusRequest(frame);
    return Transact(frame, n, true);
}

bool TRadio::ReadLevels(int& first, int& second)
{
    uint8_t frame[ProtocolZYN1::kMaxRequest];
    const int n = framer_.MakeReadLevels(frame);
    if (!Transact(frame, n, false))
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    // Stored last payload byte first: levels[1] is p2, the echoed 6.
    if (levels_[1] == 6) {
        first = levels_[2];
        second = levels_[3];
    }
    return true;
}

int TRadio::TestToneValue(double hz)
{
    // Rounded to nearest: 1000 Hz gives 1000 × 65536 × 0.0000625 = 4096.
    return static_cast<int>(std::floor(hz * 65536.0 * 0.0000625 + 0.5));
}

bool TRadio::SetTestTone(double hz)
{
    uint8_t frame[ProtocolZYN1::kMaxRequest];
    const int n = framer_.MakeTestTone(frame, TestToneValue(hz));
    return Transact(frame, n, false);
}

bool TRadio::SetAlignFrequency(long hz)
{
    uint8_t frame[ProtocolZYN1::kMaxRequest];
    // Truncates: 446006250 Hz gives 35680.5, sent as 35680.
    const int n = framer_.MakeAlignChannel(frame, static_cast<int>(hz / 12500));
    return Transact(frame, n, false);
}

// The values are those of the last status report Dispatch stored; extension may be null.
void TRadio::GetStatusReport(uint8_t report[10], uint8_t extension[7])
{
    std::lock_guard<std::mutex> guard(lock_);
    std::memcpy(report, statusReport_, 10);
    if (extension != nullptr)
        std::memcpy(extension, statusExtension_, 7);
}

int TRadio::TakeReceived(uint8_t* destination, int maximum)
{
    // Each PacketReceived message carries its frame's length, so the window pops that many bytes
    // per message.
    return receivedLog_.Pop(destination, maximum);
}

int TRadio::TakeSent(uint8_t* destination, int maximum)
{
    return sentLog_.Pop(destination, maximum);
}
