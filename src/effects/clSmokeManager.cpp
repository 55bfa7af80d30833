/*
 * Keeps the smoke of a race in particle pools, one for each layer, and draws each pool as a single
 * instanced batch. New puffs enter through the two add methods, Update counts the live ones and
 * then advances them, and Draw turns them into instance matrices that face the camera. Draw relies
 * on the counts of the last Update, so a puff added to an idle layer shows only after the next
 * one. Drawing also changes the pools: it frees puffs that are too near the camera or behind it.
 */
#include "effects/clSmokeManager.h"

#include "common/FastMath.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawPrimitiveVBO.h"
#include "graphics/clMatrixStack.h"

#include <cmath>
#include <functional>

namespace {

constexpr float HALF_PI = 1.5707963267948966f;
// Puffs within this horizontal distance of the camera would fill the picture: they are dropped.
constexpr float NEAR_CAMERA_SQUARED = 16.0f;

clVector3f Minus(clVector3f const& a, clVector3f const& b) { return clVector3f(a.x - b.x, a.y - b.y, a.z - b.z); }

float Length(clVector3f const& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A zero vector comes back unchanged, since dividing by its length would fill it with NaN.
clVector3f Normalised(clVector3f const& v) {
    float const length = Length(v);
    if (length == 0.0f) return v;
    return clVector3f(v.x / length, v.y / length, v.z / length);
}

// Rows of the rotation about X, then Y, then Z, for row vectors; the cosine is the fast sine a
// quarter turn on.
void Rotation(clVector3f const& angle, float out[3][3]) {
    // Angles are in radians. At angle 0 the sine is 0 and the cosine, read a quarter turn on, is
    // about 1, which makes each of the three matrices the identity.
    float const sx = fsin(angle.x), cx = fsin(angle.x + HALF_PI);
    float const sy = fsin(angle.y), cy = fsin(angle.y + HALF_PI);
    float const sz = fsin(angle.z), cz = fsin(angle.z + HALF_PI);
    float const rx[3][3] = {{1, 0, 0}, {0, cx, sx}, {0, -sx, cx}};
    float const ry[3][3] = {{cy, 0, -sy}, {0, 1, 0}, {sy, 0, cy}};
    float const rz[3][3] = {{cz, sz, 0}, {-sz, cz, 0}, {0, 0, 1}};
    float xy[3][3] = {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) xy[r][c] += rx[r][k] * ry[k][c];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            out[r][c] = 0.0f;
            for (int k = 0; k < 3; ++k) out[r][c] += xy[r][k] * rz[k][c];
        }
}

// Scales the puff along its own axes, turns it by its own rotation, then by the camera's, and last
// moves it to its place. With no rotation of its own, row r is the camera's axis r times scale r:
// the puff faces the camera, and a scale of 2 in x doubles it along the camera's right axis.
clMatrix44f InstanceMatrix(stParticleObject const& p, float const camera[3][3]) {
    float rotation[3][3];
    Rotation(p.rotation, rotation);
    float const scale[3] = {p.scale.x, p.scale.y, p.scale.z};
    clMatrix44f m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum += rotation[r][k] * scale[r] * camera[k][c];
            m[r * 4 + c] = sum;
        }
    }
    m[12] = p.position.x;
    m[13] = p.position.y;
    m[14] = p.position.z;
    m[15] = 1.0f;
    return m;
}

}  // namespace

char const* const clSmokeManager::SMOKE_MODEL[LAYER_COUNT] = {
    "data/model/effect/smoke/ef_ch_smoke_w01.bin",
    "data/model/effect/smoke/ef_ch_smoke_start.bin",
    "data/model/effect/smoke/ef_steamer_pt01.bin",
    "data/model/effect/smoke/ef_snowsmoke01.bin",
};

// The pools must exist before the loop, because HasLayer answers from the steam and snow pointers
// and so decides which batches are built. SetupMaterials comes last, as it reads the materials of
// the finished batches.
clSmokeManager::clSmokeManager(bool steam, bool snow) {
    m_tyre = std::make_unique<TyrePool>();
    m_start = std::make_unique<StartPool>();
    if (steam) m_steam = std::make_unique<SteamPool>();
    if (snow) m_snow = std::make_unique<SnowPool>();
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        if (!HasLayer(static_cast<enLayer>(layer))) continue;
        m_batch[layer] = std::make_unique<clDrawPrimitiveVBO>(SMOKE_MODEL[layer], CAPACITY[layer], true, false);
        for (int i = 0; i < CAPACITY[layer]; ++i) m_batch[layer]->setModulateAlpha(i, 0.0f);
    }
    SetupMaterials();
}

// Defaulted here and not in the header, where clDrawPrimitiveVBO is only declared: unique_ptr
// needs the full type to delete a batch.
clSmokeManager::~clSmokeManager() = default;

// The reduced layers blend their alpha so that the buffer keeps how much smoke covers each pixel.
void clSmokeManager::SetupMaterials() {
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        clDrawMaterial* const material = m_batch[layer] != nullptr ? m_batch[layer]->getMaterial() : nullptr;
        if (material == nullptr) continue;
        material->flatShading = 1;
        // Steam gets flat shading alone and keeps the blending its material came with.
        if (layer == LAYER_STEAM) continue;
        material->blend = 1;
        material->blendSeparate = 1;
        material->blendSeparateFunc[0] = GL_SRC_ALPHA;
        material->blendSeparateFunc[1] = GL_ONE_MINUS_SRC_ALPHA;
        // ONE adds the source alpha whole. Two puffs of alpha 0.5 over an empty pixel give 0.5,
        // then 0.5 + 0.5 * 0.5 = 0.75; with GL_SRC_ALPHA here the first would leave only 0.25.
        material->blendSeparateFunc[2] = GL_ONE;
        material->blendSeparateFunc[3] = GL_ONE_MINUS_SRC_ALPHA;
    }
}

// The pool pointers are the record of which optional layers exist. LAYER_ALL is not a layer of its
// own and gives false.
bool clSmokeManager::HasLayer(enLayer layer) const {
    switch (layer) {
        case LAYER_TYRE:
        case LAYER_START: return true;
        case LAYER_STEAM: return m_steam != nullptr;
        case LAYER_SNOW: return m_snow != nullptr;
        default: return false;
    }
}

bool clSmokeManager::AddObject(stParticleObject const& particle, enLayer layer) {
    return layer == LAYER_STEAM && m_steam != nullptr && m_steam->Add(particle);
}

// The tyre and start pools need no null test because the constructor always makes them; the snow
// pool may be absent.
bool clSmokeManager::AddReductionSmoke(stReductionSmoke const& particle, enLayer layer) {
    switch (layer) {
        case LAYER_TYRE: return m_tyre->Add(particle);
        case LAYER_START: return m_start->Add(particle);
        case LAYER_SNOW: return m_snow != nullptr && m_snow->Add(particle);
        default: return false;
    }
}

// A particle counts when it was live as the update reached it, also when its update freed it.
template <typename Pool>
int clSmokeManager::CountLive(Pool const& pool) {
    int live = 0;
    // The sign of count marks a slot: 0 or more is live, below 0 is free.
    for (int i = 0; i < Pool::CAPACITY; ++i) live += pool.GetParticle(i).count >= 0 ? 1 : 0;
    return live;
}

template <typename Pool>
void clSmokeManager::Detach(Pool& pool, clVector3f const* first, clVector3f const* last) {
    // std::less gives a total order even for pointers into unrelated arrays, which a plain < does
    // not promise. Puffs of several emitters share a pool, so such pointers do meet here.
    std::less<clVector3f const*> const before;
    for (int i = 0; i < Pool::CAPACITY; ++i) {
        stReductionSmoke& p = pool.GetParticle(i);
        if (p.followVector != nullptr && !before(p.followVector, first) && before(p.followVector, last)) {
            p.followVector = nullptr;
        }
    }
}

// Call it while the vectors still exist, or the puffs are left pointing at freed memory. Steam
// particles carry no follow vector, so their pool is left out.
void clSmokeManager::DetachFollowers(clVector3f const* first, clVector3f const* last) {
    Detach(*m_tyre, first, last);
    Detach(*m_start, first, last);
    if (m_snow != nullptr) Detach(*m_snow, first, last);
}

void clSmokeManager::Update() {
    // Clearing all four keeps an absent layer at 0. Each count must come before its pool's Update,
    // or puffs that end in this step would be missed.
    for (int& used : m_used) used = 0;
    m_used[LAYER_TYRE] = CountLive(*m_tyre);
    m_tyre->Update();
    m_used[LAYER_START] = CountLive(*m_start);
    m_start->Update();
    if (m_steam != nullptr) {
        m_used[LAYER_STEAM] = CountLive(*m_steam);
        m_steam->Update();
    }
    if (m_snow != nullptr) {
        m_used[LAYER_SNOW] = CountLive(*m_snow);
        m_snow->Update();
    }
}

int clSmokeManager::GetBufferUsed(enLayer layer) const {
    if (layer < 0 || layer >= LAYER_COUNT) return -1;
    return m_used[layer];
}

// Goes by the last Update, not by the pool as it is now: with 150 of 600 tyre puffs counted it
// says 450, even after ten more were added. The result of the add call is the firm answer.
int clSmokeManager::GetBufferSpace(enLayer layer) const {
    if (layer < 0 || layer >= LAYER_COUNT) return -1;
    if (!HasLayer(layer)) return 0;
    return CAPACITY[layer] - m_used[layer];
}

clSmokeManager::stReductionSmoke const& clSmokeManager::GetReductionSmoke(enLayer layer, int slot) const {
    switch (layer) {
        case LAYER_TYRE: return m_tyre->GetParticle(slot);
        case LAYER_START: return m_start->GetParticle(slot);
        case LAYER_SNOW:
            if (m_snow != nullptr) return m_snow->GetParticle(slot);
            break;
        default: break;
    }
    // Steam, an absent snow layer and unknown values all end here, with whatever the tyre pool
    // gives for slot -1.
    return m_tyre->GetParticle(-1);
}

stParticleObject const& clSmokeManager::GetSteam(int slot) const {
    // Static, so that the returned reference outlives the call.
    static stParticleObject const s_none;
    return m_steam != nullptr ? m_steam->GetParticle(slot) : s_none;
}

// The inverse of the view holds the camera's place in the world: its last row is the position, the
// first three are the axes. The Z axis points backwards, out of the picture, and the behind test
// in DrawPool relies on that. Without a matrix stack the camera sits at the origin with identity
// axes.
clSmokeManager::stCamera clSmokeManager::CameraFromView() {
    stCamera camera;
    clMatrixStack const* const stack = clMatrixStack::getInstance();
    clMatrix44f const view = stack != nullptr ? stack->GetMatrix(MATRIX_VIEW) : clMatrix44f::Identity();
    clMatrix44f const inverse = view.inverse();
    camera.position = clVector3f(inverse[12], inverse[13], inverse[14]);
    camera.axisZ = Normalised(clVector3f(inverse[8], inverse[9], inverse[10]));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) camera.rotation[r][c] = inverse[r * 4 + c];
    return camera;
}

void clSmokeManager::Draw(enLayer layer, nsDrawMath::stScreenArea* area) {
    if (layer < 0 || layer > LAYER_ALL) return;
    stCamera const camera = CameraFromView();
    auto const wanted = [layer](enLayer l) { return layer == LAYER_ALL || layer == l; };
    if (wanted(LAYER_TYRE) && m_used[LAYER_TYRE] > 0) DrawPool(*m_tyre, m_batch[LAYER_TYRE].get(), camera, area);
    if (wanted(LAYER_START) && m_used[LAYER_START] > 0) DrawPool(*m_start, m_batch[LAYER_START].get(), camera, area);
    if (wanted(LAYER_STEAM) && m_steam != nullptr && m_used[LAYER_STEAM] > 0) {
        DrawPool(*m_steam, m_batch[LAYER_STEAM].get(), camera, area);
    }
    if (wanted(LAYER_SNOW) && m_snow != nullptr && m_used[LAYER_SNOW] > 0) {
        DrawPool(*m_snow, m_batch[LAYER_SNOW].get(), camera, area);
    }
}

void clSmokeManager::DrawUnseen(enLayer layer) {
    // LAYER_ALL is refused because it would index past the end of m_batch. The last count is not
    // consulted, so an idle layer is drawn too.
    if (layer < 0 || layer >= LAYER_COUNT) return;
    clDrawPrimitiveVBO* const batch = m_batch[layer].get();
    if (batch == nullptr || batch->isFailed()) return;
    // Every vertex of the puff lands on the world's origin: its triangles have no area. The next
    // real Draw writes instance 0 afresh.
    batch->setMatrix(0, clMatrix44f::Zero());
    batch->setModulateAlpha(0, 0.0f);
    batch->draw(true, 1);
}

// From the slot filled last backwards round the ring, so the newest puffs are drawn first. Puffs
// at the camera or behind it are freed rather than drawn. The near test is horizontal: y is up.
template <typename Pool>
void clSmokeManager::DrawPool(Pool& pool, clDrawPrimitiveVBO* batch, stCamera const& camera,
                              nsDrawMath::stScreenArea* area) {
    int const n = Pool::CAPACITY;
    int k = 0;
    for (int step = 0; step < n; ++step) {
        // Adding n keeps the left side of % from going negative. With n = 600 and the cursor at 2
        // the walk visits 2, 1, 0, then 599 and on down to 3.
        int const slot = (pool.GetCursor() - step + n) % n;
        stParticleObject& p = pool.GetParticle(slot);
        if (p.count < 0) continue;
        clVector3f d = Minus(p.position, camera.position);
        // The limit of 16 is a squared distance, so it means 4 units. A puff exactly at the camera
        // also leaves here, before its zero offset would reach Normalised.
        if (d.x * d.x + d.z * d.z <= NEAR_CAMERA_SQUARED) {
            p.count = -1;
            continue;
        }
        d = Normalised(d);
        // The camera's Z axis points backwards, so a positive product means behind. With the axis
        // at (0, 0, 1) a puff 10 units along -Z gives -1 and stays, one 10 units along +Z gives 1
        // and is freed; exactly sideways gives 0 and stays.
        if (d.x * camera.axisZ.x + d.y * camera.axisZ.y + d.z * camera.axisZ.z > 0.0f) {
            p.count = -1;
            continue;
        }
        if (batch != nullptr && !batch->isFailed()) {
            // k counts only the puffs that are kept, so instances 0 to k - 1 are packed without
            // gaps and one draw call of k covers them.
            batch->setMatrix(k, InstanceMatrix(p, camera.rotation));
            batch->setModulateAlpha(k, p.color.w);
        }
        ++k;
    }
    if (k > 0 && batch != nullptr && !batch->isFailed()) {
        batch->draw(true, k);
        if (area != nullptr) batch->addScreenArea(k, *area);
    }
}
