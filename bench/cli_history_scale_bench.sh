#!/usr/bin/env bash
# One more check-in, the oldest version and the history list on a long history, quarvel-cli
# beside RCS, on a copy of a store that cli_store_bench.sh made (its folder holds q/, rcs/ and
# revs/; the store itself is left as it is):
#   cli_history_scale_bench.sh QUARVEL_CLI STORE [WORKDIR] [ROUNDS] [SHORT_STORE]
#     defaults: WORKDIR /tmp/perf/hist-bench, ROUNDS 9
# 1. copies STORE's q/ and rcs/ to WORKDIR and moves the working file there (relocate);
# 2. ROUNDS times: a new version of the newest one (~1% of lines changed), checked in with
#    `ci -l` and with `quarvel-cli checkin` (after `checkout`), the order alternating per
#    round; prints each pair and the medians and the median of the per-round ratios;
#    with SHORT_STORE (a store of the same file with a shorter history) the rounds alternate
#    between the two stores, and each tool's cost slope per stored check-in is the difference
#    of its medians over the difference of the history lengths;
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

SHORT=${5:+$(readlink -f "$5")}
rm -rf "$W"; mkdir -p "$W"
# A store's copy in $W/<name>: q/, rcs/, and the newest version as $W/<name>/v0.
copy_store() {
  local from=$1 to=$W/$2
  mkdir -p "$to"
  cp -a "$from/q" "$from/rcs" "$to/"
  "$CLI" --home "$to/q/home" --yes relocate "$from/q/work" "$to/q/work" >/dev/null
  chmod u+w "$to/rcs/f.txt" 2>/dev/null || true
  cp "$to/q/work/f.txt" "$to/v0"
}
count_of() { "$CLI" --home "$W/$1/q/home" log | wc -l; }
# One round on store $1 (round $2): a new version checked in by both, the order alternating.
# Appends "rcs_seconds quarvel_seconds" to $W/$1.pairs.
round() {
  local d=$W/$1 k=$2
  $GEN mutate "$d/v$((k - 1))" "$d/v$k" --rate 0.01 --seed $((9000 + k)) >/dev/null
  "$CLI" --home "$d/q/home" --yes checkout "$d/q/work/f.txt" >/dev/null
  cp "$d/v$k" "$d/q/work/f.txt"
  cp "$d/v$k" "$d/rcs/f.txt"
  rcs() { (cd "$d/rcs" && ci -l -q -m"v$k" f.txt); }
  qv() { "$CLI" --home "$d/q/home" --yes checkin -m "v$k" "$d/q/work/f.txt" >/dev/null; }
  local t0 t1 t2
  if ((k % 2)); then
    t0=$EPOCHREALTIME; rcs; t1=$EPOCHREALTIME; qv; t2=$EPOCHREALTIME
    echo "$t0 $t1 $t2" | awk '{printf "%.6f %.6f\n", $2-$1, $3-$2}' >>"$d.pairs"
  else
    t0=$EPOCHREALTIME; qv; t1=$EPOCHREALTIME; rcs; t2=$EPOCHREALTIME
    echo "$t0 $t1 $t2" | awk '{printf "%.6f %.6f\n", $3-$2, $2-$1}' >>"$d.pairs"
  fi
}
copy_store "$STORE" long
N=$(count_of long)
[ -n "$SHORT" ] && copy_store "$SHORT" short && NS=$(count_of short)
echo "check-ins before: $N${SHORT:+ (short store: $NS)}; load: $(cut -d' ' -f1-3 /proc/loadavg)"
: >"$W/long.pairs"; [ -n "$SHORT" ] && : >"$W/short.pairs"
for ((k = 1; k <= ROUNDS; k++)); do
  if [ -n "$SHORT" ] && ((k % 2)); then round short "$k"; fi
  round long "$k"
  if [ -n "$SHORT" ] && ! ((k % 2)); then round short "$k"; fi
done
awk '{printf "round %d: rcs ci -l %.4f s  quarvel checkin %.4f s  ratio %.2f\n", NR, $1, $2, $2/$1}' "$W/long.pairs"
echo "one more check-in after $N, median s: rcs $(cut -d' ' -f1 "$W/long.pairs" | median)" \
  " quarvel $(cut -d' ' -f2 "$W/long.pairs" | median)" \
  " ratio (median of per-round ratios) $(awk '{print $2/$1}' "$W/long.pairs" | median)"
if [ -n "$SHORT" ]; then
  echo "one more check-in after $NS, median s: rcs $(cut -d' ' -f1 "$W/short.pairs" | median)" \
    " quarvel $(cut -d' ' -f2 "$W/short.pairs" | median)"
  for c in 1 2; do
    name=$([ $c = 1 ] && echo rcs || echo quarvel)
    echo "$name cost slope per stored check-in, microseconds:" \
      "$(awk -v a="$(cut -d' ' -f$c "$W/long.pairs" | median)" -v b="$(cut -d' ' -f$c "$W/short.pairs" | median)" \
        -v n="$N" -v m="$NS" 'BEGIN {printf "%.1f", (a - b) / (n - m) * 1e6}')"
  done
fi
W=$W/long
Q() { "$CLI" --home "$W/q/home" --yes "$@"; }
# The history names the working file by the path it had when it was checked in.
OLDPATH="$STORE/q/work/f.txt"

N=$(Q log | wc -l)
(cd "$W/rcs" && co -q -p -r1.1 f.txt) | cmp - "$STORE/revs/r0001" && echo "rcs: oldest verified"
Q cat "$N" "$OLDPATH" --after | cmp - "$STORE/revs/r0001" && echo "quarvel: oldest verified"
hyperfine -N -w 2 -r "$RUNS" \
  -n 'co -p -r1.1 (oldest)' "co -q -p -r1.1 $W/rcs/f.txt" \
  -n "quarvel-cli cat $N --after (oldest)" "$CLI --home $W/q/home cat $N $OLDPATH --after" \
  -n 'quarvel-cli log' "$CLI --home $W/q/home log"
peak() { printf '%-28s peak KiB %s\n' "$1" "$({ /usr/bin/time -f %M "${@:2}" >/dev/null; } 2>&1 | tail -1)"; }
peak "co -p -r1.1" co -q -p -r1.1 "$W/rcs/f.txt"
peak "quarvel-cli cat $N --after" "$CLI" --home "$W/q/home" cat "$N" "$OLDPATH" --after
peak "quarvel-cli log" "$CLI" --home "$W/q/home" log
peak "quarvel-cli open" "$CLI" --home "$W/q/home" open Bench
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
