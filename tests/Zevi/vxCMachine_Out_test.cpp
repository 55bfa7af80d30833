/*
 * Checks the records a CMachine gives out for drawing, effects, collision and cameras. One test
 * drives a scripted run twice and compares a hash of every step's records, which holds only if no
 * state leaks from one run into the next. The other two place a car, set some of its fields by
 * hand and read the getters without driving a step.
 */
#include "Zevi/vxCMachine.h"

#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/vxRaceCar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using vxtest::RaceCar;

// FNV-1a over the bytes of plain records.
class Hash {
public:
    // Hashes the object's raw bytes, so T must be trivially copyable. Bytes count rather than
    // values: padding takes part, and 0.0f and -0.0f differ.
    template <typename T>
    void Add(T const& record) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &record, sizeof(T));
        for (unsigned char b : bytes) {
            // The product wraps modulo 2^64, which is well defined for unsigned values. Each byte
            // acts on the result of those before it, so the order of the Add calls matters too.
            nValue = (nValue ^ b) * 1099511628211ull;
        }
    }
    uint64_t nValue = 1469598103934665603ull;
};

class CarOutputs : public ::testing::Test {
protected:
    // The areas are initialised first, since the loop and the start area are both taken from the
    // stage's area list.
    void SetUp() override {
        vx::Init_AllArea();
        loop.Init(vx::StageAry[vx::EStage_London].pAreaList);
        area = vx::StageAry[vx::EStage_London].pAreaList[0];
    }

    // A race from the engine's reset: the pilot drives, the script presses the nitro and taps the
    // accelerator twice; every step's output records go into the hash.
    uint64_t Run(int steps, int changedStep) {
        // The random state and this rate are global and outlive a run; without resetting both, a
        // second run could start from what the first one left.
        vx::RandomGlobal::Reset();
        vx::fRateMuRate = 1.0f;
        RaceCar car(loop);
        car.Place(area, 10000.0f, 0.0f, 0.0f);
        car.pilot.SetFirst(*car.machine);
        vx::CHitDriver driver;
        RaceCar* cars[1] = {&car};
        Hash hash;
        for (int i = 0; i < steps; ++i) {
            car.pilot.fTargetSpeed = car.RacePace();
            vx::CIOBase io = car.PilotInput();
            // True for a single step each time. At sixty steps to the second these are 15 s and 50
            // s into the run.
            io.bNitroSw = i == 900 || i == 3000;
            // Released for 10 steps, pressed for 12 and released again for 4, which makes the two
            // taps.
            if (i >= 1500 && i < 1510) io.fAccel = 0.0f;
            if (i >= 1522 && i < 1526) io.fAccel = 0.0f;
            // Added after the pilot has chosen its steering, so it is not overwritten. A
            // changedStep of -1 matches no step and leaves the run unaltered.
            if (i == changedStep) io.fSteer += 0.01f;
            vxtest::StepCars(cars, &io, 1, driver);
            SInfoCarDisp disp;
            SInfoCarEffect effect;
            SInfoCarHit hit;
            SInfoCarCamera camera;
            SInfoCarCamera mirror;
            car.machine->GetInfoCarDisp(&disp);
            car.machine->GetInfoCarEffect(&effect);
            car.machine->GetInfoCarHit(&hit);
            car.machine->GetInfoCarCamera(&camera, EPlayView_Chase, true);
            car.machine->GetInfoCarMirror(&mirror);
            hash.Add(disp);
            hash.Add(effect);
            hash.Add(hit);
            hash.Add(camera);
            hash.Add(mirror);
            // The last three are read from the machine directly, as no getter above is asked for
            // them.
            hash.Add(car.machine->reactive);
            hash.Add(car.machine->infoSE.fRpm);
            hash.Add(car.machine->effectFlags.nWord);
        }
        return hash.nValue;
    }

    vx::CAreaProcessorLoop loop;
    vx::SAreaData const* area = nullptr;
};

TEST_F(CarOutputs, SameInputsFromTheSameResetGiveTheSameRecords) {
    uint64_t const first = Run(5000, -1);
    uint64_t const second = Run(5000, -1);
    EXPECT_EQ(first, second);
    // The change comes at step 4000, leaving the last 1000 steps for it to show in the records.
    EXPECT_NE(Run(5000, 4000), first) << "one changed input changes the records";
}

TEST_F(CarOutputs, ADriftSmokesFromTheRearWheelsOnlyAsTheEffectsReadTheRecord) {
    RaceCar car(loop);
    car.Place(area, 10000.0f, 0.0f, 0.0f);
    vx::CMachine& m = *car.machine;
    // The engine's wheels 2 and 3 are the display's rear right and rear left.
    m.effect.fRearMark[2] = 0.25f;
    // The two marks are unequal so that the swap of sides is visible: display wheel 2 is expected
    // to carry this 0.75 and display wheel 3 the 0.25 of engine wheel 2.
    m.effect.fRearMark[3] = 0.75f;
    m.effect.fSmoke[2] = 0.5f;
    m.effect.fSmoke[3] = 0.5f;
    SInfoCarEffect e;
    m.GetInfoCarEffect(&e);
    EXPECT_EQ(e.TyreSmokeLevel(0), 0.0f);
    EXPECT_EQ(e.TyreSmokeLevel(1), 0.0f);
    EXPECT_FLOAT_EQ(e.TyreSmokeLevel(2), 0.75f + m.wAccel.fFrontSmokeAdd);
    EXPECT_FLOAT_EQ(e.TyreSmokeLevel(3), 0.25f + m.wAccel.fFrontSmokeAdd);
    EXPECT_GE(e.TyreMarkLevel(2), 0.5f) << "the marks are the first group";
    EXPECT_EQ(e.NitroFireLevel(0), 0.0f);
    EXPECT_EQ(e.BurnOutLevel(), m.start.fFreeRev);
}

TEST_F(CarOutputs, RecordsOfAStepAfterPlacement) {
    RaceCar car(loop);
    car.Place(area, 10000.0f, 0.0f, 0.0f);
    vx::CMachine& m = *car.machine;
    SInfoCarHit hit;
    m.GetInfoCarHit(&hit);
    ASSERT_EQ(hit.nOutline, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(hit.vOutline[i][0], m.hit.aVrt[i].x * 0.01f);
        EXPECT_FLOAT_EQ(hit.vOutline[i][1], 0.0f);
        EXPECT_FLOAT_EQ(hit.vOutline[i][2], m.hit.aVrt[i].z * 0.01f);
    }
    SInfoCarCamera camera;
    m.GetInfoCarCamera(&camera, EPlayView_Chase, false);
    // The field of view is in radians: 57.5 degrees are about 1.0036.
    EXPECT_NEAR(camera.fFov, 57.5f * 0.017453292f, 1e-6f);
    EXPECT_EQ(camera.fDistance, 5.0f);
    m.GetInfoCarCamera(&camera, EPlayView_Chase, true);
    EXPECT_EQ(camera.fDistance, 5.0f) << "camera inside both edges";
    m.GetInfoCarCamera(&camera, EPlayView_InCar, true);
    EXPECT_NEAR(camera.fFov, 52.0f * 0.017453292f, 1e-6f);
    m.GetInfoCarCamera(&camera, EPlayView_Fixed, true);
    EXPECT_NEAR(camera.fFov, 1.0444f, 1e-6f);
    // Overwrites the camera record, so the row check below is made on the mirror's view.
    m.GetInfoCarMirror(&camera);
    EXPECT_NEAR(camera.fFov, 1.0821f, 1e-6f);
    // The view matrix is a camera frame's inverse: a rotation with unit rows.
    for (int r = 0; r < 3; ++r) {
        // Row r starts at element 4 * r, and its fourth element is left out of the length.
        float const len = std::sqrt(camera.mView[4 * r] * camera.mView[4 * r] +
                                    camera.mView[4 * r + 1] * camera.mView[4 * r + 1] +
                                    camera.mView[4 * r + 2] * camera.mView[4 * r + 2]);
        EXPECT_NEAR(len, 1.0f, 1e-4f);
    }
    // Set by hand to a value unlike the vehicle id, so the two ids cannot be mistaken for each
    // other below.
    m.nCarId = 7;
    vx::SPotentialInfo const pot = m.GetPotentialInfo();
    EXPECT_EQ(pot.nVehicleId, 0);
    EXPECT_EQ(pot.nCarId, 7) << "the avoidance data of the player's own car";
    EXPECT_EQ(pot.fOdo, m.slit.fOdo);
    EXPECT_EQ(pot.fPX, m.slit.fPX);
    SInfoCarDisp disp;
    m.GetInfoCarDisp(&disp);
    EXPECT_EQ(disp.bVisible, 1);
    EXPECT_EQ(disp.bHeadLight, 1) << "the car never flashes its lights";
    EXPECT_EQ(disp.bBrakeLamp, 0);
    EXPECT_NEAR(disp.mBody[12], m.vBodyDisp.x * 0.01f, 1e-3f);
    SInfoCarEffect effect;
    m.GetInfoCarEffect(&effect);
    EXPECT_EQ(effect.fVapor, 0.0f) << "no vapour while the nitro is off";
    // The rev lamp lights only above a rev rate of 0.86.
    m.trans.engine.fSpeed = 0.86f * m.trans.engine.pData->fMaxRpm / vx::RAD_PER_SEC_TO_RPM;
    EXPECT_FALSE(m.GetRevLamp());
    m.trans.engine.fSpeed *= 1.01f;
    EXPECT_TRUE(m.GetRevLamp());
}

}  // namespace
