/*
 * Feeds hand-made car positions and speeds to two static recorders and compares the text they
 * write exactly. Both keep their file and last sample between calls, so a recording test runs
 * FileOpen, Sampling and FileClose in that order and reads the file only after closing. The keyer
 * writes on entering a new cell or area, the sampler on passing a key of the area's own speed
 * table.
 */
#include "tovrik/Zevi/vxCSpeedSampler.h"

#include "Zevi/Area/vxStage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Read(std::string const& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr float KMH = 277.77777f;  // mm/s per km/h

TEST(SpeedKeyer, StepsGrowFinerAtHighSpeed) {
    // In km/h the expected steps are 5, 5, 8, 6 and 3; 240 still belongs to the lower band and 241
    // to the next.
    struct Case {
        float kmh;
        float step;
    } const cases[] = {{100.0f, 1388.8889f}, {240.0f, 1388.8889f}, {241.0f, 2222.2222f},
                       {276.0f, 1666.6666f}, {306.0f, 833.3333f}};
    for (Case const& c : cases) EXPECT_FLOAT_EQ(vx::CSpeedKeyer::GetSpeedStep(c.kmh * KMH), c.step) << c.kmh;
}

TEST(SpeedKeyer, KeysAreWrittenOncePerCellWhenTheSpeedMovedEnough) {
    vx::Init_AllArea();
    TempDir dir;
    std::string const path = dir.file("keys.txt");
    vx::SAreaData const* const chicago = vx::Area_FromAreaId(vx::EAreaId_Chicago);
    vx::SAreaData const* const london = vx::Area_FromAreaId(vx::EAreaId_London);
    vx::CSpeedKeyer::FileOpen(path.c_str());
    vx::CSpeedKeyer::Sampling(chicago, 5000.0f, 100.0f, 27800.0f);   // first call: stored only
    vx::CSpeedKeyer::Sampling(chicago, 19000.0f, 100.0f, 55600.0f);  // same cell: nothing
    // The key carries the start of the cell, 20000, not the car's 21000; 33400 / 277.78 gives the
    // 120.
    vx::CSpeedKeyer::Sampling(chicago, 21000.0f, -250.0f, 33400.0f);  // next cell, 120 km/h off the last key (0)
    // About 123 km/h against the last key's 120 is under the 5 km/h step, so a new cell alone
    // writes nothing.
    vx::CSpeedKeyer::Sampling(chicago, 41000.0f, 0.0f, 34200.0f);    // next cell, only 3 km/h more
    vx::CSpeedKeyer::Sampling(london, 300.0f, 50.0f, 25010.0f);       // another area
    vx::CSpeedKeyer::FileClose();
    EXPECT_EQ(Read(path),
              "SampleStart\tNONE_AREA\n"
              "\t 20000.000000f // 120\t, -250\n"
              "SampleFinish\tChicago\n\nSampleStart\tLondon\n"
              "\t 0.000000f // 90\t, 50\n"
              "SampleFinish\tNONE_AREA\t//====================\n\n\n");
}

TEST(SpeedSampler, TheSpeedIsWrittenWhereTheCarPassesASpeedCellKey) {
    vx::Init_AllArea();
    TempDir dir;
    std::string const path = dir.file("speed.txt");
    vx::SAreaData const* const chicago = vx::Area_FromAreaId(vx::EAreaId_Chicago);
    ASSERT_GE(chicago->speed.nCount, 2);
    float const key = chicago->speed.pRows[1].fAZ;
    vx::CSpeedSampler::FileOpen(path.c_str());
    vx::CSpeedSampler::Sampling(chicago, key - 500.0f, 28900.0f);
    vx::CSpeedSampler::Sampling(chicago, key - 100.0f, 29200.0f);  // short of the key
    // The line pairs the key's own position with the speed of the sample that crossed it, 22800 /
    // 277.78 = 82.
    vx::CSpeedSampler::Sampling(chicago, key + 200.0f, 22800.0f);  // past it
    vx::CSpeedSampler::Sampling(chicago, key + 400.0f, 29900.0f);  // already past
    vx::CSpeedSampler::FileClose();
    char line[64];
    std::snprintf(line, sizeof line, "\t 82 // %f \n", static_cast<double>(key));
    EXPECT_EQ(Read(path), std::string(" // SampleStart\tNONE_AREA\n") + line +
                              "SampleFinish\tNONE_AREA\t//====================\n\n\n");
}

TEST(SpeedSampler, NothingIsWrittenWithoutAnOpenFile) {
    vx::CSpeedSampler::FileOpen("/nonexistent-directory/speed.txt");
    EXPECT_EQ(vx::CSpeedSampler::fp, nullptr);
    // With fp null, Sampling must return before reading the area, which is null here.
    vx::CSpeedSampler::Sampling(nullptr, 0.0f, 0.0f);
    vx::CSpeedSampler::FileClose();
    EXPECT_EQ(vx::CSpeedSampler::fp, nullptr);
}

}  // namespace
