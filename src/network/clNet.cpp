#include "network/clNet.h"

clNet::clNet() {
    sm_instance = this;
}

clNet::~clNet() = default;

void clNet::setPeer(int pcb, stPublished const& state) {
    if (pcb >= 0 && pcb < PCB_COUNT) {
        m_peers[pcb] = state;
    }
}

clNet::stPublished const& clNet::Peer(int pcb) const {
    static stPublished const nobody;
    return pcb >= 0 && pcb < PCB_COUNT ? m_peers[pcb] : nobody;
}

void clNet::Note(char const* field, int value) {
    if (m_own_changes.size() >= OWN_CHANGES_KEPT) {
        m_own_changes.erase(m_own_changes.begin());
    }
    m_own_changes.push_back(std::string(field) + "=" + std::to_string(value));
}
