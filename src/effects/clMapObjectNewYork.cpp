/*
 * Sets the snow, the lap board and two search lights from the own car's record. Update switches
 * each light by the car's point and plays the active ones, and Draw shows those same lights.
 * Without a record the light flags keep their last values.
 */
#include "effects/clMapObjectNewYork.h"

#include "draw/DrawSwitches.h"
#include "effects/MapOtherData.h"
#include "effects/clAnimModel.h"
#include "effects/clEffectManager.h"

using namespace MapOther::NewYork;

clMapObjectNewYork::clMapObjectNewYork(clDrawObject* const* mapObjects, unsigned count) {
    m_gate.Collect(mapObjects, count, BOARD_TEXTURE);
    for (std::size_t i = 0; i < m_lights.size(); ++i) {
        m_lights[i] = std::make_unique<clAnimModel>(SEARCH_LIGHT_DATA[i].model, SEARCH_LIGHT_DATA[i].motion, true, true,
                                                    true, false, COURSE_ID_NONE, 0.0f);
    }
}

clMapObjectNewYork::~clMapObjectNewYork() = default;

void clMapObjectNewYork::Update() {
    clLineManager::stPoint const* const own = OwnRecord();
    if (own != nullptr) {
        if (clEffectManager* const effects = clEffectManager::getInstance()) {
            effects->SetSnowEnable(true);
            // Nothing here takes the added snow away again, so this only ever switches it on.
            if (own->m_lap >= 2) {
                effects->SetAddSnow(true);
            }
        }
        m_gate.Update(own->m_lap, own->m_half_lap);
        int const p = own->m_point;
        for (std::size_t i = 0; i < m_lights.size(); ++i) {
            // Both ends count: with first 100 and last 200, the light still runs at point 200. A
            // range with first above last would match no point, as there is no wrap.
            m_active[i] = SEARCH_LIGHT_DATA[i].first <= p && p <= SEARCH_LIGHT_DATA[i].last;
        }
    }
    for (std::size_t i = 0; i < m_lights.size(); ++i) {
        if (m_active[i]) {
            m_lights[i]->Play();
        }
    }
}

void clMapObjectNewYork::Draw() {
    bool const posture = SetCalcPostureMatrix(true);
    for (std::size_t i = 0; i < m_lights.size(); ++i) {
        if (m_active[i]) {
            m_lights[i]->Draw();
        }
    }
    SetCalcPostureMatrix(posture);
}
