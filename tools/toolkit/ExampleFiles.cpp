/*
 * Builds model and motion descriptions in memory: a pair that exercises the writers' record types,
 * and a textured sample returned as finished file bytes. The parts refer to each other by index
 * and by name: material texture slots index the model's name list, and tracks carry the names of
 * the nodes they move. Nodes are assembled from the leaves up, since adding one to its parent
 * copies it. Nothing is written to disk here; SampleCubeFiles hands back path and content pairs.
 */
#include "toolkit/ExampleFiles.h"

namespace nsToolkit {

stModelDesc ExampleModel() {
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
    // With two texture names the valid indices are 0 and 1, so -1 and 7 both fall outside the
    // list.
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
    // Bits 0 and 2 are set: two bits for boneCount 2, and the same numbers end the two bone table
    // entries below.
    skinned.boneMask = 0x5;
    // Weights go bone by bone, not vertex by vertex: first 0.75 for the whole mesh, then 0.25, so
    // a vertex's pair adds up to 1.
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

stMotionDesc ExampleMotion() {
    stMotionDesc motion;
    motion.firstFrame = 0.0f;
    motion.lastFrame = 30.0f;
    motion.framesPerSecond = 30.0f;
    stTrackDesc body;
    body.name = "car.body";
    body.base = {1, 1, 1, 0, 0.5f, 0, 10, 0, 0};
    // A key is a frame followed by as many values as the leading number says: here frame 15 maps
    // to 1.5, and in the next channel frame 30 maps to 4, 5, 6.
    body.channels[4].push_back({1, {0.0f, 0.0f, 15.0f, 1.5f, 30.0f, 3.0f}});
    body.channels[6].push_back({3, {0.0f, 1.0f, 2.0f, 3.0f, 30.0f, 4.0f, 5.0f, 6.0f}});
    stTrackDesc wheel;
    wheel.name = "car.wheel_fl";
    wheel.channels[3].push_back({1, {0.0f, 0.0f, 30.0f, 6.25f}});
    motion.tracks = {body, wheel};
    return motion;
}

}  // namespace nsToolkit

#include "toolkit/DdsWriter.h"

namespace nsToolkit {

std::vector<std::pair<std::string, std::string>> SampleCubeFiles() {
    std::string const dir = SAMPLE_CUBE_DIR;
    stModelDesc model;
    // Order matters: the materials below pick these by index, and the names must match the .dds
    // files returned at the end.
    model.textures = {"sample_cube_d.dds", "sample_cube_glow.dds"};
    stMaterialDesc body;
    body.textures[MDL_TEXTURE_DIFFUSE] = 0;
    body.shininess = 16.0f;
    stMaterialDesc glow;
    glow.flags = 0x1 | 0x2;  // translucent, scrolling
    glow.blendOn = 1;
    glow.blendSrc = 0x0302;  // GL_SRC_ALPHA
    glow.blendDst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    glow.depthWrite = 0;
    glow.lit = 0;
    glow.hasAnimation = true;
    glow.uSpeed = 0.01f;
    glow.textures[MDL_TEXTURE_DIFFUSE] = 1;
    model.materials = {body, glow};

    stNodeDesc cube;
    cube.name = "sample_cube.cube";
    cube.motionNamed = true;
    cube.boundRadius = 1.8f;
    cube.meshes.push_back(MakeCubeMesh(1.0f, 0));
    stNodeDesc lid;
    lid.name = "sample_cube.lid";
    lid.translation = {0.0f, 1.05f, 0.0f};
    lid.scale = {0.9f, 0.05f, 0.9f};
    lid.boundRadius = 1.3f;
    lid.meshes.push_back(MakeCubeMesh(1.0f, 1));
    cube.children.push_back(lid);
    model.topNodes = {cube};

    stMotionDesc motion;
    motion.firstFrame = 0.0f;
    motion.lastFrame = 120.0f;
    motion.framesPerSecond = 60.0f;
    stTrackDesc turn;
    turn.name = "sample_cube.cube";
    // Half a turn at frame 60 and a full one at 120, which at 60 frames per second takes two
    // seconds and ends in the starting pose.
    turn.channels[4].push_back({1, {0.0f, 0.0f, 60.0f, 3.14159265f, 120.0f, 6.28318531f}});
    motion.tracks = {turn};

    stImage diffuse = CheckerImage(64, 64, 8);
    stImage const shade = GradientImage(64, 64);
    for (size_t i = 0; i < diffuse.rgba.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            // Both pictures are 64×64, so one index addresses the same pixel in each. The sum is
            // taken as int: 255 + 100 does not wrap and gives 177.
            diffuse.rgba[i + c] = static_cast<uint8_t>((diffuse.rgba[i + c] + shade.rgba[i + c]) / 2);
        }
        diffuse.rgba[i + 3] = 255;
    }
    return {
        {dir + "sample_cube.bin", WriteModel(model)},
        {dir + "sample_cube_m.bin", WriteMotion(motion)},
        {dir + "sample_cube_d.dds", WriteDDS(enDDSFormat::DXT1, diffuse, true)},
        {dir + "sample_cube_glow.dds", WriteDDS(enDDSFormat::DXT5, GradientImage(32, 32), true)},
    };
}

}  // namespace nsToolkit
