#!/usr/bin/env bash
# The checks beyond the plain suite: sanitizers, fuzzing, format.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBRENMAR_SANITIZE=ON -DBRENMAR_WERROR=ON \
    -DBRENMAR_BENCH=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$(nproc)" -LE "slow|e2e")

if [ -x scripts/fuzz.sh ]; then
    scripts/fuzz.sh ci
fi

scripts/format-check.sh
