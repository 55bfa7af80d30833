/*
 * Draws the entry field from two animations, the window with its twelve asterisks and the
 * underbar. An asterisk is shown by replacing its picture with itself and hidden by replacing it
 * with image 1. Change updates a single asterisk per call, moves the underbar and sets
 * m_is_change; Update brings back the idle loop when the running section has ended.
 */
#include "seq/util/menu/pin_operation/clPinWindow.h"

#include "common/clImageResourceManager.h"
#include "seq/util/menu/pin_operation/clPinTables.h"

using namespace nsPinOperation;

clPinWindow::clPinWindow() {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : ast_id) {
            images->load(id);
        }
    }
    m_anime->setAnime(ANIME_WINDOW, ANM_HOLD, 0, 30, 1);
    m_underbar.setAnime(ANIME_UNDERBAR, ANM_LOOP, 0, 0, 1);
    MoveUnderbar(0);
    for (int const id : ast_id) {
        m_anime->setImageReplace(id, 1);
    }
    m_underbar.setImageReplace(UNDERBAR, 1);
    m_anime->loadSprite();
    m_underbar.loadSprite();
}

clPinWindow::~clPinWindow() {
    m_anime->freeSprite();
    m_underbar.freeSprite();
}

// The place counts from 0: place 3 puts the underbar at 180 pixels.
void clPinWindow::MoveUnderbar(int const place) { m_underbar.setPosition(PLACE_PITCH * static_cast<float>(place), 0.0f); }

void clPinWindow::AppearFirst() {
    m_underbar.setImageReplace(UNDERBAR, UNDERBAR);
    m_anime->setAnime(ANIME_WINDOW, ANM_LOOP, 30, 60, 1);
}

void clPinWindow::Change(int const n) {
    // Blanks all twelve asterisks, since the clear may come at any count.
    if (n < 0 || n > PIN_PLACES) {
        for (int const id : ast_id) {
            m_anime->setImageReplace(id, 1);
        }
        m_underbar.setImageReplace(UNDERBAR, UNDERBAR);
        m_count = 0;
        MoveUnderbar(0);
        return;
    }
    int const c = m_count;
    if (n > c) {
        // With twelve digits there is no next place, so the underbar disappears; erasing from 12
        // brings it back below.
        if (n == PIN_PLACES) {
            m_underbar.setImageReplace(UNDERBAR, 1);
        }
        // The old count is the index of the new digit: going from 4 to 5 shows ast_id[4]. A jump
        // by two would leave an asterisk out.
        m_anime->setImageReplace(ast_id[c], ast_id[c]);
        m_anime->setAnime(ANIME_WINDOW, ANM_HOLD, 90, 20, 1);
    } else {
        if (c == PIN_PLACES) {
            m_underbar.setImageReplace(UNDERBAR, UNDERBAR);
        }
        // Going from 5 to 4 blanks ast_id[4]. The test keeps a 0 sent to an empty field from
        // reading index -1.
        if (c > 0) {
            m_anime->setImageReplace(ast_id[c - 1], 1);
        }
    }
    m_is_change = true;
    m_count = n;
    if (n < PIN_PLACES) {
        MoveUnderbar(n);
    }
}

void clPinWindow::Decide() {
    m_anime->setAnime(ANIME_WINDOW, ANM_HOLD, 110, 60, 1);
    // Keeps Update from cutting the closing section off with the idle loop.
    m_is_change = false;
}

void clPinWindow::Update() {
    if (m_is_change && m_anime->isBound()) {
        m_anime->setAnime(ANIME_WINDOW, ANM_LOOP, 30, 60, 1);
        m_is_change = false;
    }
    m_anime->update();
    m_underbar.update();
}

void clPinWindow::Draw() {
    m_anime->draw();
    m_underbar.draw();
}
