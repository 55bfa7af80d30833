#pragma once

#include "datagen/DataGenerator.h"
#include "toolkit/BuildPaths.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// What the tests of the courses' generated files share: running single generator steps into a
// tree of their own, and reading the files back. (Programs that include this link the steps.)
namespace nsCourseTree {

// The hit-layer ground files and the course line files of courses 1 to 4, by course index.
inline constexpr char const* GROUND_FILES[4] = {"data/hit/grd_chi_HIT.bin", "data/hit/grd_lon_HIT.bin",
                                                "data/hit/grd_san_HIT.bin", "data/hit/grd_ny_HIT.bin"};
inline constexpr char const* LINE_FILES[4] = {"data/line/line_chicago.bin", "data/line/line_london.bin",
                                              "data/line/line_sanfrancisco.bin", "data/line/line_new_rork.bin"};

// Runs the named step into root; false when it fails or there is none of that name.
inline bool RunStep(std::string const& root, char const* name) {
    for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
        if (step.name == name) return step.run(nsDataGen::stContext{root, GAME_ASSET_DIR});
    }
    return false;
}

inline std::string ReadWhole(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct stPoint {
    float x, y, z;
};

// A course line file: point count, closed flag, then x, y, z of each point; empty when the size
// does not match the count.
inline std::vector<stPoint> ReadCourseLine(std::string const& bytes) {
    std::vector<stPoint> points;
    if (bytes.size() < 5) return points;
    uint32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    if (bytes.size() != 5 + 12ull * count) return points;
    for (uint32_t i = 0; i < count; ++i) {
        stPoint p{};
        std::memcpy(&p, bytes.data() + 5 + 12ull * i, 12);
        points.push_back(p);
    }
    return points;
}

}  // namespace nsCourseTree
