#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace nsRunningGame {

// A run directory over the sample tree with some configuration rows of its own: every entry of
// data/ is a link into the sample tree but data/csv/config.csv, a copy whose rows named in
// `settings` (key, value) carry those values.
inline void MakeRunDirectory(std::string const& sample, std::string const& run,
                             std::vector<std::pair<std::string, std::string>> const& settings) {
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
        for (auto const& [key, value] : settings) {
            if (line.rfind(key + ",", 0) == 0) line = key + "," + value;
        }
        out << line << "\n";
    }
}

// A cabinet without the boot run: the power-on boot of the sample configuration drives all four
// courses behind its page first, minutes under the software renderer, which only the boot run's
// own tests sit through.
inline void MakeRunDirectoryWithoutBootRun(std::string const& sample, std::string const& run) {
    MakeRunDirectory(sample, run, {{"USE_BOOT_RUN", "FALSE"}});
}

// A run directory whose configuration asks for a small window and a short map distance, so that
// Mesa's software renderer draws the race's warm-up and frames sooner.
inline void MakeSmallRunDirectory(std::string const& sample, std::string const& run) {
    MakeRunDirectory(sample, run,
                     {{"VIDEO_XSIZE", "320"}, {"RENDER_3D_XSIZE", "320"}, {"MAIN_XSIZE", "320"},
                      {"VIDEO_YSIZE", "180"}, {"RENDER_3D_YSIZE", "180"}, {"MAIN_YSIZE", "180"},
                      // The map drawn out to 300 m: the software renderer's cost is the city's geometry.
                      {"MAP_MESH_FAR_CLIP", "3000.0"}});
}

// A whole cabinet's run directory for the tests that play the game through its boards: no boot run,
// no camera (the photo shot runs and takes its picture without one), a small window and a short map
// distance so that the software renderer keeps up, and the sound driver `soundDriver` (the build's
// zqAdrv.dll) beside the program, on whatever output the environment asks. Unpaced frames run the
// counts of frames faster than wall time where a frame draws little (a wait for linked partners
// may run out in a second); paced ones (at most the configured rate) give each count its seconds.
inline void MakeCabinetRunDirectory(std::string const& sample, std::string const& run, std::string const& soundDriver,
                                    bool pacedFrames) {
    MakeRunDirectory(sample, run,
                     {{"USE_BOOT_RUN", "FALSE"}, {"USE_CAMERA_DEVICE", "FALSE"}, {"USE_SYNC_CONTROL", pacedFrames ? "TRUE" : "FALSE"},
                      {"FRAME_RATE", "30"},
                      {"VIDEO_XSIZE", "320"}, {"RENDER_3D_XSIZE", "320"}, {"MAIN_XSIZE", "320"},
                      {"VIDEO_YSIZE", "180"}, {"RENDER_3D_YSIZE", "180"}, {"MAIN_YSIZE", "180"},
                      {"MAP_MESH_FAR_CLIP", "3000.0"}});
    std::filesystem::copy_file(soundDriver, std::filesystem::path(run) / "zqAdrv.dll");
}

}  // namespace nsRunningGame
