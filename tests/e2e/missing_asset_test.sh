#!/usr/bin/env bash
# A missing asset stops the game with status 1 and one line naming the file, before any frame.
# The spy preloaded into the game notes every window it creates and its first present, so
# "no frame" is seen directly rather than guessed from how a short-lived window looks.
source "$(dirname "$0")/lib.sh"

expect_stop_naming() {
    local file="$1" windows="$2"
    start_game "$(assets_without "$file")"
    wait_for_exit 1 10
    [[ "$(wc -l <"$GAME_ERR")" == 1 ]] || fail "$file: expected one line on stderr"
    grep -q "^korvanth: \./assets/$file: " "$GAME_ERR" || fail "$file: stderr does not name it"
    [[ "$(spy_count present)" == 0 ]] || fail "$file: a frame was presented"
    [[ "$(spy_count window)" == "$windows" ]] ||
        fail "$file: $(spy_count window) windows created, expected $windows"
}

# Loaded before the window opens: no window at all.
expect_stop_naming images/blank.png 0
# Loaded after the window opened: the window existed, but no frame was ever shown.
expect_stop_naming images/title.png 1
# The last load of start-up.
expect_stop_naming "audio/Explosion-v5-Korvanth Sounds.wav" 1
