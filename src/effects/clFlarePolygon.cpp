/*
 * Draws one flare sprite from sixteen fixed corners. The constructor copies the corners once;
 * Setup gives size, colour, texture and factor, Place turns sun and centre into a position, and
 * Draw puts size and position into a model matrix, so the corners are never rewritten.
 */
#include "effects/clFlarePolygon.h"

#include "graphics/clMatrixStack.h"

namespace {

// Quadrants in drawing order; each lists its corners (x, y, u, v).
DrawPolygon::stVertex const QUADS[clFlarePolygon::VERTEX_COUNT] = {
    {-50, -50, -0.01f, 0.99f}, {-50, 0, -0.01f, 0.01f}, {0, 0, -0.99f, 0.01f},  {0, -50, -0.99f, 0.99f},
    {0, -50, 0.01f, 0.99f},    {0, 0, 0.01f, 0.01f},    {50, 0, 0.99f, 0.01f},  {50, -50, 0.99f, 0.99f},
    {-50, 0, -0.01f, -0.99f},  {-50, 50, -0.01f, -0.01f}, {0, 50, -0.99f, -0.01f}, {0, 0, -0.99f, -0.99f},
    {0, 0, 0.01f, -0.99f},     {0, 50, 0.01f, -0.01f},  {50, 50, 0.99f, -0.01f}, {50, 0, 0.99f, -0.99f},
};

}  // namespace

clFlarePolygon::clFlarePolygon() {
    m_polygon.type = DrawPolygon::DRAW_QUADS;
    m_polygon.depthTest = false;
    for (int i = 0; i < VERTEX_COUNT; ++i) m_polygon.vertex[i] = QUADS[i];
}

void clFlarePolygon::Setup(std::int32_t texture, std::int32_t size, clVector4f const& colour, float factor) {
    m_texture = texture;
    m_size = size;
    m_factor = factor;
    m_polygon.color = colour;
    m_polygon.texture = texture > 0 ? static_cast<GLuint>(texture) : 0;
}

// Factor 0 lands on the sun, 1 on the centre, and more goes past it: sun x 100, centre x 400 and
// factor 1.5 give 100 + 450 = 550.
void clFlarePolygon::Place(int sunX, int sunY, int centreX, int centreY) {
    m_x = static_cast<std::int32_t>(static_cast<float>(sunX) + m_factor * static_cast<float>(centreX - sunX));
    m_y = static_cast<std::int32_t>(static_cast<float>(sunY) + m_factor * static_cast<float>(centreY - sunY));
}

// Overwrites the model matrix and leaves it so; the caller must push and pop the stack. Size 360
// gives a scale of 3.6.
void clFlarePolygon::Draw() const {
    clMatrixStack& ms = *clMatrixStack::getInstance();
    float const scale = static_cast<float>(m_size) / static_cast<float>(BASE_SIZE);
    clMatrix44f model = clMatrix44f::Identity();
    model[0] = scale;
    model[5] = scale;
    model[12] = static_cast<float>(m_x);
    model[13] = static_cast<float>(m_y);
    ms.LoadMatrix(MATRIX_MODEL, model);
    m_polygon.draw();
}
