#include "system/UVC/kxUVCCamera.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

// The camera's capture step converts one whole 640 x 480 YUYV frame into RGB every third frame on
// the main thread; this measures that conversion alone, on a frame of varied values (camera noise
// over a gradient), so that the clamping takes both ways as it does on real pictures.

namespace {

std::vector<std::uint8_t> NoisyFrame() {
    std::vector<std::uint8_t> frame(kxUVCCameraFrameBytes);
    std::uint32_t seed = 12345u;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        int const gradient = static_cast<int>((i / 2) % 640) * 255 / 639;
        int const noise = static_cast<int>(seed >> 26) - 32;
        int const value = (i % 2 == 0) ? gradient + noise : 128 + 3 * noise;
        frame[i] = static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
    }
    return frame;
}

void BM_ConvertYUYVFrame(benchmark::State& state) {
    std::vector<std::uint8_t> const frame = NoisyFrame();
    std::vector<std::uint8_t> rgb(kxUVCCameraRGBBytes);
    for (auto _ : state) {
        kxUVCCameraConvertYUYV(frame.data(), 0, 0, kxUVCCameraWidth, kxUVCCameraHeight, rgb.data());
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kxUVCCameraFrameBytes));
}
BENCHMARK(BM_ConvertYUYVFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
