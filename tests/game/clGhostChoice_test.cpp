// The opponents of a single race and of a battle: the passes and turns over a store the tests fill,
// the battle members' participants, the use count, and the agreement of three battle cabinets.
#include "GhostSelectionFixture.h"
#include "game/GhostBattleAgreement.h"
#include "game/GhostDefaultFaceList.h"
#include "network/NetCabinet.h"
#include "network/clProtocolGameData.h"

#include <array>
#include <map>
#include <vector>

namespace {

using GD = clProtocolGameData;
using EX = clProtocolGhostExtract;

// Fixture for the opponent choice: a test fills the store, may put a player record into the play
// state, runs the choice on ghost and reads the result back from ghost->m_extract. The constructor
// writes the default trails before any test body runs. BattleAgreement builds on it, so the
// cabinet tests use the same helpers with a store of their own per cabinet.
class Choice : public GhostSelection {
protected:
    Choice() { WriteAllDefaultTrails(); }
    // A stored PIN player at every level 1-8 (serials 101-108).
    void StoreEveryLevel() {
        // The serial carries the level, so a slot of skill 8 must hold serial 108 and a test can
        // check one against the other.
        for (int level = 1; level <= 8; ++level) AddPin(100 + level, level);
    }
    // The player plays this race with the record loaded.
    void LoadPinPlayer(stGhostPinPlayerData const& record) {
        // Only the id of the argument is used; what gets loaded is the record as the store holds
        // it.
        game->m_pin_data = Stored(record.GetId());
        game->m_pin_loaded = true;
    }
    // Empty slots are listed too, so comparing with seven entries also proves that no slot was
    // left out.
    std::vector<int> Types() const {
        std::vector<int> types;
        for (stGhostExtract const& slot : ghost->m_extract) types.push_back(slot.m_ghost_type);
        return types;
    }
    bool Chosen(clGhostId const& id) const {
        for (stGhostExtract const& slot : ghost->m_extract) {
            // The filled check comes first, so an id in an unfilled slot never counts as chosen.
            if (slot.IsFilled() && slot.m_id == id) return true;
        }
        return false;
    }
};

// For one to four cabinets each row adds up to the eight cars less one racer per cabinet: 7,
// 3+3=6, 2+2+1=5 and 1+1+1+1=4. The lower places get the larger shares when the cars do not divide
// evenly.
TEST(BattleShares, TheShareTableGivesEachPlaceItsNumberAndNothingOutsideIt) {
    struct stCase {
        int cabinets;
        std::array<int, 4> shares;
    };
    for (stCase const& c : {stCase{0, {0, 0, 0, 0}}, stCase{1, {7, 0, 0, 0}}, stCase{2, {3, 3, 0, 0}},
                            stCase{3, {2, 2, 1, 0}}, stCase{4, {1, 1, 1, 1}}}) {
        for (int place = 0; place < 4; ++place) {
            EXPECT_EQ(clGhost::GetBattleShare(c.cabinets, place), c.shares[static_cast<size_t>(place)])
                << c.cabinets << " cabinets, place " << place;
        }
    }
    // Five cabinets is one past the last row, and places -1 and 4 lie on either side of 0-3. Each
    // must give 0.
    EXPECT_EQ(clGhost::GetBattleShare(5, 0), 0);
    EXPECT_EQ(clGhost::GetBattleShare(2, -1), 0);
    EXPECT_EQ(clGhost::GetBattleShare(1, 4), 0);
}

TEST_F(Choice, WithoutAPinPlayerTheTurnsTakeLevels8_6_4_2_1_7AndLast5FromTheStore) {
    StoreEveryLevel();
    ghost->OptionSingle();
    EXPECT_EQ(FilledSkills(), (std::vector<int>{8, 6, 4, 2, 1, 7, 5}));
    EXPECT_EQ(Types(), std::vector<int>(7, enGhostType_PinPlayer));
    for (stGhostExtract const& slot : ghost->m_extract) {
        EXPECT_EQ(slot.m_id.m_serial.get(), 100u + static_cast<unsigned>(slot.m_skill));
        EXPECT_EQ(slot.m_life_time, -1) << "the choice leaves the life value empty";
    }
}

// No other turn asks for level 3, so the nearest player can only enter in the seventh. It
// displaces serial 105, which the store would have given for level 5.
TEST_F(Choice, ANearestPlayerAtLevel3IsTakenInTheLastTurnInsteadOfALevel5StorePlayer) {
    StoreEveryLevel();
    stGhostPinPlayerData const nearest = AddPin(300, 3);
    AddLastPlay(nearest.GetId(), true);
    ghost->OptionSingle();
    EXPECT_EQ(FilledSkills(), (std::vector<int>{8, 6, 4, 2, 1, 7, 3}));
    EXPECT_EQ(ghost->m_extract[6].m_id, nearest.GetId());
    // The player is also an ordinary record in the PIN store, but the slot must name the nearest
    // store: the use count goes by this field and passes over nearest ghosts.
    EXPECT_EQ(ghost->m_extract[6].m_ghost_db, enGhostDB_NearestPin);
    EXPECT_EQ(ghost->m_extract[6].m_ghost_type, enGhostType_NearestPin);
}

// The racer is level 5, with one mate below at 4 and one above at 6. The level-4 mate is also the
// last player here, so it takes slot 0 as a VIP; that leaves level 5 unmarked, and the turns begin
// at slot 1.
TEST_F(Choice, APinPlayerAtLevel5GetsItsVipMateAt4AndTheMateAndNearestPassDoesNothing) {
    StoreEveryLevel();
    stGhostPinPlayerData player = AddPin(500, 5);
    stGhostPinPlayerData const vip = AddPin(400, 4);
    stGhostPinPlayerData const mate = AddPin(600, 6);
    AddCourseMate(player, 0, vip.GetId(), clDateTime(2026, 3, 2, 0, 0, 0, 0, 0));
    AddCourseMate(player, 1, mate.GetId(), clDateTime(2026, 3, 1, 0, 0, 0, 0, 0));
    AddLastPlay(vip.GetId(), true);  // a mate who is the last player here: a VIP
    LoadPinPlayer(player);
    ghost->OptionSingle();
    EXPECT_EQ(ghost->m_extract[0].m_id, vip.GetId());
    EXPECT_EQ(ghost->m_extract[0].m_ghost_type, enGhostType_Vip);
    EXPECT_FALSE(ghost->m_skill_table[5].m_norm) << "level 5 has the VIP beside it";
    // Had the mate pass run, the level-6 mate would come next; the turns start at the thinnest level.
    EXPECT_EQ(ghost->m_extract[1].m_skill, 8);
    EXPECT_EQ(ghost->m_extract[1].m_ghost_type, enGhostType_PinPlayer);
    // The racer's own record is in the store at level 5 beside serial 105, so the level-5 turn
    // could pick it if participants were not excluded.
    EXPECT_FALSE(Chosen(player.GetId())) << "a participant is never an opponent";
}

// In the first case the turns have taken two mates by the last turn, so the level-3 mate gets in
// and makes three. In the second they have taken four, which is over the limit, so the last turn
// goes back to a level-5 store player.
TEST_F(Choice, TheLastTurnTakesAFriendOfAnyLevelOnlyWhileTheFriendCountIs3OrLess) {
    struct stCase {
        std::vector<int> mateLevels;  // mates the turns take at their exact levels
        std::vector<int> skills;
        bool leftoverTaken;  // the level-3 mate no turn's level reaches
    };
    stCase const cases[] = {
        {{8, 6}, {8, 6, 4, 2, 1, 7, 3}, true},
        {{8, 6, 4, 2}, {8, 6, 4, 2, 1, 7, 5}, false},
    };
    // The serial runs on through both cases because the store is not cleared between them: the
    // first uses 1000-1003 and the second 1004-1009, so no player or mate is shared.
    int serial = 1000;
    for (stCase const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mateLevels.size() << " mates");
        StoreEveryLevel();
        // The player has no level on this course, so no level is marked and only the turns choose.
        stGhostPinPlayerData player = AddPin(serial++, 0);
        int index = 0;
        for (int level : c.mateLevels) {
            AddCourseMate(player, index++, AddPin(serial++, level).GetId(), clDateTime());
        }
        stGhostPinPlayerData const leftover = AddPin(serial++, 3);
        // After the loop, index is the first free mate place, so the leftover goes in behind the
        // mates added above.
        AddCourseMate(player, index, leftover.GetId(), clDateTime());
        LoadPinPlayer(player);
        ghost->OptionSingle();
        EXPECT_EQ(FilledSkills(), c.skills);
        EXPECT_EQ(Chosen(leftover.GetId()), c.leftoverTaken);
        int mates = 0;
        for (stGhostExtract const& slot : ghost->m_extract) mates += slot.m_ghost_type == enGhostType_Mate ? 1 : 0;
        EXPECT_EQ(mates, static_cast<int>(c.mateLevels.size()) + (c.leftoverTaken ? 1 : 0));
    }
}

TEST_F(Choice, AnEmptyStoreGivesSevenDefaultGhostsWithTheFaceListInTurn) {
    ghost->OptionSingle();
    ASSERT_EQ(FilledSkills(), (std::vector<int>{8, 6, 4, 2, 1, 7, 5}));
    for (int slot = 0; slot < clGhost::SLOTS; ++slot) {
        stGhostExtract const& extract = ghost->m_extract[static_cast<size_t>(slot)];
        EXPECT_EQ(extract.m_ghost_db, enGhostDB_Default);
        EXPECT_EQ(extract.m_ghost_type, enGhostType_Default);
        // Without a battle the photo index starts at 0 and rises by one per default ghost, so here
        // it equals the slot number. In a battle it starts at the agreed photo index instead.
        EXPECT_STREQ(extract.m_photo_file.data(), ghost_defalut_face_list[0].m_path[slot]) << slot;
    }
}

// Of four entries only entry 0 passes every condition: it is a battle member, it has a PIN, and
// the store holds that PIN. The later steps must count that one player and that player's mate
// alone.
TEST_F(Choice, ABattleMemberWithoutAStoredPinIsNoParticipant) {
    stGhostPinPlayerData first = AddPin(10, 3);
    stGhostPinPlayerData third = AddPin(30, 6);
    AddCourseMate(first, 0, AddPin(11, 2).GetId(), clDateTime());
    AddCourseMate(third, 0, AddPin(31, 7).GetId(), clDateTime());
    // A stored record whose PIN was never set must not stand in for a player without one.
    stGhostPinPlayerData blank = AddPin(40, 4);
    for (auto& digit : blank.m_pin) digit = -1;
    store.Save(blank);
    clGame::SetStGamePlayerPinCode(&game->m_entry[0], PinOf(10).data());
    // Entry 1 plays without a PIN; entry 2's PIN is not stored; entry 3 is no battle member.
    clGame::SetStGamePlayerPinCode(&game->m_entry[2], PinOf(20).data());
    clGame::SetStGamePlayerPinCode(&game->m_entry[3], PinOf(30).data());
    // Bit n stands for entry n, so entries 0 to 2 are members. Entry 3 is left out although its
    // PIN 30 is stored.
    game->m_battle_bits = 0b0111;
    // The order matters: entries are first resolved to members, then the members' records are
    // loaded, then their mates, and the level marks are set last from what was loaded.
    ghost->ExtractSetPlayerPin();
    EXPECT_TRUE(ghost->m_member[0].m_use);
    EXPECT_EQ(ghost->m_member[0].m_id, first.GetId());
    EXPECT_FALSE(ghost->m_member[1].m_use);
    EXPECT_FALSE(ghost->m_member[2].m_use);
    EXPECT_FALSE(ghost->m_member[3].m_use);
    EXPECT_EQ(ghost->LoadOptionPlayer(), 1);
    // Two mates are stored, 11 and 31, but 31 belongs to the player of entry 3, who is no member.
    EXPECT_EQ(ghost->LoadOptionMate(), 1) << "only the participant's mate";
    ghost->SetOptionSkillAndNorm();
    EXPECT_EQ(ghost->GetOptionNorm(), 1);
    EXPECT_TRUE(ghost->m_skill_table[3].m_norm);
}

// Six opponents are set up, one for each way the count can go: a fresh PIN player, one at the
// ceiling, a non-PIN player, a nearest player, a default ghost and a PIN player absent from the
// store.
TEST_F(Choice, TheUseCountRisesByOneStopsAt255AndSkipsNearestAndDefaultGhosts) {
    stGhostPinPlayerData fresh = AddPin(1, 4);
    stGhostPinPlayerData worn = AddPin(2, 5);
    worn.m_life_time = 255;
    store.Save(worn);
    stGhostNonPinPlayerData nonPin = AddNonPin(3, 6);
    nonPin.m_life_time = 4;
    // This save is given the course less one, while the file name checked at the end is built from
    // Course() itself.
    store.Save(nonPin, Course() - 1);
    stGhostPinPlayerData nearest = AddPin(4, 7);
    ASSERT_TRUE(ghost->SetOption(fresh, enGhostDB_PinPlayer, enGhostType_PinPlayer));
    ASSERT_TRUE(ghost->SetOption(worn, enGhostDB_PinPlayer, enGhostType_Mate));
    ASSERT_TRUE(ghost->SetOption(nonPin, enGhostDB_NonPinPlayer, enGhostType_NonPinPlayer));
    ASSERT_TRUE(ghost->SetOption(nearest, enGhostDB_NearestPin, enGhostType_NearestPin));
    ASSERT_TRUE(ghost->GetOptionDefaultDB(2));
    FillStored(6, 3, 77);  // a PIN player the store does not hold
    // The counts are taken before the update runs. The whole list for level 2 is kept because the
    // test does not know which default ghost was picked from it.
    std::vector<int> const lives = [&] {
        std::vector<int> before;
        for (stGhostDefaultPlayerData const& record : store.getDefaultPlayerDataList(Course(), 2, 10)) {
            before.push_back(store.getDefaultLife(record.GetId(), Course()));
        }
        return before;
    }();

    // The two PIN players the store holds and the non-PIN player make three. The one already at
    // 255 is included although its value cannot rise.
    EXPECT_EQ(ghost->SetBattleCountExtract(), 3);
    EXPECT_EQ(Stored(fresh.GetId()).m_life_time.get(), 1);
    EXPECT_EQ(Stored(worn.GetId()).m_life_time.get(), 255);
    EXPECT_EQ(StoredNonPin(nonPin.GetId()).m_life_time.get(), 5);
    EXPECT_EQ(Stored(nearest.GetId()).m_life_time.get(), 0);
    std::vector<int> after;
    for (stGhostDefaultPlayerData const& record : store.getDefaultPlayerDataList(Course(), 2, 10)) {
        after.push_back(store.getDefaultLife(record.GetId(), Course()));
    }
    EXPECT_EQ(after, lives);
    // The record files hold the new counts too.
    stGhostPinPlayerData file;
    // The PIN player's file name is built without a course, the non-PIN player's with one.
    ASSERT_TRUE(file.Load(nsGhostData::GetGhostFileName(fresh.GetId(), enGameCourseId_None)));
    EXPECT_EQ(file.m_life_time.get(), 1);
    stGhostNonPinPlayerData nonPinFile;
    ASSERT_TRUE(nonPinFile.Load(nsGhostData::GetGhostFileName(nonPin.GetId(), Course())));
    EXPECT_EQ(nonPinFile.m_life_time.get(), 5);
}

// ---- three battle cabinets in one process ----

class BattleAgreement : public Choice {
protected:
    // Cabinets 0, 1 and 2 take part, one bit each.
    static constexpr int MEMBERS = 0b0111;

    // Become builds a link on this directory, so the save tree has to exist before a test calls
    // it.
    BattleAgreement() { nsNetTest::MakeSaveTree(dir.path()); }
    ~BattleAgreement() override {
        // The global manager pointer goes back to the fixture's own store because the cabinet
        // stores are destroyed right after this body; otherwise it would be left dangling while
        // the base class is torn down.
        net.reset();
        clNet::sm_instance = nullptr;
        clGhostManager::sm_instance = &store;
    }
    // Cabinet pcb of the battle: its own link, play state and store.
    void Become(int pcb) {
        // The old link is destroyed before the new one is made, so only one exists at a time.
        // Whatever a cabinet published is lost with it, and a test must copy it out before
        // switching. The ghost and game objects are not replaced; all cabinets share them.
        net.reset();
        clNet::sm_instance = nullptr;
        net = std::make_unique<clNet>(nsNetTest::TestConfig(dir.path()));
        net->setPcbId(pcb);
        game->m_own_pcb = pcb;
        game->m_mode = enGameMode_Battle;
        game->m_battle_bits = MEMBERS;
        // The store for this cabinet must have been created already, or the global manager becomes
        // null.
        clGhostManager::sm_instance = stores[static_cast<size_t>(pcb)].get();
    }
    // What cabinet pcb's link shows of its own ghost-extract block.
    clProtocolGhostExtract PublishedExtract(int pcb) const {
        // The record is rebuilt from the link's getters into the same layout a partner would
        // receive, so it can be handed to another cabinet's link.
        clProtocolGhostExtract record;
        record.set8(EX::NEXT, static_cast<uint8_t>(net->getNextExtract(pcb)));
        record.set32(EX::FACE_POINT, static_cast<uint32_t>(net->getFacePoint(pcb)));
        net->getExtract(pcb, record.data() + EX::DATA, 0, EX::DATA_SIZE);
        return record;
    }
    // The other battle cabinets' records as the link would have received them.
    void SeePeers(int own) {
        for (int pcb = 0; pcb < 3; ++pcb) {
            // A cabinet's own blocks come from its own link, never from the peer side.
            if (pcb == own) continue;
            net->setPeerForTest(pcb, true, gameData[static_cast<size_t>(pcb)]);
            net->setPeerForTest(pcb, true, extract[static_cast<size_t>(pcb)]);
        }
    }

    std::unique_ptr<clNet> net;
    ScopedCommandRecorder recorder;
    std::array<std::unique_ptr<clGhostManager>, 3> stores;
    // Copies of each cabinet's published blocks, which outlive the link that Become discards.
    std::array<GD, 3> gameData;
    std::array<clProtocolGhostExtract, 3> extract;
};

// Three rounds run as they would across real cabinets: publish seeds, choose and publish
// proposals, then merge. Each round is a loop over all cabinets, so every list is complete before
// the first merge starts.
TEST_F(BattleAgreement, ThreeCabinetsSeededAlikeMergeToTheSameSevenSlotsWithShares2_2And1) {
    // Every cabinet stores the three racers and players at every level; each has players of its own.
    std::array<std::vector<int>, 3> const ownLevels{{{2, 5}, {4, 6, 8}, {1, 3}}};
    for (int pcb = 0; pcb < 3; ++pcb) {
        stores[static_cast<size_t>(pcb)] = std::make_unique<clGhostManager>();
        clGhostManager::sm_instance = stores[static_cast<size_t>(pcb)].get();
        AddPin(10, 3);
        AddPin(20, 5);
        AddPin(30, 7);
        // The shared players sit at levels 1, 3, 5 and 7, with serials 101, 103, 105 and 107.
        for (int level = 1; level <= 8; level += 2) AddPin(100 + level, level);
        // The serial mixes cabinet and level, for example 216 for cabinet 1 at level 6 and 223 for
        // cabinet 2 at level 3, so it never meets a shared player or another cabinet's.
        for (int level : ownLevels[static_cast<size_t>(pcb)]) AddPin(200 + 10 * pcb + level, level);
    }
    // Entries 0, 1 and 2 get PINs 10, 20 and 30, the three racers stored above.
    for (int pcb = 0; pcb < 3; ++pcb) clGame::SetStGamePlayerPinCode(&game->m_entry[static_cast<size_t>(pcb)], PinOf(10 * (pcb + 1)).data());
    // Cabinet 0's seed lies between the other two, so following the lowest cabinet cannot be
    // confused with following the lowest or highest seed.
    std::array<int, 3> const seeds{{4711, 99, 12345}};
    std::array<int, 3> const faces{{3, 40, 77}};

    // Each cabinet publishes its seed and photo index; the others take the lowest cabinet's.
    for (int pcb = 0; pcb < 3; ++pcb) {
        Become(pcb);
        ghost->SetDefaultFacePoint(faces[static_cast<size_t>(pcb)]);
        nsGhostBattle::PublishSeed(*net, *ghost, seeds[static_cast<size_t>(pcb)]);
        gameData[static_cast<size_t>(pcb)] = net->getOwnGameData();
        extract[static_cast<size_t>(pcb)] = PublishedExtract(pcb);
    }
    std::array<nsGhostBattle::tList, 3> proposals;
    for (int pcb = 0; pcb < 3; ++pcb) {
        Become(pcb);
        ghost->SetDefaultFacePoint(faces[static_cast<size_t>(pcb)]);
        // Become made a fresh link, so the seed and photo index from the first round must be
        // published again before choosing.
        nsGhostBattle::PublishSeed(*net, *ghost, seeds[static_cast<size_t>(pcb)]);
        SeePeers(pcb);
        // Cabinets 1 and 2 offered 40 and 77 but must still come back with 3, the index of cabinet
        // 0.
        EXPECT_EQ(nsGhostBattle::ChooseAndPublish(*ghost, *net, *game), faces[0]);
        EXPECT_EQ(ghost->GetExtractSize(), 5) << "eight cars less the three racers";
        proposals[static_cast<size_t>(pcb)] = nsGhostBattle::ListImage(*ghost);
        extract[static_cast<size_t>(pcb)] = PublishedExtract(pcb);
        EXPECT_EQ(net->getNextExtract(pcb), 1);
    }
    // Without this check, equal merged lists would prove nothing, since equal proposals would
    // merge alike anyway.
    EXPECT_NE(proposals[0], proposals[1]) << "the stores differ, so do the proposals";

    std::array<nsGhostBattle::tList, 3> merged;
    for (int pcb = 0; pcb < 3; ++pcb) {
        Become(pcb);
        nsGhostBattle::tList const own = proposals[static_cast<size_t>(pcb)];
        // The new link has lost this cabinet's proposal. The saved bytes are put back, with the
        // counter at 1, instead of choosing a second time.
        net->setExtract(own.data(), 0, nsGhostBattle::LIST_BYTES);
        net->setNextExtract(1);
        net->setFacePoint(faces[static_cast<size_t>(pcb)]);
        SeePeers(pcb);
        ASSERT_TRUE(nsGhostBattle::AllPublished(*net, *game));
        // Every cabinet passes cabinet 0's photo index, not its own; differing indexes would give
        // the default ghosts different photos and the lists would no longer match.
        EXPECT_EQ(nsGhostBattle::Merge(*ghost, *net, *game, net->getFacePoint(0)), 5);
        merged[static_cast<size_t>(pcb)] = nsGhostBattle::ListImage(*ghost);
    }
    EXPECT_EQ(merged[0], merged[1]);
    EXPECT_EQ(merged[0], merged[2]);
    std::map<int, int> owners;
    int defaults = 0;
    // The shared ghost object still holds cabinet 2's merge, the last one run. The comparisons
    // above let it stand for all three.
    for (stGhostExtract const& slot : ghost->m_extract) {
        if (slot.IsFilled()) ++owners[slot.m_owner_pcb];
        // Only default ghosts move the photo index on: the first gets path 3 and the next path 4,
        // however many stored players lie between them.
        if (slot.IsFilled() && slot.m_ghost_db == enGhostDB_Default) {
            // The lowest cabinet's photo index on, in the merged order.
            EXPECT_STREQ(slot.m_photo_file.data(), ghost_defalut_face_list[0].m_path[faces[0] + defaults++]);
        }
        EXPECT_FALSE(slot.IsFilled() && slot.m_id.m_serial.get() % 10 == 0 && slot.m_id.m_serial.get() <= 30)
            << "a racer";
    }
    EXPECT_EQ(owners, (std::map<int, int>{{0, 2}, {1, 2}, {2, 1}}));
}

// The shares are 2, 2 and 1. Cabinet 0 gives 500 and 31, and 501 is over its share. Cabinet 1
// loses 500 as taken and 35 because level 6 already has a default ghost, then gives 510 and 22.
// Cabinet 2 has nothing usable, so four slots are filled instead of five.
TEST_F(BattleAgreement, TheMergeSkipsTakenPlayersAndDefaultLevelsAndAShortListGivesFewer) {
    // The stores stay empty, as the players exist only as slots in the lists below, but Become
    // still needs a manager to point at.
    for (auto& each : stores) each = std::make_unique<clGhostManager>();
    auto slot = [](int owner, int db, int skill, int serial) {
        stGhostExtract s;
        s.m_owner_pcb = static_cast<uint8_t>(owner);
        s.m_ghost_db = db;
        s.m_skill = static_cast<int8_t>(skill);
        s.m_car = 2;
        s.m_id = clGhostId(db == enGhostDB_Default ? clGhostId::TYPE_DEF : clGhostId::TYPE_PPL, serial, 9);
        // Each slot gets a photo name of its own, so the checks at the end can tell a kept photo
        // from a replaced one.
        std::snprintf(s.m_photo_file.data(), s.m_photo_file.size(), "own-photo-%d", serial);
        return s;
    };
    std::array<std::vector<stGhostExtract>, 3> const lists{{
        {slot(0, 1, 4, 500), slot(0, 5, 6, 31), slot(0, 1, 5, 501)},
        {slot(1, 1, 4, 500), slot(1, 5, 6, 35), slot(1, 1, 2, 510), slot(1, 5, 3, 22), slot(1, 1, 7, 511)},
        // Taken already, a racer, and a slot that names no store.
        {slot(2, 1, 2, 510), slot(2, 1, 4, 10), slot(2, 0, 4, 600)},
    }};
    for (int pcb = 0; pcb < 3; ++pcb) {
        clProtocolGhostExtract record;
        record.set8(EX::NEXT, 1);
        record.set32(EX::FACE_POINT, 5);
        for (size_t i = 0; i < static_cast<size_t>(clGhost::SLOTS); ++i) {
            // Lists shorter than seven are padded with empty slots, so every image in the block is
            // written.
            stGhostExtract const each = i < lists[static_cast<size_t>(pcb)].size() ? lists[static_cast<size_t>(pcb)][i] : stGhostExtract();
            each.Write(record.data() + EX::DATA + i * stGhostExtract::IMAGE_SIZE);
        }
        extract[static_cast<size_t>(pcb)] = record;
    }
    // The merge runs as the middle cabinet, so its own list comes from its link and the other two
    // from the peer side, yet the order must still be 0, 1, 2.
    Become(1);
    SeePeers(1);
    net->setExtract(extract[1].data() + EX::DATA, 0, nsGhostBattle::LIST_BYTES);
    net->setNextExtract(1);
    // The racer is set directly instead of through a PIN. The id must equal the one slot() builds
    // for serial 10, or cabinet 2's second entry would not be recognised as a racer.
    ghost->m_member[0].m_use = true;
    ghost->m_member[0].m_id = clGhostId(clGhostId::TYPE_PPL, 10, 9);
    EXPECT_EQ(nsGhostBattle::Merge(*ghost, *net, *game, 5), 4);
    std::vector<std::pair<int, unsigned>> taken;
    for (stGhostExtract const& s : ghost->m_extract) {
        if (s.IsFilled()) taken.emplace_back(s.m_owner_pcb, s.m_id.m_serial.get());
    }
    EXPECT_EQ(taken, (std::vector<std::pair<int, unsigned>>{{0, 500}, {0, 31}, {1, 510}, {1, 22}}));
    // The two default ghosts are in slots 1 and 3 and take paths 5 and 6, counting from the photo
    // index 5 passed to the merge.
    EXPECT_STREQ(ghost->m_extract[1].m_photo_file.data(), ghost_defalut_face_list[0].m_path[5]);
    EXPECT_STREQ(ghost->m_extract[3].m_photo_file.data(), ghost_defalut_face_list[0].m_path[6]);
    EXPECT_STREQ(ghost->m_extract[0].m_photo_file.data(), "own-photo-500") << "a stored player keeps its photo";
}

TEST(BattleAgreementRecords, ARecordFromAPartnerIsTakenOnlyWithKnownOwnerSkillStorePoolAndCar) {
    struct stCase {
        char const* name;
        int owner, skill, db, type, car;
        bool usable;
    };
    // Each refused row has exactly one bad field, so a failure points at one check. Most values
    // sit just outside the range: owner 4 after 0-3, skill 9 after 0-8, car 0 and 9 around 1-8.
    // Owner 200 would turn negative if the byte were read as signed.
    for (stCase const c : {stCase{"a stored player", 2, 5, enGhostDB_PinPlayer, enGhostType_Mate, 3, true},
                           stCase{"a default ghost", 0, 8, enGhostDB_Default, enGhostType_Default, 8, true},
                           stCase{"skill 0 and no pool", 3, 0, enGhostDB_NonPinPlayer, enGhostType_None, 1, true},
                           stCase{"owner 4", 4, 5, enGhostDB_PinPlayer, enGhostType_Mate, 3, false},
                           stCase{"owner 200", 200, 5, enGhostDB_PinPlayer, enGhostType_Mate, 3, false},
                           stCase{"skill 9", 1, 9, enGhostDB_PinPlayer, enGhostType_Mate, 3, false},
                           stCase{"skill -1", 1, -1, enGhostDB_PinPlayer, enGhostType_Mate, 3, false},
                           stCase{"store 0", 1, 5, enGhostDB_None, enGhostType_Mate, 3, false},
                           stCase{"store 6", 1, 5, 6, enGhostType_Mate, 3, false},
                           stCase{"pool 8", 1, 5, enGhostDB_PinPlayer, 8, 3, false},
                           stCase{"pool -1", 1, 5, enGhostDB_PinPlayer, -1, 3, false},
                           stCase{"car 0", 1, 5, enGhostDB_PinPlayer, enGhostType_Mate, 0, false},
                           stCase{"car 9", 1, 5, enGhostDB_PinPlayer, enGhostType_Mate, 9, false}}) {
        stGhostExtract slot;
        slot.m_owner_pcb = static_cast<uint8_t>(c.owner);
        slot.m_skill = static_cast<int8_t>(c.skill);
        slot.m_ghost_db = c.db;
        slot.m_ghost_type = c.type;
        slot.m_car = c.car;
        EXPECT_EQ(c.usable, nsGhostBattle::IsUsableOpponent(slot)) << c.name;
    }
}

}  // namespace
