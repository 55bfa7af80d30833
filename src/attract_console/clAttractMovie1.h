#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The first attract movie: plays once to its last frame and holds it, showing one of eight photo
// sets chosen by the attract state's photo-set index.
class clAttractMovie1 : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 1;
    static constexpr int SETS = 8;
    // The placeholders each set fills: face, blur, small picture, background.
    static constexpr int PLACEHOLDERS[4] = {860, 859, 591, 709};
    static int const atr_fade_img[SETS];
    static int const atr_blur_img[SETS];
    static int const atr_s_img[SETS];
    static int const atr_bg_img[SETS];

    clAttractMovie1();
    ~clAttractMovie1() override;

    void Update() override;
    void Draw() override;

    // The set an index chooses: below 0 the last set, above the last set the first.
    static int PhotoSet(int index);
};
