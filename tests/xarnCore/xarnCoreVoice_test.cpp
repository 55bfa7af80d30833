/*
 * Runs the sound core without a device, one period of 256 frames at a time, and compares rendered
 * samples and voice state with values worked out by hand. A test acquires a voice, gives it data,
 * sets its parameters and renders; releases and stops complete through the rendering, so the order
 * of calls matters. Rendered buffers are interleaved: channel c of frame i is at i * C + c. The
 * recording codec and the channel-moving effect expose what the mixer asks for and where the sends
 * go.
 */
#include "XarnTestUtil.h"

#include "xarnCore/CxarnCoreSystem.h"
#include "xarnCore/fx/xarnCoreFxFRVB.h"
#include "xarnCore/xarnCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using nsXarnTest::LoopedTone;
using nsXarnTest::OfflineCore;

constexpr int C = XARN_FRAME_CHANNELS;

using xarnCoreVoices = OfflineCore;

TEST_F(xarnCoreVoices, AcquisitionIsRoundRobinAndCountsDroppedRequests) {
    std::vector<int32_t> taken;
    for (int i = 0; i < XARN_NUM_VOICES; ++i) {
        taken.push_back(xarnCoreAcquireVoice());
    }
    EXPECT_EQ(0, taken.front());
    EXPECT_EQ(191, taken.back());
    EXPECT_EQ(-1, xarnCoreAcquireVoice());
    EXPECT_EQ(1u, xarnCoreGetDroppedVoiceCnt());
    EXPECT_EQ(192u, xarnCoreGetAcquiredVoiceCnt());

    // Releases complete on the mixer's side, after the period.
    EXPECT_EQ(5, xarnCoreReleaseVoice(5));
    EXPECT_EQ(7, xarnCoreReleaseVoice(7));
    EXPECT_EQ(-1, xarnCoreAcquireVoice());
    xarnCoreRenderPeriod();
    // Voice 191 was the last one taken, so the search wraps to 0 and meets the freed voice 5
    // first.
    EXPECT_EQ(5, xarnCoreAcquireVoice());
    EXPECT_EQ(7, xarnCoreAcquireVoice()) << "the search goes on after the last voice taken";
}

TEST_F(xarnCoreVoices, ReleasingAFreeVoiceFails) {
    EXPECT_EQ(-1, xarnCoreReleaseVoice(3));
}

TEST_F(xarnCoreVoices, AStaleUniqueIdReadsAsReleased) {
    int32_t const v = xarnCoreAcquireVoice();
    uint32_t const first = xarnCoreVoiceGetUniqueID(v);
    EXPECT_NE(0u, first);
    EXPECT_FALSE(xarnCoreVoiceIsReleased(v, first));
    xarnCoreReleaseVoice(v);
    EXPECT_FALSE(xarnCoreVoiceIsReleased(v, first)) << "not before the mixer completes it";
    xarnCoreRenderPeriod();
    EXPECT_TRUE(xarnCoreVoiceIsReleased(v, first));
    // After the period v is free again, so 192 requests are enough to take the whole table,
    // whatever voice the search begins at.
    for (int i = 0; i < XARN_NUM_VOICES; ++i) {
        xarnCoreAcquireVoice();  // another owner takes every voice, v among them
    }
    EXPECT_NE(first, xarnCoreVoiceGetUniqueID(v));
    EXPECT_TRUE(xarnCoreVoiceIsReleased(v, first));
    EXPECT_FALSE(xarnCoreVoiceIsReleased(v, xarnCoreVoiceGetUniqueID(v)));
}

TEST_F(xarnCoreVoices, PausesNest) {
    LoopedTone const tone(1000.0, 0.5);
    int32_t const v = xarnCoreAcquireVoice();
    tone.PlayOn(v, {1.0f});
    xarnCoreVoicePause(v, true);
    xarnCoreVoicePause(v, true);
    xarnCoreVoicePause(v, false);
    EXPECT_TRUE(xarnCoreVoiceIsPaused(v));
    xarnCoreVoicePause(v, false);
    EXPECT_FALSE(xarnCoreVoiceIsPaused(v));
    EXPECT_TRUE(xarnCoreVoiceIsPlaying(v));
    xarnCoreVoicePause(v, false);
    EXPECT_FALSE(xarnCoreVoiceIsPaused(v));
    // Had the extra resume taken the count to -1, this pause would only bring it back to 0 and the
    // voice would not be paused.
    xarnCoreVoicePause(v, true);
    EXPECT_TRUE(xarnCoreVoiceIsPaused(v)) << "a further resume left the count at 0";
}

TEST_F(xarnCoreVoices, PitchIsTheRateAgainstTheOutputLimitedToItsRange) {
    LoopedTone const tone(1000.0, 0.5);
    int32_t const v = xarnCoreAcquireVoice();
    tone.PlayOn(v, {1.0f});
    struct Case {
        float pitch;
        float stored;
    };
    // The limits are 0.01 and 4. NaN compares false with both, so a clamp made of two comparisons
    // would let it through; it has to end at the lower limit.
    for (Case const c : {Case{1.0f, 1.0f}, Case{10.0f, 4.0f}, Case{0.0f, 0.01f}, Case{-2.0f, 0.01f},
                         Case{NAN, 0.01f}, Case{0.5f, 0.5f}}) {
        xarnCoreVoiceSetPitch(v, c.pitch);
        EXPECT_FLOAT_EQ(c.stored, xarnCoreVoiceGetPitch(v)) << c.pitch;
    }
    // 24000 Hz data plays at half the output's rate.
    XARNC_CODEC_PCM_HEADER const half = nsXarnTest::PcmHeader(1, 24000, 4, 0, 0);
    std::vector<uint8_t> const body(8, 0);
    ASSERT_EQ(XARNC_OK, xarnCoreVoiceSubmitBuffer(v, XARN_CODEC_PCML, &half, sizeof half, body.data(), 8));
    EXPECT_FLOAT_EQ(0.5f, xarnCoreVoiceGetPitch(v));
}

TEST_F(xarnCoreVoices, SubmittingUnknownOrBadDataLeavesTheVoiceWithoutData) {
    int32_t const v = xarnCoreAcquireVoice();
    std::vector<uint8_t> const body(8, 0);
    XARNC_CODEC_PCM_HEADER const header = nsXarnTest::PcmHeader(1, 48000, 4, 0, 0);
    EXPECT_EQ(XARNC_ERROR_VOICE_CODEC_NOT_SUPPORTED,
              xarnCoreVoiceSubmitBuffer(v, XarnFourCC('N', 'O', 'P', 'E'), &header, sizeof header, body.data(), 8));
    xarnCoreVoicePlay(v);
    EXPECT_FALSE(xarnCoreVoiceIsPlaying(v));
    EXPECT_EQ(XARNC_ERROR_CODEC_INVALID_HEADER,
              xarnCoreVoiceSubmitBuffer(v, XARN_CODEC_PCML, &header, 12, body.data(), 8));
    xarnCoreVoicePlay(v);
    EXPECT_FALSE(xarnCoreVoiceIsPlaying(v));
}

TEST_F(xarnCoreVoices, AtUnityPitchTheOutputIsTheDataTimesTheMatrixAfterTheFadeIn) {
    LoopedTone const tone(1000.0, 0.5);
    std::vector<int16_t> const samples = nsXarnTest::Sine(1000.0, 0.5, 48000, 4800);
    int32_t const v = xarnCoreAcquireVoice();
    // The list gives one gain for each speaker from 0 up. With the volume of 0.5 set below,
    // speaker 4 gets 0.5 * 1.0 and speaker 2 gets 0.5 * 0.25 = 0.125.
    tone.PlayOn(v, {0.0f, 0.0f, 0.25f, 0.0f, 1.0f});
    xarnCoreVoiceSetVolume(v, 0.5f);
    std::vector<float> const first = OfflineCore::Render();
    EXPECT_NEAR(0.5f * samples[255] / 32768.0f, first[255 * C + 4], 1e-6f);  // ramp ends on the target
    // The fade-in gives frame n the gain (n + 1) / 256, so frame 128 has 129 / 256 and frame 255
    // has the full gain.
    EXPECT_NEAR(0.5f * samples[128] / 32768.0f * 129.0f / 256.0f, first[128 * C + 4], 1e-6f);
    std::vector<float> const second = OfflineCore::Render();
    for (int i = 0; i < XARN_PERIOD_FRAMES; ++i) {
        float const x = samples[256 + i] / 32768.0f;
        ASSERT_NEAR(0.5f * x, second[i * C + 4], 1e-6f) << i;
        ASSERT_NEAR(0.125f * x, second[i * C + 2], 1e-6f) << i;
        ASSERT_EQ(0.0f, second[i * C + 0]) << i;
        ASSERT_EQ(0.0f, second[i * C + 5]) << i;
    }
    EXPECT_EQ(512u, xarnCoreVoiceGetPlaySamples(v));
    // 512 frames at 48000 Hz last 10.67 ms, and the fraction is cut off.
    EXPECT_EQ(10u, xarnCoreVoiceGetPlayTime(v));  // 2 periods of 5.33 ms
}

TEST_F(xarnCoreVoices, AStoppedVoiceIsHeardForOneMorePeriod) {
    LoopedTone const tone(1000.0, 0.5);
    int32_t const v = xarnCoreAcquireVoice();
    tone.PlayOn(v, {1.0f});
    OfflineCore::Render();
    xarnCoreVoiceStop(v);
    std::vector<float> const last = OfflineCore::Render();
    std::vector<float> const after = OfflineCore::Render();
    EXPECT_NE(0.0f, last[100 * C]);
    EXPECT_EQ(0.0f, after[100 * C]);
    EXPECT_FALSE(xarnCoreVoiceIsPlaying(v));
    EXPECT_FALSE(xarnCoreVoiceIsFinished(v)) << "stopped, not finished";
}

// A codec that records what the mixer asks of it and delivers frames numbered from 1.
struct RecordingCodecState {
    // Number given to the next frame; it keeps rising over calls, so a skipped or repeated source
    // frame shows up in the output.
    uint32_t next;
    // Frame counts of the first eight decode calls; count goes on past eight, but nothing more is
    // stored.
    uint32_t requests[8];
    uint32_t count;
};

int32_t RecordingInit(void* state, void const*, uint32_t, void const*, uint32_t, bool, XARN_CODEC_INITIAL_ATTR* attr) {
    auto* s = static_cast<RecordingCodecState*>(state);
    s->next = 1;
    attr->nNumChannels = 1;
    attr->nSamplesPerSec = 48000;
    attr->nLoopCnt = 0;
    return XARNC_OK;
}

int32_t RecordingDecode(void* state, XARN_CODEC_RUNTIME_ATTR* request, uint32_t*) {
    auto* s = static_cast<RecordingCodecState*>(state);
    if (s->count < 8) {
        s->requests[s->count] = static_cast<uint32_t>(request->nNeedSamples);
    }
    ++s->count;
    for (int32_t i = 0; i < request->nNeedSamples; ++i) {
        for (int c = 0; c < C; ++c) {
            // Each frame is written with a stride of C and the same value in all channels,
            // although the codec reports one channel. Dividing by 4096 is exact in float and keeps
            // the first 4095 frames below 1.0.
            request->pDecodeBuffer[i * C + c] = static_cast<float>(s->next) / 4096.0f;
        }
        ++s->next;
    }
    return request->nNeedSamples;
}

XARN_CODEC_INFO const kRecordingCodec = {XarnFourCC('R', 'E', 'C', ' '), sizeof(RecordingCodecState), 0,
                                         RecordingInit, nullptr, RecordingDecode, nullptr, nullptr, nullptr, nullptr};

TEST_F(xarnCoreVoices, PitchedVoicesRequestTheirSourceFramesAndCarryTheFraction) {
    ASSERT_EQ(kRecordingCodec.nCodecID, xarnCoreRegisterCodec(&kRecordingCodec));
    struct Case {
        float pitch;
        std::vector<uint32_t> requests;
    };
    // At 0.7 a period moves 256 * 0.7 = 179.2 source frames. The first request of 181 covers
    // 0-based frames 0 to 180, so the two neighbours of position 179.2, frames 179 and 180, are
    // already there and the second request is two less. At 0.5 a period moves 128 frames and asks
    // for 129; at 1.0 no extra frame is requested.
    for (Case const& c : {Case{0.7f, {181, 179}}, Case{0.5f, {129, 129}}, Case{1.0f, {256, 256}}}) {
        int32_t const v = xarnCoreAcquireVoice();
        uint8_t const header = 0;
        ASSERT_EQ(XARNC_OK, xarnCoreVoiceSubmitBuffer(v, kRecordingCodec.nCodecID, &header, 1, nullptr, 0));
        xarnCoreVoiceSetPitch(v, c.pitch);
        xarnCoreVoicePlay(v);
        std::vector<float> const first = OfflineCore::Render();
        std::vector<float> const second = OfflineCore::Render();
        auto const* state = static_cast<RecordingCodecState const*>(g_xarnCoreSystem.Voice(v)->pCodecParam);
        EXPECT_EQ(c.requests, std::vector<uint32_t>(state->requests, state->requests + 2)) << c.pitch;
        if (c.pitch == 0.7f) {
            // Output frame 0 of the second period sits at source position 179.2: frame 180 (0-based
            // 179) plus a fifth of the way to the next, continuing the first period smoothly.
            EXPECT_NEAR((180.0f + 0.2f) / 4096.0f, second[0], 1e-4f);
            // The last frame sits at 0.7 * 255 = 178.5, which is the value 179.5 as numbering
            // starts at 1; the next period opens with 180.2, again 0.7 further on.
            EXPECT_NEAR((1.0f + 0.7f * 255.0f) / 4096.0f, first[255 * C], 1e-4f);
        }
        xarnCoreVoiceStop(v);
        xarnCoreReleaseVoice(v);
        // The release completes in this period; without it the voice would stay taken while the
        // next case runs.
        OfflineCore::Render();
    }
}

TEST_F(xarnCoreVoices, LoopingDataReportsEveryWrapAndNeverFinishes) {
    // 100 frames looping: wraps in most periods.
    std::vector<int16_t> const samples = nsXarnTest::Sine(480.0, 0.5, 48000, 100);
    std::vector<uint8_t> const body = nsXarnTest::Bytes16(samples, false);
    XARNC_CODEC_PCM_HEADER const header = nsXarnTest::PcmHeader(1, 48000, 100, 0, 100);
    int32_t const v = xarnCoreAcquireVoice();
    ASSERT_EQ(XARNC_OK, xarnCoreVoiceSubmitBuffer(v, XARN_CODEC_PCML, &header, sizeof header, body.data(), 200));
    int loops = 0;
    xarnCoreVoiceSetLoopCallback(
        v, [](void* arg, uint32_t, uint32_t flag) { *static_cast<int*>(arg) += flag == XARN_DECODE_LOOPED ? 1 : 0; },
        &loops);
    xarnCoreVoicePlay(v);
    for (int i = 0; i < 20; ++i) {
        xarnCoreRenderPeriod();
    }
    // 20 periods are 5120 frames and pass the end of the loop 51 times, but the callback comes
    // once for each period that wraps, so the count is 20.
    EXPECT_EQ(20, loops);
    EXPECT_TRUE(xarnCoreVoiceIsPlaying(v));
    EXPECT_FALSE(xarnCoreVoiceIsFinished(v));
}

TEST_F(xarnCoreVoices, DataThatEndsFinishesTheVoiceAndCallsItsFinishCallback) {
    std::vector<uint8_t> const body(600 * 2, 0x10);
    XARNC_CODEC_PCM_HEADER const header = nsXarnTest::PcmHeader(1, 48000, 600, 0, 0);
    int32_t const v = xarnCoreAcquireVoice();
    ASSERT_EQ(XARNC_OK, xarnCoreVoiceSubmitBuffer(v, XARN_CODEC_PCML, &header, sizeof header, body.data(),
                                                  static_cast<uint32_t>(body.size())));
    uint32_t finishedAt = 0;
    xarnCoreVoiceSetFinishCallback(
        v, [](void* arg, uint32_t samples, uint32_t) { *static_cast<uint32_t*>(arg) = samples; }, &finishedAt);
    uint32_t frames = 0;
    // The callback receives a frame index that starts at 0; adding 1 turns the last one, 2, into
    // the number of periods.
    xarnCoreSetFrameCallback([](void* arg, uint32_t frame) { *static_cast<uint32_t*>(arg) = frame + 1; }, &frames);
    xarnCoreVoicePlay(v);
    // 600 frames fill two periods of 256 and 88 frames of a third, so the end is reached in the
    // third.
    for (int i = 0; i < 3; ++i) {
        xarnCoreRenderPeriod();
    }
    EXPECT_EQ(600u, finishedAt);
    EXPECT_TRUE(xarnCoreVoiceIsFinished(v));
    EXPECT_FALSE(xarnCoreVoiceIsPlaying(v));
    EXPECT_EQ(3u, frames);
    EXPECT_EQ(3u, xarnCoreGetFrameCount());
}

// Effect sends. A test effect on FX bus 0 moves the front-left channel of the FX return to the
// internal channel 6, which no voice here reaches, so the master buffer shows the sends apart.
int32_t MoveToChannel6(float* out, float const* in, int32_t frames, void*) {
    // Only channel 6 is written below, so the other channels must be cleared or they would carry
    // old buffer contents into the mix.
    std::memset(out, 0, sizeof(float) * C * static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        out[i * C + 6] = in[i * C];
    }
    return frames;
}

constexpr uint32_t kMoveFx = XarnFourCC('C', 'H', '6', ' ');

struct Send {
    int32_t fxBus;
    float volume;
};

// Period 2 of a fresh core playing the tone once per send (all in phase, dry to speakers 0 and 1).
std::vector<float> PlaySends(std::vector<Send> const& sends, bool effectOnFxBus0) {
    // The fixture has already started the core. Restarting it gives each call unused voices and
    // empty FX buses, so the results of several calls in one test can be compared sample by
    // sample.
    EXPECT_TRUE(xarnCoreQuit());
    EXPECT_TRUE(xarnCoreInitOffline());
    if (effectOnFxBus0) {
        XARN_FX_INFO const info = {kMoveFx, MoveToChannel6, 0, 0, nullptr, nullptr, nullptr};
        EXPECT_EQ(kMoveFx, xarnCoreRegisterFx(&info));
        xarnCoreFxBusSetFx(0, 0, kMoveFx, nullptr);
    }
    // Static because the voices still play when the function returns, and the tone has to outlive
    // them.
    static LoopedTone const tone(1000.0, 0.5);
    for (Send const& send : sends) {
        int32_t const v = xarnCoreAcquireVoice();
        tone.PlayOn(v, {1.0f, 1.0f});
        xarnCoreVoiceSetFxBus(v, send.fxBus);
        xarnCoreVoiceSetFxVolume(v, send.volume);
    }
    // The first period holds the fade-in and is thrown away.
    OfflineCore::Render();
    return OfflineCore::Render();
}

using xarnCoreSends = OfflineCore;

TEST_F(xarnCoreSends, WithoutAnEffectOnFxBusZeroSendsAreSilent) {
    std::vector<float> const dry = PlaySends({{0, 0.0f}}, false);
    std::vector<float> const sent = PlaySends({{0, 1.0f}}, false);
    EXPECT_EQ(dry, sent);
}

TEST_F(xarnCoreSends, EverySendReachesTheFxReturnWhicheverFxBusItNames) {
    std::vector<float> const one = PlaySends({{2, 0.5f}}, true);
    std::vector<float> const two = PlaySends({{2, 0.5f}, {3, 0.25f}}, true);
    std::vector<float> const unbound = PlaySends({{-1, 0.5f}}, true);
    float peak = 0.0f;
    for (int i = 0; i < XARN_PERIOD_FRAMES; ++i) {
        // The dry level comes from the run with one voice; in the run with two voices channel 0
        // holds twice the tone. The sends add up to 0.5 + 0.25 = 0.75 of one tone.
        float const dry = one[i * C];  // the tone at full gain
        ASSERT_NEAR(0.5f * dry, one[i * C + 6], 1e-6f) << i;
        ASSERT_NEAR(0.75f * dry, two[i * C + 6], 1e-6f) << i;  // the second send is not dropped
        ASSERT_NEAR(0.5f * dry, unbound[i * C + 6], 1e-6f) << i;
        peak = std::max(peak, std::fabs(dry));
    }
    // The comparisons above would also hold for silence, so this makes sure the tone was there.
    EXPECT_GT(peak, 0.4f);
}

TEST_F(xarnCoreSends, TheReverbOnFxBusZeroLeavesATailAfterTheVoiceStops) {
    std::unique_ptr<uint8_t[]> reverb(new uint8_t[xarnCoreFxFRVBGetBufferSize()]);
    ASSERT_TRUE(xarnCoreFxFRVBInit(reverb.get(), nullptr));
    xarnCoreFxBusSetFx(0, 0, XARN_FX_FRVB, reverb.get());
    LoopedTone const tone(1000.0, 0.5);
    int32_t const v = xarnCoreAcquireVoice();
    tone.PlayOn(v, {1.0f, 1.0f});
    xarnCoreVoiceSetFxVolume(v, 1.0f);
    for (int i = 0; i < 20; ++i) {
        xarnCoreRenderPeriod();
    }
    xarnCoreVoiceStop(v);
    // A stopped voice is heard for one more period; rendering it here leaves just the reverb in
    // the periods measured next.
    xarnCoreRenderPeriod();
    double tail = 0.0;
    for (int p = 0; p < 4; ++p) {
        std::vector<float> const out = OfflineCore::Render();
        for (int i = 0; i < XARN_PERIOD_FRAMES; ++i) {
            tail += out[i * C] * out[i * C] + out[i * C + 1] * out[i * C + 1];
            ASSERT_EQ(0.0f, out[i * C + 4]);
        }
    }
    EXPECT_GT(tail, 1e-4);
    // The buffer is freed when the test body ends, before the fixture is torn down, so the bus
    // must let go of it first.
    xarnCoreFxBusClearFx(0);
}

TEST_F(xarnCoreSends, BusZeroVolumeScalesTheWholeMix) {
    LoopedTone const tone(1000.0, 0.5);
    int32_t const v = xarnCoreAcquireVoice();
    tone.PlayOn(v, {1.0f});
    OfflineCore::Render();
    xarnCoreSetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(0.25f, xarnCoreGetMasterVolume());
    std::vector<float> const quarter = OfflineCore::Render();
    float peak = 0.0f;
    for (int i = 0; i < XARN_PERIOD_FRAMES; ++i) {
        peak = std::max(peak, std::fabs(quarter[i * C]));
    }
    // The expected peak is 0.5 * 0.25 = 0.125. A slow ramp from full volume would leave a higher
    // peak near the start, so the new volume has to hold for the whole period.
    EXPECT_NEAR(0.125f, peak, 0.002f);
}

TEST_F(xarnCoreVoices, ProcessTimeAverageIsPublishedEvery46Periods) {
    for (uint32_t i = 0; i < 45; ++i) {
        g_xarnCoreSystem.SetProcessTime(100 + i);
    }
    EXPECT_EQ(0u, xarnCoreGetProcessTimeAverage());
    EXPECT_EQ(144u, xarnCoreGetProcessTime());
    g_xarnCoreSystem.SetProcessTime(145);
    // The 46 values average 122.5, cut down to 122.
    EXPECT_EQ(122u, xarnCoreGetProcessTimeAverage());  // (100 + 145) / 2
    EXPECT_EQ(145u, xarnCoreGetProcessTimeMax());
    // Starts the next group, so the published average stays until 45 more values arrive.
    g_xarnCoreSystem.SetProcessTime(1000);
    EXPECT_EQ(122u, xarnCoreGetProcessTimeAverage());
}

TEST_F(xarnCoreVoices, HardwareMixerFunctionsAnswerZeroWithoutADevice) {
    uint32_t left = 7;
    uint32_t right = 7;
    zqAdrv_setHwMixerVol(0, 50, 50);
    zqAdrv_getHwMixerVol(0, &left, &right);
    EXPECT_EQ(0u, left);
    EXPECT_EQ(0u, right);
    EXPECT_EQ(0u, zqAdrv_getHwMixerMaxVol(0));
    EXPECT_EQ(0u, zqAdrv_getHwMixerStatus(0));
    EXPECT_EQ(0, xarnCoreGetNumSpeakers());
}

}  // namespace
