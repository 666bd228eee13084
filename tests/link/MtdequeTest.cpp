/*
 * Tests a byte ring of 1024 cells and a log that keeps whole frames. For MTdeque, Push stores what
 * fits from the start of its input and returns that count, Pop returns the oldest bytes first with
 * their count, and a length of zero or less moves nothing. Further tests push across the end of
 * the storage after moving the positions, and run a producer thread against a consuming test
 * thread. For FrameLog, each Pop returns one frame, cut to the room given, and Push refuses an
 * empty frame or any frame beyond kMaxFrames.
 */
#include "link/Mtdeque.h"
#include "link/FrameLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Cell i holds (i * 7 + seed) mod 256; seed 3 gives 3, 10, 17, and different seeds keep separate
// pushes distinguishable.
std::vector<uint8_t> Pattern(int length, int seed)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 7 + seed) & 0xFF);
    return bytes;
}

// Room for 4096 bytes, more than the ring's 1024, so one Pop empties it; the vector is trimmed to
// the count returned.
std::vector<uint8_t> PopAll(MTdeque& ring)
{
    std::vector<uint8_t> out(4096);
    const int n = ring.Pop(out.data(), static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

TEST(MTdeque, HoldsExactly1024AndRefusesThe1025th)
{
    MTdeque ring;
    const auto bytes = Pattern(1024, 3);
    EXPECT_EQ(ring.Push(bytes.data(), 1024), 1024);
    const uint8_t extra = 0xEE;
    // A full ring accepts nothing and reports 0.
    EXPECT_EQ(ring.Push(&extra, 1), 0);
    EXPECT_FALSE(ring.IsEmpty());
    EXPECT_EQ(PopAll(ring), bytes);
    EXPECT_TRUE(ring.IsEmpty());
}

TEST(MTdeque, OverlongPushStoresWhatFitsFromTheStart)
{
    MTdeque ring;
    const auto bytes = Pattern(1500, 1);
    // Of 1500 bytes only the first 1024 are stored; the last 476 are dropped.
    EXPECT_EQ(ring.Push(bytes.data(), 1500), 1024);
    EXPECT_EQ(PopAll(ring), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 1024));
}

TEST(MTdeque, PushIntoFiveFreeStoresFiveAndDropsTheRest)
{
    MTdeque ring;
    const auto head = Pattern(1019, 5);
    const auto tail = Pattern(10, 100);
    ASSERT_EQ(ring.Push(head.data(), 1019), 1019);
    // 1024 - 1019 leaves 5 free cells, so only the first 5 of the 10 bytes go in.
    EXPECT_EQ(ring.Push(tail.data(), 10), 5);

    auto expected = head;
    expected.insert(expected.end(), tail.begin(), tail.begin() + 5);
    EXPECT_EQ(PopAll(ring), expected);
}

TEST(MTdeque, PopOnEmptyReturnsZeroAndLeavesItEmpty)
{
    MTdeque ring;
    uint8_t dst[8] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    EXPECT_EQ(ring.Pop(dst, 8), 0);
    EXPECT_EQ(ring.Pop(dst, 8), 0);
    EXPECT_TRUE(ring.IsEmpty());
    // A Pop that returns 0 leaves the destination untouched.
    EXPECT_EQ(dst[0], 0x55);
    // The count did not go below zero: a full ring's worth still fits, no more.
    const auto bytes = Pattern(1025, 9);
    EXPECT_EQ(ring.Push(bytes.data(), 1025), 1024);
}

TEST(MTdeque, NonPositiveLengthsMoveNothing)
{
    MTdeque ring;
    const uint8_t bytes[3] = {1, 2, 3};
    uint8_t dst[3] = {};
    EXPECT_EQ(ring.Push(bytes, 0), 0);
    EXPECT_EQ(ring.Push(bytes, -5), 0);
    EXPECT_TRUE(ring.IsEmpty());
    ASSERT_EQ(ring.Push(bytes, 3), 3);
    EXPECT_EQ(ring.Pop(dst, 0), 0);
    EXPECT_EQ(ring.Pop(dst, -1), 0);
    EXPECT_EQ(ring.Pop(dst, 3), 3);
    EXPECT_EQ(dst[0], 1);
    EXPECT_EQ(dst[1], 2);
    EXPECT_EQ(dst[2], 3);
}

TEST(MTdeque, PartialPopTakesOldestFirst)
{
    MTdeque ring;
    const auto bytes = Pattern(20, 0);
    ASSERT_EQ(ring.Push(bytes.data(), 20), 20);
    uint8_t dst[8] = {};
    ASSERT_EQ(ring.Pop(dst, 8), 8);
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 8), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8));
    EXPECT_EQ(PopAll(ring), std::vector<uint8_t>(bytes.begin() + 8, bytes.end()));
}

TEST(MTdeque, ClearForgetsEverything)
{
    MTdeque ring;
    const auto bytes = Pattern(1024, 2);
    ASSERT_EQ(ring.Push(bytes.data(), 700), 700);
    ring.Clear();
    EXPECT_TRUE(ring.IsEmpty());
    uint8_t dst[4];
    EXPECT_EQ(ring.Pop(dst, 4), 0);
    EXPECT_EQ(ring.Push(bytes.data(), 1024), 1024);
    EXPECT_EQ(PopAll(ring), bytes);
}

// Moves the positions to `advance` first, then checks that pushes across the
// end of the storage come back in order.
struct WrapCase {
    // Bytes pushed and popped first, so the next push starts at cell advance mod 1024.
    int advance;
    int first;
    int second;
};

class MTdequeWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(MTdequeWrap, KeepsOrderAcrossTheEnd)
{
    const WrapCase c = GetParam();
    MTdeque ring;
    const auto filler = Pattern(c.advance, 50);
    ASSERT_EQ(ring.Push(filler.data(), c.advance), c.advance);
    ASSERT_EQ(PopAll(ring).size(), static_cast<size_t>(c.advance));

    const auto a = Pattern(c.first, 11);
    const auto b = Pattern(c.second, 77);
    ASSERT_EQ(ring.Push(a.data(), c.first), c.first);
    ASSERT_EQ(ring.Push(b.data(), c.second), c.second);
    auto expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_EQ(PopAll(ring), expected);
    EXPECT_TRUE(ring.IsEmpty());
}

// For {600, 500, 524}, the first push fills cells 600 to 1023 and 0 to 75, and the second takes 76
// to 599, filling the ring exactly.
INSTANTIATE_TEST_SUITE_P(Cases, MTdequeWrap,
                         ::testing::Values(WrapCase{1000, 10, 30},   // wraps in the second push
                                           WrapCase{1023, 1, 1023},  // full ring starting at the last cell
                                           WrapCase{1024, 512, 512}, // positions back at the start
                                           WrapCase{600, 500, 524},  // full ring wrapping mid-push
                                           WrapCase{1, 1023, 1}));

TEST(MTdeque, ProducerAndConsumerThreadsKeepEveryByteInOrder)
{
    MTdeque ring;
    constexpr int Total = 200000;
    // Chunks of 37 bytes with values (sent + i) mod 251; as 251 does not divide 1024, a byte
    // displaced by a whole ring length would not match.
    std::thread producer([&ring] {
        uint8_t chunk[37];
        int sent = 0;
        while (sent < Total) {
            const int want = std::min<int>(sizeof chunk, Total - sent);
            for (int i = 0; i < want; ++i)
                chunk[i] = static_cast<uint8_t>((sent + i) % 251);
            // Pushes stop at a full ring; resend what was not taken.
            sent += ring.Push(chunk, want);
        }
    });
    int received = 0;
    bool inOrder = true;
    uint8_t dst[64];
    // The consumer spins; a Pop returning 0 simply loops.
    while (received < Total) {
        const int n = ring.Pop(dst, sizeof dst);
        for (int i = 0; i < n; ++i)
            inOrder = inOrder && dst[i] == static_cast<uint8_t>((received + i) % 251);
        received += n;
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(received, Total);
    EXPECT_TRUE(ring.IsEmpty());
}

TEST(FrameLog, FramesComeOutWholeOnceAndInOrder)
{
    FrameLog log;
    uint8_t dst[64] = {};
    EXPECT_EQ(log.Pop(dst, sizeof dst), 0);
    const auto a = Pattern(7, 1);
    const auto b = Pattern(24, 2);
    const auto c = Pattern(1, 3);
    for (const auto* f : {&a, &b, &c})
        ASSERT_TRUE(log.Push(f->data(), static_cast<int>(f->size())));
    // A zero-length push is refused.
    EXPECT_FALSE(log.Push(a.data(), 0)); // nothing to log
    for (const auto* f : {&a, &b, &c}) {
        const int n = log.Pop(dst, sizeof dst);
        ASSERT_EQ(n, static_cast<int>(f->size()));
        EXPECT_EQ(std::vector<uint8_t>(dst, dst + n), *f);
    }
    EXPECT_EQ(log.Pop(dst, sizeof dst), 0);

    // A frame longer than the room given is cut, and taken all the same.
    ASSERT_TRUE(log.Push(b.data(), 24));
    ASSERT_TRUE(log.Push(c.data(), 1));
    // Room for 10 returns the first 10 of the 24-byte frame; the remaining 14 are discarded, so
    // the next Pop gives frame c.
    EXPECT_EQ(log.Pop(dst, 10), 10);
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 10), std::vector<uint8_t>(b.begin(), b.begin() + 10));
    EXPECT_EQ(log.Pop(dst, sizeof dst), 1);
    EXPECT_EQ(dst[0], c[0]);
}

TEST(FrameLog, AFullLogRefusesTheNextFrame)
{
    FrameLog log;
    const uint8_t byte = 0x42;
    // kMaxFrames one-byte frames fill the log; one Pop frees a slot for the next Push.
    for (size_t i = 0; i < FrameLog::kMaxFrames; ++i)
        ASSERT_TRUE(log.Push(&byte, 1)) << i;
    EXPECT_FALSE(log.Push(&byte, 1));
    uint8_t dst[4];
    EXPECT_EQ(log.Pop(dst, 4), 1);
    EXPECT_TRUE(log.Push(&byte, 1));
}

} // namespace
