// CPU time of the mixer core against OpenAL Soft on the same work: 64 voices playing looped
// 22050 Hz mono data with a pitch change and a 5.1 pan change on every voice every 256-frame
// period, rendered for 2 seconds of 48000 Hz output per iteration. The mixer runs offline (no
// device), OpenAL Soft through its loopback device; both deliver 5.1 frames in memory.
#include "xarnCore/CxarnCoreDevice.h"
#include "xarnCore/codec/xarnCoreCodecPCM.h"
#include "xarnCore/xarnCore.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#ifdef GAME_HAVE_OPENAL
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#endif

namespace {

constexpr int VOICES = 64;
constexpr int SOURCE_RATE = 22050;
constexpr int SOURCE_FRAMES = SOURCE_RATE;  // one second, looped
// 375 periods of 256 frames are 96000 frames, which is 2 s at 48000 Hz.
constexpr int PERIODS = 375;                // 2 s of output
constexpr float PI = 3.14159265f;

// A buzzy tone with some noise, the same for both sides.
std::vector<int16_t> SourceData() {
    std::vector<int16_t> samples(SOURCE_FRAMES);
    // The fixed seed makes the noise identical on every run.
    uint32_t noise = 12345;
    for (int i = 0; i < SOURCE_FRAMES; ++i) {
        noise = noise * 1664525u + 1013904223u;
        float const t = static_cast<float>(i) / SOURCE_RATE;
        // The parts peak at 0.3 + 0.1 + 0.02 = 0.42, so the cast to 16 bits below cannot overflow.
        // 110 Hz and 330 Hz both fit whole cycles into the one second, so the tones join up where
        // the loop wraps.
        float const value = 0.3f * std::sin(2.0f * PI * 110.0f * t) + 0.1f * std::sin(2.0f * PI * 330.0f * t) +
                            0.02f * (static_cast<float>(noise >> 16) / 32768.0f - 1.0f);
        samples[i] = static_cast<int16_t>(value * 32767.0f);
    }
    return samples;
}

// Swings between 0.8 and 1.2 over the periods. The voice number shifts the phase, so the voices do
// not change in step; voice 0 starts at 1.0.
float PitchOf(int voice, int period) {
    return 0.8f + 0.4f * (0.5f + 0.5f * std::sin(0.05f * static_cast<float>(period) + static_cast<float>(voice)));
}

// Spreads the voices evenly around the circle and turns them all by 0.01 radians a period: voice
// 16 of 64 starts at a quarter turn, to the right. The angle grows without limit and is wrapped by
// its users.
float AngleOf(int voice, int period) {
    return 2.0f * PI * static_cast<float>(voice) / VOICES + 0.01f * static_cast<float>(period);
}

// Gains of L, R, C, LFE, Ls, Rs for a direction (radians, 0 ahead, positive to the right): a
// constant-power pan between the two neighbouring speakers of -110, -30, 0, 30, 110 degrees.
void PanGains(float angle, float gains[6]) {
    static float const degrees[5] = {-110.0f, -30.0f, 0.0f, 30.0f, 110.0f};
    // Gain slot for each entry of degrees: Ls, L, C, R, Rs. Slot 3, the LFE, is not listed and so
    // stays at 0.
    static int const speaker[5] = {4, 0, 2, 1, 5};
    for (int s = 0; s < 6; ++s) {
        gains[s] = 0.0f;
    }
    // Folds the angle into -180 to 180 degrees, whatever number of turns it holds.
    float a = std::remainder(angle * 180.0f / PI, 360.0f);
    for (int k = 0; k < 5; ++k) {
        int const next = (k + 1) % 5;
        float const from = degrees[k];
        float to = degrees[next];
        // The last pair spans the rear, from 110 to -110 + 360 = 250 degrees.
        if (next == 0) {
            to += 360.0f;
        }
        float x = a;
        // Lifts angles below the pair's start by a turn so that the rear pair can match. For -170
        // degrees x becomes 190, f is 80 / 140 = 0.57, and Rs gets about 0.62 and Ls about 0.78.
        if (x < from) {
            x += 360.0f;
        }
        if (x >= from && x <= to) {
            float const f = (x - from) / (to - from);
            // The squares of cosine and sine add up to 1, which keeps the power constant. At 15
            // degrees f is 0.5, and C and R both get 0.707.
            gains[speaker[k]] = std::cos(0.5f * PI * f);
            gains[speaker[next]] = std::sin(0.5f * PI * f);
            return;
        }
    }
}

void BM_MixerCore64Voices(benchmark::State& state) {
    // Writes each sample low byte first, independent of the host's byte order: -2 becomes FE, FF.
    // The bytes stay alive until after xarnCoreQuit().
    std::vector<uint8_t> const body = [] {
        std::vector<int16_t> const samples = SourceData();
        std::vector<uint8_t> bytes(samples.size() * 2);
        for (size_t i = 0; i < samples.size(); ++i) {
            bytes[2 * i] = static_cast<uint8_t>(samples[i]);
            bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(samples[i]) >> 8);
        }
        return bytes;
    }();
    XARNC_CODEC_PCM_HEADER const header = {1, SOURCE_RATE, SOURCE_FRAMES, 0, SOURCE_FRAMES};
    xarnCoreInitOffline();
    int32_t voices[VOICES];
    for (int v = 0; v < VOICES; ++v) {
        voices[v] = xarnCoreAcquireVoice();
        xarnCoreVoiceSubmitBuffer(voices[v], XARN_CODEC_PCML, &header, sizeof header, body.data(),
                                  static_cast<uint32_t>(body.size()));
        // The same gain as the OpenAL sources get, to keep the two sides comparable.
        xarnCoreVoiceSetVolume(voices[v], 1.0f / 16.0f);
        xarnCoreVoicePlay(voices[v]);
    }
    std::vector<int32_t> out(6 * XARN_PERIOD_FRAMES);
    // Runs on across iterations, so the second one starts at period 375 and the movement has no
    // jump.
    int period = 0;
    for (auto _ : state) {
        for (int p = 0; p < PERIODS; ++p, ++period) {
            for (int v = 0; v < VOICES; ++v) {
                float gains[6];
                PanGains(AngleOf(v, period), gains);
                xarnCoreVoiceSetSpeakerVolume(voices[v], gains, 6);
                xarnCoreVoiceSetPitch(voices[v], PitchOf(v, period));
            }
            xarnCoreRenderPeriod();
            // The conversion is part of the timed work. Each period overwrites out, which ends up
            // holding just the last one.
            CxarnCoreDevice::ConvertPeriod(out.data(), xarnCoreGetMasterBuffer());
        }
        benchmark::DoNotOptimize(out.data());
    }
    xarnCoreQuit();
    // A total, not a rate: 10 iterations report 20 seconds of audio.
    state.counters["audio_s"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MixerCore64Voices)->Unit(benchmark::kMillisecond);

#ifdef GAME_HAVE_OPENAL
void BM_OpenALSoft64Sources(benchmark::State& state) {
    // Loopback is an extension, so its functions are looked up at run time and the benchmark is
    // skipped where they are absent.
    auto const openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto const render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !render) {
        state.SkipWithError("no loopback device in this OpenAL");
        return;
    }
    ALCdevice* const device = openLoopback(nullptr);
    // Key and value pairs, closed by 0. The mono source hint asks for enough sources for all
    // voices.
    ALCint const attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_5POINT1_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, 48000, ALC_MONO_SOURCES, VOICES, 0};
    ALCcontext* const context = device ? alcCreateContext(device, attributes) : nullptr;
    if (!context) {
        state.SkipWithError("no 5.1 loopback context");
        return;
    }
    // The al calls below act on the current context, so this must come before them.
    alcMakeContextCurrent(context);
    // Without distance attenuation a source's position sets only its direction.
    alDistanceModel(AL_NONE);
    // Linear interpolation, as the mixer core does, when the library lets the resampler be chosen.
    ALint resampler = -1;
    if (alIsExtensionPresent("AL_SOFT_source_resampler")) {
        auto const name = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
        ALint count = 0;
        alGetIntegerv(AL_NUM_RESAMPLERS_SOFT, &count);
        // The loop is skipped if the name function was not found. If several names contain
        // "Linear", the last one is taken; if none does, resampler stays -1 and the default
        // remains.
        for (ALint i = 0; name && i < count; ++i) {
            if (std::string(name(AL_RESAMPLER_NAME_SOFT, i)).find("Linear") != std::string::npos) {
                resampler = i;
            }
        }
    }
    std::vector<int16_t> const samples = SourceData();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * 2), SOURCE_RATE);
    ALuint sources[VOICES];
    alGenSources(VOICES, sources);
    // All sources share the one buffer, as the mixer's voices share one body.
    for (ALuint const source : sources) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcef(source, AL_GAIN, 1.0f / 16.0f);
        if (resampler >= 0) {
            alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, resampler);
        }
    }
    alSourcePlayv(VOICES, sources);
    std::vector<float> out(6 * XARN_PERIOD_FRAMES);
    int period = 0;
    for (auto _ : state) {
        for (int p = 0; p < PERIODS; ++p, ++period) {
            for (int v = 0; v < VOICES; ++v) {
                float const angle = AngleOf(v, period);
                // A point on the unit circle around the default listener, who faces -z: angle 0
                // gives (0, 0, -1), ahead, and a quarter turn gives (1, 0, 0), to the right. The
                // library does its own panning from this, in place of PanGains().
                alSource3f(sources[v], AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
                alSourcef(sources[v], AL_PITCH, PitchOf(v, period));
            }
            // The length is in frames, six floats each. The device advances only through this
            // call, so no real-time clock limits the speed.
            render(device, out.data(), XARN_PERIOD_FRAMES);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["audio_s"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()));
    state.SetLabel(resampler >= 0 ? "linear resampler" : "default resampler");
    // Teardown order matters: a buffer cannot be deleted while a source still uses it, and the
    // context must be released and destroyed before its device is closed.
    alSourceStopv(VOICES, sources);
    alDeleteSources(VOICES, sources);
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}
BENCHMARK(BM_OpenALSoft64Sources)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
