#!/usr/bin/env bash
# Three relays behind HAProxy (tools/relay-farm, the shipped configuration): desktop games with
# the dummy video driver play matches through the balancer's one address. Both games of every
# match reach the same relay, and the relay's recording equals both games'. A relay killed
# mid-way ends its own matches only (both games say the relay is gone and keep their
# recordings), and new matches still start on the other two.
source "$(dirname "$0")/lib.sh"

relay_bin="$(dirname "$KORVANTH_BIN")/korvanth-relay"
[[ -x "$relay_bin" ]] || fail "no relay at $relay_bin"
command -v haproxy >/dev/null || fail "haproxy is not installed"
spy="$E2E_TMP/frame_spy.so"
cc -shared -fPIC -O1 -o "$spy" "$E2E_DIR/frame_spy.c" $(pkg-config --cflags --libs sdl2) -ldl ||
    fail "cannot build the frame spy"

farm="$E2E_TMP/farm"
"$KORVANTH_ROOT/tools/relay-farm" 3 --relay "$relay_bin" --keep "$farm" \
    >"$E2E_TMP/farm.out" 2>"$E2E_TMP/farm.err" &
farm_pid=$!
games=()  # every game started, ended with the test whatever happens
trap 'kill "${games[@]}" "$farm_pid" 2>/dev/null; wait "$farm_pid" 2>/dev/null; _cleanup' EXIT
for _ in $(seq 100); do
    grep -q "Ctrl+C stops them all" "$E2E_TMP/farm.err" "$E2E_TMP/farm.out" && break
    kill -0 "$farm_pid" 2>/dev/null || fail "relay-farm ended: $(cat "$E2E_TMP/farm.err")"
    sleep 0.1
done
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
relay_pids="$(sed -n 's|^relay [0-9]*: .*, pid \([0-9]*\),.*|\1|p' "$E2E_TMP/farm.out" | xargs)"
idle_rss=0
for pid in $relay_pids; do idle_rss=$((idle_rss + $(rss_kib "$pid"))); done
balancer="$(head -n 1 "$E2E_TMP/farm.out" | sed -n 's|^\(ws://127\.0\.0\.1:[0-9]*/\) .*|\1|p')"
[[ -n "$balancer" ]] || fail "relay-farm's first line is no ws:// address: $(cat "$E2E_TMP/farm.out")"

# A game of match CODE through the balancer, its files $E2E_TMP/NAME.*; its pid in NAME_PID.
join() {
    local name="$1" code="$2"
    shift 2
    (
        cd "$KORVANTH_ROOT" || exit 1
        exec env --default-signal=INT SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LD_PRELOAD="$spy" "$@" \
            "$KORVANTH_BIN" --join "$balancer$code" --record "$E2E_TMP/$name.krec" \
            >"$E2E_TMP/$name.out" 2>"$E2E_TMP/$name.err" </dev/null
    ) &
    printf -v "${name}_PID" '%s' $!
    games+=($!)
}

# start_match CODE [QUIT]: player 1 joins and waits, then player 2; player 1 declares war and
# quits at frame QUIT, or when it is sent SIGINT (a close request).
start_match() {
    join "$1_one" "$1" KORVANTH_KEYS="30:return 60:period,right,right,up,z 100:return" \
        ${2:+KORVANTH_QUIT="$2"}
    for _ in $(seq 150); do
        grep -qs "waiting for the other player to join" "$E2E_TMP/$1_one.err" && break
        kill -0 "$(pid_of "$1_one")" 2>/dev/null || break
        sleep 0.1
    done
    grep -q "waiting for the other player to join" "$E2E_TMP/$1_one.err" ||
        fail "$1: player 1 does not wait for player 2: $(cat "$E2E_TMP/$1_one.err")"
    join "$1_two" "$1" KORVANTH_KEYS="400:period,period,period,period,period,z"
}

pid_of() {
    local name="${1}_PID"
    echo "${!name}"
}

# ended NAME SECS: sets ENDED to the game's exit status once it ends, "running" after SECS.
ended() {
    local pid
    pid="$(pid_of "$1")"
    for _ in $(seq $(($2 * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        ENDED=running
    else
        wait "$pid"
        ENDED=$?
    fi
}

# The relay whose folder holds match CODE's recording (CODE.krec, or CODE.krec.PID.part while
# it is played); fails unless exactly one does.
relay_of() {
    local found
    found=($(compgen -G "$farm/relay*/$1.krec"; compgen -G "$farm/relay*/$1.krec.*.part"))
    [[ ${#found[@]} == 1 ]] || fail "match $1: its recording is in ${#found[@]} relays' folders"
    basename "$(dirname "${found[0]}")"
}

# A match played to its end: both games ended 0, one relay holds it (PLACED), three
# recordings equal.
played_whole() {
    local one two
    ended "$1_one" 90
    one="$ENDED"
    ended "$1_two" 20
    two="$ENDED"
    [[ "$one" == 0 && "$two" == 0 ]] || fail "$1: the games ended with $one and $two:
$(cat "$E2E_TMP/$1_one.err" "$E2E_TMP/$1_two.err")"
    for _ in $(seq 50); do  # the relay names it CODE.krec once the match is over
        compgen -G "$farm/relay*/$1.krec" >/dev/null && break
        sleep 0.1
    done
    local relay
    relay="$(relay_of "$1")" || exit 1
    cmp -s "$E2E_TMP/$1_one.krec" "$E2E_TMP/$1_two.krec" || fail "$1: the games' recordings differ"
    cmp -s "$E2E_TMP/$1_one.krec" "$farm/$relay/$1.krec" ||
        fail "$1: $relay's recording differs from the games'"
    PLACED="$relay"
}

# Fifteen short matches, three at a time.
for wave in 1 2 3 4 5; do
    for n in 1 2 3; do
        start_match "w${wave}m$n" 300
    done
    for n in 1 2 3; do
        played_whole "w${wave}m$n"
        echo "$PLACED" >>"$E2E_TMP/placed"
    done
done
echo "15 matches through the balancer, by relay: $(sort "$E2E_TMP/placed" | uniq -c | xargs)"
(($(sort -u "$E2E_TMP/placed" | wc -l) >= 2)) || fail "every match went to one relay"

# Six long matches; the relay holding the most of them is killed once all have begun, and
# the others are ended by their player 1 at the end.
for n in 1 2 3 4 5 6; do
    start_match "long$n"
done
for n in 1 2 3 4 5 6; do
    for _ in $(seq 300); do
        compgen -G "$farm/relay*/long$n.krec.*.part" >/dev/null && break
        sleep 0.1
    done
    compgen -G "$farm/relay*/long$n.krec.*.part" >/dev/null ||
        fail "long$n did not begin: $(cat "$E2E_TMP/long${n}_one.err" "$E2E_TMP/long${n}_two.err")"
done
# The figures for docs/network.md, with six matches under way: HAProxy's CPU a match-second
# and the relays' memory a match (their resident size now, less an idle relay's).
haproxy_pid="$(pgrep -f "haproxy -db -f $farm/haproxy.cfg" | head -n 1)"
if [[ -n "$haproxy_pid" ]]; then
    before="$(cpu_ticks "$haproxy_pid")"
    relays_before=0
    for pid in $relay_pids; do relays_before=$((relays_before + $(cpu_ticks "$pid"))); done
    sleep 5
    after="$(cpu_ticks "$haproxy_pid")"
    relays_after=0
    rss=0
    for pid in $relay_pids; do
        relays_after=$((relays_after + $(cpu_ticks "$pid")))
        rss=$((rss + $(rss_kib "$pid")))
    done
    hz="$(getconf CLK_TCK)"
    awk -v h=$((after - before)) -v r=$((relays_after - relays_before)) -v hz="$hz" \
        -v rss="$rss" -v idle="$idle_rss" 'BEGIN {
        printf "six matches for 5 s: HAProxy %.2f ms of CPU a match-second (%.0f matches a core), the three relays %.2f ms (%.0f a core); the relays %d KiB resident, %.0f KiB a match over three idle relays\n",
            h / hz * 1000 / 30, 30 / (h / hz + 1e-9), r / hz * 1000 / 30, 30 / (r / hz + 1e-9),
            rss, (rss - idle) / 6
    }'
fi
sleep 1
victim="$(for n in 1 2 3 4 5 6; do relay_of "long$n"; done | sort | uniq -c | sort -rn |
    awk 'NR == 1 { print $2 }')"
victim_pid="$(sed -n "s|^relay ${victim#relay}: .*, pid \([0-9]*\),.*|\1|p" "$E2E_TMP/farm.out")"
[[ -n "$victim_pid" ]] || fail "relay-farm did not say $victim's pid"
kill -9 "$victim_pid"

# New matches start on the other two while the dead one is out of the ring.
for n in 1 2 3; do
    start_match "after$n" 300
done
for n in 1 2 3; do
    played_whole "after$n"
    [[ "$PLACED" != "$victim" ]] || fail "after$n was played on the killed relay"
done

ended_own=0
for n in 1 2 3 4 5 6; do
    if [[ "$(relay_of "long$n")" == "$victim" ]]; then
        for side in one two; do
            ended "long${n}_$side" 20
            [[ "$ENDED" == 1 ]] || fail "long$n: player $side ended with $ENDED after its relay died"
            grep -q "the relay is gone\|the relay closed the connection" "$E2E_TMP/long${n}_$side.err" ||
                fail "long$n: player $side said: $(cat "$E2E_TMP/long${n}_$side.err")"
            grep -q '^end [0-9]*$' "$E2E_TMP/long${n}_$side.krec" ||
                fail "long$n: player $side's recording was not kept whole"
        done
        compgen -G "$farm/$victim/long$n.krec.*.part" >/dev/null ||
            fail "long$n: the killed relay's partial recording is gone"
        ended_own=$((ended_own + 1))
    else
        kill -INT "$(pid_of "long${n}_one")"
        played_whole "long$n"
    fi
done
((ended_own >= 1)) || fail "the killed relay held no match"
echo "$victim killed with $ended_own of 6 long matches: those ended, said so and kept their" \
    "recordings; the other $((6 - ended_own)) and 3 new matches played to their end"
