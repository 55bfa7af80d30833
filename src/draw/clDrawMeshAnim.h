#pragma once

#include "common/clMatrix44f.h"
#include "draw/clDrawMesh.h"

#include <vector>

// The mesh of an animated object: skin weights in its buffers and a palette of skinning matrices,
// one per bone of its bone mask, that its node fills. Never culled.
class clDrawMeshAnim : public clDrawMesh {
public:
    clDrawMeshAnim(clDrawObject* object, MDLMesh const& record);

    void draw(bool queueTranslucent, float alpha, clVector3f const& offsetColor) override;
    // Stores the skinning matrix of a bone of this mesh's mask; other bones are ignored.
    void setBone(float const* matrix, int boneIndex);

    int getBoneCount() const { return static_cast<int>(m_boneIndex.size()); }
    int getBoneIndex(int slot) const { return m_boneIndex.at(static_cast<std::size_t>(slot)); }
    clMatrix44f const& getPalette(int slot) const { return m_palette.at(static_cast<std::size_t>(slot)); }

private:
    std::vector<int> m_boneIndex;
    std::vector<clMatrix44f> m_palette;
};
