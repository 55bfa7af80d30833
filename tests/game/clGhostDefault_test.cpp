// The default ghosts in the opponent slots: the level order, rest counters, forced fills, the
// photo rotation and the single default-pool pick.
#include "game/GhostDefaultFaceList.h"
#include "game/ghost/GhostDefaultTable.h"
#include "GhostSelectionFixture.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks how default ghosts get into the seven opponent slots of a clGhost. A test prepares the
// stored rest counters, the trail files or slots already taken, calls a fill or pick method, and
// reads the outcome from m_extract, often through SlotSkills, which leaves out empty slots, or
// Photo. Slots, counters and the photo index carry over from call to call, so a test that wants to
// see one fill alone calls Init before it. The photo lists behind the rotation are checked on
// their own first.
std::vector<int> SlotSkills(clGhost const& ghost) {
    std::vector<int> skills;
    for (stGhostExtract const& slot : ghost.m_extract) {
        if (slot.IsFilled()) skills.push_back(slot.m_skill);
    }
    return skills;
}

// With no slash in the path, rfind gives npos and adding 1 wraps it to 0, so the whole string
// comes back.
std::string Photo(stGhostExtract const& slot) {
    std::string const path = slot.m_photo_file.data();
    return path.substr(path.rfind('/') + 1);
}

// The constructor puts the trail files in place because the normal fill passes over a ghost
// without one. A test that needs a gap removes a level's trails afterwards.
class DefaultGhosts : public GhostSelection {
protected:
    DefaultGhosts() { WriteAllDefaultTrails(); }
    // Sets the same counter on the level's ten candidates: the pick among them is random, so one
    // resting ghost alone would not force the fill on to another level.
    void SetLevelLife(int level, int life) {
        for (stGhostDefaultPlayerData const& record : store.getDefaultPlayerDataList(Course(), level, 10)) {
            store.setDefaultLife(life, record.GetId(), Course());
        }
    }
    // Returns the counters in list order. Tests compare them with ten equal values, so a ghost
    // that was missed or counted down twice shows up.
    std::vector<int> LevelLives(int level) {
        std::vector<int> lives;
        for (stGhostDefaultPlayerData const& record : store.getDefaultPlayerDataList(Course(), level, 10)) {
            lives.push_back(store.getDefaultLife(record.GetId(), Course()));
        }
        return lives;
    }
};

// The sizes are asserted before a path is read, because an index such as 104 is valid only in a
// list of 105 entries.
TEST(DefaultFaceList, FourListsOf105_18_20And32PhotosInTheirOrder) {
    ASSERT_EQ(ghost_defalut_face_list[0].m_size, 105);
    ASSERT_EQ(ghost_defalut_face_list[1].m_size, 18);
    ASSERT_EQ(ghost_defalut_face_list[2].m_size, 20);
    ASSERT_EQ(ghost_defalut_face_list[3].m_size, 32);
    EXPECT_STREQ(ghost_defalut_face_list[0].m_path[0], "data/ghost/default/camera/fotavi_w_00.bin");
    EXPECT_STREQ(ghost_defalut_face_list[0].m_path[12], "data/ghost/default/camera/fotavi_a_02.bin");
    EXPECT_STREQ(ghost_defalut_face_list[0].m_path[60], "data/ghost/default/camera/fotavi_b_01.bin");
    EXPECT_STREQ(ghost_defalut_face_list[0].m_path[104], "data/ghost/default/camera/fotavi_a_01.bin");
    EXPECT_STREQ(ghost_defalut_face_list[1].m_path[17], "data/ghost/default/camera/fotavi_b_17.bin");
    EXPECT_STREQ(ghost_defalut_face_list[2].m_path[19], "data/ghost/default/camera/fotavi_h_19.bin");
    EXPECT_STREQ(ghost_defalut_face_list[3].m_path[31], "data/ghost/default/camera/fotavi_w_31.bin");
    // The lists hold 105 + 18 + 20 + 32 = 175 entries, but the set keeps 9 + 18 + 20 + 32 = 79
    // distinct paths, so 96 entries repeat a path that is already listed.
    std::set<std::string> keys;
    for (stGhostFaceList const& list : ghost_defalut_face_list) {
        for (int i = 0; i < list.m_size; ++i) keys.insert(list.m_path[i]);
    }
    EXPECT_EQ(keys.size(), 79u) << "a_00..a_08, b_00..b_17, h_00..h_19, w_00..w_31";
}

TEST_F(DefaultGhosts, AnEmptyStoreFillsLevels4To8Then3And2WithLife3AndTrailsThatExist) {
    EXPECT_EQ(ghost->ExtractCommonDefaultDB(7), 7);
    EXPECT_EQ(SlotSkills(*ghost), (std::vector<int>{4, 5, 6, 7, 8, 3, 2}));
    for (stGhostExtract const& slot : ghost->m_extract) {
        EXPECT_EQ(slot.m_owner_pcb, 0);
        EXPECT_EQ(slot.m_life_time, 3);
        EXPECT_EQ(slot.m_ghost_db, enGhostDB_Default);
        EXPECT_EQ(slot.m_ghost_type, enGhostType_None);
        EXPECT_EQ(slot.m_id.m_type, clGhostId::TYPE_DEF);
        // Ten rows belong to a level: serial 37 gives 37 / 10 = 3, plus 1 is level 4.
        EXPECT_EQ(static_cast<int>(slot.m_id.m_serial.get()) / 10 + 1, slot.m_skill) << "a row of the slot's level";
        EXPECT_TRUE(std::filesystem::exists(slot.m_trail_file.data())) << slot.m_trail_file.data();
    }
    EXPECT_EQ(ghost->m_skill_table[4].m_cars, 0) << "the extraction fill books nothing";
}

// The fill returns how many slots it placed, 6 of the 7 asked for. A level already held by a slot
// counts as covered whatever store it came from, so the sequence of levels stays the same.
TEST_F(DefaultGhosts, ASlotHoldingAStoredLevel4PlayerMakesTheFillStartAtLevel5) {
    FillStored(0, 4);
    EXPECT_EQ(ghost->ExtractCommonDefaultDB(7), 6);
    EXPECT_EQ(SlotSkills(*ghost), (std::vector<int>{4, 5, 6, 7, 8, 3, 2}));
    EXPECT_EQ(ghost->m_extract[0].m_ghost_db, enGhostDB_PinPlayer);
}

// A fill that meets a resting ghost lowers its counter by one and moves on: 2 becomes 1, then 0,
// and a ghost at 0 can be taken. Init empties the slots but leaves the counters in the store,
// which is why they run on over the three fills.
TEST_F(DefaultGhosts, AGhostWithLife2IsPassedOverTwiceAndTakenTheThirdTime) {
    SetLevelLife(4, 2);
    EXPECT_EQ(ghost->ExtractCommonDefaultDB(1), 1);
    EXPECT_EQ(SlotSkills(*ghost), std::vector<int>{5}) << "every level-4 ghost rests";
    EXPECT_EQ(LevelLives(4), std::vector<int>(10, 1));
    ghost->Init();
    EXPECT_EQ(ghost->ExtractCommonDefaultDB(1), 1);
    EXPECT_EQ(SlotSkills(*ghost), std::vector<int>{5});
    EXPECT_EQ(LevelLives(4), std::vector<int>(10, 0));
    ghost->Init();
    EXPECT_EQ(ghost->ExtractCommonDefaultDB(1), 1);
    EXPECT_EQ(SlotSkills(*ghost), std::vector<int>{4});
}

TEST_F(DefaultGhosts, OnlyTheForcedFillPlacesAGhostWhoseTrailIsMissing) {
    RemoveDefaultTrails(4);
    EXPECT_EQ(ghost->ExtractCommonDefaultDB(1), 1);
    EXPECT_EQ(SlotSkills(*ghost), std::vector<int>{5});
    ghost->Init();
    // With life 5 the normal fill would pass over level 4 even if the trails were there, so both
    // obstacles are in place for the forced fill.
    SetLevelLife(4, 5);
    EXPECT_EQ(ghost->ExtractCommonCoercionDefaultDB(1), 1);
    ASSERT_EQ(SlotSkills(*ghost), std::vector<int>{4}) << "no rest and no trail needed";
    EXPECT_FALSE(std::filesystem::exists(ghost->m_extract[0].m_trail_file.data()));
    EXPECT_EQ(ghost->m_extract[0].m_life_time, 3);
    EXPECT_EQ(LevelLives(4), std::vector<int>(10, 5)) << "the forced fill reads no life";
}

TEST_F(DefaultGhosts, WithAllSlotsFilledTheFillReturns0AndTouchesNoLife) {
    for (int slot = 0; slot < clGhost::SLOTS; ++slot) FillStored(slot, 1);
    // Life 2 makes a needless search visible: a fill that looked at level 4 in spite of the full
    // slots would leave the counters at 1.
    SetLevelLife(4, 2);
    EXPECT_EQ(ghost->ExtractCommonDefaultDB(7), 0);
    EXPECT_EQ(ghost->ExtractCommonCoercionDefaultDB(7), 0);
    EXPECT_EQ(LevelLives(4), std::vector<int>(10, 2));
}

// The fixed seeds 1 to 200 make the draws repeatable. Level 4 comes first in the fill order, so
// each one-ghost fill draws from rows 30 to 39, and a range one too short would lose row 39.
TEST_F(DefaultGhosts, TheProgramWidePickReachesEveryCandidateOfALevel) {
    std::set<unsigned> rows;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        Rand::SetSeed(seed);
        ghost->Init();
        ASSERT_EQ(ghost->ExtractCommonDefaultDB(1), 1);
        rows.insert(ghost->m_extract[0].m_id.m_serial.get());
    }
    EXPECT_EQ(rows, (std::set<unsigned>{30, 31, 32, 33, 34, 35, 36, 37, 38, 39})) << "row 39 is the last candidate";
}

// The fill hands out 7 photos and the two rounds 14 more, 21 in all. With 18 in the list, the
// photos at i = 18, 19 and 20 are b_00, b_01 and b_02 again.
TEST_F(DefaultGhosts, WithTheSecondPhotoSettingPhotosRunThroughB00ToB17AndStartAgain) {
    settings.m_default_face_set = 1;
    ASSERT_EQ(ghost->ExtractCommonDefaultDB(7), 7);
    std::vector<std::string> photos;
    for (stGhostExtract const& slot : ghost->m_extract) photos.push_back(Photo(slot));
    for (int round = 0; round < 2; ++round) {
        for (int slot = 0; slot < clGhost::SLOTS; ++slot) {
            ASSERT_TRUE(ghost->SetExtractDefaultFace(slot));
            photos.push_back(Photo(ghost->m_extract[static_cast<size_t>(slot)]));
        }
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 21; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "fotavi_b_%02d.bin", i % 18);
        expected.push_back(name);
    }
    EXPECT_EQ(photos, expected);
}

TEST_F(DefaultGhosts, APhotoIndexBeyondAShorterListIsBroughtIntoItsRange) {
    ghost->SetDefaultFacePoint(104);  // valid in the mixed list
    settings.m_default_face_set = 1;      // the operator switched to the 18 photos
    ASSERT_EQ(ghost->ExtractCommonDefaultDB(1), 1);
    EXPECT_EQ(Photo(ghost->m_extract[0]), "fotavi_b_14.bin") << "104 mod 18";
    // 104 is 5 * 18 + 14, so photo 14 is used and the index moves on from the reduced value to 15,
    // not from 104 to 105.
    EXPECT_EQ(ghost->GetDefaultFacePoint(), 15);
}

TEST_F(DefaultGhosts, ANewPhotoIsGivenOnlyToDefaultSlotsAndOnlyInside0To6) {
    FillStored(3, 6);
    ghost->SetDefaultFacePoint(4);
    // The result only tells whether the slot number is in range: it is true here although the
    // photo and the index stay as they were.
    EXPECT_TRUE(ghost->SetExtractDefaultFace(3));
    EXPECT_EQ(ghost->GetDefaultFacePoint(), 4) << "a PIN player's slot keeps its photo and the rotation";
    EXPECT_FALSE(ghost->SetExtractDefaultFace(7));
    EXPECT_FALSE(ghost->SetExtractDefaultFace(-1));
    EXPECT_EQ(ghost->GetDefaultFacePoint(), 4);
}

// Unlike the extraction fill, which leaves type None, life 3 and no booking, this pick marks the
// slot as Default and counts the car in the skill table. One placed ghost then blocks its whole
// level for the next call.
TEST_F(DefaultGhosts, TheDefaultPoolPickPlacesOneGhostOfTheLevelAndBooksIt) {
    ASSERT_TRUE(ghost->GetOptionDefaultDB(5));
    stGhostExtract const& slot = ghost->m_extract[0];
    EXPECT_EQ(slot.m_skill, 5);
    EXPECT_EQ(slot.m_ghost_type, enGhostType_Default);
    EXPECT_EQ(slot.m_life_time, -1) << "left empty";
    EXPECT_EQ(ghost->m_skill_table[5].m_cars, 1);
    EXPECT_FALSE(ghost->GetOptionDefaultDB(5)) << "a level-5 default ghost is placed already";
    EXPECT_EQ(ghost->GetExtractSize(), 1);
}

TEST_F(DefaultGhosts, TheDefaultPoolPickFailsWithoutTrailsOrWithoutAFreeSlot) {
    RemoveDefaultTrails(3);
    EXPECT_FALSE(ghost->GetOptionDefaultDB(3));
    for (int slot = 0; slot < clGhost::SLOTS; ++slot) FillStored(slot, 1);
    EXPECT_FALSE(ghost->GetOptionDefaultDB(6)) << "a usable ghost without a slot is no success";
    EXPECT_FALSE(ghost->GetOptionDefaultDB(9)) << "no default ghost of that level";
}

// The first row of a level is (level - 1) * 10, so levels 4 to 8, 3 and 2 give 30 to 70, 20 and
// 10. The photo index goes from 33 back to 0 before the fill and stands at 7 after seven slots.
TEST_F(DefaultGhosts, TheDeveloperFillTakesTheFirstGhostOfEachLevelAndRestartsThePhotos) {
    ghost->SetDefaultFacePoint(33);
    EXPECT_EQ(ghost->ExtractCommonDebugDefaultDB(), 7);
    std::vector<unsigned> rows;
    for (stGhostExtract const& slot : ghost->m_extract) {
        rows.push_back(slot.m_id.m_serial.get());
        EXPECT_EQ(slot.m_life_time, -1);
    }
    EXPECT_EQ(rows, (std::vector<unsigned>{30, 40, 50, 60, 70, 20, 10}));
    EXPECT_EQ(Photo(ghost->m_extract[0]), "fotavi_w_00.bin");
    EXPECT_EQ(ghost->GetDefaultFacePoint(), 7);
}

// SetExtract stores the life it is given and books nothing, while SetOption marks the slot as
// Default and books the car. That is why level 2 counts one car although two of its ghosts are in
// slots.
TEST_F(DefaultGhosts, SingleRecordWritersFillTheFirstFreeSlotAsTheirTableSays) {
    std::vector<stGhostDefaultPlayerData> const level2 = store.getDefaultPlayerDataList(Course(), 2, 10);
    FillStored(0, 8);
    ASSERT_TRUE(ghost->SetExtract(level2[3], 2));
    stGhostExtract const& slot = ghost->m_extract[1];
    EXPECT_EQ(slot.m_life_time, 2);
    EXPECT_EQ(slot.m_ghost_type, enGhostType_None);
    EXPECT_EQ(slot.m_car, level2[3].GetCar());
    EXPECT_EQ(slot.m_dress, level2[3].m_custom.m_dress);
    EXPECT_STREQ(slot.m_trail_file.data(), "data/ghost/default_trail/Chicago/ch03_Lv2.bin");
    EXPECT_EQ(ghost->m_skill_table[2].m_cars, 0);
    EXPECT_TRUE(ghost->SearchExtract(level2[3]));
    EXPECT_FALSE(ghost->SearchExtract(level2[4])) << "same level, another car";
    ASSERT_TRUE(ghost->SetOption(level2[4]));
    EXPECT_EQ(ghost->m_extract[2].m_ghost_type, enGhostType_Default);
    EXPECT_EQ(ghost->m_skill_table[2].m_cars, 1);
    for (int slot = 3; slot < clGhost::SLOTS; ++slot) FillStored(slot, 1);
    EXPECT_FALSE(ghost->SetOption(level2[5]));
    EXPECT_FALSE(ghost->SetExtract(level2[5], 3));
}

}  // namespace
