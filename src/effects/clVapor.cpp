#include "effects/clVapor.h"

#include "effects/clStripVertices.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float AGE_FADE = 0.05f;
constexpr float TEX_V_STEP = 0.25f;
constexpr float WOBBLE_PHASE_STEP = 0.1f;
constexpr float NEAR_OTHER = 250.0f;  // squared distance to the own car that strikes a point out
constexpr float NEAR_OWN = 150.0f;    // squared distance within which the outline is tested
constexpr float GREY = 0.8f;
constexpr int FADE_FROM = 50;   // the vertex from which a long ribbon fades out
constexpr int FADE_TO = 100;
constexpr float FADE_SPAN = 45.0f;

int EvenCapacity(int capacity) {
    int const c = std::max(capacity, 2);
    return c % 2 == 0 ? c : c + 1;
}

}  // namespace

clVapor::clVapor(int capacity, clCarDispInterface const* /*car*/, bool isOwnCar)
    : m_capacity(EvenCapacity(capacity)),
      m_isOwnCar(isOwnCar),
      m_points(static_cast<std::size_t>(m_capacity)),
      m_halfWidth(isOwnCar ? OWN_HALF_WIDTH : OTHER_HALF_WIDTH),
      m_baseAlphas(static_cast<std::size_t>(m_capacity), 0.0f) {}

int clVapor::Wrap(int i) const {
    int const r = i % m_capacity;
    return r < 0 ? r + m_capacity : r;
}

void clVapor::Write(stVertexData const& point, float baseAlpha) {
    m_points[static_cast<std::size_t>(m_writeIndex)] = point;
    m_baseAlphas[static_cast<std::size_t>(m_writeIndex)] = baseAlpha;
    m_writeIndex = Wrap(m_writeIndex + 1);
}

void clVapor::AddData(float alpha, clMatrix44f const& frame, clMatrix44f const& /*secondFrame*/, int /*node*/,
                      clVector3f const& /*position*/, float sign, float angle, float baseAlpha) {
    float const s = std::sin(angle);
    float const c = std::cos(angle);
    clVector3f const offset(m_halfWidth * (c * frame[0] + s * frame[4]), m_halfWidth * (c * frame[1] + s * frame[5]),
                            m_halfWidth * (c * frame[2] + s * frame[6]));
    stVertexData first;
    first.position = {frame[12] + offset.x, frame[13] + offset.y, frame[14] + offset.z};
    first.texU = 0.0f;
    first.alpha = alpha;
    first.baseAlpha = baseAlpha;
    first.live = true;
    stVertexData second = first;
    second.position = {frame[12] - offset.x, frame[13] - offset.y, frame[14] - offset.z};
    second.texU = 1.0f;
    m_lastPairIndex = m_writeIndex;
    Write(first, baseAlpha);
    Write(second, baseAlpha);
    // The oldest pair, next to be overwritten, goes clear: the ends are never joined.
    Point(m_writeIndex).alpha = 0.0f;
    Point(m_writeIndex + 1).alpha = 0.0f;
    m_cullRequest = sign > 0.0f;
}

bool clVapor::Update(stSurroundings const& around, stWobble const& wobble) {
    int q = m_lastPairIndex;
    float phase = 0.0f;
    int steps = 0;
    for (stVertexData& point : m_points) {
        if (!point.live) continue;
        if (point.age > 0) {
            if (point.age <= 3) {
                point.alpha = point.baseAlpha;
            } else if (point.age > 15) {
                point.alpha -= AGE_FADE;
            }
        }
        point.texV += TEX_V_STEP;
        point.age += 1;
        if (steps < WOBBLE_STEPS) {
            ++steps;
            WobbleStep(wobble, q, phase);
        }
        Remove(point, around);
    }
    return m_cullRequest;
}

clVector3f clVapor::Normal(int q) const {
    int const n = q + 2 < m_writeIndex ? q + 2 : 0;
    clVector3f const& a = GetPoint(q).position;
    clVector3f const& b = GetPoint(n).position;
    float const dx = a.x - b.x;
    float const dz = a.z - b.z;
    float const length = std::sqrt(dx * dx + dz * dz);
    if (length <= 0.0f) return {};
    return {dz / length, 0.0f, -dx / length};
}

// Moves the record at q (and the next) sideways by the wobble; a dead or struck-out record ends
// the step without moving the cursor, and so ends the wobble for this update.
void clVapor::WobbleStep(stWobble const& wobble, int& q, float& phase) {
    float const w = std::sin(phase) * wobble.amplitude;
    bool const moves = wobble.r1 == wobble.r2;
    auto const shift = [&](int slot) {
        if (!moves) return;
        clVector3f const normal = Normal(slot);
        stVertexData& p = Point(slot);
        p.position.x += w * normal.x;
        p.position.z += w * normal.z;
    };
    if (!GetPoint(q).live) return;
    if (!GetPoint(q).removed) {
        shift(q);
        q = Wrap(q + 1);
        if (!GetPoint(q).live) return;
    }
    if (GetPoint(q).removed) return;
    shift(q);
    phase += WOBBLE_PHASE_STEP;
    q = Wrap(q + 1);
}

bool clVapor::InsideOutline(stVertexData const& point, stSurroundings const& around) const {
    // A full outline is tested by its four corners 0, 3, 4 and 7; a shorter one by all its points.
    static constexpr int CORNERS[4] = {0, 3, 4, 7};
    int const count = std::min(around.outlineCount, 8);
    if (count < 3) return false;
    int const corners = count == 8 ? 4 : count;
    float const x = point.position.x;
    float const z = point.position.z;
    for (int i = 0; i < corners; ++i) {
        clVector3f const& a = around.outline[count == 8 ? CORNERS[i] : i];
        clVector3f const& b = around.outline[count == 8 ? CORNERS[(i + 1) % 4] : (i + 1) % count];
        if ((b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x) >= 0.0f) return false;
    }
    return true;
}

void clVapor::Remove(stVertexData& point, stSurroundings const& around) const {
    float const x = point.position.x;
    float const z = point.position.z;
    float const dx = around.carX - x;
    float const dz = around.carZ - z;
    float const near = dx * dx + dz * dz;
    if (!m_isOwnCar) {
        if ((around.camera.x - x) * around.backX + (around.camera.z - z) * around.backZ < 0.0f) point.live = false;
        if (around.hasCar && near < NEAR_OTHER) {
            point.removed = true;
            point.live = false;
        }
        return;
    }
    if (around.hasCar && near < NEAR_OWN && !point.removed && InsideOutline(point, around)) {
        point.removed = true;
        point.live = false;
    }
}

bool clVapor::AppendTo(clStripVertices& strip) {
    int const n = m_capacity;
    auto const rec = [&](int t) -> stVertexData& { return Point(Back(t)); };
    auto const dead = [&](int t) { return !rec(t).live || rec(t).removed; };
    // The newest visible pair; struck-out pairs are passed over, a dead one ends the ribbon.
    int first = -1;
    for (int t = 0; t < n; t += 2) {
        if (rec(t).removed || rec(t + 1).removed) continue;
        if (!rec(t).live || !rec(t + 1).live) return false;
        if (rec(t).alpha > 0.0f || rec(t + 1).alpha > 0.0f) {
            first = t;
            break;
        }
    }
    if (first < 0) return false;
    int const start = std::max(first - 4, 0);
    if (dead(0) || dead(start)) return false;
    // The ribbon runs from the newest point to the first dead pair after its first visible one:
    // older points beyond a gap are not joined to it.
    int limit = n;
    for (int t = first; t < n; t += 2) {
        if (dead(t) || dead(t + 1)) {
            limit = t;
            break;
        }
    }
    int end = limit;
    for (int t = limit - 2; t >= start; t -= 2) {
        if (rec(t).alpha > 0.0f || rec(t + 1).alpha > 0.0f) {
            end = std::min(t + 4, limit);
            break;
        }
    }
    // A clear join: the previous ribbon's last point again, then this ribbon's ends, all
    // invisible, so no triangle between two ribbons shows.
    if (!strip.Empty()) {
        clStripVertices::stVertex last = strip.Back();
        last.a = 0.0f;
        strip.Add(last);
    }
    strip.AlignEven();
    for (int t : {0, start}) {
        stVertexData const& p = rec(t);
        strip.Add({p.position.x, p.position.y, p.position.z, p.texU, p.texV, GREY, GREY, GREY, 0.0f});
    }
    float a = m_baseAlphas[static_cast<std::size_t>(Back(start))];
    for (int t = start, k = 1; t < end; ++t, ++k) {
        stVertexData& p = rec(t);
        float value = p.alpha;
        if (k >= FADE_FROM && k <= FADE_TO) {
            a -= m_baseAlphas[static_cast<std::size_t>(Back(t))] / FADE_SPAN;
            p.alpha = a;
            value = a;
        }
        strip.Add({p.position.x, p.position.y, p.position.z, p.texU, p.texV, GREY, GREY, GREY, std::max(value, 0.0f)});
    }
    return true;
}
