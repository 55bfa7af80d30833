// The race configuration the play state builds from its entries and the opponent slots.
#include "common/clFileSaveSystem.h"
#include "common/clGzip.h"
#include "game/CarTypeList.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "support/TempDir.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string const DEFAULT_TRAIL = "data/ghost/default/chicago-3.bin";  // passed through, never read
// Names handed to clFileSaveSystem leave out the tree prefix; SetSConfigPlay later reports such a
// name with save0/ in front.
std::string const STORED_TRAIL = "ghost/trail/PPL-1-000001-1.bin";
std::string const EMPTY_TRAIL = "ghost/trail/PPL-1-000002-1.bin";

// Builds 5000 bytes whose values step by 7 modulo 251, so byte 1 is 7 and byte 36 is 1 (252 -
// 251). The run holds zero bytes and values above 127, which makes a text-mode or C-string copy on
// the way show up as a difference.
std::string PlainTrail() {
    std::string plain;
    for (int i = 0; i < 5000; ++i) plain += static_cast<char>((i * 7) % 251);
    return plain;
}

// Checks with EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and
// so only compile in functions returning void.
std::string Gzipped(std::string const& plain) {
    std::istringstream in(plain);
    std::ostringstream out;
    EXPECT_TRUE(Gzip(in, out));
    return out.str();
}

// Stores body through the save system, so what lies on disk is its stored form and not the bare
// bytes. A failed ASSERT leaves only this helper; the calling test goes on.
void WriteSaveFile(std::string const& name, std::string const& body) {
    clFileSaveSystem file;
    ASSERT_TRUE(file.open(name, "wb"));
    // An empty body skips the write, yet open and close still run, which is how EMPTY_TRAIL comes
    // to exist with no content.
    if (!body.empty()) file.write(body.data(), body.size(), 1);
    ASSERT_TRUE(file.close());
}

// Reads past the save system, straight from disk. A path that can't be opened gives an empty
// string, the same result as an empty file.
std::string ReadRaw(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of both save trees with its bytes.
std::map<std::string, std::string> SaveTrees() {
    // Keys keep the save0 or save1 prefix, so the two copies of one name are compared separately.
    // Both directories must exist, since the directory iterator throws on a missing one.
    std::map<std::string, std::string> files;
    for (char const* tree : {"save0", "save1"}) {
        for (auto const& item : fs::recursive_directory_iterator(tree)) {
            if (item.is_regular_file()) files[item.path().string()] = ReadRaw(item.path().string());
        }
    }
    return files;
}

// Each test gets its own temporary directory with both save trees, one good gzipped trail, one
// empty trail and a play state of cabinet 0 in a single race on Chicago. The relative paths in the
// tests resolve inside that directory.
class RaceConfig : public ::testing::Test {
protected:
    RaceConfig() : work(saves.path()) {
        for (char const* dir : {"save0/tmp", "save1/tmp", "save0/ghost/trail", "save1/ghost/trail"}) {
            fs::create_directories(dir);
        }
        WriteSaveFile(STORED_TRAIL, Gzipped(PlainTrail()));
        WriteSaveFile(EMPTY_TRAIL, "");
        // Has to be set before clGame is made, because the play state works out its own cabinet as
        // this id minus one while it is constructed.
        settings.m_param[TM_PCB_ID] = 1;  // cabinet 0
        game = std::make_unique<clGame>();
        ghost = std::make_unique<clGhost>();
        game->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
        game->SetGhostFileName("ghost/trail/own.bin");
    }
    // The static instance pointers are cleared by hand so that none is left pointing at an object
    // of a finished test. settings is a member and still alive here; it is destroyed after this
    // body ends.
    ~RaceConfig() override {
        ghost.reset();
        clGhost::sm_instance = nullptr;
        game.reset();
        clGame::sm_instance = nullptr;
        clTestMode::sm_instance = nullptr;
    }
    // Fills one opponent slot as a selection would. owner is a cabinet index from 0, and db
    // decides how SetSConfigPlay treats the trail name.
    void Slot(int slot, int db, int owner, std::string const& trail, int car = 6) {
        stGhostExtract filled;
        filled.m_owner_pcb = static_cast<uint8_t>(owner);
        filled.m_skill = 3;
        filled.m_car = car;
        filled.m_ghost_db = db;
        filled.m_dress = 2u | 3u << 22;  // colour 2, wheel 3, the other parts 0
        // snprintf cuts an overlong name to the array and still terminates it.
        std::snprintf(filled.m_trail_file.data(), filled.m_trail_file.size(), "%s", trail.c_str());
        ASSERT_TRUE(ghost->SetExtract(slot, &filled));
    }

    // saves must stay declared before work, which is constructed from its path. Destruction runs
    // in reverse, so the working directory is given back before the temporary directory goes.
    TempDir saves;
    ScopedWorkingDirectory work;
    clTestMode settings;
    std::unique_ptr<clGame> game;
    std::unique_ptr<clGhost> ghost;
};

TEST(RaceConfigDefaults, SetDefaultGivesCarOneOnTheDefaultWheelsAndEmptySlots) {
    SConfigPlay config;
    // Two fields are dirtied first, so the checks below prove that SetDefault overwrites old
    // values and doesn't merely rely on a fresh object.
    config.Target.nPcbId[2] = 1;
    config.Sampling.sFileAry[3] = "x";
    config.SetDefault();
    EXPECT_EQ(config.fFrameRate, 60.0f);
    // Takes one car type from each group: the own car, the last friend and the last target slot,
    // so a fill loop that stops early is noticed.
    for (SConfigCarType const* type : {&config.MyCar.CarType, &config.Friend.CarType[3], &config.Target.CarType[6]}) {
        EXPECT_EQ(type->eCarId, 1);
        EXPECT_EQ(std::vector<float>(type->fFront, type->fFront + 3), (std::vector<float>{7.0f, 2.5f, 14.0f}));
        EXPECT_EQ(std::vector<float>(type->fRear, type->fRear + 3), (std::vector<float>{7.0f, 2.5f, -14.0f}));
        EXPECT_EQ(type->nSpork, 5);
    }
    EXPECT_EQ(config.MyCar.eTransmission, 0);
    EXPECT_EQ(config.eView, EPlayView_Chase);
    EXPECT_EQ(config.nNitroNum, 3);
    EXPECT_EQ(config.MyCar.bPin, 0);
    EXPECT_EQ(config.bReverse, 0);
    EXPECT_EQ(config.RaceField.eCourse, 0);
    EXPECT_EQ(config.eMode, 0);
    EXPECT_EQ(config.Friend.nFriendNum, 0);
    // Cabinets are numbered 0 to 3; the value 4 marks a slot in which nobody races.
    for (int slot = 0; slot < CONFIG_TARGET_SLOTS; ++slot) EXPECT_EQ(config.Target.nPcbId[slot], 4) << slot;
    for (std::string const& name : config.Sampling.sFileAry) EXPECT_TRUE(name.empty());
    EXPECT_EQ(config.bNoBand, 0);
}

TEST(RaceConfigDefaults, CarTypesComeFromTheTableAndUnknownIdsTakeRowZero) {
    struct Case {
        int car;
        float frontX;
        float rearZ;
        int spork;
    };
    // The id itself is stored as given even when the measures come from row 0: car 9 keeps eCarId
    // 9 but gets front x 6.9 and rear z -10.652, just like car 0.
    for (Case const& c : std::vector<Case>{{0, 6.9f, -10.652f, 5}, {5, 7.32f, -12.98f, 5}, {6, 7.256f, -13.202f, 6},
                                           {8, 6.9f, -10.652f, 5}, {9, 6.9f, -10.652f, 5}}) {
        SConfigCarType type;
        clGame::SetSConfigCarType(&type, static_cast<enGameCarId>(c.car));
        EXPECT_EQ(type.eCarId, c.car);
        EXPECT_EQ(type.fFront[0], c.frontX) << c.car;
        EXPECT_EQ(type.fRear[2], c.rearZ) << c.car;
        EXPECT_EQ(type.nSpork, c.spork) << c.car;
    }
    EXPECT_EQ(car_type_list[5].fRear[0], 7.7f);
}

// Each case changes a freshly reset play through setup, then SetSConfigPlay builds the
// configuration and check reads the result. The loop at the end holds the shared reset, so a case
// states only what differs from it.
TEST_F(RaceConfig, Cases) {
    struct Case {
        char const* name;
        std::function<void()> setup;
        std::function<void(clGame const&)> check;
    };
    std::vector<Case> const cases{
        {"single: default ghost, stored PIN player, empty stored trail, empty slots",
         [this] {
             // No file of this name exists in the temporary directory; a default ghost's name must
             // reach the configuration unchanged and unopened.
             Slot(0, enGhostDB_Default, 0, DEFAULT_TRAIL);
             // A stored trail of the own cabinet is unpacked into tmp, under a name numbered by
             // its slot: slot 1 gives trail01.bin.
             Slot(1, enGhostDB_PinPlayer, 0, STORED_TRAIL);
             Slot(2, enGhostDB_PinPlayer, 0, EMPTY_TRAIL);
         },
         [](clGame const& g) {
             SConfigPlay const& c = g.m_config;
             EXPECT_EQ(c.eMode, enGameMode_Single);
             EXPECT_EQ(c.RaceField.eCourse, enGameCourseId_Chicago);
             EXPECT_EQ(c.Friend.nFriendNum, 0);
             EXPECT_EQ(c.Sampling.sFileAry[0], DEFAULT_TRAIL);
             EXPECT_EQ(c.Sampling.sFileAry[1], "save0/tmp/trail01.bin");
             EXPECT_EQ(ReadRaw("save0/tmp/trail01.bin"), PlainTrail());
             EXPECT_EQ(std::string(g.m_target_trail_path[1].data()), "save0/tmp/trail01.bin");
             // An empty stored file yields no name, yet the loop below shows that slot 2 still
             // takes part with its car.
             EXPECT_TRUE(c.Sampling.sFileAry[2].empty());
             for (int slot = 0; slot < 3; ++slot) {
                 EXPECT_EQ(c.Target.nPcbId[slot], 0) << slot;
                 EXPECT_EQ(c.Target.CarType[slot].eCarId, 6) << slot;
                 EXPECT_EQ(c.Target.CarType[slot].nSpork, 6) << slot;
                 // Entries 0 to 3 belong to the cabinets, so opponent slot n sits in entry 4 + n.
                 stGamePlayer const& entry = g.m_entry[4 + slot];
                 EXPECT_EQ(entry.m_player, enGamePlayer_Ghost) << slot;
                 EXPECT_TRUE(entry.m_racing) << slot;
                 EXPECT_EQ(entry.m_car_id, 6) << slot;
                 EXPECT_EQ(entry.m_parts.m_color, 2) << slot;
                 EXPECT_EQ(entry.m_parts.m_wheel, 3) << slot;
             }
             for (int slot = 3; slot < 7; ++slot) {
                 EXPECT_EQ(c.Target.nPcbId[slot], 4) << slot;
                 EXPECT_EQ(g.m_entry[4 + slot].m_player, enGamePlayer_None) << slot;
                 EXPECT_TRUE(c.Sampling.sFileAry[slot].empty()) << slot;
             }
             // The index after the seven opponent slots holds the name of the own recording.
             EXPECT_EQ(c.Sampling.sFileAry[7], "save0/ghost/trail/own.bin");
             EXPECT_EQ(std::string(g.m_trail_path.data()), "save0/ghost/trail/own.bin");
         }},
        {"kept entries keep their cars; a slot of another cabinet names no trail",
         [this] {
             game->m_keep_entries = true;
             // Entry 5 belongs to slot 1. Its car 2 must survive while the configuration still
             // takes car 6 from the slot, so the two can differ when entries are kept.
             game->m_entry[5].m_car_id = 2;
             Slot(1, enGhostDB_PinPlayer, 3, STORED_TRAIL);
         },
         [](clGame const& g) {
             EXPECT_EQ(g.m_entry[5].m_car_id, 2);
             EXPECT_EQ(g.m_entry[5].m_player, enGamePlayer_Ghost);
             EXPECT_EQ(g.m_config.Target.nPcbId[1], 3);
             EXPECT_EQ(g.m_config.Target.CarType[1].eCarId, 6);
             EXPECT_TRUE(g.m_config.Sampling.sFileAry[1].empty());
             EXPECT_FALSE(fs::exists("save0/tmp/trail01.bin"));
         }},
        {"battle of cabinets 0-2: two friends, slots 5 and 6 empty",
         [this] {
             game->ClearAll(enGameMode_Battle, enGameCourseId_London);
             game->m_battle_bits = 0b0111;
             game->m_entry[1].m_player = enGamePlayer_Pcb0 + 1;
             game->m_entry[1].m_car_id = 5;
             game->m_entry[2].m_player = enGamePlayer_Pcb0 + 2;
             // All seven slots are filled on purpose: slots 5 and 6 end up empty because two
             // friends take part (7 - 2 = 5 opponents), not because nothing was selected.
             for (int slot = 0; slot < 7; ++slot) Slot(slot, enGhostDB_NonPinPlayer, 1, "");
         },
         [](clGame const& g) {
             SConfigFriend const& f = g.m_config.Friend;
             EXPECT_EQ(f.nFriendNum, 2);
             EXPECT_EQ(f.nOwnPcbId, 0);
             // The own cabinet is present as well, while nFriendNum leaves it out: three battle
             // bits give two friends.
             EXPECT_EQ(std::vector<int>(f.bPresent, f.bPresent + 4), (std::vector<int>{1, 1, 1, 0}));
             EXPECT_EQ(f.CarType[1].eCarId, 5);
             EXPECT_EQ(f.CarType[1].fRear[0], 7.7f);
             for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(g.m_config.Target.nPcbId[slot], 1) << slot;
             for (int slot = 5; slot < 7; ++slot) {
                 EXPECT_EQ(g.m_config.Target.nPcbId[slot], 4) << slot;
                 EXPECT_EQ(g.m_entry[4 + slot].m_player, enGamePlayer_None) << slot;
             }
         }},
        {"a PIN player gets three nitro uses",
         [this] {
             game->m_use_pin = true;
             game->m_entry[0].m_car_id = 7;
             game->m_entry[0].m_transmission = enGameTransmission_MT;
         },
         [](clGame const& g) {
             // SetDefault also gives three, so only together with the next case, which expects
             // one, does this show that the PIN decides.
             EXPECT_EQ(g.m_config.nNitroNum, 3);
             EXPECT_EQ(g.m_config.MyCar.bPin, 1);
             EXPECT_EQ(g.m_config.MyCar.CarType.eCarId, 7);
             EXPECT_EQ(g.m_config.MyCar.eTransmission, enGameTransmission_MT);
             EXPECT_EQ(g.m_config.eView, EPlayView_Chase);
             EXPECT_EQ(g.m_config.bReverse, 0);
         }},
        {"a player without a PIN gets one",
         [] {},
         [](clGame const& g) {
             EXPECT_EQ(g.m_config.nNitroNum, 1);
             EXPECT_EQ(g.m_config.MyCar.bPin, 0);
         }},
        {"no own recording",
         [this] { game->m_record_trail = false; },
         [](clGame const& g) {
             EXPECT_TRUE(g.m_config.Sampling.sFileAry[7].empty());
             EXPECT_EQ(g.m_trail_path[0], '\0');
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("save0/tmp/trail01.bin");
        // The reset comes before SetGhostFileName because ClearAll puts the trail name back to its
        // default.
        game->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
        game->m_keep_entries = false;
        game->m_record_trail = true;
        game->SetGhostFileName("ghost/trail/own.bin");
        // Minus one clears the whole set of slots, so no opponent carries over from the case
        // before.
        ghost->ExtractClear(-1);
        c.setup();
        std::map<std::string, std::string> before = SaveTrees();
        game->SetSConfigPlay(false);
        c.check(*game);
        std::map<std::string, std::string> after = SaveTrees();
        // Only the save0 copy is left out of the comparison; an unpacked trail turning up in save1
        // as well, or an own recording created this early, would fail it.
        after.erase("save0/tmp/trail01.bin");
        before.erase("save0/tmp/trail01.bin");
        EXPECT_EQ(before, after) << "nothing but the unpacked trails changes in the save trees";
    }
}

TEST_F(RaceConfig, WithNoWritableTreeAStoredTrailGetsNoFileAndNoRecordingIsMade) {
    Slot(1, enGhostDB_PinPlayer, 0, STORED_TRAIL);
    // With tmp gone from both trees there is nowhere to unpack to. The name then stays empty,
    // while the slot keeps its owner.
    fs::remove_all("save0/tmp");
    fs::remove_all("save1/tmp");
    game->SetSConfigPlay(false);
    EXPECT_TRUE(game->m_config.Sampling.sFileAry[1].empty());
    EXPECT_EQ(game->m_config.Target.nPcbId[1], 0) << "the slot still races, as a CPU rival";
}

TEST_F(RaceConfig, ADamagedGzipTrailGivesAnEmptyCopy) {
    std::string damaged = Gzipped(PlainTrail());
    // The cut is made before saving, so the save system stores a file that is whole in its own
    // terms and only the gzip stream inside ends early.
    damaged.resize(damaged.size() / 2);
    WriteSaveFile(STORED_TRAIL, damaged);
    Slot(2, enGhostDB_PinPlayer, 0, STORED_TRAIL);
    game->SetSConfigPlay(false);
    // Unlike an empty stored trail, a damaged one still gets its name in the configuration; the
    // copy just holds nothing.
    EXPECT_EQ(game->m_config.Sampling.sFileAry[2], "save0/tmp/trail02.bin");
    EXPECT_EQ(ReadRaw("save0/tmp/trail02.bin"), "");
}

}  // namespace
