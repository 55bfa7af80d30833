// The course environment sounds over the sample environment bank and the offline mixer, with the
// course line, the player's car record and the play state set by the tests.
#include "audio/SNDInterface.h"
#include "audio/clAudioControl.h"
#include "audio/clAudioEnvSound.h"
#include "audio/clAudioEnvSoundLine.h"
#include "audio/clAudioEnvSoundPoint.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "support/OfflineSoundFront.h"
#include "support/TempDir.h"
#include "toolkit/ByteWriter.h"
#include "xarnCore/xarnCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nsAudio::clAudioEnvSound;
namespace fs = std::filesystem;

// Builds small set-data files, loads them as a course's sound sources and checks which sources
// play as the car moves. The fixture supplies what the environment sounds read each frame: the
// scene, speed and finish flag from clGame, and the car's position, course point and lap from
// clLineManager. A test normally calls Make() to write and load the sources, At() to place the car
// and Frames() to advance, then reads the emitters and the shared count nsAudio::play_max. That
// count covers only the sources that compete for the four places.
struct stSource {
    uint32_t tone;
    int32_t kind;  // 0 point, 1 line
    clVector3f start;
    clVector3f end;
    float radius;
    float height;
};

// A set-data file: the count (which may claim more or fewer records than follow), then the records.
std::string SetData(std::vector<stSource> const& sources, int32_t count) {
    nsToolkit::clByteWriter w;
    // The header is 12 bytes: the count and two zero words. The count is passed in separately so
    // that it can disagree with the records.
    w.i32(count);
    w.u32(0);
    w.u32(0);
    // Each record takes 48 bytes: tone and kind 8, the two positions 24, radius and height 8, and
    // the closing float and zero word 8. The cut-short case below depends on this size.
    for (stSource const& s : sources) {
        w.u32(s.tone);
        w.i32(s.kind);
        for (float v : {s.start.x, s.start.y, s.start.z, s.end.x, s.end.y, s.end.z}) w.f32(v);
        w.f32(s.radius);
        w.f32(s.height);
        w.f32(1.0f);
        w.u32(0);
    }
    return w.bytes();
}

// A point source uses only its start position, so the end stays at its default. The default radius
// of 10 decides which car positions in the tests count as inside.
stSource Point(uint32_t tone, clVector3f at, float radius = 10.0f, float height = 5.0f) {
    return stSource{tone, 0, at, clVector3f(), radius, height};
}

// Keeps one sound front per test and builds a private course tree in m_dir, where the samples
// appear through a link and the course files are written beside them.
class EnvironmentSounds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(nsAudio::clAudio::getInstance()->isStarted());
        fs::create_directories(fs::path(m_dir.path()) / "data");
        // A link, not a copy: the environment sounds take one root for both samples and course
        // data, and the shared sample tree stays unchanged.
        fs::create_directory_symlink(fs::path(SoundSampleRoot()) / "data/sound", fs::path(m_dir.path()) / "data/sound");
        new clGame();
        game()->m_scene = 21;
        // The player's car is number 3, the same index At() registers its position under; the two
        // must agree or the car's position would not be found.
        game()->m_own_pcb = 3;
        // Well above the 50 that speed-bound sources need, so speed holds nothing back unless a
        // test lowers it.
        game()->m_info_meter.fMph = 100.0f;
        // The line manager must exist before At(), which writes the car's record into it.
        NewLine();
        At(clVector3f(0, 0, 0));
    }
    void TearDown() override {
        // The environment sounds go first, while the sound front still exists: m_front is a member
        // and is destroyed only after TearDown.
        clAudioEnvSound::destroyInstance();
        clLineManager::destroyInstance();
        clGame::destroyInstance();
    }

    // Chicago's course line: ten points along x, point 7 in a tunnel.
    void NewLine() {
        // The files are written once for each test directory; a later call only creates the
        // manager again from them.
        if (!fs::exists(m_dir.file("data/line/line_chicago.bin"))) {
            std::vector<clLineManager::stVector3> points(10);
            for (int i = 0; i < 10; ++i) points[i].x = 10.0f * static_cast<float>(i);
            // SaveLines takes no directory, so the files land under the current one, which is
            // switched to the test's directory for this block.
            ScopedWorkingDirectory const here(m_dir.path());
            fs::create_directories("data/line");
            fs::create_directories("data/csv/map/line");
            ASSERT_TRUE(clLineManager::SaveLines(enGameCourseId_Chicago, points.data(), 10, true));
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the manager below reads it. The range 7,7 marks a single point.
            std::ofstream("data/csv/map/line/line_chicago.csv") << "<<tonnel>>\nStart,End\n7,7\n<<end-tonnel>>\n";
        }
        ScopedWorkingDirectory const here(m_dir.path());
        new clLineManager(enGameCourseId_Chicago);
        ASSERT_EQ(clLineManager::getInstance()->GetAttribute(7), clLineManager::ATTRIBUTE_TUNNEL);
    }
    void WriteCourse(char const* name, std::string const& bytes) {
        std::string const path = m_dir.file(std::string("data/editor/sound_bin_file/ajust_game/") + name + ".bin");
        // An output stream does not create directories, so without this step the write would fail
        // silently.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    clAudioEnvSound& Make(std::vector<stSource> const& chicago) {
        WriteCourse("chicago", SetData(chicago, static_cast<int32_t>(chicago.size())));
        new clAudioEnvSound(m_dir.path());
        // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. The
        // set data has to be on disk before this call.
        EXPECT_TRUE(env().SetStage(enGameCourseId_Chicago));
        return env();
    }
    // The player's car, registered on course-line point `point` of lap `lap`.
    void At(clVector3f pos, int point = 0, int lap = 1) {
        // Position, course point and lap are set independently, so a test can enter the tunnel or
        // start a new lap without moving the car.
        clLineManager::stPoint d;
        d.m_registered = true;
        d.m_point = point;
        d.m_lap = lap;
        d.m_pos[0] = pos.x;
        d.m_pos[1] = pos.y;
        d.m_pos[2] = pos.z;
        clLineManager::getInstance()->setPointData(3, d);
    }
    // Frames of the sound system and the environment sounds.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // The environment sounds act first, so a voice they start or stop is processed by the
            // sound system within the same frame.
            env().Update();
            zvSound2Main(16);
            nsAudio::clAudio::getInstance()->update();
            xarnCoreRenderPeriod();
        }
    }
    static std::vector<bool> Playing() {
        std::vector<bool> playing;
        // The flags keep the order of the records in the set data, which lets a test compare the
        // whole row at once.
        for (auto const& e : env().emitters()) playing.push_back(e->isPlay());
        return playing;
    }
    static clAudioEnvSound& env() { return *clAudioEnvSound::getInstance(); }
    static clGame* game() { return clGame::getInstance(); }

    OfflineSoundFront m_front;
    TempDir m_dir;
};

TEST_F(EnvironmentSounds, TheSetDataGivesOneSourcePerWholeRecordOfAKnownKind) {
    std::vector<stSource> const three = {Point(1, {0, 0, 0}), stSource{2, 2, {}, {}, 5, 5},
                                         stSource{2, 1, {0, 0, 0}, {10, 0, 0}, 5, 5}};
    struct stCase {
        char const* name;
        std::string data;  // "" : no file
        enGameCourseId course;
        bool loaded;
        size_t sources;
    };
    // The three records are of kind 0, 2 and 1, so a full read gives 2 sources. The cut data has
    // 12 + 96 + 20 bytes: two whole records, of which the second is skipped, leaving 1.
    stCase const cases[] = {
        {"kind 2 is skipped, the records after it load", SetData(three, 3), enGameCourseId_London, true, 2},
        {"a count beyond the file reads the whole records only", SetData(three, 1000), enGameCourseId_London, true, 2},
        {"a record cut short is not read", SetData(three, 3).substr(0, 12 + 48 * 2 + 20), enGameCourseId_London, true, 1},
        {"a negative count gives no sources", SetData(three, -4), enGameCourseId_London, true, 0},
        {"a course without a file", "", enGameCourseId_NewYork, false, 0},
        {"a course id outside the list", SetData(three, 3), static_cast<enGameCourseId>(7), false, 0},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case, so a course file from an earlier case cannot be found
        // by a later one.
        TempDir dir;
        if (!c.data.empty()) {
            std::string const path = dir.file("data/editor/sound_bin_file/ajust_game/london.bin");
            fs::create_directories(fs::path(path).parent_path());
            std::ofstream(path, std::ios::binary) << c.data;
        }
        new clAudioEnvSound(dir.path());
        EXPECT_EQ(env().SetStage(c.course), c.loaded);
        EXPECT_EQ(env().emitters().size(), c.sources);
        clAudioEnvSound::destroyInstance();
    }
}

TEST_F(EnvironmentSounds, AtMostFourCountedSourcesPlayAndAFreedPlaceIsTakenInTheSameFrame) {
    Make(std::vector<stSource>(5, Point(1, {0, 0, 0})));
    ASSERT_TRUE(env().bank().isLoaded());
    Frames(1);
    // All five sources are equal and in reach, so the order of the records decides: the first four
    // take the places and the fifth waits.
    EXPECT_EQ(Playing(), (std::vector<bool>{true, true, true, true, false}));
    EXPECT_EQ(nsAudio::play_max, 4);
    zvSound2KeyOff(env().emitters()[0]->requestId());
    Frames(4);
    // The fifth source takes the place in the pass that finds the first one ended. The count is
    // then full again, so the first cannot restart although the car is still in its area.
    EXPECT_EQ(Playing(), (std::vector<bool>{false, true, true, true, true}));
    EXPECT_EQ(nsAudio::play_max, 4) << "the ended source left the count once";
}

TEST_F(EnvironmentSounds, ASourceThatLeavesItsAreaStopsAndLeavesTheCountOnce) {
    Make({Point(2, {0, 0, 0}, 10.0f)});
    Frames(1);
    ASSERT_TRUE(Playing()[0]);
    EXPECT_EQ(nsAudio::play_max, 1);
    At(clVector3f(30, 0, 0));
    // The stop is a key-off, so the voice gets a few frames to end before it is checked.
    Frames(3);
    EXPECT_FALSE(Playing()[0]);
    EXPECT_EQ(nsAudio::play_max, 0);
}

TEST_F(EnvironmentSounds, ASourceFoundEndedOutsideItsAreaLeavesTheCountOnlyOnce) {
    Make({Point(1, {0, 0, 0}), Point(1, {5, 0, 0})});
    Frames(1);
    ASSERT_EQ(nsAudio::play_max, 2);
    zvSound2KeyOff(env().emitters()[0]->requestId());
    // Only the sound system runs here, without Update(), so the voice ends unnoticed. The next
    // Update() then finds the source both ended and out of its area, and the count must drop from
    // 2 to 1, not to 0.
    for (int i = 0; i < 4; ++i) {
        zvSound2Main(16);
        xarnCoreRenderPeriod();
    }
    ASSERT_FALSE(env().emitters()[0]->isPlay());
    // At x = 14 the car is 14 from the first source and 9 from the second, both with a radius of
    // 10.
    At(clVector3f(14, 0, 0));  // out of the first source's area, still in the second's
    Frames(1);
    EXPECT_EQ(Playing(), (std::vector<bool>{false, true}));
    EXPECT_EQ(nsAudio::play_max, 1);
}

TEST_F(EnvironmentSounds, AOnceSourcePlaysAgainOnlyAfterTheLapChanges) {
    Make({Point(10, {0, 0, 0})});
    Frames(1);
    EXPECT_TRUE(env().emitters()[0]->isPlayed());
    zvSound2KeyOff(env().emitters()[0]->requestId());
    At(clVector3f(50, 0, 0));
    // Long enough for the voice to end while the car is away, so a start after the return would be
    // a new one.
    Frames(6);
    At(clVector3f(0, 0, 0));
    Frames(2);
    EXPECT_FALSE(Playing()[0]) << "left and came back in the same lap";
    // Only the lap changes here; the new lap is what clears the played mark.
    At(clVector3f(0, 0, 0), 0, 2);
    Frames(1);
    EXPECT_TRUE(Playing()[0]) << "the next lap";
    EXPECT_EQ(env().lap(), 2);
}

TEST_F(EnvironmentSounds, ASourceThatNeedsSpeedStartsAt50AndIsNotStoppedWhenTheCarSlowsOrLeaves) {
    Make({Point(11, {0, 0, 0})});
    game()->m_info_meter.fMph = 49.9f;
    Frames(2);
    EXPECT_FALSE(Playing()[0]);
    // The limit itself is enough: 49.9 does not start the source and 50.0 does.
    game()->m_info_meter.fMph = 50.0f;
    Frames(1);
    EXPECT_TRUE(Playing()[0]);
    game()->m_info_meter.fMph = 10.0f;
    At(clVector3f(100, 0, 0));
    Frames(2);
    EXPECT_TRUE(Playing()[0]);
    EXPECT_EQ(nsAudio::play_max, 0) << "not counted";
}

TEST_F(EnvironmentSounds, APointStartsWithinItsHeightBandAndALineWithinItsHorizontalDistance) {
    // Built directly, without a course, to check the geometry alone. The line ends at y = 50,
    // which must make no difference to its start check.
    nsAudio::clAudioEnvSoundPoint point(clVector3f(0, 10, 0), 5.0f, 1, 5.0f);
    nsAudio::clAudioEnvSoundLine line(clVector3f(0, 0, 0), clVector3f(10, 50, 0), 2.0f, 2, 0.0f);
    struct stCase {
        clVector3f ref;
        bool pointStarts;
        bool lineStarts;
    };
    // The point's band reaches slightly below its own height of 10 (9.95 starts, 9.85 does not)
    // and up to 15 inclusive. Its radius is horizontal: (4, 3) is exactly 5 away and starts, while
    // (5, 1.9) is about 5.35 away. Past the ends, the line measures from the end point, so x = 12
    // is 2 away and starts, while 12.1 does not.
    stCase const cases[] = {
        {{0, 9.95f, 0}, true, true},   {{0, 9.85f, 0}, false, true}, {{0, 15.0f, 0}, true, true},
        {{0, 15.01f, 0}, false, true}, {{4, 12, 3}, true, false},    {{5, 12, 1.9f}, false, true},
        {{-2.1f, 0, 0}, false, false}, {{12, 99, 0}, false, true},   {{12.1f, 0, 0}, false, false},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(std::to_string(c.ref.x) + " " + std::to_string(c.ref.y) + " " + std::to_string(c.ref.z));
        EXPECT_EQ(point.CheckStart(c.ref, 5.0f, 5.0f), c.pointStarts);
        // CheckEnd is the exact opposite of CheckStart, so there is no margin in which a source
        // neither starts nor stops.
        EXPECT_EQ(point.CheckEnd(c.ref, 5.0f, 5.0f), !c.pointStarts);
        EXPECT_EQ(line.CheckStart(c.ref, 2.0f, 0.0f), c.lineStarts);
        EXPECT_EQ(line.CheckEnd(c.ref, 2.0f, 0.0f), !c.lineStarts);
    }
    // The distance itself includes height: 3 up and 4 aside give 5. Ignoring the height is
    // therefore done by the start check.
    EXPECT_FLOAT_EQ(nsAudio::clAudioEnvSoundLine::CalcLineLength({5, 3, 4}, {0, 0, 0}, {10, 0, 0}), 5.0f);
}

TEST_F(EnvironmentSounds, TheFinishStopsEverySourceAndNothingStartsAgainInThatRace) {
    // Tone 11 is included because leaving its area does not stop it, yet the finish must. The
    // third source is out of reach at x = 60 and has not played.
    Make({Point(1, {0, 0, 0}), Point(11, {0, 0, 0}), Point(3, {60, 0, 0})});
    Frames(1);
    EXPECT_EQ(Playing(), (std::vector<bool>{true, true, false}));
    game()->m_finish = true;
    Frames(3);
    EXPECT_EQ(Playing(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(env().isStopped());
    // The car is now at the third source, which would start here if the finish did not block new
    // starts.
    At(clVector3f(60, 0, 0));
    Frames(2);
    EXPECT_EQ(Playing(), (std::vector<bool>{false, false, false}));
    game()->m_finish = false;
    env().Reset();
    EXPECT_FALSE(env().isStopped());
    EXPECT_TRUE(env().emitters().empty());
}

TEST_F(EnvironmentSounds, EnteringAndLeavingATunnelSwitchesTheReverbOnceEach) {
    Make({});
    nsAudio::SNDLoopInitialize(0, 0, 0);
    nsAudio::SNDPlayAir();
    // A function and not a stored value, since each restart writes a new id into the slot.
    auto const loopId = [] { return nsAudio::clAudioDataManage::ms_workLoop[nsAudio::CAR_SOUND_AIR].id; };
    uint32_t const outside = loopId();
    // The position stays the same; only the course point changes, so the tunnel is found by the
    // point's attribute.
    At(clVector3f(0, 0, 0), 7);
    Frames(1);
    EXPECT_TRUE(nsAudio::clAudio::audioControl->isReverb());
    uint32_t const inside = loopId();
    EXPECT_NE(inside, outside) << "the loop restarted from the reverb bank";
    Frames(3);
    EXPECT_EQ(loopId(), inside) << "switched once";
    At(clVector3f(0, 0, 0), 8);
    Frames(3);
    EXPECT_FALSE(nsAudio::clAudio::audioControl->isReverb());
    EXPECT_NE(loopId(), inside);
    EXPECT_TRUE(nsAudio::SNDLoopIsPlaying(nsAudio::CAR_SOUND_AIR));
}

TEST_F(EnvironmentSounds, TheAttractReplayLoadsAndPlaysNothing) {
    WriteCourse("chicago", SetData({Point(1, {0, 0, 0})}, 1));
    // Made by hand instead of through Make(), because the replay flag has to be set between the
    // construction and SetStage().
    new clAudioEnvSound(m_dir.path());
    game()->m_attract_replay = true;
    EXPECT_TRUE(env().SetStage(enGameCourseId_Chicago));
    EXPECT_TRUE(env().emitters().empty());
    game()->m_attract_replay = false;
    ASSERT_TRUE(env().SetStage(enGameCourseId_Chicago));
    // Setting the flag after a normal load checks the second barrier: loaded sources stay silent
    // in Update() as well.
    game()->m_attract_replay = true;
    Frames(2);
    EXPECT_EQ(Playing(), std::vector<bool>{false});
}

TEST_F(EnvironmentSounds, ARefusedKeyOnNeitherCountsNorUsesUpTheSource) {
    Make(std::vector<stSource>(5, Point(99, {0, 0, 0})));  // the bank has no tone 99
    // Several frames, so refused starts are repeated. If each took a place, the five sources would
    // have filled the count.
    Frames(3);
    EXPECT_EQ(nsAudio::play_max, 0);
    for (auto const& e : env().emitters()) EXPECT_FALSE(e->isPlayed());
}

TEST_F(EnvironmentSounds, WithoutARunningSoundSystemNothingIsLoadedOrPlayed) {
    nsAudio::clAudio::destroyInstance();
    WriteCourse("chicago", SetData({Point(1, {0, 0, 0})}, 1));
    new clAudioEnvSound(m_dir.path());
    EXPECT_FALSE(env().bank().isLoaded());
    EXPECT_TRUE(env().SetStage(enGameCourseId_Chicago));
    env().Update();
    // The source exists without a sound system, since the set data loads independently of the
    // bank; only the voice is absent, so its request id stays 0.
    EXPECT_EQ(env().emitters()[0]->requestId(), 0u);
    clAudioEnvSound::destroyInstance();
}

TEST_F(EnvironmentSounds, OutsideARaceSceneOrWithoutACourseLineNothingPlays) {
    Make({Point(1, {0, 0, 0})});
    game()->m_scene = 12;
    Frames(2);
    EXPECT_FALSE(Playing()[0]);
    // Scene 22 allows playing just as 21 does, as the last check shows, so the silence that
    // follows comes from the absent line manager alone.
    game()->m_scene = 22;
    clLineManager::destroyInstance();
    Frames(2);
    EXPECT_FALSE(Playing()[0]);
    NewLine();
    // The car's record went with the old manager, so the car has to be registered again before a
    // source can start.
    At(clVector3f(0, 0, 0));
    Frames(1);
    EXPECT_TRUE(Playing()[0]);
}

}  // namespace
