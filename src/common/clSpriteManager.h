#pragma once

#include "common/clVector4f.h"

#include <GL/glew.h>

#include <vector>

// The queue of 2-D quads through which a layer reaches its target: a frame is opened with begin,
// filled with entries, closed with end (which orders the quads by depth, larger depths first) and
// drawn with draw.
//
// This is the small stand-in that serves until the sprite layer with its image table, entry kinds
// and shaders exists: an entry is a quad given directly in layer pixels (origin at the top left,
// y downwards) with a GL texture or none, a colour and a depth; quads are drawn one by one with
// normal alpha blending.
class clSpriteManager {
public:
    struct stQuad {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        GLuint texture = 0;  // 0: a flat quad in the colour
        clVector4f color{1.0f, 1.0f, 1.0f, 1.0f};
        float depth = 0.0f;
    };

    explicit clSpriteManager(int entries);
    ~clSpriteManager() = default;
    clSpriteManager(clSpriteManager const&) = delete;
    clSpriteManager& operator=(clSpriteManager const&) = delete;

    void begin();
    void end();
    // Queues a quad; false when the frame is not open or the pool is full.
    bool entry(stQuad const& quad);
    // Draws the closed frame's quads over a layer of width x height pixels (0, 0: the current
    // viewport's size) into the current target.
    void draw(int width, int height, int, int);

    int getCapacity() const { return m_capacity; }
    int getCount() const { return static_cast<int>(m_quads.size()); }
    bool isOpen() const { return m_open; }
    std::vector<stQuad> const& getQuads() const { return m_quads; }

private:
    int m_capacity;
    bool m_open = false;
    std::vector<stQuad> m_quads;
};
