#pragma once

#include "system/clFiber.h"

#include <memory>
#include <string>

// The last screen of every play: the player's car stands while a count runs from 15 and coins or
// credits buy another play (a continue); the car then drives off in smoke, or the time runs out,
// the screen fades to white and the play is kept in the ghost store. Publishes join state 27
// every frame and ends with next-sequence id 0. With the play state's skip-continue flag set it
// builds, shows and counts nothing: it only clears the continue state and saves.
class clSeqContinueThread : public clFiber {
public:
    static constexpr char const* NAME = "continue";
    static constexpr int START_COUNT = 15;
    static constexpr int SHORT_COUNT = 30;  // the count after a coin that does not yet pay a continue
    static constexpr int JOIN_STATE = 27;
    static constexpr int PHOTO_IMAGE = 1604;
    static constexpr int NEW_PIN_ANIME = 64;
    static constexpr int COUNT_PLACEHOLDER = 75;  // the count animation's picture the countdown takes over
    static constexpr int BGM_CONTINUE = 11;
    static constexpr int DRIVE_OFF_FRAMES = 30;
    static constexpr int TIME_OUT_FRAMES = 30;

    clSeqContinueThread();
    ~clSeqContinueThread() override;
    void Draw() override;
    void Run(void* argument);
    // One frame: widgets, car and smoke, lights, credits and lamps, join state 27, then the turn
    // ends. With the skip-continue flag only the turn ends.
    void Yield();
    // The count animation's first segment and the can-continue flag.
    void InitContinueAnime();
    // The count animation's decision segment.
    void DecideContinueAnime();
    // Keeps the play in the ghost store (photo, trail, records; a PIN player's record goes to the
    // linked cabinets, with 90 frames for the transfer).
    void SaveGhost();
    // Writes the own photo (image 1604) as the save file at path, making room when the trees are
    // full.
    void SaveCameraData(std::string const& path);

    int GetCount() const;
    bool CanContinue() const;
    bool IsDecided() const;

private:
    void Count();
    void Continue();
    bool ShowsNewPin() const;

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Runs the screen until it ends, the background file loading paused while it builds and
// restarted on whole files; returns the next-sequence id (0).
int SeqContinue();
