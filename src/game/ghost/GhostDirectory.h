#pragma once

#include <string>

// The store's own directories in the save trees, and the test that a name from outside (a linked
// cabinet's package) names a file the store could have made there.
namespace nsGhostData {

constexpr char PIN_PLAYER_DIRECTORY[] = "ghost/player/pinplayer/";
constexpr char NON_PIN_PLAYER_DIRECTORY[] = "ghost/player/nonpinplayer/";
constexpr char LAST_PLAY_DIRECTORY[] = "ghost/player/last/";
constexpr char PHOTO_DIRECTORY[] = "ghost/camera/";
constexpr char TRAIL_DIRECTORY[] = "ghost/trail/";

// path is directory followed by a plain name: no "/", no backslash, no "..", no control characters.
bool IsPlainFileIn(std::string const& path, char const* directory);

}  // namespace nsGhostData
