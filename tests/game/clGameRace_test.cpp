// A race run through the play state: configuration from the opponent slots, the engine's calls and
// the play's copies of its records.
#include "Zevi/vxCMcPilot.h"
#include "toolkit/BuildPaths.h"
#include "Zevi/vxCSeq.h"
#include "common/clFileSaveSystem.h"
#include "common/clGzip.h"
#include "game/clGame.h"
#include "game/GhostDefaultFaceList.h"
#include "game/clGhost.h"
#include "game/ghost/clGhostManager.h"
#include "support/TempDir.h"
#include "toolkit/HeadlessRace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads from the working directory without the save system, so it suits the plain recording and
// the unpacked trails.
std::string ReadRaw(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compresses body and stores it under name in the save trees, the form in which a PIN player's
// trail is kept. The ASSERTs stop this helper only, not the test that called it.
void StoreGzipped(std::string const& name, std::string const& body) {
    std::istringstream in(body);
    std::ostringstream out;
    ASSERT_TRUE(Gzip(in, out));
    clFileSaveSystem file;
    ASSERT_TRUE(file.open(name, "wb"));
    std::string const packed = out.str();
    file.write(packed.data(), packed.size(), 1);
    ASSERT_TRUE(file.close());
}

template <typename T>
bool SameBytes(T const& a, T const& b) {
    // Compares padding too, which works here because each snapshot is set against the very record
    // it was copied from.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Gives each test a play state, a ghost selection and empty save trees in a temporary directory.
// The tests follow one order: fill slots, SetSConfigPlay, CSeqInit, then CSeqExec and UpdateInfo
// for each frame, and CSeqEnd.
class PlayRace : public ::testing::Test {
protected:
    PlayRace() : work(dir.path()) {
        for (char const* sub : {"save0/tmp", "save1/tmp", "save0/ghost/trail", "save1/ghost/trail"}) {
            fs::create_directories(sub);
        }
        game = std::make_unique<clGame>();
        ghost = std::make_unique<clGhost>();
        game->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
        game->SetGhostFileName("ghost/trail/own.bin");
    }
    // The instance pointers are static and would otherwise still point at these objects when the
    // next test starts.
    ~PlayRace() override {
        ghost.reset();
        clGhost::sm_instance = nullptr;
        game.reset();
        clGame::sm_instance = nullptr;
    }
    // A whole Chicago run of the auto-pilot recorded as a plain trail at path.
    static void RecordTrail(std::string const& path) {
        // Runs a separate headless race, so it is called before the test's own CSeqInit. The fixed
        // seed gives each test the same setup, and the race must finish or the trail would cover
        // only part of the course.
        nsToolkit::stHeadlessRace alone;
        alone.mode = enGameMode_TimeAttack;
        alone.course = enGameCourseId_Chicago;
        alone.car = enGameCarId_NissanR34;
        alone.seed = 7;
        alone.record = path;
        ASSERT_TRUE(nsToolkit::RunHeadlessRace(alone).finished);
    }
    void Slot(int slot, int db, std::string const& trail) {
        stGhostExtract filled;
        // The own cabinet is the owner, because a stored trail that belongs to another cabinet
        // gets no name in the configuration.
        filled.m_owner_pcb = static_cast<uint8_t>(game->OwnEntry());
        filled.m_skill = 3;
        filled.m_car = enGameCarId_NissanR34;
        filled.m_ghost_db = db;
        std::snprintf(filled.m_trail_file.data(), filled.m_trail_file.size(), "%s", trail.c_str());
        ASSERT_TRUE(ghost->SetExtract(slot, &filled));
    }

    // dir comes first as work is constructed from its path, and for the same reason it is the last
    // of the two to be destroyed.
    TempDir dir;
    ScopedWorkingDirectory work;
    std::unique_ptr<clGame> game;
    std::unique_ptr<clGhost> ghost;
};

TEST_F(PlayRace, SixHundredFramesOfAChicagoRaceAgainstAPlainAndAStoredTrail) {
    RecordTrail("plain.bin");
    // The same run now exists in both forms. Slot 0 hands the engine the plain file directly, and
    // slot 1 takes the way through unpacking, so a difference between them points at the
    // unpacking.
    StoreGzipped("ghost/trail/stored.bin", ReadRaw("plain.bin"));
    Slot(0, enGhostDB_Default, "plain.bin");
    Slot(1, enGhostDB_PinPlayer, "ghost/trail/stored.bin");
    game->SetSConfigPlay(false);
    ASSERT_EQ(game->m_config.Sampling.sFileAry[1], "save0/tmp/trail01.bin");
    ASSERT_EQ(ReadRaw("save0/tmp/trail01.bin"), ReadRaw("plain.bin"));

    ASSERT_EQ(game->CSeqInit(), 0);
    EXPECT_EQ(game->m_init_status.bLoadFailed[0], 0);
    EXPECT_EQ(game->m_init_status.bLoadFailed[1], 0);
    EXPECT_EQ(game->m_init_status.bIsCpu[2], 0) << "an empty slot races nobody";
    // UpdateInfo copies the engine's records only while this is set; the end of the test checks
    // the opposite.
    game->m_race_running = true;
    vx::CMcPilot pilot;
    // The pilot starts from the engine's machine, so this has to follow a CSeqInit that has set
    // the machine up.
    pilot.SetFirst(*vx::CSeq::pMachine);
    // Minus one means no rest time has been taken yet; the first frame replaces it.
    float firstRest = -1.0f;
    float lastRest = 0.0f;
    float topSpeed = 0.0f;
    int restFalls = 0;
    int speedRises = 0;
    bool someAhead = false;
    for (int frame = 0; frame < 600; ++frame) {
        // CSeqExec advances the engine by one frame, but the play's own copies change only in
        // UpdateInfo.
        ASSERT_EQ(game->CSeqExec(nsToolkit::HeadlessPilotInput(pilot, *vx::CSeq::pMachine, 1.0f)), 0) << frame;
        // Read between CSeqExec and UpdateInfo, these two still show the previous frame, so the
        // counters below compare neighbouring frames.
        float const speedBefore = game->GetSpeed();
        float const restBefore = game->m_info_play.fRestTime;
        game->UpdateInfo();
        ASSERT_TRUE(game->m_info_play_valid && game->m_info_meter_valid && game->m_info_rival_valid) << frame;
        restFalls += game->m_info_play.fRestTime < restBefore ? 1 : 0;
        speedRises += game->GetSpeed() > speedBefore ? 1 : 0;
        if (firstRest < 0.0f) firstRest = game->m_info_play.fRestTime;
        lastRest = game->m_info_play.fRestTime;
        topSpeed = std::max(topSpeed, game->GetSpeed());
        someAhead = someAhead || game->m_info_rival.nAhead > 0;
        EXPECT_FALSE(game->UpdateResult()) << "no result before the goal, frame " << frame;
    }
    EXPECT_LT(lastRest, firstRest);
    // Counting falls and rises over many frames rules out a copy that was refreshed once and then
    // stuck, which the first and last values alone would not.
    EXPECT_GT(restFalls, 100);
    EXPECT_GT(speedRises, 50);
    EXPECT_GT(topSpeed, 30.0f) << "mph";
    EXPECT_TRUE(someAhead);
    // The rev value is a fraction that the own car type scales; 8000 is the factor the tachometer
    // test expects for car types 1 and 8.
    EXPECT_NEAR(game->GetTacho(), game->m_info_meter.fRev * 8000.0f, 1e-3f);
    // The own car plus entries 4 and 5, which are slots 0 and 1.
    for (int entry : {game->OwnEntry(), 4, 5}) {
        SInfoCarDisp disp;
        EXPECT_TRUE(game->m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(entry), &disp)) << entry;
    }
    SInfoCarDisp disp;
    EXPECT_FALSE(game->m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(6), &disp)) << "the empty slot";

    // With no race running the play's copies stay as they are.
    game->m_race_running = false;
    S2DInfoPlay const play = game->m_info_play;
    S2DInfoMeter const meter = game->m_info_meter;
    S2DInfoRival const rival = game->m_info_rival;
    SPlayState const state = game->m_play_state;
    // The engine moves on one more frame after the snapshots, so its records can now differ from
    // the copies and an UpdateInfo that still copied would be seen.
    ASSERT_EQ(game->CSeqExec(nsToolkit::HeadlessPilotInput(pilot, *vx::CSeq::pMachine, 1.0f)), 0);
    // Cleared by hand because a refresh would set it again; finding it still false shows that
    // UpdateInfo did nothing.
    game->m_info_meter_valid = false;
    game->UpdateInfo();
    EXPECT_TRUE(SameBytes(play, game->m_info_play));
    EXPECT_TRUE(SameBytes(meter, game->m_info_meter));
    EXPECT_TRUE(SameBytes(rival, game->m_info_rival));
    EXPECT_TRUE(SameBytes(state, game->m_play_state));
    EXPECT_FALSE(game->m_info_meter_valid);
    EXPECT_FALSE(game->UpdateResult());

    // The recording is looked for only after CSeqEnd, which closes the race.
    EXPECT_EQ(game->CSeqEnd(), 0);
    EXPECT_EQ(std::string(game->m_trail_path.data()), "save0/ghost/trail/own.bin");
    EXPECT_TRUE(fs::exists(game->m_trail_path.data())) << "the own run is recorded";
}

TEST_F(PlayRace, ADamagedStoredTrailRacesAsACpuRivalAndInitReportsItsSlot) {
    RecordTrail("plain.bin");
    std::string damaged = ReadRaw("plain.bin");
    StoreGzipped("ghost/trail/stored.bin", damaged);
    // Cut the stored gzip stream in half inside its framed copies.
    {
        clFileSaveSystem file;
        ASSERT_TRUE(file.open("ghost/trail/stored.bin", "rb"));
        // Seeking to the end and asking for the position gives the length of the stored content as
        // the save system presents it; the second seek goes back to the start for reading.
        file.seek(0, 2);
        std::string packed(static_cast<size_t>(file.tell()), '\0');
        file.seek(0, 0);
        file.read(&packed[0], packed.size(), 1);
        file.close();
        // Half the gzip stream is written back through the save system, so the stored file opens
        // normally and only unpacking it fails.
        packed.resize(packed.size() / 2);
        clFileSaveSystem out;
        ASSERT_TRUE(out.open("ghost/trail/stored.bin", "wb"));
        out.write(packed.data(), packed.size(), 1);
        ASSERT_TRUE(out.close());
    }
    // Slot 3 gives the unpacked name trail03.bin and entry 7, since entry = 4 + slot.
    Slot(3, enGhostDB_PinPlayer, "ghost/trail/stored.bin");
    game->m_record_trail = false;
    game->SetSConfigPlay(false);
    ASSERT_EQ(game->m_config.Sampling.sFileAry[3], "save0/tmp/trail03.bin");
    // A failed load makes CSeqInit return non-zero, but it doesn't stop the race: the frames below
    // still run, with a CPU car in the slot. A caller must read the status to tell which slot
    // failed.
    EXPECT_NE(game->CSeqInit(), 0);
    EXPECT_NE(game->m_init_status.bError, 0) << "the status is kept";
    EXPECT_NE(game->m_init_status.bLoadFailed[3], 0);
    EXPECT_NE(game->m_init_status.bIsCpu[3], 0);
    game->m_race_running = true;
    vx::CMcPilot pilot;
    pilot.SetFirst(*vx::CSeq::pMachine);
    for (int frame = 0; frame < 60; ++frame) {
        ASSERT_EQ(game->CSeqExec(nsToolkit::HeadlessPilotInput(pilot, *vx::CSeq::pMachine, 1.0f)), 0) << frame;
        game->UpdateInfo();
    }
    SInfoCarDisp disp;
    EXPECT_TRUE(game->m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(7), &disp)) << "the CPU rival races";
    game->m_race_running = false;
    EXPECT_EQ(game->CSeqEnd(), 0);
}

// Works without a race, because GetTacho needs only the rev value and the car type. Ids 1 and 8,
// the ends of the tested range, scale by 8000, so 0.5 reads 4000; ids just outside it, 0 and 9,
// and a negative one scale by 10 and read 5.
TEST_F(PlayRace, TheTachometerScaleFollowsTheOwnCarType) {
    struct Case {
        int car;
        float scale;
    };
    game->m_info_meter.fRev = 0.5f;
    for (Case const& c : {Case{0, 10.0f}, Case{1, 8000.0f}, Case{8, 8000.0f}, Case{9, 10.0f}, Case{-2, 10.0f}}) {
        game->m_config.MyCar.CarType.eCarId = static_cast<enGameCarId>(c.car);
        EXPECT_FLOAT_EQ(game->GetTacho(), 0.5f * c.scale) << c.car;
    }
}

}  // namespace

namespace {

// The default ghosts the generator recorded once for this build, raced on every course.
class DefaultGhostRace : public ::testing::Test {
protected:
    DefaultGhostRace() : work(dir.path()) {
        for (char const* sub : {"save0/tmp", "save1/tmp", "save0/ghost/trail", "save1/ghost/trail"}) {
            fs::create_directories(sub);
        }
        // The ghosts' trails are named by paths relative to the working directory, which is now
        // the temporary one; the link makes data/ resolve there without copying the recordings.
        fs::create_directory_symlink(fs::path(GAME_DEFAULT_GHOST_DIR) / "data", "data");
        game = std::make_unique<clGame>();
        ghost = std::make_unique<clGhost>();
        game->SetGhostFileName("ghost/trail/own.bin");
    }
    ~DefaultGhostRace() override {
        ghost.reset();
        clGhost::sm_instance = nullptr;
        game.reset();
        clGame::sm_instance = nullptr;
        // store is a member and outlives this body, so the pointer is cleared while its object
        // still exists.
        clGhostManager::sm_instance = nullptr;
    }

    TempDir dir;
    ScopedWorkingDirectory work;
    // Declared before game and ghost so that the manager is there when they are made and goes
    // after them.
    clGhostManager store;
    std::unique_ptr<clGame> game;
    std::unique_ptr<clGhost> ghost;
};

TEST_F(DefaultGhostRace, SevenDefaultGhostsStartOnEveryCourseWithTheirOwnTrails) {
    for (int course = enGameCourseId_Chicago; course <= enGameCourseId_NewYork; ++course) {
        SCOPED_TRACE(testing::Message() << "course " << course);
        // Mode and course are set first, since the default ghosts are picked for the course of the
        // play.
        game->ClearAll(enGameMode_Single, course);
        ghost->Init();
        ASSERT_EQ(ghost->ExtractCommonDefaultDB(7), 7);
        game->SetSConfigPlay(false);
        ASSERT_EQ(game->CSeqInit(), 0);
        for (int slot = 0; slot < clGhost::SLOTS; ++slot) {
            EXPECT_EQ(game->m_init_status.bLoadFailed[slot], 0) << "slot " << slot;
            // A trail recorded on another course would be flagged here, so this catches a default
            // ghost listed under the wrong course even when its file loads.
            EXPECT_EQ(game->m_init_status.bCourseMismatch[slot], 0) << "slot " << slot;
            EXPECT_EQ(game->m_init_status.bIsCpu[slot], 0) << "slot " << slot;
        }
        // Each course ends its race before the next CSeqInit.
        game->CSeqEnd();
    }
}

}  // namespace

namespace {

TEST_F(DefaultGhostRace, AnEmptyStoreGivesASingleRaceSevenDefaultGhostsWhoseTrailsAllLoad) {
    game->ClearAll(enGameMode_Single, enGameCourseId_London);
    // Nothing has been saved in this temporary store, so the option has to fill all seven slots
    // from the default ghosts.
    ghost->OptionSingle();
    std::vector<int> skills;
    for (int slot = 0; slot < clGhost::SLOTS; ++slot) {
        stGhostExtract const& extract = ghost->m_extract[static_cast<size_t>(slot)];
        skills.push_back(extract.m_skill);
        EXPECT_EQ(extract.m_ghost_db, enGhostDB_Default);
        EXPECT_STREQ(extract.m_photo_file.data(), ghost_defalut_face_list[0].m_path[slot]) << "slot " << slot;
    }
    // The order belongs to the expectation: skills are spread over the slots rather than sorted,
    // and 3 is the one value between 1 and 8 that doesn't occur.
    EXPECT_EQ(skills, (std::vector<int>{8, 6, 4, 2, 1, 7, 5}));
    game->SetSConfigPlay(false);
    ASSERT_EQ(game->CSeqInit(), 0);
    for (int slot = 0; slot < clGhost::SLOTS; ++slot) {
        EXPECT_EQ(game->m_init_status.bLoadFailed[slot], 0) << "slot " << slot;
        EXPECT_EQ(game->m_init_status.bIsCpu[slot], 0) << "slot " << slot;
    }
    game->CSeqEnd();
}

}  // namespace
