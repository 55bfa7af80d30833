/*
 * Keeps the latest frame time and map drawing time in milliseconds and paints each as a filled bar
 * over a half-transparent background. SetDrawFlag chooses the bars; Update then reads the
 * performance monitor, and Draw paints what was stored last. With no bar chosen, both return at
 * once. Draw borrows the viewport, the matrices and the render state from the scene and gives them
 * back before it returns.
 */
#include "seq/util/clRacePerformanceBar.h"

#include "common/MathUtil.h"
#include "common/clMatrix44f.h"
#include "system/clPerformanceMonitor.h"
#include "system/clPerformanceSection.h"
#include "draw/clDrawPolygonFixed.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"

#include <GL/glew.h>

#include <algorithm>

namespace {

constexpr float BAR_WIDTH = 15.0f;
// Three more than BAR_WIDTH, so that the two bars keep a gap on narrow screens.
constexpr float MIN_STEP = 18.0f;
clVector4f const BACKGROUND(0.2f, 0.2f, 0.2f, 0.5f);
clVector4f const RED(0.6f, 0.2f, 0.2f, 1.0f);
clVector4f const YELLOW(0.6f, 0.6f, 0.2f, 1.0f);
clVector4f const BLUE(0.2f, 0.2f, 0.6f, 1.0f);

// The corners go round the rectangle; a crossing order would fold the quad over itself.
void Quad(float left, float top, float right, float bottom, clVector4f const& colour) {
    clDrawPolygonFixed<4, DrawPolygon::stVertex> quad;
    quad.type = DrawPolygon::DRAW_QUADS;
    quad.color = colour;
    quad.vertex[0] = {left, top, 0.0f, 0.0f};
    quad.vertex[1] = {left, bottom, 0.0f, 0.0f};
    quad.vertex[2] = {right, bottom, 0.0f, 0.0f};
    quad.vertex[3] = {right, top, 0.0f, 0.0f};
    quad.draw();
}

}  // namespace

// Each bit's number is the bar's index, which IsDraw relies on when it tests 1 << bar: both bars
// on gives 3.
void clRacePerformanceBar::SetDrawFlag(bool frame, bool map) {
    m_flags = (frame ? 1u : 0u) | (map ? 2u : 0u);
}

// A number other than MAP_BAR goes to the frame's slot, as in GetValue, so the index stays within
// the array.
void clRacePerformanceBar::SetValue(int bar, float milliseconds) {
    m_values[bar == MAP_BAR ? 1 : 0] = milliseconds;
}

void clRacePerformanceBar::Update() {
    clPerformanceMonitor const* const monitor = clPerformanceMonitor::getInstance();
    // The stored values stay as they were when no bar is on or there is no monitor.
    if (m_flags == 0 || monitor == nullptr) return;
    m_values[0] = static_cast<float>(monitor->LastTime(clPerformanceSection::FRAME) * 1000.0);
    // The map's opaque and translucent draws are timed as two sections, so its bar shows their
    // sum, converted from seconds.
    m_values[1] = static_cast<float>(
        (monitor->LastTime(clPerformanceSection::MAP_DRAW) + monitor->LastTime(clPerformanceSection::MAP_DRAW_ALPHA)) *
        1000.0);
}

clVector4f clRacePerformanceBar::ValueColour(int bar, float milliseconds) {
    float const red = bar == MAP_BAR ? MAP_RED_MS : FRAME_RED_MS;
    float const yellow = bar == MAP_BAR ? MAP_YELLOW_MS : FRAME_YELLOW_MS;
    // The higher threshold is tested first, and a value equal to a threshold already takes its
    // colour. A frame of 17 ms is yellow, one of 18.2 ms red.
    if (milliseconds >= red) return RED;
    if (milliseconds >= yellow) return YELLOW;
    return BLUE;
}

// On a 1280 by 720 screen the step is 38.4: the frame bar starts at x 1216 and the map bar to its
// left at 1177.6, both from y 72 to 468. Below a width of 600 the minimum step takes over.
clRacePerformanceBar::stRect clRacePerformanceBar::BarRect(int bar, float screenWidth, float screenHeight) {
    float const step = std::max(0.03f * screenWidth, MIN_STEP);
    float const left = 0.95f * screenWidth - static_cast<float>(bar) * step;
    return {left, 0.1f * screenHeight, left + BAR_WIDTH, 0.65f * screenHeight};
}

void clRacePerformanceBar::Draw() const {
    if (m_flags == 0) return;
    clRenderState& rs = *clRenderState::getInstance();
    clMatrixStack& ms = *clMatrixStack::getInstance();
    float const width = static_cast<float>(SCREEN_W);
    float const height = static_cast<float>(SCREEN_H);
    clAppSystem const* const system = clAppSystem::getInstance();
    // Without an application system a period of 1/60 s is assumed, about 16.7 ms.
    float const periodMs = (system != nullptr ? system->getFrameSec() : 1.0f / 60.0f) * 1000.0f;

    // The scene may have left its 3-D view's viewport: the bars lie on the whole screen.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, SCREEN_W, SCREEN_H);
    rs.Push();
    ms.PushAll();
    clMatrix44f ortho;
    CreateOrtho2DMatrix(&ortho, 0.0f, width, height, 0.0f);
    ms.LoadMatrix(MATRIX_PROJECTION, ortho);
    ms.LoadIdentity(MATRIX_VIEW);
    ms.LoadIdentity(MATRIX_MODEL);
    // The background's alpha of 0.5 needs blending, so it is set on a copy of the current colour
    // state; the Pop below brings the former state back.
    stColorState colour = rs.GetColorState();
    colour.b.is_color_blend = 1;
    colour.b.is_blend_separate = 0;
    colour.blend_func_src = GL_SRC_ALPHA;
    colour.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
    rs.SetColorState(colour);
    for (int bar = FRAME_BAR; bar <= MAP_BAR; ++bar) {
        if (IsDraw(bar)) DrawBar(bar, width, height, periodMs);
    }
    ms.PopAll();
    rs.Pop();
    ms.SetRenderMatrix();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void clRacePerformanceBar::DrawBar(int bar, float screenWidth, float screenHeight, float periodMs) const {
    stRect const r = BarRect(bar, screenWidth, screenHeight);
    Quad(r.left, r.top, r.right, r.bottom, BACKGROUND);
    // The fill divides by the period, so without a positive one the background stands alone.
    if (periodMs <= 0.0f) return;
    float const value = GetValue(bar);
    // Half a period fills half the bar. The height isn't limited, so a value longer than the
    // period rises above the background.
    float const top = r.bottom - (r.bottom - r.top) * value / periodMs;
    Quad(r.left, top, r.right, r.bottom, ValueColour(bar, value));
}
