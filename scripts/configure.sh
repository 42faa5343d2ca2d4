#!/usr/bin/env bash
# Configures build/, the one build scripts/play.sh and scripts/test.sh share, always with these
# same settings: playing after testing, or testing after playing, rebuilds nothing.
# Optimised like a release, without debug info (which doubles the compile time of a test file),
# warnings as errors; tests and benchmarks are configured, and built only by the scripts that
# run them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DEH_WERROR=ON \
      -DEH_SANITIZE=OFF -DEH_BUILD_TESTS=ON -DEH_BUILD_BENCH=ON >/dev/null
