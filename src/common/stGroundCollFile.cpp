/*
 * Reads single faces and block walls out of a ground-collision file held in memory, decoding
 * afresh on each call. Each reader asks Element for the record's byte offset, then picks the
 * fields out through a clByteView over the whole file. A bad index or a record reaching past the
 * file's end gives false and leaves the caller's output untouched.
 */
#include "common/stGroundCollFile.h"

#include "common/clByteView.h"

namespace {

// The bytes of element `index` of an array of `size`-byte records at `base`, when they lie inside
// the file.
bool Element(stGroundCollFile const& file, uint32_t base, int32_t count, int32_t index,
             std::size_t size, uint32_t* at) {
    if (index < 0 || index >= count) {
        return false;
    }
    // Summed in 64 bits so that a large base or index cannot wrap round and pass the test below.
    // Face 3 of an array at 1000 starts at 1000 + 3 * 112 = 1336, so the file needs at least 1448
    // bytes.
    uint64_t const offset = static_cast<uint64_t>(base) + static_cast<uint64_t>(index) * size;
    if (offset + size > file.size) {
        return false;
    }
    *at = static_cast<uint32_t>(offset);
    return true;
}

stVector3 Vector(clByteView const& bytes, uint32_t at) {
    return {bytes.f32(at), bytes.f32(at + 4), bytes.f32(at + 8)};
}

// The bounding rectangle that leads faces and block walls: x min, z min, x max, z max.
void Rect(clByteView const& bytes, uint32_t at, float* xMin, float* zMin, float* xMax, float* zMax) {
    *xMin = bytes.f32(at);
    *zMin = bytes.f32(at + 4);
    *xMax = bytes.f32(at + 8);
    *zMax = bytes.f32(at + 12);
}

}  // namespace

bool stGroundCollFile::faceBounds(stGroundColl const& cell, int32_t index, float out[4]) const {
    uint32_t at = 0;
    if (!Element(*this, cell.faces, cell.faceCount, index, FACE_SIZE, &at)) {
        return false;
    }
    clByteView const bytes(data, static_cast<uint32_t>(size));
    Rect(bytes, at, &out[0], &out[1], &out[2], &out[3]);
    return true;
}

bool stGroundCollFile::face(stGroundColl const& cell, int32_t index, stGroundCollPlane* out) const {
    uint32_t at = 0;
    if (!Element(*this, cell.faces, cell.faceCount, index, FACE_SIZE, &at)) {
        return false;
    }
    clByteView const bytes(data, static_cast<uint32_t>(size));
    Rect(bytes, at, &out->xMin, &out->zMin, &out->xMax, &out->zMax);
    // Vertices start at bytes 16, 28 and 40 of the record and edges at 52, 64 and 76, ending at 88
    // where the wall bits follow.
    for (uint32_t j = 0; j < 3; ++j) {
        out->vertex[j] = Vector(bytes, at + 16 + 12 * j);
        out->edge[j] = Vector(bytes, at + 52 + 12 * j);
    }
    out->wallEdges = bytes.u32(at + 88);
    out->attribute = bytes.i32(at + 92);
    out->a = bytes.f32(at + 96);
    out->b = bytes.f32(at + 100);
    out->c = bytes.f32(at + 104);
    out->d = bytes.f32(at + 108);
    return true;
}

bool stGroundCollFile::wall(stGroundColl const& cell, int32_t index, stGroundCollWall* out) const {
    uint32_t at = 0;
    if (!Element(*this, cell.walls, cell.wallCount, index, WALL_SIZE, &at)) {
        return false;
    }
    clByteView const bytes(data, static_cast<uint32_t>(size));
    Rect(bytes, at, &out->xMin, &out->zMin, &out->xMax, &out->zMax);
    out->line = {bytes.f32(at + 16), bytes.f32(at + 20), bytes.f32(at + 24), bytes.f32(at + 28)};
    return true;
}
