// The frame layer: escaping, checksums, sending, the receive machine and the library's timer.

#include "system/q7jvio/q7jvioInternal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Once an answer has begun, the receive call waits this long for each further byte, so that an
// answer still arriving when the tick reads it is completed instead of lost (a byte takes 87 µs
// at 115200 baud).
constexpr int RX_GAP_MS = 5;
// One receive call ends with the read error after this long, whatever the line sends: a line that
// keeps starting frames (0xE0 after 0xE0) must not hold the board thread, and the game behind its
// lock, for ever. An answer of the largest size takes about 45 ms only when every byte is escaped;
// real answers take under 12 ms.
constexpr std::int64_t RX_DEADLINE_US = 20000;
constexpr int RX_READ_SIZE = 512;

// The serial driver's line counters; a line without them (a pseudo-terminal) reads as zeros.
void ReadLineCounters(int counts[4]) {
    serial_icounter_struct icount{};
    if (q7jvio_info.fd < 0 || ioctl(q7jvio_info.fd, TIOCGICOUNT, &icount) != 0) {
        icount = serial_icounter_struct{};
    }
    counts[0] = icount.rx;
    counts[1] = icount.frame;
    counts[2] = icount.overrun;
    counts[3] = icount.parity;
}

void Now(std::int64_t& sec, std::int64_t& usec) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    sec = now.tv_sec;
    usec = now.tv_nsec / 1000;
}

std::int64_t NowUs() {
    std::int64_t sec = 0;
    std::int64_t usec = 0;
    Now(sec, usec);
    return sec * 1000000 + usec;
}

}  // namespace

char const* q7JvioDevicePath() {
    char const* const path = std::getenv("GAME_JVS_DEVICE");
    return (path != nullptr && path[0] != '\0') ? path : Q7JVIO_DEFAULT_DEVICE;
}

int q7JvioSetJvCkSum() {
    Q7JVIO_INFO& info = q7jvio_info;
    int const length = info.tx_packet[2];
    unsigned sum = 0;
    for (int i = 1; i < length + 2; ++i) {
        sum += info.tx_packet[i];
    }
    info.tx_packet[length + 2] = static_cast<std::uint8_t>(sum);
    return static_cast<std::uint8_t>(sum);
}

int q7JvioTx() {
    Q7JVIO_INFO& info = q7jvio_info;
    info.tx_ix = info.tx_packet[2] + 2;
    int wire = 0;
    info.tx_wire[wire++] = Q7JVIO_SYNC;
    for (int i = 1; i <= info.tx_ix; ++i) {
        std::uint8_t const value = info.tx_packet[i];
        if (value == Q7JVIO_SYNC || value == Q7JVIO_MARK) {
            info.tx_wire[wire++] = Q7JVIO_MARK;
            info.tx_wire[wire++] = static_cast<std::uint8_t>(value - 1);
        } else {
            info.tx_wire[wire++] = value;
        }
    }
    info.txed_ix = wire;
    // Whatever is still waiting on the line answers an earlier request that was already given up:
    // drop it so that it is never read as the answer to this one. Kept although a request sent
    // between the per-frame request and its read costs that one answer: a stale answer read as
    // fresh would hand out old inputs and coins.
    if (info.fd >= 0) {
        tcflush(info.fd, TCIFLUSH);
    }
    ssize_t const written = info.fd >= 0 ? write(info.fd, info.tx_wire, static_cast<size_t>(wire)) : -1;
    info.tx_errno = written < 0 ? errno : 0;
    if (info.fd < 0) {
        info.tx_errno = EBADF;
    }
    return written < wire ? -1 : static_cast<int>(written);
}

void q7JvioRxBegin() {
    Q7JVIO_INFO& info = q7jvio_info;
    info.rx_step = 0;
    info.rx_ix = 0;
    info.rxed_ix = 0;
    info.rx_byte = 0;
}

int q7JvioRxFeed(std::uint8_t const* bytes, int count, int* used) {
    Q7JVIO_INFO& info = q7jvio_info;
    for (int i = 0; i < count; ++i) {
        if (used != nullptr) {
            *used = i + 1;
        }
        std::uint8_t const byte = bytes[i];
        ++info.receive_ct;
        if (byte == Q7JVIO_SYNC) {
            info.ack_time = q7JvioGetTimer();
            info.rx_code = Q7JVIO_SYNC;
            info.rx_step = 1;
            info.rx_packet[0] = Q7JVIO_SYNC;
            info.rx_wire[0] = Q7JVIO_SYNC;
            info.rx_ix = 1;
            info.rxed_ix = 1;
            continue;
        }
        if (info.rx_step == 0) {
            continue;
        }
        // An answer can take at most twice its room when every byte is escaped; a longer run (for
        // example endless 0xD0 markers) is not an answer.
        if (info.rxed_ix >= Q7JVIO_WIRE_SIZE) {
            info.rx_step = 0;
            return Q7JVIO_ERR_RX_COUNT;
        }
        info.rx_wire[info.rxed_ix++] = byte;
        std::uint8_t const previous = info.rx_code;
        info.rx_code = byte;
        if (byte == Q7JVIO_MARK) {
            continue;
        }
        std::uint8_t const value = previous == Q7JVIO_MARK ? static_cast<std::uint8_t>(byte + 1) : byte;
        if (info.rx_ix >= Q7JVIO_PACKET_SIZE) {
            info.rx_step = 0;
            return Q7JVIO_ERR_RX_COUNT;
        }
        info.rx_packet[info.rx_ix++] = value;
        switch (info.rx_step) {
        case 1:
            if (value != 0) {
                info.rx_step = 0;
                return Q7JVIO_ERR_RX_NODE;
            }
            info.rx_step = 2;
            break;
        case 2:
            if (value == 0) {
                info.rx_step = 0;
                return Q7JVIO_ERR_RX_COUNT;
            }
            info.rx_byte = value;
            info.rx_step = 3;
            break;
        case 3:
            if (--info.rx_byte == 0) {
                info.rx_step = 0;
                unsigned sum = 0;
                for (int k = 1; k < info.rx_ix - 1; ++k) {
                    sum += info.rx_packet[k];
                }
                if (static_cast<std::uint8_t>(sum) != info.rx_packet[info.rx_ix - 1]) {
                    return Q7JVIO_ERR_RX_SUM;
                }
                ++info.rx_packet_ct;
                return info.rx_packet[2] + 3;
            }
            break;
        default:
            info.rx_step = 0;
            return Q7JVIO_ERR_RX_STEP;
        }
    }
    return 0;
}

int q7JvioRx() {
    Q7JVIO_INFO& info = q7jvio_info;
    int counts[4];
    ReadLineCounters(counts);
    for (int i = 0; i < 4; ++i) {
        info.line_counts[i] = counts[i] - info.line_counts_base[i];
    }
    info.capture_ct = 0;
    info.rx_errno = 0;
    q7JvioRxBegin();
    std::int64_t const deadline = NowUs() + RX_DEADLINE_US;
    std::uint8_t buffer[RX_READ_SIZE];
    for (;;) {
        std::int64_t const left = deadline - NowUs();
        if (left <= 0) {
            info.rx_errno = ETIMEDOUT;
            info.rx_step = 0;
            return Q7JVIO_ERR_RECEIVE;
        }
        ssize_t const got = info.fd >= 0 ? read(info.fd, buffer, sizeof buffer) : -1;
        if (got < 0) {
            int const error = info.fd >= 0 ? errno : EBADF;
            if ((error == EAGAIN || error == EWOULDBLOCK || error == EINTR) && info.rx_step != 0) {
                int const waitMs = static_cast<int>(std::min<std::int64_t>(RX_GAP_MS, (left + 999) / 1000));
                pollfd wait{info.fd, POLLIN, 0};
                if (poll(&wait, 1, waitMs) > 0) {
                    continue;
                }
            }
            info.rx_errno = error;
            info.rx_step = 0;
            return Q7JVIO_ERR_RECEIVE;
        }
        if (got == 0) {
            info.rx_step = 0;
            return Q7JVIO_ERR_TIMEOUT;
        }
        int const count = static_cast<int>(got);
        if (info.capture_ct < Q7JVIO_CAPTURE_SIZE) {
            int const keep = std::min(count, Q7JVIO_CAPTURE_SIZE - info.capture_ct);
            std::memcpy(info.capture + info.capture_ct, buffer, static_cast<size_t>(keep));
        }
        info.capture_ct += count;
        int const result = q7JvioRxFeed(buffer, count, nullptr);
        if (result != 0) {
            return result;
        }
    }
}

void q7JvioTimerStart() {
    Now(q7jvio_info.timer_start_sec, q7jvio_info.timer_start_usec);
}

void q7JvioTmcClear() {
    q7JvioTimerStart();
}

int q7JvioGetTimer() {
    std::int64_t sec = 0;
    std::int64_t usec = 0;
    Now(sec, usec);
    return static_cast<int>((sec - q7jvio_info.timer_start_sec) * 10000 +
                            (usec - q7jvio_info.timer_start_usec) / 100);
}

int q7JvioTmcGet() {
    return q7JvioGetTimer();
}

void q7JvioTmcWait(unsigned limit) {
    q7JvioTimerStart();
    while (static_cast<unsigned>(q7JvioGetTimer()) < limit) {
    }
}

void q7JvioWaitVsync() {
    q7JvioTmcWait(167);
}

int q7JvioGetSense() {
    int lines = 0;
    if (q7jvio_info.fd >= 0 && ioctl(q7jvio_info.fd, TIOCMGET, &lines) != 0) {
        lines = 0;  // a pseudo-terminal has no modem lines
    }
    return 0;
}

namespace nsQ7Jvio {

void BeginRequest(std::uint8_t node) {
    q7jvio_info.tx_packet[0] = Q7JVIO_SYNC;
    q7jvio_info.tx_packet[1] = node;
    q7jvio_info.tx_ix = 3;
}

void Put(std::uint8_t value) {
    Q7JVIO_INFO& info = q7jvio_info;
    if (info.tx_ix < Q7JVIO_PACKET_SIZE - 1) {
        info.tx_packet[info.tx_ix] = value;
    }
    ++info.tx_ix;
}

void Put16(std::uint16_t value) {
    Put(static_cast<std::uint8_t>(value >> 8));
    Put(static_cast<std::uint8_t>(value & 0xFF));
}

int Send() {
    Q7JVIO_INFO& info = q7jvio_info;
    // The length byte counts the data and the checksum: at most 255.
    if (info.tx_ix - 2 > 255) {
        return Q7JVIO_ERR_OVERFLOW;
    }
    info.tx_packet[2] = static_cast<std::uint8_t>(info.tx_ix - 2);
    q7JvioSetJvCkSum();
    q7JvioTx();
    return 0;
}

int SendResult() {
    return Send() < 0 ? Q7JVIO_ERR_OVERFLOW : q7jvio_info.tx_errno;
}

int StatusError(std::uint8_t status) {
    switch (status) {
    case 1: return 1;
    case 2: return Q7JVIO_ERR_STATUS_UNKNOWN;
    case 3: return Q7JVIO_ERR_STATUS_SUM;
    case 4: return Q7JVIO_ERR_STATUS_OVERFLOW;
    default: return Q7JVIO_ERR_STATUS;
    }
}

int ReportError(std::uint8_t report) {
    switch (report) {
    case 1: return 1;
    case 2: return Q7JVIO_ERR_REPORT_COUNT;
    case 3: return Q7JVIO_ERR_REPORT_DATA;
    case 4: return Q7JVIO_ERR_REPORT_BUSY;
    default: return Q7JVIO_ERR_REPORT;
    }
}

int clAnswer::receive() {
    int const result = q7JvioRx();
    if (result < 0) {
        return result;
    }
    return useReceived();
}

int clAnswer::useReceived() {
    // Data from the status byte up to the checksum.
    m_pos = 3;
    m_end = q7jvio_info.rx_packet[2] + 2;
    std::uint8_t status = 0;
    if (!byte(status)) {
        return Q7JVIO_ERR_RX_COUNT;
    }
    return StatusError(status);
}

int clAnswer::report() {
    std::uint8_t value = 0;
    if (!byte(value)) {
        return Q7JVIO_ERR_RX_COUNT;
    }
    return ReportError(value);
}

bool clAnswer::byte(std::uint8_t& out) {
    if (m_pos >= m_end) {
        return false;
    }
    out = q7jvio_info.rx_packet[m_pos++];
    return true;
}

bool clAnswer::word(std::uint16_t& out) {
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    if (remaining() < 2 || !byte(high) || !byte(low)) {
        return false;
    }
    out = static_cast<std::uint16_t>(high << 8 | low);
    return true;
}

std::uint8_t const* clAnswer::cursor() const {
    return q7jvio_info.rx_packet + m_pos;
}

bool ValidNode(int node) {
    return node >= 1 && node < Q7JVIO_NODE_COUNT && node <= q7jvio_info.node_n;
}

clText::clText(char* text, int size, int length) : m_text(text), m_size(size), m_length(length) {
    if (m_size > 0 && m_length < m_size) {
        m_text[m_length] = '\0';
    }
}

void clText::add(char const* format, ...) {
    if (m_size <= 0 || m_length >= m_size - 1) {
        return;
    }
    va_list args;
    va_start(args, format);
    int const written = std::vsnprintf(m_text + m_length, static_cast<size_t>(m_size - m_length), format, args);
    va_end(args);
    if (written > 0) {
        m_length += std::min(written, m_size - m_length - 1);
    }
}

void clText::clear() {
    m_length = 0;
    if (m_size > 0) {
        m_text[0] = '\0';
    }
}

}  // namespace nsQ7Jvio
