#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The profile window's mate counter: two digits whose colour grows with the rank (white, bronze,
// silver), or the animation's own figures for 100 and more. The rank is m_state.
class clFriendCount : public cl2DAnimeBase {
public:
    clFriendCount(int rank, int count);
    ~clFriendCount() override;

    // Plays rank r's entrance, then its loop.
    void Change(int rank) override;
    void Update() override;
    void Draw() override;
};
