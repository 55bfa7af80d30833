#pragma once

#include "common/clByteView.h"

#include <cstdint>

// What the check of a model or motion file found.
enum class enModelFileError {
    NONE,
    TOO_SHORT,       // shorter than the 12-byte head
    BAD_HEAD,        // magic, kind or version wrong: entered with a null root
    BAD_RECORD,      // a record offset points outside the file
    BAD_COUNT,       // a negative count, or a table that does not fit
    BAD_LIST,        // a zero-ended list runs off the end of the file
    BAD_NAME,        // a name offset is zero or its text has no terminator inside the file
    BAD_DATA,        // a data block does not fit its vertex, triangle, bone or key count
    BAD_INDEX,       // a triangle names a vertex the mesh does not have
    REACHED_TWICE,   // a node, mesh, track or channel is reached through two references
    TOO_DEEP,        // the node tree is deeper than the renderer's recursion allows
    TOO_LARGE,       // the file is larger than a model or motion may be
    UNREADABLE,      // the file could not be opened, sized or read in full
};

// The verdict on one file: whether the pool may take it and where its root lies (0: null root).
struct stModelFileCheck {
    bool accepted = false;
    uint32_t root = 0;
    enModelFileError error = enModelFileError::NONE;
    uint32_t at = 0;  // offset of the offending field or record
    // Texture entries with a name offset of 0: accepted, their materials go without that texture.
    int32_t unnamedTextures = 0;
    int32_t firstUnnamedTexture = -1;
};

// Checks a whole model or motion file before the pool takes it: every offset, count, list and
// name of the records that the renderer reads, and that the node tree, mesh lists, tracks and
// channels reach each record once only (the format requires it, and it rules out cycles).
class clModelFileCheck {
public:
    static constexpr uint16_t KIND_MODEL = 0;
    static constexpr uint16_t KIND_MOTION = 1;
    static constexpr uint16_t VERSION = 1;
    static constexpr uint32_t HEAD_SIZE = 12;
    static constexpr uint32_t MAX_FILE_SIZE = 256u << 20;
    static constexpr int MAX_TREE_DEPTH = 256;
    static constexpr int32_t MAX_MESH_BONES = 32;

    static stModelFileCheck CheckModel(clByteView file);
    static stModelFileCheck CheckMotion(clByteView file);
    static char const* ErrorText(enModelFileError error);
};
