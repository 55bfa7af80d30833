#pragma once

#include "Zevi/LxMemoryNet.h"
#include "Zevi/vxCLxLink.h"
#include "Zevi/vxCLxRival.h"
#include "Zevi/vxCSeq.h"
#include "Zevi/vxCSettingLxRival.h"
#include "Zevi/vxRaceCar.h"

#include <memory>
#include <vector>

namespace vxtest {

// One cabinet of a linked race in a test: its player car driven by the auto-pilot, its race link
// on a port of an in-memory LAN, and a linked car for each peer, stepped in the race engine's
// order. While the link waits for the handshake only packets are exchanged; afterwards each full
// step receives and dead-reckons the peers after the own car's pre-drive and sends the own packet
// after its post-drive.
class LinkedCabinet {
public:
    LinkedCabinet(LxMemoryNet& net, int pcb, std::vector<int> const& peers, vx::CAreaProcessorBase& proc,
                  vx::SAreaData const* area, float odo, float px)
        : port(net.GetPort(pcb)), link(port), car(proc, pcb), nPcb(pcb) {
        car.Place(area, odo, px, 0.0f);
        car.pilot.SetFirst(*car.machine);
        std::vector<int> const none(peers.size(), 0);
        link.Init(pcb, pcb, static_cast<int>(peers.size()), peers.data(), peers.data(), none.data());
        link.SetAckTimeout(vx::CSeq::LINK_ACK_TIMEOUT);  // as the race facade gives it
        vx::STireDimension dimension;
        dimension.vFront = {800.0f, 330.0f, 1400.0f};
        dimension.vRear = {790.0f, 330.0f, -1300.0f};
        dimension.nSpork = 5;
        for (int peer : peers) {
            settings.push_back(std::make_unique<vx::CLxRivalSetting>());
            vx::SLxRivalSettingSet const* set = settings.back()->GetSettingPt(enGameCarId_FordGT, dimension);
            rivals.push_back(std::make_unique<vx::CLxRival>());
            rivals.back()->Init(static_cast<int16_t>(peer), *set, false);
            rivals.back()->SetFirst();
        }
        state.eState = vx::EPlayState_Run;
    }

    // One frame; false while the link still waits for the handshake.
    bool Step() {
        vx::CMachine& m = *car.machine;
        if (!link.CheckAck()) {
            link.ReqRecv();
            link.DriveAck();
            m.GetLxPacket(&link.GetSend()->Self);
            link.PrepSend();
            link.ReqSend();
            ++waitFrames;
            return false;
        }
        car.pilot.fTargetSpeed = car.RacePace();
        m.PreDrive(car.PilotInput());
        link.ReqRecv();
        link.Compensate();
        for (std::size_t i = 0; i < rivals.size(); ++i) {
            rivals[i]->PreDrive(link.GetPcb(static_cast<int>(i)).GetRecv().Self);
        }
        m.PrepHit();
        for (auto& r : rivals) r->PrepHit();
        driver.Reset();
        driver.Regist(m.hit);
        for (auto& r : rivals) driver.Regist(r->Hit);
        driver.Drive();
        m.HitReaction();
        m.WallReaction();
        m.PostDrive();
        m.GetLxPacket(&link.GetSend()->Self);
        link.CopySendFrom(state);
        link.PrepSend();
        link.ReqSend();
        link.AdvanceCnt();
        for (auto& r : rivals) {
            r->PostDrive();
            r->PrepBand();
        }
        m.PrepBand();
        ++raceFrames;
        return true;
    }

    LxMemoryNet::Port& port;
    vx::CLxLink link;
    RaceCar car;
    int nPcb;
    std::vector<std::unique_ptr<vx::CLxRivalSetting>> settings;
    std::vector<std::unique_ptr<vx::CLxRival>> rivals;
    vx::CHitDriver driver;
    vx::SRaceLinkRecord state;  // the race rules' fields of the packet to send
    int waitFrames = 0;
    int raceFrames = 0;
};

}  // namespace vxtest
