/*
 * Checks that each setter hands back the value it replaces. The switches outlive a single call, so
 * the first call of a group relies on the default still being in place, and the last one puts it
 * back.
 */
#include "draw/DrawSwitches.h"

#include <gtest/gtest.h>

TEST(DrawSwitches, EachSetterReturnsThePreviousValueStartingFromTheDefaults) {
    EXPECT_EQ(SetMaterialMask(0), 0xFFFFFFFFu);
    EXPECT_EQ(SetMaterialMask(0x30), 0u);
    EXPECT_EQ(GetMaterialMask(), 0x30u);
    EXPECT_EQ(SetMaterialMask(0xFFFFFFFFu), 0x30u);

    EXPECT_EQ(SetLDRScaleFromFixedPipeline(0.8f), 0.5f);
    EXPECT_EQ(GetLDRScaleFromFixedPipeline(), 0.8f);
    EXPECT_EQ(SetLDRScaleFromFixedPipeline(0.5f), 0.8f);

    EXPECT_TRUE(SetUseShaderFlag(false));
    EXPECT_FALSE(GetUseShaderFlag());
    EXPECT_FALSE(SetUseShaderFlag(true));

    EXPECT_TRUE(SetCalcPostureMatrix(false));
    EXPECT_FALSE(GetCalcPostureMatrix());
    EXPECT_FALSE(SetCalcPostureMatrix(true));
    EXPECT_TRUE(GetCalcPostureMatrix());
}
