# Sourced by tests/e2e/run and the tools that run the real game on a private X server.
#   start_xvfb [SIZE]  start Xvfb (SIZE WIDTHxHEIGHT, default 1024x768; 24 bits) on a display
#                nobody uses, wait until it answers,
#                export DISPLAY and set XVFB_PID; print the server's log and return 1 when none
#                starts. Numbers are tried at random from 120 to 199, so that others starting
#                their own server at the same moment seldom take the same one; a server that
#                dies at once (the display was taken meanwhile) is followed by another try.
#   stop_xvfb    end the server that start_xvfb started
XVFB_PID=""

start_xvfb() {
    local size="${1:-1024x768}" log tries n
    log="$(mktemp /tmp/korvanth-xvfb.XXXXXX)"
    for ((tries = 0; tries < 20; tries++)); do
        n=$((120 + RANDOM % 80))
        [[ -e "/tmp/.X11-unix/X$n" || -e "/tmp/.X$n-lock" ]] && continue
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >"$log" 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 50); do
            kill -0 "$XVFB_PID" 2>/dev/null || break
            if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                export DISPLAY=":$n"
                rm -f "$log"
                return 0
            fi
            sleep 0.1
        done
        stop_xvfb
    done
    echo "no private Xvfb would start:" >&2
    cat "$log" >&2
    rm -f "$log"
    return 1
}

stop_xvfb() {
    if [[ -n "$XVFB_PID" ]]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    fi
}
