#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The name logo of the car slot under the cursor; the current slot is m_state. The screen sets
// the starting slot and the closing segment itself.
class clCarLogo : public cl2DAnimeBase {
public:
    clCarLogo();
    ~clCarLogo() override;

    // The current logo leaves as slot n's arrives.
    void Change(int n) override;
    void Decide() override;
    void Update() override;
    void Draw() override;
};
