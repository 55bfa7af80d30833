#include "xarnCore/codec/Siren14/siren14Coefficients.h"

#include "xarnCore/codec/Siren14/siren14Fixed.h"

#include <algorithm>
#include <cstring>

namespace nsSiren14 {

namespace {

constexpr int32_t kRegion0Bits = 5;
constexpr int32_t kRegion0Offset = 7;
constexpr int32_t kDifferenceOffset = 12;
constexpr int32_t kStdDevOffset = 24;
constexpr int32_t kControlBits = 5;
constexpr int32_t kCategorisations = 32;
constexpr int32_t kBitThreshold = 640;
constexpr int32_t kNoiseFirstCategory = 5;
constexpr int32_t kLastCategory = 7;
constexpr uint32_t kNoiseMultiplier = 69069;

// Reads a frame's bits: 16-bit little-endian words, each from its most significant bit down. Past
// the end it yields zeros, so a tree walk on a short frame ends without reading outside it; the
// position keeps counting so that the caller sees how far the bits ran over.
class BitReader {
public:
    BitReader(uint8_t const* bytes, int32_t bits) : m_bytes(bytes), m_bits(bits) {}

    int32_t Left() const { return std::max(m_bits - m_position, 0); }
    int32_t Used() const { return m_position; }

    int32_t Bit() {
        int32_t bit = 0;
        if (m_position < m_bits) {
            int32_t const word = m_position >> 4;
            int32_t const value = m_bytes[2 * word] | (m_bytes[2 * word + 1] << 8);
            bit = (value >> (15 - (m_position & 15))) & 1;
        }
        ++m_position;
        return bit;
    }

    int32_t Bits(int32_t count) {
        int32_t value = 0;
        for (int32_t i = 0; i < count; ++i) {
            value = (value << 1) | Bit();
        }
        return value;
    }

private:
    uint8_t const* m_bytes;
    int32_t m_bits;
    int32_t m_position = 0;
};

// The standard deviation table read at any index: arbitrary bits can push a power index outside
// it, where the table's own ends (zeros) continue.
int32_t StdDevAt(int32_t index) {
    return index >= 0 && index < kStdDevEntries ? kRegionStdDev[index] : 0;
}

void DecodeEnvelope(BitReader& bits, int32_t* power) {
    power[0] = bits.Bits(kRegion0Bits) - kRegion0Offset;
    for (int32_t r = 1; r < kRegions; ++r) {
        int16_t const(*tree)[2] = kRegionPowerTree[std::min(r, kPowerTrees) - 1];
        int32_t node = 0;
        int32_t branch = 0;
        do {
            branch = tree[node][bits.Bit()];
            node = branch;
        } while (branch > 0);
        power[r] = power[r - 1] + (-branch) - kDifferenceOffset;
    }
}

// The magnitude shift that keeps the transform inside 16 bits: both the sum of the region
// deviations and the largest power must come down.
int32_t FindScale(int32_t const* power) {
    int32_t sum = 0;
    int32_t largest = 0;
    for (int32_t r = 0; r < kRegions; ++r) {
        int32_t const index = power[r] + kStdDevOffset;
        sum = Sat16(static_cast<int64_t>(sum) + StdDevAt(index));
        largest = std::max(largest, index);
    }
    int32_t scale = 9;
    while (scale >= 0 && (sum >= 8 || largest > 28)) {
        --scale;
        sum >>= 1;
        largest -= 2;
    }
    return scale;
}

int32_t RawCategory(int32_t offset, int32_t power) {
    return std::clamp((offset - power) >> 1, 0, kLastCategory);
}

int32_t ExpectedBits(int32_t offset, int32_t const* power) {
    int32_t total = 0;
    for (int32_t r = 0; r < kRegions; ++r) {
        total += kExpectedBits[RawCategory(offset, power[r])];
    }
    return total;
}

// The standard's categorisation: an offset that spends about the available bits, then a list of
// regions ordered by how much raising their category saves; the control value picks how far down
// the list the coder went.
void Categorise(int32_t available, int32_t control, int32_t const* power, int32_t* category) {
    if (available > kBitThreshold) {
        available = kBitThreshold + (((available - kBitThreshold) * 5) >> 3);
    }
    int32_t offset = -32;
    for (int32_t step = 32; step > 0; step >>= 1) {
        int32_t const trial = offset + step;
        if (ExpectedBits(trial, power) >= available - 32) {
            offset = trial;
        }
    }
    int32_t high[kRegions];
    int32_t low[kRegions];
    int32_t expectedHigh = 0;
    for (int32_t r = 0; r < kRegions; ++r) {
        high[r] = low[r] = RawCategory(offset, power[r]);
        expectedHigh += kExpectedBits[high[r]];
    }
    int32_t expectedLow = expectedHigh;
    int32_t list[2 * kCategorisations] = {};
    int32_t cursorHigh = kCategorisations;
    int32_t cursorLow = kCategorisations;
    for (int32_t i = 0; i < kCategorisations - 1; ++i) {
        int32_t chosen = -1;
        if (expectedHigh + expectedLow <= 2 * available) {
            int32_t best = 0;
            for (int32_t r = 0; r < kRegions; ++r) {
                int32_t const value = offset - power[r] - 2 * high[r];
                if (high[r] > 0 && (chosen < 0 || value < best)) {
                    chosen = r;
                    best = value;
                }
            }
            if (chosen < 0) {
                break;  // every region is at category 0 already: nothing left to lower
            }
            list[--cursorHigh] = chosen;
            expectedHigh += kExpectedBits[high[chosen] - 1] - kExpectedBits[high[chosen]];
            --high[chosen];
        } else {
            int32_t best = 0;
            for (int32_t r = kRegions - 1; r >= 0; --r) {
                int32_t const value = offset - power[r] - 2 * low[r];
                if (low[r] < kLastCategory && (chosen < 0 || value > best)) {
                    chosen = r;
                    best = value;
                }
            }
            if (chosen < 0) {
                break;  // every region is at category 7 already: nothing left to raise
            }
            list[cursorLow++] = chosen;
            expectedLow += kExpectedBits[low[chosen] + 1] - kExpectedBits[low[chosen]];
            ++low[chosen];
        }
    }
    for (int32_t r = 0; r < kRegions; ++r) {
        category[r] = high[r];
    }
    // Only the entries the search filled belong to the list (all 31 for a frame a coder made).
    int32_t const listed = cursorLow - cursorHigh;
    for (int32_t i = 0; i < std::min(control, listed); ++i) {
        int32_t& raised = category[list[cursorHigh + i]];
        raised = std::min(raised + 1, kLastCategory);
    }
}

// Decodes the vectors of one region. Returns false when the frame's bits run out inside it.
bool DecodeRegion(BitReader& bits, int32_t category, int32_t stdDev, int16_t* out) {
    int32_t const dimension = kVectorDimension[category];
    int32_t const base = kMaxBinPlusOne[category];
    int16_t const(*tree)[2] = kVectorTree[category];
    for (int32_t v = 0; v < kVectorsPerRegion[category]; ++v) {
        int32_t node = 0;
        int32_t branch = 0;
        do {
            if (bits.Left() == 0) {
                return false;
            }
            branch = tree[node][bits.Bit()];
            node = branch;
        } while (branch > 0);
        int32_t index = -branch;
        int32_t digit[5] = {};
        int32_t nonZero = 0;
        for (int32_t d = dimension - 1; d >= 0; --d) {
            digit[d] = index % base;
            index /= base;
            nonZero += digit[d] != 0;
        }
        if (bits.Left() < nonZero) {
            return false;
        }
        int32_t const signs = bits.Bits(nonZero);
        int32_t mask = nonZero > 0 ? 1 << (nonZero - 1) : 0;
        for (int32_t d = 0; d < dimension; ++d) {
            // The product keeps its low 16 bits, as the standard's 16-bit arithmetic does.
            int32_t value = static_cast<int16_t>(static_cast<uint16_t>((stdDev * kCentroid[category][digit[d]]) >> 12));
            // A sign is spent only on a value that did not round down to 0.
            if (value != 0) {
                if ((signs & mask) == 0) {
                    value = Negate(value);
                }
                mask >>= 1;
            }
            out[v * dimension + d] = static_cast<int16_t>(value);
        }
    }
    return true;
}

void FillNoise(int32_t const* category, int32_t const* stdDev, uint32_t& noise, int16_t* coefficient) {
    for (int32_t r = 0; r < kRegions; ++r) {
        int32_t const c = category[r];
        if (c < kNoiseFirstCategory) {
            continue;
        }
        noise *= kNoiseMultiplier;
        int32_t const level = (kNoiseFillFactor[c - kNoiseFirstCategory] * stdDev[r]) >> 15;
        int16_t* const region = coefficient + r * kRegionSize;
        for (int32_t k = 0; k < kRegionSize; ++k) {
            if (c == kLastCategory || region[k] == 0) {
                region[k] = static_cast<int16_t>(((noise >> (20 - k)) & 1) != 0 ? level : -level);
            }
        }
    }
}

}  // namespace

void DecodeCoefficients(uint8_t const* frame, int32_t frameBits, uint32_t& noise, FrameCoefficients& out) {
    std::memset(out.coefficient, 0, sizeof out.coefficient);
    BitReader bits(frame, frameBits);
    DecodeEnvelope(bits, out.power);
    out.control = bits.Bits(kControlBits);
    out.scale = FindScale(out.power);
    int32_t stdDev[kRegions];
    for (int32_t r = 0; r < kRegions; ++r) {
        stdDev[r] = StdDevAt(out.power[r] + kStdDevOffset + 2 * out.scale);
    }
    Categorise(frameBits - bits.Used(), out.control, out.power, out.category);
    out.runOutRegion = kRegions;
    for (int32_t r = 0; r < kRegions; ++r) {
        if (out.category[r] == kLastCategory) {
            continue;
        }
        if (out.runOutRegion == kRegions &&
            !DecodeRegion(bits, out.category[r], stdDev[r], out.coefficient + r * kRegionSize)) {
            out.runOutRegion = r;
        }
        if (out.runOutRegion <= r) {
            // The whole region is noise filled, also the coefficients decoded before the bits ran out.
            out.category[r] = kLastCategory;
        }
    }
    FillNoise(out.category, stdDev, noise, out.coefficient);
}

}  // namespace nsSiren14
