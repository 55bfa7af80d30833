// The boot run's recorded laps of the four courses, made from the course geometry sources.
#include "datagen/DataGenerator.h"

#include "toolkit/BootRunRecorder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool WriteBootRunStep(nsDataGen::stContext const& context) {
    for (int course = 1; course <= nsBoot::nsRun::COURSE_COUNT; ++course) {
        std::string error;
        std::vector<nsBoot::nsRun::stLogger> const records = nsToolkit::RecordBootRun(course, &error);
        if (records.empty()) {
            std::fprintf(stderr, "[DATAGEN] boot run of course %d: %s\n", course, error.c_str());
            return false;
        }
        if (!nsDataGen::WriteFile(context, nsBoot::nsRun::RunFile(course), nsBoot::nsRun::WriteRunFile(records))) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("boot_run", WriteBootRunStep);
