#pragma once

#include "datagen/DataGenerator.h"
#include "toolkit/LabelFont.h"

#include <string>
#include <vector>

// What the data steps share: the files the scene lists and the preload name, and the look of the
// labelled placeholder pictures.
namespace nsDataGen {

// Every path row of every scene list, in list order (repeats included).
std::vector<std::string> SceneListPaths();

std::string DirectoryOf(std::string const& path);  // up to the last '/', without it
std::string StemOf(std::string const& path);       // file name without its extension

// A colour of its own for each number, light enough for dark ink.
nsToolkit::Rgba LabelBackground(unsigned number, std::uint8_t alpha);

// A placeholder texture for path: a labelled picture of the given size, DXT1, or DXT5 with alpha;
// a cube map (six labelled faces) when the file name starts with "cubemap_".
std::string PlaceholderTexture(std::string const& path, int width, int height, bool alpha);

// A file the steps before this one wrote into the tree, whole; empty when there is none.
std::string ReadTreeFile(stContext const& context, std::string const& path);
// Inserts lines before the section's end marker; the text unchanged when the marker is missing.
std::string InsertBefore(std::string text, std::string const& endMarker, std::string const& lines);

}  // namespace nsDataGen
