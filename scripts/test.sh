#!/usr/bin/env bash
# Sets up the machine, builds Emberhold with warnings as errors and runs every test; then runs
# the tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

# The build play.sh uses too (see configure.sh); the sanitizer build below keeps debug info for
# its reports.
bash scripts/configure.sh
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DEH_WERROR=ON -DEH_SANITIZE=ON \
      -DEH_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
# The whole runs of the bot (label "long") ran above; under the sanitizers they would take many
# minutes; the shorter runs of the bot in the app tests take its code through the sanitizers.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE long
echo "all tests passed"
bash scripts/fuzz.sh
