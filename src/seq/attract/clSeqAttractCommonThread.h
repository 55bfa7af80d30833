#pragma once

#include "system/clFiber.h"

#include <array>
#include <memory>

class clSpriteAnime;

// Runs beside the attract pages while the attract loop lives: each frame it refreshes the game's
// link-group agreement flag and notes whether player data moves among the linked cabinets (a
// merge transfers, data waits to be sent, data arrives, received data waits to be stored). The
// pages call Draw above themselves; it shows the blinking link mark only while data moves.
class clSeqAttractCommonThread : public clFiber {
public:
    static constexpr int ANIME = 71;
    static constexpr int MARKS = 4;

    clSeqAttractCommonThread();
    ~clSeqAttractCommonThread() override;
    void Run(void* argument);
    void Draw() override;

    // Whether any kind of player data moved in the last frame.
    bool isDataMoving() const { return m_merge_busy || m_sending || m_receiving || m_storing; }

private:
    void Yield();

    bool m_merge_busy = false;  // the attract merge transfers
    bool m_sending = false;     // player data queued for sending
    bool m_receiving = false;   // player data for this cabinet arrives
    bool m_storing = false;     // received player data waits to be written or registered
    // Only the first mark is drawn; the other three are placed below it and kept loaded.
    std::array<std::unique_ptr<clSpriteAnime>, MARKS> m_marks;
};
