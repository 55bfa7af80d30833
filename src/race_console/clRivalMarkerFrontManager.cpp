/*
 * Turns the distances to goal of the player and the rivals into a signed lead per rival, and
 * drives each board's opacity and size from it. Update has to run before Draw for the boards to
 * match the current distances. The course length is taken once, from the first filled play record,
 * and folding on loop courses waits for it. The tuning values are read once, at construction.
 */
#include "race_console/clRivalMarkerFrontManager.h"

#include "common/clShader.h"
#include "game/clGame.h"
#include "race_console/RivalMarkerFrontDraw.h"
#include "race_console/clRivalMarkerFront.h"

#include <cmath>

namespace {

constexpr float ALPHA_STEP = 0.5f;  // opacity per frame
constexpr float HALF_KEPT_MARGIN = 6.0f;  // m taken off half the course on a fold across the half
// Decides only where half of across is below 10 m, which means courses shorter than 52 m.
constexpr float NEAR_AHEAD = 10.0f;       // m: closer than this across the half is never folded

}  // namespace

// The loop flag is fixed here for the manager's lifetime; without a game instance it is false and
// distances are never folded.
clRivalMarkerFrontManager::clRivalMarkerFrontManager()
    : m_loop_course(clGame::getInstance() != nullptr && nsRivalMarker::IsLoopCourse(clGame::getInstance()->m_course)) {
    nsRivalMarker::CreateFrontMarkers(m_marker, &m_shader, rival_img_id);
    nsRivalMarker::stFrontRow const row = nsRivalMarker::ReadFrontRow();
    m_scale_max = row.scale_max;
    m_scale_min = row.scale_min;
    m_dist_max = row.dist_max;
    m_dist_min = row.dist_min;
    m_height = row.height;
    m_alpha_dist = row.alpha_dist;
}

clRivalMarkerFrontManager::~clRivalMarkerFrontManager() {
    nsRivalMarker::DeleteFrontMarkers(m_marker, &m_shader);
}

clRivalMarkerFront const* clRivalMarkerFrontManager::GetMarker(int entry) const {
    return entry >= 0 && entry < nsRivalMarker::ENTRY_COUNT ? m_marker[entry].get() : nullptr;
}

// Treats positions half a course length apart as the same place on the track and picks the nearer
// reading. Positive means the rival is ahead, since it has less distance left to the goal.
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
        // With a course of 4000 m, own 1900 and rest 100 give d = 1800, beyond the quarter of
        // 1000, so the result is -200: the rival is just behind on the track. Swapped, they give
        // 200.
        return rest > own ? d + half : d - half;
    }
    if (ownAbove && restBelow) {
        if (d < across / 2.0f || d < NEAR_AHEAD) {
            return d;
        }
        // With 4000 m, across is 1994: own 3500 and rest 1700 give d = 1800, above 997, and so
        // -194. Exactly at 997 neither reading is nearer and the previous value stays, which
        // avoids a jump.
        return d > across / 2.0f ? d - across : previous;
    }
    if (ownBelow && restAbove) {
        // The mirror case, where d is negative: own 1700 and rest 3500 give -1800 + 1994 = 194.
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
    // Runs before the markers are updated, so folding can start in the same frame the record is
    // filled.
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
        // The marker's own last result is handed in as the fallback, so it must not be overwritten
        // before this call.
        marker.SetRestDiff(FoldRestDiff(own, rest, m_course_length, marker.GetRestDiff()));
    } else {
        marker.SetRestDiff(own - rest);
    }
    // At 0.5 per frame a full fade takes two frames. The sum may leave 0..1 here; marker.Update
    // below clamps it.
    if (m_alpha_dist > marker.GetRestDiff()) {
        marker.SubAlpha(ALPHA_STEP);
    } else {
        marker.AddAlpha(ALPHA_STEP);
    }
    // The target size is set before Update, so this frame's easing step already heads for it.
    marker.SetScale(nsRivalMarker::FrontSize(marker.GetRestDiff(), m_dist_min, m_scale_min, m_dist_max, m_scale_max));
    marker.Update();
}

void clRivalMarkerFrontManager::Draw() const {
    clGame const* const game = clGame::getInstance();
    if (game == nullptr || m_shader == nullptr) {
        return;
    }
    // The racing test is repeated at draw time, so a rival that has stopped racing since Update is
    // left out.
    nsRivalMarker::DrawFrontMarkers(m_marker, rival_img_id, *m_shader, m_height,
                                    [game](int e) { return nsRivalMarker::IsRacingRival(*game, e); });
}
