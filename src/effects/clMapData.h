#pragma once

#include "game/car_interface/carConfigFriend.h"

#include <cstdint>

struct stGroundCollFile;

// The per-course constants the map and its neighbours look up: the sky dome's model and the two
// ground-collision files read at start-up (none for New York's drop shadow).
class clMapData {
public:
    explicit clMapData(enGameCourseId course);
    ~clMapData();

    // "" without a course.
    char const* GetSkyModelPath() const;
    // The prepared ground files; null without a course, or before start-up has read them.
    stGroundCollFile const* GetGrdHeader() const;
    stGroundCollFile const* GetShadowGrdHeader() const;

    // 0-3 for courses 1-4 (courses above 4 count as New York), -1 without a course.
    int32_t GetIndex() const { return m_index; }

private:
    int32_t m_index;
};
