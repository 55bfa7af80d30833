#pragma once

#include "draw/DrawMath.h"

#include <memory>

class clFrameBufferObject;

// The soft particle layers at a fraction of the screen's resolution. Bind copies the finished
// scene's colour and depth into a small buffer (the large one during the countdown, when the
// start smoke fills the screen) and leaves it bound with the particle program, so that particles
// drawn now are hidden by the scenery in front of them; Unbind blurs the result into a third
// buffer; Flip lays the blurred image over the scene wherever a particle left some alpha.
// Whoever draws into the buffer between Bind and Unbind may tell SetDrawnArea where on the screen
// all of it lies: Flip then touches only that part (with the blur's and the filters' reach around
// it), and nothing for an empty area, since everywhere else the blurred alpha is 0 and the pass
// would change nothing. Without it Flip covers the whole screen.
class clReductionBuffer {
public:
    clReductionBuffer();
    ~clReductionBuffer();
    clReductionBuffer(clReductionBuffer const&) = delete;
    clReductionBuffer& operator=(clReductionBuffer const&) = delete;

    // rate: the tone rate, which darkens or lightens the particles with the picture.
    void Bind(clFrameBufferObject& scene, float rate);
    // The screen area (normalised device coordinates) of everything drawn into the bound buffer.
    void SetDrawnArea(nsDrawMath::stScreenArea const& area);
    void Unbind();
    void Flip();

    // The buffer in use; null without the frame-buffer manager.
    clFrameBufferObject* GetBuffer() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
