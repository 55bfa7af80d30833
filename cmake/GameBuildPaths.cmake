# game_build_paths: the one object of a build tree that holds its absolute paths (see
# tools/toolkit/BuildPaths.h). Every other object names them through macros that read these values,
# so the compiler cache keys them alike in any clone and any build tree.
set(GAME_DEFAULT_GHOST_TREE ${CMAKE_BINARY_DIR}/tests/default_ghosts)
set(GAME_SOUND_SAMPLE_TREE ${CMAKE_BINARY_DIR}/tests/sound_samples)
set(GAME_SAMPLE_TREE ${CMAKE_BINARY_DIR}/tests/sample_tree)

set(build_paths_source ${CMAKE_BINARY_DIR}/generated/BuildPaths.cpp)
file(GENERATE OUTPUT ${build_paths_source} CONTENT
"// Written by the build for this build tree: its absolute paths.
#include \"toolkit/BuildPaths.h\"

namespace nsBuildPaths {

char const* const SOURCE_DIR = \"${PROJECT_SOURCE_DIR}\";
char const* const ASSET_DIR = \"${PROJECT_SOURCE_DIR}/assets\";
char const* const COURSE_DIR = \"${PROJECT_SOURCE_DIR}/tools/courses\";
char const* const DEFAULT_GHOST_DIR = \"${GAME_DEFAULT_GHOST_TREE}\";
char const* const SOUND_SAMPLE_DIR = \"${GAME_SOUND_SAMPLE_TREE}\";
char const* const SAMPLE_TREE_DIR = \"${GAME_SAMPLE_TREE}\";
char const* const GAME_ELF = \"$<TARGET_FILE:a.elf>\";
char const* const NET_CABINET = \"$<TARGET_FILE:net_cabinet>\";
char const* const HEADLESS_RACE = \"$<TARGET_FILE:headless_race>\";
char const* const BATTLE_CABINET = \"$<TARGET_FILE:battle_cabinet>\";
char const* const ZQADRV_LIBRARY = \"$<TARGET_FILE:zqAdrv>\";

}  // namespace nsBuildPaths
")
add_library(game_build_paths STATIC ${build_paths_source})
target_include_directories(game_build_paths PUBLIC ${PROJECT_SOURCE_DIR}/tools)
