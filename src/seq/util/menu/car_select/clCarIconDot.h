#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The track of eight dots with the highlight that slides to the car slot under the cursor; the
// icons are drawn where their dots are. The current slot is m_state.
class clCarIconDot : public cl2DAnimeBase {
public:
    clCarIconDot();
    ~clCarIconDot() override;

    // Plays one highlight step towards slot n (0-7), also when the cursor jumps several slots.
    void Change(int n) override;
    void Update() override;
    void Draw() override;
};
