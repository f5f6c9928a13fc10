#!/usr/bin/env bash
# Runs tests/a11y/atspi_check.py against the real program on a virtual X
# display: ./atspi_check.sh path/to/clavora
# Exit 77 (CTest's skip) when a program the check needs is not installed.
set -u
CLAVORA="${1:?path to the clavora executable}"
HERE="$(cd "$(dirname "$0")" && pwd)"

skip() { echo "atspi_check: SKIP: $1 is missing (scripts/install-deps.sh installs it)"; exit 77; }
for tool in Xvfb dbus-daemon xdotool timeout; do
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
XVFB_PID=
finish() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  rm -rf "$WORK"
}
trap finish EXIT
trap 'exit 143' INT TERM
mkdir -p "$WORK/home" "$WORK/config" "$WORK/data" "$WORK/runtime"
chmod 700 "$WORK/runtime"

# The X server picks a free display itself and writes its number to fd 3 once
# it accepts clients. Through a pipe, the read below returns as soon as it is
# written, or at once with nothing when the server dies first (the pipe's
# writer goes away), at worst after a minute: no display number guessed, no
# polling, no xauth.
mkfifo "$WORK/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
display=
read -r -t 60 display <"$WORK/display"
case "$display" in
  ''|*[!0-9]*)
    echo "atspi_check: the X server did not start" >&2
    cat "$WORK/xvfb.log" >&2
    exit 1 ;;
esac

# The check starts the session bus, the accessibility bus and the program, and
# ends them by their process ids; `timeout` ends the check itself (it takes
# some 20 s alone, minutes on a machine loaded many times over).
HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/runtime" \
  LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE= DISPLAY=":$display" \
  timeout -k 5 420 /usr/bin/python3 "$HERE/atspi_check.py" "$CLAVORA"
status=$?
# A failure says whether the X server was still there, and what it said.
if [ "$status" -ne 0 ]; then
  if kill -0 "$XVFB_PID" 2>/dev/null; then
    echo "atspi_check: the X server on :$display is still running"
  else
    echo "atspi_check: the X server on :$display is gone"
  fi
  cat "$WORK/xvfb.log"
fi
exit "$status"
