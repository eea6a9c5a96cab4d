# Sourced by ./check: runs its stages in two lanes side by side, and says the time of each.
#
#   stage LANE NEEDS "WHAT IT CHECKS" FUNCTION     declares a stage; the order of the lines is
#                                                  the order they are reported in
#   run_stages                                     runs them all; non-zero when any failed
#
# LANE is `busy` (builds, and tests that only count, whatever else runs) or `quiet` (tests that
# keep time in a real window or browser). Each lane runs one stage at a time, the first declared
# whose NEEDS have passed. While a quiet stage runs, the busy one beside it is made the machine's
# lowest priority, so it takes only what the quiet one leaves. NEEDS is a comma-separated list
# of the stages' functions, or -; a stage whose needs failed is not run. Every stage's output
# goes to build/check-logs/ and is shown whole when it ends, in the order declared.

stage_lanes=()
stage_needs=()
stage_names=()
stage_functions=()

stage() {
    stage_lanes+=("$1")
    stage_needs+=("$2")
    stage_names+=("$3")
    stage_functions+=("$4")
}

# "1m05s" for 65 seconds.
stage_time() {
    printf '%dm%02ds' $(($1 / 60)) $(($1 % 60))
}

run_stages() {
    local count=${#stage_functions[@]} logs=build/check-logs
    rm -rf "$logs"
    mkdir -p "$logs"
    local -A state=() started=() took=() stage_pid=() running=()  # running: lane -> index
    local -a failed=()
    local began=$SECONDS reported=0 i lane ready done_pid status
    # Each stage in a process group of its own, so that its priority can be changed and it can
    # be stopped whole, also when ./check itself is stopped.
    set -m
    trap 'for i in "${running[@]}"; do kill -TERM -- "-${stage_pid[$i]}" 2>/dev/null; done; exit 130' INT TERM

    # Whether stage $1's needs have all passed: 0 yes, 1 not yet, 2 never.
    needs_met() {
        local -a needs
        local need j result=0
        [[ "${stage_needs[$1]}" == - ]] && return 0
        IFS=, read -ra needs <<<"${stage_needs[$1]}"
        for need in "${needs[@]}"; do
            for ((j = 0; j < count; ++j)); do
                [[ "${stage_functions[$j]}" == "$need" ]] || continue
                case "${state[$j]:-}" in
                    passed) ;;
                    failed | skipped) return 2 ;;
                    *) result=1 ;;
                esac
            done
        done
        return $result
    }

    # The busy lane at the lowest priority while a quiet stage runs, at its own otherwise (where
    # the system lets a priority be raised again).
    prioritise() {
        [[ -n "${running[busy]:-}" ]] || return 0
        local nice=0
        [[ -n "${running[quiet]:-}" ]] && nice=19
        renice -n "$nice" -g "${stage_pid[${running[busy]}]}" >/dev/null 2>&1 || true
    }

    while ((reported < count)); do
        # Start what can start: each idle lane takes its first stage that is ready.
        for lane in quiet busy; do
            [[ -n "${running[$lane]:-}" ]] && continue
            for ((i = 0; i < count; ++i)); do
                [[ "${stage_lanes[$i]}" == "$lane" && -z "${state[$i]:-}" ]] || continue
                needs_met "$i"
                ready=$?
                if ((ready == 2)); then
                    state[$i]=skipped
                    continue
                fi
                ((ready == 0)) || continue
                state[$i]=running
                started[$i]=$SECONDS
                echo "=== check: started: ${stage_names[$i]}"
                "${stage_functions[$i]}" >"$logs/$i.log" 2>&1 </dev/null &
                stage_pid[$i]=$!
                running[$lane]=$i
                break
            done
        done
        prioritise

        # Report, in the order declared, every stage that has ended.
        while ((reported < count)); do
            case "${state[$reported]:-}" in
                passed | failed) ;;
                skipped)
                    echo "=== check: ${stage_names[$reported]}: not run, since a stage it needs failed"
                    ((++reported))
                    continue
                    ;;
                *) break ;;
            esac
            echo "=== check: ${stage_names[$reported]}"
            cat "$logs/$reported.log"
            if [[ "${state[$reported]}" == passed ]]; then
                echo "=== check: ${stage_names[$reported]}: passed in $(stage_time "${took[$reported]}")"
            else
                echo "=== check: ${stage_names[$reported]}: FAILED in $(stage_time "${took[$reported]}")"
                failed+=("${stage_names[$reported]}")
            fi
            ((++reported))
        done
        ((reported < count)) || break

        if ((${#running[@]} == 0)); then
            # Nothing runs and nothing can start: what is left waits on stages that were never
            # declared.
            for ((i = 0; i < count; ++i)); do
                [[ -z "${state[$i]:-}" ]] || continue
                state[$i]=failed
                took[$i]=0
                echo "needs a stage that is not declared: ${stage_needs[$i]}" >"$logs/$i.log"
            done
            continue
        fi
        wait -n -p done_pid
        status=$?
        for lane in "${!running[@]}"; do
            i=${running[$lane]}
            [[ "${stage_pid[$i]}" == "$done_pid" ]] || continue
            took[$i]=$((SECONDS - started[$i]))
            state[$i]=$([[ $status == 0 ]] && echo passed || echo failed)
            unset 'running[$lane]'
        done
    done
    set +m
    trap - INT TERM

    echo "=== check: the time of each stage (two lanes side by side; $(nproc) cores)"
    for ((i = 0; i < count; ++i)); do
        if [[ -n "${took[$i]:-}" ]]; then
            printf '  %-6s %7s  %s\n' "${stage_lanes[$i]}" "$(stage_time "${took[$i]}")" "${stage_names[$i]}"
        else
            printf '  %-6s %7s  %s\n' "${stage_lanes[$i]}" "not run" "${stage_names[$i]}"
        fi
    done
    echo "  all    $(stage_time $((SECONDS - began)))"
    if ((${#failed[@]} > 0)); then
        printf 'check: FAILED:'
        printf ' [%s]' "${failed[@]}"
        echo
        return 1
    fi
}
