#!/usr/bin/env bash
# Runs every libFuzzer target over its seed corpus.
#   scripts/fuzz.sh ci          a bounded number of runs each (CI)
#   scripts/fuzz.sh long [SEC]  SEC seconds each (default 600), for a run by hand
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-ci}"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DBRENMAR_FUZZ=ON -DBRENMAR_BENCH=OFF >/dev/null
targets=$(sed -n 's/^ *add_fuzz_target(\(fuzz_[a-z]*\).*/\1/p' fuzz/CMakeLists.txt)
cmake --build build-fuzz -j"$(nproc)" --target $targets
export QT_QPA_PLATFORM=offscreen
for target in $targets; do
    corpus="fuzz/corpus/${target#fuzz_}"
    work="build-fuzz/corpus/${target#fuzz_}"
    mkdir -p "$work"
    if [ "$mode" = ci ]; then
        limit=(-runs="${FUZZ_RUNS:-200000}")
    else
        limit=(-max_total_time="${2:-600}")
    fi
    echo "== $target"
    "build-fuzz/fuzz/$target" "${limit[@]}" -max_len=4096 -print_final_stats=1 "$work" "$corpus" \
        2>&1 | grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss|==[0-9]+==ERROR|SUMMARY|INFO: Seed|Done )" || true
    test "${PIPESTATUS[0]}" -eq 0
done
echo "fuzzing: no findings"
