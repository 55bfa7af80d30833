/*
 * Copies shader texts from the asset tree into a game data tree by way of a list in memory. The
 * reader gathers the regular files of one directory, without descending into subdirectories, and
 * the writer puts each text under the same file name below another root. Both open files in binary
 * mode, so line endings pass through unchanged.
 */
#include "toolkit/ShaderSources.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace nsToolkit {

namespace fs = boost::filesystem;

// Files are gathered in a local list and moved to *sources at the end, so a false return leaves
// the caller's list as it was.
bool ReadShaderSources(std::string const& assetDir, std::vector<stShaderSource>* sources, std::string* error) {
    fs::path const dir = fs::path(assetDir) / "shader" / "resource";
    boost::system::error_code code;
    fs::directory_iterator it(dir, code);
    if (code) {
        *error = "cannot list " + dir.string() + ": " + code.message();
        return false;
    }
    std::vector<stShaderSource> found;
    for (; it != fs::directory_iterator(); it.increment(code)) {
        if (code) {
            *error = "cannot list " + dir.string() + ": " + code.message();
            return false;
        }
        if (!fs::is_regular_file(it->path())) {
            continue;
        }
        std::ifstream in(it->path().string(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened has its fail bit set without end of file, and is caught
        // here.
        if (!in && !in.eof()) {
            *error = "cannot read " + it->path().string();
            return false;
        }
        found.push_back({it->path().filename().string(), std::move(text)});
    }
    // Directory iteration gives no promised order; sorting makes the result the same on every
    // machine.
    std::sort(found.begin(), found.end(), [](auto const& a, auto const& b) { return a.name < b.name; });
    *sources = std::move(found);
    return true;
}

// Existing files of the same name are replaced and others are left alone. On failure, the files
// written before it stay on disk.
bool WriteShaderSources(std::string const& root, std::vector<stShaderSource> const& sources, std::string* error) {
    fs::path const dir = fs::path(root) / "data" / "shader" / "resource";
    boost::system::error_code code;
    fs::create_directories(dir, code);
    if (code) {
        *error = "cannot make " + dir.string() + ": " + code.message();
        return false;
    }
    for (auto const& source : sources) {
        fs::path const path = dir / source.name;
        std::ofstream out(path.string(), std::ios::binary | std::ios::trunc);
        out.write(source.text.data(), static_cast<std::streamsize>(source.text.size()));
        // Closing flushes the buffer, so the check must come after it to see a late write error.
        out.close();
        if (!out) {
            *error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace nsToolkit
