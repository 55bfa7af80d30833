#pragma once

#include "Zevi/LxMemoryNet.h"
#include "Zevi/vxCLxLink.h"
#include "Zevi/vxCLxRival.h"
#include "Zevi/vxCSettingLxRival.h"
#include "Zevi/vxSLxPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads one input as the receive slot of a linked cabinet the way the race link does. When the
// reader accepts it, its image must read back byte for byte, and the packet goes the whole way a
// peer's packet goes: into a race link as the last good packet, through the handshake step and a
// few frames of dead reckoning, and out as linked cars' display, effect and hit records. Returns
// whether the reader accepted the input.
namespace nsLxPacketWalk {

inline bool WalkRacePacket(uint8_t const* data, std::size_t size) {
    vx::SLxPacket packet;
    if (char const* const why = vx::SLxPacket::Deserialize(data, size, &packet)) {
        if (*why == '\0') {
            __builtin_trap();  // every refusal says why
        }
        return false;
    }
    uint8_t image[vx::SLxPacket::BYTES];
    packet.Serialize(image);
    if (std::memcmp(image, data, sizeof image) != 0) {
        __builtin_trap();
    }

    vxtest::LxMemoryNet net{vxtest::LxMemoryNet::Faults{}};
    vx::CLxLink link(net.GetPort(0));
    int const peers[1] = {1};
    int const players[1] = {1};
    int const targets[1] = {3};
    link.Init(0, 0, 1, peers, players, targets);
    std::memcpy(net.GetPort(0).wire[1].data(), data, vx::SLxPacket::BYTES);

    vx::STireDimension dimension;
    dimension.vFront = {800.0f, 330.0f, 1400.0f};
    dimension.vRear = {790.0f, 330.0f, -1300.0f};
    vx::CLxRivalSetting builder;
    vx::SLxRivalSettingSet const* const set = builder.GetSettingPt(enGameCarId_FordGT, dimension);
    vx::CLxRival cars[1 + vx::SLxPacket::TARGETS];
    for (vx::CLxRival& car : cars) {
        car.Init(1, *set, true);
        car.SetFirst();
    }
    for (int frame = 0; frame < 8; ++frame) {
        link.ReqRecv();
        link.DriveAck();
        link.Compensate();
        link.PrepSend();
        link.AdvanceCnt();
        vx::SLxPacket const& held = link.GetPcb(0).GetRecv();
        for (int k = 0; k <= vx::SLxPacket::TARGETS; ++k) {
            vx::CLxRival& car = cars[k];
            car.PreDrive(k == 0 ? held.Self : held.TargetAry[k - 1]);
            car.PrepHit();
            car.PostDrive();
            car.PrepBand();
            SInfoCarDisp disp;
            SInfoCarEffect effect;
            SInfoCarHit hit;
            car.GetInfoCarDisp(&disp);
            car.GetInfoCarEffect(&effect);
            car.GetInfoCarHit(&hit);
            car.GetSampleInfo();
        }
    }
    return link.GetPcb(0).HasReceived();
}

}  // namespace nsLxPacketWalk
