#!/usr/bin/env bash
# Sets up the machine, builds Emberhold and plays it. Extra arguments go to the game.
# Without a display (a server, an SSH session) the game runs headless instead, so you still
# see it work.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the game headless for 60 s of game time instead."
  exec ./build/emberhold --headless --seconds 60 "$@"
fi
exec ./build/emberhold "$@"
