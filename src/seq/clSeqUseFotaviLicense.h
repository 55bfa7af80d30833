#pragma once

#include "system/clFiber.h"

#include <memory>

// The photo-service consent after a race: the player's photo in a YES/NO window with a 7-second
// count. The answer becomes the play state's consent flag (time running out answers NO) and a YES
// is counted in the operator's bookkeeping, apart for PIN players and players without PIN.
// Publishes join state 26 every frame and ends with next-sequence id 0.
class clSeqUseFotaviLicense : public clFiber {
public:
    static constexpr char const* NAME = "use fotavi license";
    static constexpr int START_COUNT = 7;
    static constexpr int JOIN_STATE = 26;
    static constexpr int ANIME_WINDOW = 93;
    static constexpr int PHOTO_PLACEHOLDER = 375;  // the window's picture that the photo replaces
    static constexpr int PHOTO_IMAGE = 1604;       // the own player's photo
    static constexpr int img_id[2] = {PHOTO_PLACEHOLDER, PHOTO_IMAGE};

    clSeqUseFotaviLicense();
    ~clSeqUseFotaviLicense() override;
    void Draw() override;
    void Run(void* argument);
    // One frame: background, window, countdown, guide and lamps, join state 26, then the turn ends.
    void Yield();

    int GetCursor() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Builds the screen in a free fiber slot, new (the owner suspends it at once); null, with a
// "[SEQ]" line, when every slot is taken.
clFiber* CreateUseFotaviLicense();
// Runs the screen on its own until it ends; returns the next-sequence id.
int SeqUseFotaviLicense();
