// Every sprite animation of the animation table as a recognisable sample: its pictures (the
// labelled placeholder images whose names it shares, and the placeholders that the screens are
// known to replace) laid out over the screen, fading in over the first frames and swaying from
// side to side, so that a screen shows which animation plays, which frame it is on and where the
// live content will go.
#include "datagen/DataGenerator.h"
#include "datagen/SampleFiles.h"

#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "toolkit/AnmWriter.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int DEFAULT_FRAMES = 60;
constexpr int POSES = 20;  // distinct element sets; frame f shows set f % POSES
constexpr std::size_t MAX_PICTURES = 8;

// Frame ranges that the screens address beyond the default length.
int FrameCount(int number) {
    switch (number) {
        case 9:   // the finishing position: first place on frames 300 to 399
            return 400;
        case 86:  // the racer list's car: a still frame at 250
            return 300;
        case 37:  // the profile's frame: intro 0-19, loop 20-79, exit 80-99
            return 100;
        default:
            return DEFAULT_FRAMES;
    }
}

// Placeholders that screens replace by live content (photos, digits, part pictures, needles).
std::map<int, std::vector<int>> const KNOWN_PLACEHOLDERS = {
    {1, {860, 859, 591, 709}}, {3, {707}},  {9, {118, 269, 366, 119, 270, 367}}, {12, {75, 512, 215, 167}},
    {17, {375}},               {21, {375, 458}}, {23, {75, 512, 215, 167}},     {25, {375}},
    {28, {375}},               {66, {75, 675, 988, 986, 987, 1235}},            {68, {1268, 1570, 1083, 1159}},
    {86, {560, 159}},
};

// The images whose names start with the animation's name, or with a shorter head of it.
std::vector<int> NamedPictures(std::string stem) {
    while (true) {
        std::vector<int> found;
        for (int id = 2; id < IMAGE_ID_FIRST_FOTAVI && found.size() < MAX_PICTURES; ++id) {
            std::string const name = nsDataGen::StemOf(ImageFileList[id].fileName);
            if (!name.empty() && (name == stem || name.rfind(stem + "_", 0) == 0)) {
                found.push_back(id);
            }
        }
        std::size_t const cut = stem.rfind('_');
        if (!found.empty() || cut == std::string::npos || cut < 3) {
            return found;
        }
        stem.erase(cut);
    }
}

// The menus' common background, which several screens draw first and whole, over nothing: after a
// race the 2-D layer goes straight to the window, which nothing clears, so whatever the background
// leaves uncovered keeps an earlier picture (the continue screen's white opening fade). A dark
// ground over the whole screen under its pictures stands in for the art's full-screen picture, and
// the credit console's white letters along the bottom edge read on it.
constexpr int COMMON_BACKGROUND = 59;
constexpr int WHITE_PICTURE = 54;  // full-screen and white: tinted by the element's colour
constexpr int GROUND_RGB[3] = {8, 10, 28};

std::vector<int> Pictures(int number) {
    std::vector<int> pictures = NamedPictures(nsDataGen::StemOf(sprite_anime_data_file[number]));
    auto const known = KNOWN_PLACEHOLDERS.find(number);
    if (known != KNOWN_PLACEHOLDERS.end()) {
        std::set<int> const have(pictures.begin(), pictures.end());
        for (int id : known->second) {
            if (have.count(id) == 0) {
                pictures.push_back(id);
            }
        }
    }
    if (pictures.empty()) {
        pictures.push_back(55);  // a plain full-screen placeholder (the view-angle picture)
    }
    return pictures;
}

std::string AnimationFile(int number) {
    std::vector<int> const pictures = Pictures(number);
    int const frames = FrameCount(number);
    std::vector<nsToolkit::stAnmElement> elements;
    bool const ground = number == COMMON_BACKGROUND;
    for (int pose = 0; pose < POSES; ++pose) {
        if (ground) {
            nsToolkit::stAnmElement e = nsToolkit::AnmPlace(WHITE_PICTURE, 0.0f, 0.0f);
            e.mul = {GROUND_RGB[0], GROUND_RGB[1], GROUND_RGB[2], 256};
            elements.push_back(e);
        }
        float const sway = 12.0f * std::sin(6.2831853f * static_cast<float>(pose) / POSES);
        for (std::size_t j = 0; j < pictures.size(); ++j) {
            int const id = pictures[j];
            float const x = 80.0f + 300.0f * static_cast<float>(j % 4) + sway;
            float const y = 80.0f + 320.0f * static_cast<float>(j / 4);
            nsToolkit::stAnmElement e = nsToolkit::AnmPlace(id, x, y);
            // The first poses fade in, so a restart is visible.
            e.mul[3] = std::min(256, 64 + 32 * pose);
            std::string const name = nsDataGen::StemOf(ImageFileList[id].fileName);
            e.blend = name.find("_add") != std::string::npos ? 8 : 0;
            elements.push_back(e);
        }
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> table;
    std::int32_t const perPose = static_cast<std::int32_t>(pictures.size()) + (ground ? 1 : 0);
    for (int f = 0; f < frames; ++f) {
        table.emplace_back((f % POSES) * perPose, perPose);
    }
    return nsToolkit::WriteAnmRaw(frames, table, elements);
}

bool WriteAnimations(nsDataGen::stContext const& context) {
    for (int number = 1; number < SPRITE_ANIME_FILE_COUNT; ++number) {
        char const* const path = sprite_anime_data_file[number];
        if (path != nullptr && path[0] != '\0' && !nsDataGen::WriteFile(context, path, AnimationFile(number))) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("anime", WriteAnimations);
