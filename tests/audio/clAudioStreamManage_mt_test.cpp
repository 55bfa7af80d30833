/*
 * Tests the music stream at two levels: clAudioStreamManage over an offline middleware, and the
 * SND calls through the clAudio front. A piece is either played at once, or readied first and
 * started later by go or by the frame update. The reader works on its own thread, so the tests
 * poll with WaitFor where they depend on it, while the manager's updates run when a test calls
 * them. Data files go into a temporary folder, and both fixtures undo their process-wide settings
 * afterwards.
 */
#include "audio/clAudio.h"
#include "audio/clAudioStreamManage.h"
#include "audio/SNDInterface.h"
#include "MusicBanks.h"

#include "support/TempDir.h"
#include "toolkit/SoundConfigWriter.h"
#include "xarnCore/xarnCore.h"
#include "zvSound2/common/MiddlewareFixture.h"
#include "zvSound2/common/StreamTestFiles.h"
#include "zvSound2/common/zvSound2Stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using nsAudio::SND_CTRL_KEEP;
using nsAudio::SND_CTRL_RESTART;
using nsAudio::SND_READY_AUTO;
using nsAudio::SND_READY_WAIT_GO;
using nsStreamTest::WaitFor;

void WriteMusicBank(TempDir const& dir) {
    std::filesystem::create_directories(dir.file("data/sound/sample"));
    // The bank holds tones 0 to BGM_TYPE_NUM - 1, which makes BGM_TYPE_NUM itself the first tone
    // it lacks.
    nsStreamTest::WriteBytes(dir.file("data/sound/sample/BGM.zvb"), nsMusicTest::ConstantMusicBank(BGM_TYPE_NUM, 4800));
}

int32_t Status() { return zvSound2StreamGetStatus(0); }
// Polls, because a status can change some time after the call that asked for it.
bool StatusIs(int32_t status) {
    return WaitFor([status] { return Status() == status; });
}

// The music manager over the offline middleware, playing a bank of a piece per music tone.
class MusicStream : public ::testing::Test {
protected:
    MusicStream() {
        setenv("ALTHMAN_PIPE", m_Dir.file("no-daemon").c_str(), 1);
        WriteMusicBank(m_Dir);
    }
    ~MusicStream() override {
        // The manager has to go while the middleware and the data folder still exist; those
        // members are destroyed after this body has run.
        m_Music.reset();
        // The environment belongs to the whole process, so a value left here would reach later
        // tests.
        unsetenv("ALTHMAN_PIPE");
    }
    void SetUp() override {
        // Checked here and not in the constructor, because a fatal gtest assertion has to return
        // from a void function.
        ASSERT_EQ(m_Middleware.InitResult(), ZVD_SOUND2_OK);
        clAudioStreamManage::initialize();
        m_Music = std::make_unique<clAudioStreamManage>(m_Dir.path());
    }
    // A frame: one period mixed, then the manager's update.
    int32_t Frame() {
        // Mixing comes first, so that the update sees the stream as this period left it. The
        // update's error code is passed on to the caller.
        xarnCoreRenderPeriod();
        return m_Music->update();
    }
    // Frames until the readied piece reports ready (it is then started or waits for go).
    void FramesUntilReady() {
        // The condition itself runs the frames: the manager notices a ready piece in update(), so
        // waiting without frames would not move it on.
        ASSERT_TRUE(WaitFor([this] {
            Frame();
            // A piece waiting for go ends the loop through readyReached(). One that starts by
            // itself is no longer pending after that same frame, which the second half catches.
            return m_Music->readyReached() || !m_Music->readyPending();
        }));
    }

    TempDir m_Dir;
    nsMiddlewareTest::Middleware m_Middleware;
    std::unique_ptr<clAudioStreamManage> m_Music;
};

TEST_F(MusicStream, PlayingTheCurrentPieceWithKeepDoesNothingAndRestartStartsItAgain) {
    m_Music->play(3, SND_CTRL_RESTART);
    EXPECT_EQ(m_Music->currentTone(), 3);
    ASSERT_TRUE(StatusIs(CzvSound2Stream::STATUS_PLAYING));
    // The piece ends (here: stopped underneath the manager); it stays the current one.
    zvSound2StreamStop(0);
    ASSERT_TRUE(StatusIs(CzvSound2Stream::STATUS_IDLE));

    // Keep compares the tone with the manager's current one and does not look at the stream: tone
    // 3 is still current, so the idle stream stays idle.
    m_Music->play(3, SND_CTRL_KEEP);
    EXPECT_EQ(Status(), CzvSound2Stream::STATUS_IDLE);
    m_Music->play(3, 200, SND_CTRL_KEEP);
    EXPECT_EQ(Status(), CzvSound2Stream::STATUS_IDLE);
    m_Music->play(3, SND_CTRL_RESTART);
    EXPECT_TRUE(StatusIs(CzvSound2Stream::STATUS_PLAYING));

    // Another piece with keep replaces the one playing.
    m_Music->play(4, 200, SND_CTRL_KEEP);
    EXPECT_EQ(m_Music->currentTone(), 4);
    EXPECT_TRUE(StatusIs(CzvSound2Stream::STATUS_PLAYING));
    // The 200 ms given to play() become a fade-in on the newly started piece.
    EXPECT_EQ(_zvSound2StreamGet(0)->GetFadeMode(), CzvSound2Stream::FADE_IN);

    // Stop forgets the piece, so that keep starts it again.
    EXPECT_EQ(m_Music->stop(), ZVD_SOUND2_OK);
    EXPECT_EQ(m_Music->currentTone(), -1);
    ASSERT_TRUE(StatusIs(CzvSound2Stream::STATUS_IDLE));
    m_Music->play(4, SND_CTRL_KEEP);
    EXPECT_TRUE(StatusIs(CzvSound2Stream::STATUS_PLAYING));
}

TEST_F(MusicStream, AReadiedPieceWaitsForGoAndGoStartsItWithOrWithoutFade) {
    struct stCase {
        int fadeMs;
        int32_t fadeMode;
        int32_t fadePeriods;
    };
    // Fade lengths are counted in whole mixing periods: 256 frames at 48 kHz last 5.333 ms, so 60
    // ms is 11.25 periods and is cut to 11.
    stCase const cases[] = {{0, CzvSound2Stream::FADE_NONE, 0}, {60, CzvSound2Stream::FADE_IN, 11}};
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.fadeMs);
        // On the second pass the piece from the first is still playing; ready() stops it before
        // preparing the new one.
        EXPECT_EQ(m_Music->ready(5, SND_READY_WAIT_GO), ZVD_SOUND2_OK);
        FramesUntilReady();
        // Several updates after the ready state show that waiting for go holds over time and not
        // just for one frame.
        for (int f = 0; f < 5; ++f) Frame();
        EXPECT_TRUE(m_Music->readyPending());
        EXPECT_EQ(Status(), CzvSound2Stream::STATUS_READY) << "frames do not start it";

        EXPECT_EQ(m_Music->go(c.fadeMs), 0);
        EXPECT_EQ(Status(), CzvSound2Stream::STATUS_PLAYING);
        EXPECT_FALSE(m_Music->readyPending());
        CzvSound2Stream const& s = *_zvSound2StreamGet(0);
        EXPECT_EQ(s.GetFadeMode(), c.fadeMode);
        // A faded start begins at silence, 0.0, and one without a fade at full level, 1.0. The
        // frames that follow bring both to 1.0.
        EXPECT_EQ(s.GetFadeProgVol(), c.fadeMs > 0 ? 0.0f : 1.0f);
        for (int32_t p = 0; p < c.fadePeriods; ++p) Frame();
        EXPECT_EQ(s.GetFadeProgVol(), 1.0f);
    }
}

TEST_F(MusicStream, AGoBeforeThePieceIsReadyStartsItWithoutFadeOnTheFirstReadyFrame) {
    m_Music->ready(5, SND_READY_WAIT_GO);
    EXPECT_EQ(m_Music->go(60), 0);
    // Nothing can be started yet, so go() turns the waiting start into an automatic one and
    // returns 0. The update that first sees the piece ready then starts it, and the 60 ms play no
    // part in that.
    EXPECT_EQ(m_Music->startMode(), SND_READY_AUTO);
    EXPECT_TRUE(m_Music->readyPending());
    FramesUntilReady();
    EXPECT_FALSE(m_Music->readyPending());
    EXPECT_EQ(Status(), CzvSound2Stream::STATUS_PLAYING);
    EXPECT_EQ(_zvSound2StreamGet(0)->GetFadeMode(), CzvSound2Stream::FADE_NONE) << "the fade time is dropped";
}

TEST_F(MusicStream, APieceReadiedToStartByItselfStartsOnTheFirstReadyFrame) {
    m_Music->ready(7, SND_READY_AUTO);
    // The reader may finish before this line runs, so both the waiting and the ready state are
    // right here.
    EXPECT_TRUE(m_Music->isReadyWait() || m_Music->isReady());
    FramesUntilReady();
    EXPECT_EQ(Status(), CzvSound2Stream::STATUS_PLAYING);
    EXPECT_TRUE(m_Music->isPlaying(0));
    EXPECT_FALSE(m_Music->isIdle());

    // A new ready stops what plays first.
    m_Music->ready(8, SND_READY_WAIT_GO);
    FramesUntilReady();
    // Tone 7 was playing; READY shows that it was stopped and that tone 8 now waits for go.
    EXPECT_EQ(Status(), CzvSound2Stream::STATUS_READY);
    EXPECT_EQ(m_Music->currentTone(), 8);
}

TEST_F(MusicStream, APieceTheBankDoesNotHoldIsReportedByReadyOrTheFrameUpdate) {
    testing::internal::CaptureStdout();
    // The reader finds the tone missing on its own thread: ready itself or a later frame reports it.
    int32_t error = m_Music->ready(BGM_TYPE_NUM, SND_READY_AUTO);
    EXPECT_TRUE(WaitFor([&] {
        // Frames stop once an error has been seen, so that a later update cannot overwrite the
        // first code.
        if (error == ZVD_SOUND2_OK) error = Frame();
        return error != ZVD_SOUND2_OK;
    }));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, ZVD_SOUND2_ERROR_STREAM_INVALID_TONE_NO);
    EXPECT_TRUE(WaitFor([this] { return m_Music->isIdle(); })) << "the reader ends the attempt";
}

TEST_F(MusicStream, PauseFadeAndReleaseReachTheStream) {
    m_Music->play(2, SND_CTRL_RESTART);
    ASSERT_TRUE(StatusIs(CzvSound2Stream::STATUS_PLAYING));
    EXPECT_EQ(m_Music->pause(), ZVD_SOUND2_OK);
    EXPECT_EQ(Status(), CzvSound2Stream::STATUS_PAUSED);
    EXPECT_EQ(m_Music->resume(), ZVD_SOUND2_OK);
    EXPECT_EQ(Status(), CzvSound2Stream::STATUS_PLAYING);
    EXPECT_EQ(m_Music->fadeIn(100, 0.5f), ZVD_SOUND2_OK);
    // Fading to a given level, here 0.5, is a mode of its own, distinct from the FADE_IN that a
    // faded start uses.
    EXPECT_EQ(_zvSound2StreamGet(0)->GetFadeMode(), CzvSound2Stream::FADE_LEVEL);
    EXPECT_EQ(m_Music->fadeOut(100), ZVD_SOUND2_OK);
    EXPECT_EQ(_zvSound2StreamGet(0)->GetFadeMode(), CzvSound2Stream::FADE_OUT);
    EXPECT_EQ(m_Music->checkStreamError("unused"), ZVD_SOUND2_OK);

    EXPECT_EQ(m_Music->release(), ZVD_SOUND2_OK);
    EXPECT_EQ(m_Music->currentTone(), -1);
    // Release goes further than stop: besides forgetting the tone, it leaves the stream layer
    // without streams.
    EXPECT_EQ(_zvSound2StreamGetStreamNum(), 0);
}

// The music through the sound front and the SND calls.
class MusicCalls : public ::testing::Test {
protected:
    MusicCalls() {
        setenv("ALTHMAN_PIPE", m_Dir.file("no-daemon").c_str(), 1);
        // Offline mixing has to be chosen before the front is built, since the front starts the
        // middleware in its constructor.
        _zvSound2SetOfflineMixing(true);
    }
    ~MusicCalls() override {
        // The front is taken down before the mixing mode it was started under is switched back. A
        // test may already have destroyed it, so this call also has to work with no instance left.
        nsAudio::clAudio::destroyInstance();
        _zvSound2SetOfflineMixing(false);
        unsetenv("ALTHMAN_PIPE");
    }
    void WriteConfig() {
        nsToolkit::stSoundConfig c;
        c.buses.assign(11, nsToolkit::stSoundConfig::stBus{0, 0.0f, 0.0f, 0});
        // The line above sends the buses to bus 0, bus 0 included; -1 makes it the end of the
        // chain instead of its own target.
        c.buses[0].next = -1;
        c.fxBuses = {{0, -90.0f, -1}};
        c.groups = {{192, 0}};
        c.outputModes = {{-30, 30, 0, 0, -110, 110, 0, 0}};
        nsStreamTest::WriteBytes(m_Dir.file("data/sound/sample/config.bin"), nsToolkit::WriteSoundConfig(c));
        nsStreamTest::WriteBytes(m_Dir.file("data/sound/sample/config_3d.bin"), nsToolkit::WriteSound3DConfig({}));
    }
    nsAudio::clAudio& Start() {
        // The result of new is not kept because the constructor registers the object as the
        // instance; destroyInstance() ends its life.
        new nsAudio::clAudio(m_Dir.path());
        return *nsAudio::clAudio::getInstance();
    }
    TempDir m_Dir;
};

TEST_F(MusicCalls, TheSoundFrontStartsAReadiedPieceInItsFrameUpdate) {
    WriteMusicBank(m_Dir);
    WriteConfig();
    nsAudio::clAudio& audio = Start();
    ASSERT_TRUE(audio.isStarted());
    ASSERT_NE(audio.audioStream(), nullptr);
    EXPECT_TRUE(nsAudio::SNDStreamIsIdle());

    EXPECT_EQ(nsAudio::SNDStreamReady(BGM_TYPE_03, SND_READY_WAIT_GO), ZVD_SOUND2_OK);
    // No update runs during this wait: the call sees the stream become ready before the manager
    // has taken note of it.
    ASSERT_TRUE(WaitFor([] { return nsAudio::SNDStreamIsReady(); }));
    EXPECT_FALSE(nsAudio::SNDStreamIsIdle());
    EXPECT_EQ(nsAudio::SNDStreamGo(0), 0);
    EXPECT_EQ(Status(), CzvSound2Stream::STATUS_READY) << "go waits for the frame that sees it ready";
    audio.update();
    EXPECT_TRUE(nsAudio::SNDStreamIsPlaying());
    EXPECT_EQ(Status(), CzvSound2Stream::STATUS_PLAYING);
    EXPECT_EQ(nsAudio::SNDStreamPause(), ZVD_SOUND2_OK);
    EXPECT_EQ(nsAudio::SNDStreamResume(), ZVD_SOUND2_OK);
    EXPECT_EQ(nsAudio::SNDStreamFade(100, 0.5f), ZVD_SOUND2_OK);
    EXPECT_EQ(nsAudio::SNDStreamStop(), ZVD_SOUND2_OK);
    EXPECT_TRUE(WaitFor([] { return nsAudio::SNDStreamIsIdle(); }));

    nsAudio::SNDStreamPlay(BGM_TYPE_05, 100, SND_CTRL_RESTART);
    EXPECT_EQ(audio.audioStream()->currentTone(), 5);
    EXPECT_TRUE(WaitFor([] { return Status() == CzvSound2Stream::STATUS_PLAYING; }));
    // A fade-out of 0 ms ends the music like a stop; no update is needed for it to become idle.
    EXPECT_EQ(nsAudio::SNDStreamFadeOut(0), ZVD_SOUND2_OK);
    EXPECT_TRUE(WaitFor([] { return nsAudio::SNDStreamIsIdle(); }));
    nsAudio::SNDStreamPlay(BGM_TYPE_06, SND_CTRL_RESTART);
    EXPECT_TRUE(WaitFor([] { return Status() == CzvSound2Stream::STATUS_PLAYING; }));
    // Shutting the front down with music playing stops it and ends the stream layer.
    nsAudio::clAudio::destroyInstance();
    EXPECT_EQ(_zvSound2StreamGetStreamNum(), 0);
}

TEST_F(MusicCalls, AfterAFailedStartTheMusicCallsDoNothing) {
    // The bank is written but the configuration files are not, so it is the front's start that
    // fails and not the music data.
    WriteMusicBank(m_Dir);
    testing::internal::CaptureStdout();
    nsAudio::clAudio& audio = Start();
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(audio.isStarted());
    EXPECT_EQ(audio.audioStream(), nullptr);
    nsAudio::SNDStreamPlay(BGM_TYPE_01, SND_CTRL_RESTART);
    nsAudio::SNDStreamPlay(BGM_TYPE_01, 100, SND_CTRL_RESTART);
    EXPECT_EQ(nsAudio::SNDStreamReady(1, SND_READY_AUTO), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(nsAudio::SNDStreamGo(0), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(nsAudio::SNDStreamFadeOut(100), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(nsAudio::SNDStreamStop(), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
    EXPECT_FALSE(nsAudio::SNDStreamIsPlaying());
    EXPECT_FALSE(nsAudio::SNDStreamIsReady());
    EXPECT_FALSE(nsAudio::SNDStreamIsReadyWait());
    // Idle is false here as well, so after a failed start a loop that waits for idle would not
    // end.
    EXPECT_FALSE(nsAudio::SNDStreamIsIdle());
    audio.update();
    EXPECT_EQ(_zvSound2StreamGetStreamNum(), 0);
}

}  // namespace
