// Every sprite animation file as a one-frame animation that draws nothing, so that the scenes'
// animation files exist until authored ones replace them.
#include "datagen/DataGenerator.h"

#include "data/anime/sprite_anime_data.h"

#include <string>

namespace {

void PutInt32(std::string& bytes, std::int32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
    }
}

bool WriteAnimations(nsDataGen::stContext const& context) {
    std::string bytes;
    PutInt32(bytes, 1);  // frames
    PutInt32(bytes, 0);
    PutInt32(bytes, 0);  // frame 0: first element
    PutInt32(bytes, 0);  // frame 0: no elements
    for (int row = 1; row < SPRITE_ANIME_FILE_COUNT; ++row) {
        char const* const path = sprite_anime_data_file[row];
        if (path != nullptr && path[0] != '\0' && !nsDataGen::WriteFile(context, path, bytes)) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("anime", WriteAnimations);
