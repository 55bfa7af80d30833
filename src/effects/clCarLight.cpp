/*
 * Keeps one car's lamp model in step with its brake and head-light bits and passes its light
 * positions on for drawing. The constructor picks the day or night row of lamp nodes, looks up the
 * body's light nodes once and takes a draw slot, which the destructor gives back. Update must run
 * before the draw calls of a frame: it switches the lamps, stores the car's matrix in the lamp
 * model and sends world matrices and flags through the handle. DrawFirst and DrawSecond then draw
 * only the lamp model, the overlay apart from the rest.
 */
#include "effects/clCarLight.h"

#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "effects/clCarEffectData.h"
#include "effects/clCarLightDrawManager.h"
#include "effects/clEffectManager.h"
#include "game/clGame.h"
#include "graphics/clMatrixStack.h"

#include <cmath>

namespace {

constexpr double DEGREE = 0.017453292519943295;
// Trails start a little behind the lamp so that the ribbon does not cut into the body.
constexpr float TAIL_BACK_OFFSET = -0.3f;

// a x b for row vectors (a point goes through a first).
clMatrix44f Then(clMatrix44f const& a, clMatrix44f const& b) { return MultiplyMatrix(b, a); }

}  // namespace

clCarLight::clCarLight(clCarEffectData const& data, clDrawObject const* bodyModel, bool ownCar)
    : clCarLight(data, data.GetLightModelPath(), bodyModel, ownCar) {}

clCarLight::clCarLight(clCarEffectData const& data, std::string const& lightModelPath, clDrawObject const* bodyModel,
                       bool ownCar)
    : m_carParam(data.GetCarParam()), m_ownCar(ownCar) {
    clGame const* const game = clGame::getInstance();
    // Without a game object the car gets its daytime lamps.
    m_isDay = game == nullptr || game->GetGameTime() == enGameTime_DayTime;
    m_lightModel = std::make_unique<clDrawObject>(lightModelPath.c_str(), false, false, false, COURSE_ID_NONE);
    int const row = m_isDay ? 0 : 1;
    // The other row is hidden before this row is switched on, because both name ef_headlight: in
    // the opposite order the shared lens would end up hidden.
    for (char const* const name : NODE_CONTROL_LIST[1 - row]) {
        if (name != nullptr) Show(m_lightModel->getNamedNode(name), false);
    }
    for (int column = 0; column < LAMP_NODE_COUNT; ++column) {
        char const* const name = NODE_CONTROL_LIST[row][column];
        m_lamp[static_cast<std::size_t>(column)] = name != nullptr ? m_lightModel->getNamedNode(name) : nullptr;
    }
    Show(m_lamp[LAMP_POSITION], true);
    // From here on GetLampNode gives null and IsShown gives false for this entry, although the
    // node itself is visible.
    m_lamp[LAMP_POSITION] = nullptr;  // shown once, never switched
    Show(m_lamp[LAMP_BRAKE], false);
    Show(m_lamp[LAMP_BRAKE_GLOW], false);
    Show(m_lamp[LAMP_POSITION_OFF], true);
    Show(m_lamp[LAMP_HEADLIGHT], true);
    Show(m_lamp[LAMP_ALPHA_POSITION], true);
    Show(m_lamp[LAMP_BRAKE_NO_WING], false);

    m_headMatrix.fill(clMatrix44f::Identity());
    m_tailLocal.fill(clMatrix44f::Identity());
    m_nightOther = !m_isDay && !ownCar;
    for (int i = 0; i < HEAD_NODE_COUNT; ++i) {
        // With no body model every node stays null, and Update then reports each one as off.
        m_headNode[static_cast<std::size_t>(i)] = bodyModel != nullptr ? bodyModel->getNamedNode2(HEAD_LIGHT_NODE_LIST[i]) : nullptr;
    }
    for (int i = 0; i < TAIL_NODE_COUNT; ++i) {
        clDrawNode const* const node = bodyModel != nullptr ? bodyModel->getNamedNode2(TAIL_LIGHT_NODE_LIST[i]) : nullptr;
        m_tailNode[static_cast<std::size_t>(i)] = node;
        if (node == nullptr) continue;
        clCarEffectData::stTailLightParam const& p = data.GetTailLightParam(i);
        m_tailLocal[static_cast<std::size_t>(i)] = TailLocalMatrix(p.RotX, p.RotY, p.ScaleX, p.ScaleY, p.TransX, p.TransY, p.TransZ);
    }
    // With no effect manager the handle stays empty and its setters do nothing, so Update needs no
    // check of its own.
    if (clEffectManager* const effects = clEffectManager::getInstance()) {
        m_handle = effects->GetCarLightDrawManager().CreateCarLight(data);
        m_handle.SetHeadlightDrawFlag(true);
    }
}

clCarLight::~clCarLight() {
    if (clEffectManager* const effects = clEffectManager::getInstance()) effects->GetCarLightDrawManager().ReleaseCarLight(&m_handle);
}

// Builds the matrix for row vectors, with the translation in elements 12 to 14, so a point is
// scaled, then turned, then moved. With rotY 90, scaleX 2, transX 5 and the other angles and moves
// 0, the point (1, 0, 0) becomes (2, 0, 0), then (0, 0, 2), then (5, 0, 2). Depth is never scaled.
clMatrix44f clCarLight::TailLocalMatrix(float rotX, float rotY, float scaleX, float scaleY, float transX, float transY,
                                        float transZ) {
    double const rx = rotX * DEGREE;
    double const ry = rotY * DEGREE;
    float const sx = static_cast<float>(std::sin(rx));
    float const cx = static_cast<float>(std::cos(rx));
    float const sy = static_cast<float>(std::sin(ry));
    float const cy = static_cast<float>(std::cos(ry));
    clMatrix44f rotation = clMatrix44f::Identity();
    float const rows[3][3] = {{cy, sy * sx, sy * cx}, {0.0f, cx, -sx}, {-sy, cy * sx, cy * cx}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) rotation[r * 4 + c] = rows[r][c];
    }
    clMatrix44f scale = clMatrix44f::Identity();
    scale[0] = scaleX;
    scale[5] = scaleY;
    clMatrix44f translate = clMatrix44f::Identity();
    translate[12] = transX;
    translate[13] = transY;
    translate[14] = transZ;
    return Then(Then(scale, rotation), translate);
}

void clCarLight::Show(clDrawNode* node, bool on) {
    if (node != nullptr) node->setFlags(clDrawNode::FLAG_VISIBLE, on);
}

bool clCarLight::IsShown(emLampNode node) const {
    clDrawNode const* const lamp = m_lamp[static_cast<std::size_t>(node)];
    return lamp != nullptr && (lamp->getFlags() & clDrawNode::FLAG_VISIBLE) != 0;
}

// Lamps and matrices are refreshed even for a hidden car; hiding only stops the lamp model's draw
// calls and, for the own car, the cones.
void clCarLight::Update(clCarEffect::stUpdateParam const& param) {
    std::uint8_t const flags = param.flags;
    clMatrix44f const& car = param.matrix;
    bool const hidden = (flags & clCarEffect::FLAG_HIDDEN) != 0;
    m_visible = !hidden;
    bool const brake = (flags & clCarEffect::FLAG_BRAKE_LAMP) != 0;
    Show(m_lamp[LAMP_BRAKE], brake);
    // The lamp without a wing sits where the standard wing's lamps would hide it.
    Show(m_lamp[LAMP_BRAKE_NO_WING], brake && m_carParam.GetWingId() == enCarPartsWingId_Default);
    if (!m_isDay) Show(m_lamp[LAMP_BRAKE_GLOW], brake);
    Show(m_lamp[LAMP_POSITION_OFF], !brake);
    bool const head = (flags & clCarEffect::FLAG_HEADLIGHT) != 0;
    Show(m_lamp[LAMP_HEADLIGHT], head);
    *m_lightModel->getMatrix() = car;
    m_lightModel->update();

    m_headOn = head;
    m_headHidden = hidden;
    for (int i = 0; i < HEAD_NODE_COUNT; ++i) {
        clDrawNode const* const node = m_headNode[static_cast<std::size_t>(i)];
        if (node == nullptr) {
            // The flag goes off so that the draw manager skips this node's matrix, which is never
            // set.
            m_handle.SetHeadlightNodeFlag(i, false);
            continue;
        }
        clMatrix44f local;
        node->getModelMatrix(&local);
        clMatrix44f& world = m_headMatrix[static_cast<std::size_t>(i)];
        world = Then(local, car);
        m_handle.SetHeadlightNodeFlag(i, true);
        // Set only when a node exists. On a body without any, the node flags, all off, keep cones,
        // spots and flares away instead.
        m_handle.SetHeadlightDrawFlag(m_headOn);
        // In the in-car view the own car's cones would fill the screen; spots and flares stay.
        m_handle.SetHeadlightFogDrawFlag(!(m_ownCar && m_headHidden));
        m_handle.SetHeadlightMatrix(i, world);
    }

    // m_nightOther is true only for another car, so this comes down to !m_ownCar: the own car
    // leaves no trails by day or night.
    bool const trails = (m_nightOther || !m_ownCar) ? (flags & clCarEffect::FLAG_HEADLIGHT2) != 0 : false;
    m_tailHidden = hidden;
    // Sent before the early return, because the change from on to off is what empties the trails.
    m_handle.SetTaillightDrawFlag(trails);
    if (!trails) return;
    float bx = car[8];
    float by = car[9];
    float bz = car[10];
    // Normalising makes the shift 0.3 units whatever scale the car's matrix carries; a zero axis
    // stays zero and shifts nothing. With the axis along z, a point at z = 10 moves to 9.7.
    float const length = std::sqrt(bx * bx + by * by + bz * bz);
    if (length > 0.0f) {
        bx /= length;
        by /= length;
        bz /= length;
    }
    for (int i = 0; i < TAIL_NODE_COUNT; ++i) {
        clDrawNode const* const node = m_tailNode[static_cast<std::size_t>(i)];
        if (node == nullptr) {
            m_handle.SetTaillightNodeFlag(i, false);
            continue;
        }
        clMatrix44f local;
        node->getModelMatrix(&local);
        // The point's own offset comes first, then the node's place in the body, then the car's
        // place in the world.
        clMatrix44f world = Then(Then(m_tailLocal[static_cast<std::size_t>(i)], local), car);
        world[12] += bx * TAIL_BACK_OFFSET;
        world[13] += by * TAIL_BACK_OFFSET;
        world[14] += bz * TAIL_BACK_OFFSET;
        m_handle.SetTaillightNodeFlag(i, true);
        m_handle.SetTaillightMatrix(i, world);
    }
}

void clCarLight::DrawFirst() {
    if (!m_visible) return;
    // The translucent overlay waits for the second pass, after every car body.
    Show(m_lamp[LAMP_ALPHA_POSITION], false);
    m_lightModel->draw(false, true, true);
}

void clCarLight::DrawSecond() {
    clDrawNode* const overlay = m_lamp[LAMP_ALPHA_POSITION];
    if (!m_visible || overlay == nullptr) return;
    clMatrixStack& ms = *clMatrixStack::getInstance();
    ms.PushMatrix(MATRIX_MODEL);
    ms.MultMatrix(MATRIX_MODEL, *m_lightModel->getMatrix());
    // Undoes the hiding in DrawFirst. The overlay stays visible until the next DrawFirst, which
    // must hide it again before drawing the whole model.
    Show(overlay, true);
    overlay->draw(false, 1.0f, clVector3f(1.0f, 1.0f, 1.0f), true);
    ms.PopMatrix(MATRIX_MODEL);
}

void clCarLight::Draw() {
    DrawFirst();
    DrawSecond();
}
