/*
 * Reserves the car's strips from the mark manager at construction, feeds the tyre strips in Update
 * and gives both sets back in the destructor; without an effect manager, construction and
 * destruction leave the handles untouched.
 */
#include "effects/clCarBlackMark.h"

#include "effects/clBlackMarkManager.h"
#include "effects/clEffectManager.h"

clCarBlackMark::clCarBlackMark(clCarEffectData const& /*data*/) {
    clEffectManager* const effects = clEffectManager::getInstance();
    if (effects == nullptr) return;
    clBlackMarkManager& marks = effects->GetBlackMarkManager();
    for (int wheel = 0; wheel < 4; ++wheel) {
        m_markHandle[wheel] = marks.CreateBlackMark(STRIP_CAPACITY);
        m_nitroMarkHandle[wheel] = marks.CreateNitroBlackMark(STRIP_CAPACITY);
    }
}

clCarBlackMark::~clCarBlackMark() {
    clEffectManager* const effects = clEffectManager::getInstance();
    if (effects == nullptr) return;
    clBlackMarkManager& marks = effects->GetBlackMarkManager();
    for (int wheel = 0; wheel < 4; ++wheel) {
        marks.ReleaseBlackMark(&m_markHandle[wheel]);
        marks.ReleaseNitroBlackMark(&m_nitroMarkHandle[wheel]);
    }
}

void clCarBlackMark::Update(clCarEffect::stUpdateParam const& param) {
    for (int wheel = 0; wheel < 4; ++wheel) {
        float const* const c = param.effectInfo.vContact[wheel];
        // Sent on every update whatever the level, so the strip also gets the levels of a wheel
        // that leaves no mark.
        m_markHandle[wheel].AddData(param.effectInfo.TyreMarkLevel(wheel), clVector3f(c[0], c[1], c[2]), param.matrix);
    }
}
