#pragma once

#include "system/clFiber.h"
#include "testmode/teStateMachine.h"

#include <cstdint>
#include <memory>

// GAME OPTIONS: the cabinet's place in the link, PCB ID (this cabinet's number) and TOTAL
// MACHINES, both 1..4, and "LINKED=" with the number of cabinets the link sees. A confirmed value
// is stored, saved and pushed into the link, which re-addresses the cabinet's interface; the page
// then holds the application's busy flag for BUSY_FRAMES of its frames while the address settles,
// so that the test switch and the board error screens wait. PIN and NET GROUP are kept in the
// same file but not offered here: they are written back as stored.
class clSeqTestModeGameOptionsThread : public clFiber {
public:
    static constexpr int ROW_COUNT = 5;
    static constexpr int ROW_PCB_ID = 0;
    static constexpr int ROW_TOTAL_MACHINES = 1;
    static constexpr int ROW_PIN = 2;
    static constexpr int ROW_NET_GROUP = 3;
    static constexpr int ROW_EXIT = 4;
    static constexpr int BUSY_FRAMES = 120;
    static constexpr float VALUE_DX = 230.0f;
    static constexpr float LINKED_Y = 100.0f;
    static constexpr char const* TITLE = "GAME OPTIONS";

    clSeqTestModeGameOptionsThread();
    ~clSeqTestModeGameOptionsThread() override;

    void Run(void* argument);
    void Draw() override;
    void selectMain();
    void selectNum();
    // Stores, saves and pushes the four values.
    void SaveParam();
    // Pushes the stored place into the link and re-addresses the interface.
    static void SetConf();
    void Yield() { clFiber::Yield(); }

    int Cursor() const;
    bool Editing() const;
    int Value(int row) const;
    std::uint32_t ValueColour(int row) const;
    std::uint32_t LabelColour(int row) const;

private:
    struct stPimpl;
    void ColourFrame();

    nsTestMode::teStateMachine<clSeqTestModeGameOptionsThread> m_state;
    std::unique_ptr<stPimpl> m_pimpl;
};

int SeqTestModeGameOptions();
