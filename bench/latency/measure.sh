#!/usr/bin/env bash
# Key-to-pixel latency of Clavora's free page beside a bare Qt text field, in the
# same Xvfb session.
#
# Each key is sent through XTest (bench/latency/keylat.cpp) and timed from the
# press until a pixel of the text area changes: Clavora's exercise canvas, and
# the same-sized corner of a bare QPlainTextEdit (bench/latency/bare_field.cpp)
# where its text starts. Two texts: the free page's own short text, and a text of
# 10,000 characters pasted through the page's "Coller mon texte" button (the
# clipboard is filled with xclip); the bare field gets the same texts.
# Keys are GAP_MS apart (default 250), so the key flash of the previous key has
# ended. A run of ROUNDS rounds starts each program afresh in every round.
#
# Then the game's field while a Cascade game runs (see below).
#
# Then a burst: a 300-character text typed with `xdotool type --delay 5` must
# come out without an error line on the console and with the text finished,
# which it cannot be when a key is lost, doubled or reordered. Then the CPU time
# Clavora spends over 5 idle seconds after the burst.
#
# Clavora runs in a temporary HOME whose config.json sets distinctive exercise
# colours (so the harness can find the text area on screen) and nothing else.
#
# With KEY_SOUND=on, config.json also turns the key sound on, and a PulseAudio
# server of the run's own (a null sink, in the temporary folder) plays the
# sounds; parec records the sink, and the run ends with how many key sounds it
# heard. Compare with a run without it.
#
# Then the silence: CPU time over a pause without keys, and the latency of the
# key that ends it (see measure_quiet below).
#
# With SCHOOL=on, every Clavora of the run is a school machine's: a PostgreSQL
# server of the run's own, CLAVORA_SERVER set, the learner signing in before
# the free page is opened; the figures compare with a run without it.
#
# Usage: [GAP_MS=250] [KEY_SOUND=on] [SCHOOL=on] [QUIET_ONLY=yes] [SKIP_BUILD=yes] bench/latency/measure.sh [build-dir] [rounds] [keys per text]
#        (defaults: build/default, 3, 60); CLAVORA=path measures another build.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${1:-$ROOT/build/default}"
ROUNDS="${2:-3}"
KEYS="${3:-60}"
GAP_MS="${GAP_MS:-250}"
KEY_SOUND="${KEY_SOUND:-off}"
SCHOOL="${SCHOOL:-off}"

"$ROOT/scripts/install-deps.sh" libx11-dev libxext-dev libxtst-dev xclip
mkdir -p "$BUILD"
BUILD="$(cd "$BUILD" && pwd)"
# SKIP_BUILD=yes measures the programs as they are in the folder (say, copies
# of two builds to compare while another build runs in the build tree).
if [ "${SKIP_BUILD:-}" != yes ]; then
  # keylat is configured only when the X11 headers are present: configure
  # again, in case they arrived with this run.
  if [ -f "$BUILD/CMakeCache.txt" ]; then
    cmake "$BUILD" >/dev/null
  else
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$BUILD" --target clavora clavora-admin bare_field keylat --parallel 2 >/dev/null
fi

CLAVORA="${CLAVORA:-$BUILD/clavora}"   # CLAVORA=... measures another build of it
BARE="$BUILD/bench/bare_field"
KEYLAT="$BUILD/bench/keylat"

# Exercise colours found nowhere else on the page.
EX_BG="0b2239"
EX_CURSOR="41f0e7"
EX_PENDING="a3a9c7"
SURFACE2="0f3460"   # toolbar and home page buttons (palette "surface2")
ACCENT="22c55e"     # "Commencer les leçons" on the home page (palette "accent")

SCREEN_W=1920
SCREEN_H=1080
WORK="$(mktemp -d)"
# Xvfb picks a free display number itself and writes it to fd 3 once it
# accepts clients; read through a pipe, that is the moment it is ready (or
# the end of the pipe, when the server dies first).
mkfifo "$WORK/display"
Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  [ "$SCHOOL" = on ] && school_server_stop
  kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
read -r -t 60 display_number <"$WORK/display" || { echo "measure: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display_number"
export QT_QPA_PLATFORM=xcb

now_ms() { date +%s%3N; }
die() { echo "measure: $*" >&2; exit 1; }

# wait_for <seconds> <command...>: runs the command until it succeeds.
wait_for() {
  local deadline=$(( $(now_ms) + $1 * 1000 ))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# The key sound: a null-sink PulseAudio server for Clavora, recorded from its monitor.
CONFIG_EXTRA=""
if [ "$KEY_SOUND" = on ]; then
  mkdir -p "$WORK/pulse"
  XDG_RUNTIME_DIR="$WORK/pulse" HOME="$WORK/pulse" pulseaudio --daemonize=no -n --exit-idle-time=-1 \
    --use-pid-file=no --system=no --load="module-null-sink sink_name=clavora_bench norewinds=1" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$WORK/pulse/native" >"$WORK/pulse.log" 2>&1 &
  PIDS+=($!)
  export PULSE_SERVER="unix:$WORK/pulse/native"
  wait_for 10 pactl info || { cat "$WORK/pulse.log" >&2; die "no PulseAudio server"; }
  parec -d clavora_bench.monitor --raw --format=s16le --rate=8000 --channels=1 --latency-msec=50 >"$WORK/sink.raw" &
  PIDS+=($!)
  CONFIG_EXTRA=', "key_sound": true'
fi

SCHOOL_CONNINFO=""
if [ "$SCHOOL" = on ]; then
  # shellcheck source=../school/sign_in.sh
  . "$ROOT/bench/school/sign_in.sh"
  school_server_start "$WORK" "$BUILD" >/dev/null
fi
# Sounds heard so far: runs of loud samples (8 kHz) separated by 20 ms or more of silence.
sounds_heard() {
  od -An -v -t d2 -w2 "$WORK/sink.raw" | awk '
    { x = $1 < 0 ? -$1 : $1 }
    x > 300 { if (quiet >= 160 || n == 0) n++; quiet = 0; next }
    { quiet++ }
    END { print n + 0 }'
}

click() { xdotool mousemove "$1" "$2" click 1; }
has_colour() { [ "$("$KEYLAT" bbox "$1")" != none ]; }

# ---------------------------------------------------------------------------
# Texts

# The free page's own text, with its three accented letters typed as plain
# ones (they are not on the US layout of Xvfb; a wrong key redraws all the same).
SHORT_TEXT="La pratique reguliere est la cle du progres. Tapez ce texte pour commencer, ou collez votre propre contenu avec le bouton ci-dessous. Essayez de taper sans regarder le clavier !"
make_long_text() {
  awk -v n="$1" 'BEGIN {
    split("le clavier tape vite lettre phrase doigts rangee exercice, texte.", w, " ")
    s = ""; i = 0
    while (length(s) < n) { s = s w[i % 10 + 1] " "; i = i * 7 + 3 }
    printf "%s", substr(s, 1, n)
  }'
}
LONG_FILE="$WORK/long.txt"
make_long_text 10000 >"$LONG_FILE"
BURST_FILE="$WORK/burst.txt"
make_long_text 300 | sed 's/ *$//' >"$BURST_FILE"

# ---------------------------------------------------------------------------
# Programs

# Fills the clipboard with a file; the xclip process serves it until killed.
fill_clipboard() {
  xclip -selection clipboard -i -quiet "$1" >/dev/null 2>&1 &
  PIDS+=($!)
  CLIP_PID=$!
  sleep 0.2
}

# Starts Clavora on its free page; sets CLAV_PID, CANVAS (X Y W H), LOG.
start_clavora() {
  local home="$WORK/home.$1"
  mkdir -p "$home/.local/share/Clavora"
  cat >"$home/.local/share/Clavora/config.json" <<EOF
{"exercise_bg": "#$EX_BG", "exercise_cursor": "#$EX_CURSOR", "exercise_pending": "#$EX_PENDING"$CONFIG_EXTRA}
EOF
  LOG="$WORK/clavora.$1.log"
  if [ "$SCHOOL" = on ]; then
    (cd "$home" && HOME="$home" CLAVORA_SERVER="$SCHOOL_CONNINFO" exec "$CLAVORA" >"$LOG" 2>&1) &
  else
    (cd "$home" && HOME="$home" exec "$CLAVORA" >"$LOG" 2>&1) &
  fi
  CLAV_PID=$!
  PIDS+=("$CLAV_PID")
  wait_for 20 xdotool search --onlyvisible --name '^Clavora$' || { tail -20 "$LOG" >&2; die "no Clavora window"; }
  if [ "$SCHOOL" = on ]; then
    # The sign-in window first (its button has the accent colour too); the
    # main window takes its place.
    local sign_in
    sign_in=$(xdotool search --onlyvisible --name '^Clavora$' | head -1)
    school_sign_in "$sign_in"
    other_window() { xdotool search --onlyvisible --name '^Clavora$' | grep -vqx "$1"; }
    wait_for 30 other_window "$sign_in" || { tail -20 "$LOG" >&2; die "no main window after sign-in"; }
  fi
  # Home page: "Pratique libre" is the surface2 button right of the accent one.
  wait_for 10 has_colour "$ACCENT" || die "home page not drawn"
  sleep 0.5
  local start_btn free_btn
  start_btn=$("$KEYLAT" runs "$ACCENT" 240 0 $((SCREEN_W - 240)) "$SCREEN_H" 60 | head -1) \
    || die "no 'Commencer les leçons' button"
  read -r sx sy <<<"$start_btn"
  free_btn=$("$KEYLAT" runs "$SURFACE2" "$sx" "$sy" $((SCREEN_W - sx)) 120 60 4 | head -1) \
    || die "no 'Pratique libre' button"
  # shellcheck disable=SC2086
  click $free_btn
  wait_for 10 has_colour "$EX_CURSOR" || die "free page text not drawn"
  sleep 0.3
  read -r -a CANVAS <<<"$("$KEYLAT" bbox "$EX_BG")"
}

# Pastes a file into Clavora's free page through its paste button.
paste_into_clavora() {
  fill_clipboard "$1"
  local below=$((CANVAS[1] + CANVAS[3])) btn
  # The toolbar under the text area: restart, paste, full screen, cascade, ...
  btn=$("$KEYLAT" runs "$SURFACE2" "${CANVAS[0]}" "$below" "${CANVAS[2]}" 300 40 4 | sed -n 2p)
  [ -n "$btn" ] || die "no paste button"
  # shellcheck disable=SC2086
  click $btn
  sleep 1
  kill "$CLIP_PID" 2>/dev/null || true
  read -r -a CANVAS <<<"$("$KEYLAT" bbox "$EX_BG")"
}

# lower_half_count <RRGGBB> <X Y W H>: pixels of the colour in the region's lower half.
lower_half_count() {
  "$KEYLAT" count "$1" "$2" $(($3 + $5 / 2)) "$4" $(($5 / 2))
}

focus_clavora_text() {
  click $((CANVAS[0] + CANVAS[2] / 2)) $((CANVAS[1] + CANVAS[3] / 2))
  sleep 0.3
}

# Starts the bare field; sets BARE_PID and BARE_AT (X Y).
start_bare() {
  "$BARE" >"$WORK/bare.log" 2>&1 &
  BARE_PID=$!
  PIDS+=("$BARE_PID")
  wait_for 20 xdotool search --onlyvisible --name '^BareField$' \
    || { cat "$WORK/bare.log" >&2; die "no BareField window"; }
  sleep 0.5
  local win
  win=$(xdotool search --onlyvisible --name '^BareField$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$win")"
  BARE_AT=("$X" "$Y")
  click $((X + 200)) $((Y + 200))
  sleep 0.2
}

paste_into_bare() {
  fill_clipboard "$1"
  xdotool key ctrl+v
  sleep 1
  kill "$CLIP_PID" 2>/dev/null || true
  xdotool key ctrl+Home
  sleep 0.5
  [ "$(lower_half_count 000000 "${BARE_AT[@]}" "${CANVAS[2]}" "${CANVAS[3]}")" -gt 0 ] \
    || die "the pasted text is not in the bare field"
}

stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# ---------------------------------------------------------------------------
# Silence: the program rests while nobody types (with the key sound on, no open
# audio stream may keep it busy) and still answers the key that ends a pause at
# once. Five keys, then three times: the CPU ticks (1/100 s) of seconds 4 to 9
# of a 10-second silence, and the latency of the key that ends it.
# QUIET_ONLY=yes ends the run after this part.

measure_quiet() {
  start_clavora quiet
  focus_clavora_text
  "$KEYLAT" rounds "${CANVAS[@]}" "$GAP_MS" "${SHORT_TEXT:0:5}" >/dev/null
  local i kp t0 w0 ticks_seen="" wakeups_seen="" latencies="" heard_before
  # Wake-ups of all the program's threads (context switches): finer than CPU
  # ticks, and what an open audio stream costs even when it takes little CPU.
  wakeups() { cat /proc/"$CLAV_PID"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n + 0}'; }
  [ "$KEY_SOUND" = on ] && heard_before=$(sounds_heard)
  for i in 1 2 3; do
    "$KEYLAT" rounds "${CANVAS[@]}" 10000 "${SHORT_TEXT:$((4 + i)):1}" >"$WORK/quiet.$i" &
    kp=$!
    sleep 4
    t0=$(awk '{print $14 + $15}' "/proc/$CLAV_PID/stat")
    w0=$(wakeups)
    sleep 5
    ticks_seen+="$(( $(awk '{print $14 + $15}' "/proc/$CLAV_PID/stat") - t0 )) "
    wakeups_seen+="$(( $(wakeups) - w0 )) "
    wait "$kp"
    latencies+="$(awk '{printf "%.2f", $1 / 1000}' "$WORK/quiet.$i") "
  done
  stop "$CLAV_PID"
  echo "silence, key sound $KEY_SOUND: CPU ticks in seconds 4-9 of each 10 s pause: $ticks_seen"
  echo "silence, key sound $KEY_SOUND: thread wake-ups in seconds 4-9 of each 10 s pause: $wakeups_seen"
  echo "silence, key sound $KEY_SOUND: key-to-pixel of the key after each pause (ms): $latencies"
  if [ "$KEY_SOUND" = on ]; then
    # The sink's recording lags the keys by its buffer: let the last sound in.
    sleep 1
    echo "silence, key sound on: $(( $(sounds_heard) - heard_before )) sounds heard for the 3 keys after a pause"
  fi
}
measure_quiet
[ "${QUIET_ONLY:-}" = yes ] && exit 0

# ---------------------------------------------------------------------------
# Rounds

long_keys=$(head -c "$KEYS" "$LONG_FILE")
short_keys=${SHORT_TEXT:0:$KEYS}
for r in $(seq "$ROUNDS"); do
  for text in short long; do
    keys=$short_keys
    [ "$text" = long ] && keys=$long_keys

    start_clavora "$r.$text"
    if [ "$text" = long ]; then
      paste_into_clavora "$LONG_FILE"
      # The short text fills two lines; the long one reaches the lower half.
      [ "$(lower_half_count "$EX_PENDING" "${CANVAS[@]}")" -gt 0 ] || die "the long text is not on the free page"
    fi
    focus_clavora_text
    "$KEYLAT" rounds "${CANVAS[@]}" "$GAP_MS" "$keys" >"$WORK/r$r.clavora.$text"
    stop "$CLAV_PID"

    start_bare
    [ "$text" = long ] && paste_into_bare "$LONG_FILE"
    "$KEYLAT" rounds "${BARE_AT[0]}" "${BARE_AT[1]}" "${CANVAS[2]}" "${CANVAS[3]}" "$GAP_MS" "$keys" \
      >"$WORK/r$r.bare.$text"
    stop "$BARE_PID"
    echo "round $r $text: done (region ${CANVAS[2]}x${CANVAS[3]})" >&2
  done
done

# ---------------------------------------------------------------------------
# Figures

if [ "$KEY_SOUND" = on ]; then
  grep -h '^\[son\]' "$WORK"/clavora.*.log && die "the key sound went silent"
  echo "key sound: on, $(sounds_heard) sounds heard on the null sink"
fi

# stats <files...>: "n median p90 max lost" in milliseconds over the pooled samples
# (lost: keys after which nothing changed within 1 s).
stats() {
  cat "$@" | sort -n | awk '
    $1 < 0 { lost++; next }
    { a[++n] = $1 / 1000 }
    END {
      if (n == 0) { print "0 - - - " lost + 0; exit }
      k = int(n * 0.9); if (k < n * 0.9) k++; if (k < 1) k = 1   # nearest rank
      printf "%d %.2f %.2f %.2f %d\n", n, a[int((n + 1) / 2)], a[k], a[n], lost + 0
    }'
}

printf '\n%-8s %-7s %5s %9s %9s %9s %5s   %s\n' program text n "median" "p90" "max" lost "per-round medians (ms)"
for text in short long; do
  for prog in bare clavora; do
    read -r n med p90 max lost <<<"$(stats "$WORK"/r*."$prog"."$text")"
    per=""
    for r in $(seq "$ROUNDS"); do per+="$(stats "$WORK/r$r.$prog.$text" | awk '{print $2}') "; done
    printf '%-8s %-7s %5s %9s %9s %9s %5s   %s\n' "$prog" "$text" "$n" "$med" "$p90" "$max" "$lost" "$per"
    eval "MED_${prog}_${text}=$med"
  done
  awk -v c="$(eval echo "\$MED_clavora_$text")" -v b="$(eval echo "\$MED_bare_$text")" -v t="$text" \
    'BEGIN { printf "ratio clavora/bare median (%s): %.2f\n", t, c / b }'
done

# ---------------------------------------------------------------------------
# While a Cascade game runs: words fall and the canvas redraws at every tick, and
# the keys go to the game's field. Keys that match no falling word (w x q z: the
# first lesson's words have none) turn the field red for 150 ms; each key is timed to the
# first changed pixel of the field. The bare field's figures of the same run are
# the floor to compare with.

CASCADE_BG="0d1b2a"
measure_cascade() {
  start_clavora cascade
  local below=$((CANVAS[1] + CANVAS[3])) cascade_btn
  # The free page's toolbar: restart, paste, full screen, cascade, ...
  cascade_btn=$("$KEYLAT" runs "$SURFACE2" "${CANVAS[0]}" "$below" "${CANVAS[2]}" 300 40 4 | sed -n 4p)
  [ -n "$cascade_btn" ] || { echo "cascade: no Cascade button" >&2; return 1; }
  # shellcheck disable=SC2086
  click $cascade_btn
  wait_for 10 has_colour "$ACCENT" || { echo "cascade: no start button" >&2; return 1; }
  sleep 0.5
  # "Lancer !" is the widest accent run of the page (the chosen level's button,
  # also in the accent colour, is narrower).
  local start_btn
  start_btn=$("$KEYLAT" runs "$ACCENT" 240 0 $((SCREEN_W - 240)) "$SCREEN_H" 170 10 | head -1)
  [ -n "$start_btn" ] || { echo "cascade: no start button" >&2; return 1; }
  # shellcheck disable=SC2086
  click $start_btn
  sleep 1
  read -r -a GAME <<<"$("$KEYLAT" bbox "$CASCADE_BG")"
  [ "${#GAME[@]}" = 4 ] || { "$KEYLAT" dump "${CASCADE_DUMP:-/tmp/cascade_latency.ppm}"; echo "cascade: no game canvas (screen in ${CASCADE_DUMP:-/tmp/cascade_latency.ppm})" >&2; return 1; }
  # The field fills the 52 px bar at the window's foot (8 px margins), right of
  # the keyboard sign.
  local win
  win=$(xdotool search --onlyvisible --name '^Clavora$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$win")"
  local field=($((GAME[0] + 60)) $((Y + HEIGHT - 40)) $((GAME[2] - 80)) 24)
  local keys="wxqzwxqzwx"
  "$KEYLAT" rounds "${field[@]}" "$GAP_MS" "$keys$keys$keys$keys" >"$WORK/cascade.clavora"
  read -r n med p90 max lost <<<"$(stats "$WORK/cascade.clavora")"
  echo
  printf '%-8s %-7s %5s %9s %9s %9s %5s\n' clavora cascade "$n" "$med" "$p90" "$max" "$lost"
  awk -v c="$med" -v b="$MED_bare_short" 'BEGIN { printf "ratio clavora/bare median (cascade vs short): %.2f\n", c / b }'
}
measure_cascade || echo "cascade: not measured"
stop "$CLAV_PID"

# ---------------------------------------------------------------------------
# Burst

start_clavora burst
paste_into_clavora "$BURST_FILE"
focus_clavora_text
xdotool type --delay 5 -- "$(cat "$BURST_FILE")"
sleep 1
errors=$(grep -c '^ERR pos=' "$LOG" || true)
cursor_px=$("$KEYLAT" count "$EX_CURSOR" 0 0 "$SCREEN_W" "$SCREEN_H")
# Idle after typing: CPU ticks (utime + stime, 1/100 s) over 5 quiet seconds.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The congratulation overlay of the finished text closes after 5 s; idle starts then.
sleep 6
t0=$(ticks "$CLAV_PID")
sleep 5
idle=$(( $(ticks "$CLAV_PID") - t0 ))
stop "$CLAV_PID"
echo
echo "idle after typing: $idle CPU ticks in 5 s"
if [ "$errors" = 0 ] && [ "$cursor_px" = 0 ]; then
  echo "burst: $(wc -c <"$BURST_FILE") characters typed 5 ms apart: no error, text finished"
else
  echo "burst: FAILED: $errors error lines, text finished: $([ "$cursor_px" = 0 ] && echo yes || echo no)"
  grep '^ERR pos=' "$LOG" | head -5
  exit 1
fi
