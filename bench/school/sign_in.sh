# Sourced by the start-up and latency measures (SCHOOL=on): a PostgreSQL 15 of
# their own (tests/school/pg_server.sh) with one learner made by the real
# clavora-admin, the connection a school machine is configured with (for
# CLAVORA_SERVER), and the learner's sign-in typed into the sign-in window.
#   school_server_start <work folder> <build folder>   sets SCHOOL_CONNINFO
#   school_sign_in <window id>                          types login and password
#   school_server_stop
SCHOOL_LOGIN=mesure
SCHOOL_PASSWORD=mesure-clavier-42
SCHOOL_STATE=

school_server_start() {
  local work="$1" build="$2" here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  SCHOOL_STATE="$work/pg.state"
  SCHOOL_PG_SCRIPT="$here/tests/school/pg_server.sh"
  "$SCHOOL_PG_SCRIPT" start "$SCHOOL_STATE"
  # shellcheck disable=SC1090
  . "$SCHOOL_STATE"
  local admin=("$build/clavora-admin" --server "host=$PG_SOCKET port=$PG_PORT user=$PG_SUPERUSER dbname=postgres")
  "${admin[@]}" init >/dev/null 2>&1
  "${admin[@]}" class add mesure >/dev/null 2>&1
  printf 'name,login,password\nMesure,%s,%s\n' "$SCHOOL_LOGIN" "$SCHOOL_PASSWORD" >"$work/roster.csv"
  "${admin[@]}" learners import "$work/roster.csv" --class mesure >/dev/null 2>&1
  SCHOOL_CONNINFO="host=localhost port=$PG_PORT dbname=postgres sslmode=verify-full sslrootcert=$PG_CA"
}

school_sign_in() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool type --delay 5 "$SCHOOL_LOGIN"
  xdotool key Return
  xdotool type --delay 5 "$SCHOOL_PASSWORD"
  xdotool key Return
}

school_server_stop() {
  [ -n "$SCHOOL_STATE" ] && "$SCHOOL_PG_SCRIPT" stop "$SCHOOL_STATE" || true
}
