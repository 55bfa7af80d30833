#!/usr/bin/env bash
# Runs N linked cabinets on this PC, each in a network namespace of its own (needs root):
#
#   sudo bash scripts/cabinets.sh N race [CITY]     a linked headless race (headless_race --link)
#   sudo bash scripts/cabinets.sh N cabinet         net_cabinet processes, one log per cabinet
#   sudo bash scripts/cabinets.sh N battle [DATA [OPTION...]]
#                                                   battle_cabinet processes: the battle rule screen
#                                                   over the data tree DATA (default ./run/data), on
#                                                   the display in DISPLAY (xvfb-run -a for none);
#                                                   the OPTIONs go to every cabinet (--race: the
#                                                   entry list and the race after the rule screen,
#                                                   the auto-pilot driving)
#
# N is 2 to 4. The namespaces are joined by veth pairs to a bridge in a hub namespace of their
# own, each cabinet gets the address the link expects of it and a run directory with
# save0/ifconfig.txt, and everything made here (processes, namespaces, links, directories) is
# removed when the script ends, also on Ctrl-C. The programs come from build/release (see the
# README's "Cabinets on one PC" for the build). A race prints each cabinet's output when it
# ends; battle cabinets' logs are followed until the last has ended, net_cabinet's until Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: sudo bash scripts/cabinets.sh N race [CITY] | N cabinet | N battle [DATA [OPTION...]]   (N: 2 to 4)" >&2
    exit 2
}
[ $# -ge 2 ] || usage
total=$1
what=$2
city=${3:-chicago}
case "$total" in 2|3|4) ;; *) usage ;; esac
case "$what" in race|cabinet|battle) ;; *) usage ;; esac
data=$(realpath -m "${3:-run/data}")
options=("${@:4}")
if [ "$what" = battle ] && [ ! -d "$data" ]; then
    echo "cabinets.sh: no data tree at $data; write one first (bash scripts/run.sh does, or build/release/make_sample_data DIR)" >&2
    exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "cabinets.sh: network namespaces need root (sudo bash scripts/cabinets.sh ...)" >&2
    exit 1
fi
build=build/release
program=$build/headless_race
[ "$what" = cabinet ] && program=$build/net_cabinet
[ "$what" = battle ] && program=$build/battle_cabinet
if [ ! -x "$program" ]; then
    echo "cabinets.sh: $program is missing; build it first (see the README)" >&2
    exit 1
fi
program=$(realpath "$program")

group=1
work=$(mktemp -d)
pids=()
# shellcheck source=scripts/lib/cabinet_namespaces.sh
source scripts/lib/cabinet_namespaces.sh

follower=
clean_up() {
    if [ -n "$follower" ]; then kill "$follower" 2>/dev/null || true; fi
    cabinet_lan_remove
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap clean_up EXIT
trap 'exit 130' INT TERM

cabinet_lan_make "$total" "$group" "$work"
for pcb in $(seq 0 $((total - 1))); do
    if [ "$what" = battle ]; then
        rmdir "$work/pcb$pcb/data"
        ln -s "$data" "$work/pcb$pcb/data"
    fi
    # Made before any cabinet starts, so that the log follower below finds every one of them.
    : >"$work/pcb$pcb/out.txt"
done

for pcb in $(seq 0 $((total - 1))); do
    root="$work/pcb$pcb"
    if [ "$what" = race ]; then
        ip netns exec "$(cabinet_lan_space "$pcb")" "$program" --city "$city" --link "$group/$pcb/$total" --root "$root" \
            >"$root/out.txt" 2>&1 &
    elif [ "$what" = battle ]; then
        # Each cabinet votes a course of its own: 1, 2, 3, 4.
        ip netns exec "$(cabinet_lan_space "$pcb")" "$program" "$root" "$group" "$pcb" "$total" --course $((pcb + 1)) \
            "${options[@]}" >"$root/out.txt" 2>&1 &
    else
        # net_cabinet reads its commands from standard input; here it only links and reports.
        ip netns exec "$(cabinet_lan_space "$pcb")" sh -c 'cd "$1" && sleep infinity | "$2" "$1" "$3" "$4" "$5"' _ \
            "$root" "$program" "$group" "$pcb" "$total" >"$root/out.txt" 2>&1 &
    fi
    pids+=($!)
done

if [ "$what" = race ]; then
    status=0
    for pcb in $(seq 0 $((total - 1))); do
        wait "${pids[$pcb]}" || status=$?
    done
    pids=()
    for pcb in $(seq 0 $((total - 1))); do
        echo "== cabinet $pcb"
        cat "$work/pcb$pcb/out.txt"
    done
    exit "$status"
fi
if [ "$what" = cabinet ]; then
    echo "cabinets.sh: $total net_cabinet processes run; their logs follow. Ctrl-C ends them and removes all."
    tail -F "$work"/pcb*/out.txt
fi

# Battle cabinets end on their own once their screens are over: their logs are followed until the
# last one has ended, and the script ends with a failed cabinet's status, or 0.
echo "cabinets.sh: $total battle_cabinet processes run; their logs follow until every one has ended. Ctrl-C ends them and removes all."
tail -F -s 0.2 "$work"/pcb*/out.txt &
follower=$!
status=0
for pcb in $(seq 0 $((total - 1))); do
    wait "${pids[$pcb]}" || status=$?
done
pids=()
# The follower reads every 0.2 s: a moment more shows the last lines of the last cabinet.
sleep 1
kill "$follower" 2>/dev/null || true
wait "$follower" 2>/dev/null || true
follower=
exit "$status"
