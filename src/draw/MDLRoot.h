#pragma once

#include "draw/MDLMaterial.h"
#include "draw/MDLNode.h"
#include "draw/teFileRecord.h"

// An entry of a named-node table: a name in the file's text and the node it names.
struct stMDLNamedNode {
    char const* name = nullptr;
    MDLNode node;
};

// An entry of the bone table: the node owning the skinned meshes, the bone's node, the bone index.
struct stMDLBoneLink {
    MDLNode skinnedNode;
    MDLNode boneNode;
    int32_t boneIndex = 0;
};

// The root record of a model file (44 bytes). Counts read as 0 when their table is missing or
// would not fit in the file; the loader refuses such files, so for a loaded model they are the
// file's own counts.
class MDLRoot : public teFileRecord<44> {
public:
    static constexpr uint32_t MATERIAL_SIZE = MDLMaterial::SIZE;
    static constexpr uint32_t NAMED_ENTRY_SIZE = 8;
    static constexpr uint32_t BONE_ENTRY_SIZE = 12;

    using teFileRecord::teFileRecord;

    int32_t materialCount() const { return tableCount(0, 4, MATERIAL_SIZE); }
    MDLMaterial material(int32_t index) const {
        return inTable(index, materialCount()) ? MDLMaterial(m_file, u32(4) + index * MATERIAL_SIZE) : MDLMaterial();
    }

    int32_t textureCount() const { return tableCount(8, 12, 4); }
    // File name of texture index, relative to the model's directory; null when out of range.
    char const* textureName(int32_t index) const {
        return inTable(index, textureCount()) ? nameAt(m_file.u32(u32(12) + 4 * index)) : nullptr;
    }

    int32_t namedNodeCount() const { return tableCount(16, 20, NAMED_ENTRY_SIZE); }
    stMDLNamedNode namedNode(int32_t index) const { return named(20, index, namedNodeCount()); }
    int32_t namedNode2Count() const { return tableCount(36, 40, NAMED_ENTRY_SIZE); }
    stMDLNamedNode namedNode2(int32_t index) const { return named(40, index, namedNode2Count()); }

    uint32_t topNodeListOffset() const { return u32(24); }
    uint32_t topNodeCount() const { return m_offset ? MDLNode::ListLength(m_file, topNodeListOffset()) : 0; }
    // Callers stay below topNodeCount().
    MDLNode topNode(uint32_t index) const {
        uint64_t const at = topNodeListOffset() + 4ull * index;
        if (m_offset == 0 || topNodeListOffset() == 0 || at + 4 > m_file.size()) {
            return MDLNode();
        }
        return MDLNode(m_file, m_file.u32(static_cast<uint32_t>(at)));
    }

    int32_t boneLinkCount() const { return tableCount(28, 32, BONE_ENTRY_SIZE); }
    stMDLBoneLink boneLink(int32_t index) const {
        stMDLBoneLink link;
        if (inTable(index, boneLinkCount())) {
            uint32_t const at = u32(32) + index * BONE_ENTRY_SIZE;
            link.skinnedNode = MDLNode(m_file, m_file.u32(at));
            link.boneNode = MDLNode(m_file, m_file.u32(at + 4));
            link.boneIndex = m_file.i32(at + 8);
        }
        return link;
    }

private:
    static bool inTable(int32_t index, int32_t count) { return index >= 0 && index < count; }
    // A name offset of 0 means no name (offset 0 is the file head, never a name).
    char const* nameAt(uint32_t offset) const { return offset != 0 ? m_file.string(offset) : nullptr; }
    int32_t tableCount(uint32_t countField, uint32_t tableField, uint32_t entrySize) const {
        int32_t const count = i32(countField);
        uint32_t const table = u32(tableField);
        if (count <= 0 || table == 0 || !m_file.contains(table, static_cast<uint64_t>(count) * entrySize)) {
            return 0;
        }
        return count;
    }
    stMDLNamedNode named(uint32_t tableField, int32_t index, int32_t count) const {
        stMDLNamedNode entry;
        if (inTable(index, count)) {
            uint32_t const at = u32(tableField) + index * NAMED_ENTRY_SIZE;
            entry.name = nameAt(m_file.u32(at));
            entry.node = MDLNode(m_file, m_file.u32(at + 4));
        }
        return entry;
    }
};
