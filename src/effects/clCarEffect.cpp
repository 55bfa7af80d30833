/*
 * Runs one car's effect parts each frame from a single shared record. SetupParam takes the record,
 * Update looks at the ground and steps the parts, then the draw calls show the lights, exhaust
 * flames and sparks. SetupParam has to come before Update, because every part reads the stored
 * copy. Ground codes and the cover rate are kept outside that copy, so they outlast its
 * replacement.
 */
#include "effects/clCarEffect.h"

#include "common/clGroundColl.h"
#include "effects/clCarAfterFire.h"
#include "effects/clCarBlackMark.h"
#include "effects/clCarEffectData.h"
#include "effects/clCarFallenLeaves.h"
#include "effects/clCarLight.h"
#include "effects/clCarNitroFire.h"
#include "effects/clCarSmoke.h"
#include "effects/clCarSpark.h"
#include "effects/clCarVapor.h"
#include "effects/clStartSmoke.h"
#include "game/clGame.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float TYRE_MARGIN = 5.0f;
constexpr float COVER_MARGIN = 2.0f;
// A drop-shadow face less than this far below the ground under the car still covers it.
constexpr float COVER_DEPTH = 10.0f;
// Going from 0 to 1 takes four frames, and 0.25 is exact in binary, so the rate lands exactly on
// both ends.
constexpr float COVER_STEP = 0.25f;

}  // namespace

clCarEffect::clCarEffect(clCarConstructParam const& param, clCarDispInterface const* display, bool ownCar)
    : m_ownCar(ownCar) {
    // This lives only until the constructor returns, so a part has to copy whatever it needs
    // later.
    clCarEffectData const data(param);
    // Without a display the body is null and the height below is 0, which leaves the car's origin
    // where it is.
    clDrawObject const* const body = display != nullptr ? display->GetBodyModel(clCarDispInterface::LOD_ID_HIGH) : nullptr;
    m_light = std::make_unique<clCarLight>(data, body, ownCar);
    m_smoke = std::make_unique<clCarSmoke>(data, ownCar);
    m_spark = std::make_unique<clCarSpark>(data, ownCar);
    m_blackMark = std::make_unique<clCarBlackMark>(data);
    m_afterFire = std::make_unique<clCarAfterFire>(data, body);
    m_nitroFire = std::make_unique<clCarNitroFire>(data, ownCar);
    m_vapor = std::make_unique<clCarVapor>(data, display, ownCar);
    m_leaves = std::make_unique<clCarFallenLeaves>(data);
    m_startSmoke = std::make_unique<clStartSmoke>(data, ownCar);
    m_bodyHeight = display != nullptr ? display->GetBodyHeight() : 0.0f;
}

// The parts go in the reverse order of their making.
clCarEffect::~clCarEffect() {
    // The explicit resets keep this order even if the fields in the header are moved.
    m_startSmoke.reset();
    m_leaves.reset();
    m_vapor.reset();
    m_nitroFire.reset();
    m_afterFire.reset();
    m_blackMark.reset();
    m_spark.reset();
    m_smoke.reset();
    m_light.reset();
}

// Each call starts from a fresh copy, so the lift is applied once. Passing GetUpdateParam() back
// in would raise the origin a second time.
void clCarEffect::SetupParam(stUpdateParam const& param) {
    m_param = param;
    clMatrix44f& m = m_param.matrix;
    // Elements 4 to 6 are the up axis and 12 to 14 the position. Normalising keeps a scaled matrix
    // from scaling the lift: up (0, 2, 0) with height 5 raises the car by 5, not 10. A zero axis
    // gives no lift.
    float ux = m[4], uy = m[5], uz = m[6];
    float const length = std::sqrt(ux * ux + uy * uy + uz * uz);
    if (length > 0.0f) {
        ux /= length;
        uy /= length;
        uz /= length;
    }
    m[12] += ux * m_bodyHeight;
    m[13] += uy * m_bodyHeight;
    m[14] += uz * m_bodyHeight;
}

void clCarEffect::Update() {
    FindGround();
    m_light->Update(m_param);
    m_smoke->Update(m_param);
    m_spark->Update(m_param);
    m_blackMark->Update(m_param);
    m_afterFire->Update(m_param);
    m_nitroFire->Update(m_param);
    m_vapor->Update(m_param);
    m_startSmoke->Update(m_param);
    UpdateCover();
    clGame const* const game = clGame::getInstance();
    // The leaves come last because they need this frame's ground codes, and they run on this one
    // course only.
    if (game != nullptr && game->m_course == SAN_FRANCISCO) m_leaves->Update(m_param, m_groundAttribute);
}

void clCarEffect::FindGround() {
    for (int tyre = 0; tyre < 4; ++tyre) {
        float const* const c = m_param.effectInfo.vContact[tyre];
        stVector3 const point{c[0], c[1], c[2]};
        float height = 0.0f;
        uint32_t attribute = 0;
        if (clGroundColl::chkPointHeightDifference(clGroundColl::LAYER_HIT, &point, TYRE_MARGIN, &height, nullptr,
                                                   &attribute, nullptr)) {
            // A miss writes nothing, so a tyre in the air keeps the code of the ground it last
            // touched.
            m_groundAttribute[tyre] = attribute;
        }
    }
}

// Under cover: a drop-shadow face over the ground the car stands on, neither found as a fallback.
void clCarEffect::UpdateCover() {
    stVector3 const p{m_param.matrix[12], m_param.matrix[13], m_param.matrix[14]};
    float ground = 0.0f;
    float shadow = 0.0f;
    bool fallback = false;
    bool covered = clGroundColl::chkPointHeightDifference(clGroundColl::LAYER_HIT, &p, COVER_MARGIN, &ground,
                                                         nullptr, nullptr, &fallback) &&
                   !fallback;
    if (covered) {
        fallback = false;
        // With the ground at 0, a shadow face at -9 still covers the car and one at -10 does not.
        covered = clGroundColl::chkPointHeightDifference(clGroundColl::LAYER_DROP_SHADOW, &p, COVER_MARGIN, &shadow,
                                                         nullptr, nullptr, &fallback) &&
                  !fallback && shadow > ground - COVER_DEPTH;
    }
    m_coverRate = covered ? std::min(m_coverRate + COVER_STEP, 1.0f) : std::max(m_coverRate - COVER_STEP, 0.0f);
    m_param.coverRate = m_coverRate;
}

void clCarEffect::Draw() {
    m_light->Draw();
    m_afterFire->Draw();
    m_spark->Draw();
}

void clCarEffect::DrawFirst() { m_light->DrawFirst(); }

// Flames and sparks are drawn here as well as in Draw, so a frame uses either Draw or the
// DrawFirst and DrawSecond pair; mixing them would draw both effects twice.
void clCarEffect::DrawSecond() {
    m_light->DrawSecond();
    m_afterFire->Draw();
    m_spark->Draw();
}

uint32_t clCarEffect::GetGroundAttribute(clCarDispInterface::emTireID tire) const {
    int const t = static_cast<int>(tire);
    return t >= 0 && t < 4 ? m_groundAttribute[t] : 0u;
}
