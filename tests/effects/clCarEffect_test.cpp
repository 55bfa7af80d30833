/*
 * Runs clCarEffect over a flat ground built in memory and checks its cover rate, the ground
 * attribute under a tyre and the raised car origin. SetupParam hands the bundle a record, and each
 * Update then looks at the installed ground and moves the cover rate by one step. That ground is
 * global state in clGroundColl, so a test installs it before the Update that should see it, and
 * clGround's destructor takes it away again.
 */
#include "effects/clCarEffect.h"

#include "common/clGroundColl.h"
#include "game/clCarConstructParam.h"
#include "support/BareCarDisp.h"
#include "toolkit/GroundFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class clTallDisp : public clBareCarDisp {
public:
    float GetBodyHeight() const override { return 2.0f; }
};

// One ground file, flat at height 0 within 50 units of the origin, viewed for the hit layer and,
// on demand, for the drop-shadow layer. Two faces per cell, attribute `attribute`.
class clGround {
public:
    // One cell of 100 by 100 with an offset of 50 spans -50 to 50 on both axes. The two triangles
    // share the diagonal from (-50, -50) to (50, 50) and so fill the whole square.
    explicit clGround(int32_t attribute) {
        nsToolkit::stGroundFileSpec spec;
        spec.nx = 1;
        spec.nz = 1;
        spec.cellX = 100.0f;
        spec.cellZ = 100.0f;
        spec.offsetX = 50.0f;
        spec.offsetZ = 50.0f;
        float const a[3][3] = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}};
        float const b[3][3] = {{-50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
        spec.faces = {nsToolkit::MakeGroundFace(a, attribute), nsToolkit::MakeGroundFace(b, attribute)};
        std::string const bytes = nsToolkit::MakeGroundFile(spec);
        // Kept in a member so that the buffer the view is mapped from lives as long as the view.
        m_bytes.assign(bytes.begin(), bytes.end());
        std::string error;
        m_ok = clGroundColl::mapping(m_bytes, &m_view, &error);
    }
    // Clears both layers, so the global ground does not keep a pointer to m_view once this object
    // is gone.
    ~clGround() { clGroundColl::setGround(nullptr, nullptr); }
    // The same view serves both layers; a null second layer means no cover is found, while the
    // tyres still have ground.
    void Install(bool covered) const { clGroundColl::setGround(&m_view, covered ? &m_view : nullptr); }
    bool IsReady() const { return m_ok; }

private:
    std::vector<uint8_t> m_bytes;
    stGroundCollFile m_view{};
    bool m_ok = false;
};

// The car and all four tyre contacts share one point, so every tyre meets the same ground or none.
clCarEffect::stUpdateParam At(float x, float z) {
    clCarEffect::stUpdateParam param;
    param.matrix[12] = x;
    param.matrix[14] = z;
    for (int t = 0; t < 4; ++t) {
        param.effectInfo.vContact[t][0] = x;
        param.effectInfo.vContact[t][2] = z;
    }
    return param;
}

TEST(CarEffectBundle, TheCoverRateRampsAQuarterPerFrameEachWay) {
    clGround ground(0);
    ASSERT_TRUE(ground.IsReady());
    clTallDisp display;
    clCarEffect effect(clCarConstructParam(), &display, false);
    // Set once for all ten updates: swapping the installed layers is all that turns the ramp
    // round.
    effect.SetupParam(At(0.0f, 0.0f));
    std::vector<float> rates;
    ground.Install(true);
    for (int i = 0; i < 5; ++i) {
        effect.Update();
        rates.push_back(effect.GetCoverRate());
    }
    ground.Install(false);
    for (int i = 0; i < 5; ++i) {
        effect.Update();
        rates.push_back(effect.GetCoverRate());
    }
    // Four steps of 0.25 reach 1 and the fifth is held there; the way down mirrors it and stops at
    // 0. Quarters are exact in float, so exact comparison works.
    EXPECT_EQ(rates, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f}));
    EXPECT_EQ(effect.GetUpdateParam().coverRate, 0.0f) << "the bundle's own record carries the rate";
}

TEST(CarEffectBundle, OffTheGroundDataTheCarIsInTheOpenAndTheTyresKeepTheirLastGround) {
    clGround snow(static_cast<int32_t>(clCarEffect::GROUND_SNOW));
    ASSERT_TRUE(snow.IsReady());
    clBareCarDisp display;
    clCarEffect effect(clCarConstructParam(), &display, false);
    EXPECT_EQ(effect.GetGroundAttribute(clCarDispInterface::TIRE_ID_RL), 0u) << "before any ground was found";
    snow.Install(true);
    effect.SetupParam(At(0.0f, 0.0f));
    effect.Update();
    EXPECT_EQ(effect.GetGroundAttribute(clCarDispInterface::TIRE_ID_RL), clCarEffect::GROUND_SNOW);
    EXPECT_EQ(effect.GetCoverRate(), 0.25f);
    // 500 is far outside the square that ends at 50, so no face is found: the rate steps from 0.25
    // back to 0, while the tyre keeps its snow.
    effect.SetupParam(At(500.0f, 500.0f));
    effect.Update();
    EXPECT_EQ(effect.GetGroundAttribute(clCarDispInterface::TIRE_ID_RL), clCarEffect::GROUND_SNOW);
    EXPECT_EQ(effect.GetCoverRate(), 0.0f);
}

TEST(CarEffectBundle, TheCarsOriginIsRaisedAlongItsUpAxisByTheBodyHeight) {
    clTallDisp display;
    clCarEffect effect(clCarConstructParam(), &display, false);
    clCarEffect::stUpdateParam param = At(10.0f, 20.0f);
    // Lying on its side: up is +x, scaled by 3.
    param.matrix[0] = 0.0f;
    param.matrix[1] = 1.0f;
    // The up axis now has length 3, which tells a normalised lift from a raw one: the body height
    // of 2 gives x = 10 + 2 = 12, whereas the unnormalised axis would give 10 + 6 = 16.
    param.matrix[4] = 3.0f;
    param.matrix[5] = 0.0f;
    param.flags = clCarEffect::FLAG_BRAKE_LAMP;
    effect.SetupParam(param);
    clMatrix44f const& m = effect.GetUpdateParam().matrix;
    EXPECT_FLOAT_EQ(m[12], 12.0f);
    EXPECT_FLOAT_EQ(m[13], 0.0f);
    EXPECT_FLOAT_EQ(m[14], 20.0f);
    EXPECT_EQ(m[4], 3.0f) << "the axes stay as given";
    EXPECT_EQ(effect.GetUpdateParam().flags, clCarEffect::FLAG_BRAKE_LAMP);
}

}  // namespace
