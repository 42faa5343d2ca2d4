#!/usr/bin/env bash
# Sets up the machine, builds Emberhold and plays it. Extra arguments go to the game.
# Without a display (a server, an SSH session) the built-in bot plays headless instead, so you
# still see the game work.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/configure.sh
cmake --build build -j "$(nproc)" --target emberhold
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: the built-in bot plays 15 minutes of game time headless instead."
  exec ./build/emberhold --headless --autoplay --seconds 900 --save :memory: "$@"
fi
exec ./build/emberhold "$@"
