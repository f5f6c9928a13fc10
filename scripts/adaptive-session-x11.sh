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
"$ROOT/scripts/install-deps.sh" x11-xkb-utils imagemagick python3-xlib python3-pyatspi at-spi2-core dbus-x11 xvfb xdotool
cmake --build "$BUILD" --target clavora --parallel 2 >/dev/null
WORK="$(mktemp -d)"
XVFB_PID=
cleanup() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM
mkdir -p "$WORK/home"
# The server picks a free display and writes its number once it accepts
# clients. -noreset: it keeps setxkbmap's layout when its last client leaves.
mkfifo "$WORK/display"
Xvfb -displayfd 3 -noreset -screen 0 1366x768x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
read -r -t 60 display_number <"$WORK/display" || { echo "adaptive-session: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$display_number" HOME="$WORK/home" LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE= \
  /usr/bin/python3 "$ROOT/scripts/adaptive_session_x11.py" "$BUILD/clavora" "$TEXTS"
