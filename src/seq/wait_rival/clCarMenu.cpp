/*
 * Places a standing car, its shadow and a 2-D layout animation once per frame. Update takes the
 * pitch from the car id first, because WorldMatrix reads the stored pitch, then gives the matrix
 * to the car and a lowered copy to the shadow.
 */
#include "seq/wait_rival/clCarMenu.h"

#include "effects/clCarDisp2.h"
#include "seq/system/clMenuCarDispFrame.h"

namespace nsSeqWaitRival {

namespace {
constexpr float DEGREE = 3.14159265f / 180.0f;
}

clCarMenu::clCarMenu(std::unique_ptr<clCarDisp2> car) : m_car(std::move(car)) {
    m_anime.setAnime(ANIME, ANM_ONCE, 0, 1, 1);
    m_anime.loadSprite();
    m_anime.setImageReplace(PLACE_IMAGE, &m_place);
}

clCarMenu::~clCarMenu() {
    clMenuCarDispFrame::ReleaseCarShadow(m_shadow);
    m_anime.freeSprite();
    m_car.reset();
}

float clCarMenu::PitchDegrees(int carId) {
    return clMenuCarDispFrame::StandTilt(carId) / DEGREE;
}

clMatrix44f clCarMenu::WorldMatrix() const {
    return clMenuCarDispFrame::StandMatrix(m_scale, m_pitch * DEGREE, m_yaw * DEGREE, m_base, m_position);
}

void clCarMenu::Update() {
    if (m_car != nullptr) {
        m_pitch = PitchDegrees(static_cast<int>(m_car->GetParam().GetCarId()));
        clMatrix44f const world = WorldMatrix();
        m_car->Update();
        m_car->SetMatrix(world);
        clMatrix44f shadow = world;
        // Element 13 is the Y translation, so the shadow keeps the car's scale and rotation.
        shadow.m[13] -= clMenuCarDispFrame::SHADOW_DROP;
        m_shadow.SetMatrix(shadow);
    }
    m_anime.update();
}

}  // namespace nsSeqWaitRival
