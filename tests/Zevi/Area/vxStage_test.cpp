/*
 * Checks the stage, course, area, junction and ramp lookups against values written out here. The
 * tests call the lookups directly and share no state, so their order does not matter. Beside known
 * entries they pass unknown names and ids with no entry, which must give a NONE id, a null name or
 * a zero length or position. The city test also relies on a city's stage and area ids having the
 * same number.
 */
#include "Zevi/Area/vxStage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A null result becomes "(null)", so EXPECT_EQ compares characters instead of pointers and
// std::string is never built from null, which it does not allow.
std::string Text(char const* text) {
    return text == nullptr ? "(null)" : text;
}

TEST(StageTables, NamesAndIdsLookUpBothWays) {
    EXPECT_EQ(vx::Stage_FromStageName("NONE"), vx::EStage_NONE);
    EXPECT_EQ(vx::Stage_FromStageName("SanFrancisco"), vx::EStage_SanFrancisco);
    EXPECT_EQ(vx::Stage_FromStageName("Nowhere"), vx::EStage_NONE);
    EXPECT_EQ(vx::Stage_FromStageName(nullptr), vx::EStage_NONE);
    EXPECT_EQ(Text(vx::StageName_FromStage(vx::EStage_TEST)), "TEST");
    // NONE does not go both ways: the name "NONE" gives the id, but the id gives null. Junction
    // blocks differ, as their NONE id does have the name "NONE".
    EXPECT_EQ(Text(vx::StageName_FromStage(vx::EStage_NONE)), "(null)");
    EXPECT_EQ(Text(vx::StageName_FromStage(static_cast<vx::EStage>(9))), "(null)");
    // Course names have their own spelling: course 8 is "Test", while the stage is named "TEST".
    EXPECT_EQ(Text(vx::Course_To_CourseName(8)), "Test");
    EXPECT_EQ(Text(vx::Course_To_CourseName(4)), "NewYork");
    EXPECT_EQ(Text(vx::Course_To_CourseName(9)), "(null)");
    EXPECT_EQ(Text(vx::Course_To_CourseName(-1)), "(null)");
    EXPECT_EQ(vx::AreaId_FromAreaName("London"), vx::EAreaId_London);
    // "TEST" names a stage but no area, so the area lookup must refuse it.
    EXPECT_EQ(vx::AreaId_FromAreaName("TEST"), vx::EAreaId_NONE);
    EXPECT_EQ(Text(vx::AreaName_FromAreaId(vx::EAreaId_NewYork)), "NewYork");
    EXPECT_EQ(Text(vx::AreaName_FromAreaId(static_cast<vx::EAreaId>(5))), "(null)");
    EXPECT_EQ(Text(vx::AreaName_FromAreaId(static_cast<vx::EAreaId>(-3))), "(null)");
    EXPECT_EQ(Text(vx::JctBlockName_FromJctBlockId(vx::EJctBlockId_NONE)), "NONE");
    EXPECT_EQ(Text(vx::JctBlockName_FromJctBlockId(static_cast<vx::EJctBlockId>(1))), "(null)");
    EXPECT_EQ(Text(vx::JctStateName_FromJctState(vx::EJctState_Right)), "Right");
    EXPECT_EQ(Text(vx::JctStateName_FromJctState(static_cast<vx::EJctState>(4))), "(null)");
}

TEST(StageTables, EachCityIsOneLoopingArea) {
    vx::EStage const cities[] = {vx::EStage_Chicago, vx::EStage_London, vx::EStage_SanFrancisco,
                                 vx::EStage_NewYork};
    for (vx::EStage stage : cities) {
        // The cast holds only while each city has the same number in both enums.
        vx::EAreaId const area = static_cast<vx::EAreaId>(stage);
        // Passing NONE asks for whichever area the stage has; passing an area asks whether it
        // belongs to the stage, and another city's area gives NONE.
        EXPECT_EQ(vx::AreaIsInStage(stage, vx::EAreaId_NONE), area);
        EXPECT_EQ(vx::AreaIsInStage(stage, area), area);
        EXPECT_EQ(vx::StageAry[stage].eOperation, vx::EJctOperation_Loop);
        EXPECT_EQ(vx::GetStageLength(stage), vx::Area_FromAreaId(area)->fLength);
    }
    EXPECT_EQ(vx::AreaIsInStage(vx::EStage_Chicago, vx::EAreaId_London), vx::EAreaId_NONE);
    EXPECT_EQ(vx::AreaIsInStage(vx::EStage_TEST, vx::EAreaId_NONE), vx::EAreaId_NONE);
    EXPECT_EQ(vx::AreaIsInStage(vx::EStage_NONE, vx::EAreaId_Chicago), vx::EAreaId_NONE);
    EXPECT_EQ(vx::GetStageLength(vx::EStage_RESERVED01), 0.0f);
    EXPECT_EQ(vx::GetStageLength(static_cast<vx::EStage>(12)), 0.0f);
}

TEST(RampTables, RampsChooseTheirCityAndStartAt75Metres) {
    EXPECT_EQ(vx::GetStage_FromRamp(vx::ERamp_Chicago, 0.7f), vx::EStage_Chicago);
    // The second argument does not alter the city here: 0.7 and 1.5 both give Chicago.
    EXPECT_EQ(vx::GetStage_FromRamp(vx::ERamp_Chicago, 1.5f), vx::EStage_Chicago);
    EXPECT_EQ(vx::GetStage_FromRamp(vx::ERamp_NONE, 0.5f), vx::EStage_NONE);
    EXPECT_EQ(vx::GetStage_FromRamp(static_cast<vx::ERamp>(6), 0.5f), vx::EStage_NONE);
    EXPECT_EQ(vx::GetRamp_FromStage(vx::EStage_NewYork), vx::ERamp_NewYork);
    EXPECT_EQ(vx::GetRamp_FromStage(vx::EStage_TEST), vx::ERamp_NONE);
    EXPECT_EQ(vx::GetStartAreaId_FromRamp(vx::ERamp_London), vx::EAreaId_London);
    EXPECT_EQ(vx::GetStartAreaId_FromRamp(vx::ERamp_NONE), vx::EAreaId_NONE);
    EXPECT_EQ(vx::GetStartAZ_FromRamp(vx::ERamp_SanFrancisco), 75000.0f);
    EXPECT_EQ(vx::GetStartAZ_FromRamp(static_cast<vx::ERamp>(5)), 0.0f);
    // Rows 5 to 8 are also named "NONE": the first row wins.
    EXPECT_EQ(vx::Ramp_FromRampName("NONE"), vx::ERamp_NONE);
    EXPECT_EQ(vx::Ramp_FromRampName("London"), vx::ERamp_London);
    EXPECT_EQ(Text(vx::RampName_FromRamp(vx::ERamp_NewYork)), "NewYork");
    EXPECT_EQ(Text(vx::RampName_FromRamp(vx::ERamp_NONE)), "(null)");
    vx::SRampSt const found = vx::RampSt_FromRampStName("Chicago");
    EXPECT_EQ(found.eArea, vx::EAreaId_Chicago);
    EXPECT_EQ(found.fStartAZ, 75000.0f);
    // The row comes back by value, so a miss cannot be null; it is recognised by the name "NONE"
    // and the NONE area.
    vx::SRampSt const missing = vx::RampSt_FromRampStName("Paris");
    EXPECT_EQ(Text(missing.sName), "NONE");
    EXPECT_EQ(missing.eArea, vx::EAreaId_NONE);
}

}  // namespace
