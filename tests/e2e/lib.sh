# End-to-end test library: the real game binary in a real X window (Xvfb).
#
# A test is a bash script tests/e2e/*_test.sh. `tests/e2e/run` starts Xvfb, then runs each
# test script with DISPLAY set; a script fails by exiting non-zero (use `fail`).
# Start a test with:   source "$(dirname "$0")/lib.sh"
#
# Environment given by tests/e2e/run:
#   KORVANTH_BIN    the game binary          KORVANTH_ROOT  the repository root (holds assets/)
#   E2E_SPY         the preload library that notes window creation and the first present, and
#                   counts game frames and presented frames (tests/e2e/present_spy.c)
#   E2E_SIXTY_HERTZ the preload library that plays a display locked to a 60 Hz refresh
#                   (tests/e2e/sixty_hertz.c)
#
# Set by a test or tool before start_game:
#   E2E_PRELOAD     more preload libraries for the game, after the spy (E2E_SIXTY_HERTZ, say)
#
# Functions:
#   start_game [DIR [ARG...]]
#                           start the game with DIR (default: repository root) as working
#                           directory and ARGs on its command line; sets GAME_PID; stdout/stderr
#                           go to $GAME_OUT/$GAME_ERR; SDL_AUDIODRIVER is $GAME_AUDIO (dummy);
#                           the spy appends its counts to $SPY_COUNTS on `kill -USR1 $GAME_PID`
#                           and when the game ends
#   wait_for_window [SECS]  wait until the window "KORVANTH" is viewable; sets WINDOW (X id)
#   window_size             print "WIDTHxHEIGHT" of $WINDOW
#   send_key KEY...         focus the window and type keys (xdotool names: Return, Down, z...)
#   close_window            send the window manager's close request (WM_DELETE_WINDOW)
#   screenshot FILE         save the game window as a PNG
#   pixel_at X Y [FILE]     print "R G B" of a window pixel (takes a screenshot unless FILE)
#   wait_for_exit STATUS [SECS]  wait for the game to end; fail unless it ended with STATUS
#   wait_for_status SECS    wait for the game to end; sets STATUS
#   spy_count WHAT          how often the spy noted WHAT ("window" or "present")
#   assets_without FILE...  print a temp dir holding a copy of assets/ minus the given files
#                           (paths relative to assets/)
#   fail MESSAGE            print MESSAGE, stop the game, and end the test with failure
#   start_game_under CMD... like start_game from the repository root, but the game runs under
#                           CMD (valgrind and its options, say), without the spy
#   launch_headless DIR ENV... -- ARG...
#                           start the game in DIR with the dummy video and audio drivers and the
#                           frame spy (tests/e2e/frame_spy.c: KORVANTH_KEYS, KORVANTH_QUIT,
#                           KORVANTH_GRAB given as ENV), in the background; sets GAME_PID;
#                           E2E_FILE_LIMIT set: no file it writes grows past that many KiB
#   run_headless ENV... -- ARG...
#                           the same from the repository root, waited for (at most 120 s);
#                           sets STATUS
#   presented               how many frames the last headless game presented
#   game_version            print the game's version as the build has it (CMakeLists.txt)
#   rules_version           print the rules version recordings carry (src/replay/recording_file.h)
#   picture ARGS...         pixel checks on screenshots and assets: tests/e2e/picture.py
#                           (tile, find, text; screenshots named *.ppm are read fastest)
#   text_mask SIZE TEXT OUT write the coverage of TEXT in the game's font at SIZE points to OUT
#                           (a PGM for `picture text`), rendered as the game renders it
#   poll_screen SECS WHAT CHECK [ARGS...]
#                           take screenshots into $SCREEN until `CHECK ARGS...` succeeds (it
#                           reads $SCREEN); fail with "WHAT not seen" after SECS seconds or
#                           when the game ends
#   title_shown, battle_shown
#                           checks for poll_screen: $SCREEN shows the title, the battle screen
#   shown_time [SHOT]       print N when SHOT (default: $SCREEN) reads "Time: N" for N from 0 to
#                           40, where the battle screen shows its game time; nothing otherwise
#   time_masks              make the text masks that shown_time reads with (it makes them
#                           itself when it must; this takes a moment on a busy machine)
#   poll_window SECS WHAT CHECK [ARGS...]
#                           poll_screen that looks the window up anew for each screenshot and
#                           sets WINDOW: SDL may replace its first window by one fit for OpenGL
#                           when its renderer starts, and a slow start can show the first one
#
# Example:
#   start_game; wait_for_window; send_key Return; poll_screen 5 "the battle" battle_shown
#   [[ "$(pixel_at 10 10)" == "0 0 0" ]] || fail "..."; close_window; wait_for_exit 0

set -uo pipefail

E2E_TMP="$(mktemp -d /tmp/korvanth-e2e.XXXXXX)"
GAME_OUT="$E2E_TMP/stdout"
GAME_ERR="$E2E_TMP/stderr"
SPY_LOG="$E2E_TMP/spy.log"
SPY_COUNTS="$E2E_TMP/spy.counts"
E2E_PRELOAD="${E2E_PRELOAD:-}"
GAME_PID=""
WINDOW=""
SCREEN="$E2E_TMP/screen.ppm"
E2E_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

_cleanup() {
    if [[ -n "$GAME_PID" ]] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill "$GAME_PID" 2>/dev/null
        wait "$GAME_PID" 2>/dev/null
    fi
    rm -rf "$E2E_TMP"
}
trap _cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [[ -s "$GAME_ERR" ]]; then
        echo "--- the game's stderr:" >&2
        cat "$GAME_ERR" >&2
    fi
    exit 1
}

GAME_AUDIO=dummy
# The game reads the player's settings file: the tests give it a folder of their own.
export XDG_CONFIG_HOME="$E2E_TMP/config"
SETTINGS_FILE="$XDG_CONFIG_HOME/korvanth/korvanth.conf"

start_game() {
    local dir="${1:-$KORVANTH_ROOT}"
    shift $(($# > 0 ? 1 : 0))
    : >"$SPY_LOG"
    : >"$SPY_COUNTS"
    (cd "$dir" && SDL_AUDIODRIVER="$GAME_AUDIO" KORVANTH_SPY_LOG="$SPY_LOG" \
        KORVANTH_SPY_COUNTS="$SPY_COUNTS" LD_PRELOAD="$E2E_SPY${E2E_PRELOAD:+ $E2E_PRELOAD}" \
        exec "$KORVANTH_BIN" "$@" >"$GAME_OUT" 2>"$GAME_ERR" </dev/null) &
    GAME_PID=$!
}

wait_for_window() {
    local secs="${1:-10}" tries id
    for ((tries = 0; tries < secs * 10; tries++)); do
        id="$(xdotool search --onlyvisible --name '^KORVANTH$' 2>/dev/null | head -n 1)"
        if [[ -n "$id" ]]; then
            WINDOW="$id"
            return 0
        fi
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its window appeared"
        sleep 0.1
    done
    fail "no window named KORVANTH within ${secs}s"
}

window_size() {
    xwininfo -id "$WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

send_key() {
    xdotool windowfocus --sync "$WINDOW" || fail "cannot focus the window"
    xdotool key --delay 50 "$@"
}

close_window() {
    /usr/bin/python3 - "$WINDOW" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1], 0))
protocols = d.intern_atom("WM_PROTOCOLS")
delete = d.intern_atom("WM_DELETE_WINDOW")
w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols,
                                          data=(32, [delete, X.CurrentTime, 0, 0, 0])),
             event_mask=X.NoEventMask)
d.flush()
PY
}

screenshot() {
    import -window "$WINDOW" "$1" || fail "cannot take a screenshot"
}

pixel_at() {
    local x="$1" y="$2" file="${3:-}"
    if [[ -z "$file" ]]; then
        file="$E2E_TMP/pixel.png"
        screenshot "$file"
    fi
    convert "$file" -format \
        "%[fx:round(255*p{$x,$y}.r)] %[fx:round(255*p{$x,$y}.g)] %[fx:round(255*p{$x,$y}.b)]" info:
}

wait_for_status() {
    local secs="$1" tries
    for ((tries = 0; tries < secs * 10; tries++)); do
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$GAME_PID" 2>/dev/null && fail "the game still runs after ${secs}s"
    wait "$GAME_PID"
    STATUS=$?
    GAME_PID=""
}

wait_for_exit() {
    wait_for_status "${2:-10}"
    [[ "$STATUS" == "$1" ]] || fail "the game ended with status $STATUS, expected $1"
}

spy_count() {
    grep -cx "$1" "$SPY_LOG"
}

assets_without() {
    local dir="$E2E_TMP/root.$RANDOM"
    mkdir -p "$dir"
    cp -r "$KORVANTH_ROOT/assets" "$dir/assets"
    local file
    for file in "$@"; do
        rm "$dir/assets/$file" || fail "no asset $file to remove"
    done
    echo "$dir"
}

start_game_under() {
    (cd "$KORVANTH_ROOT" && SDL_AUDIODRIVER=dummy exec "$@" "$KORVANTH_BIN" >"$GAME_OUT" \
        2>"$GAME_ERR" </dev/null) &
    GAME_PID=$!
}

launch_headless() {
    local dir="$1" env=()
    shift
    while [[ "$1" != "--" ]]; do
        env+=("$1")
        shift
    done
    shift
    local spy="$E2E_TMP/frame_spy.so"
    if [[ ! -f "$spy" ]]; then
        cc -shared -fPIC -O1 -o "$spy" "$E2E_DIR/frame_spy.c" $(pkg-config --cflags --libs sdl2) \
            -ldl || fail "cannot build the frame spy"
    fi
    : >"$E2E_TMP/frames"
    # Signals as a terminal gives them: a background job would ignore Ctrl-C.
    (
        cd "$dir" || exit 1
        if [[ -n "${E2E_FILE_LIMIT:-}" ]]; then
            ulimit -f "$E2E_FILE_LIMIT"  # SIGXFSZ as the shell leaves it: the game's to handle
        fi
        exec env --default-signal=INT SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
            LD_PRELOAD="$spy" KORVANTH_FRAMES="$E2E_TMP/frames" "${env[@]}" \
            "$KORVANTH_BIN" "$@" >"$GAME_OUT" 2>"$GAME_ERR" </dev/null
    ) &
    GAME_PID=$!
}

run_headless() {
    launch_headless "$KORVANTH_ROOT" "$@"
    wait_for_status 120
}

presented() {
    sed -n 's/^presented //p' "$E2E_TMP/frames"
}

game_version() {
    sed -n 's/^project(korvanth VERSION \([0-9.]*\).*/\1/p' "$KORVANTH_ROOT/CMakeLists.txt"
}

rules_version() {
    sed -n 's/.* rules_version = \([0-9]*\);$/\1/p' "$KORVANTH_ROOT/src/replay/recording_file.h"
}

picture() {
    /usr/bin/python3 "$E2E_DIR/picture.py" "$@"
}

text_mask() {
    local tool="$E2E_TMP/text_mask"
    if [[ ! -x "$tool" ]]; then
        cc -O1 -o "$tool" "$E2E_DIR/text_mask.c" $(pkg-config --cflags --libs SDL2_ttf) ||
            fail "cannot build text_mask"
    fi
    "$tool" "$KORVANTH_ROOT/assets/fonts/Andika-R.ttf" "$@" || fail "text_mask $*"
}

title_shown() {
    [[ "$(pixel_at 5 5 "$SCREEN")" == "0 0 255" ]]
}

battle_shown() {
    [[ "$(pixel_at 450 200 "$SCREEN")" == "10 20 149" ]]
}

time_masks() {
    local n
    for n in $(seq 0 40); do
        [[ -f "$E2E_TMP/time-$n.pgm" ]] || text_mask 25 "Time: $n" "$E2E_TMP/time-$n.pgm"
    done
}

shown_time() {
    time_masks
    picture which "${1:-$SCREEN}" 265 667 255 255 255 "$E2E_TMP"/time-*.pgm |
        sed -n 's|.*/time-\([0-9]*\)\.pgm$|\1|p'
}

poll_screen() {
    local secs="$1" what="$2" deadline=$((SECONDS + $1))
    shift 2
    while ((SECONDS < deadline)); do
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $what"
        screenshot "$SCREEN"
        "$@" && return 0
        sleep 0.05
    done
    fail "$what not seen within ${secs}s"
}

poll_window() {
    local secs="$1" what="$2" deadline=$((SECONDS + $1)) id
    shift 2
    while ((SECONDS < deadline)); do
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $what"
        id="$(xdotool search --onlyvisible --name '^KORVANTH$' 2>/dev/null | tail -n 1)"
        if [[ -n "$id" ]] && import -window "$id" "$SCREEN" 2>/dev/null; then
            WINDOW="$id"
            "$@" && return 0
        fi
        sleep 0.1
    done
    fail "$what not seen within ${secs}s"
}
