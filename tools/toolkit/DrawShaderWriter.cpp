/*
 * Turns two shader templates into one vertex and one fragment source per renderer feature mask by
 * putting #define lines in front of the unchanged template text. WriteDrawShaders loads both
 * templates before it creates the output directory, so a missing template leaves the disk
 * untouched, then walks the mask range and skips the masks clDrawManager rejects. Bit positions
 * tie it together: a mask's bits select names from one table, and the mask in hex names the files.
 */
#include "toolkit/DrawShaderWriter.h"
#include "toolkit/BuildPaths.h"

#include "draw/clDrawManager.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifndef GAME_ASSET_DIR
#error "GAME_ASSET_DIR must name the repository's assets directory"
#endif

namespace nsToolkit {

namespace {

// The index is the bit number, so the order must follow the mask bits: LIGHTING is 0x1,
// DIFFUSE_MAP 0x10, SPECULAR 0x1000.
constexpr char const* kFeatureNames[] = {
    "LIGHTING",      "LIGHTING_OBJECT", "SHADOW",    "SHADOW_SECOND", "DIFFUSE_MAP",      "SPECULAR_MAP", "REFLECTION_MAP",
    "ENVIRONMENT_MAP", "NORMAL_MAP",    "COLOR_MAP", "LDR",           "ENVIRONMENT_CUBE", "SPECULAR",
};

bool ReadText(std::string const& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteText(std::string const& path, std::string const& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing first flushes the buffer, so a full disk shows up in fail(); a failed open shows
    // there too.
    out.close();
    return !out.fail();
}

}  // namespace

std::string DrawShaderDefines(int mask) {
    std::string defines;
    // Mask 0x11 gives LIGHTING and DIFFUSE_MAP; bits past the end of the table are ignored.
    for (int bit = 0; bit < static_cast<int>(std::size(kFeatureNames)); ++bit) {
        if (mask & (1 << bit)) {
            defines += std::string("#define ") + kFeatureNames[bit] + "\n";
        }
    }
    return defines;
}

std::string RepositoryAssetDirectory() {
    return GAME_ASSET_DIR;
}

bool WriteDrawShaders(std::string const& assetDirectory, std::string const& directory, std::string* error) {
    auto fail = [error](std::string const& reason) {
        if (error != nullptr) {
            *error = reason;
        }
        return false;
    };
    std::string vertexTemplate;
    std::string fragmentTemplate;
    std::string const vertexPath = assetDirectory + "/draw/draw.vert";
    std::string const fragmentPath = assetDirectory + "/draw/draw.frag";
    if (!ReadText(vertexPath, vertexTemplate)) {
        return fail("cannot read " + vertexPath);
    }
    if (!ReadText(fragmentPath, fragmentTemplate)) {
        return fail("cannot read " + fragmentPath);
    }
    std::error_code made;
    std::filesystem::create_directories(directory, made);
    // The error code is tested because create_directories also returns false for a directory that
    // already exists.
    if (made) {
        return fail("cannot make " + directory + ": " + made.message());
    }
    for (int mask = 0; mask < clDrawManager::MASK_COUNT; ++mask) {
        if (!clDrawManager::IsProgramMask(mask)) {
            continue;
        }
        char name[16];
        std::snprintf(name, sizeof name, "%04X", static_cast<unsigned>(mask));
        std::string const defines = DrawShaderDefines(mask);
        std::string const base = directory + "/" + name;
        if (!WriteText(base + ".vert", defines + vertexTemplate) || !WriteText(base + ".frag", defines + fragmentTemplate)) {
            return fail("cannot write " + base + ".vert/.frag");
        }
    }
    return true;
}

}  // namespace nsToolkit
