#pragma once

#include "game/ghost/GhostDirectory.h"
#include "game/ghost/clGhostId.h"

#include <string>

// Where the store keeps a player's files, relative to the save trees. Courses are 1-4 (Chicago,
// London, San Francisco, New York); course 0 stands for a PIN player's own photo.
namespace nsGhostData {

// "ghost/player/pinplayer/" + stem + ".gst".
std::string GetPinPlayerFileName(clGhostId const& id);
// "ghost/player/nonpinplayer/" + stem + "_" + course name + ".gst".
std::string GetNonPinPlayerFileName(clGhostId const& id, int course);
// "ghost/camera/" + stem + "_Camera.bin" for course 0, + "_" + course name + "_Camera.bin" else.
std::string GetPhotoFileName(clGhostId const& id, int course);
// "ghost/trail/" + stem + "_" + course name + ".bin" for a PIN or non-PIN id; empty for others.
std::string GetTrailFileName(clGhostId const& id, int course);

}  // namespace nsGhostData
