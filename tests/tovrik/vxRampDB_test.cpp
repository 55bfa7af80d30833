/*
 * Builds the ramp database twice, once from the built-in city tables and once from a small
 * hand-made course, and checks which area paths each ramp yields. Init walks from a ramp's start
 * area along the next pointers until the look-ahead distance is passed, and stores the paths of
 * all ramps one after another, with running totals marking where each ramp's share ends. The
 * second test then feeds the same database to the text writers and compares the generated source
 * text.
 */
#include "tovrik/Zevi/Area/vxRampDB.h"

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

// A small course for the walk: J splits into A and B, A leads to K, which splits again.
vx::SAreaData J{}, A{}, B{}, K{}, C{}, D{};

// Only the start area is looked up by id; the walk reaches the others through their pointers. Id 7
// gives null, which is how a ramp with no area is played.
vx::SAreaData const* TestArea(vx::EAreaId id) {
    return id == vx::EAreaId(1) ? &J : nullptr;
}

// B, C and D lead back to themselves, so a walk that enters them can always go on until the
// distance is passed. A null second pointer means the road does not split there.
void BuildTestCourse() {
    auto area = [](vx::SAreaData& a, int id, char const* name, float length, vx::SAreaData const* next,
                   vx::SAreaData const* next2) {
        a.eId = vx::EAreaId(id);
        a.sName = name;
        a.fLength = length;
        a.pNext = next;
        a.pNext2 = next2;
    };
    area(J, 1, "J", 1000.0f, &A, &B);
    area(A, 2, "A", 1000.0f, &K, nullptr);
    area(B, 3, "B", 5000.0f, &B, nullptr);
    area(K, 4, "K", 1000.0f, &C, &D);
    area(C, 5, "C", 5000.0f, &C, nullptr);
    area(D, 6, "D", 5000.0f, &D, nullptr);
}

TEST(RampDB, TheCitiesEachGiveOnePathOfTheirLoop) {
    vx::Init_AllArea();
    vx::CRampDB db;
    db.Init();
    ASSERT_EQ(db.nRampNum, 8);
    ASSERT_EQ(db.InfoVec.size(), 8u);
    for (int r = 0; r < 8; ++r) {
        // The counts are running totals: each city adds one path, so ramp r ends at r + 1.
        EXPECT_EQ(db.nCountAry[static_cast<std::size_t>(r)], r + 1);
        vx::SRampBranchInfo const& path = db.InfoVec[static_cast<std::size_t>(r)];
        vx::SAreaData const* const area = vx::Area_FromAreaId(vx::RampInfoAry[r].eStartArea);
        ASSERT_NE(area, nullptr);
        // As many laps of the loop as it takes to pass the look-ahead from the ramp.
        int laps = 1;
        // The first lap counts only the road left after the ramp. With a length of 1000, a start
        // at 400 and a look-ahead of 2600 the distance goes 600, 1600, 2600, 3600: equality is not
        // enough, so that makes 4 laps.
        float distance = area->fLength - vx::RampInfoAry[r].fStartOdo;
        while (!(distance > vx::RampInfoAry[r].fLookAhead)) {
            distance += area->fLength;
            ++laps;
        }
        EXPECT_EQ(path.GetAreaNum(), laps) << r;
        for (vx::SAreaData const* a : path.pAreaAry) EXPECT_EQ(a, area) << r;
        EXPECT_EQ(path.fWeight, 1.0f);
    }
    EXPECT_EQ(db.InfoVec[0].GetAreaNum(), 1);  // Chicago
    EXPECT_EQ(db.InfoVec[1].GetAreaNum(), 4);  // London
    EXPECT_EQ(db.InfoVec[2].GetAreaNum(), 2);  // San Francisco
    EXPECT_EQ(db.InfoVec[3].GetAreaNum(), 4);  // New York
    db.End();
    EXPECT_TRUE(db.InfoVec.empty());
    EXPECT_TRUE(db.nCountAry.empty());
}

TEST(RampDB, JunctionsSplitThePathsAndHalveTheirWeights) {
    BuildTestCourse();
    vx::SRampInfo const ramps[] = {
        {"Split", enGameCourseId_Chicago, vx::EAreaId(1), 0.0f, 3500.0f},
        {"Gone", enGameCourseId_London, vx::EAreaId(7), 0.0f, 3500.0f},  // no such area
        {"Exact", enGameCourseId_Chicago, vx::EAreaId(1), 0.0f, 3000.0f},
        {nullptr, enGameCourseId_None, vx::EAreaId(0), 0.0f, 0.0f},
    };
    vx::CRampDB db;
    // Both replacements must be in place before Init, which works from them. The row with the null
    // name ends the table and is not counted, hence 3 ramps.
    db.pRampInfo = ramps;
    db.pAreaOf = &TestArea;
    db.Init();
    ASSERT_EQ(db.nRampNum, 3);
    // Split: J A K then C or D (0.25 each), and J B (0.5). Gone records nothing. Exact: a distance
    // equal to the limit goes on, so the paths are those of Split.
    std::vector<int> const counts = {3, 3, 6};
    // Gone repeats the total of 3, which makes its share empty; Exact owns entries 3 to 5.
    EXPECT_EQ(db.nCountAry, counts);
    std::vector<std::string> const names = {"J A K C", "J A K D", "J B"};
    std::vector<float> const weights = {0.25f, 0.25f, 0.5f};
    for (std::size_t i = 0; i < 6; ++i) {
        std::string joined;
        for (vx::SAreaData const* a : db.InfoVec[i].pAreaAry) {
            joined += (joined.empty() ? "" : " ") + std::string(a->sName);
        }
        EXPECT_EQ(joined, names[i % 3]) << i;
        // Halving 1.0 gives exact binary fractions, so the floats can be compared for equality.
        EXPECT_EQ(db.InfoVec[i].fWeight, weights[i % 3]) << i;
    }

    TempDir dir;
    ASSERT_EQ(db.Write_StageEnum(dir.file("enum.txt").c_str()), 0);
    EXPECT_EQ(Read(dir.file("enum.txt")),
              "\tEStage_Target_Split01,\n\tEStage_Target_Split02,\n\tEStage_Target_Split03,\n\n"
              "\n"
              "\tEStage_Target_Exact01,\n\tEStage_Target_Exact02,\n\tEStage_Target_Exact03,\n\n\n");
    // Here the counts are per ramp (3, 0, 3), the differences between neighbouring totals. Gone
    // keeps its row although it has no path.
    ASSERT_EQ(db.Write_RampAry(dir.file("ramps.txt").c_str()), 0);
    EXPECT_EQ(Read(dir.file("ramps.txt")),
              "\n  {      \"NONE\",               NONE_Ary,       0 },\n\n"
              "  {\t\"Split\",\t\t\tSplit_Ary,\t3   },\n"
              "  {\t\"Gone\",\t\t\tGone_Ary,\t0   },\n"
              "  {\t\"Exact\",\t\t\tExact_Ary,\t3   },\n\n\n");
    ASSERT_EQ(db.Write_RampsStageAry(dir.file("probab.txt").c_str()), 0);
    std::string const probab = Read(dir.file("probab.txt"));
    EXPECT_NE(probab.find("static const   SStageProbab    Split_Ary[] = {\n"
                          "\t\t\t\t{  EStage_Target_Split01,   0.250000f },\n"),
              std::string::npos);
    // A ramp without paths still gets one row, since C++ does not accept an array of unknown size
    // with an empty initialiser.
    EXPECT_NE(probab.find("static const   SStageProbab    Gone_Ary[] = {\n\t\t\t\t{  EStage_NONE,       0.f },\n};\n"),
              std::string::npos);
    ASSERT_EQ(db.Write_StagesAreaAry(dir.file("areas.txt").c_str()), 0);
    // A reverse search limited to position 0 can only match at the very start, so this tests the
    // prefix.
    EXPECT_EQ(Read(dir.file("areas.txt"))
                  .rfind("static SAreaData  * const       Target_Split01_Ary[] = {\n"
                         "\t\t\t\t\t\t& Area_J,\n\t\t\t\t\t\t& Area_A,\n\t\t\t\t\t\t& Area_K,\n"
                         "\t\t\t\t\t\t& Area_C,\n\t\t\t\t\tNULL };\n",
                         0),
              0u);
    ASSERT_EQ(db.Write_StageAry(dir.file("stages.txt").c_str()), 0);
    EXPECT_EQ(Read(dir.file("stages.txt"))
                  .rfind("  {\t\"Target_Split01\",\n"
                         "\t Target_Split01_Ary,\tECourse_Chicago, EJctOperation_Straight },\n\n",
                         0),
              0u);
    ASSERT_EQ(db.Write_RampEnum(dir.file("rampenum.txt").c_str()), 0);
    EXPECT_EQ(Read(dir.file("rampenum.txt")),
              "\n\tERamp_NONE,\n\n\tERamp_Split, \n\tERamp_Gone, \n\tERamp_Exact, \n\n\tERamp_TERMINAL\n\n");

    // The result is 0 even when the file cannot be opened; only the absence of the file shows that
    // nothing was written.
    EXPECT_EQ(db.Write_StageEnum("/nonexistent-directory/enum.txt"), 0);
    EXPECT_FALSE(std::ifstream("/nonexistent-directory/enum.txt").good());
}

}  // namespace
