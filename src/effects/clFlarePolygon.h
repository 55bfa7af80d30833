#pragma once

#include "draw/DrawPolygon.h"
#include "draw/clDrawPolygonFixed.h"

#include <cstdint>

// One sprite of the lens flare: four 50 x 50 quads around its centre whose texture coordinates
// mirror one quarter image into the four quadrants (with repeat wrapping, -0.99 reads as 0.01).
class clFlarePolygon {
public:
    static constexpr int VERTEX_COUNT = 16;
    static constexpr int BASE_SIZE = 100;  // pixels at a scale of 1

    clFlarePolygon();
    ~clFlarePolygon() = default;

    // texture: the GL name, -1 when its file could not be loaded (the sprite is drawn untextured).
    void Setup(std::int32_t texture, std::int32_t size, clVector4f const& colour, float factor);
    // Places the sprite on the line from the sun through the flare centre.
    void Place(int sunX, int sunY, int centreX, int centreY);
    // The sprite's quads under the current matrices, scaled to its size around its centre.
    void Draw() const;

    std::int32_t GetSize() const { return m_size; }
    std::int32_t GetX() const { return m_x; }
    std::int32_t GetY() const { return m_y; }
    std::int32_t GetTexture() const { return m_texture; }
    float GetFactor() const { return m_factor; }
    clDrawPolygonFixed<VERTEX_COUNT, DrawPolygon::stVertex> const& GetPolygon() const { return m_polygon; }

private:
    std::int32_t m_size = BASE_SIZE;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_texture = -1;
    float m_factor = 0.0f;
    clDrawPolygonFixed<VERTEX_COUNT, DrawPolygon::stVertex> m_polygon;
};
