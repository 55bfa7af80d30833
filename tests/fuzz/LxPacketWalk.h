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
// reader accepts it, its image must write back byte for byte (the car records' padding, which the
// reader ignores and the writer zeroes, aside), and the packet goes the whole way a
// peer's packet goes: into a race link as the last good packet, through the handshake step and a
// few frames of dead reckoning, and out as linked cars' display, effect and hit records. Returns
// whether the reader accepted the input.
namespace nsLxPacketWalk {

inline bool WalkOne(uint8_t const* data, std::size_t size) {
    vx::SLxPacket packet;
    if (char const* const why = vx::SLxPacket::Deserialize(data, size, &packet)) {
        if (*why == '\0') {
            __builtin_trap();  // every refusal says why
        }
        return false;
    }
    uint8_t image[vx::SLxPacket::BYTES];
    packet.Serialize(image);
    uint8_t input[vx::SLxPacket::BYTES];
    std::memcpy(input, data, sizeof input);
    for (int car = 0; car <= vx::SLxPacket::TARGETS; ++car) {
        uint8_t* const record = input + offsetof(vx::SLxPacket, TargetAry) + car * vx::SLxPacketRival::BYTES;
        for (int pad : {6, 7, 14, 15}) {
            record[pad] = 0;
        }
    }
    if (std::memcmp(image, input, sizeof image) != 0) {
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

// The input as it is; then, so that mutated inputs also reach the value checks and the linked
// cars, its first 548 bytes once more with the checksum they need.
inline bool WalkRacePacket(uint8_t const* data, std::size_t size) {
    bool const accepted = WalkOne(data, size);
    if (size >= static_cast<std::size_t>(vx::SLxPacket::BYTES)) {
        uint8_t sealed[vx::SLxPacket::BYTES];
        std::memcpy(sealed, data, sizeof sealed);
        uint32_t const sum = static_cast<uint32_t>(vx::SLxPacket::SumOfImage(sealed));
        for (int i = 0; i < 4; ++i) {
            sealed[i] = static_cast<uint8_t>(sum >> (8 * i));
        }
        WalkOne(sealed, sizeof sealed);
    }
    return accepted;
}

}  // namespace nsLxPacketWalk
