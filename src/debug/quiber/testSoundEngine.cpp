/*
 * Drives engine slot 0 from a menu whose rows give "o" and "x" different meanings. Row only
 * changes the numbers in m_page, Decide and Back turn button presses into engine calls, and Update
 * sends the numbers on. Update comes last in the pass, so an engine loaded by Decide gets the
 * page's speed, volume and position before the fiber yields.
 */
#include "debug/quiber/testSoundEngine.h"

#include "audio/SNDInterface.h"
#include "debug/quiber/QuiberPage.h"
#include "game/clGame.h"

#include <algorithm>
#include <cstdio>

using namespace nsQuiber;

namespace {
constexpr float VOLUME_STEP = 0.1f;
constexpr int SLOT = 0;
}  // namespace

// Run only stops the engine when it ends; the release is left to this destructor.
clDebugSoundEngineThread::~clDebugSoundEngineThread() {
    nsAudio::SNDEngineRelease();
}

void clDebugSoundEngineThread::Row(int step) {
    if (step == 0) {
        return;
    }
    switch (m_page.cursor) {
        case ROW_CAR:
            // The car number stops at 1 and 8 instead of wrapping. The new car is not loaded until
            // "o" is pressed on the CAR or ENGINE row.
            m_page.car = std::clamp(m_page.car + step, CAR_FIRST, CAR_LAST);
            break;
        case ROW_RPM:
            // One step is 100, kept within 0 to 9000: a step up from 9000 gives 9100 and is cut
            // back to 9000.
            m_page.rpm = std::clamp(m_page.rpm + step * RPM_STEP, 0, RPM_LIMIT);
            break;
        case ROW_VOL:
            // Steps of 0.1 are not exact in a float; the clamp also keeps the rounding error from
            // carrying the factor past 0 or 1.
            m_page.volume = std::clamp(m_page.volume + static_cast<float>(step) * VOLUME_STEP, 0.0f, 1.0f);
            break;
        default:
            break;
    }
}

void clDebugSoundEngineThread::Decide() {
    switch (m_page.cursor) {
        case ROW_CAR:
        case ROW_ENGINE:
            // The slot is released before it is initialized again, since "o" can be pressed
            // repeatedly and the slot may still hold the previous car.
            nsAudio::SNDEngineRelease(SLOT);
            nsAudio::SNDEngineInitialize(SLOT, m_page.car, 0);
            nsAudio::SNDEnginePlay(SLOT);
            std::printf("[ENGINE TEST] play\n");
            std::fflush(stdout);
            break;
        case ROW_ACCEL:
            nsAudio::SNDEngineAccelOn(SLOT);
            break;
        case ROW_SHIFT:
            nsAudio::SNDEngineShiftUp(SLOT);
            break;
        default:
            break;  // RPM and VOL: nothing
    }
}

void clDebugSoundEngineThread::Back() {
    switch (m_page.cursor) {
        case ROW_ACCEL:
            nsAudio::SNDEngineAccelOff(SLOT);
            break;
        case ROW_SHIFT:
            nsAudio::SNDEngineShiftDown(SLOT);
            break;
        // Only ACCEL and SHIFT have an opposite action for "x"; on the other rows, EXIT included,
        // it stops the engine.
        default:
            nsAudio::SNDEngineStop();
            break;
    }
}

// Sends all values on every pass, changed or not, so Row needs no sound calls of its own.
void clDebugSoundEngineThread::Update() const {
    nsAudio::SNDListenerSetPos(m_page.listener_x, 0.0f, 0.0f);
    nsAudio::SNDEngineSetVolPer(SLOT, m_page.volume);
    nsAudio::SNDEngineSetRpm(SLOT, m_page.rpm);
    nsAudio::SNDEngineSetPos(SLOT, m_page.engine_x, 0.0f, 0.0f);
}

void clDebugSoundEngineThread::Run(void*) {
    for (;;) {
        m_page.cursor = MoveCursor(m_page.cursor, ROWS);
        Row(LeftRightTrigger());
        if (Trigger(BUTTON_O)) {
            if (m_page.cursor == ROW_EXIT) {
                break;
            }
            Decide();
        }
        if (Trigger(BUTTON_X)) {
            Back();
        }
        Update();
        Yield();
    }
    nsAudio::SNDEngineStop();
}

void clDebugSoundEngineThread::Draw() {
    DrawTitle("Debug QUIBER sound ENGINE");
    DrawBody(Format("CAR        %s\n", clGame::GetCarIdName(static_cast<enGameCarId>(m_page.car))) +
             "ENGINE     o : PLAY \n" + Format("RPM           %d \n", m_page.rpm) +
             "ACCEL      o : ON  x : OFF   \n" + "SHIFT      o : UP  x : DOWN   \n" +
             Format("VOL         %f \n", m_page.volume) + "EXIT\n\n\n");
    DrawCursor(m_page.cursor, 105.0f, DATRUMS_LEFT_MIDDLE);
}

int SeqDebugQuiberSoundEngine(int) {
    return LaunchPage<clDebugSoundEngineThread>();
}
