/*
 * Drives a player car's parts through a made-up but repeatable run, with scripted throttle, brake
 * and steering in place of a player. The constructor takes one setting set and hands its sections,
 * with a shared time step and mass, to the parts. Step then passes results along: suspension and
 * tyre forces feed the gearbox and the integrators, whose new position feeds the road contact and
 * the bodies. Position, velocity and the step count carry over from step to step, so the order of
 * calls decides which values are fresh and which are one step old.
 */
#include "Zevi/vxCBand.h"
#include "Zevi/vxCBody.h"
#include "Zevi/vxCBody_Sub.h"
#include "Zevi/vxCBrake.h"
#include "Zevi/vxCCamEff.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCEuler.h"
#include "Zevi/vxCHandling.h"
#include "Zevi/vxCSetting.h"
#include "Zevi/vxCSus.h"
#include "Zevi/vxCTire.h"
#include "Zevi/vxCTouch.h"
#include "Zevi/vxCTrans.h"
#include "Zevi/vxCTurbo.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One engine step of every physical component of the player's car, in the order the car calls
// them, on a gently rolling road: the cost the race pays per car and frame for these parts.

namespace {

using namespace vx;

// Stands in for a course in touch.SetPlain. The first value swings by 30 either way along z and
// repeats about every 12566 units (2 pi / 0.0005); x has no influence.
struct RollingRoad {
    STouchInfo GetTouchInfo_OfNeighbor(geo::CVector2 const& p) const {
        return {30.0f * std::sin(p.z * 0.0005f), 0.0f, 0};
    }
};

struct CarComponents {
    CSetting builder;
    SSettingSet const* set = nullptr;
    CTire tire;
    CSus sus;
    CBrake brake;
    CBrakeSw brakeSw;
    CHandling handling;
    CTransmission trans;
    CTurbo turbo;
    CFire fire;
    CEulerGeo1D vertical;
    CEulerGeo2D planar;
    CEulerGeoAngle yaw;
    CBand band;
    CBandDriver bands;
    CTouch touch;
    CBody shown;
    CBody view;
    CBodyWrap wrap;
    CBodyBump bump;
    CBodyBurnOut burnOut;
    CCamEff shake;
    CCamSway sway;
    RollingRoad road;
    geo::CVector3 position{0.0f, 890.0f, 0.0f};
    // The magnitude matches the 25000 given to trans.SetFirst; keep the two equal when changing
    // the starting speed.
    geo::CVector2 velocity{-25000.0f, 0.0f};
    int step = 0;

    CarComponents() {
        CElapse::SetFrameRate(60.0f);
        CSetting::Init();
        STireDimension dimension;
        dimension.vFront = {800.0f, 330.0f, 1400.0f};
        dimension.vRear = {790.0f, 330.0f, -1300.0f};
        dimension.nSpork = 5;
        // Step reads through this pointer on every call, so what it points to must stay valid as
        // long as this object is in use.
        set = builder.GetSettingPt(EStage(1), enGameCarId_FordGT, false, 9, 9, enGameTransmission_AT, dimension,
                                   false);
        float const dT = set->env.fdT;
        float const mass = set->body.fMass;
        tire.Init(set->tire);
        sus.Init(set->sus);
        brake.Init(set->brake);
        handling.Init(set->counterDrift, set->counterPower, set->counterBraking, set->moment, set->steer);
        trans.Init(set->engine, set->wheel, set->gear, set->bAutomatic, dT);
        trans.SetFirst(25000.0f);
        turbo.Init(CTurbo::LevelOfTurboValue(set->nTurbo));
        fire.Init();
        // The last argument is the inverse mass, because vertical and planar are driven with
        // forces. The mass must not be zero. The yaw integrator gets 1 instead.
        vertical.Set(dT, 1.0f, 1.0f, 1.0f / mass);
        planar.Set(dT, 1.0f, 1.0f, 1.0f / mass);
        yaw.Set(dT, 1.0f, 1.0f, 1.0f);
        band.Init(set->band, 1);
        bands.Init(0.0f, 1e7f, 8);
        bands.Regist(band);
        touch.Init();
        float const bottom = set->sus.spring.fBottom;
        float const top = set->sus.spring.fTop;
        shown.Init(set->body, bottom, top, set->wheel.fRadius, set->sway, set->sway, dT, 1.0f, 1.0f);
        view.Init(set->body, bottom, top, set->wheel.fRadius, set->sway, set->sway, dT, 1.0f, 1.0f);
        wrap.Init(set->body, set->sway, set->sway, dT, 1.0f, 1.0f);
        bump.Init(set->body, set->sway, set->sway, set->sus, set->env.fGravity, mass, dT, 1.0f, 1.0f);
        burnOut.Init(set->body);
        shown.SetFirst(geo::CMatrix(), position);
        view.SetFirst(geo::CMatrix(), position);
        shake.SetFirst();
        sway.Init(set->camSway);
    }

    void Step() {
        ++step;
        // Full throttle for steps 1 to 119, 0.2 for 120 to 239, then full again from 240, so the
        // gearbox and turbo see changing load.
        float const throttle = (step / 120) % 2 == 0 ? 1.0f : 0.2f;
        // The brake is on for the last 300 of every 1500 steps, first at steps 1200 to 1499.
        brakeSw.Drive((step / 300) % 5 == 4);
        float const weight = set->body.fMass * set->env.fGravity;
        // vertical.fVel is still the previous step's value here; the Drive below replaces it. When
        // lift equals weight the net force is zero.
        float const lift = sus.GetForce(position.y - set->body.fHubHeight, vertical.fVel);
        vertical.Drive(vertical.fVel, lift - weight);
        float const speed = planar.fSpeed > 0.0f ? planar.fSpeed : velocity.Length();
        geo::CAngle const slip = geo::CAngle::FromRad(std::atan2(velocity.x, velocity.z));
        // Wheel speed times radius gives the speed of the tread, passed next to the road speed
        // -velocity.z. The wheel speed is one step old, since trans.Drive needs the force computed
        // from it.
        STireInput const input =
            tire.GetTireInput(slip, speed, trans.wheel.fSpeed * set->wheel.fRadius, -velocity.z, weight);
        geo::CVector3 const force = tire.GetForce(input);
        float const brakeForce = brakeSw.fRate * weight * brake.GetG(speed);
        // The car travels towards negative z, so a forward tyre force is negative and is negated
        // for the gearbox.
        trans.Drive(-force.z, brakeForce, throttle, 1, speed, false);
        // Must follow trans.Drive: the comparison is true only when the gear number has gone up,
        // not on a downshift.
        turbo.Drive(trans.engine.GetRevRate(), throttle, trans.nGear > trans.nGearPrev);
        fire.Drive(trans.engine.GetRevRate(), throttle, trans.nGear > trans.nGearPrev);
        float const n = handling.GetN2(0.1f * std::sin(step * 0.01f), yaw.fVel, input.aAngle, speed, 0.0f,
                                       set->fYawGain, 0.0f, 0.0f, 0.0f);
        // Quadratic in speed. It is added to force.z with a plus sign because travel is towards
        // negative z, so a positive value slows the car.
        float const drag = set->fDrag[0] + set->fDrag[1] * speed + set->fDrag[2] * speed * speed;
        planar.Drive(velocity, geo::CVector2(force.z + drag, force.x));
        velocity = planar.vVel;
        yaw.Drive(n);
        position = position + geo::CVector3(planar.vStep.x, vertical.fStep, planar.vStep.z);

        band.fOdometer = -position.z;
        bands.Drive();
        geo::CMatrix const car = EulerMatrix(geo::CAngle(0), geo::CAngle::FromRad(yaw.fStep), geo::CAngle(0));
        // The plane is filled before touch.SetPlain runs, so it holds the contact of the previous
        // step. PostDrive gets this same copy, while RequestBump below reads the bank height after
        // the update.
        CPlain plane;
        plane.vNormal = touch.vNormal;
        plane.vPoint = touch.vCentre;
        shown.PreDrive(car, position, plane, planar.vAcc, 0.0f, 0.0f);
        view.PreDrive(car, position, plane, planar.vAcc, 0.0f, 0.0f);
        wrap.PreDrive();
        bump.PreDrive();
        burnOut.Drive(0.0f, 0.0f, 0.0f);
        touch.SetPlain(car, position, set->body, road);
        shown.PostDrive(plane);
        view.PostDrive(plane);
        shown.DriveWheel(geo::CAngle(0), trans.wheel.aAngle, trans.wheel.aAngle);
        bump.RequestBump(touch.fBankHeight);
        bump.PostDrive();
        wrap.PostDrive();
        if (step % 200 == 0) shake.Request(1.0f, 0.5f, 0.9f, 30.0f, 10.0f);
        shake.Drive();
        sway.Drive(-position.z, speed);
    }
};

// The car is built once outside the timed loop and keeps running, so iterations cover different
// phases of the throttle, brake and steering pattern.
void BM_CarComponentsStep(benchmark::State& state) {
    CarComponents car;
    for (auto _ : state) {
        car.Step();
        benchmark::DoNotOptimize(car.shown.vPos);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CarComponentsStep);

}  // namespace
