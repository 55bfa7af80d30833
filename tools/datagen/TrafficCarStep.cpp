// The six traffic cars: each one mesh of one material (the traffic draws a model as one static
// batch), a body with a darker cabin and wheels in a colour and size of its own, facing +z, and the
// two null nodes of its head lamps at the front corners. Each texture is two-tone: the paint on
// its left half, glass and tyres on its right half.
#include "datagen/DataGenerator.h"
#include "datagen/VehicleCatalogue.h"
#include "datagen/VehicleMeshes.h"

#include "toolkit/DdsWriter.h"
#include "toolkit/LabelFont.h"
#include "toolkit/ModelWriter.h"

#include <string>

namespace nsDataGen {

namespace {

// DXT1 packs 4x4 texel blocks, so with a side of 64 the colour split at x = 32 falls on a block
// edge and no block mixes paint with dark.
constexpr int TEXTURE_SIDE = 64;

// Gives all corners of a face the same u and v, so the face samples one spot and shows a flat
// colour: 0.25 is the middle of the paint half, 0.75 of the dark half. The lambda copies u because
// it is used after this call returns.
UVMap Region(float u) {
    return [u](Vec3 const&, Vec3 const& n) { return stUV{u, n[1] > 0.5f ? 0.2f : 0.6f}; };
}

std::string TrafficModel(stTrafficCar const& car) {
    clMeshBuilder mesh(0);
    UVMap const paint = Region(0.25f);
    UVMap const dark = Region(0.75f);
    float const half = 0.5f * car.length;
    // Half a wheel's height, as the wheel boxes run from 0 to twice this: a car 20 high gets 2.2 +
    // 1.6 = 3.8, so wheels 7.6 tall.
    float const wheel = 0.11f * car.height + 1.6f;
    float const waist = 0.5f * car.height;
    mesh.box({-car.halfWidth, wheel * 0.45f, -half}, {car.halfWidth, waist, half}, paint);
    // The cabin's ends are fractions of the length counted from the rear: 0.25 of a car 40 long
    // gives -20 + 10 = -10.
    float const rear = -half + car.cabinRear * car.length;
    float const front = -half + car.cabinFront * car.length;
    std::array<Vec3, 8> cabin{};
    for (int k = 0; k < 8; ++k) {
        // The bits of k pick the corner: 1 for +x, 2 for the top, 4 for the front.
        bool const top = (k & 2) != 0;
        float const x = ((k & 1) ? 1.0f : -1.0f) * (top ? car.halfWidth - 1.0f : car.halfWidth - 0.2f);
        // Only the front leans: with length 40 and cabinFront 0.75 its top edge sits 1.0 + 1.5 =
        // 2.5 behind its foot.
        float const z = (k & 4) ? (top ? front - 0.1f * car.length * (1.0f - car.cabinFront) - 1.5f : front) : rear;
        cabin[static_cast<std::size_t>(k)] = {x, top ? car.height : waist, z};
    }
    // The two tests are exact opposites, so each cabin face is drawn once: the flat roof in paint,
    // the rest dark.
    mesh.block(cabin, dark, [](Vec3 const& n) { return n[1] <= 0.95f; });
    mesh.block(cabin, paint, [](Vec3 const& n) { return n[1] > 0.95f; });
    for (float const z : {-half + 0.2f * car.length, half - 0.2f * car.length}) {
        for (float const x : {-1.0f, 1.0f}) {
            // The outer face stands 0.1 proud of the body's side, which would otherwise lie in the
            // same plane.
            mesh.box({x * (car.halfWidth - 2.0f), 0.0f, z - wheel}, {x * (car.halfWidth + 0.1f), 2.0f * wheel, z + wheel}, dark);
        }
    }
    nsToolkit::stModelDesc model;
    model.materials.resize(1);
    model.materials[0].textures[0] = 0;
    model.textures = {std::string(car.stem) + ".dds"};
    nsToolkit::stNodeDesc body;
    body.name = car.stem;
    body.meshes.push_back(mesh.take());
    body.boundCentre = {body.meshes[0].bound[0], body.meshes[0].bound[1], body.meshes[0].bound[2]};
    body.boundRadius = body.meshes[0].bound[3];
    model.topNodes.push_back(body);
    float const lampY = 0.8f * waist;
    for (float const side : {1.0f, -1.0f}) {
        nsToolkit::stNodeDesc lamp;
        // The car faces +z with y up, so +x is its left.
        lamp.name = side > 0.0f ? "HL_NULL_L1" : "HL_NULL_R1";
        lamp.translation = {side * (car.halfWidth - 1.5f), lampY, half};
        model.topNodes.push_back(lamp);
    }
    return nsToolkit::WriteModel(model);
}

nsToolkit::stImage TrafficTexture(stTrafficCar const& car) {
    nsToolkit::stImage image;
    image.width = TEXTURE_SIDE;
    image.height = TEXTURE_SIDE;
    image.rgba.resize(static_cast<std::size_t>(TEXTURE_SIDE) * TEXTURE_SIDE * 4);
    for (int y = 0; y < TEXTURE_SIDE; ++y) {
        for (int x = 0; x < TEXTURE_SIDE; ++x) {
            std::uint8_t* p = &image.rgba[4 * (static_cast<std::size_t>(y) * TEXTURE_SIDE + x)];
            bool const paint = x < TEXTURE_SIDE / 2;
            p[0] = paint ? car.colour[0] : 34;
            p[1] = paint ? car.colour[1] : 38;
            p[2] = paint ? car.colour[2] : 48;
            p[3] = 255;
        }
    }
    // Drawn after the fill, which would overwrite it.
    nsToolkit::DrawLabel(image, car.stem, 2, 2, 1, {0, 0, 0, 255});
    return image;
}

bool WriteTrafficCars(stContext const& context) {
    for (stTrafficCar const& car : TrafficCars()) {
        std::string const stem = std::string(TRAFFIC_DIRECTORY) + car.stem;
        // Both files share the stem, since the model names its texture as the stem plus ".dds".
        if (!WriteFile(context, stem + ".bin", TrafficModel(car)) ||
            !WriteFile(context, stem + ".dds",
                       nsToolkit::WriteDDS(nsToolkit::enDDSFormat::DXT1, TrafficTexture(car), true))) {
            return false;
        }
    }
    return true;
}

}  // namespace

}  // namespace nsDataGen

DATAGEN_STEP("vehicle_traffic", nsDataGen::WriteTrafficCars);
