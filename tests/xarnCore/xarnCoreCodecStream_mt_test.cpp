#include "XarnTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using nsXarnTest::Bytes16;
using nsXarnTest::PcmHeader;

// A looping mono stream fed by a writer thread while this thread decodes it, as the stream reader
// thread and the mixer thread do in the game: a sound of END frames whose frames LOOP_START..END-1
// repeat, through a ring of fewer frames than the sound, so that both sides wrap the ring and the
// loop over and over.
constexpr uint32_t RING_FRAMES = 12;
constexpr uint32_t LOOP_START = 10;
constexpr uint32_t END = 40;

// The sample value of the n-th frame the stream plays: its frame number in the sound, plus one.
int16_t PlayedValue(uint64_t n) {
    uint64_t const frame = n < END ? n : LOOP_START + (n - END) % (END - LOOP_START);
    return static_cast<int16_t>(frame + 1);
}

struct LoopingStream {
    alignas(16) uint8_t state[XARN_CODEC_STATE_SIZE] = {};
    std::vector<uint8_t> ring = std::vector<uint8_t>(RING_FRAMES * 2, 0);

    LoopingStream() {
        XARNC_CODEC_PCM_HEADER const header = PcmHeader(1, 48000, 0, LOOP_START, END - LOOP_START);
        XARN_CODEC_INITIAL_ATTR attr{};
        EXPECT_EQ(XARNC_OK, xarnCoreCodecPCMInit(state, &header, sizeof header, ring.data(),
                                                 static_cast<uint32_t>(ring.size()), true, &attr));
    }
};

TEST(xarnCoreCodecStreamThreads, ALoopingStreamFedFromAnotherThreadPlaysEveryFrameInOrderThroughManyWraps) {
    LoopingStream stream;
    constexpr uint64_t FRAMES = 400000;  // about 10,000 wraps of the loop and 33,000 of the ring
    std::atomic<bool> stop{false};
    std::atomic<bool> refused{false};
    std::thread writer([&] {
        uint64_t written = 0;
        uint32_t chunk = 1;
        while (!stop.load(std::memory_order_relaxed)) {
            // Chunks of 1 to 5 frames, so that the writer's ends fall on every frame of the ring.
            chunk = chunk % 5 + 1;
            if (xarnCoreCodecPCMGetWritableStreamDataSize(stream.state) < chunk * 2) {
                std::this_thread::yield();
                continue;
            }
            std::vector<int16_t> samples;
            for (uint32_t i = 0; i < chunk; ++i) {
                samples.push_back(PlayedValue(written + i));
            }
            std::vector<uint8_t> const bytes = Bytes16(samples, false);
            if (xarnCoreCodecPCMAddStreamData(stream.state, bytes.data(), static_cast<uint32_t>(bytes.size()), 0) !=
                bytes.size()) {
                refused.store(true);  // the ring said the bytes fit, then took none
                return;
            }
            written += chunk;
        }
    });

    uint64_t played = 0;
    uint64_t wrong = 0;
    uint64_t firstWrong = 0;
    long firstWrongValue = 0;
    int32_t need = 1;
    std::vector<float> out;
    while (played < FRAMES && !refused.load()) {
        need = need % 7 + 1;
        out.assign(XARN_FRAME_CHANNELS * static_cast<size_t>(need), 0.0f);
        XARN_CODEC_RUNTIME_ATTR request{out.data(), need};
        uint32_t flag = 0;
        int32_t const delivered = xarnCoreCodecPCMDecodeLE(stream.state, &request, &flag);
        for (int32_t i = 0; i < delivered; ++i) {
            long const value = std::lround(out[XARN_FRAME_CHANNELS * static_cast<size_t>(i)] * 32768.0f);
            if (value != PlayedValue(played) && wrong++ == 0) {
                firstWrong = played;
                firstWrongValue = value;
            }
            ++played;
        }
        if (delivered == 0) {
            std::this_thread::yield();  // an underrun: the writer has not caught up yet
        }
    }
    stop.store(true, std::memory_order_relaxed);
    writer.join();
    EXPECT_FALSE(refused.load()) << "the writer was refused bytes the ring had said were writable";
    EXPECT_EQ(0u, wrong) << "frames played with another frame's value, the first at frame " << firstWrong << " ("
                         << firstWrongValue << " for " << PlayedValue(firstWrong)
                         << "): the writer overwrote ring bytes the reader had not played, or the reader played "
                            "bytes the writer had not written";
}

}  // namespace
