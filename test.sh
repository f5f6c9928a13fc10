#!/usr/bin/env bash
# Installs what is missing, builds Clavora with its tests and runs every test headless.
# The test build (preset "test", build/test) is optimised lightly, has no debug
# information and compiles the two libraries in batches of files (unity build):
# it compiles much faster than the program's own build.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# A fresh CI machine has an empty compiler cache: filling it only costs time
# (about 60 % more per file with the precompiled headers), so CI builds without it.
if [ "${CI:-}" = true ]; then
  export CCACHE_DISABLE=1
fi
cmake --preset test >/dev/null
cmake --build --preset test --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Most tests wait on timers and the event loop, so twice as many run at once as there are cores.
ctest --preset test --output-on-failure --parallel "$(( $(nproc) * 2 ))"
