/*
 * Owns one clNet, configures and starts it, and steps it from the caller's thread. WaitLinked
 * polls until the group is complete, then Frame paces the race against m_next.
 */
#include "toolkit/HeadlessLink.h"

#include "network/clNet.h"
#include "toolkit/ShortLinkConfig.h"

#include <thread>

namespace nsToolkit {

clHeadlessLink::clHeadlessLink(std::string const& root, int group, int pcb, int total) : m_total(total) {
    clNet::stConfig const config = ShortLinkConfig(root);
    m_net = std::make_unique<clNet>(config);
    m_net->setGroup(group);
    m_net->setPcbId(pcb);
    m_net->setTotalMachine(total);
    m_net->setInterfaceAddress();
    m_net->start();
    m_next = std::chrono::steady_clock::now();
}

clHeadlessLink::~clHeadlessLink() {
    m_net.reset();
    // Cleared after the object is gone, so that no pointer to it is left behind.
    clNet::sm_instance = nullptr;
}

bool clHeadlessLink::WaitLinked(std::chrono::milliseconds limit) {
    // One bit per cabinet: 3 cabinets give binary 111.
    int const all = (1 << m_total) - 1;
    auto const end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end && !Failed()) {
        m_net->update();
        if ((m_net->getConnectFlag() & all) == all) {
            m_next = std::chrono::steady_clock::now();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool clHeadlessLink::Failed() const {
    return m_net->hasFailed();
}

void clHeadlessLink::Frame(std::chrono::milliseconds period) {
    m_net->update();
    m_next += period;
    auto const now = std::chrono::steady_clock::now();
    if (m_next < now) {
        // A late frame drops the lost time instead of catching up with a burst of short frames.
        m_next = now;
    }
    std::this_thread::sleep_until(m_next);
}

}  // namespace nsToolkit
