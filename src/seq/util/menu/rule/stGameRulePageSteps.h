#pragma once

class clGameRulePage2D;
class clLampPack;

// How a rule screen plays one page: its voice with the screen cleared at once, the entrance, the
// page shown for a number of frames, the exit. One Step per frame, which also advances the page
// and the menu lamps.
struct stGameRulePageSteps {
    int step = 0;   // 0 voice, 1 entrance, 2 shown, 3 exit
    int timer = 0;  // frames left to show the page

    // Back to the voice of a page to be shown for `frames` frames.
    void Restart(int frames);
    // True in the frame the page's exit has played out. `voice` is the one-shot started in the
    // first step, `firstLamp` the menu pattern's first lamp flag from then on.
    bool Step(clGameRulePage2D& page, clLampPack& lamp, int voice, bool firstLamp);
};
