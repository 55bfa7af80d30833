#pragma once

#include <array>
#include <cstdint>

// One row of a course's built-in default-ghost table.
struct stGhostDefaultRow {
    uint8_t m_skill;   // level 1-8
    uint8_t m_trail;   // trail number 1-20
    int32_t m_car;     // enGameCarId 1-8
    int32_t m_color;
    int32_t m_aero;
    int32_t m_fin;
    int32_t m_wing;
    int32_t m_bonnet;
    int32_t m_vinyl;
    int32_t m_wheel;
};

constexpr int GHOST_DEFAULT_ROWS = 80;
using tGhostDefaultTable = std::array<stGhostDefaultRow, GHOST_DEFAULT_ROWS>;

// The tables of Chicago, London, San Francisco and New York; g_default_data_list holds them in
// course order (course c uses entry c - 1). They differ only in the trail numbers.
extern tGhostDefaultTable const g_default_ch;
extern tGhostDefaultTable const g_default_lo;
extern tGhostDefaultTable const g_default_sf;
extern tGhostDefaultTable const g_default_ny;
extern std::array<tGhostDefaultTable const*, 4> const g_default_data_list;

// The parts of a row packed as a record's parts word (each id masked to its field's width).
uint32_t PackGhostDefaultDress(stGhostDefaultRow const& row);
