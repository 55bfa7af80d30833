// course_tables [OUTPUT_DIR [CAMERA_DIR]]: builds the four city courses from their sources under tools/courses
// and writes the race engine's compiled-in tables (src/Zevi/Area/vxArea_<City>.cpp by default),
// printing each course's row counts; and the first-frame cameras of the map areas
// (src/seq/util/RaceSceneAreaData.cpp, or CAMERA_DIR given second).
#include "toolkit/CourseGeometry.h"
#include "toolkit/CourseMap.h"

#include <cstdio>
#include <array>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Pairs in the output read left / right. The course's data is in millimetres, so the segment lines
// divide by 1000 to show metres: a startAZ of 250000 prints as 250.0 m.
void PrintCounts(nsToolkit::stCourse const& c) {
    std::printf("%s: length %.1f mm, %d sections, %zu placed segments\n", c.source.name.c_str(),
                c.source.length, c.source.sections, c.placed.size());
    std::printf("  bank %zu / %zu, surface %zu / %zu, zebra %zu / %zu, joints %zu\n",
                c.bankLeft.size(), c.bankRight.size(), c.surfaceLeft.size(), c.surfaceRight.size(),
                c.zebraLeft.size(), c.zebraRight.size(), c.joints.size());
    std::printf("  walls %zu / %zu, speeds %zu, signs %zu\n", c.wallLeft.size(), c.wallRight.size(),
                c.speeds.size(), c.signs.size());
    for (nsToolkit::stPlacedSegment const& p : c.placed) {
        std::printf("  line %3d %s at %9.1f m, %8.1f m long, section %d%s\n", p.segment.sourceLine,
                    p.segment.arc ? "arc     " : "straight", p.startAZ / 1000.0, p.length / 1000.0,
                    p.firstSection, p.segment.free ? " (free)" : "");
    }
}

// Replaces the whole file. The stream is tested only after close, because buffered text may reach
// the disk only then; a failed open also leaves the stream in error, so this one test covers
// opening, writing and closing.
bool WriteText(std::string const& path, std::string const& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "course_tables: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string const outDir = argc > 1 ? argv[1] : nsToolkit::CourseSourceDir() + "/../../src/Zevi/Area";
    std::string const cameraDir = argc > 2 ? argv[2] : nsToolkit::CourseSourceDir() + "/../../src/seq/util";
    // One entry per city in id order, gathered over the loop because all cities share a single
    // camera file.
    std::vector<std::vector<std::array<float, 16>>> cameras;
    for (int id = 1; id <= 4; ++id) {
        nsToolkit::stCourse course;
        std::string error;
        if (!nsToolkit::LoadCourse(id, &course, &error)) {
            std::fprintf(stderr, "course_tables: %s\n", error.c_str());
            return 1;
        }
        PrintCounts(course);
        // A failure here ends the run with the earlier cities' tables already replaced and the
        // camera file untouched.
        if (!WriteText(outDir + "/vxArea_" + course.source.name + ".cpp", nsToolkit::WriteCourseTableSource(course))) {
            return 1;
        }
        nsToolkit::clCourseRoad road;
        road.Build(course);
        // Ids count from 1 and MAP_CITIES from 0, so id 1 takes MAP_CITIES[0] and its poses become
        // cameras[0].
        cameras.push_back(nsToolkit::AreaCameraPoses(road, nsToolkit::MAP_CITIES[id - 1]));
    }
    return WriteText(cameraDir + "/RaceSceneAreaData.cpp", nsToolkit::WriteAreaCameraSource(cameras)) ? 0 : 1;
}
