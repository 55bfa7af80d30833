#pragma once

#include "common/clDateTime.h"
#include "common/teSingleton.h"
#include "game/stCarParts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The operator's settings and bookkeeping.
//
// Stand-in until the operator test mode exists: the settings are the factory ones of an empty
// test-mode directory (PCB ID, TOTAL MACHINES and NET GROUP may come from the environment, see
// SettingsFromEnvironment), the bookkeeping lives in memory, and only the next dummy ghost id is
// kept in its files.
class clTestMode : public teSingleton<clTestMode> {
public:
    // Positions in the settings array. The calibration values 4-12 are floats and live in
    // m_setting_float at the same positions.
    enum emSetting : int {
        SETTING_PCB_ID = 0,          // 1-4: the cabinet's index on the link plus 1
        SETTING_TOTAL_MACHINES = 1,  // 1-4
        SETTING_NET_GROUP = 3,
        SETTING_STEERING_CENTER = 4,
        SETTING_ACCEL_CENTER = 5,
        SETTING_WHEEL_CENTER = 8,
        SETTING_STEERING_LEFT = 9,
        SETTING_STEERING_RIGHT = 10,
        SETTING_ACCEL_END = 11,
        SETTING_BRAKE_STANDARD = 12,
        SETTING_BGM_VOLUME = 18,     // 0-15
        SETTING_SE_VOLUME = 19,      // 0-15
        SETTING_ENGINE_VOLUME = 21,  // 0-15
        SETTING_CONTINUES = 27,
        SETTING_PLAY_TIME_LOW = 40,  // 40-41: total play time in seconds, 64-bit, low word first
        SETTING_PLAY_TIME_SUM = 44,
        SETTING_PLAYS = 45,
        SETTING_SINGLE_PLAYS = 47,
        SETTING_BATTLES_2 = 49,      // battles of two linked cabinets
        SETTING_BATTLES_3 = 51,
        SETTING_BATTLES_4 = 53,
        SETTING_PLAYS_NEW_YORK = 70,
        SETTING_PLAYS_CHICAGO = 71,
        SETTING_PLAYS_SAN_FRANCISCO = 72,
        SETTING_PLAYS_LONDON = 73,
        SETTING_VIEW_FIRST_PERSON = 83,  // races that ended in the first-person view
        SETTING_VIEW_THIRD_PERSON = 84,
        SETTING_PLAYS_AT = 85,
        SETTING_PLAYS_MT = 86,
        SETTING_BOOKKEEPING2 = 44,
        SETTING_BOOKKEEPING4 = 75,
        SETTING_BOOKKEEPING5 = 88,
        SETTING_BOOKKEEPING6 = 97,
        SETTING_BOOKKEEPING7 = 143,
        // Bookkeeping counters under the names the operator's pages export them by.
        TM_PIN_ID_COUNT = 46,       // "PIN ID COUNT": new PINs registered after a race
        TM_PICTURE_PIN_USE = 75,    // photos licensed for the photo service by PIN players
        TM_PICTURE_PIN_UNUSE = 77,  // photos licensed for the photo service by players without PIN
        SETTING_COUNT = 160
    };
    // The first and one-past-last positions of the bookkeeping counters that the snapshot copies.
    static constexpr int BOOKKEEPING_FIRST = 27;
    static constexpr int BOOKKEEPING_END = SETTING_COUNT;
    static constexpr int CLOCK_OFFSET_COUNT = 7;

    clTestMode();
    ~clTestMode();

    // PCB ID, TOTAL MACHINES and NET GROUP from GAME_PCB_ID (1-4), GAME_TOTAL_MACHINES (1-4) and
    // GAME_NET_GROUP (0-255); a missing or bad value keeps the setting as it is.
    void SettingsFromEnvironment();

    void SaveCoin() { ++m_coin_saves; }
    void LoadCoin() { ++m_coin_loads; }
    // The bookkeeping files: the stand-in keeps the counters in memory; each call is counted.
    void LoadParamBK1() { ++m_bookkeeping_loads; }
    void LoadParamBK3() { ++m_bookkeeping_loads; }
    void LoadParamBKAll(int, int, char const*, int* first, int) {
        if (first != nullptr) {
            ++m_bookkeeping_loads;
        }
    }
    int* Counters(int position) { return &m_setting.at(static_cast<std::size_t>(position)); }
    void SaveClockDifference() { ++m_clock_difference_saves; }
    // Adds the time since the last stamp to the power-on time; the stand-in counts the calls.
    void SavePowerTime() { ++m_power_time_saves; }
    // The bookkeeping files 1-6: the stand-in keeps the counters in memory; each save is counted.
    void SaveParamBK1() { ++m_bookkeeping_saves; }
    void SaveParamBK2() { ++m_bookkeeping_saves; }
    void SaveParamBK3() { ++m_bookkeeping_saves; }
    void SaveParamBK4() { ++m_bookkeeping_saves; }
    void SaveParamBK5() { ++m_bookkeeping_saves; }
    void SaveParamBK6() { ++m_bookkeeping_saves; }
    // The per-part, per-car and PIN counters of a play: the stand-in counts the calls of a play.
    void SetBookKeeping5SetParam(stCarParts const&) { ++m_part_counts; }
    void SetBookKeeping6Wheel(int) { ++m_part_counts; }
    void SetBookKeeping6Sticker(int) { ++m_part_counts; }
    void CarIdAndPinJude() { ++m_part_counts; }
    // The total play time, positions 40 (low word) and 41 (high word), in seconds.
    std::int64_t TotalPlayTime() const;
    void AddTotalPlayTime(std::int64_t seconds);
    // Adds to one counter of the settings array; a position outside it is ignored.
    void AddCount(int position, int amount);
    int Count(int position) const;
    // The snapshot of the bookkeeping counters that a play restores when its next credit runs.
    void SetSubBookKeeping();
    void SetMainBookKeeping();

    // The saved next dummy ghost id: "testmode/dummy_ghost_id.bin", falling back to "ghost_id.bin"
    // at the save trees' root; each holds the two words of m_dummy_ghost_id as little-endian 32-bit
    // values. Loading keeps the words unchanged and returns false when neither file holds 8 bytes.
    bool LoadDummyGhostId();
    bool SaveDummyGhostId() const;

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
    int coinLoads() const { return m_coin_loads; }
    int bookkeepingLoads() const { return m_bookkeeping_loads; }
    int clockDifferenceSaves() const { return m_clock_difference_saves; }
    int powerTimeSaves() const { return m_power_time_saves; }
    int bookkeepingSaves() const { return m_bookkeeping_saves; }
    int partCounts() const { return m_part_counts; }
    // The race HUD's unit: km/h, metres and kilometre call-outs instead of mph, feet and miles.
    bool IsDistanceKilometres() const { return m_distance_unit != 0; }
    // The power-on time is closed before the game clock jumps and counted again from after it; the
    // stand-in keeps the game time of each call.
    void SetPowerOnTimes() { m_power_on_closed.push_back(clDateTime()); }
    void ResettingPowerOnTimes() { m_power_on_restarted.push_back(clDateTime()); }

    std::array<int32_t, SETTING_COUNT> m_setting{};
    std::array<float, SETTING_COUNT> m_setting_float{};  // only the calibration positions 4-12 are used
    std::array<int32_t, SETTING_COUNT> m_setting_backup{};  // snapshot of the bookkeeping counters
    int32_t& m_pcb_id = m_setting[SETTING_PCB_ID];  // PCB ID setting 1-4
    int32_t m_cabinet_serial = 1;
    int32_t m_default_face = 0;    // default-face setting 0-3
    int32_t m_coin_count = 0;
    int32_t m_service_count = 0;
    bool m_leave_request = false;  // the operator asked to leave the test mode
    bool m_wheel_check = true;     // wheel errors count as device errors (STEERING POWER)
    int32_t m_attract_volume = 7;  // operator volume level 0-15 of the attract sound
    int32_t m_master_volume = 10;  // 0-15
    int32_t m_voice_volume = 9;    // 0-15
    uint8_t m_distance_unit = 0;   // 0 miles ("MILES(STANDARD)"), any other value kilometres ("km(METRIC)")
    // Read by the error screen's test-mode warnings.
    bool m_menu_started = false;       // the test-mode menu has started
    bool m_monitor_test = false;       // the monitor-test page runs
    bool m_camera_power = true;        // emergency setting: camera power on
    bool m_camera_manual = false;      // emergency setting: camera set manually
    bool m_camera_stopped = false;     // the camera stopped during the test mode
    int32_t m_camera_offset_x = 0;     // camera framing: horizontal offset, camera pixels
    int32_t m_camera_offset_y = 0;     // camera framing: vertical offset, camera pixels
    int32_t m_deleted_coins = 0;       // coin credits removed on entering the test mode
    int32_t m_deleted_services = 0;    // service credits removed on entering the test mode
    bool m_power_on = true;            // set at start-up, cleared on entering the test mode
    bool m_settings_changed = false;
    bool m_clock_error = false;        // read by the CLOCK SETTING page
    std::array<int32_t, CLOCK_OFFSET_COUNT> m_clock_offset{};  // the operator's clock setting
    std::array<bool, 2> m_page_flag{};  // flags the test-mode pages leave behind
    int32_t m_page_counter = 0;
    // Two counters, each drawn and advanced by its own user: word PIN_SERIAL_WORD the next new PIN
    // player's serial (the after-race save), word DUMMY_SERIAL_WORD the next dummy ghost serial (the
    // play cycle). Sharing one word would let either reset the other, and serials would repeat.
    std::array<int32_t, 2> m_dummy_ghost_id{};
    static constexpr std::size_t PIN_SERIAL_WORD = 0;
    static constexpr std::size_t DUMMY_SERIAL_WORD = 1;
    // The play in progress, recorded by the play cycle: its start and end dates, clock() ticks,
    // wall-clock seconds (gettimeofday) and the game clock's whole seconds at its start.
    clDateTime m_play_start_date;
    clDateTime m_play_end_date;
    std::clock_t m_play_start_clock = 0;
    std::clock_t m_play_end_clock = 0;
    double m_play_start_wall = 0.0;      // s
    std::int64_t m_play_start_seconds = 0;  // s of the game clock, kept whole (never a float)
    int32_t m_plays_started = 0;         // bookkeeping file 3: plays started
    // Stamped with the date when the clock is seen reset to 2010-01-01 00:00:00.
    clDateTime m_reset_date[2];
    // The power-time reference dates, stamped at start-up.
    clDateTime m_power_time[2];
    std::vector<clDateTime> m_power_on_closed;     // game time of each SetPowerOnTimes
    std::vector<clDateTime> m_power_on_restarted;  // game time of each ResettingPowerOnTimes

    static constexpr char const* DUMMY_GHOST_ID_FILE = "testmode/dummy_ghost_id.bin";
    static constexpr char const* DUMMY_GHOST_ID_SPARE_FILE = "ghost_id.bin";

private:
    int m_coin_saves = 0;
    int m_coin_loads = 0;
    int m_bookkeeping_loads = 0;
    int m_clock_difference_saves = 0;
    int m_power_time_saves = 0;
    int m_bookkeeping_saves = 0;
    int m_part_counts = 0;
};
