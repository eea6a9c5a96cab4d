#!/usr/bin/env bash
# Two games on loopback play one match through a relay, with the dummy video driver: player 1's
# keys are pushed into its game at fixed frames, and both games show the same pictures at the
# same game frames; both recordings and the relay's are equal line for line and replay to the
# same picture. With 80 ms +- 20 ms added to every line the match ends in the same state. A
# game killed mid-match is told to the other within 5 s, whose recording replays to its end.
source "$(dirname "$0")/lib.sh"

relay_bin="$(dirname "$KORVANTH_BIN")/korvanth-relay"
[[ -x "$relay_bin" ]] || fail "no relay at $relay_bin"
spy="$E2E_TMP/frame_spy.so"
cc -shared -fPIC -O1 -o "$spy" "$E2E_DIR/frame_spy.c" $(pkg-config --cflags --libs sdl2) -ldl ||
    fail "cannot build the frame spy"

# start_relay NAME ARG...: a relay on a free loopback port keeping its recordings in
# $E2E_TMP/NAME/; sets RELAY_PID and PORT.
start_relay() {
    local dir="$E2E_TMP/$1"
    shift
    mkdir -p "$dir"
    "$relay_bin" --listen 127.0.0.1:0 --recordings "$dir" "$@" >"$dir/out" 2>"$dir/err" &
    RELAY_PID=$!
    for _ in $(seq 50); do
        PORT="$(sed -n 's|.*listening on ws://127.0.0.1:\([0-9]*\)/.*|\1|p' "$dir/out")"
        [[ -n "$PORT" ]] && return 0
        sleep 0.1
    done
    fail "the relay did not start: $(cat "$dir/err")"
}

# join NAME CODE ENV...: a game joining match CODE, its files named $E2E_TMP/NAME.*; sets
# the variable NAME_PID.
join() {
    local name="$1" code="$2"
    shift 2
    : >"$E2E_TMP/$name.frames"
    (
        cd "$KORVANTH_ROOT" || exit 1
        exec env --default-signal=INT SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
            LD_PRELOAD="$spy" KORVANTH_FRAMES="$E2E_TMP/$name.frames" "$@" "$KORVANTH_BIN" \
            --join "ws://127.0.0.1:$PORT/$code" --record "$E2E_TMP/$name.krec" \
            >"$E2E_TMP/$name.out" 2>"$E2E_TMP/$name.err" </dev/null
    ) &
    printf -v "${name}_PID" '%s' $!
}

# wait_to_be_joined NAME: the game NAME has come first and waits: it is player 1.
wait_to_be_joined() {
    for _ in $(seq 100); do
        grep -q "waiting for the other player to join" "$E2E_TMP/$1.err" && return 0
        sleep 0.1
    done
    fail "$1 does not wait for the other player: $(cat "$E2E_TMP/$1.err")"
}

# status_of PID SECS: waits for the game; sets ENDED to its exit status, or "running".
status_of() {
    local waited=0
    while kill -0 "$1" 2>/dev/null && ((waited < $2 * 10)); do
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$1" 2>/dev/null; then
        ENDED=running
    else
        wait "$1"
        ENDED=$?
    fi
}

# A versus battle: player 1 declares war, builds a radar and hands the turn over with Return;
# player 2 takes the attack tool, its double missile site at home as launcher, and fires at
# player 1's board, where the interceptors meet it. Player 1's later keys come on player 2's
# turn and do nothing. Player 1 closes its window at frame 3099.
keys="30:return 60:period,right,right,up,z 100:return
1400:period,period,period,period,period,left,left,down,z 1460:z 1520:right,down,z"
keys_two="400:period,period,period,period,period,z 460:z 520:z"
frames=(200 700 1500 3000)

# play NAME RELAY_ARG...: the scripted match through a relay of its own; the games are
# NAME_one and NAME_two, their grabs NAME_one_N.ppm.
play() {
    local name="$1" grabs_one="" grabs_two="" frame
    shift
    start_relay "$name" "$@"
    for frame in "${frames[@]}"; do
        grabs_one+="$frame:$E2E_TMP/${name}_one_$frame.ppm "
        grabs_two+="$frame:$E2E_TMP/${name}_two_$frame.ppm "
    done
    join "${name}_one" match KORVANTH_KEYS="$keys" KORVANTH_QUIT=3099 KORVANTH_GRAB="$grabs_one"
    local one_pid="$!"
    wait_to_be_joined "${name}_one"
    join "${name}_two" match KORVANTH_KEYS="$keys_two" KORVANTH_GRAB="$grabs_two"
    local two_pid="$!"
    local one two
    status_of "$one_pid" 90
    one="$ENDED"
    status_of "$two_pid" 10
    two="$ENDED"
    kill "$RELAY_PID" 2>/dev/null
    wait "$RELAY_PID" 2>/dev/null
    [[ "$one" == 0 && "$two" == 0 ]] || fail "$name: the games ended with $one and $two:
$(cat "$E2E_TMP/${name}_one.err" "$E2E_TMP/${name}_two.err")"
    grep -q "the other player left the match" "$E2E_TMP/${name}_two.err" ||
        fail "$name: player 2's game did not say that player 1 left"
    grep -q "^korvanth: you play player 1, the upper left board" "$E2E_TMP/${name}_one.err" ||
        fail "$name: the first game did not say it plays player 1"
    grep -q "^korvanth: you play player 2, the lower right board" "$E2E_TMP/${name}_two.err" ||
        fail "$name: the second game did not say it plays player 2"
    for frame in "${frames[@]}"; do
        [[ -s "$E2E_TMP/${name}_one_$frame.ppm" ]] || fail "$name: no picture of frame $frame"
        cmp -s "$E2E_TMP/${name}_one_$frame.ppm" "$E2E_TMP/${name}_two_$frame.ppm" ||
            fail "$name: the two games' pictures of frame $frame differ"
    done
    cmp -s "$E2E_TMP/${name}_one.krec" "$E2E_TMP/${name}_two.krec" ||
        fail "$name: the two games' recordings differ"
    cmp -s "$E2E_TMP/${name}_one.krec" "$E2E_TMP/$name/match.krec" ||
        fail "$name: the relay's recording differs from the games'"
}

play loopback --seed 7
delay="$(sed -n 's/.*input delay \([0-9]*\);.*/\1/p' "$E2E_TMP/loopback/err")"
[[ -n "$delay" ]] || fail "the relay did not say the match's input delay"
# Player 1's keys act an input delay after they were pressed, in both games alike.
grep -qx "$((30 + delay)) p1:return" "$E2E_TMP/loopback_one.krec" ||
    fail "Return pressed at frame 30 is not recorded at frame $((30 + delay)):
$(head -5 "$E2E_TMP/loopback_one.krec")"
grep -qx "$((460 + delay)) p2:z" "$E2E_TMP/loopback_one.krec" ||
    fail "player 2's z pressed at frame 460 is not recorded at frame $((460 + delay))"
cmp -s "$E2E_TMP/loopback_one_700.ppm" "$E2E_TMP/loopback_one_200.ppm" &&
    fail "frames 200 and 700 look alike: player 2's missile did not fly"
grep -qx "end $((3099 + delay + 1))" "$E2E_TMP/loopback_one.krec" ||
    fail "the match did not end $delay frames after player 1 closed its window"
echo "loopback: $(grep "match match" "$E2E_TMP/loopback/err")"

# The recording replays to the same picture as the match showed.
run_headless KORVANTH_GRAB="3000:$E2E_TMP/replayed_3000.ppm" -- --replay "$E2E_TMP/loopback_one.krec"
[[ "$STATUS" == 0 ]] || fail "the match's recording replayed with status $STATUS"
cmp -s "$E2E_TMP/replayed_3000.ppm" "$E2E_TMP/loopback_one_3000.ppm" ||
    fail "the replay's picture of frame 3000 differs from the match's"

# 80 ms +- 20 ms on every line: a longer input delay, and both games (and the relay's
# referee, which would stop them) still at one with each other to the end.
play slow --seed 7 --delay 80 --jitter 20
slow_delay="$(sed -n 's/.*input delay \([0-9]*\);.*/\1/p' "$E2E_TMP/slow/err")"
echo "80 ms +- 20 ms: $(grep "match match" "$E2E_TMP/slow/err")"
((slow_delay > delay)) || fail "the input delay did not grow with 80 ms added ($slow_delay)"
grep -qx "end $((3099 + slow_delay + 1))" "$E2E_TMP/slow_one.krec" ||
    fail "the slow match did not end $slow_delay frames after player 1 closed its window"

# kill -9 of player 2 mid-match: player 1's game says so within 5 s and its recording replays.
start_relay killed
join killed_one gone
wait_to_be_joined killed_one
join killed_two gone
sleep 3
kill -9 "$killed_two_PID"
wait "$killed_two_PID" 2>/dev/null
killed_at=$SECONDS
status_of "$killed_one_PID" 6
status="$ENDED"
kill "$RELAY_PID" 2>/dev/null
[[ "$status" == 1 ]] || fail "player 1's game ended with $status after player 2 was killed"
((SECONDS - killed_at <= 5)) || fail "player 1's game took $((SECONDS - killed_at)) s to end"
grep -q "the other player's game is gone" "$E2E_TMP/killed_one.err" ||
    fail "player 1's game said: $(cat "$E2E_TMP/killed_one.err")"
end="$(sed -n 's/^end //p' "$E2E_TMP/killed_one.krec")"
[[ -n "$end" ]] || fail "player 1's recording has no end line"
run_headless -- --replay "$E2E_TMP/killed_one.krec"
[[ "$STATUS" == 0 && "$(presented)" == "$end" ]] ||
    fail "the killed match's recording replayed: status $STATUS, $(presented) of $end frames"
