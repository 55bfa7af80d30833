#pragma once

#include "Zevi/vxCLxTransport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vxtest {

// An in-memory LAN for up to four race links in one process. Every sent body is multicast to
// every other cabinet; on the way each copy may be delayed, lost or duplicated, and copies that
// overtake each other arrive out of order. Faults are drawn from a seeded generator, so a run is
// the same every time. One Tick() is one frame on the wire: copies that are due arrive in the
// receivers' network-side slots, which a link's Receive() then takes (as the cabinet link does).
class LxMemoryNet {
public:
    struct Faults {
        int minDelay = 1;           // frames from send to arrival
        int maxDelay = 1;
        int lossPercent = 0;        // of the copies
        int duplicatePercent = 0;   // of the copies that are not lost: one more copy, later
        uint32_t seed = 1;
    };

    using Body = std::array<uint8_t, vx::CLxTransport::BODY_BYTES>;

    class Port : public vx::CLxTransport {
    public:
        Port(LxMemoryNet& net, int pcb) : m_net(net), m_pcb(pcb) {}

        uint8_t* GetSendPacket() override { return send.data(); }
        void Send() override { m_net.Post(m_pcb, send); }
        void Receive() override { game = wire; }
        uint8_t const* GetReceivePacket(int pcbId) const override {
            return game[static_cast<std::size_t>(std::clamp(pcbId, 0, 3))].data();
        }
        void ClearReceivePacket(int pcbId) override {
            std::size_t const n = static_cast<std::size_t>(std::clamp(pcbId, 0, 3));
            game[n].fill(0);
            wire[n].fill(0);
        }
        void LinkLost() override { ++linkLost; }

        Body send{};
        std::array<Body, 4> wire{};  // the last body that arrived from each pcb
        std::array<Body, 4> game{};  // what the link reads
        int sent = 0;
        int linkLost = 0;

    private:
        LxMemoryNet& m_net;
        int m_pcb;
    };

    explicit LxMemoryNet(Faults faults) : m_faults(faults), m_random(faults.seed) {
        for (int pcb = 0; pcb < 4; ++pcb) {
            m_ports.push_back(std::make_unique<Port>(*this, pcb));
        }
    }

    Port& GetPort(int pcb) { return *m_ports[static_cast<std::size_t>(pcb)]; }
    // A cabinet whose packets no longer leave it (pulled cable, crashed program).
    void Mute(int pcb, bool mute) { m_muted[static_cast<std::size_t>(pcb)] = mute; }

    void Tick() {
        ++m_now;
        std::stable_sort(m_flight.begin(), m_flight.end(),
                         [](InFlight const& a, InFlight const& b) { return a.due < b.due; });
        std::size_t n = 0;
        while (n < m_flight.size() && m_flight[n].due <= m_now) {
            InFlight const& f = m_flight[n];
            GetPort(f.to).wire[static_cast<std::size_t>(f.from)] = f.body;
            ++n;
        }
        m_flight.erase(m_flight.begin(), m_flight.begin() + static_cast<std::ptrdiff_t>(n));
    }

    int lost = 0;
    int duplicated = 0;
    int overtaken = 0;

private:
    struct InFlight {
        int due;
        int from;
        int to;
        Body body;
    };

    // A linear congruential generator: the same draws on every platform.
    uint32_t Draw(uint32_t below) {
        m_random = m_random * 1664525u + 1013904223u;
        return below == 0 ? 0 : (m_random >> 8) % below;
    }

    int Delay() {
        uint32_t const spread = static_cast<uint32_t>(m_faults.maxDelay - m_faults.minDelay + 1);
        return m_faults.minDelay + static_cast<int>(Draw(spread));
    }

    void Post(int from, Body const& body) {
        ++GetPort(from).sent;
        if (m_muted[static_cast<std::size_t>(from)]) {
            return;
        }
        for (int to = 0; to < 4; ++to) {
            if (to == from) {
                continue;
            }
            if (static_cast<int>(Draw(100)) < m_faults.lossPercent) {
                ++lost;
                continue;
            }
            int const due = m_now + Delay();
            for (InFlight const& f : m_flight) {
                overtaken += f.from == from && f.to == to && f.due > due ? 1 : 0;
            }
            m_flight.push_back({due, from, to, body});
            if (static_cast<int>(Draw(100)) < m_faults.duplicatePercent) {
                ++duplicated;
                m_flight.push_back({due + 1 + static_cast<int>(Draw(3)), from, to, body});
            }
        }
    }

    Faults m_faults;
    uint32_t m_random;
    std::vector<std::unique_ptr<Port>> m_ports;
    std::array<bool, 4> m_muted{};
    std::vector<InFlight> m_flight;
    int m_now = 0;
};

}  // namespace vxtest
