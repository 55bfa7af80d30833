#pragma once

#include "race_console/RivalMarkerCommon.h"

#include <memory>

class clRivalMarkerFront;
class clShader;

// The boards over the rivals ahead during a race: each frame it works out how far every racing
// rival is ahead along the course (folded on the loop courses), fades its board in or out and
// sets its size; it draws them from the farthest car to the nearest. Owned by the race HUD; race
// sequence fiber only.
class clRivalMarkerFrontManager {
public:
    // The photo slots of entries 0 to 10.
    static constexpr int rival_img_id[nsRivalMarker::ENTRY_COUNT] = {1605, 1606, 1607, 1608, 1609, 1610,
                                                                     1611, 1612, 1613, 1614, 1615};

    clRivalMarkerFrontManager();
    ~clRivalMarkerFrontManager();
    clRivalMarkerFrontManager(clRivalMarkerFrontManager const&) = delete;
    clRivalMarkerFrontManager& operator=(clRivalMarkerFrontManager const&) = delete;

    void Update();
    // With the race camera's view and projection current.
    void Draw() const;

    clRivalMarkerFront const* GetMarker(int entry) const;
    float GetScaleMin() const { return m_scale_min; }
    float GetScaleMax() const { return m_scale_max; }
    float GetDistMin() const { return m_dist_min; }
    float GetDistMax() const { return m_dist_max; }
    float GetHeight() const { return m_height; }
    float GetAlphaDist() const { return m_alpha_dist; }
    float GetCourseLength() const { return m_course_length; }
    bool IsLoopCourse() const { return m_loop_course; }

    // The distance ahead on a loop course: d = o - r folded by where the own distance to goal o and
    // the rival's r lie against half the course length; previous where the fold keeps the last value.
    static float FoldRestDiff(float own, float rest, float courseLength, float previous);

private:
    void UpdateMarker(int entry, float own);

    std::unique_ptr<clRivalMarkerFront> m_marker[nsRivalMarker::ENTRY_COUNT];
    std::unique_ptr<clShader> m_shader;
    float m_scale_min = 0.0f;
    float m_scale_max = 0.0f;
    float m_dist_min = 0.0f;       // m ahead with the smallest size
    float m_dist_max = 0.0f;       // m ahead with the largest size
    float m_height = 0.0f;         // scene units of the board's origin above the car
    float m_alpha_dist = 0.0f;     // m ahead from which a board fades in
    float m_course_length = 0.0f;  // m, the own distance to goal of the first filled play record
    bool m_first_update = true;    // no filled play record seen yet
    bool m_loop_course;
};
