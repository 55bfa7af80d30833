#pragma once

#include "common/teSingleton.h"

// The front through which the sequences' 2-D layer reaches the window, with the screen fader.
//
// Stand-in until the sequence frame buffer and the sprite layer exist: the layer is drawn straight
// into the window, which bindSequence clears; the fader only counts the fades it was asked for.
class clGraphics : public teSingleton<clGraphics> {
public:
    clGraphics();
    ~clGraphics();

    void bindSequence();
    void unbindSequence() {}
    void flipSequence() {}
    void beginSprite() {}
    void endSprite() {}
    void drawSprites() {}
    void drawFader() {}

    // The fader's fade out (1.0, 1.0, 0.0, true).
    void setFade() { ++m_fades; }
    void stoppedBuffer(bool frozen) { m_frozen = frozen; }
    void setUseBuffer(bool use) { m_use_buffer = use; }

    bool isFrozen() const { return m_frozen; }
    bool isUseBuffer() const { return m_use_buffer; }
    int fadeCount() const { return m_fades; }

private:
    bool m_frozen = false;
    bool m_use_buffer = true;
    int m_fades = 0;
};
