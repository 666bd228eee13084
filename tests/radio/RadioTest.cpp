// The radio session against a scripted radio on a pseudo-terminal: the test
// reads each request off the line and writes back literal reply frames.
#include "radio/Radio.h"

#include "MessageSink.h"
#include "PtyPair.h"
#include "link/Win32port.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

namespace {

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

// A reply frame as the radio sends it, unescaped: payload, checksum, code, marker.
QByteArray Reply(const QByteArray& payload, int code, int marker = 0xCC)
{
    int sum = 0;
    for (char c : payload)
        sum += static_cast<uint8_t>(c);
    QByteArray f = payload;
    f.append(static_cast<char>(0xFF - (sum & 0xFF)));
    f.append(static_cast<char>(code));
    f.append(static_cast<char>(marker));
    return f;
}

class RadioTest : public ::testing::TestWithParam<Deliverable> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.IsValid());
        ASSERT_TRUE(port.OpenDevice(pty.SlavePath()));
        radio.AttachPort(&port);
        radio.SetNotifyWindow(&sink);
    }
    void TearDown() override
    {
        if (responder.joinable())
            responder.join();
    }

    bool Pmr() const { return GetParam() == Deliverable::Pmr; }

    // Once requestLength bytes of request have come off the line, answers
    // with reply. The request seen is kept in lastRequest.
    void RespondTo(int requestLength, const QByteArray& reply)
    {
        if (responder.joinable())
            responder.join();
        responder = std::thread([this, requestLength, reply] {
            lastRequest = pty.Read(requestLength, 3000);
            if (!reply.isEmpty())
                pty.Write(reply);
        });
    }
    QByteArray Request()
    {
        if (responder.joinable())
            responder.join();
        return lastRequest;
    }

    PtyPair pty;
    Win32Port port{GetParam()};
    TRadio radio{GetParam()};
    MessageSink sink;
    std::thread responder;
    QByteArray lastRequest;
};

TEST_P(RadioTest, IdentityRequestAndReply)
{
    RespondTo(7, Reply(QByteArray("QL4100T v2.10") + char(13), 0x02));
    QString ident;
    ASSERT_TRUE(radio.GetIdent(ident));
    EXPECT_EQ(Request(), Bytes({0x00, 0x00, 0x00, 0x00, 0xFF, 0x02, 0xCC}));
    EXPECT_EQ(ident, QStringLiteral("QL4100T v2.10"));
}

TEST_P(RadioTest, IdentityWithCountZeroIsEmptyAndLongOnesAreCut)
{
    RespondTo(7, Reply(Bytes({0}), 0x02));
    QString ident = QStringLiteral("old");
    ASSERT_TRUE(radio.GetIdent(ident));
    EXPECT_EQ(ident, QString());

    const QByteArray forty(40, 'Q');
    RespondTo(7, Reply(forty + char(40), 0x02));
    ASSERT_TRUE(radio.GetIdent(ident));
    EXPECT_EQ(ident, QString(31, QLatin1Char('Q')));
}

TEST_P(RadioTest, Read8ReturnsTheBlockLowestAddressFirst)
{
    // Read 8 at 0x0123: the radio sends the byte of the highest address first.
    RespondTo(7, Reply(Bytes({0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0x23, 0x01}), 0x04));
    uint8_t block[8] = {};
    ASSERT_TRUE(radio.Read8(0x0123, block));
    EXPECT_EQ(Request(), Bytes({0x00, 0x00, 0x23, 0x01, 0xDB, 0x04, 0xCC}));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(block[k], 0x11 + k) << k;
}

TEST_P(RadioTest, Write8SendsHighestAddressFirst)
{
    RespondTo(13, Reply(Bytes({0, 0, 0x30, 0x00}), 0x05));
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(radio.Write8(0x0030, bytes));
    EXPECT_EQ(Request(), Bytes({8, 7, 6, 5, 4, 3, 2, 1, 0x30, 0x00, 0xAB, 0x05, 0xCC}));
}

TEST_P(RadioTest, SingleBytesReadAndWrite)
{
    RespondTo(7, Reply(Bytes({0x5A, 0, 50, 0}), 0x46));
    int value = -1;
    ASSERT_TRUE(radio.ReadByte(50, value));
    EXPECT_EQ(Request(), Bytes({0, 0, 50, 0, 0xCD, 0x46, 0xCC}));
    EXPECT_EQ(value, 0x5A);

    RespondTo(7, Reply(Bytes({0, 0, 20, 0}), 0x47));
    ASSERT_TRUE(radio.WriteByte(20, 0x164)); // only the low 8 bits go out
    EXPECT_EQ(Request(), Bytes({0x64, 0, 20, 0, 0x87, 0x47, 0xCC}));
}

TEST_P(RadioTest, NoAnswerFailsAfter250msAndKeepsTheOldBlock)
{
    RespondTo(7, Reply(Bytes({8, 7, 6, 5, 4, 3, 2, 1, 0, 0}), 0x04));
    uint8_t block[8] = {};
    ASSERT_TRUE(radio.Read8(0, block));
    Request();

    uint8_t again[8] = {};
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(radio.Read8(8, again));
    EXPECT_GE(timer.elapsed(), 245);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(again[k], 0) << k; // nothing copied out
    // Take the unanswered request off the line, so the next answer goes to
    // the next request only.
    EXPECT_EQ(pty.Read(7, 3000), Bytes({0, 0, 8, 0, 0xF7, 0x04, 0xCC}));
    // The next answered read still works.
    RespondTo(7, Reply(Bytes({8, 7, 6, 5, 4, 3, 2, 1, 16, 0}), 0x04));
    ASSERT_TRUE(radio.Read8(16, again));
    EXPECT_EQ(again[0], 1);
}

TEST_P(RadioTest, LateRepliesNeverAnswerTheNextRequest)
{
    // A read of 50 and a write of 41 go unanswered; their replies come late.
    int value = 0;
    RespondTo(7, QByteArray()); // swallow the request, answer nothing
    EXPECT_FALSE(radio.ReadByte(50, value));
    Request();
    RespondTo(7, QByteArray());
    EXPECT_FALSE(radio.WriteByte(41, 1));
    Request();
    ASSERT_TRUE(pty.Write(Reply(Bytes({0x77, 0, 50, 0}), 0x46) + Reply(Bytes({0, 0, 41, 0}), 0x47)));
    ASSERT_TRUE(QTest::qWaitFor([this] { return sink.Of(WindowMessage::PacketReceived).size() == 2; }, 3000));

    // The next read gets no answer: it fails instead of taking the late
    // value of 50 or being completed by the late write reply.
    value = -1;
    RespondTo(7, QByteArray());
    EXPECT_FALSE(radio.ReadByte(78, value));
    EXPECT_EQ(Request(), Bytes({0, 0, 78, 0, 0xB1, 0x46, 0xCC}));
    EXPECT_EQ(value, -1);
    // Answered, it gets its own value.
    RespondTo(7, Reply(Bytes({0x08, 0, 78, 0}), 0x46));
    EXPECT_TRUE(radio.ReadByte(78, value));
    EXPECT_EQ(value, 0x08);
}

TEST_P(RadioTest, ReadReplyForAnotherAddressIsRefused)
{
    // Read 8 at 0x0018; the radio echoes 0x0010. The same for a byte read.
    RespondTo(7, Reply(Bytes({9, 9, 9, 9, 9, 9, 9, 9, 0x10, 0x00}), 0x04));
    uint8_t block[8] = {};
    EXPECT_FALSE(radio.Read8(0x0018, block)); // the caller times out
    Request();
    EXPECT_EQ(block[0], 0);                   // and the block is not taken
    RespondTo(7, Reply(Bytes({0x5A, 0, 51, 0}), 0x46));
    int value = -1;
    EXPECT_FALSE(radio.ReadByte(50, value));
    Request();
    EXPECT_EQ(value, -1);

    ASSERT_TRUE(QTest::qWaitFor([this] { return sink.Of(WindowMessage::PacketReceived).size() == 2; }, 3000));
    for (const auto& received : sink.Of(WindowMessage::PacketReceived))
        EXPECT_EQ(received.lParam, 1); // shown as refused
}

TEST_P(RadioTest, AFrameInsideAReadReplyIsNotItsAnswer)
{
    // Two reads of 8, at 0x04D0 and 0x04D8. The address high byte 0x04 is
    // the read-8 code, and with these bytes the second reply's checksum is
    // 0xCC: its tail "D8 04 CC 04 CC" holds a frame of its own that ends at
    // the checksum (code 04, checksum D8), whose payload is the first
    // reply's code and marker and eight bytes of the second reply. The bytes
    // come one at a time, as over a real line.
    const QByteArray first = Reply(Bytes({1, 2, 3, 4, 5, 6, 7, 8, 0xD0, 0x04}), 0x04);
    const QByteArray payload = Bytes({0x10, 0x20, 0x30, 0x40, 0x50, 0x0A, 0x70, 0xED, 0xD8, 0x04});
    const QByteArray second = Reply(payload, 0x04);
    ASSERT_EQ(static_cast<uint8_t>(second[10]), 0xCC);
    const QByteArray falsePayload = first.right(2) + payload.left(8);
    ASSERT_EQ(Reply(falsePayload, 0x04).right(3), second.mid(8, 3)); // a frame to the finder

    auto answer = [this](const QByteArray& reply) {
        responder = std::thread([this, reply] {
            lastRequest = pty.Read(7, 3000);
            for (char c : reply) {
                pty.Write(QByteArray(1, c));
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    };
    uint8_t block[8] = {};
    answer(first);
    ASSERT_TRUE(radio.Read8(0x04D0, block));
    Request();
    answer(second);
    ASSERT_TRUE(radio.Read8(0x04D8, block));
    EXPECT_EQ(Request(), Bytes({0, 0, 0xD8, 0x04, 0x23, 0x04, 0xCC}));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(block[k], static_cast<uint8_t>(payload[7 - k])) << k;
    // All three frames were found; the false one is shown as refused.
    ASSERT_TRUE(QTest::qWaitFor([this] { return sink.Of(WindowMessage::PacketReceived).size() == 3; }, 3000));
    const auto received = sink.Of(WindowMessage::PacketReceived);
    EXPECT_EQ(received[0].lParam, 0);
    EXPECT_EQ(received[1].lParam, 1);
    EXPECT_EQ(received[2].lParam, 0);
}

TEST_P(RadioTest, Write8ReplyForAddressZeroCompletesAnyWrite)
{
    RespondTo(13, Reply(Bytes({0, 0, 0, 0}), 0x05));
    const uint8_t bytes[8] = {};
    EXPECT_TRUE(radio.Write8(0x0400, bytes));
    Request();
    // A write reply for another non-zero address completes only the telemetry form.
    RespondTo(13, Reply(Bytes({0, 0, 0x08, 0x04}), 0x05));
    EXPECT_EQ(radio.Write8(0x0400, bytes), !Pmr());
}

TEST_P(RadioTest, ReadLevelsTakesValuesOnlyWithTheEcho)
{
    RespondTo(7, Reply(Bytes({0x21, 0x43, 6, 0}), 0x0A));
    int first = -1, second = -1;
    ASSERT_TRUE(radio.ReadLevels(first, second));
    EXPECT_EQ(Request(), Bytes({0, 0, 6, 0, 0xF9, 0x0A, 0xCC}));
    EXPECT_EQ(first, 0x43);
    EXPECT_EQ(second, 0x21);

    RespondTo(7, Reply(Bytes({0x01, 0x02, 5, 0}), 0x0A));
    EXPECT_TRUE(radio.ReadLevels(first, second));
    Request();
    EXPECT_EQ(first, 0x43);
    EXPECT_EQ(second, 0x21);
}

TEST_P(RadioTest, TestToneValuesAndNoReply)
{
    struct Case {
        double hz;
        int value;
    };
    for (const Case c : {Case{50, 205}, Case{1000, 4096}, Case{0, 0}, Case{2500, 10240}}) {
        EXPECT_EQ(TRadio::TestToneValue(c.hz), c.value) << c.hz;
    }
    RespondTo(7, QByteArray());
    EXPECT_FALSE(radio.SetTestTone(50));
    EXPECT_EQ(Request(), Bytes({0xCD, 0x00, 0, 0, 0x32, 0x2D, 0xCC}));
}

TEST_P(RadioTest, AlignFrequency)
{
    if (Pmr()) {
        RespondTo(7, QByteArray());
        EXPECT_FALSE(radio.SetAlignFrequency(470000000));
        EXPECT_EQ(Request(), Bytes({0xE0, 0x92, 0, 0, 0x8D, 0x4D, 0xCC}));
    } else {
        // No such request in the telemetry program: nothing goes out.
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(radio.SetAlignFrequency(470000000));
        EXPECT_GE(timer.elapsed(), 245);
        EXPECT_EQ(pty.ReadAll(50), QByteArray());
        EXPECT_TRUE(sink.Of(WindowMessage::PacketSent).empty());
    }
}

TEST_P(RadioTest, KeyEventsAndStatusRequestsDoNotWait)
{
    radio.KeyEvent(0x16, 0x35);
    EXPECT_EQ(pty.Read(4, 3000), Bytes({0x36, 0xC9, 0x04, 0xAA}));
    EXPECT_TRUE(radio.RequestStatus());
    EXPECT_EQ(pty.Read(7, 3000), Bytes({0, 0, 0, 0, 0xFF, 0x1A, 0xCC}));
}

TEST_P(RadioTest, StatusReportIsStoredAndAnnounced)
{
    const QByteArray body = Bytes({'4', '7', 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x7F});
    QByteArray wire;
    const QByteArray prefix = Bytes({1, 2, 3, 4, 5, 6, 7});
    int prefixSum = 0;
    for (char c : prefix)
        prefixSum += static_cast<uint8_t>(c);
    if (Pmr())
        wire = prefix + char(0xFF - (prefixSum & 0xFF));
    wire += Reply(body, 0x02, 0xAA);
    ASSERT_TRUE(pty.Write(wire));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !sink.Of(WindowMessage::StatusReport).empty(); }, 3000));
    uint8_t report[10] = {}, extension[7] = {0xEE};
    radio.GetStatusReport(report, extension);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(report[k], static_cast<uint8_t>(body[k])) << k;
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(extension[k], Pmr() ? k + 1 : 0) << k;
}

TEST_P(RadioTest, SentAndReceivedFramesAreLoggedAndAnnounced)
{
    RespondTo(7, Reply(Bytes({0xAB, 0, 50, 0}), 0x46));
    int value = 0;
    ASSERT_TRUE(radio.ReadByte(50, value));
    Request();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            return !sink.Of(WindowMessage::PacketSent).empty() && !sink.Of(WindowMessage::PacketReceived).empty();
        },
        3000));
    EXPECT_EQ(sink.Of(WindowMessage::PacketSent)[0].wParam, 7);
    EXPECT_EQ(sink.Of(WindowMessage::PacketReceived)[0].wParam, 7);

    uint8_t frame[64] = {};
    ASSERT_EQ(radio.TakeSent(frame, sizeof frame), 7);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(frame), 7), Bytes({0, 0, 50, 0, 0xCD, 0x46, 0xCC}));
    ASSERT_EQ(radio.TakeReceived(frame, sizeof frame), 7);
    const QByteArray wire = Reply(Bytes({0xAB, 0, 50, 0}), 0x46);
    QByteArray taken(reinterpret_cast<char*>(frame), 7);
    if (!Pmr())
        std::reverse(taken.begin(), taken.end()); // held as found, newest byte first
    EXPECT_EQ(taken, wire);
}

TEST_P(RadioTest, EscapingFollowsTheSession)
{
    RespondTo(7, Reply(Bytes({0, 0, 0, 0}), 0x01));
    ASSERT_TRUE(radio.OpenSession(true));
    const QByteArray open = Request();
    if (Pmr()) {
        EXPECT_EQ(open, Bytes({0x03, 0, 0, 0, 0xFC, 0x01, 0xCC}));
        EXPECT_TRUE(radio.Framer().EscapeMode());
        // A payload byte 0xAA now goes out escaped.
        RespondTo(8, Reply(Bytes({0, 0, 0xAA, 0}), 0x47));
        ASSERT_TRUE(radio.WriteByte(0xAA, 1));
        EXPECT_EQ(Request(), Bytes({0x01, 0, 0x7E, 0x8A, 0, 0x54, 0x47, 0xCC}));
    } else {
        EXPECT_EQ(open, Bytes({0, 0, 0, 0, 0xFF, 0x01, 0xCC}));
        EXPECT_FALSE(radio.Framer().EscapeMode());
    }
    EXPECT_TRUE(radio.CloseSession());
    EXPECT_EQ(pty.Read(7, 3000), Bytes({0, 0, 0, 0, 0xFF, 0x03, 0xCC}));
    EXPECT_FALSE(radio.Framer().EscapeMode());
}

TEST_P(RadioTest, WithoutAPortEveryRequestTimesOut)
{
    TRadio alone(GetParam());
    int value = 0;
    EXPECT_FALSE(alone.ReadByte(1, value));
    uint8_t block[8] = {};
    EXPECT_FALSE(alone.Read8(0, block));
}

INSTANTIATE_TEST_SUITE_P(Programs, RadioTest, ::testing::Values(Deliverable::Telemetry, Deliverable::Pmr),
                         [](const auto& info) {
                             return info.param == Deliverable::Pmr ? std::string("Pmr") : std::string("Telemetry");
                         });

} // namespace
