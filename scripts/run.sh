#!/usr/bin/env bash
# Sets up, builds and starts the program, saying in one line each what it is doing.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "koch: checking the packages that building needs (installing what is missing)"
bash scripts/setup.sh run
echo "koch: configuring the build in build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKOCH_TESTS=OFF >/dev/null
echo "koch: building build/koch (the first build takes about 20 s)"
cmake --build build --target koch -j"$(nproc)" >/dev/null
echo "koch: starting build/koch"
exec ./build/koch
