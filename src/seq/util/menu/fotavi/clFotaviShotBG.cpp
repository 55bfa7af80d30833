/*
 * Runs the countdown digit shown before a photo shot. The constructor reads the starting number
 * from a table and puts its picture into the animation. While the count is started, Update adds up
 * the time; the owner polls CheckCountTime and calls DownOneCount for each step. The sprites go
 * through a manager of the widget's own: Draw collects them and DrawSpriteManager puts them out
 * separately.
 */
#include "seq/util/menu/fotavi/clFotaviShotBG.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "system/clAppSystem.h"

#include <algorithm>

namespace {

constexpr float FRAME_SECONDS = 0.016667f;  // s of one frame at 60 frames per second
constexpr int MIN_START = 1;
constexpr int MAX_START = 9;

// "start_count" of the row "FotaviShot" inside the sheet's "menu_param" section; 1 when the
// sheet, the row or the column is missing.
int ReadStartCount(clCSVObject const& table) {
    if (!table.isOpen()) return MIN_START;
    int const open = table.getColumnNo("<<menu_param>>");
    if (open < 0) return MIN_START;
    int const close = table.getColumnNo("<<end_menu_param>>", 0, static_cast<unsigned>(open));
    unsigned const rows = close >= open ? static_cast<unsigned>(close - open + 1) : 0u;  // 0: to the end
    // The result of getColumnNo is used as the line and that of getRowNo as the column; getCellInt
    // takes the column first.
    int const line = table.getColumnNo("FotaviShot", 0, static_cast<unsigned>(open), 0, rows);
    int const column = table.getRowNo("start_count", 0, static_cast<unsigned>(open), 0, rows);
    if (line < 0 || column < 0) return MIN_START;
    return table.getCellInt(static_cast<unsigned>(column), static_cast<unsigned>(line));
}

int StartCount() {
    // Declared outside the branches because table may point at it until the value has been read.
    clCSVObject local;
    clCSVObject const* table = &local;
    if (clCSVObjectManager const* const cache = clCSVObjectManager::getInstance()) {
        table = cache->LoadObject(clFotaviShotBG::TABLE_PATH);
    } else {
        local.load(clFotaviShotBG::TABLE_PATH);
    }
    // The limit keeps the start to a single digit and above 0, whatever the sheet holds.
    return std::clamp(ReadStartCount(*table), MIN_START, MAX_START);
}

}  // namespace

clFotaviShotBG::clFotaviShotBG()
    : m_sprite_manager(std::make_unique<clSpriteManager>(SPRITE_ENTRIES)), m_anime(std::make_unique<clSpriteAnime>()) {
    m_anime->setAnime(ANIME, ANM_HOLD, 0, 30, 1);
    m_anime->setSpriteManager(m_sprite_manager.get());
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        // The last step shows 0, so its picture is taken with the others.
        for (int const id : count_list) {
            images->load(id);
        }
    }
    m_count = StartCount();
    m_anime->setImageReplace(DIGIT_PLACEHOLDER, count_list[m_count]);
    m_anime->loadSprite();
}

clFotaviShotBG::~clFotaviShotBG() {
    m_anime->freeSprite();
    // The animation holds a plain pointer to the sprite manager, so it goes first.
    m_anime.reset();
    m_sprite_manager.reset();
}

void clFotaviShotBG::Update() {
    if (m_started) {
        // Scaling by the frame time keeps the count in seconds: an update lasting two 60 Hz frames
        // adds about 0.033.
        m_elapsed += clAppSystem::CurrentFramePer() * FRAME_SECONDS;
    }
    if (m_count < 0) {
        m_count = 0;
    }
    m_anime->update();
}

// The cast drops the fraction, so this turns true once a full second has been added up and stays
// true until DownOneCount resets the time.
bool clFotaviShotBG::CheckCountTime() const { return static_cast<int>(m_elapsed) != 0; }

// Time beyond the full second is discarded, not carried into the next step. From 1 the count goes
// to 0, and further calls stay at 0 but still restart the loop.
void clFotaviShotBG::DownOneCount() {
    m_elapsed = 0.0f;
    int const next = std::max(m_count - 1, 0);
    m_anime->setImageReplace(DIGIT_PLACEHOLDER, count_list[next]);
    m_count = next;
    // The loop covers frames 30 to 89, directly after the 30 entry frames set at construction.
    m_anime->setAnime(ANIME, ANM_LOOP, 30, 60, 1);
}

bool clFotaviShotBG::CheckAnimeEnd() const { return m_anime->isBound(); }

void clFotaviShotBG::SetAnime(int const mode, int const start, int const count) { m_anime->setAnime(ANIME, mode, start, count, 1); }

void clFotaviShotBG::Draw() {
    // The sprites drawn by the animation must fall between begin and end of the manager it was
    // given.
    m_sprite_manager->begin();
    m_anime->draw();
    m_sprite_manager->end();
}

void clFotaviShotBG::DrawSpriteManager() { m_sprite_manager->draw(0, 0, 0, 0); }
