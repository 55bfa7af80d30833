/*
 * Joins a car's display model, effects and ground shadow and moves them together. SetupParam feeds
 * in the frame's matrices, wheel spin and lamp states, and sets the draw flag; CheckVisible sets a
 * second flag from the view frustum, and the model is drawn when both are set. The view depth it
 * stores serves the caller for sorting cars. The display is either made and owned here or borrowed
 * from the caller, while the effects are always owned.
 */
#include "game/clCarObject.h"

#include "draw/clMMVIEW.h"
#include "effects/clCarDisp2.h"
#include "effects/clCarEffect.h"
#include "effects/clShadowManager.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clMatrixStack.h"

namespace {

constexpr float VISIBLE_RADIUS = 22.5f;  // display units around the car's origin

// Links the index of the wheel arrays in SInfoCarDisp to the tyre ids, so the order must match
// those arrays.
constexpr clCarDispInterface::emTireID TIRES[4] = {clCarDispInterface::TIRE_ID_FL, clCarDispInterface::TIRE_ID_FR,
                                                   clCarDispInterface::TIRE_ID_RL, clCarDispInterface::TIRE_ID_RR};

}  // namespace

clCarObject::clCarObject(clCarConstructParam const& param, int entry)
    : m_car_disp(new clCarDisp2(param, false, entry)), m_game_entry(entry), m_owns_disp(true) {
    Build(param);
}

clCarObject::clCarObject(clCarDispInterface* display, clCarConstructParam const& param, int entry)
    : m_car_disp(display), m_game_entry(entry), m_owns_disp(false) {
    Build(param);
}

void clCarObject::Build(clCarConstructParam const& param) {
    clGame const* const game = clGame::getInstance();
    // Decided once, when the car is built; a later change of m_own_pcb is not noticed.
    m_own_car = game != nullptr && game->m_own_pcb == m_game_entry;
    m_car_effect = std::make_unique<clCarEffect>(param, m_car_disp, m_own_car);
    // Without a shadow manager the handle stays as constructed and the car is built all the same.
    if (clShadowManager* const shadows = clShadowManager::getInstance()) {
        m_shadow_handle = shadows->CreateShadow(nullptr);
        m_shadow_handle.SetDrawFlag(true);
        m_shadow_handle.SetPolygonDraw(true);
        clVector2f const scale = m_car_disp->GetShadowScale();
        m_shadow_handle.SetPolyScale(scale.x, scale.y);
    }
}

clCarObject::~clCarObject() {
    // A car rebuilt in the same scene must find its shadow slot free again.
    if (clShadowManager* const shadows = clShadowManager::getInstance()) shadows->ReleaseShadow(m_shadow_handle);
    if (m_owns_disp) {
        delete m_car_disp;
    }
    m_car_effect.reset();
}

void clCarObject::Update() {
    m_car_disp->Update();
    m_car_effect->Update();
}

void clCarObject::Draw(clCarDispInterface::emDrawID id) {
    // Two separate reasons to skip the model: the race data hides the car, or the last frustum
    // test put it out of view.
    if (m_draw && m_visible) {
        m_car_disp->Draw(id);
    }
}

void clCarObject::DrawEffect() {
    // The own car's effects are drawn even while its body is hidden. The frustum result is not
    // consulted for effects.
    if (m_draw || m_own_car) m_car_effect->Draw();
}

void clCarObject::DrawEffectFirst() {
    if (m_draw || m_own_car) m_car_effect->DrawFirst();
}

void clCarObject::DrawEffectSecond() {
    if (m_draw || m_own_car) m_car_effect->DrawSecond();
}

bool clCarObject::ResetCarParts(stCarParts const& parts) {
    return m_car_disp->ResetCarParts(parts);
}

bool clCarObject::ResetCarParts(clCarConstructParam const& param) {
    return m_car_disp->ResetCarParts(param);
}

void clCarObject::SetMatrix(clMatrix44f const& matrix) {
    m_world_matrix = matrix;
    m_shadow_handle.SetMatrix(matrix);
    m_car_disp->SetMatrix(matrix);
}

void clCarObject::SetTireMatrix(clCarDispInterface::emTireID tire, clMatrix44f const& matrix) {
    m_car_disp->SetTireMatrix(tire, matrix);
}

void clCarObject::SetupParam(SInfoCarDisp const& disp, SInfoCarEffect const& effect, stNitroInfo const& /*nitro*/) {
    // Comes first because the effect parameters below copy m_world_matrix, which would otherwise
    // still be last frame's.
    SetMatrix(disp.mBody);
    for (int t = 0; t < 4; ++t) {
        m_car_disp->SetTireMatrix(TIRES[t], disp.mWheelDraw[t]);
    }
    for (int t = 0; t < 4; ++t) {
        m_car_disp->SetTireSpeedRotate(TIRES[t], -disp.fWheelSpin[t]);
    }

    clCarEffect::stUpdateParam param;
    param.matrix = m_world_matrix;
    param.effectInfo = effect;
    for (int t = 0; t < 4; ++t) {
        param.groundAttribute[t] = m_car_effect->GetGroundAttribute(TIRES[t]);
    }
    param.coverRate = 0.0f;
    clGame const* const game = clGame::getInstance();
    bool hidden = disp.bVisible == 0;
    if (m_own_car && game != nullptr) {
        // For the own car the race data's flag is replaced: its effects count as hidden in the
        // in-car view until the finish, whatever bVisible says.
        hidden = game->m_info_meter.eView == EPlayView_InCar && !game->m_finish;
    }
    uint8_t flags = hidden ? clCarEffect::FLAG_HIDDEN : 0;
    if (disp.bBrakeLamp != 0) flags |= clCarEffect::FLAG_BRAKE_LAMP;
    if (disp.bLamp2 != 0) flags |= clCarEffect::FLAG_LAMP2;
    // Both headlight flags are set together here; the car's place on the course may then clear one
    // or both.
    if (disp.bHeadLight != 0) flags |= clCarEffect::FLAG_HEADLIGHT | clCarEffect::FLAG_HEADLIGHT2;
    clLineManager const* const line = clLineManager::getInstance();
    if (line != nullptr) {
        clLineManager::stPoint const* const point = line->GetPointData(m_game_entry);
        // Without a line manager or a registered point the lamps stay as the race data asks.
        if (point->m_registered) {
            int const attribute = line->GetAttribute(point->m_point);
            // Without a game object the time counts as not night.
            bool const night = game != nullptr && game->GetGameTime() == enGameTime_Night;
            if (night) {
                // At night a brightly built-up stretch clears the second flag and leaves the
                // first.
                if ((attribute & clLineManager::ATTRIBUTE_BRIGHT_BUILDING) != 0) {
                    flags &= static_cast<uint8_t>(~clCarEffect::FLAG_HEADLIGHT2);
                }
            } else if ((attribute & clLineManager::ATTRIBUTE_TUNNEL) == 0) {
                flags &= static_cast<uint8_t>(~(clCarEffect::FLAG_HEADLIGHT | clCarEffect::FLAG_HEADLIGHT2));
            }
        }
    }
    param.flags = flags;
    m_car_effect->SetupParam(param);

    // Uses bVisible itself, not the hidden value above, so an in-car view does not by itself stop
    // the body from being drawn. The shadow follows the same flag.
    m_draw = disp.bVisible != 0;
    m_shadow_handle.SetDrawFlag(m_draw);
}

float clCarObject::GetShadowRate() const {
    return m_car_effect->GetCoverRate();
}

// The matrix stack must exist; both callers test for it first.
clVector3f clCarObject::ViewOrigin() const {
    clMatrixStack* const stack = clMatrixStack::getInstance();
    // The shared view matrix is multiplied in place, so the push and pop are needed to give it
    // back unchanged.
    stack->PushMatrix(MATRIX_VIEW);
    stack->MultMatrix(MATRIX_VIEW, m_world_matrix);
    clMatrix44f const view = stack->GetMatrix(MATRIX_VIEW);
    stack->PopMatrix(MATRIX_VIEW);
    // Elements 12 to 14 are the translation, which is the car's origin seen from the camera.
    return clVector3f(view[12], view[13], view[14]);
}

bool clCarObject::CheckVisible() {
    if (clMatrixStack::getInstance() == nullptr || clMMVIEW::active == nullptr) {
        // With no stack or active view the last answer stands.
        return m_visible;
    }
    clVector3f const origin = ViewOrigin();
    // The view looks along negative z, so a car at z = -40 has depth 40 and a larger depth is
    // farther away.
    m_view_depth = -origin.z;
    m_visible = clMMVIEW::active->chkFrustum(origin, VISIBLE_RADIUS);
    return m_visible;
}

float clCarObject::MeasureViewDepth() {
    // Refreshes the depth without a frustum test, leaving the visible flag alone. Without a stack
    // the last depth is returned.
    if (clMatrixStack::getInstance() != nullptr) m_view_depth = -ViewOrigin().z;
    return m_view_depth;
}
