#!/usr/bin/env bash
# Installs what is missing, builds Clavora with its tests and runs every test headless.
# The build is the program's own (preset "default", build/default: optimised, no
# debug information, the two libraries compiled in batches of files), shared
# with ./run.sh. The file-by-file build with line tables is the "dev" preset.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# A fresh CI machine has an empty compiler cache: filling it only costs time
# (about 60 % more per file with the precompiled headers), so CI builds without it.
if [ "${CI:-}" = true ]; then
  export CCACHE_DISABLE=1
fi
cmake --preset default >/dev/null
cmake --build --preset default --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Most tests wait on timers and the event loop, so twice as many run at once as there are cores.
# No test found (a build configured without GoogleTest) is a failure, not a pass.
ctest --preset default --output-on-failure --no-tests=error --parallel "$(( $(nproc) * 2 ))"
