#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "draw/DrawPolygon.h"
#include "draw/clDrawPolygonFixed.h"

#include <array>
#include <functional>

// The spot a head light throws on the road: an 8-vertex strip 12 to 250 units ahead of the
// light's node, each vertex lifted onto the ground found by probes that creep in from the spot's
// edges, or onto its neighbours' heights where the ground is missing.
class clLightProject {
public:
    static constexpr int VERTICES = 8;
    static constexpr char const* TEXTURE_PATH = "data/model/effect/light/car_lightspot_a3.dds";
    // The ground under a point: true with its height; a nearest-face guess counts as none.
    using GroundQuery = std::function<bool(clVector3f const& point, float* height)>;

    clLightProject();
    ~clLightProject();
    clLightProject(clLightProject const&) = delete;
    clLightProject& operator=(clLightProject const&) = delete;

    // The vertices of the spot of the node in `matrix`, laid on the ground (left or right spot).
    void Layout(bool left, GroundQuery const& ground);
    // Layout on the race's ground, then the strip with the manager's blending.
    void Draw(bool left);

    void SetGroundQuery(GroundQuery query) { m_ground = std::move(query); }
    clDrawPolygonFixed<VERTICES, DrawPolygon::stVertex3D> const& GetPolygon() const { return m_polygon; }

    clMatrix44f matrix = clMatrix44f::Identity();
    std::array<float, VERTICES> height{};
    float lastHeight = 0.0f;
    bool leftFound = false;
    bool rightFound = false;

private:
    int m_texture = -1;
    clDrawPolygonFixed<VERTICES, DrawPolygon::stVertex3D> m_polygon;
    GroundQuery m_ground;
};
