/*
 * Steps a car along a line by chaining transmission, tire, brake and a one-dimensional integrator
 * into a loop closed by the road speed. The constructor initialises each part from one setting
 * set. Step then turns the difference between wheel and road speed into tire force, feeds that
 * force back to the wheel and integrates speed and distance from it.
 */
#pragma once

#include "Zevi/vxCBrake.h"
#include "Zevi/vxCEuler.h"
#include "Zevi/vxCSetting.h"
#include "Zevi/vxCTire.h"
#include "Zevi/vxCTrans.h"

#include <cmath>

namespace vxtest {

// The player's drivetrain, tire, brake and drag on a flat straight road, without the car's tune
// multipliers: enough to see the components work together.
class StraightLineCar {
public:
    explicit StraightLineCar(enGameTransmission gearbox = enGameTransmission_AT) {
        vx::CSetting::Init();
        vx::STireDimension dimension;
        dimension.vFront = {800.0f, 330.0f, 1400.0f};
        dimension.vRear = {790.0f, 330.0f, -1300.0f};
        dimension.nSpork = 5;
        set = builder.GetSettingPt(vx::EStage(1), enGameCarId_FordGT, false, 9, 9, gearbox, dimension, false);
        fStep = set->env.fdT;
        trans.Init(set->engine, set->wheel, set->gear, set->bAutomatic, fStep);
        tire.Init(set->tire);
        brake.Init(set->brake);
        motion.Set(fStep, 1.0f, 1.0f, 1.0f / set->body.fMass);
    }

    float Weight() const { return set->body.fMass * set->env.fGravity; }

    // The result has the sign of the speed, so subtracting it slows the car in either direction.
    // At zero speed the constant term is left out, or it would push a standing car backwards.
    float Drag(float speed) const {
        if (speed == 0.0f) return 0.0f;
        float const d = set->fDrag[0] + set->fDrag[1] * std::fabs(speed) + set->fDrag[2] * speed * speed;
        return speed > 0.0f ? d : -d;
    }

    // One step; brake is the pedal 0..1.
    void Step(float throttle, float brakePedal, int manualGear = 1) {
        // The wheel speed is the one the previous step left, because the transmission is driven
        // only after the tire force is known.
        float const wheelSurface = trans.wheel.fSpeed * set->wheel.fRadius;
        vx::STireInput const input = tire.GetTireInput(geo::CAngle(0), fSpeed, wheelSurface, fSpeed, Weight());
        fTireForce = -tire.GetForce(input).z;  // forward
        float const brakeForce = brakePedal * Weight() * brake.GetG(fSpeed);
        // Braking goes to the wheel alone; it slows the car through the tire force of later steps.
        trans.Drive(fTireForce, brakeForce, throttle, manualGear, fSpeed, false);
        motion.Drive(fSpeed, fTireForce - Drag(fSpeed));
        fSpeed = motion.fVel;
        fDistance += motion.fStep;
        fTime += fStep;
    }

    vx::CSetting builder;
    vx::SSettingSet const* set = nullptr;
    vx::CTransmission trans;
    vx::CTire tire;
    vx::CBrake brake;
    vx::CEulerGeo1D motion;
    float fStep = 0.0f;
    float fSpeed = 0.0f;      // mm/s, forward
    float fDistance = 0.0f;   // mm
    float fTime = 0.0f;       // s
    float fTireForce = 0.0f;  // forward
};

}  // namespace vxtest
