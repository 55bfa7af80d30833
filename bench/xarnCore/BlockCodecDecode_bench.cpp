// Decode time of the "IS14" and "VAG " codecs for one second of 32000 Hz mono audio, requested
// 256 frames at a time as the mixer does. The "x_realtime" counter is seconds of audio decoded
// per second of CPU time. The IS14 frames are pseudo-random bits (every frame takes the decoder's
// full path: envelope, categorisation, vector decoding, noise fill, transform); the VAG data is a
// tone encoded with the toolkit's encoder.
#include "toolkit/IS14Writer.h"
#include "toolkit/VagWriter.h"
#include "xarnCore/codec/xarnCoreCodecIS14.h"
#include "xarnCore/codec/xarnCoreCodecVAG.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t RATE = 32000;
constexpr int32_t REQUEST = 256;

std::vector<uint8_t> RandomFrames(size_t bytes) {
    std::vector<uint8_t> out(bytes);
    uint32_t seed = 2024;
    for (uint8_t& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return out;
}

// Decodes one second from a freshly initialised codec; returns the frames delivered.
int64_t DecodeSecond(XARN_CODEC_INFO const& codec, std::vector<uint8_t> const& header, std::vector<uint8_t> const& body,
                     std::vector<float>& buffer) {
    alignas(16) uint8_t state[XARN_CODEC_STATE_SIZE] = {};
    XARN_CODEC_INITIAL_ATTR attr{};
    if (codec.pInitFunc(state, header.data(), static_cast<uint32_t>(header.size()), body.data(),
                        static_cast<uint32_t>(body.size()), false, &attr) != XARNC_OK) {
        return -1;
    }
    int64_t delivered = 0;
    while (delivered < RATE) {
        XARN_CODEC_RUNTIME_ATTR request{buffer.data(), REQUEST};
        uint32_t flag = 0;
        delivered += codec.pDecodeFunc(state, &request, &flag);
        if (flag != XARN_DECODE_NORMAL) {
            break;
        }
    }
    codec.pQuitFunc(state);
    return delivered;
}

void Run(benchmark::State& state, XARN_CODEC_INFO const& codec, std::vector<uint8_t> const& header,
         std::vector<uint8_t> const& body) {
    std::vector<float> buffer(static_cast<size_t>(REQUEST) * XARN_FRAME_CHANNELS);
    for (auto _ : state) {
        int64_t const frames = DecodeSecond(codec, header, body, buffer);
        if (frames < RATE) {
            state.SkipWithError("the sound ended early");
            return;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_IS14DecodeOneSecond(benchmark::State& state) {
    uint16_t const frameBytes = static_cast<uint16_t>(state.range(0) / 400);
    uint32_t const frames = RATE / 640 + 2;  // the first frame is the decoder's delay
    nsToolkit::stIS14Format format;
    format.nSamplesPerSec = RATE;
    format.nNumSamples = frames * 640;
    format.nBlockAlign = frameBytes;
    std::vector<uint8_t> const body = RandomFrames(static_cast<size_t>(frames) * frameBytes);
    std::vector<uint8_t> const container = nsToolkit::WriteIS14(format, body);
    std::vector<uint8_t> const header(container.begin(), container.end() - static_cast<std::ptrdiff_t>(body.size()));
    Run(state, g_xarnCoreCodecInfoIS14, header, body);
}
BENCHMARK(BM_IS14DecodeOneSecond)->Arg(24000)->Arg(32000)->Arg(48000)->Unit(benchmark::kMicrosecond);

void BM_VagDecodeOneSecond(benchmark::State& state) {
    std::vector<int16_t> samples(RATE + 28);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(std::lround(12000.0 * std::sin(0.09 * static_cast<double>(i)) +
                                                      6000.0 * std::sin(0.013 * static_cast<double>(i))));
    }
    std::vector<uint8_t> const body = nsToolkit::EncodeVag(samples, false);
    Run(state, g_xarnCoreCodecInfoVAG, nsToolkit::VagHeader(RATE, 0, 0), body);
}
BENCHMARK(BM_VagDecodeOneSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
