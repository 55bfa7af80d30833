// The textures of the sample cars and wheels: eight clearly different body colours, the seventeen
// vinyls (decals with alpha) of each car and aero, the shadow (occlusion) pictures of each body
// shape, the stage speculars, carbon weave, the tyre pictures whose upper right quarter is the
// wheel face, the fitted wheels' faces in both colours, and the cars' drop shadow. The body
// pictures follow the body models' layout: the upper half of the texture (v below 0.5) is the
// car seen from above, u along it from the rear; the lower half its side, v up the side.
#include "datagen/DataGenerator.h"
#include "datagen/VehicleCatalogue.h"

#include "toolkit/DdsWriter.h"
#include "toolkit/LabelFont.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace nsDataGen {

namespace {

using nsToolkit::Rgba;
using nsToolkit::stImage;

constexpr float PI = 3.14159265f;
constexpr int BODY_SIDE = 128;
constexpr int SMALL_SIDE = 64;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
float Fract(float v) { return v - std::floor(v); }
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(255.0f * Clamp01(v))); }

using Painter = std::function<Rgba(float u, float v)>;

// The picture painted texel by texel at the texel centres; row 0 is v near 0.
stImage Paint(int side, Painter const& painter) {
    stImage image;
    image.width = side;
    image.height = side;
    image.rgba.resize(static_cast<std::size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            Rgba const c = painter((static_cast<float>(x) + 0.5f) / static_cast<float>(side),
                                   (static_cast<float>(y) + 0.5f) / static_cast<float>(side));
            std::copy(c.begin(), c.end(), &image.rgba[4 * (static_cast<std::size_t>(y) * side + x)]);
        }
    }
    return image;
}

Rgba Scaled(std::array<unsigned char, 3> const& c, float f, std::uint8_t alpha = 255) {
    return {Byte(c[0] / 255.0f * f), Byte(c[1] / 255.0f * f), Byte(c[2] / 255.0f * f), alpha};
}

bool Write(stContext const& context, std::string const& path, stImage const& image, bool alpha) {
    return WriteFile(context, path,
                     nsToolkit::WriteDDS(alpha ? nsToolkit::enDDSFormat::DXT5 : nsToolkit::enDDSFormat::DXT1, image, true));
}

// Side region coordinates: s along the car from the rear (0-1), h up the side (0-1).
bool OnSide(float v) { return v >= 0.5f; }
float SideHeight(float v) { return (v - 0.5f) * 2.0f; }

Rgba BodyColourTexel(std::array<unsigned char, 3> const& colour, float u, float v) {
    float shade = 1.0f;
    if (OnSide(v)) {
        float const h = SideHeight(v);
        shade = 0.78f + 0.3f * h;
        bool const seam = (std::fabs(u - 0.47f) < 0.006f || std::fabs(u - 0.64f) < 0.006f) && h > 0.2f && h < 0.6f;
        if (seam) {
            shade *= 0.55f;
        }
    } else {
        float const across = std::fabs(v - 0.25f) / 0.25f;
        shade = 1.05f - 0.2f * across * across;
    }
    return Scaled(colour, shade);
}

// The seventeen vinyls; aero bodies get theirs a little lower on the sides, where the skirts are.
Rgba VinylTexel(int vinyl, bool aero, float u, float v) {
    Rgba const none{0, 0, 0, 0};
    Rgba const white{250, 250, 250, 255};
    Rgba const black{10, 10, 10, 235};
    float const h = OnSide(v) ? SideHeight(v) + (aero ? 0.06f : 0.0f) : -1.0f;
    float const across = OnSide(v) ? -1.0f : v;  // 0.25 is the car's centre line on top
    auto flameLength = [](float height) { return 0.28f + 0.1f * std::sin(height * 38.0f) + 0.06f * std::sin(height * 91.0f); };
    switch (vinyl) {
    case 1:  // pinstripes along the shoulders
        return (h > 0.0f && std::fabs(h - 0.58f) < 0.018f) ? white : none;
    case 2:
        return (across >= 0.0f && std::fabs(across - 0.25f) < 0.05f) ? white : none;
    case 3:
        return (across >= 0.0f && (std::fabs(across - 0.2f) < 0.022f || std::fabs(across - 0.3f) < 0.022f)) ? white : none;
    case 4:  // a tyre track over the top
        return (across >= 0.0f && std::fabs(across - 0.25f) < 0.07f && Fract(u * 24.0f + std::fabs(across - 0.25f) * 8.0f) < 0.5f)
                   ? black
                   : none;
    case 5:
    case 6:
    case 7: {
        if (h < 0.1f || h > 0.75f) {
            return none;
        }
        float const reach = 1.0f - u;  // flames lick back from the nose
        float const length = flameLength(h);
        if (reach > length) {
            return none;
        }
        if (vinyl == 5) {
            return {255, 120, 0, 255};
        }
        if (vinyl == 6) {
            float const t = reach / length;
            return {255, Byte(0.9f - 0.8f * t), Byte(0.2f - 0.2f * t), 255};
        }
        return reach > length - 0.07f ? Rgba{40, 200, 255, 255} : none;
    }
    case 8: {  // tribal spikes along the side
        if (h < 0.15f || h > 0.7f) {
            return none;
        }
        float const tooth = 1.0f - 2.0f * std::fabs(Fract(u * 7.0f) - 0.5f);
        return (h - 0.15f) / 0.55f < tooth * 0.9f && (h - 0.15f) / 0.55f > tooth * 0.9f - 0.25f ? black : none;
    }
    case 9: {  // tribal curls over the top
        if (across < 0.0f) {
            return none;
        }
        float const line = 0.25f + 0.14f * std::sin(u * 20.0f);
        return std::fabs(across - line) < 0.03f + 0.02f * std::sin(u * 40.0f) ? black : none;
    }
    case 10: {  // dots
        if (h < 0.1f || h > 0.8f) {
            return none;
        }
        float const du = Fract(u * 14.0f) - 0.5f;
        float const dv = Fract(h * 6.0f) - 0.5f;
        return du * du + dv * dv < 0.09f ? Rgba{230, 40, 200, 255} : none;
    }
    case 11: {  // a vortex of rings on the doors
        if (h < 0.0f) {
            return none;
        }
        float const du = (u - 0.55f) * 2.5f;
        float const dh = h - 0.45f;
        float const r = std::sqrt(du * du + dh * dh);
        return r < 0.4f && Fract(r * 12.0f + std::atan2(dh, du) / (2.0f * PI)) < 0.45f ? Rgba{40, 230, 230, 255} : none;
    }
    case 12:
    case 13: {  // a racing number on a roundel, a stripe over the top
        if (across >= 0.0f) {
            return std::fabs(across - 0.25f) < (vinyl == 12 ? 0.08f : 0.03f) ? Rgba{250, 250, 250, 255} : none;
        }
        float const du = (u - 0.55f) * 2.0f;
        float const dh = h - 0.45f;
        return du * du + dh * dh < 0.06f ? white : none;
    }
    case 14: {  // the rising sun's rays from the front wheel
        if (h < 0.0f) {
            return none;
        }
        float const angle = std::atan2(h - 0.2f, u - 0.85f);
        return Fract(angle * 4.0f / PI) < 0.5f && h > 0.05f ? Rgba{210, 20, 30, 255} : none;
    }
    case 15: {  // waves
        if (h < 0.0f) {
            return none;
        }
        float const wave = 0.3f + 0.08f * std::sin(u * 30.0f);
        return Fract((h - wave) * 5.0f) < 0.35f && h < 0.75f ? Rgba{30, 80, 220, 255} : none;
    }
    case 16: {  // splashes
        float const du = Fract(u * 5.0f) - 0.5f;
        float const dv = Fract((v + 0.37f * std::floor(u * 5.0f)) * 4.0f) - 0.5f;
        float const r = du * du + dv * dv;
        int const cell = static_cast<int>(u * 5.0f) + 5 * static_cast<int>(v * 4.0f);
        Rgba const colours[3] = {{250, 220, 0, 255}, {0, 220, 120, 255}, {240, 60, 140, 255}};
        return r < 0.05f + 0.03f * std::sin(std::atan2(dv, du) * 5.0f) ? colours[cell % 3] : none;
    }
    default:
        return none;
    }
}

// Writes words on the doors so that they read upright on the car's right side: the side half of
// the picture runs up the side from its middle row, so the lettering is drawn upside down there.
void LetterSide(stImage& image, std::string const& words, int x, float height, int scale, Rgba colour) {
    stImage band;
    band.width = image.width;
    band.height = nsToolkit::LABEL_GLYPH_H * scale;
    band.rgba.assign(static_cast<std::size_t>(band.width) * band.height * 4, 0);
    nsToolkit::DrawLabel(band, words, x, 0, scale, colour);
    int const half = image.height / 2;
    int const top = half + static_cast<int>(height * static_cast<float>(half)) + band.height / 2;
    for (int row = 0; row < band.height; ++row) {
        int const target = top - row;
        if (target < half || target >= image.height) {
            continue;
        }
        for (int column = 0; column < band.width; ++column) {
            std::uint8_t const* from = band.pixel(column, row);
            if (from[3] != 0) {
                std::copy(from, from + 4, &image.rgba[4 * (static_cast<std::size_t>(target) * image.width + column)]);
            }
        }
    }
}

stImage VinylImage(int vinyl, bool aero) {
    stImage image = Paint(BODY_SIDE, [vinyl, aero](float u, float v) { return VinylTexel(vinyl, aero, u, v); });
    float const height = aero ? 0.39f : 0.45f;
    if (vinyl == 12) {
        LetterSide(image, "1", 66, height, 4, {10, 10, 10, 255});
    } else if (vinyl == 13) {
        LetterSide(image, "GT 2", 52, height, 4, {10, 10, 10, 255});
    } else if (vinyl == 17) {
        LetterSide(image, "GRAFFITI", 16, height, 3, {60, 240, 60, 255});
    }
    return image;
}

// The occlusion of a body shape: darker along the sills and around the arches, under a wing at
// the tail and beside a fin on the roof.
Rgba ShadowTexel(stSampleCar const& car, int index, float u, float v) {
    bool const aero = index >= 6;
    int const wing = (index % 6) / 2 + 1;
    bool const fin = index % 2 == 1;
    float const front = car.front[2] + car.noseOverhang;
    float const rear = car.rear[2] - car.tailOverhang;
    float light = 1.0f;
    if (OnSide(v)) {
        float const y = SideHeight(v) * car.roofHeight;
        light *= 0.55f + 0.45f * Clamp01((y - 1.2f) / (aero ? 1.2f : 2.2f));
        for (float const axle : {car.front[2], car.rear[2]}) {
            float const dz = (rear + u * (front - rear)) - axle;
            float const r = std::sqrt(dz * dz + (y - car.front[1]) * (y - car.front[1]));
            light *= r < 4.6f ? 0.5f + 0.5f * Clamp01((r - 3.6f) / 1.0f) : 1.0f;
        }
    } else {
        float const z = rear + u * (front - rear);
        float const across = std::fabs(v - 0.25f);
        float const wingReach = wing == 1 ? 1.2f : wing == 2 ? 4.0f : 4.6f - 3.0f * across;
        if (z < rear + wingReach) {
            light *= wing == 1 ? 0.8f : 0.55f;
        }
        if (fin && across < 0.03f && z > car.cabinRear - 1.0f && z < car.cabinRear + 5.0f) {
            light *= 0.45f;
        }
        light *= 1.0f - 0.25f * Clamp01((across - 0.2f) / 0.05f);
    }
    std::uint8_t const l = Byte(light);
    return {l, l, l, 255};
}

// A wheel face of radius RIM_RADIUS seen from outside, centred on (cu, cv) with the face's radius
// reaching scale in texture units: barrel, spokes at the catalogue's angles, lip and hub.
struct stFace {
    float cu, cv, scale, radius;  // radius in display units that scale covers
};

bool FaceTexel(stFace const& face, int spokes, std::array<unsigned char, 3> const& metal, float u, float v, Rgba& out) {
    float const dz = (u - face.cu) / face.scale * face.radius;
    float const dy = (v - face.cv) / face.scale * face.radius;
    float const r = std::sqrt(dz * dz + dy * dy);
    if (r > RIM_RADIUS) {
        return false;
    }
    bool metalHere = r < HUB_RADIUS + 0.1f || r > RIM_RADIUS - 0.15f;
    float const angle = std::atan2(dz, dy);
    for (int k = 0; k < spokes && !metalHere; ++k) {
        float d = angle - 2.0f * PI * static_cast<float>(k) / static_cast<float>(spokes);
        d = std::fabs(std::remainder(d, 2.0f * PI));
        metalHere = d * r < 0.25f;
    }
    out = metalHere ? Scaled(metal, 0.85f + 0.15f * dy / RIM_RADIUS) : Rgba{50, 50, 54, 255};
    return true;
}

// The tyre picture of a car's standard wheel or of a fitted wheel: tread along the lower half,
// the inner wall in the upper left quarter, the wheel face in the upper right quarter, whose
// corners outside the tyre are painted a loud magenta and framed in yellow.
stImage TirePicture(int spokes, std::array<unsigned char, 3> const& metal) {
    stFace const face{0.75f, 0.75f, 0.24f, TIRE_RADIUS};
    return Paint(BODY_SIDE, [&](float u, float v) -> Rgba {
        if (v < 0.5f) {
            bool const groove = Fract(v * 10.0f) < 0.18f;
            return groove ? Rgba{18, 18, 20, 255} : Rgba{46, 46, 50, 255};
        }
        if (u < 0.5f) {
            return {38, 38, 42, 255};
        }
        if (u < 0.505f || u > 0.995f || v < 0.505f || v > 0.995f) {
            return {255, 230, 0, 255};
        }
        Rgba texel{};
        if (FaceTexel(face, spokes, metal, u, v, texel)) {
            return texel;
        }
        float const du = (u - face.cu) / face.scale, dv = (v - face.cv) / face.scale;
        if (du * du + dv * dv <= 1.0f) {
            bool const letter = std::fabs(std::sqrt(du * du + dv * dv) - 0.84f) < 0.04f && Fract(std::atan2(du, dv) * 3.0f) < 0.5f;
            return letter ? Rgba{200, 200, 200, 255} : Rgba{40, 40, 44, 255};
        }
        return {255, 0, 200, 255};
    });
}

stImage WheelFacePicture(stWheelDesign const& design, int variant) {
    stFace const face{0.5f, 0.5f, 0.48f, RIM_RADIUS};
    auto const& metal = design.colours[static_cast<std::size_t>(variant - 1)];
    stImage image = Paint(BODY_SIDE, [&](float u, float v) -> Rgba {
        Rgba texel{};
        return FaceTexel(face, design.spokes, metal, u, v, texel) ? texel : Scaled(metal, 0.7f);
    });
    nsToolkit::DrawLabel(image, std::string(design.stem) + " " + std::to_string(variant), 2, 2, 1, {0, 0, 0, 255});
    return image;
}

stImage StageSpecular(int course) {
    static std::array<unsigned char, 3> const skies[STAGE_COUNT] = {{{250, 170, 90}}, {{170, 175, 185}}, {{120, 190, 250}}, {{70, 50, 120}}};
    auto const& sky = skies[course - 1];
    stImage image = Paint(SMALL_SIDE, [&](float u, float v) -> Rgba {
        bool const lights = course == 4 && Fract(u * 9.0f) < 0.2f && Fract(v * 7.0f) < 0.2f && v < 0.5f;
        if (lights) {
            return {255, 230, 120, 255};
        }
        return Scaled(sky, v > 0.5f ? 1.0f : 0.35f + 1.1f * v);
    });
    nsToolkit::DrawLabel(image, StageKey(course), 2, SMALL_SIDE - 8, 1, {255, 255, 255, 255});
    return image;
}

// The specular picture in the tyre picture's layout: dull rubber, a bright wheel face in the upper
// right quarter.
stImage TireSpecular() {
    return Paint(SMALL_SIDE / 2, [](float u, float v) -> Rgba {
        std::uint8_t const s = u >= 0.5f && v >= 0.5f ? 210 : 40;
        return {s, s, s, 255};
    });
}

bool WriteCarTextures(stContext const& context, stSampleCar const& car) {
    std::string const directory = CarModelDirectory(car);
    for (int colour = 1; colour <= 8; ++colour) {
        auto const rgb = BodyColour(colour);
        if (!Write(context, directory + BodyColourFile(car, colour),
                   Paint(BODY_SIDE, [&](float u, float v) { return BodyColourTexel(rgb, u, v); }), false)) {
            return false;
        }
    }
    for (int vinyl = 1; vinyl <= static_cast<int>(Vinyls().size()); ++vinyl) {
        for (int aero = 1; aero <= 2; ++aero) {
            if (!Write(context, directory + VinylFile(car, vinyl, aero), VinylImage(vinyl, aero == 2), true)) {
                return false;
            }
        }
    }
    for (int index = 0; index < SHADOW_KEY_COUNT; ++index) {
        if (!Write(context, directory + ShadowFile(car, index),
                   Paint(BODY_SIDE, [&](float u, float v) { return ShadowTexel(car, index, u, v); }), false)) {
            return false;
        }
    }
    for (int course = 1; course <= STAGE_COUNT; ++course) {
        if (!Write(context, directory + StageSpecularFile(car, course), StageSpecular(course), false)) {
            return false;
        }
    }
    stImage const specular = Paint(SMALL_SIDE / 2, [](float, float v) -> Rgba {
        std::uint8_t const s = OnSide(v) ? Byte(0.5f + 0.4f * SideHeight(v)) : 220;
        return {s, s, s, 255};
    });
    stImage const carbon = Paint(SMALL_SIDE, [](float u, float v) -> Rgba {
        int const x = static_cast<int>(u * 32.0f), y = static_cast<int>(v * 32.0f);
        bool const warp = ((x + y) / 2) % 2 == 0;
        std::uint8_t const l = warp ? 58 : 24;
        return {l, l, static_cast<std::uint8_t>(l + 6), 255};
    });
    stImage const trim = Paint(SMALL_SIDE, [](float u, float v) -> Rgba {
        static Rgba const cells[8] = {{36, 36, 40, 255},   {16, 22, 34, 180}, {255, 246, 210, 255}, {140, 146, 156, 255},
                                      {220, 20, 16, 255},  {80, 8, 8, 255},   {90, 170, 255, 255},  {90, 90, 96, 255}};
        return cells[static_cast<int>(u * 4.0f) + (v < 0.5f ? 0 : 4)];
    });
    return Write(context, directory + BaseSpecularFile(car), specular, false) &&
           Write(context, directory + TrimFile(car), trim, true) &&
           Write(context, directory + CarbonFile(car), carbon, false) &&
           Write(context, directory + TireLowFile(car), TirePicture(car.spork, {{205, 208, 214}}), false) &&
           Write(context, directory + TireSpecularFile(car.stem), TireSpecular(), false);
}

bool WriteWheelTextures(stContext const& context, stWheelDesign const& design) {
    std::string const directory = std::string("data/model/wheel/") + design.stem + "/";
    for (int variant = 1; variant <= 2; ++variant) {
        std::string const number = std::to_string(variant);
        auto const& metal = design.colours[static_cast<std::size_t>(variant - 1)];
        if (!Write(context, directory + design.stem + "_col" + number + ".dds", WheelFacePicture(design, variant), false) ||
            !Write(context, directory + design.stem + "_tire_col" + number + ".dds", TirePicture(design.spokes, metal),
                   false)) {
            return false;
        }
    }
    return Write(context, directory + TireSpecularFile(design.stem), TireSpecular(), false);
}

stImage DropShadow() {
    return Paint(SMALL_SIDE, [](float u, float v) -> Rgba {
        float const du = std::max(0.0f, std::fabs(u - 0.5f) - 0.22f) / 0.26f;
        float const dv = std::max(0.0f, std::fabs(v - 0.5f) - 0.3f) / 0.18f;
        float const d = std::sqrt(du * du + dv * dv);
        return {0, 0, 0, Byte(0.75f * (1.0f - Clamp01(d)))};
    });
}

bool WriteVehicleTextures(stContext const& context) {
    for (stSampleCar const& car : SampleCars()) {
        if (!WriteCarTextures(context, car)) {
            return false;
        }
    }
    for (stWheelDesign const& design : WheelDesigns()) {
        if (!WriteWheelTextures(context, design)) {
            return false;
        }
    }
    return Write(context, DROP_SHADOW_PATH, DropShadow(), true);
}

}  // namespace

}  // namespace nsDataGen

DATAGEN_STEP("vehicle_textures", nsDataGen::WriteVehicleTextures);
