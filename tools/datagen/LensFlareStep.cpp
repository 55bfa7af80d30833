// The lens flare's three sprite textures, written after the "images" step (steps run in name
// order), whose labelled placeholders of the same paths they replace. Each holds one quarter of
// its sprite: the sprite's centre is the picture's first pixel and the sprite mirrors the quarter
// into its four quadrants. Brightness goes into alpha as well, since the flare adds its sprites
// weighted by alpha.
#include "datagen/DataGenerator.h"

#include "toolkit/DdsWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr int SIDE = 64;

struct stTint {
    double r, g, b;
};

// A quarter picture whose brightness at a distance r from the centre (1 at the quarter's far edge)
// is intensity(r).
nsToolkit::stImage Quarter(stTint const& tint, std::function<double(double)> const& intensity) {
    nsToolkit::stImage image;
    image.width = SIDE;
    image.height = SIDE;
    image.rgba.assign(static_cast<std::size_t>(SIDE) * SIDE * 4, 0);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            double const r = std::hypot(x + 0.5, y + 0.5) / SIDE;
            double const i = std::min(std::max(intensity(r), 0.0), 1.0);
            std::uint8_t* const p = &image.rgba[4 * (static_cast<std::size_t>(y) * SIDE + x)];
            p[0] = static_cast<std::uint8_t>(std::lround(255.0 * i * tint.r));
            p[1] = static_cast<std::uint8_t>(std::lround(255.0 * i * tint.g));
            p[2] = static_cast<std::uint8_t>(std::lround(255.0 * i * tint.b));
            p[3] = static_cast<std::uint8_t>(std::lround(255.0 * i));
        }
    }
    return image;
}

double Smooth(double edge0, double edge1, double x) {
    double const t = std::min(std::max((x - edge0) / (edge1 - edge0), 0.0), 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The sprites are added over the picture weighted by their alpha, which is their brightness too:
// a texel adds about its brightness squared, so even the largest sprites stay a veil.

// A soft glow, brightest at the centre.
double Glow(double r) { return 0.7 * std::exp(-(r / 0.32) * (r / 0.32)) * (1.0 - Smooth(0.85, 1.0, r)); }

// A faint disc with a soft rim over a small core.
double Disc(double r) { return 0.35 * (1.0 - Smooth(0.5, 0.62, r)) + 0.3 * std::exp(-(r / 0.15) * (r / 0.15)); }

// A thin ring over a faint fill.
double Ring(double r) {
    double const d = (r - 0.75) / 0.05;
    return 0.6 * std::exp(-d * d) + 0.3 * std::exp(-(r / 0.45) * (r / 0.45)) * (1.0 - Smooth(0.85, 1.0, r));
}

bool WriteLensFlares(nsDataGen::stContext const& context) {
    struct stSprite {
        char const* path;
        stTint tint;
        double (*intensity)(double);
    };
    stSprite const sprites[3] = {
        {"data/model/effect/lensflare/ef_lensflare01.dds", {1.0, 0.94, 0.82}, Glow},
        {"data/model/effect/lensflare/ef_lensflare02.dds", {0.7, 0.82, 1.0}, Disc},
        {"data/model/effect/lensflare/ef_lensflare03.dds", {1.0, 0.78, 0.62}, Ring},
    };
    for (stSprite const& s : sprites) {
        std::string const dds = nsToolkit::WriteDDS(nsToolkit::enDDSFormat::RGBA8, Quarter(s.tint, s.intensity), true);
        if (!nsDataGen::WriteFile(context, s.path, dds)) return false;
    }
    return true;
}

}  // namespace

DATAGEN_STEP("images_lensflare", WriteLensFlares);
