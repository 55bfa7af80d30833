#!/usr/bin/env bash
# Runs one test case many times to find a fault that shows once in many runs, optionally beside
# a load of its own making. A tool for hunting faults, not part of the test command.
#
#   bash scripts/stress.sh [OPTIONS] CTEST_NAME
#   bash scripts/stress.sh [OPTIONS] PROGRAM GTEST_FILTER
#
#   -n N      runs (default 10)
#   -t TREE   release (default), thread or address: build/release, build/sanitize-thread or
#             build/sanitize-address (build the tree and the program first)
#   -j P      runs at once (default 1)
#   -l K      K busy loops beside the runs (default 0), each a low-priority process that spins
#             until the last run ends; on a shared machine keep K to the cores nobody else uses
#   -c CPUS   pins the runs to these cores (taskset list, e.g. 0,1) and the busy loops to the others
#   -k DIR    where the logs go (default build/stress/<tree>-<date>); a passing run's log is removed
#
# A CTest name runs through ctest (its time-out, working directory and properties); in the
# sanitizer trees the cases run in shards, so name a shard or use PROGRAM GTEST_FILTER, which runs
# the program of that tree directly (the suite's GTEST_FILTER is not set: the whole-program cases
# that scripts/test.sh leaves out of the sanitizer lists run too). Every run is under Xvfb with
# Mesa's software renderer and the sanitizer options of scripts/test.sh. Prints each run's result
# and time, the pass count and, for each failure, the path of its kept log. Exits non-zero when a
# run failed.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    sed -n '5,7p' "$0" | sed 's/^# *//' >&2
    echo "options: -n N  -t release|thread|address  -j P  -l K  -c CPUS  -k DIR" >&2
    exit 2
}

runs=10
tree=release
parallel=1
loops=0
cpus=""
logs=""
while getopts "n:t:j:l:c:k:h" option; do
    case "$option" in
        n) runs=$OPTARG ;;
        t) tree=$OPTARG ;;
        j) parallel=$OPTARG ;;
        l) loops=$OPTARG ;;
        c) cpus=$OPTARG ;;
        k) logs=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
case "$tree" in
    release) dir=build/release ;;
    thread) dir=build/sanitize-thread ;;
    address) dir=build/sanitize-address ;;
    *) usage ;;
esac
for number in "$runs" "$parallel" "$loops"; do
    [[ "$number" =~ ^[0-9]+$ ]] || usage
done
[ "$parallel" -ge 1 ] || usage

case $# in
    1) ctest_name=$1 ;;
    2) program=$1 filter=$2 ;;
    *) usage ;;
esac
if [ ! -d "$dir" ]; then
    echo "stress.sh: $dir is missing: build it first" >&2
    exit 1
fi
if [ -n "${program:-}" ]; then
    binary=$(realpath "$dir/tests/$program" 2>/dev/null || true)
    if [ ! -x "$binary" ]; then
        echo "stress.sh: $dir/tests/$program is missing: build it first" >&2
        exit 1
    fi
fi
logs=${logs:-build/stress/$tree-$(date +%Y%m%d-%H%M%S)}
mkdir -p "$logs"
logs=$(realpath "$logs")

# Every run draws on one virtual display, as in scripts/test.sh (xvfb-run per run would race for
# display numbers when runs start together).
if [ -z "${STRESS_DISPLAY:-}" ]; then
    STRESS_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1360x768x24 -noreset" bash "$0" -n "$runs" -t "$tree" \
        -j "$parallel" -l "$loops" ${cpus:+-c "$cpus"} -k "$logs" "$@"
fi

export LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11 GTEST_COLOR=no
# The game on the software renderer (the whole plays) needs Mesa's own threads left out, and the
# lock-order check off: Mesa's threads take and drop locks in ways the checker's lock bookkeeping
# cannot follow, and it stops the program on a failed check of its own. The test command's lists
# keep the lock-order check.
export TSAN_OPTIONS="halt_on_error=1 detect_deadlocks=0 suppressions=$PWD/tests/sanitizer/mesa.tsan-supp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
unset GAME_CABINET GTEST_FILTER

pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")

# One run, its output into its log; prints "<index> <status> <seconds>".
run_once() {
    local index=$1 log="$logs/run-$1.log" start end status=0
    start=$(date +%s.%N)
    if [ -n "${ctest_name:-}" ]; then
        "${pin[@]}" ctest --test-dir "$dir" -R "^${ctest_name//./\\.}\$" --output-on-failure --no-tests=error \
            > "$log" 2>&1 || status=$?
    else
        (cd "$dir/tests" && "${pin[@]}" "$binary" --gtest_filter="$filter") > "$log" 2>&1 || status=$?
    fi
    end=$(date +%s.%N)
    # A filter that matches nothing passes with no case run: count that as a failure.
    if [ "$status" -eq 0 ] && grep -q "^\[  PASSED  \] 0 tests\|No tests were found" "$log"; then
        status=99
    fi
    printf '%d %d %.1f\n' "$index" "$status" "$(echo "$end - $start" | bc)"
}

load_pids=()
stop_load() {
    local pid
    for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${load_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    load_pids=()
}
trap stop_load EXIT INT TERM

other_cores=""
if [ -n "$cpus" ]; then
    other_cores=$(python3 -c '
import os, sys
def expand(spec):
    cores = set()
    for part in spec.split(","):
        a, _, b = part.partition("-")
        cores.update(range(int(a), int(b or a) + 1))
    return cores
rest = sorted(os.sched_getaffinity(0) - expand(sys.argv[1]))
print(",".join(map(str, rest)))' "$cpus")
fi
for _ in $(seq 1 "$loops"); do
    # Bounded: a loop outlives no run by more than a day even if this script is killed hard.
    if [ -n "$other_cores" ]; then
        timeout 86400 taskset -c "$other_cores" nice -n 19 sh -c 'while :; do :; done' &
    else
        timeout 86400 nice -n 19 sh -c 'while :; do :; done' &
    fi
    load_pids+=("$!")
done

echo "stress: ${ctest_name:-$program --gtest_filter=$filter} in $dir, $runs runs, $parallel at once, $loops busy loops"
results="$logs/results.txt"
: > "$results"
next=1
while [ "$next" -le "$runs" ]; do
    batch=()
    while [ "${#batch[@]}" -lt "$parallel" ] && [ "$next" -le "$runs" ]; do
        run_once "$next" >> "$results" &
        batch+=("$!")
        next=$((next + 1))
    done
    for pid in "${batch[@]}"; do wait "$pid"; done
done
stop_load

passed=0
failed=()
while read -r index status seconds; do
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
        echo "run $index: passed in ${seconds}s"
        rm -f "$logs/run-$index.log"
    else
        echo "run $index: FAILED (status $status) in ${seconds}s: $logs/run-$index.log"
        failed+=("$logs/run-$index.log")
    fi
done < <(sort -n "$results")
echo "stress: $passed of $runs runs passed"
for log in "${failed[@]}"; do echo "kept log: $log"; done
[ "$passed" -eq "$runs" ]
