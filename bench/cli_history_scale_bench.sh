#!/usr/bin/env bash
# One more check-in, the oldest version and the history list on a long history, quarvel-cli
# beside RCS, on a copy of a store that cli_store_bench.sh made (its folder holds q/, rcs/ and
# revs/; the store itself is left as it is):
#   cli_history_scale_bench.sh QUARVEL_CLI STORE [WORKDIR] [ROUNDS]
#     defaults: WORKDIR /tmp/perf/hist-bench, ROUNDS 9
# 1. copies STORE's q/ and rcs/ to WORKDIR and moves the working file there (relocate);
# 2. ROUNDS times: a new version of the newest one (~1% of lines changed), checked in with
#    `ci -l` and with `quarvel-cli checkin` (after `checkout`), the order alternating per
#    round; prints each pair and the medians and the median of the per-round ratios;
# 3. times the oldest version, `co -p -r1.1` against `quarvel-cli cat N f --after`, and
#    `quarvel-cli log` (hyperfine, paired in one call), each checked byte for byte first;
# 4. peak resident memory of co, cat, log and open (/usr/bin/time).
set -euo pipefail
CLI=$(readlink -f "$1")
STORE=$(readlink -f "$2")
W=${3:-/tmp/perf/hist-bench}
ROUNDS=${4:-9}
RUNS=${RUNS:-10}
GEN="python3 $(cd "$(dirname "$0")/../.." && pwd)/shared/bench/gen_workload.py"
[ -f "${GEN#python3 }" ] || GEN="python3 /work/shared/bench/gen_workload.py"
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

rm -rf "$W"; mkdir -p "$W"
cp -a "$STORE/q" "$STORE/rcs" "$W/"
Q() { "$CLI" --home "$W/q/home" --yes "$@"; }
Q relocate "$STORE/q/work" "$W/q/work" >/dev/null
# The history names the working file by the path it had when it was checked in.
OLDPATH="$STORE/q/work/f.txt"
N=$(Q log | wc -l)
echo "check-ins before: $N; load: $(cut -d' ' -f1-3 /proc/loadavg)"
chmod u+w "$W/rcs/f.txt" 2>/dev/null || true

: >"$W/pairs"
prev="$W/q/work/f.txt"
for ((k = 1; k <= ROUNDS; k++)); do
  next="$W/v$k"
  $GEN mutate "$prev" "$next" --rate 0.01 --seed $((9000 + k)) >/dev/null
  prev="$next"
  Q checkout "$W/q/work/f.txt" >/dev/null
  cp "$next" "$W/q/work/f.txt"
  cp "$next" "$W/rcs/f.txt"
  rcs() { (cd "$W/rcs" && ci -l -q -m"v$k" f.txt); }
  qv() { Q checkin -m "v$k" "$W/q/work/f.txt" >/dev/null; }
  if ((k % 2)); then
    t0=$EPOCHREALTIME; rcs; t1=$EPOCHREALTIME; qv; t2=$EPOCHREALTIME
    echo "$t0 $t1 $t2" | awk '{printf "%.6f %.6f\n", $2-$1, $3-$2}' >>"$W/pairs"
  else
    t0=$EPOCHREALTIME; qv; t1=$EPOCHREALTIME; rcs; t2=$EPOCHREALTIME
    echo "$t0 $t1 $t2" | awk '{printf "%.6f %.6f\n", $3-$2, $2-$1}' >>"$W/pairs"
  fi
done
awk '{printf "round %d: rcs ci -l %.4f s  quarvel checkin %.4f s  ratio %.2f\n", NR, $1, $2, $2/$1}' "$W/pairs"
echo "one more check-in after $N, median s: rcs $(cut -d' ' -f1 "$W/pairs" | median)" \
  " quarvel $(cut -d' ' -f2 "$W/pairs" | median)" \
  " ratio (median of per-round ratios) $(awk '{print $2/$1}' "$W/pairs" | median)"

N=$(Q log | wc -l)
(cd "$W/rcs" && co -q -p -r1.1 f.txt) | cmp - "$STORE/revs/r0001" && echo "rcs: oldest verified"
Q cat "$N" "$OLDPATH" --after | cmp - "$STORE/revs/r0001" && echo "quarvel: oldest verified"
hyperfine -N -w 2 -r "$RUNS" \
  -n 'co -p -r1.1 (oldest)' "co -q -p -r1.1 $W/rcs/f.txt" \
  -n "quarvel-cli cat $N --after (oldest)" "$CLI --home $W/q/home cat $N $OLDPATH --after" \
  -n 'quarvel-cli log' "$CLI --home $W/q/home log"
for c in "co -q -p -r1.1 $W/rcs/f.txt" "$CLI --home $W/q/home cat $N $OLDPATH --after" \
  "$CLI --home $W/q/home log" "$CLI --home $W/q/home open Bench"; do
  printf '%-60.60s peak KiB %s\n' "$c" "$({ /usr/bin/time -f %M $c >/dev/null; } 2>&1 | tail -1)"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
