#pragma once

#include "system/clFiber.h"
#include "testmode/teStateMachine.h"

#include <cstdint>
#include <memory>

// DATA CLEAR: resets the bookkeeping, the menu settings, the player photos or the whole player
// store, each after a YES/NO question that opens on NO. FACES DATA CLEAR stays hidden (the cursor
// steps over it) until SHIFT 3 and SERVICE are held with ENTER on PROFILE DATA INITIALIZE, for
// this visit only. The photo and profile resets show "PLEASE WAIT..." for 60 frames first; every
// reset then shows "COMPLETED!" for 61 frames, or "It Failed." when a file could not be removed.
class clSeqTestModeDataClearThread : public clFiber {
public:
    static constexpr int ROW_COUNT = 5;
    static constexpr int ROW_BOOKKEEPING = 0;
    static constexpr int ROW_MENU_SETTING = 1;
    static constexpr int ROW_FACES = 2;
    static constexpr int ROW_PROFILE = 3;
    static constexpr int ROW_EXIT = 4;
    static constexpr int CHOICE_NO = 0;
    static constexpr int CHOICE_YES = 1;
    static constexpr int WAIT_FRAMES = 60;
    static constexpr int MESSAGE_COUNTDOWN = 60;
    static constexpr char const* TITLE = "DATA CLEAR";
    static constexpr char const* CAUTION =
        "Caution:\nWhen you select PROFILE DATA INITIALIZE,\nALL profile data registered on this cabinet will be "
        "deleted.\nThere is NO way to restore to the original data.\nFurther details are in the Operation Manual.\n";

    clSeqTestModeDataClearThread();
    ~clSeqTestModeDataClearThread() override;

    void Run(void* argument);
    void Draw() override;
    void selectMain();
    void selectYesNo();
    void decide();
    void showQuestion();
    void Yield() { clFiber::Yield(); }

    // The three resets; true when every file they meant to remove or write went as meant.
    static bool InitBookkeeping();
    static bool InitBackupMemory();
    static bool InitAllMemory();
    static bool RemoveAllPhotos();

    int Cursor() const;
    int Choice() const;
    bool Unlocked() const;
    bool Asking() const;
    bool Busy() const;
    bool Failed() const;
    std::uint32_t RowColour(int row) const;

private:
    struct stPimpl;
    void Perform(int row);
    nsTestMode::teStateMachine<clSeqTestModeDataClearThread> m_state;
    std::unique_ptr<stPimpl> m_pimpl;
};

int SeqTestModeDataClear();
