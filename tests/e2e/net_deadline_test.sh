#!/usr/bin/env bash
# A relay that takes the connection and then says nothing: the game says why and exits within
# 15 s, whether the relay never upgrades the connection or upgrades it and sends no line.
source "$(dirname "$0")/lib.sh"

# mute_relay MODE: a listener on a free loopback port that accepts and never answers
# ("silent"), or answers the upgrade and then nothing ("upgraded"); sets MUTE_PID and PORT.
mute_relay() {
    python3 -u - "$1" >"$E2E_TMP/mute.$1" <<'PY' &
import base64, hashlib, socket, sys, threading
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen()
print(listener.getsockname()[1], flush=True)
held = []
def answer(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        data += conn.recv(4096)
    key = [l.split(b":", 1)[1].strip() for l in data.split(b"\r\n")
           if l.lower().startswith(b"sec-websocket-key:")][0]
    accept = base64.b64encode(hashlib.sha1(key + b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11").digest())
    conn.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                 b"Connection: Upgrade\r\nSec-WebSocket-Accept: " + accept + b"\r\n\r\n")
while True:
    conn, _ = listener.accept()
    held.append(conn)
    if sys.argv[1] == "upgraded":
        threading.Thread(target=answer, args=(conn,), daemon=True).start()
PY
    MUTE_PID=$!
    for _ in $(seq 50); do
        PORT="$(head -1 "$E2E_TMP/mute.$1")"
        [[ -n "$PORT" ]] && return 0
        sleep 0.1
    done
    fail "the listener did not start"
}

for mode in silent upgraded; do
    mute_relay "$mode"
    began=$SECONDS
    (
        cd "$KORVANTH_ROOT" || exit 1
        exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$KORVANTH_BIN" \
            --join "ws://127.0.0.1:$PORT/mute" >"$E2E_TMP/$mode.out" 2>"$E2E_TMP/$mode.err" </dev/null
    ) &
    game=$!
    while kill -0 "$game" 2>/dev/null && ((SECONDS - began < 20)); do
        sleep 0.2
    done
    if kill -0 "$game" 2>/dev/null; then
        kill -9 "$game"
        kill "$MUTE_PID"
        fail "$mode: the game still runs after 20 s: $(cat "$E2E_TMP/$mode.err")"
    fi
    wait "$game"
    status=$?
    took=$((SECONDS - began))
    kill "$MUTE_PID"
    wait "$MUTE_PID" 2>/dev/null
    said="$(cat "$E2E_TMP/$mode.err")"
    echo "$mode: exit $status after $took s: $said"
    [[ "$status" == 1 ]] || fail "$mode: the game exited with $status"
    ((took <= 15)) || fail "$mode: the game took $took s to end"
    # Whichever deadline comes first says it: the upgrade's or the first line's.
    expected="the relay does not answer|cannot reach the relay at ws://127.0.0.1:$PORT/mute: the connection was not upgraded"
    grep -qE "$expected" "$E2E_TMP/$mode.err" || fail "$mode: the game said: $said"
done
