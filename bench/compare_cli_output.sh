#!/usr/bin/env bash
# Runs two merivo-cli programs on the same inputs and compares their standard
# output, standard error and exit codes byte for byte.
#
#   bench/compare_cli_output.sh OLD_CLI NEW_CLI [NEW_CLI_EXTRA_OPTIONS...]
#
# The inputs: every control operation, names in Latin and Cyrillic letters,
# counts 50, 100, 1000 (and 20000 for a few), defect percentages 0, 5, 50, 100,
# limits unknown and known, the pool running out, the chart's analysis,
# failures after the checks and a failed check. Prints one line per difference and a total; exits 1 if
# any output differs. MERIVO_COMPARE_JOBS=N compares N inputs at a time.
#
# The report's "generator" line names the program's version, which differs
# between versions by intent (and is missing before it was added); that one
# line is left out of both outputs before they are compared, and the run says
# so. Everything else is compared byte for byte.
set -u
old=$1
new=$2
shift 2
extra=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases="$work/cases"
: >"$cases"
add() { printf '%s\n' "$*" >>"$cases"; }

names=("--surname a --first-name b --patronymic c"
       "--surname Иванов --first-name Иван --patronymic Иванович"
       "--surname Щербакова --first-name Ёлка --patronymic Юрьевна")
limits=("--default-limits" "--upper 10 --lower 5" "--upper 100 --lower 100" "--upper 1 --lower 1")
for name in "${names[@]}"; do
    for op in 1 2 3 4; do
        for count in 50 100 1000; do
            for defects in 0 5 50 100; do
                for limit in "${limits[@]}"; do
                    add "$name --nominal 100 --count $count --defects $defects --operation $op $limit"
                done
            done
        done
    done
done
for op in 1 2 3 4; do
    for defects in 0 5; do
        add "${names[1]} --nominal 100 --count 20000 --defects $defects --operation $op --default-limits"
    done
    add "${names[2]} --nominal 7 --count 20000 --defects 5 --operation $op --upper 10 --lower 5"
    # The pool runs out: nominal 0 with defects, a negative nominal, very wide limits.
    add "${names[0]} --nominal 0 --count 50 --defects 5 --operation $op --default-limits"
    add "${names[1]} --nominal 0 --count 1000 --defects 5 --operation $op --default-limits"
    add "${names[1]} --nominal -100 --count 100 --defects 0 --operation $op --default-limits"
    add "${names[2]} --nominal 5 --count 1000 --defects 5 --operation $op --upper 100 --lower 100"
    add "${names[0]} --nominal 0 --count 100 --defects 0 --operation $op --default-limits"
    # No sample can ever be accepted: a negative nominal value, nominal 0 with
    # only defects wanted.
    add "${names[2]} --nominal -5 --count 20000 --defects 5 --operation $op --upper 10 --lower 5"
    add "${names[0]} --nominal -2147483648 --count 2000 --defects 100 --operation $op --default-limits"
    add "${names[1]} --nominal 0 --count 20000 --defects 100 --operation $op --upper 30 --lower 40"
    # Other values, a decimal comma, 55 measurements.
    add "${names[1]} --nominal 5 --count 55 --defects 7 --operation $op --default-limits --decimal-separator ,"
    add "${names[2]} --nominal 123456 --count 73 --defects 3 --operation $op --upper 7 --lower 9"
    # The chart's analysis: limits, run rules and capability (its shares through erfc).
    add "${names[1]} --nominal 100 --count 1000 --defects 5 --operation $op --default-limits --analysis"
    add "${names[2]} --nominal 7 --count 20000 --defects 50 --operation $op --upper 10 --lower 5 --analysis"
done
# Failures after the checks and a failed check.
add "${names[0]} --nominal '\$10' --count 100 --default-limits"
add "${names[0]} --nominal 5 --count '\$100' --defects 5 --default-limits"
add "${names[0]} --nominal 5 --count 2147484 --default-limits"
add "${names[0]} --nominal 5 --count 49 --default-limits"

# The report's "generator" line, as the report writes it: two blanks, the key, one value.
without_generator() { sed -i '/^  "generator": "[^"]*",$/d' "$1"; }
echo 'compare_cli_output: the "generator" line of the JSON report (the program version) is not compared'

# One input: both programs' outputs side by side in the input's own files,
# and a mark when they differ.
compare_one() {
    local index=$1 line=$2
    local at="$work/$index"
    # shellcheck disable=SC2086
    eval "set -- $line"
    "$old" "$@" --json >"$at.old.out" 2>"$at.old.err"
    echo "exit $?" >>"$at.old.err"
    "$new" "$@" --json "${extra[@]}" >"$at.new.out" 2>"$at.new.err"
    echo "exit $?" >>"$at.new.err"
    without_generator "$at.old.out"
    without_generator "$at.new.out"
    if ! cmp -s "$at.old.out" "$at.new.out" || ! cmp -s "$at.old.err" "$at.new.err"; then
        printf 'DIFFERENT: %s\n' "$line" >"$at.different"
    fi
    rm -f "$at".{old,new}.{out,err}
}

# MERIVO_COMPARE_JOBS inputs at a time (default 1): for programs that run
# on one processor, such as one under an emulator or Node.
jobs=${MERIVO_COMPARE_JOBS:-1}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "compare_cli_output: MERIVO_COMPARE_JOBS is a whole number from 1" >&2; exit 2; }
total=0
running=0
while IFS= read -r line; do
    total=$((total + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
    compare_one "$total" "$line" &
    running=$((running + 1))
done <"$cases"
wait
different=0
for ((index = 1; index <= total; index++)); do
    [ -e "$work/$index.different" ] || continue
    different=$((different + 1))
    cat "$work/$index.different"
done
echo "$total inputs, $different with different output (stdout, stderr or exit code)"
[ "$different" -eq 0 ]
