# The steps of a CI script, each named and timed, and commands whose output
# is shown only when they fail. Sourced; the script sets $log to a file of
# its own first.

step_start=
step() {
    [ -z "$step_start" ] || printf '(%d s)\n' $((SECONDS - step_start))
    step_start=$SECONDS
    echo "--- $*"
}

quietly() {
    "$@" >"$log" 2>&1 || {
        tail -n 60 "$log" >&2
        echo "failed: $*" >&2
        return 1
    }
}
