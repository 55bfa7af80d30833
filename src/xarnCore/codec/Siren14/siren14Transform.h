#pragma once

#include "xarnCore/codec/Siren14/siren14Tables.h"

#include <cstdint>

namespace nsSiren14 {

// The 640-point fixed-point DCT-IV of the decoder, before any rescaling.
void InverseDct(int16_t const* coefficient, int16_t* y);

// Rescales the transform output by the frame's scale (-1..9) in place.
void ApplyScale(int16_t* y, int32_t scale);

// Windows the rescaled transform output, overlap-adds the 320 samples kept from the previous frame
// and keeps the second half of y for the next one.
void WindowOverlap(int16_t const* y, int16_t* overlap, int16_t* out);

}  // namespace nsSiren14
