/*
 * Plays the finish banner: the constructor applies its replacements before loadSprite, Goal starts
 * the animation once from frame 0, and Update then advances it for Draw.
 */
#include "race_console/clRaceFinish.h"

#include "common/clSpriteAnime.h"
#include "race_console/HudAnime.h"

using namespace nsRaceConsole;

clRaceFinish::clRaceFinish() : m_anime(MakeAnime(ANIME_FINISH, 2, 0, 0)) {
    ApplyTable(*m_anime, FINISH_REPLACE_TABLE);
    m_anime->loadSprite();
}

clRaceFinish::~clRaceFinish() {
    m_anime->freeSprite();
}

void clRaceFinish::Goal() {
    m_anime->setAnime(4, 0, 0, 1);
}

void clRaceFinish::Update() {
    m_anime->update();
}

void clRaceFinish::Draw() {
    m_anime->draw();
}
