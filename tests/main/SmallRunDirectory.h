#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace nsRunningGame {

// A run directory over the sample tree whose configuration asks for a small window and a short map
// distance, so that Mesa's software renderer draws the race's warm-up and frames sooner: every entry of data/ is a
// link into the sample tree but data/csv/config.csv, a copy with the screen sizes replaced.
inline void MakeSmallRunDirectory(std::string const& sample, std::string const& run) {
    std::filesystem::path const from = std::filesystem::path(sample) / "data";
    std::filesystem::path const to = std::filesystem::path(run) / "data";
    std::filesystem::create_directories(to / "csv");
    for (std::filesystem::directory_entry const& entry : std::filesystem::directory_iterator(from)) {
        if (entry.path().filename() != "csv") std::filesystem::create_symlink(entry.path(), to / entry.path().filename());
    }
    for (std::filesystem::directory_entry const& entry : std::filesystem::directory_iterator(from / "csv")) {
        if (entry.path().filename() != "config.csv") std::filesystem::create_symlink(entry.path(), to / "csv" / entry.path().filename());
    }
    std::ifstream in(from / "csv" / "config.csv");
    std::ofstream out(to / "csv" / "config.csv");
    std::string line;
    while (std::getline(in, line)) {
        for (char const* key : {"VIDEO_XSIZE", "RENDER_3D_XSIZE", "MAIN_XSIZE"}) {
            if (line.rfind(std::string(key) + ",", 0) == 0) line = std::string(key) + ",320";
        }
        for (char const* key : {"VIDEO_YSIZE", "RENDER_3D_YSIZE", "MAIN_YSIZE"}) {
            if (line.rfind(std::string(key) + ",", 0) == 0) line = std::string(key) + ",180";
        }
        // The map drawn out to 300 m: the software renderer's cost is the city's geometry.
        if (line.rfind("MAP_MESH_FAR_CLIP,", 0) == 0) line = "MAP_MESH_FAR_CLIP,3000.0";
        out << line << "\n";
    }
}

}  // namespace nsRunningGame
