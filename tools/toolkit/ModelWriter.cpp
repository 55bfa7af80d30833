/*
 * Serialises model and motion descriptions into one growing byte buffer whose records refer to
 * each other by file offset. A record is reserved first, its data blocks are appended behind it,
 * and their offsets are then patched into it. Both writers start with Head and a root record;
 * WriteModel goes on to materials, textures, nodes, named tables and bone links. That order
 * matters, since clModelLayout collects the node offsets that the tables and links need.
 * MakeCubeMesh supplies a ready mesh description.
 */
#include "toolkit/ModelWriter.h"

#include "toolkit/ByteWriter.h"

#include <map>
#include <stdexcept>
#include <utility>

namespace nsToolkit {

namespace {

// Returns the block's offset, or 0 for an empty array. No real block can start at 0, because the
// file header is there, so 0 is free to mean absent.
uint32_t Floats(clByteWriter& out, std::vector<float> const& values) {
    if (values.empty()) {
        return 0;
    }
    out.align(4);
    uint32_t const at = out.size();
    for (float const v : values) {
        out.f32(v);
    }
    return at;
}

uint32_t WriteMesh(clByteWriter& out, stMeshDesc const& mesh) {
    // Vertex and triangle counts are derived from the array lengths, so the arrays must hold whole
    // triples: 72 position floats make 24 vertices and 36 indices make 12 triangles.
    uint32_t const vertices = static_cast<uint32_t>(mesh.positions.size() / 3);
    out.align(4);
    // Kept as an offset, not a pointer, so it stays valid while the blocks appended below make the
    // buffer grow.
    uint32_t const at = out.reserve(76);
    out.patch32(at + 4, static_cast<uint32_t>(mesh.indices.size() / 3));
    out.patch32(at + 8, static_cast<uint32_t>(mesh.materialIndex));
    for (int i = 0; i < 4; ++i) {
        out.patchF(at + 12 + 4 * i, mesh.bound[i]);
    }
    out.patch32(at + 28, vertices);
    out.patch32(at + 32, Floats(out, mesh.positions));
    out.patch32(at + 36, Floats(out, mesh.normals));
    out.patch32(at + 40, Floats(out, mesh.colours));
    out.patch32(at + 44, Floats(out, mesh.texCoords));
    if (mesh.block48) {
        out.patch32(at + 48, Floats(out, {0.0f}));
    }
    out.patch32(at + 52, Floats(out, mesh.texCoords2));
    if (!mesh.indices.empty()) {
        out.align(4);
        out.patch32(at + 60, out.size());
        for (uint16_t const index : mesh.indices) {
            out.u16(index);
        }
    }
    out.patch32(at + 64, static_cast<uint32_t>(mesh.boneCount));
    out.patch32(at + 68, mesh.boneMask);
    out.patch32(at + 72, Floats(out, mesh.weights));
    return at;
}

struct stNamed {
    std::string name;
    uint32_t node;
};

// Writes the node tree and remembers where each named node landed. Lay out the whole tree before
// using the named tables or nodeNamed, which see only the nodes written so far.
class clModelLayout {
public:
    explicit clModelLayout(clByteWriter& out) : m_out(out) {}

    // Writes the node's record, then its meshes, then its children by recursion, and returns the
    // record's offset. The 13 floats fill offsets 4 to 55, the two list offsets sit at 56 and 60,
    // and the 9 bind floats fill 64 to 99, ending the 100-byte record.
    uint32_t node(stNodeDesc const& desc) {
        m_out.align(4);
        uint32_t const at = m_out.reserve(100);
        m_out.patch32(at, desc.flag);
        float const fields[] = {desc.scale[0], desc.scale[1], desc.scale[2], desc.rotation[0], desc.rotation[1],
                                desc.rotation[2], desc.translation[0], desc.translation[1], desc.translation[2],
                                desc.boundCentre[0], desc.boundCentre[1], desc.boundCentre[2], desc.boundRadius};
        for (uint32_t i = 0; i < 13; ++i) {
            m_out.patchF(at + 4 + 4 * i, fields[i]);
        }
        float const bind[] = {desc.bindScale[0], desc.bindScale[1], desc.bindScale[2],
                              desc.bindRotation[0], desc.bindRotation[1], desc.bindRotation[2],
                              desc.bindTranslation[0], desc.bindTranslation[1], desc.bindTranslation[2]};
        for (uint32_t i = 0; i < 9; ++i) {
            m_out.patchF(at + 64 + 4 * i, bind[i]);
        }
        // Registered before the children are visited, so a parent precedes its descendants in the
        // tables.
        if (!desc.name.empty()) {
            m_named.push_back({desc.name, at});
            if (desc.motionNamed) {
                m_named2.push_back({desc.name, at});
            }
            // emplace keeps the first entry for a repeated name. Both nodes still appear in the
            // table, but a bone link resolves to the one written first.
            m_byName.emplace(desc.name, at);
        }
        if (!desc.meshes.empty()) {
            std::vector<uint32_t> meshes;
            for (auto const& mesh : desc.meshes) {
                meshes.push_back(WriteMesh(m_out, mesh));
            }
            m_out.patch32(at + 56, list(meshes));
        }
        if (!desc.children.empty()) {
            std::vector<uint32_t> children;
            // Each child writes its whole subtree here, so the offsets are gathered first and the
            // list follows as one unbroken run.
            for (auto const& child : desc.children) {
                children.push_back(node(child));
            }
            m_out.patch32(at + 60, list(children));
        }
        return at;
    }

    // The list carries no count; the closing 0 ends it, which works because no record lies at
    // offset 0.
    uint32_t list(std::vector<uint32_t> const& entries) {
        m_out.align(4);
        uint32_t const at = m_out.size();
        for (uint32_t const entry : entries) {
            m_out.u32(entry);
        }
        m_out.u32(0);
        return at;
    }

    uint32_t namedTable(std::vector<stNamed> const& entries) {
        if (entries.empty()) {
            return 0;
        }
        // The strings go out before the table, since writing them between the pairs would break up
        // its fixed 8-byte entries.
        std::vector<uint32_t> names;
        for (auto const& entry : entries) {
            names.push_back(m_out.text(entry.name));
        }
        m_out.align(4);
        uint32_t const at = m_out.size();
        for (size_t i = 0; i < entries.size(); ++i) {
            m_out.u32(names[i]);
            m_out.u32(entries[i].node);
        }
        return at;
    }

    uint32_t nodeNamed(std::string const& name) const {
        auto const it = m_byName.find(name);
        if (it == m_byName.end()) {
            throw std::invalid_argument("bone link names an unknown node: " + name);
        }
        return it->second;
    }

    std::vector<stNamed> const& named() const { return m_named; }
    std::vector<stNamed> const& named2() const { return m_named2; }

private:
    clByteWriter& m_out;
    std::vector<stNamed> m_named;
    std::vector<stNamed> m_named2;
    std::map<std::string, uint32_t> m_byName;
};

// Writes the 12-byte header, with kind 0 for a model and 1 for a motion. The callers patch the
// root record's offset into the last field, at offset 8.
void Head(clByteWriter& out, uint16_t kind) {
    out.put("BIKE", 4);
    out.u16(kind);
    out.u16(1);
    out.u32(0);  // root offset, patched
}

}  // namespace

std::string WriteModel(stModelDesc const& model) {
    clByteWriter out;
    Head(out, 0);
    uint32_t const root = out.reserve(44);
    out.patch32(8, root);

    if (!model.materials.empty()) {
        // Reserved in one piece so that the 180-byte records stay contiguous while animation
        // blocks are appended during the loop.
        uint32_t const table = out.reserve(static_cast<uint32_t>(180 * model.materials.size()));
        out.patch32(root, static_cast<uint32_t>(model.materials.size()));
        out.patch32(root + 4, table);
        for (size_t i = 0; i < model.materials.size(); ++i) {
            stMaterialDesc const& m = model.materials[i];
            uint32_t const at = table + static_cast<uint32_t>(180 * i);
            out.patch8(at, m.flags);
            out.patch8(at + 4, m.cullOn);
            out.patch32(at + 8, m.cullFace);
            out.patch8(at + 12, m.alphaTestOn);
            out.patch32(at + 16, m.alphaFunc);
            out.patchF(at + 20, m.alphaRef);
            out.patch8(at + 24, m.blendOn);
            out.patch32(at + 28, m.blendSrc);
            out.patch32(at + 32, m.blendDst);
            out.patch8(at + 36, m.depthTest);
            out.patch8(at + 37, m.depthWrite);
            out.patch8(at + 38, m.lit);
            std::array<float, 4> const* colours[] = {&m.ambient, &m.diffuse, &m.specular, &m.emission};
            for (uint32_t c = 0; c < 4; ++c) {
                for (uint32_t k = 0; k < 4; ++k) {
                    // Four colours of 16 bytes each: the last component of the specular colour (c
                    // = 2, k = 3) goes to 40 + 32 + 12 = 84, and the group ends at 104, where the
                    // shininess follows.
                    out.patchF(at + 40 + 16 * c + 4 * k, (*colours[c])[k]);
                }
            }
            out.patchF(at + 104, m.shininess);
            for (uint32_t t = 0; t < 6; ++t) {
                // The cast keeps the bit pattern, so -1 for no texture is stored as 0xFFFF.
                out.patch16(at + 168 + 2 * t, static_cast<uint16_t>(m.textures[t]));
            }
            if (m.hasAnimation) {
                // The offset of the first float stands for the whole block, so the next three
                // values must follow it directly.
                uint32_t const animation = out.f32(m.uSpeed);
                out.f32(m.vSpeed);
                out.i32(m.stepCount);
                out.f32(m.stepRate);
                out.patch32(at + 156, animation);
            }
        }
    }

    if (!model.textures.empty()) {
        std::vector<uint32_t> names;
        for (auto const& name : model.textures) {
            names.push_back(out.text(name));
        }
        out.align(4);
        uint32_t const table = out.size();
        for (uint32_t const name : names) {
            out.u32(name);
        }
        out.patch32(root + 8, static_cast<uint32_t>(names.size()));
        out.patch32(root + 12, table);
    }

    clModelLayout layout(out);
    if (!model.topNodes.empty()) {
        std::vector<uint32_t> top;
        for (auto const& node : model.topNodes) {
            top.push_back(layout.node(node));
        }
        out.patch32(root + 24, layout.list(top));
    }
    // Read only after all top nodes are laid out, because node() fills these lists as it goes.
    out.patch32(root + 16, static_cast<uint32_t>(layout.named().size()));
    out.patch32(root + 20, layout.namedTable(layout.named()));
    out.patch32(root + 36, static_cast<uint32_t>(layout.named2().size()));
    out.patch32(root + 40, layout.namedTable(layout.named2()));

    if (!model.bones.empty()) {
        out.align(4);
        uint32_t const table = out.size();
        for (auto const& bone : model.bones) {
            // Throws std::invalid_argument when the name is not in the tree, so no bytes are
            // returned for such a model.
            out.u32(layout.nodeNamed(bone.skinnedNode));
            out.u32(layout.nodeNamed(bone.boneNode));
            out.i32(bone.boneIndex);
        }
        out.patch32(root + 28, static_cast<uint32_t>(model.bones.size()));
        out.patch32(root + 32, table);
    }
    return out.bytes();
}

std::string WriteMotion(stMotionDesc const& motion) {
    clByteWriter out;
    Head(out, 1);
    uint32_t const root = out.reserve(20);
    out.patch32(8, root);
    out.patchF(root, motion.firstFrame);
    out.patchF(root + 4, motion.lastFrame);
    out.patchF(root + 8, motion.framesPerSecond);
    if (motion.tracks.empty()) {
        return out.bytes();
    }
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    for (auto const& track : motion.tracks) {
        uint32_t const name = out.text(track.name);
        out.align(4);
        // Nine base values take offsets 0 to 35 and nine channel offsets take 36 to 71, with
        // component c using the same index in both.
        uint32_t const node = out.reserve(72);
        for (uint32_t c = 0; c < 9; ++c) {
            out.patchF(node + 4 * c, track.base[c]);
            if (track.channels[c].empty()) {
                continue;
            }
            // Only the first channel of a component is written; further entries are ignored.
            stChannelDesc const& channel = track.channels[c].front();
            // The keys go before the channel record, as that record stores their offset.
            uint32_t const keys = Floats(out, channel.keys);
            out.align(4);
            uint32_t const record = out.i32(channel.valuesPerKey);
            // Each key is a time plus its values: with valuesPerKey 1, six floats make 6 / 2 = 3
            // keys. A negative valuesPerKey gives perKey 0, and the test below then writes a count
            // of 0 instead of dividing by it.
            size_t const perKey = channel.valuesPerKey >= 0 ? static_cast<size_t>(channel.valuesPerKey) + 1 : 0;
            out.u32(perKey ? static_cast<uint32_t>(channel.keys.size() / perKey) : 0);
            out.u32(keys);
            out.patch32(node + 36 + 4 * c, record);
        }
        entries.emplace_back(name, node);
    }
    // Written last, because the names and track records went out in turn and their offsets are
    // only now all known.
    out.align(4);
    uint32_t const table = out.size();
    for (auto const& entry : entries) {
        out.u32(entry.first);
        out.u32(entry.second);
    }
    out.patch32(root + 12, static_cast<uint32_t>(entries.size()));
    out.patch32(root + 16, table);
    return out.bytes();
}

stMeshDesc MakeCubeMesh(float h, int32_t materialIndex) {
    stMeshDesc mesh;
    mesh.materialIndex = materialIndex;
    // The sphere has to reach the corners, which lie h times the square root of 3 from the centre.
    mesh.bound = {0.0f, 0.0f, 0.0f, h * 1.7320508f};
    // Each face: normal axis, the two in-plane axes.
    struct stFace {
        float n[3];
        float u[3];
        float v[3];
    };
    // In each row u cross v equals n, so the corner order runs counter-clockwise seen from
    // outside, which GL treats as front-facing by default. Swapping u and v would turn that face
    // inwards.
    stFace const faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    float const corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int f = 0; f < 6; ++f) {
        // Taken before the face's vertices are added. Faces share no vertices, as each needs its
        // own normals, so face 2 starts at 8 and is indexed 8, 9, 10, 8, 10, 11.
        uint16_t const base = static_cast<uint16_t>(mesh.positions.size() / 3);
        for (auto const& corner : corners) {
            for (int k = 0; k < 3; ++k) {
                // For the first face, corner (-1, -1) gives h * (1, -1, 1), with texture
                // coordinates (0, 0).
                mesh.positions.push_back(h * (faces[f].n[k] + corner[0] * faces[f].u[k] + corner[1] * faces[f].v[k]));
                mesh.normals.push_back(faces[f].n[k]);
            }
            mesh.colours.insert(mesh.colours.end(), {1.0f, 1.0f, 1.0f, 1.0f});
            mesh.texCoords.push_back((corner[0] + 1.0f) * 0.5f);
            mesh.texCoords.push_back((corner[1] + 1.0f) * 0.5f);
        }
        for (uint16_t const i : {0, 1, 2, 0, 2, 3}) {
            mesh.indices.push_back(static_cast<uint16_t>(base + i));
        }
    }
    return mesh;
}

}  // namespace nsToolkit
