/*
 * Does two separate jobs. The first warms up textures and map areas by drawing them once and
 * wiping the result: DrawFirstFrame runs the texture pass, then the map pass, and m_firstFrame
 * prevents a repeat. The second rewrites car records under the debug settings: SetupCarParam
 * alters one entry's effect record, while Update, under RIVAL_CAR_OVER_WRITE, builds whole records
 * for a formation around m_posture and hands them to the scene. Both take tyre positions from the
 * car's display and fall back to the car's own position without one.
 */
#include "seq/util/clTestCarDisp.h"

#include "common/MathUtil.h"
#include "common/clConfig.h"
#include "common/clMatrix44f.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "effects/clMap.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/util/RaceSceneAreaData.h"
#include "seq/util/clRaceScene.h"
#include "Zevi/vxEPlayState.h"
#include "effects/clCarDispInterface.h"
#include "game/clCarManager.h"
#include "game/clGame.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// First slot of the texture pass, shared by all clTestCarDisp objects; textures in lower slots are
// not drawn.
int l_first_draw_count = 0;

char const* const START_PACK_NAMES[4] = {"cp_pack_start_chicago", "cp_pack_start_london", "cp_pack_start_NY",
                                         "cp_pack_start_SF"};

constexpr float MAP_FOV = 53.08f;
constexpr float MAP_NEAR = 1.0f;
constexpr float MAP_FAR = 10000000.0f;
constexpr float CAMERA_BACK = 15.0f;  // display units along the camera's row 2
constexpr float PI = 3.14159265358979f;

bool IsStartPack(char const* name) {
    for (char const* pack : START_PACK_NAMES) {
        // Matches the pack name anywhere in the text, so a path before it or a suffix after it
        // does no harm.
        if (std::strstr(name, pack) != nullptr) {
            return true;
        }
    }
    return false;
}

// The slot's texture over the unit square: texture coordinates then positions of a strip.
void DrawTextureQuad() {
    // Three floats per vertex: (0,1,0), (0,0,3), (1,1,6), (1,0,9). A 2-D texture uses the first
    // two, which equal the positions below; a cube map reads all three as a direction.
    static float const texCoords[12] = {0, 1, 0, 0, 0, 3, 1, 1, 6, 1, 0, 9};
    static float const positions[8] = {0, 1, 0, 0, 1, 1, 1, 0};
    clGLStateCalls& gl = glStateCalls();
    // With a buffer bound, the array pointers below would be read as offsets into it, so client
    // memory needs buffer 0.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.ClientActiveTexture(GL_TEXTURE0);
    gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.VertexPointer(2, GL_FLOAT, 0, positions);
    gl.TexCoordPointer(3, GL_FLOAT, 0, texCoords);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.DisableClientState(GL_VERTEX_ARRAY);
}

void ClearColour() {
    glClear(GL_COLOR_BUFFER_BIT);
}

// A rotation about the vertical axis, rows (cos, 0, sin), (0, 1, 0), (-sin, 0, cos).
clMatrix44f YawMatrix(float radians) {
    clMatrix44f yaw = clMatrix44f::Identity();
    float const c = std::cos(radians);
    float const s = std::sin(radians);
    yaw[0] = c;
    yaw[2] = s;
    yaw[8] = -s;
    yaw[10] = c;
    return yaw;
}

}  // namespace

clTestCarDisp::clTestCarDisp() = default;
clTestCarDisp::~clTestCarDisp() = default;

void clTestCarDisp::SetFirstDrawBase(int slot) {
    if (slot >= 0 && slot < clMMTEXCTRL::SLOT_COUNT) {
        l_first_draw_count = slot;
    }
}

int clTestCarDisp::GetFirstDrawBase() {
    return l_first_draw_count;
}

void clTestCarDisp::DrawFirstFrame(enGameCourseId course, clMap* map) {
    if (!m_firstFrame) {
        return;
    }
    DrawFirstFrameTexture();
    // The quads have left their picture in the colour buffer. Each pass is followed by a clear so
    // that nothing of the warm-up stays in it.
    ClearColour();
    DrawFirstFrameMap(course, map);
    ClearColour();
    m_firstFrame = false;
}

void clTestCarDisp::DrawFirstFrameTexture() {
    // The returned value goes back in at the end, so the pass leaves the shader switch as it found
    // it.
    bool const shader = SetUseShaderFlag(false);
    clRenderState& renderState = *clRenderState::getInstance();
    renderState.Push();

    stWriteState write = renderState.GetWriteState();
    write.b.is_cull = 0;
    write.b.is_depth_test = 0;
    write.b.is_alpha_test = 1;
    write.b.is_depth_mask = 1;
    write.shade_model = GL_SMOOTH;
    renderState.SetWriteState(write);
    stColorState colour = renderState.GetColorState();
    colour.b.is_color_blend = 1;
    colour.blend_equation = GL_FUNC_ADD;
    renderState.SetColorState(colour);
    renderState.SetLighting(false);
    stTextureState texture = renderState.GetTextureState();
    texture.unit[0].enable = 1;
    texture.unit[0].tex_env = GL_MODULATE;
    texture.unit[1].enable = 0;
    texture.unit[2].enable = 0;
    renderState.SetTextureState(texture);

    clMatrixStack& matrices = *clMatrixStack::getInstance();
    matrices.PushAll();
    clMatrix44f projection;
    // Stretches the unit square of DrawTextureQuad over the whole viewport, given the identity
    // view and model matrices below. The quad's depth of 0 lies inside the range from -0.1 to 100.
    CreateOrthoMatrix(&projection, 0.0f, 1.0f, 1.0f, 0.0f, -0.1f, 100.0f);
    matrices.LoadMatrix(MATRIX_PROJECTION, projection);
    matrices.LoadIdentity(MATRIX_VIEW);
    matrices.LoadIdentity(MATRIX_MODEL);
    matrices.SetRenderMatrix();

    // The null test belongs to the loop condition, so without a texture table the loop is skipped
    // but the matrices and render state are still restored below.
    for (int slot = l_first_draw_count; mm_control_texture != nullptr && slot < clMMTEXCTRL::SLOT_COUNT; ++slot) {
        clMMTEXCTRL const& entry = mm_control_texture[slot];
        if (entry.glName < 1 || entry.refCount < 1) {
            continue;
        }
        // A start pack ends the pass, but only after its own quad is drawn, which is why the loop
        // is left at the bottom. An unused slot is skipped above and cannot end it.
        bool const last = IsStartPack(entry.name);
        texture = renderState.GetTextureState();
        texture.unit[0].bind_type = entry.cubeMap != 0 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        texture.unit[0].bind_id = entry.glName;
        renderState.SetTextureState(texture);
        colour = renderState.GetColorState();
        colour.blend_func_src = entry.noBlend != 0 ? GL_ONE : GL_SRC_ALPHA;
        colour.blend_func_dst = entry.noBlend != 0 ? GL_ZERO : GL_ONE_MINUS_SRC_ALPHA;
        renderState.SetColorState(colour);
        renderState.Setup();
        DrawTextureQuad();
        if (last) {
            break;
        }
    }

    matrices.PopAll();
    renderState.Pop();
    SetUseShaderFlag(shader);
}

void clTestCarDisp::DrawFirstFrameMap(enGameCourseId course, clMap* map) {
    // Courses count from 1 and table rows from 0, so course 1 reads row 0. A course of 0 gives -1
    // and returns before any state is touched.
    int const index = static_cast<int>(course) - 1;
    if (index < 0 || index >= nsRaceSceneArea::COURSE_COUNT || map == nullptr) {
        return;
    }
    bool const shader = SetUseShaderFlag(false);
    nsRaceSceneArea::stAreaTable const& table = nsRaceSceneArea::AREA_DATA[index];
    // One less than the smaller count: with 40 areas in the map and 38 in the table, the loop
    // draws areas 0 to 36. A count of 0 gives -1 and draws nothing.
    int const areas = std::min(map->GetAreaIndexMax(), table.count) - 1;

    clConfig const* const config = clConfig::getInstance();
    int const width = config != nullptr && config->VIDEO_XSIZE > 0 ? config->VIDEO_XSIZE : 1360;
    int const height = config != nullptr && config->VIDEO_YSIZE > 0 ? config->VIDEO_YSIZE : 768;
    // The view built below lives only in this function, so the earlier pointer is saved, put back
    // at the end and set up again.
    clMMVIEW* const previousView = clMMVIEW::active;
    clMMVIEW view(0, 0, width, height, MAP_FOV, MAP_NEAR, MAP_FAR);
    view.setupView();
    view.frustumCheck = 0;
    view.setFrustum();

    clMatrixStack& matrices = *clMatrixStack::getInstance();
    matrices.PushMatrix(MATRIX_VIEW);
    for (int area = 0; area < areas; ++area) {
        clMatrix44f camera;
        std::copy(table.cameras[area], table.cameras[area] + 16, camera.m.begin());
        // Shifts the camera along its own row 2: with that row at (0, 0, 1) a z of 100 becomes
        // 115. Only elements 12-14 are written, so the axis being read stays intact.
        for (int k = 0; k < 3; ++k) {
            camera[12 + k] += CAMERA_BACK * camera[8 + k];
        }
        clMatrix44f const inverse = camera.inverse();
        // The inverse is split into a rotation without translation and a separate translation, so
        // that the yaw can be placed between them.
        clMatrix44f rotation = inverse;
        rotation[12] = rotation[13] = rotation[14] = 0.0f;
        clMatrix44f translate = clMatrix44f::Identity();
        translate[12] = -inverse[12];
        translate[13] = -inverse[13];
        translate[14] = -inverse[14];
        for (int j = 0; j < MAP_DIRECTIONS; ++j) {
            // Steps of 72 degrees, a fifth of a turn: j = 2 gives 144 degrees, about 2.513
            // radians.
            clMatrix44f const yaw = YawMatrix(static_cast<float>(j) * 72.0f * PI / 180.0f);
            // translate x yaw x rotation with the left factor applied first.
            matrices.LoadMatrix(MATRIX_VIEW, MultiplyMatrix(rotation, MultiplyMatrix(yaw, translate)));
            map->DrawArea(area);
            if (clDrawManager* const manager = clDrawManager::getInstance()) {
                manager->drawAlphaMesh();
            }
            // Depth is cleared too, so that what this direction left behind cannot hide the meshes
            // of the next one.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
    }
    matrices.PopMatrix(MATRIX_VIEW);
    clMMVIEW::active = previousView;
    if (previousView != nullptr) {
        previousView->setupView();
    }
    SetUseShaderFlag(shader);
}

// --- The test car display: effect test settings and the formation of the ghost-slot cars. ---

namespace {

constexpr int FIRST_GHOST_ENTRY = 4;
constexpr float CONTACT_DROP_FORMATION = 3.14f;  // display units below the tyre centre
constexpr float CONTACT_DROP_FORCED = 2.5f;
constexpr float SPARK_NEAR_ORIGIN = 100.0f;      // squared x-y length of an unset emitter
constexpr float SPARK_SPEED_SCALE = 0.03f;
constexpr float NO_CONTACT = 0.0001f;
// Entries in the order they join the burn-out test: a RIVAL_BURNOUT_MEMBER of 3 picks entries 1, 2
// and 5.
constexpr int BURNOUT_ORDER[7] = {1, 2, 5, 3, 6, 4, 7};

clConfig const& TestConfig() { return clConfig::getInstanceOrDefaults(); }

// A point of the car's frame (row 0 lateral, row 1 up, row 2 forward, translation) in the world.
clVector3f Transform(clMatrix44f const& m, clVector3f const& local) {
    return clVector3f(m[12] + local.x * m[0] + local.y * m[4] + local.z * m[8],
                      m[13] + local.x * m[1] + local.y * m[5] + local.z * m[9],
                      m[14] + local.x * m[2] + local.y * m[6] + local.z * m[10]);
}

void Store(float* out, clVector3f const& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Null both for an entry without a car object and for a car without a display, so callers need a
// single test.
clCarDispInterface const* DisplayOf(clRaceScene const& scene, int entry) {
    clCarObject const* const car = scene.GetCarManager().GetCarObject(entry);
    return car != nullptr ? car->GetDisp() : nullptr;
}

float Length(clVector3f const& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

// Works on copies and writes them back at the end, in stages: spark emitters and velocity, then
// tyre contacts, then effect levels chosen by play state. The display record is only read and
// returns unchanged. If either record is null, neither is touched; nitroOut may be null because it
// is not used.
void clTestCarDisp::SetupCarParam(SInfoCarDisp* dispOut, SInfoCarEffect* effectOut, clCarObject::stNitroInfo* nitroOut,
                                  int entry, clRaceScene const& scene) const {
    if (dispOut == nullptr || effectOut == nullptr) return;
    clConfig const& config = TestConfig();
    SInfoCarDisp const disp = *dispOut;
    SInfoCarEffect effect = *effectOut;
    clGame const* const game = clGame::getInstance();
    // Without a game no entry counts as own, so each car takes the rival branch below.
    bool const own = game != nullptr && entry == game->OwnEntry();
    clMatrix44f const& body = disp.mBody;

    auto const setSpark = [&] {
        clVector3f const at(body[12], body[13], body[14]);
        Store(effect.vSparkWallPos, at);
        Store(effect.vSparkCarPos, at);
        // Dividing by the forward row's length takes the body's scale out of the result: a player
        // speed of 100 gives a spark velocity of length 3. A zero row gives zero velocity instead
        // of a division by zero.
        float const forward = std::sqrt(body[8] * body[8] + body[9] * body[9] + body[10] * body[10]);
        float const scale = forward > 0.0f ? Length(m_playerSpeed) * SPARK_SPEED_SCALE / forward : 0.0f;
        clVector3f const direction(body[8] * scale, body[9] * scale, body[10] * scale);
        Store(effect.vSparkWallVel, direction);
        Store(effect.vSparkCarVel, direction);
    };
    auto const takePlayerSpeed = [&] { Store(effect.vVelocity, m_playerSpeed); };

    // Set when smoke, black marks, nitro fire or burn-out is switched on for a rival; the contacts
    // are then recomputed even if the record has some. Sparks alone do not set it.
    bool forced = false;
    if (own) {
        // Squared distance from the world origin in x and y, z ignored: (6, 7, 500) gives 85 and
        // counts as unset, (8, 7, 0) gives 113 and does not. One unset emitter moves both to the
        // car.
        auto const unset = [](float const* p) { return p[0] * p[0] + p[1] * p[1] < SPARK_NEAR_ORIGIN; };
        if (unset(effect.vSparkWallPos) || unset(effect.vSparkCarPos)) setSpark();
    } else {
        if (config.RIVAL_SMOKE) {
            takePlayerSpeed();
            forced = true;
        }
        if (config.RIVAL_SPARK) setSpark();
        if (config.RIVAL_BLACKMARK || config.RIVAL_NITRO_FIRE || config.RIVAL_BURNOUT) {
            takePlayerSpeed();
            forced = true;
        }
    }
    if (!forced) {
        // Also reached by the own car. One contact longer than NO_CONTACT is enough to keep the
        // whole set; if there is none, all four are derived below.
        bool none = true;
        for (auto const& contact : effect.vContact) {
            none = none && Length(clVector3f(contact[0], contact[1], contact[2])) <= NO_CONTACT;
        }
        forced = none;
    }
    // Left out under RIVAL_CAR_OVER_WRITE, where Update computes the formation's contacts with a
    // drop of its own.
    if (forced && !config.RIVAL_CAR_OVER_WRITE) {
        clCarDispInterface const* const display = DisplayOf(scene, entry);
        for (int tire = 0; tire < 4; ++tire) {
            // Without a display all four contacts stay at the body's origin, and no drop is
            // applied.
            clVector3f point(body[12], body[13], body[14]);
            if (display != nullptr) {
                point = Transform(body, display->GetLocalTirePos(static_cast<clCarDispInterface::emTireID>(tire)));
                point.y -= CONTACT_DROP_FORCED;
            }
            Store(effect.vContact[tire], point);
        }
    }

    int const state = game != nullptr ? game->m_play_state.eState : 0;
    if (state == vx::EPlayState_CountDown) {
        // A negative parameter means no override, here and in the rate tests below; 0 is a setting
        // like any other.
        if (config.BURNOUT_RATE_PARAM >= 0.0f) {
            // Clamped to the length of BURNOUT_ORDER, which the loop indexes. The own car is
            // listed even with 0 members.
            int const members = std::clamp(config.RIVAL_BURNOUT_MEMBER, 0, 7);
            bool listed = own;
            for (int i = 0; i < members; ++i) listed = listed || BURNOUT_ORDER[i] == entry;
            if (listed) effect.fStartAid = config.BURNOUT_RATE_PARAM;  // the burn-out level
        }
    } else {
        if (config.SMOKE_RATE_PARM >= 0.0f) {
            float const rate = config.SMOKE_RATE_PARM;
            // Wheels 0 and 1 are zeroed so that levels already in the record do not smoke beside
            // the forced pair.
            effect.SetTyreSmokeLevel(0, 0.0f);
            effect.SetTyreSmokeLevel(1, 0.0f);
            effect.SetTyreSmokeLevel(2, rate);
            effect.SetTyreSmokeLevel(3, rate);
        }
        if (config.SPARK_RATE_PARM >= 0.0f && own) {
            effect.fSparkWall = config.SPARK_RATE_PARM;
            effect.fSparkCar = config.SPARK_RATE_PARM;
        }
        if (config.BLACKMARK_RATE_PARM >= 0.0f) {
            for (int wheel = 0; wheel < 4; ++wheel) effect.SetTyreMarkLevel(wheel, config.BLACKMARK_RATE_PARM);
        }
        if (config.NITRO_FIRE_RATE_PARM >= 0.0f) {
            float const rate = config.NITRO_FIRE_RATE_PARM;
            if (own) effect.fVapor = rate;
            effect.bNitro = 1;
            for (int wheel = 2; wheel < 4; ++wheel) {
                // Raises the mark level but does not lower it: 0.8 from the black-mark setting
                // stays 0.8 at a nitro rate of 0.5. The fire levels are overwritten instead, with
                // wheel - 2 clearing 0 and 1 while 2 and 3 take the rate.
                effect.SetTyreMarkLevel(wheel, std::max(effect.TyreMarkLevel(wheel), rate));
                effect.SetNitroFireLevel(wheel - 2, 0.0f);
                effect.SetNitroFireLevel(wheel, rate);
            }
            // The nitro record would take the effect manager's current nitro blur; it carries no
            // field yet (the display gets no nitro detail), so there is nothing to write.
        }
    }
    *dispOut = disp;
    *effectOut = effect;
    (void)nitroOut;
}

void clTestCarDisp::Update(clRaceScene& scene) const {
    if (!TestConfig().RIVAL_CAR_OVER_WRITE) return;
    clMatrix44f const& posture = m_posture;
    for (int k = 0; k < FORMATION_CARS; ++k) {
        int const entry = k + FIRST_GHOST_ENTRY;
        // Each FORMATION pair is a lateral and a forward offset along the posture's own axes, so
        // the whole formation turns and tilts with it.
        clVector3f const position = Transform(posture, clVector3f(FORMATION[k][0], 0.0f, FORMATION[k][1]));
        SInfoCarDisp disp;
        disp.bVisible = 1;
        disp.mBody = posture;
        disp.mBody[12] = position.x;
        disp.mBody[13] = position.y;
        disp.mBody[14] = position.z;
        for (clMatrix44f& wheel : disp.mWheel) wheel = disp.mBody;
        disp.bBrakeLamp = 1;
        disp.bLamp2 = 1;
        disp.bHeadLight = 1;
        clCarDispInterface const* const display = DisplayOf(scene, entry);
        SInfoCarEffect effect;
        for (int tire = 0; tire < 4; ++tire) {
            disp.mWheelDraw[tire] = clMatrix44f::Identity();
            disp.fWheelSpin[tire] = 0.0f;
            clVector3f point = position;
            if (display != nullptr) {
                clVector3f const local = display->GetLocalTirePos(static_cast<clCarDispInterface::emTireID>(tire));
                disp.mWheelDraw[tire][12] = local.x;
                disp.mWheelDraw[tire][13] = local.y;
                // The draw matrix holds a car-local offset with z negated, while the contact point
                // below is a world position computed from the unchanged local value.
                disp.mWheelDraw[tire][14] = -local.z;
                point = Transform(disp.mBody, local);
                point.y -= CONTACT_DROP_FORMATION;
            }
            Store(effect.vContact[tire], point);
        }
        scene.SetCarParam(entry, disp, effect);
    }
}
