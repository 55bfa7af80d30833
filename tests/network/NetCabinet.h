#pragma once

#include "network/clNet.h"
#include "support/NetNamespace.h"
#include "support/RecordingCommandRunner.h"
#include "support/TempDir.h"
#include "toolkit/ShortLinkConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace nsNetTest {

// The address the link gives itself: 192.168.group.(pcb + 10 x total + 1).
inline uint32_t CabinetAddress(int group, int pcb, int total) {
    return 0xC0A80000u | static_cast<uint32_t>(group) << 8 | static_cast<uint32_t>(pcb + 10 * total + 1);
}

// What the address script would print for that address.
inline std::string InterfaceText(uint32_t address, int mac) {
    std::string text = "2";
    for (int shift = 24; shift >= 0; shift -= 8) {
        text += " " + std::to_string(address >> shift & 0xFF);
    }
    text += " 255 255 255 0 2 0 0 0 0 " + std::to_string(mac) + " 1\n";
    return text;
}

// A run directory with the save trees the link writes into.
inline void MakeSaveTree(std::string const& root) {
    for (char const* dir : {"/save0", "/save1", "/save0/tmp", "/save1/tmp", "/data"}) {
        ::mkdir((root + dir).c_str(), 0755);
    }
}

// Time-outs short enough for a test to see a dead link within a second or two.
inline clNet::stConfig TestConfig(std::string const& root) {
    return nsToolkit::ShortLinkConfig(root);
}

// One link of this process, made in a run directory of its own and never started, with the
// shell commands it would run recorded; the pcb id is the test's choice (-1 leaves it unset).
class clOneLinkTest : public ::testing::Test {
protected:
    explicit clOneLinkTest(int pcb = -1) : m_pcb(pcb) {}
    void SetUp() override {
        MakeSaveTree(dir.path());
        net = std::make_unique<clNet>(TestConfig(dir.path()));
        if (m_pcb >= 0) {
            net->setPcbId(m_pcb);
        }
    }
    void TearDown() override {
        net.reset();
        clNet::sm_instance = nullptr;
    }

    TempDir dir;
    ScopedCommandRecorder recorder;
    std::unique_ptr<clNet> net;

private:
    int const m_pcb;
};

// One cabinet's link, made and started in its namespace; the address commands go to the test's
// recording runner and the address script's output is written here in their place.
class clTestCabinet {
public:
    clTestCabinet(clNamespaceThread& space, int group, int pcb, int total) : m_space(space) {
        MakeSaveTree(m_dir.path());
        std::ofstream(m_dir.file("save0/ifconfig.txt")) << InterfaceText(CabinetAddress(group, pcb, total), pcb);
        m_space.run([&] {
            m_net = std::make_unique<clNet>(TestConfig(m_dir.path()));
            m_net->setGroup(group);
            m_net->setPcbId(pcb);
            m_net->setTotalMachine(total);
            m_net->setInterfaceAddress();
            m_net->start();
        });
    }
    ~clTestCabinet() { kill(); }
    clTestCabinet(clTestCabinet const&) = delete;
    clTestCabinet& operator=(clTestCabinet const&) = delete;

    clNet& net() { return *m_net; }
    bool alive() const { return m_net != nullptr; }
    std::string const& root() const { return m_dir.path(); }
    // Gone at once, as a killed process would be: its sockets close.
    void kill() {
        if (m_net) {
            m_space.run([&] { m_net.reset(); });
            clNet::sm_instance = nullptr;
        }
    }

private:
    clNamespaceThread& m_space;
    TempDir m_dir;
    std::unique_ptr<clNet> m_net;
};

// A cabinet's frame: the link counts its patience in frames (a cabinet not heard for 120 of them
// is gone), and its keep-alives and time-outs are made for 60 of them a second.
constexpr std::chrono::microseconds CABINET_FRAME(16667);

// Steps every live cabinet's frame until the condition holds or the frames run out. Frames come
// at most at the cabinet's pace: faster ones would shrink the link's patience to a fraction of a
// second, and an I/O thread held up that long on a loaded machine would cost a link. A late frame
// is not made up for, so 120 frames always span at least the 2 s a cabinet waits.
template <class Cabinets>
bool RunFrames(Cabinets& cabinets, std::function<bool()> const& until, int frames = 3000) {
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        for (auto& cabinet : cabinets) {
            if (cabinet->alive()) {
                cabinet->net().update();
            }
        }
        if (until()) {
            return true;
        }
        next = std::max(next + CABINET_FRAME, std::chrono::steady_clock::now());
        std::this_thread::sleep_until(next);
    }
    return false;
}

}  // namespace nsNetTest
