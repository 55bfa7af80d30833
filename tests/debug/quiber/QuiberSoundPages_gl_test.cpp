// The Quiber sound pages through their launchers, buttons pressed frame by frame, with what they
// ask of the sound layer and what the mixer then plays.
#include "QuiberPageHarness.h"

#include "audio/SNDInterface.h"
#include "audio/SNDRecord.h"
#include "audio/clAudioDataManage.h"
#include "debug/quiber/testSoundBgm.h"
#include "debug/quiber/testSoundBgmLoop.h"
#include "debug/quiber/testSoundBgmLoopFiber.h"
#include "debug/quiber/testSoundEngine.h"
#include "debug/quiber/testSoundEnv.h"
#include "debug/quiber/testSoundListener.h"
#include "debug/quiber/testSoundLoop.h"
#include "debug/quiber/testSoundMixerTest.h"
#include "debug/quiber/testSoundOneshot.h"
#include "debug/quiber/testSoundOther.h"
#include "debug/quiber/QuiberPage.h"
#include "debug/quiber/testNet.h"

#include "zvSound2/common/CzvSound2Stream.h"
#include "zvSound2/common/zvSound2Stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nsQuiberTest;
using nsAudio::SNDRecord;

// Copies the matching calls out in the order they were recorded, so index 0 is the earliest and
// the size tells how often that kind of call was made. An empty result is possible, which is why
// the tests assert on the size or on emptiness before they index.
std::vector<SNDRecord::stCall> CallsOf(SNDRecord const& record, SNDRecord::emKind kind) {
    std::vector<SNDRecord::stCall> out;
    for (auto const& call : record.calls()) {
        if (call.kind == kind) out.push_back(call);
    }
    return out;
}

// The script in frames: one-shot 5 is chosen by frame 10, played at 12 and stopped at 42, the
// volume row takes five left taps of 0.1 each from 1.0, and the second play comes at 58. Both
// plays get the same 30 frames before "x", so their levels compare like with like.
TEST_F(QuiberPages, TheOneshotPagePlaysTheChosenOneshotAndHalfItsVolumeIsAbout25DbLower) {
    int f = Tap(2, KEY_RIGHT, 5);  // one-shot 5
    int const loud = f;
    Press(loud, KEY_O);
    Press(loud + 30, KEY_X);
    f = Tap(loud + 32, KEY_DOWN);
    f = Tap(f, KEY_LEFT, 5);  // volume 0.5
    f = Tap(f, KEY_UP);
    int const quiet = f;
    Press(quiet, KEY_O);
    Press(quiet + 30, KEY_X);
    f = Tap(quiet + 32, KEY_UP);  // EXIT
    Press(f, KEY_O);
    int voicesWhilePlaying = -1;
    // The hook set by SetUp is what mixes the output. A test that replaces watch and wants to
    // measure sound has to keep the old one and call it first, or Out stays empty and every Rms is
    // 0.
    auto const mix = watch;
    watch = [&](int frame) {
        mix(frame);
        if (frame == loud + 5) voicesWhilePlaying = PlayingVoices();
    };
    // The 400 is only a ceiling: the script presses "o" on EXIT at frame 92, so an overrun means
    // the page never took it.
    stRun const run = RunScreen([] { return SeqDebugQuiberSoundOneshot(0); }, 400);
    ASSERT_FALSE(run.overran) << "EXIT left the page";
    EXPECT_EQ(0, run.id);

    // The record shows what the page asked of the sound layer, independent of what the mixer made
    // of it. The stamp is the frame of the call, so the play has to fall in the very frame of the
    // press.
    std::vector<SNDRecord::stCall> const plays = CallsOf(sound, SNDRecord::ONESHOT_PLAY);
    ASSERT_EQ(2u, plays.size());
    EXPECT_EQ(5, plays[0].id);
    EXPECT_EQ(loud, plays[0].stamp);
    EXPECT_FLOAT_EQ(1.0f, plays[0].volume);
    EXPECT_NEAR(0.5f, plays[1].volume, 1e-5f);
    std::vector<SNDRecord::stCall> const stops = CallsOf(sound, SNDRecord::ONESHOT_STOP);
    ASSERT_EQ(2u, stops.size());
    EXPECT_EQ(5, stops[0].id);
    EXPECT_EQ(1, voicesWhilePlaying);

    // Each window is the first 20 frames of its play, 16000 samples at 800 a frame, and ends 10
    // frames before the "x" that stops it.
    double const full = Rms(loud, loud + 20);
    double const half = Rms(quiet, quiet + 20);
    ASSERT_GT(full, 1e-4) << "the one-shot is heard";
    // Amplitude ratio in decibels. A plain halving would give about -6 dB; the -25 expected here
    // is a ratio of about 0.056, so the volume is not applied as a linear gain. The tolerance of 3
    // dB admits ratios from about 0.04 to 0.08.
    double const db = 20.0 * std::log10(half / full);
    std::printf("[QUIBER TEST] one-shot 5 at volume 1.0: rms %.5f, at 0.5: %.5f (%.1f dB)\n", full, half, db);
    EXPECT_NEAR(-25.0, db, 3.0);
    // The frame loop has ended by now, so Settle runs the sound updates and the mixing itself;
    // without it voices still in their release would be counted as playing.
    Settle();
    EXPECT_EQ(0, PlayingVoices()) << "leaving keys every voice off";
}

// One press plays the sound from the row the page opens on, and the next row down is the way out.
// The level is taken over frames 2 to 21, well before the page is left at 42.
TEST_F(QuiberPages, TheMixerCheckPlaysOneshot7AtItsTableLevelAndLeavesNothingPlaying) {
    Press(2, KEY_O);
    Press(40, KEY_DOWN);
    Press(42, KEY_O);
    stRun const run = RunScreen([] { return SeqDebugQuiberSoundMixerTest(0); }, 200);
    ASSERT_FALSE(run.overran);
    // Compares the whole list, so a second one-shot or a different number fails as well.
    EXPECT_EQ(std::vector<int>{7}, sound.oneshots());
    double const level = Rms(2, 22);
    std::printf("[QUIBER TEST] mixer check: one-shot 7 rms %.5f (%.1f dBFS)\n", level, 20.0 * std::log10(level));
    EXPECT_GT(level, 1e-4);
    Settle();
    EXPECT_EQ(0, PlayingVoices());
}

// The engine starts at frame 2 and idles untouched until 50, the rpm climbs until 228, and "x"
// comes at 270. Idle and top speed are measured in the steady stretches between those steps, 30
// frames each.
TEST_F(QuiberPages, TheEnginePageRaisesThePitchWithTheRpmAndXStopsItWhereOIsIgnored) {
    Press(2, KEY_O);  // CAR row: load car 1 and play
    Press(4, KEY_DOWN);
    Press(6, KEY_DOWN);  // RPM
    Press(8, KEY_O);     // nothing on the RPM row
    // Frame from which the engine is taken as idling; the 40 frames before the first tap leave
    // room for a settling gap of 10 and a window of 30.
    int const idle = 10;
    // RPM to 9000: 90 taps.
    int f = Tap(idle + 40, KEY_RIGHT, 90);
    // One frame down and one up per tap: 90 taps from frame 50 end with the next free frame at
    // 230, and at 100 rpm a tap they reach 9000.
    int const high = f;
    Press(high + 40, KEY_X);  // "x" on the RPM row stops the engine
    f = Tap(high + 60, KEY_DOWN, 4);  // EXIT
    Press(f, KEY_O);
    std::vector<float> rpms;
    auto const mix = watch;
    clDebugSoundEngineThread::stPage seen;
    watch = [&](int frame) {
        mix(frame);
        // The page object exists only while its launcher runs, so its state is copied each frame
        // and the last copy outlives it for the checks below.
        if (auto const* page = LiveScreen<clDebugSoundEngineThread>()) seen = page->page();
    };
    // The capture encloses just the run: the page's printed "play" lines are counted, and the
    // test's own printf further down still reaches the console.
    testing::internal::CaptureStdout();
    stRun const run = RunScreen([] { return SeqDebugQuiberSoundEngine(0); }, 600);
    std::string const log = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(run.overran);
    std::size_t const first = log.find("[ENGINE TEST] play\n");
    ASSERT_NE(std::string::npos, first);
    // The search resumes one character past the first hit, so it finds a second "play" if the
    // press on the RPM row at frame 8 had started the engine again.
    EXPECT_EQ(std::string::npos, log.find("[ENGINE TEST] play\n", first + 1)) << "\"o\" on RPM did nothing";
    EXPECT_EQ(9000, seen.rpm) << "stops at 9000";
    double const idleLevel = Rms(idle + 10, idle + 40);
    double const idlePitch = Crossings(idle + 10, idle + 40);
    double const highPitch = Crossings(high + 10, high + 40);
    // Starts 10 frames after "x", so that the release has died away, and ends before the taps to
    // EXIT begin at high + 60.
    double const stopped = Rms(high + 50, high + 60);
    std::printf("[QUIBER TEST] engine: idle rms %.5f, crossings/s %.0f at 0 rpm, %.0f at 9000 rpm\n", idleLevel,
                idlePitch, highPitch);
    ASSERT_GT(idleLevel, 1e-4) << "\"o\" on the CAR row plays the engine";
    EXPECT_GT(highPitch, 2.0 * idlePitch) << "9000 rpm sounds far higher";
    EXPECT_LT(stopped, idleLevel / 100.0) << "\"x\" stopped the engine";
    Settle();
    EXPECT_EQ(0, PlayingVoices()) << "and leaving leaves no voice";
}

// Loop 9 starts at frame 20 and loop 10 at 42 with no "x" between them, so the first can only have
// been ended by the start of the second.
TEST_F(QuiberPages, TheLoopPagePlaysLoop9AsNitroType0AndStartingAnotherStopsIt) {
    int f = Tap(2, KEY_RIGHT, 9);
    Press(f, KEY_O);
    int const nitro = f;
    f = Tap(f + 20, KEY_RIGHT);  // loop 10
    Press(f, KEY_O);
    int const next = f;
    f = Tap(f + 20, KEY_UP);  // EXIT
    Press(f, KEY_O);
    bool nitroPlaying = false;
    // Starts out true, the opposite of what is expected, so the check fails if the watched frame
    // is never reached.
    bool nitroAfter = true;
    bool nextPlaying = false;
    auto const mix = watch;
    watch = [&](int frame) {
        mix(frame);
        if (frame == nitro + 5) nitroPlaying = nsAudio::SNDLoopIsPlaying(nsAudio::CAR_SOUND_NITRO1);
        if (frame == next + 5) {
            nitroAfter = nsAudio::SNDLoopIsPlaying(nsAudio::CAR_SOUND_NITRO1);
            nextPlaying = nsAudio::SNDLoopIsPlaying(nsAudio::CAR_SOUND_NITRO2);
        }
    };
    stRun const run = RunScreen([] { return SeqDebugQuiberSoundLoop(0); }, 300);
    ASSERT_FALSE(run.overran);
    EXPECT_TRUE(nitroPlaying);
    EXPECT_FALSE(nitroAfter);
    EXPECT_TRUE(nextPlaying);
    EXPECT_GT(Rms(nitro + 5, nitro + 15), 1e-4) << "the loop is heard";
    Settle();
    EXPECT_EQ(0, PlayingVoices()) << "leaving stops the loop and releases them all";
}

// The press at frame 12 keys on tone 5, "x" follows at 32 and the page is left at 44. What the
// voice plays is identified by its data sheet address and bank, which are read from the live
// channel.
TEST_F(QuiberPages, TheEnvironmentPageKeysOnBank2sToneAndXSilencesEveryVoice) {
    int f = Tap(2, KEY_RIGHT, 5);
    Press(f, KEY_O);
    int const on = f;
    Press(on + 20, KEY_X);
    f = Tap(on + 30, KEY_DOWN);
    Press(f, KEY_O);
    uint8_t const* played = nullptr;
    int bank = -1;
    int voices = -1;
    int afterX = -1;
    auto const mix = watch;
    watch = [&](int frame) {
        mix(frame);
        // The channel has to be read while the tone sounds. The loop keeps the last playing voice
        // it meets, and the later check for exactly one voice is what makes that voice the page's.
        if (frame == on + 2) {
            voices = PlayingVoices();
            for (int32_t ch = 0; ch < zvSound2VoiceGetChNum(); ++ch) {
                uint32_t const id = _zvSound2GetRequestId(ch);
                if (id != 0 && zvSound2VoiceIsPlaying(id)) {
                    played = Channel(id)->nDataSheetAddr;
                    int32_t b = -1;
                    zvSound2BankGetID(Channel(id)->nBankHandle, &b);
                    bank = b;
                }
            }
        }
        // Eight frames after "x" and four before the page is left, so it is the button and not the
        // leaving that silenced the voices.
        if (frame == on + 28) afterX = PlayingVoices();
    };
    stRun const run = RunScreen([] { return SeqDebugQuiberSoundEnv(0); }, 200);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(1, voices);
    EXPECT_EQ(2, bank);
    EXPECT_EQ(0, afterX);
    // The same tone keyed on directly uses the same data sheet; its neighbour does not.
    uint32_t five = 0;
    uint32_t four = 0;
    // Keyed on after the page has ended, so these requests do not disturb the voice count. Tone 4
    // shows that the address really tells tones of the bank apart.
    ASSERT_EQ(0, zvSound2KeyOnID(2, 5, &five));
    ASSERT_EQ(0, zvSound2KeyOnID(2, 4, &four));
    ASSERT_NE(nullptr, Channel(five));
    EXPECT_EQ(Channel(five)->nDataSheetAddr, played);
    EXPECT_NE(Channel(four)->nDataSheetAddr, played);
    // These two voices belong to the test and not to a page, so nothing else here keys them off.
    zvSound2KeyAllOff();
}

// The music is played and stopped plainly in frames 4 to 64, then faded in from 88 and out from
// 238 with a fade time of 90 frames. Each phase outlasts its fade, so the full and silent levels
// can be measured too.
TEST_F(QuiberPages, TheBgmPagePlaysOnOStopsOnXAndFadesInAndOutOverTheFadeTime) {
    int f = Tap(2, KEY_LEFT);  // tone 11
    Press(f, KEY_O);
    int const o = f;
    Press(o + 60, KEY_X);
    f = Tap(o + 62, KEY_DOWN);  // FADE_TIME
    // One press held for five frames instead of five taps: the value steps by 100 ms in each held
    // frame, from 1000 to 1500.
    Press(f, KEY_RIGHT, 5);     // +500 ms: 1.5 s, 90 frames
    f += 20;
    Press(f, KEY_A);
    int const a = f;
    Press(a + 150, KEY_SHARP);
    int const sharp = a + 150;
    f = Tap(sharp + 120, KEY_DOWN);  // TESTMODE VOL
    f = Tap(f, KEY_LEFT);
    f = Tap(f, KEY_DOWN);  // EXIT
    Press(f, KEY_O);
    clDebugSoundBgmThread::stPage seen;
    // The test mode volume is read before the run because the page changes it; the check is
    // relative to this value, whatever it was. From 7 one left gives (7 + 15) % 16 = 6, and from 0
    // it gives 15.
    int const startVolume = clTestMode::getInstance()->m_param[TM_VOL_BGM];
    auto const mix = watch;
    watch = [&](int frame) {
        mix(frame);
        if (auto const* page = LiveScreen<clDebugSoundBgmThread>()) seen = page->page();
    };
    stRun const run = RunScreen([] { return SeqDebugQuiberSoundBgm(0); }, 700);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(11, seen.tone);
    EXPECT_EQ(1500, seen.fade_ms);
    EXPECT_EQ((startVolume + 15) % 16, seen.volume) << "left of 0 is 15";

    std::vector<SNDRecord::stCall> const ready = CallsOf(sound, SNDRecord::STREAM_READY);
    // Only the plain "o" leaves a STREAM_READY record; the fade-in started by "A" must not add a
    // second one.
    ASSERT_EQ(1u, ready.size());
    EXPECT_EQ(11, ready[0].id);
    EXPECT_EQ(o, ready[0].stamp);
    std::vector<SNDRecord::stCall> const out = CallsOf(sound, SNDRecord::STREAM_FADE_OUT);
    ASSERT_EQ(1u, out.size());
    // In a fade-out record the id field carries the fade time in milliseconds and not a piece
    // number.
    EXPECT_EQ(1500, out[0].id);
    EXPECT_EQ(SNDRecord::STREAM_STOP, sound.calls().back().kind) << "leaving stops the music";

    // The windows follow the 90-frame fades: the middle ones lie at frames 40 to 49, about
    // halfway, while the full level is taken from a + 100 and the end level from sharp + 100, each
    // 10 frames after its fade is due to be over.
    double const played = Rms(o + 30, o + 60);
    double const stopped = Rms(o + 62, o + 80);
    double const fadeStart = Rms(a + 1, a + 10);
    double const fadeMiddle = Rms(a + 40, a + 50);
    double const full = Rms(a + 100, a + 150);
    double const outMiddle = Rms(sharp + 40, sharp + 50);
    double const outEnd = Rms(sharp + 100, sharp + 120);
    std::printf("[QUIBER TEST] music: played %.5f stopped %.5f; fade in %.5f %.5f %.5f; out %.5f %.5f\n", played,
                stopped, fadeStart, fadeMiddle, full, outMiddle, outEnd);
    ASSERT_GT(played, 1e-3) << "\"o\" plays the piece";
    EXPECT_LT(stopped, played / 100.0) << "\"x\" stops it";
    EXPECT_LT(fadeStart, full / 4.0) << "\"A\" starts it quiet";
    EXPECT_GT(fadeMiddle, fadeStart);
    EXPECT_LT(fadeMiddle, full);
    EXPECT_LT(outMiddle, full);
    EXPECT_GT(outMiddle, outEnd);
    EXPECT_LT(outEnd, full / 100.0) << "\"#\" fades it out within the fade time";
}

// Left of the first value gives the last and right of the last the first.
struct stWrapCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters and
    // digits.
    char const* name;
    std::function<int()> launcher;
    int lefts;     // left taps from the first value
    int rights;    // right taps after them
    int expected;  // the page's value afterwards
    std::function<int()> value;  // read while the page lives
};

// The parameter is an index into WrapCases and not the case itself, which holds functions and so
// has no useful printed form.
class QuiberWraps : public QuiberPages, public ::testing::WithParamInterface<int> {};

// Makes a reader for one field of page T. The live page is looked up when the reader is called and
// not when it is made, so the table can be built before a page exists; -999 stands for no live
// page and matches no expected value.
template <typename T, typename F>
std::function<int()> Value(F field) {
    return [field] {
        T const* page = ScreenHarness::LiveScreen<T>();
        return page != nullptr ? field(page->page()) : -999;
    };
}

// The table is built on the first call and kept, so the name generator and the tests see the same
// entries under the same index, and the returned reference stays valid.
std::vector<stWrapCase> const& WrapCases() {
    auto const bgm = [] { return SeqDebugQuiberSoundBgm(0); };
    auto const oneshot = [] { return SeqDebugQuiberSoundOneshot(0); };
    auto const loop = [] { return SeqDebugQuiberSoundLoop(0); };
    auto const other = [] { return SeqDebugQuiberSoundOther(0); };
    auto const env = [] { return SeqDebugQuiberSoundEnv(0); };
    auto const tone = Value<clDebugSoundBgmThread>([](auto const& p) { return p.tone; });
    auto const number = Value<clDebugSoundOneshotThread>([](auto const& p) { return p.number; });
    auto const loopSelected = Value<clDebugSoundLoopThread>([](auto const& p) { return p.selected; });
    auto const otherSelected = Value<clDebugSoundOtherThread>([](auto const& p) { return p.selected; });
    auto const envTone = Value<clDebugSoundEnvThread>([](auto const& p) { return p.tone; });
    // Each page opens at 0, so one left lands on the last value and shows the size of the range:
    // 11 means 12 pieces, 216 means 217 one-shots. The right-hand cases go left first and then
    // right, which reaches the upper edge without 216 taps.
    static std::vector<stWrapCase> const cases = {
        {"BgmLeftOf0", bgm, 1, 0, 11, tone},           {"BgmRightOf11", bgm, 1, 1, 0, tone},
        {"OneshotLeftOf0", oneshot, 1, 0, 216, number}, {"OneshotRightOf216", oneshot, 1, 1, 0, number},
        {"LoopLeftOf0", loop, 1, 0, 17, loopSelected},  {"LoopRightOf17", loop, 1, 1, 0, loopSelected},
        {"OtherLeftOf0", other, 1, 0, 7, otherSelected}, {"OtherRightOf7", other, 1, 1, 0, otherSelected},
        {"EnvLeftOf0", env, 1, 0, 34, envTone},         {"EnvRightOf34", env, 1, 1, 0, envTone},
        {"OneshotTwoRight", oneshot, 0, 2, 2, number},
    };
    return cases;
}

// For BgmRightOf11 left is pressed at frame 2 and right at 4, so f is 6 and the value is read at
// 7. A count of 0 presses nothing and leaves f where it was.
TEST_P(QuiberWraps, LeftAndRightWrapAroundTheRange) {
    stWrapCase const& c = WrapCases()[static_cast<std::size_t>(GetParam())];
    int f = Tap(2, KEY_LEFT, c.lefts);
    f = Tap(f, KEY_RIGHT, c.rights);
    int const read = f + 1;
    int value = -1;
    // No sound is measured here, so the mixing hook is dropped altogether.
    watch = [&](int frame) {
        if (frame == read) value = c.value();
    };
    // The limit ends the run one frame after the reading; the script has no way out of the page,
    // so the overrun is expected and not checked.
    RunScreen(c.launcher, read + 1);
    EXPECT_EQ(c.expected, value);
}

// The upper bound has to match the number of entries in WrapCases: a case added to the table
// without raising 11 would never run, and a larger bound would index past its end.
INSTANTIATE_TEST_SUITE_P(Pages, QuiberWraps, ::testing::Range(0, 11),
                         [](::testing::TestParamInfo<int> const& info) {
                             return std::string(WrapCases()[static_cast<std::size_t>(info.param)].name);
                         });

// Each page starts at 1.0 and gets three right taps of 0.1 on its volume row: the one-shot page
// reaches 1.3, while the other two are held at 1.0.
TEST_F(QuiberPages, OneshotVolumePassesOneWhereLoopAndOtherVolumesStopThere) {
    struct stCase {
        std::function<int()> launcher;
        std::function<float()> volume;
        float expected;
    };
    stCase const cases[] = {
        {[] { return SeqDebugQuiberSoundOneshot(0); },
         [] { auto const* p = LiveScreen<clDebugSoundOneshotThread>(); return p ? p->page().volume : -1.0f; }, 1.3f},
        {[] { return SeqDebugQuiberSoundLoop(0); },
         [] { auto const* p = LiveScreen<clDebugSoundLoopThread>(); return p ? p->page().volume : -1.0f; }, 1.0f},
        {[] { return SeqDebugQuiberSoundOther(0); },
         [] { auto const* p = LiveScreen<clDebugSoundOtherThread>(); return p ? p->page().volume : -1.0f; }, 1.0f},
    };
    for (stCase const& c : cases) {
        // The three pages run one after another in the same fixture, so presses left from the
        // previous one would be played into the next.
        ClearPresses();
        int f = Tap(2, KEY_DOWN);
        f = Tap(f, KEY_RIGHT, 3);
        float volume = -1.0f;
        int const read = f + 1;
        watch = [&](int frame) {
            if (frame == read) volume = c.volume();
        };
        RunScreen(c.launcher, read + 1);
        EXPECT_NEAR(c.expected, volume, 1e-5f);
    }
}

// Slot 3 is played at frame 8 and the page is left at 30 without "x", so the silence after Settle
// is owed to the leaving alone.
TEST_F(QuiberPages, TheOtherPagePlaysTheChosenSlotAndLeavingStopsIt) {
    int f = Tap(2, KEY_RIGHT, 3);
    Press(f, KEY_O);
    int const on = f;
    f = Tap(f + 20, KEY_UP);  // EXIT
    Press(f, KEY_O);
    bool playing = false;
    int voices = -1;
    auto const mix = watch;
    watch = [&](int frame) {
        mix(frame);
        if (frame == on + 5) {
            playing = nsAudio::SNDOtherIsPlaying(nsAudio::OTHER_3);
            voices = PlayingVoices();
        }
    };
    stRun const run = RunScreen([] { return SeqDebugQuiberSoundOther(0); }, 200);
    ASSERT_FALSE(run.overran);
    EXPECT_TRUE(playing);
    EXPECT_EQ(1, voices);
    Settle();
    EXPECT_EQ(0, PlayingVoices());
}

// Two downs on a page of two rows would bring a wrapping cursor back to 0; the expected 1 shows
// that it stops. The "o" at frame 6 must not close the page, which is confirmed by the exact frame
// count: leaving at frame 10 makes 11 frames.
TEST_F(QuiberPages, TheListenerPageClampsItsCursorAndLeavesOnX) {
    Press(2, KEY_DOWN);
    Press(4, KEY_DOWN);
    Press(6, KEY_O);
    Press(10, KEY_X);
    int cursor = -1;
    watch = [&](int frame) {
        if (frame == 8) cursor = LiveScreen<clDebugSoundListener>()->page().cursor;
    };
    stRun const run = RunScreen([] { return SeqDebugQuiberSoundListener(0); }, 100);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(1, cursor);
    EXPECT_EQ(11, run.frames);
    EXPECT_TRUE(sound.calls().empty());
}

TEST_F(QuiberPages, TheBgmLoopStartsAtTheFirstOAndMovesToTheNextPieceAfter25SecondsOfFrames) {
    constexpr int FIRST_O = 20;
    Press(FIRST_O, KEY_O);
    Press(FIRST_O + 10, KEY_O);  // no restart
    // The change of piece is due 1500 frames after the first "o", at frame 1520; ten more frames
    // let it be recorded before the limit ends the run.
    int const frames = FIRST_O + 25 * FRAME_RATE + 10;
    clDebugSoundBgmLoopThread::stPage seen;
    bool startedEarly = false;
    // The piece starts in the first frame after its reader thread has read its start, which frames
    // stepped unpaced on a loaded machine can run ahead of: it is heard from that frame on.
    int playing = -1;
    auto const mix = watch;
    watch = [&](int frame) {
        mix(frame);
        if (auto const* page = LiveScreen<clDebugSoundBgmLoopThread>()) seen = page->page();
        // Includes the frame of the press itself, so the started flag may first be seen in the
        // frame after it.
        if (frame <= FIRST_O) startedEarly = startedEarly || seen.started;
        if (playing < 0 && frame > FIRST_O && zvSound2StreamGetStatus(0) == CzvSound2Stream::STATUS_PLAYING) {
            playing = frame;
        }
    };
    stRun const run = RunScreen([] { return SeqDebugQuiberSoundBgmLoop(0); }, frames);
    EXPECT_TRUE(run.overran) << "the page has no exit";
    EXPECT_FALSE(startedEarly) << "nothing before the first \"o\"";
    ASSERT_GT(playing, FIRST_O) << "the first piece started";
    // Twenty seconds leave the reader thread ample time, and even the latest start still puts the
    // listening window, which ends at frame 1260 at most, ahead of the change at 1520.
    ASSERT_LT(playing, FIRST_O + 20 * FRAME_RATE) << "the first piece started";
    EXPECT_GT(Rms(playing + 10, playing + 40), 1e-3) << "the first piece is heard";
    EXPECT_EQ(1, seen.loop_count);
    EXPECT_EQ(1, seen.tone);
    std::vector<SNDRecord::stCall> const ready = CallsOf(sound, SNDRecord::STREAM_READY);
    // The first piece leaves no STREAM_READY record, so the single one belongs to piece 1 and its
    // stamp dates the change.
    ASSERT_EQ(1u, ready.size());
    EXPECT_EQ(1, ready[0].id);
    EXPECT_NEAR(FIRST_O + 25 * FRAME_RATE, ready[0].stamp, 1);
    std::vector<SNDRecord::stCall> const stops = CallsOf(sound, SNDRecord::STREAM_STOP);
    ASSERT_FALSE(stops.empty());
    // A restart by the press at frame 30 would have stopped the stream earlier; the first stop of
    // the run has to be the one made for the change.
    EXPECT_EQ(ready[0].stamp, stops[0].stamp) << "the second \"o\" did not restart the piece";
}

// The window closed or "q" let go: the frame loop's quit id ends the endless launcher.
class QuiberQuit : public QuiberPages, public ::testing::WithParamInterface<bool> {};

TEST_P(QuiberQuit, TheQuitIdEndsTheBgmLoopInFibersAtOnce) {
    bool const windowClosed = GetParam();
    constexpr int QUIT_AT = 30;
    bool pageLived = false;
    auto const mix = watch;
    watch = [&](int frame) {
        mix(frame);
        if (frame == QUIT_AT) {
            // Noted before the event is pushed, to prove that the quit hits a page in the middle
            // of a piece and not an already empty launcher.
            pageLived = LiveScreen<clDebugSoundBgmLoopFiberThread>() != nullptr;
            SDL_Event quit{};
            quit.type = windowClosed ? SDL_QUIT : SDL_KEYUP;
            // SDL_Event is a union whose type comes first in every member, so setting the key
            // leaves the type intact; for SDL_QUIT the key is not looked at.
            quit.key.keysym.sym = static_cast<SDLKey>(clInputDevice::EXIT_KEY);
            static_cast<FakeInputBackend&>(clInputBackend::get()).pushEvent(quit);
        }
    };
    stRun const run = RunScreen([] { return SeqDebugQuiberSoundBgmLoopFiber(0); }, 200);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(SEQ_ID_QUIT, run.id);
    EXPECT_TRUE(pageLived) << "a piece was playing in its page fiber";
    // The stop is carried out by the stream's reader thread, which ends it without further frames.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Bounded by wall-clock time because no frames run any more; the loop ends as soon as the
    // stream has stopped and gives up after 10 seconds, leaving the check below to fail.
    while (nsAudio::SNDStreamIsPlaying() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(nsAudio::SNDStreamIsPlaying()) << "the page fiber's end stopped the music";
    // The event is pushed in the hook of frame 30, after that frame's input, so two further frames
    // are allowed for it to take effect.
    EXPECT_LE(run.frames, QUIT_AT + 2);
}

INSTANTIATE_TEST_SUITE_P(Pages, QuiberQuit, ::testing::Bool(), [](::testing::TestParamInfo<bool> const& info) {
    return std::string(info.param ? "WindowClosed" : "QuitKey");
});

// One-shot 12 and volume 0.7 are set by frame 32, and the picture is taken at 36. Captures have to
// be asked for before the run, since a frame that has passed can't be drawn again.
TEST_F(QuiberPages, PictureOfTheOneshotPageWithItsRowsAndValues) {
    int f = Tap(2, KEY_RIGHT, 12);
    f = Tap(f, KEY_DOWN);
    f = Tap(f, KEY_LEFT, 3);
    CaptureFrame(f + 2);
    RunScreen([] { return SeqDebugQuiberSoundOneshot(0); }, f + 4);
    ASSERT_TRUE(HasPicture(f + 2));
    SavePicture(f + 2, "quiber_oneshot_page");
    EXPECT_GT(LitSamples(f + 2, 20, 10, 600, 60), 20) << "the title";
    EXPECT_GT(LitSamples(f + 2, 100, 95, 400, 180), 40) << "the rows";
    // The rows are 18 pixels apart with the first at y 105, so VOLUME is at 123 and its band runs
    // from 113 to 133. The same column from 95 to 113 belongs to ONESHOT and must stay dark.
    EXPECT_GT(LitSamples(f + 2, 60, 105 + 18 - 10, 95, 105 + 18 + 10), 0) << "the cursor on VOLUME";
    EXPECT_EQ(0, LitSamples(f + 2, 60, 95, 95, 105 + 18 - 10)) << "and not on ONESHOT";
}

// The link test's result screen as a check that found pcbs 1 and 2 linked, pcb 3 not found and
// pcb 4 still checking would leave it (this cabinet is pcb 1 of the harness's link).
class clNetResultScreen : public clDebugNetThread {
public:
    // Takes the place of the real check, so no link traffic is needed: it sets the final state by
    // hand and leaves the drawing to the base class. The states are in pcb order, the first being
    // pcb 1.
    void Run(void*) {
        m_link_state = {LINK_OK, LINK_OK, LINK_NOT_FOUND, LINK_CHECKING};
        m_is_end = true;
        // Returning would end the page, so it yields frame after frame until the limit of
        // RunScreen stops it.
        for (;;) Yield();
    }
};

TEST_F(QuiberPages, PictureOfTheNetworkResultScreenWithItsFourRows) {
    constexpr int FRAME = 3;
    CaptureFrame(FRAME);
    RunScreen([] { return nsQuiber::LaunchPage<clNetResultScreen>(); }, FRAME + 2);
    ASSERT_TRUE(HasPicture(FRAME));
    SavePicture(FRAME, "quiber_net_result");
    EXPECT_GT(LitSamples(FRAME, 20, 10, 400, 50), 20) << "the title";
    EXPECT_GT(LitSamples(FRAME, 200, 100, 440, 140), 10) << "LINK AS";
    for (int row = 0; row < 4; ++row) {
        // The rows start at y 224, 256, 288 and 320, and each band is 28 pixels high, so it stays
        // clear of the next row 32 below.
        EXPECT_GT(LitSamples(FRAME, 100, 224 + 32 * row, 540, 224 + 32 * row + 28), 20) << "row " << row + 1;
    }
    EXPECT_EQ(0, LitSamples(FRAME, 300, 400, 700, 470)) << "no countdown and no error once the check is over";
    // The own row's label is drawn again in yellow: little blue in it.
    int yellow = 0;
    for (int y = 224; y < 224 + 28; y += 2) {
        for (int x = 100; x < 540; x += 2) {
            stRGBA const p = At(FRAME, x, y);
            // White text would pass the red and green limits but not the last one: with red at 255
            // the blue has to be under 215.
            yellow += p.r > 150 && p.g > 150 && p.b < p.r - 40 ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 10) << "the own pcb's label in yellow";
}

}  // namespace
