#!/usr/bin/env bash
# Extracts the interface texts of src/ into locale/clavora.pot and merges the
# template into the nine catalogues (new texts arrive untranslated, texts that
# left the code become obsolete entries). Runs the CMake target clavora_pot.
#   scripts/update-translations.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target clavora_pot
for po in "$root"/locale/*/LC_MESSAGES/clavora.po; do
  code="$(basename "$(dirname "$(dirname "$po")")")"
  printf '%s: ' "$code"
  msgfmt --check --statistics -o /dev/null "$po"
done
