#!/bin/sh
# Runs tests/a11y/atspi_check.py against the real program on a virtual X
# display: ./atspi_check.sh path/to/clavora
# Exit 77 (CTest's skip) when a program the check needs is not installed.
set -u
CLAVORA="${1:?path to the clavora executable}"
HERE="$(cd "$(dirname "$0")" && pwd)"

skip() { echo "atspi_check: SKIP: $1 is missing (scripts/install-deps.sh installs it)"; exit 77; }
for tool in xvfb-run Xvfb dbus-launch xdotool; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "/usr/libexec/at-spi-bus-launcher (at-spi2-core)"
[ -x /usr/bin/python3 ] || skip "/usr/bin/python3"
/usr/bin/python3 -c "import pyatspi" >/dev/null 2>&1 || skip "pyatspi (python3-pyatspi)"
[ -x "$CLAVORA" ] || { echo "atspi_check: no program at $CLAVORA" >&2; exit 1; }

# A sanitizer build of the program runs under X here: libxkbcommon-x11 trips
# a strict string check that is not ours (see asan.supp).
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:suppressions=$HERE/asan.supp"
fi

# A fresh home: nothing of the learner's, nothing left behind.
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT INT TERM
mkdir -p "$WORK/home" "$WORK/config" "$WORK/data" "$WORK/runtime"
chmod 700 "$WORK/runtime"

# xvfb-run gives the display and ends the X server with the check; the check
# ends everything else it starts, and `timeout` ends the check itself.
# The display number starts from this process's own, so that two X servers
# started at once do not both take :99; a display that still goes away under
# a loaded machine gets one more try.
for attempt in 1 2; do
  HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/runtime" \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE= \
    timeout -k 5 150 xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1366x768x24 -nolisten tcp" \
    /usr/bin/python3 "$HERE/atspi_check.py" "$CLAVORA" >"$WORK/out" 2>&1
  status=$?
  cat "$WORK/out"
  [ "$status" -ne 0 ] && [ "$attempt" = 1 ] && grep -q "could not connect to display" "$WORK/out" || exit "$status"
  echo "atspi_check: the X display went away; once more"
done
