#pragma once

#include "common/teSingleton.h"
#include "game/clRaceCarParam.h"

#include <array>
#include <cstdint>

// The current play: its mode, course, scene and the link state of a battle.
//
// Stand-in until the play state exists: it holds the fields the frame loop and its watchers read
// and write, and ClearAll resets them; it draws nothing.
class clGame : public teSingleton<clGame> {
public:
    static constexpr int PCB_COUNT = 4;

    clGame();
    ~clGame();

    static void Draw() {}
    void Update() { ++m_updates; }
    void UpdateNewPinCode() { ++m_pin_updates; }
    // Clears the play (the frame loop passes mode 1, course 1).
    void ClearAll(int mode, int course);

    int32_t m_entry_index = 0;     // the own cabinet's race entry, 0-10
    int32_t m_own_position = 0;    // the own cabinet's position on the link, 0-3
    int32_t m_mode = 1;            // play mode; 2 in a battle
    int32_t m_course = 1;
    int32_t m_scene = 0;           // the current scene
    int32_t m_mode2 = 1;           // second mode field; 2 in a battle, 1 after an abort
    uint8_t m_battle_permit = 1;   // a battle entry is permitted
    uint8_t m_battle = 0;          // a battle is on
    std::array<bool, 2> m_attract_flag{};
    std::array<bool, PCB_COUNT> m_participant{};
    bool m_attract_replay = false;  // the attract replay runs
    bool m_finish = false;          // the player's race is finished
    bool m_time_up = false;         // the race time ran out
    float m_speed = 0.0f;           // the own car's speed as last taken from the race engine
    clRaceCarParam m_race_car_param;

    float GetSpeed() const { return m_speed; }

    int updates() const { return m_updates; }
    int pinUpdates() const { return m_pin_updates; }
    int clears() const { return m_clears; }

private:
    int m_updates = 0;
    int m_pin_updates = 0;
    int m_clears = 0;
};
