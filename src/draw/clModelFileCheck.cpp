/*
 * Decides whether the bytes of a model or motion file may enter a pool, by walking from the head
 * to the root and on through the tables, lists and records below it. Check runs the head test and
 * then the root walk for the kind, handed over as a function pointer. The steps share one clCheck,
 * which holds the file and the verdict. A failing step returns false and ends the walk, so the
 * order matters: a record is tested to fit before its fields are read.
 */
#include "draw/clModelFileCheck.h"

#include "draw/MDLRoot.h"
#include "draw/MTNRoot.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace {

class clCheck {
public:
    explicit clCheck(clByteView file) : m_file(file) {}

    bool failed() const { return m_result.error != enModelFileError::NONE; }
    stModelFileCheck result() const { return m_result; }

    // Keeps the first error and its offset; a later call changes neither. The constant false lets
    // a test return the call directly.
    bool fail(enModelFileError error, uint32_t at) {
        if (!failed()) {
            m_result.error = error;
            m_result.at = at;
        }
        return false;
    }

    // A record of size bytes at offset; zero is allowed only where the format allows none.
    bool record(uint32_t offset, uint32_t size, bool zeroAllowed) {
        if (offset == 0) {
            return zeroAllowed || fail(enModelFileError::BAD_RECORD, offset);
        }
        return m_file.contains(offset, size) || fail(enModelFileError::BAD_RECORD, offset);
    }

    // A table of count entries of entrySize bytes at the offset held in field.
    bool table(int32_t count, uint32_t offset, uint32_t entrySize, uint32_t field) {
        if (count < 0) {
            return fail(enModelFileError::BAD_COUNT, field);
        }
        if (count == 0) {
            return true;
        }
        // The product is taken in 64 bits: 0x40000000 entries of 4 bytes would wrap to 0 in 32
        // bits and seem to fit.
        if (offset == 0 || !m_file.contains(offset, static_cast<uint64_t>(count) * entrySize)) {
            return fail(enModelFileError::BAD_COUNT, field);
        }
        return true;
    }

    bool name(uint32_t offset) {
        return (offset != 0 && m_file.string(offset) != nullptr) || fail(enModelFileError::BAD_NAME, offset);
    }

    // A block of length bytes at the offset; zero means absent, which only optional blocks may be.
    bool block(uint32_t offset, uint64_t length, bool optional, uint32_t field) {
        // A length of 0 excuses a missing block too: a mesh without bones needs none at +72.
        if (offset == 0) {
            return optional || length == 0 || fail(enModelFileError::BAD_DATA, field);
        }
        return m_file.contains(offset, length) || fail(enModelFileError::BAD_DATA, field);
    }

    // The entries of a zero-ended offset list, checked to end inside the file.
    bool list(uint32_t offset, std::vector<uint32_t>& entries) {
        entries.clear();
        if (offset == 0) {
            return true;
        }
        // The position is 64 bits wide so that adding 4 cannot wrap near the top of the 32-bit
        // range. In a 108-byte file, a list at 100 with two non-zero entries is read at 100 and
        // 104, then fails at 108 because 112 exceeds the size.
        for (uint64_t at = offset;; at += 4) {
            if (at + 4 > m_file.size()) {
                return fail(enModelFileError::BAD_LIST, offset);
            }
            uint32_t const entry = m_file.u32(static_cast<uint32_t>(at));
            if (entry == 0) {
                return true;
            }
            entries.push_back(entry);
        }
    }

    // The second member is false when the offset was already in the set, so a shared record or a
    // cycle ends here.
    bool once(std::unordered_set<uint32_t>& seen, uint32_t offset) {
        return seen.insert(offset).second || fail(enModelFileError::REACHED_TWICE, offset);
    }

    clByteView const& file() const { return m_file; }
    stModelFileCheck& out() { return m_result; }

private:
    clByteView m_file;
    stModelFileCheck m_result;
};

// Head check shared by both kinds; false when the pool must refuse the file or take it rootless.
bool CheckHead(clCheck& check, uint16_t kind) {
    clByteView const& file = check.file();
    if (file.size() > clModelFileCheck::MAX_FILE_SIZE) {
        return check.fail(enModelFileError::TOO_LARGE, 0);
    }
    if (file.size() < clModelFileCheck::HEAD_SIZE) {
        return check.fail(enModelFileError::TOO_SHORT, 0);
    }
    bool const magic = file.u8(0) == 'B' && file.u8(1) == 'I' && file.u8(2) == 'K' && file.u8(3) == 'E';
    if (!magic || file.u16(4) != kind || file.u16(6) != clModelFileCheck::VERSION) {
        // A wrong head is still entered, without a root, so that its users share the failure.
        check.out().accepted = true;
        // An error and accepted stand together here: false ends the walk, and Check returns the
        // verdict with root still 0.
        check.fail(enModelFileError::BAD_HEAD, 0);
        return false;
    }
    return true;
}

bool CheckMesh(clCheck& check, MDLMesh const& mesh) {
    int32_t const triangles = mesh.triangleCount();
    int32_t const vertices = mesh.vertexCount();
    int32_t const bones = mesh.boneCount();
    uint32_t const at = mesh.offset();
    if (triangles < 0 || vertices < 0 || bones < 0 || bones > clModelFileCheck::MAX_MESH_BONES) {
        return check.fail(enModelFileError::BAD_COUNT, at);
    }
    clByteView const& file = check.file();
    // Negative counts are gone by now, so the casts keep the values, and 64 bits keep products
    // such as v * 16 from wrapping.
    uint64_t const v = static_cast<uint32_t>(vertices);
    uint64_t const t = static_cast<uint32_t>(triangles);
    // Lengths tied to a count are bytes per element times that count: 100 vertices, 50 triangles
    // and 2 bones need 1200 bytes at +32, 300 at +60 and 800 at +72. The fields at +48 and +56 are
    // tested for one byte, which places only their start inside the file.
    bool const ok = check.block(file.u32(at + 32), v * 12, false, at + 32) &&
                    check.block(file.u32(at + 36), v * 12, true, at + 36) &&
                    check.block(file.u32(at + 40), v * 16, true, at + 40) &&
                    check.block(file.u32(at + 44), v * 8, true, at + 44) &&
                    check.block(file.u32(at + 48), 1, true, at + 48) &&
                    check.block(file.u32(at + 52), v * 8, true, at + 52) &&
                    check.block(file.u32(at + 56), 1, true, at + 56) &&
                    check.block(file.u32(at + 60), t * 6, false, at + 60) &&
                    check.block(file.u32(at + 72), static_cast<uint64_t>(bones) * v * 4, false, at + 72);
    if (!ok) {
        return false;
    }
    teFileArray<uint16_t> const indices = mesh.indices();
    for (uint32_t i = 0; i < indices.size(); ++i) {
        // With 100 vertices, indices 0 to 99 pass and 100 fails. The reported offset is that of
        // the index itself, 2 bytes per entry.
        if (indices[i] >= v) {
            return check.fail(enModelFileError::BAD_INDEX, indices.offset() + 2 * i);
        }
    }
    return true;
}

// Walks the node tree from the top-node list without recursion, so that a hostile file cannot
// exhaust the stack before its depth is refused.
bool CheckTree(clCheck& check, uint32_t topList) {
    // Both sets last for the whole walk, so a mesh listed by two nodes is refused just like a node
    // with two parents. As a node passes once only, the loop ends even when child lists form a
    // ring.
    std::unordered_set<uint32_t> nodes;
    std::unordered_set<uint32_t> meshes;
    std::vector<std::pair<uint32_t, int>> pending;
    std::vector<uint32_t> entries;
    if (!check.list(topList, entries)) {
        return false;
    }
    // Pushed in reverse so that the stack gives nodes back in list order: for A, B it holds B, A,
    // and A with its children is done before B.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        pending.emplace_back(*it, 1);
    }
    while (!pending.empty()) {
        auto const [offset, depth] = pending.back();
        pending.pop_back();
        // Top nodes have depth 1, so a node at depth 256 passes and one at 257 is refused.
        if (depth > clModelFileCheck::MAX_TREE_DEPTH) {
            return check.fail(enModelFileError::TOO_DEEP, offset);
        }
        if (!check.record(offset, MDLNode::SIZE, false) || !check.once(nodes, offset)) {
            return false;
        }
        MDLNode const node(check.file(), offset);
        if (!check.list(node.meshListOffset(), entries)) {
            return false;
        }
        for (uint32_t const meshOffset : entries) {
            if (!check.record(meshOffset, MDLMesh::SIZE, false) || !check.once(meshes, meshOffset) ||
                !CheckMesh(check, MDLMesh(check.file(), meshOffset))) {
                return false;
            }
        }
        // This overwrites the mesh offsets in entries, so the mesh loop has to be over first.
        if (!check.list(node.childListOffset(), entries)) {
            return false;
        }
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            pending.emplace_back(*it, depth + 1);
        }
    }
    return true;
}

// An entry is a name offset followed by a node offset, and either may be 0. The node is only
// tested to fit; CheckTree follows its lists if the top list leads to it.
bool CheckNamedTable(clCheck& check, int32_t count, uint32_t table, uint32_t field) {
    if (!check.table(count, table, MDLRoot::NAMED_ENTRY_SIZE, field)) {
        return false;
    }
    clByteView const& file = check.file();
    for (int32_t i = 0; i < count; ++i) {
        uint32_t const at = table + static_cast<uint32_t>(i) * MDLRoot::NAMED_ENTRY_SIZE;
        // A node entered without a name is one that no name finds.
        uint32_t const name = file.u32(at);
        if ((name != 0 && !check.name(name)) || !check.record(file.u32(at + 4), MDLNode::SIZE, true)) {
            return false;
        }
    }
    return true;
}

bool CheckModelRoot(clCheck& check, uint32_t rootOffset) {
    if (!check.record(rootOffset, MDLRoot::SIZE, false)) {
        return false;
    }
    clByteView const& file = check.file();
    uint32_t const r = rootOffset;
    int32_t const materials = file.i32(r);
    uint32_t const materialTable = file.u32(r + 4);
    if (!check.table(materials, materialTable, MDLMaterial::SIZE, r)) {
        return false;
    }
    for (int32_t i = 0; i < materials; ++i) {
        uint32_t const animation = file.u32(materialTable + static_cast<uint32_t>(i) * MDLMaterial::SIZE + 156);
        if (!check.record(animation, MDLMaterial::ANIMATION_SIZE, true)) {
            return false;
        }
    }
    int32_t const textures = file.i32(r + 8);
    uint32_t const textureTable = file.u32(r + 12);
    if (!check.table(textures, textureTable, 4, r + 8)) {
        return false;
    }
    for (int32_t i = 0; i < textures; ++i) {
        uint32_t const name = file.u32(textureTable + 4 * static_cast<uint32_t>(i));
        if (name == 0) {
            // A texture without a name is one the materials do without, not a broken file.
            stModelFileCheck& out = check.out();
            // The index is taken only while the counter is still 0: with entries 2 and 5 unnamed,
            // the first becomes 2 and stays 2 while the counter goes on to 2.
            out.firstUnnamedTexture = out.unnamedTextures++ == 0 ? i : out.firstUnnamedTexture;
            continue;
        }
        if (!check.name(name)) {
            return false;
        }
    }
    if (!CheckNamedTable(check, file.i32(r + 16), file.u32(r + 20), r + 16) ||
        !CheckNamedTable(check, file.i32(r + 36), file.u32(r + 40), r + 36)) {
        return false;
    }
    int32_t const bones = file.i32(r + 28);
    uint32_t const boneTable = file.u32(r + 32);
    if (!check.table(bones, boneTable, MDLRoot::BONE_ENTRY_SIZE, r + 28)) {
        return false;
    }
    for (int32_t i = 0; i < bones; ++i) {
        uint32_t const at = boneTable + static_cast<uint32_t>(i) * MDLRoot::BONE_ENTRY_SIZE;
        // Either node offset may be 0. The nodes are not entered in CheckTree's set, so a node of
        // the tree can be named by a bone as well without counting as reached twice.
        if (!check.record(file.u32(at), MDLNode::SIZE, true) || !check.record(file.u32(at + 4), MDLNode::SIZE, true)) {
            return false;
        }
    }
    return CheckTree(check, file.u32(r + 24));
}

bool CheckMotionRoot(clCheck& check, uint32_t rootOffset) {
    if (!check.record(rootOffset, MTNRoot::SIZE, false)) {
        return false;
    }
    clByteView const& file = check.file();
    int32_t const tracks = file.i32(rootOffset + 12);
    uint32_t const table = file.u32(rootOffset + 16);
    // Returning here leaves the count unread; table() would refuse a zero offset that comes with a
    // count above 0.
    if (table == 0) {
        return true;  // no track table: a motion without tracks
    }
    if (!check.table(tracks, table, MTNRoot::TRACK_ENTRY_SIZE, rootOffset + 12)) {
        return false;
    }
    // Kept across all tracks: two tracks cannot share a node, and a channel cannot serve two
    // components or two tracks.
    std::unordered_set<uint32_t> nodes;
    std::unordered_set<uint32_t> channels;
    for (int32_t i = 0; i < tracks; ++i) {
        uint32_t const at = table + static_cast<uint32_t>(i) * MTNRoot::TRACK_ENTRY_SIZE;
        uint32_t const nodeOffset = file.u32(at + 4);
        if (!check.name(file.u32(at)) || !check.record(nodeOffset, MTNNode::SIZE, false) ||
            !check.once(nodes, nodeOffset)) {
            return false;
        }
        for (int c = 0; c < MTNNode::COMPONENTS; ++c) {
            uint32_t const channelOffset = file.u32(nodeOffset + 36 + 4 * static_cast<uint32_t>(c));
            if (channelOffset == 0) {
                continue;
            }
            if (!check.record(channelOffset, MTNChannel::SIZE, false) || !check.once(channels, channelOffset)) {
                return false;
            }
            MTNChannel const channel(file, channelOffset);
            // With both at least 1, the unsigned casts below keep their values and the length is
            // never 0, so block() cannot excuse a missing key block.
            if (channel.valuesPerKey() < 1 || channel.keyCount() < 1) {
                return check.fail(enModelFileError::BAD_COUNT, channelOffset);
            }
            // Each key takes one float more than its values: 10 keys of 3 values are 10 * 4 = 40
            // floats, or 160 bytes.
            uint64_t const floats = static_cast<uint64_t>(channel.keyCount()) *
                                    (static_cast<uint64_t>(channel.valuesPerKey()) + 1);
            if (!check.block(channel.keyDataOffset(), floats * 4, false, channelOffset + 8)) {
                return false;
            }
        }
    }
    return true;
}

// A refused file keeps the defaults, accepted false and root 0, because both are set only after
// checkRoot passes. Accepted with root 0 means either a wrong head, with error BAD_HEAD, or a root
// offset of 0, with NONE.
stModelFileCheck Check(clByteView file, uint16_t kind, bool (*checkRoot)(clCheck&, uint32_t)) {
    clCheck check(file);
    if (!CheckHead(check, kind)) {
        return check.result();
    }
    uint32_t const root = file.u32(8);
    if (root == 0) {
        check.out().accepted = true;  // no root: entered, nothing to read
        return check.result();
    }
    if (!checkRoot(check, root)) {
        return check.result();
    }
    check.out().accepted = true;
    check.out().root = root;
    return check.result();
}

}  // namespace

stModelFileCheck clModelFileCheck::CheckModel(clByteView file) {
    return Check(file, KIND_MODEL, CheckModelRoot);
}

stModelFileCheck clModelFileCheck::CheckMotion(clByteView file) {
    return Check(file, KIND_MOTION, CheckMotionRoot);
}

// There is no default label, so compilers can warn of an enumerator without a text; a value
// outside the enum falls through to the last return.
char const* clModelFileCheck::ErrorText(enModelFileError error) {
    switch (error) {
        case enModelFileError::NONE: return "ok";
        case enModelFileError::TOO_SHORT: return "shorter than the file head";
        case enModelFileError::BAD_HEAD: return "wrong magic, kind or version";
        case enModelFileError::BAD_RECORD: return "record outside the file";
        case enModelFileError::BAD_COUNT: return "bad count or table size";
        case enModelFileError::BAD_LIST: return "list runs off the end of the file";
        case enModelFileError::BAD_NAME: return "name missing or not terminated";
        case enModelFileError::BAD_DATA: return "data block does not fit";
        case enModelFileError::BAD_INDEX: return "triangle index past the vertex count";
        case enModelFileError::REACHED_TWICE: return "record reached twice";
        case enModelFileError::TOO_DEEP: return "node tree too deep";
        case enModelFileError::TOO_LARGE: return "file too large";
        case enModelFileError::UNREADABLE: return "file cannot be read";
    }
    return "unknown";
}
