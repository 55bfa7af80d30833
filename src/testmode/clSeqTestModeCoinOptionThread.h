#pragma once

#include "system/clFiber.h"
#include "testmode/teStateMachine.h"

#include <cstdint>
#include <memory>

// COIN OPTIONS: what a play costs. GAME COST and CONTINUE COST run 1..19 (a continue never costs
// more than a start), FREE PLAY is ON or OFF. ENTER on a row starts changing its value and ENTER
// again confirms it: a confirmed value goes at once into the coin counter, so the next credit check
// uses it, and into the coin-options file. Values at the factory setting show green.
class clSeqTestModeCoinOptionThread : public clFiber {
public:
    static constexpr int ROW_COUNT = 4;
    static constexpr int ROW_GAME_COST = 0;
    static constexpr int ROW_CONTINUE_COST = 1;
    static constexpr int ROW_FREE_PLAY = 2;
    static constexpr int ROW_EXIT = 3;
    static constexpr int MAX_COST = 19;
    static constexpr int DEFAULT_COST = 4;
    // A value switch held more than HOLD_FRAMES frames steps once every REPEAT_FRAMES + 1 frames.
    static constexpr int HOLD_FRAMES = 30;
    static constexpr int REPEAT_FRAMES = 20;
    static constexpr float VALUE_DX = 380.0f;
    static constexpr float UNIT_DX = 420.0f;
    static constexpr char const* TITLE = "COIN OPTIONS";

    clSeqTestModeCoinOptionThread();
    ~clSeqTestModeCoinOptionThread() override;

    void Run(void* argument);
    void Draw() override;
    void selectMain();
    void selectNum();
    void selectContinueCost();
    void selectFreeFlag();
    // Costs and free play into the coin counter and the settings file.
    void SaveCoin();
    void Yield() { clFiber::Yield(); }

    int Cursor() const;
    bool Editing() const;
    int GameCost() const;
    int ContinueCost() const;
    bool FreePlay() const;
    std::uint32_t ValueColour(int row) const;
    std::uint32_t LabelColour(int row) const;
    // Commits made by every coin page since the program started.
    static int Commits() { return sm_commits; }

private:
    struct stPimpl;
    // The editors' hold: 1 DOWN, 2 UP, once a switch has been held more than HOLD_FRAMES frames.
    int ChangeNum();
    // This frame's held step of an editor: the hold direction on every 21st frame, else 0.
    int HeldStep();
    void ColourFrame();
    void LeaveEditor();

    nsTestMode::teStateMachine<clSeqTestModeCoinOptionThread> m_state;
    std::unique_ptr<stPimpl> m_pimpl;
    static int sm_commits;
};

int SeqTestModeCoinOptionThread();
