/*
 * Steers a barricade and a train by the own car's point on the course. Update sets the two
 * visibility flags and advances what shows, and Draw submits it. Without a registered record the
 * flags keep their last values.
 */
#include "effects/clMapObjectChicago.h"

#include "draw/DrawSwitches.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawObject.h"
#include "effects/MapOtherData.h"
#include "effects/clAnimModel.h"

using namespace MapOther::Chicago;

clMapObjectChicago::clMapObjectChicago()
    : m_barricade(std::make_unique<clDrawObject>(BARRICADE_MODEL, false, true, false, COURSE_ID_2)),
      m_train(std::make_unique<clDrawObject>(TRAIN_DATA.model, true, true, false, COURSE_ID_NONE)),
      m_trainMotion(m_train->createMotion(TRAIN_DATA.motion, 0.0f, 0.0f)) {}

clMapObjectChicago::~clMapObjectChicago() = default;

void clMapObjectChicago::Update() {
    clLineManager::stPoint const* const own = OwnRecord();
    if (own != nullptr && own->m_registered) {
        int const p = own->m_point;
        // Nothing sets this flag back to true, so a low point on a later lap does not bring the
        // barricade back.
        if (p >= BARRICADE_HIDE_POINT) {
            m_barricadeVisible = false;
        }
        m_trainVisible = TRAIN_DATA.first <= p && p < TRAIN_DATA.end;
    }
    if (m_barricadeVisible) {
        m_barricade->update();
    }
    if (m_trainVisible) {
        m_trainMotion->shiftFrameToEnd();
        ApplyMotion(*m_train, *m_trainMotion);
    }
}

void clMapObjectChicago::Draw() {
    if (m_barricadeVisible) {
        m_barricade->draw(true, true, true);
    }
    // The train alone is drawn under this switch, which then gets its earlier value back.
    bool const posture = SetCalcPostureMatrix(true);
    if (m_trainVisible) {
        m_train->draw(true, true, true);
    }
    SetCalcPostureMatrix(posture);
}
