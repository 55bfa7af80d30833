#pragma once

#include "game/car_interface/carConfigFriend.h"
#include "game/stGhostExtract.h"

#include <string>

class clGhostManager;

// What the opponent selection reads of the play state and the store: the current course, the own
// cabinet and the store; and how it keeps a path in a slot.
namespace nsGhostSelection {

// The play's course; Chicago without a play state.
enGameCourseId CurrentCourse();
// The own cabinet index 0-3 (0 while unknown).
int OwnPcb();
// Null without a store.
clGhostManager* Store();
// path cut to 59 characters, terminated, into to.
void CopyPath(std::array<char, stGhostExtract::PATH_SIZE>& to, std::string const& path);
// The file opens for reading through the mirrored save files.
bool SaveFileOpens(std::string const& path);
// The file opens for reading as a plain file (relative to the working directory: the data tree).
bool DataFileOpens(std::string const& path);
// The cabinet has a camera (true when the configuration is not read).
bool CameraInUse();

}  // namespace nsGhostSelection
