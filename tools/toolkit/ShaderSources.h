#pragma once

#include <string>
#include <vector>

namespace nsToolkit {

// The screen-space shader sources authored in the repository (assets/shader/resource/), by file
// name in name order, with their texts.
struct stShaderSource {
    std::string name;
    std::string text;
};

// Reads every file of assetDir + "/shader/resource"; false with the reason in error when the
// directory or a file cannot be read.
bool ReadShaderSources(std::string const& assetDir, std::vector<stShaderSource>* sources, std::string* error);

// Writes the sources under root + "/data/shader/resource/", where the game reads them; false
// with the reason in error on any failure.
bool WriteShaderSources(std::string const& root, std::vector<stShaderSource> const& sources, std::string* error);

}  // namespace nsToolkit
