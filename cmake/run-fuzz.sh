#!/usr/bin/env bash
# Runs one libFuzzer target for a few seconds on a copy of its seed corpus.
# Exit 77 (skipped) when the fuzz build is not there (no clang).
set -euo pipefail
binary="$1"; corpus="$2"; seconds="$3"
[ -x "$binary" ] || { echo "fuzz target $binary not built (clang missing)"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$corpus"/. "$work"/ 2>/dev/null || true
cd "$work"
"$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$work"
