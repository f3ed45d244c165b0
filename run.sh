#!/usr/bin/env bash
# Installs what is missing, builds the game and its bundle, and starts the game. The tests,
# benchmarks and tools are built by the test command (test.sh) into the same folder.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target wumpet bundle
exec ./build/wumpet "$@"
