#pragma once

#include "Zevi/Area/vxCAreaProcessorBase.h"
#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxSAreaData.h"
#include "Zevi/Area/vxTestCourse.h"
#include "Zevi/vxCHit.h"
#include "Zevi/vxCRivalAI.h"
#include "Zevi/vxCRivalCar.h"
#include "Zevi/vxCSettingRival.h"
#include "Zevi/vxRaceCar.h"

#include <functional>
#include <memory>
#include <vector>

namespace vxtest {

// A CPU rival of one grid slot: its setting set as the race builds it, its AI and its car.
class Rival {
public:
    // adjust may change the set before the AI and the car take it.
    Rival(vx::CAreaProcessorBase& proc, int slot, float limitOdo,
          std::function<void(vx::SRivalSettingSet&)> const& adjust = {}) {
        vx::STireDimension dimension;
        dimension.vFront = {800.0f, 330.0f, 1400.0f};
        dimension.vRear = {790.0f, 330.0f, -1300.0f};
        dimension.nSpork = 5;
        set = builder.GetSettingPt(vx::EStage(1), limitOdo, enGameCarId_FordGT, dimension, 0, 0);
        if (adjust) adjust(*set);
        ai.Init(*set);
        car = std::make_unique<vx::CRivalCar>();
        car->Init(slot, *set, proc);
    }

    // Placement and the one neutral step the race runs before its first frame.
    void Place(vx::SAreaData const* area, float odo, float lateral, float speed = 0.0f) {
        car->SetFirst(area, odo, lateral, speed);
        car->PreDrive(vx::SRivalIO());
        car->PostDrive();
        fGridLateral = lateral;
    }

    vx::CRivalSetting builder;
    vx::SRivalSettingSet* set = nullptr;
    vx::CRivalAI ai;
    std::unique_ptr<vx::CRivalCar> car;
    float fGridLateral = 0.0f;  // mm, where the count-down holds the car
    // When set, the car takes this record instead of its AI's (a car driven by a script).
    std::function<vx::SRivalIO()> script;
};

// A player car and CPU rivals on one course, stepped in the race engine's order: every AI first,
// then every car's pre-drive, collisions (a rival takes part while its AI allows it), hit and wall
// reactions, post-drive and band.
class RivalField {
public:
    static constexpr int SLOTS = 7;

    explicit RivalField(vx::CAreaProcessorBase& proc) : player(proc) {}

    Rival& AddRival(vx::CAreaProcessorBase& proc, float limitOdo,
                    std::function<void(vx::SRivalSettingSet&)> const& adjust = {}) {
        int const slot = static_cast<int>(rivals.size()) + 1;
        rivals.push_back(std::make_unique<Rival>(proc, slot, limitOdo, adjust));
        slots[slot - 1] = rivals.back()->car.get();
        return *rivals.back();
    }

    // The player's input of a step; by default its auto-pilot.
    void Step(bool countdown = false) {
        for (auto& r : rivals) {
            r->ai.Drive(r->car.get(), player.machine.get(), slots, SLOTS);
            if (countdown) r->ai.Rolling(r->car.get(), r->fGridLateral, 0.0f);
        }
        vx::CMachine& m = *player.machine;
        if (playerDriven) m.PreDrive(player.PilotInput());
        for (auto& r : rivals) r->car->PreDrive(r->script ? r->script() : r->ai.io);
        if (playerDriven) m.PrepHit();
        for (auto& r : rivals) r->car->PrepHit();
        driver.Reset();
        if (playerDriven) driver.Regist(m.hit);
        for (auto& r : rivals) {
            if (r->script || r->ai.HitIsEnable()) driver.Regist(r->car->hit);
        }
        driver.Drive();
        if (playerDriven) m.HitReaction();
        for (auto& r : rivals) r->car->HitReaction();
        if (playerDriven) m.WallReaction();
        for (auto& r : rivals) r->car->WallReaction();
        if (playerDriven) {
            m.PostDrive();
            m.PrepBand();
        }
        for (auto& r : rivals) {
            r->car->PostDrive();
            r->car->PrepBand();
        }
    }

    RaceCar player;
    bool playerDriven = true;  // a parked player is placed once and never stepped
    std::vector<std::unique_ptr<Rival>> rivals;
    vx::CRivalCar* slots[SLOTS] = {};
    vx::CHitDriver driver;
};

// Lanes for a test road: four lanes 3500 mm apart, lane changes allowed everywhere.
inline void FillLanes(vx::SAreaData& area) {
    static vx::SLaneData const lane[] = {{0.0f, 0, 2, 0.0f, {-5250.0f, -1750.0f, 1750.0f, 5250.0f}},
                                         {1e9f, 0, 2, 0.0f, {-5250.0f, -1750.0f, 1750.0f, 5250.0f}}};
    static vx::SAZZone const open[] = {{0.0f, 0.0f, 0}, {1e9f, 1e9f, 0}};
    area.lane = {lane, 1};
    area.laneChange = {open, 1};
}

// A straight test road of four lanes with the plain tables (reference speed 50000 mm/s), its area
// processor ready.
class CStraightRoad {
public:
    explicit CStraightRoad(float length = 4000000.0f) {
        area = course.AddArea({{length, 0.0f}}, 10000.0f);
        FillPlainTables(*area);
        FillLanes(*area);
        list[0] = area;
        proc.Init(list);
    }
    CStraightRoad(CStraightRoad const&) = delete;
    CStraightRoad& operator=(CStraightRoad const&) = delete;

    CTestCourse course;
    vx::SAreaData* area = nullptr;
    vx::SAreaData const* list[2] = {nullptr, nullptr};
    vx::CAreaProcessorStraight proc;
};

}  // namespace vxtest
