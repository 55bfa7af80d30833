// The built-in default ghosts' files: one trail for every trail number the course tables name,
// at its level, recorded by the auto-pilot with a pace that rises with the level (one recording
// per course and level serves all of that level's numbers), and the photos of the four default
// photo lists: a face on the set's colour with its key written large.
#include "datagen/DataGenerator.h"

#include "common/clFotaviImageResourceManager.h"
#include "game/GhostDefaultFaceList.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/GhostDefaultTable.h"
#include "toolkit/LabelFont.h"
#include "toolkit/SampleTrail.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

using nsToolkit::Rgba;
using nsToolkit::stImage;

// Indexed by course id minus one, as is g_default_data_list, so the order here must follow the ids
// from Chicago to New York.
constexpr vx::EStage STAGES[4] = {vx::EStage_Chicago, vx::EStage_London, vx::EStage_SanFrancisco, vx::EStage_NewYork};
constexpr float SLOWEST_PACE = 0.86f;  // level 1; level 8 drives the full reference pace

// Linear over levels 1 to 8: level 4 gives 0.86 + 0.14 * 3 / 7 = 0.92.
float LevelPace(int level) { return SLOWEST_PACE + (1.0f - SLOWEST_PACE) * static_cast<float>(level - 1) / 7.0f; }

// A file that can't be opened leaves bytes empty and returns false; an existing empty file returns
// true, so callers that need content must also test bytes.
bool ReadWhole(std::string const& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

// For each course and level, recorded holds the relative path of the first trail already in the
// output, and the remaining numbers become copies of it. With numbers 3, 7 and 9, trail 3 is
// driven once and 7 and 9 receive its bytes. The first failure ends the step.
bool WriteDefaultTrails(nsDataGen::stContext const& context) {
    for (int course = enGameCourseId_Chicago; course <= enGameCourseId_NewYork; ++course) {
        // Level -> the trail numbers its rows name.
        std::map<int, std::set<int>> numbers;
        for (stGhostDefaultRow const& row : *g_default_data_list[static_cast<size_t>(course - 1)]) {
            // The set drops rows that repeat a trail number at the same level and keeps the
            // numbers ascending, so the lowest is always the one recorded.
            numbers[row.m_skill].insert(row.m_trail);
        }
        for (auto const& level : numbers) {
            // A prebuilt tree of the same generator holds exactly these recordings.
            std::string recorded;
            if (!nsDataGen::PrebuiltRoot().empty()) {
                std::string const first = nsGhostData::GetTrailFileName(*level.second.begin(),
                                                                        static_cast<enGameCourseId>(course), level.first);
                std::string bytes;
                // A missing or empty prebuilt file is no error: recorded stays empty and the loop
                // below drives the trail instead.
                if (ReadWhole(nsDataGen::PrebuiltRoot() + "/" + first, &bytes) && !bytes.empty()) {
                    if (!nsDataGen::WriteFile(context, first, bytes)) return false;
                    recorded = first;
                }
            }
            for (int const number : level.second) {
                std::string const relative =
                    nsGhostData::GetTrailFileName(number, static_cast<enGameCourseId>(course), level.first);
                std::string const path = context.root + "/" + relative;
                // True only for the lowest number after a prebuilt copy, which is already in
                // place.
                if (relative == recorded) continue;
                if (!recorded.empty()) {
                    std::string bytes;
                    if (!ReadWhole(context.root + "/" + recorded, &bytes) || !nsDataGen::WriteFile(context, relative, bytes)) {
                        return false;
                    }
                    continue;
                }
                std::error_code code;
                // WriteSampleTrail is handed a full path rather than going through WriteFile, so
                // the folder is made here first.
                std::filesystem::create_directories(std::filesystem::path(path).parent_path(), code);
                std::string error;
                if (!nsToolkit::WriteSampleTrail(STAGES[course - 1], path, LevelPace(level.first), &error)) {
                    std::fprintf(stderr, "[DATAGEN] trail %s: %s\n", path.c_str(), error.c_str());
                    return false;
                }
                recorded = relative;
            }
        }
    }
    return true;
}

// Scans the whole image, so an ellipse reaching over the edge is simply clipped. The radii must
// not be zero. Pixels are replaced, alpha included, not blended, so later shapes cover earlier
// ones.
void FillEllipse(stImage& image, float cx, float cy, float rx, float ry, Rgba colour) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            float const dx = (static_cast<float>(x) - cx) / rx;
            float const dy = (static_cast<float>(y) - cy) / ry;
            if (dx * dx + dy * dy > 1.0f) continue;
            size_t const at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
            for (int c = 0; c < 4; ++c) image.rgba[at + static_cast<size_t>(c)] = colour[static_cast<size_t>(c)];
        }
    }
}

// The set's colour: a, b, h and w differ at a glance.
Rgba SetColour(char set) {
    // w has no case of its own: it takes the default grey, as would any other letter.
    switch (set) {
    case 'a':
        return Rgba{60, 90, 160, 255};
    case 'b':
        return Rgba{40, 120, 60, 255};
    case 'h':
        return Rgba{150, 70, 40, 255};
    default:
        return Rgba{120, 120, 130, 255};
    }
}

// Returns bare pixels without a header, three bytes each, row by row. The key's first letter picks
// the background.
std::string PhotoBytes(std::string const& key) {
    using namespace nsToolkit;
    stImage picture = LabelledImage(FOTAVI_SIZE_W, FOTAVI_SIZE_H, {}, SetColour(key[0]), Rgba{255, 255, 255, 255});
    float const cx = FOTAVI_SIZE_W / 2.0f;
    // The head has to come first, or it would paint over the eyes and mouth.
    FillEllipse(picture, cx, 62.0f, 34.0f, 44.0f, Rgba{235, 195, 160, 255});     // head
    FillEllipse(picture, cx - 13.0f, 52.0f, 5.0f, 4.0f, Rgba{30, 30, 30, 255});  // eyes
    FillEllipse(picture, cx + 13.0f, 52.0f, 5.0f, 4.0f, Rgba{30, 30, 30, 255});
    FillEllipse(picture, cx, 84.0f, 13.0f, 4.0f, Rgba{170, 40, 40, 255});        // mouth
    std::string label = key;
    for (char& c : label) c = c == '_' ? '-' : c;
    int const scale = 6;
    // The last glyph needs no gap after it, hence one scaled pixel less; the rest centres the
    // label.
    int const width = static_cast<int>(label.size()) * LABEL_ADVANCE * scale - scale;
    DrawLabel(picture, label, (FOTAVI_SIZE_W - width) / 2, FOTAVI_SIZE_H - LABEL_GLYPH_H * scale - 6, scale,
              Rgba{255, 255, 255, 255});
    std::string bytes;
    bytes.reserve(FOTAVI_BUFFER_SIZE);
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        // Copies red, green and blue and skips the fourth byte, alpha.
        bytes.append(reinterpret_cast<char const*>(&picture.rgba[i]), 3);
    }
    return bytes;
}

bool WriteDefaultPhotos(nsDataGen::stContext const& context) {
    // Lists may share a photo; the set writes each path once.
    std::set<std::string> paths;
    for (stGhostFaceList const& list : ghost_defalut_face_list) {
        for (int i = 0; i < list.m_size; ++i) paths.insert(list.m_path[i]);
    }
    std::string const prefix = "data/ghost/default/camera/fotavi_";
    for (std::string const& path : paths) {
        // The four characters after the prefix are the key: "a_01" there gives set a's colour and
        // the label "a-01". The prefix is not compared, only its length counts, and a path shorter
        // than it makes substr throw.
        std::string const key = path.substr(prefix.size(), 4);
        if (!nsDataGen::WriteFile(context, path, PhotoBytes(key))) return false;
    }
    return true;
}

// Photos go first; if one fails, no trail is recorded.
bool WriteDefaultGhosts(nsDataGen::stContext const& context) {
    return WriteDefaultPhotos(context) && WriteDefaultTrails(context);
}

}  // namespace

DATAGEN_STEP("default_ghosts", WriteDefaultGhosts);
