#pragma once

#include "game/car_interface/carConfigFriend.h"
#include "game/car_interface/carSeqStatus.h"

// The exchange block between the race engine and everything that shows or reacts to the cars:
// the camera record and, per race entry 0..10, the display, hit and effect records, each with a
// validity flag. Update() pulls them from the engine once per race frame; the attract replay and
// the boot run, which run no engine, fill them through the setters. A record keeps its last value
// while the engine calls it invalid; readers check the flag. Main thread only.
class clRaceCarParam {
public:
    static constexpr int ENTRY_COUNT = enGameEntry_Count;

    clRaceCarParam();

    // Identity matrices, the default camera, visible cars with their lamps off, cleared effects;
    // every record invalid.
    void Init();
    // Copies the records of the engine's last step.
    void Update();

    // Each getter copies the record out and returns its validity; nothing is copied and false is
    // returned for a null output or an entry outside 0..10.
    bool GetSInfoCarCamera(SInfoCarCamera* out) const;
    bool GetSInfoCarDisp(enGameEntry entry, SInfoCarDisp* out) const;
    bool GetSInfoCarHit(enGameEntry entry, SInfoCarHit* out) const;
    bool GetSInfoCarEffect(enGameEntry entry, SInfoCarEffect* out) const;
    // Each setter stores the record and marks it valid; an entry outside 0..10 changes nothing.
    void SetSInfoCarCamera(SInfoCarCamera const& camera);
    void SetSInfoCarDisp(enGameEntry entry, SInfoCarDisp const& disp);
    void SetSInfoCarHit(enGameEntry entry, SInfoCarHit const& hit);
    void SetSInfoCarEffect(enGameEntry entry, SInfoCarEffect const& effect);

private:
    static bool IsEntry(int entry) { return entry >= 0 && entry < ENTRY_COUNT; }
    // Stores the display and effect records a query answers for the entry when it calls them valid.
    template <typename Query>
    void TakeDisp(int entry, Query query);

    SInfoCarCamera m_camera;
    SInfoCarDisp m_disp[ENTRY_COUNT];
    SInfoCarHit m_hit[ENTRY_COUNT];
    SInfoCarEffect m_effect[ENTRY_COUNT];
    bool m_camera_valid = false;
    bool m_disp_valid[ENTRY_COUNT] = {};
    bool m_hit_valid[ENTRY_COUNT] = {};
    bool m_effect_valid[ENTRY_COUNT] = {};
};
