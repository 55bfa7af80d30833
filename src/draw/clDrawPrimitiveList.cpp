/*
 * Collects road quads as subdivided vertices and draws them in one immediate-mode pass. An entered
 * quad is split twice and its 64 vertices are appended to the road list, which keeps growing until
 * clear empties it; draw only reads the list, so the same road can be drawn over many frames. The
 * road texture's slot is taken in the constructor and given back in the destructor, and draw looks
 * up the texture's id from the slot on each call.
 */
#include "draw/clDrawPrimitiveList.h"

#include "draw/clMMTEXCTRL.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <cstddef>

namespace {

using stVertex = clDrawPrimitiveList::stVertex;

char const* const ROAD_TEXTURE = "data/model/test/debug_menu/road_sample.dds";

stVertex Midpoint(stVertex const& a, stVertex const& b) {
    return {a.x + (b.x - a.x) * 0.5f, a.y + (b.y - a.y) * 0.5f, a.z + (b.z - a.z) * 0.5f,
            a.u + (b.u - a.u) * 0.5f, a.v + (b.v - a.v) * 0.5f};
}

}  // namespace

clDrawPrimitiveList::clDrawPrimitiveList(int capacity) : m_textureSlot(-1) {
    sm_instance = this;
    m_textureSlot = mmAcquireTexture(ROAD_TEXTURE, mmTextureName(ROAD_TEXTURE), GL_REPEAT);
    // A negative capacity would turn into a huge size_t, so it counts as 0; the lists still grow
    // beyond the reserved room when needed.
    std::size_t const room = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
    m_road.reserve(room);
    m_wall.reserve(room);
}

// The list's user of the road texture goes with it, so that the slot is freed with its last user.
clDrawPrimitiveList::~clDrawPrimitiveList() {
    if (m_textureSlot >= 0) {
        mmReleaseTexture(m_textureSlot);
    }
}

void clDrawPrimitiveList::SubdividMesh(stVertex* out, stVertex const* quad) {
    stVertex const& v0 = quad[0];
    stVertex const& v1 = quad[1];
    stVertex const& v2 = quad[2];
    stVertex const& v3 = quad[3];
    stVertex const m01 = Midpoint(v0, v1);
    stVertex const m12 = Midpoint(v1, v2);
    stVertex const m32 = Midpoint(v3, v2);
    stVertex const m03 = Midpoint(v0, v3);
    // The centre is the mean of the four corners: for (0,0), (2,0), (2,2), (0,2), m01 is (1,0),
    // m32 is (1,2) and c is (1,1).
    stVertex const c = Midpoint(m01, m32);
    stVertex const result[16] = {v0, m01, c,   m03, m03, c,  m32, v3,
                                 m01, v1, m12, c,   c,   m12, v2, m32};
    // The result is complete before the first write, so out may overlap quad.
    for (int i = 0; i < 16; ++i) {
        out[i] = result[i];
    }
}

bool clDrawPrimitiveList::entryRoad(stVector3 const* corner, stVector2 const* uv) {
    stVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = {corner[i].x, corner[i].y, corner[i].z, uv[i].x, uv[i].y};
    }
    stVertex once[16];
    SubdividMesh(once, quad);
    // Each run of 4 vertices in once is a quarter that is split again: 4 x 16 = 64 vertices.
    for (int q = 0; q < 4; ++q) {
        stVertex twice[16];
        SubdividMesh(twice, &once[q * 4]);
        m_road.insert(m_road.end(), twice, twice + 16);
    }
    return true;
}

bool clDrawPrimitiveList::entryWall(stVector3 const* corner) {
    // i % 4 runs 0, 1, 2, 3, 0, which closes the outline.
    for (int i = 0; i < 5; ++i) {
        stVector3 const& c = corner[i % 4];
        m_wall.push_back({c.x, c.y, c.z, 0.0f, 0.0f});
    }
    return true;
}

void clDrawPrimitiveList::clear() {
    m_road.clear();
    m_wall.clear();
}

void clDrawPrimitiveList::draw() {
    clRenderState& rs = *clRenderState::getInstance();
    stRenderState state = rs.GetRenderState();
    state.write.b.is_cull = 1;
    state.write.b.is_depth_test = 1;
    state.write.b.is_depth_mask = 1;
    // Without the road texture (no slot could be had) unit 0 stays as the caller had it.
    GLuint const texture = mmGetTextureId(m_textureSlot);
    if (texture != 0) {
        state.texture.unit[0].enable = 1;
        state.texture.unit[0].bind_type = GL_TEXTURE_2D;
        state.texture.unit[0].bind_id = texture;
    }
    state.color.b.is_color_material = 0;
    state.light.b.is_lighting = 1;
    for (float& channel : state.color.color) {
        channel = 1.0f;
    }

    rs.Push();
    rs.SetRenderState(state);
    rs.Setup();
    if (clMatrixStack* const ms = clMatrixStack::getInstance()) {
        ms->SetRenderMatrix();
    }
    glBegin(GL_QUADS);
    // The normal is the same (0, 1, 0) for the whole list, so the lighting does not follow the
    // slope of a quad.
    for (stVertex const& v : m_road) {
        glTexCoord2f(v.u, v.v);
        glNormal3f(0.0f, 1.0f, 0.0f);
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
    state.texture.unit[0].enable = 0;
    rs.SetRenderState(state);
    rs.Setup();
    rs.Pop();
}
