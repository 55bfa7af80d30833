#pragma once

#include "common/clSpriteRootEntry.h"

// A sprite placed by a position, a scale, a pivot and a rotation; its quad is the image's layout
// size. The fader, fonts and simple screens use it.
class clSpriteEntry : public clSpriteRootEntry {
public:
    void applyUser() override;

    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;  // the corners' z; the sort key is m_depth
    float m_scale_x = 1.0f;
    float m_scale_y = 1.0f;
    // Fractions of the image: (0, 0) its top-left corner, (0.5, 0.5) its centre.
    float m_pivot_x = 0.0f;
    float m_pivot_y = 0.0f;
    float m_rotate = 0.0f;  // radians; positive turns clockwise on the screen (y runs down)
};
