#!/usr/bin/env bash
# Plays the game on the sample tree through scripts/run.sh (its build, data, emulated boards,
# network of its own and virtual display) and photographs every screen a player and an operator
# see: the boot, the attract, a whole paid play raced by the auto-pilot up to its game over, and
# the test mode's pages (with -test the test mode alone). One PNG per screen goes into the
# directory given (run/screenshots by default), named after the order and the screen
# ("07_car_select.png"), with the game's log as screenshots.log beside them; the README's three
# pictures (the attract's replay, a race under way with its HUD, the test mode's MENU) go into
# docs/images at half size.
# The screens are timed on the game's own log lines, never on the clock alone: under load the game
# runs fewer frames a second, and a race photographed some seconds after its screen opened was
# still counting down.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
    cat <<'USAGE'
usage: bash scripts/screenshots.sh [-test] [DIR]
Builds and runs the game as scripts/run.sh does, on a virtual display of its own, drives it
through the emulated boards (coins, the test switch, the select switches and ENTER) and saves one
PNG per screen into DIR (default run/screenshots): the boot, the attract pages, a paid play raced
by the auto-pilot (car select to game over) and the test mode's pages; the README's pictures
(attract.png, race.png, test_mode.png) into docs/images at half size. Takes about 15 to 25 minutes
with the software renderer, more on a loaded machine.
  -test   only the test mode: the test switch is held as soon as the game boots (before its
          loading run), its pages are photographed and test_mode.png is made; a few minutes
The environment is handed to the game: GAME_AUTO_PILOT (default 1,play) and GAME_SCENE_DRAW_EVERY
(default 2) may be set.
USAGE
    exit 0
fi

only_test_mode=""
if [ "${1:-}" = "-test" ]; then
    only_test_mode=1
    shift
fi
out=$(realpath -m "${1:-run/screenshots}")
readme_images=$(realpath -m docs/images)
mkdir -p "$out"
rm -f "$out"/[0-9][0-9]_*.png

# The pictures are the virtual display's root window, read with xwd and written as PNG by
# ImageMagick.
tools=()
command -v xwd >/dev/null 2>&1 || tools+=(x11-apps)
[ -x /usr/bin/convert ] || tools+=(imagemagick)
if [ ${#tools[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "[SHOTS] installing: ${tools[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${tools[@]}" >/dev/null
fi

log="$out/screenshots.log"
: >"$log"
game=""
stop_game() {
    if [ -n "$game" ]; then
        kill -TERM "$game" 2>/dev/null || true
        wait "$game" 2>/dev/null || true
        game=""
    fi
}
trap stop_game EXIT

# Without a display run.sh starts a virtual one and names it in its log.
(
    unset DISPLAY
    export GAME_AUTO_PILOT=${GAME_AUTO_PILOT:-1,play}
    export GAME_SCENE_DRAW_EVERY=${GAME_SCENE_DRAW_EVERY:-2}
    exec bash scripts/run.sh
) >"$log" 2>&1 &
game=$!

# Waits until the log holds a line matching the pattern (an extended regular expression) more
# than COUNT times. The script ends when the game ends first or the seconds given pass.
wait_for() {
    local pattern=$1 count=${2:-0} seconds=${3:-1800}
    local deadline=$((SECONDS + seconds))
    while [ "$(count_of "$pattern")" -le "$count" ]; do
        if ! kill -0 "$game" 2>/dev/null; then
            echo "[SHOTS] the game ended while waiting for: $pattern" >&2
            tail -n 30 "$log" >&2
            exit 1
        fi
        if [ $SECONDS -ge $deadline ]; then
            echo "[SHOTS] timed out waiting for: $pattern" >&2
            tail -n 30 "$log" >&2
            exit 1
        fi
        sleep 0.2
    done
}

# How many lines of the log match the pattern so far.
count_of() {
    grep -c -E -- "$1" "$log" 2>/dev/null || true
}

wait_for '^\[RUN\] emulated boards' 0 3600
wait_for '^\[RUN\] no display: playing on the virtual display' 0 60
display=$(sed -n 's/^\[RUN\] no display: playing on the virtual display \(:[0-9]*\).*/\1/p' "$log" | head -n 1)
boards=run/boards.in
echo "[SHOTS] the game plays on $display; pictures go to $out"

board() {
    echo "$*" >"$boards"
}
# A switch pressed and let go, as an operator's finger does.
tap() {
    board press 1 0 "$1"
    sleep 0.3
    board release 1 0 "$1"
    sleep 0.7
}
SELECT_DOWN=0x1000
SELECT_UP=0x2000
ENTER=0x0200

shots=0
shoot() {
    local name=$1
    shots=$((shots + 1))
    local file
    file=$(printf '%s/%02d_%s.png' "$out" "$shots" "$name")
    if xwd -root -silent -display "$display" | convert xwd:- "png:$file"; then
        echo "[SHOTS] $(basename "$file")"
    else
        echo "[SHOTS] could not take $(basename "$file")" >&2
    fi
}
# The test mode's cursor, its red row, blinks: a page is photographed again, a few times at most,
# until the picture holds a red pixel.
shoot_cursor() {
    local name=$1
    local file
    file=$(printf '%s/%02d_%s.png' "$out" "$((shots + 1))" "$name")
    for _ in 1 2 3 4 5 6 7 8; do
        if xwd -root -silent -display "$display" | convert xwd:- "png:$file" &&
            [ "$(convert "$file" -fuzz 25% -fill black +opaque red -format '%[fx:maxima.r > 0]' info:)" = 1 ]; then
            break
        fi
        sleep 0.25
    done
    shots=$((shots + 1))
    if [ -e "$file" ]; then
        echo "[SHOTS] $(basename "$file")"
    else
        echo "[SHOTS] could not take $(basename "$file")" >&2
    fi
}
# The last picture taken, scaled to half size and reduced to 256 colours (a third of the bytes,
# no difference a reader sees at that size), as the README's picture NAME.
readme_picture() {
    local name=$2
    local file
    file=$(printf '%s/%02d_%s.png' "$out" "$shots" "$1")
    mkdir -p "$readme_images"
    if convert "$file" -resize 50% -strip -colors 256 -define png:compression-level=9 "png8:$readme_images/$name.png"; then
        echo "[SHOTS] $readme_images/$name.png"
    else
        echo "[SHOTS] could not make the README's $name.png" >&2
    fi
}
# The screen that a log line opens, photographed after it has faded in.
shoot_after() {
    local pattern=$1 count=$2 delay=$3 name=$4
    wait_for "$pattern" "$count"
    sleep "$delay"
    shoot "$name"
}

# The boot: its loading page, then the attract loop's pages once each; then a paid play: four coins
# are the factory cost and start it at once, the menus' counts run out by themselves and the
# auto-pilot races. The attract's next page is waited for before the test mode.
photograph_play() {
    shoot_after '^\[SEQ\] boot$' 0 4 boot
    shoot_after '^\[BOOT\] course ' 0 2 loading
    shoot_after '^\[SEQ\] logo$' 0 3 attract_logo
    shoot_after '^\[SEQ\] maker logo$' 0 2 attract_maker_logo
    shoot_after '^\[SEQ\] live camera$' 0 2 attract_live_camera
    shoot_after '^\[SEQ\] attract demo$' 0 4 attract_demo_start
    sleep 12
    shoot attract_demo
    readme_picture attract_demo attract
    shoot_after '^\[SEQ\] title$' 0 3 attract_title

    board coin 1 4
    # The car select fades in once its cars are loaded: on a loaded machine the page is black
    # for seconds after it opened, so it is photographed once it reads the wheel.
    shoot_after '^\[SEQ\] car select takes input$' 0 2 car_select
    sleep 8
    shoot car_select_colour
    shoot_after '^\[SEQ\] stage select$' 0 3 stage_select
    shoot_after '^\[SEQ\] game rule single$' 0 2 rule_page_1
    sleep 5
    shoot rule_page_2
    sleep 5
    shoot rule_page_3
    shoot_after '^\[SEQ\] wait rival car and entry list$' 0 3 entry_list
    shoot_after '^\[SEQ\] race single$' 0 2 race_count_down
    sleep 3
    shoot race_count_down_late
    shoot_after '^\[RACE\] the count-down is over: the race runs$' 0 1 race_start
    sleep 25
    shoot race
    readme_picture race race
    sleep 30
    shoot race_later
    # The race logs its end as it hands over to the screens after it, the nitro information first.
    shoot_after '^\[RACE\] end ' 0 0 nitro_info
    sleep 4
    shoot nitro_info_later
    shoot_after '^\[SEQ\] pin information$' 0 3 nitro_pin_offer
    shoot_after '^\[SEQ\] continue$' 0 3 continue
    sleep 8
    shoot continue_later
    shoot_after '^\[SEQ\] game over$' 0 2 game_over
    sleep 3
    shoot game_over_later
    shoot_after '^\[SEQ\] (logo|maker logo)$' "$(count_of '^\[SEQ\] (logo|maker logo)$')" 2 attract_again
}

# Opens the menu's current row with ENTER and waits for the page's own log line (its sequence's
# name) before photographing it after its fade-in.
open_page() {
    local sequence=$1 name=$2
    local before
    before=$(count_of "^\[SEQ\] $sequence\$")
    tap $ENTER
    wait_for "^\[SEQ\] $sequence\$" "$before" 300
    sleep 2
    shoot_cursor "$name"
}
# Leaves a page on its EXIT row with ENTER and waits until the page it was opened from is back.
leave_page() {
    local back_to=$1
    local before
    before=$(count_of "^\[SEQ\] $back_to\$")
    tap $ENTER
    wait_for "^\[SEQ\] $back_to\$" "$before" 300
    sleep 1
}

# The test mode: the switch held opens MENU (its cursor on COIN OPTIONS); each page opens on its
# EXIT row, so ENTER leaves it, back onto the row it was opened from. The menu is the README's
# picture: every page of the test mode stands on it.
photograph_test_mode() {
    board test on
    wait_for '^\[SEQ\] test mode$' 0
    sleep 3
    shoot_cursor test_menu
    readme_picture test_menu test_mode
    local pages=(coin_options game_options io_test monitor_test sound_test bookkeeping data_clear others)
    local sequences=("coin options" "game options" "i/o test" "monitor" "sound test" "bookkeeping 1"
        "data clear" "others")
    local i
    for i in "${!pages[@]}"; do
        if [ "$i" -gt 0 ]; then
            tap $SELECT_DOWN
        fi
        open_page "test mode ${sequences[$i]}" "test_${pages[$i]}"
        if [ "${pages[$i]}" = io_test ]; then
            # CAMERA SETTING, the I/O TEST's first row, then back to its EXIT.
            for _ in 1 2 3 4 5; do tap $SELECT_UP; done
            open_page "test mode camera setting" test_camera_setting
            leave_page "test mode i/o test"
            for _ in 1 2 3 4 5; do tap $SELECT_DOWN; done
        fi
        leave_page "test mode menu"
    done
}

if [ -n "$only_test_mode" ]; then
    # The switch held during the boot's check page leads into the test mode before the loading run.
    wait_for '^\[SEQ\] boot$' 0 600
    sleep 2
else
    photograph_play
fi
photograph_test_mode
board test off
sleep 2
stop_game
trap - EXIT
echo "[SHOTS] $shots pictures in $out"
