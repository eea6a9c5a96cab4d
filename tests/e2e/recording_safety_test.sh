#!/usr/bin/env bash
# Recordings never crash the game and never lose a game: a recording that cannot be read is
# refused with its reason; an old recording survives a new game that fails to start or is
# killed; two games never write one file, whatever its name or the links to it; a full disk or
# a file size limit keeps every complete line, and one at the start leaves nothing.
source "$(dirname "$0")/lib.sh"

# expect_refusal STATUS MESSAGE: the game ended with STATUS and said only MESSAGE.
expect_refusal() {
    [[ "$STATUS" == "$1" ]] || fail "expected status $1 for '$2', got $STATUS"
    [[ "$(cat "$GAME_ERR")" == "korvanth: $2" ]] || fail "expected '$2', the game said: $(cat "$GAME_ERR")"
}
# wait_for_line FILE PATTERN: FILE holds a line matching PATTERN within 60 s.
wait_for_line() {
    local tries
    for ((tries = 0; tries < 600; tries++)); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before $1 held '$2'"
        sleep 0.1
    done
    fail "$1 never held '$2'"
}
old_game="KORVANTH recording
rules $(rules_version)
seed 7
end 5"
keep="$E2E_TMP/keep.krec"

# Recordings that cannot be read: refused with the reason, before any window.
run_headless -- --replay "$E2E_TMP"
expect_refusal 2 "$E2E_TMP: cannot read it (Is a directory)"
run_headless -- --replay /dev/null
expect_refusal 2 "/dev/null:1: not a KORVANTH recording"
grep -qx window "$E2E_TMP/frames" && fail "a window opened for a recording it could not read"
# A path's escapes reach the terminal as '?'.
run_headless -- --replay "$E2E_TMP/"$'\e]0;owned\a\e[31m.krec'
expect_refusal 2 "$E2E_TMP/?]0;owned??[31m.krec: cannot open it (No such file or directory)"
# A pipe that nobody writes to is refused, not waited on.
mkfifo "$E2E_TMP/pipe.krec"
run_headless -- --replay "$E2E_TMP/pipe.krec"
expect_refusal 2 "$E2E_TMP/pipe.krec:1: not a KORVANTH recording"
# A name as long as a file may have is recorded.
long="$E2E_TMP/$(printf 'n%.0s' {1..250})"
run_headless KORVANTH_QUIT=10 -- --record "$long"
[[ "$STATUS" == 0 && "$(tail -n 1 "$long")" == "end 11" ]] ||
    fail "a 250-character name: status $STATUS, $(cat "$GAME_ERR")"
rm -f "$long"
shared="$(mktemp -d)"
chmod 755 "$shared"
echo "$old_game" >"$shared/secret.krec"
chmod 000 "$shared/secret.krec"
as_nobody=()
[[ "$(id -u)" == 0 ]] && as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
# as_player CONFIG OPTION...: the game as that player, its settings under CONFIG.
as_player() {
    local config="$1"
    shift
    (cd "$KORVANTH_ROOT" && SDL_VIDEODRIVER=dummy XDG_CONFIG_HOME="$config" "${as_nobody[@]}" \
        "$KORVANTH_BIN" "$@" >"$GAME_OUT" 2>"$GAME_ERR" </dev/null)
    STATUS=$?
}
as_player "$shared" --replay "$shared/secret.krec"
expect_refusal 2 "$shared/secret.krec: cannot open it (Permission denied)"
if ((${#as_nobody[@]})); then
    # A settings file in a folder the player cannot open is named, not passed over.
    mkdir -m 700 "$shared/korvanth"
    as_player "$shared" --replay "$shared/secret.krec"
    expect_refusal 2 "$shared/korvanth/korvanth.conf: cannot be read: Permission denied"
fi
rm -rf "$shared"

# --data to a folder without assets/.
mkdir "$E2E_TMP/empty"
run_headless -- --data "$E2E_TMP/empty"
expect_refusal 2 "--data $E2E_TMP/empty: no assets/ folder in it"

# The same file replayed and recorded.
echo "$old_game" >"$keep"
run_headless -- --replay "$keep" --record "$E2E_TMP/./keep.krec"
[[ "$STATUS" == 2 ]] || fail "--replay X --record X gave status $STATUS"
grep -q "the same file" "$GAME_ERR" || fail "--replay X --record X said: $(cat "$GAME_ERR")"

# A start-up that fails leaves the old recording as it was, and nothing beside it.
launch_headless "$(assets_without images/blank.png)" -- --record "$keep"
wait_for_status 60
[[ "$STATUS" == 1 ]] || fail "a start without its assets ended with $STATUS"
[[ "$(cat "$keep")" == "$old_game" ]] || fail "a failed start changed the old recording"
[[ "$(ls "$E2E_TMP" | grep -c '^keep\.krec')" == 1 ]] || fail "a failed start left: $(ls "$E2E_TMP")"

# A game killed outright: the old recording stays, the partial one replays to its last line.
launch_headless "$KORVANTH_ROOT" KORVANTH_KEYS="30:return 60:period,right,z" -- --record "$keep"
killed="$GAME_PID"
wait_for_line "$keep.$killed.part" '^60 period right z$'
kill -9 "$killed"
wait "$killed" 2>/dev/null
GAME_PID=""
[[ "$(cat "$keep")" == "$old_game" ]] || fail "a killed game changed the old recording"
run_headless -- --replay "$keep.$killed.part"
[[ "$STATUS" == 0 && "$(presented)" == 61 ]] ||
    fail "the killed game's recording: status $STATUS after $(presented) frames, not 0 after 61"
expect_refusal 0 "$keep.$killed.part: cut short at frame 61 (no end line)"

# Two games on one path: the second is refused while the first plays on, and the first's
# recording replays to the same end (a lock left by the killed game above holds nobody).
launch_headless "$KORVANTH_ROOT" KORVANTH_KEYS="30:return 60:period,right,z" KORVANTH_QUIT=1500 \
    KORVANTH_GRAB="1499:$E2E_TMP/first.ppm" -- --seed 3 --record "$keep"
first="$GAME_PID"
wait_for_line "$keep.$first.part" '^60 '
(cd "$KORVANTH_ROOT" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$KORVANTH_BIN" \
    --record "$keep" >/dev/null 2>"$E2E_TMP/second.err" </dev/null)
second=$?
[[ "$second" == 2 ]] || fail "a second game on the same path ended with $second"
[[ "$(cat "$E2E_TMP/second.err")" == "korvanth: $keep: another game is recording to it" ]] ||
    fail "the second game said: $(cat "$E2E_TMP/second.err")"
wait_for_status 60
[[ "$STATUS" == 0 && ! -s "$GAME_ERR" ]] || fail "the first game ended with $STATUS"
[[ "$(tail -n 2 "$keep")" == $'1500 quit\nend 1501' ]] || fail "the first game recorded: $(cat "$keep")"
run_headless KORVANTH_GRAB="1499:$E2E_TMP/again.ppm" -- --replay "$keep"
[[ "$STATUS" == 0 && "$(presented)" == 1500 ]] || fail "the replay: $STATUS after $(presented)"
cmp -s "$E2E_TMP/first.ppm" "$E2E_TMP/again.ppm" || fail "the replay ends elsewhere"

# Another game's lock or partial recording is no name a recording can take; a link, there or
# not yet, is written through and held by its target.
# beside [VARIABLE=VALUE...] -- OPTION...: a second game, headless, while the first plays; its
# stderr in $E2E_TMP/second.err.
beside() {
    local env=()
    while [[ "$1" != "--" ]]; do
        env+=("$1")
        shift
    done
    shift
    (cd "$KORVANTH_ROOT" && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        LD_PRELOAD="$E2E_TMP/frame_spy.so" KORVANTH_FRAMES=/dev/null "${env[@]}" \
        "$KORVANTH_BIN" "$@" >/dev/null 2>"$E2E_TMP/second.err" </dev/null)
}
launch_headless "$KORVANTH_ROOT" KORVANTH_KEYS="30:return" KORVANTH_QUIT=1500 -- --record "$keep"
first="$GAME_PID"
wait_for_line "$keep.$first.part" '^30 '
ln -s keep.krec "$E2E_TMP/link.krec"
for taken in "$keep:$keep" "$keep.$first.part:$keep.$first.part" "$E2E_TMP/link.krec:$keep"; do
    beside -- --record "${taken%%:*}"
    second=$?
    [[ "$second" == 2 &&
        "$(cat "$E2E_TMP/second.err")" == "korvanth: ${taken#*:}: another game is recording to it" ]] ||
        fail "a second game on ${taken%%:*}: $second, $(cat "$E2E_TMP/second.err")"
done
beside KORVANTH_QUIT=5 -- --record "$keep.lock" || fail "a recording named like a lock failed"
ln -s later.krec "$E2E_TMP/dangling.krec"
beside KORVANTH_QUIT=1500 -- --record "$E2E_TMP/dangling.krec" &
through=$!
for ((tries = 0; tries < 100; tries++)); do
    compgen -G "$E2E_TMP/later.krec.*.part" >/dev/null && break
    sleep 0.1
done
beside -- --record "$E2E_TMP/later.krec"
[[ "$(cat "$E2E_TMP/second.err")" == "korvanth: $E2E_TMP/later.krec: another game is recording to it" ]] ||
    fail "a game on the target of a dangling link: $(cat "$E2E_TMP/second.err")"
wait "$through" || fail "the game through the dangling link failed"
[[ -L "$E2E_TMP/dangling.krec" && "$(tail -n 1 "$E2E_TMP/later.krec")" == "end 1501" ]] ||
    fail "the dangling link was not written through"
wait_for_status 60
[[ "$STATUS" == 0 && "$(tail -n 1 "$keep")" == "end 1501" && "$(tail -n 1 "$keep.lock")" == "end 6" ]] ||
    fail "the first game ($STATUS) or the one named like a lock lost its recording"
rm -f "$keep.lock" "$E2E_TMP/link.krec" "$E2E_TMP/dangling.krec" "$E2E_TMP/later.krec"
# ...but not another user's link in a shared folder such as /tmp, as the system would not.
if ((${#as_nobody[@]})); then
    shared="$(mktemp -d)"
    chmod 1777 "$shared"
    echo "$old_game" >"$keep"
    "${as_nobody[@]}" ln -s "$keep" "$shared/trap.krec"
    run_headless -- --record "$shared/trap.krec"
    expect_refusal 1 "cannot write the recording $shared/trap.krec: $shared/trap.krec is another user's link in a shared folder"
    [[ "$(cat "$keep")" == "$old_game" ]] || fail "another user's link made the game write through it"
    rm -rf "$shared"
fi

# A fatal signal says where the game is; its partial recording replays to its last line.
launch_headless "$KORVANTH_ROOT" KORVANTH_KEYS="30:return" -- --record "$keep"
dying="$GAME_PID"
wait_for_line "$keep.$dying.part" '^30 '
kill -USR1 "$dying"
wait_for_status 60
expect_refusal 138 "stopped by SIGUSR1; the game so far is in $keep.$dying.part"
rm -f "$keep.$dying.part"

# Ctrl-C, kill or a closed terminal end the game as the close button does: the recording is
# complete.
for signal in INT TERM HUP; do
    launch_headless "$KORVANTH_ROOT" KORVANTH_KEYS="30:return 60:period,right,z" -- \
        --record "$keep"
    signalled="$GAME_PID"
    wait_for_line "$keep.$signalled.part" '^60 '
    kill -"$signal" "$signalled"
    wait_for_status 60
    [[ "$STATUS" == 0 ]] || fail "SIG$signal: the game ended with $STATUS"
    tail -n 2 "$keep" | head -n 1 | grep -qE '^[0-9]+ quit$' && tail -n 1 "$keep" | grep -q '^end ' ||
        fail "SIG$signal: the recording ends: $(tail -n 2 "$keep")"
    [[ ! -e "$keep.$signalled.part" && ! -e "$keep.lock" ]] ||
        fail "SIG$signal: left beside the recording: $(ls "$E2E_TMP")"
    run_headless -- --replay "$keep"
    [[ "$STATUS" == 0 && ! -s "$GAME_ERR" ]] || fail "SIG$signal: its replay ended with $STATUS"
done

# A full disk (a tmpfs with one page free) and a file size limit of one page (ulimit -f, its
# signal left as the shell leaves it): one message, status 1, every line before it kept.
disk="$E2E_TMP/disk"
mkdir "$disk"
limits=(4)
if mount -t tmpfs -o size=8k tmpfs "$disk" 2>/dev/null; then
    trap 'umount "$disk" 2>/dev/null; _cleanup' EXIT
    head -c 4096 /dev/zero >"$disk/filler"
    limits=("" 4)
else
    echo "no small tmpfs could be mounted: only the file size limit is tried"
fi
keys=""
for ((frame = 10; frame < 2000; frame += 10)); do
    keys+="$frame:period,comma,period,comma,period "
done
mkdir "$E2E_TMP/limited"
for limit in "${limits[@]}"; do
    full_reason="No space left on device"
    where="$disk"
    if [[ -n "$limit" ]]; then
        export E2E_FILE_LIMIT="$limit"  # KiB
        full_reason="File too large"
        where="$E2E_TMP/limited"
    fi
    launch_headless "$KORVANTH_ROOT" KORVANTH_KEYS="$keys" KORVANTH_QUIT=2100 -- --record "$where/full.krec"
    full="$GAME_PID"
    wait_for_status 60
    unset E2E_FILE_LIMIT
    partial="$where/full.krec.$full.part"
    expect_refusal 1 "cannot write the recording $where/full.krec: $full_reason; the game so far is in $partial"
    [[ "$(tail -c 1 "$partial" | od -An -c | tr -d ' ')" == '\n' ]] || fail "the partial line is kept"
    last="$(tail -n 1 "$partial" | cut -d' ' -f1)"
    ((last > 500)) || fail "the disk was full after frame $last already"
    run_headless -- --replay "$partial"
    [[ "$STATUS" == 0 && "$(presented)" == "$((last + 1))" ]] ||
        fail "the full disk's recording: status $STATUS after $(presented) frames, not 0 after $((last + 1))"
    rm "$partial"
done
# Full before the first line: nothing is left behind. (The message goes through a pipe, which
# no file size limit stops.)
(cd "$KORVANTH_ROOT" && ulimit -f 0 && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$KORVANTH_BIN" --record "$E2E_TMP/limited/full.krec" 2>&1 >/dev/null </dev/null) |
    cat >"$GAME_ERR"
STATUS="${PIPESTATUS[0]}"
expect_refusal 1 "cannot write the recording $E2E_TMP/limited/full.krec: File too large"
[[ -z "$(ls "$E2E_TMP/limited")" ]] || fail "a start at the limit left: $(ls "$E2E_TMP/limited")"
if mountpoint -q "$disk"; then
    umount "$disk" || fail "cannot unmount the small tmpfs"
fi
exit 0
