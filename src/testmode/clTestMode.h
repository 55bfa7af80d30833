#pragma once

#include "common/clDateTime.h"
#include "common/teSingleton.h"

#include <cstdint>
#include <vector>

// The operator's settings and bookkeeping.
//
// Stand-in until the operator test mode exists: the settings are the factory ones and nothing is
// loaded or saved; SaveCoin counts the saves it was asked for.
class clTestMode : public teSingleton<clTestMode> {
public:
    clTestMode();
    ~clTestMode();

    void SaveCoin() { ++m_coin_saves; }
    // The PCB ID setting, 1-4: the cabinet's index on the link plus 1.
    int GetPcbId() const { return m_pcb_id < 1 ? 1 : (m_pcb_id > 4 ? 4 : m_pcb_id); }
    // The cabinet's serial number, carried by the ids of the PIN players and dummies it creates:
    // the environment variable GAME_CABINET_SERIAL (decimal, 0-2147483647) when set, else 1.
    int GetCabinetSerial() const { return m_cabinet_serial; }
    // Reads GAME_CABINET_SERIAL the way the constructor does; fallback for a missing or bad value.
    static int CabinetSerialFromEnvironment(int fallback);
    // The default-face setting, 0-3: which photo list the default ghosts take their photos from.
    int GetDefaultFace() const { return m_default_face < 0 ? 0 : (m_default_face > 3 ? 3 : m_default_face); }
    int coinSaves() const { return m_coin_saves; }
    // The race HUD's unit: km/h, metres and kilometre call-outs instead of mph, feet and miles.
    bool IsDistanceKilometres() const { return m_distance_unit != 0; }
    // The power-on time is closed before the game clock jumps and counted again from after it; the
    // stand-in keeps the game time of each call.
    void SetPowerOnTimes() { m_power_on_closed.push_back(clDateTime()); }
    void ResettingPowerOnTimes() { m_power_on_restarted.push_back(clDateTime()); }

    int32_t m_pcb_id = 1;  // PCB ID setting 1-4
    int32_t m_cabinet_serial = 1;
    int32_t m_default_face = 0;    // default-face setting 0-3
    int32_t m_coin_count = 0;
    int32_t m_service_count = 0;
    bool m_leave_request = false;  // the operator asked to leave the test mode
    bool m_wheel_check = true;     // wheel errors count as device errors
    int32_t m_attract_volume = 15; // operator volume level 0-15 of the attract sound
    uint8_t m_distance_unit = 0;   // 0 miles ("MILES(STANDARD)"), any other value kilometres ("km(METRIC)")
    // Read by the error screen's test-mode warnings.
    bool m_menu_started = false;       // the test-mode menu has started
    bool m_monitor_test = false;       // the monitor-test page runs
    bool m_camera_power = true;        // emergency setting: camera power on
    bool m_camera_manual = false;      // emergency setting: camera set manually
    bool m_camera_stopped = false;     // the camera stopped during the test mode
    int32_t m_deleted_coins = 0;       // coin credits removed on entering the test mode
    int32_t m_deleted_services = 0;    // service credits removed on entering the test mode
    // Stamped with the date when the clock is seen reset to 2010-01-01 00:00:00.
    clDateTime m_reset_date[2];
    std::vector<clDateTime> m_power_on_closed;     // game time of each SetPowerOnTimes
    std::vector<clDateTime> m_power_on_restarted;  // game time of each ResettingPowerOnTimes

private:
    int m_coin_saves = 0;
};
