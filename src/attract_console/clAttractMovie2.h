#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The second attract movie: hidden until the replay nears its end, then plays 200 frames over the
// city background that the attract state's background selector chooses.
class clAttractMovie2 : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 4;
    static constexpr int BACKGROUND_PLACEHOLDER = 707;
    static constexpr int PLAY_FRAMES = 200;
    static int const img_id[2];  // the city backgrounds of selector 0 and 1

    // Clamps the attract state's background selector to 0..1 and writes it back.
    clAttractMovie2();
    ~clAttractMovie2() override;

    void Play();
    void Update() override;
    void Draw() override;
};
