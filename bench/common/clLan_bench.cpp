#include "common/lan/LanTestUtil.h"

#include "common/lan/clLanBasicSessionControler.h"
#include "common/lan/clLanClient.h"
#include "common/lan/clLanServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

// 1400-byte frames (sent as their first 1380 bytes) between a client and a server controller on
// loopback, each controller on its own I/O thread as in the cabinet link: how many frames per
// second one session carries, and how long a frame takes there and back.

namespace {

using namespace nsLanTest;

class Counter : public clLanBasicSessionHandler {
public:
    std::atomic<long> frames{0};
    bool echo = false;

    void receive(clLanSession& session, clLanBuffer& frame) override {
        if (echo) {
            session.write(frame);
        }
        frames.fetch_add(1, std::memory_order_release);
    }
};

// A server with one session and a client whose session 0 is connected to it.
struct Link {
    Counter serverSide;
    Counter clientSide;
    clLanServer server{1};
    clLanClient client{1};

    Link() {
        uint16_t const port = FreePort();
        server.setHandler(&serverSide);
        client.setHandler(&clientSide);
        server.setListenAddress(LOOPBACK, port);
        server.start();
        client.start();
        clLanSession* const up = client[0];
        up->setConnectAddress(LOOPBACK, port);
        bool const connected = WaitUntil([&] {
            if (up->isRun()) {
                return true;
            }
            if (up->isStop()) {
                up->connect();
            }
            return false;
        });
        if (!connected) {
            throw std::runtime_error("the loopback link did not come up");
        }
    }
};

void BM_LanFramesPerSecond(benchmark::State& state) {
    Link link;
    clLanSession* const up = link.client[0];
    clLanBuffer const frame = MakeFrame(1400);
    long sent = 0;
    for (auto _ : state) {
        while (!up->write(frame)) {
            // The queue holds 63 frames: wait for the I/O thread to make room.
        }
        ++sent;
    }
    WaitUntil([&] { return link.serverSide.frames.load() >= sent; }, std::chrono::seconds(30));
    state.SetItemsProcessed(sent);
    state.SetBytesProcessed(sent * static_cast<long>(clLanBuffer::MAX_SEND_SIZE));
}

void BM_LanRoundTrip(benchmark::State& state) {
    Link link;
    link.serverSide.echo = true;
    clLanSession* const up = link.client[0];
    clLanBuffer const frame = MakeFrame(1400);
    std::vector<double> microseconds;
    microseconds.reserve(100000);
    for (auto _ : state) {
        long const before = link.clientSide.frames.load(std::memory_order_acquire);
        auto const begin = std::chrono::steady_clock::now();
        up->write(frame);
        while (link.clientSide.frames.load(std::memory_order_acquire) == before) {
        }
        auto const took = std::chrono::steady_clock::now() - begin;
        microseconds.push_back(std::chrono::duration<double, std::micro>(took).count());
    }
    std::sort(microseconds.begin(), microseconds.end());
    if (!microseconds.empty()) {
        state.counters["median_us"] = microseconds[microseconds.size() / 2];
        state.counters["p99_us"] = microseconds[std::min(microseconds.size() - 1, microseconds.size() * 99 / 100)];
    }
    state.SetItemsProcessed(static_cast<long>(microseconds.size()));
}

}  // namespace

BENCHMARK(BM_LanFramesPerSecond)->UseRealTime();
BENCHMARK(BM_LanRoundTrip)->UseRealTime()->Iterations(20000);
