#pragma once

#include <string>

// The placeholder picture of one row of the image table: its own pixel size, a flat colour of the
// row's own and a label ("ID n" and the file's name) large enough to read on the screen that shows
// it. Flat pictures encode quickly, so the whole table stays cheap to write at full size.
namespace nsDataGen {

// The label's pixel size for a width x height picture: the longest of the lines fits in most of
// the width and the lines in under half the height; from 1 up to 8.
int SpriteLabelScale(int width, int height, std::size_t longestLine, std::size_t lineCount);

// DDS bytes: DXT5 when the row has alpha (a translucent background), DXT1 otherwise.
std::string SpritePlaceholder(int id, std::string const& fileName, int width, int height, bool alpha);

}  // namespace nsDataGen
