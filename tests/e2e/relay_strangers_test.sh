#!/usr/bin/env bash
# Strangers at a real relay: 100 connections waiting from one address leave a relay of 16
# places free enough for a pair from another address to play, directly and behind HAProxy with
# the PROXY protocol; a relay out of descriptors rests instead of spinning on accept; 500 quick
# matches leave the recordings folder within its bound.
source "$(dirname "$0")/lib.sh"

relay_bin="$(dirname "$KORVANTH_BIN")/korvanth-relay"
[[ -x "$relay_bin" ]] || fail "no relay at $relay_bin"
command -v haproxy >/dev/null || fail "no haproxy (tools/lib/packages.sh installs it)"
export PYTHONPATH="$E2E_DIR"

# start_relay NAME ARG...: a relay on a free loopback port; sets RELAY_PID and PORT.
start_relay() {
    local dir="$E2E_TMP/$1"
    shift
    mkdir -p "$dir"
    "$relay_bin" --listen 127.0.0.1:0 "$@" >"$dir/out" 2>"$dir/err" &
    RELAY_PID=$!
    for _ in $(seq 50); do
        PORT="$(sed -n 's|.*listening on ws://127.0.0.1:\([0-9]*\)/.*|\1|p' "$dir/out")"
        [[ -n "$PORT" ]] && return 0
        sleep 0.1
    done
    fail "the relay did not start: $(cat "$dir/err")"
}

stop_relay() {
    kill "$RELAY_PID" 2>/dev/null
    wait "$RELAY_PID" 2>/dev/null
}

# holders PORT HOLDER PLAYER: 100 waiting games from HOLDER, then a pair from PLAYER.
holders() {
    python3 - "$@" <<'PY'
import sys
from relay_client import RawGame, pair_starts
port, holder, player = int(sys.argv[1]), sys.argv[2], sys.argv[3]
hello = sys.argv[4]
held, told = [], 0
for i in range(100):
    game = RawGame(port, f"hold{i}", source=holder)
    held.append(game)
    if game.upgraded:
        game.send(hello)
        told += game.line() == "bye busy"
one, two = RawGame(port, "pair", source=player), RawGame(port, "pair", source=player)
one.send(hello)
first = one.line()
two.send(hello)
started = pair_starts(one, two)
print(f"100 holders from {holder}: {told} told the address holds its share; "
      f"the pair from {player}: {first!r} then {'started' if started else 'NOT started'}")
sys.exit(0 if started and told >= 90 else 1)
PY
}

protocol="$(sed -n 's/.*protocol_version = \([0-9]*\);.*/\1/p' "$KORVANTH_ROOT/src/net/peer_messages.h")"
hello="hello $protocol $(rules_version)"

start_relay direct --matches 16
holders "$PORT" 127.0.0.1 127.0.0.2 "$hello" || fail "the pair did not play beside the holders"
stop_relay

# Behind HAProxy every connection comes from 127.0.0.1; the PROXY header says whose it is.
for version in send-proxy send-proxy-v2; do
    start_relay "$version" --matches 16 --proxy-protocol
    front=""
    for candidate in $(seq 41600 41699); do
        if ! ss -Htln "sport = :$candidate" | grep -q .; then
            front=$candidate
            break
        fi
    done
    [[ -n "$front" ]] || fail "no free port for the balancer"
    cat >"$E2E_TMP/haproxy.cfg" <<CFG
defaults
    mode tcp
    timeout connect 5s
    timeout client 60s
    timeout server 60s
frontend players
    bind 127.0.0.1:$front
    default_backend relays
backend relays
    server relay1 127.0.0.1:$PORT $version
CFG
    haproxy -f "$E2E_TMP/haproxy.cfg" -db >"$E2E_TMP/haproxy.out" 2>&1 &
    balancer=$!
    for _ in $(seq 50); do
        ss -Htln "sport = :$front" | grep -q . && break
        sleep 0.1
    done
    holders "$front" 127.0.0.1 127.0.0.2 "$hello"
    held=$?
    kill "$balancer"
    wait "$balancer" 2>/dev/null
    stop_relay
    ((held == 0)) || fail "$version: the pair did not play beside the holders: $(cat "$E2E_TMP/haproxy.out")"
done

# At the descriptor limit: 300 connections from 300 addresses on a relay of 256 descriptors.
start_relay descriptors
stop_relay
(
    ulimit -n 256
    exec "$relay_bin" --listen 127.0.0.1:0 >"$E2E_TMP/descriptors/out" 2>"$E2E_TMP/descriptors/err"
) &
RELAY_PID=$!
for _ in $(seq 50); do
    PORT="$(sed -n 's|.*listening on ws://127.0.0.1:\([0-9]*\)/.*|\1|p' "$E2E_TMP/descriptors/out")"
    [[ -n "$PORT" ]] && break
    sleep 0.1
done
[[ -n "$PORT" ]] || fail "the relay of 256 descriptors did not start"
python3 - "$PORT" "$RELAY_PID" <<'PY' || fail "the relay at its descriptor limit: see above"
import os, socket, sys, time
port, pid = int(sys.argv[1]), sys.argv[2]
ticks = os.sysconf("SC_CLK_TCK")
def cpu():
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks
idle = []
for i in range(300):
    s = socket.socket()
    s.bind((f"127.0.{1 + i // 250}.{1 + i % 250}", 0))
    s.connect(("127.0.0.1", port))
    idle.append(s)
time.sleep(0.5)
before = cpu()
time.sleep(3)
used = cpu() - before
print(f"300 idle connections, 256 descriptors: {used:.2f} s of CPU in 3 s ({used / 3:.1%} of a core)")
sys.exit(0 if used / 3 < 0.05 else 1)
PY
stop_relay
said="$(grep -c "out of descriptors" "$E2E_TMP/descriptors/err")"
[[ "$said" == 1 ]] || fail "the relay said it was out of descriptors $said times: $(head -5 "$E2E_TMP/descriptors/err")"
echo "relay_strangers_test: the relay said: $(grep "out of descriptors" "$E2E_TMP/descriptors/err")"

# 500 quick matches, each a few frames long, on a folder that keeps 50 recordings.
mkdir -p "$E2E_TMP/recorded/folder"
start_relay recorded --recordings "$E2E_TMP/recorded/folder" --recordings-max 50
python3 - "$PORT" "$hello" <<'PY' || fail "the 500 quick matches did not all play"
import sys
from relay_client import RawGame, pair_starts
port, hello = int(sys.argv[1]), sys.argv[2]
for i in range(500):
    one, two = RawGame(port, f"quick{i}"), RawGame(port, f"quick{i}")
    one.send(hello)
    one.line()
    two.send(hello)
    if not pair_starts(one, two):
        print(f"match {i} did not start")
        sys.exit(1)
    delay = one.start.split()[3]
    one.send(f"keys 1 {delay} / /")
    two.send(f"keys 2 {delay} / / quit")
    for _ in range(50):
        if one.line(0.2) == "" and one.closed:
            break
    one.close()
    two.close()
print("500 quick matches played")
PY
stop_relay
kept="$(find "$E2E_TMP/recorded/folder" -type f | wc -l)"
unrecorded="$(grep -c "not recorded: the recordings folder holds its most" "$E2E_TMP/recorded/err")"
echo "relay_strangers_test: after 500 quick matches the folder holds $kept files; $unrecorded matches said unrecorded"
[[ "$kept" == 50 && "$unrecorded" == 450 ]] || fail "the folder holds $kept files, $unrecorded said unrecorded"
