#pragma once

#include "common/clSpriteAnime.h"
#include "common/clSpriteAnimeDummyBox.h"
#include "common/clSpriteMask.h"

#include <memory>

class clSpriteManager;

// A masked picture placed by two looping animations: the image animation's placeholder places the
// picture, the mask animation's placeholder the mask.
class clSpriteMaskAnimeSimple {
public:
    clSpriteMaskAnimeSimple();
    clSpriteMaskAnimeSimple(clSpriteMaskAnimeSimple const&) = delete;
    clSpriteMaskAnimeSimple& operator=(clSpriteMaskAnimeSimple const&) = delete;

    // Starts both animations looping, hands their placeholders image and mask to the boxes and
    // takes one user of both pictures; the mask picture is clamped at its edges.
    void init(int imageAnime, int maskAnime, int image, int mask);
    // Steps both animations and lets them place the boxes.
    void update();
    void entry(clSpriteManager* manager) const;

    bool m_enabled = false;
    clSpriteAnime m_image_anime;
    clSpriteAnime m_mask_anime;
    clSpriteAnimeDummyBox m_image_box;
    clSpriteAnimeDummyBox m_mask_box;
    std::unique_ptr<clSpriteMask> m_mask;
};
