/*
 * Shows the remaining seconds on three digit images and switches to the time-up animation when
 * told. SetTime changes only the digits, while TimeUp and Update control the animation segments.
 */
#include "race_console/clTimeUpCount.h"

#include "common/clSpriteAnime.h"
#include "race_console/HudAnime.h"

using namespace nsRaceConsole;

clTimeUpCount::clTimeUpCount() : m_anime(MakeAnime(ANIME_TIME, 4, 0, 60)) {
    ApplyTable(*m_anime, TIME_REPLACE_TABLE);
    m_anime->loadSprite();
    PreloadAtlas(65);
}

clTimeUpCount::~clTimeUpCount() {
    m_anime->freeSprite();
}

void clTimeUpCount::SetTime(int t) {
    int const hundreds = TIME_DIGIT_IMAGES[0];
    int const tens = TIME_DIGIT_IMAGES[1];
    int const ones = TIME_DIGIT_IMAGES[2];
    if (t > 99) {
        // 1234 shows as 234. Below 99 this image is left alone, so a jump from 120 straight to 98
        // would show 198.
        SetDigit(*m_anime, hundreds, TIME_DIGIT_UV, (t % 1000) / 100);
    } else if (t == 99) {
        m_anime->setImageReplaceUV(hundreds, UV_EMPTY);
    }
    if (t >= 10) {
        SetDigit(*m_anime, tens, TIME_DIGIT_UV, (t % 100) / 10);
    } else if (t == 9) {
        m_anime->setImageReplaceUV(tens, UV_EMPTY);
    }
    SetDigit(*m_anime, ones, TIME_DIGIT_UV, t % 10);
}

void clTimeUpCount::TimeUp() {
    m_time_up = true;
    m_anime->setAnime(4, 200, 40, 1);
}

void clTimeUpCount::SetAnime(int mode, int start, int count) {
    m_anime->setAnime(mode, start, count, 1);
}

void clTimeUpCount::Update() {
    // The closing segment has to reach its bound before the one from frame 240 takes over. The
    // flag stays set, so the same call is made again whenever the animation reports its bound.
    if (m_time_up && m_anime->isBound()) {
        m_anime->setAnime(6, 240, 60, 1);
    }
    m_anime->update();
}

void clTimeUpCount::Draw() {
    m_anime->draw();
}
