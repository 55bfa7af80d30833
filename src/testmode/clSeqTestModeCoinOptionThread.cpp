/*
 * Runs the operator page for the price of a play. Run reads the switches once a frame into
 * stPimpl, calls the current state, then colours the values and yields. selectMain moves the
 * cursor and opens an editor on ENTER; an editor changes the working copies in stPimpl and returns
 * through LeaveEditor. Those copies are filled from clTestMode in the constructor and reach clCoin
 * and clTestMode only through SaveCoin. Run toggles the editing flag on the same ENTER that
 * changes the state, which keeps the two in step.
 */
#include "testmode/clSeqTestModeCoinOptionThread.h"

#include "common/clPoint2f.h"
#include "system/SeqLaunch.h"
#include "common/ScreenSize.h"
#include "system/clApplication.h"
#include "system/clCoin.h"
#include "system/clInputDevice.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"
#include "testmode/clTestMode.h"
#include "testmode/clTestModeInputAssist.h"

#include <array>

namespace {

// Both codes are non-zero because 0 from ChangeNum and HeldStep means that no step is due.
constexpr int HOLD_DOWN = 1;
constexpr int HOLD_UP = 2;

std::uint32_t CostColour(int cost) {
    return cost == clSeqTestModeCoinOptionThread::DEFAULT_COST ? nsTestMode::GREEN : nsTestMode::WHITE;
}

std::uint32_t FreePlayColour(bool on) {
    return on ? nsTestMode::WHITE : nsTestMode::GREEN;
}

}  // namespace

// Shared by all instances and raised on each SaveCoin call, so leaving through EXIT adds one in
// Run and another when the page is destroyed.
int clSeqTestModeCoinOptionThread::sm_commits = 0;

struct clSeqTestModeCoinOptionThread::stPimpl {
    nsTestMode::clTestModeCursor cursor{ROW_COUNT, ROW_EXIT};
    // Indexed by row number. The EXIT entry exists only to keep that indexing simple: ColourFrame
    // leaves it white.
    std::array<std::uint32_t, ROW_COUNT> valueColours{nsTestMode::WHITE, nsTestMode::WHITE, nsTestMode::WHITE,
                                                      nsTestMode::WHITE};
    int gameCost = DEFAULT_COST;
    int continueCost = DEFAULT_COST;
    bool freePlay = false;
    bool editing = false;
    // holdCount counts the frames a switch has been held, holdDirection becomes non-zero once that
    // count passes HOLD_FRAMES, and repeatCount then spaces the steps.
    int holdCount = 0;
    int holdDirection = 0;
    int repeatCount = 0;
    // This frame's switches, read once at the top of the frame.
    bool enter = false;
    nsTestMode::stSelectSwitches switches;
    nsTestMode::clTestModePowerClock power;
};

clSeqTestModeCoinOptionThread::clSeqTestModeCoinOptionThread()
    : m_state(&clSeqTestModeCoinOptionThread::selectMain), m_pimpl(std::make_unique<stPimpl>()) {
    // Without a clTestMode instance the defaults of stPimpl stand. The costs are taken as stored,
    // with no range check here.
    if (clTestMode const* const testMode = clTestMode::getInstance()) {
        m_pimpl->gameCost = testMode->m_param[TM_GAME_COST];
        m_pimpl->continueCost = testMode->m_param[TM_CONTINUE_COST];
        m_pimpl->freePlay = testMode->m_param[TM_FREE_PLAY] != 0;
    }
}

clSeqTestModeCoinOptionThread::~clSeqTestModeCoinOptionThread() {
    // Also a page ended from outside keeps what the operator saw.
    SaveCoin();
}

void clSeqTestModeCoinOptionThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    stPimpl& p = *m_pimpl;
    for (;;) {
        clInputDevice const* const input = clInputDevice::getInstance();
        // Quitting is tested before the state runs and also saves while an editor is open, so a
        // value not yet confirmed with ENTER is kept as well.
        if (input != nullptr && input->isExit()) {
            SaveCoin();
            application->SetNextSeqId(SEQ_ID_QUIT);
            return;
        }
        p.enter = input != nullptr && input->getTrigger(clInputDevice::BUTTON_ENTER, clInputDevice::DEVICE_ALL);
        p.switches = nsTestMode::ReadSelectSwitches();
        int const row = p.cursor.Row();
        if (p.enter && row == ROW_EXIT) {
            break;
        }
        if (p.enter) {
            p.editing = !p.editing;
        }
        // When ENTER opens an editor, selectMain only replaces the state. The editor first runs on
        // the next frame, after enter has been read again, so the opening press does not also
        // confirm.
        m_state(*this);
        p.cursor.Blink();
        // Colouring comes after the state call so that a value changed in this frame is drawn in
        // the colour of its new setting.
        ColourFrame();
        p.power.Tick();
        Yield();
    }
    SaveCoin();
    application->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqTestModeCoinOptionThread::ColourFrame() {
    stPimpl& p = *m_pimpl;
    p.valueColours[ROW_GAME_COST] = CostColour(p.gameCost);
    p.valueColours[ROW_CONTINUE_COST] = CostColour(p.continueCost);
    p.valueColours[ROW_FREE_PLAY] = FreePlayColour(p.freePlay);
    int const row = p.cursor.Row();
    if (!p.editing || row == ROW_EXIT) {
        return;
    }
    // Decides the lit half of the blink for the value being edited: a cost of 4 blinks green and
    // white, a cost of 5 red and white.
    bool const atDefault = row == ROW_FREE_PLAY ? !p.freePlay
                                                : (row == ROW_GAME_COST ? p.gameCost : p.continueCost) == DEFAULT_COST;
    std::uint32_t const lit = atDefault ? nsTestMode::GREEN : nsTestMode::RED;
    p.valueColours[static_cast<std::size_t>(row)] =
        p.cursor.BlinkCount() < nsTestMode::clTestModeCursor::BLINK_RED ? lit : nsTestMode::WHITE;
}

void clSeqTestModeCoinOptionThread::selectMain() {
    stPimpl& p = *m_pimpl;
    p.cursor.Select(0, ROW_COUNT - 1, p.switches);
    if (!p.enter) {
        return;
    }
    switch (p.cursor.Row()) {
        case ROW_GAME_COST:
            m_state = &clSeqTestModeCoinOptionThread::selectNum;
            break;
        case ROW_CONTINUE_COST:
            m_state = &clSeqTestModeCoinOptionThread::selectContinueCost;
            break;
        case ROW_FREE_PLAY:
            m_state = &clSeqTestModeCoinOptionThread::selectFreeFlag;
            break;
        default:
            break;
    }
}

// Turns a held switch into a direction. It must run once per editor frame, since each call counts
// as one frame of holding; releasing both switches starts the count again.
int clSeqTestModeCoinOptionThread::ChangeNum() {
    stPimpl& p = *m_pimpl;
    // With both switches held, DOWN wins.
    int const held = p.switches.nextHeld ? HOLD_DOWN : (p.switches.previousHeld ? HOLD_UP : 0);
    if (held == 0) {
        p.holdCount = 0;
        p.holdDirection = 0;
        return 0;
    }
    p.holdCount += 1;
    // The first 30 held frames return 0; the direction appears on frame 31. This keeps a short
    // press from stepping twice, once by its trigger and once by the hold.
    if (p.holdCount > HOLD_FRAMES) {
        p.holdDirection = held;
    }
    return p.holdDirection;
}

// Spaces the steps of a held switch. ChangeNum gives a direction from held frame 31, where
// repeatCount becomes 1, so the first step falls on frame 50, when it reaches 20. Frame 51 sets it
// back to 0 and the next step follows on frame 71.
int clSeqTestModeCoinOptionThread::HeldStep() {
    stPimpl& p = *m_pimpl;
    int const direction = ChangeNum();
    if (direction == 0) {
        p.repeatCount = 0;
        return 0;
    }
    p.repeatCount += 1;
    if (p.repeatCount > REPEAT_FRAMES) {
        p.repeatCount = 0;
    }
    return p.repeatCount == REPEAT_FRAMES ? direction : 0;
}

// Common way out of the three editors. It saves at once, so a confirmed value does not wait for
// the page to close.
void clSeqTestModeCoinOptionThread::LeaveEditor() {
    stPimpl& p = *m_pimpl;
    p.repeatCount = 0;
    p.holdDirection = 0;
    SaveCoin();
    m_state = &clSeqTestModeCoinOptionThread::selectMain;
}

// Applies a held step or a press to the game cost, wraps it within 1..19, then pulls the continue
// cost down if needed. The step is applied before ENTER is looked at, so a change made in the
// confirming frame is saved too.
void clSeqTestModeCoinOptionThread::selectNum() {
    stPimpl& p = *m_pimpl;
    int const held = HeldStep();
    p.gameCost += held == HOLD_UP ? 1 : (held == HOLD_DOWN ? -1 : 0);
    if (p.switches.previousTrigger) {
        p.gameCost += 1;
    } else if (p.switches.nextTrigger) {
        p.gameCost -= 1;
    }
    // A cost entered below 1 (a damaged store) wraps to the top at once.
    if (p.gameCost > MAX_COST) {
        p.gameCost = 1;
    } else if (p.gameCost < 1) {
        p.gameCost = MAX_COST;
    }
    // Keeps the continue cost at or below the game cost. Stepping the game cost up from 19 wraps
    // it to 1, which takes the continue cost to 1 as well.
    if (p.gameCost < p.continueCost) {
        p.continueCost = p.gameCost;
    }
    if (p.enter) {
        LeaveEditor();
    }
}

// Changes the continue cost and keeps it no higher than the game cost: going up pushes the game
// cost along, going down wraps to the game cost.
void clSeqTestModeCoinOptionThread::selectContinueCost() {
    stPimpl& p = *m_pimpl;
    if (p.switches.previousTrigger) {
        // Raising the continue cost past the game cost raises both; from 19 the continue cost wraps.
        p.continueCost += 1;
        // From 19 and 19 a press gives 20 and 20. The continue cost then wraps to 1, and the limit
        // at the end of the method brings the game cost back to 19.
        if (p.continueCost > p.gameCost) {
            p.gameCost = p.continueCost;
        }
        if (p.continueCost > MAX_COST) {
            p.continueCost = 1;
        }
    } else if (p.switches.nextTrigger) {
        p.continueCost -= 1;
        if (p.continueCost < 1) {
            p.continueCost = p.gameCost;
        }
    }
    int const held = HeldStep();
    if (held == HOLD_DOWN) {
        p.continueCost -= 1;
        // Wraps to 19 and is then cut to the game cost, which matches a single press: with a game
        // cost of 4, stepping down from 1 gives 4.
        if (p.continueCost < 1) {
            p.continueCost = MAX_COST;
        }
        if (p.continueCost > p.gameCost) {
            p.continueCost = p.gameCost;
        }
    } else if (held == HOLD_UP) {
        p.continueCost += 1;
        // The wrap comes before the comparison, so a held step up from 19 gives 1 and leaves the
        // game cost alone.
        if (p.continueCost > MAX_COST) {
            p.continueCost = 1;
        }
        if (p.gameCost < p.continueCost) {
            p.gameCost = p.continueCost;
        }
    }
    if (p.gameCost > MAX_COST) {
        p.gameCost = MAX_COST;
    }
    if (p.enter) {
        LeaveEditor();
    }
}

void clSeqTestModeCoinOptionThread::selectFreeFlag() {
    stPimpl& p = *m_pimpl;
    // Either direction flips the flag, as it has only two values. HeldStep is not called on a
    // frame with a trigger, so that frame does not count towards the hold.
    if (p.switches.previousTrigger || p.switches.nextTrigger || HeldStep() != 0) {
        p.freePlay = !p.freePlay;
    }
    if (p.enter) {
        LeaveEditor();
    }
}

// Copies the working values out. Each target is optional: if one singleton is absent, the other
// still gets the values. m_param is filled before SaveCoinParam is called.
void clSeqTestModeCoinOptionThread::SaveCoin() {
    stPimpl const& p = *m_pimpl;
    if (clCoin* const coin = clCoin::getInstance()) {
        coin->setCost(clCoin::COST_PLAY, p.gameCost);
        coin->setCost(clCoin::COST_CONTINUE, p.continueCost);
        coin->setFreePlay(p.freePlay);
    }
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->m_param[TM_GAME_COST] = p.gameCost;
        testMode->m_param[TM_CONTINUE_COST] = p.continueCost;
        testMode->m_param[TM_FREE_PLAY] = p.freePlay ? 1 : 0;
        testMode->SaveCoinParam();
    }
    sm_commits += 1;
}

void clSeqTestModeCoinOptionThread::Draw() {
    stPimpl const& p = *m_pimpl;
    float const half = static_cast<float>(SCREEN_W / 2);
    nsTestMode::DrawHeading(TITLE);
    // The brackets and the green text share one centre point; the spaces leave room for the text,
    // which allows two colours on one line.
    nsTestMode::DrawFont(clPoint2f(half, 70.0f), "[                 ]", nsTestMode::WHITE, DATRUMS_CENTER_MIDDLE, FONT_20);
    nsTestMode::DrawFont(clPoint2f(half, 70.0f), "DEFAULT IN GREEN", nsTestMode::GREEN, DATRUMS_CENTER_MIDDLE, FONT_20);
    nsTestMode::DrawSelectHints();
    std::array<std::uint32_t, ROW_COUNT> labels{};
    for (int row = 0; row < ROW_COUNT; ++row) {
        labels[static_cast<std::size_t>(row)] = LabelColour(row);
    }
    nsTestMode::DrawRows(COMenu.data(), COMenu.size(), labels.data());
    // Places values and units relative to their menu row, so moving a row in COMenu moves them
    // along.
    auto const at = [](int row, float dx) {
        stTestModeMenuItem const& item = COMenu[static_cast<std::size_t>(row)];
        return clPoint2f(item.x + dx, item.y);
    };
    DATRUMS_ID const anchor = COMenu[0].anchor;
    nsTestMode::DrawFontNum(p.valueColours[ROW_GAME_COST], at(ROW_GAME_COST, VALUE_DX), anchor, "%d", p.gameCost);
    nsTestMode::DrawFontNum(nsTestMode::WHITE, at(ROW_GAME_COST, UNIT_DX), anchor, "COIN(S) 1 CREDIT");
    nsTestMode::DrawFontNum(p.valueColours[ROW_CONTINUE_COST], at(ROW_CONTINUE_COST, VALUE_DX), anchor, "%d",
                            p.continueCost);
    nsTestMode::DrawFontNum(nsTestMode::WHITE, at(ROW_CONTINUE_COST, UNIT_DX), anchor, "COIN(S) 1 CREDIT");
    nsTestMode::DrawFontNum(p.valueColours[ROW_FREE_PLAY], at(ROW_FREE_PLAY, VALUE_DX), anchor, "%s",
                            p.freePlay ? "ON" : "OFF");
}

int clSeqTestModeCoinOptionThread::Cursor() const {
    return m_pimpl->cursor.Row();
}

bool clSeqTestModeCoinOptionThread::Editing() const {
    return m_pimpl->editing;
}

int clSeqTestModeCoinOptionThread::GameCost() const {
    return m_pimpl->gameCost;
}

int clSeqTestModeCoinOptionThread::ContinueCost() const {
    return m_pimpl->continueCost;
}

bool clSeqTestModeCoinOptionThread::FreePlay() const {
    return m_pimpl->freePlay;
}

// EXIT and row numbers outside the table give white instead of reading past the value rows.
std::uint32_t clSeqTestModeCoinOptionThread::ValueColour(int row) const {
    return row >= 0 && row < ROW_EXIT ? m_pimpl->valueColours[static_cast<std::size_t>(row)] : nsTestMode::WHITE;
}

std::uint32_t clSeqTestModeCoinOptionThread::LabelColour(int row) const {
    // While a value changes its row's label stays white; the value blinks instead.
    if (m_pimpl->editing && row == m_pimpl->cursor.Row()) {
        return nsTestMode::WHITE;
    }
    return m_pimpl->cursor.Colour(row);
}

int SeqTestModeCoinOptionThread() {
    return RunFlowSequence<clSeqTestModeCoinOptionThread>("test mode coin options");
}
