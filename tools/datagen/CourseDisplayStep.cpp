// The display data that stands along each course: the light sheets, the street-light models and
// the breakable objects' lighting of the night-lit courses, and the traffic lines. All of it is
// placed from the course geometry sources, so it follows the road wherever a source moves it.
// Named to run after the "tables" and "models" steps, whose placeholders it replaces.
#include "datagen/DataGenerator.h"

#include "effects/CourseLightGroups.h"
#include "effects/OtherCarWakeData.h"
#include "toolkit/CourseLights.h"
#include "toolkit/TrafficLines.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool Fail(std::string const& message) {
    std::fprintf(stderr, "[DATAGEN] %s\n", message.c_str());
    return false;
}

bool WriteCourseLights(nsDataGen::stContext const& context, nsToolkit::clCourseRoad const& road, int courseIndex) {
    using namespace nsCourseLight;
    if (!nsDataGen::WriteFile(context, CSV_FILES[courseIndex], nsToolkit::MakeLightSheet(courseIndex + 1))) {
        return false;
    }
    stPointLightData const& lights = POINT_LIGHT_DATA[courseIndex];
    if (lights.model != nullptr) {
        std::string error;
        std::string const model = nsToolkit::MakeStreetLightModel(road, lights.groups, lights.groupCount, &error);
        if (model.empty()) {
            return Fail(error);
        }
        if (!nsDataGen::WriteFile(context, lights.model, model)) {
            return false;
        }
    }
    int const rows = OBJECT_LIGHT_SETTING_ROWS[courseIndex];
    return rows == 0 || nsDataGen::WriteFile(context, BREAK_OBJECT_LIGHTING_FILES[courseIndex],
                                             nsToolkit::MakeObjectLightingSheet(road, courseIndex + 1, rows));
}

bool WriteTrafficLines(nsDataGen::stContext const& context, nsToolkit::clCourseRoad const& road, int courseIndex) {
    std::vector<std::vector<nsToolkit::stRoadPoint>> lines;
    std::string error;
    if (!nsToolkit::LayTrafficLines(road, courseIndex, &lines, &error)) {
        return Fail(error);
    }
    return nsDataGen::WriteFile(context, OTHER_CAR_LINE_MODEL[courseIndex], nsToolkit::MakeTrafficLineModel(lines));
}

bool WriteCourseDisplay(nsDataGen::stContext const& context) {
    for (int courseIndex = 0; courseIndex < nsCourseLight::COURSE_COUNT; ++courseIndex) {
        nsToolkit::clCourseRoad road;
        std::string error;
        if (!road.Load(courseIndex + 1, &error)) {
            return Fail(error);
        }
        if (!WriteCourseLights(context, road, courseIndex) || !WriteTrafficLines(context, road, courseIndex)) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("tracks_display", WriteCourseDisplay);
