#pragma once

#include "common/teSingleton.h"
#include "draw/clDrawScreen.h"

#include <GL/glew.h>

#include <memory>

class clFader;
class clFrameBufferObject;
class clSpriteManager;

// The front through which every sequence's 2-D layer reaches the window. Sequences draw into the
// sequence frame buffer (main size) between bindSequence and unbindSequence; once per frame
// flipSequence draws that picture as one full-window quad, then the top layer's sprites at window
// size. It owns the screen fader, can freeze the layer (keep the last picture while loading) and
// writes screenshots as 24-bit BMP files.
//
// Without the frame buffer manager (no OpenGL frame buffers) the layer is drawn straight into the
// window, as when the buffer is not used at the window's size.
class clGraphics : public teSingleton<clGraphics> {
public:
    static constexpr int SPRITE_ENTRIES = 512;

    clGraphics();
    ~clGraphics();
    clGraphics(clGraphics const&) = delete;
    clGraphics& operator=(clGraphics const&) = delete;

    void bindSequence();
    void unbindSequence();
    void flipSequence();
    void beginSprite();
    void endSprite();
    // Draws the sequence layer's sprites into the current target (the frame loop's step).
    void drawSprites();
    void drawFader();

    // The sequence frame buffer; null without the frame buffer manager.
    clFrameBufferObject* getBuffer() const { return m_buffer.get(); }
    // The texture reflections sample: the last finished picture of the sequence layer (0 without
    // the sequence frame buffer).
    GLuint getEnvironmentTexture() const;
    clSpriteManager* getSpriteManager() const { return m_sprites.get(); }
    clSpriteManager* getTopSpriteManager() const { return m_topSprites.get(); }
    clFader* getFader() const { return m_fader.get(); }
    // The common fade out of the watchers: setFade(1, 1, 0, true) on the screen fader.
    void setFade();

    // Set by default; a race scene clears it while it exists, and the flip then draws the layer's
    // picture with the state it finds (the scene has set it up) instead of saving and restoring
    // the whole render state around the quad.
    void setFullFlip(bool full) { m_full_flip = full; }
    bool isFullFlip() const { return m_full_flip; }
    void stoppedBuffer(bool frozen) { m_frozen = frozen; }
    bool isFrozen() const { return m_frozen; }
    void setUseBuffer(bool use) { m_use_buffer = use; }
    bool isUseBuffer() const { return m_use_buffer; }
    bool isSameSize() const { return m_same_size; }

    // Writes the window's picture from (left, bottom) to (right, top) as 24-bit BMP files: the
    // colours to colourPath and the depths as grey to depthPath; either may be null. The window's
    // own buffers are read even while a frame buffer is bound. The frame loop asks after its buffer
    // swap; the swap leaves the picture in the back buffer on the drivers the game runs on.
    // False when a requested file could not be written or the rectangle is empty.
    bool saveBufferBMP(char const* colourPath, char const* depthPath, int left, int bottom, int right,
                       int top);

private:
    bool usesBuffer() const;
    void drawTopLayer();
    void drawLayerQuad();

    bool m_frozen = false;
    bool m_full_flip = true;
    bool m_use_buffer = true;
    bool m_same_size = false;
    std::unique_ptr<clFrameBufferObject> m_buffer;
    std::unique_ptr<clSpriteManager> m_sprites;
    std::unique_ptr<clSpriteManager> m_topSprites;
    std::unique_ptr<clFader> m_fader;
    clDrawScreen m_screen;
};
