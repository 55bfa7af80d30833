#pragma once

// Where the tests, benchmarks and tools of one build tree find the repository's files and the
// programs and data the build tree made. The values live in one source that the build writes per
// build tree, so that no other object holds the clone's absolute path: the compiler cache then
// serves those objects to another clone or another build tree of the same sources.
// The build hands these names to the code through macros (GAME_ASSET_DIR and the like), defined
// only for the programs that need them.
namespace nsBuildPaths {

extern char const* const SOURCE_DIR;         // the repository's root
extern char const* const ASSET_DIR;          // the repository's assets/
extern char const* const COURSE_DIR;         // tools/courses, read by the course builder
extern char const* const DEFAULT_GHOST_DIR;  // the default ghosts' trails, recorded once per build
extern char const* const SOUND_SAMPLE_DIR;   // the sample sounds, written once per build
extern char const* const SAMPLE_TREE_DIR;    // the whole sample tree, written once per build
extern char const* const GAME_ELF;           // the game's program, a.elf
extern char const* const NET_CABINET;        // the programs that stand in for other cabinets
extern char const* const HEADLESS_RACE;
extern char const* const BATTLE_CABINET;
extern char const* const ZQADRV_LIBRARY;     // the sound output driver library

}  // namespace nsBuildPaths
