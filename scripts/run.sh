#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKOCH_TESTS=OFF >/dev/null
cmake --build build --target koch -j"$(nproc)" >/dev/null
exec ./build/koch
