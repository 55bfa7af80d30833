#pragma once

#include "toolkit/DdsWriter.h"

#include <cstddef>
#include <string>

// The sample picture of one row of the image table, at the row's own pixel size. By default it
// shows what a player reads there (SpriteWords: its words in the sprite fonts' TrueType face,
// centred on a panel of its screen family's colour with a thin frame; arrows and spots as shapes).
// The developers' atlas labels each picture instead with "ID n" and its file name on a colour of
// the row's own. The table holds over a hundred million pixels, so the file is encoded strip by
// strip: every block row that shows neither frame nor words is the same and is encoded once.
namespace nsDataGen {

enum class enSpriteStyle { Readable, Labelled };

// The label's pixel size for a width x height picture: the longest of the lines fits in most of
// the width and the lines in under half the height; from 1 up to 8.
int SpriteLabelScale(int width, int height, std::size_t longestLine, std::size_t lineCount);

// The picture itself (width and height whole 4 x 4 blocks).
nsToolkit::stImage SpritePicture(int id, std::string const& fileName, int width, int height, bool alpha,
                                 enSpriteStyle style = enSpriteStyle::Readable);

// The readable picture of fileName's family showing other words (samples that stand for a
// player's data, such as the attract overlay's racers).
nsToolkit::stImage SpriteWordsPicture(std::string const& fileName, std::string const& words, int width, int height,
                                      bool alpha);

// Its DDS bytes, the same as writing the whole picture: DXT5 when the row has alpha (a translucent
// background), DXT1 otherwise.
std::string SpritePlaceholder(int id, std::string const& fileName, int width, int height, bool alpha,
                              enSpriteStyle style = enSpriteStyle::Readable);

}  // namespace nsDataGen
