#include "common/clGroundColl.h"

namespace {

uint32_t ReadU32(std::vector<uint8_t> const& file, std::size_t offset) {
    return static_cast<uint32_t>(file[offset]) | (static_cast<uint32_t>(file[offset + 1]) << 8) |
           (static_cast<uint32_t>(file[offset + 2]) << 16) |
           (static_cast<uint32_t>(file[offset + 3]) << 24);
}

int32_t ReadI32(std::vector<uint8_t> const& file, std::size_t offset) {
    return static_cast<int32_t>(ReadU32(file, offset));
}

// True when [offset, offset + count * size) lies inside the file.
bool Inside(std::vector<uint8_t> const& file, uint64_t offset, uint64_t count, uint64_t size) {
    return offset <= file.size() && count * size <= file.size() - offset;
}

bool Fail(std::string* error, std::string const& reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

}  // namespace

bool clGroundColl::mapping(std::vector<uint8_t> const& file, stGroundCollFile* view,
                           std::string* error) {
    using F = stGroundCollFile;
    if (file.size() < F::HEADER_SIZE) {
        return Fail(error, "shorter than its header");
    }
    int32_t const nx = ReadI32(file, 0);
    int32_t const nz = ReadI32(file, 4);
    uint32_t const cellTable = ReadU32(file, 40);
    if (nx <= 0 || nz <= 0) {
        return Fail(error, "grid without cells");
    }
    uint64_t const cells = static_cast<uint64_t>(nx) * static_cast<uint64_t>(nz);
    // The table ends with one extra cell whose first word is 0.
    if (!Inside(file, cellTable, cells + 1, F::CELL_SIZE)) {
        return Fail(error, "cell table outside the file");
    }
    for (uint64_t cell = 0; cell < cells; ++cell) {
        std::size_t const at = cellTable + cell * F::CELL_SIZE;
        uint32_t const faces = ReadU32(file, at);
        int32_t const faceCount = ReadI32(file, at + 4);
        uint32_t const walls = ReadU32(file, at + 8);
        int32_t const wallCount = ReadI32(file, at + 12);
        if (faces == 0 || faceCount < 0 || wallCount < 0) {
            return Fail(error, "cell " + std::to_string(cell) + " is malformed");
        }
        if (!Inside(file, faces, static_cast<uint64_t>(faceCount), F::FACE_SIZE) ||
            !Inside(file, walls, static_cast<uint64_t>(wallCount), F::WALL_SIZE)) {
            return Fail(error, "cell " + std::to_string(cell) + " points outside the file");
        }
    }
    if (ReadU32(file, cellTable + cells * F::CELL_SIZE) != 0) {
        return Fail(error, "cell table does not end after its cells");
    }
    view->data = file.data();
    view->size = file.size();
    view->nx = nx;
    view->nz = nz;
    view->cellTable = cellTable;
    return true;
}
