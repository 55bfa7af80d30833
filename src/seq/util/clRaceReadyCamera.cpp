#include "seq/util/clRaceReadyCamera.h"

#include "common/clMenuParamSheet.h"
#include "system/clAppSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

struct clRaceReadyCamera::stPimpl {
    float m_progress = 0.0f;     // 0..1
    float m_scale_magni = 0.0f;  // height of the cosine part
    float m_slow_change = 0.0f;  // progress at which the cosine hands over to the sine
    float m_rest_scale = 1.0f;   // 1 - m_scale_magni
    float m_remain_time = 0.0f;  // s for the progress to reach 1
    float m_rate = 0.0f;         // speed factor of the last step
    float m_distance = 0.0f;     // distance scale of the step
};

namespace {

constexpr float FRAME_SECONDS = 0.016667f;  // s of one frame at 60 frames per second
constexpr float QUARTER_TURN = 1.5707964f;  // 90 degrees in radians

// The values of the row "RaceReadyCamera" inside the table's "menu_param" section, each found by
// its column title; 0 for anything missing.
struct stRow {
    float distance = 0.0f;
    float remain_time = 0.0f;
    float scale_magni = 0.0f;
    float sllow_change = 0.0f;
};

stRow ReadRow() {
    stRow row;
    clMenuParamSheet const sheet;
    int const line = sheet.row("RaceReadyCamera");
    if (line < 0) return row;
    auto value = [&](char const* title) { return sheet.cellFloat(sheet.column(title), line); };
    row.distance = value("distance");
    row.remain_time = value("remain_time");
    row.scale_magni = value("scale_magni");
    row.sllow_change = value("sllow_change");
    return row;
}

}  // namespace

clRaceReadyCamera::clRaceReadyCamera() : m_pimpl(std::make_unique<stPimpl>()) {
    stRow const row = ReadRow();
    m_pimpl->m_distance = row.distance;
    m_pimpl->m_remain_time = row.remain_time;
    m_pimpl->m_scale_magni = row.scale_magni;
    m_pimpl->m_slow_change = row.sllow_change;
    m_pimpl->m_rest_scale = 1.0f - row.scale_magni;
}

clRaceReadyCamera::~clRaceReadyCamera() = default;

void clRaceReadyCamera::Update(float* value) {
    stPimpl& s = *m_pimpl;
    if (!(s.m_remain_time > 0.0f)) {
        // The step divides by the remaining time: without one the easing is over at once.
        s.m_progress = 1.0f;
        s.m_rate = 0.0f;
        return;
    }
    float const framePer = clAppSystem::CurrentFramePer();
    s.m_progress = std::min(s.m_progress + FRAME_SECONDS / s.m_remain_time * framePer, 1.0f);
    if (s.m_progress < s.m_slow_change) {
        s.m_rate = std::cos(s.m_progress / s.m_slow_change * QUARTER_TURN) * s.m_scale_magni + s.m_rest_scale;
    } else {
        float const span = 1.0f - s.m_slow_change;
        // A hand-over at or past the end leaves no sine part: the easing has stopped.
        float const along = span > 0.0f ? (s.m_progress - s.m_slow_change) / span : 1.0f;
        s.m_rate = (1.0f - std::sin(along * QUARTER_TURN)) * s.m_rest_scale;
    }
    if (value != nullptr) *value -= s.m_distance * (s.m_distance / s.m_remain_time * (1.0f / 60.0f) * s.m_rate);
}

float clRaceReadyCamera::GetProgress() const { return m_pimpl->m_progress; }

float clRaceReadyCamera::GetRate() const { return m_pimpl->m_rate; }
