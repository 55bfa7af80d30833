#pragma once

#include "game/car_interface/carConfigFriend.h"
#include "game/ghost/GhostDirectory.h"
#include "game/ghost/clGhostId.h"

#include <string>

// Where a stored player's files lie, relative to the save trees (the default trails: to the
// working directory). Courses 1-4 are Chicago, London, San Francisco, New York; a course outside
// 0-4 stands for the current play's. An empty path means an id of that type has no such file.
namespace nsGhostData {

// The courses a player without PIN is stored for, each under its own name.
constexpr int COURSES = 4;

// The short course words of the default trails: "NONE", "ch", "ln", "sf", "ny".
extern char const* const course_name_for_default_trail[5];

// PIN player "ghost/player/pinplayer/" + stem + ".gst" (any course); non-PIN player
// "ghost/player/nonpinplayer/" + stem + "_" + course + ".gst"; last play "ghost/player/last/" in
// the non-PIN form.
std::string GetGhostFileName(clGhostId const& id, enGameCourseId course);
// "ghost/trail/" + stem + "_" + course + ".bin" for a PIN or non-PIN player.
std::string GetTrailFileName(clGhostId const& id, enGameCourseId course);
// PIN player "ghost/camera/" + stem + "_Camera.bin" (any course); non-PIN player
// "ghost/camera/" + stem + "_" + course + "_Camera.bin".
std::string GetPhotoFileName(clGhostId const& id, enGameCourseId course);
// A built-in trail of the data tree, "data/ghost/default_trail/Chicago/ch05_Lv3.bin" for number
// 5, course 1, level 3: the number takes at most three characters, the level only its first one.
// Empty for a course above 4; a course below 0 must not be passed.
std::string GetTrailFileName(int number, enGameCourseId course, int level);

}  // namespace nsGhostData
