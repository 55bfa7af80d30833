#pragma once

#include "common/clMatrix44f.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteAnimeDummyBox.h"
#include "effects/clShadowHandle.h"

#include <array>
#include <memory>

class clCarDisp2;

namespace nsSeqWaitRivalCar {

// The rival car on the battle rule screen's turntable, with the 2-D layout element (image 75 of
// animation 66) it stands in: a dummy box takes that element's place, so the record learns where
// the layout puts the car.
class clCarMenu {
public:
    static constexpr int ANIME = 66;
    static constexpr int PLACE_IMAGE = 75;
    static constexpr float TURN_STEP = 0.1f;  // degrees per 1/60 s

    explicit clCarMenu(std::unique_ptr<clCarDisp2> car);
    ~clCarMenu();
    clCarMenu(clCarMenu const&) = delete;
    clCarMenu& operator=(clCarMenu const&) = delete;

    // One frame of the turntable: the yaw grows by 0.1 degrees times the frame factor; the car
    // stands tilted by its id; the car, its shadow (3.0 lower) and the layout animation advance.
    void Turn(float framePer);
    // The model matrix for row vectors: scale, the stand tilt about X, the yaw about Y, the base
    // matrix, the translation to the offset.
    clMatrix44f ModelMatrix(int carId) const;

    clCarDisp2* Car() const { return m_car.get(); }
    clSpriteAnime& Anime() { return m_anime; }
    clSpriteAnimeDummyBox const& Place() const { return m_place; }

    clShadowHandle m_shadow;
    float m_scale = 1.0f;
    std::array<float, 3> m_offset{};  // read by the layout; not applied to the car
    float m_tilt = 0.0f;              // radians
    float m_yaw = 0.0f;               // degrees
    clMatrix44f m_base = clMatrix44f::Identity();

private:
    std::unique_ptr<clCarDisp2> m_car;
    clSpriteAnime m_anime;
    clSpriteAnimeDummyBox m_place;
};

}  // namespace nsSeqWaitRivalCar
