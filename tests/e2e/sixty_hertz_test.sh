#!/usr/bin/env bash
# On a display whose driver locks presenting to a 60 Hz refresh (vertical sync forced, played by
# the sixty_hertz preload), the game keeps its speed: its rules run 270 frames a second however
# few of them the screen shows, so the battle's "Time" counts seconds. Declare War!, touch no
# key, and judge the screen half a second either side of the 20th second of battle: it reads
# "Time: 19" before and "Time: 20" after. (At 20 s the computer's turn comes, and the time
# stands still while its missile flies.)
source "$(dirname "$0")/lib.sh"

time_masks  # before the clock starts
E2E_PRELOAD="$E2E_SIXTY_HERTZ"
start_game
wait_for_window
poll_window 10 "the title screen" title_shown
send_key Return
# The battle starts in the first frame after the key, well within a tenth of a second.
start="$EPOCHREALTIME"
poll_screen 5 "the battle screen" battle_shown

# Seconds since the battle started.
since_start() {
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }'
}

# Takes a screenshot at SECS seconds of battle into $SCREEN; sets TAKEN to when it was done.
screenshot_at() {
    sleep "$(awk -v a="$start" -v n="$1" -v b="$EPOCHREALTIME" 'BEGIN { d = a + n - b; print (d > 0 ? d : 0) }')"
    screenshot "$SCREEN"
    TAKEN="$(since_start)"
}

screenshot_at 19.5
before="$(shown_time)"
if [[ "$before" != 19 ]]; then
    # A grab slowed down by a busy machine may have seen the 20th second come.
    [[ "$before" == 20 ]] && awk -v t="$TAKEN" 'BEGIN { exit !(t >= 19.9) }' ||
        fail "the screen reads \"Time: ${before:-(none)}\" after $TAKEN s of battle, expected 19"
fi
screenshot_at 20.5
after="$(shown_time)"
[[ "$after" == 20 ]] ||
    fail "the screen reads \"Time: ${after:-(none)}\" after $TAKEN s of battle, expected 20"
echo "Time: $before after 19.5 s, Time: $after after $TAKEN s of battle on a 60 Hz display"

close_window
wait_for_exit 0
