/*
 * Keeps a short window-space history of each tail light and draws it as a ribbon that narrows and
 * fades towards its old end. DrawTailLight runs the path for one light: it projects the light,
 * feeds the result to SampleTrail, has TrailPoints smooth the live samples and turn them back into
 * world positions, and emits a triangle strip. AgeTrails runs apart from drawing; it fades the
 * samples and eases glowLevel towards the glowTarget that SampleTrail moves. Samples are stored
 * newest first, and both the shifting and the counting rely on that order.
 */
#include "effects/clCarLightDrawObject.h"

#include "common/FastMath.h"
#include "common/MathUtil.h"
#include "effects/clCarEffectData.h"
#include "graphics/clMatrixStack.h"
#include "common/ScreenSize.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float GLOW_STEP = 0.1f;
constexpr int FADE_START = 7;  // a sample holds level 1 through age 6, then fades
constexpr int DEAD_AGE = 10;
constexpr float DEGREE = 0.017453292f;

}  // namespace

clCarLightDrawObject::clCarLightDrawObject(clCarEffectData const& data) {
    headMatrix.fill(clMatrix44f::Identity());
    tailMatrix.fill(clMatrix44f::Identity());
    // Serves as a half-width: DrawTailLight moves both edges out by it, so a ribbon at level 1 is
    // twice this wide.
    for (int i = 0; i < TAIL_POINTS; ++i) trailWidth[static_cast<std::size_t>(i)] = data.GetTailLightParam(i).ScaleY;
}

void clCarLightDrawObject::SampleTrail(int j, clVector3f const& window, bool onScreen) {
    std::size_t const p = static_cast<std::size_t>(j);
    float& glow = glowTarget[p];
    if (!onScreen) {
        // Off screen the samples stay untouched and simply age away; only the glow target sinks.
        glow = std::max(glow - GLOW_STEP, 0.0f);
        return;
    }
    std::array<stSample, SAMPLES>& samples = trail[p];
    float const dx = window.x - lastScreenPos[p].x;
    float const dy = window.y - lastScreenPos[p].y;
    // The distance runs from the last stored step, not from the last call, so slow drift adds up:
    // at 2 pixels a call the squares are 4, then 16, and the second call stores a new sample.
    if (dx * dx + dy * dy < MIN_MOVE_SQUARED) {
        samples[0] = stSample{window, 1.0f, 0};
        // A light standing still keeps no trail once the sample behind it has faded.
        if (samples[1].level <= 0.0f) samples[0] = stSample{window, 0.0f, -1};
        glow = std::max(glow - GLOW_STEP, 0.0f);
        return;
    }
    // Copying from the back keeps the overlapping ranges intact; the oldest sample drops off the
    // end.
    std::copy_backward(samples.begin(), samples.end() - 1, samples.end());
    samples[0] = stSample{window, 1.0f, 0};
    lastScreenPos[p] = window;
    glow = std::min(glow + GLOW_STEP, 1.0f);
}

int clCarLightDrawObject::TrailPoints(int j, clMatrix44f const& view, clMatrix44f const& projection,
                                      int const* viewport, std::array<stTrailPoint, SAMPLES>* out) {
    std::array<stSample, SAMPLES> const& samples = trail[static_cast<std::size_t>(j)];
    int c = 0;
    while (c < SAMPLES && samples[static_cast<std::size_t>(c)].level > 0.0f) ++c;
    if (c < 3) return 0;
    // The oldest live sample is left out of the curve, so the minimum of three samples gives it
    // two points.
    int const n = c - 1;
    curve.SetCount(n);
    for (int i = 0; i < n; ++i) {
        clVector3f const& s = samples[static_cast<std::size_t>(i)].screenPos;
        float const point[3] = {s.x, s.y, s.z};
        curve.SetPoint(i, point);
    }
    for (int k = 0; k < c; ++k) {
        float at[3] = {};
        // The parameter stops short of 1: with c = 4 the curve has three points and is read at 0,
        // 0.25, 0.5 and 0.75. Only positions are smoothed; the level is still that of sample k.
        curve.Evaluate(static_cast<float>(k) / static_cast<float>(c), at);
        stTrailPoint& point = (*out)[static_cast<std::size_t>(k)];
        point.window = clVector3f(at[0], at[1], at[2]);
        point.level = samples[static_cast<std::size_t>(k)].level;
        float wx = 0.0f;
        float wy = 0.0f;
        float wz = 0.0f;
        UnProjectPosition(at[0], at[1], at[2], view, projection, viewport, &wx, &wy, &wz);
        point.world = clVector3f(wx, wy, wz);
    }
    return c;
}

void clCarLightDrawObject::AgeTrails() {
    for (int j = 0; j < TAIL_POINTS; ++j) {
        std::size_t const p = static_cast<std::size_t>(j);
        // A point whose node is off is frozen: neither its samples nor its glow change until the
        // node is on again.
        if (!tailNodeFlag[p]) continue;
        for (stSample& sample : trail[p]) {
            if (sample.age < 0) continue;
            int const age = ++sample.age;
            // Sets an exact zero, because the sine may leave a tiny rest at age 9 and TrailPoints
            // counts anything above 0 as live.
            if (age >= DEAD_AGE) {
                sample.level = 0.0f;
            } else if (sample.level > 0.0f && age >= FADE_START) {
                // The quarter turn added below makes the sine a cosine: age 7 gives 30 degrees and
                // level 0.87, age 8 gives 60 and 0.5, age 9 gives 90 and nearly 0.
                float const degrees = std::min(static_cast<float>(age - 6) * 30.0f, 90.0f);
                sample.level = fsin(degrees * DEGREE + 1.570796f);
            } else {
                sample.level = 1.0f;
            }
            if (sample.level <= 0.0f) sample.screenPos = clVector3f();
        }
        // Closes a twentieth of the gap per call: towards a target of 1 the glow goes 0, 0.05,
        // 0.0975 and so on.
        glowLevel[p] += (glowTarget[p] - glowLevel[p]) * 0.05f;
    }
}

// lastScreenPos is kept, so the next sample is still measured against the position from before the
// reset.
void clCarLightDrawObject::ResetTrails() {
    for (std::size_t p = 0; p < trail.size(); ++p) {
        for (stSample& sample : trail[p]) {
            if (sample.level < 0.0f) break;
            sample.age = -1;
            sample.level = 0.0f;
        }
        glowLevel[p] = 0.0f;
        glowTarget[p] = 0.0f;
    }
}

void clCarLightDrawObject::DrawTailLight(int j) {
    if (!tailDrawFlag || j < 0 || j >= TAIL_POINTS || !tailNodeFlag[static_cast<std::size_t>(j)]) return;
    clMatrixStack* const ms = clMatrixStack::getInstance();
    if (ms == nullptr) return;
    clMatrix44f const view = ms->GetMatrix(MATRIX_VIEW);
    clMatrix44f const projection = ms->GetMatrix(MATRIX_PROJECTION);
    int const viewport[4] = {0, 0, SCREEN_RENDER_W, SCREEN_RENDER_H};
    clMatrix44f const modelView = MultiplyMatrix(view, tailMatrix[static_cast<std::size_t>(j)]);
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;
    // A point in the camera plane cannot be projected: it counts as off screen.
    bool const projected = ProjectPosition(0.0f, 0.0f, 0.0f, modelView, projection, viewport, &x, &y, &depth) != 0;
    bool const onScreen = projected && std::isfinite(x) && std::isfinite(y) && depth >= 0.0f && depth <= 1.0f;
    // Sampling is part of drawing, so a light that is switched off gains no samples, while one
    // that left the screen still draws what remains of its trail.
    SampleTrail(j, clVector3f(x, y, depth), onScreen);

    std::array<stTrailPoint, SAMPLES> points;
    int const c = TrailPoints(j, view, projection, viewport, &points);
    if (c == 0) return;
    // The inverse of the view is the camera's world matrix; its first two columns are the camera's
    // right and up axes.
    clMatrix44f const camera = view.inverse();
    clVector3f right(camera[0], camera[1], camera[2]);
    clVector3f up(camera[4], camera[5], camera[6]);
    auto const normalise = [](clVector3f v) {
        float const l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return l > 0.0f ? clVector3f(v.x / l, v.y / l, v.z / l) : v;
    };
    right = normalise(right);
    up = normalise(up);
    float const width = trailWidth[static_cast<std::size_t>(j)];
    glBegin(GL_TRIANGLE_STRIP);
    for (int k = 0; k < c; ++k) {
        stTrailPoint const& point = points[static_cast<std::size_t>(k)];
        // Fades along the ribbon on top of the level: with c = 4 and all levels 1 the alphas are
        // 0.5, 0.375, 0.25 and 0.125.
        float const a = point.level * (0.5f / static_cast<float>(c)) * static_cast<float>(c - k);
        glColor4f(1.0f, 1.0f, 1.0f, a);
        // The oldest point is a single vertex that closes the strip in a tip; stopping here also
        // keeps k + 1 within the c filled points.
        if (k == c - 1) {
            glTexCoord2f(1.0f, 0.5f);
            glVertex3f(point.world.x, point.world.y, point.world.z);
            break;
        }
        stTrailPoint const& next = points[static_cast<std::size_t>(k + 1)];
        float dx = next.window.x - point.window.x;
        float dy = next.window.y - point.window.y;
        float const l = std::sqrt(dx * dx + dy * dy);
        if (l > 0.0f) {
            dx /= l;
            dy /= l;
        }
        // The window direction turned by 90 degrees, (-dy, dx), laid onto the camera axes, so the
        // ribbon faces the viewer. Two coinciding points give a zero offset and a pinched ribbon,
        // not a division by zero.
        clVector3f const o = normalise(clVector3f(-dy * right.x + dx * up.x, -dy * right.y + dx * up.y,
                                                  -dy * right.z + dx * up.z));
        float const h = width * point.level;
        float const u = k == 0 ? 0.0f : 0.5f;
        glTexCoord2f(u, 0.0f);
        glVertex3f(point.world.x + h * o.x, point.world.y + h * o.y, point.world.z + h * o.z);
        glTexCoord2f(u, 1.0f);
        glVertex3f(point.world.x - h * o.x, point.world.y - h * o.y, point.world.z - h * o.z);
    }
    glEnd();
}
