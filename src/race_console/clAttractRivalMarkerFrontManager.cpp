/*
 * Keeps one board per entry for an attract replay. The constructor builds the boards with one
 * shared shader and copies the configured size and distance ranges, which are not read again.
 * Update then turns each used entry's gap to the replayed car into a board size, and Draw hands
 * the boards to the drawing code shared through nsRivalMarker. Both do nothing while no clGame
 * exists.
 */
#include "race_console/clAttractRivalMarkerFrontManager.h"

#include "common/clShader.h"
#include "game/clGame.h"
#include "race_console/RivalMarkerFrontDraw.h"
#include "race_console/clRivalMarkerFront.h"

#include <cmath>

namespace {

// Indexes m_entry unchecked, so the entry must already be in range.
bool InUse(clGame const& game, int entry) {
    return clGame::GetStGamePlayer(&game.m_entry[static_cast<std::size_t>(entry)]) != 0;
}

}  // namespace

clAttractRivalMarkerFrontManager::clAttractRivalMarkerFrontManager() {
    nsRivalMarker::CreateFrontMarkers(m_marker, &m_shader, rival_img_id);
    nsRivalMarker::stFrontRow const row = nsRivalMarker::ReadFrontRow();
    m_scale_max = row.scale_max;
    m_scale_min = row.scale_min;
    m_dist_max = row.dist_max;
    m_dist_min = row.dist_min;
    m_height = row.height;
}

clAttractRivalMarkerFrontManager::~clAttractRivalMarkerFrontManager() {
    nsRivalMarker::DeleteFrontMarkers(m_marker, &m_shader);
}

clRivalMarkerFront const* clAttractRivalMarkerFrontManager::GetMarker(int entry) const {
    return entry >= 0 && entry < nsRivalMarker::ENTRY_COUNT ? m_marker[entry].get() : nullptr;
}

void clAttractRivalMarkerFrontManager::Update() {
    clGame const* const game = clGame::getInstance();
    if (game == nullptr) {
        return;
    }
    float const own = game->m_info_play.fGoalDistance;
    for (int i = 0; i < nsRivalMarker::ENTRY_COUNT; ++i) {
        if (m_marker[i] == nullptr || !InUse(*game, i)) {
            continue;
        }
        clRivalMarkerFront& marker = *m_marker[i];
        // Both values are distances to the goal, so the absolute difference is the gap whoever
        // leads: 500 m against 530 m gives 30 either way.
        marker.SetRestDiff(std::fabs(own - game->m_info_play.fDistance[i]));
        // The own board ignores the gap and takes OWN_SCALE, held to the configured range.
        float const size = i == game->OwnEntry()
                               ? nsRivalMarker::Hold(OWN_SCALE, m_scale_min, m_scale_max)
                               : nsRivalMarker::FrontSize(marker.GetRestDiff(), m_dist_min, m_scale_min, m_dist_max, m_scale_max);
        marker.SetScale(size);
        marker.Update();
    }
}

void clAttractRivalMarkerFrontManager::Draw() const {
    clGame const* const game = clGame::getInstance();
    if (game == nullptr || m_shader == nullptr) {
        return;
    }
    nsRivalMarker::DrawFrontMarkers(m_marker, rival_img_id, *m_shader, m_height,
                                    [game](int e) { return InUse(*game, e); });
}
