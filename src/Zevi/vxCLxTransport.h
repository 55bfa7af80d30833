#pragma once

#include <cstdint>

namespace vx {

// What carries the race packets between linked cabinets: one send area that the race link fills
// and multicasts, and one receive slot per pcb id that holds the last packet that arrived from
// that pcb. The cabinet link is the carrier in the game; tests put several cabinets' links on an
// in-memory carrier. Every call comes from the race's thread.
class CLxTransport {
public:
    static constexpr int BODY_BYTES = 1024;  // the race message body; the packet is its head
    static constexpr int PCBS = 4;

    virtual ~CLxTransport() = default;

    // BODY_BYTES bytes.
    virtual uint8_t* GetSendPacket() = 0;
    // Multicasts the send area to the linked cabinets.
    virtual void Send() = 0;
    // Takes the packets that arrived since the last call into the receive slots.
    virtual void Receive() = 0;
    // BODY_BYTES bytes; a pcb id outside 0..3 is taken as the nearer of 0 and 3.
    virtual uint8_t const* GetReceivePacket(int pcbId) const = 0;
    // Forgets what arrived from a pcb so far (the slot reads as zero bytes).
    virtual void ClearReceivePacket(int pcbId) = 0;
    // The race link has given up on a linked cabinet: the battle ends with the network error.
    virtual void LinkLost() = 0;
};

}  // namespace vx
