/*
 * Finds a model's materials by the key of the texture they hold and gives them another one.
 * SwapTexture and PointTexture step through SearchMaterial, passing back the last hit; it picks a
 * slot with the chooser and asks HoldsTexture about the shared table mm_control_texture. A change
 * gives the old slot back, then writes slot and GL name together so that the two agree.
 */
#include "effects/CarMaterial.h"

#include "draw/clDrawMaterial.h"
#include "draw/clDrawObject.h"
#include "draw/clMMTEXCTRL.h"
#include "effects/CarTexture.h"

#include <cstring>

namespace nsCarMaterial {

namespace {

// The three arrays are indexed by enTextureKind, so their order has to follow that enum.
constexpr clDrawMaterial::enTextureSlot SLOTS[3] = {clDrawMaterial::SLOT_DIFFUSE, clDrawMaterial::SLOT_SPECULAR,
                                                    clDrawMaterial::SLOT_REFLECTION};
constexpr clDrawMaterial::enTextureName NAMES[3] = {clDrawMaterial::NAME_DIFFUSE, clDrawMaterial::NAME_SPECULAR,
                                                    clDrawMaterial::NAME_REFLECTION};
constexpr SlotChooser CHOOSERS[3] = {GetTexFunc, GetSpcTexFunc, GetRefTexFunc};

}  // namespace

int GetTexFunc(clDrawMaterial const* material) {
    return material->textureSlot[clDrawMaterial::SLOT_DIFFUSE];
}

int GetSpcTexFunc(clDrawMaterial const* material) {
    return material->textureSlot[clDrawMaterial::SLOT_SPECULAR];
}

int GetRefTexFunc(clDrawMaterial const* material) {
    return material->textureSlot[clDrawMaterial::SLOT_REFLECTION];
}

int SwapTexture(clDrawObject* model, enTextureKind kind, char const* name, char const* path, bool always,
                void (*after)(clDrawMaterial*)) {
    if (name == nullptr || path == nullptr || (!always && std::strstr(path, name) != nullptr)) {
        return 0;
    }
    int swapped = 0;
    // Each search resumes after the material just changed, so the loop ends even if the new
    // texture is keyed name too.
    for (clDrawMaterial* material = SearchMaterial(model, name, CHOOSERS[kind], nullptr); material != nullptr;
         material = SearchMaterial(model, name, CHOOSERS[kind], material)) {
        ReplaceTexture(material, kind, path);
        if (after != nullptr) {
            after(material);
        }
        ++swapped;
    }
    return swapped;
}

int PointTexture(clDrawObject* model, enTextureKind kind, char const* name, GLuint texture) {
    int pointed = 0;
    for (clDrawMaterial* material = SearchMaterial(model, name, CHOOSERS[kind], nullptr); material != nullptr;
         material = SearchMaterial(model, name, CHOOSERS[kind], material)) {
        nsCarTexture::Release(material->textureSlot[SLOTS[kind]]);
        // Keeping the old number would make a later ReplaceTexture give the same slot back twice.
        material->textureSlot[SLOTS[kind]] = -1;
        material->textureName[NAMES[kind]] = texture;
        ++pointed;
    }
    return pointed;
}

bool HoldsTexture(int slot, char const* name) {
    // The range test comes before the indexing, since a material without a texture passes -1.
    return name != nullptr && mm_control_texture != nullptr && slot >= 0 && slot < clMMTEXCTRL::SLOT_COUNT &&
           mm_control_texture[slot].refCount > 0 && mm_control_texture[slot].glName != 0 &&
           std::strcmp(mm_control_texture[slot].name, name) == 0;
}

void ReplaceTexture(clDrawMaterial* material, enTextureKind kind, char const* path) {
    nsCarTexture::Release(material->textureSlot[SLOTS[kind]]);
    int const slot = nsCarTexture::Acquire(path);
    material->textureSlot[SLOTS[kind]] = static_cast<std::int16_t>(slot);
    material->textureName[NAMES[kind]] = nsCarTexture::GetName(slot);
}

void MakeOpaque(clDrawMaterial* material) {
    material->blend = 0;
    // One times the source plus zero times the destination: these factors overwrite the target
    // even with blending on.
    material->blendSrc = GL_ONE;
    material->blendDst = GL_ZERO;
    material->alphaTest = 0;
}

}  // namespace nsCarMaterial

clDrawMaterial* SearchMaterial(clDrawObject* model, char const* name, nsCarMaterial::SlotChooser chooser,
                               clDrawMaterial* previous) {
    if (model == nullptr || name == nullptr || chooser == nullptr) {
        return nullptr;
    }
    int first = 0;
    // With 5 materials and previous at 2, the search starts at 3. If previous is not in the model,
    // first ends at 6 and the result is null.
    if (previous != nullptr) {
        while (first < model->getMaterialCount() && model->getMaterial(first) != previous) {
            ++first;
        }
        ++first;
    }
    for (int i = first; i < model->getMaterialCount(); ++i) {
        clDrawMaterial* const material = model->getMaterial(i);
        if (nsCarMaterial::HoldsTexture(chooser(material), name)) {
            return material;
        }
    }
    return nullptr;
}
