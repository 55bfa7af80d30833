#pragma once

#include <cstdint>

namespace nsSprite {

// How a sprite is blended. Every mode draws with the alpha test on (texels of alpha 0 are
// discarded). The negate variants draw like their plain modes but never batch with them.
enum emBlendMode : std::int32_t {
    BLEND_AUTO = -1,      // chosen at entry from the image's alpha column
    BLEND_NORMAL = 0,
    BLEND_ADD = 1,
    BLEND_NORMAL_NOALPHA = 2,  // chosen automatically for images without alpha
    BLEND_SUB = 3,        // destination minus source
    BLEND_NEG_NORMAL = 4,
    BLEND_NEG_ADD = 5,
    BLEND_NEG_NOALPHA = 6,
    BLEND_UNSET = 7,      // only in the draw cache: no mode set yet
};

}  // namespace nsSprite
