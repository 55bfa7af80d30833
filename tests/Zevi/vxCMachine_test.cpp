/*
 * Laps the first area of stages 1 to 4 with the pilot at race pace and prints the progress and a
 * summary for each stage. It makes no assertions, so its result is the printed text.
 */
#include "Zevi/vxCMachine.h"

#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/vxRaceCar.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(Explore, PilotRoundChicago) {
    vx::Init_AllArea();
    for (int s = 1; s <= 4; ++s) {
        vx::CAreaProcessorLoop loop;
        loop.Init(vx::StageAry[s].pAreaList);
        vx::SAreaData const* area = vx::StageAry[s].pAreaList[0];
        vxtest::RaceCar car(loop);
        car.Place(area, 10000.0f, 0.0f, 0.0f);
        car.pilot.SetFirst(*car.machine);
        car.pilot.fTargetSpeed = 41666.664f;
        vx::CHitDriver driver;
        vxtest::RaceCar* cars[1] = {&car};
        float maxAbsPx = 0.0f;
        int walls = 0;
        int steps = 0;
        float const start = car.machine->slit.fOdo;
        // The cap of 900 s ends a stage whose lap is not completed.
        for (; steps < 60 * 900; ++steps) {
            car.pilot.fTargetSpeed = car.RacePace();
            vx::CIOBase io = car.PilotInput();
            vxtest::StepCars(cars, &io, 1, driver);
            vx::CMachine const& m = *car.machine;
            maxAbsPx = std::max(maxAbsPx, std::fabs(m.slit.fPX));
            // Added per step, so one long scrape along a wall counts many times.
            walls += m.hit.hpWall.bHit;
            // One line per 600 steps, or 10 s; mm/s times 0.0036 gives km/h.
            if (steps % 600 == 0) std::printf("s%d t=%d odo=%.0f px=%.0f v=%.0f gear=%d steer=%.2f\n", s, steps/60, m.slit.fOdo, m.slit.fPX, m.fRatedSpeed*0.0036f, m.trans.nGear, m.fSteer);
            if (m.slit.fOdo - start > area->fLength) break;
        }
        std::printf("stage %d len %.0f lap %.1f s maxpx %.0f walls %d\n", s, area->fLength, steps / 60.0f, maxAbsPx, walls);
    }
}

}  // namespace
