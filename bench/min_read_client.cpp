// The least a program can do to read a telemetry radio's 2048-byte
// configuration: identity, open, the 256 read-8 round trips, close. No
// threads, no queues: one request, then poll() until the whole reply is in.
// bench_read_process runs it beside ql41 read to show what the programs'
// machinery costs over a paced line.
//
//   ql41_min_client DEVICE
//
// Prints the bytes of the round trips (requests and replies) and of the
// close, which goes out without a reply; exits 1 when a reply is missing or
// wrong.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr uint8_t kMarker = 0xCC;
constexpr int kReplyTimeoutMs = 2000;

int line = -1;
long exchanged = 0; // bytes of the round trips, both ways

uint8_t Checksum(const uint8_t* data, size_t count)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = static_cast<uint8_t>(sum + data[i]);
    return static_cast<uint8_t>(0xFF - sum);
}

Bytes Frame(const Bytes& payload, uint8_t code)
{
    Bytes frame = payload;
    frame.push_back(Checksum(payload.data(), payload.size()));
    frame.push_back(code);
    frame.push_back(kMarker);
    return frame;
}

bool Send(const Bytes& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(line, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{line, POLLOUT, 0};
            if (::poll(&p, 1, kReplyTimeoutMs) <= 0)
                return false;
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

// Reads until complete(reply) holds or the deadline passes.
template <typename Complete>
bool Receive(Bytes& reply, Complete complete)
{
    reply.clear();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
    while (!complete(reply)) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{line, POLLIN, 0};
        const int rc = ::poll(&p, 1, static_cast<int>(left));
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc <= 0)
            return false;
        uint8_t buffer[64];
        const ssize_t n = ::read(line, buffer, sizeof buffer);
        if (n > 0)
            reply.insert(reply.end(), buffer, buffer + n);
        else if (!(n < 0 && (errno == EAGAIN || errno == EINTR)))
            return false;
    }
    return true;
}

// A reply of a known length, checked: code, marker, checksum.
bool Exchange(const Bytes& request, size_t length, uint8_t code, Bytes& reply)
{
    if (!Send(request)
        || !Receive(reply, [length](const Bytes& r) { return r.size() >= length; }))
        return false;
    exchanged += static_cast<long>(request.size() + reply.size());
    return reply.size() == length && reply[length - 1] == kMarker && reply[length - 2] == code
        && Checksum(reply.data(), length - 3) == reply[length - 3];
}

bool Fail(const char* what)
{
    std::fprintf(stderr, "ql41_min_client: %s\n", what);
    return false;
}

bool Run()
{
    Bytes reply;
    // Identity: n characters, the count n, checksum, code 02, marker.
    if (!Send(Frame({0, 0, 0, 0}, 0x02)))
        return Fail("cannot send the identity request");
    const bool identified = Receive(reply, [](const Bytes& r) {
        const size_t n = r.size();
        return n >= 4 && r[n - 1] == kMarker && r[n - 2] == 0x02 && r[n - 4] + 4u == n
            && Checksum(r.data(), n - 3) == r[n - 3];
    });
    if (!identified)
        return Fail("no identity");
    exchanged += 7 + static_cast<long>(reply.size());

    if (!Exchange(Frame({0, 0, 0, 0}, 0x01), 7, 0x01, reply))
        return Fail("the session did not open");

    for (int address = 0; address < 2048; address += 8) {
        const uint8_t lo = static_cast<uint8_t>(address & 0xFF);
        const uint8_t hi = static_cast<uint8_t>(address >> 8);
        if (!Exchange(Frame({0, 0, lo, hi}, 0x04), 13, 0x04, reply) || reply[8] != lo || reply[9] != hi) {
            std::fprintf(stderr, "ql41_min_client: no read reply for address %d\n", address);
            return false;
        }
    }

    if (!Send(Frame({0, 0, 0, 0}, 0x03)))
        return Fail("cannot send the close request");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("Usage: ql41_min_client DEVICE\n", stderr);
        return 2;
    }
    line = ::open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (line < 0) {
        std::fprintf(stderr, "ql41_min_client: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    termios t{};
    if (tcgetattr(line, &t) != 0) {
        std::fprintf(stderr, "ql41_min_client: %s is not a terminal\n", argv[1]);
        return 1;
    }
    // Raw, 9600 8N1, no flow control.
    cfmakeraw(&t);
    t.c_cflag &= static_cast<tcflag_t>(~(CSTOPB | PARENB | CRTSCTS));
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | IXANY));
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    if (tcsetattr(line, TCSANOW, &t) != 0 || tcflush(line, TCIFLUSH) != 0) {
        std::fprintf(stderr, "ql41_min_client: cannot set up %s\n", argv[1]);
        return 1;
    }
    const bool ok = Run();
    ::close(line);
    if (!ok)
        return 1;
    std::printf("round trip bytes %ld\nclose bytes 7\n", exchanged);
    return 0;
}
