#!/usr/bin/env bash
# Kills a large progress import with SIGKILL at random moments and checks the
# database after each: SQLite's integrity check passes and the import is all
# or nothing (the session count is the one before, or the one a whole import
# gives: before plus the file's, less the one session they share).
#   scripts/import_kill_test.sh [rounds, default 50] [sessions, default 50000]
# Uses the progress_import_bench program (built here) to make the file and to
# import it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-50}"
sessions="${2:-50000}"
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default --target progress_import_bench -j2 >/dev/null
bench="$(find build/default -type f -name progress_import_bench -perm -u+x | head -n 1)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export QT_QPA_PLATFORM=offscreen
"$bench" generate "$sessions" "$work/progress.json"
# The database the import goes into: one session of its own to start with.
mkdir -p "$work/base"
"$bench" generate 1 "$work/one.json"
"$bench" import "$work/one.json" "$work/base" >/dev/null
count() {
  python3 - "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1] + "/progress.db")
ok = db.execute("PRAGMA integrity_check").fetchone()[0]
n = db.execute("SELECT COUNT(*) FROM sessions").fetchone()[0]
print(ok, n)
PY
}
read -r _ before < <(count "$work/base")
# How long a whole import takes, to spread the kills over it.
rm -rf "$work/db" && cp -r "$work/base" "$work/db"
start=$(date +%s%N)
"$bench" import "$work/progress.json" "$work/db" >/dev/null
full_ms=$(( ($(date +%s%N) - start) / 1000000 ))
read -r _ after < <(count "$work/db")
echo "import of $sessions sessions: ${full_ms} ms; sessions $before before, $after after"
# The base's session is the file's first one: skipped as already there.
[ "$after" -eq $((before + sessions - 1)) ] || { echo "FAIL: a whole import gave $after sessions"; exit 1; }

none=0; all=0
for i in $(seq 1 "$rounds"); do
  rm -rf "$work/db" && cp -r "$work/base" "$work/db"
  delay_ms=$(( RANDOM * (full_ms + full_ms / 10) / 32768 ))
  "$bench" import "$work/progress.json" "$work/db" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  read -r ok n < <(count "$work/db")
  if [ "$ok" != "ok" ]; then echo "FAIL round $i (kill at ${delay_ms} ms): integrity_check says $ok"; exit 1; fi
  if [ "$n" -eq "$before" ]; then none=$((none + 1))
  elif [ "$n" -eq "$after" ]; then all=$((all + 1))
  else echo "FAIL round $i (kill at ${delay_ms} ms): $n sessions, neither $before nor $after"; exit 1
  fi
done
echo "kill -9 at random moments, $rounds rounds: integrity ok every time; $none left nothing, $all the whole file"
