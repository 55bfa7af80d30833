/*
 * Feeds hand-made periods of interleaved float frames to the effect functions and compares chosen
 * output frames with values worked out by hand. The volume effects write their end gains back for
 * the next call, and the reverb keeps its state in memory the caller provides. The registry finds
 * an effect's functions by its code, and the store creates effects from a code alone, so the
 * registry must be filled first. Registry and store outlive a single test, so the tests using them
 * clean up after themselves.
 */
#include "xarnCore/fx/xarnCoreFx.h"
#include "xarnCore/fx/xarnCoreFxBasic.h"
#include "xarnCore/fx/xarnCoreFxFRVB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int C = XARN_FRAME_CHANNELS;
constexpr int F = XARN_PERIOD_FRAMES;

// Channel c of frame i lies at i * C + c, the indexing used by the checks below. The callback is a
// plain function pointer, so only lambdas without captures fit.
std::vector<float> Frames(int count, float (*value)(int frame, int channel)) {
    std::vector<float> frames(static_cast<size_t>(count) * C);
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < C; ++c) {
            frames[i * C + c] = value(i, c);
        }
    }
    return frames;
}

TEST(xarnCoreFxMIX, AddsItsInputIntoItsOutput) {
    std::vector<float> out = Frames(F, [](int i, int c) { return static_cast<float>(i + c); });
    std::vector<float> const in = Frames(F, [](int, int c) { return 0.5f * static_cast<float>(c); });
    xarnCoreFxMIX(out.data(), in.data(), F, nullptr);
    EXPECT_FLOAT_EQ(3.0f + 1.5f, out[0 * C + 3]);
    EXPECT_FLOAT_EQ(255.0f + 7.0f + 3.5f, out[255 * C + 7]);
}

TEST(xarnCoreFxPTCH, CopiesAtUnityAndInterpolatesOtherwise) {
    std::vector<float> const in = Frames(F + 1, [](int i, int c) { return static_cast<float>(10 * i + c); });
    std::vector<float> out(static_cast<size_t>(F) * C);

    XARN_FX_PTCH_PARAM copy = {F, 1.0f, 0.0f};
    xarnCoreFxPTCH(out.data(), in.data(), F, &copy);
    EXPECT_EQ(std::vector<float>(in.begin(), in.begin() + F * C), out);

    // One source frame more than the output needs, still at rate 1 and fraction 0: the result must
    // equal the plain copy.
    XARN_FX_PTCH_PARAM unityInterpolated = {F + 1, 1.0f, 0.0f};
    xarnCoreFxPTCH(out.data(), in.data(), F, &unityInterpolated);
    EXPECT_FLOAT_EQ(in[200 * C + 5], out[200 * C + 5]);

    // 256 output frames at step 0.5 end at source position 127.5, which lies between frames 127
    // and 128, hence F / 2 + 1 = 129 source frames.
    XARN_FX_PTCH_PARAM half = {F / 2 + 1, 0.5f, 0.0f};
    xarnCoreFxPTCH(out.data(), in.data(), F, &half);
    EXPECT_FLOAT_EQ(0.0f, out[0 * C]);    // frame 0
    EXPECT_FLOAT_EQ(5.0f, out[1 * C]);    // midpoint of frames 0 and 1
    EXPECT_FLOAT_EQ(10.0f, out[2 * C]);   // frame 1
    EXPECT_FLOAT_EQ(16.0f, out[3 * C + 1]);  // midpoint of frames 1 and 2, channel 1

    // Reading starts at position 0.5 and moves by 0.25: frame 0 gives 5.0 and frame 1, at 0.75,
    // gives 7.5. The last position is 0.5 + 255 * 0.25 = 64.25, so 70 source frames are enough.
    XARN_FX_PTCH_PARAM fraction = {F, 0.25f, 0.5f};
    fraction.nOrigSamples = 70;
    xarnCoreFxPTCH(out.data(), in.data(), F, &fraction);
    EXPECT_FLOAT_EQ(5.0f, out[0]);
    EXPECT_FLOAT_EQ(7.5f, out[1 * C]);
}

TEST(xarnCoreFxPTCH, NeverReadsPastItsSourceFrames) {
    // Three source frames, asked for a whole period at rate 4: the last frame is held.
    std::vector<float> const in = Frames(3, [](int i, int) { return static_cast<float>(i + 1); });
    std::vector<float> out(static_cast<size_t>(F) * C);
    XARN_FX_PTCH_PARAM param = {3, 4.0f, 0.0f};
    xarnCoreFxPTCH(out.data(), in.data(), F, &param);
    EXPECT_FLOAT_EQ(1.0f, out[0]);
    // Position 255 * 4 = 1020 is far beyond the last source frame, index 2, whose value is 3.
    EXPECT_FLOAT_EQ(3.0f, out[255 * C]);
}

TEST(xarnCoreFxVOLP, RampsEachChannelToItsEndGainOnTheLastFrame) {
    std::vector<float> const in = Frames(F, [](int, int) { return 1.0f; });
    std::vector<float> out(static_cast<size_t>(F) * C);
    // Channel 0 ramps from 0 to 1 in steps of 1/256, so the first frame already has one step and
    // frame 255 has the full gain. Channel 1 starts and ends at 0.5 and must stay flat; channel 2
    // has no gain at all.
    XARN_FX_VOLP_PARAM param{};
    param.fVol[0] = 1.0f;
    param.fLastVol[1] = 0.5f;
    param.fVol[1] = 0.5f;
    xarnCoreFxVOLP(out.data(), in.data(), F, &param);
    EXPECT_FLOAT_EQ(1.0f / 256.0f, out[0]);
    EXPECT_FLOAT_EQ(1.0f, out[255 * C]);
    EXPECT_FLOAT_EQ(0.5f, out[0 * C + 1]);
    EXPECT_FLOAT_EQ(0.5f, out[100 * C + 1]);
    EXPECT_FLOAT_EQ(0.0f, out[100 * C + 2]);
    // The end gain becomes the next call's start gain, which keeps the volume continuous across
    // periods.
    EXPECT_FLOAT_EQ(1.0f, param.fLastVol[0]);
}

TEST(xarnCoreInternalFxVolume, FadesAMonoSourceInOnItsSpeakers) {
    // The 99 in the other channels would show up if more than the one source channel were read,
    // and the -1 in the output if a speaker were left unwritten.
    std::vector<float> const in = Frames(F, [](int, int c) { return c == 0 ? 0.8f : 99.0f; });
    std::vector<float> out(static_cast<size_t>(F) * C, -1.0f);
    float matrix[C][C] = {};
    matrix[0][0] = 1.0f;
    matrix[0][1] = 1.0f;
    float last[C][C] = {};
    XARN_INTERNALFX_VOLUME_PARAM param{1, 1.0f, matrix, last};
    xarnCoreInternalFxVolume(out.data(), in.data(), F, &param);
    EXPECT_NEAR(0.8f / 256.0f, out[0], 1e-7f);
    // Frame 127 has taken 128 of the 256 steps, so it carries half of 0.8.
    EXPECT_NEAR(0.8f * 128.0f / 256.0f, out[127 * C + 1], 1e-5f);
    EXPECT_NEAR(0.8f, out[255 * C + 0], 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, out[255 * C + 2]);  // the other speakers are written silent
    EXPECT_FLOAT_EQ(1.0f, last[0][0]);

    // Second call: gains stay at the target.
    xarnCoreInternalFxVolume(out.data(), in.data(), F, &param);
    EXPECT_NEAR(0.8f, out[0], 1e-6f);
}

TEST(xarnCoreInternalFxVolume, AddsTheFurtherChannelsOfAStereoSource) {
    std::vector<float> const in = Frames(F, [](int, int c) { return c == 0 ? 0.25f : (c == 1 ? 0.5f : 9.0f); });
    std::vector<float> out(static_cast<size_t>(F) * C);
    float matrix[C][C] = {};
    matrix[0][2] = 1.0f;
    matrix[1][2] = 1.0f;
    float last[C][C] = {};
    // The gains start at 1 while the volume is 0.5, so the sum is checked on the last frame, where
    // a ramp has ended: 0.5 * (0.25 + 0.5) = 0.375.
    last[0][2] = 1.0f;
    last[1][2] = 1.0f;
    XARN_INTERNALFX_VOLUME_PARAM param{2, 0.5f, matrix, last};
    xarnCoreInternalFxVolume(out.data(), in.data(), F, &param);
    EXPECT_NEAR(0.5f * 0.75f, out[255 * C + 2], 1e-6f);
}

TEST(xarnCoreFxFRVB, ReverberatesTheFrontPairAndTakesNewParametersAtTheNextCall) {
    std::unique_ptr<uint8_t[]> memory(new uint8_t[xarnCoreFxFRVBGetBufferSize() + 16]);
    void* const instance = memory.get();
    ASSERT_TRUE(xarnCoreFxFRVBInit(instance, nullptr));
    std::vector<float> impulse(static_cast<size_t>(F) * C, 0.0f);
    impulse[0] = 1.0f;
    impulse[1] = 1.0f;
    impulse[2] = 1.0f;
    // The 5 must be overwritten: channel 2 has to come out as zero although the impulse is fed
    // into it too.
    std::vector<float> out(static_cast<size_t>(F) * C, 5.0f);
    std::vector<float> const silence(static_cast<size_t>(F) * C, 0.0f);
    double energy = 0.0;
    // This output is replaced by the first silent period, so the energy summed below comes only
    // from what the instance has stored.
    xarnCoreFxFRVB(out.data(), impulse.data(), F, instance);
    for (int period = 0; period < 20; ++period) {
        xarnCoreFxFRVB(out.data(), silence.data(), F, instance);
        for (int i = 0; i < F; ++i) {
            energy += out[i * C] * out[i * C];
            EXPECT_EQ(0.0f, out[i * C + 2]);
        }
    }
    EXPECT_GT(energy, 1e-6) << "an impulse leaves a reverberant tail";

    // With wet 0 and dry 0.5 (x2 inside the model) the effect passes its input through.
    XARN_FX_FRVB_PARAM const dryOnly = {0.0f, 0.5f, 0.5f, 0.0f, 0.5f, 1.0f};
    ASSERT_TRUE(xarnCoreFxFRVBSetParam(instance, &dryOnly));
    std::vector<float> const tone = Frames(F, [](int i, int c) { return c < 2 ? 0.25f * std::sin(0.1f * i) : 0.0f; });
    xarnCoreFxFRVB(out.data(), tone.data(), F, instance);
    EXPECT_NEAR(tone[100 * C], out[100 * C], 1e-6f);
    EXPECT_NEAR(tone[100 * C + 1], out[100 * C + 1], 1e-6f);
}

TEST(xarnCoreFxRegistry, LooksUpByCodeAndRefusesAThirteenth) {
    // Starts from an empty registry, since the loop below counts on exactly four default entries.
    xarnCoreFxQuit();
    xarnCoreFxRegisterDefault();
    EXPECT_EQ(xarnCoreFxMIX, xarnCoreFxGetFunc(XARN_FX_MIX));
    EXPECT_EQ(64, xarnCoreFxGetParamSize(XARN_FX_VOLP));
    EXPECT_EQ(32, xarnCoreFxGetStatusSize(XARN_FX_VOLP));
    EXPECT_NE(nullptr, xarnCoreFxGetChangeParamFunc(XARN_FX_FRVB));
    uint32_t const unknown = XarnFourCC('N', 'O', 'N', 'E');
    EXPECT_EQ(nullptr, xarnCoreFxGetFunc(unknown));
    EXPECT_EQ(nullptr, xarnCoreFxGetCreateFunc(unknown));
    EXPECT_EQ(0, xarnCoreFxGetParamSize(unknown));
    EXPECT_EQ(nullptr, xarnCoreFxGetFunc(0));
    XARN_FX_INFO info = {0, xarnCoreFxMIX, 0, 0, nullptr, nullptr, nullptr};
    // Entries 4 to 11 get the distinct codes TSTe to TSTl and fill the registry. Registering
    // returns the code, or 0 when there is no room, so 0 cannot serve as an effect's code.
    for (int i = 4; i < XARN_FX_REGISTRY_SIZE; ++i) {
        info.nFxID = XarnFourCC('T', 'S', 'T', static_cast<char>('a' + i));
        EXPECT_EQ(info.nFxID, xarnCoreFxRegister(&info));
    }
    info.nFxID = XarnFourCC('L', 'A', 'S', 'T');
    EXPECT_EQ(0u, xarnCoreFxRegister(&info));
    xarnCoreFxQuit();
}

// An effect small enough for the store, counting its calls.
int g_created = 0;
int g_destroyed = 0;
// Ignores the setting, so a null one is fine here. The 7 differs from the 42 set later, which
// proves that the change arrived.
bool CreateSmall(void* instance, void const*) {
    ++g_created;
    *static_cast<int*>(instance) = 7;
    return true;
}
void DestroySmall(void*) { ++g_destroyed; }
// Reads the setting without a null check; the test passes null only for an empty entry, where the
// store must refuse before calling this.
bool ChangeSmall(void* instance, void const* setting) {
    *static_cast<int*>(instance) = *static_cast<int const*>(setting);
    return true;
}

TEST(xarnCoreFxStore, CreatesOnlyEffectsThatFitAnEmptyEntry) {
    xarnCoreFxQuit();
    xarnCoreFxRegisterDefault();
    uint32_t const small = XarnFourCC('S', 'M', 'A', 'L');
    XARN_FX_INFO const info = {small, xarnCoreFxMIX, 4, 0, CreateSmall, DestroySmall, ChangeSmall};
    ASSERT_EQ(small, xarnCoreFxRegister(&info));
    // Two entries, so 0 and 1 are valid, while 2, 5 and -1 must be refused.
    ASSERT_TRUE(xarnCoreFxStoreInit(2));
    g_created = g_destroyed = 0;

    EXPECT_FALSE(xarnCoreFxStoreCreateFx(0, XARN_FX_FRVB, nullptr)) << "the reverb does not fit an entry";
    EXPECT_FALSE(xarnCoreFxStoreCreateFx(0, XARN_FX_MIX, nullptr)) << "no create function";
    EXPECT_FALSE(xarnCoreFxStoreCreateFx(2, small, nullptr)) << "out of range";
    EXPECT_FALSE(xarnCoreFxStoreChangeFxParam(1, nullptr)) << "empty entry";
    EXPECT_EQ(0u, xarnCoreFxStoreGetFxID(5));
    EXPECT_EQ(nullptr, xarnCoreFxStoreGetFxParam(-1));

    ASSERT_TRUE(xarnCoreFxStoreCreateFx(1, small, nullptr));
    EXPECT_FALSE(xarnCoreFxStoreCreateFx(1, small, nullptr)) << "entry taken";
    EXPECT_TRUE(xarnCoreFxStoreIsFxCreated(1));
    EXPECT_EQ(small, xarnCoreFxStoreGetFxID(1));
    int const value = 42;
    EXPECT_TRUE(xarnCoreFxStoreChangeFxParam(1, &value));
    EXPECT_EQ(42, *static_cast<int*>(xarnCoreFxStoreGetFxParam(1)));
    xarnCoreFxStoreQuit();
    // One creation in total shows that the refused attempts, including the one on the taken entry,
    // never reached CreateSmall. The one destruction comes from closing the store with the effect
    // still in it.
    EXPECT_EQ(1, g_created);
    EXPECT_EQ(1, g_destroyed);
    xarnCoreFxQuit();
}

}  // namespace
