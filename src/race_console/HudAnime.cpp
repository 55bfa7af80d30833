/*
 * Small helpers that set up sprite animations, point their placeholder images at other UV rows,
 * and read shared game state. Singletons are looked up on each call and may be null, in which case
 * preloading is skipped and the readings fall back to defaults.
 */
#include "race_console/HudAnime.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "testmode/clTestMode.h"

#include <limits>

namespace nsRaceConsole {

std::unique_ptr<clSpriteAnime> MakeAnime(int number, int mode, int start, int count) {
    auto anime = std::make_unique<clSpriteAnime>();
    anime->setAnime(number, mode, start, count, 1);
    return anime;
}

void ApplyTable(clSpriteAnime& anime, tReplace const* table, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        anime.setImageReplaceUV(table[i].first, table[i].second);
    }
}

// With firstUV 154, digit 7 selects row 161 and digit 12 is clamped to row 163, never running into
// the rows behind.
void SetDigit(clSpriteAnime& anime, int image, int firstUV, int digit) {
    anime.setImageReplaceUV(image, firstUV + ClampDigit(digit));
}

void PreloadAtlas(int image) {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->load(image);
    }
}

bool KilometreUnit() {
    clTestMode const* const mode = clTestMode::getInstance();
    return mode != nullptr && mode->m_measurement != 0;
}

float OwnGoalDistance() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr ? game->m_info_play.fGoalDistance : std::numeric_limits<float>::max();
}

}  // namespace nsRaceConsole
