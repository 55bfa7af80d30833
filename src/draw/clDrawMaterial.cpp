/*
 * Turns one material record of a model into drawing state and gives back what it took. The
 * constructor copies the render-state values, derives the flags and then runs loadTextures, which
 * adds the flags and feature bits that depend on the textures the record names. Every texture is
 * kept twice, as a table slot for the destructor to release and as a GL name for setup to bind.
 * cancel is the counterpart of setupState: it pops the matrix and the render state pushed there,
 * and the destructor has the draw manager do this first when the material is still current.
 */
#include "draw/clDrawMaterial.h"

#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

bool DrawShaderConfigured() {
    clConfig const* const config = clConfig::getInstance();
    return config != nullptr && config->USE_DRAW_SHADER;
}

bool MapShaderConfigured() {
    clConfig const* const config = clConfig::getInstance();
    return config != nullptr && config->USE_MAP_SHADER;
}

// The slot's texture record when the slot is loaded and in use; null otherwise.
clMMTEXCTRL const* LoadedSlot(int slot) {
    // The range test also catches the -1 that acquire returns for a texture it could not get, so
    // callers may pass that result on unchecked.
    if (mm_control_texture == nullptr || slot < 0 || slot >= clMMTEXCTRL::SLOT_COUNT) {
        return nullptr;
    }
    clMMTEXCTRL const& entry = mm_control_texture[slot];
    return (entry.refCount > 0 && entry.glName > 0) ? &entry : nullptr;
}

GLuint NameOfSlot(int slot) {
    clMMTEXCTRL const* const entry = LoadedSlot(slot);
    return entry != nullptr ? entry->glName : 0;
}

void CopyColour(float* to, clVector4f const& from) {
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
    to[3] = from.w;
}

}  // namespace

clDrawMaterial::clDrawMaterial(char const* directory, MDLRoot const& root, MDLMaterial const& record,
                               bool objectFlag, bool environmentFlag, enCourseId course) {
    if (!root || !record) {
        return;
    }
    cull = record.cullOn() ? 1 : 0;
    cullFace = record.cullFace();
    alphaTest = record.alphaTestOn() ? 1 : 0;
    alphaFunc = record.alphaFunc();
    alphaRef = record.alphaRef();
    blend = record.blendOn() ? 1 : 0;
    blendSrc = record.blendSrc();
    blendDst = record.blendDst();
    depthTest = record.depthTest() ? 1 : 0;
    depthWrite = record.depthWrite() ? 1 : 0;
    lit = record.lit() ? 1 : 0;
    CopyColour(ambientColor, record.ambient());
    CopyColour(diffuseColor, record.diffuse());
    CopyColour(specularColor, record.specular());
    CopyColour(emissionColor, record.emission());
    // 128 is the largest exponent fixed-function OpenGL accepts; a record value of 200 is stored
    // as 128, since glMaterial would reject it with GL_INVALID_VALUE and keep the previous
    // exponent.
    shininess = std::min(record.shininess(), MAX_SHININESS);
    if (shininess > 0.0f) {
        featureBits |= FEATURE_SPECULAR;
    }

    std::uint8_t const recordFlags = record.flags();
    // Alpha testing alone counts as translucent for now; loadTextures takes the flag back when the
    // diffuse texture turns out to have no blended alpha.
    if (alphaTest) {
        flags |= FLAG_TRANSLUCENT;
    }
    if (recordFlags & MDLMaterial::FLAG_TRANSLUCENT) {
        flags |= FLAG_TRANSLUCENT;
    }
    if (recordFlags & MDLMaterial::FLAG_ROAD_REFLECTION) {
        flags |= FLAG_ROAD_REFLECTION;
    }
    if (objectFlag) {
        flags |= FLAG_OBJECT;
    }
    // Object and shadow receiver exclude each other, and on these two courses every material
    // becomes a receiver, even one built with objectFlag. setupState tests FLAG_OBJECT first, so
    // leaving it set would keep FEATURE_SHADOW out of lit draws.
    if ((recordFlags & MDLMaterial::FLAG_SHADOW_RECEIVER) || course == COURSE_ID_1 || course == COURSE_ID_2) {
        flags &= ~FLAG_OBJECT;
        flags |= FLAG_SHADOW_RECEIVER;
        if (course == COURSE_ID_2) {
            flags |= FLAG_SHADOW_SECOND;
        }
    }
    // This has to follow the flags above, because loadTextures reads the translucent and road
    // reflection flags, and precede the test below, because it is what sets FLAG_ENVIRONMENT.
    loadTextures(directory, root, record);
    // The scene's environment replaces the material's own only where the material has one.
    if (environmentFlag && (flags & FLAG_ENVIRONMENT) != 0) {
        flags |= FLAG_SCENE_ENVIRONMENT;
    }
}

clDrawMaterial::~clDrawMaterial() {
    // A material that goes while still set up must not stay behind in the draw manager.
    clDrawManager* const manager = clDrawManager::getInstance();
    if (manager != nullptr && manager->getCurrentMaterial() == this) {
        manager->cancelCurrentMaterial();
    }
    mmReleaseTexture(textureSlot[SLOT_DIFFUSE]);
    // loadTextures stops after the diffuse texture when this setting is off, so no other slot was
    // acquired. The setting has to keep the value it had at load time for acquire and release to
    // match.
    clConfig const* const config = clConfig::getInstance();
    if (config != nullptr && !config->USE_DRAW_SHADER) {
        return;
    }
    for (int slot = SLOT_SPECULAR; slot < SLOT_COUNT; ++slot) {
        mmReleaseTexture(textureSlot[slot]);
    }
}

// The result and named answer different questions. With a directory of 250 characters and a name
// of 10, the path is 260 long: the result is -1 but named is true. Callers set flags and feature
// bits from named, so the material keeps its kind and simply has texture name 0.
int clDrawMaterial::acquire(char const* directory, MDLRoot const& root, int index, bool& named) {
    named = false;
    if (index < 0 || index >= root.textureCount()) {
        return -1;
    }
    char const* const name = root.textureName(index);
    if (name == nullptr) {
        return -1;
    }
    named = true;
    std::string const path = std::string(directory != nullptr ? directory : "") + name;
    if (path.size() > static_cast<std::size_t>(MAX_PATH)) {
        // A cut path would name another file: the texture is not had.
        return -1;
    }
    return mmAcquireTexture(path.c_str(), mmTextureName(path.c_str()), GL_REPEAT);
}

// Earlier results gate later ones, so the order matters: the specular map needs a lit material,
// the reflection texture needs a named environment, and the colour map is tried only when no
// normal map is named.
void clDrawMaterial::loadTextures(char const* directory, MDLRoot const& root, MDLMaterial const& record) {
    bool named = false;
    int slot = acquire(directory, root, record.textureIndex(MDLMaterial::TEX_DIFFUSE), named);
    if (named) {
        textureSlot[SLOT_DIFFUSE] = static_cast<std::int16_t>(slot);
        textureName[NAME_DIFFUSE] = NameOfSlot(slot);
        flags |= FLAG_DIFFUSE;
        featureBits |= FEATURE_DIFFUSE;
        // Alpha-tested only for its cut-outs on a texture without blended alpha (DXT1): drawn
        // opaque, keeping the pixels that are fully opaque.
        bool const translucentByAlphaTestOnly =
            (flags & FLAG_TRANSLUCENT) != 0 && (record.flags() & MDLMaterial::FLAG_TRANSLUCENT) == 0;
        clMMTEXCTRL const* const entry = LoadedSlot(slot);
        if (translucentByAlphaTestOnly && entry != nullptr && entry->noBlend != 0) {
            // With GL_GREATER an 8-bit alpha of 255 passes, while 254 only equals the reference
            // and fails. Depth writes go on and the translucent flag goes off together, so that
            // isTranslucent reports the mesh as opaque.
            alphaFunc = GL_GREATER;
            std::uint32_t const bits = 0x3F7EFEFFu;  // 254/255
            std::memcpy(&alphaRef, &bits, sizeof alphaRef);
            depthWrite = 1;
            flags &= ~FLAG_TRANSLUCENT;
            // Blending is turned off only for this blend mode. A draw with alpha below 1 still
            // gets source-alpha blending, because setupState switches it on for materials that
            // have none.
            if (record.blendByte() == 1) {
                blend = 0;
                blendSrc = GL_ONE;
                blendDst = GL_ZERO;
            }
        }
    }
    if (!DrawShaderConfigured()) {
        return;
    }
    if (lit) {
        slot = acquire(directory, root, record.textureIndex(MDLMaterial::TEX_SPECULAR), named);
        if (named) {
            textureSlot[SLOT_SPECULAR] = static_cast<std::int16_t>(slot);
            textureName[NAME_SPECULAR] = NameOfSlot(slot);
            flags |= FLAG_SPECULAR;
            featureBits |= FEATURE_SPECULAR_MAP;
        }
    }
    // A road reflection material under the map shader skips its environment here, and with it the
    // reflection texture, which depends on FEATURE_ENVIRONMENT.
    if (!((flags & FLAG_ROAD_REFLECTION) != 0 && MapShaderConfigured())) {
        slot = acquire(directory, root, record.textureIndex(MDLMaterial::TEX_ENVIRONMENT), named);
        if (named) {
            textureSlot[SLOT_ENVIRONMENT] = static_cast<std::int16_t>(slot);
            textureName[NAME_ENVIRONMENT] = NameOfSlot(slot);
            flags |= FLAG_ENVIRONMENT;
            featureBits |= FEATURE_ENVIRONMENT;
            clMMTEXCTRL const* const entry = LoadedSlot(slot);
            if (entry != nullptr && entry->cubeMap != 0) {
                featureBits |= FEATURE_ENVIRONMENT_CUBE;
            }
        }
    }
    if (featureBits & FEATURE_ENVIRONMENT) {
        slot = acquire(directory, root, record.textureIndex(MDLMaterial::TEX_REFLECTION), named);
        if (named) {
            textureSlot[SLOT_REFLECTION] = static_cast<std::int16_t>(slot);
            textureName[NAME_REFLECTION] = NameOfSlot(slot);
            flags |= FLAG_REFLECTION;
            featureBits |= FEATURE_REFLECTION;
        }
    }
    // Normal map and colour map share one name entry, one flag and one texture unit in setupState.
    // A named normal map therefore ends the search, even when its texture could not be had.
    slot = acquire(directory, root, record.textureIndex(MDLMaterial::TEX_NORMAL_MAP), named);
    if (named) {
        textureSlot[SLOT_NORMAL_MAP] = static_cast<std::int16_t>(slot);
        textureName[NAME_NORMAL_OR_COLOR] = NameOfSlot(slot);
        flags |= FLAG_NORMAL_OR_COLOR;
        featureBits |= FEATURE_NORMAL_MAP;
        return;
    }
    slot = acquire(directory, root, record.textureIndex(MDLMaterial::TEX_COLOR_MAP), named);
    if (named) {
        textureSlot[SLOT_COLOR_MAP] = static_cast<std::int16_t>(slot);
        textureName[NAME_NORMAL_OR_COLOR] = NameOfSlot(slot);
        flags |= FLAG_NORMAL_OR_COLOR;
        featureBits |= FEATURE_COLOR_MAP;
    }
}

// With restore false the pushed render state stays in place, which lets the next setup of the same
// material reuse it. With true, the Pop matches the one Push in setupState, so it must run once
// for each time the state was set up.
void clDrawMaterial::cancel(bool restore) {
    if (!restore) {
        return;
    }
    flags &= ~(FLAG_SHADER | FLAG_LIGHTING_OFF);
    // Whether the road matrix was pushed depended on the pass and the material mask at setup time,
    // so the flag is the only reliable record of it here.
    if (flags & FLAG_ROAD_MATRIX_PUSHED) {
        clMatrixStack::getInstance()->PopMatrix(MATRIX_TEXTURE1);
        flags &= ~FLAG_ROAD_MATRIX_PUSHED;
    }
    clRenderState::getInstance()->Pop();
}
