#pragma once

#include "race_console/RaceConsoleTables.h"

#include <array>
#include <cstddef>
#include <memory>

class clSpriteAnime;

// What the HUD elements share: their animation players, the replacement tables and the readings
// of the play state and the operator's unit.
namespace nsRaceConsole {

// A player on the sequence layer with its first segment (wait 1) and its table applied.
std::unique_ptr<clSpriteAnime> MakeAnime(int number, int mode, int start, int count);
void ApplyTable(clSpriteAnime& anime, tReplace const* table, std::size_t size);
template <std::size_t N>
void ApplyTable(clSpriteAnime& anime, std::array<tReplace, N> const& table) {
    ApplyTable(anime, table.data(), table.size());
}
// Placeholder image shows digit d (clamped to 0..9) of the ten rows from firstUV.
void SetDigit(clSpriteAnime& anime, int image, int firstUV, int digit);
// Preloads an atlas image.
void PreloadAtlas(int image);
// The operator chose kilometres (else miles; miles also without a test mode).
bool KilometreUnit();
// The own car's distance to the goal in metres (the largest float until the engine fills it).
float OwnGoalDistance();

}  // namespace nsRaceConsole
