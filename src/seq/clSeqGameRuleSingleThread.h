#pragma once

#include "system/clFiber.h"

#include <memory>

// The last screen before a single-play race. In its first frame it chooses the ghost opponents,
// builds the race configuration and queues every race car's files for background loading; while
// they load it shows rule page 1 and then page 2 (players without a PIN) or page 3 (PIN players),
// each with its voice, on their own timers. Ends once the second page has played out and the
// loading has finished. Publishes join state 16 every frame; reads no input.
class clSeqGameRuleSingleThread : public clFiber {
public:
    static constexpr char const* NAME = "game rule single";
    static constexpr int JOIN_STATE = 16;
    static constexpr int PAGE_FRAMES = 300;  // frames a page is shown between entrance and exit
    static constexpr int VOICE_PAGE1 = 156;
    static constexpr int VOICE_PAGE2 = 157;
    static constexpr int VOICE_PAGE3 = 158;
    // The image group of the rule pages' pictures in the image table, freed when the screen goes.
    static constexpr int RULE_IMAGE_GROUP = 29;

    clSeqGameRuleSingleThread();
    ~clSeqGameRuleSingleThread() override;
    void Run(void* argument);
    void Draw() override;

    // For tests: the page shown (0 page 1, 1 page 2, 2 page 3), whether the last page has played
    // out, whether the opponents' photos have been loaded.
    int GetPage() const;
    bool IsDone() const;
    bool IsPhotoLoaded() const;

private:
    struct stPimpl;
    // The page driver, join state 16, then the turn ends.
    void Yield();
    void StepPage();
    void RegisterCars() const;

    std::unique_ptr<stPimpl> m_pimpl;
};

// Runs the rule screen until it ends, background loading paused while it builds and resumed with
// split type 1; returns the next-sequence id (0).
int SeqGameRuleSingle();
