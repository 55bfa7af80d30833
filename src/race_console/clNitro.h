#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// One nitro shot of the gauge. Its state (m_state) says what the shot shows:
// 0 burning, 1 in stock while another burns, 2 used while another burns, 3 just burnt out,
// 4 in stock after a burn, 5 used after a burn. Change plays the state's transition, then Update
// its loop.
class clNitro : public cl2DAnimeBase {
public:
    static constexpr int STATE_MAX = 5;

    explicit clNitro(int x);  // x: the shot's offset in px
    ~clNitro() override;

    void Change(int state) override;
    void Update() override;
    void Draw() override;
};
