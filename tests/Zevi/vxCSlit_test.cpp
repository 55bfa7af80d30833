#include "Zevi/vxCSlit.h"
#include "Zevi/vxCSlitAdv.h"

#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/Area/vxTestCourse.h"
#include "Zevi/vxCElapse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vx::SAreaData;
using vxtest::CTestCourse;

// A course-position test on the four city loops: a point is driven round each course at 50 m/s
// and 60 steps per second, placed by odometer and PX on one tracker and followed from its world
// position by a second.
struct City {
    vx::EStage stage;
    char const* name;
};

class CityDrive : public ::testing::TestWithParam<City> {
protected:
    void SetUp() override {
        vx::Init_AllArea();
        loop.Init(vx::StageAry[GetParam().stage].pAreaList);
        area = vx::StageAry[GetParam().stage].pAreaList[0];
        placer.Init(loop);
        follower.Init(loop);
    }

    // Height of the road at area odometer az and chord lateral sx, from the rows' edge points.
    float RoadHeight(float az, float sx) const {
        geo::CVector3 left;
        geo::CVector3 right;
        area->GetCPLineApprox(&left, &right, az);
        int const j = area->SearchSectionCur(az);
        float const l = area->pSection[j].fLeft;
        float const r = area->pSection[j].fRight;
        return left.y + (right.y - left.y) * (sx - l) / (r - l);
    }

    // Distance of a tracked point from the straight line between the rows around it, measured
    // across the road.
    float ChordLateral(vx::CSlit const& slit) const {
        float const az = slit.GetAZ();
        int const j = area->SearchSectionCur(az);
        vx::SSectionData const& a = area->pSection[j];
        vx::SSectionData const& b = area->pSection[j + 1];
        float const t = (az - a.fAZ) / (b.fAZ - a.fAZ);
        geo::CVector2 const c{a.fZ + (b.fZ - a.fZ) * t, a.fX + (b.fX - a.fX) * t};
        geo::CVector2 const lateral{a.fLatZ, a.fLatX};
        return (slit.vPos - c).Dot(lateral);
    }

    vx::CAreaProcessorLoop loop;
    SAreaData const* area = nullptr;
    vx::CSlit placer;
    vx::CSlit follower;
};

TEST_P(CityDrive, APointDrivenRoundTheLoopKeepsItsOdometerPXAndHeight) {
    float const length = area->fLength;
    float const start = length - 200000.0f;  // crosses the seam early, then one whole lap
    float const step = 50000.0f / 60.0f;
    for (float px : {0.0f, -5000.0f, 4200.0f}) {
        placer.SetFirst(area, start, 0.0f, px);
        follower.SetFirst(area, start, 0.0f, 0.0f);
        float worstOdo = 0.0f;
        float worstPX = 0.0f;
        float worstY = 0.0f;
        float worstSide = 0.0f;
        float lastOdo = follower.fOdo;
        bool wrapped = false;
        for (float odo = start + step; odo < start + length + 5000.0f; odo += step) {
            placer.Consist(odo, px);
            follower.Consist(placer.vPos);
            worstOdo = std::max(worstOdo, std::fabs(follower.fOdo - odo));
            worstPX = std::max(worstPX, std::fabs(follower.fPX - px));
            worstY = std::max(worstY, std::fabs(follower.fY - RoadHeight(follower.GetAZ(),
                                                                         follower.fSX)));
            // PX is measured from the smooth centre curve, which cuts the corners of the chords
            // between rows by less than a metre in the tightest bends.
            worstSide = std::max(worstSide, std::fabs(ChordLateral(placer) - px));
            // The course odometer runs on; the area odometer wraps once at the seam.
            ASSERT_GT(follower.fOdo - lastOdo, step * 0.5f) << odo;
            ASSERT_LT(follower.fOdo - lastOdo, step * 1.5f) << odo;
            ASSERT_GE(follower.GetAZ(), -1.0f);
            ASSERT_LT(follower.GetAZ(), length + 1.0f);
            wrapped = wrapped || follower.fSigmaAZMax > 0.0f;
            lastOdo = follower.fOdo;
        }
        EXPECT_TRUE(wrapped);
        EXPECT_FLOAT_EQ(follower.fSigmaAZMax, length);
        EXPECT_LT(worstOdo, 2.0f) << GetParam().name << " px " << px;
        EXPECT_LT(worstPX, 3.0f) << GetParam().name << " px " << px;
        EXPECT_LT(worstY, 1.0f) << GetParam().name << " px " << px;
        EXPECT_LT(worstSide, 1000.0f) << GetParam().name << " px " << px;
    }
}

INSTANTIATE_TEST_SUITE_P(Cities, CityDrive,
                         ::testing::Values(City{vx::EStage_Chicago, "Chicago"},
                                           City{vx::EStage_London, "London"},
                                           City{vx::EStage_SanFrancisco, "SanFrancisco"},
                                           City{vx::EStage_NewYork, "NewYork"}),
                         [](::testing::TestParamInfo<City> const& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
