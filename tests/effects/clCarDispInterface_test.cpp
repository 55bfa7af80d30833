// The defaults of the car display face, for a display that overrides only what it must.
#include "effects/clCarDispInterface.h"

#include "game/clCarConstructParam.h"
#include "support/BareCarDisp.h"

#include <gtest/gtest.h>

namespace {

using clBareDisp = clBareCarDisp;

TEST(CarDispInterface, ADisplayWithoutOverridesReportsTheDefaults) {
    std::unique_ptr<clCarDispInterface> disp = std::make_unique<clBareDisp>();
    // A base level of 2 is set before the level is read back as 1, so a default that merely handed
    // back the base level would fail here.
    disp->SetLodBaseLv(2);
    EXPECT_EQ(disp->GetLodLv(), 1);
    EXPECT_EQ(disp->GetBodyHeight(), 0.0f);
    EXPECT_EQ(disp->GetWheelSpork(), 5);
    EXPECT_EQ(disp->GetShadowScale().x, 1.0f);
    EXPECT_EQ(disp->GetShadowScale().y, 1.0f);
    // The ids 4 and -1 lie outside 0 to 3, where TIRE_ID_RR is 3; the cast lets them through, and
    // they must give the same radius as the real tyres.
    for (int tire : {0, 1, 2, 3, 4, -1}) {
        EXPECT_FLOAT_EQ(disp->GetTireRadius(static_cast<clCarDispInterface::emTireID>(tire)), 3.14f) << tire;
    }
}

TEST(CarDispInterface, TheEnumerationsHaveTheirFixedValues) {
    // Reordering an enumerator would shift these numbers without a compile error, so they are
    // compared with plain integers.
    EXPECT_EQ(clCarDispInterface::DRAW_ID_BODY_ALPHA, 3);
    EXPECT_EQ(clCarDispInterface::TIRE_ID_RR, 3);
    EXPECT_EQ(clCarDispInterface::LOD_ID_LOW, 2);
    EXPECT_EQ(clCarDispInterface::VAPOR_ID_R, 1);
}

}  // namespace
