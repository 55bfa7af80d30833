/*
 * Turns a car by a step scaled with the frame factor and moves its shadow along with it. Turn
 * advances the yaw and the layout animation even when there is no car.
 */
#include "seq/wait_rival_car/clCarMenu.h"

#include "effects/clCarDisp2.h"
#include "seq/system/clMenuCarDispFrame.h"

namespace nsSeqWaitRivalCar {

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

clMatrix44f clCarMenu::ModelMatrix(int carId) const {
    // StandTilt is already in radians and passes straight through; the yaw is kept in degrees and
    // converted here, 90 becoming about 1.571.
    return clMenuCarDispFrame::StandMatrix(m_scale, clMenuCarDispFrame::StandTilt(carId), m_yaw * DEGREE, m_base,
                                           {0.0f, 0.0f, 0.0f});
}

void clCarMenu::Turn(float framePer) {
    // The yaw is not wrapped at 360; with a factor of 1, a full turn takes 3600 calls.
    m_yaw += TURN_STEP * framePer;
    if (m_car != nullptr) {
        int const carId = static_cast<int>(m_car->GetParam().GetCarId());
        m_tilt = clMenuCarDispFrame::StandTilt(carId);
        clMatrix44f const model = ModelMatrix(carId);
        m_car->Update();
        m_car->SetMatrix(model);
        clMatrix44f shadow = model;
        shadow.m[13] -= clMenuCarDispFrame::SHADOW_DROP;
        m_shadow.SetMatrix(shadow);
    }
    m_anime.update();
}

}  // namespace nsSeqWaitRivalCar
