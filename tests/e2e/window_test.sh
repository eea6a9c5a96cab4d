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
