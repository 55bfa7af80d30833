#include "race_console/clRivalMarkerFrontManager.h"

#include "common/clCSVObject.h"
#include "common/clImageResourceManager.h"
#include "common/clShader.h"
#include "game/clGame.h"
#include "race_console/RivalMarkerFrontDraw.h"
#include "race_console/clRivalMarkerFront.h"

#include <cmath>

namespace {

constexpr float ALPHA_STEP = 0.5f;  // opacity per frame
constexpr float HALF_KEPT_MARGIN = 6.0f;  // m taken off half the course on a fold across the half
constexpr float NEAR_AHEAD = 10.0f;       // m: closer than this across the half is never folded

}  // namespace

clRivalMarkerFrontManager::clRivalMarkerFrontManager()
    : m_loop_course(clGame::getInstance() != nullptr && nsRivalMarker::IsLoopCourse(clGame::getInstance()->m_course)) {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->load(nsRivalMarker::FRAME_IMAGE);
    }
    m_shader = std::make_unique<clShader>(SHADER_RIVAL_MARKER);
    nsRivalMarker::SetupMarkerShader(*m_shader);
    for (int i = 0; i < nsRivalMarker::ENTRY_COUNT; ++i) {
        m_marker[i] = std::make_unique<clRivalMarkerFront>(i, rival_img_id[i]);
    }
    ReadConfiguration();
}

clRivalMarkerFrontManager::~clRivalMarkerFrontManager() {
    for (auto& marker : m_marker) {
        marker.reset();
    }
    m_shader.reset();
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->free(nsRivalMarker::FRAME_IMAGE, true);
    }
}

void clRivalMarkerFrontManager::ReadConfiguration() {
    nsRivalMarker::ReadSectionRow("Front", "fscale_max", [this](clCSVObject const& t, unsigned c, unsigned r) {
        m_scale_max = t.getCellFloat(c, r);
        m_scale_min = t.getCellFloat(c + 1, r);
        m_dist_max = t.getCellFloat(c + 2, r);
        m_dist_min = t.getCellFloat(c + 3, r);
        m_height = t.getCellFloat(c + 4, r);
        m_alpha_dist = t.getCellFloat(c + 5, r);
    });
}

clRivalMarkerFront const* clRivalMarkerFrontManager::GetMarker(int entry) const {
    return entry >= 0 && entry < nsRivalMarker::ENTRY_COUNT ? m_marker[entry].get() : nullptr;
}

float clRivalMarkerFrontManager::FoldRestDiff(float own, float rest, float courseLength, float previous) {
    float const d = own - rest;
    float const half = courseLength * 0.5f;
    float const across = half - HALF_KEPT_MARGIN;
    float const quarter = half * 0.5f;
    bool const ownAbove = own > half;
    bool const ownBelow = own < half;
    bool const restAbove = rest > half;
    bool const restBelow = rest < half;
    if ((ownAbove && restAbove) || (ownBelow && restBelow)) {
        if (std::fabs(d) < quarter) {
            return d;
        }
        return rest > own ? d + half : d - half;
    }
    if (ownAbove && restBelow) {
        if (d < across / 2.0f || d < NEAR_AHEAD) {
            return d;
        }
        return d > across / 2.0f ? d - across : previous;
    }
    if (ownBelow && restAbove) {
        float const gap = std::fabs(d);
        if (gap < across / 2.0f) {
            return d;
        }
        return gap > across / 2.0f ? d + across : previous;
    }
    return previous;  // one of the two exactly on the half
}

void clRivalMarkerFrontManager::Update() {
    clGame const* const game = clGame::getInstance();
    if (game == nullptr) {
        return;
    }
    if (m_first_update && nsRivalMarker::FilledOwnDistance(*game, &m_course_length)) {
        m_first_update = false;
    }
    float const own = game->m_info_play.fGoalDistance;
    for (int i = 0; i < nsRivalMarker::ENTRY_COUNT; ++i) {
        if (m_marker[i] != nullptr && nsRivalMarker::IsRacingRival(*game, i)) {
            UpdateMarker(i, own);
        }
    }
}

void clRivalMarkerFrontManager::UpdateMarker(int entry, float own) {
    clRivalMarkerFront& marker = *m_marker[entry];
    float const rest = clGame::getInstance()->m_info_play.fDistance[entry];
    // Folding needs the course length; until a filled record gave it the distances stand unfolded.
    if (m_loop_course && !m_first_update) {
        marker.SetRestDiff(FoldRestDiff(own, rest, m_course_length, marker.GetRestDiff()));
    } else {
        marker.SetRestDiff(own - rest);
    }
    if (m_alpha_dist > marker.GetRestDiff()) {
        marker.SubAlpha(ALPHA_STEP);
    } else {
        marker.AddAlpha(ALPHA_STEP);
    }
    float const size = nsRivalMarker::Interpolate(marker.GetRestDiff(), m_dist_min, m_scale_min, m_dist_max, m_scale_max);
    marker.SetScale(nsRivalMarker::Hold(size, m_scale_min, m_scale_max));
    marker.Update();
}

void clRivalMarkerFrontManager::Draw() const {
    clGame const* const game = clGame::getInstance();
    if (game == nullptr || m_shader == nullptr) {
        return;
    }
    nsRivalMarker::DrawFrontMarkers(m_marker, rival_img_id, *m_shader, m_height,
                                    [game](int e) { return nsRivalMarker::IsRacingRival(*game, e); });
}
