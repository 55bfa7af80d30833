#include "effects/clDestoryPet.h"

#include "effects/DebrisRules.h"


stDebrisTuning const clDestoryPet::TUNING = {
    "data/model/effect/destory_effect/bo_pet_prt.bin",
    50,       // emitting updates
    1.0f,      // initial scale
    0.1f, 0.7f,  // upward launch range
    true,     // from the emitter matrix
    0.000036f, 0.000003f,  // side and up spread per unit of speed
    0.0004f, 0.0025f,  // launch rates
    0.05f, 0.01f,  // spawn spread
    0.003f,     // spin
    5.0f, 0.0f,  // lead updates, spawn height
    nsDebrisRules::FallFreely,
};

clDestoryPet::clDestoryPet() : m_pimpl(std::make_unique<Burst>(TUNING)) {}

clDestoryPet::~clDestoryPet() = default;

void clDestoryPet::Set(clVector3f position, clVector3f velocity, clMatrix44f const& matrix, clVector4f color,
                   int /*index*/) {
    m_pimpl->Set(active, position, velocity, matrix, color);
}

void clDestoryPet::SetMat(clMatrix44f const& matrix) { m_pimpl->SetMat(active, matrix); }

void clDestoryPet::Update() { m_pimpl->Update(active); }

void clDestoryPet::Draw() { m_pimpl->Draw(); }

bool clDestoryPet::AddObject(stParticleObject const& particle) { return m_pimpl->AddObject(particle); }
