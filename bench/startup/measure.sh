#!/usr/bin/env bash
# Start-up figures of Clavora beside a bare Qt window, under Xvfb:
#   - time from process start to its window being mapped and visible (median of N
#     runs; Qt paints a window as soon as it is exposed, so this is the first paint
#     to within a frame),
#   - resident memory (VmRSS) 3 s after the window appeared,
#   - CPU ticks (utime + stime) used over the next 5 idle seconds.
# Each run gets a fresh HOME, so Clavora does its whole first start (application
# folder, built-in lessons, new database); Clavora is then started once more in
# the same HOME, as on any later day ("clavora-2").
# With SCHOOL=on, Clavora is also started on a school machine ("school"): a
# PostgreSQL server of the run's own, CLAVORA_SERVER set; its start-up is the
# time to the sign-in window, then "sign-in ms" the time from the last key of
# the password to the main window (the server checks the password and the
# learner's history is pulled), and memory and idle CPU are those of the main
# window with the sender waiting.
# Usage: [SCHOOL=on] bench/startup/measure.sh [build-dir] [runs]   (defaults: ./build, 10)
set -euo pipefail

BUILD="$(cd "${1:-build}" && pwd)"
RUNS="${2:-10}"
SCHOOL="${SCHOOL:-off}"
CLAVORA="$BUILD/clavora"
BARE="$BUILD/bench/bare_window"
# The benchmarks are not part of the default build: build the two programs.
if [ -f "$BUILD/CMakeCache.txt" ]; then
  cmake --build "$BUILD" --target clavora clavora-admin bare_window --parallel 2 >/dev/null
fi
for exe in "$CLAVORA" "$BARE"; do
  [ -x "$exe" ] || { echo "missing $exe (build the clavora and bare_window targets)" >&2; exit 1; }
done

DISPLAY_NUM=":$(( (RANDOM % 400) + 100 ))"
Xvfb "$DISPLAY_NUM" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
WORK="$(mktemp -d)"
cleanup() {
  [ "$SCHOOL" = on ] && school_server_stop
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
export DISPLAY="$DISPLAY_NUM"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

now_ms() { date +%s%3N; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# run_once <exe> <window-name regex> <home>: prints "<ms> <rss KiB> <idle ticks>"
run_once() {
  local exe="$1" name="$2" home="$3" pid t0 t1 rss c0 c1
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
  c0=$(ticks "$pid")
  sleep 5
  c1=$(ticks "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$((t1 - t0)) $rss $((c1 - c0))"
}

# run_school <home>: prints "<ms to sign-in window> <rss KiB> <idle ticks> <ms from sign-in to main window>"
run_school() {
  local home="$1" pid t0 t1 t2 t3 rss c0 c1 first main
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
  c0=$(ticks "$pid")
  sleep 5
  c1=$(ticks "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$((t1 - t0)) $rss $((c1 - c0)) $((t3 - t2))"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

PROGRAMS=(bare clavora clavora-2)
if [ "$SCHOOL" = on ]; then
  # shellcheck source=../school/sign_in.sh
  . "$(dirname "$0")/../school/sign_in.sh"
  school_server_start "$WORK" "$BUILD" >/dev/null
  PROGRAMS+=(school school-2)
fi

declare -A START RSS IDLE SIGNIN
for i in $(seq "$RUNS"); do
  home="$(mktemp -d "$WORK/home.XXXX")"
  school_home="$(mktemp -d "$WORK/home.XXXX")"
  for which in "${PROGRAMS[@]}"; do
    if [ "$which" = bare ]; then
      r=$(run_once "$BARE" '^BareWindow$' "$(mktemp -d "$WORK/home.XXXX")") || r=""
    elif [ "${which%-2}" = school ]; then
      r=$(run_school "$school_home") || r=""
    else
      r=$(run_once "$CLAVORA" '^Clavora$' "$home") || r=""
    fi
    # A window that never showed (a rare Xvfb hiccup) is reported and left out.
    [ -n "$r" ] || { echo "run $i $which: skipped" >&2; continue; }
    read -r ms kib tk sign <<<"$r"
    START[$which]+="$ms "; RSS[$which]+="$kib "; IDLE[$which]+="$tk "; SIGNIN[$which]+="${sign:-} "
    echo "run $i $which: ${ms} ms, RSS ${kib} KiB, idle ticks ${tk}${sign:+, sign-in $sign ms}" >&2
  done
done

printf '%-10s %12s %14s %16s %12s\n' program "start ms" "RSS MiB" "idle ticks/5s max" "sign-in ms"
for which in "${PROGRAMS[@]}"; do
  s=$(tr ' ' '\n' <<<"${START[$which]}" | grep . | median)
  m=$(tr ' ' '\n' <<<"${RSS[$which]}" | grep . | median)
  t=$(tr ' ' '\n' <<<"${IDLE[$which]}" | grep . | sort -n | tail -1)
  g=-
  [ -n "${SIGNIN[$which]// /}" ] && g=$(tr ' ' '\n' <<<"${SIGNIN[$which]}" | grep . | median)
  printf '%-10s %12s %14.1f %16s %12s\n' "$which" "$s" "$(echo "$m / 1024" | bc -l)" "$t" "$g"
done
b=$(tr ' ' '\n' <<<"${START[bare]}" | grep . | median)
for which in "${PROGRAMS[@]:1}"; do
  c=$(tr ' ' '\n' <<<"${START[$which]}" | grep . | median)
  echo "ratio $which/bare start-up: $(echo "scale=2; $c / $b" | bc -l)"
done
