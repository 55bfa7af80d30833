// The receive routine against a line that never stops talking: one call ends with the read error
// while the line still talks, however the bytes keep starting frames.

#include "JvsTestLine.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A line that repeats `pattern` from a thread of its own until told to stop, or until its own
// limit (far beyond any receive call that ends) runs out.
class clBabblingLine {
public:
    explicit clBabblingLine(Bytes const& pattern) {
        while (m_chunk.size() < CHUNK) {
            m_chunk.insert(m_chunk.end(), pattern.begin(), pattern.end());
        }
        if (pipe2(m_fds, O_NONBLOCK) == 0) {
            // A deep line, full before the call: the reader never finds it empty while the writer
            // keeps it topped up.
            fcntl(m_fds[1], F_SETPIPE_SZ, 1 << 20);
            while (write(m_fds[1], m_chunk.data(), m_chunk.size()) > 0) {
            }
            q7jvio_info.fd = m_fds[0];
            m_writer = std::thread([this] { Babble(); });
        }
    }
    ~clBabblingLine() {
        m_stop = true;
        if (m_writer.joinable()) {
            m_writer.join();
        }
        q7jvio_info.fd = -1;
        close(m_fds[0]);
        close(m_fds[1]);
    }
    clBabblingLine(clBabblingLine const&) = delete;
    clBabblingLine& operator=(clBabblingLine const&) = delete;

    bool isOpen() const { return m_fds[0] >= 0; }
    // Waits until the line has something to read.
    bool talking() const {
        pollfd ready{m_fds[0], POLLIN, 0};
        return poll(&ready, 1, 10000) == 1;
    }
    // Stops the line; true when it was still talking (had not run out of its own limit).
    bool stop() {
        bool const stillTalking = !m_gave_up;
        m_stop = true;
        return stillTalking;
    }

private:
    void Babble() {
        auto const limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!m_stop) {
            if (std::chrono::steady_clock::now() > limit) {
                m_gave_up = true;
                return;
            }
            pollfd room{m_fds[1], POLLOUT, 0};
            if (poll(&room, 1, 10) == 1) {
                ssize_t const written = write(m_fds[1], m_chunk.data(), m_chunk.size());
                (void)written;
            }
        }
    }

    static constexpr std::size_t CHUNK = 60000;
    Bytes m_chunk;
    int m_fds[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_gave_up{false};
    std::thread m_writer;
};

TEST(JvsReceiveDeadline, ALineThatKeepsStartingFramesEndsOneCallWithTheReadError) {
    struct stCase {
        char const* what;
        Bytes pattern;
    };
    stCase const cases[] = {
        {"sync, node and length again and again", {0xE0, 0x00, 0x10}},
        {"sync bytes alone", {0xE0}},
        {"escape markers after a frame start", {0xE0, 0x00, 0x10, 0xD0, 0xD0, 0xD0}},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.what);
        nsJvsTest::ConnectWithoutLine();
        clBabblingLine line(c.pattern);
        ASSERT_TRUE(line.isOpen());
        ASSERT_TRUE(line.talking());
        EXPECT_EQ(q7JvioRx(), Q7JVIO_ERR_RECEIVE);
        EXPECT_TRUE(line.stop()) << "the call ended only when the line fell silent";
        EXPECT_EQ(q7jvio_info.rx_step, 0);
    }
}

}  // namespace
