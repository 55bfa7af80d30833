/*
 * Sets up the banner with a zero-length segment, then just forwards Update and Draw; playback has
 * to be started from outside through getAnime.
 */
#include "race_console/clLastSpurtPush.h"

#include "common/clSpriteAnime.h"
#include "race_console/HudAnime.h"

using namespace nsRaceConsole;

clLastSpurtPush::clLastSpurtPush() {
    m_anime->setAnime(ANIME_PUSH, 2, 0, 0, 1);
    ApplyTable(*m_anime, PUSH_REPLACE_TABLE);
    m_anime->loadSprite();
}

clLastSpurtPush::~clLastSpurtPush() {
    m_anime->freeSprite();
}

void clLastSpurtPush::Update() {
    m_anime->update();
}

void clLastSpurtPush::Draw() {
    m_anime->draw();
}
