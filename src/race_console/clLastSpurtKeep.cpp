/*
 * Prepares the banner with an empty segment and loads its sprites; whoever owns it starts the real
 * segment through getAnime, as nothing here does.
 */
#include "race_console/clLastSpurtKeep.h"

#include "common/clSpriteAnime.h"
#include "race_console/HudAnime.h"

using namespace nsRaceConsole;

clLastSpurtKeep::clLastSpurtKeep() {
    m_anime->setAnime(ANIME_KEEP, 2, 0, 0, 1);
    ApplyTable(*m_anime, KEEP_REPLACE_TABLE);
    m_anime->loadSprite();
}

clLastSpurtKeep::~clLastSpurtKeep() {
    m_anime->freeSprite();
}

void clLastSpurtKeep::Update() {
    m_anime->update();
}

void clLastSpurtKeep::Draw() {
    m_anime->draw();
}
