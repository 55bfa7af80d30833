/*
 * Runs the city choice as a fiber. The constructor loads the pictures and poses the animations;
 * Run plays the opening, then loops over countdown, cursor and tile moves until a city is decided.
 * Yield advances the widgets by a frame and Draw paints them, so Run starts animations and polls
 * isBound to learn when they end. The shared state sits in stPimpl: m_current is the tile under
 * the cursor, and m_busy marks a move during which neither input nor the time-out is taken. A tile
 * number indexes the tables of nsStageSelectMenu for its pictures, voice and course.
 */
#include "seq/clSeqStageSelectThread.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "seq/system/SeqCountdown.h"
#include "system/SeqLaunch.h"
#include "seq/system/SeqMenuInput.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/menu/common/clOperationManual.h"
#include "seq/util/menu/common/clTimeCount.h"
#include "system/clApplication.h"
#include "system/clLampPack.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace nsStageSelectMenu;

namespace {

constexpr int ANIME_IMAGE = 51;  // sel_city_image.anm
constexpr int ANIME_MASK = 52;   // sel_city_image_mask.anm
constexpr int ANIME_BG = 49;     // sel_city_bg.anm
constexpr int ANIME_NAME = 54;   // sel_city_name.anm
constexpr int ANIME_STRIP = 48;  // sel_city.anm
constexpr int ANIME_TILE = 55;   // sel_city_part_sel.anm
// Ids given to setImageReplace as the picture to swap out. Some are also a tile's own picture:
// 902, 1232, 802, 978 and 977 stand at index 2 of their tables and 415 at index 0 of img_name, so
// editing a table leaves these untouched.
constexpr int IMAGE_PICTURE = 902;
constexpr int IMAGE_SILHOUETTE = 1232;
constexpr int IMAGE_NAME_OLD = 802;
constexpr int IMAGE_NAME_NEW = 415;
constexpr int IMAGE_TILE_S = 978;
constexpr int IMAGE_TILE_L = 977;
constexpr int IMAGE_CURSOR_LEFT = 402;
constexpr int IMAGE_CURSOR_RIGHT = 403;
constexpr int IMAGE_EMPTY = 1;

constexpr int STAGE_COUNT = 15;
constexpr int JOIN_STATE = 11;
constexpr int GUIDE_LEFT = 200;
constexpr int GUIDE_RIGHT = 220;
constexpr float Z_CURRENT = -0.002f;
constexpr float Z_OTHER = -0.001f;

constexpr int SE_MOVE = 2;
constexpr int SE_DECIDE = 3;
constexpr int VOICE_STAGE = 134;

// Dereferences without a null check, so the play object must exist before this screen is built,
// run or drawn.
clGame& Game() { return *clGame::getInstance(); }

}  // namespace

struct clSeqStageSelectThread::stPimpl {
    clSpriteAnime m_image;  // the city picture
    clSpriteAnime m_mask;   // its veil
    clSpriteAnime m_bg;     // the silhouette
    clSpriteAnime m_name;
    clSpriteAnime m_strip;
    // The strip is given pointers to these elements, so they must keep their addresses; an array
    // inside the heap-held stPimpl does.
    std::array<clSpriteAnime, TILE_COUNT> m_tile;
    int m_current = FIRST_TILE;
    bool m_busy = false;  // a tile change plays: no input, no decision
    std::unique_ptr<clLampPack> m_lamp = std::make_unique<clLampPack>();
    // The ids InitStageAnime loaded, kept so that the destructor frees the same set; empty if
    // there was no image manager.
    std::vector<int> m_images;

    clSpriteAnime& Tile(int t) { return m_tile[static_cast<std::size_t>(t)]; }
};

clSeqStageSelectThread::clSeqStageSelectThread()
    : m_pimpl(std::make_unique<stPimpl>()),
      m_guide(std::make_unique<clOperationManual>()),
      m_count(std::make_unique<clTimeCount>(STAGE_COUNT, true)) {
    clGame const& game = Game();
    InitStageAnime();
    m_pimpl->m_lamp->SetType(clLampPack::TYPE_GAME_MENU);
    m_pimpl->m_lamp->m_pin_key_on = !game.m_use_pin && !game.m_pin_entered;
    m_guide->Start();
}

clSeqStageSelectThread::~clSeqStageSelectThread() {
    stPimpl& p = *m_pimpl;
    for (clSpriteAnime* const anime : {&p.m_image, &p.m_mask, &p.m_bg, &p.m_name, &p.m_strip}) anime->freeSprite();
    for (clSpriteAnime& tile : p.m_tile) tile.freeSprite();
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : p.m_images) images->free(id, true);
    }
    p.m_lamp.reset();
    m_count.reset();
    m_guide.reset();
    // Goes last because p refers into it.
    m_pimpl.reset();
}

int clSeqStageSelectThread::GetTile() const { return m_pimpl->m_current; }
int clSeqStageSelectThread::GetCount() const { return m_count->getCount(); }
bool clSeqStageSelectThread::IsBusy() const { return m_pimpl->m_busy; }
clSpriteAnime* clSeqStageSelectThread::GetTileAnime(int tile) const {
    return tile >= 0 && tile < TILE_COUNT ? &m_pimpl->Tile(tile) : nullptr;
}

void clSeqStageSelectThread::InitStageAnime() {
    stPimpl& p = *m_pimpl;
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        // Six tables of four tiles give 24 ids to load.
        for (auto const* table : {img_bg, img_scroll, img_name, img_dot, img_parts_l, img_parts_s}) {
            p.m_images.insert(p.m_images.end(), table, table + TILE_COUNT);
        }
        for (int const id : p.m_images) images->load(id);
    }
    int const t = p.m_current;
    p.m_image.setAnime(ANIME_IMAGE, ANM_HOLD, 0, 60, 1);
    p.m_image.setAnimeSkipFrame(false);
    p.m_image.setImageReplace(IMAGE_PICTURE, img_scroll[t]);
    p.m_mask.setAnime(ANIME_MASK, ANM_HIDE, 0, 0, 1);
    p.m_bg.setAnime(ANIME_BG, ANM_HOLD, 0, 60, 1);
    p.m_bg.setImageReplace(IMAGE_SILHOUETTE, img_bg[t]);
    p.m_name.setAnime(ANIME_NAME, ANM_HOLD, 0, 61, 1);
    // No move has happened yet, so the old and the new name both show the starting tile.
    p.m_name.setImageReplace(IMAGE_NAME_OLD, img_name[t]);
    p.m_name.setImageReplace(IMAGE_NAME_NEW, img_name[t]);
    p.m_strip.setAnime(ANIME_STRIP, ANM_HIDE, 0, 0, 1);
    for (int k = 0; k < TILE_COUNT; ++k) {
        clSpriteAnime& tile = p.Tile(k);
        // Puts the tile's animation in the place of the strip's picture img_dot[k], so the strip's
        // motion carries the tile along.
        p.m_strip.setImageReplace(img_dot[k], &tile);
        tile.setAnime(ANIME_TILE, ANM_HIDE, 0, 0, 1);
        tile.setImageReplace(IMAGE_TILE_S, img_parts_s[k]);
        tile.setImageReplace(IMAGE_TILE_L, img_parts_l[k]);
    }
    // The end tiles lose the arrow that would point off the row, matching the clamp in Run.
    p.Tile(0).setImageReplace(IMAGE_CURSOR_LEFT, IMAGE_EMPTY);
    p.Tile(TILE_COUNT - 1).setImageReplace(IMAGE_CURSOR_RIGHT, IMAGE_EMPTY);
    for (clSpriteAnime* const anime : {&p.m_image, &p.m_mask, &p.m_bg, &p.m_name, &p.m_strip}) anime->loadSprite();
    for (clSpriteAnime& tile : p.m_tile) tile.loadSprite();
}

void clSeqStageSelectThread::UpdateStageAnime() {
    stPimpl& p = *m_pimpl;
    for (clSpriteAnime* const anime : {&p.m_image, &p.m_mask, &p.m_bg, &p.m_name, &p.m_strip}) anime->update();
    for (clSpriteAnime& tile : p.m_tile) tile.update();
}

void clSeqStageSelectThread::DrawStageAnime() {
    stPimpl& p = *m_pimpl;
    for (clSpriteAnime* const anime : {&p.m_image, &p.m_mask, &p.m_bg, &p.m_name, &p.m_strip}) anime->draw();
    // The strip places the tiles (and gives them its depth); each then draws at its own.
    for (int k = 0; k < TILE_COUNT; ++k) {
        clSpriteAnime& tile = p.Tile(k);
        tile.setZ(k == p.m_current ? Z_CURRENT : Z_OTHER);
        tile.draw();
    }
}

// With the PIN overlay open the animations stand still, so a wait on isBound in Run lasts until
// they move again; the lamps and the fiber's turn go on.
void clSeqStageSelectThread::Yield() {
    if (!Game().m_pin_overlay) {
        UpdateStageAnime();
        m_count->Update();
        m_guide->Update();
    }
    m_pimpl->m_lamp->Update();
    clFiber::Yield();
}

void clSeqStageSelectThread::Draw() {
    if (Game().m_pin_overlay) return;
    DrawStageAnime();
    m_count->Draw();
    m_guide->Draw();
}

// Starts every animation of a move at once and returns without waiting; Run watches the new tile
// for the end. Expects two different tiles, since equal ones would count as a move to the right.
void clSeqStageSelectThread::ChangeStage(int oldTile, int newTile) {
    stPimpl& p = *m_pimpl;
    m_guide->Change(newTile < oldTile ? GUIDE_LEFT : GUIDE_RIGHT);
    if (newTile > oldTile) {
        p.m_bg.setAnime(ANM_HOLD, 121, 10, 1);
        // Each neighbouring pair has its own 20-frame section, found by the lower tile: 1 to 2
        // starts at 1 * 20 + 92 = 112.
        p.m_strip.setAnime(ANM_HOLD, oldTile * 20 + 92, 13, 1);
    } else {
        p.m_bg.setAnime(ANM_HOLD | ANM_BACK, 119, 10, 1);
        // The same section played backwards, again by the lower tile: 2 to 1 starts at 1 * 20 + 91
        // = 111.
        p.m_strip.setAnime(ANM_HOLD | ANM_BACK, newTile * 20 + 91, 13, 1);
    }
    p.m_name.setAnime(ANM_HOLD, 121, 10, 1);
    p.m_mask.setAnime(ANM_HOLD, 0, 11, 1);
    p.Tile(oldTile).setAnime(ANM_HOLD, 195, 16, 1);
    p.Tile(newTile).setAnime(ANM_HOLD, 60, 16, 1);
    p.m_image.setImageReplace(IMAGE_PICTURE, img_scroll[newTile]);
    p.m_bg.setImageReplace(IMAGE_SILHOUETTE, img_bg[newTile]);
    // The name animation holds two pictures, so the name being left and the one arriving must both
    // be set on each move.
    p.m_name.setImageReplace(IMAGE_NAME_OLD, img_name[oldTile]);
    p.m_name.setImageReplace(IMAGE_NAME_NEW, img_name[newTile]);
    SeqPlayOneshot(SE_MOVE);
}

void clSeqStageSelectThread::DecideStage() {
    stPimpl& p = *m_pimpl;
    SeqEnableMenuInput(false);
    p.m_mask.setAnime(ANM_VANISH, 20, 0, 1);
    for (int k = 0; k < TILE_COUNT; ++k) {
        if (k == p.m_current) {
            // The chosen tile plays 40 frames against 14 for the others, which is why Run waits
            // for this one alone before ending.
            p.Tile(k).setAnime(ANM_HOLD, 245, 40, 1);
        } else {
            p.Tile(k).setAnime(ANM_HOLD, 221, 14, 1);
        }
    }
    m_count->Decide();
    m_guide->Decide();
    SeqPlayOneshot(SE_DECIDE);
    SeqPlayOneshot(voice_id[p.m_current]);
    // Tile order is not course order: tile 0 gives course 4, tile 1 gives 3, tile 2 gives 1 and
    // tile 3 gives 2. A value outside 1 to 4 would leave the play's course as it was.
    int const course = courseId[p.m_current];
    if (course >= 1 && course <= 4) Game().m_course = course;
}

void clSeqStageSelectThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    stPimpl& p = *m_pimpl;
    clGame& game = Game();
    game.m_attract = false;
    if (m_first_run) {
        game.m_scene = JOIN_STATE;
        if (clNet* const net = clNet::getInstance()) net->setJoinState(JOIN_STATE);
        m_first_run = false;
    }
    SeqPlayOneshot(VOICE_STAGE);
    int previous = p.m_current;
    // The constructor posed the strip and the tiles hidden; their 60-frame opening starts here,
    // and the wait below follows the silhouette's opening.
    p.m_strip.setAnime(ANM_HOLD, 0, 60, 1);
    for (clSpriteAnime& tile : p.m_tile) tile.setAnime(ANM_HOLD, 0, 60, 1);
    while (!p.m_bg.isBound()) Yield();
    p.Tile(p.m_current).setAnime(ANM_HOLD, 60, 16, 1);
    p.m_image.setAnime(ANM_LOOP, 60, 0, 1);
    while (!p.Tile(p.m_current).isBound()) Yield();
    p.Tile(p.m_current).setAnime(ANM_LOOP, 75, 120, 1);
    m_count->AppearFirst();
    SeqEnableMenuInput(true);
    m_guide->SetAnime(ANM_LOOP, 80, 120);
    log.TakesInput();

    int count = STAGE_COUNT;
    p.m_busy = false;
    for (;;) {
        // Counts on during a tile move too, but a count below zero is acted on only once m_busy is
        // clear.
        StepSeqCountdown(m_seconds, count, *m_count);
        if (!p.m_busy) {
            // A count of 0 still accepts input; the time-out comes below it. Leaving here keeps
            // m_current, so a time-out takes the tile under the cursor.
            if (count < 0 || SeqAccelPressed()) break;
            p.m_current += SeqCursorStep();
        }
        // A step past either end is undone here: tile 3 plus 1 becomes 3 again, equal to previous,
        // so no move starts.
        p.m_current = std::clamp(p.m_current, 0, TILE_COUNT - 1);
        // m_current cannot change while busy, so this is still the tile moved onto. Its 16-frame
        // move is over, and the selected loop follows.
        if (p.m_busy && p.Tile(p.m_current).isBound()) {
            p.Tile(p.m_current).setAnime(ANM_LOOP, 75, 120, 1);
            p.m_busy = false;
        }
        if (p.m_current != previous) {
            ChangeStage(previous, p.m_current);
            p.m_busy = true;
            previous = p.m_current;
        }
        Yield();
    }
    DecideStage();
    while (!p.Tile(p.m_current).isBound()) Yield();
    game.m_attract = false;
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

clFiber* CreateSeqStageSelect() {
    return CreateScreen<clSeqStageSelectThread>(clSeqStageSelectThread::NAME);
}

int SeqStageSelect() {
    return RunScreen<clSeqStageSelectThread>(clSeqStageSelectThread::NAME);
}
