#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The entry list's shutter: hidden until the screen starts it, then closes once and holds. Draws
// as a batch of its own.
class clRacerShutter : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 87;

    clRacerShutter();
    ~clRacerShutter() override;

    // Starts the shutter from its first frame, also when it has run before.
    void AppearFirst() override;
    void Update() override;
    void Draw() override;
};
