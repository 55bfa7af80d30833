#include "effects/clDestoryPaper.h"

#include "effects/DebrisRules.h"

#include <algorithm>

namespace {

// Paper is slowed by the air and sinks no faster than about 1 per update. Per raw update.
void UpdateStageEffect(stParticleObject* p) {
    clVector3f& v = p->positionSpeed;
    v.x -= 0.002f * v.x;
    v.y = std::max(-1.0f, v.y - 0.01f);
    v.y -= 0.002f * v.y;
    v.z -= 0.002f * v.z;
    nsDebrisRules::Move(p);
    nsDebrisRules::Spin(p);
    nsDebrisRules::Fade(p);
}

}  // namespace

stDebrisTuning const clDestoryPaper::TUNING = {
    "data/model/effect/destory_effect/bo_peper_prt.bin",
    50,       // emitting updates
    1.0f,      // initial scale
    0.1f, 0.5f,  // upward launch range
    false,     // from the emitter matrix
    0.000046f, 0.000003f,  // side and up spread per unit of speed
    0.00025f, 0.005f,  // launch rates
    0.05f, 0.035f,  // spawn spread
    0.003f,     // spin
    20.0f, 11.0f,  // lead updates, spawn height
    UpdateStageEffect,
};

clDestoryPaper::clDestoryPaper() : m_pimpl(std::make_unique<Burst>(TUNING)) {}

clDestoryPaper::~clDestoryPaper() = default;

void clDestoryPaper::Set(clVector3f position, clVector3f velocity, clMatrix44f const& matrix, clVector4f color,
                   int /*index*/) {
    m_pimpl->Set(active, position, velocity, matrix, color);
}

void clDestoryPaper::Update() { m_pimpl->Update(active); }

void clDestoryPaper::Draw() { m_pimpl->Draw(); }

bool clDestoryPaper::AddObject(stParticleObject const& particle) { return m_pimpl->AddObject(particle); }
