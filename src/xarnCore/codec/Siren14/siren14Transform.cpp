/*
 * Turns one frame's 640 coefficients into 640 samples; a frame runs InverseDct, ApplyScale and
 * WindowOverlap in that order. The transform splits the frame into ever smaller sets, multiplies
 * each set of 10 by a core matrix, then rotates set halves together in sets that double in size.
 * Values are rounded or saturated to 16 bits between passes, so reordering the arithmetic changes
 * the exact output. Only the caller's overlap memory lives from one frame to the next.
 */
#include "xarnCore/codec/Siren14/siren14Transform.h"

#include "xarnCore/codec/Siren14/siren14Fixed.h"

#include <utility>

namespace nsSiren14 {

namespace {

constexpr int32_t kSplitPasses = 6;  // spans 640 down to 20
constexpr int32_t kCoreSize = 10;
constexpr int32_t kHalf = kFrameSamples / 2;

// One split pass: each set's input pairs go to sums at the set's start and differences at its end.
// The first pass halves its results and adds the dither, which keeps the later passes in range.
void SplitPass(int32_t pass, int16_t const* in, int16_t* out) {
    int32_t const span = kFrameSamples >> pass;
    int32_t dither = 0;
    for (int32_t base = 0; base < kFrameSamples; base += span) {
        for (int32_t j = 0; j < span / 2; ++j) {
            int32_t const a = in[base + 2 * j];
            int32_t const b = in[base + 2 * j + 1];
            int32_t sum = 0;
            int32_t difference = 0;
            if (pass == 0) {
                // With one addend saturated, the halved sum or difference of two 16-bit values
                // fits 16 bits again, so no second saturation is needed.
                sum = (Sat16(a + kDctDither[dither]) + b) >> 1;
                difference = (Sat16(a + kDctDither[dither + 1]) - b) >> 1;
                dither += 2;
            } else {
                sum = Sat16(a + b);
                // Negate turns -32768 into 32767, so this is not the same as a - b: for a = -1 and
                // b = -32768 it gives 32766, not 32767.
                difference = Sat16(a + Negate(b));
            }
            out[base + j] = static_cast<int16_t>(sum);
            out[base + span - 1 - j] = static_cast<int16_t>(difference);
        }
    }
}

// Mac saturates after each product, so the order of the inner loop is part of the result; in and
// out must not overlap.
void CorePass(int16_t const* in, int16_t* out) {
    for (int32_t base = 0; base < kFrameSamples; base += kCoreSize) {
        for (int32_t k = 0; k < kCoreSize; ++k) {
            int32_t acc = 0;
            for (int32_t i = 0; i < kCoreSize; ++i) {
                acc = Mac(acc, in[base + i], kDctCore[i][k]);
            }
            out[base + k] = static_cast<int16_t>(Round(acc));
        }
    }
}

// Mac doubles the product and the sum is doubled again before Round drops 16 bits, so a factor of
// 16384 stands for 1.0.
int16_t Rotate(int32_t factorA, int32_t a, int32_t factorB, int32_t b) {
    int32_t const acc = Mac(Mac(0, factorA, a), factorB, b);
    return static_cast<int16_t>(Round(Sat32(2 * static_cast<int64_t>(acc))));
}

// One recombination pass: each set's two halves are rotated into each other, from both ends.
void RotationPass(int32_t pass, int16_t const* in, int16_t* out) {
    int32_t const span = kCoreSize * 2 << pass;
    int32_t const half = span / 2;
    int16_t const(*table)[2] = kRotation[pass];
    for (int32_t base = 0; base < kFrameSamples; base += span) {
        for (int32_t t = 0; t < half; t += 2) {
            int32_t const lowEven = in[base + t];
            int32_t const lowOdd = in[base + t + 1];
            int32_t const highEven = in[base + half + t];
            int32_t const highOdd = in[base + half + t + 1];
            int32_t const cos0 = table[t][0];
            int32_t const minusSin0 = table[t][1];
            int32_t const cos1 = table[t + 1][0];
            int32_t const minusSin1 = table[t + 1][1];
            // Even and odd t use opposite signs for the high half. With span 20, t = 0 fills
            // outputs 0, 19, 1 and 18, and t = 8 fills 8, 11, 9 and 10.
            out[base + t] = Rotate(cos0, lowEven, Negate(minusSin0), highEven);
            out[base + span - 1 - t] = Rotate(minusSin0, lowEven, cos0, highEven);
            out[base + t + 1] = Rotate(cos1, lowOdd, minusSin1, highOdd);
            out[base + span - 2 - t] = Rotate(minusSin1, lowOdd, Negate(cos1), highOdd);
        }
    }
}

}  // namespace

// Each pass reads what the last one wrote while the swap hands it the other buffer; the final
// rotation writes straight to y, and the coefficients stay unchanged.
void InverseDct(int16_t const* coefficient, int16_t* y) {
    int16_t bufferA[kFrameSamples];
    int16_t bufferB[kFrameSamples];
    int16_t const* in = coefficient;
    int16_t* out = bufferA;
    int16_t* spare = bufferB;
    for (int32_t pass = 0; pass < kSplitPasses; ++pass) {
        SplitPass(pass, in, out);
        in = out;
        std::swap(out, spare);
    }
    CorePass(in, out);
    in = out;
    std::swap(out, spare);
    for (int32_t pass = 0; pass < kRotationPasses; ++pass) {
        RotationPass(pass, in, pass == kRotationPasses - 1 ? y : out);
        in = out;
        std::swap(out, spare);
    }
}

void ApplyScale(int16_t* y, int32_t scale) {
    if (scale > 0) {
        for (int32_t i = 0; i < kFrameSamples; ++i) {
            // The shift rounds towards minus infinity: -3 at scale 1 becomes -2.
            y[i] = static_cast<int16_t>(y[i] >> scale);
        }
    } else if (scale < 0) {
        for (int32_t i = 0; i < kFrameSamples; ++i) {
            y[i] = static_cast<int16_t>(Sat16(2 * y[i]));
        }
    }
}

// Both loops read the old overlap, so it is replaced last; out must not share memory with y, whose
// second half is still needed then. Scaling by 4 makes a window value of 8192 stand for 1.0.
void WindowOverlap(int16_t const* y, int16_t* overlap, int16_t* out) {
    int16_t const* const w = kSynthesisWindow;
    for (int32_t n = 0; n < kHalf; ++n) {
        int32_t const acc = Mac(Mac(0, w[n], y[kHalf - 1 - n]), w[kFrameSamples - 1 - n], overlap[n]);
        out[n] = static_cast<int16_t>(Round(Sat32(4 * static_cast<int64_t>(acc))));
    }
    for (int32_t m = 0; m < kHalf; ++m) {
        int32_t const acc = Mac(Mac(0, w[kHalf + m], y[m]), Negate(w[kHalf - 1 - m]), overlap[kHalf - 1 - m]);
        out[kHalf + m] = static_cast<int16_t>(Round(Sat32(4 * static_cast<int64_t>(acc))));
    }
    for (int32_t m = 0; m < kHalf; ++m) {
        overlap[m] = y[kHalf + m];
    }
}

}  // namespace nsSiren14
