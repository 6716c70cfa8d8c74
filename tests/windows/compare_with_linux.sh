#!/usr/bin/env bash
# Runs the Linux merivo-cli and the Windows merivo-cli.exe (under Wine) on one
# table of runs and compares, run by run, the exit code, the report on
# standard output (--json, and the text summary), the messages on standard
# error (the Windows C runtime ends their lines with CR LF, so CRs are dropped
# there before the comparison) and every file written by --out (a single run's
# lists, a class roster's folders and answer key, a grading's grade files),
# byte for byte.
#
#   tests/windows/compare_with_linux.sh LINUX_CLI WINDOWS_CLI_EXE
#
# Wine is found on PATH or in Wine's library folder (/usr/lib/wine), or named
# by $WINE; its prefix is $WINEPREFIX (default: a new one in the work folder).
# The work folder is a new temporary one, kept when a run differs
# ($MERIVO_KEEP_WORK=1 keeps it always). Exits 1 when any run differs.
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 LINUX_CLI WINDOWS_CLI_EXE" >&2; exit 2; }
linux_cli=$(realpath "$1")
windows_cli=$(realpath "$2")
[ -x "$linux_cli" ] || { echo "$0: $linux_cli is not a program" >&2; exit 2; }
[ -f "$windows_cli" ] || { echo "$0: $windows_cli is missing" >&2; exit 2; }

wine=${WINE:-$(command -v wine64 || command -v wine || true)}
for candidate in /usr/lib/wine/wine64 /usr/lib/wine/wine; do
    [ -n "$wine" ] && break
    [ -x "$candidate" ] && wine=$candidate
done
[ -n "$wine" ] || { echo "$0: Wine is not installed (Debian package wine64)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/merivo-windows-compare.XXXXXX")
own_prefix=0
[ -n "${WINEPREFIX:-}" ] || own_prefix=1
export WINEPREFIX=${WINEPREFIX:-$work/wine-prefix}
export WINEDEBUG=-all

# One run per line: a name, then the arguments as the shell would read them.
# "@regional" at the start of the arguments: the Windows program takes its
# decimal separator from the user's regional settings, set to a comma for the
# run (the registry value a Windows user sets in the Control Panel), and the
# Linux one is given the same separator; every other run finds a full stop in
# both places.
# Every run that gets past the options also gets --out.
runs=$(cat <<'EOF'
op1-latin-50           --surname a --first-name b --patronymic c --nominal 5 --count 50 --default-limits --defects 5 --json
op2-latin-100          --surname Smith --first-name John --patronymic Paul --nominal 100 --count 100 --upper 10 --lower 5 --defects 10 --operation 2 --json
op3-latin-1000         --surname Novak --first-name Eva --patronymic Jana --nominal 7 --count 1000 --default-limits --defects 0 --operation 3 --json
op4-latin-10000        --surname Miller --first-name Anne --patronymic Marie --nominal 20 --count 10000 --upper 20 --lower 20 --defects 5 --operation 4 --json
op1-cyrillic-10000     --surname Заданов --first-name Варлам --patronymic Ипатович --nominal 5 --count 10000 --default-limits --defects 5 --json
op2-cyrillic-5000      --surname Иванова --first-name Мария --patronymic Петровна --nominal 50 --count 5000 --upper 15 --lower 10 --defects 3 --operation 2 --json
op3-cyrillic-2500      --surname Щербаков --first-name Юрий --patronymic Эдуардович --nominal 12 --count 2500 --default-limits --defects 50 --operation 3 --json
op4-cyrillic-777       --surname Ёлкина --first-name Юлия --patronymic Щукиновна --nominal 9 --count 777 --default-limits --defects 100 --operation 4 --json
op1-comma-73           --surname Щербакова --first-name Ёлка --patronymic Юрьевна --nominal 5 --count 73 --default-limits --defects 7 --decimal-separator , --json
op2-names-with-spaces  --surname 'Де ла Крус' --first-name 'Анна Мария' --patronymic 'ибн Хасан' --nominal 30 --count 400 --upper 5 --lower 5 --defects 2 --operation 2 --json
op3-mixed-scripts      --surname 'O’Brien-Петров' --first-name Zoë --patronymic Łukasz --nominal 11 --count 600 --default-limits --defects 4 --operation 3 --json
op4-large-nominal      --surname Щербакова --first-name Ёлка --patronymic Юрьевна --nominal 123456 --count 55 --upper 1 --lower 3 --defects 100 --operation 4 --json
op1-plus-nominal       --surname a --first-name b --patronymic c --nominal +7 --count 250 --upper 25 --lower 30 --defects 20 --json
op2-largest-nominal    --surname a --first-name b --patronymic c --nominal 2147483647 --count 60 --default-limits --defects 1 --operation 2 --json
op3-9999-defects-33    --surname Кузнецов --first-name Олег --patronymic Игоревич --nominal 3 --count 9999 --default-limits --defects 33 --operation 3 --json
op4-separator-letter   --surname a --first-name b --patronymic c --nominal 5 --count 200 --default-limits --defects 5 --operation 4 --decimal-separator Ж --json
op1-whole-pool         --surname Попов --first-name Иван --patronymic Ильич --nominal 40 --count 2000 --upper 12 --lower 8 --defects 6 --pool whole --json
op2-step-by-step       --surname Попов --first-name Иван --patronymic Ильич --nominal 40 --count 300 --upper 12 --lower 8 --defects 6 --operation 2 --pool whole-serial --step-by-step-passes --json
op3-text-summary       --surname Смирнова --first-name Ольга --patronymic Андреевна --nominal 15 --count 120 --default-limits --defects 10 --operation 3
op4-window-defaults    --window-defaults --json
analysis-op1-1000      --surname Заданов --first-name Варлам --patronymic Ипатович --nominal 5 --count 1000 --default-limits --defects 5 --analysis --json
analysis-op2-summary   --surname Смирнова --first-name Ольга --patronymic Андреевна --nominal 15 --count 5000 --default-limits --defects 10 --operation 2 --analysis
analysis-op3-10000     --surname Miller --first-name Anne --patronymic Marie --nominal 20 --count 10000 --upper 20 --lower 20 --defects 5 --operation 3 --analysis --json
analysis-op4-western   --surname Brown --first-name Lee --patronymic Ray --nominal 64 --count 300 --upper 9 --lower 4 --defects 8 --operation 4 --analysis --rules western-electric --decimal-separator , --json
analysis-narrow-limits --surname Иванов --first-name b --patronymic c --nominal 100 --count 1000 --upper 10 --lower 15 --defects 5 --operation 2 --analysis --json
roster-utf8-class      --roster roster-utf8.csv --nominal 5 --count 200 --default-limits --defects 5 --jobs 3
roster-1251-comma      --roster roster-1251.txt --nominal 12 --count 100 --upper 10 --lower 10 --defects 3 --operation 2 --decimal-separator , --jobs 1
roster-missing-file    --roster no-such-roster.csv --nominal 5 --count 100 --default-limits
grade-utf8-names       --grade out/roster-utf8-class --answers answers-utf8.csv --tolerance digits:3 --points 2,1,1.5
grade-1251-abs         --grade out/roster-1251-comma --answers answers-1251.txt --tolerance abs:0.005 --decimal-separator ,
grade-malformed        --grade out/roster-utf8-class --answers answers-malformed.csv
regional-op1-300       @regional --surname Соколов --first-name Пётр --patronymic Львович --nominal 8 --count 300 --default-limits --defects 5 --json
regional-op4-1000      @regional --surname Brown --first-name Lee --patronymic Ray --nominal 64 --count 1000 --upper 9 --lower 4 --defects 8 --operation 4 --json
hex-nominal-dollar     --surname a --first-name b --patronymic c --nominal '$10' --count 100 --default-limits --json
hex-nominal-0x         --surname Иванов --first-name Иван --patronymic Иванович --nominal 0x1F --count 100 --default-limits --operation 2 --json
hex-nominal-x          --surname a --first-name b --patronymic c --nominal x2A --count 100 --default-limits --operation 3 --json
hex-negative-nominal   --surname a --first-name b --patronymic c --nominal '-$10' --count 100 --default-limits --operation 4 --json
hex-count              --surname a --first-name b --patronymic c --nominal 5 --count '$64' --default-limits --json
negative-nominal-op1   --surname Иванов --first-name Иван --patronymic Иванович --nominal -100 --count 100 --default-limits --json
negative-nominal-op2   --surname a --first-name b --patronymic c --nominal -5 --count 50 --upper 10 --lower 10 --defects 5 --operation 2 --json
negative-nominal-op4   --surname Ёлкина --first-name Юлия --patronymic Щукиновна --nominal -1 --count 500 --default-limits --operation 4 --json
exhausted-zero-nominal --surname a --first-name b --patronymic c --nominal 0 --count 50 --default-limits --defects 5 --operation 3 --json
exhausted-wide-limits  --surname a --first-name b --patronymic c --nominal 5 --count 1000 --upper 100 --lower 100 --defects 5 --operation 4 --json
pool-beyond-32-bits    --surname a --first-name b --patronymic c --nominal 5 --count 2147484 --default-limits --json
check-nominal-text     --surname a --first-name b --patronymic c --nominal abc --count 100 --default-limits --json
check-nominal-fraction --surname a --first-name b --patronymic c --nominal 5,5 --count 100 --default-limits --json
check-count-text       --surname a --first-name b --patronymic c --nominal 5 --count ten --default-limits --json
check-count-empty      --surname a --first-name b --patronymic c --nominal 5 --count '' --default-limits --json
check-surname-empty    --surname '' --first-name Иван --patronymic Иванович --nominal 5 --count 100 --default-limits --json
check-first-name-empty --surname Иванов --first-name '' --patronymic Иванович --nominal 5 --count 100 --default-limits --json
check-patronymic-empty --surname Иванов --first-name Иван --patronymic '' --nominal 5 --count 100 --default-limits --json
check-count-49         --surname a --first-name b --patronymic c --nominal 5 --count 49 --default-limits --json
check-count-zero       --surname a --first-name b --patronymic c --nominal 5 --count 0 --default-limits --json
check-count-negative   --surname a --first-name b --patronymic c --nominal 5 --count -50 --default-limits --json
check-upper-zero       --surname a --first-name b --patronymic c --nominal 5 --count 100 --upper 0 --lower 5 --json
check-lower-zero       --surname a --first-name b --patronymic c --nominal 5 --count 100 --upper 5 --lower 0 --json
check-no-limits        --surname a --first-name b --patronymic c --nominal 5 --count 100 --json
usage-operation-5      --surname a --first-name b --patronymic c --nominal 5 --count 100 --default-limits --operation 5
usage-defects-101      --surname a --first-name b --patronymic c --nominal 5 --count 100 --default-limits --defects 101
usage-upper-alone      --surname a --first-name b --patronymic c --nominal 5 --count 100 --upper 10
usage-unknown-option   --surname a --first-name b --patronymic c --nominal 5 --count 100 --frobnicate
usage-two-separators   --surname a --first-name b --patronymic c --nominal 5 --count 100 --decimal-separator ,,
usage-missing-surname  --first-name b --patronymic c --nominal 5 --count 100 --default-limits
help                   --help
version                --version
EOF
)

# Wine makes its prefix on first use and says so; made here, that note stays
# out of the first run's messages. Wine's .NET and HTML engines are not
# needed, and their installers are left out; wineserver -w waits until Wine
# has finished with the new prefix.
# Then one Wine server and Wine's own services stay up for all the runs
# (started apart from any output, which they would otherwise hold open), and
# end with the script.
if [ "$own_prefix" = 1 ]; then
    env LC_ALL=C.UTF-8 WINEDLLOVERRIDES=mscoree,mshtml= "$wine" wineboot --init </dev/null >/dev/null 2>&1 || true
    wineserver=$(dirname "$wine")/wineserver
    [ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)
    if [ -n "$wineserver" ]; then
        "$wineserver" -w
        "$wineserver" -p
        trap '"$wineserver" -k 2>/dev/null || true' EXIT
        env LC_ALL=C.UTF-8 "$wine" wineboot </dev/null >/dev/null 2>&1 || true
    fi
fi

# The decimal separator of the Windows user's regional settings; in a prefix
# that is not this script's own, the one found there is put back at the end.
readonly international='HKCU\Control Panel\International'
set_regional_decimal_separator() {
    env LC_ALL=C.UTF-8 "$wine" reg add "$international" /v sDecimal /t REG_SZ /d "$1" /f </dev/null >/dev/null 2>&1
}
original_separator=$(env LC_ALL=C.UTF-8 "$wine" reg query "$international" /v sDecimal </dev/null 2>/dev/null |
    tr -d '\r' | awk '$1 == "sDecimal" { print $3 }')
[ "$own_prefix" = 1 ] || trap 'set_regional_decimal_separator "${original_separator:-.}" || true' EXIT
set_regional_decimal_separator .

# The class rosters of the roster runs, in both work folders: UTF-8 with a
# byte-order mark and a header, Cyrillic and Latin names, cells the class's
# settings fill, a name that comes twice, a quoted cell holding the
# separator, rows whose hexadecimal nominal value or count fails its check and
# two whose pool runs out (a negative nominal value and zero); and a
# Windows-1251 roster separated by tabs, without a header. The students'
# answers to grade against the keys of those runs: by names in UTF-8 (right
# and wrong figures, the name twice in the roster, a name nobody has), by
# names in Windows-1251 with decimal commas, and a file without the column of
# the variance.
write_rosters() {
    {
        printf '\xEF\xBB\xBF'
        printf '%s\r\n' \
            'Фамилия;Имя;Отчество;Номинал;Количество;Операция' \
            'Иванов;Иван;Иванович;;;' \
            'Smith;John;Paul;100;1000;3' \
            'Ёлкина;Юлия;Щукиновна;-100;500;1' \
            'Иванов;Иван;Иванович;;;' \
            '"Де ла; Крус";Анна;Мария;31;300;2' \
            'Шестнадцатеричный;Номинал;Тестович;$1F;300;2' \
            'Короткий;Ряд;Списка;5;49;1' \
            'Нулев;Ноль;Нулевич;0;50;3' \
            'Щербакова;Ёлка;Юрьевна;7;10000;1'
    } >"$1/roster-utf8.csv"
    printf '%s\t%s\t%s\n' Петров Пётр Петрович Сидорова Анна Сергеевна Brown Lee Ray |
        iconv -f UTF-8 -t WINDOWS-1251 >"$1/roster-1251.txt"
    printf '%s\r\n' \
        'Surname,First name,Patronymic,Defects,Mean,Variance' \
        'Smith,John,Paul,1,100.5,2.25' \
        'Иванов,Иван,Иванович,5,5,1' \
        'Щербакова,Ёлка,Юрьевна,12,"7,0012",0.0049' \
        'Неизвестный,Некто,Никакович,1,1,1' >"$1/answers-utf8.csv"
    printf '%s\n' \
        'Фамилия;Имя;Отчество;Бракованные;Среднее;Дисперсия' \
        'Петров;Пётр;Петрович;3;12,01;1,5' \
        'Brown;Lee;Ray; 0 ; 11,99 ;' |
        iconv -f UTF-8 -t WINDOWS-1251 >"$1/answers-1251.txt"
    printf '%s\n' 'Фамилия;Имя;Отчество;Среднее' 'Петров;Пётр;Петрович;5' >"$1/answers-malformed.csv"
}
# The Windows program's run of the table's row $name, with its arguments.
run_windows() {
    (cd "$work/windows" && env LC_ALL=C.UTF-8 "$wine" "$windows_cli" "$@" "${out[@]}" \
        </dev/null >"$name.stdout" 2>"$name.stderr.crlf" && echo 0 >"$name.status" || echo $? >"$name.status")
    tr -d '\r' <"$work/windows/$name.stderr.crlf" >"$work/windows/$name.stderr"
    rm "$work/windows/$name.stderr.crlf"
}

mkdir -p "$work/linux" "$work/windows"
write_rosters "$work/linux"
write_rosters "$work/windows"

run_count=0
differences=0
while read -r name arguments; do
    [ -n "$name" ] || continue
    eval "set -- $arguments"
    linux_extra=()
    if [ "${1:-}" = "@regional" ]; then
        shift
        linux_extra=(--decimal-separator ,)
        set_regional_decimal_separator ,
    fi
    out=()
    case " $* " in *" --help "* | *" --version "*) ;; *) out=(--out "out/$name") ;; esac

    mkdir -p "$work/linux" "$work/windows"
    (cd "$work/linux" && env LC_ALL=C.UTF-8 "$linux_cli" "$@" "${linux_extra[@]}" "${out[@]}" \
        </dev/null >"$name.stdout" 2>"$name.stderr" && echo 0 >"$name.status" || echo $? >"$name.status")
    run_windows "$@"
    # A status that the program never gives (it ends with 0, 1 or 2) is Wine's
    # own failure to start or run it: the run is repeated once, and the first
    # try's status and messages stay in the log.
    windows_status=$(cat "$work/windows/$name.status")
    case "$windows_status" in
    0 | 1 | 2) ;;
    *)
        echo "repeated   $name: the Windows run ended with status $windows_status, not one of the program's:"
        sed 's/^/           | /' "$work/windows/$name.stderr" | head -20
        rm -rf "$work/windows/out/$name"
        run_windows "$@"
        ;;
    esac
    [ ${#linux_extra[@]} -eq 0 ] || set_regional_decimal_separator .
    # A roster run's or a grading's summary names the answer key's files and
    # the grade files with the system's own folder separator.
    case " $* " in
    *" --roster "*) sed -i '/^Ключ ответов: /s|\\|/|g' "$work/windows/$name.stdout" ;;
    *" --grade "*) sed -i '/^Ключ ответов: /s|\\|/|g; /^Оценки: /s|\\|/|g' "$work/windows/$name.stdout" ;;
    esac

    run_count=$((run_count + 1))
    differing=()
    for part in status stdout stderr; do
        cmp -s "$work/linux/$name.$part" "$work/windows/$name.$part" || differing+=("$part")
    done
    if [ -e "$work/linux/out/$name" ] || [ -e "$work/windows/out/$name" ]; then
        diff -r -q "$work/linux/out/$name" "$work/windows/out/$name" >/dev/null 2>&1 || differing+=(--out)
    fi
    files=$( (cd "$work/linux" && find "out/$name" -type f 2>/dev/null || true) | wc -l)
    if [ ${#differing[@]} -eq 0 ]; then
        printf 'same       %-24s exit %s, %s bytes of report, %s files written\n' "$name" \
            "$(cat "$work/linux/$name.status")" "$(wc -c <"$work/linux/$name.stdout")" "$files"
    else
        differences=$((differences + 1))
        printf 'DIFFERENT  %-24s in: %s\n' "$name" "${differing[*]}"
        for side in linux windows; do
            echo "           $side: status $(cat "$work/$side/$name.status"), standard error:"
            sed 's/^/           | /' "$work/$side/$name.stderr" | head -20
        done
    fi
done <<<"$runs"

echo "$run_count runs, $differences with differences (Linux $(basename "$linux_cli") against Windows $(basename "$windows_cli") under $("$wine" --version))"
if [ "$own_prefix" = 1 ] && [ -n "${wineserver:-}" ]; then
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
fi
if [ "$differences" -ne 0 ] || [ "${MERIVO_KEEP_WORK:-0}" = 1 ]; then
    echo "the outputs are kept in $work"
else
    rm -rf "$work"
fi
[ "$differences" -eq 0 ]
