#!/usr/bin/env bash
# Types lessons of the course the lessons page offers first (the one made for
# the keyboard in use, in the interface language) into the real program as a
# learner on a national keyboard would: a fresh Xvfb display set to an X
# keyboard layout with setxkbmap, Clavora started in a fresh HOME under a
# locale, real X key events from xdotool, dead keys for the letters the layout
# composes. After each lesson it reads the session the program stored and
# prints its figures; at the end it saves a screenshot.
#
# Usage: scripts/type-lesson-x11.sh <xkb layout> <locale> <lesson number or first-last> [build-dir]
#   e.g. scripts/type-lesson-x11.sh de de_DE.UTF-8 1
#        scripts/type-lesson-x11.sh fr fr_FR.UTF-8 1-3
#        XKB_VARIANT=bepo scripts/type-lesson-x11.sh fr fr_FR.UTF-8 1-2
#        XKB_VARIANT=dvorak scripts/type-lesson-x11.sh us en_US.UTF-8 1-2
# Exit status 0 when every session is stored with 0 errors.
# The screenshot goes to $SHOT (default /tmp/clavora-<layout>-<lessons>.png).
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
XKB_LAYOUT="${1:?xkb layout}"
LOCALE="${2:?locale}"
LESSONS="${3:?lesson number}"
BUILD="${4:-$ROOT/build/default}"
XKB_VARIANT="${XKB_VARIANT:-}"
SHOT="${SHOT:-/tmp/clavora-$XKB_LAYOUT${XKB_VARIANT:+-$XKB_VARIANT}-$LESSONS.png}"
FIRST="${LESSONS%-*}"
LAST="${LESSONS#*-}"
KEY_DELAY_MS="${KEY_DELAY_MS:-40}"

"$ROOT/scripts/install-deps.sh" x11-xkb-utils imagemagick sqlite3 python3 python3-xlib
cmake --build "$BUILD" --target clavora --parallel 2 >/dev/null

WORK="$(mktemp -d)"
# -noreset: without it the server resets its keymap to the default each time
# its last client leaves, so setxkbmap's layout would be gone before Clavora
# connects.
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
setxkbmap "$XKB_LAYOUT" ${XKB_VARIANT:+-variant "$XKB_VARIANT"}
setxkbmap -query | grep -q "^layout: *$XKB_LAYOUT\$" || { echo "type-lesson: setxkbmap $XKB_LAYOUT did not take" >&2; exit 1; }

HOME_DIR="$WORK/home"
mkdir -p "$HOME_DIR"
(cd "$HOME_DIR" && HOME="$HOME_DIR" LANG="$LOCALE" LC_ALL="$LOCALE" LANGUAGE= QT_QPA_PLATFORM=xcb \
  exec "$BUILD/clavora" >"$WORK/clavora.log" 2>&1) &
CLAV_PID=$!
for _ in $(seq 200); do
  WID=$(xdotool search --onlyvisible --name '^Clavora$' 2>/dev/null | head -1) && [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "${WID:-}" ] || { echo "type-lesson: no Clavora window" >&2; cat "$WORK/clavora.log" >&2; exit 1; }
xdotool windowmove "$WID" 0 0 windowsize "$WID" 1366 768
sleep 1.5

DATA="$HOME_DIR/.local/share/Clavora"
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.6; }
sessions() { sqlite3 "$DATA/data/progress.db" "SELECT count(*) FROM sessions" 2>/dev/null || echo 0; }

# Sidebar "Lessons" once: the course offered first (the interface language's,
# made for the keyboard layout the program took from the X layout) is written
# into a folder of its own, "<language>-<layout>", the only one in a fresh HOME.
click 90 207
LANGUAGE_CODE="${LOCALE%%_*}"
for _ in $(seq 100); do
  LESSON_DIR=$(ls -d "$DATA/lessons/$LANGUAGE_CODE"-*/ 2>/dev/null | head -1)
  [ -n "$LESSON_DIR" ] && [ -n "$(ls "$LESSON_DIR" 2>/dev/null)" ] && break
  sleep 0.1
done
[ -n "$LESSON_DIR" ] || { echo "type-lesson: no course folder in $DATA/lessons" >&2; exit 1; }
LESSON_DIR="${LESSON_DIR%/}"
echo "course: $(basename "$LESSON_DIR")"

for LESSON in $(seq "$FIRST" "$LAST"); do
# The lesson's row, its start button, then the text (which takes the keyboard
# focus) — at the places the 1366x768 window shows them.
click 350 $((160 + (LESSON - 1) * 20))
click 380 699
click 900 260

FILE=$(ls "$LESSON_DIR"/*.txt | sort | sed -n "${LESSON}p")
[ -n "$FILE" ] || { echo "type-lesson: no lesson $LESSON in $LESSON_DIR" >&2; exit 1; }
echo "lesson file: ${FILE#"$DATA"/}"

# The lesson's text as the exercise shows it: what follows the header lines
# (those starting with '#'), every run of spaces and line ends made one space.
TEXT_FILE="$WORK/text"
/usr/bin/python3 - "$FILE" >"$TEXT_FILE" <<'EOF'
import sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
while lines and lines[0].startswith("#"):
    lines.pop(0)
print(" ".join("\n".join(lines).split()), end="")
EOF

# Turns the text into xdotool key names: a keysym the current layout has is
# pressed as it is (xdotool finds its key and level), a letter the layout only
# reaches through a dead key is typed as the dead key and then the base letter.
/usr/bin/python3 - "$TEXT_FILE" >"$WORK/keys" <<'EOF'
import sys, unicodedata
from Xlib import display, XK
XK.load_keysym_group("xkb")  # the dead keys' names
d = display.Display()
first = d.display.info.min_keycode
count = d.display.info.max_keycode - first + 1
present = {s for row in d.get_keyboard_mapping(first, count) for s in row if s}
DEAD = {"\u0301": "dead_acute", "\u0300": "dead_grave", "\u0302": "dead_circumflex",
        "\u0308": "dead_diaeresis", "\u0303": "dead_tilde", "\u0327": "dead_cedilla"}
NAMES = {" ": "space"}
LEGACY = {"€": 0x20ac, "„": 0xafe, "“": 0xad2, "”": 0xad3, "‚": 0xafd, "‘": 0xad0, "’": 0xad1,
          "–": 0xaaa, "—": 0xaa9, "…": 0xaae, "·": 0xb7, "ĳ": 0x1000133, "œ": 0x13bd, "Œ": 0x13bc}
KEYSYM_NAMES = {getattr(XK, n): n[3:] for n in dir(XK) if n.startswith("XK_")}
def keysym_name(ch):
    if ch in NAMES:
        return NAMES[ch]
    cp = ord(ch)
    if cp < 0x100:
        return cp
    legacy = LEGACY.get(ch)  # keysyms older than Unicode's
    return legacy if legacy in present else 0x1000000 + cp
out = []
for ch in open(sys.argv[1], encoding="utf-8").read():
    ks = keysym_name(ch)
    if isinstance(ks, str):
        out.append(ks); continue
    if ks in present:
        out.append(KEYSYM_NAMES.get(ks, "0x%x" % ks))
        continue
    base, *marks = unicodedata.normalize("NFD", ch)
    if len(marks) == 1 and marks[0] in DEAD and XK.string_to_keysym(DEAD[marks[0]]) in present:
        out += [DEAD[marks[0]], KEYSYM_NAMES[ord(base)]]
        continue
    sys.exit("not typeable on this layout: %r" % ch)
print("\n".join(out))
EOF
echo "keys: $(wc -l <"$WORK/keys") for $(wc -m <"$TEXT_FILE") characters, $(grep -c "^dead_" "$WORK/keys" || true) of them dead keys"

BEFORE=$(sessions)
xargs -a "$WORK/keys" -d '\n' xdotool key --delay "$KEY_DELAY_MS"
# The session is stored on the last key; wait for it (10 s at most).
for _ in $(seq 100); do [ "$(sessions)" -gt "$BEFORE" ] && break; sleep 0.1; done
sqlite3 -header -column "$DATA/data/progress.db" \
  "SELECT lesson_file, cpm, accuracy, errors, duration_seconds, keyboard_layout FROM sessions ORDER BY id DESC LIMIT 1" \
  | tee "$WORK/session"
[ "$(sessions)" -gt "$BEFORE" ] || { echo "type-lesson: no session stored" >&2; cat "$WORK/clavora.log" >&2; exit 1; }
ERRORS=$(sqlite3 "$DATA/data/progress.db" "SELECT errors FROM sessions ORDER BY id DESC LIMIT 1")
[ "$ERRORS" = 0 ] || { echo "type-lesson: $ERRORS error(s)" >&2; exit 1; }
echo "type-lesson: lesson $LESSON stored with 0 errors"
STORED=$(sqlite3 "$DATA/data/progress.db" "SELECT lesson_file FROM sessions ORDER BY id DESC LIMIT 1")
[ "$STORED" = "$(basename "$FILE")" ] || { echo "type-lesson: stored as $STORED, not $(basename "$FILE")" >&2; exit 1; }
# A clean lesson brings the congratulation overlay 0.4 s after its last key;
# a key closes it (and types nothing).
sleep 1.2
xdotool key Escape
sleep 0.6
done
# The lessons page with the marks of the lessons typed.
import -window root "$SHOT"
echo "screenshot: $SHOT"
echo "type-lesson: lessons $FIRST to $LAST stored with 0 errors"
