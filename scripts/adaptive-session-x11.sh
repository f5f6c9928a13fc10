#!/usr/bin/env bash
# An adaptive session typed into the real program under Xvfb by a learner who
# hits about 4 % wrong keys (scripts/adaptive_session_x11.py): each text read
# from the screen through the accessibility bus, typed with xdotool on the
# French X layout, then the course stored and shown compared with the start.
#   scripts/adaptive-session-x11.sh [texts] [build-dir]     (default: 20 texts, build/default)
# ERROR_RATE, KEY_DELAY_MS, SEED and SHOT change the learner and the screenshot.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TEXTS="${1:-20}"
BUILD="$(cd "${2:-$ROOT/build/default}" && pwd)"
"$ROOT/scripts/install-deps.sh" x11-xkb-utils imagemagick python3-xlib python3-pyatspi at-spi2-core dbus-x11 xvfb xauth xdotool
cmake --build "$BUILD" --target clavora --parallel 2 >/dev/null
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT INT TERM
mkdir -p "$WORK/home"
# -noreset: the server keeps setxkbmap's layout when its last client leaves.
HOME="$WORK/home" LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE= \
  xvfb-run -a -s "-noreset -screen 0 1366x768x24 -nolisten tcp" \
  /usr/bin/python3 "$ROOT/scripts/adaptive_session_x11.py" "$BUILD/clavora" "$TEXTS"
