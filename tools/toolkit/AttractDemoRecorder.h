#pragma once

#include <map>
#include <string>

// The attract demo's recordings, made by racing the race engine headless: the player car on the
// auto-pilot with seven CPU rivals, every frame's records of every car, the HUD records and the
// camera, written in the layout the attract replay reads. Deterministic.
namespace nsToolkit {

struct stAttractRecording {
    bool ok = false;
    std::string error;
    // File name under "data/atract/use_atract/<course>/" to its bytes.
    std::map<std::string, std::string> files;
};

// Course 2 (London) or 3 (San Francisco).
stAttractRecording RecordAttractDemo(int course);

// The eight rival photos, "atr_movie_photo_<k>_s.bin" to its packed RGB pixels: a labelled face
// each.
std::map<std::string, std::string> AttractDemoPhotos();

// Both courses' recordings and the photos under root/data/atract/...; false with the reason.
bool WriteAttractDemo(std::string const& root, std::string* error);

}  // namespace nsToolkit
