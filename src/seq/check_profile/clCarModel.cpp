/*
 * Builds one car's world matrix each frame and passes it to the car display, with a lowered copy
 * for the shadow. The row products apply scale, tilt, yaw, base and position in that order, so the
 * car turns about its own origin before it is moved to its place.
 */
#include "seq/check_profile/clCarModel.h"

#include "effects/clCarDisp2.h"
#include "seq/system/clMenuCarDispFrame.h"

namespace nsProfile {

clCarModel::clCarModel(std::unique_ptr<clCarDisp2> car) : m_car(std::move(car)) {}

clCarModel::~clCarModel() {
    clMenuCarDispFrame::ReleaseCarShadow(m_shadow);
}

void clCarModel::Update() {
    using Frame = clMenuCarDispFrame;
    if (m_car == nullptr) {
        m_shadow.SetDrawFlag(false);
        m_shadow.SetPolygonDraw(false);
        m_shadow.SetPolyScale(0.0f, 0.0f);
        return;
    }
    m_tilt = Frame::StandTilt(static_cast<int>(m_car->GetParam().GetCarId()));
    m_yaw += m_turn_speed;
    clMatrix44f world = Frame::RowProduct(Frame::Scale(m_scale[0], m_scale[1], m_scale[2]), Frame::RotationX(m_tilt));
    world = Frame::RowProduct(world, Frame::RotationY(m_yaw));
    world = Frame::RowProduct(world, m_base);
    world = Frame::RowProduct(world, Frame::Translation(m_position[0], m_position[1], m_position[2]));
    m_world = world;
    m_car->Update();
    m_car->SetMatrix(world);
    clMatrix44f shadow = world;
    // Element 13 is the height part of the translation; only the shadow's copy is lowered.
    shadow[13] -= Frame::SHADOW_DROP;
    m_shadow.SetMatrix(shadow);
}

}  // namespace nsProfile
