/*
 * Checks recording and replay of a trail: samples are fed in step by step and the stored array,
 * run time and area list are inspected, or an array is put in place by hand and looked up by time.
 * A recording goes through SamplingConfig, which sizes the array, then SamplingStart, Sampling
 * once per step and SamplingFinish. Lookups turn a time into an index and a fraction and blend
 * neighbouring samples. The last test joins both halves through a saved file and compares the
 * replay with the steps that went in.
 */
#include "Zevi/vxCSampler.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace vx;

SSampleInfo091028 Step(float odo, int32_t area = EAreaId_Chicago) {
    SSampleInfo091028 s;
    s.Odo = odo;
    s.nAreaId = area;
    s.Id = SSampleInfo091028::NO_HIT_ID;
    return s;
}

// A sampler that holds the given samples as a loaded trail would.
CSampler Holding(std::vector<SSampleInfo091028> const& samples, float interval) {
    CSampler sampler;
    sampler.pSampleAry = samples;
    sampler.nSampleMax = sampler.nSampleNum = static_cast<int32_t>(samples.size());
    sampler.fSampleSec = interval;
    return sampler;
}

TEST(SampleInfo, BridgeInterpolatesValuesAndTurnsAnglesTheShortWay) {
    SSampleInfo091028 a = Step(1000.0f, EAreaId_London);
    SSampleInfo091028 b = Step(3000.0f, EAreaId_NewYork);
    a.fPX = -100.0f;
    b.fPX = 300.0f;
    a.Boost = 1.0f;
    b.Boost = 0.5f;
    // Angles are 16-bit units that wrap at a full turn of 0x10000. Blending the signed values
    // 0x7ff0 and -0x7ff0 directly would give 0, the opposite direction, instead of 0x8000.
    a.rot.a[0] = geo::CAngle(int16_t(0x7ff0));
    b.rot.a[0] = geo::CAngle(int16_t(-0x7ff0));   // 0x8010: 0x20 further the short way
    a.rot.a[1] = geo::CAngle(int16_t(-0x10));      // 0xFFF0
    b.rot.a[1] = geo::CAngle(int16_t(0x10));
    // An odd negative difference pins the rounding: -100.5 is cut toward zero, so the result is 0.
    // Rounding down would give -101 and a result of -1.
    a.rot.a[2] = geo::CAngle(int16_t(100));
    b.rot.a[2] = geo::CAngle(int16_t(-101));
    a.Id = 3;
    b.Id = 5;
    a.nFlag = 0x8000;
    SSampleInfo091028 const mid = a.Bridge(b, 0.5f);
    EXPECT_FLOAT_EQ(mid.Odo, 2000.0f);
    EXPECT_FLOAT_EQ(mid.fPX, 100.0f);
    EXPECT_FLOAT_EQ(mid.Boost, 0.75f);
    EXPECT_EQ(mid.rot.a[0].Units(), int16_t(-0x8000));  // 0x7ff0 + 0x10
    EXPECT_EQ(mid.rot.a[1].Units(), 0);                  // 0xFFF0 .. 0x0010 meet at 0, not 0x8000
    EXPECT_EQ(mid.rot.a[2].Units(), 100 - 100);          // trunc(-201 x 0.5) = -100
    EXPECT_EQ(mid.Id, 3);
    EXPECT_EQ(mid.nFlag, 0x8000);
    EXPECT_EQ(mid.nAreaId, EAreaId_NewYork);
}

TEST(SampleInfo, HitValuesMergeAsMaximaAndOverwriteWithTheirId) {
    SSampleInfo091028 a = Step(0.0f);
    a.Wall = 5000.0f;
    a.Hit = 100.0f;
    a.Id = 2;
    SSampleInfo091028 b = Step(0.0f);
    b.Wall = 1000.0f;
    b.Hit = 900.0f;
    b.Id = 6;
    SSampleInfo091028 merged = a;
    // The merge takes the larger Wall and the larger Hit separately, so the result mixes both
    // samples. The Id stays that of the receiver even though b's hit is the stronger; the
    // overwrite below takes b's values, smaller Wall included.
    merged.HitInfoMerge(b);
    EXPECT_EQ(merged.Wall, 5000.0f);
    EXPECT_EQ(merged.Hit, 900.0f);
    EXPECT_EQ(merged.Id, 2);
    merged.HitInfoOverWrite(b);
    EXPECT_EQ(merged.Wall, 1000.0f);
    EXPECT_EQ(merged.Id, 6);
    SSampleInfo091028 c = Step(3.0f);
    c.fPX = 4.0f;
    EXPECT_FLOAT_EQ(a.GetPathLength(c), 5.0f);
}

TEST(SamplerRecording, TheIntervalFollowsTheFrameRateAndFallsBackTo55) {
    struct Case {
        float fps;
        float interval;
        int capacity;  // for 10 s
    };
    // The interval is three steps, and the capacity is the number of whole intervals in 10 s plus
    // one for the sample at time 0: 10 / (3/55) is 183.3, so 184. NAN compares false with every
    // number, so the range check has to be written in a way that rejects it.
    for (Case const c : {Case{55.0f, 3.0f / 55.0f, 184}, Case{60.0f, 0.05f, 201}, Case{0.0f, 3.0f / 55.0f, 184},
                         Case{1.0f, 3.0f / 55.0f, 184}, Case{NAN, 3.0f / 55.0f, 184}}) {
        CSampler sampler;
        sampler.SamplingConfig(10.0f, c.fps, 3, 8.16f);
        EXPECT_FLOAT_EQ(sampler.fSampleSec, c.interval) << c.fps;
        EXPECT_EQ(sampler.nSampleMax, c.capacity) << c.fps;
        EXPECT_EQ(static_cast<int>(sampler.pSampleAry.size()), c.capacity) << c.fps;
        EXPECT_FLOAT_EQ(sampler.fStartOfs, 8.16f);
    }
}

TEST(SamplerRecording, EveryThirdStepIsStoredWithTheHitsOfItsInterval) {
    CSampler sampler;
    sampler.SamplingConfig(10.0f, 55.0f, 3, 8.16f);
    sampler.SamplingStart(EStage_Chicago, 1.0e9f, 7);
    // Steps 0, 3 and 6 are stored; steps 7 and 8 are accepted but not yet stored. The hits of
    // steps 4 and 5 fall between stored samples and have to be carried into the one of step 6, or
    // they would be lost.
    for (int step = 0; step < 9; ++step) {
        SSampleInfo091028 s = Step(100.0f * step);
        if (step == 4) {
            s.Wall = 7000.0f;
            s.Hit = 2500.0f;
            s.Id = 4;
        }
        if (step == 5) {
            s.Wall = 9000.0f;
            s.Hit = 1200.0f;
            s.Id = 1;
        }
        EXPECT_TRUE(sampler.Sampling(s));
    }
    ASSERT_EQ(sampler.nSampleNum, 3);
    EXPECT_EQ(sampler.nFrameCnt, 9);
    EXPECT_EQ(sampler.pSampleAry[0].Odo, 0.0f);
    EXPECT_EQ(sampler.pSampleAry[1].Odo, 300.0f);
    EXPECT_EQ(sampler.pSampleAry[2].Odo, 600.0f);
    EXPECT_EQ(sampler.pSampleAry[2].Wall, 9000.0f);
    EXPECT_EQ(sampler.pSampleAry[2].Hit, 2500.0f);
    EXPECT_EQ(sampler.pSampleAry[2].Id, 4);  // the car of the strongest hit, not of the stored step
    EXPECT_EQ(sampler.pSampleAry[1].Wall, 0.0f);
    EXPECT_EQ(sampler.pSampleAry[1].Id, SSampleInfo091028::NO_HIT_ID);
}

TEST(SamplerRecording, AFullArrayDropsFurtherSteps) {
    CSampler sampler;
    sampler.SamplingConfig(0.1f, 60.0f, 3, 8.16f);  // trunc(0.1 / 0.05) + 1 = 3 samples
    sampler.SamplingStart(EStage_Chicago, 1.0e9f, 7);
    int accepted = 0;
    for (int step = 0; step < 12; ++step) {
        accepted += sampler.Sampling(Step(10.0f * step)) ? 1 : 0;
    }
    EXPECT_EQ(sampler.nSampleNum, 3);
    EXPECT_EQ(accepted, 7);  // steps 0 to 6; step 6 fills the array
    EXPECT_EQ(sampler.pSampleAry[2].Odo, 60.0f);
}

TEST(SamplerRecording, RunTimeIsWeightedByTheTimeRateUntilTheGoal) {
    struct Case {
        float boost;
        float expected;  // s
    };
    // Goal at 1050 mm, one sample per step of 100 mm: sample 11 is the first past the goal.
    for (Case const c : {Case{1.0f, 11 * 0.05f}, Case{0.1f, 11 * 0.05f * 0.3f}, Case{0.8f, 11 * 0.05f * 0.8f}}) {
        CSampler sampler;
        sampler.SamplingConfig(10.0f, 20.0f, 1, 8.16f);
        sampler.SamplingStart(EStage_London, 1050.0f, 1);
        for (int i = 0; i < 30; ++i) {
            SSampleInfo091028 s = Step(100.0f * i, EAreaId_London);
            // Boost acts as the time rate of the sample, so an interval of 0.05 s counts Boost
            // times. A rate of 0.1 counts as 0.3: eleven intervals give 0.165 s, not 0.055 s,
            // while 0.8 is used as it is.
            s.Boost = c.boost;
            sampler.Sampling(s);
        }
        sampler.SamplingFinish();
        EXPECT_NEAR(sampler.fRunTime, c.expected, 1e-5f) << c.boost;
    }
    // Without crossing the goal the run time still grows while recording, but the finish replaces
    // it with NEVER, and the lap time passes NEVER on instead of taking the start offset from it.
    CSampler unfinished;
    unfinished.SamplingConfig(10.0f, 20.0f, 1, 8.16f);
    unfinished.SamplingStart(EStage_London, 1.0e9f, 1);
    unfinished.Sampling(Step(0.0f, EAreaId_London));
    unfinished.Sampling(Step(10.0f, EAreaId_London));
    EXPECT_GT(unfinished.fRunTime, 0.0f);
    unfinished.SamplingFinish();
    EXPECT_EQ(unfinished.fRunTime, CSampler::NEVER);
    EXPECT_EQ(unfinished.GetLapTime(), CSampler::NEVER);
    EXPECT_FALSE(unfinished.bSampling);
    unfinished.SamplingFinish();  // a second finish changes nothing
    EXPECT_EQ(unfinished.nAreaNum, 1);
}

TEST(SamplerRecording, TheAreaListHoldsTheForwardPathOnce) {
    CSampler sampler;
    sampler.SamplingConfig(10.0f, 60.0f, 1, 8.16f);
    sampler.SamplingStart(EStage_Chicago, 1.0e9f, 1);
    // A, B, C, back into B, C again, D.
    struct Point {
        float odo;
        int32_t area;
    };
    // With an interval of one step each point is stored. Falling back to area 2 at odometer 25 and
    // re-entering area 3 at 35 add no entry, and a null pointer closes the list without being
    // counted in nAreaNum.
    for (Point const p : {Point{0, 1}, Point{10, 1}, Point{20, 2}, Point{30, 3}, Point{25, 2}, Point{35, 3},
                          Point{45, 3}, Point{55, 4}}) {
        sampler.Sampling(Step(p.odo, p.area));
    }
    sampler.SamplingFinish();
    ASSERT_EQ(sampler.nAreaNum, 4);
    std::vector<SAreaData const*> const expected = {&Area_Chicago, &Area_London, &Area_SanFrancisco,
                                                    &Area_NewYork, nullptr};
    EXPECT_EQ(sampler.pAreaPtAry, expected);
}

TEST(SamplerRecording, StartingAgainWhileRecordingOnlyReplacesStageAndSeed) {
    CSampler sampler;
    sampler.SamplingConfig(10.0f, 60.0f, 1, 8.16f);
    sampler.SamplingStart(EStage_Chicago, 5000.0f, 1);
    sampler.Sampling(Step(0.0f));
    sampler.Sampling(Step(10.0f));
    // The second start arrives without a finish in between. The samples and the goal of 5000
    // belong to the running recording and stay, so the new goal of 99 is ignored.
    sampler.SamplingStart(EStage_NewYork, 99.0f, 2);
    EXPECT_EQ(sampler.eStage, EStage_NewYork);
    EXPECT_EQ(sampler.nBranchSeed, 2u);
    EXPECT_EQ(sampler.nSampleNum, 2);
    EXPECT_EQ(sampler.fGoalOdo, 5000.0f);
}

TEST(SamplerLookups, SamplesAndRatesByTrailTime) {
    std::vector<SSampleInfo091028> samples;
    for (float const odo : {0.0f, 100.0f, 300.0f, 600.0f, 1000.0f}) {
        SSampleInfo091028 s = Step(odo);
        s.fPX = odo * 0.5f;
        samples.push_back(s);
    }
    CSampler const trail = Holding(samples, 0.1f);
    EXPECT_EQ(trail.GetSample(0.0f).Odo, 100.0f);      // the first interval gives sample 1
    EXPECT_EQ(trail.GetSample(0.05f).Odo, 100.0f);
    EXPECT_EQ(trail.GetSample(-3.0f).Odo, 100.0f);
    // 0.15 s is 1.5 intervals: index 1 and fraction 0.5. Times inside the first interval or before
    // it are held at sample 1, so sample 0 serves here just for the difference d(1).
    EXPECT_FLOAT_EQ(trail.GetSample(0.15f).Odo, 200.0f);  // midway between samples 1 and 2
    EXPECT_FLOAT_EQ(trail.GetSample(0.25f).fPX, 225.0f);
    EXPECT_EQ(trail.GetSample(1000.0f).Odo, 1000.0f);  // beyond the end: the last sample
    // The time has to be limited before it becomes an integer index, because converting a float
    // this large to int is undefined.
    EXPECT_EQ(trail.GetSample(1.0e30f).Odo, 1000.0f);
    // Rates: d(k) = Odo(k) - Odo(k - 1), blended between d(i) and d(i + 1).
    EXPECT_FLOAT_EQ(trail.GetdOdo(0.15f), (100.0f + (200.0f - 100.0f) * 0.5f) / 0.1f);
    // The ends hold their nearest rate: d(1) = 100 gives 1000 mm/s at time 0, and d(4) = 1000 -
    // 600 gives 4000 past the end, where no d(5) exists to blend with.
    EXPECT_FLOAT_EQ(trail.GetdOdo(0.0f), 100.0f / 0.1f);
    EXPECT_FLOAT_EQ(trail.GetdOdo(99.0f), 400.0f / 0.1f);
    EXPECT_FLOAT_EQ(trail.GetdPX(0.15f), 0.5f * 1500.0f);
    int index = 0;
    float fraction = 0.0f;
    trail.CurRateFromSec(&index, &fraction, 0.25f);
    EXPECT_EQ(index, 2);
    EXPECT_NEAR(fraction, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(trail.SecFromCurRate(index, fraction), 0.25f);

    CSampler const shortest = Holding({Step(0.0f), Step(50.0f)}, 0.1f);
    EXPECT_EQ(shortest.GetSample(0.0f).Odo, 50.0f);
    EXPECT_FLOAT_EQ(shortest.GetdOdo(0.0f), 500.0f);
}

TEST(SamplerLookups, LapTimeMaxSpeedAndCopy) {
    std::vector<SSampleInfo091028> samples = {Step(0.0f), Step(10.0f), Step(20.0f)};
    samples[0].Speed = -5.0f;
    samples[1].Speed = 44000.0f;
    samples[2].Speed = 12.0f;
    CSampler trail = Holding(samples, 0.05f);
    trail.fRunTime = 68.0f;
    trail.fStartOfs = 8.0f;
    // The start offset is taken from the run time, 68 - 8 = 60, and the result stops at 0 for a
    // run shorter than the offset.
    EXPECT_FLOAT_EQ(trail.GetLapTime(), 60.0f);
    trail.fRunTime = 5.0f;
    EXPECT_EQ(trail.GetLapTime(), 0.0f);
    EXPECT_EQ(trail.GetMaxSpeed(), 44000.0f);
    EXPECT_EQ(trail.GetLastOdo(), 20.0f);
    EXPECT_EQ(Holding({}, 0.05f).GetMaxSpeed(), 0.0f);

    trail.eStage = EStage_SanFrancisco;
    trail.SetAreaPtAry();
    trail.SetFileName("a.trail");
    CSampler copy;
    copy.Copy(trail);
    trail.pSampleAry[1].Odo = 999.0f;
    EXPECT_EQ(copy.pSampleAry[1].Odo, 10.0f);  // deep
    EXPECT_EQ(copy.nSampleNum, 3);
    EXPECT_EQ(copy.pFileName, "a.trail");
    EXPECT_TRUE(copy.StageIsValid(EStage_SanFrancisco));
    EXPECT_FALSE(copy.StageIsValid(EStage_London));
    EXPECT_EQ(copy.pAreaPtAry, trail.pAreaPtAry);
}

// A run as the race engine feeds it: one record per race step at 55 steps per second, the car
// accelerating round a weaving line and passing the goal. Recorded, saved, loaded and replayed,
// every step's pose comes back within the error of linear interpolation over one sample interval.
TEST(SamplerRoundTrip, ARecordedRunReplaysWithinInterpolationErrorAndTheSameLapTime) {
    float const fps = 55.0f;
    float const dt = 1.0f / fps;
    auto odo = [](float t) { return 20000.0f * t + 300.0f * t * t; };  // mm
    auto px = [](float t) { return 1500.0f * std::sin(0.8f * t); };
    float const goal = odo(20.0f);
    TempDir dir;
    std::string const path = dir.file("run.trail");

    CSampler recorder;
    recorder.SetFileName(path.c_str());
    // 35.16 s in intervals of 3/55 s give room for 645 samples, while the 1320 steps of the 24 s
    // run store 440, so no step is refused. The four seconds driven after the goal must not
    // lengthen the lap time.
    recorder.SamplingConfig(15.16f + 20.0f, fps, 3, 8.16f);
    recorder.SamplingStart(EStage_London, goal, 4242);
    std::vector<SSampleInfo091028> steps;
    for (int n = 0; n < static_cast<int>(24.0f * fps); ++n) {
        float const t = n * dt;
        SSampleInfo091028 s = Step(odo(t), EAreaId_London);
        s.fPX = px(t);
        s.H = 450.0f;
        s.Speed = 20000.0f + 600.0f * t;
        s.rot.a[1] = geo::CAngle::FromRad(0.3f * std::sin(0.8f * t));
        s.Boost = 1.0f;
        steps.push_back(s);
        ASSERT_TRUE(recorder.Sampling(s)) << n;
    }
    recorder.SamplingFinish();
    ASSERT_TRUE(recorder.Save()) << recorder.LastError();

    CSampler replay;
    replay.SetFileName(path.c_str());
    ASSERT_TRUE(replay.Load()) << replay.LastError();
    EXPECT_EQ(replay.nSampleNum, recorder.nSampleNum);
    EXPECT_EQ(replay.GetLapTime(), recorder.GetLapTime());
    EXPECT_NEAR(replay.GetLapTime(), 20.0f - 8.16f, 3.0f / fps);
    EXPECT_EQ(replay.GetMaxSpeed(), recorder.GetMaxSpeed());

    // Linear interpolation over an interval h errs by at most h^2 / 8 x max |x''|.
    float const h = 3.0f / fps;
    // With h = 0.0545 s the bound is 0.22 mm for the odometer, whose second derivative is 600, and
    // 0.36 mm for the weave, whose second derivative reaches 1500 x 0.8 x 0.8 = 960. The 0.05
    // leaves room for float rounding.
    float const odoError = h * h / 8.0f * 600.0f + 0.05f;
    float const pxError = h * h / 8.0f * 1500.0f * 0.64f + 0.05f;
    // The first interval replays sample 1; the steps after the last stored one are not in the trail.
    std::size_t const lastStored = 3 * static_cast<std::size_t>(replay.nSampleNum - 1);
    ASSERT_GE(lastStored + 3, steps.size());
    for (std::size_t n = 3; n <= lastStored; ++n) {
        SSampleInfo091028 const back = replay.GetSample(n * dt);
        EXPECT_NEAR(back.Odo, steps[n].Odo, odoError + steps[n].Odo * 1e-6f) << n;
        EXPECT_NEAR(back.fPX, steps[n].fPX, pxError) << n;
        EXPECT_NEAR(back.rot.a[1].Units(), steps[n].rot.a[1].Units(), 3) << n;
        // The difference over an interval is the speed at its middle, so the blended rate trails
        // the true speed by half an interval: 600 x 0.0273 = 16 mm/s, inside the 40 allowed.
        EXPECT_NEAR(replay.GetdOdo(n * dt), 20000.0f + 600.0f * n * dt, 40.0f) << n;
    }
}

}  // namespace
