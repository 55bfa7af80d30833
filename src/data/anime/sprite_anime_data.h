#pragma once

// The .anm files by animation number. Row 0 is an empty path that plays nothing.
constexpr int SPRITE_ANIME_FILE_COUNT = 120;

extern char const* const sprite_anime_data_file[SPRITE_ANIME_FILE_COUNT];
