// The ground-collision files and the course lines of the four cities, built from the same course
// geometry sources as the race engine's compiled-in course tables. Named "tracks" so that it runs
// after the "tables" step and replaces that step's placeholder course-line tables.
#include "datagen/DataGenerator.h"
#include "toolkit/CourseGeometry.h"

#include <cstdio>
#include <string>

namespace {

struct stCourseFiles {
    char const* hit;
    char const* shadow;  // null: the course has no drop-shadow layer
    char const* line;
    char const* lineTable;
};

// Rows in course-id order 1..4.
stCourseFiles const COURSE_FILES[4] = {
    {"data/hit/grd_chi_HIT.bin", "data/hit/grd_chi_drop_shadow.bin", "data/line/line_chicago.bin",
     "data/csv/map/line/line_chicago.csv"},
    {"data/hit/grd_lon_HIT.bin", "data/hit/grd_lon_drop_shadow.bin", "data/line/line_london.bin",
     "data/csv/map/line/line_london.csv"},
    {"data/hit/grd_san_HIT.bin", "data/hit/grd_san_drop_shadow.bin",
     "data/line/line_sanfrancisco.bin", "data/csv/map/line/line_sanfrancisco.csv"},
    {"data/hit/grd_ny_HIT.bin", nullptr, "data/line/line_new_rork.bin",
     "data/csv/map/line/line_newyork.csv"},
};

bool WriteCourseFiles(nsDataGen::stContext const& context) {
    for (int id = 1; id <= 4; ++id) {
        nsToolkit::stCourse course;
        std::string error;
        if (!nsToolkit::LoadCourse(id, &course, &error)) {
            std::fprintf(stderr, "[DATAGEN] %s\n", error.c_str());
            return false;
        }
        stCourseFiles const& files = COURSE_FILES[id - 1];
        if (!nsDataGen::WriteFile(context, files.hit, nsToolkit::MakeCourseGroundFile(course, true)) ||
            (files.shadow != nullptr &&
             !nsDataGen::WriteFile(context, files.shadow, nsToolkit::MakeCourseGroundFile(course, false))) ||
            !nsDataGen::WriteFile(context, files.line, nsToolkit::MakeCourseLineFile(course)) ||
            !nsDataGen::WriteFile(context, files.lineTable, nsToolkit::MakeCourseLineTable(course))) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("tracks", WriteCourseFiles);
