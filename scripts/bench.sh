#!/usr/bin/env bash
# Builds and runs the benchmarks (generated data under build/benchdata, never committed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
for b in build/bench/bench_*; do
    if [ -f "$b" ] && [ -x "$b" ]; then "$b" "$@"; fi
done
