#!/usr/bin/env bash
# Start-up figures of Clavora beside a bare Qt window and TIPP10 (a peer typing
# tutor, Debian package tipp10, also Qt), all on one Xvfb server, run by turns
# in each round so that a busier moment of the machine falls on all of them:
#   - time from process start to its window being mapped and visible (median of N
#     runs; Qt paints a window as soon as it is exposed, so this is the first paint
#     to within a frame),
#   - resident and proportional memory (VmRSS, Pss) 3 s after the window appeared,
#   - CPU ticks (utime + stime) used over the next 5 idle seconds.
# Each run gets a fresh HOME, so Clavora does its whole first start (application
# folder, built-in lessons, new database); Clavora is then started once more in
# the same HOME, as on any later day ("clavora-2"). TIPP10 also starts in a
# fresh HOME (its first start).
# With SCHOOL=on, Clavora is also started on a school machine ("school"): a
# PostgreSQL server of the run's own, CLAVORA_SERVER set; its start-up is the
# time to the sign-in window, then "sign-in ms" the time from the last key of
# the password to the main window (the server checks the password and the
# learner's history is pulled), and memory and idle CPU are those of the main
# window with the sender waiting.
# Usage: [SCHOOL=on] bench/startup/measure.sh [build-dir] [runs]   (defaults: ./build/default, 10)
#        PEER=none leaves TIPP10 out.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build/default}" && pwd)"
RUNS="${2:-10}"
PEER="${PEER:-tipp10}"
SCHOOL="${SCHOOL:-off}"
CLAVORA="$BUILD/clavora"
BARE="$BUILD/bench/bare_window"
if [ "$PEER" = tipp10 ]; then
  "$ROOT/scripts/install-deps.sh" tipp10
  TIPP10="$(command -v tipp10)"
fi
# The benchmarks are not part of the default build: build the two programs.
if [ -f "$BUILD/CMakeCache.txt" ]; then
  cmake --build "$BUILD" --target clavora clavora-admin bare_window --parallel 2 >/dev/null
fi
for exe in "$CLAVORA" "$BARE"; do
  [ -x "$exe" ] || { echo "missing $exe (build the clavora and bare_window targets)" >&2; exit 1; }
done

WORK="$(mktemp -d)"
XVFB_PID=
cleanup() {
  [ "$SCHOOL" = on ] && school_server_stop
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
# The server picks a free display and writes its number to fd 3 once it
# accepts clients; read through a pipe, that is the moment it is ready.
mkfifo "$WORK/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
read -r -t 60 DISPLAY_NUM <"$WORK/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$DISPLAY_NUM"
export QT_QPA_PLATFORM=xcb

now_ms() { date +%s%3N; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
pss_kib() { awk '/^Pss:/ {print $2}' "/proc/$1/smaps_rollup"; }

# run_once <exe> <window-name regex> <home>: prints "<ms> <rss KiB> <idle ticks> <pss KiB>"
run_once() {
  local exe="$1" name="$2" home="$3" pid t0 t1 rss pss c0 c1
  t0=$(now_ms)
  (cd "$home" && HOME="$home" exec "$exe" >/dev/null 2>&1) &
  pid=$!
  # xdotool's own --sync polls only twice a second: poll faster here.
  local deadline=$(( $(now_ms) + 20000 ))
  until xdotool search --onlyvisible --name "$name" >/dev/null 2>&1; do
    [ "$(now_ms)" -lt "$deadline" ] || { echo "no window $name" >&2; kill "$pid"; return 1; }
    sleep 0.005
  done
  t1=$(now_ms)
  sleep 3
  rss=$(rss_kib "$pid")
  pss=$(pss_kib "$pid")
  c0=$(ticks "$pid")
  sleep 5
  c1=$(ticks "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$((t1 - t0)) $rss $((c1 - c0)) $pss"
}

# run_school <home>: prints "<ms to sign-in window> <rss KiB> <idle ticks> <pss KiB> <ms from sign-in to main window>"
run_school() {
  local home="$1" pid t0 t1 t2 t3 rss pss c0 c1 first main
  t0=$(now_ms)
  (cd "$home" && HOME="$home" CLAVORA_SERVER="$SCHOOL_CONNINFO" exec "$CLAVORA" >/dev/null 2>&1) &
  pid=$!
  local deadline=$(( $(now_ms) + 20000 ))
  until first=$(xdotool search --onlyvisible --name '^Clavora$' 2>/dev/null | head -1) && [ -n "$first" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || { echo "no sign-in window" >&2; kill "$pid"; return 1; }
    sleep 0.005
  done
  t1=$(now_ms)
  school_sign_in "$first"
  t2=$(now_ms)
  deadline=$(( $(now_ms) + 30000 ))
  until main=$(xdotool search --onlyvisible --name '^Clavora$' 2>/dev/null | grep -vx "$first" | head -1)     && [ -n "$main" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || { echo "no main window after sign-in" >&2; kill "$pid"; return 1; }
    sleep 0.005
  done
  t3=$(now_ms)
  sleep 3
  rss=$(rss_kib "$pid")
  pss=$(pss_kib "$pid")
  c0=$(ticks "$pid")
  sleep 5
  c1=$(ticks "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$((t1 - t0)) $rss $((c1 - c0)) $pss $((t3 - t2))"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

PROGRAMS=(bare)
[ "$PEER" = tipp10 ] && PROGRAMS+=(tipp10)
PROGRAMS+=(clavora clavora-2)
if [ "$SCHOOL" = on ]; then
  # shellcheck source=../school/sign_in.sh
  . "$ROOT/bench/school/sign_in.sh"
  school_server_start "$WORK" "$BUILD" >/dev/null
  PROGRAMS+=(school school-2)
fi
declare -A START RSS IDLE PSS SIGNIN
for i in $(seq "$RUNS"); do
  home="$(mktemp -d "$WORK/home.XXXX")"
  school_home="$(mktemp -d "$WORK/home.XXXX")"
  for which in "${PROGRAMS[@]}"; do
    case "$which" in
      bare) r=$(run_once "$BARE" '^BareWindow$' "$(mktemp -d "$WORK/home.XXXX")") || r="" ;;
      tipp10) r=$(run_once "$TIPP10" '^TIPP10$' "$(mktemp -d "$WORK/home.XXXX")") || r="" ;;
      school|school-2) r=$(run_school "$school_home") || r="" ;;
      *) r=$(run_once "$CLAVORA" '^Clavora$' "$home") || r="" ;;
    esac
    # A window that never showed (a rare Xvfb hiccup) is reported and left out.
    [ -n "$r" ] || { echo "run $i $which: skipped" >&2; continue; }
    read -r ms kib tk pss sign <<<"$r"
    START[$which]+="$ms "; RSS[$which]+="$kib "; IDLE[$which]+="$tk "; PSS[$which]+="$pss "; SIGNIN[$which]+="${sign:-} "
    echo "run $i $which: ${ms} ms, RSS ${kib} KiB, PSS ${pss} KiB, idle ticks ${tk}${sign:+, sign-in $sign ms}" >&2
  done
done

med() { tr ' ' '\n' <<<"$1" | grep . | median; }
printf '%-10s %12s %10s %10s %16s\n' program "start ms" "RSS MiB" "PSS MiB" "idle ticks/5s max"
for which in "${PROGRAMS[@]}"; do
  t=$(tr ' ' '\n' <<<"${IDLE[$which]}" | grep . | sort -n | tail -1)
  printf '%-10s %12s %10.1f %10.1f %16s\n' "$which" "$(med "${START[$which]}")" \
    "$(echo "$(med "${RSS[$which]}") / 1024" | bc -l)" "$(echo "$(med "${PSS[$which]}") / 1024" | bc -l)" "$t"
done
for base in bare tipp10; do
  [[ " ${PROGRAMS[*]} " == *" $base "* ]] || continue
  b=$(med "${START[$base]}")
  for which in "${PROGRAMS[@]}"; do
    case "$which" in bare|tipp10) continue ;; esac
    c=$(med "${START[$which]}")
    echo "ratio $which/$base start-up: $(echo "scale=2; $c / $b" | bc -l)"
  done
done
if [ "$PEER" = tipp10 ]; then
  echo "RSS clavora - tipp10: $(echo "($(med "${RSS[clavora]}") - $(med "${RSS[tipp10]}")) / 1024" | bc -l | xargs printf '%+.1f') MiB"
fi
if [ "$SCHOOL" = on ]; then
  echo "sign-in to main window, median: $(med "${SIGNIN[school]} ${SIGNIN[school-2]}") ms"
fi
