/*
 * Plays constant-level tones through the sound system and checks the mixed samples, the state
 * queries and the result codes. The voice tests create a Middleware, register a bank of tones, key
 * a tone on for a request id, and then advance time and mixing together with Step. Sound shows up
 * in the speaker slots of the buffer that Step returns, so levels can be compared with exact
 * arithmetic on the tone's 0.5 amplitude. Order matters throughout: a key-off, pause or volume
 * change is heard only in a later Step, and a stopped voice is still mixed once more. The start-up
 * tests at the end cover calls made before, between and after the system's lifetime.
 */
#include "MiddlewareFixture.h"

#include "zvSound2/common/CzvSound2System.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using nsMiddlewareTest::ConstantTone;
using nsMiddlewareTest::Middleware;
using nsToolkit::stZvbBank;
using nsToolkit::stZvbTone;

// Turns decibels into an amplitude factor: -6 dB gives about 0.501 and -12 dB about 0.251.
float Db(float dB) { return std::pow(10.0f, dB / 20.0f); }

// Decibels of sheet and bus add up: -6 and -6 make -12 dB, so the 0.5 tone is expected at about
// 0.126. The first tone sets no pan and is expected on R alone; the second sets pan 0 and has to
// be shared by L and R.
TEST(MiddlewareVoices, KeyOnIsHeardAtTheLevelAndPanOfItsSheetAndBus) {
    Middleware mw;
    ASSERT_EQ(mw.InitResult(), ZVD_SOUND2_OK);
    stZvbBank bank;
    bank.bankId = 7;
    stZvbTone tone = ConstantTone(48000);
    tone.SetFloat(nsToolkit::ZVB_VOL, -6.0f);
    tone.SetInt(nsToolkit::ZVB_OUT_BUS, 1);  // -6 dB more through bus 1
    stZvbTone centre = ConstantTone(48000);
    centre.SetFloat(nsToolkit::ZVB_PAN, 0.0f);
    bank.tones = {tone, centre};
    int32_t const handle = mw.Register(bank);
    ASSERT_GE(handle, 0);

    uint32_t id = 0;
    ASSERT_EQ(zvSound2KeyOnHandle(handle, 0, &id), ZVD_SOUND2_OK);
    EXPECT_NE(id, 0u);
    std::vector<float> const out = mw.Step();
    EXPECT_NEAR(out[Middleware::R], 0.5f * Db(-12.0f), 1e-3f);
    EXPECT_NEAR(out[Middleware::L], 0.0f, 1e-4f);
    // The remaining speakers are summed, so leakage into any one of the three fails the check.
    EXPECT_NEAR(out[Middleware::LS] + out[Middleware::RS] + out[Middleware::C], 0.0f, 1e-4f);

    // Straight ahead between L and R at equal power; a program volume of 0.1 is -45 dB.
    ASSERT_EQ(zvSound2KeyOff(id), ZVD_SOUND2_OK);
    // This key-on addresses the bank by its id 7 instead of its handle and picks tone 1, the
    // centred one. The expected level is 0.5 * 0.00562 * 0.7071, about 0.002, on each side; 0.7071
    // squared is one half, so the two sides together keep the full power.
    ASSERT_EQ(zvSound2KeySetOnID(7, 1, 0.1f, 0.0f, 0, &id), ZVD_SOUND2_OK);
    mw.Step();  // the stopped voice is mixed once more
    std::vector<float> const ahead = mw.Step();
    EXPECT_NEAR(ahead[Middleware::L], 0.5f * Db(-45.0f) * 0.7071f, 1e-4f);
    EXPECT_NEAR(ahead[Middleware::R], 0.5f * Db(-45.0f) * 0.7071f, 1e-4f);
}

// Measures pitch by duration: a wave read twice as fast lasts half as long, so counting audible
// frames reveals the rate without looking at the waveform.
TEST(MiddlewareVoices, PitchOfSheetAndProgramChangesTheWaveRate) {
    Middleware mw;
    stZvbBank bank;
    stZvbTone tone = ConstantTone(2560);  // ten periods at the wave's own rate
    tone.SetInt(nsToolkit::ZVB_PITCH, 600);
    bank.tones = {tone};
    int32_t const handle = mw.Register(bank);
    uint32_t id = 0;
    // 600 cents of the sheet and 600 of the program: one octave up, so five periods.
    ASSERT_EQ(zvSound2KeySetOnHandle(handle, 0, 1.0f, 0.0f, 600, &id), ZVD_SOUND2_OK);
    // Twelve periods of 256 frames give 3072 frames, enough even for the 2560 frames of the
    // unpitched wave. A pitch that was ignored would therefore be counted in full as 2560 and not
    // be cut off near the expected 1280.
    int frames = 0;
    for (int i = 0; i < 12; ++i) {
        zvSound2Main(5);
        xarnCoreRenderPeriod();
        for (int f = 0; f < 256; ++f) {
            // The master buffer interleaves eight channels per frame, hence f * 8 plus the
            // speaker's slot. Any sample above the small threshold counts as one sounding frame.
            frames += xarnCoreGetMasterBuffer()[f * 8 + Middleware::R] > 1e-3f ? 1 : 0;
        }
    }
    EXPECT_NEAR(frames, 1280, 3);
}

// Four voices, each alone on one speaker: A (bank 10, group 0) on L, B (bank 10, group 1) on R,
// C (bank 11, group 0) on Ls, D (bank 11, group 3) on Rs.
struct KeyOffCase {
    char const* name;
    // Receives the four request ids in the order A, B, C, D. Just the request case reads them; the
    // others select their voices by bank, by group or not at all.
    std::function<int32_t(uint32_t const*)> keyOff;
    bool heard[4];  // A, B, C, D afterwards
};

TEST(MiddlewareVoices, KeyOffByRequestBankGroupAndAllStopsExactlyTheirVoices) {
    Middleware mw;
    auto tone = [](float pan) {
        // Four seconds of wave, so that no voice can end by itself during a case and be mistaken
        // for a stopped one.
        stZvbTone t = ConstantTone(48000 * 4);
        t.SetFloat(nsToolkit::ZVB_PAN, pan);
        return t;
    };
    stZvbBank ten;
    ten.bankId = 10;
    ten.tones = {tone(-30.0f), tone(30.0f)};
    stZvbBank eleven;
    eleven.bankId = 11;
    eleven.tones = {tone(-110.0f), tone(110.0f)};
    int32_t const h10 = mw.Register(ten);
    int32_t const h11 = mw.Register(eleven);
    ASSERT_GE(h11, 0);

    // The rows separate the selection rules. Bank 11 takes C and D although their groups differ,
    // while group 0 takes A and C although their banks differ, so mixing up the two keys would
    // leave the wrong speakers sounding.
    KeyOffCase const cases[] = {
        {"request", [](uint32_t const* ids) { return zvSound2KeyOff(ids[0]); }, {false, true, true, true}},
        {"bank", [](uint32_t const*) { return zvSound2KeyBankOffID(11); }, {true, true, false, false}},
        {"group", [](uint32_t const*) { return zvSound2KeyGroupOff(0); }, {false, true, false, true}},
        {"all", [](uint32_t const*) { return zvSound2KeyAllOff(); }, {false, false, false, false}},
    };
    int const speakers[4] = {Middleware::L, Middleware::R, Middleware::LS, Middleware::RS};
    for (KeyOffCase const& c : cases) {
        uint32_t ids[4] = {};
        // The third argument gives the group for this request, which lets one pair of banks be
        // spread over groups 0, 1, 0 and 3.
        ASSERT_EQ(zvSound2KeyOnHandleChgrp(h10, 0, 0, &ids[0]), ZVD_SOUND2_OK);
        ASSERT_EQ(zvSound2KeyOnHandleChgrp(h10, 1, 1, &ids[1]), ZVD_SOUND2_OK);
        ASSERT_EQ(zvSound2KeyOnHandleChgrp(h11, 0, 0, &ids[2]), ZVD_SOUND2_OK);
        ASSERT_EQ(zvSound2KeyOnHandleChgrp(h11, 1, 3, &ids[3]), ZVD_SOUND2_OK);
        std::vector<float> const before = mw.Step();
        for (int v = 0; v < 4; ++v) {
            // All four voices have to be audible first; otherwise a voice that never started would
            // pass as one that was stopped.
            ASSERT_GT(before[speakers[v]], 0.4f) << c.name << " voice " << v;
        }
        ASSERT_EQ(c.keyOff(ids), ZVD_SOUND2_OK) << c.name;
        std::vector<float> after;
        // Only the last of three ticks is judged, because the first mix after a stop can still
        // contain the stopped voice.
        for (int tick = 0; tick < 3; ++tick) {
            after = mw.Step();
        }
        for (int v = 0; v < 4; ++v) {
            // The output and the query must agree: a voice that is silent but still reported as
            // playing fails, and so does the reverse.
            EXPECT_EQ(after[speakers[v]] > 0.4f, c.heard[v]) << c.name << " voice " << v << " " << after[speakers[v]];
            EXPECT_EQ(zvSound2VoiceIsPlaying(ids[v]) != 0, c.heard[v]) << c.name << " voice " << v;
        }
        // Clears the survivors before the next row. They use the same speakers, and a leftover
        // voice would make a stopped one look as if it still sounded.
        zvSound2KeyAllOffNonRelease();
        mw.Step();
    }
}

// A delayed request has no channel while it waits, yet it already counts as playing. The delay is
// used up by the time passed to each tick: 6 * 16 = 96 ms is still short of 100, and 112 ms is
// past it.
TEST(MiddlewareVoices, DelayedToneStartsInTheTickItsDelayRunsOut) {
    Middleware mw;
    stZvbBank bank;
    stZvbTone tone = ConstantTone(48000);
    tone.SetInt(nsToolkit::ZVB_DELAY_TIME, 100);
    bank.tones = {tone};
    int32_t const handle = mw.Register(bank);
    uint32_t id = 0;
    ASSERT_EQ(zvSound2KeyOnHandle(handle, 0, &id), ZVD_SOUND2_OK);
    EXPECT_TRUE(zvSound2VoiceIsPlaying(id));
    EXPECT_FALSE(zvSound2VoiceIsFinished(id));
    // 16 ms ticks: 4 ms are left after six, the seventh starts it.
    for (int tick = 1; tick <= 6; ++tick) {
        EXPECT_LT(mw.Step()[Middleware::R], 1e-4f) << "tick " << tick;
        // No channel is held during the wait, so silence here means that the voice has not
        // started, not that it is playing at zero level.
        EXPECT_EQ(Middleware::ChannelOf(id), -1);
    }
    EXPECT_NEAR(mw.Step()[Middleware::R], 0.5f, 1e-3f);
    EXPECT_GE(Middleware::ChannelOf(id), 0);
}

// The link number picks the follower by index, so tone 0 must start tone 2 and pass over tone 1.
// The two audible tones sit on different speakers, which makes the hand-over visible: L falls
// silent and R comes up.
TEST(MiddlewareVoices, KeyOffLinkStartsItsToneAtTheKeyOff) {
    Middleware mw;
    stZvbBank bank;
    stZvbTone first = ConstantTone(48000 * 4);
    first.linkNum = 1;
    first.SetFloat(nsToolkit::ZVB_PAN, -30.0f);
    first.SetInt(nsToolkit::ZVB_LINK_FLAG, 3);
    first.SetInt(nsToolkit::ZVB_LINK_NO, 2);
    stZvbTone skipped = ConstantTone(100);
    stZvbTone linked = ConstantTone(48000 * 4);  // on R
    bank.tones = {first, skipped, linked};
    int32_t const handle = mw.Register(bank);
    uint32_t id = 0;
    ASSERT_EQ(zvSound2KeyOnHandle(handle, 0, &id), ZVD_SOUND2_OK);
    std::vector<float> out = mw.Step();
    EXPECT_GT(out[Middleware::L], 0.4f);
    EXPECT_LT(out[Middleware::R], 1e-4f);
    // A second tick without a key-off shows that the link does not simply start one tick late.
    out = mw.Step();
    EXPECT_LT(out[Middleware::R], 1e-4f) << "the link waits for the key-off";
    ASSERT_EQ(zvSound2KeyOff(id), ZVD_SOUND2_OK);
    // The first result is overwritten on purpose: the stopped first tone may still be in that mix,
    // so L is judged on the second.
    out = mw.Step();
    out = mw.Step();
    EXPECT_LT(out[Middleware::L], 1e-4f);
    EXPECT_NEAR(out[Middleware::R], 0.5f, 1e-3f);
    EXPECT_TRUE(zvSound2VoiceIsPlaying(id)) << "the linked tone carries the request";
}

// The release is linear in time. With 100 ms and 16 ms ticks the factor is 0.84 after the first
// tick and 0.04 after the sixth, so the expected samples run from 0.42 down to 0.02.
TEST(MiddlewareVoices, ReleaseEnvelopeFadesAndStopsWhenItsTimeIsReached) {
    Middleware mw;
    stZvbBank bank;
    stZvbTone tone = ConstantTone(48000 * 4);
    tone.SetInt(nsToolkit::ZVB_RR, 100);
    bank.tones = {tone};
    int32_t const handle = mw.Register(bank);
    uint32_t id = 0;
    ASSERT_EQ(zvSound2KeyOnHandle(handle, 0, &id), ZVD_SOUND2_OK);
    mw.Step();
    ASSERT_EQ(zvSound2KeyOff(id), ZVD_SOUND2_OK);
    // The release state is visible straight after the key-off, before a tick has run.
    EXPECT_TRUE(zvSound2VoiceIsRelease(id));
    for (int tick = 1; tick <= 6; ++tick) {
        float const expected = 0.5f * (1.0f - 16.0f * static_cast<float>(tick) / 100.0f);
        EXPECT_NEAR(mw.Step()[Middleware::R], expected, 2e-3f) << "tick " << tick;
    }
    mw.Step();  // 112 ms of release stop the voice; a stopped voice is mixed once more
    EXPECT_LT(mw.Step()[Middleware::R], 1e-4f);
    mw.Step();
    // Finished is checked only after one further step, since the voice has to be stopped, mixed a
    // last time and then given up by its channel.
    EXPECT_TRUE(zvSound2VoiceIsFinished(id));
}

// The master volume scales the output without touching the voices. The silent tick must be exactly
// 0.0, and the level must return on the very next step without a new key-on.
TEST(MiddlewareVoices, MasterVolumeZeroSilencesEveryVoiceWhichKeepsRunning) {
    Middleware mw;
    stZvbBank bank;
    bank.tones = {ConstantTone(48000)};
    int32_t const handle = mw.Register(bank);
    uint32_t id = 0;
    ASSERT_EQ(zvSound2KeyOnHandle(handle, 0, &id), ZVD_SOUND2_OK);
    ASSERT_EQ(zvSound2SetMasterVolume(0.0f), ZVD_SOUND2_OK);
    EXPECT_EQ(mw.Step()[Middleware::R], 0.0f);
    EXPECT_TRUE(zvSound2VoiceIsPlaying(id));
    ASSERT_EQ(zvSound2SetMasterVolume(1.0f), ZVD_SOUND2_OK);
    EXPECT_NEAR(mw.Step()[Middleware::R], 0.5f, 1e-3f);
    // Negative volumes are refused with a code of their own; zero, as used above, is valid.
    EXPECT_EQ(zvSound2SetMasterVolume(-0.1f), ZVD_SOUND2_ERROR_INVALID_MASTER_VOL);
}

// Goes through the refusals of key-on and the setters first, then follows one request to its
// natural end, after which its id is refused like an invalid one.
TEST(MiddlewareVoices, RequestErrorsAndQueries) {
    Middleware mw;
    stZvbBank bank;
    bank.tones = {ConstantTone(2000)};
    int32_t const handle = mw.Register(bank);
    uint32_t id = 0;
    // Handle 5 is refused because just one bank is registered. The id is nevertheless written, so
    // a caller has to judge success by the result code and not by a non-zero id.
    EXPECT_EQ(zvSound2KeyOnHandle(5, 0, &id), ZVD_SOUND2_ERROR_BANK_NOT_REGISTERED_HANDLE);
    EXPECT_NE(id, 0u) << "the id is taken before the bank is looked up";
    EXPECT_EQ(zvSound2KeyOnID(99, 0, &id), ZVD_SOUND2_ERROR_BANK_NOT_FOUND_ID);
    EXPECT_EQ(zvSound2KeySetOnHandle(handle, 0, -1.0f, 0.0f, 0, &id), ZVD_SOUND2_ERROR_VOICE_INVALID_VOL);
    EXPECT_EQ(zvSound2KeyOnHandle(handle, 0, nullptr), ZVD_SOUND2_ERROR_VOICE_REQUESTID_NULL);
    EXPECT_EQ(zvSound2KeyOnHandle(handle, 3, &id), ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO);

    ASSERT_EQ(zvSound2KeyOnHandle(handle, 0, &id), ZVD_SOUND2_OK);
    // Zero is rejected as a request id, which lets callers use it to mean that they hold no
    // request.
    EXPECT_EQ(zvSound2KeyOff(0), ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID);
    EXPECT_EQ(zvSound2SetVolume(id, -0.1f), ZVD_SOUND2_ERROR_VOICE_INVALID_VOL);
    float volume = 0.0f;
    ASSERT_EQ(zvSound2GetProgVolume(id, &volume), ZVD_SOUND2_OK);
    EXPECT_EQ(volume, 1.0f);
    EXPECT_EQ(zvSound2SetFxVolume(0, -1.0f), ZVD_SOUND2_ERROR_VOICE_INVALID_FX_VOL);
    EXPECT_EQ(zvSound2SetLowPassFilter(id, 1.5f), ZVD_SOUND2_NG);
    // Decibels set on a request read back as a linear program volume: -45 dB becomes 0.1, the same
    // pairing that the first test hears in the mix.
    ASSERT_EQ(zvSound2SetDecibel(id, -45.0f), ZVD_SOUND2_OK);
    ASSERT_EQ(zvSound2GetProgVolume(id, &volume), ZVD_SOUND2_OK);
    EXPECT_NEAR(volume, 0.1f, 1e-5f);
    // An id that was never given out is neither playing nor finished. Code that waits for a sound
    // must not treat "not playing" as proof that it ran and ended.
    EXPECT_FALSE(zvSound2VoiceIsPlaying(id + 1000)) << "never handed out";
    EXPECT_FALSE(zvSound2VoiceIsFinished(id + 1000));

    // 2000 frames end within the eighth period; the tick then frees the channel.
    for (int i = 0; i < 12; ++i) {
        mw.Step(5);
    }
    EXPECT_TRUE(zvSound2VoiceIsFinished(id));
    // A finished request no longer accepts commands, though the finished query just above still
    // recognises its id.
    EXPECT_EQ(zvSound2KeyOff(id), ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID);
    EXPECT_EQ(zvSound2SetVolume(id, 0.5f), ZVD_SOUND2_ERROR_VOICE_INVALID_REQUESTID);
}

// Starts with request 1 still alive and moves the counter to just below its end. The next key-on
// gets 0xFFFFFFFF; the one after wraps, passes over 0 and the living 1, and gets 2.
TEST(MiddlewareVoices, RequestIdsSkipZeroAndLivingRequestsWhenTheCounterWraps) {
    Middleware mw;
    stZvbBank bank;
    bank.tones = {ConstantTone(48000)};
    int32_t const handle = mw.Register(bank);
    uint32_t first = 0;
    ASSERT_EQ(zvSound2KeyOnHandle(handle, 0, &first), ZVD_SOUND2_OK);
    ASSERT_EQ(first, 1u);
    // The counter holds the last id given out, so the value set here is one less than the id
    // expected next. Setting it directly spares about four billion key-ons.
    _zvSound2GetCzvSound2System()->_setRequestCnt(0xFFFFFFFEu);
    uint32_t id = 0;
    ASSERT_EQ(zvSound2KeyOnHandle(handle, 0, &id), ZVD_SOUND2_OK);
    EXPECT_EQ(id, 0xFFFFFFFFu);
    ASSERT_EQ(zvSound2KeyOnHandle(handle, 0, &id), ZVD_SOUND2_OK);
    EXPECT_EQ(id, 2u) << "0 is never an id and 1 still plays";
}

// Reads sheet values back through the bank id and through the handle, then checks how lengths are
// derived for two wave formats, and finally what the queries say while a voice plays and once its
// bank is freed.
TEST(MiddlewareVoices, ToneQueriesReadTheRegisteredBank) {
    Middleware mw;
    stZvbBank bank;
    bank.bankId = 3;
    stZvbTone tone = ConstantTone(48000);
    tone.SetFloat(nsToolkit::ZVB_VOL, -3.0f);
    tone.SetInt(nsToolkit::ZVB_VOICE_GRP, 3);
    tone.SetInt(nsToolkit::ZVB_USER3, 77);
    tone.attrFlag = 1;
    stZvbTone vag = ConstantTone(16);
    vag.fileFormat = 2;
    // The explicit length is needed because the text contains zero bytes; without it the string
    // would end after two. Read low byte first, 80 BB 00 00 is 0xBB80, which is 48000.
    vag.fmt = std::string("\x80\xBB\x00\x00", 4);  // 48000 Hz
    vag.wave.assign(160, '\0');
    bank.tones = {tone, vag};
    int32_t const handle = mw.Register(bank);
    float dB = 0.0f;
    EXPECT_EQ(zvSound2ToneGetVolID(3, 0, &dB), ZVD_SOUND2_OK);
    EXPECT_EQ(dB, -3.0f);
    int32_t value = 0;
    EXPECT_EQ(zvSound2ToneGetChgrpHandle(handle, 0, &value), ZVD_SOUND2_OK);
    EXPECT_EQ(value, 3);
    // User parameters are indexed from zero, so index 2 reads ZVB_USER3. Index 4 is out of range
    // and is refused.
    EXPECT_EQ(zvSound2ToneGetUserParamHandle(handle, 0, 2, &value), ZVD_SOUND2_OK);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(zvSound2ToneGetUserParamHandle(handle, 0, 4, &value), ZVD_SOUND2_NG);
    EXPECT_TRUE(zvSound2ToneIsLoopHandle(handle, 0));
    uint32_t n = 0;
    EXPECT_EQ(zvSound2ToneGetTotalSamplesHandle(handle, 0, &n), ZVD_SOUND2_OK);
    EXPECT_EQ(n, 48000u);
    EXPECT_EQ(zvSound2ToneGetTotalTimeHandle(handle, 0, &n), ZVD_SOUND2_OK);
    // 48000 frames at 48 kHz are 1000, so the total time is in milliseconds.
    EXPECT_EQ(n, 1000u);
    EXPECT_EQ(zvSound2ToneGetTotalSamplesHandle(handle, 1, &n), ZVD_SOUND2_OK);
    EXPECT_EQ(n, 280u) << "160 VAG bytes are ten blocks of 28 frames";
    // A bad tone number and a bad handle give different codes. Handle 40 is also reported
    // differently from the unregistered handle 5 in the key-on test above.
    EXPECT_EQ(zvSound2ToneGetTotalTimeHandle(handle, 9, &n), ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO);
    EXPECT_EQ(zvSound2ToneGetTotalTimeHandle(40, 0, &n), ZVD_SOUND2_ERROR_BANK_INVALID_HANDLE);
    // The setter changes the registered bank itself, as the read-back shows; the local bank
    // variable is not involved any more.
    ASSERT_EQ(zvSound2ToneSetVolHandle(handle, 0, -9.0f), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2ToneGetVolHandle(handle, 0, &dB), ZVD_SOUND2_OK);
    EXPECT_EQ(dB, -9.0f);

    uint32_t id = 0;
    EXPECT_FALSE(zvSound2ToneIsPlaying(3, 0));
    ASSERT_EQ(zvSound2KeyOnHandle(handle, 0, &id), ZVD_SOUND2_OK);
    EXPECT_TRUE(zvSound2ToneIsPlaying(3, 0));
    EXPECT_TRUE(zvSound2ToneBankIsPlaying(3));
    EXPECT_TRUE(zvSound2VoiceIsLoop(id));
    ASSERT_EQ(zvSound2SetLoopCancel(id), ZVD_SOUND2_OK);
    EXPECT_FALSE(zvSound2VoiceIsLoop(id));
    ASSERT_EQ(zvSound2BankFree(handle), ZVD_SOUND2_OK);
    // The channel is gone directly after the free, with no Step in between.
    EXPECT_EQ(Middleware::ChannelOf(id), -1) << "freeing a bank cuts its voices";
}

// A request's own pause and the system pause are separate states. Both tones follow the system
// pause, but one is also paused by itself, so ending the system pause must bring back L alone; R
// returns only after its own pause is lifted.
TEST(MiddlewareVoices, PausedRequestStaysPausedWhenTheSystemPauseEnds) {
    Middleware mw;
    stZvbBank bank;
    stZvbTone tone = ConstantTone(48000 * 2);
    tone.SetInt(nsToolkit::ZVB_FLAG, 1);  // follows the system pause
    stZvbTone left = tone;
    left.SetFloat(nsToolkit::ZVB_PAN, -30.0f);
    bank.tones = {tone, left};
    int32_t const handle = mw.Register(bank);
    uint32_t own = 0;
    uint32_t other = 0;
    ASSERT_EQ(zvSound2KeyOnHandle(handle, 0, &own), ZVD_SOUND2_OK);
    ASSERT_EQ(zvSound2KeyOnHandle(handle, 1, &other), ZVD_SOUND2_OK);
    mw.Step();
    ASSERT_EQ(zvSound2VoiceSetPauseOn(own), ZVD_SOUND2_OK);
    ASSERT_EQ(zvSound2SetPauseOn(), ZVD_SOUND2_OK);
    // Pausing twice is refused, and so is resuming twice below. The calls do not nest, so a single
    // SetPauseOff ends the pause.
    EXPECT_EQ(zvSound2SetPauseOn(), ZVD_SOUND2_NG);
    mw.Step();
    std::vector<float> out = mw.Step();
    EXPECT_LT(out[Middleware::L] + out[Middleware::R], 1e-4f);
    ASSERT_EQ(zvSound2SetPauseOff(), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2SetPauseOff(), ZVD_SOUND2_NG);
    out = mw.Step();
    EXPECT_GT(out[Middleware::L], 0.4f);
    EXPECT_LT(out[Middleware::R], 1e-4f);
    EXPECT_TRUE(zvSound2VoiceIsPaused(own));
    ASSERT_EQ(zvSound2VoiceSetPauseOff(own), ZVD_SOUND2_OK);
    EXPECT_GT(mw.Step()[Middleware::R], 0.4f);
}

// Checks which tones one key-on starts through its links, then two chains that are refused, and
// last the capacity of the delay queue. No Step runs in this test, so playing states and queue
// entries change only through the calls themselves.
TEST(MiddlewareVoices, LinkChainsDelaysAndAFullQueue) {
    Middleware mw;
    stZvbBank bank;
    bank.bankId = 4;
    bank.tones.assign(64, ConstantTone(4800));
    // The count of 2 on tone 0 covers the whole chain. Tone 0 names no link and continues with the
    // next tone, 1; tone 1 names 3, so tone 2 is left out.
    bank.tones[0].linkNum = 2;  // tone 0, then 1, then tone 1's link 3
    bank.tones[1].SetInt(nsToolkit::ZVB_LINK_NO, 3);
    bank.tones[10].linkNum = 32;  // 33 immediate tones, one more than a key-on can start
    bank.tones[50].linkNum = 1;   // 300 ms, then a link that would start before it
    bank.tones[50].SetInt(nsToolkit::ZVB_DELAY_TIME, 300);
    bank.tones[50].SetInt(nsToolkit::ZVB_LINK_FLAG, 1);
    bank.tones[51].SetInt(nsToolkit::ZVB_DELAY_TIME, 200);
    bank.tones[60].SetInt(nsToolkit::ZVB_DELAY_TIME, 1000);
    int32_t const handle = mw.Register(bank);
    uint32_t id = 0;
    ASSERT_EQ(zvSound2KeyOnHandle(handle, 0, &id), ZVD_SOUND2_OK);
    EXPECT_TRUE(zvSound2ToneIsPlaying(4, 0));
    EXPECT_TRUE(zvSound2ToneIsPlaying(4, 1));
    EXPECT_FALSE(zvSound2ToneIsPlaying(4, 2));
    EXPECT_TRUE(zvSound2ToneIsPlaying(4, 3));
    EXPECT_TRUE(zvSound2ToneLinkIsPlaying(4, 0));
    EXPECT_FALSE(zvSound2ToneLinkIsPlaying(4, 20)) << "a tone without links";
    EXPECT_TRUE(zvSound2ToneWaveIsPlayingHandle(handle, 3));
    EXPECT_FALSE(zvSound2ToneWaveIsPlayingHandle(handle, 2));
    int32_t count = 0;
    int32_t links[4] = {};
    ASSERT_EQ(zvSound2ToneGetLinkInfoID(4, 0, &count, links), ZVD_SOUND2_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(links[0], 1);
    EXPECT_EQ(links[1], 3);
    EXPECT_EQ(zvSound2KeyOnHandle(handle, 10, &id), ZVD_SOUND2_NG);
    EXPECT_EQ(zvSound2KeyOnHandle(handle, 50, &id), ZVD_SOUND2_ERROR_VOICE_INVALID_DELAY_LINK);
    // Stops what the first key-on started, so that the loop below begins with no voice or queue
    // entry left over.
    zvSound2KeyAllOffNonRelease();
    for (int n = 0; n < 64; ++n) {
        ASSERT_EQ(zvSound2KeyOnHandle(handle, 60, &id), ZVD_SOUND2_OK) << n;
    }
    // The queue holds 64 entries: a 65th delayed tone is refused, not silently dropped.
    EXPECT_EQ(zvSound2KeyOnHandle(handle, 60, &id), ZVD_SOUND2_ERROR_VOICE_NOT_FOUND_SPACE);
    // The refused call has replaced the id: the 64th request is still waiting and would have been
    // reported as playing.
    EXPECT_FALSE(zvSound2VoiceIsPlaying(id));
}

// Losing the draw or finding a full group is not an error for the caller: the key-on returns OK
// and hands out an id, but no voice exists. The difference can be seen only in the count of
// started tones and in the last failure.
TEST(MiddlewareVoices, AKeyOnWhoseTonesAllLostTheirDrawOrFoundNoChannelSucceedsWithNoVoice) {
    Middleware mw;
    ASSERT_EQ(mw.InitResult(), ZVD_SOUND2_OK);
    stZvbBank bank;
    bank.bankId = 9;
    stZvbTone never = ConstantTone(48000);
    never.SetInt(nsToolkit::ZVB_PROB, 0);
    stZvbTone crowded = ConstantTone(48000);
    crowded.SetInt(nsToolkit::ZVB_VOICE_GRP, 2);  // holds two and refuses more
    bank.tones = {never, crowded};
    int32_t const handle = mw.Register(bank);
    ASSERT_GE(handle, 0);
    CzvSound2System& system = *_zvSound2GetCzvSound2System();

    uint32_t id = 0;
    // Starts at -1 so that the expected 0 proves the call wrote the count.
    int32_t count = -1;
    EXPECT_EQ(system.KeyOnPrepareParam(handle, 0, -1, 1.0f, 0.0f, 0, 0.0f, 1.0f, 1.0f, nullptr, nullptr, &id, &count),
              ZVD_SOUND2_OK);
    EXPECT_EQ(count, 0);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(system.KeyOnGetLastFailure(), ZVD_SOUND2_ERROR_VOICE_PROBABILITY);
    EXPECT_EQ(zvSound2KeyOnHandle(handle, 0, &id), ZVD_SOUND2_OK);
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(zvSound2VoiceIsPlaying(id));

    for (int n = 0; n < 2; ++n) {
        ASSERT_EQ(zvSound2KeyOnHandle(handle, 1, &id), ZVD_SOUND2_OK);
        // A successful key-on sets the last failure back to OK, so the value always belongs to the
        // latest key-on here and not to the lost draw before it.
        EXPECT_EQ(system.KeyOnGetLastFailure(), ZVD_SOUND2_OK);
        EXPECT_TRUE(zvSound2VoiceIsPlaying(id)) << n;
    }
    count = -1;
    EXPECT_EQ(system.KeyOnPrepareParam(handle, 1, -1, 1.0f, 0.0f, 0, 0.0f, 1.0f, 1.0f, nullptr, nullptr, &id, &count),
              ZVD_SOUND2_OK);
    EXPECT_EQ(count, 0);
    EXPECT_NE(system.KeyOnGetLastFailure(), ZVD_SOUND2_OK) << "the group is full";
    EXPECT_EQ(zvSound2KeyOnHandle(handle, 1, &id), ZVD_SOUND2_OK);
    EXPECT_FALSE(zvSound2VoiceIsPlaying(id));
}

// The drive level of a bus is the power sum of its voices. Two equal voices at -3 dB add 10 *
// log10(2), about 3.01 dB, and give roughly 0.01 dB; adding amplitudes would give about 3.02 dB
// instead.
TEST(MiddlewareVoices, CompressorDriveSumsTheVoicesFeedingEachInputBus) {
    nsToolkit::stSoundConfig c;
    c.headRoom = 0.0f;
    c.buses = {{-1, 0.0f, 0.0f, 0}, {0, -6.0f, 0.0f, 0}};
    c.fxBuses = {{0, -90.0f, -1}};
    c.groups = {{192, 0}};
    c.outputModes = {{-30, 30, 0, 0, -110, 110, 0, 0}, {-30, 30, 0, 0, -110, 110, 0, 0}};
    // The first three entries use other buses and thresholds. Reading entry 3 below therefore also
    // proves that the index selects the right one.
    c.comps = {{5, 5, -1, 0.1f, 0.2f, 0}, {6, 6, -2, 0.1f, 0.2f, 0}, {7, 7, -3, 0.1f, 0.2f, 0},
               {1, 0, -20.0f, 0.01f, 0.5f, -6.0f}};
    std::string const config = nsToolkit::WriteSoundConfig(c);
    Middleware mw(config);
    ASSERT_EQ(mw.InitResult(), ZVD_SOUND2_OK);
    stZvbBank bank;
    stZvbTone tone = ConstantTone(48000 * 2);
    tone.SetFloat(nsToolkit::ZVB_VOL, -3.0f);
    tone.SetInt(nsToolkit::ZVB_OUT_BUS, 1);
    bank.tones = {tone, tone};
    int32_t const handle = mw.Register(bank);
    uint32_t a = 0;
    uint32_t b = 0;
    ASSERT_EQ(zvSound2KeyOnHandle(handle, 0, &a), ZVD_SOUND2_OK);
    mw.Step();
    // The level the bus receives is the voice's level before that bus's own -6 dB.
    EXPECT_NEAR(zvSound2CompGetInputBusDecibel(1), -3.0f, 1e-3f);
    ASSERT_EQ(zvSound2KeyOnHandle(handle, 1, &b), ZVD_SOUND2_OK);
    mw.Step();
    EXPECT_NEAR(zvSound2CompGetInputBusDecibel(1), -3.0f + 10.0f * std::log10(2.0f), 1e-3f) << "added as powers";
    ZVS_SOUND2_COMP_INFO info{};
    ASSERT_EQ(zvSound2CompGetInfo(3, &info), ZVD_SOUND2_OK);
    EXPECT_EQ(info.nInputBus, 1);
    EXPECT_EQ(info.nCompBus, 0);
    EXPECT_EQ(info.fThresholdLevel, -20.0f);
    EXPECT_EQ(info.fGain, -6.0f);
    EXPECT_NEAR(info.fInputDecibel, -3.0f + 10.0f * std::log10(2.0f), 1e-3f);
    EXPECT_EQ(zvSound2CompGetInfo(16, &info), ZVD_SOUND2_NG);
    // With the drive off the last levels stay.
    ASSERT_EQ(zvSound2CompSetDisable(), ZVD_SOUND2_OK);
    // The voices are removed while the drive is off. A drive that still ran would lower the level,
    // so the unchanged value shows that it is really frozen.
    zvSound2KeyAllOffNonRelease();
    mw.Step();
    EXPECT_NEAR(zvSound2CompGetInputBusDecibel(1), -3.0f + 10.0f * std::log10(2.0f), 1e-3f);
    EXPECT_EQ(zvSound2CompGetInputBusDecibel(64), 0.0f);
}

// Walks through the life of the system in order: calls before start-up, a failed start, a good
// one, and then settings on the running system. The first calls must come before any Middleware
// exists.
TEST(MiddlewareStartUp, ResultCodesInsteadOfExits) {
    EXPECT_EQ(zvSound2Main(16), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(zvSound2Quit(), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(zvSound2KeyAllOff(), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
    uint32_t id = 0;
    EXPECT_EQ(zvSound2KeyOnID(1, 0, &id), ZVD_SOUND2_ERROR_NOT_INITIALIZED) << "voice calls are refused, not run";
    EXPECT_EQ(zvSound2KeyOff(1), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(zvSound2SetVolume(1, 1.0f), ZVD_SOUND2_ERROR_NOT_INITIALIZED);
    {
        // The inner block ends the fixture with the damaged configuration before the next one is
        // created, so the two lifetimes do not overlap.
        std::string bad = nsMiddlewareTest::TestConfig();
        bad[5] = 9;  // major version
        Middleware mw(bad);
        EXPECT_EQ(mw.InitResult(), ZVD_SOUND2_ERROR_CONFIG_INVALID_VERSION);
    }
    Middleware mw;
    ASSERT_EQ(mw.InitResult(), ZVD_SOUND2_OK);
    std::string const config = nsMiddlewareTest::TestConfig();
    EXPECT_EQ(zvSound2Init(config.data(), config.size()), ZVD_SOUND2_ERROR_ALREADY_INITIALIZED);
    EXPECT_EQ(zvSound2DebugSetConfigText("bus 0"), ZVD_SOUND2_NG);
    EXPECT_EQ(zvSound2GetOutputMode(), 1);
    EXPECT_EQ(zvSound2SetOutputMode(-1), ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE);
    EXPECT_EQ(zvSound2SetOutputMode(2), ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE);
    // The two refused modes lie just outside the valid range 0 to 1, and neither may disturb the
    // current mode.
    EXPECT_EQ(zvSound2GetOutputMode(), 1);
    EXPECT_EQ(zvSound2SetConfig(nullptr, 0), ZVD_SOUND2_ERROR_CONFIG_DATA_NULL);
    // The head room is moved away from its configured 0 first; otherwise the reset by SetConfig
    // could not be seen.
    ASSERT_EQ(zvSound2SetHeadRoom(6.0f), ZVD_SOUND2_OK);
    ASSERT_EQ(zvSound2SetConfig(config.data(), config.size()), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2GetHeadRoom(), 0.0f) << "applying a configuration brings its settings back";
    EXPECT_EQ(zvSound2GetConfigBusNum(), 2);
    EXPECT_EQ(zvSound2Main(16), ZVD_SOUND2_OK);
}

// The test mode's sound page calls these also when the sound system never started: each is refused.
TEST(MiddlewareStartUp, SettingsCallsBeforeStartUpAreRefused) {
    struct stCase {
        char const* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        int32_t (*call)();
    };
    stCase const cases[] = {
        {"SetConfig", [] { return zvSound2SetConfig("x", 1); }},
        {"GetConfigBusNum", [] { return zvSound2GetConfigBusNum(); }},
        {"GetConfigFxBusNum", [] { return zvSound2GetConfigFxBusNum(); }},
        {"GetConfigFxTypeNum", [] { return zvSound2GetConfigFxTypeNum(); }},
        {"GetConfigOutputModeNum", [] { return zvSound2GetConfigOutputModeNum(); }},
        {"GetConfigCompNum", [] { return zvSound2GetConfigCompNum(); }},
        {"GetConfigMicNum", [] { return zvSound2GetConfigMicNum(); }},
        {"SetOutputMode", [] { return zvSound2SetOutputMode(0); }},
        {"GetOutputMode", [] { return zvSound2GetOutputMode(); }},
        {"SetPauseOn", [] { return zvSound2SetPauseOn(); }},
        {"SetPauseOff", [] { return zvSound2SetPauseOff(); }},
        {"IsPaused", [] { return zvSound2IsPaused(); }},
        {"SetPauseFlagIgnore", [] { return zvSound2SetPauseFlagIgnore(1); }},
        {"CompSetEnable", [] { return zvSound2CompSetEnable(); }},
        {"CompSetDisable", [] { return zvSound2CompSetDisable(); }},
        {"MicSetEnable", [] { return zvSound2MicSetEnable(); }},
        {"MicSetDisable", [] { return zvSound2MicSetDisable(); }},
        {"CompGetInfo", [] {
             ZVS_SOUND2_COMP_INFO info{};
             return zvSound2CompGetInfo(0, &info);
         }},
    };
    // Runs the same table twice, since a shutdown must leave the system refusing calls just as it
    // did before its first start.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "never started" : "after a shutdown");
        if (round == 1) {
            Middleware started;
            ASSERT_EQ(started.InitResult(), ZVD_SOUND2_OK);
            // Proves that the system really ran in this round. The fixture is destroyed at the end
            // of this block, so the calls below arrive after the shutdown.
            ASSERT_EQ(zvSound2GetOutputMode(), 1);
        }
        for (stCase const& c : cases) {
            EXPECT_EQ(c.call(), ZVD_SOUND2_ERROR_NOT_INITIALIZED) << c.what;
        }
        // This query returns a level and no result code, so it answers -90 dB, near silence, while
        // there is no system.
        EXPECT_EQ(zvSound2CompGetInputBusDecibel(0), -90.0f);
    }
}

}  // namespace
