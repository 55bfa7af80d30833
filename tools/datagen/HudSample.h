#pragma once

#include "toolkit/DdsWriter.h"

#include <string>
#include <vector>

// The race HUD's sample pictures and animations (step "sprites_hud"): atlases drawn cell by cell
// on the UV grid with a readable glyph in every cell, pictures shown by image id with their glyph
// over the whole picture, and the HUD animations with every segment and placeholder the HUD
// elements play. Tests and benchmarks draw from the same functions.
namespace nsDataGen {

// The atlases the HUD draws from (image ids of the image table).
std::vector<int> HudAtlasIds();
// The atlas at its table size, every UV cell of it framed and labelled.
nsToolkit::stImage HudAtlasPicture(int atlas);
// The image ids whose whole picture is one glyph.
std::vector<int> HudGlyphPictureIds();
nsToolkit::stImage HudGlyphPicture(int id);
// The animation numbers written by the step, and the bytes of one of them.
std::vector<int> HudAnimationNumbers();
std::string HudAnimationFile(int number);

}  // namespace nsDataGen
