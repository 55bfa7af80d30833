/*
 * Draws the live sparks of a pool as instances of one model. Sparks are added to the pool and
 * moved by its update; drawing then walks the slots in order, frees the sparks behind the camera
 * and packs the matrices of the others at the front of the batch. Because drawing also frees, a
 * spark left behind stays gone even if the camera turns back.
 */
#include "effects/clSparkManager.h"

#include "draw/clDrawPrimitiveVBO.h"
#include "effects/EffectVectors.h"
#include "graphics/clMatrixStack.h"

using namespace nsEffectVectors;

char const* const clSparkManager::SPARK_MODEL = "data/model/effect/spark/ef_ch_spark_rub_ADD_BOTH.bin";

clSparkManager::clSparkManager()
    : m_pool(std::make_unique<clParticleManager<stObject, CAPACITY>>()),
      m_batch(std::make_unique<clDrawPrimitiveVBO>(SPARK_MODEL, CAPACITY, false, false)) {
    m_instances.fill(clMatrix44f::Identity());
}

clSparkManager::~clSparkManager() = default;

bool clSparkManager::AddObject(stObject const& spark) { return m_pool->Add(spark); }

void clSparkManager::Update() { m_pool->Update(); }

// Only entries below the last PrepareDraw count are current; later ones keep older matrices or the
// constructor's identity.
clMatrix44f const& clSparkManager::GetInstanceMatrix(int k) const {
    static clMatrix44f const s_identity = clMatrix44f::Identity();
    return k >= 0 && k < CAPACITY ? m_instances[static_cast<std::size_t>(k)] : s_identity;
}

int clSparkManager::PrepareDraw() {
    stCamera const camera = CameraFromView();
    int k = 0;
    for (int slot = 0; slot < CAPACITY; ++slot) {
        stObject& p = m_pool->GetParticle(slot);
        if (p.count < 0) continue;
        clVector3f const d = Normalised(Minus(p.position, camera.position));
        if (Dot(d, camera.axisZ) > 0.0f) {
            p.count = -1;
            continue;
        }
        clVector3f const v = Normalised(p.positionSpeed);
        clVector3f const s = Normalised(Plus(p.startDirection, Times(v, 0.2f)));
        // With w 0.25 the streak axis is 0.25 s + 0.75 v.
        float const w = p.directionWeight;
        // The blend is left unnormalised: a spark with neither speed nor start direction collapses.
        clVector3f const a = Plus(Times(s, w), Times(v, 1.0f - w));
        // Perpendicular to both streak and line of sight, so scale.x widens the streak across the
        // view.
        clVector3f const b = Normalised(Cross(a, Times(d, -1.0f)));
        clVector3f const c = Normalised(Cross(b, a));
        clMatrix44f m = RowsMatrix(Times(b, p.scale.x), Times(a, p.scale.y), Times(c, p.scale.z), p.position);
        m_instances[static_cast<std::size_t>(k)] = m;
        m_batch->setMatrix(k, m);
        ++k;
    }
    return k;
}

void clSparkManager::Draw() {
    int const k = PrepareDraw();
    if (k > 0) m_batch->draw(false, k);
}
