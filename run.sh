#!/usr/bin/env bash
# Installs what is missing, builds Clavora and starts it.
# The program is built as ./test.sh builds it (preset "default", build/default:
# optimised, no debug information, the libraries in batches of files), so
# either command reuses what the other compiled; here only the program itself.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --parallel "$(nproc)" --target clavora
exec ./build/default/clavora "$@"
