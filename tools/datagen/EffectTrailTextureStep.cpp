// The textures of the tyre marks and the vapour trails, in place of the labelled placeholders the
// "images" step writes for them (named to run after it). The mark texture is subtracted from the
// road: its brightness is how much a mark darkens, and every mark samples the tread rows around
// V 0.77 (file row 0 is V 0). The vapour texture is a soft white streak, densest along the
// ribbon's middle, scrolled along V as the ribbon ages.
#include "datagen/DataGenerator.h"

#include "toolkit/DdsWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using namespace nsToolkit;

constexpr int SIDE = 64;
constexpr float TREAD_V = 0.77f;
constexpr float TREAD_HALF_HEIGHT = 0.1f;
constexpr int RIBS = 7;
constexpr float PI = 3.14159265f;

stImage Blank() {
    stImage image;
    image.width = image.height = SIDE;
    image.rgba.assign(static_cast<std::size_t>(SIDE * SIDE * 4), 0);
    return image;
}

uint8_t Byte(float value) {
    return static_cast<uint8_t>(std::lround(255.0f * std::clamp(value, 0.0f, 1.0f)));
}

// Ribs across the width, softened at both edges; outside the tread band nothing is taken away.
stImage TreadMark() {
    stImage image = Blank();
    for (int y = 0; y < SIDE; ++y) {
        float const v = (static_cast<float>(y) + 0.5f) / SIDE;
        if (std::abs(v - TREAD_V) > TREAD_HALF_HEIGHT) continue;
        for (int x = 0; x < SIDE; ++x) {
            float const u = (static_cast<float>(x) + 0.5f) / SIDE;
            float const rib = 0.5f + 0.5f * std::cos(2.0f * PI * RIBS * u);
            float const edge = std::min(1.0f, std::min(u, 1.0f - u) * 8.0f);
            uint8_t* const p = &image.rgba[static_cast<std::size_t>((y * SIDE + x) * 4)];
            p[0] = p[1] = p[2] = Byte((0.35f + 0.3f * rib) * edge);
            p[3] = Byte(edge);
        }
    }
    return image;
}

// White, its alpha a soft hump across the ribbon with faint streaks along it.
stImage VapourStreak() {
    stImage image = Blank();
    for (int y = 0; y < SIDE; ++y) {
        float const v = (static_cast<float>(y) + 0.5f) / SIDE;
        float const streak = 0.85f + 0.15f * std::sin(2.0f * PI * 3.0f * v);
        for (int x = 0; x < SIDE; ++x) {
            float const u = (static_cast<float>(x) + 0.5f) / SIDE;
            float const across = std::sin(PI * u);
            uint8_t* const p = &image.rgba[static_cast<std::size_t>((y * SIDE + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = Byte(across * across * streak);
        }
    }
    return image;
}

bool WriteTrailTextures(nsDataGen::stContext const& context) {
    return nsDataGen::WriteFile(context, "data/model/effect/black_mark/sp_ef_tiya.dds",
                                WriteDDS(enDDSFormat::RGBA8, TreadMark(), true)) &&
           nsDataGen::WriteFile(context, "data/model/effect/vapor/ef_smoke_w_uvs01.dds",
                                WriteDDS(enDDSFormat::RGBA8, VapourStreak(), true));
}

}  // namespace

DATAGEN_STEP("images_effect_trails", WriteTrailTextures);
