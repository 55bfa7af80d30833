/*
 * Shows a row of additive sprites across the picture while the sun can be seen. Check draws the
 * sun as an invisible point inside an occlusion query, so it has to run with the scene's camera
 * matrices set and the scene's depth already in the buffer. Draw later polls that query, projects
 * the same sun position to pixels, places the sprites along the line through the flare centre and,
 * if the last known result was visible, draws them in a pixel-sized orthographic view. The
 * visibility flag outlives the frame, which bridges the time until a result arrives.
 */
#include "effects/clLensFlare.h"

#include "common/MathUtil.h"
#include "draw/clMMTEXCTRL.h"
#include "effects/clOcclusionQuery.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "common/ScreenSize.h"

namespace {

char const* const TEXTURE_FILES[clLensFlare::TEXTURE_COUNT] = {
    "data/model/effect/lensflare/ef_lensflare01.dds",
    "data/model/effect/lensflare/ef_lensflare02.dds",
    "data/model/effect/lensflare/ef_lensflare03.dds",
};

struct stSpriteRow {
    int texture;
    int size;
    clVector4f colour;
    float factor;  // the sprite sits at sun + factor x (centre - sun)
};

// The texture column is an index into TEXTURE_FILES, not a GL name. A negative factor puts the
// sprite on the side of the sun away from the centre, and one above 1 puts it beyond the centre.
stSpriteRow const SPRITES[clLensFlare::SPRITE_COUNT] = {
    {1, 70, {1.0f, 1.0f, 1.0f, 1.0f}, -0.1f},  {0, 120, {1.0f, 1.0f, 1.0f, 1.0f}, 0.13f},
    {1, 120, {1.0f, 1.0f, 1.0f, 1.0f}, 0.2f},  {0, 360, {1.0f, 1.0f, 1.0f, 1.0f}, 0.35f},
    {1, 300, {1.0f, 1.0f, 1.0f, 1.0f}, 0.6f},  {0, 400, {0.8f, 0.8f, 0.8f, 0.8f}, 0.9f},
    {2, 600, {1.0f, 1.0f, 1.0f, 1.0f}, 1.2f},  {0, 120, {0.6f, 0.6f, 0.6f, 0.6f}, 1.5f},
};

// A sun this far outside the render area still throws its sprites into the picture.
constexpr int SCREEN_MARGIN = 10;
// In pixels. A point wider than one pixel lets a partly covered sun still pass some samples.
constexpr float SUN_POINT_SIZE = 10.0f;

// The GL name of a texture-table entry, -1 for an entry without a loaded texture.
std::int32_t EntryTexture(std::int32_t entry) {
    // An entry counts as loaded only with both a reference and a GL name; anything else becomes
    // -1, which Setup turns into texture 0.
    if (entry < 0 || entry >= clMMTEXCTRL::SLOT_COUNT || mm_control_texture == nullptr) return -1;
    clMMTEXCTRL const& slot = mm_control_texture[entry];
    if (slot.refCount < 1 || slot.glName == 0) return -1;
    return static_cast<std::int32_t>(slot.glName);
}

}  // namespace

clLensFlare::clObject::clObject() : m_sprites(new clFlarePolygon[SPRITE_COUNT]) {
    if (mm_control_texture != nullptr) {
        for (int i = 0; i < TEXTURE_COUNT; ++i) {
            // Repeat wrapping is required: the sprite quads use texture coordinates down to -0.99
            // to mirror the quarter image.
            m_entries[static_cast<std::size_t>(i)] = mmAcquireTexture(TEXTURE_FILES[i], mmTextureName(TEXTURE_FILES[i]), GL_REPEAT);
        }
    }
    for (int i = 0; i < SPRITE_COUNT; ++i) {
        stSpriteRow const& row = SPRITES[i];
        m_sprites[static_cast<std::size_t>(i)].Setup(EntryTexture(m_entries[static_cast<std::size_t>(row.texture)]),
                                                     row.size, row.colour, row.factor);
    }
}

clLensFlare::clObject::~clObject() {
    for (std::int32_t entry : m_entries) {
        // Gives back the reference taken in the constructor; a negative entry holds none. The
        // sprites keep just the GL names, so they must not be drawn after this.
        if (entry >= 0) mmReleaseTexture(entry);
    }
}

clLensFlare::clLensFlare() : m_object(std::make_unique<clObject>()), m_query(std::make_unique<clOcclusionQuery>(clOcclusionQuery::CounterBits())) {
    m_sunPoint.type = DrawPolygon::DRAW_POINTS;
    m_sunPoint.color = clVector4f(1.0f, 0.0f, 0.0f, 1.0f);
    // The depth test is what makes the query meaningful: samples hidden by nearer scene geometry
    // do not count.
    m_sunPoint.depthTest = true;
    SetSunVector(m_sun);
}

clLensFlare::~clLensFlare() = default;

// Keeps the query's point in step with the direction: Check draws this vertex, while ProjectSun
// works the same position out again from m_sun. Changing one without the other would test a
// different place from the one the sprites start at.
void clLensFlare::SetSunVector(clVector3f const& v) {
    m_sun = v;
    m_sunPoint.vertex[0] = DrawPolygon::stVertex3D{SUN_DISTANCE * v.x, SUN_DISTANCE * v.y, SUN_DISTANCE * v.z, 0.0f, 0.0f};
}

void clLensFlare::Check() {
    if (!m_query->IsReady() || !m_enabled || clRenderState::getInstance() == nullptr ||
        clMatrixStack::getInstance() == nullptr) {
        return;
    }
    clRenderState& rs = *clRenderState::getInstance();
    // The point size is no part of the state cache: the scene's later points keep theirs.
    GLfloat pointSize = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    glPointSize(SUN_POINT_SIZE);
    stWriteState write = rs.GetWriteState();
    write.b.is_cull = 0;
    // With colour and depth writes off the point leaves no trace in the picture, yet its samples
    // still go through the depth test and are counted.
    write.b.is_color_mask_r = write.b.is_color_mask_g = write.b.is_color_mask_b = write.b.is_color_mask_a = 0;
    write.b.is_depth_mask = 0;
    rs.Push();
    rs.SetWriteState(write);
    // Sent here, at this level, so that the pop below knows to send the masks back.
    rs.Setup();
    m_query->Begin();
    m_sunPoint.draw();
    m_query->End();
    rs.Pop();
    rs.Setup();
    glPointSize(pointSize);
}

// The centre lies a tenth of the height below the middle, since y runs downwards here: 1280 x 720
// gives (640, 360 + 72 = 432).
void clLensFlare::FlareCentre(int width, int height, int* x, int* y) {
    *x = width / 2;
    *y = static_cast<int>(static_cast<float>(height / 2) + 0.1f * static_cast<float>(height));
}

// Must run while the scene's camera matrices are still on the stack, so before DrawSprites
// replaces them. The outputs are written only when it returns true.
bool clLensFlare::ProjectSun(int* x, int* y) const {
    clMatrixStack const& ms = *clMatrixStack::getInstance();
    // Starting at the bottom edge with a negative height makes y run downwards, matching the
    // orthographic view in DrawSprites.
    int const viewport[4] = {0, SCREEN_RENDER_H, SCREEN_RENDER_W, -SCREEN_RENDER_H};
    float wx = 0.0f;
    float wy = 0.0f;
    float wz = 0.0f;
    // A sun in the camera plane cannot be projected: off screen rather than at a made-up place.
    if (ProjectPosition(SUN_DISTANCE * m_sun.x, SUN_DISTANCE * m_sun.y, SUN_DISTANCE * m_sun.z,
                        ms.GetMatrix(MATRIX_MODELVIEW), ms.GetMatrix(MATRIX_PROJECTION), viewport, &wx, &wy,
                        &wz) == 0) {
        return false;
    }
    bool const inside = wz < 1.0f && wx >= static_cast<float>(SCREEN_MARGIN) &&
                        wx < static_cast<float>(SCREEN_RENDER_W + SCREEN_MARGIN) &&
                        wy >= static_cast<float>(SCREEN_MARGIN) &&
                        wy < static_cast<float>(SCREEN_RENDER_H + SCREEN_MARGIN);
    if (!inside) return false;  // NaN fails every comparison above
    *x = static_cast<int>(wx);
    *y = static_cast<int>(wy);
    return true;
}

// The last result that arrived decides; until one arrives, the last known visibility holds.
bool clLensFlare::DecideVisible() {
    if (m_query->IsReady()) {
        // Any result other than 0 shows the flare at full strength; it does not fade with how much
        // of the sun is covered.
        m_visible = m_query->GetResult() != 0;
        return m_visible;
    }
    return m_visible;
}

void clLensFlare::Draw(int) {
    if (!m_enabled || clRenderState::getInstance() == nullptr || clMatrixStack::getInstance() == nullptr) return;
    // Polled before the early return below, so results are still collected while the sun is off
    // screen.
    m_query->Poll();
    int sunX = 0;
    int sunY = 0;
    if (!ProjectSun(&sunX, &sunY)) return;
    int centreX = 0;
    int centreY = 0;
    FlareCentre(SCREEN_RENDER_W, SCREEN_RENDER_H, &centreX, &centreY);
    // Placed before the visibility test, so the positions follow the sun even while the flare is
    // hidden.
    for (int i = 0; i < SPRITE_COUNT; ++i) m_object->GetSprite(i).Place(sunX, sunY, centreX, centreY);
    if (!DecideVisible()) return;
    DrawSprites();
}

void clLensFlare::DrawSprites() {
    clMatrixStack& ms = *clMatrixStack::getInstance();
    clRenderState& rs = *clRenderState::getInstance();
    ms.PushAll();
    clMatrix44f ortho;
    CreateOrthoMatrix(&ortho, 0.0f, static_cast<float>(SCREEN_RENDER_W), static_cast<float>(SCREEN_RENDER_H), 0.0f,
                      -0.1f, 100.0f);
    ms.LoadMatrix(MATRIX_PROJECTION, ortho);
    ms.LoadIdentity(MATRIX_VIEW);
    ms.LoadIdentity(MATRIX_MODEL);
    rs.Push();
    stColorState colour = rs.GetColorState();
    colour.b.is_color_blend = 1;
    colour.b.is_blend_separate = 0;
    // Adds the sprite, weighted by its alpha, to the picture: a source of 0.5 with alpha 0.8 over
    // 0.3 gives 0.4 + 0.3 = 0.7. Black parts of a sprite therefore change nothing.
    colour.blend_func_src = GL_SRC_ALPHA;
    colour.blend_func_dst = GL_ONE;
    colour.blend_equation = GL_FUNC_ADD;
    rs.SetColorState(colour);
    stWriteState write = rs.GetWriteState();
    // Drops pixels with alpha 0, which would add nothing under this blend.
    write.b.is_alpha_test = 1;
    write.alpha_func = GL_NOTEQUAL;
    write.alpha_clamp = 0.0f;
    // The sprites lie over the scene without belonging to it, so its depth values must stay as
    // they are for later readers.
    write.b.is_depth_mask = 0;
    write.shade_model = GL_FLAT;
    rs.SetWriteState(write);
    rs.SetLighting(false);
    rs.Setup();
    for (int i = 0; i < SPRITE_COUNT; ++i) m_object->GetSprite(i).Draw();
    rs.Pop();
    // The pop alone restores the recorded state; this Setup sends it, so that later draws do not
    // inherit the additive blend.
    rs.Setup();
    // Each sprite loaded its own model matrix, so all the matrices go back to the scene's before
    // anything else is drawn.
    ms.PopAll();
    ms.SetRenderMatrix();
}
