#pragma once

#include "Zevi/Area/vxCAreaProcessorBase.h"
#include "Zevi/Area/vxSAreaData.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCHit.h"
#include "Zevi/vxCMachine.h"
#include "Zevi/vxCMcPilot.h"
#include "Zevi/vxCSetting.h"
#include "Zevi/vxRandom.h"

#include <algorithm>
#include <memory>

namespace vxtest {

// A player car with its own setting set, stepped in the race's order (pre-drive, collision
// registration and driver, hit and wall reactions, post-drive, band) on a given course processor.
class RaceCar {
public:
    RaceCar(vx::CAreaProcessorBase& proc, int vehicleId = 0, enGameCarId car = enGameCarId_FordGT, int nitroUses = 3,
            vx::EHitReaction hitReaction = vx::EHitReaction_Normal, bool reverseOK = false) {
        vx::CElapse::SetFrameRate(60.0f);
        vx::CSetting::Init();
        vx::STireDimension dimension;
        dimension.vFront = {800.0f, 330.0f, 1400.0f};
        dimension.vRear = {790.0f, 330.0f, -1300.0f};
        dimension.nSpork = 5;
        set = builder.GetSettingPt(vx::EStage(1), car, false, 12, 12, enGameTransmission_AT, dimension, false);
        machine = std::make_unique<vx::CMachine>();
        machine->Init(static_cast<int16_t>(vehicleId), *set, proc, hitReaction, vx::EWallReaction_Normal, nitroUses,
                      reverseOK);
    }

    // Places the car and runs the one reset step the race runs before its first frame.
    void Place(vx::SAreaData const* area, float odo, float px, float speed) {
        machine->SetFirstPos(area, odo, px, speed);
        machine->PreDrive(vx::CIOBase());
        machine->PostDrive();
    }

    // The auto-pilot's input, as the race hands it on.
    vx::CIOBase PilotInput() {
        pilot.Drive(*machine);
        vx::CIOBase io;
        io.fSteer = pilot.fSteer;
        io.nGear = pilot.nGear;
        io.fBrake = pilot.fBrake;
        io.bBrakeSw = pilot.fBrake > 0.0f;
        io.fAccel = machine->trans.nState == vx::CTransmission::STATE_ENGAGED ? pilot.fAccel : 0.0f;
        if (pilot.fTargetSpeed <= 0.0f) {
            io.fForcedBrake = pilot.fBrake;
        }
        return io;
    }

    // Race pace: the lowest reference speed of the course's speed cells (mixed by the car's first
    // pace maker) over the next 250 m, so that the pilot brakes before a bend.
    float RacePace() const {
        vx::CMachine const& m = *machine;
        vx::SAreaData const* area = m.slit.GetArea();
        float const length = area->fLength;
        float lowest = 1e9f;
        for (float ahead = 0.0f; ahead <= 250000.0f; ahead += 10000.0f) {
            float az = m.slit.GetAZ() + ahead;
            while (az >= length) az -= length;
            vx::SSpeedCell const c = area->GetSpeedCell(az);
            float const r[6] = {c.f22Pow, c.f22Handle, c.f600ps, c.f10Pow, c.f10Handle, c.fNorm};
            float v = 0.0f;
            for (int i = 0; i < 6; ++i) v += m.paceMaker[0].fWeight[i] * r[i];
            lowest = std::min(lowest, v);
        }
        return lowest;
    }

    vx::CSetting builder;
    vx::SSettingSet* set = nullptr;
    std::unique_ptr<vx::CMachine> machine;
    vx::CMcPilot pilot;
};

// Steps several cars together in the race's order.
inline void StepCars(RaceCar* const* cars, vx::CIOBase const* inputs, int count, vx::CHitDriver& driver) {
    for (int i = 0; i < count; ++i) cars[i]->machine->PreDrive(inputs[i]);
    for (int i = 0; i < count; ++i) cars[i]->machine->PrepHit();
    driver.Reset();
    for (int i = 0; i < count; ++i) driver.Regist(cars[i]->machine->hit);
    driver.Drive();
    for (int i = 0; i < count; ++i) cars[i]->machine->HitReaction();
    for (int i = 0; i < count; ++i) cars[i]->machine->WallReaction();
    for (int i = 0; i < count; ++i) {
        cars[i]->machine->PostDrive();
        cars[i]->machine->PrepBand();
        cars[i]->machine->band.Drive();
    }
}

}  // namespace vxtest
