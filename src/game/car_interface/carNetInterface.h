#pragma once

#include <cstdint>

namespace vx {
class CLxTransport;
}

// The glue between the race link and the cabinet link: each call goes straight to the cabinet
// link's singleton. Without a cabinet link nothing is sent, nothing arrives and the slots read as
// zero bytes.
namespace nsCarNetInterface {

// This cabinet's pcb id (0-3); 0 without a cabinet link.
int GetSelfPcbId();
// The 1024-byte body of the race message this cabinet sends.
uint8_t* GetSendPacket();
// The 1024-byte receive slot of a pcb id (clamped to 0-3).
uint8_t const* GetReceivePacket(int pcbId);
// Multicasts the send body while the link's multicast session runs.
void Send();
// Copies the race packets that arrived since the last call into the receive slots.
void Receive();

}  // namespace nsCarNetInterface

// The cabinet link as the race link's carrier. When the race link gives up on a linked cabinet,
// it calls the link-lost hook.
vx::CLxTransport& GetCarNetTransport();

// What a give-up of the race link raises: the application installs its battle network-error
// request while it exists; without a hook the give-up raises nothing. Returns the previous hook.
using LinkLostHook = void (*)();
LinkLostHook SetLinkLostHook(LinkLostHook hook);
