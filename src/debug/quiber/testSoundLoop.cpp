/*
 * Maps one loop number, 0 to 17, to three kinds of sound call: typed nitro calls, typed road calls
 * and a table of function pointers for the rest. Run keeps two numbers apart: m_page.selected is
 * the loop on the screen, and m_page.playing is the one started last, or -1. Stopping goes by the
 * playing number, while volume and frequency go to the selected one. The launcher initializes the
 * loops before the page starts, and Run releases them when it ends.
 */
#include "debug/quiber/testSoundLoop.h"

#include "debug/quiber/QuiberPage.h"

#include <algorithm>

using namespace nsQuiber;

// Pastes the name into four function names, so Air gives SNDPlayAir, SNDStopAir, SNDFrequencyAir
// and SNDVolumeAir. Their order must match the fields of stLoopFuncs.
#define QUIBER_LOOP_ROW(Name) \
    { &nsAudio::SNDPlay##Name, &nsAudio::SNDStop##Name, &nsAudio::SNDFrequency##Name, &nsAudio::SNDVolume##Name }

// The position in this table is the loop number. Adding or moving a row shifts the numbers after
// it, so LOOPS, NITRO_FIRST and ROAD_FIRST have to change with it.
nsAudio::stLoopFuncs const clDebugSoundLoopThread::FUNC_LIST[LOOPS] = {
    QUIBER_LOOP_ROW(Air),          QUIBER_LOOP_ROW(Turbin),    QUIBER_LOOP_ROW(Roter),    QUIBER_LOOP_ROW(Brake),
    QUIBER_LOOP_ROW(Slip),         QUIBER_LOOP_ROW(WheelSpin), QUIBER_LOOP_ROW(RubCar),   QUIBER_LOOP_ROW(Spark),
    QUIBER_LOOP_ROW(Wall),         QUIBER_LOOP_ROW(Nitro1),    QUIBER_LOOP_ROW(Nitro2),   QUIBER_LOOP_ROW(Nitro3),
    QUIBER_LOOP_ROW(Nitro4),       QUIBER_LOOP_ROW(Nitro5),    QUIBER_LOOP_ROW(RoadConcrete),
    QUIBER_LOOP_ROW(RoadLeaf),     QUIBER_LOOP_ROW(RoadIron),  QUIBER_LOOP_ROW(RoadSnow),
};

#undef QUIBER_LOOP_ROW

namespace {
constexpr float VOLUME_STEP = 0.1f;
constexpr int FREQUENCY_STEP = 100;

// ROAD_FIRST serves as the exclusive end of the nitro range, so the two ranges must stay next to
// each other.
bool IsNitro(int loop) {
    return loop >= clDebugSoundLoopThread::NITRO_FIRST && loop < clDebugSoundLoopThread::ROAD_FIRST;
}
bool IsRoad(int loop) {
    return loop >= clDebugSoundLoopThread::ROAD_FIRST;
}
// Valid only for a loop that passes IsNitro: loop 11 becomes type 11 - 9 = 2.
nsAudio::emNitroType Nitro(int loop) {
    return static_cast<nsAudio::emNitroType>(loop - clDebugSoundLoopThread::NITRO_FIRST);
}
// Valid only for a loop that passes IsRoad: loop 16 becomes type 16 - 14 = 2.
nsAudio::emRoadType Road(int loop) {
    return static_cast<nsAudio::emRoadType>(loop - clDebugSoundLoopThread::ROAD_FIRST);
}
}  // namespace

// The loop must be 0 to 17. A -1 would fail both range tests and index the table in front of its
// first row; the same holds for Stop, Frequency and Volume.
void clDebugSoundLoopThread::Play(int loop) {
    if (IsNitro(loop)) {
        nsAudio::SNDPlayNitro(Nitro(loop));
    } else if (IsRoad(loop)) {
        nsAudio::SNDPlayRoad(Road(loop));
    } else {
        FUNC_LIST[loop].play();
    }
}

void clDebugSoundLoopThread::Stop(int loop) {
    if (IsNitro(loop)) {
        nsAudio::SNDStopNitro(Nitro(loop));
    } else if (IsRoad(loop)) {
        nsAudio::SNDStopRoad(Road(loop));
    } else {
        FUNC_LIST[loop].stop();
    }
}

void clDebugSoundLoopThread::Frequency(int loop, int offset) {
    if (IsNitro(loop)) {
        nsAudio::SNDFrequencyNitro(Nitro(loop), offset);
    } else if (IsRoad(loop)) {
        nsAudio::SNDFrequencyRoad(Road(loop), offset);
    } else {
        FUNC_LIST[loop].frequency(offset);
    }
}

void clDebugSoundLoopThread::Volume(int loop, float factor) {
    if (IsNitro(loop)) {
        nsAudio::SNDVolumeNitro(Nitro(loop), factor);
    } else if (IsRoad(loop)) {
        nsAudio::SNDVolumeRoad(Road(loop), factor);
    } else {
        FUNC_LIST[loop].volume(factor);
    }
}

// The test keeps -1 away from Stop, and setting -1 afterwards makes a second call harmless, so Run
// can call this without knowing whether a loop is on.
void clDebugSoundLoopThread::StopPlaying() {
    if (m_page.playing >= 0) {
        Stop(m_page.playing);
        m_page.playing = -1;
    }
}

void clDebugSoundLoopThread::Row(int step, int held) {
    switch (m_page.cursor) {
        case 0:
            m_page.selected = Wrap(m_page.selected, step, LOOPS);
            break;
        case 1:
            m_page.volume = std::clamp(m_page.volume + static_cast<float>(step) * VOLUME_STEP, 0.0f, 1.0f);
            // Sent on every pass spent on this row, even without a step, and to the selected loop,
            // which need not be the one playing.
            Volume(m_page.selected, m_page.volume);
            break;
        case 2:
            // Moves by 100 for each unit of the held value, so a steady 1 takes 441 passes from 0
            // to the limit of 44100.
            m_page.frequency =
                std::clamp(m_page.frequency + held * FREQUENCY_STEP, -FREQUENCY_LIMIT, FREQUENCY_LIMIT);
            Frequency(m_page.selected, m_page.frequency);
            break;
        default:
            break;
    }
}

void clDebugSoundLoopThread::Run(void*) {
    for (;;) {
        m_page.cursor = MoveCursor(m_page.cursor, ROWS);
        Row(LeftRightTrigger(), LeftRightHeld());
        if (Trigger(BUTTON_O)) {
            if (m_page.cursor == ROW_EXIT) {
                break;
            }
            if (m_page.cursor == 0) {
                // Must run while m_page.playing still names the old loop; once it is overwritten
                // below, that loop could no longer be stopped from here. Frequency and volume
                // follow the start, so the new loop takes over the page's current settings.
                StopPlaying();
                Play(m_page.selected);
                Frequency(m_page.selected, m_page.frequency);
                Volume(m_page.selected, m_page.volume);
                m_page.playing = m_page.selected;
            }
        }
        if (Trigger(BUTTON_X)) {
            StopPlaying();
        }
        Yield();
    }
    StopPlaying();
    // Counterpart of the SNDLoopInitialize call in the launcher; the loop still playing is stopped
    // first.
    nsAudio::SNDLoopRelease();
}

void clDebugSoundLoopThread::Draw() {
    DrawTitle("Debug QUIBER sound LOOP");
    // Asks about the selected loop, so the line changes to "STOPING" when the choice moves to a
    // silent loop while another one plays. The cast relies on the loop numbers matching the values
    // of emCarSoundType.
    bool const playing = nsAudio::SNDLoopIsPlaying(static_cast<nsAudio::emCarSoundType>(m_page.selected));
    DrawBody(Format("LOOP      %02d / %02d\n", m_page.selected, LOOPS - 1) +
             Format("VOL         %f \n", m_page.volume) + Format("FREQUENCY   %d \n", m_page.frequency) +
             "EXIT\n\n\n\n\n\n" + (playing ? "PLAYING\n" : "STOPING\n"));
    DrawCursor(m_page.cursor, 105.0f, DATRUMS_LEFT_MIDDLE);
}

int SeqDebugQuiberSoundLoop(int) {
    nsAudio::SNDLoopInitialize(0, 0, 0);
    return LaunchPage<clDebugSoundLoopThread>();
}
