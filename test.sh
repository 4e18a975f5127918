#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
./cmake/install-deps.sh
jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$PWD/.cache/ccache}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVO_FUZZ_SECONDS="${TAVO_FUZZ_SECONDS:-5}"
cmake --build build -j "$jobs"
# The fuzz targets need clang's libFuzzer; they run as tests of their own when it is there.
if command -v clang++ >/dev/null 2>&1; then
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DTAVO_FUZZ=ON -DTAVO_BUILD_GUI=OFF -DTAVO_BUILD_TESTS=OFF -DTAVO_BUILD_BENCH=OFF
    cmake --build build/fuzz -j "$jobs"
fi
cd build
ctest --output-on-failure -j "$jobs"
