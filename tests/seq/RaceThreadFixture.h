#pragma once

// What the race sequences' tests share: the courses' ground files, the scene's managers in a run
// directory of their own, finish paths of a chosen length, the race engine's play state scripted
// frame by frame behind the play state's engine calls (or the engine stepping for real behind the
// script, its samples kept), the link, the application with its fiber slots, a record of the sound
// calls and the scene's steps, and the save trees with a player store that the continue screen
// saves into.
#include "seq/clSeqRaceSingleThread.h"

#include "Zevi/vxCSampler.h"
#include "Zevi/vxCSeq.h"
#include "audio/SNDRecord.h"
#include "common/clImageResourceManager.h"
#include "data/sprite/sprite_data.h"
#include "game/clGameInput.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "network/clNet.h"
#include "seq/util/clRaceScene.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "testmode/clTestMode.h"
#include "toolkit/CameraPathWriter.h"

#include "seq/continue/GhostSaveFixture.h"
#include "seq/util/RaceSceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace nsRaceThreadTest {

using nsRaceSceneTest::clSceneWorld;

// The engine's play state frame by frame, and from which frame its result is fixed.
class clScript : public clGame::clEngineScript {
public:
    std::function<int(int)> state;
    int resultFrom = 0;
    int frame = 0;

    void Exec(clGame& game, clGameInput const&) override {
        game.m_play_state.eState = state(frame);
        game.m_info_play.fCountDown = 9.0f - 0.1f * static_cast<float>(frame);
        ++frame;
    }
    bool Result(clGame&) override { return frame > resultFrom; }
};

// The engine stepping for real under the scripted play state: the trail it records is the one a
// race writes. `samples` are the engine's samples after its last step.
class clRecordingScript : public clScript {
public:
    std::vector<vx::SSampleInfo091028> samples;
    void Exec(clGame& game, clGameInput const& input) override {
        vx::CSeq::Exec(input);
        if (vx::CSeq::pSampler != nullptr) {
            vx::CSampler const& sampler = *vx::CSeq::pSampler;
            samples.assign(sampler.pSampleAry.begin(), sampler.pSampleAry.begin() + sampler.nSampleNum);
        }
        clScript::Exec(game, input);
    }
};

// The trail file at `path` holds the samples the engine recorded, byte for byte (the writer may
// add the sample of its last step).
inline void ExpectTheRecordedTrail(std::vector<vx::SSampleInfo091028> const& recorded, std::string const& path) {
    ASSERT_GT(recorded.size(), 10u) << "the engine recorded the race";
    vx::CSampler read;
    read.SetFileName(path.c_str());
    ASSERT_TRUE(read.Load()) << read.LastError();
    ASSERT_GE(read.nSampleNum, static_cast<int>(recorded.size()));
    EXPECT_LE(read.nSampleNum, static_cast<int>(recorded.size()) + 1);
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        std::uint8_t a[vx::SSampleInfo091028::BYTES];
        std::uint8_t b[vx::SSampleInfo091028::BYTES];
        recorded[i].Serialize(a);
        read.pSampleAry[i].Serialize(b);
        EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << "sample " << i;
    }
}

// Save tree 0 holds exactly one stored trail, and it unpacks (to `scratch`) to the samples the
// engine recorded.
inline void ExpectTheOneStoredTrail(std::vector<vx::SSampleInfo091028> const& recorded, std::string const& scratch) {
    std::vector<std::string> stored;
    for (std::string const& file : nsGhostSaveTest::GhostFiles(0)) {
        if (file.rfind("ghost/trail/", 0) == 0) stored.push_back(file);
    }
    ASSERT_EQ(stored.size(), 1u) << "one trail stored";
    std::string const packed = nsGhostSaveTest::StoredBody(stored.front());
    ASSERT_FALSE(packed.empty());
    std::ofstream(scratch, std::ios::binary) << nsGhostSaveTest::Gunzip(packed);
    ExpectTheRecordedTrail(recorded, scratch);
}

// The cabinet's save trees with a player store, as the continue screen's save finds them.
class clSaveStore {
public:
    clSaveStore() {
        CreateSaveDirectories();
        new clTestMode();
        new clGhostManager();
    }
    ~clSaveStore() {
        clGhostManager::destroyInstance();
        clTestMode::destroyInstance();
    }
    clSaveStore(clSaveStore const&) = delete;
    clSaveStore& operator=(clSaveStore const&) = delete;
};

inline std::vector<std::string>* g_steps = nullptr;
inline void RecordStep(char const* step) {
    if (g_steps != nullptr) g_steps->push_back(step);
}

class RaceThreadFixture : public GLTest {
protected:
    // The courses' ground files, written once: the race installs and releases their layers.
    static void SetUpTestSuite() {
        sm_tracks = std::make_unique<TempDir>();
        sm_written = nsCourseTree::RunStep(sm_tracks->path(), "tracks");
    }
    static void TearDownTestSuite() { sm_tracks.reset(); }

    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(sm_written);
        clAppSystem::create();
        clAppSystem::getInstance()->setFrameRate(60);
        WritePaths(600);
        // A table of cases sets the fixture up again in the same directory.
        std::filesystem::remove(m_dir.file("data/hit"));
        std::filesystem::create_symlink(sm_tracks->file("data/hit"), m_dir.file("data/hit"));
        m_world = std::make_unique<clSceneWorld>(m_dir.path());
        ASSERT_TRUE(m_world->HasGrounds());
        clGame& game = *clGame::getInstance();
        game.ClearAll(enGameMode_Single, enGameCourseId_Chicago);
        game.m_own_pcb = 0;
        game.ClearEntryCar(true);
        game.SetSConfigPlay(true);
        m_script.state = [](int) { return vx::EPlayState_Run; };
        clGame::sm_engine_script = &m_script;
        // The screens after a race load their pictures through the image table.
        clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
        new clNet();
        new clApplication();
        m_sound.clear();
        m_steps.clear();
        g_steps = &m_steps;
        clRaceScene::sm_trace = &RecordStep;
    }
    void TearDown() override {
        clRaceScene::sm_trace = nullptr;
        g_steps = nullptr;
        // The after-race screens the races built: each gets its turn, is killed and reaped.
        clFiberManager& fibers = clApplication::getInstance()->m_fibers;
        for (int pass = 0; pass < 6 && fibers.GetMember() != 0; ++pass) {
            fibers.KillAll();
            fibers.Run();
        }
        EXPECT_EQ(fibers.GetMember(), 0);
        clApplication::destroyInstance();
        clNet::destroyInstance();
        clImageResourceManager::destroyInstance();
        clGame::sm_engine_script = nullptr;
        m_world.reset();
        clAppSystem::destroy();
        GLTest::TearDown();
    }
    void WritePaths(int records) {
        for (char const* file : clSeqRaceSingleThread::FINISH_CAMERA_FILE) {
            std::string const path = m_dir.file(file);
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path, std::ios::binary)
                << nsToolkit::WriteCameraPath(nsToolkit::CircleCameraPath(records, 1.0f, 60, 40, 10, 20, 30));
        }
    }
    void WriteFinishSound(std::string const& cells) {
        std::string const path = m_dir.file(clSeqRaceSingleThread::PARAM_SHEET);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "<<param_data>>\r\nLabel,se_volume,se_pitch,se_lead\r\nRace," << cells
                            << "\r\n<<end_param_data>>\r\n";
    }
    // Runs frames from the start until the loop is left (at most `limit`); the frame (0 first)
    // that left it, -1 when none did. The sound record's stamp is the frame.
    int RunToEnd(clSeqRaceSingleThread& race, int limit) {
        race.Start();
        for (int frame = 0; frame < limit; ++frame) {
            m_sound.setStamp(frame);
            if (race.Frame()) return frame;
        }
        return -1;
    }
    // The frames (stamps) at which one-shot `id` was played.
    std::vector<int> PlayedAt(int id) const {
        std::vector<int> out;
        for (auto const& call : m_sound.calls()) {
            if (call.kind == nsAudio::SNDRecord::ONESHOT_PLAY && call.id == id) out.push_back(call.stamp);
        }
        return out;
    }
    int Steps(std::string const& step) const { return static_cast<int>(std::count(m_steps.begin(), m_steps.end(), step)); }

    static inline std::unique_ptr<TempDir> sm_tracks;
    static inline bool sm_written = false;
    TempDir m_dir;
    std::unique_ptr<clSceneWorld> m_world;
    clScript m_script;
    nsAudio::SNDRecord m_sound;
    std::vector<std::string> m_steps;
};

}  // namespace nsRaceThreadTest
