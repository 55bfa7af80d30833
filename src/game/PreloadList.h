#pragma once

#include <cstdint>

// The files the start-up preload loads for the whole run.
namespace Preload {
namespace Wakeup {

struct stModelFile {
    char const* path;
    std::int32_t loadTextures;  // 1: the textures the model names are loaded too
};

extern char const* const TEXTURE_FILES[];
extern int const TEXTURE_FILE_COUNT;
extern int const SPRITE_FILES[];  // image ids
extern int const SPRITE_FILE_COUNT;
extern stModelFile const MODEL_FILES[];
extern int const MODEL_FILE_COUNT;
extern char const* const MOTION_FILES[];
extern int const MOTION_FILE_COUNT;
extern char const* const CSV_FILES[];
extern int const CSV_FILE_COUNT;

}  // namespace Wakeup
}  // namespace Preload
