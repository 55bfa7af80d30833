/*
 * Lets the operator set two volume levels and try out sounds, with each change of level saved and
 * applied at once. Run reads the switches once a frame into stPimpl, then handles SERVICE, then
 * ENTER, then the current state: selectMain moves between rows, selectNum edits a level,
 * selectSound picks a request number. Levels are edited in p.levels and go through StoreLevels to
 * clTestMode, and from there through SetConf to the audio calls. SERVICE acts on the request;
 * SpeakerCheck then steps a speaker test along. editing and m_state describe the same mode and
 * have to change together.
 */
#include "testmode/clSeqTestModeSoundTestThread.h"

#include "audio/SNDInterface.h"
#include "audio/clAudio.h"
#include "audio/clAudioManage.h"
#include "audio/clAudioStreamManage.h"
#include "common/clPoint2f.h"
#include "system/SeqLaunch.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clInputDevice.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"
#include "testmode/clTestMode.h"
#include "testmode/clTestModeInputAssist.h"

#include <algorithm>
#include <array>

namespace {

using Page = clSeqTestModeSoundTestThread;

// The factory levels, by row, that show green.
constexpr std::array<int, Page::LEVEL_COUNT> DEFAULT_LEVELS = {10, 7, 9, 9, 10, 10};
constexpr int REQUEST_SPEAKERS = 1;
// Indexed by the request number. Service deals with 0 and 1 before it gets here, so only request 2
// (tone 5) and request 3 (tone 3) are read.
constexpr int STREAM_TONE[4] = {0, 0, 5, 3};

nsAudio::emOneshotType Oneshot(int id) {
    return static_cast<nsAudio::emOneshotType>(id);
}

bool Stops(int row) {
    return row == Page::ROW_GAME || row == Page::ROW_ATTRACT || row == Page::ROW_REQUEST || row == Page::ROW_EXIT;
}

int FrameRate() {
    clAppSystem const* const system = clAppSystem::getInstance();
    return system != nullptr ? system->getFrameRate() : 60;
}

}  // namespace

struct clSeqTestModeSoundTestThread::stPimpl {
    nsTestMode::clTestModeCursor cursor{ROW_COUNT, ROW_EXIT};
    nsTestMode::clTestModeRepeat cursorRepeat;
    std::array<int, LEVEL_COUNT> levels = DEFAULT_LEVELS;
    int request = 0;
    std::array<std::uint32_t, ROW_COUNT> valueColours{};
    bool editing = false;
    int streamFrames = 0;
    int speakerStep = 0;
    nsTestMode::clTestModeValueHold hold;
    bool enter = false;
    nsTestMode::stSelectSwitches switches;
    nsTestMode::clTestModePowerClock power;
};

clSeqTestModeSoundTestThread::clSeqTestModeSoundTestThread()
    : m_state(&clSeqTestModeSoundTestThread::selectMain), m_pimpl(std::make_unique<stPimpl>()) {
    m_pimpl->valueColours.fill(nsTestMode::WHITE);
    if (clTestMode const* const testMode = clTestMode::getInstance()) {
        // Level i is the setting at TM_VOL_GAME + i, so the level rows and those settings must
        // keep the same order. Without clTestMode the factory levels stay.
        for (int i = 0; i < LEVEL_COUNT; ++i) {
            m_pimpl->levels[static_cast<std::size_t>(i)] = testMode->m_param[static_cast<std::size_t>(TM_VOL_GAME + i)];
        }
    }
}

clSeqTestModeSoundTestThread::~clSeqTestModeSoundTestThread() {
    // Covers a quit, where Run returns without storing; after EXIT it stores the same levels a
    // second time.
    StoreLevels();
    nsAudio::SNDStreamStop();
    // A speaker check left half-way would go on sounding over the menu, its voice still taken.
    nsAudio::SNDOneshotStop(Oneshot(ONESHOT_LEFT));
    nsAudio::SNDOneshotStop(Oneshot(ONESHOT_RIGHT));
    nsAudio::SNDOneshotStop(Oneshot(ONESHOT_BOTH));
    // Between plays the attract level drives the output.
    nsAudio::SNDSwitchVolumeType(nsAudio::VOLUME_TYPE_ATTRACT);
}

// Copies the page's levels into the settings, saves them and applies them. SetConf reads m_param
// and not p.levels, so the copy has to come first.
void clSeqTestModeSoundTestThread::StoreLevels() {
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        for (int i = 0; i < LEVEL_COUNT; ++i) {
            testMode->m_param[static_cast<std::size_t>(TM_VOL_GAME + i)] = m_pimpl->levels[static_cast<std::size_t>(i)];
        }
        testMode->SaveSoundParam();
    }
    SetConf();
}

void clSeqTestModeSoundTestThread::SetConf() {
    clTestMode const* const testMode = clTestMode::getInstance();
    if (testMode == nullptr) {
        return;
    }
    nsAudio::SNDSetBgmVolume(testMode->m_param[TM_VOL_BGM]);
    nsAudio::SNDSetSeVolume(testMode->m_param[TM_VOL_SE]);
    nsAudio::SNDSetEngineVolume(testMode->m_param[TM_VOL_ENGINE]);
    nsAudio::SNDSetVoiceVolume(testMode->m_param[TM_VOL_VOICE]);
    nsAudio::SNDSetMasterVolume(testMode->m_param[TM_VOL_GAME], true);
    nsAudio::SNDSetAttractVolume(testMode->m_param[TM_VOL_ATTRACT], true);
}

void clSeqTestModeSoundTestThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    stPimpl& p = *m_pimpl;
    for (;;) {
        if (nsTestMode::QuitRequested()) {
            return;
        }
        clInputDevice const* const input = clInputDevice::getInstance();
        p.enter = nsTestMode::ButtonTriggered(clInputDevice::BUTTON_ENTER);
        bool const service =
            input != nullptr && input->getTrigger(clInputDevice::BUTTON_SERVICE, clInputDevice::DEVICE_ALL);
        p.switches = nsTestMode::ReadSelectSwitches();
        // The row before this frame's move; the volume type, the editing flag and the EXIT test
        // all go by it.
        int const row = p.cursor.Row();
        if (row == ROW_GAME || row == ROW_REQUEST) {
            nsAudio::SNDSwitchVolumeType(nsAudio::VOLUME_TYPE_GAME);
        } else if (row == ROW_ATTRACT) {
            nsAudio::SNDSwitchVolumeType(nsAudio::VOLUME_TYPE_ATTRACT);
        }
        if (service) {
            Service();
        }
        if (p.enter) {
            // Turned before the state runs: the press that opens an editor sets editing here and
            // m_state in selectMain, the press that closes it clears editing here and returns
            // m_state from selectNum or selectSound.
            if (p.editing) {
                p.editing = false;
            } else if (row != ROW_EXIT) {
                p.editing = true;
            }
        }
        m_state(*this);
        p.cursor.Blink();
        ColourFrame();
        if (nsAudio::SNDStreamIsPlaying()) {
            // Only frames with a stream playing count, and the stream is cut after STREAM_SECONDS.
            // Service sets the count to zero whenever it starts or stops a stream, so each one
            // gets its full time.
            p.streamFrames += 1;
            if (p.streamFrames >= STREAM_SECONDS * FrameRate()) {
                nsAudio::SNDStreamStop();
                p.streamFrames = 0;
            }
        }
        if (p.enter && row == ROW_EXIT) {
            break;
        }
        SpeakerCheck();
        p.power.Tick();
        Yield();
    }
    StoreLevels();
    application->SetNextSeqId(SEQ_ID_NONE);
}

// Acts on the request number: 0 stops the stream and returns to row selection, 1 starts the
// speaker check, 2 and 3 play a stream. A new check stops the stream and a new stream stops the
// check, so the two do not sound together.
void clSeqTestModeSoundTestThread::Service() {
    stPimpl& p = *m_pimpl;
    if (p.request == REQUEST_SPEAKERS) {
        // A check already running is not started over.
        if (p.speakerStep == 0) {
            nsAudio::SNDOneshotPlay(Oneshot(ONESHOT_LEFT));
            nsAudio::SNDStreamStop();
            p.streamFrames = 0;
            p.speakerStep = 1;
        }
        return;
    }
    if (p.request == 0) {
        // editing and m_state are reset together because SERVICE also works while a value is being
        // edited.
        p.editing = false;
        p.streamFrames = 0;
        nsAudio::SNDStreamStop();
        m_state = &clSeqTestModeSoundTestThread::selectMain;
        return;
    }
    nsAudio::SNDOneshotStop(Oneshot(ONESHOT_LEFT));
    nsAudio::SNDOneshotStop(Oneshot(ONESHOT_RIGHT));
    nsAudio::SNDOneshotStop(Oneshot(ONESHOT_BOTH));
    nsAudio::SNDStreamReady(STREAM_TONE[p.request], nsAudio::SND_READY_WAIT_GO);
    nsAudio::SNDStreamGo(0);
    p.streamFrames = 0;
    // Without this SpeakerCheck would take the sounds stopped above for finished ones and play the
    // next speaker over the stream.
    p.speakerStep = 0;
}

// Walks 1 left, 2 right, 3 both, then 0 for idle, moving on when the current sound has ended. From
// step 1, once the left sound is over, step becomes 2 and the right one starts; after step 3 it
// goes to 0. Service starts the left sound earlier in the same frame, so this needs
// SNDOneshotIsPlaying to be true right after a play.
void clSeqTestModeSoundTestThread::SpeakerCheck() {
    stPimpl& p = *m_pimpl;
    static constexpr int SOUNDS[4] = {0, ONESHOT_LEFT, ONESHOT_RIGHT, ONESHOT_BOTH};
    if (p.speakerStep == 0 || nsAudio::SNDOneshotIsPlaying(Oneshot(SOUNDS[p.speakerStep]))) {
        return;
    }
    if (p.speakerStep < 3) {
        p.speakerStep += 1;
        nsAudio::SNDOneshotPlay(Oneshot(SOUNDS[p.speakerStep]));
    } else {
        p.speakerStep = 0;
    }
}

// Gives the values their resting colours first, then overwrites the one being edited with a blink.
// A level with default 10 rests green at 10 and white at 9; edited, it blinks between green and
// white at 10 and between red and white at 9.
void clSeqTestModeSoundTestThread::ColourFrame() {
    stPimpl& p = *m_pimpl;
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        std::size_t const at = static_cast<std::size_t>(i);
        p.valueColours[at] = p.levels[at] == DEFAULT_LEVELS[at] ? nsTestMode::GREEN : nsTestMode::WHITE;
    }
    p.valueColours[ROW_REQUEST] = p.request == 0 ? nsTestMode::GREEN : nsTestMode::WHITE;
    int const row = p.cursor.Row();
    if (!p.editing || row == ROW_EXIT) {
        return;
    }
    bool const lit = p.cursor.BlinkCount() < nsTestMode::clTestModeCursor::BLINK_RED;
    if (row == ROW_REQUEST) {
        p.valueColours[ROW_REQUEST] = lit ? nsTestMode::RED : nsTestMode::WHITE;
        return;
    }
    std::size_t const at = static_cast<std::size_t>(row);
    std::uint32_t const on = p.levels[at] == DEFAULT_LEVELS[at] ? nsTestMode::GREEN : nsTestMode::RED;
    p.valueColours[at] = lit ? on : nsTestMode::WHITE;
}

void clSeqTestModeSoundTestThread::selectMain() {
    stPimpl& p = *m_pimpl;
    int const step = p.cursorRepeat.Step(p.switches);
    if (step != 0) {
        // The four levels the page does not offer are stepped over.
        p.cursor.MoveTo(nsTestMode::NextOfferedRow(p.cursor.Row(), step, ROW_EXIT, &Stops, ROW_REQUEST, ROW_ATTRACT));
    }
    if (!p.enter) {
        return;
    }
    int const row = p.cursor.Row();
    // selectNum and selectSound share this hold counter, so each edit starts without what the last
    // one left in it.
    p.hold.Reset();
    if (row == ROW_REQUEST) {
        m_state = &clSeqTestModeSoundTestThread::selectSound;
    } else if (row == ROW_GAME || row == ROW_ATTRACT) {
        m_state = &clSeqTestModeSoundTestThread::selectNum;
    }
}

void clSeqTestModeSoundTestThread::selectNum() {
    stPimpl& p = *m_pimpl;
    int& level = p.levels[static_cast<std::size_t>(p.cursor.Row())];
    int const held = p.hold.Step(p.switches);
    if (held != 0) {
        level = std::clamp(level + held, 0, MAX_LEVEL);
        StoreLevels();
    }
    // Previous raises the level and next lowers it; with both in one frame previous wins.
    if (p.switches.previousTrigger || p.switches.nextTrigger) {
        // Stored and pushed also at an end, where the level does not move.
        level = std::clamp(level + (p.switches.previousTrigger ? 1 : -1), 0, MAX_LEVEL);
        StoreLevels();
    }
    if (p.enter) {
        m_state = &clSeqTestModeSoundTestThread::selectMain;
    }
}

void clSeqTestModeSoundTestThread::selectSound() {
    stPimpl& p = *m_pimpl;
    int step = p.hold.Step(p.switches);
    if (p.switches.previousTrigger) {
        step += 1;
    } else if (p.switches.nextTrigger) {
        step -= 1;
    }
    // The number stays within 0 to 3, which the four-entry tables need. Passing an end lands on
    // the other one however large the step: 3 + 1 gives 4 and so 0, 0 - 1 gives -1 and so 3.
    p.request += step;
    if (p.request > 3) {
        p.request = 0;
    } else if (p.request < 0) {
        p.request = 3;
    }
    if (p.enter) {
        m_state = &clSeqTestModeSoundTestThread::selectMain;
    }
}

void clSeqTestModeSoundTestThread::Draw() {
    stPimpl const& p = *m_pimpl;
    float const half = static_cast<float>(SCREEN_W / 2);
    nsTestMode::DrawHeading(TITLE);
    nsTestMode::DrawFont(clPoint2f(half, 70.0f), "[                 ]", nsTestMode::WHITE, DATRUMS_CENTER_MIDDLE, FONT_20);
    nsTestMode::DrawFont(clPoint2f(half, 70.0f), "DEFAULT IN GREEN", nsTestMode::GREEN, DATRUMS_CENTER_MIDDLE, FONT_20);
    nsTestMode::DrawFont(clPoint2f(half - 150.0f, 720.0f), "SELECT SW: CHOOSE", nsTestMode::WHITE, DATRUMS_CENTER_MIDDLE,
                         FONT_20);
    nsTestMode::DrawFont(clPoint2f(half + 150.0f, 720.0f), "ENTER SW: ENTER", nsTestMode::WHITE, DATRUMS_CENTER_MIDDLE,
                         FONT_20);
    nsTestMode::DrawFont(clPoint2f(half, 750.0f), "SERVICE SW\xEF\xBC\x9AREQUEST ON/OFF", nsTestMode::WHITE,
                         DATRUMS_CENTER_MIDDLE, FONT_20);
    nsTestMode::DrawFont(clPoint2f(half - 400.0f, 130.0f), "VOLUME", nsTestMode::WHITE, DATRUMS_LEFT_MIDDLE, FONT_20);
    for (int row : {ROW_GAME, ROW_ATTRACT, ROW_REQUEST, ROW_EXIT}) {
        stTestModeMenuItem const& item = STMenu[static_cast<std::size_t>(row)];
        // The edited row's label goes steady white, leaving the blink to its value.
        std::uint32_t const colour = p.editing && row == p.cursor.Row() ? nsTestMode::WHITE : p.cursor.Colour(row);
        nsTestMode::DrawFont(clPoint2f(item.x, item.y), item.label, colour, item.anchor, FONT_20);
    }
    for (int row : {ROW_GAME, ROW_ATTRACT}) {
        stTestModeMenuItem const& item = STMenu[static_cast<std::size_t>(row)];
        nsTestMode::DrawFontNum(p.valueColours[static_cast<std::size_t>(row)], clPoint2f(item.x + VALUE_DX, item.y),
                                item.anchor, "%d", p.levels[static_cast<std::size_t>(row)]);
    }
    stTestModeMenuItem const& request = STMenu[ROW_REQUEST];
    std::uint32_t const requestColour = p.valueColours[ROW_REQUEST];
    nsTestMode::DrawFontNum(requestColour, clPoint2f(request.x + VALUE_DX, request.y), request.anchor, "%02d", p.request);
    if (nsAudio::SNDStreamIsPlaying()) {
        nsTestMode::DrawFontNum(requestColour, clPoint2f(request.x + 420.0f, request.y), request.anchor, "*");
    }
    static constexpr char const* SPEAKERS[4] = {nullptr, "LEFT", "RIGHT", "LEFT+RIGHT"};
    static constexpr int SOUNDS[4] = {0, ONESHOT_LEFT, ONESHOT_RIGHT, ONESHOT_BOTH};
    // Step 0 is ruled out first, as its entry in SPEAKERS is null. The name shows only while its
    // sound plays.
    if (p.speakerStep != 0 && nsAudio::SNDOneshotIsPlaying(Oneshot(SOUNDS[p.speakerStep]))) {
        nsTestMode::DrawFontNum(nsTestMode::RED, clPoint2f(request.x + 450.0f, request.y), request.anchor, "%s",
                                SPEAKERS[p.speakerStep]);
    }
}

int clSeqTestModeSoundTestThread::Cursor() const {
    return m_pimpl->cursor.Row();
}

bool clSeqTestModeSoundTestThread::Editing() const {
    return m_pimpl->editing;
}

int clSeqTestModeSoundTestThread::Level(int row) const {
    return row >= 0 && row < LEVEL_COUNT ? m_pimpl->levels[static_cast<std::size_t>(row)] : 0;
}

int clSeqTestModeSoundTestThread::Request() const {
    return m_pimpl->request;
}

int clSeqTestModeSoundTestThread::SpeakerStep() const {
    return m_pimpl->speakerStep;
}

int clSeqTestModeSoundTestThread::StreamFrames() const {
    return m_pimpl->streamFrames;
}

int SeqTestModeSoundTest() {
    return RunFlowSequence<clSeqTestModeSoundTestThread>("test mode sound test");
}
