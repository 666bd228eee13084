/*
 * Moves logged frames and raw received bytes from the radio and port logs into the packet and
 * comms monitors, one frame or one batch per window message.
 */
#include "Monitorfeed.h"

#include "link/Commsmonitor.h"
#include "link/Pktmon.h"
#include "link/Protocol.h"
#include "link/Win32port.h"
#include "platform/WindowMessages.h"
#include "radio/Radio.h"

#include <QString>
#include <algorithm>
#include <vector>

namespace {

constexpr int kMonitorBatch = 1024;

// Takes the next logged frame, whole.
std::vector<uint8_t> TakeFrame(TRadio& radio, bool sent)
{
    // The buffer is sized to the largest frame so that a frame is taken whole, then shrunk to the
    // count returned; an empty log gives an empty frame.
    std::vector<uint8_t> frame(ProtocolZYN1::kMaxFrame);
    const int n = sent ? radio.TakeSent(frame.data(), ProtocolZYN1::kMaxFrame)
                       : radio.TakeReceived(frame.data(), ProtocolZYN1::kMaxFrame);
    frame.resize(static_cast<size_t>(n));
    return frame;
}

} // namespace

void FeedSentFrame(TRadio& radio, TfrmPktMonitor& monitor)
{
    const std::vector<uint8_t> frame = TakeFrame(radio, true);
    monitor.AddFrame(TfrmPktMonitor::kSent, frame.data(), static_cast<int>(frame.size()));
}

void FeedReceivedFrame(TRadio& radio, TfrmPktMonitor& monitor, const WindowMessageEvent& message)
{
    std::vector<uint8_t> frame = TakeFrame(radio, false);
    if (radio.GetDeliverable() == Deliverable::Telemetry) {
        // Telemetry logs a frame as found, newest byte first.
        std::vector<uint8_t> wire(frame.size());
        // ToWireOrder writes into a separate buffer of the same length, which then replaces the
        // frame.
        ProtocolZYN1::ToWireOrder(frame.data(), static_cast<int>(frame.size()), wire.data());
        frame.swap(wire);
    }
    // Only an LParam of exactly 1 counts as refused; any other value shows the frame without
    // markers.
    const bool refused = message.LParam() == 1;
    if (refused) {
        monitor.AddLine(QStringLiteral("*********************"));
        monitor.AddLine(QStringLiteral("unexpected packet - ignored: "));
    }
    monitor.AddFrame(TfrmPktMonitor::kReceived, frame.data(), static_cast<int>(frame.size()));
    if (refused)
        monitor.AddLine(QStringLiteral("====================="));
}

void FeedCommsMonitor(Win32Port& port, TfrmCommsMonitor& monitor)
{
    // At most kMonitorBatch bytes are taken per message; any more stay in the ring for the next
    // message.
    uint8_t bytes[kMonitorBatch];
    const int n = port.ReadMonitor(bytes, kMonitorBatch);
    // A batch an earlier message already drained leaves nothing to show.
    if (n > 0)
        monitor.AddBytes(bytes, n);
}
