#pragma once

// Replaces one file of the screens' harness's sample tree for one test: the run directory's "data"
// link to the shared sample tree becomes a directory of links, level by level down to the file,
// so that the file can be written without touching the tree the other tests read.
#include <boost/filesystem.hpp>

#include <fstream>
#include <string>

inline void OverrideSampleFile(std::string const& relative, std::string const& body) {
    namespace fs = boost::filesystem;
    fs::path const file(relative);
    fs::path here;
    for (fs::path const& part : file.parent_path()) {
        here /= part;
        if (fs::is_symlink(here)) {
            fs::path const target = fs::canonical(here);
            fs::remove(here);
            fs::create_directory(here);
            for (fs::directory_entry const& child : fs::directory_iterator(target)) {
                fs::create_symlink(child.path(), here / child.path().filename());
            }
        }
    }
    fs::remove(file);
    std::ofstream(relative, std::ios::binary) << body;
}
