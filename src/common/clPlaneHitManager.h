#pragma once

#include "common/clVector3f.h"
#include "common/stVector3.h"
#include "common/teSingleton.h"

#include <cstdint>
#include <memory>
#include <vector>

// A list of flat polygons (one to four vertices) that a movement segment is tested against: the
// first polygon, in the order of adding, that the segment passes through from its front side
// gives a hit point 2 units before the polygon and the polygon's reversed normal. The ground
// collision fills it with its wall faces and asks it first for wall hits.
class clPlaneHitManager : public teSingleton<clPlaneHitManager> {
public:
    // One polygon to add: its vertices and how many of them are used (1 to 4).
    struct stPlane {
        stVector3 vertex[4];
        int32_t count = 0;
    };

    struct stPlaneHeader {
        stPlane const* planes = nullptr;
        int32_t count = 0;
    };

    // One stored polygon with what the segment test needs.
    struct clPlaneHit {
        float vertex[4][3] = {};
        int32_t count = 0;
        float normal[3] = {};  // b x a of the unit edges from vertex 0; not normalised itself
        float constant = 0.0f;  // normal . vertex 0
        float edge[4][3] = {};  // vertex (j + 1) mod count - vertex j; unused ones 0
        float xMin = 0.0f;
        float xMax = 0.0f;
        float zMin = 0.0f;
        float zMax = 0.0f;

        explicit clPlaneHit(stPlane const& plane);
    };

    // Makes the instance with the header's polygons, unless one exists.
    static void create(stPlaneHeader const& header, int extra);

    // Registers itself as the instance, with room for header.count + extra polygons
    // (std::length_error beyond the list's maximum size), and adds the header's polygons.
    clPlaneHitManager(stPlaneHeader const& header, int extra);
    ~clPlaneHitManager();
    clPlaneHitManager(clPlaneHitManager const&) = delete;
    clPlaneHitManager& operator=(clPlaneHitManager const&) = delete;

    void addPlane(stPlane const& plane);
    bool chk(stVector3 const& from, stVector3 const& to, stVector3& hit, stVector3& normal) const;
    bool chkLoop(clVector3f const& from, clVector3f const& to, stVector3& hit,
                 stVector3& normal) const;
    // Debug drawing: every polygon in translucent red, without depth, over the scene, with the
    // matrices the caller has set.
    void draw() const;

    int getCount() const { return static_cast<int>(m_planes.size()); }
    clPlaneHit const& getPlane(int index) const { return *m_planes.at(static_cast<std::size_t>(index)); }

private:
    std::vector<std::unique_ptr<clPlaneHit>> m_planes;
};
