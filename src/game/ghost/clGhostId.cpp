#include "game/ghost/clGhostId.h"

#include <cstdio>

namespace {

char const* const GHOST_TYPE_NAME[6] = {"INV", "PPL", "NPL", "DEF", "LST", "DMY"};

}  // namespace

std::string clGhostId::getFileName() const {
    char const* const name = type >= TYPE_PPL && type <= TYPE_DMY ? GHOST_TYPE_NAME[type] : "INVALID";
    char stem[64];
    std::snprintf(stem, sizeof stem, "%s-%d-%06d", name, cabinet, serial);
    return stem;
}
