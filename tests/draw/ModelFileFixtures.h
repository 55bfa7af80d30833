#pragma once

#include "toolkit/ModelWriter.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

// Model and motion descriptions that exercise every record of the container, shared by the
// model, motion and corpus tests.
namespace nsModelFixtures {

inline nsToolkit::stModelDesc RichModel() {
    using namespace nsToolkit;
    stModelDesc model;
    stMaterialDesc plain;
    plain.textures[0] = 0;
    plain.shininess = 32.0f;
    plain.diffuse = {0.5f, 0.25f, 0.125f, 1.0f};
    stMaterialDesc animated;
    animated.flags = 0x1 | 0x4 | 0x20;
    animated.alphaTestOn = 1;
    animated.alphaFunc = 0x0206;
    animated.alphaRef = 0.5f;
    animated.blendOn = 1;
    animated.blendSrc = 0x0302;
    animated.blendDst = 0x0303;
    animated.depthWrite = 0;
    animated.lit = 0;
    animated.cullFace = 0x0404;
    animated.emission = {0.1f, 0.2f, 0.3f, 0.4f};
    animated.hasAnimation = true;
    animated.uSpeed = 0.25f;
    animated.vSpeed = -0.5f;
    animated.stepCount = 6;
    animated.stepRate = 2.0f;
    animated.textures = {1, 0, -1, 1, -1, 7};
    model.materials = {plain, animated};
    model.textures = {"body_diffuse.dds", "glow.dds"};

    stNodeDesc root;
    root.name = "car.body";
    root.motionNamed = true;
    root.translation = {1.0f, 2.0f, 3.0f};
    root.rotation = {0.1f, 0.2f, 0.3f};
    root.scale = {2.0f, 2.0f, 2.0f};
    root.boundRadius = 5.0f;
    root.bindTranslation = {-1.0f, 0.0f, 0.5f};
    root.meshes.push_back(MakeCubeMesh(1.0f, 0));
    stMeshDesc skinned = MakeCubeMesh(0.5f, 1);
    skinned.texCoords2 = skinned.texCoords;
    skinned.block48 = true;
    skinned.boneCount = 2;
    skinned.boneMask = 0x5;
    for (size_t v = 0; v < skinned.positions.size() / 3; ++v) {
        skinned.weights.push_back(0.75f);
    }
    for (size_t v = 0; v < skinned.positions.size() / 3; ++v) {
        skinned.weights.push_back(0.25f);
    }
    root.meshes.push_back(skinned);
    stNodeDesc wheel;
    wheel.name = "car.wheel_fl";
    wheel.motionNamed = true;
    wheel.flag = 0;
    stNodeDesc hub;
    hub.name = "hub";
    hub.meshes.push_back(MakeCubeMesh(0.25f, 0));
    hub.meshes.back().normals.clear();
    hub.meshes.back().colours.clear();
    wheel.children.push_back(hub);
    root.children.push_back(wheel);
    stNodeDesc second;
    second.name = "shadow";
    model.topNodes = {root, second};
    model.bones = {{"car.body", "car.wheel_fl", 0}, {"car.body", "car.body", 2}};
    return model;
}

inline nsToolkit::stMotionDesc RichMotion() {
    using namespace nsToolkit;
    stMotionDesc motion;
    motion.firstFrame = 0.0f;
    motion.lastFrame = 30.0f;
    motion.framesPerSecond = 30.0f;
    stTrackDesc body;
    body.name = "car.body";
    body.base = {1, 1, 1, 0, 0.5f, 0, 10, 0, 0};
    body.channels[4].push_back({1, {0.0f, 0.0f, 15.0f, 1.5f, 30.0f, 3.0f}});
    body.channels[6].push_back({3, {0.0f, 1.0f, 2.0f, 3.0f, 30.0f, 4.0f, 5.0f, 6.0f}});
    stTrackDesc wheel;
    wheel.name = "car.wheel_fl";
    wheel.channels[3].push_back({1, {0.0f, 0.0f, 30.0f, 6.25f}});
    motion.tracks = {body, wheel};
    return motion;
}

inline void WriteBytes(std::string const& path, std::string const& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::unique_ptr<uint8_t[]> Buffer(std::string const& bytes) {
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    return buffer;
}

inline void Put32(std::string& bytes, uint32_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

inline uint32_t Get32(std::string const& bytes, uint32_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    }
    return value;
}

}  // namespace nsModelFixtures
