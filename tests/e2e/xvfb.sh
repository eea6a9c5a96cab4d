# Sourced by tests/e2e/run and the tools that run the real game on a private X server.
#   start_xvfb [SIZE]  start Xvfb (SIZE WIDTHxHEIGHT, default 1024x768; 24 bits) on a display
#                nobody uses, wait until it answers,
#                export DISPLAY and set XVFB_PID; print the server's log and return 1 when none
#                starts. The server picks a free display number itself and writes it once it
#                listens (-displayfd), so a server that someone else starts at the same moment
#                is never taken for ours, nor ours for theirs.
#   stop_xvfb    end the server that start_xvfb started
XVFB_PID=""

start_xvfb() {
    local size="${1:-1024x768}" log number n
    log="$(mktemp /tmp/korvanth-xvfb.XXXXXX)"
    number="$(mktemp /tmp/korvanth-xvfb-display.XXXXXX)"
    # -noreset: by default the server resets when its last client leaves (a game that ended,
    # xdpyinfo below), and a game that connects during the reset finds no display at all.
    Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp 3>"$number" >"$log" 2>&1 &
    XVFB_PID=$!
    # A starved machine can take long to start it.
    for _ in $(seq 300); do
        kill -0 "$XVFB_PID" 2>/dev/null || break
        n="$(head -n 1 "$number")"
        if [[ "$n" =~ ^[0-9]+$ ]] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
            export DISPLAY=":$n"
            rm -f "$log" "$number"
            return 0
        fi
        sleep 0.1
    done
    stop_xvfb
    echo "no private Xvfb would start:" >&2
    cat "$log" >&2
    rm -f "$log" "$number"
    return 1
}

stop_xvfb() {
    if [[ -n "$XVFB_PID" ]]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    fi
}
