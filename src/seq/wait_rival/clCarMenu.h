#pragma once

#include "common/clMatrix44f.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteAnimeDummyBox.h"
#include "effects/clShadowHandle.h"

#include <array>
#include <memory>

class clCarDisp2;

namespace nsSeqWaitRival {

// The player's own car standing still on the rival-car display, with the 2-D layout element
// (image 75 of animation 66) it stands in, replaced by a dummy box.
class clCarMenu {
public:
    static constexpr int ANIME = 66;
    static constexpr int PLACE_IMAGE = 75;

    explicit clCarMenu(std::unique_ptr<clCarDisp2> car);
    ~clCarMenu();
    clCarMenu(clCarMenu const&) = delete;
    clCarMenu& operator=(clCarMenu const&) = delete;

    // One frame: the pitch from the car id, the car and its shadow (3.0 lower) placed, the layout
    // animation advanced.
    void Update();
    // Scale, pitch about X, yaw about Y, base matrix, translation to the position.
    clMatrix44f WorldMatrix() const;
    // The stand pitch of a car id in degrees: car 2 -0.65, car 4 -1.03, every other car level.
    static float PitchDegrees(int carId);

    clCarDisp2* Car() const { return m_car.get(); }
    clSpriteAnime& Anime() { return m_anime; }

    clShadowHandle m_shadow;
    float m_scale = 1.0f;
    std::array<float, 3> m_position{};
    float m_pitch = 0.0f;  // degrees
    float m_yaw = 0.0f;    // degrees
    clMatrix44f m_base = clMatrix44f::Identity();

private:
    std::unique_ptr<clCarDisp2> m_car;
    clSpriteAnime m_anime;
    clSpriteAnimeDummyBox m_place;
};

}  // namespace nsSeqWaitRival
