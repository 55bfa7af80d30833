#include "effects/clSmokeManager.h"

clSmokeManager::clSmokeManager()
    : m_full(std::make_unique<clParticleManager<stParticleObject>>(FULL_CAPACITY)) {}

clSmokeManager::~clSmokeManager() = default;

bool clSmokeManager::AddObject(stParticleObject const& particle, enLayer layer) {
    return layer == LAYER_FULL && m_full->add(particle);
}

void clSmokeManager::Update(float framePer) {
    m_full->update([framePer](stParticleObject& particle) {
        ++particle.age;
        return particle.update != nullptr ? particle.update(particle, framePer)
                                          : StepByRates(particle, framePer);
    });
}

int clSmokeManager::GetLiveCount(enLayer layer) const {
    return layer == LAYER_FULL ? static_cast<int>(m_full->live()) : 0;
}

namespace {

void Grow(clVector3f& value, clVector3f const& rate, float framePer) {
    value.x += rate.x * framePer;
    value.y += rate.y * framePer;
    value.z += rate.z * framePer;
}

}  // namespace

bool clSmokeManager::StepByRates(stParticleObject& particle, float framePer) {
    stParticleState& s = particle.state;
    stParticleState const& r = particle.rate;
    Grow(s.position, r.position, framePer);
    Grow(s.rotation, r.rotation, framePer);
    Grow(s.scale, r.scale, framePer);
    s.color.x += r.color.x * framePer;
    s.color.y += r.color.y * framePer;
    s.color.z += r.color.z * framePer;
    s.color.w += r.color.w * framePer;
    return s.color.w >= 0.0f;
}
