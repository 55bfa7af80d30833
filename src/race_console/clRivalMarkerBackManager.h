#pragma once

#include "common/clVector3f.h"
#include "race_console/RivalMarkerCommon.h"

#include <memory>

class clRivalMarkerBack;

// The photo badges of the rivals behind: each frame it places every racing rival's badge left or
// right of the screen centre by its sideways offset from the player's car, sizes and fades it by
// how far behind it is along the course; in the draw pass it sets the badges' heights, fades
// those already in the camera's view, and draws them, the largest last. Owned by the race HUD;
// race sequence fiber only.
class clRivalMarkerBackManager {
public:
    static constexpr int rival_img_id[nsRivalMarker::ENTRY_COUNT] = {1605, 1606, 1607, 1608, 1609, 1610,
                                                                     1611, 1612, 1613, 1614, 1615};
    static constexpr float FAR_BEHIND = 70.0f;    // m along the course: farther is never shown
    static constexpr float RAMP_BEHIND = -70.0f;  // scene units along the car: the distance ramp applies
    static constexpr float ON_EDGE = -5.0f;       // scene units along the car: the badge sits on the edge

    clRivalMarkerBackManager();
    ~clRivalMarkerBackManager();
    clRivalMarkerBackManager(clRivalMarkerBackManager const&) = delete;
    clRivalMarkerBackManager& operator=(clRivalMarkerBackManager const&) = delete;

    void Update();
    // With the race camera's view and projection current.
    void Draw();

    // How far (m) a car with distance to goal rest is behind the player, folded on the loop courses.
    float CalcAdvantage(float rest) const;
    // The signed sideways distance of p from the player car's length axis (positive on the side
    // of the car's negative x axis), scene units.
    float CalcMyCarLineDist(clVector3f const& p) const;
    // The signed distance of p along the player car's length axis (positive ahead), scene units.
    float CalcMyCarVecZDist(clVector3f const& p) const;

    clRivalMarkerBack const* GetMarker(int entry) const;
    float GetCourseLength() const { return m_course_length; }
    float GetViewCos() const { return m_view_cos; }
    int GetAlphaStep() const { return m_alpha_step; }

private:
    void ReadConfiguration();
    void UpdateMarker(int entry);
    void PlaceMarker(int entry, clVector3f const& eye, clVector3f const& view);
    bool Shown(int entry) const;

    std::unique_ptr<clRivalMarkerBack> m_marker[nsRivalMarker::ENTRY_COUNT];
    int m_alpha_step = 32;         // opacity per frame of the view test
    float m_camera_back = 1.0f;    // eye point of the view test along the camera's z axis
    float m_scale_max = 0.0f;
    float m_scale_min = 0.0f;
    float m_dist_min = 0.0f;       // m behind with the smallest size
    float m_dist_max = 0.0f;       // m behind with the largest size
    float m_course_length = 0.0f;  // m, the own distance to goal of the first filled play record
    float m_move_rate_x = 0.0f;    // share of the gap per 1/60 s
    float m_move_rate_y = 0.0f;
    float m_line_scale = 1.0f;     // px per scene unit of sideways offset
    float m_alpha_len[4] = {};     // [2] m behind fully shown, [3] m behind gone
    float m_view_cos = 0.0f;       // -1..1
    bool m_first_update = true;    // no filled play record seen yet
    bool m_loop_course;
};
