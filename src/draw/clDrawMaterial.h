#pragma once

#include "draw/MDLMaterial.h"
#include "draw/MDLRoot.h"
#include "draw/enCourseId.h"

#include <GL/glew.h>

#include <cstdint>

class clDrawShader;

// The drawing form of one material record of a model file: its render-state values, colours and
// shininess, up to six textures held in the texture table, the flags that steer setup and the
// feature bits from which the permutation program is chosen. setup turns it into OpenGL state
// before a mesh is drawn and leaves it current in the draw manager; cancel(true) undoes it.
//
// The fields are public: car displays, the map and effects read and replace colours, blend
// factors, flags and textures of the materials of their models directly.
class clDrawMaterial {
public:
    // Material flags.
    static constexpr std::uint32_t FLAG_TRANSLUCENT = 0x1;
    static constexpr std::uint32_t FLAG_ANIMATED = 0x2;
    static constexpr std::uint32_t FLAG_TEXTURE_MATRIX = 0x4;
    static constexpr std::uint32_t FLAG_TEXTURE_MATRIX_PUSHED = 0x8;
    static constexpr std::uint32_t FLAG_LIGHTING_OFF = 0x10;
    static constexpr std::uint32_t FLAG_SHADER = 0x20;
    static constexpr std::uint32_t FLAG_OBJECT = 0x40;
    static constexpr std::uint32_t FLAG_SCENE_ENVIRONMENT = 0x100;
    static constexpr std::uint32_t FLAG_DIFFUSE = 0x200;
    static constexpr std::uint32_t FLAG_SPECULAR = 0x400;
    static constexpr std::uint32_t FLAG_REFLECTION = 0x800;
    static constexpr std::uint32_t FLAG_ENVIRONMENT = 0x1000;
    static constexpr std::uint32_t FLAG_NORMAL_OR_COLOR = 0x2000;
    static constexpr std::uint32_t FLAG_SCROLL = 0x10000;
    static constexpr std::uint32_t FLAG_STEPS = 0x20000;
    static constexpr std::uint32_t FLAG_SECOND_SCROLL = 0x40000;
    static constexpr std::uint32_t FLAG_SHADOW_RECEIVER = 0x80000;
    static constexpr std::uint32_t FLAG_SHADOW_SECOND = 0x100000;
    static constexpr std::uint32_t FLAG_ROAD_REFLECTION = 0x200000;
    static constexpr std::uint32_t FLAG_ROAD_MATRIX_PUSHED = 0x400000;

    // Feature bits (the 13-bit mask of the permutation programs).
    static constexpr int FEATURE_LIGHTING = 0x1;
    static constexpr int FEATURE_LIGHTING_OBJECT = 0x2;
    static constexpr int FEATURE_SHADOW = 0x4;
    static constexpr int FEATURE_SHADOW_SECOND = 0x8;
    static constexpr int FEATURE_DIFFUSE = 0x10;
    static constexpr int FEATURE_SPECULAR_MAP = 0x20;
    static constexpr int FEATURE_REFLECTION = 0x40;
    static constexpr int FEATURE_ENVIRONMENT = 0x80;
    static constexpr int FEATURE_NORMAL_MAP = 0x100;
    static constexpr int FEATURE_COLOR_MAP = 0x200;
    static constexpr int FEATURE_LDR = 0x400;
    static constexpr int FEATURE_ENVIRONMENT_CUBE = 0x800;
    static constexpr int FEATURE_SPECULAR = 0x1000;

    enum enTextureName { NAME_DIFFUSE, NAME_SPECULAR, NAME_REFLECTION, NAME_ENVIRONMENT, NAME_NORMAL_OR_COLOR, NAME_COUNT };
    enum enTextureSlot { SLOT_DIFFUSE, SLOT_SPECULAR, SLOT_REFLECTION, SLOT_ENVIRONMENT, SLOT_NORMAL_MAP, SLOT_COLOR_MAP, SLOT_COUNT };

    static constexpr float MAX_SHININESS = 128.0f;
    static constexpr int MAX_PATH = 255;

    // With a null root or record only the defaults. directory is the model's directory (ending in
    // '/'), prefixed to the texture names of the model.
    clDrawMaterial(char const* directory, MDLRoot const& root, MDLMaterial const& record, bool objectFlag,
                   bool environmentFlag, enCourseId course);
    virtual ~clDrawMaterial();
    clDrawMaterial(clDrawMaterial const&) = delete;
    clDrawMaterial& operator=(clDrawMaterial const&) = delete;

    virtual void update() {}
    // Sets the material's state up for a mesh (reusing it when this material is current with the
    // same alpha) and chooses the program; returns the bound program or null.
    virtual clDrawShader* setup(float alpha, int featureBits, bool vertexColours);
    virtual void cancel(bool restore);
    virtual void clear() {}

    bool isTranslucent() const { return (flags & FLAG_TRANSLUCENT) != 0; }
    bool hasTextureSlot(enTextureSlot slot) const { return textureSlot[slot] >= 0; }

    float diffuseColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float specularColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float ambientColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float emissionColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float shininess = 0.0f;
    std::uint8_t blend = 0;
    std::uint8_t blendSeparate = 0;
    GLenum blendSrc = GL_ONE;
    GLenum blendDst = GL_ZERO;
    GLenum blendSeparateFunc[4] = {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
    GLenum blendEquation = GL_FUNC_ADD;
    float modulateColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::uint8_t flatShading = 0;
    std::uint32_t flags = 0;
    std::uint8_t cull = 1;
    GLenum cullFace = GL_BACK;
    std::uint8_t alphaTest = 0;
    GLenum alphaFunc = GL_LESS;
    float alphaRef = 0.0f;
    std::uint8_t depthTest = 1;
    std::uint8_t depthWrite = 1;
    std::uint8_t lit = 1;
    int featureBits = 0;
    // GL texture names: 0 where the texture could not be had, so that setup binds no texture.
    GLuint textureName[NAME_COUNT] = {};
    std::int16_t textureSlot[SLOT_COUNT] = {-1, -1, -1, -1, -1, -1};

protected:
    // The whole state work of setup, run when the material becomes current.
    void setupState(float alpha, bool vertexColours);
    clDrawShader* selectProgram(float alpha, int featureBits);

private:
    void loadTextures(char const* directory, MDLRoot const& root, MDLMaterial const& record);
    // The slot of the model's texture index, or -1 (no texture); loaded says whether the index
    // named a texture at all.
    int acquire(char const* directory, MDLRoot const& root, int index, bool& named);
};
