// The object manager without a picture: which slots the placement records fill, the window of
// course-line points in which objects are tested, who hits what, slow and fast hits, the sound
// managers it keeps, and its instance pointer.
#include "break_object/clBOManager.h"

#include "audio/SNDRecord.h"
#include "break_object/clBO_Base.h"
#include "break_object/clObjectSoundManager.h"
#include "break_object/clWaterSoundManager.h"

#include "break_object/BreakObjectFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace nsBreakObjectTest;

// Placement records are written first and a manager is built from them, after which cars are set
// on or beside objects and Update is run. The tests then read slots, flags and recorded sounds.
// Changes to a placement file take effect only after Initialize reads the files again, and the
// course is chosen before a manager is built. Objects sit on numbered points of the course line,
// and the point given for the own car decides which of them are tested at all, separately from
// where the car's body is.
constexpr int CONE = 9;
constexpr int BARRICADE = 13;
constexpr int GUIDE_POST = 15;

class BOManagerTest : public ::testing::Test {
protected:
    // Also checks that the new manager has made itself the current instance, even if an earlier
    // one still lives.
    std::unique_ptr<clBOManager> Build() {
        auto manager = std::make_unique<clBOManager>();
        EXPECT_EQ(clBOManager::getInstance(), manager.get());
        return manager;
    }
    // Lists the slots in order with -1 for an empty one, so a single comparison covers both the
    // number of slots and what they hold.
    std::vector<int> Types(clBOManager const& manager) const {
        std::vector<int> types;
        for (int slot = 0; slot < manager.GetSlotCount(); ++slot) {
            clBO_Base const* const object = manager.GetObject(slot);
            types.push_back(object != nullptr ? object->type : -1);
        }
        return types;
    }
    clObjectWorld m_world;
};

TEST_F(BOManagerTest, RecordsThatMakeNothingLeaveNoObjectAndLaterRecordsFillTheFollowingSlots) {
    clObjectWorld::Place({AtPoint(5, 1), AtPoint(CONE, 2), AtPoint(12, 3), AtPoint(40, 4), AtPoint(31, 5),
                          AtPoint(-1, 6), AtPoint(BARRICADE, 7)});
    auto const manager = Build();
    // Seven records give seven slots, but only two make an object, and these move up to slots 0
    // and 1. A slot number is therefore not a record number: the barricade is record 6 but slot 1.
    EXPECT_EQ(Types(*manager), (std::vector<int>{CONE, BARRICADE, -1, -1, -1, -1, -1}));
    EXPECT_EQ(manager->GetRecords().size(), 7u);
}

TEST_F(BOManagerTest, AShortFileGivesItsCountOfEmptySlotsAndARefusedOneTheFirst32) {
    std::vector<uint8_t> bytes = WriteEditorObjectFile({AtPoint(CONE, 1), AtPoint(CONE, 2), AtPoint(CONE, 3)});
    // One missing byte spoils the file, but its count of 3 can still be read. It gives three empty
    // slots, not two objects and a gap.
    bytes.pop_back();
    clObjectWorld::WritePlacement("chicago", bytes);
    clBOManager::Initialize();
    {
        auto const manager = Build();
        EXPECT_EQ(Types(*manager), std::vector<int>(3, -1));
        // Running Update over empty slots must be harmless.
        manager->Update();
    }
    std::vector<uint8_t> huge(200, 0);
    // The first four bytes read as the little-endian number 2147483647, far more records than 200
    // bytes can hold. The count is refused and the slots stay at INITIAL_SLOTS.
    huge[0] = huge[1] = huge[2] = 0xFF;
    huge[3] = 0x7F;
    clObjectWorld::WritePlacement("chicago", huge);
    clBOManager::Initialize();
    auto const manager = Build();
    EXPECT_EQ(manager->GetSlotCount(), clBOManager::INITIAL_SLOTS);
    EXPECT_EQ(manager->GetObject(0), nullptr);
}

TEST_F(BOManagerTest, APlacementFileGoneWhenTheFilesAreReadAgainLeavesItsCourseWithoutObjects) {
    clObjectWorld::Place({AtPoint(CONE, 1), AtPoint(BARRICADE, 2)});
    // The temporary manager is gone at the end of this line, before the file is removed and the
    // files are read again.
    EXPECT_EQ(Types(*Build())[1], BARRICADE);
    std::filesystem::remove("data/editor/object_bin_file/ajust_game/chicago.bin");
    clBOManager::Initialize();
    EXPECT_EQ(Types(*Build()), std::vector<int>(clBOManager::INITIAL_SLOTS, -1)) << "nothing of the earlier read";
}

TEST_F(BOManagerTest, ACourseWithoutItsFileHasNoObjectsAndTheRaceRuns) {
    // Set before Build because the manager picks the placement of the current course when it is
    // created.
    clGame::getInstance()->m_course = enGameCourseId_London;  // no test writes London's file
    auto const manager = Build();
    EXPECT_EQ(Types(*manager), std::vector<int>(clBOManager::INITIAL_SLOTS, -1));
    clObjectWorld::SetOwnCar(0, 0.0f, 0.0f, 150.0f);
    manager->Update();
    manager->Draw(nullptr);
    clGame::getInstance()->m_course = 0;
    // The first manager is still alive here, so the check in Build needs the newer one to take
    // over the instance pointer.
    auto const none = Build();
    EXPECT_EQ(none->GetSlotCount(), clBOManager::INITIAL_SLOTS) << "course 0 has no file word";
}

// An object on the line's point `object` while the own car sits on its own point, driving over
// the object's place: hit when the object lies in the window.
TEST_F(BOManagerTest, ObjectsAreTestedFromThirtyPointsBehindToFifteenAheadAndTenAcrossTheLinesEnd) {
    struct stCase {
        int own;
        int object;
        bool tested;
    } const cases[] = {
        {40, 55, true}, {40, 56, false}, {40, 10, true}, {40, 9, false},
        {95, 5, true},  {95, 6, false},  {50, 50, true},
    };
    for (stCase const& c : cases) {
        clObjectWorld::Place({AtPoint(CONE, c.object)});
        auto const manager = Build();
        EXPECT_EQ(manager->IsInWindow(0, c.own), c.tested) << c.own << " -> " << c.object;
        // The car's body is put on the object in each case, while its line point stays at c.own. A
        // miss can then only come from the window.
        clObjectWorld::SetOwnCar(c.own, 0.0f, LINE_STEP * static_cast<float>(c.object), 150.0f);
        manager->Update();
        EXPECT_EQ(manager->GetObject(0)->IsHit(), c.tested) << c.own << " -> " << c.object;
    }
}

TEST_F(BOManagerTest, OnlyTheOwnCarHitsOtherObjectsAndNothingIsHitAfterTheGoal) {
    clObjectWorld::Place({AtPoint(CONE, 20), AtPoint(GUIDE_POST, 30)});
    auto const manager = Build();
    clGame& game = *clGame::getInstance();
    game.m_entry[4].m_player = enGamePlayer_Ghost;
    // The own car stands 500 to the side but on the same line point, so the cone is in the window
    // and only the rival touches it.
    clObjectWorld::SetOwnCar(20, 500.0f, 0.0f, 150.0f);
    clObjectWorld::SetOwnCar(20, 0.0f, 2000.0f, 150.0f, 4);  // a rival right on the cone
    manager->Update();
    EXPECT_FALSE(manager->GetObject(0)->IsHit()) << "a rival does not knock a cone over";
    game.m_play_state.eState = vx::EPlayState_Goal;
    clObjectWorld::SetOwnCar(30, 0.0f, 3000.0f, 150.0f);
    manager->Update();
    EXPECT_FALSE(manager->GetObject(1)->IsHit()) << "after the goal";
    game.m_play_state.eState = vx::EPlayState_Run;
    // Nothing but the play state has changed since the last Update, so the hit now shows that the
    // goal state alone held it back.
    manager->Update();
    EXPECT_TRUE(manager->GetObject(1)->IsHit());
}

// The record is not cleared during the test, so the list of sounds grows and shows at each step
// what was added.
TEST_F(BOManagerTest, AnyCarInTheRaceSetsAHydrantOffAndAHitObjectIsNeverHitAgain) {
    constexpr int HYDRANT = 29;
    constexpr int ARROW_BOARD = 0;
    clObjectWorld::Place({AtPoint(HYDRANT, 20), AtPoint(ARROW_BOARD, 21)});
    auto const manager = Build();
    clGame& game = *clGame::getInstance();
    game.m_entry[4].m_player = enGamePlayer_Ghost;
    nsAudio::SNDRecord record;
    clObjectWorld::SetOwnCar(20, 500.0f, 0.0f, 150.0f);
    clObjectWorld::SetOwnCar(20, 0.0f, 2000.0f, 150.0f, 4);  // a rival right on the hydrant
    manager->Update();
    EXPECT_TRUE(manager->GetObject(0)->IsHit()) << "a rival sets the hydrant off";
    EXPECT_EQ(record.oneshots(), std::vector<int>{91});
    // Both cars are put on the board in the same frame, and a single sound 79 must come of it.
    clObjectWorld::SetOwnCar(21, 0.0f, 2100.0f, 150.0f);
    clObjectWorld::SetOwnCar(21, 0.0f, 2100.0f, 150.0f, 4);
    manager->Update();
    EXPECT_TRUE(manager->GetObject(1)->IsHit());
    EXPECT_EQ(record.oneshots(), (std::vector<int>{91, 79})) << "the board breaks once";
    manager->Update();
    EXPECT_EQ(record.oneshots(), (std::vector<int>{91, 79})) << "touched again, nothing more";
}

// Tries the limit from both sides: 99.99 is still slow and exactly 100 is fast. Both flags are
// masked together, so setting the two at once would fail as well.
TEST_F(BOManagerTest, AHitAtAHundredIsFastAndBelowItSlow) {
    for (float const speed : {99.99f, 100.0f}) {
        clObjectWorld::Place({AtPoint(CONE, 20)});
        auto const manager = Build();
        clObjectWorld::SetOwnCar(20, 0.0f, 2000.0f, speed);
        manager->Update();
        clBO_Base const& cone = *manager->GetObject(0);
        ASSERT_TRUE(cone.IsHit()) << speed;
        EXPECT_EQ(cone.flags & (clBO_Base::FLAG_SLOW_HIT | clBO_Base::FLAG_FAST_HIT),
                  speed < 100.0f ? clBO_Base::FLAG_SLOW_HIT : clBO_Base::FLAG_FAST_HIT)
            << speed;
    }
}

// This fixture writes no model files, so no batch can be made, and both slots must appear in the
// list of objects that draw themselves.
TEST_F(BOManagerTest, WithoutLoadableModelsEveryObjectIsDrawnByItsOwnDraw) {
    clObjectWorld::Place({AtPoint(CONE, 1), AtPoint(BARRICADE, 2)});
    auto const manager = Build();
    for (int j = 0; j < clBOManager::MODEL_COUNT; ++j) EXPECT_EQ(manager->GetBatch(j), nullptr) << j;
    EXPECT_EQ(manager->GetIndividualList(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(manager->GetLinePoint(1), 2);
    EXPECT_EQ(manager->GetLinePoint(2), -1) << "an empty slot";
}

// The sound managers live and die with the object manager. What Initialize read does not:
// isInitialized stays true, so another manager can be built afterwards.
TEST_F(BOManagerTest, TheManagerKeepsTheSoundManagersAndClearsEveryPointerItHoldsWhenItGoes) {
    clObjectWorld::Place({AtPoint(CONE, 1)});
    {
        auto const manager = Build();
        EXPECT_NE(clObjectSoundManager::getInstance(), nullptr);
        EXPECT_NE(clWaterSoundManager::getInstance(), nullptr);
    }
    EXPECT_EQ(clBOManager::getInstance(), nullptr);
    EXPECT_EQ(clObjectSoundManager::getInstance(), nullptr);
    EXPECT_EQ(clWaterSoundManager::getInstance(), nullptr);
    EXPECT_TRUE(clBOManager::isInitialized());
}

TEST_F(BOManagerTest, TheWaterStopAtTimeUpWorksWithAndWithoutAManagerAndTheManagerStopsOnlyObjectSounds) {
    nsAudio::emOneshotType const water = static_cast<nsAudio::emOneshotType>(93);
    nsAudio::SNDRecord record;
    // The first stop runs before there is a manager and the second after. Calls of another kind
    // would show up as -1, so the expected list also proves that building the manager makes no
    // sound call.
    clObjectSoundManager::Stop(water);
    auto manager = Build();
    clObjectSoundManager::Stop(water);
    std::vector<int> stops;
    for (auto const& call : record.calls()) stops.push_back(call.kind == nsAudio::SNDRecord::ONESHOT_STOP ? call.id : -1);
    EXPECT_EQ(stops, (std::vector<int>{93, 93}));
    // Cleared so that the list below holds only what the manager's destruction causes.
    record.clear();
    manager.reset();
    std::vector<int> ended;
    for (auto const& call : record.calls()) {
        if (call.kind == nsAudio::SNDRecord::ONESHOT_STOP) ended.push_back(call.id);
    }
    // Must hold before the next two lines, which dereference an iterator that would be the end of
    // an empty list. The stopped sounds reach from 67 to 107.
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(*std::min_element(ended.begin(), ended.end()), 67);
    EXPECT_EQ(*std::max_element(ended.begin(), ended.end()), 107);
    EXPECT_NE(std::find(ended.begin(), ended.end(), 93), ended.end()) << "the water stops with its manager";
}

}  // namespace
