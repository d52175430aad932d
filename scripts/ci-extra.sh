#!/usr/bin/env bash
# The checks beyond the plain suite: the sanitizers over the tests of the code that reads what
# servers and files send (the core, the platform, the pane, the misbehaving servers), and fuzzing.
# Only those tests' programs are built for it.
set -euo pipefail
cd "$(dirname "$0")/.."

labels='^(text|whois|panestore|rdap|find|servers|platform|pane|faults)$'
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBRENMAR_SANITIZE=ON -DBRENMAR_WERROR=ON \
    -DBRENMAR_BENCH=OFF >/dev/null
mapfile -t targets < <(cd build-asan && ctest -N -L "$labels" -LE "slow|e2e" |
    sed -n 's/^ *Test *#[0-9]*: //p')
cmake --build build-asan -j"$(nproc)" --target "${targets[@]}"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$(nproc)" -L "$labels" -LE "slow|e2e")

if [ -x scripts/fuzz.sh ]; then
    scripts/fuzz.sh ci
fi
