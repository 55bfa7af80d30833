#include "toolkit/HeadlessRace.h"

#include "Zevi/Area/vxStage.h"
#include "Zevi/vxSeq_Config.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <string>
#include <vector>

namespace {

struct City {
    enGameCourseId course;
    vx::EStage stage;
    // Single with opponents on two cities, Time Attack alone on the other two, so that both modes
    // keep a golden race.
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
    ::testing::Values(City{enGameCourseId_Chicago, vx::EStage_Chicago, enGameMode_Single, 0x043b409af629dcdeull},
                      City{enGameCourseId_London, vx::EStage_London, enGameMode_TimeAttack, 0xc6240271cb5eb559ull},
                      City{enGameCourseId_SanFrancisco, vx::EStage_SanFrancisco, enGameMode_Single,
                           0x9d7d72adc3ee1a85ull},
                      City{enGameCourseId_NewYork, vx::EStage_NewYork, enGameMode_TimeAttack, 0x2692af1abaaf278dull}),
    [](::testing::TestParamInfo<City> const& info) { return std::string(vx::StageName_FromStage(info.param.stage)); });

// The auto-pilot at a multiple of the course's reference pace, and the field of CPU rivals.
struct Field {
    enGameCourseId course;
    vx::EStage stage;
};

class CityRace : public ::testing::TestWithParam<Field> {
protected:
    nsToolkit::stHeadlessResult Race(enGameMode mode, float pace, int rivals) const {
        nsToolkit::stHeadlessRace race;
        race.mode = mode;
        race.course = GetParam().course;
        race.pace = pace;
        race.opponents.assign(static_cast<std::size_t>(rivals), {nsToolkit::stHeadlessOpponent::CPU, ""});
        nsToolkit::stHeadlessResult result = nsToolkit::RunHeadlessRace(race);
        printed = nsToolkit::FormatHeadlessResult(race, result);
        return result;
    }
    mutable std::string printed;
};

// At the reference pace, alone, the auto-pilot reaches the goal within the rest time, between
// skill levels L2 and L5, and never touches a wall.
TEST_P(CityRace, TheReferencePaceBeatsTheRestTimeWithoutTouchingAWall) {
    vx::EStage const stage = GetParam().stage;
    nsToolkit::stHeadlessResult const result = Race(enGameMode_Single, 1.0f, 0);
    ASSERT_TRUE(result.finished) << printed;
    EXPECT_LT(result.goalTime, vx::fRestTimeAry[stage]) << printed;
    EXPECT_GE(result.goalTime, vx::fGoalSecLevelAry[stage][1]) << printed;  // L2
    EXPECT_LT(result.goalTime, vx::fGoalSecLevelAry[stage][4]) << printed;  // L5
    EXPECT_EQ(result.wallHits, 0) << printed;
}

// A tenth slower than the reference pace is at least one skill level slower than a tenth faster.
TEST_P(CityRace, TheSkillLevelsTellAFasterDriverFromASlowerOne) {
    nsToolkit::stHeadlessResult const slow = Race(enGameMode_TimeAttack, 0.9f, 0);
    ASSERT_TRUE(slow.finished) << printed;
    nsToolkit::stHeadlessResult const fast = Race(enGameMode_TimeAttack, 1.1f, 0);
    ASSERT_TRUE(fast.finished) << printed;
    EXPECT_GE(vx::GetPlayerSkill(GetParam().course, slow.goalTime),
              vx::GetPlayerSkill(GetParam().course, fast.goalTime) + 1)
        << slow.goalTime << " s against " << fast.goalTime << " s";
}

// Seven CPU rivals on their default settings race to the goal with the player: most of them
// finish, and the places follow the goal times.
TEST_P(CityRace, SevenCpuRivalsRaceToTheGoal) {
    nsToolkit::stHeadlessResult const result = Race(enGameMode_Single, 1.0f, 7);
    ASSERT_TRUE(result.finished) << printed;
    int finished = 0;
    std::vector<nsToolkit::stHeadlessSlot> placed;
    for (nsToolkit::stHeadlessSlot const& slot : result.slots) {
        if (slot.goalTime < 0.0f) continue;
        placed.push_back(slot);
        finished += std::string(slot.who) == "cpu";
    }
    EXPECT_GE(finished, 4) << printed;
    std::sort(placed.begin(), placed.end(),
              [](nsToolkit::stHeadlessSlot const& a, nsToolkit::stHeadlessSlot const& b) { return a.rank < b.rank; });
    for (std::size_t i = 1; i < placed.size(); ++i) {
        EXPECT_LE(placed[i - 1].goalTime, placed[i].goalTime) << printed;
    }
    // The player finishes inside the field: a race, not a procession.
    EXPECT_GE(result.rank + 1, 2) << printed;
    EXPECT_LE(result.rank + 1, 6) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    EveryCity, CityRace,
    ::testing::Values(Field{enGameCourseId_Chicago, vx::EStage_Chicago},
                      Field{enGameCourseId_London, vx::EStage_London},
                      Field{enGameCourseId_SanFrancisco, vx::EStage_SanFrancisco},
                      Field{enGameCourseId_NewYork, vx::EStage_NewYork}),
    [](::testing::TestParamInfo<Field> const& info) { return std::string(vx::StageName_FromStage(info.param.stage)); });

TEST(HeadlessRaceSetup, ARefusedConfigurationIsReportedNotRaced) {
    nsToolkit::stHeadlessRace race;
    race.course = static_cast<enGameCourseId>(0);
    nsToolkit::stHeadlessResult const result = nsToolkit::RunHeadlessRace(race);
    EXPECT_FALSE(result.started);
    EXPECT_NE(nsToolkit::FormatHeadlessResult(race, result).find("error: the configuration was refused"),
              std::string::npos);
}

}  // namespace
