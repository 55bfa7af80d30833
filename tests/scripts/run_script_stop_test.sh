#!/usr/bin/env bash
# scripts/run.sh stopped as a user stops it: SIGTERM to the script, and Ctrl-C (SIGINT to the
# terminal's whole process group). The script plays in a copy of its tree whose set-up and build
# are stand-ins and whose game and boards are small shell programs, without a display of its own,
# so that it starts the virtual display, the emulated boards and (where it can) the network
# namespace. After each stop nothing it started may be left, and its status is the game's.
# Usage: run_script_stop_test.sh <source tree>
set -uo pipefail
source_tree=$(realpath "$1")
work=$(mktemp -d)
failures=0
script_pid=""
xvfb_pid=""

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Everything the test itself started, by id, when it ends early or late.
cleanup() {
    for pid in $(session_processes) $xvfb_pid; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# The live processes of the script's session (the script, its boards, their echo, its game);
# not the zombies of the stand-in game's children, which the system reaps.
session_processes() {
    [ -n "$script_pid" ] || return 0
    ps -eo pid=,sid=,stat= | awk -v sid="$script_pid" '$2 == sid && $3 !~ /^Z/ { print $1 }'
}

# The tree: run.sh as it is, stand-ins for the set-up and the build. The game writes what it is
# (pid, display, network) and, stopped, ends with 3 while the boards still run (4 if they are
# gone); GAME_HANGS=1 makes it ignore the stop. The boards announce their lines as the real ones.
make_tree() {
    mkdir -p "$work/tree/scripts" "$work/tree/assets" "$work/tree/tools/courses"
    cp "$source_tree/scripts/run.sh" "$work/tree/scripts/"
    echo 'exit 0' >"$work/tree/scripts/setup.sh"
    cat >"$work/tree/scripts/build.sh" <<'BUILD'
dir=$1
mkdir -p "$dir"
cat >"$dir/a.elf" <<'GAME'
#!/usr/bin/env bash
stopped() {
    if [ "${GAME_HANGS:-0}" = 1 ]; then return; fi
    if kill -0 "$(cat boards.pid)" 2>/dev/null; then exit 3; fi
    exit 4
}
trap stopped INT TERM
{ echo "$$"; echo "$DISPLAY"; readlink /proc/self/ns/net; } >game.info.tmp
mv game.info.tmp game.info
while :; do sleep 0.1; done
GAME
cat >"$dir/cabinet_boards" <<'BOARDS'
#!/usr/bin/env bash
echo $$ >boards.pid
echo "cabinet boards"
echo "GAME_JVS_DEVICE=/dev/null"
echo "GAME_SERIAL_PORT1=/dev/null"
while read -r line; do echo "$line"; done
BOARDS
printf '#!/bin/sh\nmkdir -p "$1/data"\n' >"$dir/make_sample_data"
touch "$dir/zqAdrv.dll"
chmod +x "$dir/a.elf" "$dir/cabinet_boards" "$dir/make_sample_data"
BUILD
}

# One stop: how (term: SIGTERM to the script; ctrl-c: SIGINT to its process group), whether the
# game hangs, and the status the script must end with.
run_case() {
    local how=$1 hangs=$2 expected=$3
    echo "case: $how, game hangs: $hangs"
    rm -f "$work/tree/run/game.info" "$work/tree/run/boards.pid"
    (cd "$work/tree" && exec env -u DISPLAY GAME_HANGS="$hangs" GAME_RUN_STOP_SECONDS=2 \
        setsid bash scripts/run.sh >"$work/run.log" 2>&1) &
    script_pid=$!
    local i
    for i in $(seq 300); do
        [ -s "$work/tree/run/game.info" ] && break
        kill -0 "$script_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$work/tree/run/game.info" ]; then
        fail "the game did not start"
        cat "$work/run.log"
        return
    fi
    local network boards_pid
    network=$(sed -n 3p "$work/tree/run/game.info")
    boards_pid=$(cat "$work/tree/run/boards.pid")
    xvfb_pid=$(ps -eo pid=,ppid=,comm= | awk -v parent="$script_pid" '$2 == parent && $3 == "Xvfb" { print $1 }')
    [ -n "$xvfb_pid" ] || fail "no virtual display was started"

    if [ "$how" = term ]; then
        kill -TERM "$script_pid"
    else
        kill -INT -- "-$script_pid"
    fi
    local status=""
    for i in $(seq 200); do
        if ! kill -0 "$script_pid" 2>/dev/null; then
            wait "$script_pid"
            status=$?
            break
        fi
        sleep 0.1
    done
    if [ -z "$status" ]; then
        fail "the script still runs 20 s after the stop"
        cat "$work/run.log"
        return
    fi
    [ "$status" = "$expected" ] || fail "status $status, expected $expected"
    # A child the script killed can take a moment to be reaped under load.
    local left tries=0
    left=$(session_processes)
    while [ -n "$left" ] && [ $tries -lt 50 ]; do
        sleep 0.1
        tries=$((tries + 1))
        left=$(session_processes)
    done
    [ -z "$left" ] || fail "processes of the script's session are left: $(ps -o pid=,stat=,cmd= -p "${left//$'\n'/,}")"
    kill -0 "$boards_pid" 2>/dev/null && fail "the emulated boards are left"
    [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null && fail "the virtual display is left"
    if [ "$network" != "$(readlink /proc/self/ns/net)" ]; then
        for ns in /proc/[0-9]*/ns/net; do
            [ "$(readlink "$ns" 2>/dev/null)" = "$network" ] && fail "the game's network is left (${ns%/ns/net})"
        done
    fi
    script_pid=""
    xvfb_pid=""
}

make_tree
run_case term 0 3
run_case ctrl-c 0 3
run_case term 1 137
if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "all cases passed"
