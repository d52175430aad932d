#!/usr/bin/env bash
# Runs every libFuzzer target over its seed corpus, under AddressSanitizer and
# UndefinedBehaviorSanitizer, and prints for each the runs made and the coverage reached.
#   scripts/fuzz.sh ci          up to FUZZ_RUNS runs (default 2000000), at most FUZZ_SECONDS
#                               seconds (default 40) each: a few minutes in all (CI)
#   scripts/fuzz.sh long [SEC]  SEC seconds each (default 600), for a run by hand
# New inputs go to BUILD/corpus/<target>; the seeds in fuzz/corpus stay as they are. A finding
# is written to BUILD/findings/ and ends the script with an error.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-ci}"
build="${FUZZ_BUILD_DIR:-build-fuzz}"
case "$mode" in
ci) limit=(-runs="${FUZZ_RUNS:-2000000}" -max_total_time="${FUZZ_SECONDS:-40}") ;;
long) limit=(-max_total_time="${2:-600}") ;;
*)
    echo "usage: $0 ci | long [SECONDS]" >&2
    exit 2
    ;;
esac

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DBRENMAR_FUZZ=ON -DBRENMAR_BENCH=OFF >/dev/null
targets=$(sed -n 's/^ *add_fuzz_target(\(fuzz_[a-z]*\).*/\1/p' fuzz/CMakeLists.txt)
# shellcheck disable=SC2086 # one word a target
cmake --build "$build" -j"$(nproc)" --target $targets
export QT_QPA_PLATFORM=offscreen
mkdir -p "$build/findings"
summary=()
failed=0
for target in $targets; do
    name="${target#fuzz_}"
    work="$build/corpus/$name"
    log="$build/$target.log"
    mkdir -p "$work"
    echo "== $target"
    status=0
    # -malloc_limit_mb: no input may make the program ask for that much at once.
    "$build/fuzz/$target" "${limit[@]}" -max_len=4096 -rss_limit_mb=2048 -malloc_limit_mb=256 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        "$work" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
    grep -E "^(INFO: seed corpus|#[0-9]+[[:space:]]+(INITED|DONE)|Done )" "$log" || true
    # libFuzzer's status lines: "#RUNS<TAB>KIND cov: N ft: N ..."; INITED after the seeds.
    seeds_line=$(grep -E "^#[0-9]+[[:space:]]+INITED" "$log" | tail -1 || true)
    last_line=$(grep -E "^#[0-9]+[[:space:]].* cov: " "$log" | tail -1 || true)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    seeds_cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$seeds_line")
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last_line")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last_line")
    if [ "$status" -ne 0 ]; then
        failed=1
        echo "-- $target: FINDING (exit $status)"
        grep -E -A30 "^==[0-9]+==ERROR|runtime error|^SUMMARY|deadly signal|out-of-memory|malloc\(" \
            "$log" | head -60 || tail -40 "$log"
        summary+=("$(printf '%-14s FINDING, see %s' "$target" "$log")")
    else
        summary+=("$(printf '%-14s runs %-9s cov %-5s (seeds alone %-5s) ft %s' "$target" \
            "${runs:-?}" "${cov:-?}" "${seeds_cov:-?}" "${ft:-?}")")
    fi
done
echo "== fuzzing summary"
printf '%s\n' "${summary[@]}"
if [ "$failed" -ne 0 ]; then
    echo "fuzzing: findings, inputs in $build/findings/"
    exit 1
fi
echo "fuzzing: no findings"
