#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: first the sanitizer builds of the
# tests that ask for them, then the whole suite. Tests that draw run on a virtual display with
# Mesa's software renderer. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)
export LIBGL_ALWAYS_SOFTWARE=1
export GTEST_COLOR=no
unset GAME_CABINET
# With no display SDL would quietly fall back to a text-mode driver; a test must fail loudly instead.
export SDL_VIDEODRIVER=x11
# The virtual display must not reset whenever its last client leaves: a test that connects during
# the reset is refused, and many short-lived test programs connect and leave all the time.
xvfb=(xvfb-run -a -s "-screen 0 1360x768x24 -noreset")

# Whole paid plays through the game program, and the merges of four stores of hundreds of players
# between cabinet processes, run in the release suite only: in the sanitizers' unoptimised builds
# each would take minutes of the suite's time (the merge's code runs under the sanitizers in the
# smaller multi-cabinet and in-process merge tests). So do the linked attract loop through the
# game program, two passes with their replays, and the battle of two game programs (the pages run
# in-process under the sanitizers). And the boot's picture run through the game program (its check
# page is drawn in-process by the boot's own picture tests).
# The sanitizer builds run each program's cases in shards (cmake/GameTargets.cmake), so these are left
# out by GoogleTest's own filter, which every shard reads from the environment.
release_only='-WholePlay.*:Cases/MergeFiberCapacities.*:AttractReplay.*:AttractLoop.*:BattlePlay.*:BootThroughTheBoards.*'

# A fresh tree holds no record of how long each case ran. The programs of whole-program and linked
# cabinets' cases start first by their COST property (tests/CMakeLists.txt); CTest started every
# other case in the order it was declared, so that a drawing case of half a minute could start
# last. The seed (tests/ctest-costs.txt, measured in a two-core run) gives those cases their
# cost, longest first; CTest keeps its own record from then on.
seed_costs() {
    local file="$1/Testing/Temporary/CTestCostData.txt"
    if [ ! -e "$file" ]; then
        mkdir -p "$(dirname "$file")"
        cp tests/ctest-costs.txt "$file"
    fi
}

# Every list shares the cores through resource pools (cmake/GameTestResources.cmake.in for the
# release suite's cases, cmake/GameTargets.cmake for the sanitizer trees' shards): two slots of
# "cores" per core, of which a computing case takes two and a case that waits half its time one,
# and four slots of "waits" for the cases that mostly wait on linked cabinets' timers, which run
# beside the others. CTest starts no more cases than the pools hold.
waits=4
write_resources() {
    local file="$1/Testing/resources.json"
    mkdir -p "$(dirname "$file")"
    printf '{"version":{"major":1,"minor":0},"local":[{"cores":[{"id":"cores","slots":%d}],"waits":[{"id":"waits","slots":%d}]}]}\n' \
        "$((2 * jobs))" "$waits" > "$file"
    echo "$PWD/$file"
}

# The source folders keep their floors (a folder includes only its own floor or the ones below):
# checked first, in a second, before the builds.
echo "== the source folders' floors"
python3 scripts/check_layers.py

for sanitize in thread address,undefined; do
    dir=build/sanitize-${sanitize%%,*}
    echo "== tests under -fsanitize=$sanitize"
    bash scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE="$sanitize" \
        -DGAME_BUILD_BENCHMARKS=OFF -- sanitizer_tests
    seed_costs "$dir"
    resources=$(write_resources "$dir")
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    GTEST_FILTER="$release_only" \
        "${xvfb[@]}" ctest --test-dir "$dir" --output-on-failure --no-tests=ignore \
        -j "$((2 * jobs + waits))" --resource-spec-file "$resources"
done

echo "== the whole suite"
bash scripts/build.sh build/release -DGAME_BUILD_TESTS=ON -DGAME_BUILD_BENCHMARKS=ON
seed_costs build/release
resources=$(write_resources build/release)
"${xvfb[@]}" ctest --test-dir build/release --output-on-failure -j "$((2 * jobs + waits))" --resource-spec-file "$resources"
