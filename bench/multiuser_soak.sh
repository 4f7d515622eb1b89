#!/usr/bin/env bash
# Soak of several users on one quote file: writers adding and editing quotes with jovctl in
# loops and watchers following them with "jovctl watch", for a given time; then every post a
# writer reported done must be in the file exactly once, the change counter must equal the
# counted posts, and every watcher's last reload must show the file as a fresh load does.
#
#   bench/multiuser_soak.sh [--writers N] [--watchers N] [--seconds S] [--build DIR]
set -euo pipefail

WRITERS=6 WATCHERS=2 SECONDS_RUN=120
BUILD=$(cd "$(dirname "$0")/.." && pwd)/build-dev
while [ $# -gt 0 ]; do
  case $1 in
    --writers) WRITERS=$2; shift 2 ;;
    --watchers) WATCHERS=$2; shift 2 ;;
    --seconds) SECONDS_RUN=$2; shift 2 ;;
    --build) BUILD=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
PROGRAM=$BUILD/program
JOVCTL=$PROGRAM/jovctl
PY=/usr/bin/python3
WORK=$(mktemp -d /tmp/jov-soak.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/program" "$WORK/data"
cp "$PROGRAM/Holidays.mdb" "$WORK/program/"
cp "$PROGRAM/LocationsInit.mdb" "$WORK/program/Locations.mdb"
FILE=$WORK/data/JOV.mdb
cp "$PROGRAM/JovInit.mdb" "$FILE"
ctl() { "$JOVCTL" --program-folder "$WORK/program" "$@"; }
count() { $PY -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchone()[0])" "$FILE" "$1"; }
idof() { $PY -c "import csv,sys; print(list(csv.DictReader(sys.stdin))[0]['ID'])"; }

# How many counts one add and one edit make.
c0=$(count 'SELECT ChangeCnt FROM System')
id=$(ctl add "$FILE" --admin --warehouse 053 --set "Project Name=calibration" | idof)
c1=$(count 'SELECT ChangeCnt FROM System')
ctl edit "$FILE" --admin --id "$id" --set "JobNumber=c" >/dev/null
c2=$(count 'SELECT ChangeCnt FROM System')
PER_ADD=$((c1 - c0)) PER_EDIT=$((c2 - c1))

for w in $(seq 1 "$WATCHERS"); do
  ctl watch "$FILE" --interval 1 >"$WORK/watch$w.out" 2>"$WORK/watch$w.err" &
  echo $! >>"$WORK/watchers.pid"
done

writer() {
  local i=$1 step=0 last=0 out
  while [ ! -e "$WORK/stop" ]; do
    if [ $((step % 2)) -eq 0 ] || [ "$last" = 0 ]; then
      if out=$(ctl add "$FILE" --admin --user "w$i" --warehouse 053 --set "Project Name=w$i-n$step" 2>/dev/null); then
        last=$(echo "$out" | idof)
        echo "w$i-n$step" >>"$WORK/adds$i"
      else
        echo "w$i-n$step" >>"$WORK/failed$i"
      fi
    else
      if ctl edit "$FILE" --admin --user "w$i" --id "$last" --set "JobNumber=w$i-e$step" >/dev/null 2>&1; then
        echo "$last w$i-e$step" >>"$WORK/edits$i"
      else
        echo "$last w$i-e$step" >>"$WORK/editfailed$i"
      fi
    fi
    step=$((step + 1))
  done
}

start=$(date +%s.%N)
for i in $(seq 1 "$WRITERS"); do
  touch "$WORK/adds$i" "$WORK/edits$i" "$WORK/failed$i" "$WORK/editfailed$i"
  writer "$i" &
  echo $! >>"$WORK/writers.pid"
done
sleep "$SECONDS_RUN"
touch "$WORK/stop"
while read -r pid; do wait "$pid" || true; done <"$WORK/writers.pid"
duration=$($PY -c "import sys; print(round(float(sys.argv[2]) - float(sys.argv[1]), 1))" "$start" "$(date +%s.%N)")
sleep 3
while read -r pid; do kill -TERM "$pid"; wait "$pid" || true; done <"$WORK/watchers.pid"

fresh=$(ctl watch "$FILE" --for 0)
$PY - "$FILE" "$WORK" "$WRITERS" "$WATCHERS" "$PER_ADD" "$PER_EDIT" "$c2" "$duration" "$fresh" <<'PYEOF'
import sqlite3, sys, os
file, work, writers, watchers, per_add, per_edit, c_start, duration, fresh = sys.argv[1:]
writers, watchers, per_add, per_edit, c_start = map(int, (writers, watchers, per_add, per_edit, c_start))
db = sqlite3.connect(file)
def lines(name):
    p = os.path.join(work, name)
    return [l.strip() for l in open(p)] if os.path.exists(p) else []
adds = edits = lost = doubled = failed_written = edit_wrong = 0
for i in range(1, writers + 1):
    for name in lines(f"adds{i}"):
        n = db.execute('SELECT COUNT(*) FROM JobHeader WHERE "Project Name" = ?', (name,)).fetchone()[0]
        adds += 1
        lost += n == 0
        doubled += n > 1
    for name in lines(f"failed{i}"):
        failed_written += db.execute('SELECT COUNT(*) FROM JobHeader WHERE "Project Name" = ?', (name,)).fetchone()[0]
    last = {}
    for l in lines(f"edits{i}"):
        qid, value = l.split(" ")
        last[qid] = value
        edits += 1
    for qid, value in last.items():
        stored = db.execute('SELECT JobNumber FROM JobHeader WHERE ID = ?', (int(qid),)).fetchone()[0]
        edit_wrong += stored != value
rows = db.execute("SELECT COUNT(*) FROM JobHeader WHERE \"Project Name\" LIKE 'w%'").fetchone()[0]
count = db.execute("SELECT ChangeCnt FROM System").fetchone()[0]
integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
watch_ok = sum(1 for w in range(1, watchers + 1) if lines(f"watch{w}.out") and lines(f"watch{w}.out")[-1] == fresh)
failed = sum(len(lines(f"failed{i}")) + len(lines(f"editfailed{i}")) for i in range(1, writers + 1))
print(f"processes      {writers} writers, {watchers} watchers")
print(f"posts          {adds} adds, {edits} edits reported done; {failed} reported failed")
print(f"duration       {duration} s ({(adds + edits) / float(duration):.1f} posts/s)")
print(f"lost           {lost}")
print(f"doubled        {doubled}")
print(f"extra rows     {rows - adds}")
print(f"failed written {failed_written}")
print(f"edits wrong    {edit_wrong}")
print(f"ChangeCnt      {count - c_start} counted, {adds * per_add + edits * per_edit} expected")
print(f"watchers       {watch_ok} of {watchers} ended on the file")
print(f"integrity      {integrity}")
ok = (lost == doubled == failed_written == edit_wrong == 0 and rows == adds and
      count - c_start == adds * per_add + edits * per_edit and watch_ok == watchers and integrity == "ok")
print("result         " + ("PASS" if ok else "FAIL"))
sys.exit(0 if ok else 1)
PYEOF
