#include "effects/clDestoryLeaf.h"

#include "effects/DebrisRules.h"

#include <algorithm>

namespace {

// Leaves drift: no drag, and they sink no faster than 1 per update. Per raw update.
void UpdateStageEffect(stParticleObject* p) {
    clVector3f& v = p->positionSpeed;
    p->position.x += v.x;
    p->position.z += v.z;
    nsDebrisRules::Spin(p);
    v.y = std::max(-1.0f, v.y - 0.015f);
    p->position.y += v.y;
    nsDebrisRules::Fade(p);
}

}  // namespace

stDebrisTuning const clDestoryLeaf::TUNING = {
    "data/model/effect/destory_effect/bo_leaf_prt.bin",
    50,       // emitting updates
    3.0f,      // initial scale
    0.0f, 0.5f,  // upward launch range
    false,     // from the emitter matrix
    0.000035f, 0.000001f,  // side and up spread per unit of speed
    0.00017f, 0.006f,  // launch rates
    0.05f, 0.03f,  // spawn spread
    0.003f,     // spin
    19.0f, 12.0f,  // lead updates, spawn height
    UpdateStageEffect,
};

clDestoryLeaf::clDestoryLeaf() : m_pimpl(std::make_unique<Burst>(TUNING)) {}

clDestoryLeaf::~clDestoryLeaf() = default;

void clDestoryLeaf::Set(clVector3f position, clVector3f velocity, clMatrix44f const& matrix, clVector4f color,
                   int /*index*/) {
    m_pimpl->Set(active, position, velocity, matrix, color);
}

void clDestoryLeaf::Update() { m_pimpl->Update(active); }

void clDestoryLeaf::Draw() { m_pimpl->Draw(); }

bool clDestoryLeaf::AddObject(stParticleObject const& particle) { return m_pimpl->AddObject(particle); }
