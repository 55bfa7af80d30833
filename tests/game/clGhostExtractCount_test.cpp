// The fixed-count extraction: its order of sources, the cool-down of mates and store players, the
// battle share of ExtractExec, the nearest steps after a continue, and the write-back of lives.
#include "GhostSelectionFixture.h"
#include "game/GhostBattleAgreement.h"
#include "network/NetCabinet.h"
#include "network/clProtocolGameData.h"

#include <vector>

namespace {

// Checks the extraction that fills a requested number of slots from mates, nearest players, the
// PIN and non-PIN stores and default ghosts. Tests write records through the fixture into the
// store, run one step or the whole chain, and then compare the slots with the counters in the
// store and in the record files. An extraction lowers the counters of those it passes over, but
// the life it gives a slot reaches the store only when SetLifeExtract runs. The fixture sets up a
// clNet as cabinet 0, because the nearest step reads what peers announce.
class FixedCount : public GhostSelection {
protected:
    FixedCount() {
        WriteAllDefaultTrails();
        nsNetTest::MakeSaveTree(dir.path());
        net = std::make_unique<clNet>(nsNetTest::TestConfig(dir.path()));
        net->setPcbId(0);
    }
    // The net is destroyed first and the static pointer is cleared after it, so the next test does
    // not start with a pointer to a dead object.
    ~FixedCount() override {
        net.reset();
        clNet::sm_instance = nullptr;
    }
    // The own race entry plays with the player's PIN.
    void PlayWith(stGhostPinPlayerData const& record) {
        clGame::SetStGamePlayerPinCode(&game->m_entry[0], PinOf(static_cast<int>(record.GetId().m_serial.get())).data());
    }
    // Course() counts from 1 and the mate blocks from 0, hence the minus 1. The value is read from
    // the store, not from a copy the test holds, so it shows what the extraction saved.
    uint8_t Skip(clGhostId const& player, int index) const {
        return Stored(player).m_course_mate[static_cast<size_t>(Course() - 1)][static_cast<size_t>(index)].m_skip;
    }
    // Supplies this fixture's net. The name must stay qualified, because this function hides the
    // inherited one and takes four arguments, not five.
    void Announce(int pcb, clGhostId const& id, bool pin, clDateTime const& date) {
        GhostSelection::Announce(*net, pcb, id, pin, date);
    }

    // Declared before net, so it is built before the net is made and destroyed after it is gone.
    ScopedCommandRecorder recorder;
    std::unique_ptr<clNet> net;
};

TEST_F(FixedCount, TheSourcesFillInOrderMatesNearestStoresThenDefaultGhosts) {
    stGhostPinPlayerData player = AddPin(1, 5);
    AddCourseMate(player, 0, AddPin(2, 4).GetId(), clDateTime());
    stGhostNonPinPlayerData const last = AddNonPin(3, 1);
    AddLastPlay(last.GetId(), false);
    AddPin(4, 5);
    AddNonPin(5, 6);
    PlayWith(player);
    // The record is read back here because the mate was added to it after AddPin.
    game->m_pin_data = Stored(player.GetId());
    game->m_pin_loaded = true;
    EXPECT_EQ(ghost->ExtractSingle(), 7);
    std::vector<int> dbs;
    for (stGhostExtract const& slot : ghost->m_extract) dbs.push_back(slot.m_ghost_db);
    // The mate covers level 4 and the last play level 1, so the PIN store starts at level 5, where
    // the player's own record is left out and serial 4 remains. The non-PIN store gives level 6,
    // and the default ghosts go on with 7, 8 and 3.
    EXPECT_EQ(FilledSkills(), (std::vector<int>{4, 1, 5, 6, 7, 8, 3}));
    EXPECT_EQ(dbs, (std::vector<int>{enGhostDB_PinPlayer, enGhostDB_NearestNonPin, enGhostDB_PinPlayer,
                                     enGhostDB_NonPinPlayer, enGhostDB_Default, enGhostDB_Default, enGhostDB_Default}));
    std::vector<int> lives;
    for (stGhostExtract const& slot : ghost->m_extract) lives.push_back(slot.m_life_time);
    // The nearest player in slot 1 carries -1, which means no life to write back; the others start
    // with 3.
    EXPECT_EQ(lives, (std::vector<int>{3, -1, 3, 3, 3, 3, 3}));
    for (stGhostExtract const& slot : ghost->m_extract) {
        EXPECT_EQ(slot.m_ghost_type, enGhostType_None);
        EXPECT_FALSE(slot.m_id == player.GetId()) << "the player races itself only as the own car";
    }
    EXPECT_EQ(ghost->m_skill_table[4].m_cars, 0) << "the extraction books nothing";
}

// A mate who is taken gets a skip count of 1. The next pass lowers that count instead of taking
// the mate, so with one slot asked for the two mates alternate.
TEST_F(FixedCount, AnExtractedMateSitsOutTheNextNewestFirstPassAndComesBackAfter) {
    stGhostPinPlayerData player = AddPin(1, 5);
    stGhostPinPlayerData const older = AddPin(2, 4);
    stGhostPinPlayerData const newer = AddPin(3, 6);
    AddCourseMate(player, 0, newer.GetId(), clDateTime(2026, 3, 5, 0, 0, 0, 0, 0));
    AddCourseMate(player, 1, older.GetId(), clDateTime(2026, 3, 1, 0, 0, 0, 0, 0));
    PlayWith(player);
    struct stRound {
        clGhostId taken;
        uint8_t olderSkip;
        uint8_t newerSkip;
    };
    // Each row is the state after one extraction. In the third the older mate keeps its 1, because
    // the pass has its one opponent before it gets that far.
    stRound const rounds[] = {
        {newer.GetId(), 0, 1},  // newest first
        {older.GetId(), 1, 0},  // the newer one's counter goes down instead
        {newer.GetId(), 1, 1},  // eligible again
    };
    int round = 0;
    for (stRound const& r : rounds) {
        SCOPED_TRACE(testing::Message() << "extraction " << ++round);
        ghost->Init();
        ASSERT_EQ(ghost->ExtractSinglePlayerDB_01(1), 1);
        EXPECT_EQ(ghost->m_extract[0].m_id, r.taken);
        EXPECT_EQ(ghost->m_extract[0].m_life_time, 3);
        EXPECT_EQ(Skip(player.GetId(), 0), r.newerSkip);
        EXPECT_EQ(Skip(player.GetId(), 1), r.olderSkip);
    }
    stGhostPinPlayerData file;
    ASSERT_TRUE(file.Load(nsGhostData::GetGhostFileName(player.GetId(), enGameCourseId_None)));
    EXPECT_EQ(file.m_course_mate[0][0].m_skip, 1) << "the counters are saved to the record file";
    EXPECT_EQ(file.m_course_mate[0][1].m_skip, 1);
}

TEST_F(FixedCount, APlayerWithoutAPinHasNoCourseMatesToExtract) {
    stGhostPinPlayerData player = AddPin(1, 5);
    AddCourseMate(player, 0, AddPin(2, 4).GetId(), clDateTime());
    // Even a stored record whose PIN was never set is not the PIN-less player's.
    for (auto& digit : player.m_pin) digit = -1;
    store.Save(player);
    // The record's digits are all unset, yet they must not match an entry that has no PIN, or that
    // entry would be given the record's mates.
    EXPECT_EQ(ghost->ExtractSinglePlayerDB_01(7), 0) << "the own entry has no PIN";
    EXPECT_EQ(ghost->GetExtractSize(), 0);
}

TEST_F(FixedCount, AStorePlayerWithLife2IsPassedOverTwiceAndTakenTheThirdTime) {
    for (bool pin : {true, false}) {
        SCOPED_TRACE(pin ? "PIN player" : "non-PIN player");
        // Without Init the PIN player from the first round would still hold slot 0 at level 4, so
        // the non-PIN step would start at level 5 and pass by its level-4 record.
        ghost->Init();
        int const serial = pin ? 10 : 20;
        clGhostId id;
        if (pin) {
            stGhostPinPlayerData record = AddPin(serial, 4);
            record.m_life_time = 2;
            store.Save(record);
            id = record.GetId();
        } else {
            stGhostNonPinPlayerData record = AddNonPin(serial, 4);
            record.m_life_time = 2;
            store.Save(record, Course() - 1);
            id = record.GetId();
        }
        auto const extract = [&] { return pin ? ghost->ExtractCommonPlayerDB_02(1) : ghost->ExtractCommonNoPinDB(1); };
        auto const life = [&] {
            return pin ? Stored(id).m_life_time.get() : StoredNonPin(id).m_life_time.get();
        };
        EXPECT_EQ(extract(), 0);
        EXPECT_EQ(life(), 1);
        EXPECT_EQ(extract(), 0);
        EXPECT_EQ(life(), 0);
        ASSERT_EQ(extract(), 1);
        EXPECT_EQ(ghost->m_extract[0].m_id, id);
        // The slot gets life 3 while the stored record stays at 0, as the file checks below show;
        // the extraction does not write the new life itself.
        EXPECT_EQ(ghost->m_extract[0].m_life_time, 3);
        EXPECT_EQ(ghost->m_extract[0].m_ghost_db, pin ? enGhostDB_PinPlayer : enGhostDB_NonPinPlayer);
        if (pin) {
            stGhostPinPlayerData file;
            ASSERT_TRUE(file.Load(nsGhostData::GetGhostFileName(id, enGameCourseId_None)));
            EXPECT_EQ(file.m_life_time.get(), 0);
        } else {
            stGhostNonPinPlayerData file;
            // A non-PIN record is filed under its course, a PIN record under no course.
            ASSERT_TRUE(file.Load(nsGhostData::GetGhostFileName(id, Course())));
            EXPECT_EQ(file.m_life_time.get(), 0);
        }
    }
}

// Serials 14 to 16 are PIN players and 24 to 26 non-PIN players of levels 4 to 6. Slot 0 covers
// level 4, so the PIN step takes 15; that covers level 5, so the non-PIN step takes 26.
TEST_F(FixedCount, AFilledLevel4SlotMakesTheStoreStepsStartAtLevel5) {
    for (int level : {4, 5, 6}) {
        AddPin(10 + level, level);
        AddNonPin(20 + level, level);
    }
    FillStored(0, 4);
    EXPECT_EQ(ghost->ExtractCommonPlayerDB_02(1), 1);
    EXPECT_EQ(ghost->m_extract[1].m_id.m_serial.get(), 15u);
    EXPECT_EQ(ghost->ExtractCommonNoPinDB(1), 1);
    EXPECT_EQ(ghost->m_extract[2].m_id.m_serial.get(), 26u) << "levels 4 and 5 are in slots now";
    EXPECT_EQ(FilledSkills(), (std::vector<int>{4, 5, 6}));
}

TEST_F(FixedCount, ExecExtractsThisCabinetsBattleShare) {
    struct stCase {
        int own;
        uint8_t bits;
        int extracted;
    };
    // The expected numbers fit 8 minus the cabinets in the bits, shared out with the remainder
    // going to the lowest cabinets. Three cabinets leave 5 opponents, so cabinets 0 and 1 take 2
    // and cabinet 2 takes 1. Two leave 6, or 3 each, and one alone takes 7. Empty bits give 0.
    for (stCase const& c : {stCase{1, 0b0111, 2}, stCase{0, 0b0111, 2}, stCase{2, 0b0111, 1}, stCase{0, 0, 0},
                            stCase{3, 0b1111, 1}, stCase{1, 0b0010, 7}, stCase{2, 0b0101, 3}}) {
        SCOPED_TRACE(testing::Message() << "cabinet " << c.own << " of bits " << int(c.bits));
        game->m_own_pcb = c.own;
        game->m_battle_bits = c.bits;
        ghost->Init();
        EXPECT_EQ(ghost->ExtractExec(-1), c.extracted);
        EXPECT_EQ(ghost->GetExtractSize(), c.extracted);
    }
    ghost->Init();
    // A count of 0 or more is used as given, and -1 asks for the battle share. Init is left out
    // before the second call to show that ExtractExec keeps the slots already filled.
    EXPECT_EQ(ghost->ExtractExec(3), 3);
    EXPECT_EQ(ghost->ExtractExec(0), 0);
    EXPECT_EQ(ghost->GetExtractSize(), 3) << "no clearing in between";
}

TEST_F(FixedCount, AfterAContinueOnTheCourseNeitherNearestStepTakesAnyone) {
    stGhostPinPlayerData const own = AddPin(1, 3);
    stGhostNonPinPlayerData const announced = AddNonPin(2, 6);
    AddLastPlay(own.GetId(), true);
    Announce(1, announced.GetId(), false, announced.m_history.m_date);
    // The continued round runs first, so the slots checked after the loop are those of the first
    // play: the own last play in slot 0, then the peer's announcement in slot 1.
    for (bool continued : {true, false}) {
        SCOPED_TRACE(continued ? "continued" : "first play");
        game->m_continued_course[static_cast<size_t>(Course() - 1)] = continued ? 1 : 0;
        ghost->Init();
        EXPECT_EQ(ghost->ExtractCommonNearest(), continued ? 0 : 1);
        EXPECT_EQ(ghost->ExtractSingleNearest(), continued ? 0 : 1);
    }
    EXPECT_EQ(ghost->m_extract[0].m_id, own.GetId());
    EXPECT_EQ(ghost->m_extract[0].m_ghost_db, enGhostDB_NearestPin);
    EXPECT_EQ(ghost->m_extract[1].m_id, announced.GetId());
    EXPECT_EQ(ghost->m_extract[1].m_ghost_db, enGhostDB_NearestNonPin);
    EXPECT_EQ(ghost->m_extract[1].m_life_time, -1);
}

// The announced date must equal the date in the stored record; one minute's difference is enough
// to refuse the player. The second announcement from the same cabinet replaces the first.
TEST_F(FixedCount, AnAnnouncedPlayerWhoseStoredDateDiffersIsNotExtracted) {
    stGhostPinPlayerData const announced = AddPin(2, 6);
    clDateTime later = announced.m_history.m_date;
    later.addMinute(1, false, 0);
    Announce(2, announced.GetId(), true, later);
    EXPECT_EQ(ghost->ExtractSingleNearest(), 0);
    Announce(2, announced.GetId(), true, announced.m_history.m_date);
    EXPECT_EQ(ghost->ExtractSingleNearest(), 1);
}

// A level-4 candidate and free slots are there on purpose, so a step that did any work would have
// someone to place and the list image would change.
TEST_F(FixedCount, TheBattleStoreStepChangesNothing) {
    AddPin(1, 4);
    FillStored(2, 6);
    nsGhostBattle::tList const before = nsGhostBattle::ListImage(*ghost);
    EXPECT_EQ(ghost->ExtractBattlePlayerDB_01(7), 0);
    EXPECT_EQ(nsGhostBattle::ListImage(*ghost), before);
}

TEST_F(FixedCount, SetLifeExtractWritesTheSlotsLifeValuesBack) {
    stGhostPinPlayerData const pin = AddPin(1, 4);
    stGhostNonPinPlayerData const nonPin = AddNonPin(2, 5);
    stGhostPinPlayerData const nearest = AddPin(3, 6);
    ASSERT_TRUE(ghost->SetExtract(pin, 3, enGhostDB_PinPlayer));
    ASSERT_TRUE(ghost->SetExtract(nonPin, 2, enGhostDB_NonPinPlayer));
    ASSERT_TRUE(ghost->SetExtract(nearest, static_cast<char>(-1), enGhostDB_NearestPin));
    std::vector<stGhostDefaultPlayerData> const defaults = store.getDefaultPlayerDataList(Course(), 7, 10);
    ASSERT_TRUE(ghost->SetExtract(defaults[2], 3));
    // Four slots are filled but three lives are written: the nearest player's -1 is skipped, so
    // its record keeps 0.
    EXPECT_EQ(ghost->SetLifeExtract(), 3);
    EXPECT_EQ(Stored(pin.GetId()).m_life_time.get(), 3);
    EXPECT_EQ(StoredNonPin(nonPin.GetId()).m_life_time.get(), 2);
    EXPECT_EQ(Stored(nearest.GetId()).m_life_time.get(), 0) << "nothing to write for a nearest player";
    EXPECT_EQ(store.getDefaultLife(defaults[2].GetId(), Course()), 3);
    stGhostNonPinPlayerData file;
    ASSERT_TRUE(file.Load(nsGhostData::GetGhostFileName(nonPin.GetId(), Course())));
    EXPECT_EQ(file.m_life_time.get(), 2);
}

TEST_F(FixedCount, TheExtractionWritersTakeTheRecordAsAStoredPlayerSlot) {
    stGhostPinPlayerData const pin = AddPin(13, 7);
    FillStored(0, 2);
    ASSERT_TRUE(ghost->SetExtract(pin, 3, enGhostDB_PinPlayer));
    stGhostExtract const& slot = ghost->m_extract[1];
    EXPECT_EQ(slot.m_owner_pcb, 0);
    EXPECT_EQ(slot.m_skill, 7);
    // Serial 13 gives car 1 + 13 % 8 = 6 and dress 0x105, the customisation at index 5, one below
    // the car number.
    EXPECT_EQ(slot.m_car, 1 + 13 % 8);
    EXPECT_EQ(slot.m_dress, 0x100u + static_cast<uint32_t>(13 % 8));
    EXPECT_EQ(slot.m_ghost_type, enGhostType_None);
    EXPECT_STREQ(slot.m_trail_file.data(), nsGhostData::GetTrailFileName(pin.GetId(), Course()).c_str());
    EXPECT_STREQ(slot.m_photo_file.data(), nsGhostData::GetPhotoFileName(pin.GetId(), enGameCourseId_None).c_str());
    // The slot holds the PIN as digit values, not characters, with the serial at the right end: 13
    // puts 1 at index 10 and 3 at index 11.
    EXPECT_EQ(slot.m_pin[11], 3);
    EXPECT_EQ(slot.m_pin[10], 1);
    for (int s = 2; s < clGhost::SLOTS; ++s) FillStored(s, 1);
    EXPECT_FALSE(ghost->SetExtract(pin, 3, enGhostDB_PinPlayer));
    EXPECT_EQ(ghost->ExtractCommonPlayerDB_02(7), 0);
}

}  // namespace
