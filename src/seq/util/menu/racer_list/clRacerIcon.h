#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The picture of one racer in the entry list, looping or standing still for its whole life. The
// car's shade is never drawn; where the car picture sits is recorded in m_dummy_box for the screen
// to fill. Draws as a batch of its own.
class clRacerIcon : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 86;
    static constexpr int SHADE_PLACEHOLDER = 560;
    static constexpr int CAR_PLACEHOLDER = 159;
    static constexpr int STILL_FRAME = 250;

    explicit clRacerIcon(bool loop);
    ~clRacerIcon() override;

    void Update() override;
    void Draw() override;
};
