#pragma once

#include "common/teSingleton.h"

#include <memory>

class clRaceConsole;
class clSpriteAnime;

// Builds the race HUD console, the light control and the course line ahead of a race, while the
// rule screen is shown, so that the race scene takes them over instead of building them while the
// race loads. What nobody took over goes with the manager. The single-play flow creates it and
// destroys it through a scoped holder. Main thread (fibers run one at a time).
class clRaceSceneResourceManager : public teSingleton<clRaceSceneResourceManager> {
public:
    clRaceSceneResourceManager();
    // Deletes a console and an animation not handed over, then the light control and the course
    // line when they still exist (clearing their instance pointers).
    ~clRaceSceneResourceManager();
    clRaceSceneResourceManager(clRaceSceneResourceManager const&) = delete;
    clRaceSceneResourceManager& operator=(clRaceSceneResourceManager const&) = delete;

    // A new console in place of any untaken one; the light control and the play's course line
    // when they do not exist yet.
    void CreateGameRuleSingle1();
    // The prepared console, or null; with take, the caller owns it and the manager forgets it.
    clRaceConsole* GetRaceConsole(bool take);
    // The same for the prepared shutter animation (nothing prepares one yet).
    clSpriteAnime* GetShutterAnime(bool take);

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
