#!/usr/bin/env bash
# Sets up, builds the Debug build with AddressSanitizer and UndefinedBehaviorSanitizer,
# with warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPICTAVO_SANITIZE=ON \
      -DPICTAVO_WERROR=ON -DPICTAVO_BENCH=OFF >/dev/null
cmake --build build-debug -j2
# A test that hangs is stopped by its watchdog, which writes every thread's stack here; a
# test that fails or hangs is run once more, so one stall does not hold the run, and the
# reports are repeated at the end, where they are seen.
reports=$(pwd)/build-debug/hang-reports
rm -rf "$reports" && mkdir -p "$reports"
status=0
PICTAVO_HANG_REPORTS=$reports ctest --test-dir build-debug --output-on-failure -j2 \
    --repeat until-pass:2 || status=$?
for report in "$reports"/*.txt; do
    [ -e "$report" ] || break
    echo "--- hang report $(basename "$report"):"
    head -c 20000 "$report"
done
exit $status
