#pragma once

#include "common/teSingleton.h"

#include <cstdint>

// Menu cursor and switches with key repeat, updated once per frame.
//
// Stand-in until the cabinet's menu input exists: the switch word is what was scripted, plus the
// start switch while any device holds the enter button.
class clMenuInput : public teSingleton<clMenuInput> {
public:
    static constexpr uint32_t SW_START = 2;

    clMenuInput();
    ~clMenuInput();

    void exec();
    // All the given switch bits are pressed this frame.
    bool chkSW(uint32_t bits) const { return bits != 0 && (m_switches & bits) == bits; }

    void setScriptedSwitches(uint32_t bits) { m_scripted = bits; }

private:
    uint32_t m_switches = 0;
    uint32_t m_scripted = 0;
};
