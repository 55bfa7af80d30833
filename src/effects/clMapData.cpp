/*
 * Turns a course number into an index once and uses it to look up the course's sky model and its
 * two ground files. The ground pointers are read at each call, so an object made before start-up
 * has loaded them still returns the later values.
 */
#include "effects/clMapData.h"

#include "common/clCreateHitData.h"

namespace {

char const* const SKY_MODEL_PATH[4] = {
    "data/model/stage/chicago/chi_sky.bin",
    "data/model/stage/london/lon_sky.bin",
    "data/model/stage/sanfrancisco/san_sky.bin",
    "data/model/stage/newyork/ny_sky.bin",
};

}  // namespace

clMapData::clMapData(enGameCourseId course) {
    int const id = static_cast<int>(course);
    // Course 3 gives 2 and course 9 gives 3, so every index other than -1 fits the four-entry
    // table.
    m_index = id <= 0 ? -1 : id >= 4 ? 3 : id - 1;
}

clMapData::~clMapData() = default;

char const* clMapData::GetSkyModelPath() const {
    return m_index < 0 ? "" : SKY_MODEL_PATH[m_index];
}

stGroundCollFile const* clMapData::GetGrdHeader() const {
    switch (m_index) {
    case 0: return bgrd_chi_HIT;
    case 1: return bgrd_lon_HIT;
    case 2: return bgrd_san_HIT;
    case 3: return bgrd_ny_HIT;
    default: return nullptr;
    }
}

stGroundCollFile const* clMapData::GetShadowGrdHeader() const {
    switch (m_index) {
    case 0: return bgrd_chi_drop_shadow;
    case 1: return bgrd_lon_drop_shadow;
    case 2: return bgrd_san_drop_shadow;
    default: return nullptr;  // New York has no drop-shadow layer
    }
}
