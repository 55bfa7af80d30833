#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A ground-collision file held whole in memory, checked so that every offset in it stays inside
// it. The bytes remain the caller's; the view only points into them.
struct stGroundCollFile {
    static constexpr std::size_t HEADER_SIZE = 44;
    static constexpr std::size_t CELL_SIZE = 16;
    static constexpr std::size_t FACE_SIZE = 112;
    static constexpr std::size_t WALL_SIZE = 32;

    uint8_t const* data = nullptr;
    std::size_t size = 0;
    int32_t nx = 0;
    int32_t nz = 0;
    uint32_t cellTable = 0;
};

// Ground and wall collision on the course.
//
// Stand-in until the race scene's ground queries exist: it prepares the files read at start-up
// (checking their layout) and answers no queries yet.
class clGroundColl {
public:
    // Prepares a loaded ground file for use in place. False, with the reason, when the file is
    // too short or an offset or count in it points outside it.
    static bool mapping(std::vector<uint8_t> const& file, stGroundCollFile* view,
                        std::string* error);
};
