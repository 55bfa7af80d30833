/*
 * Builds, sizes and draws the boards floating above rival cars. Drawing derives the camera from
 * the inverse view matrix, sorts the entries by distance to it, and draws each accepted board with
 * that same inverse as its rotation. CreateFrontMarkers has to run first, because drawing uses the
 * shader and markers it makes. Render state is changed between a Push and a Pop.
 */
#include "race_console/RivalMarkerFrontDraw.h"

#include "common/clCSVObject.h"
#include "common/clImageResourceManager.h"
#include "common/clShader.h"
#include "effects/clEffectManager.h"
#include "graphics/clRenderState.h"
#include "race_console/clRivalMarkerFront.h"
#include "race_console/stFotaviData.h"

namespace nsRivalMarker {

namespace {

constexpr int SAMPLER_TEXTURE = 0;
constexpr int SAMPLER_DEPTH = 1;
// Must equal SAMPLER_DEPTH, because a sampler uniform holds the number of the texture unit it
// reads.
constexpr int DEPTH_UNIT = 1;

// Left squared because just the order matters, which a square root would not change.
float SquaredDistance(clVector3f const& a, clVector3f const& b) {
    float const x = a.x - b.x;
    float const y = a.y - b.y;
    float const z = a.z - b.z;
    return x * x + y * y + z * z;
}

}  // namespace

clMatrix44f MarkerMatrix(float scale, clMatrix44f const& inverseView, clVector3f const& position) {
    // Memory element 4r + c is row r, column c of the row-vector form, which is OpenGL's
    // column-major form of the same transform: the row-vector product A x B is MultiplyMatrix(B, A).
    clMatrix44f scaling = clMatrix44f::Identity();
    scaling[0] = scale;
    scaling[5] = scale;
    scaling[10] = scale;
    clMatrix44f rotation = inverseView;
    rotation[12] = 0.0f;
    rotation[13] = 0.0f;
    rotation[14] = 0.0f;
    clMatrix44f translation = clMatrix44f::Identity();
    translation[12] = position.x;
    translation[13] = position.y;
    translation[14] = position.z;
    // Scale applies first and the move last, so position is neither scaled nor rotated. With scale
    // 2, no rotation and position (10, 0, 0), the point (1, 0, 0) lands at (12, 0, 0).
    return MultiplyMatrix(translation, MultiplyMatrix(rotation, scaling));
}

void CreateFrontMarkers(std::unique_ptr<clRivalMarkerFront> (&markers)[ENTRY_COUNT],
                        std::unique_ptr<clShader>* shader, int const (&images)[ENTRY_COUNT]) {
    if (clImageResourceManager* const resources = clImageResourceManager::getInstance()) {
        resources->load(FRAME_IMAGE);
    }
    *shader = std::make_unique<clShader>(SHADER_RIVAL_MARKER);
    (*shader)->bind();
    (*shader)->setUniform1i(0, SAMPLER_TEXTURE);
    (*shader)->setUniform1i(1, SAMPLER_DEPTH);
    // The program keeps its sampler values, so they are set once here while it is bound and not
    // again per draw.
    clShader::unbind();
    for (int i = 0; i < ENTRY_COUNT; ++i) {
        markers[i] = std::make_unique<clRivalMarkerFront>(i, images[i]);
    }
}

void DeleteFrontMarkers(std::unique_ptr<clRivalMarkerFront> (&markers)[ENTRY_COUNT],
                        std::unique_ptr<clShader>* shader) {
    for (auto& marker : markers) {
        marker.reset();
    }
    shader->reset();
    if (clImageResourceManager* const resources = clImageResourceManager::getInstance()) {
        resources->free(FRAME_IMAGE, true);
    }
}

stFrontRow ReadFrontRow() {
    stFrontRow row;
    // The result can be ignored because row keeps its zeros when nothing is found. Just the first
    // column is looked up by name; the other five must follow it in this order, so with fscale_max
    // in column 3 the height comes from column 7.
    ReadSectionRow("Front", "fscale_max", [&row](clCSVObject const& t, unsigned c, unsigned r) {
        row.scale_max = t.getCellFloat(c, r);
        row.scale_min = t.getCellFloat(c + 1, r);
        row.dist_max = t.getCellFloat(c + 2, r);
        row.dist_min = t.getCellFloat(c + 3, r);
        row.height = t.getCellFloat(c + 4, r);
        row.alpha_dist = t.getCellFloat(c + 5, r);
    });
    return row;
}

float FrontSize(float distance, float distMin, float scaleMin, float distMax, float scaleMax) {
    // From (10, 1) to (110, 3), distance 60 gives 2, while 200 extrapolates to 4.8 and is held at
    // 3. scaleMin must not exceed scaleMax, or Hold returns one of the two ends for every
    // distance.
    return Hold(Interpolate(distance, distMin, scaleMin, distMax, scaleMax), scaleMin, scaleMax);
}

void DrawFrontMarkers(std::unique_ptr<clRivalMarkerFront> const (&markers)[ENTRY_COUNT],
                      int const (&images)[ENTRY_COUNT], clShader const& shader, float height,
                      std::function<bool(int entry)> const& shown) {
    clRenderState* const rs = clRenderState::getInstance();
    if (rs == nullptr) {
        return;
    }
    clMatrix44f const inverse = CurrentViewMatrix().inverse();
    // The translation row of the inverse view is the camera's place in the scene.
    clVector3f const camera{inverse[12], inverse[13], inverse[14]};

    float keys[ENTRY_COUNT];
    int order[ENTRY_COUNT];
    for (int i = 0; i < ENTRY_COUNT; ++i) {
        keys[i] = SquaredDistance(camera, EntryPosition(i));
    }
    // Blended boards need the farthest first, so that nearer ones cover them. All entries are
    // sorted, and unwanted ones are skipped in the draw loop.
    ExchangeSort(keys, order, true);

    clEffectManager const* const effects = clEffectManager::getInstance();
    rs->Push();
    if (effects != nullptr) {
        // Edits a copy of the current state, so the other texture units keep their settings.
        stTextureState texture = rs->GetTextureState();
        stTextureState::stUnit& unit = texture.unit[DEPTH_UNIT];
        unit.enable = 1;
        unit.bind_type = GL_TEXTURE_2D;
        unit.bind_id = effects->getSceneDepthTexture();
        unit.tex_env = GL_MODULATE;
        rs->SetTextureState(texture);
        shader.bind();
    }
    for (int const e : order) {
        clRivalMarkerFront const* const marker = markers[e].get();
        if (marker == nullptr || !shown(e)) {
            continue;
        }
        clVector3f const car = EntryPosition(e);
        clMatrix44f const matrix = MarkerMatrix(marker->GetOldScale(), inverse, {car.x, car.y + height, car.z});
        // Both pictures share one matrix and lie in the same plane, so call order alone puts the
        // frame on top.
        marker->Draw(images[e], FotaviData[1], matrix);
        marker->Draw(FRAME_IMAGE, FotaviData[0], matrix);
    }
    rs->Pop();
    // Tests the same pointer as the bind above, which keeps bind and unbind paired.
    if (effects != nullptr) {
        clShader::unbind();
    }
}

}  // namespace nsRivalMarker
