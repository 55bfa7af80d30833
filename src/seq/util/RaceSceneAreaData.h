#pragma once

// The first-frame drawing's cameras: per course (course id minus 1) one camera per map area, each
// a view matrix (world to camera, row-vector convention of clMatrix44f): rows 0-2 a rotation (row
// 1 near vertical) and row 3 a translation in display units. Written from the course geometry
// sources and the map's area split by course_tables.
namespace nsRaceSceneArea {

struct stAreaTable {
    float const (*cameras)[16];
    int count;
};

constexpr int COURSE_COUNT = 4;
extern float const CHICAGO_AREA[24][16];
extern float const LONDON_AREA[57][16];
extern float const SANFRANCISCO_AREA[24][16];
extern float const NEWYORK_AREA[61][16];
extern stAreaTable const AREA_DATA[COURSE_COUNT];

}  // namespace nsRaceSceneArea
