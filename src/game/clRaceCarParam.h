#pragma once

#include "game/car_interface/carSeqStatus.h"

// The race exchange block: what the race engine last handed to the display side, per race entry.
//
// Stand-in until the race scene exists: the display records are whatever was set into them.
class clRaceCarParam {
public:
    static constexpr int ENTRY_COUNT = 11;

    // Copies entry 0..10's display record into out and returns its validity; an empty out, or
    // another entry, copies nothing and returns false.
    bool GetSInfoCarDisp(int entry, SInfoCarDisp* out) const {
        if (out == nullptr || entry < 0 || entry >= ENTRY_COUNT) return false;
        *out = m_disp[entry];
        return m_valid[entry];
    }
    void setSInfoCarDisp(int entry, SInfoCarDisp const& disp, bool valid) {
        if (entry < 0 || entry >= ENTRY_COUNT) return;
        m_disp[entry] = disp;
        m_valid[entry] = valid;
    }

private:
    SInfoCarDisp m_disp[ENTRY_COUNT];
    bool m_valid[ENTRY_COUNT] = {};
};
