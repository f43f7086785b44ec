#!/usr/bin/env bash
# quarvel-cli beside RCS on one file's history, as whole processes:
#   cli_store_bench.sh QUARVEL_CLI [WORKDIR] [REVS] [LINES]     defaults: /tmp/perf/qstore 200 20000
# 1. makes REVS versions of a LINES-line code-like file (~1% of lines changed each time) with
#    the shared seeded generator;
# 2. checks every version in with `ci -l` (RCS) and `quarvel-cli checkin` (after `checkout`),
#    interleaved, timing each check-in; prints medians, the ratio at the last 20 and each
#    tool's cost slope per stored check-in (least squares over all check-ins);
#    REVS_FROM=DIR takes the versions r0001... from DIR (an earlier run's revs/) instead of
#    generating them;
# 3. checks that the oldest version comes back byte for byte from both;
# 4. times the retrieval of the oldest version (hyperfine, paired in one call):
#    `co -p -r1.1` against `quarvel-cli cat REVS f.txt --after`;
# 5. prints the store sizes: RCS's archive against Quarvel's project folder;
# 6. times `quarvel-cli verify` (every version before and after every check-in rebuilt and
#    proved) against `co -p` of every revision, one process per revision.
set -euo pipefail
CLI=$(readlink -f "$1")
W=${2:-/tmp/perf/qstore}
REVS=${3:-200}
LINES=${4:-20000}
RUNS=${RUNS:-10}
GEN="python3 $(cd "$(dirname "$0")/../.." && pwd)/shared/bench/gen_workload.py"
[ -f "${GEN#python3 }" ] || GEN="python3 /work/shared/bench/gen_workload.py"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
rm -rf "$W"; mkdir -p "$W/revs" "$W/rcs" "$W/q/home" "$W/q/work"
cd "$W"
if [ -n "${REVS_FROM:-}" ]; then
  for ((k = 1; k <= REVS; k++)); do ln -s "$(readlink -f "$REVS_FROM")/r$(printf %04d $k)" revs/; done
else
  $GEN text revs/r0001 --lines "$LINES" --seed 4242 >/dev/null
  for ((k = 2; k <= REVS; k++)); do
    $GEN mutate "revs/r$(printf %04d $((k - 1)))" "revs/r$(printf %04d $k)" --rate 0.01 --seed $((4242 + k)) >/dev/null
  done
fi
echo "versions=$REVS lines=$LINES raw_all_versions_bytes=$(cat revs/r* | wc -c)"

Q() { "$CLI" --home "$W/q/home" --yes "$@"; }
Q new Bench
: >checkin_times
for ((k = 1; k <= REVS; k++)); do
  r="revs/r$(printf %04d $k)"
  cp "$r" rcs/f.txt
  if ((k == 1)); then
    cp "$r" q/work/f.txt
    Q add q/work/f.txt
  else
    Q checkout q/work/f.txt
    cp "$r" q/work/f.txt
  fi
  t0=$EPOCHREALTIME
  if ((k == 1)); then (cd rcs && ci -l -q -t-base -m"r$k" f.txt); else (cd rcs && ci -l -q -m"r$k" f.txt); fi
  t1=$EPOCHREALTIME
  Q checkin -m "r$k" q/work/f.txt
  t2=$EPOCHREALTIME
  echo "$t0 $t1 $t2" | awk '{printf "%.6f %.6f %.4f\n", $2-$1, $3-$2, ($3-$2)/($2-$1)}' >>checkin_times
done
echo "rcs ci -l per check-in, median s: all $(cut -d' ' -f1 checkin_times | median)  last 20 $(tail -20 checkin_times | cut -d' ' -f1 | median)"
echo "quarvel checkin per check-in, median s: all $(cut -d' ' -f2 checkin_times | median)  last 20 $(tail -20 checkin_times | cut -d' ' -f2 | median)"
echo "quarvel / rcs, median of per-check-in ratios: all $(cut -d' ' -f3 checkin_times | median)  last 20 $(tail -20 checkin_times | cut -d' ' -f3 | median)"
# Least-squares slope of the check-in time over the number of check-ins already stored.
slope() { awk -v c="$1" '{x = NR - 1; y = $c; n++; sx += x; sy += y; sxx += x * x; sxy += x * y}
  END {printf "%.3f", (n * sxy - sx * sy) / (n * sxx - sx * sx) * 1e6}' checkin_times; }
echo "cost slope per stored check-in, microseconds: rcs $(slope 1)  quarvel $(slope 2)"

(cd rcs && co -q -p -r1.1 f.txt) | cmp - revs/r0001 && echo "rcs: oldest verified"
Q cat "$REVS" q/work/f.txt --after | cmp - revs/r0001 && echo "quarvel: oldest verified"

hyperfine -N -w 2 -r "$RUNS" --export-markdown "$W/retrieve.md" \
  -n 'co -p -r1.1 (oldest)' "co -q -p -r1.1 $W/rcs/f.txt" \
  -n "quarvel-cli cat $REVS --after (oldest)" "$CLI --home $W/q/home cat $REVS $W/q/work/f.txt --after" \
  -n 'cat oldest (read limit)' "cat $W/revs/r0001"
for c in "co -q -p -r1.1 $W/rcs/f.txt" "$CLI --home $W/q/home cat $REVS $W/q/work/f.txt --after"; do
  printf '%-40.40s peak KiB %s\n' "$c" "$({ /usr/bin/time -f %M $c >/dev/null; } 2>&1 | tail -1)"
done
rcs_bytes=$(stat -c %s rcs/f.txt,v)
q_bytes=$(du -sb q/home/database | cut -f1)
echo "store bytes: rcs f.txt,v $rcs_bytes  quarvel database/ $q_bytes  ratio $(awk -v a="$q_bytes" -v b="$rcs_bytes" 'BEGIN{printf "%.2f", a/b}')"

cat >"$W/co_every.sh" <<EOS
#!/bin/sh
for k in \$(seq 1 $REVS); do co -q -p -r1.\$k "$W/rcs/f.txt" >/dev/null; done
EOS
chmod +x "$W/co_every.sh"
"$CLI" --home "$W/q/home" verify | tail -1
hyperfine -w 1 -r "${VERIFY_RUNS:-3}" --export-json "$W/verify.json" \
  -n "co -p of every revision ($REVS processes)" "$W/co_every.sh" \
  -n 'quarvel-cli verify' "$CLI --home $W/q/home verify"
python3 - "$W/verify.json" <<'EOP'
import json, sys
rs = json.load(open(sys.argv[1]))["results"]
for r in rs:
    print("%-44s median %8.3f s  min %8.3f  max %8.3f" % (r["command"], r["median"], r["min"], r["max"]))
print("verify / co -p of every revision: %.2f" % (rs[1]["median"] / rs[0]["median"]))
EOP
