#!/usr/bin/env bash
# Renders the hicolor PNGs from tallerkert.svg (needs rsvg-convert from librsvg2-bin). The PNGs are
# committed, so a build does not need this script; run it after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")"
for s in 16 22 24 32 48 64 128 256; do
    mkdir -p "${s}x${s}"
    rsvg-convert -w "$s" -h "$s" tallerkert.svg -o "${s}x${s}/tallerkert.png"
done
