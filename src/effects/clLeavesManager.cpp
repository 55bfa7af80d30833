/*
 * Keeps, ages and draws leaves in three fixed pools. AddObject hands a leaf to one pool; Update
 * raises its count and runs its rule, which gives the leaf up by setting the count to -1.
 * PrepareDraw packs the leaves to show at the front of each pool's instance batch, and Draw
 * submits just that many. The count links these stages: negative is skipped everywhere, 0 is not
 * yet updated, and positive may be drawn.
 */
#include "effects/clLeavesManager.h"

#include "common/FastMath.h"
#include "common/Rand.h"
#include "draw/clDrawPrimitiveVBO.h"
#include "effects/EffectVectors.h"
#include "effects/clEffectManager.h"
#include "system/clAppSystem.h"

using namespace nsEffectVectors;

char const* const clLeavesManager::LEAVES_MODEL[POOLS] = {
    "data/model/effect/fallenleaves/ef_fallenleaves1.bin",
    "data/model/effect/fallenleaves/ef_fallenleaves2.bin",
    "data/model/effect/fallenleaves/ef_fallenleaves3.bin",
};

// Empty, but it must be a complete type before the constructor's make_unique and the destructor.
struct clLeavesManager::stPimpl {};

namespace {

constexpr float QUARTER_TURN = 1.5707964f;

float Cos(float a) { return fsin(a + QUARTER_TURN); }

// Scaled, then turned about X, Y and Z in turn, then moved to the leaf (row vectors).
clMatrix44f LeafMatrix(stParticleObject const& p) {
    // The three rows below are the combined turn; scaling each row by one component stretches the
    // leaf along its own axes before it turns. With no rotation the scales stand on the diagonal.
    float const sx = fsin(p.rotation.x), cx = Cos(p.rotation.x);
    float const sy = fsin(p.rotation.y), cy = Cos(p.rotation.y);
    float const sz = fsin(p.rotation.z), cz = Cos(p.rotation.z);
    clVector3f const r0(cy * cz, cy * sz, -sy);
    clVector3f const r1(sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy);
    clVector3f const r2(cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy);
    return RowsMatrix(Times(r0, p.scale.x), Times(r1, p.scale.y), Times(r2, p.scale.z), p.position);
}

}  // namespace

clLeavesManager::clLeavesManager() : m_pimpl(std::make_unique<stPimpl>()) {
    for (int k = 0; k < POOLS; ++k) {
        m_batches[k] = std::make_unique<clDrawPrimitiveVBO>(LEAVES_MODEL[k], CAPACITY, true, false);
        for (int i = 0; i < CAPACITY; ++i) m_batches[k]->setModulateColor(i, clVector4f(1.0f, 1.0f, 1.0f, 0.0f));
        m_pools[k] = std::make_unique<Pool>();
        m_instances[k].fill(clMatrix44f::Identity());
    }
}

clLeavesManager::~clLeavesManager() {
    for (auto& batch : m_batches) batch.reset();
    m_pimpl.reset();
}

bool clLeavesManager::AddObject(stParticleObject const& leaf) { return m_pools[Rand::Get(0, POOLS)]->Add(leaf); }

void clLeavesManager::Update() {
    float const framePer = clAppSystem::CurrentFramePer();
    for (int i = 0; i < CAPACITY; ++i) {
        for (auto& pool : m_pools) {
            stParticleObject& leaf = pool->GetParticle(i);
            if (leaf.count < 0) continue;
            // Raised before the rule runs, so a leaf added with count 0 reaches its rule with 1.
            ++leaf.count;
            if (leaf.update != nullptr) {
                leaf.update(&leaf);
            } else {
                Pool::StepBySpeeds(leaf, framePer);
            }
        }
    }
}

void clLeavesManager::UpdateLeaves(stParticleObject* leaf) {
    float const f = clAppSystem::CurrentFramePer();
    float const age = static_cast<float>(leaf->count) * f;
    // At f = 1 the fade starts at count 11 and takes about ten calls from an alpha of 1; the leaf
    // ends once alpha is below 0.
    if (age > 10.0f) leaf->color.w -= 0.1f * f;
    if (age > 1.0f) leaf->positionSpeed.y -= 0.05f;
    // The factor can be negative, so a leaf also jumps back along its velocity: a draw of -40
    // gives k = -1.
    float const k = static_cast<float>(Rand::Get(-100, 100)) * 0.025f;
    leaf->position = Plus(leaf->position, Times(leaf->positionSpeed, k * f));
    if (leaf->color.w < 0.0f) leaf->count = -1;
}

std::array<int, clLeavesManager::POOLS> clLeavesManager::PrepareDraw() {
    clEffectManager const* const effects = clEffectManager::getInstance();
    clMatrix44f const camera = (effects != nullptr ? effects->GetViewMatrix() : clMatrix44f::Identity()).inverse();
    // The inverse view holds the camera's position in row 3 and its backward axis in row 2, so a
    // positive dot product below means the leaf is behind the camera.
    clVector3f const c = Row(camera, 3);
    clVector3f const back = Normalised(Row(camera, 2));
    std::array<int, POOLS> drawn{};
    for (int k = 0; k < POOLS; ++k) {
        int n = 0;
        for (int i = 0; i < CAPACITY; ++i) {
            stParticleObject const& leaf = m_pools[k]->GetParticle(i);
            // Count 0: added after the last update, its first position is not settled yet.
            if (leaf.count <= 0) continue;
            if (Dot(Normalised(Minus(leaf.position, c)), back) > 0.0f) continue;
            clMatrix44f const m = LeafMatrix(leaf);
            // Packed by n, not by slot: slots 0, 3 and 7 become instances 0, 1 and 2. Entries from
            // n on keep older data, so the draw must stop at the returned count.
            m_instances[k][n] = m;
            m_batches[k]->setMatrix(n, m);
            m_batches[k]->setOffsetColor(n, leaf.color);
            ++n;
        }
        drawn[k] = n;
    }
    return drawn;
}

void clLeavesManager::Draw() {
    std::array<int, POOLS> const drawn = PrepareDraw();
    for (int k = 0; k < POOLS; ++k) {
        if (drawn[k] > 0) m_batches[k]->draw(true, drawn[k]);
    }
}

stParticleObject const& clLeavesManager::GetParticle(int pool, int slot) const {
    // The count of -1 makes an unknown pool read as an unused slot.
    static stParticleObject const s_none = [] {
        stParticleObject none;
        none.count = -1;
        return none;
    }();
    return pool >= 0 && pool < POOLS ? m_pools[pool]->GetParticle(slot) : s_none;
}

clMatrix44f const& clLeavesManager::GetInstanceMatrix(int pool, int k) const {
    static clMatrix44f const s_identity = clMatrix44f::Identity();
    if (pool < 0 || pool >= POOLS || k < 0 || k >= CAPACITY) return s_identity;
    return m_instances[pool][k];
}
