/*
 * Carries one rule page from voice to exit as a state machine called once per frame. The page's
 * isBound ends the entrance and the exit, the timer ends the time between.
 */
#include "seq/util/menu/rule/stGameRulePageSteps.h"

#include "audio/SNDInterface.h"
#include "common/clFader.h"
#include "common/clSpriteAnime.h"
#include "seq/util/menu/rule/clGameRulePage2D.h"
#include "system/clGraphics.h"
#include "system/clLampPack.h"

void stGameRulePageSteps::Restart(int frames) {
    step = 0;
    timer = frames;
}

bool stGameRulePageSteps::Step(clGameRulePage2D& page, clLampPack& lamp, int voice, bool firstLamp) {
    bool done = false;
    if (step == 0) {
        nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(voice));
        lamp.m_nitro_on = firstLamp;
        if (clGraphics* const graphics = clGraphics::getInstance()) {
            if (clFader* const fader = graphics->getFader()) {
                fader->setFade(0.0f, 1.0f, 0.0f, true);
            }
        }
        step = 1;
    }
    // A separate if, so the first call goes straight on to the entrance check.
    if (step == 1) {
        if (page.getAnime()->isBound()) {
            page.AppearFirst();
            step = 2;
        }
    } else if (step == 2) {
        // Counts down before testing: a timer of 3 starts the exit on the third call in this step,
        // 0 on the first.
        if (--timer <= 0) {
            page.Decide();
            step = 3;
        }
    } else if (step == 3 && page.getAnime()->isBound()) {
        // The step stays at 3, so Restart must come before the next page is played.
        done = true;
    }
    page.Update();
    lamp.Update();
    return done;
}
