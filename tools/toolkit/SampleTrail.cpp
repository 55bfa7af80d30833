#include "toolkit/SampleTrail.h"

#include "Wraps/vxCIO.h"
#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCHit.h"
#include "Zevi/vxCMachine.h"
#include "Zevi/vxCMcPilot.h"
#include "game/clAutoPilotInput.h"
#include "Zevi/vxCSampler.h"
#include "Zevi/vxCSetting.h"
#include "Zevi/vxSeq_Config.h"
#include "Zevi/vxRandom.h"

#include <algorithm>
#include <memory>

namespace nsToolkit {

namespace {

constexpr float FRAME_RATE = 60.0f;
constexpr float START_OFFSET = 8.16f;      // s of count-down before the start, as in every race
// s: longer than a race records, since the auto-pilot's reference pace takes London and New York
// (two laps of their loop) in about nine and a half minutes.
constexpr float MAX_RECORDING = 720.0f;

vx::CIOBase PilotInput(vx::CMcPilot& pilot, vx::CMachine const& car) {
    pilot.Drive(car);
    vx::CIOBase io;
    io.fSteer = pilot.fSteer;
    io.nGear = pilot.nGear;
    io.fBrake = pilot.fBrake;
    io.bBrakeSw = pilot.fBrake > 0.0f;
    io.fAccel = car.trans.nState == vx::CTransmission::STATE_ENGAGED ? pilot.fAccel : 0.0f;
    if (pilot.fTargetSpeed <= 0.0f) {
        io.fForcedBrake = pilot.fBrake;
    }
    return io;
}

}  // namespace

bool WriteSampleTrail(vx::EStage stage, std::string const& path, std::string* error) {
    return WriteSampleTrail(stage, path, 1.0f, error);
}

bool WriteSampleTrail(vx::EStage stage, std::string const& path, float pace, std::string* error) {
    pace = std::min(1.0f, std::max(0.5f, pace));
    // The engine's random state and the car's kept grip bonus start as in a fresh program, so the
    // trail is the same whatever raced before it.
    vx::RandomGlobal::Reset();
    vx::fRateMuRate = 1.0f;
    vx::Init_AllArea();
    vx::CElapse::SetFrameRate(FRAME_RATE);
    vx::CSetting::Init();
    vx::SStageDetail const detail = vx::StageDetailAry[stage];
    vx::SAreaData* const* const areas = vx::StageAry[stage].pAreaList;
    if (areas == nullptr || areas[0] == nullptr) {
        *error = "the stage has no course";
        return false;
    }

    vx::CSetting builder;
    vx::STireDimension dimension;
    dimension.vFront = {800.0f, 330.0f, 1400.0f};
    dimension.vRear = {790.0f, 330.0f, -1300.0f};
    dimension.nSpork = 5;
    vx::SSettingSet* const set =
        builder.GetSettingPt(stage, enGameCarId_FordGT, false, 12, 12, enGameTransmission_AT, dimension, false);
    if (set == nullptr) {
        *error = "no setting set for the car";
        return false;
    }
    vx::CAreaProcessorLoop loop;
    loop.Init(areas);
    auto car = std::make_unique<vx::CMachine>();
    car->Init(0, *set, loop, vx::EHitReaction_Normal, vx::EWallReaction_Normal, 3, false);
    car->SetFirstPos(areas[0], detail.fStartOdo, detail.fStartLat, 0.0f);
    car->PreDrive(vx::CIOBase());
    car->PostDrive();
    vx::CMcPilot pilot;
    pilot.SetFirst(*car);

    vx::CSampler sampler;
    sampler.SetFileName(path.c_str());
    sampler.SamplingConfig(MAX_RECORDING, FRAME_RATE, 3, START_OFFSET);
    sampler.SamplingStart(stage, detail.fGoalOdo, 0);
    vx::CHitDriver hitDriver;
    int const countDown = static_cast<int>(START_OFFSET * FRAME_RATE + 0.5f);
    // A few samples past the goal, so that playback runs on beyond the line.
    int afterGoal = static_cast<int>(FRAME_RATE);
    for (int step = 0; afterGoal > 0; ++step) {
        vx::CIOBase io;
        if (step < countDown) {
            // Held on the brakes at the grid until the start.
            io.fBrake = 1.0f;
            io.bBrakeSw = true;
            io.fForcedBrake = 1.0f;
        } else {
            pilot.fTargetSpeed = clAutoPilotInput::RacePace(*car) * pace;
            io = PilotInput(pilot, *car);
        }
        car->PreDrive(io);
        car->PrepHit();
        hitDriver.Reset();
        hitDriver.Regist(car->hit);
        hitDriver.Drive();
        car->HitReaction();
        car->WallReaction();
        car->PostDrive();
        car->PrepBand();
        car->band.Drive();
        if (!sampler.Sampling(car->GetSampleInfo())) {
            break;  // the recording is full
        }
        if (sampler.bGoalPassed) {
            --afterGoal;
        }
    }
    sampler.SamplingFinish();
    if (!sampler.bGoalPassed) {
        *error = "the car did not reach the goal within the recording";
        return false;
    }
    if (!sampler.Save()) {
        *error = sampler.LastError();
        return false;
    }
    return true;
}

}  // namespace nsToolkit
