#!/usr/bin/env bash
# Runs N linked cabinets of the game (a.elf) on this PC for a LAN battle, each in a network
# namespace of its own (needs root):
#
#   bash scripts/run.sh                 once first: builds the game and writes ./run (data and a.elf)
#   sudo bash scripts/battle.sh [N]     N cabinets, 2 (the default) to 4
#
# Each cabinet gets the LAN of scripts/lib/cabinet_namespaces.sh (the address the link expects of
# it), a run directory of its own under run/battle/pcbK (its own save trees; data is the sample
# tree of ./run), its own emulated boards (cabinet_boards) and its place on the link through
# GAME_PCB_ID, GAME_TOTAL_MACHINES and GAME_NET_GROUP. Commands go to cabinet K's boards through
# the pipe run/battle/pcbK/boards.in, for example from a second terminal:
#
#   echo "coin 1 4" > run/battle/pcb0/boards.in      four coins into cabinet 1
#   echo "analog 2 60000" > run/battle/pcb0/boards.in    its accelerator down (5900 lets go)
#
# Every cabinet's lines are printed here, each marked with its cabinet ("[PCB1] ..."), and kept in
# run/battle/pcbK/game.log. Without a display the cabinets play on one virtual display of their
# own. Ctrl-C ends the games through their normal shutdown and removes everything the script made
# but the run directories.
set -euo pipefail
cd "$(dirname "$0")/.."

total=${1:-2}
case "$total" in 2|3|4) ;; *) echo "usage: sudo bash scripts/battle.sh [N]   (N: 2 to 4 cabinets)" >&2; exit 2 ;; esac
if [ "$(id -u)" -ne 0 ]; then
    echo "battle.sh: network namespaces need root (sudo bash scripts/battle.sh ...)" >&2
    exit 1
fi
for file in run/a.elf run/zqAdrv.dll run/data build/run/cabinet_boards; do
    if [ ! -e "$file" ]; then
        echo "battle.sh: $file is missing; run \`bash scripts/run.sh\` once first (it builds the game and writes ./run)" >&2
        exit 1
    fi
done
boards_program=$(realpath build/run/cabinet_boards)
group=${GAME_NET_GROUP:-1}
top=$(realpath run)
work="$top/battle"

virtual_display=""
helpers=()
games=()
# shellcheck source=scripts/lib/cabinet_namespaces.sh
source scripts/lib/cabinet_namespaces.sh

clean_up() {
    # The games first (SIGTERM: their normal shutdown), then the LAN, then the helpers.
    cabinet_lan_remove
    for helper in "${helpers[@]}" "$virtual_display"; do
        if [ -n "$helper" ]; then
            kill "$helper" 2>/dev/null || true
            wait "$helper" 2>/dev/null || true
        fi
    done
}
trap clean_up EXIT
trap 'exit 130' INT TERM

# One virtual display for all cabinets when there is none; a display reached over TCP cannot be
# reached from the cabinets' networks.
case "${DISPLAY:-}" in
    :*|unix:*) ;;
    "")
        ready=$(mktemp)
        setsid Xvfb -displayfd 3 -screen 0 1360x768x24 -noreset -nolisten tcp 3>"$ready" 2>/dev/null &
        virtual_display=$!
        number=""
        for _ in $(seq 300); do
            number=$(tr -dc '0-9' <"$ready")
            [ -n "$number" ] && break
            sleep 0.1
        done
        rm -f "$ready"
        [ -n "$number" ] || { echo "battle.sh: the virtual display did not start" >&2; exit 1; }
        export DISPLAY=":$number" GAME_VIRTUAL_DISPLAY=1
        echo "battle.sh: no display: the cabinets play on the virtual display $DISPLAY"
        ;;
    *) echo "battle.sh: the display $DISPLAY is reached over TCP, which the cabinets' networks cannot reach" >&2; exit 1 ;;
esac
# Mesa's software renderer without anisotropic filtering, as scripts/run.sh decides it.
if [ -z "${MESA_EXTENSION_OVERRIDE+set}" ] && { [ -n "$virtual_display" ] || [ "${LIBGL_ALWAYS_SOFTWARE:-0}" != 0 ]; }; then
    export MESA_EXTENSION_OVERRIDE="-GL_EXT_texture_filter_anisotropic -GL_ARB_texture_filter_anisotropic"
fi

rm -rf "$work"
mkdir -p "$work"
cabinet_lan_make "$total" "$group" "$work"
for pcb in $(seq 0 $((total - 1))); do
    root="$work/pcb$pcb"
    rmdir "$root/data"
    ln -s "$top/data" "$root/data"
    cp -f run/a.elf run/zqAdrv.dll "$root/"
    # The cabinet's boards, driven through its pipe (held open here, so that writers may come and go).
    mkfifo "$root/boards.in"
    exec {pipe}<>"$root/boards.in"
    # Ahead of the games in the scheduler: two software-rendered games can load a PC so that an
    # emulated board answers later than the wheel driver's second and the cabinet stops on E21.
    nice -n -10 "$boards_program" <&"$pipe" >"$root/boards.log" 2>&1 &
    helpers+=($!)
    for _ in $(seq 100); do
        grep -q "^GAME_SERIAL_PORT1=" "$root/boards.log" 2>/dev/null && break
        sleep 0.1
    done
    jvs=$(sed -n 's/^GAME_JVS_DEVICE=//p' "$root/boards.log")
    wheel=$(sed -n 's/^GAME_SERIAL_PORT1=//p' "$root/boards.log")
    if [ -z "$jvs" ] || [ -z "$wheel" ]; then
        cat "$root/boards.log" >&2
        echo "battle.sh: the emulated boards of cabinet $((pcb + 1)) did not start" >&2
        exit 1
    fi
    ip netns exec "$(cabinet_lan_space "$pcb")" env GAME_JVS_DEVICE="$jvs" GAME_SERIAL_PORT1="$wheel" \
        GAME_LINK_ISOLATED=1 GAME_PCB_ID=$((pcb + 1)) GAME_TOTAL_MACHINES="$total" GAME_NET_GROUP="$group" \
        GAME_CABINET_SERIAL="${GAME_CABINET_SERIAL:-1000}$pcb" \
        sh -c 'cd "$1" && exec ./a.elf -nosync' _ "$root" 2>&1 | tee "$root/game.log" |
        sed -u "s/^/[PCB$((pcb + 1))] /" &
    games+=($!)
    echo "battle.sh: cabinet $((pcb + 1)) of $total runs in $root; its boards take commands in $root/boards.in"
done
# Until every game has ended (Ctrl-C ends them all).
for game in "${games[@]}"; do
    wait "$game" || true
done
