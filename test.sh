#!/usr/bin/env bash
# Installs what is missing, builds Clavora with its tests and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --preset default --output-on-failure --parallel "$(nproc)"
