/*
 * Builds clCarEffectData from a small sheet written into a temporary directory and checks which
 * cells reach its light path and tail-light slots. The fixture makes that directory the working
 * directory, so the relative sheet paths resolve inside it. The files and the sheet manager must
 * both exist before a data object is constructed, and the manager is destroyed after each test.
 * The last test needs neither: it parses text in memory and hands the sheet to Read.
 */
#include "effects/clCarEffectData.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// TR_L1 stands twice so that merging shows: RotY is 20, then -5. OTHER matches no slot that is
// checked, and the Aero table has fewer columns than the Normal one, so cells have to be found by
// header name.
char const* const SHEET =
    "// lights of the car\n"
    "<<light>>\n"
    ",Path\n"
    "Normal,data/model/effect/ef_fgt/ef_fgt_lmap.bin\n"
    "Aero,0\n"
    "<<end-light>>\n"
    "<<tail-light-Normal>>\n"
    "Name,RotX,RotY,ScaleX,ScaleY,TransX,TransY,TransZ\n"
    "TR_L1,10,20,2,3,1,2,3\n"
    "TR_R4,,,,0.5,,,\n"
    "TR_L1,,-5,,,,,\n"
    "OTHER,9,9,9,9,9,9,9\n"
    "<<end-tail-light-Normal>>\n"
    "<<tail-light-Aero>>\n"
    "Name,ScaleY\n"
    "TR_L2,4\n"
    "<<end-tail-light-Aero>>\n";

// Aero id 1 selects the lines marked Normal and 2 those marked Aero; what is not set here keeps
// the parameter's own default.
clCarConstructParam Car(int car, int aero) {
    clCarConstructParam param;
    param.SetCarId(car);
    param.SetAeroId(aero);
    return param;
}

class CarEffectData : public ::testing::Test {
protected:
    void SetUp() override {
        // An ofstream does not create directories, so this comes first. Each stream below is a
        // temporary that closes at the end of its statement, leaving the file complete before
        // anything reads it.
        std::filesystem::create_directories(m_dir.file("data/csv/effect/car"));
        std::ofstream(m_dir.file("data/csv/effect/car/car_effect_fgt.csv"), std::ios::binary) << SHEET;
        std::ofstream(m_dir.file("data/csv/effect/car/car_effect_cz4a.csv"), std::ios::binary) << SHEET;
        new clCSVObjectManager(8);
    }
    void TearDown() override { teSingleton<clCSVObjectManager>::destroyInstance(); }

    TempDir m_dir;
    // Declared after m_dir because it is initialised from its path; destruction runs in reverse,
    // so the working directory object goes before the directory object.
    ScopedWorkingDirectory m_cwd{m_dir.path()};
};

TEST_F(CarEffectData, TheNormalBodyReadsItsLightPathAndTailLightsCellByCell) {
    clCarEffectData const data(Car(4, 1));
    EXPECT_STREQ(data.GetLightModelPath(), "data/model/effect/ef_fgt/ef_fgt_lmap.bin");
    clCarEffectData::stTailLightParam const& l1 = data.GetTailLightParam(0);
    EXPECT_EQ(l1.RotX, 10.0f);
    EXPECT_EQ(l1.RotY, -5.0f) << "a later line's filled cells win";
    EXPECT_EQ(l1.ScaleX, 2.0f) << "its empty cells keep the earlier value";
    EXPECT_EQ(l1.TransZ, 3.0f);
    // TR_R4 lands in slot 7, as TR_L1 does in 0 and TR_L2 in 1. An empty cell is not read as zero:
    // ScaleX stays at its default of 1.
    clCarEffectData::stTailLightParam const& r4 = data.GetTailLightParam(7);
    EXPECT_EQ(r4.ScaleY, 0.5f);
    EXPECT_EQ(r4.ScaleX, 1.0f);
    EXPECT_EQ(r4.RotX, 0.0f);
    EXPECT_EQ(data.GetTailLightParam(1).ScaleY, 1.0f) << "the Aero lines are not read";
    EXPECT_EQ(data.GetCarParam().GetCarId(), 4);
}

TEST_F(CarEffectData, TheAeroBodyReadsOnlyItsOwnLinesAndAPathOfZeroMeansNone) {
    clCarEffectData const data(Car(4, 2));
    EXPECT_STREQ(data.GetLightModelPath(), "");
    EXPECT_EQ(data.GetTailLightParam(1).ScaleY, 4.0f);
    // TR_L1 has RotX 10 in the Normal table, so a value other than 0 would mean that table had
    // been read too.
    EXPECT_EQ(data.GetTailLightParam(0).RotX, 0.0f);
}

TEST_F(CarEffectData, CarIdsBeyondEightReadTheLastCarsSheetAndZeroReadsNone) {
    EXPECT_STREQ(clCarEffectData::SheetPath(9), "data/csv/effect/car/car_effect_cz4a.csv");
    EXPECT_EQ(clCarEffectData::SheetPath(0), nullptr);
    EXPECT_EQ(clCarEffectData::SheetPath(-3), nullptr);
    clCarEffectData const none(Car(0, 1));
    EXPECT_STREQ(none.GetLightModelPath(), "");
    EXPECT_EQ(none.GetTailLightParam(0).ScaleX, 1.0f);
    EXPECT_EQ(none.GetTailLightParam(8).ScaleY, 1.0f) << "outside 0..7: the defaults";
}

TEST(CarEffectDataSheet, AMissingEndMarkerOrNameHeaderLeavesTheTailLightsAtTheirDefaults) {
    // In turn: no end marker, a header without Name, an end marker ahead of its start, and a light
    // block left open. A RotX of 5 or a path of a.bin would show that a broken block was still
    // used.
    char const* const broken[] = {
        "<<tail-light-Normal>>\nName,RotX\nTR_L1,5\n",
        "<<tail-light-Normal>>\nNode,RotX\nTR_L1,5\n<<end-tail-light-Normal>>\n",
        "<<end-tail-light-Normal>>\n<<tail-light-Normal>>\nName,RotX\nTR_L1,5\n",
        "<<light>>\n,Path\nNormal,a.bin\n",
    };
    for (char const* text : broken) {
        clCSVObject sheet;
        sheet.loadString(text);
        // A new object for each text, so values from one cannot carry over into the next.
        clCarEffectData data{clCarConstructParam()};
        data.Read(sheet);
        EXPECT_EQ(data.GetTailLightParam(0).RotX, 0.0f) << text;
        EXPECT_STREQ(data.GetLightModelPath(), "") << text;
    }
}

}  // namespace
