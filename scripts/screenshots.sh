#!/usr/bin/env bash
# Builds the page screenshotter and renders every page of the main window to PNG
# files, headless (offscreen platform, temporary HOME).
# Usage: scripts/screenshots.sh [output-folder]    (default: ./screenshots)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${1:-screenshots}"

cd "$ROOT"
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target screenshots clavora_data clavora_translations --parallel "$(nproc)"
mkdir -p "$OUT"
QT_QPA_PLATFORM=offscreen ./build/default/screenshots "$OUT"
