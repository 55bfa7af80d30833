/*
 * Advances the car by one frame and hands the result to its display object and its shadow. Update
 * turns the tyres, then moves the launch state, then builds one world matrix that the display, the
 * shadow and m_world share. Without a car the motion and the shadow still run.
 */
#include "seq/continue/clCarModel.h"

#include "effects/clCarDisp2.h"
#include "seq/system/clMenuCarDispFrame.h"
#include "system/clAppSystem.h"

#include <cmath>

namespace nsContinue {

namespace {

constexpr float PI = 3.14159265f;
constexpr float DEGREE = PI / 180.0f;

}  // namespace

clCarModel::clCarModel(std::unique_ptr<clCarDisp2> car) : m_car(std::move(car)) {}

clCarModel::~clCarModel() {
    clMenuCarDispFrame::ReleaseCarShadow(m_shadow);
}

void clCarModel::Update() {
    using Frame = clMenuCarDispFrame;
    // Keeps the wheels on the floor while the body pitches.
    float const lift = std::sin(std::sin(m_pitch * DEGREE));
    if (m_car != nullptr) {
        for (int t = 0; t < 4; ++t) {
            auto const tire = static_cast<clCarDispInterface::emTireID>(t);
            m_car->SetTireSpeedRotate(tire, m_tire_speed);
            m_car->SetTireLocalMatrix(tire, Frame::Translation(0.0f, -lift * m_car->GetLocalTirePos(tire).z, 0.0f));
        }
    }
    m_tire_speed += m_spin_step;
    clMatrix44f pitch = clMatrix44f::Identity();
    if (m_launched) {
        float const f = clAppSystem::CurrentFramePer();
        // A yaw of 0 heads along negative Z. The step uses the speed from before this frame's
        // acceleration.
        m_position[0] += std::cos(m_yaw - PI / 2.0f) * f * m_speed;
        m_position[2] += std::sin(m_yaw - PI / 2.0f) * f * m_speed;
        m_spin_step += m_spin_growth * f;
        m_speed += m_acceleration * f;
        // With f at 1 the pitch goes from 0 to 0.3, then 0.57, nearing 3 without passing it.
        m_pitch += f * PITCH_GAIN * (PITCH_TARGET - m_pitch);
        pitch = Frame::RotationX(m_pitch * DEGREE);
    }
    m_tilt = m_car != nullptr ? Frame::StandTilt(static_cast<int>(m_car->GetParam().GetCarId())) : 0.0f;
    // The left factor acts first, so the position comes last and no rotation swings it.
    clMatrix44f world = Frame::RowProduct(Frame::Scale(m_scale[0], m_scale[1], m_scale[2]), pitch);
    world = Frame::RowProduct(world, Frame::RotationX(m_tilt));
    world = Frame::RowProduct(world, Frame::RotationY(m_yaw));
    world = Frame::RowProduct(world, m_base);
    world = Frame::RowProduct(world, Frame::Translation(m_position[0], m_position[1], m_position[2]));
    m_world = world;
    if (m_car != nullptr) {
        m_car->Update();
        m_car->SetMatrix(world);
    }
    clMatrix44f shadow = world;
    shadow[13] -= Frame::SHADOW_DROP;
    m_shadow.SetMatrix(shadow);
}

}  // namespace nsContinue
