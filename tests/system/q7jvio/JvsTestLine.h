#pragma once

// Test fixtures of the I/O-board library: an emulated board on a pseudo-terminal that the library
// opens through GAME_JVS_DEVICE, and frame helpers for tests that feed answers directly.

#include "system/q7jvio/q7jvio.h"
#include "system/q7jvio/q7jvioInternal.h"

#include "clJvsBoardPty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <poll.h>
#include <string>
#include <vector>

namespace nsJvsTest {

// Unescaped answer frame from the master's side: sync, node 0, length, data, checksum.
inline std::vector<std::uint8_t> AnswerFrame(std::vector<std::uint8_t> const& data) {
    std::vector<std::uint8_t> frame{0xE0, 0x00, static_cast<std::uint8_t>(data.size() + 1)};
    frame.insert(frame.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::size_t i = 1; i < frame.size(); ++i) {
        sum += frame[i];
    }
    frame.push_back(static_cast<std::uint8_t>(sum));
    return frame;
}

// The same frame as it goes over the line, with 0xE0 and 0xD0 escaped after the sync byte.
inline std::vector<std::uint8_t> Escape(std::vector<std::uint8_t> const& frame) {
    std::vector<std::uint8_t> wire{frame[0]};
    for (std::size_t i = 1; i < frame.size(); ++i) {
        if (frame[i] == 0xE0 || frame[i] == 0xD0) {
            wire.push_back(0xD0);
            wire.push_back(static_cast<std::uint8_t>(frame[i] - 1));
        } else {
            wire.push_back(frame[i]);
        }
    }
    return wire;
}

// Puts an answer into the library's receive buffer as the receive machine would.
inline int Receive(std::vector<std::uint8_t> const& wire) {
    q7JvioRxBegin();
    return q7JvioRxFeed(wire.data(), static_cast<int>(wire.size()), nullptr);
}

// The request last built by the library, unescaped, from the sync byte through the checksum.
inline std::vector<std::uint8_t> LastRequest() {
    return std::vector<std::uint8_t>(q7jvio_info.tx_packet, q7jvio_info.tx_packet + q7jvio_info.tx_packet[2] + 3);
}

// A library state with one connected board on no line at all: requests are built but not sent.
inline void ConnectWithoutLine() {
    q7JvioEnd();
    q7jvio_info = Q7JVIO_INFO{};
    q7jvio_info.fd = -1;
    nsQ7Jvio::ClearNodes();
    for (Q7JVIO_PUB& pub : q7jvio) {
        pub = Q7JVIO_PUB();
    }
    q7JvioClearTestSwitch();
    q7jvio_info.node_n = 1;
    q7jvio_data[0].status = 1;
    q7jvio_data[1].flag = 1;
    q7jvio_data[1].status = 2;
}

// A line made of a pipe: the library reads whatever the test writes, and its requests go nowhere.
class clPipeLine {
public:
    clPipeLine() {
        if (pipe2(m_fds, O_NONBLOCK) == 0) {
            q7jvio_info.fd = m_fds[0];
        }
    }
    ~clPipeLine() {
        q7jvio_info.fd = -1;
        close(m_fds[0]);
        close(m_fds[1]);
    }
    clPipeLine(clPipeLine const&) = delete;
    clPipeLine& operator=(clPipeLine const&) = delete;
    void feed(std::vector<std::uint8_t> const& wire) const {
        ssize_t const written = write(m_fds[1], wire.data(), wire.size());
        EXPECT_EQ(written, static_cast<ssize_t>(wire.size()));
    }
    // Writes the answer frame carrying `data`.
    void answer(std::vector<std::uint8_t> const& data) const { feed(Escape(AnswerFrame(data))); }

private:
    int m_fds[2] = {-1, -1};
};

// A fixture whose library talks to an emulated board over a pseudo-terminal.
class JvsLineTest : public ::testing::Test {
protected:
    explicit JvsLineTest(stJvsBoardConfig config = stJvsBoardConfig()) : m_line(std::move(config)) {}

    void SetUp() override {
        ASSERT_TRUE(m_line.isOpen());
        setenv("GAME_JVS_DEVICE", m_line.slavePath().c_str(), 1);
        ASSERT_EQ(q7JvioInit("R", m_report, sizeof m_report), 1) << m_report;
    }

    void TearDown() override {
        m_line.stop();
        q7JvioEnd();
        unsetenv("GAME_JVS_DEVICE");
    }

    clJvsBoard& board() { return m_line.board(); }

    // After a library call: when it sent a request, let the board answer it and wait until the
    // answer can be read, as a real board's answer is there by the next tick.
    void Deliver() {
        if (q7jvio_info.txed_ix == 0) {
            return;
        }
        q7jvio_info.txed_ix = 0;
        if (m_line.service(1000) > 0) {
            pollfd ready{q7jvio_info.fd, POLLIN, 0};
            poll(&ready, 1, 1000);
        }
    }

    // Runs the connection sequence to its end; the number of calls it took (0 when it did not
    // end within `limit` calls).
    int Connect(int limit = 179) {
        q7JvioConnectionInit();
        for (int call = 1; call <= limit; ++call) {
            q7jvio_info.txed_ix = 0;
            int const mode = q7JvioConnection(m_report, sizeof m_report);
            Deliver();
            if (mode == 0) {
                return call;
            }
        }
        return 0;
    }

    // Start-up as board support does it, then the first request.
    void StartAsTheGame() {
        ASSERT_GT(Connect(), 0);
        for (auto const& use : {std::pair<char, int>{'P', 2}, {'B', 64}, {'C', 2}, {'A', 8}, {'G', 32}, {'O', 4},
                                {'W', 64}}) {
            ASSERT_GE(q7JvioSetFuncIo(1, use.first, use.second), 0) << use.first;
        }
        q7jvio_info.txed_ix = 0;
        ASSERT_GT(q7JvioTxVsync(1), 0);
        Deliver();
    }

    // One board tick in board support's order; the result of reading the answer.
    int Tick() {
        int const answer = q7JvioAckTxVsync();
        q7JvioService();
        q7JvioService2();
        q7jvio_info.txed_ix = 0;
        m_last_tx = q7JvioTxVsync(1);
        Deliver();
        return answer;
    }

    clJvsBoardPty m_line;
    char m_report[1024] = {};
    int m_last_tx = 0;
};

}  // namespace nsJvsTest
