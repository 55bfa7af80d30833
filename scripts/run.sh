#!/usr/bin/env bash
# Sets up the machine, builds the game, writes the sample data into ./run and plays there.
# Arguments are handed to a.elf (for example -full or -nosync).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh build/release -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCHMARKS=OFF -- a.elf make_sample_data

mkdir -p run
build/release/make_sample_data run
cp build/release/zqAdrv.dll run/  # the sound output driver, loaded from the working directory
cd run
if [ -n "${DISPLAY:-}" ]; then
    exec ../build/release/a.elf "$@"
fi
echo "[RUN] no display: playing on a virtual one"
exec xvfb-run -a -s "-screen 0 1360x768x24" ../build/release/a.elf "$@"
