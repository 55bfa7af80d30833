/*
 * Keeps a per-frame copy of what the race engine reports about the camera and each car, with a
 * validity flag beside each record. Update pulls from the engine, the getters copy records out,
 * and the setters write a record directly and mark it valid. An invalid answer clears the flag but
 * leaves the last good value in place.
 */
#include "game/clRaceCarParam.h"

#include "Zevi/vxCSeq.h"
#include "game/clGame.h"

#include <algorithm>

namespace {

void IdentityMatrices(SInfoCarDisp* disp) {
    disp->mBody = clMatrix44f::Identity();
    std::fill(std::begin(disp->mWheel), std::end(disp->mWheel), clMatrix44f::Identity());
    std::fill(std::begin(disp->mWheelDraw), std::end(disp->mWheelDraw), clMatrix44f::Identity());
}

void IdentityView(SInfoCarCamera* camera) {
    clMatrix44f const identity = clMatrix44f::Identity();
    // mView is a plain array, so the matrix is copied element by element.
    std::copy(identity.m.begin(), identity.m.end(), camera->mView);
}

// Copies the record even when it is invalid, so a caller gets the last stored value along with
// false. Only a null out skips the copy.
template <typename Record>
bool CopyOut(Record const& record, bool valid, Record* out) {
    if (out == nullptr) return false;
    *out = record;
    return valid;
}

}  // namespace

clRaceCarParam::clRaceCarParam() {
    IdentityView(&m_camera);
    for (SInfoCarDisp& disp : m_disp) IdentityMatrices(&disp);
    Init();
}

void clRaceCarParam::Init() {
    m_camera = SInfoCarCamera();
    // The assignment above replaced the view matrix too, so identity has to be set again after it.
    IdentityView(&m_camera);
    // Display records are reset field by field: identity matrices, car visible, lamps off.
    for (SInfoCarDisp& disp : m_disp) {
        IdentityMatrices(&disp);
        disp.bVisible = 1;
        disp.bBrakeLamp = 0;
        disp.bLamp2 = 0;
        disp.bHeadLight = 0;
    }
    std::fill(std::begin(m_effect), std::end(m_effect), SInfoCarEffect());
    m_camera_valid = false;
    std::fill(std::begin(m_disp_valid), std::end(m_disp_valid), false);
    // Hit records keep their contents; the cleared flag alone marks them as not valid.
    std::fill(std::begin(m_hit_valid), std::end(m_hit_valid), false);
    std::fill(std::begin(m_effect_valid), std::end(m_effect_valid), false);
}

void clRaceCarParam::Update() {
    clGame const* const game = clGame::getInstance();
    int own = game != nullptr ? game->m_own_pcb : 0;
    // Without a game, or with an own entry out of range, entry 0 is treated as the player's car.
    if (!IsEntry(own)) own = 0;
    // Each answer goes through a copy so that a record the engine calls invalid keeps its last
    // value, whatever the engine left in the output.
    SInfoCarCamera camera = m_camera;
    m_camera_valid = vx::CSeq::GetInfoCarCamera(&camera);
    if (m_camera_valid) m_camera = camera;
    // The player's car has its own query, which takes no entry number; the loop below must
    // therefore skip that entry for display data, but still asks for its hit data.
    TakeDisp(own, vx::CSeq::GetInfoMyCarDisp);
    for (int entry = 0; entry < ENTRY_COUNT; ++entry) {
        if (entry != own) {
            TakeDisp(entry, [entry](SInfoCarDisp* disp, SInfoCarEffect* effect) {
                return vx::CSeq::GetInfoRivalCarDisp(entry, disp, effect);
            });
        }
        SInfoCarHit hit = m_hit[entry];
        m_hit_valid[entry] = vx::CSeq::GetInfoCarHit(entry, &hit);
        if (m_hit_valid[entry]) m_hit[entry] = hit;
    }
}

// One query fills both display and effect, so the two flags change together here. The copies start
// from the stored records and are written back only on a valid answer.
template <typename Query>
void clRaceCarParam::TakeDisp(int entry, Query query) {
    SInfoCarDisp disp = m_disp[entry];
    SInfoCarEffect effect = m_effect[entry];
    bool const valid = query(&disp, &effect);
    m_disp_valid[entry] = m_effect_valid[entry] = valid;
    if (valid) {
        m_disp[entry] = disp;
        m_effect[entry] = effect;
    }
}

bool clRaceCarParam::GetSInfoCarCamera(SInfoCarCamera* out) const { return CopyOut(m_camera, m_camera_valid, out); }

bool clRaceCarParam::GetSInfoCarDisp(enGameEntry entry, SInfoCarDisp* out) const {
    // The entry check comes first, so a bad entry never indexes the arrays and leaves out
    // untouched.
    return IsEntry(entry) && CopyOut(m_disp[entry], m_disp_valid[entry], out);
}

bool clRaceCarParam::GetSInfoCarHit(enGameEntry entry, SInfoCarHit* out) const {
    return IsEntry(entry) && CopyOut(m_hit[entry], m_hit_valid[entry], out);
}

bool clRaceCarParam::GetSInfoCarEffect(enGameEntry entry, SInfoCarEffect* out) const {
    return IsEntry(entry) && CopyOut(m_effect[entry], m_effect_valid[entry], out);
}

// The value holds until the next Update, which sets the flag from the engine's answer and replaces
// the record if that answer is valid.
void clRaceCarParam::SetSInfoCarCamera(SInfoCarCamera const& camera) {
    m_camera = camera;
    m_camera_valid = true;
}

// Marks the display record alone; unlike in TakeDisp, the effect flag of the same entry does not
// change.
void clRaceCarParam::SetSInfoCarDisp(enGameEntry entry, SInfoCarDisp const& disp) {
    if (!IsEntry(entry)) return;
    m_disp[entry] = disp;
    m_disp_valid[entry] = true;
}

void clRaceCarParam::SetSInfoCarHit(enGameEntry entry, SInfoCarHit const& hit) {
    if (!IsEntry(entry)) return;
    m_hit[entry] = hit;
    m_hit_valid[entry] = true;
}

void clRaceCarParam::SetSInfoCarEffect(enGameEntry entry, SInfoCarEffect const& effect) {
    if (!IsEntry(entry)) return;
    m_effect[entry] = effect;
    m_effect_valid[entry] = true;
}
