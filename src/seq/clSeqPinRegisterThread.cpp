/*
 * Takes a new PIN from the ten-key and registers it once neither this cabinet's store nor the
 * linked cabinets object. Run steps the countdown and the keys frame by frame, editing the digits
 * and their count in the pimpl, while the flags of one run live in stRun. Enter or a time-out
 * raises the confirm flag, and after that frame's Yield, Confirm asks the store first and then the
 * link. Accept writes the PIN into the race entry; Refuse either clears the digits and lets the
 * loop go on or ends it. Close then plays out the closing animations.
 */
#include "seq/clSeqPinRegisterThread.h"

#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "network/clNet.h"
#include "seq/system/ScreenSteps.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/menu/common/clTimeCount.h"
#include "seq/util/menu/pin_operation/PinDigits.h"
#include "seq/util/menu/pin_operation/clPin2DManager.h"
#include "seq/util/menu/pin_operation/clPinDataSaveMessage.h"
#include "seq/util/menu/pin_operation/clPinManual.h"
#include "seq/util/menu/cl2DAnimeBase.h"
#include "system/clApplication.h"
#include "system/clInputDevice.h"
#include "system/clInputDevicePinKey.h"
#include "testmode/clTestMode.h"

namespace {

constexpr int PCB_COUNT = 4;
constexpr float IDLE_VOICE_SECONDS = 2.0f;
// clPin2DManager::Change: the entry is cleared after an error, or after a thirteenth digit.
constexpr int PANEL_ERROR = -1;
constexpr int PANEL_TOO_LONG = 13;

enum : int {
    MESSAGE_GIVE_UP = 2,
    MESSAGE_REFUSED = 3,
    MESSAGE_TOO_FEW = 4,
    MESSAGE_TOO_MANY = 6,
    MESSAGE_PROMPT = 8,
    MESSAGE_WAITING = 10,
};

enum : int {
    SE_DIGIT = 11,
    SE_DELETE = 12,
    SE_ACCEPTED = 13,
    SE_WARNING = 14,
    VOICE_OPEN = 139,
    VOICE_TOO_FEW = 142,
    VOICE_TOO_MANY = 143,
    VOICE_REFUSED = 144,
    VOICE_GIVE_UP = 145,
    VOICE_IDLE = 146,
};

// Another cabinet that counts for the new PIN: admitted by the new-connection check and still on
// the link. The check is held off while the screen runs, so that a cabinet leaving the link keeps
// its admission; only its going from the found set shows that it left and will never answer.
bool OnLink(clNet const& net, int pcb) { return net.CheckFound(pcb) && net.isFound(pcb); }

}  // namespace

struct clSeqPinRegisterThread::stPimpl {
    float m_timer = 0.0f;  // s gathered toward the next whole second of the countdown
    int m_count = 0;       // digits typed, 0-12
    // Typed digits fill places 0 to m_count - 1; the places from m_count on hold EMPTY.
    nsPinDigits::tTyped m_digits{};
    std::unique_ptr<clPin2DManager> m_manager = std::make_unique<clPin2DManager>();
    std::unique_ptr<clPinManual> m_manual = std::make_unique<clPinManual>();
    std::unique_ptr<clPinDataSaveMessage> m_message = std::make_unique<clPinDataSaveMessage>();
    std::unique_ptr<clTimeCount> m_time_count = std::make_unique<clTimeCount>(START_COUNT, true);
    int m_countdown = START_COUNT;  // whole seconds shown
};

// What one run of the body keeps besides the record.
struct clSeqPinRegisterThread::stRun {
    // Set by the first mistake or time-out and not cleared again during the run, so the extra
    // seconds are given once.
    bool m_extended = false;
    bool m_time_out = false;
    // Raised by enter with enough digits or by the time-out; Run acts on it after the frame's
    // Yield, and Refuse lowers it for another try.
    bool m_confirm = false;
    float m_idle = 0.0f;  // s since the last digit key
    bool m_idle_voice = false;
};

clFiber* CreateSeqPinRegister() { return CreateScreen<clSeqPinRegisterThread>(clSeqPinRegisterThread::NAME); }

int SeqPinRegister() { return RunScreen<clSeqPinRegisterThread>(clSeqPinRegisterThread::NAME); }

clSeqPinRegisterThread::clSeqPinRegisterThread() : m_pimpl(std::make_unique<stPimpl>()) {
    // The array starts as zeros, and zero is a valid digit, so the places must be marked empty
    // before anything reads them.
    m_pimpl->m_digits.fill(nsPinDigits::EMPTY);
    nsScreenSteps::PublishJoinState(JOIN_STATE);
}

clSeqPinRegisterThread::~clSeqPinRegisterThread() {
    if (clNet* const net = clNet::getInstance()) {
        net->SetCheckNewConnect(true);
    }
}

int clSeqPinRegisterThread::GetMessage() const { return m_pimpl->m_message->GetMessage(); }
int clSeqPinRegisterThread::GetCountdown() const { return m_pimpl->m_countdown; }
int clSeqPinRegisterThread::GetCount() const { return m_pimpl->m_count; }

// The time count is not updated here; Run and Close do that themselves after yielding, so it
// stands still while WaitForEchoes yields.
void clSeqPinRegisterThread::Yield() {
    stPimpl& p = *m_pimpl;
    p.m_manager->Update();
    p.m_manual->Update();
    p.m_message->Update();
    clFiber::Yield();
}

void clSeqPinRegisterThread::Draw() {
    stPimpl& p = *m_pimpl;
    p.m_manager->Draw();
    p.m_manual->Draw();
    p.m_message->Draw();
    p.m_time_count->Draw();
}

// Call after m_count has changed: the panel and the guide take the new count from it.
void clSeqPinRegisterThread::ChangeCount() {
    m_pimpl->m_manager->Change(m_pimpl->m_count);
    m_pimpl->m_manual->Change(m_pimpl->m_count);
    stSeqScreenLog::Digits(NAME, m_pimpl->m_count);
}

// Does not touch the panel; callers first switch it to an error display, which a ChangeCount here
// would replace with count 0.
void clSeqPinRegisterThread::ClearDigits() {
    m_pimpl->m_digits.fill(nsPinDigits::EMPTY);
    m_pimpl->m_count = 0;
}

void clSeqPinRegisterThread::Extend(stRun& run) {
    if (run.m_extended) {
        return;
    }
    stPimpl& p = *m_pimpl;
    run.m_extended = true;
    // The part of a second already gathered is dropped, so the new count starts on a full second:
    // a first mistake at 7 shows 12.
    p.m_timer = 0.0f;
    p.m_countdown += EXTENSION;
    p.m_time_count->Change(p.m_countdown);
    p.m_time_count->AppearFirst();
}

void clSeqPinRegisterThread::TooFewDigits(stRun& run) {
    stPimpl& p = *m_pimpl;
    p.m_manager->Change(PANEL_ERROR);
    p.m_message->Change(MESSAGE_TOO_FEW);
    ClearDigits();
    nsScreenSteps::Play(SE_WARNING);
    nsScreenSteps::Restart(VOICE_TOO_FEW);
    Extend(run);
}

bool clSeqPinRegisterThread::Refuse(stRun& run) {
    stPimpl& p = *m_pimpl;
    // Must be tested before Extend sets the flag below. The first time-out without an earlier
    // mistake thus earns 5 more seconds, while a time-out after the extension ends the screen.
    if (run.m_time_out && run.m_extended) {
        p.m_message->Change(MESSAGE_GIVE_UP);
        if (clGame* const game = clGame::getInstance()) game->m_pin_registered = false;
        nsScreenSteps::Play(VOICE_GIVE_UP);
        return false;
    }
    p.m_manager->Change(PANEL_ERROR);
    // A time-out with fewer than four digits is reported as too short; other refusals are reported
    // as a refused PIN. After a refusal by enter the remaining time runs on, with seconds added
    // only if none were added before.
    if (p.m_count >= MIN_DIGITS || !run.m_time_out) {
        p.m_message->Change(MESSAGE_REFUSED);
        nsScreenSteps::Restart(VOICE_REFUSED);
    } else {
        p.m_message->Change(MESSAGE_TOO_FEW);
        nsScreenSteps::Play(SE_WARNING);
        nsScreenSteps::Restart(VOICE_TOO_FEW);
    }
    ClearDigits();
    Extend(run);
    run.m_time_out = false;
    run.m_confirm = false;
    return true;
}

// Needs the game and the link to exist, which Confirm ensures for the link by calling this only
// when a partner was found. Run's loop is suspended meanwhile, so the countdown does not advance
// and no keys are read.
bool clSeqPinRegisterThread::WaitForEchoes() {
    clGame const* const game = clGame::getInstance();
    clNet const* const net = clNet::getInstance();
    auto const announced = static_cast<std::uint8_t>(game->m_new_pin_num);
    bool clash = false;
    int present = 0;
    int answered = 0;
    for (int frame = 0; frame < ECHO_WAIT_FRAMES; ++frame) {
        Yield();
        // Both counts start over in each frame because a partner may leave during the wait. With
        // two partners and one answer, the other's leaving makes it 1 of 1 and ends the wait; if
        // all leave, 0 of 0 also accepts.
        present = 0;
        answered = 0;
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            if (pcb == game->m_own_pcb || !OnLink(*net, pcb)) {
                continue;
            }
            ++present;
            // An answer counts only if it carries the number announced for this PIN, compared in
            // eight bits. A clash flag that belongs to another number is ignored.
            if (static_cast<std::uint8_t>(net->getCheckNewPinCodeNum(pcb)) != announced) {
                continue;
            }
            ++answered;
            clash = clash || net->getCheckNewPinCode(pcb);
        }
        // Tested before the complete count, so a clash refuses the PIN even when every partner has
        // answered in the same frame.
        if (clash) {
            return false;
        }
        if (answered == present) {
            return true;
        }
    }
    // A cabinet still on the link that never answered may hold the same PIN: taking the PIN here
    // could give two players one PIN, so its silence counts as a clash.
    return false;
}

clSeqPinRegisterThread::emConfirm clSeqPinRegisterThread::Confirm() {
    stPimpl& p = *m_pimpl;
    // Reached with too few digits on a time-out, or when a delete or a thirteenth digit arrives in
    // the same frame as enter.
    if (p.m_count < MIN_DIGITS) {
        return emConfirm::REFUSED;
    }
    std::array<char, nsPinDigits::PLACES> const forStore = nsPinDigits::ForStore(p.m_digits);
    clGhostManager const* const store = clGhostManager::getInstance();
    // The local store is asked first, so a PIN it already holds is refused without being announced
    // or waited for. Without a store this check is skipped.
    if (store != nullptr && store->has(forStore.data())) {
        return emConfirm::REFUSED;
    }
    clGame* const game = clGame::getInstance();
    clNet const* const net = clNet::getInstance();
    // Must come before WaitForEchoes, which matches the partners' answers against the game's
    // current PIN number. The game gets the digits as typed, not the form converted for the store.
    game->SetNewPinCode(reinterpret_cast<char const*>(p.m_digits.data()));
    bool linked = false;
    for (int pcb = 0; pcb < PCB_COUNT && net != nullptr; ++pcb) {
        linked = linked || (pcb != game->m_own_pcb && OnLink(*net, pcb));
    }
    if (!linked) {
        return emConfirm::ACCEPTED;
    }
    p.m_message->Change(MESSAGE_WAITING);
    return WaitForEchoes() ? emConfirm::ACCEPTED : emConfirm::REFUSED;
}

void clSeqPinRegisterThread::Accept() {
    stPimpl& p = *m_pimpl;
    clGame* const game = clGame::getInstance();
    nsScreenSteps::Play(SE_ACCEPTED);
    // The cabinet number indexes the entry array, so a number outside it skips the write; the play
    // is still marked as registered.
    if (game->m_own_pcb >= 0 && game->m_own_pcb < clGame::ENTRY_COUNT) {
        clGame::SetStGamePlayerPinCode(&game->m_entry[static_cast<std::size_t>(game->m_own_pcb)],
                                       reinterpret_cast<char const*>(p.m_digits.data()));
    }
    p.m_manager->Decide();
    p.m_message->Decide();
    p.m_manual->Decide();
    game->m_use_pin = true;
    game->m_pin_registered = true;
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        ++*testMode->Counters(TM_PIN_ID_COUNT);
    }
}

void clSeqPinRegisterThread::Close(bool const registered) {
    stPimpl& p = *m_pimpl;
    p.m_time_count->Decide();
    // Yields before the first test, so at least one frame passes after the message has been
    // changed or decided.
    do {
        Yield();
        p.m_time_count->Update();
    } while (!p.m_message->getAnime()->isBound());
    // Only the give-up path waits for its voice to finish; after a registration the screen closes
    // as soon as the message animation is bound.
    while (!registered && nsScreenSteps::IsPlaying(VOICE_GIVE_UP)) {
        Yield();
        p.m_time_count->Update();
    }
}

void clSeqPinRegisterThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    stPimpl& p = *m_pimpl;
    clGame* const game = clGame::getInstance();
    clNet* const net = clNet::getInstance();
    clInputDevice const* const input = clInputDevice::getInstance();

    // Until the panel's animation is bound no key is read and the countdown does not run.
    while (!p.m_manager->Get(clPin2DManager::PANEL)->getAnime()->isBound()) {
        Yield();
    }
    p.m_manager->AppearFirst();
    p.m_manual->AppearFirst();
    nsScreenSteps::Play(VOICE_OPEN);
    // Run never turns the check on again; the destructor does, so a fiber destroyed midway
    // restores it too.
    if (net != nullptr) net->SetCheckNewConnect(false);
    p.m_message->Change(MESSAGE_PROMPT);
    p.m_time_count->AppearFirst();
    log.TakesInput();

    float const secondsPerFrame = nsScreenSteps::SecondsPerFrame();
    p.m_countdown = START_COUNT;
    stRun run;
    bool registered = false;
    while (true) {
        // The countdown helper is rebuilt from the pimpl each frame and copied back below, so that
        // Extend can change the timer and the count between steps.
        nsScreenSteps::stCountdown countdown{p.m_timer, p.m_countdown};
        if (countdown.Step(secondsPerFrame)) {
            if (nsScreenSteps::TicksAt(countdown.m_count)) nsScreenSteps::Play(nsScreenSteps::LAST_SECONDS_TICK);
            p.m_time_count->Change(countdown.m_count);
        }
        p.m_timer = countdown.m_timer;
        p.m_countdown = countdown.m_count;
        // Time is up below zero, not at zero. Setting the count back to 0 makes the extension show
        // 5; from -1 it would show 4.
        if (p.m_countdown < 0) {
            run.m_time_out = true;
            run.m_confirm = true;
            p.m_countdown = 0;
        }

        std::uint32_t const keys =
            input != nullptr && input->getPinKey() != nullptr ? input->getPinKey()->getPinTrigger() : 0u;
        bool const enter = (keys & clInputDevicePinKey::PIN_DECIDE) != 0 ||
                           (input != nullptr && input->getTrigger(clInputDevice::BUTTON_ACCEL, clInputDevice::DEVICE_ALL));
        if (enter) {
            // Judged on the count before this frame's delete and digit keys, whereas Confirm reads
            // the count after them: enter at four digits together with a digit key submits five.
            if (p.m_count >= MIN_DIGITS) {
                run.m_confirm = true;
            } else {
                TooFewDigits(run);
            }
        }
        // Handled before the digit keys, so delete and a digit in one frame replace the last
        // digit: five digits become four, then five again.
        if ((keys & clInputDevicePinKey::PIN_DELETE) != 0 && p.m_count > 0) {
            nsScreenSteps::Play(SE_DELETE);
            --p.m_count;
            p.m_digits[static_cast<std::size_t>(p.m_count)] = nsPinDigits::EMPTY;
            ChangeCount();
        }
        // One digit is taken per frame even if several keys are pressed at once; a negative result
        // means no digit key.
        int const digit = nsPinDigits::HighestDigit(keys & nsPinDigits::DIGIT_KEYS);
        if (digit >= 0) {
            if (p.m_count < nsPinDigits::PLACES) {
                nsScreenSteps::Play(SE_DIGIT);
                p.m_digits[static_cast<std::size_t>(p.m_count)] = static_cast<std::uint8_t>(digit);
                ++p.m_count;
                ChangeCount();
            } else {
                // A thirteenth digit discards the whole entry, itself included, and counts as a
                // mistake for the extension.
                p.m_manager->Change(PANEL_TOO_LONG);
                p.m_message->Change(MESSAGE_TOO_MANY);
                ClearDigits();
                nsScreenSteps::Play(SE_WARNING);
                nsScreenSteps::Restart(VOICE_TOO_MANY);
                Extend(run);
            }
            run.m_idle = 0.0f;
            // A digit key rearms the voice; delete does not. With four or more digits it plays
            // once after two seconds without a digit, about 120 frames at 60 frames per second.
            run.m_idle_voice = false;
        } else if (p.m_count >= MIN_DIGITS) {
            run.m_idle += secondsPerFrame;
            if (run.m_idle >= IDLE_VOICE_SECONDS && !run.m_idle_voice) {
                nsScreenSteps::Play(VOICE_IDLE);
                run.m_idle_voice = true;
            }
        }

        // Yielding before the confirmation gives the panel one update with the last key's result
        // before the PIN is checked.
        Yield();
        if (game != nullptr) game->m_pin_digits_typed = p.m_count;

        if (!run.m_confirm) {
            p.m_time_count->Update();
            continue;
        }
        if (Confirm() == emConfirm::ACCEPTED) {
            Accept();
            registered = true;
            break;
        }
        if (!Refuse(run)) {
            break;
        }
    }
    Close(registered);
    if (clApplication* const application = clApplication::getInstance()) {
        application->SetNextSeqId(SEQ_ID_NONE);
    }
}
