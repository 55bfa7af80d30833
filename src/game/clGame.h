#pragma once

#include "common/teSingleton.h"
#include "game/clRaceCarParam.h"
#include "game/car_interface/carConfigFriend.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// The current play: its mode, course, scene and the link state of a battle.
//
// Stand-in until the play state exists: it holds the fields the frame loop and its watchers read
// and write, and ClearAll resets them; it draws nothing. Its merge slots are real: a player
// package handed over by the cabinet link is written to the save trees and registered with the
// store by the next Update.
class clGame : public teSingleton<clGame> {
public:
    static constexpr int PCB_COUNT = 4;
    static constexpr int MERGE_SLOTS = 60;

    clGame();
    ~clGame();

    static void Draw() {}
    // Once per race frame: the race engine's records of every entry into the exchange block.
    void UpdateInfo() { m_race_car_param.Update(); }
    // Once per frame on the main thread: also writes and registers the packages in the merge slots.
    void Update();
    // "None", "Chicago", "London", "San Francisco", "New York" for 0-4; the current course's name
    // for any other value.
    static char const* GetCourseName(int course);
    // Takes a complete, checked, uncompressed player package into a free merge slot (any thread);
    // false, taking nothing, when all slots are busy or the package does not check.
    bool SetMerge(bool isPinPlayer, char const* package, int size);
    int busyMergeSlots() const;
    void UpdateNewPinCode() { ++m_pin_updates; }
    // Clears the play (the frame loop passes mode 1, course 1).
    void ClearAll(int mode, int course);

    // Names of the play's enumerations and back (whole, case-sensitive texts; an unknown name
    // gives 0). A mode or course outside its names gives the current play's, "None" without one.
    static char const* GetModeName(enGameMode mode);
    static enGameMode GetMode(char const* name);
    static char const* GetCourseName(enGameCourseId course);
    static char const* GetCarIdName(enGameCarId car);  // "None" below 1, car 1's name above 8
    static enGameCarId GetCarId(char const* name);
    static char const* GetTransmissionName(enGameTransmission transmission);  // "AT" above 2
    static enGameTransmission GetTransmission(char const* name);

    int32_t m_own_pcb = 0;         // the own cabinet's link position 0-3, also its race entry
    int32_t m_mode = 1;            // play mode; 2 in a battle
    int32_t m_course = 1;
    int32_t m_scene = 0;           // the current scene
    int32_t m_mode2 = 1;           // second mode field; 2 in a battle, 1 after an abort
    uint8_t m_battle_permit = 1;   // a battle entry is permitted
    uint8_t m_battle = 0;          // a battle is on
    std::array<bool, 2> m_attract_flag{};
    std::array<bool, PCB_COUNT> m_participant{};
    bool m_attract_replay = false;  // the attract replay runs
    bool m_finish = false;          // the player's race reached its goal (the goal flag)
    bool m_time_up = false;         // the race time ran out
    float m_speed = 0.0f;           // the own car's speed as last taken from the race engine
    clRaceCarParam m_race_car_param;

    float GetSpeed() const { return m_speed; }
    // Set by the screens where background work may run: stacked packages are applied then.
    std::atomic<bool> m_background_merge{false};
    // Set by the cabinet link while a player package arrives (written on the LAN I/O threads).
    std::atomic<bool> m_merge_receiving{false};

    int updates() const { return m_updates; }
    int pinUpdates() const { return m_pin_updates; }
    int clears() const { return m_clears; }

private:
    int m_updates = 0;
    int m_pin_updates = 0;
    int m_clears = 0;
    mutable std::mutex m_merge_mutex;  // the slots: filled on a LAN I/O thread, emptied by Update
    std::vector<std::pair<bool, std::vector<uint8_t>>> m_merge_slots;  // PIN player?, package
};
