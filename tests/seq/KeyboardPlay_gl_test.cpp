// A play from the PC keyboard alone, as a player without a joypad or a cabinet gives it: key events
// pushed into SDL's own event queue (the window's queue, read by the game's SDL input backend),
// with the keyboard and its keypad the only input devices. Car select and stage select run through
// their launchers under the frame loop over the sample tree; the race engine then starts on the
// configuration the two screens left and steps on the race input read from the same keys.
#include "seq/ScreenHarness.h"

#include "Zevi/vxCSeq.h"
#include "Zevi/vxEPlayState.h"
#include "game/clGameInput.h"
#include "seq/clSeqCarSelectThread.h"
#include "seq/clSeqStageSelectThread.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int BUDGET = 4000;
constexpr int DEFAULT_POSITION = 3;  // the car choice's cursor when the screen opens
constexpr int LONDON = 2;
// Frames, counted from the frame in which a screen first takes input.
constexpr int FIRST_STEP = 10;
constexpr int STEP_GAP = 30;    // inside the menus' 36-frame repeat, beyond a tile's 16-frame change
constexpr int KEY_HOLD = 4;     // a tap: down for a few frames, as a finger gives it
constexpr int DECIDE_GAP = 60;  // Return again and again once the steps are done, for each choice of the screen

// One key event into SDL's queue: what the X server gives a window for a key pressed or let go.
void PushKey(SDLKey key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    ASSERT_EQ(0, SDL_PushEvent(&event));
}

// A player at the keyboard of one screen: `steps` taps of `arrow` from FIRST_STEP on, then Return
// tapped every DECIDE_GAP frames until the screen ends.
struct stKeyPlan {
    SDLKey arrow;
    int steps;

    // The events of the frame `offset` frames after the screen took input; how many arrow taps
    // began in it.
    int Press(int offset) const {
        int taps = 0;
        for (int i = 0; i < steps; ++i) {
            int const at = FIRST_STEP + i * STEP_GAP;
            if (offset == at) {
                PushKey(arrow, true);
                ++taps;
            }
            if (offset == at + KEY_HOLD) PushKey(arrow, false);
        }
        int const decideFrom = FIRST_STEP + steps * STEP_GAP + STEP_GAP;
        if (offset < decideFrom) return taps;
        int const phase = (offset - decideFrom) % DECIDE_GAP;
        if (phase == 0) PushKey(SDLK_RETURN, true);
        if (phase == KEY_HOLD) PushKey(SDLK_RETURN, false);
        return taps;
    }
};

class KeyboardPlay : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        // The keyboard and its keypad only, read from SDL itself: no joypad, no board.
        clInputDevice::destroyInstance();
        clInputDevice::create()->addDevice(
            static_cast<clInputDevice::emDeviceID>(clInputDevice::DEVICE_KEYBOARD | clInputDevice::DEVICE_TEN_KEY));
        m_harness_backend = clInputBackend::install(nullptr);
        SDL_Event pending{};
        while (SDL_PollEvent(&pending) != 0) {
        }
        clMenuInput::getInstance()->setEnable(false);
    }
    void TearDown() override {
        clInputBackend::install(m_harness_backend);
        ScreenHarness::TearDown();
    }

    // Runs one screen's launcher with the player's keys, timed from the frame in which the screen
    // first takes input.
    stRun Play(int (*launcher)(), stKeyPlan const& plan) {
        int open = -1;
        int taps = 0;
        watch = [&open, &taps, plan](int frame) {
            if (open < 0 && clMenuInput::getInstance()->isEnable()) open = frame;
            if (open >= 0) taps += plan.Press(frame - open);
        };
        stRun const run = RunScreen(launcher, BUDGET);
        PushKey(SDLK_RETURN, false);
        PushKey(plan.arrow, false);
        clInputDevice::getInstance()->update();
        EXPECT_EQ(plan.steps, taps) << "every arrow tap went to the screen while it took input";
        return run;
    }

    // One race frame as the race reads it: the keys, the race input, the engine's step.
    static void RaceFrame() {
        clInputDevice::getInstance()->update();
        clGameInput input;
        input.update();
        ASSERT_EQ(0, game()->CSeqExec(input));
        game()->UpdateInfo();
    }

private:
    clInputBackend* m_harness_backend = nullptr;
};

TEST_F(KeyboardPlay, TheKeysChooseTheCarAndTheCityAndReturnHeldAcceleratesTheCar) {
    int const chosenCar = GetCarSelectCarId(DEFAULT_POSITION + 1);
    ASSERT_NE(chosenCar, GetCarSelectCarId(DEFAULT_POSITION)) << "the step must change the car";

    stRun const cars = Play(&SeqCarSelect, {SDLK_RIGHT, 1});
    ASSERT_FALSE(cars.overran);
    EXPECT_EQ(chosenCar, ownEntry().m_car_id) << "one step right of the first car";

    stRun const stages = Play(&SeqStageSelect, {SDLK_RIGHT, 2});
    ASSERT_FALSE(stages.overran);
    EXPECT_EQ(LONDON, game()->m_course) << "two steps right of Chicago";

    game()->SetSConfigPlay();
    EXPECT_EQ(chosenCar, static_cast<int>(game()->m_config.MyCar.CarType.eCarId));
    EXPECT_EQ(LONDON, static_cast<int>(game()->m_config.RaceField.eCourse));
    ASSERT_EQ(0, game()->CSeqInit());
    game()->m_race_running = true;

    int countDown = 0;
    while (game()->m_play_state.eState != vx::EPlayState_Run && countDown < 1200) {
        RaceFrame();
        ++countDown;
    }
    ASSERT_EQ(vx::EPlayState_Run, game()->m_play_state.eState) << "the count-down ran out";
    for (int frame = 0; frame < 30; ++frame) RaceFrame();
    float const idle = game()->GetSpeed();
    EXPECT_LT(idle, 3.0f) << "no key: the car at most creeps in gear";

    PushKey(SDLK_RETURN, true);
    std::vector<float> held;
    for (int frame = 0; frame < 120; ++frame) {
        RaceFrame();
        held.push_back(game()->GetSpeed());
    }
    PushKey(SDLK_RETURN, false);
    RaceFrame();
    EXPECT_GT(held.back(), idle + 20.0f) << "two seconds of Return";
    int rises = 0;
    for (std::size_t i = 1; i < held.size(); ++i) rises += held[i] > held[i - 1] ? 1 : 0;
    EXPECT_GT(rises, 90) << "the speed rises while Return is held";
    game()->m_race_running = false;
    game()->CSeqEnd();
}

}  // namespace
