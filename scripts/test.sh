#!/usr/bin/env bash
# Fresh Debian 12 as root: installs what is missing, builds, runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# The PostgreSQL rows must run here: a server that does not start is a failure, not a skip.
export TK_PG_KELL=1
cd build
# tst_csomag also installs into a temporary root, validates the desktop, metainfo and manual pages and
# builds the Debian package (tests/csomag.sh).
ctest --output-on-failure -j"$(nproc)"
