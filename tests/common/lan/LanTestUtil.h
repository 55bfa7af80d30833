#pragma once

#include "common/lan/clLanBasicSessionHandler.h"
#include "common/lan/clLanBuffer.h"
#include "common/lan/clLanSession.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace nsLanTest {

constexpr uint32_t LOOPBACK = 0x7F000001u;

// The lowest port the kernel hands out to outgoing connections and to binds on port 0.
inline int FirstEphemeralPort() {
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int first = 0;
    return range >> first ? first : 32768;
}

// A TCP port that was free a moment ago on the loopback interface. It is drawn below the
// ephemeral range: a port from that range can be taken between this check and the test's bind by
// any outgoing connection of the test processes running beside it, and the bind then fails.
inline uint16_t FreePort() {
    namespace asio = boost::asio;
    asio::io_context service;
    int const last = FirstEphemeralPort() - 1;
    if (last > 2048) {
        static std::mt19937 random(std::random_device{}());
        std::uniform_int_distribution<int> pick(1024, last);
        for (int attempt = 0; attempt < 100; ++attempt) {
            uint16_t const port = static_cast<uint16_t>(pick(random));
            asio::ip::tcp::acceptor probe(service, asio::ip::tcp::v4());
            boost::system::error_code error;
            probe.bind(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port), error);
            if (!error) {
                return port;
            }
        }
    }
    asio::ip::tcp::acceptor probe(service, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    return probe.local_endpoint().port();
}

// Polls until the condition holds or the time is up.
inline bool WaitUntil(std::function<bool()> const& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto const end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A frame of the given length whose payload counts up from seed, built on the default header.
inline clLanBuffer MakeFrame(uint16_t length, uint8_t seed = 0) {
    clLanBuffer frame;
    frame.setLength(length);
    for (size_t i = clLanBuffer::HEADER_SIZE; i < clLanBuffer::SIZE; ++i) {
        frame.data()[i] = static_cast<uint8_t>(seed + i * 7);
    }
    return frame;
}

// MakeFrame with the byte sum and its complement set, as a peer's session writes it.
inline clLanBuffer MakeSealedFrame(uint16_t length, uint8_t seed = 0) {
    clLanBuffer frame = MakeFrame(length, seed);
    uint16_t const sum = clLanBuffer::ByteSum(frame.data(), length);
    frame.setSum(sum);
    frame.setComplement(static_cast<uint16_t>(~sum));
    return frame;
}

// What a test handler saw, in order, from any I/O thread.
struct stEvent {
    enum Kind { CONNECT, DISCONNECT, RECEIVE } kind;
    int session;
    bool udp;
    std::vector<uint8_t> bytes;  // RECEIVE: the frame as delivered (length bytes)
};

class RecordingHandler : public clLanBasicSessionHandler {
public:
    // Runs inside receive on the I/O thread, after the frame is recorded.
    std::function<void(clLanSession&, clLanBuffer&)> onReceive;
    // Runs inside disconnect on the I/O thread, after the event is recorded.
    std::function<void(clLanSession&)> onDisconnect;

    void connect(clLanSession& session) override { Add({stEvent::CONNECT, session.getIndex(), session.isUdp(), {}}); }
    void disconnect(clLanSession& session, int) override {
        Add({stEvent::DISCONNECT, session.getIndex(), session.isUdp(), {}});
        if (onDisconnect) {
            onDisconnect(session);
        }
    }
    void receive(clLanSession& session, clLanBuffer& frame) override {
        Add({stEvent::RECEIVE, session.getIndex(), session.isUdp(),
             std::vector<uint8_t>(frame.data(), frame.data() + frame.getLength())});
        if (onReceive) {
            onReceive(session, frame);
        }
    }

    void clear() {
        std::lock_guard<std::mutex> const lock(m_lock);
        m_events.clear();
    }
    int count(stEvent::Kind kind) const {
        std::lock_guard<std::mutex> const lock(m_lock);
        int n = 0;
        for (stEvent const& event : m_events) {
            n += event.kind == kind ? 1 : 0;
        }
        return n;
    }
    std::vector<stEvent> events() const {
        std::lock_guard<std::mutex> const lock(m_lock);
        return m_events;
    }
    std::vector<std::vector<uint8_t>> received() const {
        std::vector<std::vector<uint8_t>> frames;
        for (stEvent const& event : events()) {
            if (event.kind == stEvent::RECEIVE) {
                frames.push_back(event.bytes);
            }
        }
        return frames;
    }
    bool waitFor(stEvent::Kind kind, int atLeast, std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
        return WaitUntil([&] { return count(kind) >= atLeast; }, limit);
    }

private:
    void Add(stEvent event) {
        std::lock_guard<std::mutex> const lock(m_lock);
        m_events.push_back(std::move(event));
    }

    mutable std::mutex m_lock;
    std::vector<stEvent> m_events;
};

inline uint16_t Get16(std::vector<uint8_t> const& bytes, size_t offset) {
    return static_cast<uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

}  // namespace nsLanTest
