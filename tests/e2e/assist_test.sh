#!/usr/bin/env bash
# The assist in a real window, played with the mouse alone: the window grows by the strip, a
# click leaves the title, the tool panel, the cursor's tile and a target fire a first missile;
# the recording holds keys only and launches that missile again when replayed. q asks before
# resigning. A replay without --assist has no strip. The keys card holds the game's frames, with
# the assist or without.
source "$(dirname "$0")/lib.sh"

band="8 12 70"  # the strip's colour
strip_shown() {
    [[ "$(pixel_at 5 790 "$SCREEN")" == "$band" ]]
}

# The card where the battle's background was (at the card's own pixel there).
card_over() {
    [[ "$(pixel_at 450 200 "$SCREEN")" == "$(pixel_at 385 190 "$KORVANTH_ROOT/assets/images/keys-card.png")" ]]
}

click() {
    xdotool mousemove --window "$WINDOW" "$1" "$2" click "${3:-1}" || fail "cannot click at $1 $2"
    sleep 0.2  # a click a frame apart is two clicks, not one read against the other
}

rec="$E2E_TMP/pointed.krec"
start_game "$KORVANTH_ROOT" --assist --seed 7 --record "$rec"
wait_for_window
poll_window 10 "the title above the strip" title_shown
[[ "$(window_size)" == "850x806" ]] || fail "the window is $(window_size), not 850 x 750 and its strip"
poll_screen 5 "the strip under the title" strip_shown

click 425 370  # "Declare War!"
poll_screen 5 "the battle" battle_shown
click 700 100  # the tool panel's left side, twice: the attack tool
click 700 100
click 125 175  # the cursor's tile: take aim
click 125 175  # the double missile site under it: the launcher
click 675 525  # a tile of the computer's board, then fire on it
click 675 525

# q asks first: the battle stays; any other key goes on, and no q reaches the recording.
send_key q
sleep 0.3
screenshot "$SCREEN"
battle_shown || fail "the first q resigned"
send_key Escape
sleep 0.3
close_window
wait_for_exit 0 5

lines="$(sed -n '4,$p' "$rec" | grep -v '^end ' | cut -d' ' -f2-)"
expected="return
comma
comma
z
z
right right down
z
escape
quit"
[[ "$lines" == "$expected" ]] || fail "the recording holds, after its header:
$(cat "$rec")"

# Replayed, the keys fire the missile in the frame of the last z: its launch is heard there.
fired="$(grep -E '^[0-9]+ z$' "$rec" | tail -n 1 | cut -d' ' -f1)"
media_log="$(dirname "$KORVANTH_BIN")/korvanth_media_log"
if [[ -x "$media_log" ]]; then
    heard="$(cd "$KORVANTH_ROOT" && "$media_log" "$rec" | grep -E "^$fired play ")"
    [[ "$heard" =~ Explosion-v(1|3)- ]] || fail "no launch heard in frame $fired of the replay"
fi

# The replay without --assist: the game's window, no strip.
start_game "$KORVANTH_ROOT" --replay "$rec"
wait_for_window
[[ "$(window_size)" == "850x750" ]] || fail "the replay's window is $(window_size), with a strip"
close_window
wait_for_exit 0 5

# Two seconds under the keys card run no game frame: the keys before and after it are recorded
# less than a second of frames apart. The same with the assist and without.
for assist in --assist ""; do
    held="$E2E_TMP/held.krec"
    start_game "$KORVANTH_ROOT" $assist --record "$held"
    wait_for_window
    poll_window 10 "the title" title_shown
    send_key Return Left F1
    poll_screen 2 "the keys card over the battle" card_over
    sleep 2
    send_key F1 Left
    close_window
    wait_for_exit 0 5
    frames=($(grep -E '^[0-9]+ left$' "$held" | cut -d' ' -f1))
    ((${#frames[@]} == 2)) || fail "${assist:-plain}: the recording holds $(cat "$held")"
    ((frames[1] - frames[0] < 270)) ||
        fail "${assist:-plain}: $((frames[1] - frames[0])) frames ran under the keys card"
done
