/*
 * Builds the relative paths of a stored player's files from the id's type, its file stem and the
 * course name. The type picks the directory and decides whether the course becomes part of the
 * name. A type that has no such file gives an empty string, so callers have to test for it before
 * opening anything. The default trails are named from numbers alone and use no id.
 */
#include "game/ghost/GhostData.h"

#include "game/GameNames.h"

#include <cstdio>

namespace nsGhostData {

// Indexed by the course id itself, so entry 0 stands for no course and Chicago is entry 1.
char const* const course_name_for_default_trail[5] = {"NONE", "ch", "ln", "sf", "ny"};

namespace {

// A non-PIN id of cabinet 7 and serial 42 on course 1 gives "ghost/trail/NPL-7-000042_Chicago.bin"
// for the trail directory and ".bin".
std::string WithCourse(char const* directory, clGhostId const& id, enGameCourseId course, char const* tail) {
    return std::string(directory) + id.getFileName() + "_" + nsGameNames::CourseName(course) + tail;
}

}  // namespace

std::string GetGhostFileName(clGhostId const& id, enGameCourseId course) {
    switch (id.m_type) {
    case clGhostId::TYPE_PPL:
        // The course is ignored: one record file serves a PIN player on every course.
        return std::string(PIN_PLAYER_DIRECTORY) + id.getFileName() + ".gst";
    case clGhostId::TYPE_NPL:
        return WithCourse(NON_PIN_PLAYER_DIRECTORY, id, course, ".gst");
    case clGhostId::TYPE_LST:
        return WithCourse(LAST_PLAY_DIRECTORY, id, course, ".gst");
    default:
        return {};
    }
}

std::string GetTrailFileName(clGhostId const& id, enGameCourseId course) {
    // A PIN player's trails are kept per course although the record is not; a last play has none.
    if (id.m_type != clGhostId::TYPE_PPL && id.m_type != clGhostId::TYPE_NPL) {
        return {};
    }
    return WithCourse(TRAIL_DIRECTORY, id, course, ".bin");
}

std::string GetPhotoFileName(clGhostId const& id, enGameCourseId course) {
    switch (id.m_type) {
    case clGhostId::TYPE_PPL:
        return std::string(PHOTO_DIRECTORY) + id.getFileName() + "_Camera.bin";
    case clGhostId::TYPE_NPL:
        return WithCourse(PHOTO_DIRECTORY, id, course, "_Camera.bin");
    default:
        return {};
    }
}

std::string GetTrailFileName(int number, enGameCourseId course, int level) {
    if (course > enGameCourseId_NewYork || course < enGameCourseId_None) {
        return {};
    }
    // The number keeps at most three characters and the level one, as the default tables name them.
    char numberText[16];
    char levelText[16];
    // Pads to two digits, so 5 becomes "05"; 1234 would be cut to "123" below.
    std::snprintf(numberText, sizeof numberText, "%02d", number);
    std::snprintf(levelText, sizeof levelText, "%d", level);
    return std::string("data/ghost/default_trail/") + nsGameNames::CourseName(course) + "/" +
           course_name_for_default_trail[course] + std::string(numberText).substr(0, 3) + "_Lv" +
           std::string(levelText).substr(0, 1) + ".bin";
}

}  // namespace nsGhostData
