#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Writers of the game's model and motion container ("BIKE"): descriptions in, file bytes out.
namespace nsToolkit {

// Texture slots of a material, in record order.
enum enMaterialTexture { MDL_TEXTURE_DIFFUSE, MDL_TEXTURE_SPECULAR, MDL_TEXTURE_REFLECTION, MDL_TEXTURE_ENVIRONMENT, MDL_TEXTURE_NORMAL_MAP, MDL_TEXTURE_COLOR_MAP };

struct stMaterialDesc {
    uint8_t flags = 0;
    uint8_t cullOn = 1;
    uint32_t cullFace = 0x0405;  // GL_BACK
    uint8_t alphaTestOn = 0;
    uint32_t alphaFunc = 0x0204;  // GL_GREATER
    float alphaRef = 0.0f;
    uint8_t blendOn = 0;
    uint32_t blendSrc = 1;  // GL_ONE
    uint32_t blendDst = 0;  // GL_ZERO
    uint8_t depthTest = 1;
    uint8_t depthWrite = 1;
    uint8_t lit = 1;
    std::array<float, 4> ambient{0.2f, 0.2f, 0.2f, 1.0f};
    std::array<float, 4> diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> specular{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> emission{0.0f, 0.0f, 0.0f, 0.0f};
    float shininess = 0.0f;
    bool hasAnimation = false;  // writes the animation block below
    float uSpeed = 0.0f;
    float vSpeed = 0.0f;
    int32_t stepCount = 0;
    float stepRate = 0.0f;
    // diffuse, specular, reflection, environment, normal map, colour map; -1: none
    std::array<int16_t, 6> textures{-1, -1, -1, -1, -1, -1};
};

struct stMeshDesc {
    int32_t materialIndex = 0;
    std::array<float, 4> bound{0.0f, 0.0f, 0.0f, 1.0f};  // centre x, y, z, radius
    std::vector<float> positions;   // 3 per vertex
    std::vector<float> normals;     // 3 per vertex or empty
    std::vector<float> colours;     // 4 per vertex or empty
    std::vector<float> texCoords;   // 2 per vertex or empty
    std::vector<float> texCoords2;  // 2 per vertex or empty: the block at offset 52
    bool block48 = false;           // writes a one-float marker block at offset 48
    std::vector<uint16_t> indices;  // 3 per triangle
    int32_t boneCount = 0;
    uint32_t boneMask = 0;
    std::vector<float> weights;  // boneCount planes of one float per vertex
};

struct stNodeDesc {
    std::string name;           // non-empty: entered in the first named-node table
    bool motionNamed = false;   // also entered, under the same name, in the second table
    uint32_t flag = 1;
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    std::array<float, 3> rotation{0.0f, 0.0f, 0.0f};
    std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
    std::array<float, 3> boundCentre{0.0f, 0.0f, 0.0f};
    float boundRadius = 1.0f;
    std::array<float, 3> bindScale{1.0f, 1.0f, 1.0f};
    std::array<float, 3> bindRotation{0.0f, 0.0f, 0.0f};
    std::array<float, 3> bindTranslation{0.0f, 0.0f, 0.0f};
    std::vector<stMeshDesc> meshes;
    std::vector<stNodeDesc> children;
};

struct stBoneLinkDesc {
    std::string skinnedNode;  // names of nodes of the tree
    std::string boneNode;
    int32_t boneIndex = 0;
};

struct stModelDesc {
    std::vector<stMaterialDesc> materials;
    std::vector<std::string> textures;  // file names relative to the model's directory
    std::vector<stNodeDesc> topNodes;
    std::vector<stBoneLinkDesc> bones;
};

struct stChannelDesc {
    int32_t valuesPerKey = 1;
    std::vector<float> keys;  // per key: time then valuesPerKey values
};

struct stTrackDesc {
    std::string name;
    std::array<float, 9> base{1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    std::array<std::vector<stChannelDesc>, 9> channels;  // empty or one channel per component
};

struct stMotionDesc {
    float firstFrame = 0.0f;
    float lastFrame = 0.0f;
    float framesPerSecond = 60.0f;
    std::vector<stTrackDesc> tracks;
};

// The file bytes; nodes, meshes and data blocks are written depth first in description order,
// named tables list the named nodes in that order.
std::string WriteModel(stModelDesc const& model);
std::string WriteMotion(stMotionDesc const& motion);

// A unit cube of 24 vertices and 12 triangles with normals, colours and texture coordinates.
stMeshDesc MakeCubeMesh(float halfSize, int32_t materialIndex);

}  // namespace nsToolkit
