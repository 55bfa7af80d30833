#pragma once

#include "toolkit/DdsWriter.h"

#include <cstddef>
#include <string>

// The placeholder picture of one row of the image table: its own pixel size, a flat colour of the
// row's own, a frame and a label ("ID n" and the file's name) large enough to read on the screen
// that shows it. The table holds over a hundred million pixels, so the file is encoded strip by
// strip: every block row below the label is the same and is encoded once.
namespace nsDataGen {

// The label's pixel size for a width x height picture: the longest of the lines fits in most of
// the width and the lines in under half the height; from 1 up to 8.
int SpriteLabelScale(int width, int height, std::size_t longestLine, std::size_t lineCount);

// The picture itself (width and height whole 4 x 4 blocks).
nsToolkit::stImage SpritePicture(int id, std::string const& fileName, int width, int height, bool alpha);

// Its DDS bytes, the same as writing the whole picture: DXT5 when the row has alpha (a translucent
// background), DXT1 otherwise.
std::string SpritePlaceholder(int id, std::string const& fileName, int width, int height, bool alpha);

}  // namespace nsDataGen
