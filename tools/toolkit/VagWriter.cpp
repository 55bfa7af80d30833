/*
 * Encodes samples by trial: for each block EncodeVag runs TryBlock with every filter and shift and
 * keeps the attempt with the smallest squared error. The last two decoded samples of the winner
 * feed the next block, so blocks have to be encoded in order. VagHeader builds the header on its
 * own, and EncodeVag's output does not include it.
 */
#include "toolkit/VagWriter.h"

#include "xarnCore/codec/xarnCoreCodecVAG.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace nsToolkit {

namespace {

// At shift 12 one nibble step is 4096 >> 12 = 1, the finest whole step; at shift 0 it is 4096.
constexpr int32_t kLargestShift = 12;

struct BlockChoice {
    double error = std::numeric_limits<double>::max();
    uint8_t bytes[XARN_VAG_BLOCK_BYTES] = {};
    float predict[2] = {};
};

// Quantises one block with one filter and shift as the decoder will read it back.
BlockChoice TryBlock(int16_t const* input, int32_t filter, int32_t shift, float const* predict) {
    BlockChoice choice;
    choice.error = 0.0;
    choice.bytes[0] = static_cast<uint8_t>((filter << 4) | shift);
    float last = predict[0];
    float secondLast = predict[1];
    float const f0 = g_xarnVagFilter[filter][0];
    float const f1 = g_xarnVagFilter[filter][1];
    for (uint32_t i = 0; i < XARN_VAG_BLOCK_SAMPLES; ++i) {
        float const prediction = f0 * last + f1 * secondLast;
        // Inverts the decoding two lines down. For a difference of 1000, shift 4 gives 3.9, so
        // nibble 4 and 1024 back, while shift 5 gives 7.8, which is clamped to 7 and yields only
        // 896.
        double const wanted = (input[i] - prediction) * std::ldexp(1.0, shift) / 4096.0;
        int32_t const nibble = std::clamp(static_cast<int32_t>(std::lround(wanted)), -8, 7);
        float const decoded = static_cast<float>((nibble * 4096) >> shift) + prediction;
        double const e = decoded - input[i];
        choice.error += e * e;
        secondLast = last;
        last = decoded;
        // Two samples share a byte, the earlier one in the low half; byte 0 holds filter and
        // shift, and byte 1 keeps flags of 0.
        choice.bytes[2 + i / 2] |= static_cast<uint8_t>((nibble & 0x0F) << ((i % 2) * 4));
    }
    choice.predict[0] = last;
    choice.predict[1] = secondLast;
    return choice;
}

}  // namespace

std::vector<uint8_t> EncodeVag(std::vector<int16_t> const& samples, bool endBlock) {
    // Rounds up, so 29 samples make 2 blocks and no samples make none.
    size_t const blocks = (samples.size() + XARN_VAG_BLOCK_SAMPLES - 1) / XARN_VAG_BLOCK_SAMPLES;
    std::vector<uint8_t> out;
    out.reserve((blocks + 1) * XARN_VAG_BLOCK_BYTES);
    float predict[2] = {0.0f, 0.0f};
    for (size_t b = 0; b < blocks; ++b) {
        int16_t input[XARN_VAG_BLOCK_SAMPLES] = {};
        size_t const first = b * XARN_VAG_BLOCK_SAMPLES;
        std::copy(samples.begin() + static_cast<std::ptrdiff_t>(first),
                  samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), first + XARN_VAG_BLOCK_SAMPLES)),
                  input);
        BlockChoice best;
        for (int32_t filter = 0; filter < XARN_VAG_FILTERS; ++filter) {
            for (int32_t shift = 0; shift <= kLargestShift; ++shift) {
                BlockChoice const tried = TryBlock(input, filter, shift, predict);
                // The strict comparison keeps the first of equal attempts, so silence from a zero
                // start takes filter 0 and shift 0.
                if (tried.error < best.error) {
                    best = tried;
                }
            }
        }
        predict[0] = best.predict[0];
        predict[1] = best.predict[1];
        out.insert(out.end(), best.bytes, best.bytes + XARN_VAG_BLOCK_BYTES);
    }
    if (endBlock) {
        uint8_t block[XARN_VAG_BLOCK_BYTES] = {};
        block[1] = XARN_VAG_FLAG_END;
        out.insert(out.end(), block, block + XARN_VAG_BLOCK_BYTES);
    }
    return out;
}

std::vector<uint8_t> VagHeader(uint32_t rate, uint32_t loopStart, uint32_t loopLength) {
    std::vector<uint8_t> header(XARN_VAG_HEADER_SIZE, 0);
    std::memcpy(header.data(), "VAGp", 4);
    auto const put = [&header](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            header[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    put(16, rate);
    put(20, loopStart);
    put(24, loopLength);
    return header;
}

}  // namespace nsToolkit
