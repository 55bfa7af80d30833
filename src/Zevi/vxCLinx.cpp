/*
 * Forwards race link steps to the current CLxLink and moves records between it and CRaceLink.
 */
#include "Zevi/vxCLinx.h"

#include "Zevi/vxCRaceLink.h"
#include "game/car_interface/carNetInterface.h"

namespace vx {

CLxLink* CLinx::pLink = nullptr;

void CLinx::Bind(CLxLink* link) {
    pLink = link;
}

CLxLink& CLinx::GetLink() {
    if (pLink != nullptr) {
        return *pLink;
    }
    // Built on the first call made with no link bound, then kept for later calls.
    static CLxLink cabinetLink(GetCarNetTransport());
    return cabinetLink;
}

bool CLinx::Init(int selfPcbId, int selfPlayerNo, int lxNum, int const* pcbIdAry, int const* playerNoAry,
                 int const* targetNumAry) {
    bool const fits = GetLink().Init(selfPcbId, selfPlayerNo, lxNum, pcbIdAry, playerNoAry, targetNumAry);
    // Runs even when the link reports false, using the count the link itself holds.
    CRaceLink::Init(GetLink().GetLxNum());
    return fits;
}

void CLinx::Compensate() {
    CLxLink& link = GetLink();
    link.Compensate();
    for (int i = 0; i < link.GetLxNum(); ++i) {
        link.CopyRecvTo(i, CRaceLink::GetRecv(i));
    }
}

void CLinx::PrepSend() {
    CLxLink& link = GetLink();
    // Must precede the link's PrepSend, so that the checksum is computed over the final fields.
    link.CopySendFrom(*CRaceLink::GetSend());
    link.PrepSend();
}

}  // namespace vx
