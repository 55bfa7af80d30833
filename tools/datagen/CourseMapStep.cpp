// The city maps: every course's road, background, water and sky models with their textures, and
// the map sheets (also for the attract replays) that say which of them each area of the course
// draws. Built from the course geometry sources, so the road drawn is the road driven on. Named
// to run after the "models", "images" and "tables" steps, whose placeholders it replaces.
#include "datagen/DataGenerator.h"

#include "toolkit/CourseMap.h"

#include <cstdio>
#include <string>

namespace {

bool WriteCityMap(nsDataGen::stContext const& context, nsToolkit::stMapCity const& city) {
    nsToolkit::clCourseRoad road;
    nsToolkit::clCourseMap map;
    std::string error;
    if (!road.Load(city.courseId, &error) || !map.Build(road, city, &error)) {
        std::fprintf(stderr, "[DATAGEN] %s\n", error.c_str());
        return false;
    }
    std::string const directory = city.directory;
    for (std::size_t i = 0; i < map.modelNames().size(); ++i) {
        if (!nsDataGen::WriteFile(context, directory + map.modelNames()[i] + ".bin", map.modelFiles()[i])) {
            return false;
        }
    }
    for (auto const& [name, bytes] : map.textures()) {
        if (!nsDataGen::WriteFile(context, directory + name, bytes)) return false;
    }
    std::string const sheet = map.Sheet();
    return nsDataGen::WriteFile(context, directory + city.prefix + "_sky.bin", map.skyModel()) &&
           nsDataGen::WriteFile(context, city.sheet, sheet) && nsDataGen::WriteFile(context, city.attractSheet, sheet);
}

bool WriteCityMaps(nsDataGen::stContext const& context) {
    for (nsToolkit::stMapCity const& city : nsToolkit::MAP_CITIES) {
        if (!WriteCityMap(context, city)) return false;
    }
    return true;
}

}  // namespace

DATAGEN_STEP("tracks_map", WriteCityMaps);
