#include "effects/clDestoryTrash.h"

#include "effects/DebrisRules.h"

#include <algorithm>

namespace {

// Rubbish is slowed a little by the air and falls freely. Per raw update.
void UpdateStageEffect(stParticleObject* p) {
    clVector3f& v = p->positionSpeed;
    v.x -= 0.002f * v.x;
    v.y -= 0.025f;
    v.y -= 0.002f * v.y;
    v.z -= 0.002f * v.z;
    nsDebrisRules::Move(p);
    nsDebrisRules::Spin(p);
    nsDebrisRules::Fade(p);
}

}  // namespace

stDebrisTuning const clDestoryTrash::TUNING = {
    "data/model/effect/destory_effect/bo_dust_prt.bin",
    40,       // emitting updates
    1.0f,      // initial scale
    0.1f, 0.7f,  // upward launch range
    true,     // from the emitter matrix
    0.000036f, 0.000003f,  // side and up spread per unit of speed
    0.0004f, 0.0025f,  // launch rates
    0.05f, 0.01f,  // spawn spread
    0.003f,     // spin
    5.0f, 0.0f,  // lead updates, spawn height
    UpdateStageEffect,
};

clDestoryTrash::clDestoryTrash() : m_pimpl(std::make_unique<Burst>(TUNING)) {}

clDestoryTrash::~clDestoryTrash() = default;

void clDestoryTrash::Set(clVector3f position, clVector3f velocity, clMatrix44f const& matrix, clVector4f color,
                   int /*index*/) {
    m_pimpl->Set(active, position, velocity, matrix, color);
}

void clDestoryTrash::SetMat(clMatrix44f const& matrix) { m_pimpl->SetMat(active, matrix); }

void clDestoryTrash::Update() { m_pimpl->Update(active); }

void clDestoryTrash::Draw() { m_pimpl->Draw(); }

bool clDestoryTrash::AddObject(stParticleObject const& particle) { return m_pimpl->AddObject(particle); }
