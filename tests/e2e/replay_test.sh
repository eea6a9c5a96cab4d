#!/usr/bin/env bash
# Recording and replaying the real game with the dummy video driver: keys pushed into SDL's
# queue at fixed frames are recorded; the replay presents the same pictures and ends with the
# recording. The same seed gives the same first battle; a damaged recording is refused.
source "$(dirname "$0")/lib.sh"

# A battle: a radar built, the computer's turn (its missile meets player 1's interceptors),
# then player 1's missile from the double site, met by the computer's.
keys="30:return 60:period,right,right,up,z 100:return
1400:period,period,period,period,period,left,left,down,z 1460:z 1520:right,down,z"
rec="$E2E_TMP/battle.krec"
run_headless KORVANTH_KEYS="$keys" KORVANTH_QUIT=3099 \
    KORVANTH_GRAB="1500:$E2E_TMP/rec1500.ppm 3000:$E2E_TMP/rec3000.ppm" -- --seed 7 --record "$rec"
[[ "$STATUS" == 0 ]] || fail "the recorded run ended with $STATUS"
expected="KORVANTH recording
rules $(rules_version)
seed 7
30 return
60 period right right up z
100 return
1400 period period period period period left left down z
1460 z
1520 right down z
3099 quit
end 3100"
[[ "$(cat "$rec")" == "$expected" ]] || fail "the recording holds:
$(cat "$rec")"
[[ "$(presented)" == 3099 ]] || fail "the recorded run presented $(presented) frames"
cmp -s "$E2E_TMP/rec1500.ppm" "$E2E_TMP/rec3000.ppm" && fail "frames 1500 and 3000 look alike"

run_headless KORVANTH_GRAB="1500:$E2E_TMP/rep1500.ppm 3000:$E2E_TMP/rep3000.ppm" -- --replay "$rec"
[[ "$STATUS" == 0 ]] || fail "the replay ended with $STATUS"
[[ "$(presented)" == 3099 ]] || fail "the replay presented $(presented) frames, not 3099"
for frame in 1500 3000; do
    cmp -s "$E2E_TMP/rec$frame.ppm" "$E2E_TMP/rep$frame.ppm" ||
        fail "the replay's picture of frame $frame differs from the recorded run's"
done

# Without its quit the replay runs every frame of the recording, then ends by itself.
grep -v quit "$rec" >"$E2E_TMP/no_quit.krec"
run_headless -- --replay "$E2E_TMP/no_quit.krec"
[[ "$STATUS" == 0 && "$(presented)" == 3100 ]] ||
    fail "a replay to its end: status $STATUS after $(presented) frames, not 0 after 3100"

# The close button still ends a replay at once.
run_headless KORVANTH_QUIT=500 -- --replay "$rec"
[[ "$STATUS" == 0 && "$(presented)" == 500 ]] ||
    fail "closed during a replay: status $STATUS after $(presented) frames"

# The same seed, the same first battle picture; another seed, another computer's board.
for run in 7a 7b 8; do
    run_headless KORVANTH_KEYS="30:return" KORVANTH_QUIT=40 KORVANTH_GRAB="31:$E2E_TMP/seed$run.ppm" \
        -- --seed "${run%[ab]}"
    [[ "$STATUS" == 0 ]] || fail "--seed ${run%[ab]} ended with $STATUS"
done
cmp -s "$E2E_TMP/seed7a.ppm" "$E2E_TMP/seed7b.ppm" || fail "--seed 7 twice gave two battles"
cmp -s "$E2E_TMP/seed7a.ppm" "$E2E_TMP/seed8.ppm" && fail "--seed 7 and --seed 8 gave one battle"

# A recording cut short (no end line, as a killed game leaves it) replays to its last line and
# says so once; one damaged anywhere else is refused before any window, naming the file and line.
grep -v -e quit -e '^end' "$rec" >"$E2E_TMP/cut.krec"
run_headless -- --replay "$E2E_TMP/cut.krec"
[[ "$STATUS" == 0 && "$(presented)" == 1521 ]] ||
    fail "a cut recording: status $STATUS after $(presented) frames, not 0 after 1521"
[[ "$(cat "$GAME_ERR")" == "korvanth: $E2E_TMP/cut.krec: cut short at frame 1521 (no end line)" ]] ||
    fail "a cut recording's replay says: $(cat "$GAME_ERR")"
sed 's/^1460 z$/1460 zz/' "$rec" >"$E2E_TMP/damaged.krec"
run_headless -- --replay "$E2E_TMP/damaged.krec"
[[ "$STATUS" == 2 ]] || fail "a damaged recording gave status $STATUS, not 2"
[[ "$(cat "$GAME_ERR")" == "korvanth: $E2E_TMP/damaged.krec:8: unknown event \"zz\"" ]] ||
    fail "the refusal says: $(cat "$GAME_ERR")"
grep -qx window "$E2E_TMP/frames" && fail "a window opened for a damaged recording"
exit 0
