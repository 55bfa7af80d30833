/*
 * Plays any one-shot by number with a volume and a frequency offset set on the page. Row changes
 * the values in m_page, and Run hands them over when "o" starts a shot. Each pass then refreshes
 * the listener position and calls updateSe before it yields, whether or not a button was pressed.
 */
#include "debug/quiber/testSoundOneshot.h"

#include "audio/SNDInterface.h"
#include "debug/quiber/QuiberPage.h"
#include "zvSound2/common/zvSound2.h"

#include <algorithm>

using namespace nsQuiber;

namespace {
constexpr float VOLUME_STEP = 0.1f;
constexpr int FREQUENCY_STEP = 100;

nsAudio::emOneshotType Oneshot(int number) {
    return static_cast<nsAudio::emOneshotType>(number);
}
}  // namespace

clDebugSoundOneshotThread::clDebugSoundOneshotThread() {
    resetListener();
}

clDebugSoundOneshotThread::~clDebugSoundOneshotThread() {
    zvSound2KeyAllOff();
}

// Assigns a fresh stListener, which puts every field back to its default at once.
void clDebugSoundOneshotThread::resetListener() {
    m_listener = stListener{};
}

void clDebugSoundOneshotThread::updateListener() {
    // Copies the whole target in one go, with no smoothing; position must have room for as many
    // elements as target.
    std::copy(std::begin(m_listener.target), std::end(m_listener.target), std::begin(m_listener.position));
}

void clDebugSoundOneshotThread::Row(int step, int held) {
    switch (m_page.cursor) {
        case 0:
            m_page.number = Wrap(m_page.number, step, ONESHOTS);
            break;
        case 1:
            // Has a floor of 0 but no ceiling, unlike the 0 to 1 range of the car loop page: three
            // steps up from 1.0 give about 1.3.
            m_page.volume = std::max(0.0f, m_page.volume + static_cast<float>(step) * VOLUME_STEP);
            break;
        case 2:
            // Clamped at both ends: a held value of -1 at -44100 leaves it at -44100.
            m_page.frequency =
                std::clamp(m_page.frequency + held * FREQUENCY_STEP, -FREQUENCY_LIMIT, FREQUENCY_LIMIT);
            break;
        default:
            break;
    }
}

void clDebugSoundOneshotThread::Run(void*) {
    for (;;) {
        m_page.cursor = MoveCursor(m_page.cursor, ROWS);
        Row(LeftRightTrigger(), LeftRightHeld());
        if (Trigger(BUTTON_O)) {
            if (m_page.cursor == ROW_EXIT) {
                break;
            }
            nsAudio::SNDOneshotPlay(Oneshot(m_page.number), m_page.volume, m_page.frequency);
        }
        if (Trigger(BUTTON_X)) {
            // Stops the number now on the screen. A shot started under another number is not named
            // by this call; leaving the page switches everything off.
            nsAudio::SNDOneshotStop(Oneshot(m_page.number));
        }
        // The listener is brought up to date before updateSe runs, so the position is already this
        // pass's when that call is made.
        updateListener();
        updateSe();
        Yield();
    }
    zvSound2KeyAllOff();
}

void clDebugSoundOneshotThread::Draw() {
    DrawTitle("Debug QUIBER sound ONESHOT");
    DrawBody(Format("ONESHOT      %02d / %02d \n", m_page.number, ONESHOTS - 1) +
             Format("VOLUME       %f \n", m_page.volume) + Format("FREQUENCY    %d \n", m_page.frequency) +
             "EXIT\n\n\n\n" + (nsAudio::SNDOneshotIsPlaying(Oneshot(m_page.number)) ? "PLAYING\n" : "STOPING\n"));
    DrawCursor(m_page.cursor, 105.0f, DATRUMS_LEFT_MIDDLE);
}

int SeqDebugQuiberSoundOneshot(int) {
    return LaunchPage<clDebugSoundOneshotThread>();
}
