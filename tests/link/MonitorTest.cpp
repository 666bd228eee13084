// The packet and comms monitors: their lines, their controls, and how the
// main windows' message handlers feed them from a real radio session on the
// simulated radio and from a real port on a pseudo-terminal.
#include "link/Commsmonitor.h"
#include "link/Monitorfeed.h"
#include "link/Pktmon.h"

#include "PtyPair.h"
#include "RadioSimulator.h"
#include "link/Win32port.h"
#include "platform/WindowMessages.h"
#include "radio/Radio.h"
#include "radio/Transfer.h"
#include "telemetry/Eeprom.h"
#include "platform/Event.h"
#include "ui_Commsmonitor.h"
#include "ui_Pktmon.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using D = Deliverable;

// The longest time, in milliseconds, that any wait for the window's messages or the port's batches
// may take before the test fails.
constexpr int kWaitMs = 3000;

// Splits a monitor's text into its lines, giving an empty vector rather than one blank line when
// the memo is empty.
std::vector<std::string> Lines(const QPlainTextEdit* memo)
{
    std::vector<std::string> lines;
    const QString text = memo->toPlainText();
    // QString::split on an empty string yields one empty element, so without this check a cleared
    // monitor would compare as {""} instead of empty.
    if (text.isEmpty())
        return lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    return lines;
}

// The packet monitor's log memo as lines.
std::vector<std::string> Lines(TfrmPktMonitor& w)
{
    return Lines(w.Form().mmoPacketMonitor);
}

// The comms monitor's log memo as lines.
std::vector<std::string> Lines(TfrmCommsMonitor& w)
{
    return Lines(w.Form().memotxt);
}

using Strings = std::vector<std::string>;

// The lines that begin with prefix, in order.
Strings Starting(const Strings& lines, const std::string& prefix)
{
    Strings out;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

// The other lines, in order.
Strings Without(const Strings& lines, const std::string& prefix)
{
    Strings out;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) != 0)
            out.push_back(line);
    return out;
}

// ---------------------------------------------------------------- packet monitor

TEST(PacketMonitor, FormControls)
{
    // A fresh packet monitor must start with monitoring off and its box unchecked, besides the
    // captions, the read-only log and the window flags.
    TfrmPktMonitor w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Packet Monitor"));
    EXPECT_EQ(w.Form().chkEnabled->text(), QStringLiteral("Enable Monitoring"));
    EXPECT_EQ(w.Form().btnClear->text(), QStringLiteral("Clear"));
    EXPECT_EQ(w.Form().btnClose->text(), QStringLiteral("Close"));
    EXPECT_TRUE(w.Form().mmoPacketMonitor->isReadOnly());
    EXPECT_EQ(w.Form().mmoPacketMonitor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.isModal());
    EXPECT_FALSE(w.Monitoring());
    EXPECT_FALSE(w.Form().chkEnabled->isChecked());
}

// Each case uses a fresh monitor, so one frame gives exactly one line. The cases show that only
// direction 1 is labelled TX while 0, 2 and -1 are all RX, that each byte prints as two uppercase
// hex digits and a space, and that an empty frame still writes its prefix.
TEST(PacketMonitor, FrameLines)
{
    struct Case {
        int direction;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    const Case cases[] = {
        {1, {0x03, 0x00, 0x00, 0x00, 0xFC, 0x01, 0xCC}, "TX: 03 00 00 00 FC 01 CC "},
        {0, {0x03, 0x00, 0x00, 0x00, 0xFC, 0x01, 0xCC}, "RX: 03 00 00 00 FC 01 CC "},
        {0, {0xAA}, "RX: AA "},
        {1, {0x0F, 0xA0, 0x7E, 0xff}, "TX: 0F A0 7E FF "},
        {1, {}, "TX: "},
        {0, {}, "RX: "},
        {2, {0x01}, "RX: 01 "},
        {-1, {0xBC, 0xDE}, "RX: BC DE "},
    };
    for (const Case& c : cases) {
        TfrmPktMonitor w;
        w.SetMonitoring(true);
        w.AddFrame(c.direction, c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(Lines(w), Strings{c.line}) << c.line;
    }
}

TEST(PacketMonitor, EveryByteValueOfALongFrame)
{
    std::vector<uint8_t> bytes;
    // The expected line is built with the same "%02X " format for all 256 values: "TX: " plus 256
    // * 3 = 768 characters, so any dropped, wrapped or lowercase byte fails.
    std::string expected = "TX: ";
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<uint8_t>(b));
        // Two digits, the space and the terminating null need four chars.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", b);
        expected += hex;
    }
    TfrmPktMonitor w;
    w.SetMonitoring(true);
    w.AddFrame(1, bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(Lines(w), Strings{expected});
}

TEST(PacketMonitor, FramesOnlyWhileMonitoringLinesAlways)
{
    const uint8_t a[] = {0x01, 0x02};
    const uint8_t b[] = {0x03};
    TfrmPktMonitor w;
    // Monitoring is still off, so this frame leaves no line, while the AddLine text below is
    // written anyway.
    w.AddFrame(1, a, 2);
    w.AddLine(QStringLiteral("unexpected packet - ignored: "));
    EXPECT_EQ(Lines(w), Strings{"unexpected packet - ignored: "});

    w.Form().chkEnabled->click();
    EXPECT_TRUE(w.Monitoring());
    w.AddFrame(1, a, 2);
    w.AddFrame(0, b, 1);
    w.AddLine(QStringLiteral("x"));
    EXPECT_EQ(Lines(w), (Strings{"unexpected packet - ignored: ", "TX: 01 02 ", "RX: 03 ", "x"}));

    w.Form().chkEnabled->click();
    EXPECT_FALSE(w.Monitoring());
    // Monitoring is off again, so the count stays at the four lines written before.
    w.AddFrame(0, b, 1);
    EXPECT_EQ(Lines(w).size(), 4u);

    // Clear empties the memo whether or not monitoring is on.
    w.Form().btnClear->click();
    EXPECT_TRUE(Lines(w).empty());
}

TEST(PacketMonitor, CloseTurnsMonitoringOffAndReopeningShowsItUnchecked)
{
    // The Close button both hides the window and turns monitoring off, and the next show copies
    // the flag into the box, so it reopens unchecked.
    TfrmPktMonitor w;
    w.show();
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Form().chkEnabled->isChecked());
    w.Form().chkEnabled->click();
    ASSERT_TRUE(w.Monitoring());

    w.Form().btnClose->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Monitoring());
    const uint8_t b[] = {0x55};
    // Dropped because the flag went off with Close.
    w.AddFrame(0, b, 1);
    EXPECT_TRUE(Lines(w).empty());

    w.show();
    EXPECT_FALSE(w.Form().chkEnabled->isChecked());
    EXPECT_FALSE(w.Monitoring());
}

TEST(PacketMonitor, OtherWaysOfHidingKeepMonitoringAndTheLog)
{
    struct Case {
        const char* how;
        void (*hide)(TfrmPktMonitor&);
    };
    const Case cases[] = {
        {"hide", [](TfrmPktMonitor& w) { w.hide(); }},
        {"title bar", [](TfrmPktMonitor& w) { w.close(); }},
        {"Escape", [](TfrmPktMonitor& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        TfrmPktMonitor w;
        w.show();
        w.Form().chkEnabled->click();
        const uint8_t b[] = {0x55};
        w.AddFrame(0, b, 1);
        c.hide(w);
        EXPECT_FALSE(w.isVisible()) << c.how;
        EXPECT_TRUE(w.Monitoring()) << c.how;
        // Logged while hidden, this frame must follow the earlier RX line once the window is
        // shown.
        w.AddFrame(1, b, 1);
        w.show();
        EXPECT_TRUE(w.Form().chkEnabled->isChecked()) << c.how;
        EXPECT_EQ(Lines(w), (Strings{"RX: 55 ", "TX: 55 "})) << c.how;
    }
}

TEST(PacketMonitor, CheckBoxShowsTheFlagOnEveryShow)
{
    struct Case {
        bool flag;
        bool boxBefore;
    };
    const Case cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const Case& c : cases) {
        TfrmPktMonitor w;
        w.Form().chkEnabled->setChecked(c.boxBefore);
        w.SetMonitoring(c.flag);
        w.show();
        EXPECT_EQ(w.Form().chkEnabled->isChecked(), c.flag) << c.flag << c.boxBefore;
        EXPECT_EQ(w.Monitoring(), c.flag) << c.flag << c.boxBefore;
    }
}

// ----------------------------------------------------------------- comms monitor

TEST(CommsMonitor, FormControls)
{
    // A fresh comms monitor: captions, always-on scroll bar, stays-on-top and non-modal flags, and
    // monitoring off.
    TfrmCommsMonitor w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Comms Monitor"));
    EXPECT_EQ(w.Form().chkEnabled->text(), QStringLiteral("Enabled"));
    EXPECT_EQ(w.Form().btnClear->text(), QStringLiteral("Clear"));
    EXPECT_EQ(w.Form().btnClose->text(), QStringLiteral("Close"));
    EXPECT_EQ(w.Form().memotxt->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.isModal());
    EXPECT_FALSE(w.Monitoring());
}

TEST(CommsMonitor, BatchLines)
{
    struct Case {
        std::vector<uint8_t> bytes;
        const char* line;
    };
    const Case cases[] = {
        {{0x01, 0xAB, 0xFF}, "RX :01 AB FF "},
        {{0x00}, "RX :00 "},
        {{0x7e, 0xcc, 0x0a}, "RX :7E CC 0A "},
        {{}, "RX :"},
    };
    for (const Case& c : cases) {
        TfrmCommsMonitor w;
        w.Form().chkEnabled->click();
        ASSERT_TRUE(w.Monitoring());
        w.AddBytes(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(Lines(w), Strings{c.line}) << c.line;
    }
}

TEST(CommsMonitor, NothingWhileOffAndClearEmpties)
{
    const uint8_t b[] = {0x10, 0x20};
    TfrmCommsMonitor w;
    // Monitoring is off, so nothing is written.
    w.AddBytes(b, 2);
    EXPECT_TRUE(Lines(w).empty());
    w.Form().chkEnabled->click();
    w.AddBytes(b, 2);
    // Each call is its own line; a count of 1 takes only the first byte, giving "RX :10 ".
    w.AddBytes(b, 1);
    EXPECT_EQ(Lines(w), (Strings{"RX :10 20 ", "RX :10 "}));
    w.Form().btnClear->click();
    EXPECT_TRUE(Lines(w).empty());
}

TEST(CommsMonitor, ClosingByAnyMeansTurnsMonitoringOff)
{
    struct Case {
        const char* how;
        void (*close)(TfrmCommsMonitor&);
    };
    const Case cases[] = {
        {"Close", [](TfrmCommsMonitor& w) { w.Form().btnClose->click(); }},
        {"title bar", [](TfrmCommsMonitor& w) { w.close(); }},
        {"Escape", [](TfrmCommsMonitor& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        TfrmCommsMonitor w;
        w.show();
        w.Form().chkEnabled->click();
        ASSERT_TRUE(w.Monitoring()) << c.how;
        const uint8_t b[] = {0x42};
        w.AddBytes(b, 1);
        c.close(w);
        EXPECT_FALSE(w.isVisible()) << c.how;
        EXPECT_FALSE(w.Monitoring()) << c.how;
        EXPECT_FALSE(w.Form().chkEnabled->isChecked()) << c.how;
        w.AddBytes(b, 1);
        EXPECT_EQ(Lines(w), Strings{"RX :42 "}) << c.how;
        w.show();
        EXPECT_FALSE(w.Form().chkEnabled->isChecked()) << c.how;
    }
}

// --------------------------------------------------------------------- feeding

// The main window's side: handles the monitor messages as both programs do.
class MonitorWindow : public QObject {
public:
    // Only stores the references; Bench and PortBench pass port and radio before those members are
    // constructed, so nothing here may use them.
    MonitorWindow(TRadio& radio, Win32Port& port, TfrmPktMonitor& packets, TfrmCommsMonitor& comms)
        : radio_(radio), port_(port), packets_(packets), comms_(comms)
    {
    }

    // Running counts of handled messages of each kind; each is raised only after the monitor was
    // fed, so a waiter that sees the count also sees the line.
    int sent = 0;
    int received = 0;
    int batches = 0;

    // Spins the Qt event loop until at least these cumulative counts are reached, or returns false
    // after kWaitMs; callers pass running totals, such as 3 and 3 after the third exchange.
    bool WaitFor(int sentCount, int receivedCount)
    {
        return QTest::qWaitFor([&] { return sent >= sentCount && received >= receivedCount; },
                               kWaitMs);
    }

protected:
    void customEvent(QEvent* event) override
    {
        // Events other than WindowMessageEvent are ignored.
        auto* m = dynamic_cast<WindowMessageEvent*>(event);
        if (m == nullptr)
            return;
        switch (m->Message()) {
        case WindowMessage::PacketSent:
            // Feeds the packet monitor from the radio's log of sent frames.
            FeedSentFrame(radio_, packets_);
            ++sent;
            break;
        case WindowMessage::PacketReceived:
            // Feeds the packet monitor from the radio's log of received frames, with the message
            // itself passed along.
            FeedReceivedFrame(radio_, packets_, *m);
            ++received;
            break;
        case WindowMessage::BytesReceived:
            // Feeds the comms monitor from the port's monitor buffer.
            FeedCommsMonitor(port_, comms_);
            ++batches;
            break;
        // Other messages are neither fed nor counted.
        default:
            break;
        }
    }

private:
    TRadio& radio_;
    Win32Port& port_;
    TfrmPktMonitor& packets_;
    TfrmCommsMonitor& comms_;
};

// A simulated radio of the deliverable's family with the program's port and
// radio session on it, both reporting to a main window that feeds the
// monitors. The window is declared first so that it outlives the threads
// that post to it.
struct Bench {
    // Members are built in declaration order, not in this list's order: packets, comms and window
    // come first, and window takes references to port and radio before they exist. The simulator
    // family follows the deliverable: Pmr gets the Pmr family, any other value Telemetry.
    explicit Bench(D d) : window(radio, port, packets, comms), port(d), radio(d)
    {
        SimOptions options;
        options.family = d == D::Pmr ? SimOptions::Family::Pmr : SimOptions::Family::Telemetry;
        sim = std::make_unique<RadioSimulator>(options);
    }
    ~Bench()
    {
        // The radio is detached before the port closes, so it no longer holds the port when Close
        // runs.
        radio.AttachPort(nullptr);
        port.Close();
    }
    // Stops at the first step that fails. The simulator starts first because its slave path is
    // what the port opens, and each of port and radio gets its notify window before it is opened
    // or attached.
    bool Start()
    {
        if (!sim->Start())
            return false;
        port.SetNotifyWindow(&window);
        if (!port.OpenDevice(QString::fromStdString(sim->SlavePath())))
            return false;
        radio.SetNotifyWindow(&window);
        radio.AttachPort(&port);
        return true;
    }

    TfrmPktMonitor packets;
    TfrmCommsMonitor comms;
    MonitorWindow window;
    std::unique_ptr<RadioSimulator> sim;
    Win32Port port;
    TRadio radio;
};

// Label for SCOPED_TRACE, so a failure names its family.
const char* Name(D d)
{
    return d == D::Pmr ? "pmr" : "telemetry";
}

// Three exchanges (open, identity, byte read), each waited on until the window has handled both
// its sent and received messages before the next begins; TX and RX lines are then compared as
// separate ordered lists.
TEST(PacketFeed, FramesInWireOrderAsTheSessionSendsAndReceivesThem)
{
    struct Case {
        D d;
        Strings sent, received;
    };
    // Open (PMR asks for escaping), identity "2" whose checksum 0xCC travels
    // escaped in the PMR session, then a byte read of address 50 holding 0x5A.
    const Case cases[] = {
        {D::Telemetry,
         {"TX: 00 00 00 00 FF 01 CC ", "TX: 00 00 00 00 FF 02 CC ", "TX: 00 00 32 00 CD 46 CC "},
         {"RX: 00 00 00 00 FF 01 CC ", "RX: 32 01 CC 02 CC ", "RX: 5A 00 32 00 73 46 CC "}},
        {D::Pmr,
         {"TX: 03 00 00 00 FC 01 CC ", "TX: 00 00 00 00 FF 02 CC ", "TX: 00 00 32 00 CD 46 CC "},
         {"RX: 03 00 00 00 FC 01 CC ", "RX: 43 48 41 4E 30 31 00 84 32 01 CC 02 CC ",
          "RX: 5A 00 32 00 73 46 CC "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.d));
        Bench bench(c.d);
        ASSERT_TRUE(bench.Start()) << bench.sim->Error();
        bench.sim->SetIdent("2");
        bench.sim->SetMemory(50, {0x5A});
        // Monitoring goes on before the session opens, so the open frames are logged too.
        bench.packets.SetMonitoring(true);

        ASSERT_TRUE(bench.radio.OpenSession(true));
        ASSERT_TRUE(bench.window.WaitFor(1, 1));
        QString ident;
        ASSERT_TRUE(bench.radio.GetIdent(ident));
        ASSERT_TRUE(bench.window.WaitFor(2, 2));
        int value = -1;
        // Address 50 is 0x32, the third byte of the read request and of its reply.
        ASSERT_TRUE(bench.radio.ReadByte(50, value));
        ASSERT_TRUE(bench.window.WaitFor(3, 3));
        EXPECT_EQ(value, 0x5A);
        // A frame is logged and announced once it is on its way, so a quick
        // reply may be listed before the request it answers.
        EXPECT_EQ(Starting(Lines(bench.packets), "TX: "), c.sent);
        EXPECT_EQ(Without(Lines(bench.packets), "TX: "), c.received);
    }
}

TEST(PacketFeed, UnmonitoredFramesAreDrainedAndNeverShownLater)
{
    for (D d : {D::Telemetry, D::Pmr}) {
        SCOPED_TRACE(Name(d));
        Bench bench(d);
        ASSERT_TRUE(bench.Start()) << bench.sim->Error();
        bench.sim->SetMemory(53, {0x11});

        ASSERT_TRUE(bench.radio.OpenSession(false));
        QString ident;
        ASSERT_TRUE(bench.radio.GetIdent(ident));
        ASSERT_TRUE(bench.window.WaitFor(2, 2));
        // Both exchanges were handled and drained, but nothing was written.
        EXPECT_TRUE(Lines(bench.packets).empty());
        // The logs are empty again.
        uint8_t rest[64];
        EXPECT_EQ(bench.radio.TakeSent(rest, sizeof rest), 0);
        EXPECT_EQ(bench.radio.TakeReceived(rest, sizeof rest), 0);

        bench.packets.Form().chkEnabled->click();
        int value = -1;
        ASSERT_TRUE(bench.radio.ReadByte(53, value));
        ASSERT_TRUE(bench.window.WaitFor(3, 3));
        // Address 53 is 0x35, which appears in both request and reply.
        EXPECT_EQ(Starting(Lines(bench.packets), "TX: "), Strings{"TX: 00 00 35 00 CA 46 CC "});
        EXPECT_EQ(Without(Lines(bench.packets), "TX: "), Strings{"RX: 11 00 35 00 B9 46 CC "});
    }
}

TEST(PacketFeed, FramesSentBeforeTheWindowGetsToThem)
{
    // Two reads go out before the window handles either message: each
    // message shows its own frame.
    for (D d : {D::Telemetry, D::Pmr}) {
        SCOPED_TRACE(Name(d));
        Bench bench(d);
        ASSERT_TRUE(bench.Start()) << bench.sim->Error();
        bench.packets.SetMonitoring(true);
        uint8_t first[ProtocolZYN1::kMaxRequest];
        uint8_t second[ProtocolZYN1::kMaxRequest];
        // The framer builds raw read-byte requests for addresses 40 (0x28) and 52 (0x34), which
        // Transact sends directly, one after the other.
        const int n1 = bench.radio.Framer().MakeReadByte(first, 40);
        const int n2 = bench.radio.Framer().MakeReadByte(second, 52);
        bench.radio.Transact(first, n1, true);
        bench.radio.Transact(second, n2, true);
        // Only the two sent messages are awaited; the replies are not checked.
        ASSERT_TRUE(bench.window.WaitFor(2, 0));
        EXPECT_EQ(Starting(Lines(bench.packets), "TX: "),
                  (Strings{"TX: 00 00 28 00 D7 46 CC ", "TX: 00 00 34 00 CB 46 CC "}));
    }
}

std::string FrameLine(const char* prefix, const std::vector<uint8_t>& bytes)
{
    std::string line = prefix;
    char hex[4];
    for (uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X ", b);
        line += hex;
    }
    return line;
}

TEST(PacketFeed, AFastTransferShowsEveryFrameWholeOnceAndInOrder)
{
    // The whole image is read from the unpaced radio while the window
    // handles none of the messages; then it catches up.
    for (D d : {D::Telemetry, D::Pmr}) {
        SCOPED_TRACE(Name(d));
        const bool pmr = d == D::Pmr;
        // Reads go eight bytes at a time: 8192 / 8 = 1024 blocks for PMR, 2048 / 8 = 256 for
        // telemetry.
        const int size = pmr ? 8192 : 2048;
        Bench bench(d);
        ASSERT_TRUE(bench.Start()) << bench.sim->Error();
        bench.packets.SetMonitoring(true);
        Event cancel;
        if (pmr) {
            ASSERT_TRUE(bench.radio.OpenSession(true)); // the reads travel escaped
        }
        ImageTransfer transfer(bench.radio, cancel, !pmr);
        // The buffer starts all 0xFF, so the final comparison shows the transfer replaced every
        // byte with the simulator's memory.
        std::vector<uint8_t> bytes(static_cast<size_t>(size), 0xFF);
        EEPROM image(bytes.data(), size);
        transfer.Start(image, false, 0, size - 1, nullptr);
        ASSERT_TRUE(transfer.Wait());
        const int blocks = size / 8;
        // Two sent frames beyond the blocks are the open and close; one received frame beyond them
        // is the open's reply.
        ASSERT_TRUE(bench.window.WaitFor(blocks + 2, blocks + 1));

        // What went out and came back, frame by frame.
        ProtocolZYN1 framer(d);
        // The expected requests come from a framer of the same family, escaping only for PMR as
        // the session there was opened with escaping.
        framer.SetEscapeMode(pmr);
        Strings sent, received;
        uint8_t frame[ProtocolZYN1::kMaxFrame];
        const std::vector<uint8_t> memory = bench.sim->Memory();
        for (int a = 0; a < size; a += 8) {
            const int n = framer.MakeRead8(frame, a);
            sent.push_back(FrameLine("TX: ", std::vector<uint8_t>(frame, frame + n)));
            std::vector<uint8_t> reply;
            // The expected reply lists the eight bytes from a + 7 down to a, then the address low
            // byte and high byte.
            for (int k = 7; k >= 0; --k)
                reply.push_back(memory[static_cast<size_t>(a + k)]);
            reply.push_back(static_cast<uint8_t>(a & 0xFF));
            reply.push_back(static_cast<uint8_t>(a >> 8));
            int sum = 0;
            for (uint8_t b : reply)
                sum += b;
            // The checksum is 0xFF minus the low byte of the sum so far; bytes summing to 0x18C
            // give 0xFF - 0x8C = 0x73.
            reply.push_back(static_cast<uint8_t>(0xFF - (sum & 0xFF)));
            // Two fixed closing bytes, as this expected reply builds them.
            reply.push_back(0x04);
            reply.push_back(0xCC);
            received.push_back(FrameLine("RX: ", reply));
        }
        const Strings lines = Lines(bench.packets);
        Strings tx = Starting(lines, "TX: ");
        Strings rx = Without(lines, "TX: ");
        // Open and close around the reads.
        ASSERT_EQ(tx.size(), sent.size() + 2);
        ASSERT_EQ(rx.size(), received.size() + 1);
        // The first and last TX lines, the open and close, are dropped before comparing.
        EXPECT_EQ(Strings(tx.begin() + 1, tx.end() - 1), sent);
        // The first RX line, the open's reply, is dropped.
        EXPECT_EQ(Strings(rx.begin() + 1, rx.end()), received);
        // The filled image equals the first size bytes of the simulator's memory.
        EXPECT_EQ(bytes, std::vector<uint8_t>(memory.begin(), memory.begin() + size));
    }
}

TEST(PacketFeed, ReplyForAnotherAddress)
{
    // The radio echoes address 50 + 8 = 0x3A. Both programs refuse the reply
    // and mark it.
    struct Case {
        D d;
        bool monitoring;
        bool readSucceeds;
        Strings sent, received;
    };
    // The read fails in every case. The marker lines and "unexpected packet - ignored: " are
    // written whether or not monitoring is on, as AddLine always writes; the refused reply's RX
    // line and the TX line appear only while monitoring.
    const Case cases[] = {
        {D::Pmr, true, false, {"TX: 00 00 32 00 CD 46 CC "},
         {"*********************", "unexpected packet - ignored: ", "RX: 5A 00 3A 00 6B 46 CC ",
          "====================="}},
        {D::Pmr, false, false, {},
         {"*********************", "unexpected packet - ignored: ", "====================="}},
        {D::Telemetry, true, false, {"TX: 00 00 32 00 CD 46 CC "},
         {"*********************", "unexpected packet - ignored: ", "RX: 5A 00 3A 00 6B 46 CC ",
          "====================="}},
        {D::Telemetry, false, false, {},
         {"*********************", "unexpected packet - ignored: ", "====================="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.d) << (c.monitoring ? " on" : " off"));
        Bench bench(c.d);
        ASSERT_TRUE(bench.Start()) << bench.sim->Error();
        bench.sim->SetMemory(50, {0x5A});
        bench.sim->SetWrongEcho(true);
        bench.packets.SetMonitoring(c.monitoring);
        int value = -1;
        EXPECT_EQ(bench.radio.ReadByte(50, value), c.readSucceeds);
        ASSERT_TRUE(bench.window.WaitFor(1, 1));
        EXPECT_EQ(Starting(Lines(bench.packets), "TX: "), c.sent);
        EXPECT_EQ(Without(Lines(bench.packets), "TX: "), c.received);
        uint8_t rest[64];
        // The refused reply was also taken out of the radio's received log.
        EXPECT_EQ(bench.radio.TakeReceived(rest, sizeof rest), 0);
    }
}

// ------------------------------------------------------------------ comms feed

struct PortBench {
    // The port opens one end of a pseudo-terminal and the test writes raw bytes on the other; the
    // radio is never attached, so only BytesReceived messages arrive.
    explicit PortBench(D d) : window(radio, port, packets, comms), port(d), radio(d) {}
    ~PortBench() { port.Close(); }
    bool Start()
    {
        port.SetNotifyWindow(&window);
        // The pair is checked before its slave path is opened.
        return pty.IsValid() && port.OpenDevice(pty.SlavePath());
    }
    bool Send(const QByteArray& bytes, int batchesBefore)
    {
        return pty.Write(bytes)
            && QTest::qWaitFor([&] { return window.batches > batchesBefore; }, kWaitMs);
    }

    TfrmPktMonitor packets;
    TfrmCommsMonitor comms;
    MonitorWindow window;
    PtyPair pty;
    Win32Port port;
    TRadio radio;
};

TEST(CommsFeed, ReceivedBatchesShownAndDrainedWhileOff)
{
    for (D d : {D::Telemetry, D::Pmr}) {
        SCOPED_TRACE(Name(d));
        PortBench bench(d);
        ASSERT_TRUE(bench.Start());

        ASSERT_TRUE(bench.Send(QByteArray("\x11\x22", 2), 0));
        EXPECT_TRUE(Lines(bench.comms).empty());
        uint8_t rest[16];
        EXPECT_EQ(bench.port.ReadMonitor(rest, sizeof rest), 0);

        bench.comms.Form().chkEnabled->click();
        ASSERT_TRUE(bench.Send(QByteArray("\x01\xAB\xFF", 3), bench.window.batches));
        EXPECT_EQ(Lines(bench.comms), Strings{"RX :01 AB FF "});
    }
}

TEST(CommsFeed, RawRepliesOfTheSimulatedRadio)
{
    // The comms monitor shows the line as it is: the PMR identity reply in
    // an escaped session carries its checksum 0xCC as 7E EC.
    struct Case {
        D d;
        std::string ident;
    };
    const Case cases[] = {
        {D::Telemetry, "RX :32 01 CC 02 CC "},
        {D::Pmr, "RX :43 48 41 4E 30 31 00 84 32 01 7E EC 02 CC "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.d));
        Bench bench(c.d);
        ASSERT_TRUE(bench.Start()) << bench.sim->Error();
        bench.sim->SetIdent("2");
        ASSERT_TRUE(bench.radio.OpenSession(true));
        // The open's reply is awaited before monitoring starts, so its bytes are not in the log.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bench.window.batches >= 1; }, kWaitMs));
        bench.comms.Form().chkEnabled->click();
        const int before = bench.window.batches;
        QString ident;
        ASSERT_TRUE(bench.radio.GetIdent(ident));
        // Waits until the bytes after each line's prefix add up to the expected line's length less
        // its prefix, so the whole reply has arrived however it was split into batches.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                std::string all;
                for (const std::string& line : Lines(bench.comms))
                    all += line.substr(4);
                return bench.window.batches > before
                    && all.size() == c.ident.size() - 4;
            },
            kWaitMs));
        // The reply may come in more than one batch; together they are the frame.
        std::string all = "RX :";
        for (const std::string& line : Lines(bench.comms)) {
            ASSERT_EQ(line.rfind("RX :", 0), 0u) << line;
            all += line.substr(4);
        }
        EXPECT_EQ(all, c.ident);
    }
}

} // namespace
