#pragma once

#include "seq/dress_up_parts/stDressUpCarParam.h"
#include "system/clFiber.h"

#include <array>
#include <memory>

namespace nsDressUpParts {
class cl2DMenuForCarDisp;
}  // namespace nsDressUpParts
class clDressUpTitle;
class clKiraKira;
class clTimeCount;

// The dress-up award after a race of a PIN player. Built with the race, before it: the award row
// is chosen then from the play's dress-up progress (moved past the parts the car already wears)
// and written back as the new progress. Run after the race: the award's title and sparkle, three
// versions of the car (current parts, the award fitted, the kind's stock part); the player turns
// the wheel to bring one into the centre and confirms within ten seconds (time running out
// confirms too). The centre car's parts become the own race entry's; it drives off in the part's
// smoke and the screen fades out. Publishes join state 23 every frame and ends with
// next-sequence id 0. Main thread only (one fiber; drawn in the frame loop's draw phase).
class clSeqDressUpPartsThread : public clFiber {
public:
    static constexpr char const* NAME = "dress up parts";
    static constexpr int JOIN_STATE = 23;
    static constexpr float CHOICE_SECONDS = 10.0f;
    static constexpr float TURN_LOCK_FRAMES = 20.0f;  // frame units a wheel step locks the next one out
    static constexpr int BGM_AWARD = 10;
    static constexpr int BGM_DECIDED = 11;
    // The voice of the car record standing in the centre: current parts, award, stock part.
    static constexpr std::array<int, 3> voice_id = {174, 172, 173};

    clSeqDressUpPartsThread();
    ~clSeqDressUpPartsThread() override;
    void Draw() override;
    void Run(void* argument);

    // The award's parameter record: the compiled-in defaults overwritten from the sheets where
    // their keys are found (the kind's three place cameras and its close-in camera, the "Dress Up"
    // row of the screen parameters).
    static stDressUpCarParam ReadCarParam(enGetPartsType kind);

    int Row() const;  // the awarded row, 1..36
    enGetPartsType Kind() const;
    float RemainingSeconds() const;
    nsDressUpParts::cl2DMenuForCarDisp& Display() const;

private:
    // One frame: the countdown widget first when `countdown`, then the background, the cars, the
    // guide, the title, the sparkle and the lamps; join state 23; the turn ends.
    void Step(bool countdown);
    // Steps until `done` holds (checked before each step).
    template <typename Done>
    void StepUntil(bool countdown, Done&& done);
    void Present();
    void Choose();
    void Decide();
    void SetCentreHighlight();

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Builds the screen in a free fiber slot, new (the race suspends it at once); null, with a "[SEQ]"
// line, when every slot is taken.
clFiber* CreateDressUpParts();
// Runs the screen on its own until it ends; returns the next-sequence id. The game flow does not
// call it.
int SeqDressUpParts();
