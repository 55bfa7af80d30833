/*
 * Joins the build's configured source root and a relative path with a slash.
 */
#include "support/SourcePath.h"
#include "toolkit/BuildPaths.h"

std::string SourcePath(std::string const& relative) {
    return std::string(GAME_SOURCE_DIR) + "/" + relative;
}
