#include "race_console/clAttractRivalMarkerFrontManager.h"

#include "common/clCSVObject.h"
#include "common/clImageResourceManager.h"
#include "common/clShader.h"
#include "game/clGame.h"
#include "race_console/RivalMarkerFrontDraw.h"
#include "race_console/clRivalMarkerFront.h"

#include <cmath>

namespace {

bool InUse(clGame const& game, int entry) {
    return clGame::GetStGamePlayer(&game.m_entry[static_cast<std::size_t>(entry)]) != 0;
}

}  // namespace

clAttractRivalMarkerFrontManager::clAttractRivalMarkerFrontManager() {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->load(nsRivalMarker::FRAME_IMAGE);
    }
    m_shader = std::make_unique<clShader>(SHADER_RIVAL_MARKER);
    nsRivalMarker::SetupMarkerShader(*m_shader);
    for (int i = 0; i < nsRivalMarker::ENTRY_COUNT; ++i) {
        m_marker[i] = std::make_unique<clRivalMarkerFront>(i, rival_img_id[i]);
    }
    nsRivalMarker::ReadSectionRow("Front", "fscale_max", [this](clCSVObject const& t, unsigned c, unsigned r) {
        m_scale_max = t.getCellFloat(c, r);
        m_scale_min = t.getCellFloat(c + 1, r);
        m_dist_max = t.getCellFloat(c + 2, r);
        m_dist_min = t.getCellFloat(c + 3, r);
        m_height = t.getCellFloat(c + 4, r);
    });
}

clAttractRivalMarkerFrontManager::~clAttractRivalMarkerFrontManager() {
    for (auto& marker : m_marker) {
        marker.reset();
    }
    m_shader.reset();
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->free(nsRivalMarker::FRAME_IMAGE, true);
    }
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
        marker.SetRestDiff(std::fabs(own - game->m_info_play.fDistance[i]));
        float const size = i == game->OwnEntry()
                               ? OWN_SCALE
                               : nsRivalMarker::Interpolate(marker.GetRestDiff(), m_dist_min, m_scale_min, m_dist_max, m_scale_max);
        marker.SetScale(nsRivalMarker::Hold(size, m_scale_min, m_scale_max));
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
