#!/usr/bin/env bash
# Fresh Debian 12 as root: installs what is missing, builds, starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
exec ./build/app/TallerKert "$@"
