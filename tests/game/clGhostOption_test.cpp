// The candidate pools (nearest players, participants, mates), the presence check, the skill table
// and the pool and store pickers, over a small store whose files the tests write.
#include "GhostSelectionFixture.h"
#include "common/clConfig.h"
#include "network/NetCabinet.h"
#include "network/clProtocolGameData.h"

#include <cstring>
#include <vector>

namespace {

// Checks the choice of opponents through pools. Participants, nearest players and mates are loaded
// from the store into m_member, m_nearest and m_mates; pickers then move a pool or store record
// into the next free slot and book its level in the skill table. Participants must be loaded
// before mates, whose lists come from their records, and nearest players before mates, because a
// mate found among them moves over as a VIP. The fixture writes records with or without photo and
// trail files, so a test can decide who counts as present.
struct stFiles {
    bool active = true;  // photo permission
    bool photo = true;
    bool trail = true;
};

// Runs as cabinet 0, so announcements made for cabinets 1 to 3 are those of peers. The destructor
// clears the static pointers after it destroys the objects behind them.
class Pools : public GhostSelection {
protected:
    Pools() {
        nsNetTest::MakeSaveTree(dir.path());
        net = std::make_unique<clNet>(nsNetTest::TestConfig(dir.path()));
        net->setPcbId(0);
    }
    ~Pools() override {
        net.reset();
        clNet::sm_instance = nullptr;
        config.reset();
        clConfig::sm_instance = nullptr;
    }
    // Makes the config on the first call; later calls change just the flag.
    void Camera(bool on) {
        if (!config) config = std::make_unique<clConfig>();
        config->USE_CAMERA_DEVICE = on;
    }
    // A stored PIN player with the skill on Chicago.
    stGhostPinPlayerData Pin(int serial, int skill, stFiles files = {}, int car = 2) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 9);
        record.m_trail[0].m_skill = static_cast<int8_t>(skill);
        record.m_photo.m_active = files.active;
        record.m_history.m_car = static_cast<int8_t>(car);
        // The minute comes from the serial, so players with different serials below 60 get
        // different dates, and the remainder keeps the minute valid for larger ones.
        record.m_history.m_date = clDateTime(2026, 3, 1, 10, serial % 60, 0, 0, 0);
        // Each customisation gets its own dress value, so the dress in a slot tells which one was
        // used: 0x101 is index 1, for car 2.
        for (size_t i = 0; i < record.m_custom.size(); ++i) record.m_custom[i].m_dress = 0x100u + static_cast<uint32_t>(i);
        for (size_t i = 0; i < record.m_pin.size(); ++i) record.m_pin[i] = static_cast<char>(serial % 10);
        store.Save(record);
        if (files.photo) WriteSaveFile(nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None), "photo");
        if (files.trail) WriteSaveFile(nsGhostData::GetTrailFileName(record.GetId(), Course()), "trail");
        return record;
    }
    // This record holds one course only, so its photo is filed under the course, whereas a PIN
    // player's photo is filed under none.
    stGhostNonPinPlayerData NonPin(int serial, int skill, stFiles files = {}) {
        stGhostNonPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, 0);
        record.m_trail.m_skill = static_cast<int8_t>(skill);
        record.m_photo.m_active = files.active;
        record.m_history.m_car = 5;
        record.m_history.m_date = clDateTime(2026, 3, 2, 10, serial % 60, 0, 0, 0);
        store.Save(record, Course() - 1);
        if (files.photo) WriteSaveFile(nsGhostData::GetPhotoFileName(record.GetId(), Course()), "photo");
        if (files.trail) WriteSaveFile(nsGhostData::GetTrailFileName(record.GetId(), Course()), "trail");
        return record;
    }
    // Sets just the flag and the id. LoadOptionPlayer looks the record up in the store, so the
    // player must be saved there.
    void Participant(int pcb, stGhostPinPlayerData const& record) {
        ghost->m_member[static_cast<size_t>(pcb)].m_use = true;
        ghost->m_member[static_cast<size_t>(pcb)].m_id = record.GetId();
    }
    // Saves the changed record at once, because the pools are loaded from the store. A mate added
    // after LoadOptionPlayer could be missed.
    void Mate(stGhostPinPlayerData& of, int block, int index, clGhostId const& id) {
        stGhostMate& mate = of.m_course_mate[static_cast<size_t>(block)][static_cast<size_t>(index)];
        mate.m_count = 3;
        mate.m_id = id;
        store.Save(of);
    }
    void Announce(int pcb, clGhostId const& id, bool pin, clDateTime const& date) {
        GhostSelection::Announce(*net, pcb, id, pin, date);
    }
    void LastPlay(clGhostId const& id, bool pin, int hoursAgo = 1) {
        stGhostLastPlayData last;
        last.m_id = id;
        last.m_is_player = pin;
        last.m_date = clDateTime();
        last.m_date.addHour(-hoursAgo, false, 0);
        store.Save(last, Course() - 1);
    }
    std::vector<unsigned> SlotSerials() const {
        std::vector<unsigned> serials;
        for (stGhostExtract const& slot : ghost->m_extract) {
            if (slot.IsFilled()) serials.push_back(slot.m_id.m_serial.get());
        }
        return serials;
    }

    ScopedCommandRecorder recorder;
    std::unique_ptr<clNet> net;
    std::unique_ptr<clConfig> config;
};

TEST_F(Pools, PresenceNeedsPermissionThePhotoWhileTheCameraIsOnAndAlwaysTheTrail) {
    struct stCase {
        stFiles files;
        bool camera;
        bool expected;
    };
    // Rows three and four differ only in the camera: a missing photo matters while it is on. Rows
    // one and two show that the permission is needed either way, and rows five and six the same
    // for the trail.
    stCase const cases[] = {
        {{false, true, true}, true, false},  {{false, true, true}, false, false}, {{true, false, true}, true, false},
        {{true, false, true}, false, true},  {{true, true, false}, false, false}, {{true, true, false}, true, false},
        {{true, true, true}, true, true},
    };
    int serial = 10;
    for (stCase const& c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.files.active << " photo " << c.files.photo << " trail "
                                        << c.files.trail << " camera " << c.camera);
        Camera(c.camera);
        EXPECT_EQ(ghost->CheckTrailFile(Pin(serial, 3, c.files)), c.expected);
        EXPECT_EQ(ghost->CheckTrailFile(NonPin(serial, 3, c.files)), c.expected);
        // A new serial for each case keeps files written by an earlier case from making a later
        // one look complete.
        ++serial;
    }
}

TEST_F(Pools, NearestPlayersComeFromTheOwnLastPlayAndFromAnnouncementsWithTheStoredDate) {
    stGhostPinPlayerData const own = Pin(1, 4);
    stGhostNonPinPlayerData const announced = NonPin(2, 6);
    stGhostPinPlayerData const wrongDate = Pin(3, 5);
    stGhostPinPlayerData const noPermission = Pin(4, 5, {false, true, true});
    LastPlay(own.GetId(), true);
    Announce(1, announced.GetId(), false, announced.m_history.m_date);
    clDateTime later = wrongDate.m_history.m_date;
    later.addMinute(1, false, 0);
    Announce(2, wrongDate.GetId(), true, later);
    Announce(3, noPermission.GetId(), true, noPermission.m_history.m_date);
    // Entry 0 is for the own last play and entries 1 to 3 for the announcing cabinets. A refused
    // player leaves skill 0, the mark of an empty entry, in its place, so the others do not move
    // up.
    EXPECT_EQ(ghost->LoadOptionNearest(), 2);
    EXPECT_EQ(ghost->m_nearest[0].m_skill, 4);
    EXPECT_TRUE(ghost->m_nearest[0].m_is_player);
    EXPECT_EQ(ghost->m_nearest[1].m_skill, 6);
    EXPECT_FALSE(ghost->m_nearest[1].m_is_player);
    EXPECT_EQ(ghost->m_nearest[2].m_skill, 0) << "the announced date differs from the stored one";
    EXPECT_EQ(ghost->m_nearest[3].m_skill, 0) << "no photo permission";
    EXPECT_EQ(ghost->SearchNearest(own.GetId()), 0);
}

TEST_F(Pools, AContinuedCourseOrAnOldLastPlayLoadsNoNearestPlayer) {
    stGhostPinPlayerData const own = Pin(1, 4);
    LastPlay(own.GetId(), true, 7);
    EXPECT_EQ(ghost->LoadOptionNearest(), 0) << "older than six hours";
    LastPlay(own.GetId(), true, 1);
    // The last play is one hour old and would be loaded otherwise, so the 0 can come only from the
    // continue.
    game->m_continued_course[0] = 1;
    EXPECT_EQ(ghost->LoadOptionNearest(), 0);
}

TEST_F(Pools, AMateWhoIsAlsoANearestPinPlayerBecomesAVipAndLeavesTheNearestPool) {
    stGhostPinPlayerData racer = Pin(1, 5);
    stGhostPinPlayerData const friendly = Pin(2, 4);
    stGhostPinPlayerData const plain = Pin(3, 6);
    stGhostPinPlayerData const hidden = Pin(4, 6, {false, true, true});
    // The mates are spread over four course blocks, and those from blocks other than Chicago's
    // count as well.
    Mate(racer, 0, 0, friendly.GetId());
    Mate(racer, 2, 5, plain.GetId());
    Mate(racer, 3, 1, hidden.GetId());
    Mate(racer, 1, 2, plain.GetId());  // listed twice: loaded once
    Announce(1, friendly.GetId(), true, friendly.m_history.m_date);
    Participant(0, racer);
    EXPECT_EQ(ghost->LoadOptionPlayer(), 1);
    EXPECT_EQ(ghost->LoadOptionNearest(), 1);
    // Must follow LoadOptionNearest: the VIP mark comes from finding the mate in that pool, and
    // the entry there is then emptied so that the same player cannot be drawn from both.
    EXPECT_EQ(ghost->LoadOptionMate(), 2);
    EXPECT_EQ(ghost->SearchMate(friendly.GetId()), 0);
    EXPECT_TRUE(ghost->m_mates[0].m_vip);
    EXPECT_EQ(ghost->SearchMate(plain.GetId()), 1);
    EXPECT_FALSE(ghost->m_mates[1].m_vip);
    EXPECT_EQ(ghost->SearchMate(hidden.GetId()), -1) << "no photo permission, camera on or off";
    EXPECT_EQ(ghost->SearchNearest(friendly.GetId()), -1);
    EXPECT_EQ(ghost->m_nearest[1].m_skill, 0);
}

// A participant whose record is not found loses m_use, so later steps do not work with an entry
// that has no data behind it.
TEST_F(Pools, AParticipantMissingFromTheStoreIsNoLongerUsed) {
    stGhostPinPlayerData const racer = Pin(1, 5);
    Participant(0, racer);
    ghost->m_member[2].m_use = true;
    ghost->m_member[2].m_id = clGhostId(clGhostId::TYPE_PPL, 99, 9);
    EXPECT_EQ(ghost->LoadOptionPlayer(), 1);
    EXPECT_TRUE(ghost->m_member[0].m_use);
    EXPECT_FALSE(ghost->m_member[2].m_use);
}

TEST_F(Pools, TheSkillTableBooksCarsAndWeightsAndKeepsMarksWhileALevelIsAlone) {
    EXPECT_EQ(ghost->GetOptionLaxSkill(), 8) << "all weights 0";
    EXPECT_TRUE(ghost->SetOptionSkill(8));
    // Booking a level adds 1.1 to its own weight and 0.499 to each neighbour. The table has
    // entries 0 and 9 so that levels 1 and 8 have neighbours on both sides, but those two cannot
    // be booked themselves.
    EXPECT_FLOAT_EQ(ghost->m_skill_table[8].m_weight, 1.1f);
    EXPECT_FLOAT_EQ(ghost->m_skill_table[7].m_weight, 0.499f);
    EXPECT_FLOAT_EQ(ghost->m_skill_table[9].m_weight, 0.499f);
    EXPECT_FALSE(ghost->SetOptionSkill(0));
    EXPECT_FALSE(ghost->SetOptionSkill(9));
    EXPECT_EQ(ghost->m_skill_table[0].m_cars + ghost->m_skill_table[9].m_cars, 0);
    EXPECT_EQ(ghost->GetOptionLaxSkill(), 6) << "levels 1-6 tie at 0: the highest wins";

    // Clears the bookings made above, so the second half starts with an empty table and a single
    // participant.
    ghost->InitOptionAll();
    stGhostPinPlayerData const racer = Pin(1, 5);
    Participant(0, racer);
    ghost->LoadOptionPlayer();
    ghost->SetOptionSkillAndNorm();
    EXPECT_EQ(ghost->GetOptionNorm(), 1);
    EXPECT_TRUE(ghost->m_skill_table[5].m_norm);
    EXPECT_FALSE(ghost->CheckOptionSkill());
    // Level 4 is next to the participant's level 5, so the following CheckOptionNorm takes the
    // mark off and the count drops from 1 to 0.
    ghost->SetOptionSkill(4);
    ghost->CheckOptionNorm();
    EXPECT_EQ(ghost->GetOptionNorm(), 0) << "an opponent booked beside the participant";
    // Together with 4 and the participant's 5 this leaves levels 2 and 7 without a car, and the
    // check still passes.
    for (int level : {1, 3, 6, 8}) ghost->SetOptionSkill(level);
    EXPECT_TRUE(ghost->CheckOptionSkill());
}

TEST_F(Pools, PoolPickersTakeOnlyTheirWindowAndGiveUpParticipantsTheyDraw) {
    stGhostPinPlayerData racer = Pin(1, 5);
    stGhostPinPlayerData const level3 = Pin(2, 3);
    stGhostPinPlayerData const level5 = Pin(3, 5);
    Mate(racer, 0, 0, level3.GetId());
    Mate(racer, 0, 1, level5.GetId());
    Participant(0, racer);
    ghost->LoadOptionPlayer();
    ASSERT_EQ(ghost->LoadOptionMate(), 2);
    // The participant himself sits in the pool too (another racer's mate).
    ghost->m_mates[2].m_skill = 5;
    ghost->m_mates[2].m_data = racer;

    EXPECT_FALSE(ghost->GetOptionVipSkillDesregard()) << "no VIP";
    EXPECT_FALSE(ghost->GetOptionMateSkillPinpoint(4));
    // Levels 3 to 5 hold two real mates and the participant. A draw that hits the participant
    // empties that entry and goes on, so both rounds succeed whatever the order of the draws.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(ghost->GetOptionMateSkillBroadArea(4)) << "levels 3-5";
    }
    EXPECT_FALSE(ghost->GetOptionMateSkillDesregard()) << "only the participant was left, and is given up";
    EXPECT_EQ(ghost->m_mates[2].m_skill, 0);
    std::vector<unsigned> serials = SlotSerials();
    // The draws are random, so the serials are sorted before they are compared.
    std::sort(serials.begin(), serials.end());
    EXPECT_EQ(serials, (std::vector<unsigned>{2, 3}));
    stGhostExtract const& first = ghost->m_extract[0];
    EXPECT_EQ(first.m_ghost_db, enGhostDB_PinPlayer);
    EXPECT_EQ(first.m_ghost_type, enGhostType_Mate);
    EXPECT_EQ(first.m_car, 2);
    EXPECT_EQ(first.m_dress, 0x101u) << "the customisation of car 2";
    EXPECT_EQ(first.m_life_time, -1);
    // The two picks book one car each. The participant is not counted, because
    // SetOptionSkillAndNorm was not called.
    EXPECT_EQ(ghost->m_skill_table[5].m_cars + ghost->m_skill_table[3].m_cars, 2);
}

TEST_F(Pools, NearestPickersWriteTheStoreAndPoolOfTheirKind) {
    stGhostNonPinPlayerData const passer = NonPin(2, 6);
    Announce(1, passer.GetId(), false, passer.m_history.m_date);
    ASSERT_EQ(ghost->LoadOptionNearest(), 1);
    EXPECT_FALSE(ghost->GetOptionNearestSkillPinpoint(5));
    // The window of 5 covers levels 4 to 6, so it finds the level-6 player whom the exact search
    // misses. A placed player leaves the pool, which is why the last call fails.
    EXPECT_TRUE(ghost->GetOptionNearestSkillBroadArea(5));
    EXPECT_EQ(ghost->m_extract[0].m_ghost_db, enGhostDB_NearestNonPin);
    EXPECT_EQ(ghost->m_extract[0].m_ghost_type, enGhostType_NearestNonPin);
    EXPECT_STREQ(ghost->m_extract[0].m_photo_file.data(), nsGhostData::GetPhotoFileName(passer.GetId(), Course()).c_str());
    EXPECT_FALSE(ghost->GetOptionNearestSkillDesregard()) << "used up";
}

TEST_F(Pools, StorePickersTakeTheExactLevelAndThePinPickerNeverWritesAMate) {
    stGhostPinPlayerData racer = Pin(1, 5);
    stGhostPinPlayerData const mate = Pin(2, 7);
    Mate(racer, 0, 0, mate.GetId());
    Participant(0, racer);
    ghost->LoadOptionPlayer();
    ghost->LoadOptionMate();
    EXPECT_FALSE(ghost->GetOptionPinPlayerDB(7)) << "the only level-7 player is a mate";
    EXPECT_FALSE(ghost->GetOptionPinPlayerDB(5)) << "the only level-5 player races";
    Pin(3, 7, {true, true, false});
    EXPECT_FALSE(ghost->GetOptionPinPlayerDB(7)) << "no trail";
    stGhostPinPlayerData const stranger = Pin(4, 7);
    ASSERT_TRUE(ghost->GetOptionPinPlayerDB(7));
    EXPECT_EQ(ghost->m_extract[0].m_id, stranger.GetId());
    EXPECT_EQ(ghost->m_extract[0].m_ghost_type, enGhostType_PinPlayer);
    EXPECT_EQ(ghost->m_extract[0].m_pin[0], 4);
    // None of the level-7 records is left: 2 is a mate, 3 has no trail and 4 is in slot 0.
    EXPECT_FALSE(ghost->GetOptionPinPlayerDB(7)) << "already chosen";

    NonPin(5, 2);
    EXPECT_FALSE(ghost->GetOptionNonPinDB(3));
    ASSERT_TRUE(ghost->GetOptionNonPinDB(2));
    EXPECT_EQ(ghost->m_extract[1].m_ghost_db, enGhostDB_NonPinPlayer);
    EXPECT_EQ(ghost->m_extract[1].m_ghost_type, enGhostType_NonPinPlayer);
}

// The car number picks the customisation at index car - 1, so a value outside 1 to 8 has none of
// its own. The direct writer and the store picker both refuse it; car 8 takes index 7, dress
// 0x107.
TEST_F(Pools, ARecordWhoseCarIsNot1To8IsNeverWritten) {
    for (int car : {9, 12}) {
        stGhostPinPlayerData const odd = Pin(20 + car, 3, {}, car);
        EXPECT_FALSE(ghost->SetOption(odd, enGhostDB_PinPlayer, enGhostType_PinPlayer)) << car;
        EXPECT_FALSE(ghost->GetOptionPinPlayerDB(3)) << car;
    }
    EXPECT_EQ(ghost->GetExtractSize(), 0);
    stGhostPinPlayerData const fine = Pin(40, 3, {}, 8);
    EXPECT_TRUE(ghost->SetOption(fine, enGhostDB_PinPlayer, enGhostType_PinPlayer));
    EXPECT_EQ(ghost->m_extract[0].m_dress, 0x107u);
}

TEST_F(Pools, OneSeedGivesByteIdenticalSlotsOverTheSameStore) {
    stGhostPinPlayerData racer = Pin(1, 5);
    // Serials 2 to 13 spread over levels 3 to 6. The first six become mates, which leaves 8 to 13
    // for the PIN picker with at least one player on each of those levels.
    for (int serial = 2; serial < 14; ++serial) {
        stGhostPinPlayerData const mate = Pin(serial, 3 + serial % 4);
        if (serial < 8) Mate(racer, serial % 4, serial, mate.GetId());
    }
    for (int serial = 20; serial < 40; ++serial) NonPin(serial, 1 + serial % 3);
    Participant(0, racer);
    auto const run = [&] {
        ghost->Init();
        ghost->InitOptionAll();
        Participant(0, racer);
        // Seeded before the loads and picks, so both runs draw the same numbers. The participant
        // is entered again after the two resets for the same reason.
        ghost->SetRandom(1234);
        ghost->LoadOptionPlayer();
        ghost->LoadOptionNearest();
        ghost->LoadOptionMate();
        ghost->SetOptionSkillAndNorm();
        ghost->GetOptionMateSkillBroadArea(5);
        ghost->GetOptionMateSkillDesregard();
        for (int level : {3, 4, 5, 6}) ghost->GetOptionPinPlayerDB(static_cast<char>(level));
        for (int level : {1, 2, 3}) ghost->GetOptionNonPinDB(static_cast<char>(level));
        // Comparing the written images covers each byte that Write puts out, without naming single
        // fields.
        std::vector<uint8_t> image(stGhostExtract::IMAGE_SIZE * clGhost::SLOTS);
        for (size_t slot = 0; slot < clGhost::SLOTS; ++slot) {
            ghost->m_extract[slot].Write(image.data() + slot * stGhostExtract::IMAGE_SIZE);
        }
        return image;
    };
    std::vector<uint8_t> const first = run();
    EXPECT_EQ(run(), first);
    // Two mates, four PIN players and one non-PIN player make seven, so the last pickers find no
    // free slot.
    EXPECT_EQ(ghost->GetExtractSize(), clGhost::SLOTS);
}

TEST_F(Pools, EachCourseAnnouncesItsLastStoredPlayerInTheRecordThePeersReceive) {
    stGhostPinPlayerData const pinPlayer = Pin(1, 4);
    stGhostNonPinPlayerData londoner;
    londoner.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, 7, 0);
    londoner.m_history.m_date = clDateTime(2026, 2, 3, 4, 5, 6, 0, 0);
    store.Save(londoner, 1);
    LastPlay(pinPlayer.GetId(), true);  // Chicago
    stGhostLastPlayData last;
    last.m_id = londoner.GetId();
    store.Save(last, 1);  // London, just now
    last.m_date.addHour(-7, false, 0);
    store.Save(last, 2);  // San Francisco, too old
    // An announcement is set beforehand for the courses at index 2 and 3, since clearing one and
    // leaving one alone could not be seen on empty entries.
    net->setNearPin(2, true, false, londoner.GetId(), londoner.m_history.m_date);
    last.m_date = clDateTime();
    last.m_id = clGhostId(clGhostId::TYPE_NPL, 55, 0);
    store.Save(last, 3);  // New York: a player the store no longer holds
    net->setNearPin(3, true, false, last.m_id, londoner.m_history.m_date);

    ghost->SetNetNearest();
    // What the own cabinet sends, as a peer sees it.
    net->setPeerForTest(2, true, net->getOwnGameData());
    EXPECT_TRUE(net->getNearPinUse(2, 0));
    EXPECT_TRUE(net->getNearPinPpd(2, 0));
    EXPECT_EQ(net->getNearPinId(2, 0), pinPlayer.GetId());
    EXPECT_TRUE(net->getNearPinDate(2, 0) == pinPlayer.m_history.m_date);
    EXPECT_TRUE(net->getNearPinUse(2, 1));
    EXPECT_FALSE(net->getNearPinPpd(2, 1));
    EXPECT_EQ(net->getNearPinId(2, 1), londoner.GetId());
    // The announced date is that of the player's stored record, not of the last play, because the
    // receiver compares it with its own copy of the record.
    EXPECT_TRUE(net->getNearPinDate(2, 1) == londoner.m_history.m_date);
    EXPECT_FALSE(net->getNearPinUse(2, 2)) << "a last play older than six hours clears the announcement";
    EXPECT_TRUE(net->getNearPinUse(2, 3)) << "a record missing from the store leaves it as it was";
    EXPECT_EQ(net->getNearPinId(2, 3), clGhostId(clGhostId::TYPE_NPL, 55, 0));
}

}  // namespace
