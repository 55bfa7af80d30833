#include "toolkit/HeadlessRace.h"

#include "Zevi/Area/vxStage.h"
#include "Zevi/vxSeq_Config.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <string>

namespace {

struct City {
    enGameCourseId course;
    vx::EStage stage;
    // Single with opponents where the auto-pilot makes the rest time; Time Attack alone on the
    // cities whose rest time it cannot make.
    enGameMode mode;
    // The hash of every frame's output records of the race below, as this build computes it. It
    // changes only with a change of the engine's behaviour, and then with a commit that says why.
    uint64_t golden;
};

class HeadlessRace : public ::testing::TestWithParam<City> {};

// The player on the auto-pilot; in Single against two target cars replaying the auto-pilot's own
// run of the city (recorded alone at the same pace, so they neither hold the player up nor fall
// far behind) and a CPU rival between them.
TEST_P(HeadlessRace, FinishesWithTheResultRecordAndItsGoldenHash) {
    City const city = GetParam();
    TempDir dir;
    std::string const trail = dir.file("trail.bin");

    nsToolkit::stHeadlessRace race;
    race.mode = city.mode;
    race.course = city.course;
    race.car = enGameCarId_NissanR34;
    if (city.mode == enGameMode_Single) {
        nsToolkit::stHeadlessRace alone = race;
        alone.mode = enGameMode_TimeAttack;
        alone.seed = 7;
        alone.record = trail;
        ASSERT_TRUE(nsToolkit::RunHeadlessRace(alone).finished);
        race.opponents = {{nsToolkit::stHeadlessOpponent::TRAIL, trail},
                          {nsToolkit::stHeadlessOpponent::CPU, ""},
                          {nsToolkit::stHeadlessOpponent::TRAIL, trail}};
    }
    race.seed = 7;
    nsToolkit::stHeadlessResult const result = nsToolkit::RunHeadlessRace(race);
    ASSERT_TRUE(result.started) << result.error;
    std::string const printed = nsToolkit::FormatHeadlessResult(race, result);
    ASSERT_TRUE(result.finished) << printed;
    EXPECT_EQ(result.finalState, 8) << printed;  // Goal
    EXPECT_GT(result.goalTime, 60.0f) << printed;
    vx::SStageDetail const detail = vx::StageDetailAry[city.stage];
    EXPECT_GE(result.distance * 1000.0f, detail.fGoalOdo - detail.fStartOdo - 1000.0f) << printed;
    // The skill comes from the run's lap time whether or not the run is kept as a trail file.
    nsToolkit::stHeadlessRace kept = race;
    kept.record = dir.file("player.bin");
    nsToolkit::stHeadlessResult const recorded = nsToolkit::RunHeadlessRace(kept);
    EXPECT_EQ(result.skill, recorded.skill) << printed;
    EXPECT_EQ(result.skill, vx::GetPlayerSkill(city.course, result.lapTime)) << printed;
    EXPECT_GT(result.lapTime, 60.0f) << printed;
    EXPECT_EQ(recorded.hash, result.hash) << "keeping the run changes nothing of the race";
    // The player's place among the grid slots is the result's rank; the slots hold the cars asked
    // for.
    ASSERT_EQ(result.slots.size(), race.opponents.size() + 1) << printed;
    int trails = 0;
    int cpus = 0;
    for (nsToolkit::stHeadlessSlot const& slot : result.slots) {
        trails += std::string(slot.who) == "trail";
        cpus += std::string(slot.who) == "cpu";
        if (std::string(slot.who) == "player") {
            EXPECT_EQ(slot.rank, result.rank);
            EXPECT_FLOAT_EQ(slot.goalTime, result.goalTime);
        }
    }
    EXPECT_EQ(trails, city.mode == enGameMode_Single ? 2 : 0) << printed;
    EXPECT_EQ(cpus, city.mode == enGameMode_Single ? 1 : 0) << printed;

    EXPECT_EQ(result.hash, city.golden) << std::hex << "0x" << result.hash << "\n" << printed;
    if (city.course == enGameCourseId_Chicago) {
        // The same arguments give the same race: nothing of one race leaks into the next.
        nsToolkit::stHeadlessResult const again = nsToolkit::RunHeadlessRace(race);
        EXPECT_EQ(nsToolkit::FormatHeadlessResult(race, again), printed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryCity, HeadlessRace,
    ::testing::Values(City{enGameCourseId_Chicago, vx::EStage_Chicago, enGameMode_Single, 0xb551409699f9a315ull},
                      City{enGameCourseId_London, vx::EStage_London, enGameMode_TimeAttack, 0x5d48415ee2619029ull},
                      City{enGameCourseId_SanFrancisco, vx::EStage_SanFrancisco, enGameMode_Single,
                           0x7c7585aad7444bb2ull},
                      City{enGameCourseId_NewYork, vx::EStage_NewYork, enGameMode_TimeAttack, 0xe71fd66f0c8653adull}),
    [](::testing::TestParamInfo<City> const& info) { return std::string(vx::StageName_FromStage(info.param.stage)); });

TEST(HeadlessRaceSetup, ARefusedConfigurationIsReportedNotRaced) {
    nsToolkit::stHeadlessRace race;
    race.course = static_cast<enGameCourseId>(0);
    nsToolkit::stHeadlessResult const result = nsToolkit::RunHeadlessRace(race);
    EXPECT_FALSE(result.started);
    EXPECT_NE(nsToolkit::FormatHeadlessResult(race, result).find("error: the configuration was refused"),
              std::string::npos);
}

}  // namespace
