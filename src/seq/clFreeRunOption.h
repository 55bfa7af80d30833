#pragma once

#include "game/car_interface/carConfigFriend.h"

#include <string>

// The developer switch GAME_FREE_RUN=COURSE[,car=N][,mt][,only][,nitro]: when it is set, the game
// flow drives free-run single races on that course again and again instead of its standby.
// COURSE is a city name as the headless race takes it; car 1-8 (default 5); mt a manual gearbox;
// only a race without opponents; nitro the own car with nitro.
class clFreeRunOption {
public:
    static constexpr char const* VARIABLE = "GAME_FREE_RUN";
    static constexpr int DEFAULT_CAR = 5;

    enGameCourseId m_course = enGameCourseId_Chicago;
    int m_car = DEFAULT_CAR;
    bool m_manual = false;
    bool m_player_only = false;
    bool m_nitro = false;

    // False, with the one line that names what is accepted, for a malformed value.
    static bool Parse(char const* value, clFreeRunOption* out, std::string* error);
    // The environment's value: 0 when it is not set, 1 when it is valid (into *out), -1 when it is
    // malformed (the line into *error).
    static int FromEnvironment(clFreeRunOption* out, std::string* error);
    // What the variable accepts, for the refusal's line.
    static std::string Usage();
};
