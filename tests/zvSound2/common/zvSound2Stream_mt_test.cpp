/*
 * Plays streams end to end: the test writes a sound file, a reader thread feeds it into a stream
 * buffer, and the test itself mixes period by period and compares what reaches the speakers with
 * the file. Mixing runs only when a test asks for it, so fades and positions count in periods,
 * while the reader keeps its own pace and has to be waited for. Most files hold counting frames,
 * whose sample value gives their position; the fade tests use a constant level, so the output
 * shows the gain directly. A start returns before the file is checked, so file errors are looked
 * for later, in the status and the last error. Buffers must be set and allocated before the first
 * start.
 */
#include "MiddlewareFixture.h"
#include "StreamTestFiles.h"

#include "support/TempDir.h"
#include "toolkit/SoundBankWriter.h"
#include "xarnCore/xarnCore.h"
#include "zvSound2/common/zvSound2Common.h"
#include "zvSound2/common/zvSound2Stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using nsStreamTest::CountingFrames;
using nsStreamTest::stWavLayout;
using nsStreamTest::WaitFor;
using nsStreamTest::Wav;

constexpr uint32_t kReadSize = 4800;  // 1200 stereo frames: a file is read in many chunks
// Frames mixed by one render call. At 48000 Hz a second holds 187.5 periods, which is why the fade
// tests below count 187 for 1000 ms, 375 for 2000 ms and 18 for 100 ms.
constexpr int32_t kPeriod = 256;

// What the speakers L and R received, as 16-bit sample values.
struct stHeard {
    // Both vectors grow together in Play, so they have the same length and one index serves both.
    std::vector<int32_t> l, r;
    size_t FirstSound() const {
        for (size_t i = 0; i < l.size(); ++i) {
            if (l[i] != 0 || r[i] != 0) return i;
        }
        // Silence gives the length, one past the last frame, so callers compare the result with
        // l.size() to tell silence from sound.
        return l.size();
    }
};

// Two streams over the offline middleware: the test mixes period by period and waits, before each
// period, until the reader thread has queued what that period plays.
class Streams : public ::testing::Test {
protected:
    // The path lies in the test's own directory and no test here creates it. The body runs after
    // both members have been constructed.
    Streams() { setenv("ALTHMAN_PIPE", m_Dir.file("no-daemon").c_str(), 1); }
    ~Streams() override {
        // The streams are shut here because a destructor body runs before the members go:
        // m_Middleware and the directory with the open files must outlive the reader threads.
        zvSound2StreamQuit();
        unsetenv("ALTHMAN_PIPE");
    }
    void SetUp() override {
        ASSERT_EQ(m_Middleware.InitResult(), ZVD_SOUND2_OK);
        ASSERT_EQ(zvSound2StreamInit(2), ZVD_SOUND2_OK);
        for (int32_t n = 0; n < 2; ++n) {
            // Sizes are given to both streams first, then one allocate call serves them all. A
            // start without that call fails with a buffer size error, as the last test shows.
            ASSERT_EQ(zvSound2StreamSetBuffer(n, kReadSize, 0, 0, 0, 2), ZVD_SOUND2_OK);
        }
        ASSERT_EQ(zvSound2StreamAllocate(), ZVD_SOUND2_OK);
    }

    // Returns the full path, which the stream calls take as a C string; keep the result in a
    // variable for as long as that pointer is used.
    std::string File(std::string const& name, std::string const& bytes) {
        std::string const path = m_Dir.file(name);
        nsStreamTest::WriteBytes(path, bytes);
        return path;
    }

    // Tells whether the next period can be mixed without a gap. A stream that is not playing needs
    // no data and counts as fed, otherwise the wait would run out on one that has ended. A playing
    // one needs 256 frames of 4 bytes, 1024 bytes, which fits only 16-bit stereo data.
    static bool Fed(int32_t n) {
        int32_t const status = zvSound2StreamGetStatus(n);
        return status != CzvSound2Stream::STATUS_PLAYING ||
               zvSound2StreamGetBufferedSize(n) >= static_cast<int32_t>(kPeriod * 4);
    }

    // Mixes periods (waiting for the readers of the streams in `fed`) and keeps what L and R got.
    stHeard Play(int periods, std::vector<int32_t> const& fed = {0}) {
        stHeard heard;
        for (int p = 0; p < periods; ++p) {
            for (int32_t n : fed) {
                // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns
                // a value. After a miss the period is mixed anyway, and the frame comparison will
                // probably fail too.
                EXPECT_TRUE(WaitFor([n] { return Fed(n); })) << "the reader did not refill stream " << n;
            }
            xarnCoreRenderPeriod();
            float const* const master = xarnCoreGetMasterBuffer();
            for (int f = 0; f < kPeriod; ++f) {
                // The master buffer interleaves 8 channels, so frame f starts at 8 * f, with L at
                // 0 and R at 1. Multiplying by 32768 undoes the scaling to float: 0.25 becomes
                // 8192. Rounding keeps a tiny float error from shifting the value by one.
                heard.l.push_back(static_cast<int32_t>(std::lround(master[8 * f + 0] * 32768.0f)));
                heard.r.push_back(static_cast<int32_t>(std::lround(master[8 * f + 1] * 32768.0f)));
            }
        }
        return heard;
    }

    // Mixes period by period until the stream is idle again (its reader may still be starting);
    // false when it does not end within five seconds.
    bool PlayToEnd(int32_t n) {
        // The status is looked at before each period, so a stream already idle gets no further
        // period. Each failed try mixes one period, which is what moves the stream towards its
        // end.
        return WaitFor([this, n] {
            if (zvSound2StreamGetStatus(n) == CzvSound2Stream::STATUS_IDLE) return true;
            Play(1, {n});
            return false;
        });
    }

    // Waits without mixing anything, unlike PlayToEnd, so it suits changes that need no further
    // period, such as a start reaching PLAYING or a stop reaching IDLE.
    static bool StatusIs(int32_t n, int32_t status) {
        return WaitFor([n, status] { return zvSound2StreamGetStatus(n) == status; });
    }

    // Declared before the middleware and therefore destroyed after it, so the files are still
    // there while the sound system shuts down.
    TempDir m_Dir;
    nsMiddlewareTest::Middleware m_Middleware;
};

// From the second period on (the first ramps the gain up), frame i heard must be frame
// expected(i) of the file.
template <typename Expected>
void ExpectFrames(stHeard const& heard, size_t first, size_t count, Expected expected) {
    // Guards the indexing below. It leaves only this helper; the calling test carries on with its
    // next line.
    ASSERT_LE(first + count, heard.l.size());
    for (size_t i = kPeriod; i < count; ++i) {
        int32_t const want = expected(i);
        // The counting frames carry the negated left value on the right, so swapped channels or a
        // half-frame shift show up as well as lost frames.
        if (heard.l[first + i] != want || heard.r[first + i] != -want) {
            ADD_FAILURE() << "frame " << i << " heard " << heard.l[first + i] << "/" << heard.r[first + i]
                          << ", expected " << want;
            // One report is enough: after a single dropped frame all the later ones would be wrong
            // too.
            return;
        }
    }
}

TEST_F(Streams, AWaveFileOfManyChunksPlaysEveryFrameInOrderThenEndsAndCallsBack) {
    // 16 * 4800 / 4 gives 19200 frames, or 75 periods and 400 ms. The data ends exactly on a chunk
    // boundary, where an end test that is off by one would read an empty chunk or drop the last
    // one.
    uint32_t const frames = 16 * kReadSize / 4;  // exactly 16 chunks: the last one reaches the end
    std::string const path = File("long.wav", Wav(CountingFrames(frames)));
    // Static because the callback is a plain function pointer, so its lambda cannot capture;
    // atomic because the call may come from another thread. They are reset below since statics
    // keep their value when the test is repeated.
    static std::atomic<int> ended{0};
    static std::atomic<intptr_t> endedArgument{0};
    ended = 0;
    zvSound2StreamSetCallback(
        0,
        [](int32_t stream, void* argument) {
            // Stored as the number plus one, so that a call for stream 0 gives 1 and differs from
            // the initial 0.
            ended = stream + 1;
            endedArgument = reinterpret_cast<intptr_t>(argument);
        },
        reinterpret_cast<void*>(static_cast<intptr_t>(77)));

    ASSERT_EQ(zvSound2StreamStart(0, path.c_str(), 0), ZVD_SOUND2_OK);
    ASSERT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_PLAYING));
    EXPECT_EQ(zvSound2StreamGetTotalSamples(0), static_cast<int32_t>(frames));
    EXPECT_EQ(zvSound2StreamGetTotalTime(0), static_cast<int32_t>(frames / 48));
    // Four periods beyond the 75 of the file, so that the frame right after the end exists and can
    // be checked for silence.
    stHeard const heard = Play(static_cast<int>(frames / kPeriod) + 4);
    size_t const first = 0;  // the voice starts with the first period mixed
    ExpectFrames(heard, first, frames, [](size_t i) { return static_cast<int32_t>(i + 1); });
    EXPECT_EQ(heard.l[first + frames], 0) << "the stream plays nothing after its end";

    ASSERT_TRUE(PlayToEnd(0));
    EXPECT_TRUE(_zvSound2StreamGet(0)->IsFinished());
    EXPECT_EQ(ended.load(), 1);
    EXPECT_EQ(endedArgument.load(), 77);
    EXPECT_EQ(zvSound2StreamGetLastError(0), ZVD_SOUND2_OK);
}

TEST_F(Streams, ASampleLoopStreamsUpToItsEndAndWrapsToItsStartUntilStopped) {
    stWavLayout layout;
    layout.smpl = true;
    layout.loopStart = 1000;
    // The end is exclusive: frame 4999 is the last one played before the wrap, and frames 5000 to
    // 7999 of the file are never heard.
    layout.loopEnd = 5000;
    std::string const path = File("loop.wav", Wav(CountingFrames(8000), layout));
    static std::atomic<int> loops{0};
    loops = 0;
    zvSound2StreamSetLoopCallback(0, [](int32_t, void*) { ++loops; }, nullptr);

    ASSERT_EQ(zvSound2StreamStart(0, path.c_str(), 0), ZVD_SOUND2_OK);
    ASSERT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_PLAYING));
    // Bytes 0..19999 of the data (frames 0..4999) are played, then frames 1000..4999 again.
    EXPECT_EQ(zvSound2StreamGetTotalSamples(0), 5000);
    stHeard const heard = Play(60);
    size_t const first = 0;
    ExpectFrames(heard, first, 13000, [](size_t i) {
        // Past the first 5000 frames the play repeats a span of 4000. Heard frame 5000 is file
        // frame 1000, with value 1001, and heard frame 9000 is file frame 1000 again.
        size_t const looped = i < 5000 ? i : 1000 + (i - 5000) % 4000;
        return static_cast<int32_t>(looped + 1);
    });
    // The 60 periods are 15360 frames and pass the loop end at 5000, 9000 and 13000. Two is a
    // lower bound, not the exact count.
    EXPECT_GE(loops.load(), 2);

    EXPECT_EQ(zvSound2StreamStop(0), ZVD_SOUND2_OK);
    EXPECT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_IDLE));
}

TEST_F(Streams, AnAiffFileSkipsTheBytesBeforeItsFirstFrame) {
    uint32_t const frames = 3000;
    std::string const path = File("sound.aif", nsStreamTest::Aiff(CountingFrames(frames), 2, 6));
    ASSERT_EQ(zvSound2StreamStart(0, path.c_str(), 0), ZVD_SOUND2_OK);
    ASSERT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_PLAYING));
    EXPECT_EQ(zvSound2StreamGetTotalSamples(0), static_cast<int32_t>(frames));
    // 14 periods are 3584 frames and cover all 3000. If the skipped byte count were wrong, the
    // values would be shifted or their bytes mixed up.
    stHeard const heard = Play(14);
    ExpectFrames(heard, 0, frames, [](size_t i) { return static_cast<int32_t>(i + 1); });
}

TEST_F(Streams, AStartOffsetInSamplesBeginsThePlayThere) {
    std::string const path = File("offset.wav", Wav(CountingFrames(6000)));
    ASSERT_EQ(zvSound2StreamOffsetStart(0, path.c_str(), 0, 2000), ZVD_SOUND2_OK);
    ASSERT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_PLAYING));
    stHeard const heard = Play(12);
    // Heard frame 256, the first one compared, must be file frame 2256 with value 2257. The check
    // stops at file frame 4999, before the end of the file.
    ExpectFrames(heard, 0, 3000, [](size_t i) { return static_cast<int32_t>(2000 + i + 1); });
}

TEST_F(Streams, AReadiedStreamBuffersSilentlyUntilGo) {
    std::string const path = File("ready.wav", Wav(CountingFrames(6000)));
    ASSERT_EQ(zvSound2StreamReady(0, path.c_str(), 0), ZVD_SOUND2_OK);
    ASSERT_TRUE(WaitFor([] { return zvSound2StreamIsReady(0) == 1; }));
    EXPECT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_READY));
    // The empty list means that no reader is waited for; the stream is not playing yet, so these
    // periods take nothing from its buffer.
    stHeard const before = Play(3, {});
    EXPECT_EQ(before.FirstSound(), before.l.size()) << "nothing is heard before Go";

    EXPECT_EQ(zvSound2StreamGo(0), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2StreamGetStatus(0), CzvSound2Stream::STATUS_PLAYING);
    stHeard const after = Play(3);
    // Only asks for some sound, because the first period is still ramping up its gain.
    EXPECT_LT(after.FirstSound(), after.l.size());
}

// A looping file long enough for the fades, at the full level of its constant samples.
class StreamFades : public Streams {
protected:
    void SetUp() override {
        Streams::SetUp();
        stWavLayout layout;
        layout.smpl = true;
        layout.loopStart = 0;
        layout.loopEnd = 4800;
        // 4800 stereo frames with 8192 in both channels, looped as a whole. The play never ends by
        // itself, and a speaker value of 8192 means gain 1.
        m_Path = File("fade.wav", Wav(std::vector<int16_t>(2 * 4800, 8192), layout));
    }
    CzvSound2Stream& Stream() { return *_zvSound2StreamGet(0); }
    std::string m_Path;
};

TEST_F(StreamFades, FadeGoStartsSilentAndReachesFullGainAfter187Periods) {
    ASSERT_EQ(zvSound2StreamReady(0, m_Path.c_str(), 0), ZVD_SOUND2_OK);
    ASSERT_TRUE(WaitFor([] { return zvSound2StreamIsReady(0) == 1; }));
    EXPECT_EQ(zvSound2StreamFadeGo(0, 1000), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2StreamGetStatus(0), CzvSound2Stream::STATUS_PLAYING);
    // Checked before any period is mixed, since the gain only moves with mixed periods.
    EXPECT_EQ(Stream().GetFadeProgVol(), 0.0f);
    EXPECT_EQ(Stream().GetSetVol(), 0.0f) << "the voice starts at gain 0";

    Play(93);
    EXPECT_NEAR(Stream().GetFadeProgVol(), 93.0f / 187.0f, 1e-4f);
    // Makes 186 periods, one short of the end, so the fade must still be running; the single
    // period after it has to finish it. This pins the count to exactly 187.
    Play(93);
    EXPECT_EQ(Stream().GetFadeMode(), CzvSound2Stream::FADE_IN);
    EXPECT_LT(Stream().GetFadeProgVol(), 1.0f);
    Play(1);
    EXPECT_EQ(Stream().GetFadeMode(), CzvSound2Stream::FADE_NONE);
    EXPECT_EQ(Stream().GetFadeProgVol(), 1.0f);
    stHeard const full = Play(2);
    EXPECT_EQ(full.l.back(), 8192);
}

TEST_F(StreamFades, FadeOutEndsThePlayAfterItsPeriodsOrAtOnce) {
    struct stCase {
        char const* name;
        bool pause;
        int32_t ms;
        int periodsToStop;  // -1: stops without a period
    };
    // The first two cases must end with no further period mixed. 100 ms are 4800 frames, or 18.75
    // periods, cut to 18. The third case starts without lifting the pause of the second, so it
    // also shows that a new play does not inherit it.
    stCase const cases[] = {
        {"no time", false, 0, -1},
        {"while paused", true, 500, -1},
        {"100 ms", false, 100, 18},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(zvSound2StreamStart(0, m_Path.c_str(), 0), ZVD_SOUND2_OK);
        ASSERT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_PLAYING));
        Play(2);
        if (c.pause) zvSound2StreamSetPause(0, 1);
        EXPECT_EQ(zvSound2StreamFadeOut(0, c.ms), ZVD_SOUND2_OK);
        if (c.periodsToStop < 0) {
            EXPECT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_IDLE));
            continue;
        }
        EXPECT_EQ(zvSound2StreamFadeOut(0, c.ms), ZVD_SOUND2_NG) << "a second fade-out is refused";
        // With the two periods before the fade left out, this is period 17 of 18: still playing
        // and not yet at gain 0.
        Play(c.periodsToStop - 1);
        EXPECT_EQ(zvSound2StreamIsPlaying(0), 1);
        EXPECT_GT(Stream().GetSetVol(), 0.0f);
        // The 18th period ends the play. Its samples are not looked at, so the reader is not
        // waited for.
        Play(1, {});
        EXPECT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_IDLE));
    }
}

TEST_F(StreamFades, ALevelFadeDuringAFadeInFoldsItsGainIntoTheLevelAndMovesLinearlyInDecibels) {
    ASSERT_EQ(zvSound2StreamFadeStart(0, m_Path.c_str(), 0, 1000), ZVD_SOUND2_OK);
    ASSERT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_PLAYING));
    // The wait for PLAYING above mixed nothing, so exactly 50 of the 187 steps have been made and
    // the gain is about 0.267.
    Play(50);
    float const gain = Stream().GetFadeProgVol();
    ASSERT_NEAR(gain, 50.0f / 187.0f, 1e-4f);

    EXPECT_EQ(zvSound2StreamFade(0, 0.5f, 2000), ZVD_SOUND2_OK);
    float folded = 0.0f;
    zvSound2StreamGetVolDecibel(0, &folded);
    // The level was at 0 dB, so after folding it equals the fade gain alone. The fade gain goes
    // back to 1 in the same call, which keeps the loudness from jumping.
    EXPECT_NEAR(folded, zvSound2VolumeToDecibels(gain), 1e-3f);
    EXPECT_EQ(Stream().GetFadeProgVol(), 1.0f);
    EXPECT_EQ(Stream().GetFadeMode(), CzvSound2Stream::FADE_LEVEL);

    float const target = zvSound2VolumeToDecibels(0.5f);
    Play(187);  // half of the 375 periods
    float half = 0.0f;
    zvSound2StreamGetVolDecibel(0, &half);
    // 187 of 375 periods is slightly less than half, so the expected value uses that fraction
    // instead of the plain middle.
    EXPECT_NEAR(half, folded + (target - folded) * 187.0f / 375.0f, 0.05f);
    Play(188);
    float end = 0.0f;
    zvSound2StreamGetVolDecibel(0, &end);
    EXPECT_NEAR(end, target, 0.05f);
    EXPECT_EQ(Stream().GetFadeMode(), CzvSound2Stream::FADE_NONE);
    EXPECT_EQ(zvSound2StreamFadeOut(0, 50), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2StreamFade(0, 1.0f, 500), ZVD_SOUND2_NG) << "no level fade during a fade-out";
}

TEST_F(StreamFades, ExplicitSpeakerVolumesAreClampedToOne) {
    // The array index is the speaker, with R at 1; the last argument of the call is the input
    // channel. Input 6 is refused below and leaves NG as the stream's last error.
    float const toRight[6] = {0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float const none[6] = {};
    EXPECT_EQ(zvSound2StreamSetSpeakerVolumeCh(0, toRight, 6, 0), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2StreamSetSpeakerVolumeCh(0, none, 6, 1), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2StreamSetSpeakerVolumeCh(0, toRight, 6, 6), ZVD_SOUND2_NG);
    EXPECT_EQ(zvSound2StreamGetLastError(0), ZVD_SOUND2_NG);
    ASSERT_EQ(zvSound2StreamStart(0, m_Path.c_str(), 0), ZVD_SOUND2_OK);
    ASSERT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_PLAYING));
    // Explicit volumes are dropped by each new play; these are given while it plays.
    zvSound2StreamSetSpeakerVolumeCh(0, toRight, 6, 0);
    zvSound2StreamSetSpeakerVolumeCh(0, none, 6, 1);
    // Muting the right input matters: both channels hold 8192, so if both reached R at gain 1 the
    // sum of 16384 would look like an unclamped 2.
    stHeard const heard = Play(4);
    EXPECT_EQ(heard.r.back(), 8192) << "the left input reaches R at gain 1, not 2";
    EXPECT_EQ(heard.l.back(), 0);
}

// A bank of two stereo tones of the counting frames: tone 0 is background music that ignores the
// system pause and goes to bus 1 (-6 dB); tone 1 follows the pause on bus 0.
std::string TwoToneBank() {
    nsToolkit::stZvbBank bank;
    for (int t = 0; t < 2; ++t) {
        // Supplies the fields that are not set below; format and wave data are then replaced
        // together, so that they agree on two channels.
        nsToolkit::stZvbTone tone = nsMiddlewareTest::ConstantTone(0);
        tone.fmt = nsToolkit::PcmFormatRecord(2, 48000);
        tone.wave = nsToolkit::BigEndianPcm(CountingFrames(3000));
        tone.SetFloat(nsToolkit::ZVB_PAN, 0.0f);
        tone.SetInt(nsToolkit::ZVB_OUT_BUS, t == 0 ? 1 : 0);
        tone.SetInt(nsToolkit::ZVB_FLAG, t == 0 ? 2 : 1);
        bank.tones.push_back(tone);
    }
    return nsToolkit::WriteZvb(bank);
}

TEST_F(Streams, ABankToneStreamsWithItsDataSheet) {
    std::string const path = File("bank.zvb", TwoToneBank());
    EXPECT_EQ(zvSound2StreamGetToneNum(0, path.c_str(), 0), 2);

    ASSERT_EQ(zvSound2StreamStartEx(0, path.c_str(), 0, 1), ZVD_SOUND2_OK);
    ASSERT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_PLAYING));
    stHeard const direct = Play(12);
    ExpectFrames(direct, 0, 3000, [](size_t i) { return static_cast<int32_t>(i + 1); });
    // The stream has to be idle before the next start, which would be refused while it is busy.
    ASSERT_TRUE(PlayToEnd(0));

    ASSERT_EQ(zvSound2StreamStartEx(0, path.c_str(), 0, 0), ZVD_SOUND2_OK);
    ASSERT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_PLAYING));
    stHeard const onBus1 = Play(4);
    // Frame 612 lies in the third period, clear of the ramp. Its file value is 613, and -6 dB is a
    // factor of 0.5012, so about 307 is expected, give or take 2 for rounding.
    int32_t const frame = static_cast<int32_t>(2 * kPeriod + 100);
    size_t const at = static_cast<size_t>(frame);
    EXPECT_NEAR(onBus1.l[at], (frame + 1) * 0.5012, 2.0) << "bus 1 is 6 dB down";
}

TEST_F(Streams, OnlyBankTonesThatFollowThePauseArePausedUnlessTheFlagIsIgnored) {
    std::string const path = File("bank.zvb", TwoToneBank());
    struct stCase {
        int32_t tone;
        int32_t ignore;
        int32_t paused;
    };
    stCase const cases[] = {{1, 0, 1}, {0, 0, 0}, {0, 1, 1}};
    for (stCase const& c : cases) {
        // Prints the case as two digits: tone 1 without the ignore flag reads 10, tone 0 with it
        // reads 1.
        SCOPED_TRACE(c.tone * 10 + c.ignore);
        zvSound2StreamSetPauseFlagIgnore(c.ignore);
        ASSERT_EQ(zvSound2StreamStartEx(0, path.c_str(), 0, c.tone), ZVD_SOUND2_OK);
        ASSERT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_PLAYING));
        // Returns OK even for the tone that plays on, so the result does not tell whether the
        // pause took hold; the two checks after it do.
        EXPECT_EQ(zvSound2StreamSetPause(0, 1), ZVD_SOUND2_OK);
        EXPECT_EQ(zvSound2StreamIsPaused(0), c.paused);
        EXPECT_EQ(zvSound2StreamGetStatus(0),
                  c.paused ? CzvSound2Stream::STATUS_PAUSED : CzvSound2Stream::STATUS_PLAYING);
        zvSound2StreamSetPause(0, 0);
        EXPECT_EQ(zvSound2StreamIsPaused(0), 0);
        zvSound2StreamStop(0);
        ASSERT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_IDLE));
    }
    // The setting takes no stream number, so it is put back and not left to whatever runs next.
    zvSound2StreamSetPauseFlagIgnore(0);
}

// A file that starts with "VRIM" but holds another form.
std::string OtherContainer() {
    std::string bytes = "VRIM";
    // The zero bytes use the count constructor, because a literal would end at its first zero. The
    // 112 bytes are there so that the form decides the result, not a file that is too short.
    bytes += std::string(4, '\0') + "XXXX" + std::string(100, '\0');
    return bytes;
}

TEST_F(Streams, AMissingOrDamagedFileEndsItsStreamWithALogLineAndTheOtherStreamPlaysOn) {
    stWavLayout loop;
    loop.smpl = true;
    loop.loopEnd = 4800;
    std::string const good = File("good.wav", Wav(std::vector<int16_t>(2 * 4800, 4096), loop));
    // Stream 1 loops through all the cases as a witness: its status is checked after each failure
    // and its samples at the end.
    ASSERT_EQ(zvSound2StreamStart(1, good.c_str(), 0), ZVD_SOUND2_OK);
    ASSERT_TRUE(StatusIs(1, CzvSound2Stream::STATUS_PLAYING));

    auto wav = [](auto change) {
        stWavLayout layout;
        change(layout);
        return Wav(CountingFrames(2000), layout);
    };
    std::string notWave = Wav(CountingFrames(100));
    // Bytes 8 to 11 of a RIFF file name its form, so only the form is wrong and the rest stays
    // valid.
    notWave.replace(8, 4, "WAVX");
    std::string const emptyBank = nsToolkit::WriteZvb(nsToolkit::stZvbBank{});
    struct stCase {
        char const* name;
        std::string bytes;
        bool write;  // false: no file at all
        // -1 for files that are not banks; the banks name the tone to play, counted from 0.
        int32_t tone;
        int32_t error;
    };
    // Each entry breaks one thing and keeps the rest consistent. Nine channels come with a block
    // align of 18, two bytes a channel. The loop from 50 to 50 shows that an empty loop is
    // refused, and 2001 is one frame past the 2000 in the file. The last entry claims 40000 bytes
    // more than exist, so its header passes and the failure comes only while reading.
    stCase const cases[] = {
        {"missing file", "", false, -1, ZVD_SOUND2_ERROR_STREAM_FILE_NOT_OPEN},
        {"empty file", "", true, -1, ZVD_SOUND2_ERROR_STREAM_READ_FAILED},
        {"RIFF but not WAVE", notWave, true, -1, ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT},
        {"data chunk past the header area", wav([](stWavLayout& s) { s.padBeforeData = 1100; }), true, -1,
         ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT},
        {"block align 0", wav([](stWavLayout& s) { s.blockAlign = 0; }), true, -1, ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT},
        {"nine channels", wav([](stWavLayout& s) { s.channels = 9, s.blockAlign = 18; }), true, -1,
         ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT},
        {"8-bit samples", wav([](stWavLayout& s) { s.bits = 8; }), true, -1, ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT},
        {"loop ends before it starts", wav([](stWavLayout& s) { s.smpl = true, s.loopStart = 50, s.loopEnd = 50; }),
         true, -1, ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT},
        {"loop past the data", wav([](stWavLayout& s) { s.smpl = true, s.loopEnd = 2001; }), true, -1,
         ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT},
        {"VRIM of another form", OtherContainer(), true, -1, ZVD_SOUND2_ERROR_STREAM_UNSUPPORTED_FORMAT},
        {"unknown kind", std::string("ABCD") + std::string(60, '\0'), true, -1, ZVD_SOUND2_ERROR_STREAM_UNSUPPORTED_FORMAT},
        {"empty VAG", std::string("VAGp") + std::string(60, '\0'), true, -1, ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT},
        {"tone past the bank", TwoToneBank(), true, 2, ZVD_SOUND2_ERROR_STREAM_INVALID_TONE_NO},
        {"bank without tones", emptyBank, true, 0, ZVD_SOUND2_ERROR_STREAM_INVALID_TONE_NO},
        {"bank cut inside its header", TwoToneBank().substr(0, 20), true, 0, ZVD_SOUND2_ERROR_STREAM_READ_FAILED},
        {"data cut short", wav([](stWavLayout& s) { s.dataSizeDelta = 40000; }), true, -1,
         ZVD_SOUND2_ERROR_STREAM_READ_FAILED},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // The index comes from pointer arithmetic, so c must stay a reference into cases. All
        // files share one extension, leaving only their bytes to tell the kinds apart.
        std::string path = m_Dir.file(std::string("bad-") + std::to_string(&c - cases) + ".snd");
        if (c.write) {
            nsStreamTest::WriteBytes(path, c.bytes);
        }
        // Capturing begins before the start because the log line may come at any moment after it.
        testing::internal::CaptureStdout();
        ASSERT_EQ(zvSound2StreamStartEx(0, path.c_str(), 0, c.tone), ZVD_SOUND2_OK) << "the error comes later";
        bool const ended = PlayToEnd(0);
        // Fetched before the check of ended, since gtest allows one capture at a time and leaving
        // the test with it open would break the next one.
        std::string const log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ended);
        EXPECT_EQ(zvSound2StreamGetLastError(0), c.error);
        EXPECT_EQ(zvSound2StreamGetLastError(0), ZVD_SOUND2_OK) << "the error is reported once";
        EXPECT_NE(log.find("zvSound2: stream 0 ended: " + path), std::string::npos) << log;
        EXPECT_EQ(zvSound2StreamGetStatus(1), CzvSound2Stream::STATUS_PLAYING);
    }
    stHeard const still = Play(2, {1});
    EXPECT_EQ(still.l.back(), 4096) << "the other stream still plays";
}

TEST_F(Streams, WithNoFreeMixerVoiceThePlayEndsWithAnError) {
    std::string const path = File("short.wav", Wav(CountingFrames(1000)));
    std::vector<int32_t> taken;
    // Takes voices until the call returns a negative number, so none is left for the stream.
    for (int32_t v = xarnCoreAcquireVoice(); v >= 0; v = xarnCoreAcquireVoice()) taken.push_back(v);
    testing::internal::CaptureStdout();
    ASSERT_EQ(zvSound2StreamStart(0, path.c_str(), 0), ZVD_SOUND2_OK);
    // The start itself succeeds and the stream is busy from then on, so becoming idle here means
    // that the play has ended.
    EXPECT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_IDLE));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(zvSound2StreamGetLastError(0), ZVD_SOUND2_ERROR_VOICE_NOT_FOUND_SPACE);
    for (int32_t v : taken) xarnCoreReleaseVoice(v);
    // Mixes one period after the releases, so that the mixer can let go of the voices before the
    // fixture shuts down.
    xarnCoreRenderPeriod();
}

TEST_F(Streams, ControlsThatDoNotFitTheStateAreRefused) {
    std::string const path = File("short.wav", Wav(CountingFrames(6000)));
    EXPECT_EQ(zvSound2StreamInit(1), ZVD_SOUND2_ERROR_ALREADY_INITIALIZED);
    EXPECT_EQ(zvSound2StreamStop(0), ZVD_SOUND2_ERROR_STREAM_NOT_PLAY);
    EXPECT_EQ(zvSound2StreamFadeOut(0, 100), ZVD_SOUND2_ERROR_STREAM_NOT_PLAY);
    EXPECT_EQ(zvSound2StreamFade(0, 0.5f, 100), ZVD_SOUND2_NG);
    // -1 is accepted by stop and go even with nothing playing, whereas stream 0 alone reports
    // NOT_PLAY and -2 is refused as a bad number in the next test.
    EXPECT_EQ(zvSound2StreamStop(-1), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2StreamGo(-1), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2StreamSetPlayCursor(0), ZVD_SOUND2_NG);
    // A name of 256 characters is already too long; it is refused by the call itself, before any
    // reader is involved.
    EXPECT_EQ(zvSound2StreamStart(0, std::string(256, 'a').c_str(), 0),
              ZVD_SOUND2_ERROR_STREAM_FILENAME_LENGTH_OVER);
    EXPECT_EQ(zvSound2StreamGetLastError(0), ZVD_SOUND2_ERROR_STREAM_FILENAME_LENGTH_OVER);

    ASSERT_EQ(zvSound2StreamStart(0, path.c_str(), 0), ZVD_SOUND2_OK);
    // Refused whether or not the reader has got going, because the first start makes the stream
    // busy before it returns. The same holds for a ready and for asking the number of tones.
    EXPECT_EQ(zvSound2StreamStart(0, path.c_str(), 0), ZVD_SOUND2_NG) << "a stream already starting";
    EXPECT_EQ(zvSound2StreamReady(0, path.c_str(), 0), ZVD_SOUND2_NG);
    EXPECT_EQ(zvSound2StreamGetToneNum(0, path.c_str(), 0), ZVD_SOUND2_NG);
    ASSERT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_PLAYING));
    // A start right after a stop waits (on the reader's signal) until the stream is idle.
    EXPECT_EQ(zvSound2StreamStop(0), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2StreamStart(0, path.c_str(), 0), ZVD_SOUND2_OK);
    EXPECT_TRUE(StatusIs(0, CzvSound2Stream::STATUS_PLAYING));
}

TEST_F(Streams, BadStreamNumbersAreRefusedAndReportedOnce) {
    struct stCase {
        char const* name;
        int32_t result;
    };
    // The calls run here, while the array is being filled, and only their results are compared
    // below. With two streams, 2 is the first number out of range.
    stCase const cases[] = {
        {"status", zvSound2StreamGetStatus(2)},
        {"start", zvSound2StreamStart(5, "x", 0)},
        {"go", zvSound2StreamGo(-2)},
        {"fade", zvSound2StreamFade(8, 1.0f, 10)},
        {"volume", zvSound2StreamSetVolume(2, 1.0f)},
    };
    for (stCase const& c : cases) {
        EXPECT_EQ(c.result, ZVD_SOUND2_ERROR_STREAM_INVALID_ID) << c.name;
    }
    // These three answer 0 instead of the error code, which is not zero and would count as true in
    // a condition.
    EXPECT_EQ(zvSound2StreamIsPlaying(7), 0) << "a bad number does not read as playing";
    EXPECT_EQ(zvSound2StreamIsReady(-3), 0);
    EXPECT_EQ(zvSound2StreamIsPaused(2), 0);
    // The bad calls above do not queue up: one read returns the error and the next returns OK.
    // Stream 0 stays free of it. A later read with the number 5 reports it again, though no other
    // bad call came between.
    EXPECT_EQ(zvSound2StreamGetLastError(5), ZVD_SOUND2_ERROR_STREAM_INVALID_ID);
    EXPECT_EQ(zvSound2StreamGetLastError(5), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2StreamGetLastError(0), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2StreamGetLastError(5), ZVD_SOUND2_ERROR_STREAM_INVALID_ID);
}

TEST(StreamModule, InitTakesAtMostEightStreamsAndQuitNeedsInit) {
    // Only the middleware is started, without the fixture, so the stream module is still
    // uninitialised for the first checks.
    nsMiddlewareTest::Middleware middleware;
    EXPECT_EQ(zvSound2StreamQuit(), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(zvSound2StreamInit(9), ZVD_SOUND2_NG);
    EXPECT_EQ(zvSound2StreamInit(-1), ZVD_SOUND2_NG);
    EXPECT_EQ(zvSound2StreamGetLastError(0), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(zvSound2StreamInit(8), ZVD_SOUND2_OK);
    EXPECT_EQ(_zvSound2StreamGetStreamNum(), 8);
    EXPECT_EQ(zvSound2StreamGetStatus(7), CzvSound2Stream::STATUS_IDLE);
    // The file does not exist, but that is not what is reported: the missing buffers are found
    // first, in the call itself.
    EXPECT_EQ(zvSound2StreamStart(7, "never.wav", 0), ZVD_SOUND2_ERROR_STREAM_BUFFER_SIZE_ERROR)
        << "no buffers were allocated";
    EXPECT_EQ(zvSound2StreamQuit(), ZVD_SOUND2_OK);
    // Returns OK and yet leaves nothing to quit, so OK from an init does not by itself mean that a
    // quit will succeed.
    EXPECT_EQ(zvSound2StreamInit(0), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2StreamQuit(), ZVD_SOUND2_ERROR_NOT_INITIALIZED) << "0 streams leave the module uninitialised";
}

}  // namespace
