/*
 * Lays a head light's spot on the road as a strip of eight vertices and draws it. Draw runs Layout
 * for one side and then sends the one shared polygon, so `matrix` must hold that side's node
 * beforehand. Layout finds the ground near the light first and slopes the vertices from there by
 * probing further out. The last ground height outlives the call and serves both sides, so one side
 * can stand in where the other finds nothing.
 */
#include "effects/clLightProject.h"

#include "common/clGroundColl.h"
#include "draw/clMMTEXCTRL.h"
#include "graphics/clRenderState.h"

#include <cmath>

namespace {

constexpr float SPOT_Z[clLightProject::VERTICES] = {250.0f, 250.0f, 175.54f, 175.54f, 86.46f, 86.46f, 12.0f, 12.0f};
constexpr float SPOT_V[clLightProject::VERTICES] = {1.0f, 1.0f, 0.67f, 0.67f, 0.33f, 0.33f, 0.0f, 0.0f};
// Lift above the ground: more at the far end, where the road's faces are coarser.
constexpr float UPPER[clLightProject::VERTICES] = {3.0f, 3.0f, 2.4f, 2.4f, 2.0f, 2.0f, 1.2f, 1.2f};
// Neighbours whose heights may replace a missing one. Layout runs from vertex 7 down to 0 and
// accepts only neighbours probed earlier in the same pass: vertex 0 can average 1 and 2, vertex 1
// can take only 3, and vertex 7 has none.
constexpr int CHECK_LIST[clLightProject::VERTICES][2] = {{1, 2}, {0, 3}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 7}, {5, 6}};
constexpr float BASE_Z = 12.0f;
constexpr int PROBES = 5;
constexpr float MARGIN = 4.0f;

clVector3f Transform(clMatrix44f const& m, float x, float y, float z) {
    return clVector3f(x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                      x * m[2] + y * m[6] + z * m[10] + m[14]);
}

// Leaves `height` untouched unless it returns true.
bool RaceGround(clVector3f const& point, float* height) {
    stVector3 const at{point.x, point.y, point.z};
    bool fallback = false;
    float found = 0.0f;
    if (!clGroundColl::chkPointHeightDifference(static_cast<clGroundColl::emGroundLayerId>(0), &at, MARGIN, &found,
                                                nullptr, nullptr, &fallback) ||
        fallback) {
        return false;
    }
    *height = found;
    return true;
}

}  // namespace

clLightProject::clLightProject() : m_ground(RaceGround) {
    // Without the texture table the index stays -1, which the next statement and the destructor
    // test before they touch the table.
    if (mm_control_texture != nullptr) m_texture = mmAcquireTexture(TEXTURE_PATH, mmTextureName(TEXTURE_PATH), GL_REPEAT);
    // A texture that did not load leaves the spot untextured rather than bound to a bad name.
    m_polygon.texture = m_texture >= 0 && mm_control_texture[m_texture].refCount > 0 ? mm_control_texture[m_texture].glName : 0;
    m_polygon.type = DrawPolygon::DRAW_TRIANGLE_STRIP;
    m_polygon.color = clVector4f(0.4f, 0.4f, 0.43f, 1.0f);
    m_polygon.depthTest = true;
    for (int i = 0; i < VERTICES; ++i) {
        m_polygon.vertex[i].u = (i % 2 == 0) ? 1.0f : 0.0f;
        m_polygon.vertex[i].v = SPOT_V[i];
    }
}

clLightProject::~clLightProject() {
    if (m_texture >= 0 && mm_control_texture != nullptr) mmReleaseTexture(m_texture);
}

void clLightProject::Layout(bool left, GroundQuery const& ground) {
    // The two spots mirror each other: both are 90 wide, with the longer part on opposite sides of
    // the node.
    float const xL = left ? -54.0f : -36.0f;
    float const xR = left ? 36.0f : 54.0f;
    clVector3f const base = Transform(matrix, 0.0f, 0.0f, BASE_Z);
    bool& found = left ? leftFound : rightFound;
    bool const otherFound = left ? rightFound : leftFound;
    float hb = base.y;
    float h = 0.0f;
    if (ground && ground(base, &h)) {
        hb = h;
        found = true;
        lastHeight = h;
    } else {
        // lastHeight is used only if the other side's latest layout found ground; otherwise the
        // node's own height serves.
        hb = otherFound ? lastHeight : base.y;
        found = false;
    }
    bool vertexFound[VERTICES] = {};
    for (int i = VERTICES - 1; i >= 0; --i) {
        float const x = (i % 2 == 0) ? xR : xL;
        float const z = SPOT_Z[i];
        clVector3f const world = Transform(matrix, x, 0.0f, z);
        DrawPolygon::stVertex3D& vertex = m_polygon.vertex[i];
        vertex.x = world.x;
        vertex.y = world.y;
        vertex.z = world.z;
        // Probes creep towards the far edge in x and towards the light in z, off a ledge's edge.
        float const towardsX = (i % 2 == 0) ? xL : xR;
        float px = x;
        float pz = z;
        for (int probe = 0; probe < PROBES && !vertexFound[i]; ++probe) {
            // The step comes before the query, so the vertex's own position is not probed. For the
            // left spot's vertex 0 the first probe moves from x 36, z 250 to x 18, z 178.6. The
            // two nearest vertices already lie at BASE_Z and creep in x only.
            px += (towardsX - px) * 0.2f;
            pz += (BASE_Z - pz) * 0.3f;
            clVector3f const at = Transform(matrix, px, 0.0f, pz);
            if (!ground || !ground(at, &h)) continue;
            float const dx = at.x - base.x;
            float const dy = h - hb;
            float const dz = at.z - base.z;
            float const distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            // The rise per unit of distance from base to probe is extended over the vertex's own
            // distance. With hb 0 and ground 5 higher at distance 100, vertex 0 of the left spot
            // has a reach of about 240.7 and ends at 0.05 * 240.7 + 3, about 15.
            float const slope = distance > 0.0f ? dy / distance : 0.0f;
            float const reach = std::sqrt(x * x + (z - BASE_Z) * (z - BASE_Z));
            vertex.y = hb + slope * reach + UPPER[i];
            height[static_cast<std::size_t>(i)] = vertex.y;
            vertexFound[i] = true;
        }
        if (vertexFound[i]) continue;
        float sum = 0.0f;
        int count = 0;
        for (int const n : CHECK_LIST[i]) {
            if (vertexFound[n]) {
                sum += height[static_cast<std::size_t>(n)];
                ++count;
            }
        }
        // Without a usable neighbour the vertex keeps the height of the node's plane. A borrowed
        // height does not set vertexFound, so it is not passed on to further vertices.
        if (count > 0) {
            vertex.y = sum / static_cast<float>(count);
            height[static_cast<std::size_t>(i)] = vertex.y;
        }
    }
}

void clLightProject::Draw(bool left) {
    Layout(left, m_ground);
    if (clRenderState::getInstance() == nullptr) return;
    m_polygon.draw();
}
