#!/usr/bin/env bash
# Builds the page screenshotter and renders every page of the main window to PNG
# files, headless (offscreen platform, temporary HOME).
# Usage: scripts/screenshots.sh [output-folder]    (default: ./screenshots)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${CLAVORA_BUILD_DIR:-$ROOT/build}"
OUT="${1:-screenshots}"

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target screenshots clavora_data -j"$(nproc)"
mkdir -p "$OUT"
QT_QPA_PLATFORM=offscreen "$BUILD/screenshots" "$OUT"
