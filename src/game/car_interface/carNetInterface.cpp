/*
 * Carries race packets between the race link and the cabinet link. The carrier class forwards its
 * calls to the namespace functions, which look up clNet each time, so the cabinet link may appear
 * or vanish between calls.
 */
#include "game/car_interface/carNetInterface.h"

#include "Zevi/vxCLxTransport.h"
#include "network/clNet.h"

#include <utility>

namespace nsCarNetInterface {

namespace {

// Stands in for the cabinet link's areas while there is none.
uint8_t sm_spareSend[vx::CLxTransport::BODY_BYTES];
// Separate from the spare send body, so bytes written there without a link never show up as
// received data.
uint8_t const sm_emptySlot[vx::CLxTransport::BODY_BYTES] = {};

}  // namespace

int GetSelfPcbId() {
    clNet const* const net = clNet::getInstance();
    return net != nullptr ? net->getPcbId() : 0;
}

uint8_t* GetSendPacket() {
    clNet* const net = clNet::getInstance();
    return net != nullptr ? net->getSendRacePacket() : sm_spareSend;
}

uint8_t const* GetReceivePacket(int pcbId) {
    clNet const* const net = clNet::getInstance();
    return net != nullptr ? net->getReceiveRacePacket(pcbId) : sm_emptySlot;
}

void Send() {
    if (clNet* const net = clNet::getInstance()) {
        net->sendRacePacket();
    }
}

void Receive() {
    if (clNet* const net = clNet::getInstance()) {
        net->receiveRacePacket();
    }
}

}  // namespace nsCarNetInterface

namespace {

// Shared by the whole program, so a new hook replaces the earlier one.
LinkLostHook sm_linkLost = nullptr;

class clCabinetRaceCarrier : public vx::CLxTransport {
public:
    uint8_t* GetSendPacket() override { return nsCarNetInterface::GetSendPacket(); }
    void Send() override { nsCarNetInterface::Send(); }
    void Receive() override { nsCarNetInterface::Receive(); }
    uint8_t const* GetReceivePacket(int pcbId) const override { return nsCarNetInterface::GetReceivePacket(pcbId); }
    void ClearReceivePacket(int pcbId) override {
        if (clNet* const net = clNet::getInstance()) {
            net->clearReceiveRacePacket(pcbId);
        }
    }
    void LinkLost() override {
        if (sm_linkLost != nullptr) {
            sm_linkLost();
        }
    }
};

}  // namespace

LinkLostHook SetLinkLostHook(LinkLostHook hook) {
    // Handing back the old hook lets an installer restore it when it goes away.
    return std::exchange(sm_linkLost, hook);
}

vx::CLxTransport& GetCarNetTransport() {
    // Built on the first call; every caller gets the same carrier.
    static clCabinetRaceCarrier transport;
    return transport;
}
