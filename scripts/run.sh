#!/usr/bin/env bash
# Sets up the machine, builds the game, writes the sample data into ./run and plays there.
# Arguments are handed to a.elf (for example -full or -nosync). Ctrl-C (SIGINT) or SIGTERM stops
# the game through its normal shutdown; the script then ends with the game's exit status.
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
    "${RUN_FILES[@]}" make_sample_data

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
stop_virtual_display() {
    if [ -n "$virtual_display" ]; then
        kill "$virtual_display" 2>/dev/null || true
        wait "$virtual_display" 2>/dev/null || true
    fi
}
trap stop_virtual_display EXIT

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

./a.elf "$@" &
game=$!
# The game quits on either signal; the script waits for its shutdown to finish and ends with its
# status (a wait cut short by the signal is waited again).
interrupted=0
trap 'interrupted=1; kill -TERM "$game" 2>/dev/null || true' INT TERM
while :; do
    interrupted=0
    status=0
    wait "$game" || status=$?
    if [ "$interrupted" = 0 ]; then
        break
    fi
done
exit "$status"
