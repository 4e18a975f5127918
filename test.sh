#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
./cmake/install-deps.sh
jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$PWD/.cache/ccache}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVO_FUZZ_SECONDS="${TAVO_FUZZ_SECONDS:-5}"
cmake --build build -j "$jobs"
# Without the GUI the GUI-free libraries and the console are configured on Qt's core module
# alone (a window library or a widget module in their link interface fails here); their code is
# what the build above has just compiled.
cmake -S . -B build/nogui -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVO_BUILD_GUI=OFF \
    -DTAVO_BUILD_TESTS=OFF -DTAVO_BUILD_BENCH=OFF >/dev/null
# The fuzz targets need clang's libFuzzer; they run as tests of their own when it is there. Their
# build holds the engine and the fuzzers alone.
if command -v clang++ >/dev/null 2>&1; then
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DTAVO_FUZZ=ON -DTAVO_BUILD_GUI=OFF -DTAVO_BUILD_TESTS=OFF -DTAVO_BUILD_BENCH=OFF
    cmake --build build/fuzz -j "$jobs"
fi
cd build
ctest --output-on-failure -j "$jobs"
