#pragma once

class clSpriteAnimeDummyBox;
class clSpriteManager;

// One picture drawn through a mask picture, each placed by a dummy box that an animation feeds:
// the mask lies on the screen exactly where its box puts it and cuts the picture's alpha there.
class clSpriteMask {
public:
    clSpriteMask() = default;

    // Stores the pictures and their boxes (both required) and enables the mask.
    void init(int image, int mask, clSpriteAnimeDummyBox const* imageBox, clSpriteAnimeDummyBox const* maskBox);
    // Enters the masked sprite into manager (null: the default sprite manager) when enabled.
    void entry(clSpriteManager* manager) const;

    bool m_enabled = false;
    int m_image = 0;
    int m_mask = 0;
    clSpriteAnimeDummyBox const* m_image_box = nullptr;
    clSpriteAnimeDummyBox const* m_mask_box = nullptr;
};
