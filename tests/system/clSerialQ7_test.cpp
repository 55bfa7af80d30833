/*
 * Drives the serial port class against a pseudo-terminal: the test holds the master side and the
 * port opens the slave side through the GAME_SERIAL_PORT1 variable. What the port sends is read
 * from the master, and what the test writes there is what the port receives. Settings a
 * pseudo-terminal cannot show are checked on a termios structure that is built but not applied to
 * a line.
 */
#include "system/clSerialQ7.h"

#include <gtest/gtest.h>

#include <climits>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal standing in for "/dev/ttyS1".
class SerialPort : public ::testing::Test {
protected:
    void SetUp() override {
        // Non-blocking, so a read with nothing to fetch returns at once instead of hanging the
        // test. The slave side can be opened only after grantpt and unlockpt, so both come before
        // its path is published.
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(grantpt(m_master), 0);
        ASSERT_EQ(unlockpt(m_master), 0);
        setenv("GAME_SERIAL_PORT1", ptsname(m_master), 1);
    }
    void TearDown() override {
        unsetenv("GAME_SERIAL_PORT1");
        close(m_master);
    }
    // Asks for 7 data bits and 2 stop bits every time, so that the test of the opened port can
    // tell that 8 and 1 are used regardless.
    static clSerialParam Param(int port, int speed, int parity = 0, int flow = 0) {
        return clSerialParam{port, speed, 7, 2, parity, flow};
    }
    static termios Attributes(clSerialQ7 const& port) {
        termios attributes{};
        tcgetattr(port.descriptor(), &attributes);
        return attributes;
    }
    int m_master = -1;
};

TEST_F(SerialPort, OpensRawEightBitsOneStopAtTheChosenSpeed) {
    clSerialQ7 port(Param(1, 0));
    ASSERT_TRUE(port.open());
    termios const attributes = Attributes(port);
    EXPECT_EQ(cfgetospeed(&attributes), static_cast<speed_t>(B9600));
    EXPECT_EQ(attributes.c_cflag & CSIZE, static_cast<tcflag_t>(CS8)) << "7 data bits are not applied";
    EXPECT_EQ(attributes.c_cflag & CSTOPB, 0u) << "2 stop bits are not applied";
    EXPECT_EQ(attributes.c_cflag & PARENB, 0u);
    EXPECT_EQ(attributes.c_lflag & (ICANON | ECHO | ISIG), 0u);
    // A second open must succeed and keep the same descriptor; a new one would leave the first
    // open with no owner.
    int const fd = port.descriptor();
    EXPECT_TRUE(port.open()) << "already open";
    EXPECT_EQ(port.descriptor(), fd);
}

// A pseudo-terminal has no parity: the attributes the port asks for are checked as built.
TEST(SerialAttributes, ParityAndFlowControl) {
    struct stCase {
        int parity, flow;
        tcflag_t cflags, iflags;
        bool rtscts;
    };
    // Parity 1 is odd, and the other nonzero values here, 2 and 7, give even. Flow values 0x101
    // and 1 switch on RTS/CTS but 0x100 does not, so that bit alone is not enough.
    stCase const cases[] = {{0, 0, 0, 0, false}, {1, 0x101, PARENB | PARODD, INPCK, true},
                            {2, 0x100, PARENB, INPCK, false}, {7, 1, PARENB, INPCK, true}};
    for (stCase const& c : cases) {
        termios attributes{};
        // A marker value: BuildAttributes must change the structure it is given, not start from a
        // blank one.
        attributes.c_cc[VMIN] = 5;
        ASSERT_TRUE(clSerialQ7::BuildAttributes(clSerialParam{1, 2, 8, 1, c.parity, c.flow}, attributes));
        EXPECT_EQ(attributes.c_cflag & (PARENB | PARODD), c.cflags) << c.parity;
        EXPECT_EQ(attributes.c_iflag, c.iflags) << c.parity;
        EXPECT_EQ((attributes.c_cflag & CRTSCTS) != 0, c.rtscts) << c.flow;
        EXPECT_EQ(cfgetispeed(&attributes), static_cast<speed_t>(B38400));
        EXPECT_EQ(attributes.c_cc[VMIN], 5) << "control characters stay";
    }
    termios attributes{};
    // Speed 2 gave 38400 baud above; speed 3 is already refused.
    EXPECT_FALSE(clSerialQ7::BuildAttributes(clSerialParam{1, 3, 8, 1, 0, 0}, attributes));
}

TEST_F(SerialPort, BadSettingsLeaveThePortClosed) {
    // One bad value at a time: ports 4 and -1 with a good speed, then speed 3 on a port that does
    // exist.
    for (clSerialParam const& param : {Param(4, 0), Param(-1, 0), Param(1, 3)}) {
        clSerialQ7 port(param);
        EXPECT_FALSE(port.open()) << param.port << " " << param.speed;
        EXPECT_FALSE(port.isOpen());
    }
    setenv("GAME_SERIAL_PORT1", "/nonexistent/serial", 1);
    clSerialQ7 missing(Param(1, 0));
    EXPECT_FALSE(missing.open());
}

TEST_F(SerialPort, SendsAndReceivesWithoutBlocking) {
    clSerialQ7 port(Param(1, 0));
    unsigned char buffer[16] = {1, 2, 3};
    // A closed port answers -1, which callers can tell from the 0 of an open port with nothing
    // waiting.
    EXPECT_EQ(port.send(buffer, 3), -1) << "closed";
    EXPECT_EQ(port.receive(buffer, 16), -1) << "closed";
    ASSERT_TRUE(port.open());
    EXPECT_EQ(port.receive(buffer, 16), 0) << "nothing waiting";
    EXPECT_EQ(port.send(buffer, 3), 3);
    // Waits up to a second for the bytes to cross, since the master's read would not wait for
    // them.
    pollfd ready{m_master, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 1000), 1);
    unsigned char got[16] = {};
    EXPECT_EQ(read(m_master, got, sizeof got), 3);
    EXPECT_EQ(got[2], 3);
    unsigned char const answer[] = {0x55, 0xAA};
    ASSERT_EQ(write(m_master, answer, 2), 2);
    pollfd readable{port.descriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&readable, 1, 1000), 1);
    EXPECT_EQ(port.receive(buffer, 16), 2);
    EXPECT_EQ(buffer[1], 0xAA);
    EXPECT_TRUE(port.close());
}

TEST_F(SerialPort, ANegativeLengthIsRefusedAndNothingMoves) {
    clSerialQ7 port(Param(1, 0));
    ASSERT_TRUE(port.open());
    unsigned char buffer[16] = {1, 2, 3};
    // Converted to the unsigned size that write takes, a negative length would become a huge one,
    // so it has to be refused before that.
    for (int length : {-1, -3, INT_MIN}) {
        EXPECT_EQ(port.send(buffer, length), -1) << length;
    }
    pollfd ready{m_master, POLLIN, 0};
    EXPECT_EQ(poll(&ready, 1, 0), 0) << "nothing was written";
    unsigned char const answer[] = {0x55, 0xAA};
    ASSERT_EQ(write(m_master, answer, 2), 2);
    pollfd readable{port.descriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&readable, 1, 1000), 1);
    // The refused call must not consume input: the next receive still gets both bytes.
    EXPECT_EQ(port.receive(buffer, -1), -1);
    EXPECT_EQ(port.receive(buffer, 16), 2) << "what waited is still there";
    EXPECT_TRUE(port.close());
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(clSerialQ7::DevicePath(2), "/dev/ttyS2");
}

}  // namespace
