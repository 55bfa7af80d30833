#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The looping PIN information message of the car-select screen, faded in once over its first
// second (64 updates at 60 frames per second, 32 at 30).
class clPinInfoScroll : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 47;
    static constexpr int OPAQUE = 256;

    clPinInfoScroll();
    ~clPinInfoScroll() override;
    void AppearFirst() override;
    void Update() override;
    void Draw() override;

    int getAlpha() const { return m_alpha; }

private:
    int m_alpha = 0;  // 0..256, the colour transform's alpha multiplier
};
