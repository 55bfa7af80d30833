/*
 * Drives a serial device through POSIX calls without blocking. open() finds the device path,
 * applies the attributes from BuildAttributes() and only then keeps the descriptor, so m_fd is
 * either -1 or a fully configured port. send() and receive() depend on that descriptor, and
 * close() may be called at any time, also twice.
 */
#include "system/clSerialQ7.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

clSerialQ7::clSerialQ7(clSerialParam const& param) : m_param(param) {}

clSerialQ7::~clSerialQ7() {
    close();
}

std::string clSerialQ7::DevicePath(int port) {
    std::string const variable = "GAME_SERIAL_PORT" + std::to_string(port);
    char const* const path = std::getenv(variable.c_str());
    if (path != nullptr && path[0] != '\0') {
        return path;
    }
    return "/dev/ttyS" + std::to_string(port);
}

bool clSerialQ7::open() {
    // Opening an open port succeeds and leaves its settings alone.
    if (m_fd >= 0) {
        return true;
    }
    if (m_param.port < 0 || m_param.port > 3) {
        return false;
    }
    // O_NOCTTY keeps the line from becoming the process's controlling terminal; O_NONBLOCK makes
    // reads and writes fail with EAGAIN instead of waiting.
    int const fd = ::open(DevicePath(m_param.port).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    termios attributes{};
    if (tcgetattr(fd, &attributes) != 0) {
        ::close(fd);
        return false;
    }
    if (!BuildAttributes(m_param, attributes)) {
        ::close(fd);
        return false;
    }
    // TCSAFLUSH also throws away input received but not yet read, so nothing that arrived under
    // the old settings is delivered.
    if (tcsetattr(fd, TCSAFLUSH, &attributes) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

// Overwrites the four flag words and the speed; the control characters stay as they were read from
// the device.
bool clSerialQ7::BuildAttributes(clSerialParam const& param, termios& attributes) {
    speed_t speed = B9600;
    switch (param.speed) {
    case 0: speed = B9600; break;
    case 1: speed = B19200; break;
    case 2: speed = B38400; break;
    default: return false;
    }
    bool const parity = param.parity != 0;
    attributes.c_iflag = parity ? INPCK : 0;
    attributes.c_oflag = 0;
    attributes.c_lflag = 0;
    // CLOCAL ignores the modem control lines, so the port works without a carrier signal; HUPCL
    // drops them at the last close.
    attributes.c_cflag = speed | CS8 | CREAD | HUPCL | CLOCAL;
    if (parity) {
        attributes.c_cflag |= PARENB;
        if (param.parity == 1) {
            attributes.c_cflag |= PARODD;
        }
    }
    // The upper bytes are ignored: 0x101 still switches RTS/CTS on.
    if ((param.flow_control & 0xFF) == 1) {
        attributes.c_cflag |= CRTSCTS;
    }
    cfsetispeed(&attributes, speed);
    cfsetospeed(&attributes, speed);
    return true;
}

bool clSerialQ7::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    return true;
}

// May take fewer bytes than asked; the caller has to send the rest again.
int clSerialQ7::send(unsigned char* buffer, int length) {
    // A negative length would become a huge size_t.
    if (m_fd < 0 || length < 0) {
        return -1;
    }
    ssize_t const written = write(m_fd, buffer, static_cast<size_t>(length));
    if (written < 0) {
        return errno == EAGAIN ? 0 : -1;
    }
    return static_cast<int>(written);
}

int clSerialQ7::receive(unsigned char* buffer, int capacity) {
    if (m_fd < 0 || capacity < 0) {
        return -1;
    }
    ssize_t const got = read(m_fd, buffer, static_cast<size_t>(capacity));
    if (got < 0) {
        return errno == EAGAIN ? 0 : -1;
    }
    return static_cast<int>(got);
}
