#!/usr/bin/env python3
"""Keeps the source folders on their floors.

Each folder of src/ stands on a floor; a file may include only files of its own floor or of the
floors below. The check reads every quoted include of src/ and fails, naming the file, the
include and both floors, when one reaches a higher floor and is not an allowed exception. A call
that must run up is a hook or an interface the higher object installs, not an include.

Usage: check_layers.py [--src DIR]   (DIR defaults to the src/ beside this script's folder)
Exits 0 when every include keeps the floors, 1 otherwise.
"""
import argparse
import fnmatch
import os
import re
import sys

# Floor of each top folder of src/. A folder includes only folders on its floor or below.
FLOORS = {
    "Geo": 1, "althman": 1, "data": 1, "common": 1,
    "xarnCore": 2, "zvSound2": 2,
    "graphics": 3,
    "draw": 4,
    # 5: the drawing files of common/ (COMMON_DRAWING below).
    "network": 6,
    "game": 7,
    "audio": 8,
    "Wraps": 9,
    "Zevi": 10,
    "tovrik": 11,
    "system": 12,
    "testmode": 13,
    "effects": 14,
    "break_object": 15, "race_console": 15, "attract_console": 15,
    "seq": 16,
    "debug": 17,
    "main": 18,
}
# Files directly in src/ (the entry point) may include anything.
TOP_FLOOR = 19

# The files of common/ that draw sit above the rendering core, on a floor of their own. A new
# file of common/ that draws joins this list (by its name without extension).
COMMON_DRAWING_FLOOR = 5
COMMON_DRAWING = {
    "clFader", "clSpriteAnime", "clSpriteAnimeCluster", "clSpriteEntry",
    "clSpriteEnvironmentManager", "clSpriteFont", "clSpriteFontCluster", "clSpriteManager",
    "clSpriteMask", "clSpriteMaskAnimeSimple", "clSpriteMatrixEntry", "clSpriteMatrixEntryUV",
    "clSpriteRectIndexEntry", "SpriteImageSize", "SeqCache", "clShader", "clShaderManager",
    "clShaderObject", "clStencilShadow", "clFileCacheManager", "clImageResourceManager",
    "clFotaviImageResourceManager",
}
COMMON_DRAWING_FOLDERS = {"menu"}

# Includes that run up on purpose, as (file pattern, include pattern), with why. Patterns are
# shell-style over paths relative to src/ ("*" also crosses "/").
EXCEPTIONS = [
    # The link's protocol carries ghost ids and names the ghost files; the ids live with the
    # ghost store.
    ("network/*", "game/ghost/clGhostId.h"),
    ("network/*", "game/ghost/GhostData.h"),
    ("network/*", "game/ghost/GhostDirectory.h"),
    # The link sends a stored player as the ghost store's record of it (its id and its photo
    # choice name the files that go).
    ("network/clNetTransfer.cpp", "game/ghost/stGhostPinPlayerData.h"),
    ("network/clNetTransfer.cpp", "game/ghost/stGhostNonPinPlayerData.h"),
    # The play state runs the race engine, whose records live in game/car_interface.
    ("game/clGameRace.cpp", "Zevi/*"),
    ("game/clRaceCarParam.cpp", "Zevi/*"),
    ("game/clAutoPilotInput.h", "Zevi/*"),
    ("game/clAutoPilotInput.cpp", "Zevi/*"),
    ("game/car_interface/carNetInterface.cpp", "Zevi/*"),
    # The car object and the car manager own the car display.
    ("game/clCarObject.h", "effects/*"),
    ("game/clCarObject.cpp", "effects/*"),
    ("game/clCarManager.h", "effects/*"),
    ("game/clCarManager.cpp", "effects/*"),
    # The application shows and watches the operator's test mode.
    ("system/clApplication.cpp", "testmode/clTestMode.h"),
    ("system/clApplicationWatchers.cpp", "testmode/clTestMode.h"),
    ("system/clApplicationDebug.cpp", "testmode/clTestMode.h"),
    ("system/clCoinErrorProc.cpp", "testmode/clTestMode.h"),
    ("system/clDrawError.cpp", "testmode/clTestMode.h"),
    ("system/clDrawError.cpp", "testmode/TestModeFont.h"),
    ("system/clApplication.cpp", "testmode/TestModeFont.h"),
    ("system/clApplicationWatchers.cpp", "testmode/TestModeFont.h"),
    ("system/clApplicationDebug.cpp", "testmode/TestModeFont.h"),
    ("system/clCoinErrorProc.cpp", "testmode/TestModeFont.h"),
    # Clearing the data stops the background merge; the camera page shows the camera's picture.
    ("testmode/clSeqTestModeDataClearThread.cpp", "seq/merge/clSeqGhostMergeThread.h"),
    ("testmode/clSeqTestModeCamSetThread.cpp", "seq/clFotaviCapture.h"),
    # The HUD's and the attract overlay's widgets derive from the menus' animation base.
    ("race_console/*", "seq/util/menu/cl2DAnimeBase.h"),
    ("attract_console/*", "seq/util/menu/cl2DAnimeBase.h"),
    # The flow opens the developer menus; the adjuster and the car displays share the viewer
    # camera; the clock check prints with the developer text functions.
    ("seq/SeqFlowMain.cpp", "debug/benchmark/seq_benchmark.h"),
    ("seq/SeqFlowMain.cpp", "debug/dastof/seq_debug_dastof.h"),
    ("seq/SeqFlowMain.cpp", "debug/malsen/seq_debug_malsen.h"),
    ("seq/SeqFlowMain.cpp", "debug/pelnor/seq_debug_pelnor.h"),
    ("seq/SeqFlowMain.cpp", "debug/quiber/seq_debug_quiber.h"),
    ("seq/SeqFlowMain.cpp", "debug/tovrik/seq_debug_tovrik.h"),
    ("seq/util/clAdjustParam.h", "debug/clViewerCamera.h"),
    ("seq/dress_up_parts/clCarMenu.h", "debug/clViewerCamera.h"),
    ("seq/system/clMenuCarDispFrame.h", "debug/clViewerCamera.h"),
    ("seq/system/clSeqClockCheckThread.cpp", "debug/PelnorText.h"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".inl")


def floor_of(path):
    """The floor of a path relative to src/, or None when it is in no folder of src/ (such as
    a generated header)."""
    parts = path.split("/")
    if len(parts) == 1:
        return None
    folder = parts[0]
    if folder == "common":
        if len(parts) > 2 and parts[1] in COMMON_DRAWING_FOLDERS:
            return COMMON_DRAWING_FLOOR
        if len(parts) == 2 and os.path.splitext(parts[1])[0] in COMMON_DRAWING:
            return COMMON_DRAWING_FLOOR
    return FLOORS.get(folder)


def listed(entries, source, include):
    return any(fnmatch.fnmatchcase(source, f) and fnmatch.fnmatchcase(include, i)
               for f, i in entries)


def upward_includes(src):
    """(file, include, file's floor, include's floor) of every include that runs up."""
    found = []
    for directory, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            full = os.path.join(directory, name)
            source = os.path.relpath(full, src).replace(os.sep, "/")
            source_floor = TOP_FLOOR if "/" not in source else floor_of(source)
            if source_floor is None:
                continue
            with open(full, encoding="utf-8", errors="replace") as text:
                for line in text:
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    include = match.group(1)
                    include_floor = floor_of(include)
                    if include_floor is not None and include_floor > source_floor:
                        found.append((source, include, source_floor, include_floor))
    return sorted(found)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(here, "..", "src"))
    args = parser.parse_args()
    if not os.path.isdir(args.src):
        print(f"check_layers: no source folder {args.src}", file=sys.stderr)
        return 1
    upward = upward_includes(args.src)
    broken = [u for u in upward if not listed(EXCEPTIONS, u[0], u[1])]
    for source, include, source_floor, include_floor in broken:
        print(f"src/{source}: includes {include}, floor {include_floor} above its own floor "
              f"{source_floor}", file=sys.stderr)
    if broken:
        print(f"check_layers: {len(broken)} include(s) run up the floors", file=sys.stderr)
        return 1
    print("check_layers: every include keeps the floors")
    return 0


if __name__ == "__main__":
    sys.exit(main())
