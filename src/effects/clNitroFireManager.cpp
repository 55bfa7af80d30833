/*
 * Keeps two particle pools, nitro flames and after-fire flames, and draws each as one batch of
 * camera-facing instances. Update advances the pools. DrawParticle calls PrepareDraw, which packs
 * the flames to be shown to the front of each batch and returns how many there are. Nitro flames
 * carry their own position, while after-fire flames borrow a pointer to an emitter matrix, so
 * ReleaseAfterFire has to run before such matrices go away. A negative count marks a slot that is
 * not in use.
 */
#include "effects/clNitroFireManager.h"

#include "common/FastMath.h"
#include "draw/clDrawMaterialEx.h"
#include "draw/clDrawPrimitiveVBO.h"
#include "effects/EffectVectors.h"

#include <algorithm>
#include <cmath>

using namespace nsEffectVectors;

namespace {

constexpr float HALF_PI = 1.5707964f;
constexpr float NITRO_SPRITE_SCALE = 1.1f;
// More cells than any sheet texture can hold: a larger count is a broken file.
constexpr int MAX_CELLS = 4096;

}  // namespace

char const* const clNitroFireManager::NITRO_MODEL = "data/model/effect/nitro/ef_tirefire01.bin";
char const* const clNitroFireManager::AFTER_FIRE_MODEL = "data/model/effect/nitro/ef_mufflerfire02.bin";

clNitroFireManager::clNitroFireManager()
    : m_nitroBatch(std::make_unique<clDrawPrimitiveVBO>(NITRO_MODEL, NITRO_CAPACITY, false, false)),
      m_afterFireBatch(std::make_unique<clDrawPrimitiveVBO>(AFTER_FIRE_MODEL, AFTER_FIRE_CAPACITY, false, false)),
      m_nitro(std::make_unique<clParticleManager<stNitroFireParticle, NITRO_CAPACITY>>()),
      m_afterFire(std::make_unique<clParticleManager<stAfterFireParticle, AFTER_FIRE_CAPACITY>>()),
      m_nitroInstances(NITRO_CAPACITY, clMatrix44f::Identity()),
      m_nitroUV(NITRO_CAPACITY),
      m_afterFireInstances(AFTER_FIRE_CAPACITY, clMatrix44f::Identity()) {
    clDrawMaterial* const material = m_nitroBatch->getMaterial();
    SetupNitroMaterial(material);
    // The cell sizes exist only in the extended material. With another type, or no material, the
    // cast gives null and the table becomes the single cell at the origin.
    auto const* const sheet = dynamic_cast<clDrawMaterialEx const*>(material);
    m_cells = sheet != nullptr ? CellTable(sheet->scrollSpeedU, sheet->scrollSpeedV, sheet->stepCount)
                               : CellTable(0.0f, 0.0f, 0);
}

clNitroFireManager::~clNitroFireManager() = default;

// The flames add their light to the scene: one, one minus the source colour.
void clNitroFireManager::SetupNitroMaterial(clDrawMaterial* material) {
    if (material == nullptr) return;
    material->blend = 1;
    material->blendSeparate = 0;
    material->blendSrc = GL_ONE;
    material->blendDst = GL_ONE_MINUS_SRC_COLOR;
}

// A cell width that is not positive (or not a number) would divide by zero, and a count below 1
// would index before the table: both give the single cell at the sheet's origin.
std::vector<clVector2f> clNitroFireManager::CellTable(float du, float dv, int n) {
    if (!(du > 0.0f) || n < 1 || !std::isfinite(dv)) return {clVector2f(0.0f, 0.0f)};
    n = std::min(n, MAX_CELLS);
    // The limit is applied before the cast, so a tiny du cannot overflow the int, and a du above 1
    // still gives one column. With du = 0.25 there are 4 columns, so cell 5 lies in column 1 of
    // row 1, at (0.25, dv).
    int const columns = std::max(1, static_cast<int>(std::min(1.0f / du, static_cast<float>(MAX_CELLS))));
    std::vector<clVector2f> cells;
    cells.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        cells.emplace_back(static_cast<float>(i % columns) * du, static_cast<float>(i / columns) * dv);
    }
    return cells;
}

bool clNitroFireManager::AddObject(stNitroFireParticle const& flame) { return m_nitro->Add(flame); }

bool clNitroFireManager::AddAfterFireObject(stAfterFireParticle const& flame) { return m_afterFire->Add(flame); }

void clNitroFireManager::Update() {
    m_nitro->Update();
    m_afterFire->Update();
}

// Ends the flames whose emitter matrix lies from first up to but not including last. Call it while
// those matrices still exist, since PrepareDraw reads through the pointers.
void clNitroFireManager::ReleaseAfterFire(clMatrix44f const* first, clMatrix44f const* last) {
    // The matrices may belong to different arrays; std::less orders such pointers reliably, which
    // the plain < operator does not promise.
    std::less<clMatrix44f const*> const before;
    for (int slot = 0; slot < AFTER_FIRE_CAPACITY; ++slot) {
        stAfterFireParticle& p = m_afterFire->GetParticle(slot);
        if (p.count >= 0 && p.emitterMatrix != nullptr && !before(p.emitterMatrix, first) &&
            before(p.emitterMatrix, last)) {
            p.count = -1;
            p.emitterMatrix = nullptr;
        }
    }
}

std::array<int, 2> clNitroFireManager::PrepareDraw() {
    stCamera const camera = CameraFromView();
    // CellTable returns at least one cell, so this index is never negative.
    int const lastCell = static_cast<int>(m_cells.size()) - 1;
    int k = 0;
    for (int slot = 0; slot < NITRO_CAPACITY; ++slot) {
        stNitroFireParticle& p = m_nitro->GetParticle(slot);
        // A flame still in its delay keeps its slot and is not yet tested against the camera.
        if (p.count < 0 || static_cast<float>(p.count) < p.startDelay) continue;
        clVector3f const d = Normalised(Minus(p.position, camera.position));
        // A flame on the positive side of the camera's Z axis is ended for good, so it does not
        // return when the camera turns back.
        if (Dot(d, camera.axisZ) > 0.0f) {
            p.count = -1;
            continue;
        }
        clVector3f const scale = Times(p.scale, NITRO_SPRITE_SCALE);
        clVector3f rows[3];
        for (int r = 0; r < 3; ++r) {
            rows[r] = clVector3f(camera.axis[r].x * scale.x, camera.axis[r].y * scale.y, camera.axis[r].z * scale.z);
        }
        std::size_t const at = static_cast<std::size_t>(k);
        m_nitroInstances[at] = RowsMatrix(rows[0], rows[1], rows[2], p.position);
        // The count itself picks the cell, and the last cell holds from then on: with 8 cells,
        // count 3 shows cell 3 and count 20 shows cell 7.
        m_nitroUV[at] = m_cells[static_cast<std::size_t>(std::min(p.count, lastCell))];
        // Instances are numbered by k, not by slot, because the draw takes only a number of
        // instances and skipped slots must leave no gaps.
        m_nitroBatch->setMatrix(k, m_nitroInstances[at]);
        m_nitroBatch->setUVOffset(k, m_nitroUV[at]);
        ++k;
    }
    int e = 0;
    for (int slot = 0; slot < AFTER_FIRE_CAPACITY; ++slot) {
        stAfterFireParticle const& p = m_afterFire->GetParticle(slot);
        if (p.count < 0 || p.emitterMatrix == nullptr) continue;
        clMatrix44f const& emitter = *p.emitterMatrix;
        // The flame sits on the emitter's Z row, position.z steps from its origin; x and y are not
        // used. The matrix is read at each draw, so the flame follows its emitter.
        clVector3f const w = Plus(Times(Row(emitter, 2), p.position.z), Row(emitter, 3));
        clVector3f const d = Normalised(Minus(w, camera.position));
        if (Dot(d, camera.axisZ) > 0.0f) continue;  // skipped this frame only
        float const s = fsin(p.rotation.z);
        // The cosine is the sine a quarter turn ahead. At rotation 0 the camera axes stay as they
        // are; at a quarter turn r0 follows axis 1 and r1 the reverse of axis 0.
        float const c = fsin(p.rotation.z + HALF_PI);
        clVector3f const r0 = Times(Plus(Times(camera.axis[0], c), Times(camera.axis[1], s)), p.scale.x);
        clVector3f const r1 = Times(Plus(Times(camera.axis[0], -s), Times(camera.axis[1], c)), p.scale.y);
        clVector3f const r2 = Times(camera.axis[2], p.scale.z);
        std::size_t const at = static_cast<std::size_t>(e);
        m_afterFireInstances[at] = RowsMatrix(r0, r1, r2, w);
        m_afterFireBatch->setMatrix(e, m_afterFireInstances[at]);
        ++e;
    }
    return {k, e};
}

void clNitroFireManager::DrawParticle() {
    // This must come before the draws: it fills both batches, and it also ends nitro flames, so
    // drawing changes the pool.
    std::array<int, 2> const counts = PrepareDraw();
    if (counts[0] > 0) m_nitroBatch->draw(true, counts[0]);
    if (counts[1] > 0) m_afterFireBatch->draw(true, counts[1]);
}

// An index out of range gets a static identity, so the returned reference stays valid. Entries
// past the last prepared count still hold values from earlier frames.
clMatrix44f const& clNitroFireManager::GetNitroInstance(int k) const {
    static clMatrix44f const s_identity = clMatrix44f::Identity();
    return k >= 0 && k < NITRO_CAPACITY ? m_nitroInstances[static_cast<std::size_t>(k)] : s_identity;
}

clVector2f clNitroFireManager::GetNitroUV(int k) const {
    return k >= 0 && k < NITRO_CAPACITY ? m_nitroUV[static_cast<std::size_t>(k)] : clVector2f();
}

clMatrix44f const& clNitroFireManager::GetAfterFireInstance(int k) const {
    static clMatrix44f const s_identity = clMatrix44f::Identity();
    return k >= 0 && k < AFTER_FIRE_CAPACITY ? m_afterFireInstances[static_cast<std::size_t>(k)] : s_identity;
}
