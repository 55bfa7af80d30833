#include "effects/clBlackMark.h"

#include "effects/clStripVertices.h"

#include <algorithm>

namespace {

clBlackMark::stVertexData const NO_VERTEX{};

clStripVertices::stVertex StripVertex(clBlackMark::stVertexData const& d, float alpha) {
    return {d.position.x, d.position.y, d.position.z, d.u, d.v, 1.0f, 1.0f, 1.0f, alpha};
}

}  // namespace

clBlackMark::clBlackMark(int capacity)
    : m_capacity(std::max(capacity, 0)), m_vertices(static_cast<std::size_t>(std::max(capacity, 0))) {}

int clBlackMark::Wrap(int i) const {
    int const r = i % m_capacity;
    return r < 0 ? r + m_capacity : r;
}

clBlackMark::stVertexData const& clBlackMark::GetVertex(int i) const {
    return m_capacity > 0 ? m_vertices[static_cast<std::size_t>(Wrap(i))] : NO_VERTEX;
}

void clBlackMark::Write(stVertexData const& vertex) {
    m_vertices[static_cast<std::size_t>(m_head)] = vertex;
    m_head = Wrap(m_head + 1);
}

void clBlackMark::AddData(float level, clVector3f const& point, clMatrix44f const& matrix,
                          emBlackMarkAttr /*attribute*/) {
    if (m_capacity < 2 || (m_ended && level <= 0.0f)) return;
    float const ax = matrix[0];
    float const az = matrix[2];
    // The first pair of a mark is invisible, so that the mark fades in from it.
    float const alpha = m_ended ? 0.0f : level;
    stVertexData left;
    left.position = {point.x + ax, point.y + LIFT, point.z + az};
    left.u = 0.0f;
    left.v = TREAD_V;
    left.alpha = alpha;
    stVertexData right = left;
    right.position = {point.x - ax, point.y + LIFT, point.z - az};
    right.u = 1.0f;
    Write(left);
    Write(right);
    if (level > 0.0f) {
        // The oldest pair, next to be overwritten, goes invisible: the ring never joins the
        // newest pair to the oldest.
        m_vertices[static_cast<std::size_t>(m_head)].alpha = 0.0f;
        m_vertices[static_cast<std::size_t>(Wrap(m_head + 1))].alpha = 0.0f;
    }
    m_ended = level <= 0.0f;
}

void clBlackMark::Update(float fade) {
    if (fade <= 0.0f) return;
    for (stVertexData& vertex : m_vertices) vertex.alpha = std::max(vertex.alpha - fade, 0.0f);
}

bool clBlackMark::AppendTo(clStripVertices& strip) const {
    if (m_capacity < 1) return false;
    int const n = m_head == 0 ? m_capacity - 1 : m_head - 1;  // the newest vertex
    auto const at = [&](int back) -> stVertexData const& { return GetVertex(n - back); };
    // Past the invisible pairs at the new end.
    int i = 0;
    while (i < m_capacity && at(i).alpha <= 0.0f && at(i + 1).alpha <= 0.0f) i += 2;
    if (i >= m_capacity) return false;
    int const start = std::max(i - 4, 0);  // two invisible pairs lead in
    // Past the invisible run at the old end, pair by pair, again keeping two pairs. (Tested
    // across pair boundaries, the first test would meet the newest vertex and never trim.)
    int end = m_capacity;
    for (int j = (m_capacity - 2) & ~1; j >= start; j -= 2) {
        if (at(j).alpha > 0.0f || at(j + 1).alpha > 0.0f) {
            end = std::min(j + 6, m_capacity);
            break;
        }
    }
    // Invisible join from whatever the shared strip held; the body starts on an even place, so
    // every strip keeps its own winding under back-face culling.
    strip.AlignEven();
    strip.Add(StripVertex(at(0), 0.0f));
    strip.Add(StripVertex(at(start), 0.0f));
    for (int m = start; m < end; ++m) strip.Add(StripVertex(at(m), at(m).alpha));
    strip.Add(StripVertex(at(end - 2), 0.0f));
    strip.Add(StripVertex(at(end - 1), 0.0f));
    return true;
}
