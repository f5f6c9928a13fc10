#!/usr/bin/env bash
# Installs what is missing, builds Clavora and starts it.
# The program is built as ./test.sh builds it (preset "default", build/default:
# optimised, no debug information, the libraries in batches of files), so
# either command reuses what the other compiled; here only the program itself.
set -euo pipefail
cd "$(dirname "$0")"
# Only the packages the program needs: the test tools come with ./test.sh.
./scripts/install-deps.sh --run
# A first build has nothing to take from the compiler cache, and filling it
# costs time (see test.sh): the first window comes sooner without it.
if [ ! -e build/default/CMakeCache.txt ]; then
  export CCACHE_DISABLE=1
fi
cmake --preset default >/dev/null
cmake --build --preset default --parallel "$(nproc)" --target clavora
exec ./build/default/clavora "$@"
