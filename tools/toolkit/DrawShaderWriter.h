#pragma once

#include <string>

// The permutation shader sources of the model renderer: one pair of files per program mask, each
// the repository's template (assets/draw/draw.vert, draw.frag) after one #define per feature bit.
namespace nsToolkit {

// The #define lines of a feature mask, one per set bit, in bit order.
std::string DrawShaderDefines(int mask);

// The repository's assets directory, as this build knows it.
std::string RepositoryAssetDirectory();

// Writes "%04X.vert" and "%04X.frag" for every program mask into directory (made when missing),
// from the templates under assetDirectory + "/draw/". False, with the reason in error, when a
// template cannot be read or a file cannot be written.
bool WriteDrawShaders(std::string const& assetDirectory, std::string const& directory, std::string* error);

}  // namespace nsToolkit
