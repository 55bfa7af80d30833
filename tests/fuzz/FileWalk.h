/*
 * Folds the values reachable from an accepted model, motion or image into a 32-bit hash, so that
 * reading them exercises the offsets and counts the loaders let through. Models and motions share
 * one path: the input is copied, loaded into a pool under a fixed path, read through a handle by a
 * root walker, and then freed. Images skip the pool and are parsed and read straight from the
 * caller's bytes. The hash is threaded through the helpers by value, and callers that pass no
 * output pointer get only the verdict.
 */
#pragma once

#include "draw/clKITEXDDS.h"
#include "draw/clModel.h"
#include "draw/clModelFileCheck.h"
#include "draw/clMotion.h"

#include <cstdint>
#include <cstring>
#include <memory>

// Reads every field a loader hands to the renderer from one input, the way the fuzz targets and
// the corpus regression test drive the loaders. Each returns whether the loader accepted the input.
namespace nsFileWalk {

// Hashes the bit pattern rather than the number, so NaNs and negative zero need no special case.
// From hash 1, the value 1.0f (0x3F800000) gives 31 + 0x3F800000 = 0x3F80001F; overflow wraps,
// being unsigned.
inline uint32_t Mix(uint32_t hash, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return hash * 31u + bits;
}

inline uint32_t Touch(uint32_t hash, teFileArray<float> const& array) {
    for (uint32_t i = 0; i < array.size(); ++i) {
        hash = Mix(hash, array[i]);
    }
    return hash;
}

inline uint32_t Touch(uint32_t hash, teFileArray<uint16_t> const& array) {
    for (uint32_t i = 0; i < array.size(); ++i) {
        hash = hash * 31u + array[i];
    }
    return hash;
}

inline uint32_t WalkNode(MDLNode const& node, uint32_t hash) {
    // One component of each vector is enough to make the accessor read the node's memory.
    hash = Mix(hash, node.scale().x + node.rotation().y + node.translation().z + node.boundRadius() +
                         node.bindRotation().x);
    for (uint32_t m = 0; m < node.meshCount(); ++m) {
        MDLMesh const mesh = node.mesh(m);
        hash = Touch(hash, mesh.positions());
        hash = Touch(hash, mesh.normals());
        hash = Touch(hash, mesh.colours());
        hash = Touch(hash, mesh.texCoords());
        hash = Touch(hash, mesh.texCoords2());
        hash = Touch(hash, mesh.indices());
        hash = Touch(hash, mesh.weights());
        hash += static_cast<uint32_t>(mesh.materialIndex()) + mesh.boneMask();
    }
    // Depth first, with no visited set: the recursion ends only at nodes without children, so an
    // accepted hierarchy must be free of cycles.
    for (uint32_t c = 0; c < node.childCount(); ++c) {
        hash = WalkNode(node.child(c), hash);
    }
    return hash;
}

// A model may leave a texture or a named node without a name (offset 0): it has length 0 here.
inline size_t NameLength(char const* name) {
    return name == nullptr ? 0 : std::strlen(name);
}

inline uint32_t WalkModelRoot(MDLRoot const& root) {
    uint32_t hash = 0;
    for (int32_t i = 0; i < root.materialCount(); ++i) {
        MDLMaterial const material = root.material(i);
        hash = Mix(hash, material.shininess() + material.animation().uSpeed + material.diffuse().x);
        hash += static_cast<uint32_t>(material.textureIndex(MDLMaterial::TEX_COLOR_MAP));
    }
    for (int32_t i = 0; i < root.textureCount(); ++i) {
        hash += static_cast<uint32_t>(NameLength(root.textureName(i)));
    }
    for (int32_t i = 0; i < root.namedNodeCount(); ++i) {
        hash += static_cast<uint32_t>(NameLength(root.namedNode(i).name)) + root.namedNode(i).node.offset();
    }
    for (int32_t i = 0; i < root.namedNode2Count(); ++i) {
        hash += static_cast<uint32_t>(NameLength(root.namedNode2(i).name));
    }
    for (int32_t i = 0; i < root.boneLinkCount(); ++i) {
        hash += root.boneLink(i).boneNode.offset() + static_cast<uint32_t>(root.boneLink(i).boneIndex);
    }
    for (uint32_t i = 0; i < root.topNodeCount(); ++i) {
        hash = WalkNode(root.topNode(i), hash);
    }
    return hash;
}

inline uint32_t WalkMotionRoot(MTNRoot const& root) {
    uint32_t hash = 0;
    for (int32_t t = 0; t < root.trackCount(); ++t) {
        stMTNTrack const track = root.track(t);
        hash += static_cast<uint32_t>(std::strlen(track.name));
        for (int c = 0; c < MTNNode::COMPONENTS; ++c) {
            hash = Mix(hash, track.node.baseValue(c));
            MTNChannel const channel = track.node.channel(c);
            if (channel) {
                hash = Touch(hash, channel.keys());
                // Reads the far corner of the key values: 5 keys of 3 values give keyValue(4, 2).
                // Both counts must be at least 1, or the subtraction leaves the valid range.
                hash = Mix(hash, channel.keyValue(channel.keyCount() - 1, channel.valuesPerKey() - 1));
            }
        }
    }
    return hash;
}

// Through the pool as the file cache enters a buffer, then through a handle.
template <typename Handle, typename Root>
bool WalkPooled(uint8_t const* data, size_t size, uint32_t (*walk)(Root const&), uint32_t& hash) {
    if (size > clModelFileCheck::MAX_FILE_SIZE) {
        return false;
    }
    // The extra byte stays uninitialised and is not counted in the size passed to load.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size + 1]);
    // An empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size > 0) {
        std::memcpy(buffer.get(), data, size);
    }
    char const* const path = "fuzz/input.bin";
    if (!Handle::load(path, buffer, static_cast<uint32_t>(size))) {
        return false;
    }
    {
        // The inner scope destroys the handle before the path is freed below. A null root adds
        // nothing to the hash, yet the input still counts as accepted.
        Handle const handle(path);
        Root const root = handle.getRoot();
        if (root) {
            hash += walk(root);
        }
    }
    Handle::free(path);
    return true;
}

// The hash is written even on refusal, as 0, whereas WalkDDS leaves the output untouched when it
// refuses.
inline bool WalkModelFile(uint8_t const* data, size_t size, uint32_t* hashOut = nullptr) {
    uint32_t hash = 0;
    bool const accepted = WalkPooled<clModel, MDLRoot>(data, size, WalkModelRoot, hash);
    if (hashOut) {
        *hashOut = hash;
    }
    return accepted;
}

inline bool WalkMotionFile(uint8_t const* data, size_t size, uint32_t* hashOut = nullptr) {
    uint32_t hash = 0;
    bool const accepted = WalkPooled<clMotion, MTNRoot>(data, size, WalkMotionRoot, hash);
    if (hashOut) {
        *hashOut = hash;
    }
    return accepted;
}

// Parses an image and reads the first and last byte of every level of every face.
inline bool WalkDDS(uint8_t const* data, size_t size, uint32_t* hashOut = nullptr) {
    clKITEXDDS image;
    if (size > clKITEXDDS::POOL_SIZE || image.parse(data, static_cast<uint32_t>(size)) != enDDSError::NONE) {
        return false;
    }
    uint32_t hash = 0;
    uint64_t const faceSize = image.faceSize();
    for (int face = 0; face < image.faceCount(); ++face) {
        // Faces lie one after another behind the header, so face 2 starts at HEADER_SIZE + 2 *
        // faceSize; 64-bit arithmetic keeps the product from wrapping at 32 bits.
        uint64_t offset = clKITEXDDS::HEADER_SIZE + faceSize * static_cast<uint64_t>(face);
        for (int level = 0; level < image.mipCount; ++level) {
            uint64_t const bytes = image.levelSize(level);
            // For an empty level, offset + bytes - 1 would point just before the level.
            if (bytes > 0) {
                hash += data[offset] + data[offset + bytes - 1];
            }
            offset += image.levelStride(level);
        }
    }
    if (hashOut) {
        *hashOut = hash;
    }
    return true;
}

}  // namespace nsFileWalk
