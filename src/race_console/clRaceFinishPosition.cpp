/*
 * Shows the finishing place as one sprite animation whose pictures are exchanged for those of the
 * final rank. The constructor preloads the pictures of all places, so Goal only has to choose the
 * cut and the replacements.
 */
#include "race_console/clRaceFinishPosition.h"

#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "race_console/HudAnime.h"

#include <algorithm>

using namespace nsRaceConsole;

clRaceFinishPosition::clRaceFinishPosition() : m_anime(MakeAnime(ANIME_FINISH_POS, 2, 0, 0)) {
    for (auto const* table : {&FINISH_POS_IMAGES, &FINISH_POS_ADD_IMAGES, &FINISH_POS_BLUR_IMAGES}) {
        for (int image : *table) PreloadAtlas(image);
    }
    m_anime->setImageReplaceUV(FINISH_REPLACE_TABLE[0].first, FINISH_REPLACE_TABLE[0].second);
    m_anime->loadSprite();
}

clRaceFinishPosition::~clRaceFinishPosition() {
    m_anime->freeSprite();
}

void clRaceFinishPosition::Goal() {
    clGame const* const game = clGame::getInstance();
    // The rank counts from 0 and is held in the range of the picture tables; without a play state
    // it counts as first place.
    int const rank = std::clamp(game != nullptr ? game->m_play_result.nRank : 0, 0, POSITIONS - 1);
    std::size_t const r = static_cast<std::size_t>(rank);
    // The first place has a cut of its own; the others share one whose placeholders are second place's.
    std::size_t const placeholder = rank == 0 ? 0 : 1;
    m_anime->setAnime(4, rank == 0 ? 300 : 0, 100, 1);
    // Rank 3 replaces the pictures at index 1 by those at index 3; ranks 0 and 1 replace their own
    // pictures by themselves.
    m_anime->setImageReplace(FINISH_POS_IMAGES[placeholder], FINISH_POS_IMAGES[r]);
    m_anime->setImageReplace(FINISH_POS_ADD_IMAGES[placeholder], FINISH_POS_ADD_IMAGES[r]);
    m_anime->setImageReplace(FINISH_POS_BLUR_IMAGES[placeholder], FINISH_POS_BLUR_IMAGES[r]);
}

void clRaceFinishPosition::Update() {
    m_anime->update();
}

void clRaceFinishPosition::Draw() {
    m_anime->draw();
}
