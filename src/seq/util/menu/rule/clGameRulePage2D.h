#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// A page of the rules shown before a race: its entrance plays from construction, AppearFirst loops
// its middle part while the page is read, Decide plays its exit. The page's animation tells its
// owner when a part has played (isBound). The three pages differ only in their animation file.
class clGameRulePage2D : public cl2DAnimeBase {
public:
    static constexpr int ENTRANCE_FIRST = 0;
    static constexpr int ENTRANCE_FRAMES = 35;
    static constexpr int LOOP_FIRST = 35;
    static constexpr int LOOP_FRAMES = 70;
    static constexpr int EXIT_FIRST = 105;
    static constexpr int EXIT_FRAMES = 15;

    explicit clGameRulePage2D(int anime);
    ~clGameRulePage2D() override;

    void AppearFirst() override;
    void Decide() override;
    void Update() override;
    void Draw() override;
};
