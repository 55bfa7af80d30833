/*
 * Turns polygons into precomputed planes and tests movement segments against them one after
 * another. The normal, plane constant, edges and x/z bounds are worked out once on adding, so a
 * test needs little more than dot and cross products. chk rejects a polygon by bounds, direction
 * and side of the plane before it comes to the edges. It returns at the first hit, so the order of
 * adding decides the answer, and the hit need not be the nearest one.
 */
#include "common/clPlaneHitManager.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace {

struct stVec {
    float x, y, z;
};

stVec Sub(stVec a, stVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(stVec a, stVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
stVec Cross(stVec a, stVec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(stVec a) { return std::sqrt(Dot(a, a)); }
stVec Scale(stVec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
// The zero vector comes back as it is, which keeps a division by zero out of the normal and the
// hit point when two vertices coincide or the travel is zero.
stVec UnitOrZero(stVec a) {
    float const length = Length(a);
    return length != 0.0f ? Scale(a, 1.0f / length) : a;
}
stVec Of(float const (&v)[3]) { return {v[0], v[1], v[2]}; }
stVec Of(stVector3 const& v) { return {v.x, v.y, v.z}; }
void Store(float (&out)[3], stVec v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

clPlaneHitManager::clPlaneHit::clPlaneHit(stPlane const& plane)
    // A count outside 1..4 would index past the four vertices: none of them is used then.
    : count(plane.count >= 1 && plane.count <= 4 ? plane.count : 0) {
    // All four are copied, since the normal below reads vertices 0 to 2 whatever count is.
    for (int i = 0; i < 4; ++i) {
        Store(vertex[i], Of(plane.vertex[i]));
    }
    // The order b x a fixes the front side: (0,0,0), (1,0,0), (0,1,0) give (0,0,-1), so segments
    // running towards +z pass the direction test in chk.
    stVec const v0 = Of(vertex[0]);
    stVec const a = UnitOrZero(Sub(Of(vertex[1]), v0));
    stVec const b = UnitOrZero(Sub(Of(vertex[2]), v0));
    stVec const n = Cross(b, a);
    Store(normal, n);
    constant = Dot(n, v0);
    // The modulo closes the outline: with four vertices, edge 3 runs from vertex 3 back to vertex
    // 0.
    for (int j = 0; j < count; ++j) {
        Store(edge[j], Sub(Of(vertex[(j + 1) % count]), Of(vertex[j])));
    }
    if (count > 0) {
        xMin = xMax = vertex[0][0];
        zMin = zMax = vertex[0][2];
    }
    for (int j = 1; j < count; ++j) {
        xMin = std::min(xMin, vertex[j][0]);
        xMax = std::max(xMax, vertex[j][0]);
        zMin = std::min(zMin, vertex[j][2]);
        zMax = std::max(zMax, vertex[j][2]);
    }
}

void clPlaneHitManager::create(stPlaneHeader const& header, int extra) {
    if (sm_instance == nullptr) {
        new clPlaneHitManager(header, extra);  // the constructor registers it
    }
}

clPlaneHitManager::clPlaneHitManager(stPlaneHeader const& header, int extra) {
    sm_instance = this;
    // Added in 64 bits, so a large count plus extra cannot overflow. A sum of 0 or less reserves
    // nothing.
    int64_t const wanted = static_cast<int64_t>(std::max(header.count, 0)) + extra;
    if (wanted > 0) {
        m_planes.reserve(static_cast<std::size_t>(wanted));
    }
    for (int32_t i = 0; header.planes != nullptr && i < header.count; ++i) {
        addPlane(header.planes[i]);
    }
}

clPlaneHitManager::~clPlaneHitManager() {
    m_planes.clear();
    // Another instance may have registered itself since, and its registration must stay.
    if (sm_instance == this) {
        sm_instance = nullptr;
    }
}

void clPlaneHitManager::addPlane(stPlane const& plane) {
    m_planes.push_back(std::make_unique<clPlaneHit>(plane));
}

bool clPlaneHitManager::chk(stVector3 const& from, stVector3 const& to, stVector3& hit,
                            stVector3& normal) const {
    stVec const f = Of(from);
    stVec const d = Sub(Of(to), f);
    for (std::unique_ptr<clPlaneHit> const& owned : m_planes) {
        clPlaneHit const& p = *owned;
        if (p.count == 0 || std::min(from.z, to.z) > p.zMax || std::max(from.z, to.z) < p.zMin ||
            std::min(from.x, to.x) > p.xMax || std::max(from.x, to.x) < p.xMin) {
            continue;
        }
        stVec const n = Of(p.normal);
        float const h = Dot(d, n);
        if (h > 0.0f) {
            continue;  // the segment runs from the back side
        }
        // Distances from the plane, scaled by the length of n. Two ends strictly on the same side
        // cannot cross it; an end lying on the plane (0) goes on to the edge test.
        float const sa = Dot(Sub(f, Of(p.vertex[0])), n);
        float const sb = Dot(Sub(Of(to), Of(p.vertex[0])), n);
        if ((sa > 0.0f && sb > 0.0f) || (sa < 0.0f && sb < 0.0f)) {
            continue;
        }
        bool outside = false;
        for (int j = p.count - 1; j >= 0 && !outside; --j) {
            // Positive means the segment passes beyond this edge. For edge (1,0,0) from the origin
            // and d (0,0,10) the cross product is (0,-10,0): a start at y -0.2 gives 2 and is
            // outside, y 0.2 gives -2.
            outside = Dot(Cross(Of(p.edge[j]), d), Sub(f, Of(p.vertex[j]))) > 0.0f;
        }
        if (outside) {
            continue;
        }
        // t is the share of d up to the plane. From z -8 to z 2 with n (0,0,-1) and constant 0, h
        // is -10 and t is 0.8; the travel is 8 and the hit lies at z -2. With h 0, t is 0 and the
        // hit is from itself.
        float const t = -(Dot(n, f) - p.constant) * (h != 0.0f ? 1.0f / h : 0.0f);
        stVec const travel = Scale(d, t);
        stVec const u = UnitOrZero(travel);
        hit = {f.x + travel.x - 2.0f * u.x, f.y + travel.y - 2.0f * u.y,
               f.z + travel.z - 2.0f * u.z};
        normal = {-n.x, -n.y, -n.z};
        return true;
    }
    return false;
}

bool clPlaneHitManager::chkLoop(clVector3f const& from, clVector3f const& to, stVector3& hit,
                                stVector3& normal) const {
    return chk({from.x, from.y, from.z}, {to.x, to.y, to.z}, hit, normal);
}

void clPlaneHitManager::draw() const {
    // Indexed by the vertex count; entry 0 is a filler, as polygons without vertices are skipped.
    static GLenum const MODE[5] = {0, GL_POINTS, GL_LINES, GL_TRIANGLES, GL_QUADS};
    for (std::unique_ptr<clPlaneHit> const& owned : m_planes) {
        clPlaneHit const& p = *owned;
        if (p.count < 1 || p.count > 4) {
            continue;
        }
        // The attributes are put back whole, so the render-state cache stays true.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBegin(MODE[p.count]);
        for (int j = p.count - 1; j >= 0; --j) {
            glVertex3f(p.vertex[j][0], p.vertex[j][1], p.vertex[j][2]);
        }
        glEnd();
        glPopAttrib();
    }
}
