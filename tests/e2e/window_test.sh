#!/usr/bin/env bash
# The window: 850 x 750, captioned KORVANTH, frames shown; the close request ends the game with 0.
source "$(dirname "$0")/lib.sh"

start_game
wait_for_window
[[ "$(window_size)" == "850x750" ]] || fail "window is $(window_size), not 850x750"
presented() {
    [[ "$(spy_count present)" == 1 ]]
}
# Fails, too, when the game stops on its own.
poll_window 10 "a presented frame" presented
[[ "$(spy_count window)" == 1 ]] || fail "expected one window, the spy saw $(spy_count window)"

close_window
wait_for_exit 0 5
[[ ! -s "$GAME_ERR" ]] || fail "the game wrote to stderr"

# No display to reach: one line saying so and status 1, not a game running where nobody sees it.
DISPLAY=:1999 WAYLAND_DISPLAY=korvanth-no-such-display start_game
wait_for_exit 1 10
grep -q "^korvanth: no screen to open the window on: " "$GAME_ERR" ||
    fail "no display: stderr does not say so: $(cat "$GAME_ERR")"
[[ "$(spy_count window)" == 0 ]] || fail "no display: a window was created"
