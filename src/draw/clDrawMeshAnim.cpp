/*
 * Handles skinned meshes. Construction maps palette slots to bones, setBone fills the slots with
 * matrices, and draw either queues the mesh or draws it at once.
 */
#include "draw/clDrawMeshAnim.h"

#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"

#include <algorithm>
#include <cstring>

clDrawMeshAnim::clDrawMeshAnim(clDrawObject* object, MDLMesh const& record) : clDrawMesh(object, record, true) {
    if (object == nullptr || !record) {
        return;
    }
    int const boneCount = record.boneCount();
    if (boneCount <= 0) {
        return;
    }
    // Palette slot j holds the bone of the j-th set bit of the mask, from bit 0 upwards; a mask
    // with fewer bits than bones leaves the remaining slots on bone -1.
    std::uint32_t const boneMask = record.boneMask();
    // The mask has 32 bits, so more slots could never be filled. For three bones and mask 0x16,
    // the slots hold bones 1, 2 and 4.
    m_boneIndex.assign(static_cast<std::size_t>(std::min(boneCount, 32)), -1);
    std::size_t slot = 0;
    for (int bit = 0; bit < 32 && slot < m_boneIndex.size(); ++bit) {
        if (boneMask & (1u << bit)) {
            m_boneIndex[slot++] = bit;
        }
    }
    // A slot stays at identity until setBone writes it.
    m_palette.assign(m_boneIndex.size(), clMatrix44f::Identity());
}

void clDrawMeshAnim::draw(bool queueTranslucent, float alpha, clVector3f const& offsetColor) {
    if (!(alpha > 0.0f) || m_material == nullptr) {
        return;
    }
    clDrawManager* const manager = clDrawManager::getInstance();
    if (queueTranslucent && m_material->isTranslucent() && manager != nullptr) {
        manager->addAlphaMesh(this, offsetColor, alpha, GetMaterialMask());
        return;
    }
    drawWithMaterial(alpha, offsetColor, true);
}

void clDrawMeshAnim::setBone(float const* matrix, int boneIndex) {
    // The modulo keeps the shift in range. Index 33 tests bit 1 and may pass, but the search below
    // then finds no slot holding 33.
    if (matrix == nullptr || (m_source.boneMask() & (1u << (static_cast<unsigned>(boneIndex) % 32u))) == 0) {
        return;
    }
    for (std::size_t slot = 0; slot < m_boneIndex.size(); ++slot) {
        if (m_boneIndex[slot] == boneIndex) {
            // The caller must supply 16 readable floats.
            std::memcpy(m_palette[slot].data(), matrix, 16 * sizeof(float));
            return;
        }
    }
}
