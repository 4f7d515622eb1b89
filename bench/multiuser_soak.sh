#!/usr/bin/env bash
# Soak of several users on one quote file: writers adding and editing quotes with jovctl in
# loops and watchers following them with "jovctl watch", for a given time; then every post a
# writer reported done must be in the file exactly once, the change counter must equal the
# counted posts, and every watcher's last reload must show the file as a fresh load does.
# The same runs on a quote file (SQLite) and then on a server database (PostgreSQL: a private
# server started for the run unless --server names one, password in JOV_DB_PASSWORD).
#
#   bench/multiuser_soak.sh [--writers N] [--watchers N] [--seconds S] [--build DIR]
#                           [--engine sqlite|server|both] [--server HOST:PORT --db-user NAME]
set -euo pipefail

WRITERS=8 WATCHERS=2 SECONDS_RUN=600 ENGINE=both SERVER= DBUSER=jovsoak
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build-dev
while [ $# -gt 0 ]; do
  case $1 in
    --writers) WRITERS=$2; shift 2 ;;
    --watchers) WATCHERS=$2; shift 2 ;;
    --seconds) SECONDS_RUN=$2; shift 2 ;;
    --build) BUILD=$2; shift 2 ;;
    --engine) ENGINE=$2; shift 2 ;;
    --server) SERVER=$2; shift 2 ;;
    --db-user) DBUSER=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
case $ENGINE in sqlite | server | both) ;; *) echo "--engine is sqlite, server or both" >&2; exit 2 ;; esac
PROGRAM=$BUILD/program
JOVCTL=$PROGRAM/jovctl
PY=/usr/bin/python3
WORK=$(mktemp -d /tmp/jov-soak.XXXXXX)
PG_STOP=true
cleanup() { eval "$PG_STOP" >/dev/null 2>&1 || true; rm -rf "$WORK"; }
trap cleanup EXIT
mkdir -p "$WORK/program"
cp "$PROGRAM/Holidays.mdb" "$WORK/program/"
cp "$PROGRAM/LocationsInit.mdb" "$WORK/program/Locations.mdb"
idof() { $PY -c "import csv,sys; print(list(csv.DictReader(sys.stdin))[0]['ID'])"; }

# One run on one quote file or server database; $1 names it in the output, the rest is set by
# the caller: TARGET (the file or database), CTL_EXTRA (connection options), count (one value
# from a query), dump (the soak's rows as CSV ID,Project Name,JobNumber) and INTEGRITY.
soak() {
  local title=$1 run=$WORK/$1
  mkdir -p "$run"
  ctl() { local cmd=$1; shift; "$JOVCTL" --program-folder "$WORK/program" "$cmd" "${CTL_EXTRA[@]}" "$@"; }

  # How many counts one add and one edit make.
  local c0 c1 c2 id
  c0=$(count "$SQL_COUNTER")
  id=$(ctl add "$TARGET" --admin --warehouse 053 --set "Project Name=calibration" | idof)
  c1=$(count "$SQL_COUNTER")
  ctl edit "$TARGET" --admin --id "$id" --set "JobNumber=c" >/dev/null
  c2=$(count "$SQL_COUNTER")
  local per_add=$((c1 - c0)) per_edit=$((c2 - c1))

  : >"$run/watchers.pid"
  : >"$run/writers.pid"
  for w in $(seq 1 "$WATCHERS"); do
    ctl watch "$TARGET" "${WATCH_EXTRA[@]}" --interval 1 >"$run/watch$w.out" 2>"$run/watch$w.err" &
    echo $! >>"$run/watchers.pid"
  done

  writer() {
    local i=$1 step=0 last=0 out
    while [ ! -e "$run/stop" ]; do
      if [ $((step % 2)) -eq 0 ] || [ "$last" = 0 ]; then
        if out=$(ctl add "$TARGET" --admin --user "w$i" --warehouse 053 --set "Project Name=w$i-n$step" 2>/dev/null); then
          last=$(echo "$out" | idof)
          echo "w$i-n$step" >>"$run/adds$i"
        else
          echo "w$i-n$step" >>"$run/failed$i"
        fi
      else
        if ctl edit "$TARGET" --admin --user "w$i" --id "$last" --set "JobNumber=w$i-e$step" >/dev/null 2>&1; then
          echo "$last w$i-e$step" >>"$run/edits$i"
        else
          echo "$last w$i-e$step" >>"$run/editfailed$i"
        fi
      fi
      step=$((step + 1))
    done
  }

  local start duration fresh
  start=$(date +%s.%N)
  for i in $(seq 1 "$WRITERS"); do
    touch "$run/adds$i" "$run/edits$i" "$run/failed$i" "$run/editfailed$i"
    writer "$i" &
    echo $! >>"$run/writers.pid"
  done
  sleep "$SECONDS_RUN"
  touch "$run/stop"
  while read -r pid; do wait "$pid" || true; done <"$run/writers.pid"
  duration=$($PY -c "import sys; print(round(float(sys.argv[2]) - float(sys.argv[1]), 1))" "$start" "$(date +%s.%N)")
  sleep 3
  while read -r pid; do kill -TERM "$pid"; wait "$pid" || true; done <"$run/watchers.pid"

  fresh=$(ctl watch "$TARGET" "${WATCH_EXTRA[@]}" --for 0)
  dump >"$run/rows.csv"
  echo "== $title"
  $PY - "$run" "$WRITERS" "$WATCHERS" "$per_add" "$per_edit" "$c2" "$(count "$SQL_COUNTER")" \
    "$duration" "$fresh" "$(integrity)" <<'PYEOF'
import csv, sys, os
run, writers, watchers, per_add, per_edit, c_start, c_end, duration, fresh, integrity = sys.argv[1:]
writers, watchers, per_add, per_edit, c_start, c_end = map(int, (writers, watchers, per_add, per_edit, c_start, c_end))
rows = [r for r in csv.reader(open(os.path.join(run, "rows.csv"), newline=""))]
by_name, by_id = {}, {}
for qid, name, job in rows:
    by_name[name] = by_name.get(name, 0) + 1
    by_id[qid] = job
def lines(name):
    p = os.path.join(run, name)
    return [l.strip() for l in open(p)] if os.path.exists(p) else []
adds = edits = lost = doubled = failed_written = edit_wrong = 0
for i in range(1, writers + 1):
    for name in lines(f"adds{i}"):
        n = by_name.get(name, 0)
        adds += 1
        lost += n == 0
        doubled += n > 1
    for name in lines(f"failed{i}"):
        failed_written += by_name.get(name, 0)
    last = {}
    for l in lines(f"edits{i}"):
        qid, value = l.split(" ")
        last[qid] = value
        edits += 1
    for qid, value in last.items():
        edit_wrong += by_id.get(qid) != value
watch_ok = sum(1 for w in range(1, watchers + 1) if lines(f"watch{w}.out") and lines(f"watch{w}.out")[-1] == fresh)
failed = sum(len(lines(f"failed{i}")) + len(lines(f"editfailed{i}")) for i in range(1, writers + 1))
print(f"processes      {writers} writers, {watchers} watchers")
print(f"posts          {adds} adds, {edits} edits reported done; {failed} reported failed")
print(f"duration       {duration} s ({(adds + edits) / float(duration):.1f} posts/s)")
print(f"lost           {lost}")
print(f"doubled        {doubled}")
print(f"extra rows     {len(rows) - adds}")
print(f"failed written {failed_written}")
print(f"edits wrong    {edit_wrong}")
print(f"ChangeCnt      {c_end - c_start} counted, {adds * per_add + edits * per_edit} expected")
print(f"watchers       {watch_ok} of {watchers} ended on the file")
print(f"integrity      {integrity}")
ok = (lost == doubled == failed_written == edit_wrong == 0 and len(rows) == adds and
      c_end - c_start == adds * per_add + edits * per_edit and watch_ok == watchers and integrity == "ok")
print("result         " + ("PASS" if ok else "FAIL"))
sys.exit(0 if ok else 1)
PYEOF
}

status=0
if [ "$ENGINE" != server ]; then
  mkdir -p "$WORK/data"
  TARGET=$WORK/data/JOV.mdb
  cp "$PROGRAM/JovInit.mdb" "$TARGET"
  CTL_EXTRA=() WATCH_EXTRA=()
  SQL_COUNTER='SELECT ChangeCnt FROM System'
  count() { $PY -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchone()[0])" "$TARGET" "$1"; }
  dump() {
    $PY -c "import csv,sqlite3,sys; csv.writer(sys.stdout).writerows(sqlite3.connect(sys.argv[1]).execute(
      \"SELECT ID, \\\"Project Name\\\", COALESCE(JobNumber, '') FROM JobHeader WHERE \\\"Project Name\\\" LIKE 'w%'\"))" "$TARGET"
  }
  integrity() { count 'PRAGMA integrity_check'; }
  soak "quote file (SQLite)" || status=1
fi

if [ "$ENGINE" != sqlite ]; then
  if [ -z "$SERVER" ]; then
    source "$ROOT/scripts/lib.sh"
    JOV_DB_PASSWORD="soak-$(head -c 8 /dev/urandom | od -An -tx1 | tr -d ' \n')"
    port=$(jov_free_port 56500)
    chmod 755 "$WORK"
    jov_start_postgres "$WORK/pg" "$port" "$DBUSER" "$JOV_DB_PASSWORD"
    PG_STOP=$JOV_PG_STOP
    SERVER=127.0.0.1:$port
  fi
  : "${JOV_DB_PASSWORD:?the server password goes in JOV_DB_PASSWORD}"
  export JOV_DB_PASSWORD PGPASSWORD=$JOV_DB_PASSWORD
  TARGET=jovsoak_$$
  PSQL=(psql -X -q -v ON_ERROR_STOP=1 -h "${SERVER%%:*}" -p "${SERVER##*:}" -U "$DBUSER")
  "${PSQL[@]}" -d postgres -c "CREATE DATABASE $TARGET ENCODING 'UTF8' TEMPLATE template0"
  "${PSQL[@]}" -d "$TARGET" -f "$ROOT/schema/postgres/JovServer.sql" >/dev/null
  CTL_EXTRA=(--server "$SERVER" --db-user "$DBUSER") WATCH_EXTRA=(--warehouse 053)
  SQL_COUNTER='SELECT "ChangeCnt" FROM "JobSystem"'
  count() { "${PSQL[@]}" -d "$TARGET" -tA -c "$1"; }
  dump() {
    "${PSQL[@]}" -d "$TARGET" -c "COPY (SELECT \"ID\", \"Project Name\", COALESCE(\"JobNumber\", '') FROM \"JobHeader\"
      WHERE \"Project Name\" LIKE 'w%') TO STDOUT WITH (FORMAT csv)"
  }
  integrity() { echo ok; }
  soak "server database (PostgreSQL)" || status=1
  "${PSQL[@]}" -d postgres -c "DROP DATABASE IF EXISTS $TARGET WITH (FORCE)" || true
fi
exit $status
