/*
 * Holds race objects built ahead of time until somebody claims them. CreateGameRuleSingle1 fills
 * the console slot and makes sure both global singletons exist. The getters then lend an object or
 * give it away, and the destructor deletes what is still held here.
 */
#include "seq/util/clRaceSceneResourceManager.h"

#include "common/clSpriteAnime.h"
#include "draw/clLightControl.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clRenderState.h"
#include "race_console/clRaceConsole.h"

struct clRaceSceneResourceManager::stPimpl {
    std::unique_ptr<clRaceConsole> console;     // owned until taken
    std::unique_ptr<clSpriteAnime> shutter;     // owned until taken
};

namespace {

template <typename T>
T* Hand(std::unique_ptr<T>& held, bool take) {
    // release() empties the holder, so a second taking call returns null. get() keeps ownership
    // here, and the lent pointer dies when the holder is reset.
    return take ? held.release() : held.get();
}

}  // namespace

clRaceSceneResourceManager::clRaceSceneResourceManager() : m_pimpl(std::make_unique<stPimpl>()) {
    sm_instance = this;
}

clRaceSceneResourceManager::~clRaceSceneResourceManager() {
    m_pimpl->console.reset();
    m_pimpl->shutter.reset();
    // The race scene deletes both at its end when it took them over; then they are gone here.
    if (clLightControl::getInstance() != nullptr) clLightControl::destroyInstance();
    if (clLineManager::getInstance() != nullptr) clLineManager::destroyInstance();
}

void clRaceSceneResourceManager::CreateGameRuleSingle1() {
    // Frees an untaken console before the new one is constructed; the assignment alone would build
    // the second while the first still lived.
    m_pimpl->console.reset();
    m_pimpl->console = std::make_unique<clRaceConsole>();
    if (clLightControl::getInstance() == nullptr) {
        new clLightControl();  // black lights at (0, 0, 1, 0), nothing enabled, set 0
        if (clRenderState* const state = clRenderState::getInstance()) state->SetLighting(false);
    }
    if (clLineManager::getInstance() == nullptr) {
        clGame const* const game = clGame::getInstance();
        new clLineManager(static_cast<enGameCourseId>(game != nullptr ? game->m_course : enGameCourseId_None));
    }
}

clRaceConsole* clRaceSceneResourceManager::GetRaceConsole(bool take) { return Hand(m_pimpl->console, take); }

clSpriteAnime* clRaceSceneResourceManager::GetShutterAnime(bool take) { return Hand(m_pimpl->shutter, take); }
