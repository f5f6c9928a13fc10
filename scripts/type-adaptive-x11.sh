#!/usr/bin/env bash
# Types the first text of the adaptive training into the real program as a
# learner would: a fresh Xvfb display set to an X keyboard layout with
# setxkbmap, Clavora started in a fresh HOME under a locale with a known seed
# (CLAVORA_ADAPTIVE_SEED), the page opened from the sidebar, the text typed to
# its end with real X key events from xdotool. Then it reads the session and
# the course the program stored, and saves a screenshot.
#
# Usage: scripts/type-adaptive-x11.sh [xkb layout] [locale] [build-dir]
#   e.g. scripts/type-adaptive-x11.sh fr fr_FR.UTF-8
#        scripts/type-adaptive-x11.sh de de_DE.UTF-8
# Exit status 0 when the session is stored with 0 errors and the course updated.
# The screenshot goes to $SHOT (default /tmp/clavora-adaptive-<layout>.png).
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
XKB_LAYOUT="${1:-fr}"
LOCALE="${2:-fr_FR.UTF-8}"
BUILD="${3:-$ROOT/build/default}"
SHOT="${SHOT:-/tmp/clavora-adaptive-$XKB_LAYOUT.png}"
KEY_DELAY_MS="${KEY_DELAY_MS:-60}"
SEED="${SEED:-7}"

"$ROOT/scripts/install-deps.sh" x11-xkb-utils imagemagick sqlite3 python3 python3-xlib
cmake --build "$BUILD" --target clavora adaptive_text --parallel 2 >/dev/null

WORK="$(mktemp -d)"
# -noreset: the server keeps setxkbmap's layout when its last client leaves.
# The server writes its display number to fd 3 once it accepts clients: read
# through a pipe, the number comes the moment it is ready.
mkfifo "$WORK/display"
Xvfb -displayfd 3 -noreset -screen 0 1366x768x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
CLAV_PID=
cleanup() {
  [ -n "$CLAV_PID" ] && kill "$CLAV_PID" 2>/dev/null
  kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
read -r -t 60 display_number <"$WORK/display" || { echo "$(basename "$0"): Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display_number"
setxkbmap "$XKB_LAYOUT"
setxkbmap -query | grep -q "^layout: *$XKB_LAYOUT\$" || { echo "type-adaptive: setxkbmap $XKB_LAYOUT did not take" >&2; exit 1; }

HOME_DIR="$WORK/home"
mkdir -p "$HOME_DIR"
(cd "$HOME_DIR" && HOME="$HOME_DIR" LANG="$LOCALE" LC_ALL="$LOCALE" LANGUAGE= QT_QPA_PLATFORM=xcb \
  CLAVORA_ADAPTIVE_SEED="$SEED" exec "$BUILD/clavora" >"$WORK/clavora.log" 2>&1) &
CLAV_PID=$!
for _ in $(seq 200); do
  WID=$(xdotool search --onlyvisible --name '^Clavora$' 2>/dev/null | head -1) && [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "${WID:-}" ] || { echo "type-adaptive: no Clavora window" >&2; cat "$WORK/clavora.log" >&2; exit 1; }
xdotool windowmove "$WID" 0 0 windowsize "$WID" 1366 768
sleep 1.5

# The sidebar's fourth button, then the text (which takes the keyboard focus),
# at the places the 1366x768 window shows them.
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.6; }
click 90 285
click 800 200

DATA="$HOME_DIR/.local/share/Clavora"
# The layout the program chose from the X keyboard at its first start (its
# settings are written only at the first change); LAYOUT_NAME names another.
case "$XKB_LAYOUT" in
  fr) DEFAULT_LAYOUT=AZERTY ;;
  be) DEFAULT_LAYOUT=AZERTY-BE ;;
  de | at) DEFAULT_LAYOUT=QWERTZ ;;
  ch) DEFAULT_LAYOUT=QWERTZ-CH-DE ;;
  es) DEFAULT_LAYOUT=QWERTY-ES ;;
  it) DEFAULT_LAYOUT=QWERTY-IT ;;
  pt) DEFAULT_LAYOUT=QWERTY-PT ;;
  gb) DEFAULT_LAYOUT=QWERTY-UK ;;
  *) DEFAULT_LAYOUT=QWERTY ;;
esac
LAYOUT="${LAYOUT_NAME:-$DEFAULT_LAYOUT}"
LANGUAGE_CODE="${LOCALE%%_*}"
echo "layout: $LAYOUT, language: $LANGUAGE_CODE, seed: $SEED"
TEXT_FILE="$WORK/text"
"$BUILD/adaptive_text" "$LANGUAGE_CODE" "$LAYOUT" "$SEED" >"$TEXT_FILE"
echo "text: $(cat "$TEXT_FILE")"

# The text as xdotool key names: only characters the current X layout has on a key.
/usr/bin/python3 - "$TEXT_FILE" >"$WORK/keys" <<'PY'
import sys
from Xlib import display, XK
d = display.Display()
first = d.display.info.min_keycode
count = d.display.info.max_keycode - first + 1
present = {s for row in d.get_keyboard_mapping(first, count) for s in row if s}
KEYSYM_NAMES = {getattr(XK, n): n[3:] for n in dir(XK) if n.startswith("XK_")}
out = []
for ch in open(sys.argv[1], encoding="utf-8").read():
    if ch == " ":
        out.append("space"); continue
    ks = ord(ch) if ord(ch) < 0x100 else 0x1000000 + ord(ch)
    if ks not in present:
        sys.exit("not typeable on this layout: %r" % ch)
    out.append(KEYSYM_NAMES.get(ks, "0x%x" % ks))
print("\n".join(out))
PY
echo "keys: $(wc -l <"$WORK/keys")"
xargs -a "$WORK/keys" -d '\n' xdotool key --delay "$KEY_DELAY_MS"
# The result panel and the course are written at the last key.
sleep 1.5
import -window root "$SHOT"
echo "screenshot: $SHOT"

DB="$DATA/data/progress.db"
sqlite3 -header -column "$DB" \
  "SELECT lesson_name, cpm, accuracy, errors, chars_typed, keyboard_layout FROM sessions ORDER BY id DESC LIMIT 1" \
  | tee "$WORK/session"
grep -q "Entraînement adaptatif" "$WORK/session" || { echo "type-adaptive: no session stored" >&2; cat "$WORK/clavora.log" >&2; exit 1; }
KEYS=$(sqlite3 "$DB" "SELECT COUNT(*) FROM adaptive_course_keys")
LETTERS=$(sqlite3 "$DB" "SELECT letters FROM adaptive_courses")
[ "$KEYS" -gt 0 ] || { echo "type-adaptive: the course was not updated" >&2; exit 1; }
ERRORS=$(sqlite3 "$DB" "SELECT errors FROM sessions ORDER BY id DESC LIMIT 1")
[ "$ERRORS" = 0 ] || { echo "type-adaptive: $ERRORS error(s): the program showed another text" >&2; exit 1; }
echo "type-adaptive: session stored; course: $KEYS keys followed, letters \"$LETTERS\""
