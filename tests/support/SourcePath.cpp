#include "support/SourcePath.h"

std::string SourcePath(std::string const& relative) {
    return std::string(GAME_SOURCE_DIR) + "/" + relative;
}
