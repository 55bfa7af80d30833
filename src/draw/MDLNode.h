#pragma once

#include "common/clVector3f.h"
#include "draw/MDLMesh.h"
#include "draw/teFileRecord.h"

// One node record of a model file (100 bytes): a transform, a bounding sphere, a zero-ended list
// of meshes, a zero-ended list of children and a second (bind) transform.
class MDLNode : public teFileRecord<100> {
public:
    using teFileRecord::teFileRecord;

    uint32_t nodeFlag() const { return u32(0); }
    clVector3f scale() const { return vec(4); }
    clVector3f rotation() const { return vec(16); }
    clVector3f translation() const { return vec(28); }
    clVector3f boundCentre() const { return vec(40); }
    float boundRadius() const { return f32(52); }
    clVector3f bindScale() const { return vec(64); }
    clVector3f bindRotation() const { return vec(76); }
    clVector3f bindTranslation() const { return vec(88); }

    uint32_t meshListOffset() const { return u32(56); }
    uint32_t childListOffset() const { return u32(60); }
    uint32_t meshCount() const { return listLength(meshListOffset()); }
    MDLMesh mesh(uint32_t index) const { return MDLMesh(m_file, listEntry(meshListOffset(), index)); }
    uint32_t childCount() const { return listLength(childListOffset()); }
    MDLNode child(uint32_t index) const { return MDLNode(m_file, listEntry(childListOffset(), index)); }

    // Length of a zero-ended offset list of the file; a list that runs off the end stops there.
    static uint32_t ListLength(clByteView const& file, uint32_t list) {
        if (list == 0) {
            return 0;
        }
        uint32_t length = 0;
        for (uint64_t at = list; at + 4 <= file.size() && file.u32(static_cast<uint32_t>(at)) != 0; at += 4) {
            ++length;
        }
        return length;
    }

private:
    clVector3f vec(uint32_t field) const { return {f32(field), f32(field + 4), f32(field + 8)}; }
    uint32_t listLength(uint32_t list) const { return m_offset ? ListLength(m_file, list) : 0; }
    // Entry index of a list; callers stay below the list's length.
    uint32_t listEntry(uint32_t list, uint32_t index) const {
        uint64_t const at = list + 4ull * index;
        if (m_offset == 0 || list == 0 || at + 4 > m_file.size()) {
            return 0;
        }
        return m_file.u32(static_cast<uint32_t>(at));
    }
};
