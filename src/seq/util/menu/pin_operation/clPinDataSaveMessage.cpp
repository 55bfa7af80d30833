/*
 * Plays the message line by swapping two pictures, text and balloon, in a single animation. Change
 * picks message n and how it plays; an error also sets m_follow_up, and Update replaces it with a
 * hint once the animation reports its end. Decide shows the confirmation and cancels a waiting
 * hint. Hint and confirmation depend on the scene at the moment they are shown.
 */
#include "seq/util/menu/pin_operation/clPinDataSaveMessage.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "seq/util/menu/pin_operation/clPinTables.h"

using namespace nsPinOperation;

namespace {

constexpr int FIRST_SHORT_MESSAGE = 8;  // messages from 8 on play only the opening
constexpr int FIRST_ERROR = 3;          // messages 3 to 7 hand over to a hint when they end

bool OnPinInputScreen() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr && game->m_scene == PIN_INPUT_SCENE;
}

}  // namespace

clPinDataSaveMessage::clPinDataSaveMessage() {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int m = 0; m < MESSAGE_COUNT; ++m) {
            images->load(img_id[m]);
            images->load(img_balloon[m]);
        }
    }
    m_anime->setAnime(ANIME_MESSAGE_LINE, ANM_HIDE, 0, 0, 1);
    m_anime->loadSprite();
}

clPinDataSaveMessage::~clPinDataSaveMessage() { m_anime->freeSprite(); }

// Indexes both tables unchecked, so the caller must pass 0 to 10; Change filters its argument, the
// other callers use constants.
void clPinDataSaveMessage::Show(int const message) {
    m_message = message;
    m_anime->setImageReplace(MESSAGE_TEXT, img_id[message]);
    m_anime->setImageReplace(MESSAGE_BALLOON, img_balloon[message]);
}

void clPinDataSaveMessage::Change(int const n) {
    if (n < 0 || n >= MESSAGE_COUNT) return;  // no message has that number
    m_follow_up = false;
    if (n >= FIRST_SHORT_MESSAGE) {
        m_anime->setAnime(ANIME_MESSAGE_LINE, ANM_HOLD, 0, 30, 1);
    } else {
        m_anime->setAnime(ANIME_MESSAGE_LINE, ANM_HOLD, 0, 0, 1);
        // Messages 0 to 2 stay as they are, 3 to 7 are followed by a hint: n = 5 ends in message
        // 8, or 9 on the PIN input screen.
        m_follow_up = n >= FIRST_ERROR;
    }
    Show(n);
}

void clPinDataSaveMessage::Update() {
    if (m_follow_up && m_anime->isBound()) {
        Show(OnPinInputScreen() ? 9 : 8);
        m_anime->setAnime(ANIME_MESSAGE_LINE, ANM_HOLD, 0, 30, 1);
        m_follow_up = false;
    }
    m_anime->update();
}

void clPinDataSaveMessage::Decide() {
    // Without this, Update would put a hint over the confirmation when it ends.
    m_follow_up = false;
    Show(OnPinInputScreen() ? 1 : 0);
    m_anime->setAnime(ANIME_MESSAGE_LINE, ANM_HOLD, 0, 0, 1);
}

void clPinDataSaveMessage::Draw() { m_anime->draw(); }
