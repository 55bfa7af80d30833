#pragma once

// Anything that can take the place of an element of an animation: the animation tells it, at
// every draw, where the element would have been drawn, instead of drawing the element.
// Objects are never deleted through this interface.
class clSpriteAnimeReplace {
public:
    // True: the object takes the whole matrix through setMatrix; false: scale and position.
    virtual bool isMatrixType() const { return false; }
    // m holds (a, c, tx, b, d, ty): x' = a x + c y + tx, y' = b x + d y + ty.
    virtual void setMatrix(float const* m) { (void)m; }
    virtual void setScale(float x, float y) = 0;
    virtual void setPosition(float x, float y) = 0;
    virtual void setZ(float z) = 0;
    // Multipliers with 256 = 1.0, offsets in 1/256 of a channel.
    virtual void setColorTransform(int mulR, int mulG, int mulB, int mulA, int addR, int addG, int addB,
                                   int addA) = 0;

protected:
    clSpriteAnimeReplace() = default;
    clSpriteAnimeReplace(clSpriteAnimeReplace const&) = default;
    clSpriteAnimeReplace& operator=(clSpriteAnimeReplace const&) = default;
    ~clSpriteAnimeReplace() = default;
};
