# The LAN of linked cabinets on one PC, for scripts that source this file (needs root): one network
# namespace per cabinet, joined by veth pairs to a bridge in a hub namespace of their own, each
# cabinet with the address the link expects of it and a run directory holding save0/ifconfig.txt.
#
#   cabinet_lan_make TOTAL GROUP WORK    makes the namespaces and WORK/pcbN (N = 0 .. TOTAL-1)
#   cabinet_lan_space PCB                the namespace of a cabinet (for ip netns exec)
#   cabinet_lan_remove                   ends every process in the namespaces and removes them
#
# The namespaces are named after the sourcing script's process id, so that two runs never meet.

cabinet_lan_tag="cab$$"
cabinet_lan_spaces=()

cabinet_lan_space() {
    echo "${cabinet_lan_tag}pcb$1"
}

cabinet_lan_make() {
    local total=$1 group=$2 work=$3
    local hub="${cabinet_lan_tag}hub"
    ip netns add "$hub"
    cabinet_lan_spaces+=("$hub")
    ip -n "$hub" link set lo up
    ip -n "$hub" link add br0 type bridge mcast_snooping 0
    ip -n "$hub" link set br0 up
    local pcb space host root
    for pcb in $(seq 0 $((total - 1))); do
        space=$(cabinet_lan_space "$pcb")
        ip netns add "$space"
        cabinet_lan_spaces+=("$space")
        ip -n "$space" link set lo up
        ip link add "h$pcb" netns "$hub" type veth peer name eth0 netns "$space"
        ip -n "$hub" link set "h$pcb" master br0 up
        # The address the link expects of this cabinet: 192.168.GROUP.(PCB + 10 x TOTAL + 1).
        host=$((pcb + 10 * total + 1))
        ip -n "$space" addr add "192.168.$group.$host/24" dev eth0
        ip -n "$space" link set eth0 up
        ip -n "$space" route add 224.0.0.0/4 dev eth0
        root="$work/pcb$pcb"
        mkdir -p "$root/save0/tmp" "$root/save1/tmp" "$root/data"
        # What the cabinet's address script prints: the address, its mask and the interface's number.
        echo "2 192 168 $group $host 255 255 255 0 2 0 0 0 0 $pcb 1" >"$root/save0/ifconfig.txt"
    done
}

cabinet_lan_remove() {
    local space
    # Every process still in a namespace of ours, then the namespaces with their links.
    for space in "${cabinet_lan_spaces[@]}"; do
        ip netns pids "$space" 2>/dev/null | xargs -r kill 2>/dev/null || true
    done
    for space in "${cabinet_lan_spaces[@]}"; do
        # A process that ignored the first signal is waited for, a bounded while.
        for _ in $(seq 100); do
            [ -z "$(ip netns pids "$space" 2>/dev/null)" ] && break
            sleep 0.1
        done
        ip netns delete "$space" 2>/dev/null || true
    done
    cabinet_lan_spaces=()
}
