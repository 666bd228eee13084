// The ways the simulated radio can be told to misbehave.
#include "SimLine.h"

#include <algorithm>
#include <chrono>
#include <set>

using std::chrono::milliseconds;

namespace {

constexpr const char* kReadByte50Reply = "00 00 32 00 CD 46 CC";

} // namespace

TEST(SimFaults, SilentRadioAnswersNothing)
{
    SimOptions options;
    options.silent = true;
    RadioOnLine r(options);
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.line.Send(kIdentityRequest));
    ASSERT_TRUE(r.radio.WaitForRequests(1, 2000));
    EXPECT_EQ(r.radio.RepliesSent(), 0);
    // Once it talks again, the first bytes on the line are the next reply.
    r.radio.SetSilent(false);
    EXPECT_EQ(r.line.Exchange(kReadByte50, 7), kReadByte50Reply);
    EXPECT_EQ(r.radio.RepliesSent(), 1);
    EXPECT_EQ(r.radio.Requests().size(), 2u);
}

TEST(SimFaults, SilenceCoversStatusReports)
{
    RadioOnLine r;
    ASSERT_TRUE(r.started);
    r.radio.SetSilent(true);
    ASSERT_TRUE(r.line.Send("00 00 00 00 FF 1A CC"));
    ASSERT_TRUE(r.line.Send("31 CE 04 AA"));
    ASSERT_TRUE(r.radio.WaitForRequests(2, 2000));
    r.radio.SetSilent(false);
    EXPECT_EQ(r.line.Exchange(kReadByte50, 7), kReadByte50Reply);
    // The key was still acted on.
    EXPECT_EQ(r.radio.Channel(), 2);
}

TEST(SimFaults, FailAfterStopsAnsweringAfterThatManyReplies)
{
    SimOptions options;
    options.failAfter = 2;
    RadioOnLine r(options);
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.line.Send(kIdentityRequest));
    ASSERT_TRUE(r.line.Send(kIdentityRequest));
    ASSERT_TRUE(r.line.Send(kReadByte50));
    ASSERT_TRUE(r.radio.WaitForRequests(3, 2000));
    EXPECT_EQ(r.radio.RepliesSent(), 2);
    r.radio.SetFailAfter(-1);
    ASSERT_TRUE(r.line.Send(kIdentityRequest));
    // Two identities, no read-byte reply, then the third identity.
    EXPECT_EQ(Hex(r.line.Read(51)), std::string(kTelemetryIdentity) + " " + kTelemetryIdentity + " "
                                        + kTelemetryIdentity);
    EXPECT_EQ(r.radio.RepliesSent(), 3);
}

TEST(SimFaults, FailAfterZeroNeverAnswers)
{
    SimOptions options;
    options.failAfter = 0;
    RadioOnLine r(options);
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.line.Send(kIdentityRequest));
    ASSERT_TRUE(r.radio.WaitForRequests(1, 2000));
    EXPECT_EQ(r.radio.RepliesSent(), 0);
    r.radio.SetFailAfter(1);
    EXPECT_EQ(r.line.Exchange(kReadByte50, 7), kReadByte50Reply);
}

TEST(SimFaults, LateRepliesComeLateAndInOrder)
{
    SimOptions options;
    options.lateMs = 150;
    RadioOnLine r(options);
    ASSERT_TRUE(r.started);
    const auto sent = SimLine::Clock::now();
    ASSERT_TRUE(r.line.Send(std::string(kIdentityRequest) + " " + kReadByte50));
    EXPECT_EQ(Hex(r.line.Read(24, 3000)), std::string(kTelemetryIdentity) + " " + kReadByte50Reply);
    EXPECT_GE(r.line.firstByteAt - sent, milliseconds(145));

    // Back on time.
    r.radio.SetLateMs(0);
    EXPECT_EQ(r.line.Exchange(kReadByte50, 7), kReadByte50Reply);
}

TEST(SimFaults, LateIsSetAtRunTime)
{
    RadioOnLine r;
    ASSERT_TRUE(r.started);
    r.radio.SetLateMs(120);
    const auto sent = SimLine::Clock::now();
    EXPECT_EQ(r.line.Exchange(kReadByte50, 7), kReadByte50Reply);
    EXPECT_GE(r.line.firstByteAt - sent, milliseconds(115));
}

TEST(SimFaults, WrongEchoShiftsReadAddresses)
{
    SimOptions options;
    options.wrongEcho = true;
    RadioOnLine r(options);
    ASSERT_TRUE(r.started);
    r.radio.SetMemory(0x10, {1, 2, 3, 4, 5, 6, 7, 8});
    // Data from 0x10, address echoed as 0x18.
    EXPECT_EQ(r.line.Exchange("00 00 10 00 EF 04 CC", 13), "08 07 06 05 04 03 02 01 18 00 C3 04 CC");
    EXPECT_EQ(r.line.Exchange(kReadByte50, 7), "00 00 3A 00 C5 46 CC");
    // Writes echo their own address.
    EXPECT_EQ(r.line.Exchange("5A 00 32 00 73 47 CC", 7), "00 00 32 00 CD 47 CC");
    r.radio.SetWrongEcho(false);
    EXPECT_EQ(r.line.Exchange("00 00 10 00 EF 04 CC", 13), "08 07 06 05 04 03 02 01 10 00 CB 04 CC");
}

TEST(SimFaults, CertainNoisePutsOneStrayByteBeforeEachReply)
{
    SimOptions options;
    options.noise = 1.0;
    RadioOnLine r(options);
    ASSERT_TRUE(r.started);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(r.line.Send(kReadByte50));
        const Bytes got = r.line.Read(8);
        ASSERT_EQ(got.size(), 8u);
        EXPECT_EQ(Hex(Bytes(got.begin() + 1, got.end())), kReadByte50Reply);
    }
}

TEST(SimFaults, StrayBytesTakeEveryValueMarkersAndEscapeIncluded)
{
    SimOptions options;
    options.noise = 1.0;
    options.seed = 3;
    RadioOnLine r(options);
    ASSERT_TRUE(r.started);
    // Drawn evenly from 256 values, all have come after about 1600 replies;
    // missing one after 6000 has a chance of about 1 in 10^8.
    std::set<uint8_t> seen;
    for (int i = 0; i < 6000 && seen.size() < 256; ++i) {
        ASSERT_TRUE(r.line.Send(kReadByte50));
        const Bytes got = r.line.Read(8);
        ASSERT_EQ(got.size(), 8u) << i;
        ASSERT_EQ(Hex(Bytes(got.begin() + 1, got.end())), kReadByte50Reply) << i;
        seen.insert(got[0]);
    }
    EXPECT_EQ(seen.size(), 256u);
    for (uint8_t special : {0x7E, 0xAA, 0xCC})
        EXPECT_EQ(seen.count(special), 1u) << int(special);
}

TEST(SimFaults, NoiseBytesAreTakenInTurnFromTheGivenList)
{
    SimOptions options;
    options.noise = 1.0;
    options.noiseBytes = {0x7E, 0xAA, 0xCC};
    RadioOnLine r(options);
    ASSERT_TRUE(r.started);
    r.radio.SetMemory(0x40, {1, 2, 3, 4, 5, 6, 7, 8});
    std::string line;
    for (int i = 0; i < 4; ++i) {
        line += r.line.Exchange(kReadByte50, 8) + " / ";
        line += r.line.Exchange("00 00 40 00 BF 04 CC", 14) + " / ";
    }
    EXPECT_EQ(line,
              "7E 00 00 32 00 CD 46 CC / AA 08 07 06 05 04 03 02 01 40 00 9B 04 CC / "
              "CC 00 00 32 00 CD 46 CC / 7E 08 07 06 05 04 03 02 01 40 00 9B 04 CC / "
              "AA 00 00 32 00 CD 46 CC / CC 08 07 06 05 04 03 02 01 40 00 9B 04 CC / "
              "7E 00 00 32 00 CD 46 CC / AA 08 07 06 05 04 03 02 01 40 00 9B 04 CC / ");
    // Every request was still understood.
    EXPECT_EQ(r.radio.Requests().size(), 8u);
    EXPECT_EQ(r.radio.RepliesSent(), 8);

    // A new list starts from its first byte; an empty one means any byte.
    r.radio.SetNoiseBytes({0x55});
    EXPECT_EQ(r.line.Exchange(kReadByte50, 8), std::string("55 ") + kReadByte50Reply);
    r.radio.SetNoiseBytes({});
    const Bytes got = FromHex(r.line.Exchange(kReadByte50, 8));
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(Hex(Bytes(got.begin() + 1, got.end())), kReadByte50Reply);
}

namespace {

// The replies of a PMR radio to an escaped session's traffic, each as it came
// off the line.
std::vector<std::string> EscapedSession(const SimOptions& base)
{
    SimOptions options = base;
    options.family = SimOptions::Family::Pmr;
    RadioOnLine r(options);
    EXPECT_TRUE(r.started);
    // Memory that needs escaping: 0xAA, 0x7E and 0xCC at 0x100, 0x102, 0x107.
    r.radio.SetMemory(0x100, {0xAA, 0x11, 0x7E, 0x22, 0x33, 0x44, 0x55, 0xCC});
    std::vector<std::string> replies;
    const size_t noise = base.noise > 0 ? 1 : 0;
    replies.push_back(r.line.Exchange("03 00 00 00 FC 01 CC", 7 + noise));
    EXPECT_TRUE(r.radio.EscapeMode());
    // Read 8 at 0x100: b7..b0 = CC 55 44 33 22 7E 11 AA, three of them escaped.
    replies.push_back(r.line.Exchange("00 00 00 01 FE 04 CC", 16 + noise));
    // Read byte at 0x102: 7E, and a checksum of 7E too.
    replies.push_back(r.line.Exchange("00 00 02 01 FC 46 CC", 9 + noise));
    return replies;
}

} // namespace

TEST(SimFaults, EscapedRepliesFollowTheStrayBytesIntact)
{
    const std::vector<std::string> clean = EscapedSession({});
    ASSERT_EQ(clean.size(), 3u);
    EXPECT_EQ(clean[0], "03 00 00 00 FC 01 CC");
    EXPECT_EQ(clean[1], "7E EC 55 44 33 22 7E 5E 11 7E 8A 00 01 0B 04 CC");
    EXPECT_EQ(clean[2], "7E 5E 00 02 01 7E 5E 46 CC");

    SimOptions noisy;
    noisy.noise = 1.0;
    noisy.noiseBytes = {0x7E, 0xCC, 0xAA};
    const std::vector<std::string> got = EscapedSession(noisy);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "7E " + clean[0]);
    EXPECT_EQ(got[1], "CC " + clean[1]);
    EXPECT_EQ(got[2], "AA " + clean[2]);
}

namespace {

// Sends count read-byte requests one at a time and returns what came back
// for each: the reply, with or without a stray byte before it.
std::vector<Bytes> NoisyExchange(double noise, unsigned seed, int count)
{
    SimOptions options;
    options.noise = noise;
    options.seed = seed;
    RadioOnLine r(options);
    EXPECT_TRUE(r.started);
    const Bytes reply = FromHex(kReadByte50Reply);
    std::vector<Bytes> all;
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(r.line.Send(kReadByte50));
        // The reply is complete once the bytes in end with it; a stray byte
        // can be anything, a marker too.
        Bytes got = r.line.Read(reply.size());
        if (got.size() == reply.size() && got != reply) {
            const Bytes more = r.line.Read(1);
            got.insert(got.end(), more.begin(), more.end());
        }
        all.push_back(got);
    }
    return all;
}

} // namespace

TEST(SimFaults, NoiseLetsEveryFrameThrough)
{
    const std::vector<Bytes> all = NoisyExchange(0.5, 7, 40);
    ASSERT_EQ(all.size(), 40u);
    const Bytes reply = FromHex(kReadByte50Reply);
    int stray = 0;
    for (const Bytes& got : all) {
        ASSERT_GE(got.size(), reply.size());
        EXPECT_LE(got.size(), reply.size() + 1);
        EXPECT_TRUE(std::equal(reply.begin(), reply.end(), got.end() - static_cast<long>(reply.size()))) << Hex(got);
        stray += static_cast<int>(got.size() - reply.size());
    }
    EXPECT_GT(stray, 0);
    EXPECT_LT(stray, 40);
    // The same seed gives the same line.
    EXPECT_EQ(NoisyExchange(0.5, 7, 40), all);
}

TEST(SimFaults, LineRatePacesTheOutput)
{
    SimOptions options;
    options.ident = "QL4100T v2.10 XY"; // a 20-byte reply
    options.lineRate = 9600;
    RadioOnLine r(options);
    ASSERT_TRUE(r.started);
    const auto sent = SimLine::Clock::now();
    EXPECT_EQ(r.line.Exchange(kIdentityRequest, 20, 3000),
              "51 4C 34 31 30 30 54 20 76 32 2E 31 30 20 58 59 10 11 02 CC");
    // 20 bytes of 10 bits at 9600 bit/s: 20.8 ms on the line.
    EXPECT_GE(r.line.lastByteAt - sent, milliseconds(20));

    // At 1200 bit/s the same reply takes 167 ms and comes byte after byte,
    // not in one burst at the end.
    r.radio.SetLineRate(1200);
    const auto again = SimLine::Clock::now();
    EXPECT_EQ(r.line.Exchange(kIdentityRequest, 20, 3000),
              "51 4C 34 31 30 30 54 20 76 32 2E 31 30 20 58 59 10 11 02 CC");
    EXPECT_GE(r.line.lastByteAt - again, milliseconds(166));
    EXPECT_GE(r.line.lastByteAt - r.line.firstByteAt, milliseconds(100));
}
