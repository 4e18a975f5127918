#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./cmake/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$PWD/.cache/ccache}"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTAVO_BUILD_TESTS=OFF -DTAVO_BUILD_BENCH=OFF
cmake --build build-release --target Tavo -j "$(nproc)"

program="$PWD/build-release/bin/Tavo"
# The data root the program uses when no setting names another one: AFA/ beside the program,
# or in the user's data folder when the program's folder is not writable. An installation
# creates it; a first start then opens an empty client master there.
progdir="$(dirname "$program")"
if [ -w "$progdir" ]; then
    dataroot="$progdir/AFA"
else
    dataroot="${XDG_DATA_HOME:-$HOME/.local/share}/OrvoDATA/Tavo/AFA"
fi
if [ ! -d "$dataroot" ]; then
    mkdir -p "$dataroot"
    echo "Data folder created: $dataroot"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Tavo is built ($program), but there is no display (DISPLAY and WAYLAND_DISPLAY are empty)." >&2
    echo "Start it on a virtual display with:  xvfb-run -a ./run.sh" >&2
    exit 1
fi
exec "$program"
