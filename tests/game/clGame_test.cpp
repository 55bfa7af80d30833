// The play state: its reset, its entries, its name tables and its small settings.
#include "game/clGame.h"

#include "common/clFotaviImageResourceManager.h"
#include "network/NetCabinet.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using namespace nsNetTest;

// Holds the settings and builds the play state on request, since several tests need it for more
// than one cabinet or want something in place before it is constructed.
class PlayState : public ::testing::Test {
protected:
    // The play state goes first, while the settings it was made with still exist, and then the
    // static pointers are cleared for the next test.
    ~PlayState() override {
        game.reset();
        clGame::sm_instance = nullptr;
        clTestMode::sm_instance = nullptr;
    }
    // The id is stored before construction because clGame derives its own cabinet from it. On a
    // second call the new play state is constructed before the old one is destroyed, as the
    // assignment evaluates make_unique first.
    void Make(int pcbId) {
        settings.m_param[TM_PCB_ID] = pcbId;
        game = std::make_unique<clGame>();
    }

    // dir and recorder are declared before the play state, so they are ready before it is made and
    // outlast it.
    TempDir dir;
    ScopedCommandRecorder recorder;  // the link's shell commands are recorded, not run
    clTestMode settings;
    std::unique_ptr<clGame> game;
};

// Checks one entry against the full reset state; only the car and the player differ between the
// own entry and the rest. what names the entry in a failure message.
void ExpectResetEntry(stGamePlayer const& entry, int car, int player, std::string const& what) {
    EXPECT_EQ(entry.m_car_id, car) << what;
    EXPECT_EQ(entry.m_transmission, enGameTransmission_AT) << what;
    stCarParts const& p = entry.m_parts;
    // The casts give all parts one type, which the braced list needs.
    for (int part : {int(p.m_color), int(p.m_vinyl), int(p.m_aero), int(p.m_fin), int(p.m_wing), int(p.m_bonnet),
                     int(p.m_wheel)}) {
        EXPECT_EQ(part, 1) << what;
    }
    EXPECT_EQ(std::string(entry.m_name.data(), 3), "OKG") << what;
    EXPECT_EQ(entry.m_name[3], '\0') << what;
    // 255 marks a PIN digit that isn't set.
    for (uint8_t digit : entry.m_pin) EXPECT_EQ(digit, 255) << what;
    EXPECT_EQ(entry.m_player, player) << what;
    EXPECT_EQ(entry.m_dummy.m_type, clGhostId::TYPE_DMY) << what;
    EXPECT_EQ(entry.m_dummy.m_serial.get(), 0u) << what;
    EXPECT_FALSE(entry.m_racing) << what;
}

TEST_F(PlayState, AfterEveryResetTheOwnEntryHasCarThreeAndTheOthersCarOne) {
    for (int pcbId : {1, 3, 4}) {
        Make(pcbId);
        // Round 0 sees the state left by the constructor and round 1 the state left by ClearAll,
        // so both have to produce the same entries.
        for (int round = 0; round < 2; ++round) {
            int const own = pcbId - 1;
            EXPECT_EQ(game->m_own_pcb, own);
            for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
                bool const isOwn = entry == own;
                // The own entry gets player 1 whichever cabinet it is: for pcb id 4 it is entry 3
                // that has car 3 and player 1.
                ExpectResetEntry(game->m_entry[static_cast<size_t>(entry)], isOwn ? 3 : 1, isOwn ? 1 : 0,
                                 "pcb id " + std::to_string(pcbId) + " entry " + std::to_string(entry));
            }
            // A play in between changes entries; the next reset restores them.
            clGame::SetStGamePlayerCarId(&game->m_entry[0], 7);
            // Entry 5 is an opponent's entry, so the reset is tested beyond the four cabinets.
            clGame::SetStGamePlayerName(&game->m_entry[5], "ABCD");
            game->m_battle_bits = 0b1011;
            game->m_finish = true;
            game->m_use_pin = true;
            game->ClearAll(enGameMode_Battle, enGameCourseId_London);
            EXPECT_EQ(game->m_battle_bits, 0);
            EXPECT_FALSE(game->m_finish);
            EXPECT_FALSE(game->m_use_pin);
        }
    }
}

// The plain engine records carry their padding as zeroed fields, so equal bytes mean equal records.
template <typename Record>
bool SameBytes(Record const& a, Record const& b) {
    // Comparing raw bytes is only meaningful for types without pointers to own data or
    // constructors that matter; the assertion turns a wrong use into a compile error.
    static_assert(std::is_trivially_copyable<Record>::value, "plain record");
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

// Overwrites the whole record with one non-zero byte pattern, so a field that a reset forgets
// still differs from its zeroed or preset default.
template <typename Record>
void Scribble(Record* record) {
    static_assert(std::is_trivially_copyable<Record>::value, "plain record");
    std::array<unsigned char, sizeof(Record)> bytes;
    bytes.fill(0x5A);
    std::memcpy(record, bytes.data(), sizeof(Record));
}

// Compares field by field with exact floats, which is enough as both sides are filled from the
// same table values.
bool SameCarType(SConfigCarType const& a, SConfigCarType const& b) {
    return a.eCarId == b.eCarId && std::equal(std::begin(a.fFront), std::end(a.fFront), std::begin(b.fFront)) &&
           std::equal(std::begin(a.fRear), std::end(a.fRear), std::begin(b.fRear)) && a.nSpork == b.nSpork;
}

// SConfigPlay holds std::string members, so comparing bytes would compare string internals. A
// field added to the configuration has to be added here too, or a reset that misses it goes
// unnoticed.
bool SameConfig(SConfigPlay const& a, SConfigPlay const& b) {
    bool same = a.fFrameRate == b.fFrameRate && SameCarType(a.MyCar.CarType, b.MyCar.CarType) &&
                a.MyCar.eTransmission == b.MyCar.eTransmission && a.MyCar.bPin == b.MyCar.bPin && a.eView == b.eView &&
                a.nNitroNum == b.nNitroNum && a.bReverse == b.bReverse && a.RaceField.eCourse == b.RaceField.eCourse &&
                a.eMode == b.eMode && a.Friend.bNoBoost == b.Friend.bNoBoost &&
                a.Friend.nOwnPcbId == b.Friend.nOwnPcbId && a.Friend.nFriendNum == b.Friend.nFriendNum &&
                a.bNoBand == b.bNoBand;
    for (int pcb = 0; pcb < CONFIG_PCBS; ++pcb) {
        same = same && a.Friend.bPresent[pcb] == b.Friend.bPresent[pcb] &&
               SameCarType(a.Friend.CarType[pcb], b.Friend.CarType[pcb]);
    }
    for (int slot = 0; slot < CONFIG_TARGET_SLOTS; ++slot) {
        same = same && a.Target.nPcbId[slot] == b.Target.nPcbId[slot] &&
               SameCarType(a.Target.CarType[slot], b.Target.CarType[slot]);
    }
    for (int file = 0; file < SConfigSampling::FILES; ++file) {
        same = same && a.Sampling.sFileAry[file] == b.Sampling.sFileAry[file];
    }
    return same;
}

// One record a race leaves behind: how a race fills it, and whether it is back at its default.
struct stRaceRecord {
    char const* name;
    // Must leave the record in a state for which isDefault returns false; the test checks this
    // before it resets.
    std::function<void(clGame&)> fill;
    std::function<bool(clGame const&)> isDefault;
};

// Builds the two functions for a record that can be handled as bytes. The member pointer is
// captured by value, so the result stays usable after this call returns; the default is a
// value-initialised Record.
template <typename Record>
stRaceRecord PlainRecord(char const* name, Record clGame::*member) {
    return {name, [member](clGame& game) { Scribble(&(game.*member)); },
            [member](clGame const& game) { return SameBytes(game.*member, Record()); }};
}

// For the flags the default is false, so filling means setting true.
stRaceRecord Flag(char const* name, bool clGame::*member) {
    return {name, [member](clGame& game) { game.*member = true; },
            [member](clGame const& game) { return !(game.*member); }};
}

// Everything a race writes into the play is back at its default after the next reset, so the HUD
// built before the next race's first refresh, and the test mode between plays, never read the last race.
TEST_F(PlayState, ClearAllReturnsEveryRaceRecordToItsDefault) {
    Make(2);
    SConfigPlay defaults;
    defaults.SetDefault();
    // The camera record of a car store that has only been initialised is the reference here,
    // because its default isn't assumed to be a zeroed record.
    SInfoCarCamera const freshCamera = [] {
        clRaceCarParam fresh;
        fresh.Init();
        SInfoCarCamera camera;
        fresh.GetSInfoCarCamera(&camera);
        return camera;
    }();
    std::vector<stRaceRecord> const records = {
        {"m_config",
         [](clGame& game) {
             // Touches the top level, the own car, a target and a file name, so each of these
             // parts of the configuration has to be reset.
             game.m_config.nNitroNum = 9;
             game.m_config.eMode = enGameMode_Battle;
             game.m_config.MyCar.CarType.eCarId = enGameCarId(6);
             game.m_config.Target.nPcbId[2] = 1;
             game.m_config.Sampling.sFileAry[SConfigSampling::OWN_RECORDING] = "save0/tmp/trail.bin";
         },
         [&defaults](clGame const& game) { return SameConfig(game.m_config, defaults); }},
        PlainRecord("m_play_state", &clGame::m_play_state),
        PlainRecord("m_info_play", &clGame::m_info_play),
        PlainRecord("m_info_meter", &clGame::m_info_meter),
        PlainRecord("m_info_sign", &clGame::m_info_sign),
        PlainRecord("m_info_rival", &clGame::m_info_rival),
        PlainRecord("m_play_result", &clGame::m_play_result),
        PlainRecord("m_reactive", &clGame::m_reactive),
        PlainRecord("m_init_status", &clGame::m_init_status),
        PlainRecord("m_exec_status", &clGame::m_exec_status),
        PlainRecord("m_end_status", &clGame::m_end_status),
        {"m_car_param",
         [](clGame& game) {
             SInfoCarCamera camera;
             Scribble(&camera);
             game.m_car_param.SetSInfoCarCamera(camera);
         },
         [&freshCamera](clGame const& game) {
             SInfoCarCamera camera;
             // Two conditions: the getter reports that no camera has been set, and the bytes it
             // hands out equal the fresh ones, so the old camera can't leak to a caller that
             // ignores the return value.
             return !game.m_car_param.GetSInfoCarCamera(&camera) && SameBytes(camera, freshCamera);
         }},
        Flag("m_info_play_valid", &clGame::m_info_play_valid),
        Flag("m_info_meter_valid", &clGame::m_info_meter_valid),
        Flag("m_info_sign_valid", &clGame::m_info_sign_valid),
        Flag("m_info_rival_valid", &clGame::m_info_rival_valid),
        Flag("m_reactive_valid", &clGame::m_reactive_valid),
        Flag("m_race_running", &clGame::m_race_running),
    };
    EXPECT_TRUE(SameConfig(game->m_config, defaults)) << "a new play starts from the race configuration's defaults";
    // All records are filled before any is checked, and each must then be away from its default.
    // Without that step a fill that does nothing would let the final check pass for no reason.
    for (stRaceRecord const& record : records) record.fill(*game);
    for (stRaceRecord const& record : records) EXPECT_FALSE(record.isDefault(*game)) << record.name << " was not filled";
    game->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
    for (stRaceRecord const& record : records) EXPECT_TRUE(record.isDefault(*game)) << record.name;
}

TEST_F(PlayState, ClearAllOfZeroKeepsModeAndCourseAndPublishesTheJoinStateAndLeavesSingle) {
    MakeSaveTree(dir.path());
    // The link and its observer are set up before Make so that what the constructor publishes is
    // seen as well.
    clNet net(TestConfig(dir.path()));
    std::vector<std::pair<std::string, int>> published;
    net.setOwnChangeObserverForTest([&](char const* field, int value) { published.emplace_back(field, value); });
    Make(2);
    // Order counts: the join state is published first, then the single flag.
    EXPECT_EQ(published, (std::vector<std::pair<std::string, int>>{{"join", 32}, {"single", 0}}));
    game->ClearAll(enGameMode_Battle, enGameCourseId_SanFrancisco);
    // Moved away from 32 so that its return to 32 below is the work of the reset.
    game->m_scene = 9;
    // Drops what the ClearAll for the battle published, leaving only the calls of the next reset
    // to compare.
    published.clear();
    game->ClearAll(0, 0);
    EXPECT_EQ(game->m_mode, enGameMode_Battle);
    EXPECT_EQ(game->m_course, enGameCourseId_SanFrancisco);
    EXPECT_EQ(game->m_last_clear_mode, 0);
    EXPECT_EQ(game->m_scene, 32);
    EXPECT_EQ(published, (std::vector<std::pair<std::string, int>>{{"join", 32}, {"single", 0}}));
    EXPECT_EQ(net.getOwnGameData().get16(clProtocolGameData::JOIN_STATE), 32);
    // Values outside the known modes and courses are treated like zero and keep the old ones, but
    // the requested mode is still remembered: m_last_clear_mode becomes 7.
    game->ClearAll(7, 5);
    EXPECT_EQ(game->m_mode, enGameMode_Battle);
    EXPECT_EQ(game->m_course, enGameCourseId_SanFrancisco);
    EXPECT_EQ(game->m_last_clear_mode, 7);
    // net is local and is destroyed when this function returns, before the fixture's destructor
    // would drop the play state, so the play state has to go here.
    game.reset();
    clGame::sm_instance = nullptr;
    // The observer refers to published, which is declared after net and therefore destroyed first;
    // it is detached before that can matter.
    net.setOwnChangeObserverForTest(nullptr);
    clNet::sm_instance = nullptr;
}

TEST_F(PlayState, NameTables) {
    Make(1);
    game->ClearAll(enGameMode_Single, enGameCourseId_London);
    struct Case {
        std::string got;
        char const* expected;
    };
    // Ids beyond a table still give a name, and the fallback depends on the table: transmission 5
    // reads AT, course 7 and course -1 read London, mode 9 reads Single. The strings are matched
    // letter for letter.
    std::vector<Case> const cases{
        {clGame::GetCarIdName(static_cast<enGameCarId>(9)), "Corvette ZR1"},
        {clGame::GetCarIdName(static_cast<enGameCarId>(-3)), "None"},
        {clGame::GetCarIdName(static_cast<enGameCarId>(8)), "Mitubishi EvoX"},
        {clGame::GetTransmissionName(static_cast<enGameTransmission>(5)), "AT"},
        {clGame::GetTransmissionName(static_cast<enGameTransmission>(2)), "MT"},
        {clGame::GetTransmissionName(static_cast<enGameTransmission>(0)), "None"},
        {clGame::GetCourseName(7), "London"},
        {clGame::GetCourseName(-1), "London"},
        {clGame::GetCourseName(3), "San Francisco"},
        {clGame::GetModeName(static_cast<enGameMode>(9)), "Single"},
        {clGame::GetModeName(enGameMode_TimeAttack), "Time Attack"},
        {clGame::GetGameTimeName(static_cast<enGameTime>(-2)), "DayTime"},
        {clGame::GetGameTimeName(static_cast<enGameTime>(3)), "Night"},
        {game->GetTypeName(), "MASTER"},
        {game->GetSceneName(2), "Select [MODE}"},
        {game->GetSceneName(12), "Pin Opereation"},
        {game->GetSceneName(16), ""},
        {game->GetSceneName(32), ""},
        {game->GetSceneName(40), ""},
        {game->GetSceneName(-1), ""},
    };
    for (Case const& c : cases) EXPECT_EQ(c.got, c.expected);
    // An index outside 0 to 32 is replaced by the current join state. After ClearAll that is 32,
    // whose name is empty, which is why 40 and -1 gave an empty text above; with 13 the same kind
    // of index reads "Game Over".
    game->m_scene = 13;
    EXPECT_STREQ(game->GetSceneName(33), "Game Over") << "outside 0-32 the current join state";

    // The reverse lookups need the exact spelling, capitals included. An unknown or null name
    // gives None for mode and course, while a game time falls back to DayTime.
    EXPECT_EQ(clGame::GetMode("single"), enGameMode_None);
    EXPECT_EQ(clGame::GetMode("Battle"), enGameMode_Battle);
    EXPECT_EQ(clGame::GetCourse("New York"), enGameCourseId_NewYork);
    EXPECT_EQ(clGame::GetCourse(nullptr), enGameCourseId_None);
    EXPECT_EQ(clGame::GetCarId("Nissan R34"), 6);
    EXPECT_EQ(clGame::GetTransmission("MT"), 2);
    EXPECT_EQ(clGame::GetType("LOCA TEST"), 1);
    EXPECT_EQ(clGame::GetGameTime("Night"), enGameTime_Night);
    EXPECT_EQ(clGame::GetGameTime("night"), enGameTime_DayTime);
    // Without an argument the time follows from the course of the play: London is by day, New York
    // by night.
    EXPECT_EQ(game->GetGameTime(), enGameTime_DayTime);
    game->ClearAll(enGameMode_Single, enGameCourseId_NewYork);
    EXPECT_EQ(game->GetGameTime(), enGameTime_Night);
}

TEST_F(PlayState, EntryAccessorsKeepTheirRanges) {
    Make(1);
    stGamePlayer& entry = game->m_entry[4];
    // A value out of range is ignored and the old one stays: 8 leaves the player at 0, and 7 is
    // the highest value shown to be taken.
    clGame::SetStGamePlayer(&entry, 8);
    EXPECT_EQ(clGame::GetStGamePlayer(&entry), 0);
    clGame::SetStGamePlayer(&entry, 7);
    EXPECT_EQ(clGame::GetStGamePlayer(&entry), 7);
    // Both 9 and 0 are refused, so the car is still the 1 from the reset.
    clGame::SetStGamePlayerCarId(&entry, 9);
    clGame::SetStGamePlayerCarId(&entry, 0);
    EXPECT_EQ(clGame::GetStGamePlayerCarId(&entry), 1);
    clGame::SetStGamePlayerTransmission(&entry, 3);
    EXPECT_EQ(clGame::GetStGamePlayerTransmission(&entry), 1);
    clGame::SetStGamePlayerTransmission(&entry, 2);
    EXPECT_STREQ(clGame::GetStGamePlayerTransmissionName(&entry), "MT");

    // Returns the number of characters taken, at most four. The field has no room for a terminator
    // in that case, so readers must go by length.
    EXPECT_EQ(clGame::SetStGamePlayerName(&entry, "ABCDEF"), 4);
    EXPECT_EQ(std::memcmp(clGame::GetStGamePlayerName(&entry), "ABCD", 4), 0) << "four bytes, no terminator";
    EXPECT_EQ(clGame::SetStGamePlayerName(&entry, "Z"), 1);
    // The rest of the field is zeroed, so nothing of the earlier "ABCD" shows behind the shorter
    // name.
    EXPECT_EQ(std::memcmp(clGame::GetStGamePlayerName(&entry), "Z\0\0\0", 4), 0);
    EXPECT_EQ(clGame::SetStGamePlayerName(&entry, nullptr), 0);
    EXPECT_EQ(entry.m_name[0], '\0');

    // The first 255 ends the code: the digits 5 to 2 behind it are dropped and stored as 255,
    // giving 1, 2, 3 and nine unset digits.
    char const pin[12] = {1, 2, 3, static_cast<char>(255), 5, 6, 7, 8, 9, 0, 1, 2};
    clGame::SetStGamePlayerPinCode(&entry, pin);
    std::vector<uint8_t> const expected{1, 2, 3, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(std::vector<uint8_t>(entry.m_pin.begin(), entry.m_pin.end()), expected);
    clGame::SetStGamePlayerPinCode(&entry, nullptr);
    EXPECT_EQ(entry.m_pin[0], 255);
}

TEST_F(PlayState, BattleNumberSoundAndCounterSettings) {
    struct Battle {
        int pcbId;
        int number;
    };
    // The number is how many battling cabinets come before the own one. Bits 0b1011 stand for
    // cabinets 0, 1 and 3, so pcb id 4 (cabinet 3) is number 2, and the count is 3 in each case.
    for (Battle const b : {Battle{4, 2}, Battle{1, 0}, Battle{2, 1}}) {
        Make(b.pcbId);
        game->m_battle_bits = 0b1011;
        int count = 0;
        EXPECT_EQ(game->GetBattleNumber(&count), b.number) << b.pcbId;
        EXPECT_EQ(count, 3);
        // The count is optional; a null pointer just leaves it out.
        EXPECT_EQ(game->GetBattleNumber(nullptr), b.number);
    }
    struct Sound {
        int set;
        int got;
    };
    // The setting wraps at both ends of 0 to 7, so stepping below 0 gives 7 and stepping above 7
    // gives 0.
    for (Sound const s : {Sound{-1, 7}, Sound{8, 0}, Sound{5, 5}, Sound{0, 0}, Sound{7, 7}}) {
        game->SetAttractSound(static_cast<char>(s.set));
        EXPECT_EQ(game->GetAttractSound(), s.got) << s.set;
    }
    game->SetRaceSound(3, 1);
    // Index and value are handled differently: index 9 is held at the last place, 3, while value 2
    // wraps to 0. That is why the 1 set just before is gone.
    game->SetRaceSound(9, 2);
    EXPECT_EQ(game->GetRaceSound(3), 0);
    // The other end: index -4 becomes 0 and value -1 wraps to 1.
    game->SetRaceSound(-4, -1);
    EXPECT_EQ(game->GetRaceSound(0), 1);
    EXPECT_EQ(game->GetRaceSound(-9), 1);
    // Wraps like the attract sound, over 0 to 3.
    for (Sound const w : {Sound{-1, 3}, Sound{4, 0}, Sound{2, 2}}) {
        game->SetWaitChallengerCount(w.set);
        EXPECT_EQ(game->GetWaitChallengerCount(), w.got) << w.set;
    }
    std::string const longName(300, 'x');
    // A null name is refused and leaves the default in place.
    EXPECT_FALSE(game->SetGhostFileName(nullptr));
    EXPECT_STREQ(game->m_trail_name.data(), "tmp/trail.bin");
    EXPECT_TRUE(game->SetGhostFileName(longName.c_str()));
    // An overlong name is accepted but cut to 255 characters, the last byte being kept for the
    // terminator.
    EXPECT_EQ(std::string(game->m_trail_name.data()), std::string(255, 'x'));
    game->ClearAll(0, 0);
    EXPECT_STREQ(game->m_trail_name.data(), "tmp/trail.bin");
    int const seed = game->GetSRand();
    EXPECT_GT(seed, 1600000000);
    // The returned seed is also kept in the play state.
    EXPECT_EQ(game->m_rand_seed, seed);
}

TEST_F(PlayState, TheOwnPlayersPhotoIsTheOwnEntrysSlot) {
    using Photos = clFotaviImageResourceManager;
    for (int pcbId : {1, 3, 4}) {
        Make(pcbId);
        // FIRST_ID stands for the own player and FIRST_ID + 1 + n for entry n. With pcb id 3 the
        // own entry is 2, so FIRST_ID must share its slot with FIRST_ID + 3.
        EXPECT_EQ(Photos::SlotOf(Photos::FIRST_ID), Photos::SlotOf(Photos::FIRST_ID + 1 + pcbId - 1)) << pcbId;
    }
    game.reset();
    clGame::sm_instance = nullptr;
    EXPECT_EQ(Photos::SlotOf(Photos::FIRST_ID), Photos::SlotOf(Photos::FIRST_ID + 1)) << "no play state: entry 0";
}

TEST_F(PlayState, TheOwnCabinetSerialNamesTheDummiesOfTheEntries) {
    // Set before Make, since the dummies get their names while the play state is constructed.
    settings.m_cabinet_serial = 1234567;
    Make(1);
    // Entry 3 isn't the own one here (pcb id 1 is entry 0), yet its dummy carries this cabinet's
    // serial too.
    EXPECT_EQ(game->m_entry[3].m_dummy, clGhostId(clGhostId::TYPE_DMY, 0, 1234567));
    EXPECT_EQ(clGhostId(clGhostId::TYPE_NPL, 5), clGhostId(clGhostId::TYPE_NPL, 5, 0)) << "the link position";
}

}  // namespace
