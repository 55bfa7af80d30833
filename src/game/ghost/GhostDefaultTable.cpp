/*
 * Builds the four courses' tables of default opponents and packs a row's parts into one word. Rows
 * lie ten to a level, levels 1 to 8 in order, and all but the trail number follows from the row
 * number, so each course passes in just its trail cycles. The tables are filled by code at program
 * start, so static initializers in other source files cannot rely on finding them filled.
 */
#include "game/ghost/GhostDefaultTable.h"

#include <cstddef>
#include <vector>

namespace {

// Aero, fin, wing and bonnet of rows 0-39; rows 40-79 fit 1 everywhere.
constexpr int LOWER_PARTS[40][4] = {
    {2, 2, 3, 5}, {2, 2, 2, 4}, {2, 1, 1, 3}, {2, 2, 3, 2}, {1, 2, 2, 3}, {2, 1, 1, 2}, {2, 2, 3, 3}, {2, 2, 2, 2},
    {2, 1, 1, 1}, {1, 1, 3, 2}, {2, 1, 1, 3}, {2, 1, 1, 3}, {2, 2, 2, 2}, {1, 1, 1, 3}, {2, 1, 1, 3}, {2, 2, 3, 2},
    {2, 1, 1, 3}, {1, 1, 1, 3}, {2, 1, 1, 3}, {2, 2, 2, 2}, {2, 1, 1, 1}, {1, 1, 3, 1}, {1, 1, 1, 3}, {2, 2, 2, 1},
    {2, 1, 1, 1}, {1, 1, 2, 2}, {2, 1, 1, 1}, {2, 2, 3, 1}, {1, 1, 1, 3}, {2, 1, 2, 1}, {1, 1, 1, 2}, {1, 1, 1, 1},
    {2, 1, 2, 1}, {1, 1, 1, 2}, {1, 1, 1, 1}, {2, 1, 2, 1}, {1, 1, 1, 2}, {1, 1, 1, 1}, {2, 1, 1, 2}, {1, 1, 1, 1},
};

// The cars of a level's first eight rows, each id once.
constexpr int CARS[8] = {1, 2, 4, 3, 7, 8, 5, 6};

// Per level 1-8, the cycle of trail numbers its ten rows take in turn.
using tTrailCycles = std::vector<std::vector<uint8_t>>;

// cycles needs eight lists, none of them empty: the list's size is the divisor that picks the
// trail.
tGhostDefaultTable MakeTable(tTrailCycles const& cycles) {
    tGhostDefaultTable table{};
    for (int r = 0; r < GHOST_DEFAULT_ROWS; ++r) {
        // Row 37 is level 4, place 7 within the level.
        int const level = r / 10 + 1;
        int const k = r % 10;
        stGhostDefaultRow& row = table[static_cast<std::size_t>(r)];
        row.m_skill = static_cast<uint8_t>(level);
        std::vector<uint8_t> const& cycle = cycles[static_cast<std::size_t>(level - 1)];
        // The cycle {3, 4, 5} gives the ten rows 3, 4, 5, 3, 4, 5, 3, 4, 5, 3.
        row.m_trail = cycle[static_cast<std::size_t>(k) % cycle.size()];
        if (k < 8) {
            // The two rows left over repeat cars: 1 and 2 on odd levels, 4 and 3 on even ones.
            row.m_car = CARS[k];
        } else if (level % 2 == 1) {
            row.m_car = k == 8 ? 1 : 2;
        } else {
            row.m_car = k == 8 ? 4 : 3;
        }
        // The colour falls as the level rises, from 8 at level 1 to 1 at level 8.
        row.m_color = 9 - level;
        row.m_vinyl = 1;
        // Wheels 2 to 13 repeat every twelve rows: row 11 gets 13 and row 12 gets 2 again.
        row.m_wheel = r < 40 ? 2 + r % 12 : 1;
        row.m_aero = r < 40 ? LOWER_PARTS[r][0] : 1;
        row.m_fin = r < 40 ? LOWER_PARTS[r][1] : 1;
        row.m_wing = r < 40 ? LOWER_PARTS[r][2] : 1;
        row.m_bonnet = r < 40 ? LOWER_PARTS[r][3] : 1;
    }
    return table;
}

}  // namespace

tGhostDefaultTable const g_default_ch = MakeTable(
    {{1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {12, 13}, {15, 16}, {17, 18}, {19, 20}});
tGhostDefaultTable const g_default_lo = MakeTable(
    {{1, 2, 3}, {4}, {5, 6, 7, 8}, {9, 10, 11}, {12, 13, 14}, {15, 16}, {17, 18}, {19, 20}});
tGhostDefaultTable const g_default_sf = MakeTable(
    {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14}, {15, 16}, {17, 18}, {19, 20}});
tGhostDefaultTable const g_default_ny = MakeTable(
    {{1, 2}, {3, 4, 5}, {6, 7}, {8, 9, 10, 11}, {12, 13, 14}, {15, 16}, {17, 18}, {19, 20}});
std::array<tGhostDefaultTable const*, 4> const g_default_data_list = {&g_default_ch, &g_default_lo, &g_default_sf,
                                                                      &g_default_ny};

uint32_t PackGhostDefaultDress(stGhostDefaultRow const& row) {
    // A value too large for its field loses its high bits instead of spilling into the next one: 9
    // in three bits becomes 1.
    auto const field = [](int32_t value, int first, int width) {
        return (static_cast<uint32_t>(value) & ((1u << width) - 1)) << first;
    };
    // The fields adjoin from bit 0 to bit 26. Row 0 (colour 8, aero 2, fin 2, wing 3, bonnet 5,
    // vinyl 1, wheel 2) packs to 0x82AD28.
    return field(row.m_color, 0, 4) | field(row.m_aero, 4, 3) | field(row.m_fin, 7, 3) | field(row.m_wing, 10, 3) |
           field(row.m_bonnet, 13, 4) | field(row.m_vinyl, 17, 5) | field(row.m_wheel, 22, 5);
}
