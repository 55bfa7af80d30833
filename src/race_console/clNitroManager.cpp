/*
 * Runs the nitro gauge as a frame, up to three shot widgets and a flame, all steered by
 * m_nitro_remain. StartNitro and EndNitro come in pairs: the first lights the last shot in stock,
 * the second marks it burnt out and takes it off the count. Update moves the frame from its
 * transitions into loops, and Goal sends everything out and blocks further starts.
 */
#include "race_console/clNitroManager.h"

#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "race_console/HudAnime.h"
#include "race_console/clNitro.h"

#include <algorithm>

using namespace nsRaceConsole;

namespace {

bool NitroOn() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr && game->m_info_meter.bNitroOn != 0;
}

}  // namespace

int clNitroManager::ShotCount(int configured) {
    // The gauge has three shots; a larger configured count must not reach past them.
    return std::clamp(configured, 1, NITRO_SHOTS);
}

clNitroManager::clNitroManager()
    : m_layout_anime(std::make_unique<clSpriteAnime>()), m_fire_anime(std::make_unique<clSpriteAnime>()) {
    clGame const* const game = clGame::getInstance();
    m_nitro_count = ShotCount(game != nullptr ? game->m_config.nNitroNum : 1);
    m_nitro_remain = m_nitro_count;
    // Slots from m_nitro_count up stay null, so every loop over the shots stops at that count.
    for (int i = 0; i < m_nitro_count; ++i) {
        m_nitro[static_cast<std::size_t>(i)] = std::make_unique<clNitro>(static_cast<int>(NITRO_SHOT_STEP) * i);
    }
    bool const pin = game != nullptr && game->m_use_pin;
    m_layout_anime->setAnime(ANIME_NITRO, 4, pin ? 0 : 331, 60, 1);
    ApplyTable(*m_layout_anime, NITRO_LAYOUT_REPLACE_TABLE);
    m_layout_anime->loadSprite();
    m_fire_anime->setAnime(ANIME_NITRO_FIRE, 2, 0, 0, 1);
    ApplyTable(*m_fire_anime, NITRO_FIRE_REPLACE_TABLE);
    m_fire_anime->loadSprite();
}

clNitroManager::~clNitroManager() {
    m_layout_anime->freeSprite();
    m_fire_anime->freeSprite();
    for (auto& shot : m_nitro) shot.reset();
}

clNitro* clNitroManager::GetNitro(int shot) const {
    return shot >= 0 && shot < m_nitro_count ? m_nitro[static_cast<std::size_t>(shot)].get() : nullptr;
}

void clNitroManager::StartNitro() {
    if (m_nitro_remain <= 0 || m_goal) return;
    m_layout_anime->setAnime(4, 180, 30, 1);
    // The shot that burns is the last in stock. With three shots and two remaining, k is 1: shot 1
    // burns, shot 0 waits in stock and shot 2 shows as used.
    int const k = m_nitro_remain - 1;
    for (int i = 0; i < m_nitro_count; ++i) {
        m_nitro[static_cast<std::size_t>(i)]->Change(i == k ? 0 : (i < k ? 1 : 2));
    }
    // Moves the flame by the same step that placed the shots, so it sits over shot k.
    m_fire_anime->setPosition(static_cast<float>(k) * NITRO_SHOT_STEP, 0.0f);
    m_fire_anime->setAnime(4, 0, 0, 1);
}

void clNitroManager::EndNitro() {
    if (m_nitro_remain > 0) {
        m_layout_anime->setAnime(4, 270, 30, 1);
        // Picks the same k as StartNitro because the count drops only here, at the end of the
        // burn. With two of three remaining, shot 1 burns out, shot 0 stays in stock, shot 2 stays
        // used, and one remains.
        int const k = m_nitro_remain - 1;
        for (int i = 0; i < m_nitro_count; ++i) {
            m_nitro[static_cast<std::size_t>(i)]->Change(i == k ? 3 : (i < k ? 4 : 5));
        }
        --m_nitro_remain;
    }
    m_nitro_remain = std::clamp(m_nitro_remain, 0, m_nitro_count);
}

void clNitroManager::Goal() {
    m_goal = true;
    m_layout_anime->setAnime(5, 300, 30, 1);
    m_fire_anime->setAnime(2, 0, 0, 1);
    for (int i = 0; i < m_nitro_count; ++i) {
        clNitro& shot = *m_nitro[static_cast<std::size_t>(i)];
        // A pending change would make the shot's next Update replace the goal animation with a
        // loop.
        shot.m_is_change = false;
        // Shots still in stock and used ones leave with different segments: with one of three
        // remaining, shot 0 plays from 300 and shots 1 and 2 from 450.
        shot.getAnime()->setAnime(5, i < m_nitro_remain ? 300 : 450, 30, 1);
    }
}

void clNitroManager::Update() {
    // The end of the frame's opening segment starts the idle loops of the frame and the shots
    // together, once.
    if (!m_appeared && m_layout_anime->isBound()) {
        m_appeared = true;
        m_layout_anime->setAnime(6, 60, 60, 1);
        for (int i = 0; i < m_nitro_count; ++i) {
            m_nitro[static_cast<std::size_t>(i)]->getAnime()->setAnime(6, 60, 60, 1);
        }
    }
    bool const on = NitroOn();
    // Waits for the frame's transition to end so that the loop does not cut it short. With no shot
    // remaining the frame gets no new loop.
    if (!m_goal && m_nitro_remain > 0 && m_nitro_on != on && m_layout_anime->isBound()) {
        // m_nitro_on still holds the old value here: false means nitro has just come on, so the
        // loop at 210 follows StartNitro's 30 frames from 180.
        m_layout_anime->setAnime(6, m_nitro_on ? 60 : 210, 60, 1);
        m_nitro_on = on;
    }
    if (m_goal && m_layout_anime->isBound()) {
        m_nitro_remain = 0;
    }
    m_layout_anime->update();
    m_fire_anime->update();
    for (int i = 0; i < m_nitro_count; ++i) {
        m_nitro[static_cast<std::size_t>(i)]->Update();
    }
}

void clNitroManager::Draw() {
    // After the goal the frame is dropped as soon as its closing segment has ended.
    if (!(m_goal && m_layout_anime->isBound())) {
        m_layout_anime->draw();
    }
    for (int i = 0; i < m_nitro_count; ++i) {
        m_nitro[static_cast<std::size_t>(i)]->Draw();
    }
    m_fire_anime->draw();
}
