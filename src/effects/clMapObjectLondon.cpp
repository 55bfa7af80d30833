/*
 * Drives the airship, Ferris wheel, barricades and lap board from the own car's lap and point.
 * Update first turns the record into states, then advances only what those states show; without a
 * registered record the last states stay and the animation goes on. Draw reads the wheel's node
 * positions to place the gondolas, so it relies on the pose Update left.
 */
#include "effects/clMapObjectLondon.h"

#include "draw/DrawSwitches.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "draw/clDrawPrimitiveVBO.h"
#include "effects/MapOtherData.h"
#include "effects/clAnimModel.h"

using namespace MapOther::London;

namespace {

// Whether p lies in the circular stretch from c (included) to e (excluded).
bool InStretch(int p, int c, int e) {
    // When e lies below c the stretch wraps past the lap's end: with c = 900 and e = 100, points
    // 950 and 50 are inside and 500 is not. Equal ends give an empty stretch.
    return e >= c ? (c <= p && p < e) : (p >= c || p < e);
}

// Unlike InStretch, both ends count, so a range whose first equals its last still holds one point.
bool InRange(int p, MapOther::stPointRange const& range) {
    return range.first <= range.last ? (range.first <= p && p <= range.last) : (p >= range.first || p <= range.last);
}

}  // namespace

clMapObjectLondon::clMapObjectLondon(clDrawObject* const* mapObjects, unsigned count)
    : m_airship(std::make_unique<clDrawObject>(AIRSHIP_MODEL, true, true, false, COURSE_ID_NONE)),
      m_wheel(std::make_unique<clAnimModel>(FRAME_MODEL, FRAME_MOTION, true, true, true, false, COURSE_ID_NONE, 0.0f)),
      m_gondolas(std::make_unique<clDrawPrimitiveVBO>(GONDORA_MODEL, GONDORA_COUNT, false, true)) {
    m_airshipMotions[0].reset(m_airship->createMotion(AIRSHIP_MOTION, 0.0f, 0.0f));
    m_airshipMotions[1].reset(m_airship->createMotion(AIRSHIP_REVERSE_MOTION, 0.0f, 0.0f));
    for (clDrawMotion* const motion : {m_airshipMotions[0].get(), m_airshipMotions[1].get()}) {
        motion->setFrameToStart();
    }
    for (int i = 0; i < GONDORA_COUNT; ++i) {
        // A name that is not found may leave a null here, which Draw skips.
        m_gondolaNodes[static_cast<std::size_t>(i)] = m_wheel->GetObject().getNamedNode2(GONDORA_NODES[i]);
    }
    for (std::size_t i = 0; i < m_barricades.size(); ++i) {
        m_barricades[i] = std::make_unique<clDrawObject>(BARRICADE_MODEL[i], false, false, false, COURSE_ID_NONE);
    }
    m_gate.Collect(mapObjects, count, BOARD_TEXTURE);
}

clMapObjectLondon::~clMapObjectLondon() = default;

void clMapObjectLondon::Update() {
    clLineManager::stPoint const* const own = OwnRecord();
    if (own != nullptr && own->m_registered) {
        int const p = own->m_point;
        int const lap = own->m_lap;
        // The table stays null in the first half of lap 2, so the airship keeps its state and
        // motion there.
        MapOther::London::stAirshipFrame const* table = nullptr;
        if (lap == 1) {
            table = AIRSHIP_FRAME_LAP1_DATA;
            m_airshipMotion = 0;
        } else if ((lap == 2 && own->m_half_lap) || lap > 2) {
            table = AIRSHIP_FRAME_LAP2_DATA;
            m_airshipMotion = 1;
        }
        if (table != nullptr) {
            int const s = m_airshipState;
            // Entry s holds the point where state s ends. With points 200 and 600, a hidden
            // airship appears from 200 to 599, and a flying one hides at 600 or beyond, or below
            // 200 after the wrap.
            if (InStretch(p, table[s].point, table[1 - s].point)) {
                // A frame of -1 switches the state but leaves the motion where it stands.
                if (table[s].frame != -1) {
                    m_airshipMotions[static_cast<std::size_t>(m_airshipMotion)]->setFrame(
                        static_cast<float>(table[s].frame));
                }
                m_airshipState = 1 - s;
            }
        }
        // Worked out afresh for each record: the first area that holds p wins, and outside all
        // three the wheel stops.
        m_wheelState = 0;
        for (int i = 0; i < 3; ++i) {
            if (FERRIS_WHEEL_AREA[i].first <= p && p < FERRIS_WHEEL_AREA[i].end) {
                m_wheelState = i + 1;
                break;
            }
        }
        for (std::size_t i = 0; i < m_barricades.size(); ++i) {
            m_barricadeVisible[i] = InRange(p, BARRICADE_RANGE[i]);
        }
        m_gate.Update(lap, own->m_half_lap);
    }
    if (m_airshipState == 1) {
        clDrawMotion& motion = *m_airshipMotions[static_cast<std::size_t>(m_airshipMotion)];
        motion.shiftFrameToEnd();
        ApplyMotion(*m_airship, motion);
        *m_airship->getMatrix() = clMatrix44f::Identity();
    }
    if (m_wheelState != 0) {
        m_wheel->Play();
    }
    for (std::size_t i = 0; i < m_barricades.size(); ++i) {
        if (m_barricadeVisible[i]) {
            m_barricades[i]->update();
        }
    }
}

void clMapObjectLondon::Draw() {
    bool const posture = SetCalcPostureMatrix(true);
    if (m_airshipState == 1) {
        m_airship->draw(true, true, true);
    }
    if (m_wheelState != 0) {
        m_wheel->Draw();
        int drawn = 0;
        for (clDrawNode const* const node : m_gondolaNodes) {
            if (node == nullptr) {
                continue;
            }
            clVector3f position;
            node->getModelPosition(&position);
            // Only the node's position is copied, never its rotation, so the gondolas do not tilt
            // with the wheel.
            clMatrix44f matrix = clMatrix44f::Identity();
            matrix[12] = position.x;
            matrix[13] = position.y;
            matrix[14] = position.z;
            // The index counts found nodes only, which keeps the instances packed from 0 for the
            // draw below.
            m_gondolas->setMatrix(drawn++, matrix);
        }
        m_gondolas->draw(true, drawn);
    }
    for (std::size_t i = 0; i < m_barricades.size(); ++i) {
        if (m_barricadeVisible[i]) {
            m_barricades[i]->draw(true, true, true);
        }
    }
    SetCalcPostureMatrix(posture);
}
