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
