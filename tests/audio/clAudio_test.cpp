/*
 * Exercises the clAudio sound front: how it starts from its configuration files, how operator
 * levels 0 to 15 become bus volumes in decibels, and what it answers after a failed start. The
 * tests write a data folder, build the front over it, and read the results back from the front and
 * the middleware's buses. Master and attract levels go through a table that loadVolumeCSVData()
 * reads once the front has started; music, effects, engine and voice levels work without it. The
 * front is a single shared instance, so it is destroyed before the next one is built.
 */
#include "audio/clAudio.h"
#include "audio/SNDInterface.h"

#include "support/TempDir.h"
#include "toolkit/SoundConfigWriter.h"
#include "zvSound2/common/zvSound2.h"
#include "zvSound2/common/zvSound2Bus.h"
#include "zvSound2/common/zvSound2Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using nsAudio::clAudio;

void WriteFile(std::string const& path, std::string const& contents) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read straight away. Binary mode keeps the configuration bytes unchanged.
    std::ofstream(path, std::ios::binary) << contents;
}

// Eleven buses, every one straight to bus 0, so that the front's buses 1..10 exist.
std::string SystemConfig() {
    nsToolkit::stSoundConfig c;
    c.buses.assign(11, nsToolkit::stSoundConfig::stBus{0, 0.0f, 0.0f, 0});
    // Bus 0 is the end of the chain; left at the assigned value it would feed itself.
    c.buses[0].next = -1;
    c.fxBuses = {{0, -90.0f, -1}};
    c.groups = {{192, 0}};
    c.outputModes = {{-30, 30, 0, 0, -110, 110, 0, 0}};
    return nsToolkit::WriteSoundConfig(c);
}

// Level n of the total-volume table is n - 15 dB, so that every level is told apart.
std::string TotalVolumeCsv() {
    // The section marker is followed by a row of column names, and the decibel column is found by
    // its name. The comment row above the marker lies outside the section.
    std::string csv = "comment,,\n<<volume>>,,\n,name,decibel\n";
    for (int level = 0; level < 16; ++level) {
        csv += ",vol_" + std::to_string(level) + "," + std::to_string(level - 15) + "\n";
    }
    return csv + "<<end_volume>>,,\n";
}

// A data folder holding what the front reads; the front is built over the offline mixer.
class SoundFront : public ::testing::Test {
protected:
    SoundFront() { _zvSound2SetOfflineMixing(true); }
    ~SoundFront() override {
        // The front goes first, while the mixing mode it was started under is still set.
        clAudio::destroyInstance();
        _zvSound2SetOfflineMixing(false);
    }

    void WriteData(bool with3D = true) {
        WriteFile(m_Dir.file("data/sound/sample/config.bin"), SystemConfig());
        if (with3D) WriteFile(m_Dir.file("data/sound/sample/config_3d.bin"), nsToolkit::WriteSound3DConfig({}));
        WriteFile(m_Dir.file("data/csv/sound/total_volume.csv"), TotalVolumeCsv());
    }

    clAudio& Start() {
        // The constructor registers the new object as the instance, so the pointer is not lost;
        // destroyInstance() releases it.
        new clAudio(m_Dir.path());
        return *clAudio::getInstance();
    }

    TempDir m_Dir;
};

TEST_F(SoundFront, StartsFromBothConfigurationsAndReadsTheTotalVolumeTable) {
    WriteData();
    clAudio& audio = Start();
    ASSERT_TRUE(audio.isStarted());
    EXPECT_TRUE(audio.loadVolumeCSVData());
    EXPECT_EQ(audio.totalVolumeDecibel(0), -15);
    EXPECT_EQ(audio.totalVolumeDecibel(12), -3);
    EXPECT_EQ(audio.totalVolumeDecibel(15), 0);
}

TEST_F(SoundFront, AFailedStartShutsTheMiddlewareDownAndEveryCallDoesNothing) {
    struct stCase {
        char const* name;
        bool systemConfig;
        bool config3D;
        char const* message;
    };
    stCase const cases[] = {
        {"no config.bin", false, false, "[clAudio] failed to init zvSount2\n[clAudio] quit zvSound2\n"},
        {"no config_3d.bin", true, false, "[clAudio] failed to init zvSount2_3D\n[clAudio] quit zvSound2\n"},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so that no file from one case can help the other to
        // start.
        TempDir dir;
        if (c.systemConfig) WriteFile(dir.file("data/sound/sample/config.bin"), SystemConfig());
        // The table is present in both cases, so the false from loadVolumeCSVData() below comes
        // from the failed start and not from a missing file.
        WriteFile(dir.file("data/csv/sound/total_volume.csv"), TotalVolumeCsv());
        testing::internal::CaptureStdout();
        new clAudio(dir.path());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        clAudio& audio = *clAudio::getInstance();
        EXPECT_FALSE(audio.isStarted());
        // The middleware was shut down again: a configuration now starts it afresh.
        std::string const config = SystemConfig();
        EXPECT_EQ(zvSound2Init(config.data(), config.size()), ZVD_SOUND2_OK);
        // Undoes the start made by the check above, so that the next case begins with the
        // middleware stopped.
        zvSound2Quit();

        audio.update();
        EXPECT_EQ(audio.setMasterVolume(3, true), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
        EXPECT_EQ(audio.setSeVolume(0), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
        EXPECT_FALSE(audio.loadVolumeCSVData());
        EXPECT_FALSE(audio.isPlayCoinZeroVolume());
        // The refused setMasterVolume(3, true) has left the start level of 1 in place.
        EXPECT_EQ(audio.gameLevel(), 1);
        // Needed inside the loop, because the next pass builds another instance.
        clAudio::destroyInstance();
    }
}

TEST_F(SoundFront, AnAlreadyStartedMiddlewareCountsAsAStart) {
    WriteData();
    std::string const config = SystemConfig();
    // The front's own attempt now meets a running middleware, and it has to take that as success.
    ASSERT_EQ(zvSound2Init(config.data(), config.size()), ZVD_SOUND2_OK);
    EXPECT_TRUE(Start().isStarted());
}

TEST_F(SoundFront, GameAndAttractLevelsDriveTheMasterAndSwitchBuses) {
    WriteData();
    clAudio& audio = Start();
    ASSERT_TRUE(audio.loadVolumeCSVData());
    // 99 is a marker that no table level produces; while bus 10 still reads 99, the front has not
    // written to it.
    zvSound2BusSetVol(10, 99.0f);

    // Level 12 is 12 - 15 = -3 dB. With false, the game level reaches bus 8 alone and the type
    // stays attract; with true, as below, it also goes to bus 10 and the type becomes game.
    EXPECT_EQ(audio.setMasterVolume(12, false), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(8), -3.0f);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(10), 99.0f);
    EXPECT_EQ(audio.volumeType(), nsAudio::VOLUME_TYPE_ATTRACT);

    EXPECT_EQ(audio.setMasterVolume(12, true), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(10), -3.0f);
    EXPECT_EQ(audio.volumeType(), nsAudio::VOLUME_TYPE_GAME);

    // An attract level kept for later changes no bus until the attract type is switched on.
    EXPECT_EQ(audio.setAttractVolume(5, false), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(10), -3.0f);
    EXPECT_EQ(audio.switchVolumeType(nsAudio::VOLUME_TYPE_ATTRACT), ZVD_SOUND2_OK);
    // The attract level kept above takes effect now: 5 - 15 = -10 dB. Bus 8 keeps following the
    // game level.
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(10), -10.0f);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(8), -3.0f);

    // 2 is neither the attract nor the game type. The call still succeeds, and bus 10 drops to -15
    // dB, the table's value for level 0.
    EXPECT_EQ(audio.switchVolumeType(static_cast<nsAudio::emVolumeType>(2)), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(10), -15.0f);

    EXPECT_EQ(audio.setAttractVolume(7, true), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(10), -8.0f);
    EXPECT_EQ(audio.volumeType(), nsAudio::VOLUME_TYPE_ATTRACT);
}

TEST_F(SoundFront, MusicEffectsEngineAndVoiceLevelsFollowTheirStepTables) {
    WriteData();
    clAudio& audio = Start();
    struct stCase {
        int level;
        float bgm, se, engine, voice;
    };
    // The columns are level, music, effects, engine and voice. Level 0 is -90 dB throughout, and
    // from level 10 upwards a step adds 2 dB: music goes from -4 at 10 to 6 at 15. No CSV table is
    // loaded, so these values do not come from it.
    stCase const cases[] = {
        {0, -90, -90, -90, -90}, {1, -30, -30, -34, -18}, {10, -4, -2, -6, 0},
        {11, -2, 0, -4, 2},      {12, 0, 2, -2, 4},       {15, 6, 8, 4, 10},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(audio.setBgmVolume(c.level), ZVD_SOUND2_OK);
        EXPECT_EQ(audio.setSeVolume(c.level), ZVD_SOUND2_OK);
        EXPECT_EQ(audio.setEngineVolume(c.level), ZVD_SOUND2_OK);
        EXPECT_EQ(audio.setVoiceVolume(c.level), ZVD_SOUND2_OK);
        EXPECT_FLOAT_EQ(zvSound2BusGetVol(1), c.bgm);
        EXPECT_FLOAT_EQ(zvSound2BusGetVol(2), c.se);
        // The effects level drives two buses, 2 and 7, which have to stay equal.
        EXPECT_FLOAT_EQ(zvSound2BusGetVol(7), c.se);
        EXPECT_FLOAT_EQ(zvSound2BusGetVol(5), c.engine);
        EXPECT_FLOAT_EQ(zvSound2BusGetVol(3), c.voice);
    }
}

TEST_F(SoundFront, LevelsOutsideTheOperatorRangeAreRefusedAndChangeNothing) {
    WriteData();
    clAudio& audio = Start();
    ASSERT_TRUE(audio.loadVolumeCSVData());
    ASSERT_EQ(audio.setMasterVolume(4, true), ZVD_SOUND2_OK);
    ASSERT_EQ(audio.setBgmVolume(12), ZVD_SOUND2_OK);
    // -1 and 16 are the nearest values outside 0 to 15; 1000 lies far beyond.
    for (int const level : {-1, 16, 1000}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(audio.setMasterVolume(level, true), ZVD_SOUND2_NG);
        EXPECT_EQ(audio.setAttractVolume(level, true), ZVD_SOUND2_NG);
        EXPECT_EQ(audio.setBgmVolume(level), ZVD_SOUND2_NG);
        EXPECT_EQ(audio.setSeVolume(level), ZVD_SOUND2_NG);
        EXPECT_EQ(audio.setEngineVolume(level), ZVD_SOUND2_NG);
        EXPECT_EQ(audio.setVoiceVolume(level), ZVD_SOUND2_NG);
    }
    EXPECT_EQ(audio.gameLevel(), 4);
    EXPECT_EQ(audio.attractLevel(), 1);
    // Still the accepted level 4: 4 - 15 = -11 dB. The attract level was never set successfully
    // and keeps its start value of 1.
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(8), -11.0f);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(1), 0.0f);
}

TEST_F(SoundFront, TheCoinSoundIsQuietWhileEffectsOrTheGameLevelAreZero) {
    WriteData();
    clAudio& audio = Start();
    EXPECT_FALSE(audio.isPlayCoinZeroVolume());
    audio.setSeVolume(0);
    EXPECT_TRUE(audio.isPlayCoinZeroVolume());
    audio.setSeVolume(3);
    EXPECT_FALSE(audio.isPlayCoinZeroVolume());
    // Effects are at 3 by now, so the result below comes from the game level alone.
    audio.setMasterVolume(0, false);
    EXPECT_TRUE(audio.isPlayCoinZeroVolume());
}

TEST_F(SoundFront, TheTotalVolumeTableToleratesMissingRowsColumnsAndFile) {
    WriteData();
    clAudio& audio = Start();
    // No "decibel" column: every level reads 0 dB.
    WriteFile(m_Dir.file("data/csv/sound/total_volume.csv"), "<<volume>>\n,vol_3,-7\n<<end_volume>>\n");
    EXPECT_TRUE(audio.loadVolumeCSVData());
    EXPECT_EQ(audio.totalVolumeDecibel(3), 0);

    // Only level 3 listed; rows after the section end are not read.
    WriteFile(m_Dir.file("data/csv/sound/total_volume.csv"),
              "x,vol_4,-20\n<<volume>>,,\n,name,decibel\n,vol_3,-7\n<<end_volume>>\n");
    EXPECT_TRUE(audio.loadVolumeCSVData());
    EXPECT_EQ(audio.totalVolumeDecibel(3), -7);
    // The vol_4 row stands before the section marker, so its -20 is ignored and the unlisted level
    // reads 0.
    EXPECT_EQ(audio.totalVolumeDecibel(4), 0);

    std::filesystem::remove(m_Dir.file("data/csv/sound/total_volume.csv"));
    EXPECT_FALSE(audio.loadVolumeCSVData());
    // A failed load leaves the table as it was: level 3 keeps the -7 read from the previous file.
    EXPECT_EQ(audio.totalVolumeDecibel(3), -7);
}

}  // namespace

namespace {

TEST_F(SoundFront, TheVolumeCallsReachTheStartedFrontOnly) {
    EXPECT_EQ(nsAudio::SNDSetBgmVolume(12), ZVD_SOUND2_ERROR_NOT_INITIALIZED);  // no front
    EXPECT_FALSE(nsAudio::SNDLoadVolumeCSVData());

    WriteData();
    Start();
    EXPECT_TRUE(nsAudio::SNDLoadVolumeCSVData());
    EXPECT_EQ(nsAudio::SNDSetBgmVolume(1), ZVD_SOUND2_OK);
    EXPECT_EQ(nsAudio::SNDSetSeVolume(1), ZVD_SOUND2_OK);
    EXPECT_EQ(nsAudio::SNDSetEngineVolume(1), ZVD_SOUND2_OK);
    EXPECT_EQ(nsAudio::SNDSetVoiceVolume(1), ZVD_SOUND2_OK);
    // With false, level 2 puts 2 - 15 = -13 dB on bus 8 but leaves bus 10 alone; the switch to the
    // game type below carries it there.
    EXPECT_EQ(nsAudio::SNDSetMasterVolume(2, false), ZVD_SOUND2_OK);
    EXPECT_EQ(nsAudio::SNDSwitchVolumeType(nsAudio::VOLUME_TYPE_GAME), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(1), -30.0f);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(7), -30.0f);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(5), -34.0f);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(3), -18.0f);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(8), -13.0f);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(10), -13.0f);
}

// Unlike the case without a front, an instance does exist here and still answers gameLevel(). The
// SND calls therefore depend on whether it started, not just on its presence.
TEST_F(SoundFront, TheVolumeCallsDoNothingAfterAFailedStart) {
    testing::internal::CaptureStdout();
    Start();  // empty data folder
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(nsAudio::SNDSetMasterVolume(3, true), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(nsAudio::SNDSwitchVolumeType(nsAudio::VOLUME_TYPE_GAME), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
    EXPECT_FALSE(nsAudio::SNDLoadVolumeCSVData());
    EXPECT_EQ(nsAudio::clAudio::getInstance()->gameLevel(), 1);
}

}  // namespace
