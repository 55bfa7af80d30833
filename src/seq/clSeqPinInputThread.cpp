/*
 * Takes a PIN from the ten-key against a countdown and accepts it when the ghost store has it and
 * clGame does not report it in use. Each pass of Run's loop handles the countdown, then the keys,
 * then the checks, and the loop leaves through Accept or TimeOver into a shared closing part.
 * m_digits and m_count change together: typed digits stand at the front and the places after them
 * hold EMPTY. A refusal clears them, and the first one also adds time. A first digit can be preset
 * with setPinChar before Run starts.
 */
#include "seq/clSeqPinInputThread.h"

#include "audio/SNDInterface.h"
#include "common/clFader.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "network/clNet.h"
#include "seq/system/ScreenSteps.h"
#include "system/SeqLaunch.h"
#include "seq/system/SeqOwnEntry.h"
#include "seq/system/SeqPinForStore.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/menu/common/clTimeCount.h"
#include "seq/util/menu/pin_operation/clPin2DManager.h"
#include "seq/util/menu/pin_operation/clPinDataSaveMessage.h"
#include "seq/util/menu/pin_operation/clPinManual.h"
#include "common/clSpriteAnime.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clInputDevicePinKey.h"
#include "system/clLampPack.h"

namespace {

using nsAudio::emOneshotType;

// One-shots of the screen.
enum : int {
    SE_INPUT = 11,
    SE_CANCEL = 12,
    SE_DECIDE = 13,
    SE_WARNING = 14,
    SE_TICK = 34,
    VOICE_OPEN = 139,
    VOICE_UNKNOWN = 141,
    VOICE_TOO_SHORT = 142,
    VOICE_TOO_LONG = 143,
    VOICE_IN_USE = 144,
    VOICE_TIME_OVER = 145,
    VOICE_PROMPT = 146,
};

// Bits 0 to 9, one for each digit key.
constexpr std::uint32_t DIGIT_KEYS = 0x3FF;
constexpr int LAST_TICK = 5;
// Given to clPin2DManager::Change in place of a digit count to show a refusal.
constexpr int PANEL_ERROR = -1;
constexpr int PANEL_TOO_LONG = 13;
constexpr float CAR_FADE_TIME = 0.25f;
constexpr int PHOTO_IMAGE = 1604;

// Outlives the screen: Run reads it without clearing it, so a preset digit holds until the next
// setPinChar.
std::uint8_t g_pin_code = clSeqPinInputThread::EMPTY;

void Play(int id) { nsAudio::SNDOneshotPlay(static_cast<emOneshotType>(id)); }

// A voice starts again from its beginning.
void PlayVoice(int id) {
    auto const voice = static_cast<emOneshotType>(id);
    if (nsAudio::SNDOneshotIsPlaying(voice)) {
        nsAudio::SNDOneshotStop(voice);
    }
    nsAudio::SNDOneshotPlay(voice);
}

// The highest digit among the digit keys newly pressed, -1 for none.
int HighestDigit(std::uint32_t keys) {
    // One digit per frame at most: with 2 and 5 pressed together (0x24) the 5 is taken and the 2
    // is lost.
    for (int digit = 9; digit >= 0; --digit) {
        if ((keys & (1u << digit)) != 0) {
            return digit;
        }
    }
    return -1;
}

clFader* Fader() {
    clGraphics* const graphics = clGraphics::getInstance();
    return graphics != nullptr ? graphics->getFader() : nullptr;
}

}  // namespace

struct clSeqPinInputThread::stPimpl {
    bool m_skip_digit = false;
    float m_timer = 0.0f;  // s
    // Digits typed so far, and so also the index of the next free place in m_digits.
    int m_count = 0;
    std::array<std::uint8_t, DIGITS> m_digits{};
    std::unique_ptr<clPin2DManager> m_manager = std::make_unique<clPin2DManager>();
    std::unique_ptr<clPinManual> m_manual = std::make_unique<clPinManual>();
    std::unique_ptr<clPinDataSaveMessage> m_message = std::make_unique<clPinDataSaveMessage>();
    std::unique_ptr<clTimeCount> m_time_count = std::make_unique<clTimeCount>(START_COUNT, true);
    bool m_accepted = false;
    std::unique_ptr<clLampPack> m_lamp = std::make_unique<clLampPack>();
};

// Expects the number itself and not its character: 5 presets a 5, while '5' is 53 and gives EMPTY,
// as does a negative value, which the cast turns into something above 9.
void setPinChar(char digit) {
    auto const value = static_cast<std::uint8_t>(digit);
    g_pin_code = value <= 9 ? value : clSeqPinInputThread::EMPTY;
}

clFiber* CreateSeqPinInput() {
    return CreateScreen<clSeqPinInputThread>(clSeqPinInputThread::NAME);
}

int SeqPinInput() {
    return RunScreen<clSeqPinInputThread>(clSeqPinInputThread::NAME);
}

clSeqPinInputThread::clSeqPinInputThread() : m_pimpl(std::make_unique<stPimpl>()) {
    // A value-initialised array would read as typed zeros.
    m_pimpl->m_digits.fill(EMPTY);
    m_pimpl->m_lamp->SetType(clLampPack::TYPE_GAME_MENU);
}

clSeqPinInputThread::~clSeqPinInputThread() {
    stPimpl& p = *m_pimpl;
    p.m_lamp.reset();
    clGame const* const game = clGame::getInstance();
    // The photo is only fetched for an accepted PIN whose player data is present, since the file
    // name is made from the id in that data.
    if (p.m_accepted && game != nullptr && game->CheckPinPlayerData()) {
        std::string const photo =
            nsGhostData::GetPhotoFileName(game->GetPinPlayerData().m_header.m_id, static_cast<enGameCourseId>(0));
        clGame::LoadFotaviData(photo.c_str(), PHOTO_IMAGE);
    }
    p.m_time_count.reset();
    p.m_message.reset();
    p.m_manual.reset();
    p.m_manager.reset();
}

int clSeqPinInputThread::GetCount() const { return m_pimpl->m_count; }

std::array<std::uint8_t, clSeqPinInputThread::DIGITS> const& clSeqPinInputThread::GetDigits() const {
    return m_pimpl->m_digits;
}

bool clSeqPinInputThread::IsAccepted() const { return m_pimpl->m_accepted; }

int clSeqPinInputThread::GetMessage() const { return m_pimpl->m_message->GetMessage(); }

int clSeqPinInputThread::GetCountdown() const { return m_pimpl->m_time_count->getCount(); }

// The ghost store is asked with PinForStore's form, while clGame and clNet are given the raw bytes
// of m_digits.
std::array<char, clSeqPinInputThread::DIGITS> clSeqPinInputThread::DigitsForStore() const {
    return PinForStore(m_pimpl->m_digits.data());
}

// The countdown widget is left out: Run updates it in its main loop alone, so it gets no update
// during the announcement or the closing waits.
void clSeqPinInputThread::UpdateWidgets() {
    stPimpl& p = *m_pimpl;
    p.m_manager->Update();
    p.m_manual->Update();
    p.m_message->Update();
    p.m_lamp->Update();
}

void clSeqPinInputThread::Yield() {
    UpdateWidgets();
    clFiber::Yield();
}

void clSeqPinInputThread::Draw() {
    stPimpl& p = *m_pimpl;
    p.m_manager->Draw();
    p.m_manual->Draw();
    p.m_message->Draw();
    p.m_time_count->Draw();
}

// Belongs after each typed or deleted digit. Refusals do not call it, as they set the panel to an
// error picture themselves.
void clSeqPinInputThread::ChangeCount() {
    m_pimpl->m_manager->Change(m_pimpl->m_count);
    m_pimpl->m_manual->Change(m_pimpl->m_count);
    stSeqScreenLog::Digits(NAME, m_pimpl->m_count);
}

void clSeqPinInputThread::ClearDigits() {
    m_pimpl->m_digits.fill(EMPTY);
    m_pimpl->m_count = 0;
}

// Grants the extra time once per run, however many entries are refused. count is Run's own local,
// changed through the reference, and the timer restarts so the new number lasts a full second.
void clSeqPinInputThread::AddBonus(int& count, bool& bonusGiven) {
    if (bonusGiven) {
        return;
    }
    bonusGiven = true;
    m_pimpl->m_timer = 0.0f;
    count += BONUS_COUNT;
    m_pimpl->m_time_count->Change(count);
    m_pimpl->m_time_count->AppearFirst();
}

void clSeqPinInputThread::Accept() {
    stPimpl& p = *m_pimpl;
    clGame& game = *clGame::getInstance();
    p.m_accepted = true;
    p.m_manager->Decide();
    p.m_message->Decide();
    p.m_manual->Decide();
    // The own entry is written first because the PIN sent to the network is read back from it
    // below.
    if (stGamePlayer* const own = SeqOwnEntryForWrite(game)) {
        clGame::SetStGamePlayerPinCode(own, reinterpret_cast<char const*>(p.m_digits.data()));
    }
    game.m_pin_input = true;
    game.m_pin_decided = true;
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinPinCode(reinterpret_cast<char const*>(clGame::GetStGamePlayerPinCode(&SeqOwnEntryForRead(game))));
    }
    Play(SE_DECIDE);
}

void clSeqPinInputThread::TimeOver() {
    stPimpl& p = *m_pimpl;
    ClearDigits();
    // Sends the emptied digits, so the network no longer carries a PIN announced earlier.
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinPinCode(reinterpret_cast<char const*>(p.m_digits.data()));
    }
    clGame::getInstance()->m_pin_input = false;
    p.m_message->Change(MESSAGE_TIME_OVER);
    PlayVoice(VOICE_TIME_OVER);
    Play(SE_WARNING);
}

void clSeqPinInputThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    stPimpl& p = *m_pimpl;
    clGame& game = *clGame::getInstance();
    clNet* const net = clNet::getInstance();
    clInputDevice const* const input = clInputDevice::getInstance();
    clGhostManager const* const store = clGhostManager::getInstance();

    // Kept for the closing part, which puts this state back.
    int const previousJoin = game.m_scene;
    if (clFader* const fader = Fader()) {
        fader->setFade(0.0f, 1.0f, 0.0f, true);
    }
    game.m_scene = JOIN_STATE;
    if (net != nullptr) net->setJoinState(JOIN_STATE);

    p.m_message->Change(MESSAGE_ENTER);
    if (g_pin_code != EMPTY) {
        p.m_digits[0] = g_pin_code;
        p.m_count = 1;
        ChangeCount();
        p.m_skip_digit = true;
    }
    p.m_manager->AppearFirst();
    p.m_manual->AppearFirst();
    p.m_time_count->AppearFirst();
    p.m_lamp->m_pin_key_on = true;
    PlayVoice(VOICE_OPEN);
    p.m_time_count->AppearFirst();

    float const secondsPerFrame = nsScreenSteps::SecondsPerFrame();
    int count = START_COUNT;
    bool timeOver = false;
    bool confirm = false;
    bool bonusGiven = false;
    bool promptGiven = false;
    float hold = 0.0f;  // s
    for (;;) {
        p.m_timer += secondsPerFrame;
        // True once a full second has gathered: 0.98 casts to 0 and 1.01 to 1. The excess is
        // dropped when the timer restarts at 0.
        if (static_cast<int>(p.m_timer) > 0) {
            --count;
            if (count >= 0 && count <= LAST_TICK) Play(SE_TICK);
            p.m_time_count->Change(count);
            p.m_timer = 0.0f;
        }
        // Running out of time counts as pressing enter, so a PIN already typed is still checked
        // and can be accepted in this pass.
        if (count < 0) {
            confirm = true;
            timeOver = true;
            count = 0;
        }

        clInputDevicePinKey const* const tenKey = input != nullptr ? input->getPinKey() : nullptr;
        std::uint32_t const keys = tenKey != nullptr ? tenKey->getPinTrigger() : 0u;
        bool const enter = (keys & clInputDevicePinKey::PIN_DECIDE) != 0 ||
                           (input != nullptr && input->getTrigger(clInputDevice::BUTTON_ACCEL, clInputDevice::DEVICE_ALL));
        if (enter) {
            if (p.m_count >= MIN_DIGITS) {
                confirm = true;
            } else {
                p.m_manager->Change(PANEL_ERROR);
                p.m_message->Change(MESSAGE_TOO_SHORT);
                ClearDigits();
                Play(SE_WARNING);
                PlayVoice(VOICE_TOO_SHORT);
                AddBonus(count, bonusGiven);
            }
        }
        if ((keys & clInputDevicePinKey::PIN_DELETE) != 0 && p.m_count > 0) {
            Play(SE_CANCEL);
            --p.m_count;
            p.m_digits[static_cast<std::size_t>(p.m_count)] = EMPTY;
            ChangeCount();
        }
        int const digit = HighestDigit(keys & DIGIT_KEYS);
        if (digit >= 0) {
            // After a preset digit the first digit press is swallowed, whichever key it is, so it
            // does not become a second digit.
            if (p.m_skip_digit) {
                p.m_skip_digit = false;
            } else {
                if (p.m_count < DIGITS) {
                    Play(SE_INPUT);
                    p.m_digits[static_cast<std::size_t>(p.m_count)] = static_cast<std::uint8_t>(digit);
                    ++p.m_count;
                    ChangeCount();
                } else {
                    p.m_manager->Change(PANEL_TOO_LONG);
                    p.m_message->Change(MESSAGE_TOO_LONG);
                    ClearDigits();
                    Play(SE_WARNING);
                    PlayVoice(VOICE_TOO_LONG);
                    AddBonus(count, bonusGiven);
                }
                // Each digit restarts the wait for the prompt voice and lets it speak again; time
                // is gathered only while the entry is long enough and no digit arrives.
                hold = 0.0f;
                promptGiven = false;
            }
        } else if (p.m_count >= MIN_DIGITS) {
            hold += secondsPerFrame;
            if (hold >= PROMPT_HOLD && !promptGiven) {
                PlayVoice(VOICE_PROMPT);
                promptGiven = true;
            }
        }
        game.m_pin_digits_typed = p.m_count;

        bool inUse = false;
        // The null test has to precede has. An entry the store lacks skips the announcement and is
        // refused below as unknown.
        if (confirm && p.m_count >= MIN_DIGITS && store != nullptr && store->has(DigitsForStore().data())) {
            // The PIN is put on the network for ANNOUNCE_FRAMES frames before the question of use
            // is asked; the countdown and the keys stand still meanwhile.
            for (int frame = 0; frame < ANNOUNCE_FRAMES; ++frame) {
                if (net != nullptr) net->setJoinPinCode(reinterpret_cast<char const*>(p.m_digits.data()));
                Yield();
            }
            if (!game.CheckPinCodeUse(reinterpret_cast<char const*>(p.m_digits.data()))) {
                Accept();
                break;
            }
            inUse = true;
        }
        // Tested after the acceptance: a good PIN wins over the timeout, and a bad one gets the
        // time-over message in place of the refusal.
        if (timeOver) {
            TimeOver();
            break;
        }
        if (inUse || confirm) {
            p.m_manager->Change(PANEL_ERROR);
            if (inUse) {
                p.m_message->Change(MESSAGE_IN_USE);
                PlayVoice(VOICE_IN_USE);
            } else {
                p.m_message->Change(MESSAGE_UNKNOWN);
                PlayVoice(VOICE_UNKNOWN);
            }
            AddBonus(count, bonusGiven);
            ClearDigits();
            if (net != nullptr) net->setJoinPinCode(reinterpret_cast<char const*>(p.m_digits.data()));
            Play(SE_WARNING);
            // Left true, it would refuse the now empty entry again on the next pass.
            confirm = false;
        }
        p.m_time_count->Update();
        Yield();
    }

    // Outside 1 to 32 there is nothing to go back to, and m_scene stays at JOIN_STATE.
    if (previousJoin >= 1 && previousJoin <= 32) {
        game.m_scene = previousJoin;
    }
    if (net != nullptr) net->setJoinState(game.m_scene);
    p.m_time_count->Decide();
    while (!p.m_message->getAnime()->isBound()) {
        Yield();
    }
    while (nsAudio::SNDOneshotIsPlaying(static_cast<emOneshotType>(VOICE_TIME_OVER))) {
        Yield();
    }
    if (p.m_accepted) {
        // Marked only once the message has finished its animation, after the waits above.
        game.m_use_pin = true;
    } else if (game.m_car_choice_open) {
        game.m_car_fade_in = true;
        if (clFader* const fader = Fader()) {
            fader->setFade(1.0f, 0.0f, CAR_FADE_TIME, true);
            while (fader->getFade() != fader->getTarget()) {
                Yield();
            }
        }
    }
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}
