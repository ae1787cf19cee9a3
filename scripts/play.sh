#!/usr/bin/env bash
# Installs what is missing, builds, and plays: a window when a display is there, else headless autoplay.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
exec build/app/hoopstack "$@"
