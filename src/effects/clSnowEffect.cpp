/*
 * Draws falling snow as points around the camera, or ahead of the player's car once the race has
 * ended. Update reads camera and car into one frame record, starts flakes in free slots, moves the
 * live ones and frees those that sink too low or fall behind the camera. Draw copies the live
 * positions into vertices and sends them to OpenGL, so it shows the state of the last Update. The
 * gates the car has passed choose the box in which no flake may start. The pacing counter and the
 * reference source are shared by all instances.
 */
#include "effects/clSnowEffect.h"

#include "common/Rand.h"
#include "draw/clDrawPolygonInterface.h"
#include "draw/clMMTEXCTRL.h"
#include "effects/EffectVectors.h"
#include "effects/clEffectManager.h"
#include "game/clGame.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "system/clAppSystem.h"

#include <GL/glew.h>

#include <cmath>

using namespace nsEffectVectors;

char const* const clSnowEffect::TEXTURE_FILE = "data/model/effect/snow/ef_snow01.dds";

// New York course coordinates, display units.
clSnowEffect::stGate const clSnowEffect::SNOW_POINT[GATES] = {
    {6458.0f, -3494.0f, 6763.0f, -3495.0f},
    {-578.0f, -8229.0f, -564.0f, -8415.0f},
    {-1957.0f, -8434.0f, -1917.0f, -8658.0f},
};
// Box i applies while gate i is the next one to pass; the last box stays in force after the last
// gate.
clSnowEffect::stBox const clSnowEffect::SNOW_AREA[GATES] = {
    {6314.0f, 6914.0f, 597.0f, -3486.0f},
    {-571.0f, -151.0f, -8000.0f, -8500.0f},
    {-1945.0f, -1282.0f, -8100.0f, -8700.0f},
};

namespace {

// Paces flakeCount's growth; shared by every snow, as the scenery expects one snow at a time.
int32_t s_snowCount = 0;
clSnowEffect::ReferenceSource s_reference = nullptr;

// Where vertices wait until their slot first holds a live flake.
constexpr clVector3f PARKED(0.0f, -1000.0f, 0.0f);

// A random value around zero, at most 100 either way; callers scale it to the spread they need.
float R() { return static_cast<float>(Rand::Get(0, 200) - 100); }

}  // namespace

// A slot has the same index in both arrays: the flake is the moving state, the vertex is what was
// last prepared for drawing.
struct clSnowEffect::stPimpl {
    int texture = -1;
    std::array<clSnowObject, SLOTS> flakes{};
    std::array<DrawPolygon::stVertex3D, SLOTS> vertices{};
};

// What one update or spawn reads of the camera, the own car and the race.
struct clSnowEffect::stFrame {
    clVector3f camera;
    clVector3f right;
    clVector3f back;
    // Stays false without a game too; Spawn then refuses every flake.
    bool carValid = false;
    clMatrix44f body = clMatrix44f::Identity();
    clVector3f car;
    float carSpeed = 0.0f;  // mm/s
    bool raceEnded = false;
    bool inCarView = false;
};

void clSnowEffect::SetReferenceSource(ReferenceSource source) { s_reference = source; }

// The counter outlives any one effect, so making a new effect does not restart it.
void clSnowEffect::ResetPacing() { s_snowCount = 0; }

clSnowEffect::clSnowEffect() : m_pimpl(std::make_unique<stPimpl>()) {
    m_pimpl->texture = mmAcquireTexture(TEXTURE_FILE, mmTextureName(TEXTURE_FILE), GL_REPEAT);
    // The texture coordinates can stay 0, because point sprites get theirs generated across each
    // point.
    m_pimpl->vertices.fill(DrawPolygon::stVertex3D{PARKED.x, PARKED.y, PARKED.z, 0.0f, 0.0f});
}

clSnowEffect::~clSnowEffect() {
    if (m_pimpl->texture >= 0) mmReleaseTexture(m_pimpl->texture);
}

int clSnowEffect::GetTexture() const { return m_pimpl->texture; }

clSnowEffect::clSnowObject const& clSnowEffect::GetFlake(int index) const {
    static clSnowObject const s_none{};
    return index >= 0 && index < SLOTS ? m_pimpl->flakes[static_cast<std::size_t>(index)] : s_none;
}

DrawPolygon::stVertex3D const& clSnowEffect::GetVertex(int index) const {
    static DrawPolygon::stVertex3D const s_none{PARKED.x, PARKED.y, PARKED.z, 0.0f, 0.0f};
    return index >= 0 && index < SLOTS ? m_pimpl->vertices[static_cast<std::size_t>(index)] : s_none;
}

// The rows of the inverted view are the camera's right axis (0), its backward axis (2) and its
// position (3). Display and effect data of the car are fetched separately, so a car can be valid
// while its speed stays 0.
clSnowEffect::stFrame clSnowEffect::ReadFrame() const {
    stFrame f;
    clEffectManager const* const effects = clEffectManager::getInstance();
    clMatrix44f const view = effects != nullptr ? effects->GetViewMatrix() : clMatrix44f::Identity();
    clMatrix44f const camera = view.inverse();  // all zero for a singular view
    f.camera = Row(camera, 3);
    f.right = Row(camera, 0);
    f.back = Row(camera, 2);
    clGame const* const game = clGame::getInstance();
    if (game == nullptr) return f;
    enGameEntry const own = static_cast<enGameEntry>(game->OwnEntry());
    SInfoCarDisp disp;
    f.carValid = game->m_car_param.GetSInfoCarDisp(own, &disp);
    if (f.carValid) {
        f.body = disp.mBody;
        f.car = Row(disp.mBody, 3);
    }
    SInfoCarEffect effect;
    if (game->m_car_param.GetSInfoCarEffect(own, &effect)) {
        f.carSpeed = Length(clVector3f(effect.VelocityMm(0), effect.VelocityMm(1), effect.VelocityMm(2)));
    }
    f.raceEnded = game->m_finish || game->m_time_up;
    f.inCarView = game->m_info_meter.eView == EPlayView_InCar;
    return f;
}

// A flat test that ignores height and excludes the edges. The table is indexed unchecked, so
// m_gateIndex must be below GATES; PassGate ends by making sure of that.
bool clSnowEffect::InNoSpawnBox(clVector3f const& p) const {
    stBox const& b = SNOW_AREA[m_gateIndex];
    return b.xMin < p.x && p.x < b.xMax && b.zMin < p.z && p.z < b.zMax;
}

// Only a projection between the segment's ends counts: a car level with the line but past an end
// has not passed the gate.
void clSnowEffect::PassGate(clVector3f const& car) {
    if (m_gateIndex < GATES) {
        stGate const& g = SNOW_POINT[m_gateIndex];
        float const abx = g.x1 - g.x0;
        float const abz = g.z1 - g.z0;
        // t is the car's place along the gate line, 0 at one end and 1 at the other. For the first
        // gate a car at x 6600, z -3494 gives 305 * 142 / 93026, about 0.47, and lies about 0.5
        // units off the line, well within the 10 allowed. The two ends of a gate must differ, or
        // this divides by zero.
        float const t = (abx * (car.x - g.x0) + abz * (car.z - g.z0)) / (abx * abx + abz * abz);
        if (t >= 0.0f && t <= 1.0f) {
            float const dx = car.x - (g.x0 + t * abx);
            float const dz = car.z - (g.z0 + t * abz);
            if (std::sqrt(dx * dx + dz * dz) <= 10.0f) ++m_gateIndex;
        }
    }
    // Passing the last gate steps the index to GATES; it is pulled back so that the last box
    // remains selected.
    if (m_gateIndex >= GATES) m_gateIndex = GATES - 1;
}

void clSnowEffect::Update() {
    if (!m_enable) return;
    stFrame const f = ReadFrame();
    if (m_addSnow && m_gateIndex < GATES) PassGate(f.car);
    float const killHeight = f.car.y - 5.0f;
    float const fx = 100.0f * f.back.x;
    float const fz = 100.0f * f.back.z;
    // With snow switched off nothing moves and no flake is freed; only slot 0 is tried, during the
    // race from the parked point.
    if (!m_addSnow) {
        Spawn(f, PARKED, 0);
        return;
    }
    // One more flake on every second update: the first call brings the counter to 1, the second to
    // 2, which adds a flake and starts again from 0.
    if (++s_snowCount > 1) {
        ++m_flakeCount;
        s_snowCount = 0;
    }
    // The loop below indexes the slot array by this count without a check, so MAX_FLAKES must not
    // exceed SLOTS.
    if (m_flakeCount >= SLOTS) m_flakeCount = MAX_FLAKES;
    if (m_flakeCount < 1) return;
    float const framePer = clAppSystem::CurrentFramePer();
    // Extra fall that grows with the car's speed: 50000 mm/s (180 km/h) adds 5 to the fall speed
    // during the race and 0.5 after its end.
    float const sink = f.carSpeed * (f.raceEnded ? 0.00001f : 0.0001f);
    for (int i = 0; i < m_flakeCount; ++i) {
        // Does nothing for a live flake. One started here is moved in the same pass.
        Spawn(f, f.camera, i);
        clSnowObject& flake = m_pimpl->flakes[static_cast<std::size_t>(i)];
        if (!flake.live) continue;
        float const dx = f.camera.x - flake.position.x;
        float const dz = f.camera.z - flake.position.z;
        flake.position.x -= flake.velocity.x * framePer;
        flake.position.y -= (flake.velocity.y + sink) * framePer;
        flake.position.z -= flake.velocity.z * framePer;
        // dx and dz run from the flake to the camera, so a negative product with the backward axis
        // means the flake is behind; the factor 100 does not change the sign. With that axis along
        // +Z, a flake at z 10 and the camera at 0 give -10 * 100. After the race this test is off,
        // because flakes then start around a point ahead of the car, wherever the camera looks.
        if (flake.position.y < killHeight || (!f.raceEnded && dx * fx + dz * fz < 0.0f)) flake.live = false;
    }
}

bool clSnowEffect::SetSnow(clVector3f base, int index) { return Spawn(ReadFrame(), base, index); }

// Fills one free slot and returns whether a flake started. False means no valid car, an index out
// of range, a slot still in use or a position inside the current box. Once the race has ended,
// base is ignored.
bool clSnowEffect::Spawn(stFrame const& f, clVector3f base, int index) {
    if (!f.carValid || index < 0 || index >= SLOTS) return false;
    clSnowObject& flake = m_pimpl->flakes[static_cast<std::size_t>(index)];
    if (flake.live) return false;
    clVector3f p = base;
    float a = 0.0f;
    if (f.raceEnded) {
        // Ahead of the car along its own axis, at the camera's height.
        p = clVector3f(f.car.x + 650.0f * f.body[8], f.car.y, f.car.z + 650.0f * f.body[10]);
        a = 2.0f * R();
        float const b = 2.0f * R();
        float const c = 7.0f * R();
        clVector3f const g = s_reference != nullptr ? s_reference() : clVector3f();
        float const toReference = Length(Minus(g, f.camera));
        // With h at 130 and 0.1 * c between -70 and 70, flakes start 60 to 200 units above the
        // camera. Within 25 units of the reference point the distance itself replaces 130.
        float const h = toReference < 25.0f ? toReference : 130.0f;
        flake.position = clVector3f(p.x + b, f.camera.y + h + 0.1f * c, p.z + a);
    } else {
        // a runs from -1050 to 350 along the backward axis, so about three quarters of the flakes
        // start ahead. With a level camera Update frees those behind in the same pass, and the
        // slot tries again next time.
        a = 7.0f * R() - 350.0f;
        float const b = 3.5f * R();
        flake.position = Plus(Plus(p, Times(f.right, b)), Times(f.back, a));
        // Farther flakes start higher: at a = -1050 the rise is 100 + 210 = 310 units, or 205 in
        // the car view.
        flake.position.y += 100.0f + std::fabs(a) * (f.inCarView ? 0.1f : 0.2f);
    }
    // The position is already written, but live is still false, so the slot counts as free and the
    // next attempt overwrites it.
    if (InNoSpawnBox(flake.position)) return false;
    float const vx = R() * 0.001f;
    float const n = static_cast<float>(Rand::Get(0, 20));
    float const vz = R() * 0.001f;
    float const lift = f.raceEnded ? a : std::fabs(a);
    // Update subtracts velocity, so a positive y falls. The random part gives 0.4 to 0.8; the lift
    // adds up to 1.05 during the race and between -0.2 and 0.2 after it, so y stays above 0 either
    // way.
    flake.velocity = clVector3f(vx, 0.001f * lift + 0.02f * (n + 20.0f), vz);
    flake.live = true;
    return true;
}

// A slot that is not live keeps its old vertex, yet the returned count covers it: slot i must stay
// at vertex i.
int clSnowEffect::PrepareDraw() {
    for (int i = 0; i < m_flakeCount; ++i) {
        clSnowObject const& flake = m_pimpl->flakes[static_cast<std::size_t>(i)];
        if (!flake.live) continue;
        DrawPolygon::stVertex3D& v = m_pimpl->vertices[static_cast<std::size_t>(i)];
        v.x = flake.position.x;
        v.y = flake.position.y;
        v.z = flake.position.z;
    }
    return m_flakeCount;
}

void clSnowEffect::Draw() {
    if (!m_enable) return;
    int const count = PrepareDraw();
    if (clRenderState::getInstance() == nullptr) return;
    GLDraw(count);
}

void clSnowEffect::GLDraw(int count) const {
    clRenderState& rs = *clRenderState::getInstance();
    rs.Push();
    // A texture that could not be loaded leaves the flakes untextured rather than bound as -1.
    GLuint const name = m_pimpl->texture >= 0 ? mmGetTextureId(m_pimpl->texture) : 0;
    stWriteState write = rs.GetWriteState();
    // Discards fully transparent texels, so they write neither colour nor depth.
    write.b.is_alpha_test = 1;
    write.alpha_func = GL_NOTEQUAL;
    write.alpha_clamp = 0.0f;
    write.b.is_depth_test = 1;
    rs.SetWriteState(write);
    stColorState colour = rs.GetColorState();
    colour.b.is_color_blend = 1;
    colour.blend_func_src = GL_SRC_ALPHA;
    colour.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
    rs.SetColorState(colour);
    stTextureState texture = rs.GetTextureState();
    texture.unit[0].enable = name != 0 ? 1 : 0;
    texture.unit[0].bind_type = GL_TEXTURE_2D;
    texture.unit[0].bind_id = name;
    rs.SetTextureState(texture);
    rs.SetLighting(false);
    rs.Setup();
    if (clMatrixStack* const ms = clMatrixStack::getInstance()) ms->SetRenderMatrix();
    glStateCalls().ActiveTexture(GL_TEXTURE0);
    // 11 pixels up to 100 units away, smaller beyond.
    glPointSize(11.0f);
    glPointParameterf(GL_POINT_SIZE_MIN, 1.0f);
    glPointParameterf(GL_POINT_SIZE_MAX, 11.0f);
    // With only the quadratic term, the size is 11 / sqrt(0.0001 * d * d), or 1100 / d: 11 pixels
    // at 100 units, 5.5 at 200 and the minimum of 1 from 1100 on. Nearer than 100 the maximum
    // holds it at 11.
    GLfloat const attenuation[3] = {0.0f, 0.0f, 0.0001f};
    glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
    glStateCalls().TexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
    glStateCalls().Enable(GL_POINT_SPRITE);
    int const primitive = clDrawPolygonInterface::PreDraw(static_cast<int>(name), DrawPolygon::DRAW_POINTS,
                                                          clVector4f(1.0f, 1.0f, 1.0f, 1.0f), true);
    // A negative primitive is no valid mode for glBegin, so nothing is drawn then.
    if (primitive >= 0 && count > 0) {
        glBegin(static_cast<GLenum>(primitive));
        for (int i = 0; i < count; ++i) {
            DrawPolygon::stVertex3D const& v = m_pimpl->vertices[static_cast<std::size_t>(i)];
            if (name != 0) glTexCoord2f(v.u, v.v);
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
    }
    rs.Pop();
    glStateCalls().Disable(GL_POINT_SPRITE);
    // Point sprite state is switched off by hand, so that points drawn later do not get generated
    // texture coordinates.
    glStateCalls().TexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_FALSE);
    rs.Pop();
    rs.Setup();
}
