#!/usr/bin/env bash
# A versus match at one keyboard, played to its end: player 1 hands the turn over, player 2
# fires from its double missile site at player 1's board, then wrecks its own buildings with the
# destroy tool; the end screen names player 1 the winner, "Back to Menu!" leads to the title.
# The recording of the match replays to the same end. E2E_SHOTS=DIR keeps the screenshots.
source "$(dirname "$0")/lib.sh"

shots="${E2E_SHOTS:-$E2E_TMP}"
mkdir -p "$shots"
record="$E2E_TMP/versus.krec"

for side in 1 2; do
    text_mask 25 "Player $side's turn" "$E2E_TMP/turn-$side.pgm"
done
text_mask 30 'Player 2: $142' "$E2E_TMP/purse-2.pgm"

# Whose turn the line under the funds box names: 1 or 2.
shown_turn() {
    picture which "$SCREEN" 265 580 255 255 255 "$E2E_TMP"/turn-*.pgm |
        sed -n 's|.*/turn-\([12]\)\.pgm$|\1|p'
}
turn_is() {
    [[ "$(shown_turn)" == "$1" ]]
}
# The flight is over: the side on turn has its cursor at home, in the build frame again.
flight_over() {
    local turn
    turn="$(shown_turn)"
    case "$turn" in
        1) [[ "$(pixel_at 101 151 "$SCREEN")" == "$build_frame" ]] ;;
        2) [[ "$(pixel_at 701 551 "$SCREEN")" == "$build_frame" ]] ;;
        *) return 1 ;;
    esac
}
build_frame="$(pixel_at 1 1 "$KORVANTH_ROOT/assets/images/square-highlighter.png")"
end_screen_shown() {
    title_shown && [[ "$(pixel_at 425 300 "$SCREEN")" != "10 20 149" ]] &&
        [[ "$(convert "$SCREEN" -crop 850x200+0+40 +repage -fill black +opaque red \
            -fill white -opaque red -format '%[fx:round(mean*w*h)]' info:)" -gt 500 ]]
}

start_game "$KORVANTH_ROOT" --versus --record "$record"
wait_for_window
poll_window 10 "the title on blue" title_shown

send_key Return
poll_screen 5 "the battle, player 1's turn" turn_is 1
cp "$SCREEN" "$shots/versus-first-frame.ppm"

send_key Return
poll_screen 5 "player 2's turn after Return" turn_is 2
# Attack tool; the double missile site at player 2's home; player 1's tile at (250, 250).
send_key period period period period period period z z z
purse_shown() {
    local ink clear
    read -r ink clear < <(picture text "$SCREEN" "$E2E_TMP/purse-2.pgm" 600 350 255 255 255)
    awk -v i="$ink" -v c="$clear" 'BEGIN { exit !(i >= 0.99 && c >= 0.99) }'
}
poll_screen 5 "player 2's purse after its launch" purse_shown
for i in 1 2 3; do
    sleep 0.3
    screenshot "$shots/versus-flight-$i.png"
done

# The flight ends; whoever holds the turn then, player 2 gets it and destroys its own buildings.
sleep 1
poll_screen 30 "the end of player 2's flight" flight_over
turn_is 1 && send_key Return
poll_screen 5 "player 2's turn to destroy" turn_is 2
# From (700, 550): the destroy tool, then each building of player 2's board in a round.
send_key comma comma comma z Down z Left z Up z Left Left z Up Up z Right Right z
poll_screen 10 "the end screen" end_screen_shown
cp "$SCREEN" "$shots/versus-end.ppm"

send_key Return
poll_screen 5 "the title after Back to Menu!" title_shown
send_key Down Return
wait_for_exit 0 5
[[ ! -s "$GAME_ERR" ]] || fail "the game wrote to stderr"

sed -n 3p "$record" | grep -qx 'versus 2' || fail "the recording has no versus line"
grep -q '^end ' "$record" || fail "the recording has no end line"
cp "$record" "$shots/versus.krec"

# The recording replays in the window to its end, with status 0.
start_game "$KORVANTH_ROOT" --replay "$record" --mute
wait_for_exit 0 60
[[ ! -s "$GAME_ERR" ]] || fail "the replay wrote to stderr"
