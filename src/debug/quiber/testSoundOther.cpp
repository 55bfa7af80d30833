/*
 * Runs the page for the other-sound slots: each turn of the fiber moves the cursor, gives the
 * left/right input to the row under it and sends the position to the sound layer. Run and its
 * helpers change m_page, and Draw only reads it. The selected slot and the playing slot are kept
 * apart, so choosing another number does not stop a sound. The sound layer is initialised before
 * the page is launched and released when the EXIT row is decided.
 */
#include "debug/quiber/testSoundOther.h"

#include "audio/SNDInterface.h"
#include "debug/quiber/QuiberPage.h"

#include <algorithm>
#include <cstdio>

using namespace nsQuiber;

clDebugSoundOtherThread::stOther const clDebugSoundOtherThread::OTHER_LIST[SOUNDS] = {
    {"OTHER AIR", "  other1.wav "}, {"OTHER AIR", "  other1.wav "}, {"OTHER AIR", "  other1.wav "},
    {"OTHER AIR", "  other1.wav "}, {"OTHER AIR", "  other1.wav "}, {"OTHER AIR", "  other1.wav "},
    {"OTHER AIR", "  other1.wav "}, {"OTHER AIR", "  other1.wav "},
};

namespace {
constexpr float VOLUME_STEP = 0.1f;
constexpr int FREQUENCY_STEP = 100;

// The cast does not check n, so it must be a slot index from 0 to SOUNDS - 1; StopPlaying filters
// out the -1 of "none" first.
nsAudio::emOtherType Slot(int n) {
    return static_cast<nsAudio::emOtherType>(n);
}
}  // namespace

// Stops the slot that was started, which need not be the selected one. Resetting playing to -1
// makes a second call do nothing.
void clDebugSoundOtherThread::StopPlaying() {
    if (m_page.playing >= 0) {
        nsAudio::SNDOtherStop(Slot(m_page.playing));
        m_page.playing = -1;
    }
}

void clDebugSoundOtherThread::Row(int step, int held) {
    switch (m_page.cursor) {
        case 0:
            m_page.selected = Wrap(m_page.selected, step, SOUNDS);
            break;
        case 1:
            m_page.volume = std::clamp(m_page.volume + static_cast<float>(step) * VOLUME_STEP, 0.0f, 1.0f);
            nsAudio::SNDOtherSetVolPer(Slot(m_page.selected), m_page.volume);
            break;
        case 2:
            // Changes by 100 for each turn the input is held, up to the limit: 22000 + 100 is cut
            // to 22050, and the next step down gives 21950.
            m_page.frequency =
                std::clamp(m_page.frequency + held * FREQUENCY_STEP, -FREQUENCY_LIMIT, FREQUENCY_LIMIT);
            nsAudio::SNDOtherSetFrequency(Slot(m_page.selected), m_page.frequency);
            break;
        case 3:
            m_page.position_x += static_cast<float>(held);
            break;
        default:
            break;
    }
}

void clDebugSoundOtherThread::Run(void*) {
    for (;;) {
        m_page.cursor = MoveCursor(m_page.cursor, ROWS);
        Row(LeftRightTrigger(), LeftRightHeld());
        // Sent every turn whatever row is active, but only to the selected slot.
        nsAudio::SNDOtherSetPos(Slot(m_page.selected), m_page.position_x, 0.0f, 0.0f);
        if (Trigger(BUTTON_O)) {
            if (m_page.cursor == ROW_EXIT) {
                StopPlaying();
                nsAudio::SNDOtherRelease();
                break;
            }
            if (m_page.cursor == 0) {
                // playing remembers a single slot, so the old sound must stop before its number is
                // overwritten.
                StopPlaying();
                std::printf("[OTHER TEST] play\n");
                std::fflush(stdout);
                nsAudio::SNDOtherPlay(Slot(m_page.selected));
                // The rows send volume and frequency only to the slot selected at that moment, so
                // a newly chosen slot needs both again.
                nsAudio::SNDOtherSetVolPer(Slot(m_page.selected), m_page.volume);
                nsAudio::SNDOtherSetFrequency(Slot(m_page.selected), m_page.frequency);
                m_page.playing = m_page.selected;
            }
        }
        if (Trigger(BUTTON_X)) {
            StopPlaying();
        }
        Yield();
    }
}

void clDebugSoundOtherThread::Draw() {
    DrawTitle("Debug QUIBER sound OTHER");
    stOther const& row = OTHER_LIST[m_page.selected];
    DrawBody(Format("OTHER      %02d / %02d  %s : %s \n", m_page.selected, SOUNDS - 1, row.name, row.file) +
             Format("VOL         %f \n", m_page.volume) + Format("FREQUENCY   %d \n", m_page.frequency) +
             Format("POS         %f \n", m_page.position_x) + "EXIT\n\n\n\n" +
             (nsAudio::SNDOtherIsPlaying(Slot(m_page.selected)) ? "PLAYING\n" : "STOPING\n"));
    DrawCursor(m_page.cursor, 105.0f, DATRUMS_LEFT_MIDDLE);
}

int SeqDebugQuiberSoundOther(int) {
    nsAudio::SNDOtherInitialize();
    return LaunchPage<clDebugSoundOtherThread>();
}
