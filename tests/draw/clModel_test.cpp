/*
 * Runs the model format and the model pool through GoogleTest. Bytes come from
 * nsToolkit::WriteModel or are laid out by hand; clModelFileCheck::CheckModel judges them, and an
 * MDLRoot, built on the same bytes and the root offset from the check, reads them back for
 * comparison. The refusal tests damage a few bytes of a good file and compare the reported error.
 * The pool tests use clModel handles and static functions that work on one shared pool, so they
 * compare counts with a starting value, or free what they loaded.
 */
#include "common/clFileCacheLookup.h"
#include "draw/clModel.h"
#include "draw/clModelFileCheck.h"

#include "ModelFileFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

using namespace nsModelFixtures;
using nsToolkit::stMaterialDesc;
using nsToolkit::stMeshDesc;
using nsToolkit::stNodeDesc;

namespace {

// Built from the string's own pointer and length, so the string has to stay alive and unresized
// while the view, or a root made from it, is being read.
clByteView View(std::string const& bytes) {
    return clByteView(reinterpret_cast<uint8_t const*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

// Uses EXPECT because a GoogleTest ASSERT can't be used in a function that returns a value. A
// refused file is therefore reported, but a root is still built from check.root, and callers that
// go on reading it assert on it first where that matters.
MDLRoot RootOf(std::string const& bytes) {
    stModelFileCheck const check = clModelFileCheck::CheckModel(View(bytes));
    EXPECT_TRUE(check.accepted) << clModelFileCheck::ErrorText(check.error);
    return MDLRoot(View(bytes), check.root);
}

// The size assertion comes first because the loop runs over actual and indexes expected with the
// same i. ASSERT leaves just this helper: the calling test carries on after the failure, and what
// tells the arrays apart in the log.
void ExpectFloats(std::vector<float> const& expected, teFileArray<float> const& actual, char const* what) {
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (uint32_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(expected[i], actual[i]) << what << " " << i;
    }
}

// The description holds flat arrays while the file stores counts, so the counts are derived here:
// 36 indices make 12 triangles, and 72 position floats make 24 vertices.
void ExpectMesh(stMeshDesc const& expected, MDLMesh const& mesh) {
    ASSERT_TRUE(mesh);
    EXPECT_EQ(static_cast<int32_t>(expected.indices.size() / 3), mesh.triangleCount());
    EXPECT_EQ(expected.materialIndex, mesh.materialIndex());
    EXPECT_EQ(expected.bound[0], mesh.boundX());
    EXPECT_EQ(expected.bound[3], mesh.boundRadius());
    EXPECT_EQ(static_cast<int32_t>(expected.positions.size() / 3), mesh.vertexCount());
    ExpectFloats(expected.positions, mesh.positions(), "positions");
    ExpectFloats(expected.normals, mesh.normals(), "normals");
    ExpectFloats(expected.colours, mesh.colours(), "colours");
    ExpectFloats(expected.texCoords, mesh.texCoords(), "texCoords");
    ExpectFloats(expected.texCoords2, mesh.texCoords2(), "texCoords2");
    // The description has no flag for this block: it is expected exactly when second texture
    // coordinates were given. Block 48 has a field of its own in the description.
    EXPECT_EQ(!expected.texCoords2.empty(), mesh.hasBlock52());
    EXPECT_EQ(expected.block48, mesh.hasBlock48());
    teFileArray<uint16_t> const indices = mesh.indices();
    ASSERT_EQ(expected.indices.size(), indices.size());
    for (uint32_t i = 0; i < indices.size(); ++i) {
        EXPECT_EQ(expected.indices[i], indices[i]);
    }
    EXPECT_EQ(expected.boneCount, mesh.boneCount());
    EXPECT_EQ(expected.boneMask, mesh.boneMask());
    ExpectFloats(expected.weights, mesh.weights(), "weights");
}

// Walks the description and the file side by side, recursing through the children. Meshes and
// children are matched by position, so the writer has to keep their order. Each count is asserted
// before its loop because the index is also used on the description's vectors.
void ExpectNode(stNodeDesc const& expected, MDLNode const& node) {
    ASSERT_TRUE(node);
    EXPECT_EQ(expected.flag, node.nodeFlag());
    // One component is compared per vector, x, y and z in turn, so this block alone does not prove
    // that the other two components of each vector were kept.
    EXPECT_EQ(expected.scale[0], node.scale().x);
    EXPECT_EQ(expected.rotation[1], node.rotation().y);
    EXPECT_EQ(expected.translation[2], node.translation().z);
    EXPECT_EQ(expected.boundRadius, node.boundRadius());
    EXPECT_EQ(expected.bindTranslation[0], node.bindTranslation().x);
    EXPECT_EQ(expected.bindScale[2], node.bindScale().z);
    ASSERT_EQ(expected.meshes.size(), node.meshCount());
    for (uint32_t i = 0; i < node.meshCount(); ++i) {
        ExpectMesh(expected.meshes[i], node.mesh(i));
    }
    ASSERT_EQ(expected.children.size(), node.childCount());
    for (uint32_t i = 0; i < node.childCount(); ++i) {
        ExpectNode(expected.children[i], node.child(i));
    }
}

// The description keeps the switches as numbers and the reader returns bool, hence the comparisons
// with 0. Blending is the exception: blendByte gives the stored number, which is compared
// unconverted.
void ExpectMaterial(stMaterialDesc const& expected, MDLMaterial const& material) {
    ASSERT_TRUE(material);
    EXPECT_EQ(expected.flags, material.flags());
    EXPECT_EQ(expected.cullOn != 0, material.cullOn());
    EXPECT_EQ(expected.cullFace, material.cullFace());
    EXPECT_EQ(expected.alphaTestOn != 0, material.alphaTestOn());
    EXPECT_EQ(expected.alphaFunc, material.alphaFunc());
    EXPECT_EQ(expected.alphaRef, material.alphaRef());
    EXPECT_EQ(expected.blendOn, material.blendByte());
    EXPECT_EQ(expected.blendSrc, material.blendSrc());
    EXPECT_EQ(expected.blendDst, material.blendDst());
    EXPECT_EQ(expected.depthTest != 0, material.depthTest());
    EXPECT_EQ(expected.depthWrite != 0, material.depthWrite());
    EXPECT_EQ(expected.lit != 0, material.lit());
    EXPECT_EQ(expected.ambient[3], material.ambient().w);
    EXPECT_EQ(expected.diffuse[1], material.diffuse().y);
    EXPECT_EQ(expected.specular[0], material.specular().x);
    EXPECT_EQ(expected.emission[2], material.emission().z);
    EXPECT_EQ(expected.shininess, material.shininess());
    EXPECT_EQ(expected.hasAnimation, material.hasAnimation());
    // The animation may be asked for even when the material has none. All four of its values must
    // then read as zero, whatever speeds the description carries.
    stMDLMaterialAnimation const animation = material.animation();
    EXPECT_EQ(expected.hasAnimation ? expected.uSpeed : 0.0f, animation.uSpeed);
    EXPECT_EQ(expected.hasAnimation ? expected.vSpeed : 0.0f, animation.vSpeed);
    EXPECT_EQ(expected.hasAnimation ? expected.stepCount : 0, animation.stepCount);
    EXPECT_EQ(expected.hasAnimation ? expected.stepRate : 0.0f, animation.stepRate);
    // Compares the texture index of each slot, including slots without a texture, so the value
    // that marks an empty slot has to survive writing and reading too.
    for (int t = 0; t < MDLMaterial::TEX_COUNT; ++t) {
        EXPECT_EQ(expected.textures[t], material.textureIndex(static_cast<MDLMaterial::enTexture>(t)));
    }
}

// A model file with one node and one mesh whose fields the bad-input cases below break.
struct stBrokenCase {
    char const* name;
    // Receives a copy of the good bytes to damage, and a root over the undamaged ones. Offsets
    // looked up through the root therefore stay right while the copy is being changed.
    std::function<void(std::string&, MDLRoot const&)> breakIt;
    enModelFileError error;
};

// Stands in for the file cache with a single entry. Paths match by exact text, and another path
// yields a default-constructed view. The view returned for a match points into bytes, so the
// object must outlive its use.
class clFakeFileCache final : public clFileCacheLookup {
public:
    std::string path;
    std::string bytes;
    bool isLoad(char const* p) const override { return path == p; }
    clByteView getData(char const* p) const override { return path == p ? View(bytes) : clByteView(); }
};

}  // namespace

TEST(ModelFile, WrittenModelReadsBackFieldForField) {
    nsToolkit::stModelDesc const desc = RichModel();
    std::string const bytes = nsToolkit::WriteModel(desc);
    MDLRoot const root = RootOf(bytes);
    ASSERT_TRUE(root);

    ASSERT_EQ(2, root.materialCount());
    ExpectMaterial(desc.materials[0], root.material(0));
    ExpectMaterial(desc.materials[1], root.material(1));
    // An index one past the end and a negative index both have to give a null material instead of
    // reading outside the table.
    EXPECT_FALSE(root.material(2));
    EXPECT_FALSE(root.material(-1));

    ASSERT_EQ(2, root.textureCount());
    EXPECT_STREQ("body_diffuse.dds", root.textureName(0));
    EXPECT_STREQ("glow.dds", root.textureName(1));
    EXPECT_EQ(nullptr, root.textureName(2));

    ASSERT_EQ(2u, root.topNodeCount());
    ExpectNode(desc.topNodes[0], root.topNode(0));
    ExpectNode(desc.topNodes[1], root.topNode(1));

    // Named nodes in tree order; only those marked for motions in the second table.
    ASSERT_EQ(4, root.namedNodeCount());
    EXPECT_STREQ("car.body", root.namedNode(0).name);
    // Compares the named entry with the node reached through the tree: both have to lead to the
    // same record, not to two records with equal contents.
    EXPECT_EQ(root.topNode(0), root.namedNode(0).node);
    EXPECT_STREQ("car.wheel_fl", root.namedNode(1).name);
    EXPECT_EQ(root.topNode(0).child(0), root.namedNode(1).node);
    EXPECT_STREQ("hub", root.namedNode(2).name);
    EXPECT_EQ(root.topNode(0).child(0).child(0), root.namedNode(2).node);
    EXPECT_STREQ("shadow", root.namedNode(3).name);
    // The second table has its own numbering: car.wheel_fl is entry 1 in both tables here, but
    // each table is indexed separately and must lead to the same node.
    ASSERT_EQ(2, root.namedNode2Count());
    EXPECT_STREQ("car.wheel_fl", root.namedNode2(1).name);
    EXPECT_EQ(root.namedNode(1).node, root.namedNode2(1).node);

    ASSERT_EQ(2, root.boneLinkCount());
    EXPECT_EQ(root.topNode(0), root.boneLink(0).skinnedNode);
    EXPECT_EQ(root.topNode(0).child(0), root.boneLink(0).boneNode);
    EXPECT_EQ(0, root.boneLink(0).boneIndex);
    // The second link has one node in both roles, as skinned node and as bone. Its boneIndex is 2
    // although it is link 1, so the index is a stored value and can't be taken from the position
    // in the table.
    EXPECT_EQ(root.boneLink(1).skinnedNode, root.boneLink(1).boneNode);
    EXPECT_EQ(2, root.boneLink(1).boneIndex);
}

// A small model laid out byte by byte from the format's offsets, not by the writer, so that the
// writer and the reader cannot agree on a mistake. Records sit at these places:
//   0 head, 12 root, 56 material (180 bytes), 236 texture table, 240 first named-node table,
//   248 top-node list, 256 node (100 bytes), 356 mesh list, 364 mesh (76 bytes),
//   440 positions (9 floats), 476 texture coordinates (6 floats), 500 indices (3 x 16 bits),
//   508 "road.dds", 517 "body".
std::string HandAssembledModel() {
    // 522 is the end of the last string, 517 + 5. The zero fill matters: fields that are not
    // written below stay 0, which gives absent blocks, list terminators and a bone count of 0.
    std::string bytes(522, '\0');
    // Writes the low byte first whatever the host's byte order: 0x0405 would be stored as 05 04.
    auto put16 = [&bytes](uint32_t at, uint16_t value) {
        bytes[at] = static_cast<char>(value & 0xFF);
        bytes[at + 1] = static_cast<char>(value >> 8);
    };
    // Copies the bits of each float into an integer, so no numeric conversion takes place, then
    // stores it with Put32. The values land in consecutive words starting at the given offset.
    auto putF = [&bytes](uint32_t at, std::initializer_list<float> values) {
        for (float const value : values) {
            uint32_t word = 0;
            std::memcpy(&word, &value, 4);
            Put32(bytes, at, word);
            at += 4;
        }
    };
    bytes.replace(0, 4, "BIKE");
    put16(4, 0);  // a model
    put16(6, 1);
    Put32(bytes, 8, 12);
    // Root: one material, one texture, one named node, the top-node list, no bones.
    Put32(bytes, 12 + 0, 1);
    // Here the root is pairs of a count and a table offset: one material at 56, one texture entry
    // at 236, one named node at 240. The top-node list at 248 has no count, as it ends with a 0
    // entry.
    Put32(bytes, 12 + 4, 56);
    Put32(bytes, 12 + 8, 1);
    Put32(bytes, 12 + 12, 236);
    Put32(bytes, 12 + 16, 1);
    Put32(bytes, 12 + 20, 240);
    Put32(bytes, 12 + 24, 248);
    // Material.
    bytes[56 + 0] = 0x01;               // translucent
    Put32(bytes, 56 + 4, 1);            // culling on
    Put32(bytes, 56 + 8, 0x0405);       // GL_BACK
    Put32(bytes, 56 + 12, 1);           // alpha test on
    Put32(bytes, 56 + 16, 0x0204);      // GL_GREATER
    putF(56 + 20, {0.5f});
    Put32(bytes, 56 + 24, 1);           // blending on
    Put32(bytes, 56 + 28, 0x0302);      // GL_SRC_ALPHA
    Put32(bytes, 56 + 32, 0x0303);      // GL_ONE_MINUS_SRC_ALPHA
    bytes[56 + 36] = 1;                 // depth test
    bytes[56 + 37] = 0;                 // no depth write
    bytes[56 + 38] = 1;                 // lit
    // Eight floats in a row fill two colours: the first four cover bytes 96 to 111 and the next
    // four 112 to 127. That is why the test finds 0.3 in ambient z and 0.8 in diffuse w.
    putF(56 + 40, {0.1f, 0.2f, 0.3f, 1.0f, 0.5f, 0.6f, 0.7f, 0.8f});  // ambient, diffuse
    putF(56 + 104, {16.0f});
    put16(56 + 168, 0);                 // diffuse texture 0
    // Five more 16-bit slots follow the one at 168. They have to be set explicitly, because the
    // zero fill would make each of them refer to texture 0, which is a valid index.
    for (uint32_t slot = 170; slot <= 178; slot += 2) {
        put16(56 + slot, 0xFFFF);       // -1: none
    }
    Put32(bytes, 236, 508);             // texture name
    // One entry takes 8 bytes, the name offset followed by the node offset, so this table ends at
    // 248, where the top-node list begins.
    Put32(bytes, 240, 517);             // named node: name, node
    Put32(bytes, 244, 256);
    Put32(bytes, 248, 256);             // top-node list, ended by 0 at 252
    // Node.
    Put32(bytes, 256 + 0, 1);
    // Nine floats from 260 to 295: scale 1, 2, 3, then rotation 0, 0.5, 0, then translation 10,
    // 20, 30. Neighbouring values mostly differ, so a reader that is off by one word shows up in
    // the test.
    putF(256 + 4, {1.0f, 2.0f, 3.0f, 0.0f, 0.5f, 0.0f, 10.0f, 20.0f, 30.0f});
    putF(256 + 52, {5.0f});
    Put32(bytes, 256 + 56, 356);        // mesh list; no children at 60
    // These nine floats run from 320 to 355 and so end exactly where the mesh list starts. The
    // last three are the bind translation, whose z the test expects to be 6.
    putF(256 + 64, {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 4.0f, 5.0f, 6.0f});
    Put32(bytes, 356, 364);             // mesh list, ended by 0 at 360
    // Mesh: one triangle of material 0 with positions, coordinates and indices.
    Put32(bytes, 364 + 4, 1);
    Put32(bytes, 364 + 8, 0);
    putF(364 + 24, {2.0f});
    Put32(bytes, 364 + 28, 3);
    Put32(bytes, 364 + 32, 440);
    // The words at +36 and +40, between the positions and the texture coordinates, stay 0. The
    // test expects normals and colours to come back with size 0.
    Put32(bytes, 364 + 44, 476);
    Put32(bytes, 364 + 60, 500);
    putF(440, {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f});
    putF(476, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
    put16(500, 0);
    // The order 0, 2, 1 differs from plain counting, so indices that were made up or read in the
    // wrong order would not pass.
    put16(502, 2);
    put16(504, 1);
    // The lengths are given explicitly so that the terminating zero is part of each string. Nine
    // bytes replace nine, and five replace five; another length would resize the file and move
    // what follows.
    bytes.replace(508, 9, std::string("road.dds\0", 9));
    bytes.replace(517, 5, std::string("body\0", 5));
    return bytes;
}

// The expected values are repeated as literals instead of being taken from a description, so a
// change to the layout above has to be made here as well.
TEST(ModelFile, AHandAssembledFileReadsAsLaidOut) {
    std::string const bytes = HandAssembledModel();
    MDLRoot const root = RootOf(bytes);
    ASSERT_TRUE(root);

    ASSERT_EQ(1, root.materialCount());
    MDLMaterial const material = root.material(0);
    EXPECT_EQ(0x01, material.flags());
    EXPECT_TRUE(material.cullOn());
    EXPECT_EQ(0x0405u, material.cullFace());
    EXPECT_TRUE(material.alphaTestOn());
    EXPECT_EQ(0x0204u, material.alphaFunc());
    EXPECT_EQ(0.5f, material.alphaRef());
    EXPECT_TRUE(material.blendOn());
    EXPECT_EQ(0x0302u, material.blendSrc());
    EXPECT_EQ(0x0303u, material.blendDst());
    EXPECT_TRUE(material.depthTest());
    EXPECT_FALSE(material.depthWrite());
    EXPECT_TRUE(material.lit());
    EXPECT_EQ(0.3f, material.ambient().z);
    EXPECT_EQ(0.8f, material.diffuse().w);
    EXPECT_EQ(16.0f, material.shininess());
    EXPECT_FALSE(material.hasAnimation());
    EXPECT_EQ(0, material.textureIndex(static_cast<MDLMaterial::enTexture>(0)));
    // The stored 0xFFFF has to come back as signed -1; read as unsigned it would be 65535 and look
    // like a texture index.
    EXPECT_EQ(-1, material.textureIndex(static_cast<MDLMaterial::enTexture>(1)));

    ASSERT_EQ(1, root.textureCount());
    EXPECT_STREQ("road.dds", root.textureName(0));
    ASSERT_EQ(1, root.namedNodeCount());
    EXPECT_STREQ("body", root.namedNode(0).name);
    EXPECT_EQ(0, root.boneLinkCount());

    ASSERT_EQ(1u, root.topNodeCount());
    MDLNode const node = root.topNode(0);
    // The named-node table and the top-node list both hold offset 256, so they must give equal
    // nodes.
    EXPECT_EQ(node, root.namedNode(0).node);
    EXPECT_EQ(1u, node.nodeFlag());
    EXPECT_EQ(2.0f, node.scale().y);
    EXPECT_EQ(0.5f, node.rotation().y);
    EXPECT_EQ(30.0f, node.translation().z);
    EXPECT_EQ(5.0f, node.boundRadius());
    EXPECT_EQ(6.0f, node.bindTranslation().z);
    EXPECT_EQ(0u, node.childCount());
    ASSERT_EQ(1u, node.meshCount());

    MDLMesh const mesh = node.mesh(0);
    EXPECT_EQ(1, mesh.triangleCount());
    EXPECT_EQ(0, mesh.materialIndex());
    EXPECT_EQ(2.0f, mesh.boundRadius());
    EXPECT_EQ(3, mesh.vertexCount());
    ExpectFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, mesh.positions(), "positions");
    ExpectFloats({0, 0, 1, 0, 0, 1}, mesh.texCoords(), "texCoords");
    EXPECT_EQ(0u, mesh.normals().size());
    EXPECT_EQ(0u, mesh.colours().size());
    EXPECT_FALSE(mesh.hasBlock48());
    EXPECT_FALSE(mesh.hasBlock52());
    teFileArray<uint16_t> const indices = mesh.indices();
    ASSERT_EQ(3u, indices.size());
    EXPECT_EQ(2, indices[1]);
    EXPECT_EQ(1, indices[2]);
    EXPECT_EQ(0, mesh.boneCount());

    // The pool takes the same file from disk.
    TempDir dir;
    // The bytes now go through a real file and a clModel handle instead of a view on the string,
    // and should yield the same single triangle: 3 indices divided by 3.
    std::string const path = dir.file("hand.bin");
    WriteBytes(path, bytes);
    clModel const model(path.c_str());
    ASSERT_TRUE(model.getRoot());
    EXPECT_EQ(1u, model.getRoot().topNode(0).mesh(0).indices().size() / 3);
}

TEST(ModelFile, EmptyListsAndZeroOffsetsMeanNone) {
    nsToolkit::stModelDesc desc;
    desc.topNodes.resize(1);  // a leaf without meshes: both list offsets 0
    std::string bytes = nsToolkit::WriteModel(desc);
    MDLRoot root = RootOf(bytes);
    ASSERT_EQ(1u, root.topNodeCount());
    EXPECT_EQ(0u, root.topNode(0).meshCount());
    EXPECT_EQ(0u, root.topNode(0).childCount());
    EXPECT_EQ(0, root.materialCount());
    EXPECT_EQ(0, root.boneLinkCount());

    // A list whose first entry is 0 is empty as well.
    uint32_t const top = root.topNodeListOffset();
    Put32(bytes, top, 0);
    root = RootOf(bytes);
    EXPECT_EQ(0u, root.topNodeCount());
}

// Cuts the file at each length from 0 up to one byte less than the whole. That a single missing
// byte is enough for a refusal means the last byte of a written file has to belong to something
// the check covers.
TEST(ModelFile, EveryProperPrefixOfAFileIsRefused) {
    std::string const bytes = nsToolkit::WriteModel(RichModel());
    for (size_t length = 0; length < bytes.size(); ++length) {
        // The substring is a temporary that lives until the end of this statement. That is long
        // enough for the check, but the view must not be kept beyond it.
        stModelFileCheck const check = clModelFileCheck::CheckModel(View(bytes.substr(0, length)));
        ASSERT_FALSE(check.accepted) << "prefix of " << length << " bytes";
        // Below 12 bytes, the size of the head, the error has to be TOO_SHORT. From 12 on the
        // expected value is the reported error itself, so any reason is accepted and the refusal
        // above is what counts.
        EXPECT_EQ(length < 12 ? enModelFileError::TOO_SHORT : check.error, check.error);
    }
}

// The base model has a parent and a child with a mesh each, so that a record can be redirected to
// one that is already in use. Each case damages a fresh copy and names the error it must produce.
TEST(ModelFile, BrokenOffsetsCountsAndSharedRecordsAreRefused) {
    nsToolkit::stModelDesc desc;
    desc.materials.resize(1);
    desc.textures = {"a.dds"};
    stNodeDesc node;
    node.name = "n";
    node.meshes.push_back(nsToolkit::MakeCubeMesh(1.0f, 0));
    stNodeDesc child;
    child.meshes.push_back(nsToolkit::MakeCubeMesh(1.0f, 0));
    node.children.push_back(child);
    desc.topNodes = {node};
    std::string const good = nsToolkit::WriteModel(desc);
    uint32_t const size = static_cast<uint32_t>(good.size());

    // Offsets are chosen relative to the file size: size - 20 leaves 20 bytes, too few for a root,
    // and size - 50 too few for a 100-byte node. Some counts are picked for their arithmetic:
    // 0x40000000 triangles of three 16-bit indices need 0x180000000 bytes, which a 32-bit product
    // would cut to 0x80000000. In the list without terminator the last word of the file is made
    // non-zero, so no room is left for the closing 0.
    std::vector<stBrokenCase> const cases = {
        {"root past the end", [&](std::string& b, MDLRoot const&) { Put32(b, 8, size); }, enModelFileError::BAD_RECORD},
        {"root straddling the end", [&](std::string& b, MDLRoot const&) { Put32(b, 8, size - 20); },
         enModelFileError::BAD_RECORD},
        {"negative material count", [](std::string& b, MDLRoot const& r) { Put32(b, r.offset(), 0xFFFFFFFFu); },
         enModelFileError::BAD_COUNT},
        {"huge material count", [](std::string& b, MDLRoot const& r) { Put32(b, r.offset(), 0x7FFFFFFFu); },
         enModelFileError::BAD_COUNT},
        {"texture table past the end", [&](std::string& b, MDLRoot const& r) { Put32(b, r.offset() + 12, size); },
         enModelFileError::BAD_COUNT},
        {"texture name without terminator",
         [&](std::string& b, MDLRoot const& r) { Put32(b, Get32(b, r.offset() + 12), size - 1); b.back() = 'x'; },
         enModelFileError::BAD_NAME},
        {"material animation past the end",
         [&](std::string& b, MDLRoot const& r) { Put32(b, r.material(0).offset() + 156, size - 8); },
         enModelFileError::BAD_RECORD},
        {"top list without terminator",
         [&](std::string& b, MDLRoot const& r) { Put32(b, r.offset() + 24, size - 4); Put32(b, size - 4, 12); },
         enModelFileError::BAD_LIST},
        {"node past the end", [&](std::string& b, MDLRoot const& r) { Put32(b, r.topNodeListOffset(), size - 50); },
         enModelFileError::BAD_RECORD},
        {"child is its own parent",
         [](std::string& b, MDLRoot const& r) { Put32(b, r.topNode(0).childListOffset(), r.topNode(0).offset()); },
         enModelFileError::REACHED_TWICE},
        {"one mesh in two mesh lists",
         [](std::string& b, MDLRoot const& r) {
             // Overwrites the first entry of the child's mesh list with the parent's mesh. Both
             // offsets are valid by themselves; the refusal comes from reaching one record by two
             // ways.
             Put32(b, r.topNode(0).child(0).meshListOffset(), r.topNode(0).mesh(0).offset());
         },
         enModelFileError::REACHED_TWICE},
        {"negative vertex count",
         [](std::string& b, MDLRoot const& r) { Put32(b, r.topNode(0).mesh(0).offset() + 28, 0x80000000u); },
         enModelFileError::BAD_COUNT},
        {"vertex count beyond the positions",
         [](std::string& b, MDLRoot const& r) { Put32(b, r.topNode(0).mesh(0).offset() + 28, 0x10000000u); },
         enModelFileError::BAD_DATA},
        {"triangle count beyond the indices",
         [](std::string& b, MDLRoot const& r) { Put32(b, r.topNode(0).mesh(0).offset() + 4, 0x40000000u); },
         enModelFileError::BAD_DATA},
        {"index past the vertex count",
         [](std::string& b, MDLRoot const& r) {
             uint32_t const indices = Get32(b, r.topNode(0).mesh(0).offset() + 60);
             // Sets the first index to 24, low byte first. Vertices count from 0, so a mesh of 24
             // vertices ends at index 23 and this is the smallest value out of range.
             b[indices] = 24;
             b[indices + 1] = 0;
         },
         enModelFileError::BAD_INDEX},
        {"missing positions",
         [](std::string& b, MDLRoot const& r) { Put32(b, r.topNode(0).mesh(0).offset() + 32, 0); },
         enModelFileError::BAD_DATA},
        {"bones without weights",
         [](std::string& b, MDLRoot const& r) { Put32(b, r.topNode(0).mesh(0).offset() + 64, 1); },
         enModelFileError::BAD_DATA},
        {"more bones than the mask has bits",
         [](std::string& b, MDLRoot const& r) { Put32(b, r.topNode(0).mesh(0).offset() + 64, 33); },
         enModelFileError::BAD_COUNT},
        {"named node past the end",
         [&](std::string& b, MDLRoot const& r) { Put32(b, Get32(b, r.offset() + 20) + 4, size - 10); },
         enModelFileError::BAD_RECORD},
        {"bone table with a negative count",
         [](std::string& b, MDLRoot const& r) { Put32(b, r.offset() + 28, 0xFFFFFFF0u); }, enModelFileError::BAD_COUNT},
    };
    for (auto const& c : cases) {
        // Starting from the good bytes each time keeps the damage of one case out of the next. The
        // checks below are EXPECT, so a failing case is reported by name and the remaining ones
        // still run.
        std::string bytes = good;
        c.breakIt(bytes, RootOf(good));
        stModelFileCheck const check = clModelFileCheck::CheckModel(View(bytes));
        EXPECT_FALSE(check.accepted) << c.name;
        EXPECT_EQ(c.error, check.error) << c.name << ": " << clModelFileCheck::ErrorText(check.error);
    }
}

TEST(ModelFile, TreeDeeperThanTheRendererRecursesIsRefused) {
    // Builds a single line of nodes, one child per level. The pointer moves down only after the
    // vector that holds the next node has been sized, and that vector is not resized again, so it
    // stays valid.
    auto chain = [](int depth) {
        nsToolkit::stModelDesc desc;
        desc.topNodes.resize(1);
        stNodeDesc* node = &desc.topNodes[0];
        // Starts at 1 because the top node is already the first level: a depth of 3 adds two
        // children.
        for (int i = 1; i < depth; ++i) {
            node->children.resize(1);
            node = &node->children[0];
        }
        return nsToolkit::WriteModel(desc);
    };
    // The limit is inclusive: a tree of exactly MAX_TREE_DEPTH levels is accepted, and one more
    // level is refused.
    EXPECT_TRUE(clModelFileCheck::CheckModel(View(chain(clModelFileCheck::MAX_TREE_DEPTH))).accepted);
    stModelFileCheck const deep = clModelFileCheck::CheckModel(View(chain(clModelFileCheck::MAX_TREE_DEPTH + 1)));
    EXPECT_FALSE(deep.accepted);
    EXPECT_EQ(enModelFileError::TOO_DEEP, deep.error);
}

// Follows the user count through nested scopes: 1 with the first handle, 2 with the second, 1
// again when the inner one ends. When the last handle goes, the entry leaves the pool and the
// count returns to its starting value.
TEST(ModelPool, HandlesOfOnePathShareOneBufferAndCountUsers) {
    TempDir dir;
    std::string const path = dir.file("car.bin");
    WriteBytes(path, nsToolkit::WriteModel(RichModel()));
    int const before = clModel::pool().count();
    {
        clModel first(path.c_str());
        ASSERT_TRUE(first.getRoot());
        {
            clModel second(path.c_str());
            EXPECT_EQ(first.getRoot(), second.getRoot());
            // Equal data pointers show that the second handle uses the buffer already in the pool
            // and did not read the file into another one.
            EXPECT_EQ(first.getRoot().file().data(), second.getRoot().file().data());
            int const index = clModel::pool().find(path.c_str());
            ASSERT_GE(index, 0);
            EXPECT_EQ(2, clModel::pool().entry(index).users);
        }
        EXPECT_EQ(1, clModel::pool().entry(clModel::pool().find(path.c_str())).users);
        EXPECT_EQ(2, first.getRoot().materialCount());
    }
    EXPECT_EQ(-1, clModel::pool().find(path.c_str()));
    EXPECT_EQ(before, clModel::pool().count());
}

// A motion file opened as a model differs from a damaged one: it gets a pool entry and counts as
// loaded, but its root is null. Callers therefore can't take isLoaded as proof that there is a
// model to read.
TEST(ModelPool, WrongKindIsEnteredWithANullRoot) {
    TempDir dir;
    std::string const path = dir.file("motion_as_model.bin");
    WriteBytes(path, nsToolkit::WriteMotion(RichMotion()));
    clModel model(path.c_str());
    EXPECT_TRUE(model.isLoaded());
    EXPECT_FALSE(model.getRoot());
    EXPECT_GE(clModel::pool().find(path.c_str()), 0);
    EXPECT_EQ(enModelFileError::BAD_HEAD, clModel::pool().lastCheck().error);
}

namespace {

// A model with two textures and one named node, for the cases where names are absent.
std::string TwoTexturesOneNamedNode() {
    nsToolkit::stModelDesc desc;
    desc.materials.resize(1);
    desc.textures = {"a.dds", "b.dds"};
    stNodeDesc node;
    // The name is what puts the node into the named-node table; the tests below depend on that
    // table having an entry to patch.
    node.name = "n";
    node.meshes.push_back(nsToolkit::MakeCubeMesh(1.0f, 0));
    desc.topNodes = {node};
    return nsToolkit::WriteModel(desc);
}

}  // namespace

TEST(ModelFile, ATextureWithoutANameOffsetIsEnteredAsNoTexture) {
    std::string bytes = TwoTexturesOneNamedNode();
    // The word at root + 12 is the offset of the texture table, whose entries are 4-byte name
    // offsets. Clearing the first word of the table takes the name from texture 0.
    uint32_t const textureTable = Get32(bytes, RootOf(bytes).offset() + 12);
    Put32(bytes, textureTable, 0);
    stModelFileCheck const check = clModelFileCheck::CheckModel(View(bytes));
    ASSERT_TRUE(check.accepted) << clModelFileCheck::ErrorText(check.error);
    EXPECT_EQ(enModelFileError::NONE, check.error);
    EXPECT_EQ(1, check.unnamedTextures);
    EXPECT_EQ(0, check.firstUnnamedTexture);
    MDLRoot const root = RootOf(bytes);
    // The nameless texture still counts and keeps its place, so index 1 goes on meaning b.dds and
    // the texture indices in materials need no shifting.
    EXPECT_EQ(2, root.textureCount());
    EXPECT_EQ(nullptr, root.textureName(0)) << "offset 0 is the file head, never a name";
    EXPECT_STREQ("b.dds", root.textureName(1));
}

TEST(ModelFile, ANamedNodeWithoutANameOffsetMatchesNoName) {
    std::string bytes = TwoTexturesOneNamedNode();
    uint32_t const namedTable = Get32(bytes, RootOf(bytes).offset() + 20);
    // Clears just the name, the first word of the entry. The node offset in the second word is
    // untouched, so the entry still leads to its node.
    Put32(bytes, namedTable, 0);
    stModelFileCheck const check = clModelFileCheck::CheckModel(View(bytes));
    ASSERT_TRUE(check.accepted) << clModelFileCheck::ErrorText(check.error);
    MDLRoot const root = RootOf(bytes);
    ASSERT_EQ(1, root.namedNodeCount());
    EXPECT_EQ(nullptr, root.namedNode(0).name);
    EXPECT_EQ(root.topNode(0), root.namedNode(0).node);
}

namespace {

// The lines of text that contain needle.
int LinesWith(std::string const& text, std::string const& needle) {
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        n += line.find(needle) != std::string::npos ? 1 : 0;
    }
    return n;
}

}  // namespace

TEST(ModelPool, EachRefusedOrUnnamedFileLeavesOneLineNamingItAndTheReason) {
    TempDir dir;
    std::string const missing = dir.file("gone.bin");
    std::string const truncated = dir.file("cut.bin");
    std::string const unnamed = dir.file("unnamed.bin");
    std::string const bytes = nsToolkit::WriteModel(RichModel());
    WriteBytes(truncated, bytes.substr(0, bytes.size() - 1));
    std::string noName = TwoTexturesOneNamedNode();
    // Adding 4 to the table offset selects the second texture entry, which is why the log is
    // expected to name texture 1.
    Put32(noName, Get32(noName, RootOf(noName).offset() + 12) + 4, 0);
    WriteBytes(unnamed, noName);

    ::testing::internal::CaptureStderr();
    // Over three rounds the missing file is tried three times and the truncated one six times, by
    // handle and by load. Still, one log line is expected for each.
    for (int i = 0; i < 3; ++i) {
        clModel const absent(missing.c_str());
        clModel const refused(truncated.c_str());
        EXPECT_FALSE(refused.isLoaded());
        clModel::load(truncated.c_str());
    }
    {
        // The inner scope releases this handle before the path is opened again below. The file is
        // then entered a second time, and the note about its texture must not be repeated.
        clModel const first(unnamed.c_str());
        EXPECT_TRUE(first.isLoaded()) << "a texture without a name does not refuse the model";
    }
    clModel const again(unnamed.c_str());
    std::string const log = ::testing::internal::GetCapturedStderr();

    // Each file is counted twice, first by path alone and then by path with the reason. Both
    // results being 1 means that the single line naming the file is also the one that gives the
    // reason.
    EXPECT_EQ(1, LinesWith(log, missing)) << log;
    EXPECT_EQ(1, LinesWith(log, missing + ": refused: file cannot be read")) << log;
    EXPECT_EQ(1, LinesWith(log, truncated)) << log;
    EXPECT_EQ(1, LinesWith(log, "[model] " + truncated + ": refused: ")) << log;
    EXPECT_EQ(1, LinesWith(log, unnamed)) << log;
    EXPECT_EQ(1, LinesWith(log, unnamed + ": texture 1 has no name")) << log;
}

TEST(ModelPool, UnreadableOrRefusedFilesLeaveThePoolUnchanged) {
    TempDir dir;
    std::string const missing = dir.file("missing.bin");
    std::string const truncated = dir.file("truncated.bin");
    std::string const bytes = nsToolkit::WriteModel(RichModel());
    WriteBytes(truncated, bytes.substr(0, bytes.size() - 1));
    int const before = clModel::pool().count();

    clModel none(nullptr);
    EXPECT_FALSE(none.isLoaded());
    clModel absent(missing.c_str());
    EXPECT_FALSE(absent.isLoaded());
    EXPECT_FALSE(absent.getRoot());
    clModel refused(truncated.c_str());
    EXPECT_FALSE(refused.isLoaded());
    // lastCheck describes the most recent attempt, so it has to be read before the next load.
    // After the missing file is tried below, it reports UNREADABLE instead.
    EXPECT_FALSE(clModel::pool().lastCheck().accepted);
    EXPECT_EQ(0, clModel::load(truncated.c_str()));
    EXPECT_EQ(0, clModel::load(missing.c_str()));
    EXPECT_EQ(enModelFileError::UNREADABLE, clModel::pool().lastCheck().error);

    std::unique_ptr<uint8_t[]> buffer = Buffer(bytes);
    // The buffer holds the whole model, but the length passed is one byte short, which makes it a
    // truncated file. Ownership passes on success only, so after this refusal the caller still has
    // the buffer.
    EXPECT_EQ(0, clModel::load("cache/truncated.bin", buffer, static_cast<uint32_t>(bytes.size() - 1)));
    EXPECT_NE(nullptr, buffer.get()) << "a refused buffer stays with the caller";
    EXPECT_EQ(before, clModel::pool().count());
}

TEST(ModelPool, LoadedBuffersStayUntilFreedAndAreNotTakenTwice) {
    std::string const bytes = nsToolkit::WriteModel(RichModel());
    std::unique_ptr<uint8_t[]> buffer = Buffer(bytes);
    // The address is noted before load takes the buffer and leaves the caller's pointer null. It
    // later shows that the pool uses this very memory and no copy.
    uint8_t const* const raw = buffer.get();
    ASSERT_EQ(1, clModel::load("cache/car.bin", buffer, static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(nullptr, buffer.get());
    {
        clModel user("cache/car.bin");
        EXPECT_EQ(raw, user.getRoot().file().data());
    }
    EXPECT_GE(clModel::pool().find("cache/car.bin"), 0) << "entries made by load stay until free";

    std::unique_ptr<uint8_t[]> again = Buffer(bytes);
    // The path is already in the pool, so load returns 0 and leaves the new buffer with the
    // caller. The existing entry is not replaced.
    EXPECT_EQ(0, clModel::load("cache/car.bin", again, static_cast<uint32_t>(bytes.size())));
    EXPECT_NE(nullptr, again.get());
    std::unique_ptr<uint8_t[]> none;
    EXPECT_EQ(0, clModel::load("cache/other.bin", none, 10));
    EXPECT_EQ(0, clModel::load(nullptr, again, 10));

    // Unlike an entry made by a handle, this one does not go with its last user, so it has to be
    // freed by path.
    clModel::free("cache/car.bin");
    EXPECT_EQ(-1, clModel::pool().find("cache/car.bin"));
}

TEST(ModelPool, FileCacheCopyIsUsedBeforeTheDisk) {
    clFakeFileCache cache;
    cache.path = "data/model/only_in_cache.bin";
    cache.bytes = nsToolkit::WriteModel(RichModel());
    // Install returns the lookup that was active before. It is put back at the end because the
    // fake is a local object, and the installed pointer would otherwise outlive it.
    clFileCacheLookup const* const previous = clFileCacheLookup::Install(&cache);
    {
        clModel model(cache.path.c_str());
        ASSERT_TRUE(model.getRoot());
        EXPECT_NE(reinterpret_cast<uint8_t const*>(cache.bytes.data()), model.getRoot().file().data())
            << "the pool keeps a copy of the cached bytes";
        EXPECT_EQ(2, model.getRoot().materialCount());
    }
    clFileCacheLookup::Install(previous);
}

TEST(ModelPool, InitPoolReservesAndNeverShrinks) {
    clModel::initPool(256);
    // At least, not exactly, 256: the pool may already have room for more. The later request for 1
    // must leave the capacity as it is.
    EXPECT_GE(clModel::pool().capacity(), 256u);
    size_t const capacity = clModel::pool().capacity();
    clModel::initPool(1);
    EXPECT_EQ(capacity, clModel::pool().capacity());
}

TEST(ModelPool, DumpListsEveryEntryWithItsNumber) {
    TempDir dir;
    std::string const bytes = nsToolkit::WriteModel(RichModel());
    std::unique_ptr<uint8_t[]> a = Buffer(bytes);
    std::unique_ptr<uint8_t[]> b = Buffer(bytes);
    int const before = clModel::pool().count();
    ASSERT_EQ(1, clModel::load("dump/a.bin", a, static_cast<uint32_t>(bytes.size())));
    ASSERT_EQ(1, clModel::load("dump/b.bin", b, static_cast<uint32_t>(bytes.size())));
    clModel::dumpFile(dir.file("pool.txt").c_str());
    std::ifstream in(dir.file("pool.txt"));
    std::stringstream text;
    text << in.rdbuf();
    // New entries go to the end, so their numbers continue from the starting count: with an empty
    // pool the lines begin with count 0 and count 1. The text is searched for as a part of the
    // dump because other entries may be listed before it.
    std::string const expected = "count " + std::to_string(before) + " : dump/a.bin\ncount " +
                                 std::to_string(before + 1) + " : dump/b.bin\n";
    EXPECT_NE(std::string::npos, text.str().find(expected)) << text.str();
    clModel::free("dump/a.bin");
    clModel::free("dump/b.bin");
}
