#pragma once

#include <cstdint>

namespace nsImage {

// Screen groups of the image table: a screen loads and frees all images of its group at once.
// The groups not named here are plain numbers below SCENE_COUNT.
enum emSceneID : std::int32_t {
    SCENE_NONE = 0,
    SCENE_RACE_HUD_1 = 1,
    SCENE_RACE_HUD_2 = 2,
    SCENE_ATTRACT_MOVIE = 3,
    SCENE_CAR_SELECT = 5,
    SCENE_PIN_INPUT = 6,
    SCENE_TITLE = 7,
    SCENE_LOGO = 9,
    SCENE_FONT = 14,
    SCENE_ERROR = 15,
    SCENE_ENTRY = 22,      // the entry list and the waiting-challengers screen
    SCENE_ATTRACT_PHOTO = 35,
    SCENE_ATTRACT_COIN = 37,  // the coin display of the attract movies
    SCENE_GAME_OVER = 40,  // the game-over screen
    SCENE_MASK = 44,
    SCENE_DRESSUP_TITLE = 50,
    SCENE_MONITOR_TEST = 51,
    SCENE_ATTRACT_EXPLANATION = 56,
    SCENE_FOTAVI = 57,
    SCENE_COUNT = 58
};

}  // namespace nsImage

// One row of the image table: which file an image id loads and how the sprite layer draws it.
// The image resources know this record as clImageResourceManager::stFileData.
//
// fileName is a plain pointer on purpose: at start-up a variant row whose file is missing is
// pointed at its plain name, and pointed back at exit. Rows without a file hold "" (never null).
struct stImageFileData {
    char const* fileName;
    std::int32_t secondWord;      // not read
    std::int32_t palleteMember;
    std::uint8_t alpha;           // 1: the image has an alpha channel
    float size[2];                // width, height drawn at scale 1, in pixels
    float normalizeSize[2];       // multiplies texture coordinates
    float realSize[2];            // the texture's width and height in pixels
    nsImage::emSceneID scene;
};
