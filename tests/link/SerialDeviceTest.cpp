/*
 * Checks SerialDevice against a pseudo-terminal pair: SerialDevice opens PtyPair's slave path, and
 * the test uses the master descriptor to read the line's termios settings and to pass bytes to and
 * from the other end. Most tests start from a fresh PtyPair, so no line settings carry from one
 * test to the next. The cases cover the raw 9600 8N1 setup that Open applies, one holder per line,
 * the errno that LastOpenError reports, the baud rates SetBaudRate accepts, non-blocking transfer,
 * Purge, and saving and restoring the settings Open found.
 */
#include "platform/SerialDevice.h"

#include "PtyPair.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <poll.h>
#include <termios.h>

namespace {

// True only when poll reports exactly one ready descriptor with POLLIN set within timeoutMs. A
// timeout (poll returns 0) or an error (-1) gives false.
bool Readable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN);
}

// Puts the line into a cooked, slow, flow-controlled state, as a terminal
// program might have left it.
void MessUpLine(int masterFd)
{
    // Seven data bits, parity, two stop bits, RTS/CTS and XON/XOFF flow control, canonical echoing
    // input and 4800 baud, with CLOCAL cleared. Open has to undo every one of these. Because the
    // helper uses ASSERT_, a failure only returns from the helper, so callers should not rely on
    // the line having changed.
    termios t{};
    ASSERT_EQ(tcgetattr(masterFd, &t), 0);
    t.c_lflag |= ICANON | ECHO;
    t.c_iflag |= IXON | IXOFF | IXANY | ICRNL;
    t.c_oflag |= OPOST;
    t.c_cflag &= ~(CSIZE | CLOCAL);
    t.c_cflag |= CS7 | PARENB | CSTOPB | CRTSCTS;
    cfsetispeed(&t, B4800);
    cfsetospeed(&t, B4800);
    ASSERT_EQ(tcsetattr(masterFd, TCSANOW, &t), 0);
}

TEST(SerialDevice, OpenSetsRaw9600EightNoneOneWithoutFlowControl)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    MessUpLine(pty.MasterFd());
    // Confirms the slow rate really took hold, so the 9600 checked below must have come from Open.
    ASSERT_EQ(pty.SlaveBaudRate(), 4800);

    SerialDevice device;
    ASSERT_TRUE(device.Open(pty.SlavePath()));
    EXPECT_TRUE(device.IsOpen());
    EXPECT_GE(device.Fd(), 0);

    termios t{};
    // The settings are read through the master descriptor so that they are checked apart from
    // anything SerialDevice reports about itself.
    ASSERT_EQ(tcgetattr(pty.MasterFd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    // CLOCAL and CREAD must both be set, which the mask-and-compare checks together.
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(device.BaudRate(), 9600);
}

TEST(SerialDevice, ASecondOpenerIsRefusedWhileTheFirstHoldsTheLine)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    SerialDevice first;
    SerialDevice second;
    ASSERT_TRUE(first.Open(pty.SlavePath()));
    // The second object fails while the first holds the line and is left closed with Fd at -1.
    EXPECT_FALSE(second.Open(pty.SlavePath()));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.Fd(), -1);
    // Opening an open object again is refused too.
    EXPECT_FALSE(first.Open(pty.SlavePath()));

    // Once the first object closes, the line is free again and the second object's open succeeds.
    first.Close();
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(second.Open(pty.SlavePath()));
}

TEST(SerialDevice, OpenFailsWithoutATerminal)
{
    SerialDevice device;
    // An empty path, a path that does not exist and a regular file that is not a terminal must all
    // fail.
    EXPECT_FALSE(device.Open(QString()));
    EXPECT_FALSE(device.Open(QStringLiteral("/dev/no-such-serial-line")));
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    EXPECT_FALSE(device.Open(file.fileName()));
    EXPECT_FALSE(device.IsOpen());
    // On an object that never opened, the other calls fail too instead of acting on some
    // descriptor.
    EXPECT_FALSE(device.SetBaudRate(9600));
    EXPECT_FALSE(device.Purge());
    uint8_t byte = 0;
    // errno is cleared first so the EBADF checked below can only have come from Read.
    errno = 0;
    EXPECT_EQ(device.Read(&byte, 1), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST(SerialDevice, LastOpenErrorSaysWhyTheOpenFailed)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    SerialDevice holder;
    ASSERT_TRUE(holder.Open(pty.SlavePath()));
    // A successful open leaves LastOpenError at 0.
    EXPECT_EQ(holder.LastOpenError(), 0);

    const struct {
        QString path;
        int error;
    } cases[] = {
        {QStringLiteral("/dev/no-such-serial-line"), ENOENT},
        {file.fileName(), ENOTTY},
        {pty.SlavePath(), EBUSY}, // held by another
        {QString(), ENOENT},
    };
    // Each case uses a fresh object, so its error reflects that one open alone. The pty case gives
    // EBUSY because holder still has the line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        SerialDevice device;
        EXPECT_FALSE(device.Open(c.path));
        EXPECT_EQ(device.LastOpenError(), c.error);
    }
    // An object that is open already.
    EXPECT_FALSE(holder.Open(pty.SlavePath()));
    // Opening an object that is already open also reports EBUSY, just like a line held by another
    // object.
    EXPECT_EQ(holder.LastOpenError(), EBUSY);

    holder.Close();
    SerialDevice device;
    // A failed open followed by a successful one must reset LastOpenError to 0 and not keep the
    // ENOENT.
    EXPECT_FALSE(device.Open(QStringLiteral("/dev/no-such-serial-line")));
    EXPECT_TRUE(device.Open(pty.SlavePath()));
    EXPECT_EQ(device.LastOpenError(), 0);
}

struct RateCase {
    int rate;
    bool accepted;
};

class SerialDeviceRate : public ::testing::TestWithParam<RateCase> {};

// Each case opens a fresh line, which Open sets to 9600. A rejected rate must leave that 9600 in
// place, and either way the framing must stay at 8 data bits, no parity and one stop bit.
TEST_P(SerialDeviceRate, SetsOnlyTheSupportedRates)
{
    const RateCase c = GetParam();
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    SerialDevice device;
    ASSERT_TRUE(device.Open(pty.SlavePath()));
    EXPECT_EQ(device.SetBaudRate(c.rate), c.accepted);
    EXPECT_EQ(pty.SlaveBaudRate(), c.accepted ? c.rate : 9600);
    termios t{};
    ASSERT_EQ(tcgetattr(pty.MasterFd(), &t), 0);
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
}

// Only 9600, 19200, 38400 and 57600 are accepted. A rate above or below that set, zero, a negative
// rate and a value one off a valid rate are all refused.
INSTANTIATE_TEST_SUITE_P(Cases, SerialDeviceRate,
                         ::testing::Values(RateCase{9600, true}, RateCase{19200, true},
                                           RateCase{38400, true}, RateCase{57600, true},
                                           RateCase{115200, false}, RateCase{4800, false},
                                           RateCase{0, false}, RateCase{-9600, false},
                                           RateCase{9601, false}));

TEST(SerialDevice, MovesBytesBothWaysWithoutBlocking)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    SerialDevice device;
    ASSERT_TRUE(device.Open(pty.SlavePath()));

    uint8_t buffer[16];
    // With nothing waiting, Read returns -1 with EAGAIN instead of blocking, so the descriptor is
    // non-blocking.
    errno = 0;
    EXPECT_EQ(device.Read(buffer, sizeof buffer), -1);
    EXPECT_EQ(errno, EAGAIN);

    // Every byte must arrive unchanged and in order, which needs raw mode with no output or input
    // translation.
    const uint8_t out[4] = {0x00, 0x0D, 0x0A, 0xCC};
    EXPECT_EQ(device.Write(out, 4), 4);
    EXPECT_EQ(pty.Read(4, 2000), QByteArray("\x00\x0D\x0A\xCC", 4));

    ASSERT_TRUE(pty.Write(QByteArray("\x11\x13\x7F\x0D", 4)));
    // The test waits for the bytes to reach the slave side before reading, because a non-blocking
    // Read issued too early would fail with EAGAIN.
    ASSERT_TRUE(Readable(device.Fd(), 2000));
    EXPECT_EQ(device.Read(buffer, sizeof buffer), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer), 4), QByteArray("\x11\x13\x7F\x0D", 4));
}

TEST(SerialDevice, PurgeDiscardsUnreadInput)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    SerialDevice device;
    ASSERT_TRUE(device.Open(pty.SlavePath()));
    ASSERT_TRUE(pty.Write(QByteArray("abc")));
    // The test waits until the input is really queued, so the Purge below has something to
    // discard.
    ASSERT_TRUE(Readable(device.Fd(), 2000));
    EXPECT_TRUE(device.Purge());
    uint8_t buffer[8];
    errno = 0;
    // After Purge, the three bytes are gone and Read finds nothing.
    EXPECT_EQ(device.Read(buffer, sizeof buffer), -1);
    EXPECT_EQ(errno, EAGAIN);
}

TEST(SerialDevice, RestoreSettingsPutsBackWhatOpenFound)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    MessUpLine(pty.MasterFd());
    termios before{};
    // This snapshot of the messed-up line is what Open should have saved before it reconfigured
    // the line.
    ASSERT_EQ(tcgetattr(pty.MasterFd(), &before), 0);

    SerialDevice device;
    ASSERT_TRUE(device.Open(pty.SlavePath()));
    ASSERT_TRUE(device.SetBaudRate(57600));
    // The restore must undo both Open's raw setup and the later 57600, bringing back 4800 and the
    // cooked flags.
    ASSERT_TRUE(device.RestoreSettings());
    termios after{};
    ASSERT_EQ(tcgetattr(pty.MasterFd(), &after), 0);
    EXPECT_EQ(pty.SlaveBaudRate(), 4800);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);

    // SaveSettings replaces what is put back.
    ASSERT_TRUE(device.SetBaudRate(19200));
    ASSERT_TRUE(device.SaveSettings());
    ASSERT_TRUE(device.SetBaudRate(38400));
    ASSERT_TRUE(device.RestoreSettings());
    // 19200 comes back and not 4800, so SaveSettings replaced Open's snapshot with the settings of
    // that moment.
    EXPECT_EQ(pty.SlaveBaudRate(), 19200);
}

TEST(SerialDevice, CloseLetsTheLineBeOpenedAgain)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    // Each round's device is destroyed at the end of its iteration without an explicit Close, and
    // the next round's open must still succeed. Each round sends a different byte (0x40, 0x41,
    // 0x42), so a byte left over from an earlier round would not match.
    for (int round = 0; round < 3; ++round) {
        SerialDevice device;
        ASSERT_TRUE(device.Open(pty.SlavePath())) << "round " << round;
        const uint8_t byte = static_cast<uint8_t>(0x40 + round);
        EXPECT_EQ(device.Write(&byte, 1), 1);
        EXPECT_EQ(pty.Read(1, 2000), QByteArray(1, static_cast<char>(byte)));
    }
}

} // namespace
