#pragma once

#include "Zevi/vxCSeqCar.h"

#include <memory>

namespace vx {

// The race link as the race drives it: CLinx, with the race packet filled from the player car and
// the own targets, and the race state handed over through the race rules' send record.
class CSeqLinx : public CSeqLink {
public:
    // Null when no cabinet is linked in this race; otherwise CLinx is set up for the race.
    static std::unique_ptr<CSeqLink> Make(SSeqLinkArgs const& args);

    bool CheckAck() override;
    void ReqRecv() override;
    void DriveAck() override;
    bool CheckTimeOut() override;
    void Compensate() override;
    // The packet holds three target records: own targets beyond the third are not sent, and a
    // target index without a record to send (empty, or a car that has none) is sent cleared.
    void Send(CMachine const& player, CSeqCar const* const* targets, int count, int32_t state,
              bool fullStep) override;
    void End() override;
};

}  // namespace vx
