#pragma once

#include "common/clSpriteAnimeReplace.h"

// Takes an element's place only to record it, so that its owner (a widget) can read where the
// designers put the placeholder. Owners read the members directly.
class clSpriteAnimeDummyBox : public clSpriteAnimeReplace {
public:
    bool isMatrixType() const override { return true; }
    // Stores (a, c, tx, b, d, ty); position becomes (tx, ty) and scale (a, d).
    void setMatrix(float const* m) override;
    void setScale(float x, float y) override;
    void setPosition(float x, float y) override;
    void setZ(float) override {}
    void setColorTransform(int mulR, int mulG, int mulB, int mulA, int addR, int addG, int addB, int addA) override;

    float m_matrix[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // a, c, tx, b, d, ty
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_scale_x = 1.0f;
    float m_scale_y = 1.0f;
    int m_color[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // multipliers r, g, b, a, then offsets
};
