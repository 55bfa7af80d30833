#include "toolkit/SampleTrail.h"

#include "Zevi/Area/vxStage.h"
#include "Zevi/vxCSampler.h"
#include "Zevi/vxSeq_Config.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A sample trail is a real run: the auto-pilot waits out the count-down, drives the stage to its
// goal on the road, and the file loads back as a trail a target car can replay.
TEST(SampleTrail, EveryCityGetsADrivableTrailFromTheAutoPilot) {
    TempDir dir;
    for (vx::EStage const stage : {vx::EStage_Chicago, vx::EStage_London, vx::EStage_SanFrancisco, vx::EStage_NewYork}) {
        std::string const path = dir.file(std::string(vx::StageName_FromStage(stage)) + ".bin");
        std::string error;
        ASSERT_TRUE(nsToolkit::WriteSampleTrail(stage, path, &error)) << stage << ": " << error;

        vx::CSampler trail;
        trail.SetFileName(path.c_str());
        ASSERT_TRUE(trail.Load()) << trail.LastError();
        vx::SStageDetail const detail = vx::StageDetailAry[stage];
        EXPECT_TRUE(trail.StageIsValid(stage));
        EXPECT_FLOAT_EQ(trail.fSampleSec, 3.0f / 60.0f);
        EXPECT_FLOAT_EQ(trail.fStartOfs, 8.16f);
        EXPECT_GT(trail.GetLastOdo(), detail.fGoalOdo);
        // Standing through the count-down, then away.
        EXPECT_NEAR(trail.GetSample(0.5f).Odo, detail.fStartOdo, 2000.0f) << stage;
        EXPECT_NEAR(trail.GetSample(8.0f).Odo, trail.GetSample(0.5f).Odo, 100.0f) << stage;
        EXPECT_GT(trail.GetSample(12.0f).Odo, detail.fStartOdo + 20000.0f) << stage;
        // A lap time of a car that kept going (between 36 and 300 km/h on average).
        float const distance = detail.fGoalOdo - detail.fStartOdo;
        EXPECT_GT(trail.GetLapTime(), distance / 83333.0f) << stage;
        EXPECT_LT(trail.GetLapTime(), distance / 10000.0f) << stage;
        EXPECT_GT(trail.GetMaxSpeed(), 16667.0f) << stage;
        // On the road all the way, without a wall impact.
        for (int i = 0; i < trail.nSampleNum; ++i) {
            vx::SSampleInfo091028 const& s = trail.pSampleAry[i];
            ASSERT_LT(std::fabs(s.fPX), 7500.0f) << stage << " sample " << i;
            ASSERT_EQ(s.Wall, 0.0f) << stage << " sample " << i;
        }

        // Shaped for a target car on grid slot 3 (4 m behind and 2.5 m right of the start): the
        // replay leaves that slot, merges onto the recorded line and stays on the road.
        vx::CSampler shaped;
        shaped.Copy(trail);
        float const gridOdo = trail.pSampleAry[0].Odo - 4000.0f;
        float const gridLat = trail.pSampleAry[0].fPX + 2500.0f;
        shaped.OffsetGrid(gridOdo, gridLat);
        shaped.SmoothCarHit(true);
        EXPECT_FLOAT_EQ(shaped.pSampleAry[0].Odo, gridOdo);
        EXPECT_FLOAT_EQ(shaped.pSampleAry[0].fPX, gridLat);
        for (int i = 0; i < shaped.nSampleNum; ++i) {
            vx::SSampleInfo091028 const& s = shaped.pSampleAry[i];
            ASSERT_LT(std::fabs(s.fPX), 7500.0f) << stage << " sample " << i;
            if (s.Odo > trail.pSampleAry[0].Odo + 50000.0f) {
                ASSERT_EQ(s.Odo, trail.pSampleAry[i].Odo) << stage << " sample " << i;
                ASSERT_EQ(s.fPX, trail.pSampleAry[i].fPX) << stage << " sample " << i;
            }
        }
    }
}

}  // namespace
