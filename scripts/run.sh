#!/usr/bin/env bash
# Sets up the machine, builds the game, writes the sample data into ./run and plays there.
# Arguments are handed to a.elf (for example -full or -nosync). Ctrl-C (SIGINT) or SIGTERM stops
# the game through its normal shutdown (a game still running GAME_RUN_STOP_SECONDS later, 10 by
# default, is killed); the script then ends what it started (the emulated boards, the virtual
# display) and ends with the game's exit status.
set -euo pipefail
cd "$(dirname "$0")/.."

for argument in "$@"; do
    if [ "$argument" = "-h" ] || [ "$argument" = "--help" ]; then
        cat <<'USAGE'
usage: bash scripts/run.sh [OPTIONS]
Sets up the machine, builds the game into build/run, writes the sample data into ./run (again
only when the data generator has changed) and plays there; then `cd run && ./a.elf [OPTIONS]`
plays again without a build. Without a display the game plays on a virtual one.
  -full     full screen
  -nosync   do not wait for the vertical blank
  -net      use the network
  -h        this text
The game plays the cabinet with its two boards emulated (cabinet_boards; commands to them go
into run/boards.in from a second terminal, e.g. `echo "coin 1 4" > run/boards.in`, answers show
here) and in a network of its own that holds the cabinet's address, so that the boot's checks
pass. GAME_JVS_DEVICE set in the environment: the game uses that line and no board is emulated.
USAGE
        exit 0
    fi
done

# The game's own build tree: tests and benchmarks stay off here, and the developers' tree
# (build/release) keeps its own options.
build=build/run

# What ./run holds besides its data: the program and every run-time library it loads from its
# working directory, as paths inside the build tree. Each entry is built and copied; a new
# library is one more line.
RUN_FILES=(
    a.elf
    zqAdrv.dll  # the sound output driver
)

bash scripts/setup.sh
bash scripts/build.sh "$build" -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCHMARKS=OFF -- \
    "${RUN_FILES[@]}" make_sample_data cabinet_boards
boards_program=$(realpath "$build/cabinet_boards")

# The sample tree is written again only when the generator changed since it was last written:
# the program or the sources it reads at run time (assets, course geometry). Their checksum is
# kept beside the tree, so that a restart does not rewrite 3,300 files.
mkdir -p run
stamp=run/.sample_data_stamp
generator=$({
    sha256sum "$build/make_sample_data"
    find assets tools/courses -type f -print0 | sort -z | xargs -0 sha256sum
} | sha256sum | cut -d' ' -f1)
if [ ! -d run/data ] || [ "$(cat "$stamp" 2>/dev/null || true)" != "$generator" ]; then
    rm -f "$stamp"
    "$build/make_sample_data" run
    echo "$generator" >"$stamp"
fi
for file in "${RUN_FILES[@]}"; do
    cp -f "$build/$file" run/
done
cd run

virtual_display=""
boards=""
boards_echo=""
stop_timer=""
# Whatever the script started, by its process id, when it ends.
stop_helpers() {
    for helper in "$stop_timer" "$boards_echo" "$boards" "$virtual_display"; do
        if [ -n "$helper" ]; then
            kill "$helper" 2>/dev/null || true
            wait "$helper" 2>/dev/null || true
        fi
    done
}
trap stop_helpers EXIT

# A virtual display in a session of its own, so that the Ctrl-C meant for the game does not end
# the display under it; it does not reset when its last client leaves, so a quick restart finds
# it ready. Xvfb picks a free display number and writes it once it accepts clients.
start_virtual_display() {
    local ready number=""
    ready=$(mktemp)
    setsid Xvfb -displayfd 3 -screen 0 1360x768x24 -noreset -nolisten tcp 3>"$ready" 2>/dev/null &
    virtual_display=$!
    for _ in $(seq 300); do
        number=$(tr -dc '0-9' <"$ready")
        if [ -n "$number" ] || ! kill -0 "$virtual_display" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    rm -f "$ready"
    if [ -z "$number" ]; then
        echo "[RUN] the virtual display did not start" >&2
        exit 1
    fi
    export DISPLAY=":$number"
    # The game then names only the ways to quit that work there.
    export GAME_VIRTUAL_DISPLAY=1
}

if [ -z "${DISPLAY:-}" ]; then
    start_virtual_display
    echo "[RUN] no display: playing on the virtual display $DISPLAY, so nothing will be visible;" \
        "press Ctrl-C to stop the game"
fi

# Mesa's software renderer filters textures anisotropically with a loop over each pixel's texel
# footprint, which makes a race frame about twenty times slower: there the game is told the
# filter is missing and draws without it (a setting of the user's own is kept).
software_renderer() {
    if [ "${LIBGL_ALWAYS_SOFTWARE:-0}" != 0 ] || [ -n "$virtual_display" ]; then
        return 0
    fi
    command -v glxinfo >/dev/null 2>&1 || return 1
    local renderer
    renderer=$(glxinfo -B 2>/dev/null || true)
    grep -q -E "renderer string: (llvmpipe|softpipe|swrast)" <<<"$renderer"
}
if [ -z "${MESA_EXTENSION_OVERRIDE+set}" ] && software_renderer; then
    export MESA_EXTENSION_OVERRIDE="-GL_EXT_texture_filter_anisotropic -GL_ARB_texture_filter_anisotropic"
    echo "[RUN] Mesa's software renderer: textures are drawn without anisotropic filtering"
fi

# The cabinet's I/O board and wheel board, emulated and wired as on the cabinet (the wheel's
# drive power is the I/O board's output): the boot's wheel check passes, and the keyboard plays
# beside the board, whose controls start at rest. A second terminal drives the boards through
# run/boards.in; the script holds that pipe open itself, so that each writer may come and go.
start_boards() {
    rm -f boards.in boards.log
    mkfifo boards.in
    exec {boards_pipe}<>boards.in
    "$boards_program" <&"$boards_pipe" >boards.log 2>&1 &
    boards=$!
    for _ in $(seq 100); do
        if grep -q "^GAME_SERIAL_PORT1=" boards.log 2>/dev/null || ! kill -0 "$boards" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    if ! grep -q "^GAME_SERIAL_PORT1=" boards.log 2>/dev/null; then
        cat boards.log >&2 || true
        echo "[RUN] the emulated boards did not start" >&2
        exit 1
    fi
    export GAME_JVS_DEVICE GAME_SERIAL_PORT1
    GAME_JVS_DEVICE=$(sed -n 's/^GAME_JVS_DEVICE=//p' boards.log)
    GAME_SERIAL_PORT1=$(sed -n 's/^GAME_SERIAL_PORT1=//p' boards.log)
    # The boards' answers here; the echo ends with the boards.
    tail -n +4 -f --pid="$boards" boards.log 2>/dev/null | sed -u 's/^/[BOARDS] /' &
    boards_echo=$!
    echo "[RUN] emulated boards: I/O board on $GAME_JVS_DEVICE, wheel board on $GAME_SERIAL_PORT1;" \
        "from a second terminal, e.g. echo \"coin 1 4\" > run/boards.in (\"help\" lists the commands)"
}
if [ -z "${GAME_JVS_DEVICE:-}" ]; then
    start_boards
fi

# The link check of the boot runs the cabinet link, which listens and sends on the network: the
# game runs in a network namespace of its own holding the cabinet's address
# (192.168.GROUP.(PCB - 1 + 10 x TOTAL + 1), as the game computes it), so that it sees itself
# linked and nothing leaves this machine. Root makes the namespace directly, anyone else inside
# a user namespace of their own. The game's own address commands are only logged on a PC; the
# address it reports is what its address script would have written.
export GAME_PCB_ID=${GAME_PCB_ID:-1} GAME_TOTAL_MACHINES=${GAME_TOTAL_MACHINES:-1} GAME_NET_GROUP=${GAME_NET_GROUP:-1}
host=$((GAME_PCB_ID - 1 + 10 * GAME_TOTAL_MACHINES + 1))
address="192.168.$GAME_NET_GROUP.$host"
namespace=()
if [ "${GAME_CABINET:-0}" != 1 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        namespace=(unshare --net --)
    else
        namespace=(unshare --user --map-root-user --net --)
    fi
    case "${DISPLAY:-}" in
        :*|unix:*) ;;
        # A display reached over TCP is not reachable from a network of the game's own.
        *) namespace=() ;;
    esac
    if [ ${#namespace[@]} -gt 0 ] && ! "${namespace[@]}" ip link add eth0 type veth peer name eth1 2>/dev/null; then
        namespace=()
    fi
    if [ ${#namespace[@]} -gt 0 ]; then
        mkdir -p save0
        echo "2 ${address//./ } 255 255 255 0 2 0 0 0 0 $((GAME_PCB_ID - 1)) 1" >save0/ifconfig.txt
        export GAME_LINK_ISOLATED=1
        echo "[RUN] the game runs in a network of its own as $address"
    else
        echo "[RUN] no network namespace could be made here: the boot skips its link check"
    fi
fi
# Runs in the namespace: the cabinet's interface with its address and the multicast route, then
# the game in the same process.
in_namespace='ip link set lo up && ip link add eth0 type veth peer name eth1 && ip link set eth1 up &&
    ip addr add "$1/24" dev eth0 && ip link set eth0 up && ip route add 224.0.0.0/4 dev eth0 &&
    shift && exec ./a.elf "$@"'

if [ ${#namespace[@]} -gt 0 ]; then
    "${namespace[@]}" sh -c "$in_namespace" sh "$address" "$@" &
else
    ./a.elf "$@" &
fi
game=$!
# The game quits on either signal; the script waits for its shutdown to finish (a wait cut short
# by a signal is waited again), but not for ever: a game that hangs in its shutdown is killed once
# the stop time has passed. The script then ends with the game's status.
stop_seconds=${GAME_RUN_STOP_SECONDS:-10}
stop_game() {
    kill -TERM "$game" 2>/dev/null || true
    if [ -z "$stop_timer" ]; then
        sleep "$stop_seconds" &
        stop_timer=$!
    fi
}
trap stop_game INT TERM
while :; do
    ended=""
    result=0
    wait -n -p ended "$game" ${stop_timer:+"$stop_timer"} || result=$?
    if [ "${ended:-}" = "$game" ]; then
        status=$result
        break
    fi
    if [ -n "$stop_timer" ] && [ "${ended:-}" = "$stop_timer" ]; then
        stop_timer=""
        echo "[RUN] the game did not end within $stop_seconds s of the stop: it is killed" >&2
        kill -KILL "$game" 2>/dev/null || true
        status=0
        wait "$game" || status=$?
        break
    fi
done
exit "$status"
