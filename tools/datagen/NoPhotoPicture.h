#pragma once

#include <string>

namespace nsDataGen {

// The picture a player-photo slot shows while it holds no photo (the race HUD's own-photo frame of
// a player the camera did not take, the profile windows): a grey head-and-shoulders silhouette
// with "NO PHOTO" under it, as packed RGB rows of the photo size, top row first.
std::string NoPhotoPicture();

}  // namespace nsDataGen
