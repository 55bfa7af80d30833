#pragma once

#include "race_console/RivalMarkerCommon.h"

#include <memory>

class clRivalMarkerFront;
class clShader;

// The boards of an attract replay: every entry in use carries one, the replayed player's own
// included (at a fixed size), none ever fades, and the four cabinet entries show a fixed picture
// instead of a photo. Drawn like the race's boards. Race sequence fiber only.
class clAttractRivalMarkerFrontManager {
public:
    static constexpr int CABINET_PICTURE = 591;
    static constexpr float OWN_SCALE = 3.0f;  // the own board's size before the configured range holds it
    static constexpr int rival_img_id[nsRivalMarker::ENTRY_COUNT] = {
        CABINET_PICTURE, CABINET_PICTURE, CABINET_PICTURE, CABINET_PICTURE, 1609, 1610, 1611, 1612, 1613, 1614, 1615};

    clAttractRivalMarkerFrontManager();
    ~clAttractRivalMarkerFrontManager();
    clAttractRivalMarkerFrontManager(clAttractRivalMarkerFrontManager const&) = delete;
    clAttractRivalMarkerFrontManager& operator=(clAttractRivalMarkerFrontManager const&) = delete;

    void Update();
    // With the replay camera's view and projection current.
    void Draw() const;

    clRivalMarkerFront const* GetMarker(int entry) const;

private:
    std::unique_ptr<clRivalMarkerFront> m_marker[nsRivalMarker::ENTRY_COUNT];
    std::unique_ptr<clShader> m_shader;
    float m_scale_min = 0.0f;
    float m_scale_max = 0.0f;
    float m_dist_min = 0.0f;  // m apart with the smallest size
    float m_dist_max = 0.0f;  // m apart with the largest size
    float m_height = 0.0f;    // scene units of the board's origin above the car
};
